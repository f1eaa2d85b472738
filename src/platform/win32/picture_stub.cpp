// Placeholder definitions until the Windows back end of this service is written.
#pragma GCC diagnostic ignored "-Wunused-parameter"
#include "platform/win32/windows_api.h"

namespace platform::picture {
// Every body here returns the zero value of its type: false for the bool answers and nullptr for
// the pointers, while NaturalSize leaves width and height as the caller set them and the other
// void ones do nothing.
bool DateTaken(const Picture* picture, int& year, int& month, int& day) {
    return {};
}
bool Decode(Picture* picture, int width, int height) {
    return {};
}
bool Draw(Picture* picture, gdi::DeviceContext* dc, const Rect& pixels) {
    return {};
}
bool DrawBackdrop(Picture* picture, gdi::DeviceContext* dc, const Rect& pixels) {
    return {};
}
const char* const* Extensions(Format format) {
    return nullptr;
}
void NaturalSize(const Picture* picture, int& width, int& height) {}
Picture* Open(File* file) {
    return nullptr;
}
File* OpenFile(const std::string& path) {
    return nullptr;
}
void Prefetch(const std::string& path, SizeForPicture sizeFor, bool backdrop) {}
void Release(Picture* picture) {}
void SetMoreKinds(bool more) {}
Picture* TakePrefetched(const std::string& path, bool* gaveUp) {
    return nullptr;
}
}  // namespace platform::picture
