// The EXIF of a picture through WIC's metadata query reader (a JPEG's read here where WIC has no
// reader for it): the orientation and the date taken.
#include <cstring>
#include <string>
#include <vector>

#include "platform/common/exif_date.h"
#include "platform/common/exif_fields.h"
#include "platform/win32/picture_record.h"

namespace platform::picture {
namespace {

// Where a kind keeps its EXIF in WIC's query language; nullptr for kinds whose codec applies
// its own orientation (HEIF) or whose EXIF WIC does not reach.
const wchar_t* ExifRoot(Format format) {
    switch (format) {
        case Format::kJpeg:
            return L"/app1/ifd";
        case Format::kTiff:
            return L"/ifd";
        default:
            return nullptr;
    }
}

// The value at the query as a number; false when it is absent or no number.
bool Number(IWICMetadataQueryReader* reader, const std::wstring& query, unsigned& out) {
    PROPVARIANT value;
    PropVariantInit(&value);
    bool found = false;
    if (SUCCEEDED(reader->GetMetadataByName(query.c_str(), &value))) {
        found = true;
        switch (value.vt) {
            case VT_UI2:
                out = value.uiVal;
                break;
            case VT_UI4:
                out = value.ulVal;
                break;
            case VT_UI1:
                out = value.bVal;
                break;
            default:
                found = false;
        }
    }
    PropVariantClear(&value);
    return found;
}

// The value at the query as text; empty when it is absent or no text.
std::string Text(IWICMetadataQueryReader* reader, const std::wstring& query) {
    PROPVARIANT value;
    PropVariantInit(&value);
    std::string text;
    if (SUCCEEDED(reader->GetMetadataByName(query.c_str(), &value))) {
        if (value.vt == VT_LPSTR && value.pszVal != nullptr) text = value.pszVal;
        if (value.vt == VT_LPWSTR && value.pwszVal != nullptr)
            for (const wchar_t* c = value.pwszVal; *c != 0; ++c)
                text += *c < 0x80 ? static_cast<char>(*c) : '?';
    }
    PropVariantClear(&value);
    return text;
}

// Reads the orientation and the date through WIC's query reader; false when it tells neither.
bool ReadByQuery(IWICBitmapFrameDecode* frame, const wchar_t* root, Picture* picture) {
    wic::Com<IWICMetadataQueryReader> reader;
    if (FAILED(frame->GetMetadataQueryReader(reader.Put())) || !reader) return false;
    const std::wstring ifd = root;
    unsigned orientation = 0;
    bool told = false;
    if (Number(reader.Get(), ifd + L"/{ushort=274}", orientation) && orientation >= 1 &&
        orientation <= 8) {
        picture->orientation = static_cast<int>(orientation);
        told = true;
    }
    // DateTimeOriginal, DateTimeDigitized, then the file's DateTime: the first real date.
    for (const std::wstring& query :
         {ifd + L"/exif/{ushort=36867}", ifd + L"/exif/{ushort=36868}", ifd + L"/{ushort=306}"}) {
        if (ParseExifDate(Text(reader.Get(), query), picture->year, picture->month, picture->day))
            return true;
    }
    return told;
}

// The EXIF block of a JPEG's APP1 segment among the segments before its picture data; empty
// when there is none.
std::vector<unsigned char> JpegExif(const File& file) {
    // An APP1 segment holds at most 64 KB, and the EXIF one comes first or after JFIF's.
    constexpr DWORD kSearched = 128 * 1024;
    std::vector<unsigned char> head(kSearched);
    OVERLAPPED start{};
    DWORD read = 0;
    if (!ReadFile(file.handle, head.data(), kSearched, &read, &start)) return {};
    size_t at = 2;
    while (at + 4 <= read && head[at] == 0xFF) {
        const unsigned char marker = head[at + 1];
        const size_t length = (size_t{head[at + 2]} << 8) | head[at + 3];
        if (marker == 0xDA || marker == 0xD9 || length < 2) break;
        if (marker == 0xE1 && length >= 8 && at + 2 + length <= read &&
            std::memcmp(head.data() + at + 4, "Exif\0\0", 6) == 0)
            return std::vector<unsigned char>(head.begin() + static_cast<long>(at) + 10,
                                              head.begin() + static_cast<long>(at + 2 + length));
        at += 2 + length;
    }
    return {};
}

}  // namespace

void ReadMetadata(IWICBitmapFrameDecode* frame, Picture* picture) {
    const Format format = picture->kind->format;
    const wchar_t* root = ExifRoot(format);
    if (root == nullptr || ReadByQuery(frame, root, picture) || format != Format::kJpeg) return;
    // A WIC without a JPEG metadata reader (Wine's): the EXIF block read here.
    const std::vector<unsigned char> exif = JpegExif(picture->file);
    const ExifFields fields = ReadExifFields(exif.data(), exif.size());
    if (fields.orientation != 0) picture->orientation = fields.orientation;
    picture->year = fields.year;
    picture->month = fields.month;
    picture->day = fields.day;
}

}  // namespace platform::picture
