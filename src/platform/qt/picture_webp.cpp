// WebP through libwebp: a still picture decodes straight at its placement's size (libwebp
// scales while it converts, which Qt's WebP reader cannot), an animation gives its first frame.
#include <webp/decode.h>
#include <webp/demux.h>

#include <QColorSpace>
#include <cstring>

#include "platform/qt/picture_decoders.h"

namespace platform::picture {
namespace {

// Reads only the header, with no decode, and rejects zero sizes, so the later pixel-count products
// and image sizes are positive.
bool Features(const std::vector<unsigned char>& bytes, WebPBitstreamFeatures& features) {
    return WebPGetFeatures(bytes.data(), bytes.size(), &features) == VP8_STATUS_OK &&
           features.width > 0 && features.height > 0;
}

// The colour profile of the extended format's ICCP chunk; empty without one.
QByteArray IccProfile(const std::vector<unsigned char>& bytes) {
    // The demuxer reads `bytes` in place, so the vector must outlive it. It is deleted before
    // returning on every path after it was made.
    WebPData data{bytes.data(), bytes.size()};
    WebPDemuxer* demux = WebPDemux(&data);
    if (demux == nullptr) return {};
    QByteArray icc;
    WebPChunkIterator chunk;
    // The chunk is looked up only when the header's flags announce a profile; index 1 is the first
    // ICCP chunk. The iterator is released only when it was obtained.
    if ((WebPDemuxGetI(demux, WEBP_FF_FORMAT_FLAGS) & ICCP_FLAG) != 0 &&
        WebPDemuxGetChunk(demux, "ICCP", 1, &chunk)) {
        icc = QByteArray(reinterpret_cast<const char*>(chunk.chunk.bytes),
                         static_cast<qsizetype>(chunk.chunk.size));
        WebPDemuxReleaseChunkIterator(&chunk);
    }
    WebPDemuxDelete(demux);
    return icc;
}

// The first frame of an animation, composed on its canvas at full size.
bool FirstFrame(const std::vector<unsigned char>& bytes, QImage& out) {
    WebPAnimDecoderOptions options;
    if (!WebPAnimDecoderOptionsInit(&options)) return false;
    // Premultiplied BGRA bytes, which on a little-endian machine match
    // Format_ARGB32_Premultiplied.
    options.color_mode = MODE_bgrA;
    options.use_threads = 0;
    WebPData data{bytes.data(), bytes.size()};
    WebPAnimDecoder* decoder = WebPAnimDecoderNew(&data, &options);
    if (decoder == nullptr) return false;
    WebPAnimInfo info;
    uint8_t* frame = nullptr;
    int timestamp = 0;
    // The frame buffer belongs to the decoder and is freed with it, so its rows are copied out
    // first.
    bool ok = WebPAnimDecoderGetInfo(decoder, &info) &&
              WebPAnimDecoderGetNext(decoder, &frame, &timestamp) && frame != nullptr;
    if (ok) {
        QImage image(static_cast<int>(info.canvas_width), static_cast<int>(info.canvas_height),
                     QImage::Format_ARGB32_Premultiplied);
        ok = !image.isNull();
        // The decoder's rows are packed at width times 4 bytes, and each is copied to its own scan
        // line.
        for (int y = 0; ok && y < image.height(); ++y)
            std::memcpy(image.scanLine(y), frame + static_cast<size_t>(y) * info.canvas_width * 4,
                        info.canvas_width * 4u);
        if (ok) out = std::move(image);
    }
    WebPAnimDecoderDelete(decoder);
    return ok;
}

// A still picture, scaled by the decoder when `wanted` is smaller in both directions.
bool Still(const std::vector<unsigned char>& bytes, const WebPBitstreamFeatures& features,
           const QSize& wanted, QImage& out) {
    WebPDecoderConfig config;
    if (!WebPInitDecoderConfig(&config)) return false;
    QSize size(features.width, features.height);
    // Scaling is used only when both wanted sides are positive and strictly smaller. Example: 4000
    // by 3000 wanted at 1920 by 1080 decodes at exactly 1920 by 1080, and since 3840 ≤ 4000 and
    // 2160 ≤ 3000 fancy upsampling is off.
    if (wanted.width() > 0 && wanted.height() > 0 && wanted.width() < size.width() &&
        wanted.height() < size.height()) {
        config.options.use_scaling = 1;
        config.options.scaled_width = wanted.width();
        config.options.scaled_height = wanted.height();
        // Reduced to half or less, the smooth upsampling of the colour planes cannot show.
        config.options.no_fancy_upsampling =
            2 * wanted.width() <= size.width() && 2 * wanted.height() <= size.height();
        size = wanted;
    }
    QImage image(size,
                 features.has_alpha ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    if (image.isNull()) return false;
    // Opaque pictures use non-premultiplied BGRA to fill RGB32.
    config.output.colorspace = features.has_alpha ? MODE_bgrA : MODE_BGRA;
    // libwebp writes straight into the image's bits, bounded by the stride and size given, and
    // WebPFreeDecBuffer leaves such external memory alone.
    config.output.is_external_memory = 1;
    config.output.u.RGBA.rgba = image.bits();
    config.output.u.RGBA.stride = static_cast<int>(image.bytesPerLine());
    config.output.u.RGBA.size = static_cast<size_t>(image.sizeInBytes());
    bool ok = WebPDecode(bytes.data(), bytes.size(), &config) == VP8_STATUS_OK;
    WebPFreeDecBuffer(&config.output);
    if (ok) out = std::move(image);
    return ok;
}

}  // namespace

bool ProbeWebp(const std::vector<unsigned char>& bytes, QSize& stored) {
    WebPBitstreamFeatures features;
    if (!Features(bytes, features)) return false;
    stored = QSize(features.width, features.height);
    return true;
}

bool DecodeWebp(const std::vector<unsigned char>& bytes, const QSize& wanted, long long maxBytes,
                QImage& out) {
    WebPBitstreamFeatures features;
    if (!Features(bytes, features)) return false;
    // The limit is checked on the stored size at 4 bytes a pixel, before any decode and whatever
    // `wanted` is. The long long cast keeps the product from overflowing int.
    if (static_cast<long long>(features.width) * features.height * 4 > maxBytes) return false;
    QImage image;
    // An animation ignores `wanted` and comes back at its full canvas size.
    bool ok =
        features.has_animation ? FirstFrame(bytes, image) : Still(bytes, features, wanted, image);
    if (!ok) return false;
    // A profile is attached only when one parses into a valid colour space; otherwise the image
    // keeps Qt's default.
    QColorSpace space = ColourSpaceOfIcc(IccProfile(bytes));
    if (space.isValid()) image.setColorSpace(space);
    out = std::move(image);
    return true;
}

}  // namespace platform::picture
