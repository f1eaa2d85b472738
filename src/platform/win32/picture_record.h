// The records behind platform::picture::File and Picture on Windows, shared by the files of
// the picture service.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/common/file_reader.h"
#include "platform/common/picture_kinds.h"
#include "platform/win32/wic.h"
#include "platform/win32/windows_api.h"

namespace platform::picture {

struct File {
    HANDLE handle = INVALID_HANDLE_VALUE;
    long long size = 0;
    std::string path;  // for the message when the picture is refused
    ~File() {
        if (handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
    }
};

// Positioned reads of the file's handle, for the structure checks.
class HandleBytes : public FileBytes {
public:
    explicit HandleBytes(HANDLE handle) : handle_(handle) {}
    long long ReadAt(void* into, size_t n, long long at) const override {
        OVERLAPPED where{};
        where.Offset = static_cast<DWORD>(at);
        where.OffsetHigh = static_cast<DWORD>(static_cast<unsigned long long>(at) >> 32);
        DWORD read = 0;
        const DWORD wanted = n > 0x40000000 ? 0x40000000 : static_cast<DWORD>(n);
        if (ReadFile(handle_, into, wanted, &read, &where)) return read;
        return GetLastError() == ERROR_HANDLE_EOF ? 0 : -1;
    }

private:
    HANDLE handle_;
};

// Pixels in the layout of a 32-bit top-down DIB: one word per pixel, 0xAARRGGBB, rows packed.
struct Pixels {
    std::vector<uint32_t> words;
    int width = 0;
    int height = 0;
    bool Empty() const { return words.empty(); }
};

struct Picture {
    File file;
    const KindRow* kind = nullptr;  // from the file's content
    int storedWidth = 0;            // as the file stores it
    int storedHeight = 0;
    int orientation = 1;  // the EXIF orientation (1..8) applied here when decoding
    int year = 0;         // the date taken; 0 when the file tells none
    int month = 0;
    int day = 0;
    Pixels decoded;
    int decodedForWidth = 0;  // the size asked of Decode for `decoded`
    int decodedForHeight = 0;
    Pixels backdrop;  // made from `decoded` when asked for
};

// Tells the user why a picture is skipped.
void Refuse(const std::string& path, const std::string& why);

// A decoder over the picture's file, read from its start; empty when WIC cannot read it, with
// *result saying why (WINCODEC_ERR_COMPONENTNOTFOUND: no codec for the kind).
wic::Com<IWICBitmapDecoder> DecoderOf(const File& file, HRESULT* result = nullptr);

// What the metadata of frame 0 says: its EXIF orientation and the date taken.
void ReadMetadata(IWICBitmapFrameDecode* frame, Picture* picture);

// Whether the EXIF orientation turns the picture by a quarter (5 to 8).
inline bool Turned(int orientation) {
    return orientation >= 5 && orientation <= 8;
}

// The pixels a WIC source gives, converted to 32-bit premultiplied BGRA and laid over black;
// empty when the source fails (corrupt data) or memory runs out.
Pixels PixelsOf(IWICBitmapSource* source);

// The pixels resampled smoothly to width x height: by WIC's scaler where it smooths, else by
// our own; empty when memory runs out.
Pixels Resized(const Pixels& pixels, int width, int height);

}  // namespace platform::picture
