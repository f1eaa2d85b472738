// HEIC/HEIF and AVIF through libheif. The primary picture is decoded whole (libheif 1.15 has no
// reduced decode) and libheif applies the file's rotation and mirroring; an EXIF orientation
// inside the file is not applied again.
#include <libheif/heif.h>

#include <QColorSpace>
#include <QPointF>
#include <cstddef>
#include <memory>
#include <utility>

#include "platform/qt/picture_decoders.h"

namespace platform::picture {
namespace {

struct ContextFree {
    void operator()(heif_context* context) const { heif_context_free(context); }
};
struct HandleFree {
    void operator()(heif_image_handle* handle) const { heif_image_handle_release(handle); }
};
struct OptionsFree {
    void operator()(heif_decoding_options* options) const { heif_decoding_options_free(options); }
};
using Context = std::unique_ptr<heif_context, ContextFree>;
using Handle = std::unique_ptr<heif_image_handle, HandleFree>;

// The file's primary picture; null when the container cannot be read, with `tooLarge` set when
// libheif's own limits refused a size it claims.
Handle PrimaryOf(const std::vector<unsigned char>& bytes, Context& context, bool& tooLarge) {
    context.reset(heif_context_alloc());
    if (!context) return nullptr;
    heif_error error = heif_context_read_from_memory_without_copy(context.get(), bytes.data(),
                                                                  bytes.size(), nullptr);
    heif_image_handle* handle = nullptr;
    if (error.code == heif_error_Ok)
        error = heif_context_get_primary_image_handle(context.get(), &handle);
    tooLarge = error.subcode == heif_suberror_Security_limit_exceeded;
    if (error.code != heif_error_Ok) return nullptr;
    return Handle(handle);
}

bool WithinLimit(const heif_image_handle* handle, long long maxBytes) {
    long long width = heif_image_handle_get_ispe_width(handle);
    long long height = heif_image_handle_get_ispe_height(handle);
    return width > 0 && height > 0 && width * height * 4 <= maxBytes;
}

// The nclx description's primaries and transfer as a Qt colour space; an invalid one for
// sRGB's own and for descriptions Qt has no space for.
QColorSpace ColourSpaceOfNclx(const heif_color_profile_nclx& nclx) {
    // Video transfers (BT.709, BT.2020) are close to sRGB's curve in the range a photo uses.
    const auto transfer = nclx.transfer_characteristics == heif_transfer_characteristic_linear
                              ? QColorSpace::TransferFunction::Linear
                              : QColorSpace::TransferFunction::SRgb;
    switch (nclx.color_primaries) {
        case heif_color_primaries_SMPTE_EG_432_1:
            return QColorSpace(QColorSpace::Primaries::DciP3D65, transfer);
        case heif_color_primaries_ITU_R_BT_2020_2_and_2100_0:
            return QColorSpace(QPointF(0.3127, 0.3290), QPointF(0.708, 0.292),
                               QPointF(0.170, 0.797), QPointF(0.131, 0.046), transfer);
        default:
            return {};
    }
}

QColorSpace ColourSpaceOf(const heif_image_handle* handle) {
    switch (heif_image_handle_get_color_profile_type(handle)) {
        case heif_color_profile_type_prof:
        case heif_color_profile_type_rICC: {
            QByteArray icc(
                static_cast<qsizetype>(heif_image_handle_get_raw_color_profile_size(handle)), '\0');
            if (icc.isEmpty() ||
                heif_image_handle_get_raw_color_profile(handle, icc.data()).code != heif_error_Ok)
                return {};
            return ColourSpaceOfIcc(icc);
        }
        case heif_color_profile_type_nclx: {
            // libheif may hand out the description together with an error: it is freed either way.
            heif_color_profile_nclx* nclx = nullptr;
            const bool read =
                heif_image_handle_get_nclx_color_profile(handle, &nclx).code == heif_error_Ok;
            QColorSpace space = read && nclx != nullptr ? ColourSpaceOfNclx(*nclx) : QColorSpace();
            if (nclx != nullptr) heif_nclx_color_profile_free(nclx);
            return space;
        }
        default:
            return {};
    }
}

void ReleaseImage(void* image) {
    heif_image_release(static_cast<heif_image*>(image));
}

// The decoded RGBA rows as a 32-bit image that keeps libheif's pixels, red and blue swapped in
// place to Qt's byte order, so a 48 MP photo is never held twice.
QImage ToQImage(heif_image* image, bool alpha) {
    int stride = 0;
    uint8_t* plane = heif_image_get_plane(image, heif_channel_interleaved, &stride);
    int width = heif_image_get_width(image, heif_channel_interleaved);
    int height = heif_image_get_height(image, heif_channel_interleaved);
    if (plane == nullptr || width <= 0 || height <= 0) {
        heif_image_release(image);
        return {};
    }
    for (int y = 0; y < height; ++y) {
        uint8_t* pixel = plane + static_cast<ptrdiff_t>(y) * stride;
        for (int x = 0; x < width; ++x, pixel += 4) std::swap(pixel[0], pixel[2]);
    }
    return QImage(plane, width, height, stride,
                  alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32, ReleaseImage, image);
}

}  // namespace

bool ProbeHeif(const std::vector<unsigned char>& bytes, long long maxBytes, QSize& stored,
               bool& tooLarge) {
    Context context;
    Handle handle = PrimaryOf(bytes, context, tooLarge);
    if (!handle) return false;
    tooLarge = !WithinLimit(handle.get(), maxBytes);
    if (tooLarge) return false;
    stored = QSize(heif_image_handle_get_width(handle.get()),
                   heif_image_handle_get_height(handle.get()));
    return stored.width() > 0 && stored.height() > 0;
}

bool DecodeHeif(const std::vector<unsigned char>& bytes, long long maxBytes, QImage& out) {
    Context context;
    bool tooLarge = false;
    Handle handle = PrimaryOf(bytes, context, tooLarge);
    if (!handle || !WithinLimit(handle.get(), maxBytes)) return false;
    const bool alpha = heif_image_handle_has_alpha_channel(handle.get()) != 0;
    std::unique_ptr<heif_decoding_options, OptionsFree> options(heif_decoding_options_alloc());
    if (!options) return false;
    options->convert_hdr_to_8bit = 1;
    heif_image* decoded = nullptr;
    heif_error error = heif_decode_image(handle.get(), &decoded, heif_colorspace_RGB,
                                         heif_chroma_interleaved_RGBA, options.get());
    if (error.code != heif_error_Ok || decoded == nullptr) return false;
    QImage result = ToQImage(decoded, alpha);
    if (result.isNull()) return false;
    QColorSpace space = ColourSpaceOf(handle.get());
    if (space.isValid()) result.setColorSpace(space);
    out = std::move(result);
    return true;
}

}  // namespace platform::picture
