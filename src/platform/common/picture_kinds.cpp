/*
 * Tells a picture's kind from its first bytes and keeps one table row for each kind, with its
 * message name, extensions and whether it is one of the more kinds. KindOfContent tries the
 * signatures in table order and returns the first row that matches. IsHeif rules out AVIF brands
 * first, so the two kinds that share a file type box never both claim a file. One process-wide
 * atomic flag, set by SetMoreKinds, decides which rows count as shown and which list of names the
 * messages give.
 */
#include "platform/common/picture_kinds.h"

#include <atomic>
#include <cstring>

namespace platform::picture {
namespace {

// The length test comes first, so memcmp never reads past the n bytes given: a 3-byte head can
// never match a 6-byte signature.
bool StartsWith(const unsigned char* head, size_t n, size_t at, const char* bytes, size_t size) {
    return n >= at + size && std::memcmp(head + at, bytes, size) == 0;
}

bool IsBmp(const unsigned char* head, size_t n) {
    return StartsWith(head, n, 0, "BM", 2);
}

bool IsJpeg(const unsigned char* head, size_t n) {
    return StartsWith(head, n, 0, "\xFF\xD8", 2);
}

bool IsGif(const unsigned char* head, size_t n) {
    return StartsWith(head, n, 0, "GIF87a", 6) || StartsWith(head, n, 0, "GIF89a", 6);
}

bool IsPng(const unsigned char* head, size_t n) {
    return StartsWith(head, n, 0, "\x89PNG\r\n\x1A\n", 8);
}

bool IsWebp(const unsigned char* head, size_t n) {
    // Only the two tags are compared; the four bytes between them are not checked here.
    return StartsWith(head, n, 0, "RIFF", 4) && StartsWith(head, n, 8, "WEBP", 4);
}

bool IsTiff(const unsigned char* head, size_t n) {
    return StartsWith(head, n, 0, "II*\0", 4) || StartsWith(head, n, 0, "MM\0*", 4) ||
           StartsWith(head, n, 0, "II+\0", 4) || StartsWith(head, n, 0, "MM\0+", 4);
}

// Whether the file type box at the start names the brand, as its major brand or among the
// compatible brands that fit in the head.
bool HasBrand(const unsigned char* head, size_t n, const char* brand) {
    if (!StartsWith(head, n, 4, "ftyp", 4)) return false;
    // The box size is the big-endian number in the first four bytes. The loop stops at both the
    // box end and the head end, so a brand past n is never seen: with boxSize 24, only offsets 16
    // and 20 are compared.
    size_t boxSize = (size_t{head[0]} << 24) | (size_t{head[1]} << 16) | (size_t{head[2]} << 8) |
                     size_t{head[3]};
    if (StartsWith(head, n, 8, brand, 4)) return true;
    // Starts at 16, skipping the four bytes after the major brand.
    for (size_t at = 16; at + 4 <= boxSize && at + 4 <= n; at += 4)
        if (std::memcmp(head + at, brand, 4) == 0) return true;
    return false;
}

bool IsAvif(const unsigned char* head, size_t n) {
    return HasBrand(head, n, "avif") || HasBrand(head, n, "avis");
}

// HEIF of HEVC pictures (a phone's HEIC), or any HEIF that is not AVIF.
bool IsHeif(const unsigned char* head, size_t n) {
    // AVIF wins: a file naming both avif and mif1 is not HEIF.
    if (IsAvif(head, n)) return false;
    for (const char* brand : {"heic", "heix", "hevc", "hevx", "heim", "heis", "mif1", "msf1"})
        if (HasBrand(head, n, brand)) return true;
    return false;
}

// The search passes of the more kinds follow this order: PNG, WebP, TIFF, HEIC/HEIF, AVIF.
constexpr KindRow kRows[] = {
    {Format::kBmp, "BMP", {"bmp", "dib"}, IsBmp, false},
    {Format::kJpeg, "JPEG", {"jpg", "jpeg"}, IsJpeg, false},
    {Format::kGif, "GIF", {"gif"}, IsGif, false},
    {Format::kPng, "PNG", {"png"}, IsPng, true},
    {Format::kWebp, "WebP", {"webp"}, IsWebp, true},
    {Format::kTiff, "TIFF", {"tif", "tiff"}, IsTiff, true},
    {Format::kHeif, "HEIC", {"heic", "heif", "hif"}, IsHeif, true},
    {Format::kAvif, "AVIF", {"avif"}, IsAvif, true},
};

// On by default: the more kinds are shown until SetMoreKinds(false).
std::atomic<bool> g_moreKinds{true};

}  // namespace

const KindRow* KindOfContent(const unsigned char* head, size_t n) {
    // Returns a pointer into the static table, which lives for the whole run.
    for (const KindRow& row : kRows)
        if (row.signature(head, n)) return &row;
    return nullptr;
}

const KindRow& KindOf(Format format) {
    for (const KindRow& row : kRows)
        if (row.format == format) return row;
    // An unlisted format falls back to the BMP row rather than failing.
    return kRows[0];
}

bool KindShown(const KindRow& row) {
    // Rows not marked more are shown whatever the flag holds.
    return !row.more || g_moreKinds;
}

const char* ShownKindNames() {
    // These strings are written by hand and must be kept in step with the names and more flags in
    // kRows.
    return g_moreKinds ? "BMP、JPEG、GIF、PNG、WebP、TIFF、HEIC、AVIF" : "BMP、JPEG、GIF";
}

const char* const* Extensions(Format format) {
    return KindOf(format).extensions;
}

void SetMoreKinds(bool more) {
    g_moreKinds = more;
}

}  // namespace platform::picture
