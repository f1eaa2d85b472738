// Decoding through WIC: frame 0 of the file, reduced (straight from the JPEG's data where the
// codec can), in sRGB, upright, over black.
#include <algorithm>
#include <new>

#include "platform/common/pixel_orientation.h"
#include "platform/common/pixel_scaling.h"
#include "platform/win32/picture_record.h"

namespace platform::picture {
namespace {

// The bits per pixel of a WIC pixel format; 0 when unknown.
UINT BitsPerPixel(const WICPixelFormatGUID& format) {
    IWICImagingFactory* factory = wic::Factory();
    wic::Com<IWICComponentInfo> info;
    UINT bits = 0;
    // The bit count comes from the format's component info rather than the GUID itself. Any
    // failure leaves 0, and Reduced then gives up.
    if (factory != nullptr && SUCCEEDED(factory->CreateComponentInfo(format, info.Put()))) {
        if (auto pixel = info.As<IWICPixelFormatInfo>()) pixel->GetBitsPerPixel(&bits);
    }
    return bits;
}

// A JPEG decoded straight at 1/2, 1/4 or 1/8 of its size, the smallest that still covers
// width x height; empty when the codec cannot, and the frame is then decoded whole.
wic::Com<IWICBitmapSource> Reduced(IWICBitmapFrameDecode* frame, int width, int height) {
    wic::Com<IWICBitmapSource> none;
    // Only a codec that offers IWICBitmapSourceTransform can decode at a smaller size; for any
    // other codec this returns empty and the whole frame is used.
    auto transform = wic::Com<IWICBitmapFrameDecode>::Borrow(frame).As<IWICBitmapSourceTransform>();
    UINT storedWidth = 0;
    UINT storedHeight = 0;
    if (!transform || FAILED(frame->GetSize(&storedWidth, &storedHeight))) return none;
    // Halves the size at most three times, while each halving still covers the target. The sizes
    // round up through ((n - 1) >> s) + 1. For 4000x3000 and a 900x600 target, 1/2 gives 2000x1500
    // and 1/4 gives 1000x750, but 1/8 gives 500x375, which is too narrow, so shift stays at 2.
    int shift = 0;
    while (shift < 3 && static_cast<int>(((storedWidth - 1) >> (shift + 1)) + 1) >= width &&
           static_cast<int>(((storedHeight - 1) >> (shift + 1)) + 1) >= height)
        ++shift;
    if (shift == 0) return none;
    UINT reducedWidth = ((storedWidth - 1) >> shift) + 1;
    UINT reducedHeight = ((storedHeight - 1) >> shift) + 1;
    WICPixelFormatGUID format = GUID_WICPixelFormat32bppBGRA;
    // The codec may round the size to one it supports. The result is kept only if it still covers
    // the target and is really smaller than the stored width. The pixel format is asked as 32bpp
    // BGRA, but the codec may answer with its nearest format.
    if (FAILED(transform->GetClosestSize(&reducedWidth, &reducedHeight)) ||
        static_cast<int>(reducedWidth) < width || static_cast<int>(reducedHeight) < height ||
        reducedWidth >= storedWidth || FAILED(transform->GetClosestPixelFormat(&format)))
        return none;
    const UINT bits = BitsPerPixel(format);
    if (bits == 0) return none;
    // Rows are padded to whole 4-byte units. At 24 bits and 999 pixels, (23976 + 31) / 32 = 750
    // units, so each row takes 3000 bytes for 2997 used.
    const UINT stride = ((reducedWidth * bits + 31) / 32) * 4;
    std::vector<BYTE> bytes(static_cast<size_t>(stride) * reducedHeight);
    IWICImagingFactory* factory = wic::Factory();
    wic::Com<IWICBitmap> bitmap;
    // The reduced pixels are copied out and wrapped in a bitmap, so the rest of the chain treats
    // them as an ordinary source.
    if (FAILED(transform->CopyPixels(nullptr, reducedWidth, reducedHeight, &format,
                                     WICBitmapTransformRotate0, stride,
                                     static_cast<UINT>(bytes.size()), bytes.data())) ||
        FAILED(factory->CreateBitmapFromMemory(reducedWidth, reducedHeight, format, stride,
                                               static_cast<UINT>(bytes.size()), bytes.data(),
                                               bitmap.Put())))
        return none;
    return bitmap.As<IWICBitmapSource>();
}

// The source converted from the frame's embedded ICC profile to sRGB; the source itself when
// the frame has no profile or the system cannot convert it.
wic::Com<IWICBitmapSource> InSrgb(IWICBitmapFrameDecode* frame, wic::Com<IWICBitmapSource> source) {
    IWICImagingFactory* factory = wic::Factory();
    UINT count = 0;
    // The first call only counts the contexts. With none, or with more than the eight slots below,
    // the source is returned unconverted.
    if (FAILED(frame->GetColorContexts(0, nullptr, &count)) || count == 0 || count > 8)
        return source;
    // The Com array owns the contexts, and the raw array is the form GetColorContexts fills.
    wic::Com<IWICColorContext> contexts[8];
    IWICColorContext* raw[8] = {};
    for (UINT i = 0; i < count; ++i) {
        if (FAILED(factory->CreateColorContext(contexts[i].Put()))) return source;
        raw[i] = contexts[i].Get();
    }
    UINT actual = 0;
    if (FAILED(frame->GetColorContexts(count, raw, &actual))) return source;
    IWICColorContext* profile = nullptr;
    // The first context of the profile type is used; contexts of any other type are skipped.
    for (UINT i = 0; i < actual && profile == nullptr; ++i) {
        WICColorContextType type{};
        if (SUCCEEDED(raw[i]->GetType(&type)) && type == WICColorContextProfile) profile = raw[i];
    }
    wic::Com<IWICColorContext> srgb;
    wic::Com<IWICColorTransform> transform;
    // If there is no profile or any step fails, the source is returned as it is, so the decode
    // goes on in the file's own colours rather than failing.
    if (profile == nullptr || FAILED(factory->CreateColorContext(srgb.Put())) ||
        FAILED(srgb->InitializeFromExifColorSpace(1)) ||
        FAILED(factory->CreateColorTransformer(transform.Put())) ||
        FAILED(
            transform->Initialize(source.Get(), profile, srgb.Get(), GUID_WICPixelFormat32bppBGRA)))
        return source;
    return transform.As<IWICBitmapSource>();
}

// One flip or turn of the source; empty on failure.
wic::Com<IWICBitmapSource> Transformed(IWICBitmapSource* source, WICBitmapTransformOptions how) {
    IWICImagingFactory* factory = wic::Factory();
    wic::Com<IWICBitmapFlipRotator> rotator;
    if (FAILED(factory->CreateBitmapFlipRotator(rotator.Put())) ||
        FAILED(rotator->Initialize(source, how)))
        return {};
    return rotator.As<IWICBitmapSource>();
}

// The source turned upright by an EXIF orientation. A turn and a flip are two steps, since
// not every WIC applies both in one.
wic::Com<IWICBitmapSource> Upright(wic::Com<IWICBitmapSource> source, int orientation) {
    struct Steps {
        WICBitmapTransformOptions first;
        WICBitmapTransformOptions second;
    };
    // Indexed by EXIF orientation 1 to 8; a Rotate0 entry means no step.
    static const Steps kSteps[9] = {
        {WICBitmapTransformRotate0, WICBitmapTransformRotate0},          // (unused)
        {WICBitmapTransformRotate0, WICBitmapTransformRotate0},          // 1: upright
        {WICBitmapTransformFlipHorizontal, WICBitmapTransformRotate0},   // 2: mirrored
        {WICBitmapTransformRotate180, WICBitmapTransformRotate0},        // 3
        {WICBitmapTransformFlipVertical, WICBitmapTransformRotate0},     // 4
        {WICBitmapTransformRotate90, WICBitmapTransformFlipHorizontal},  // 5: transposed
        {WICBitmapTransformRotate90, WICBitmapTransformRotate0},         // 6
        {WICBitmapTransformRotate90, WICBitmapTransformFlipVertical},    // 7: transversed
        {WICBitmapTransformRotate270, WICBitmapTransformRotate0},        // 8
    };
    // Orientation 1, and anything outside 2 to 8, leaves the source untouched.
    if (orientation < 2 || orientation > 8) return source;
    for (WICBitmapTransformOptions how : {kSteps[orientation].first, kSteps[orientation].second}) {
        if (how == WICBitmapTransformRotate0) continue;
        // A failed step gives an empty source. That is returned as is, so DecodeNow falls back to
        // turning the pixels itself.
        source = Transformed(source.Get(), how);
        if (!source) return source;
    }
    return source;
}

// The size the stored picture is decoded at for drawing at width x height (stored orientation):
// reduced to it, never enlarged; the whole picture for 0 x 0.
void DecodeSize(const Picture* picture, int width, int height, int& outWidth, int& outHeight) {
    // The requested size is in shown orientation and is swapped for a turned picture. Stored
    // 4000x3000 with orientation 6, drawn at 600x800, is reduced to 800x600 before turning.
    if (Turned(picture->orientation)) std::swap(width, height);
    // The size is reduced only if both sides fit within the stored size and one is smaller. A
    // request larger on either side, or a zero side, decodes the whole picture.
    const bool reduce = width > 0 && height > 0 && width <= picture->storedWidth &&
                        height <= picture->storedHeight &&
                        (width < picture->storedWidth || height < picture->storedHeight);
    outWidth = reduce ? width : picture->storedWidth;
    outHeight = reduce ? height : picture->storedHeight;
}

Pixels DecodeNow(Picture* picture, int width, int height) {
    // Each decode makes a new decoder on the open file handle.
    wic::Com<IWICBitmapDecoder> decoder = DecoderOf(picture->file);
    wic::Com<IWICBitmapFrameDecode> frame;
    if (!decoder || FAILED(decoder->GetFrame(0, frame.Put()))) return {};
    int targetWidth = 0;
    int targetHeight = 0;
    DecodeSize(picture, width, height, targetWidth, targetHeight);
    wic::Com<IWICBitmapSource> source;
    // Only a JPEG, and only one wanted narrower than stored, is tried for a reduced decode;
    // otherwise the whole frame is used.
    if (picture->kind->format == Format::kJpeg && targetWidth < picture->storedWidth)
        source = Reduced(frame.Get(), targetWidth, targetHeight);
    if (!source) source = frame.As<IWICBitmapSource>();
    source = InSrgb(frame.Get(), std::move(source));
    UINT sourceWidth = 0;
    UINT sourceHeight = 0;
    if (!source || FAILED(source->GetSize(&sourceWidth, &sourceHeight))) return {};
    // The codec's reduction is usually coarser than the target. For 4000x3000 wanted at 900x675,
    // Reduced gives 1000x750, so a further scale is needed.
    const bool scaled = static_cast<int>(sourceWidth) != targetWidth ||
                        static_cast<int>(sourceHeight) != targetHeight;
    // Reduced while decoding, so the full size is never held, where WIC's scaler smooths.
    if (scaled && wic::ScalerSmooths())
        source = wic::Scaled(source.Get(), targetWidth, targetHeight);
    if (!source) return {};
    // Borrow keeps `source` usable for the fallback below if turning fails.
    wic::Com<IWICBitmapSource> upright =
        Upright(wic::Com<IWICBitmapSource>::Borrow(source.Get()), picture->orientation);
    Pixels pixels = upright ? PixelsOf(upright.Get()) : Pixels{};
    // An empty result with orientation 2 to 8 is taken as a failed turn. The unturned source is
    // read and turned by Orient instead.
    if (pixels.Empty() && picture->orientation >= 2) {
        // A WIC that cannot turn by a quarter (Wine's): the pixels are turned here.
        pixels = PixelsOf(source.Get());
        Orient(pixels.words, pixels.width, pixels.height, picture->orientation);
    }
    // Without a smoothing WIC scaler, the size is changed after turning. The pixels are then in
    // shown orientation, so a turned picture's target sides are swapped back.
    if (scaled && !wic::ScalerSmooths() && !pixels.Empty()) {
        const bool turned = Turned(picture->orientation);
        pixels = Resized(pixels, turned ? targetHeight : targetWidth,
                         turned ? targetWidth : targetHeight);
    }
    return pixels;
}

}  // namespace

Pixels PixelsOf(IWICBitmapSource* source) {
    IWICImagingFactory* factory = wic::Factory();
    wic::Com<IWICFormatConverter> converter;
    UINT width = 0;
    UINT height = 0;
    // Any source too large for kMaxDecodedBytes at 4 bytes a pixel, or with a zero side, gives
    // empty pixels.
    if (factory == nullptr || FAILED(source->GetSize(&width, &height)) || width == 0 ||
        height == 0 || static_cast<long long>(width) * height * 4 > kMaxDecodedBytes ||
        FAILED(factory->CreateFormatConverter(converter.Put())) ||
        FAILED(converter->Initialize(source, GUID_WICPixelFormat32bppBGRA, WICBitmapDitherTypeNone,
                                     nullptr, 0, WICBitmapPaletteTypeCustom)))
        return {};
    Pixels pixels;
    try {
        // An allocation failure gives empty pixels instead of throwing.
        pixels.words.resize(static_cast<size_t>(width) * height);
    } catch (const std::bad_alloc&) {
        return {};
    }
    // Rows are packed with no padding, so the buffer matches words one to one.
    const UINT stride = width * 4;
    if (FAILED(converter->CopyPixels(nullptr, stride, stride * height,
                                     reinterpret_cast<BYTE*>(pixels.words.data()))))
        return {};
    // Laid over black: each colour weighed by its own opacity.
    for (uint32_t& word : pixels.words) {
        // Alpha is the top byte of each word. Red 200 at alpha 128 becomes 200 * 128 / 255 = 100,
        // and alpha becomes opaque.
        const uint32_t alpha = word >> 24;
        if (alpha == 0xFF) continue;
        const uint32_t red = ((word >> 16) & 0xFF) * alpha / 255;
        const uint32_t green = ((word >> 8) & 0xFF) * alpha / 255;
        const uint32_t blue = (word & 0xFF) * alpha / 255;
        word = 0xFF000000u | (red << 16) | (green << 8) | blue;
    }
    pixels.width = static_cast<int>(width);
    pixels.height = static_cast<int>(height);
    return pixels;
}

Pixels Resized(const Pixels& pixels, int width, int height) {
    // Same size returns a copy of the pixels unchanged.
    if (width == pixels.width && height == pixels.height) return pixels;
    if (wic::ScalerSmooths()) {
        wic::Com<IWICBitmap> bitmap =
            wic::BitmapOver(pixels.words.data(), pixels.width, pixels.height);
        wic::Com<IWICBitmapSource> scaled;
        if (bitmap) scaled = wic::Scaled(bitmap.Get(), width, height);
        return scaled ? PixelsOf(scaled.Get()) : Pixels{};
    }
    Pixels resized;
    // A target over kMaxDecodedBytes gives empty pixels.
    if (static_cast<long long>(width) * height * 4 > kMaxDecodedBytes) return resized;
    resized.words.resize(static_cast<size_t>(width) * height);
    if (!ScalePixels(pixels.words.data(), pixels.width, pixels.height, pixels.width,
                     resized.words.data(), width, height, width))
        return {};
    resized.width = width;
    resized.height = height;
    return resized;
}

bool Decode(Picture* picture, int width, int height) {
    if (picture == nullptr) return false;
    // The cache is keyed by the requested size, not the decoded one. Asking again with the same
    // width and height costs nothing.
    if (!picture->decoded.Empty() && picture->decodedForWidth == width &&
        picture->decodedForHeight == height)
        return true;
    // Both are cleared first, because the backdrop is made from the decoded pixels. A failed
    // decode leaves neither from the old size.
    picture->decoded = {};
    picture->backdrop = {};
    try {
        picture->decoded = DecodeNow(picture, width, height);
    } catch (const std::bad_alloc&) {
        picture->decoded = {};
    }
    if (picture->decoded.Empty()) return false;
    picture->decodedForWidth = width;
    picture->decodedForHeight = height;
    return true;
}

}  // namespace platform::picture
