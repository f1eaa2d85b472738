#include "platform/win32/wic.h"

#include <cstdint>

namespace platform::wic {
namespace {

// Ends COM on the thread when it ends, after its factory is released.
struct ThreadCom {
    bool started = false;
    IWICImagingFactory* factory = nullptr;
    ~ThreadCom() {
        if (factory != nullptr) factory->Release();
        if (started) CoUninitialize();
    }
};

thread_local ThreadCom t_com;

// Windows 10's high-quality cubic mode, which mingw-w64's wincodec.h does not name.
constexpr auto kHighQualityCubic = static_cast<WICBitmapInterpolationMode>(4);

}  // namespace

IWICImagingFactory* Factory() {
    if (t_com.factory != nullptr) return t_com.factory;
    if (!t_com.started) {
        HRESULT result = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
        // Another mode chosen on this thread before still lets the factory be made.
        t_com.started = SUCCEEDED(result);
        if (FAILED(result) && result != RPC_E_CHANGED_MODE) return nullptr;
    }
    if (FAILED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                IID_PPV_ARGS(&t_com.factory))))
        t_com.factory = nullptr;
    return t_com.factory;
}

Com<IWICBitmap> BitmapOver(const uint32_t* pixels, int width, int height) {
    Com<IWICBitmap> bitmap;
    IWICImagingFactory* factory = Factory();
    if (factory == nullptr || pixels == nullptr || width <= 0 || height <= 0) return bitmap;
    const UINT stride = static_cast<UINT>(width) * 4;
    // The factory copies the pixels into a bitmap of its own: the caller's stay untouched.
    if (FAILED(factory->CreateBitmapFromMemory(
            static_cast<UINT>(width), static_cast<UINT>(height), GUID_WICPixelFormat32bppPBGRA,
            stride, stride * static_cast<UINT>(height),
            reinterpret_cast<BYTE*>(const_cast<uint32_t*>(pixels)), bitmap.Put())))
        bitmap.Reset();
    return bitmap;
}

Com<IWICBitmapSource> Scaled(IWICBitmapSource* source, int width, int height) {
    Com<IWICBitmapSource> result;
    IWICImagingFactory* factory = Factory();
    Com<IWICBitmapScaler> scaler;
    if (factory == nullptr || FAILED(factory->CreateBitmapScaler(scaler.Put()))) return result;
    UINT sourceWidth = 0;
    UINT sourceHeight = 0;
    source->GetSize(&sourceWidth, &sourceHeight);
    // Fant averages every source pixel when reducing; cubic is the smoother enlargement.
    const bool reducing =
        static_cast<UINT>(width) <= sourceWidth && static_cast<UINT>(height) <= sourceHeight;
    const WICBitmapInterpolationMode modes[] = {
        reducing ? WICBitmapInterpolationModeFant : kHighQualityCubic,
        WICBitmapInterpolationModeCubic, WICBitmapInterpolationModeFant,
        WICBitmapInterpolationModeLinear};
    for (WICBitmapInterpolationMode mode : modes) {
        if (SUCCEEDED(scaler->Initialize(source, static_cast<UINT>(width),
                                         static_cast<UINT>(height), mode)))
            return scaler.As<IWICBitmapSource>();
    }
    return result;
}

bool ScalerSmooths() {
    static const bool smooths = [] {
        const uint32_t pair[2] = {0xFF000000u, 0xFFFFFFFFu};
        Com<IWICBitmap> bitmap = BitmapOver(pair, 2, 1);
        Com<IWICBitmapSource> half;
        if (bitmap) half = Scaled(bitmap.Get(), 1, 1);
        uint32_t mean = 0;
        if (!half || FAILED(half->CopyPixels(nullptr, 4, 4, reinterpret_cast<BYTE*>(&mean))))
            return false;
        const uint32_t blue = mean & 0xFF;
        return blue > 0x40 && blue < 0xC0;
    }();
    return smooths;
}

}  // namespace platform::wic
