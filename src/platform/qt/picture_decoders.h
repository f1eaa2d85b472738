// The decoders beside Qt's readers, and what every decoded picture goes through before it is
// shown: its colours in sRGB, its transparency laid over black.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <vector>

namespace platform::picture {

// JPEG through libjpeg-turbo, from the file open on fd. Probe reads the stored size; Decode
// gives the picture at the smallest of the scales N/8 that still covers `wanted`, its ICC profile
// with it. False for a broken file, colours other than grey, YCbCr, RGB and CMYK, or pixels
// (or a progressive picture's coefficients) that would take more than maxBytes.
bool ProbeJpeg(int fd, QSize& stored);
bool DecodeJpeg(int fd, const QSize& wanted, long long maxBytes, QImage& out);

// WebP through libwebp. Probe reads the stored size; Decode gives the first frame of an
// animation, and a still picture larger than `wanted` straight at that size. The ICC profile
// of the file's ICCP chunk goes with the image. False for a broken or cut-off file, or one
// whose pixels would take more than maxBytes.
bool ProbeWebp(const std::vector<unsigned char>& bytes, QSize& stored);
bool DecodeWebp(const std::vector<unsigned char>& bytes, const QSize& wanted, long long maxBytes,
                QImage& out);

// HEIC/HEIF and AVIF through libheif, the primary picture with its own rotation and mirroring
// applied. Probe reads the upright size; a picture that claims more pixels than maxBytes holds
// is refused by Probe, before anything is decoded. The colour profile (ICC, or nclx primaries
// and transfer) goes with the image.
bool ProbeHeif(const std::vector<unsigned char>& bytes, long long maxBytes, QSize& stored,
               bool& tooLarge);
bool DecodeHeif(const std::vector<unsigned char>& bytes, long long maxBytes, QImage& out);

// Scales an image decoded whole down to `wanted` when it is at least twice as large both ways,
// so the show draws it without a whole copy (as a reduced decode would give it).
void ReduceTo(QImage& image, const QSize& wanted);

// Converts the image to sRGB when it carries another colour space, and lays transparent pixels
// over black; the result is 32-bit RGB.
void ToShownColours(QImage& image);

// The colour space an ICC profile describes; an invalid one when Qt cannot read it.
QColorSpace ColourSpaceOfIcc(const QByteArray& icc);

}  // namespace platform::picture
