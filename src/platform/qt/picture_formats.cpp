/*
 * Maps each picture kind to its decoder through a fixed table, searched by format or by a file's
 * leading bytes.
 */
#include "platform/qt/picture_formats.h"

namespace platform::picture {
namespace {

constexpr FormatRow kRows[] = {
    {Format::kBmp, Decoder::kQt, "bmp", false}, {Format::kJpeg, Decoder::kJpeg, "", true},
    {Format::kGif, Decoder::kQt, "gif", false}, {Format::kPng, Decoder::kQt, "png", false},
    {Format::kWebp, Decoder::kWebp, "", true},  {Format::kTiff, Decoder::kQt, "tiff", false},
    {Format::kHeif, Decoder::kHeif, "", false}, {Format::kAvif, Decoder::kHeif, "", false},
};

}  // namespace

const FormatRow* FormatOfContent(const unsigned char* head, size_t n) {
    const KindRow* kind = KindOfContent(head, n);
    return kind != nullptr ? &RowOf(kind->format) : nullptr;
}

const FormatRow& RowOf(Format format) {
    for (const FormatRow& row : kRows)
        if (row.format == format) return row;
    // A format missing from the table falls back to the first row, BMP through Qt.
    return kRows[0];
}

bool FormatShown(const FormatRow& row) {
    return KindShown(KindOf(row.format));
}

}  // namespace platform::picture
