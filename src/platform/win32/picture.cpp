// Pictures on Windows: the kind told from the file's content, the header and metadata read by
// WIC when the picture is opened, the pixels when it is decoded.
#include "platform/picture.h"

#include <new>

#include "platform/common/jpeg_structure.h"
#include "platform/common/picture_structure.h"
#include "platform/win32/picture_record.h"

namespace platform::picture {
namespace {

constexpr DWORD kHeadBytes = 256;

// The file's first bytes (fewer in a shorter file), read without moving its position.
size_t ReadHead(const File& file, unsigned char* head) {
    OVERLAPPED at{};
    DWORD read = 0;
    return ReadFile(file.handle, head, kHeadBytes, &read, &at) ? read : 0;
}

// Whether the file holds the whole picture by its structure: a decoder given a file cut short
// may show what it got and fill the rest with grey.
bool StructureWhole(const Picture* picture, const unsigned char* head, size_t headSize) {
    const File& file = picture->file;
    switch (picture->kind->format) {
        case Format::kJpeg:
            return JpegWhole(HandleBytes(file.handle), file.size);
        case Format::kPng:
            return PngWhole(HandleBytes(file.handle), file.size);
        case Format::kTiff:
            return TiffWhole(HandleBytes(file.handle), file.size);
        case Format::kWebp:
            return headSize >= 12 && WebpWhole(head, static_cast<size_t>(file.size));
        default:
            return true;
    }
}

// Reads the header: the kind, the stored size and the metadata. False when it is no readable
// picture of a kind shown, with `why` saying which.
bool ReadHeader(Picture* picture, std::string& why) {
    why = "途中で切れているか、壊れています";
    unsigned char head[kHeadBytes] = {};
    const size_t size = ReadHead(picture->file, head);
    picture->kind = KindOfContent(head, size);
    if (picture->kind == nullptr || !KindShown(*picture->kind)) {
        why = std::string(ShownKindNames()) + " の画像ではありません";
        return false;
    }
    if (!StructureWhole(picture, head, size)) return false;
    HRESULT result = S_OK;
    wic::Com<IWICBitmapDecoder> decoder = DecoderOf(picture->file, &result);
    if (!decoder) {
        if (result == WINCODEC_ERR_COMPONENTNOTFOUND)
            why = std::string("この ") + picture->kind->name + " を読めるコーデックがありません";
        return false;
    }
    wic::Com<IWICBitmapFrameDecode> frame;
    UINT width = 0;
    UINT height = 0;
    if (FAILED(decoder->GetFrame(0, frame.Put())) || FAILED(frame->GetSize(&width, &height)) ||
        width == 0 || height == 0)
        return false;
    if (static_cast<long long>(width) * height * 4 > kMaxDecodedBytes) {
        why = "画素が多すぎます";
        return false;
    }
    picture->storedWidth = static_cast<int>(width);
    picture->storedHeight = static_cast<int>(height);
    ReadMetadata(frame.Get(), picture);
    return true;
}

}  // namespace

wic::Com<IWICBitmapDecoder> DecoderOf(const File& file, HRESULT* result) {
    wic::Com<IWICBitmapDecoder> decoder;
    IWICImagingFactory* factory = wic::Factory();
    LARGE_INTEGER start{};
    HRESULT made = E_FAIL;
    if (factory != nullptr && SetFilePointerEx(file.handle, start, nullptr, FILE_BEGIN))
        made =
            factory->CreateDecoderFromFileHandle(reinterpret_cast<ULONG_PTR>(file.handle), nullptr,
                                                 WICDecodeMetadataCacheOnDemand, decoder.Put());
    if (FAILED(made)) decoder.Reset();
    if (result != nullptr) *result = made;
    return decoder;
}

Picture* Open(File* file) {
    if (file == nullptr) return nullptr;
    auto* picture = new (std::nothrow) Picture();
    if (picture == nullptr) {
        CloseFile(file);
        return nullptr;
    }
    std::swap(picture->file.handle, file->handle);
    picture->file.size = file->size;
    picture->file.path = file->path;
    CloseFile(file);
    bool ok = false;
    std::string why;
    try {
        ok = ReadHeader(picture, why);
    } catch (const std::bad_alloc&) {
        why = "メモリが足りません";
    }
    if (!ok) {
        Refuse(picture->file.path, why);
        delete picture;
        return nullptr;
    }
    return picture;
}

void NaturalSize(const Picture* picture, int& width, int& height) {
    const bool turned = Turned(picture->orientation);
    width = turned ? picture->storedHeight : picture->storedWidth;
    height = turned ? picture->storedWidth : picture->storedHeight;
}

bool DateTaken(const Picture* picture, int& year, int& month, int& day) {
    if (picture == nullptr || picture->year == 0) return false;
    year = picture->year;
    month = picture->month;
    day = picture->day;
    return true;
}

void Release(Picture* picture) {
    delete picture;
}

}  // namespace platform::picture
