// Windows Imaging Component as the picture service uses it: the calling thread's factory and a
// holder that releases a COM interface when it goes.
#pragma once

#include <utility>

#include "platform/win32/windows_api.h"

// A decoder's own scaled decode (a JPEG's at 1/2, 1/4 or 1/8), which mingw-w64's wincodec.h
// does not declare; the layout is the system's.
struct IWICBitmapSourceTransform : public IUnknown {
    virtual HRESULT STDMETHODCALLTYPE CopyPixels(const WICRect* rect, UINT width, UINT height,
                                                 WICPixelFormatGUID* format,
                                                 WICBitmapTransformOptions transform, UINT stride,
                                                 UINT bufferSize, BYTE* buffer) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetClosestSize(UINT* width, UINT* height) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetClosestPixelFormat(WICPixelFormatGUID* format) = 0;
    virtual HRESULT STDMETHODCALLTYPE DoesSupportTransform(WICBitmapTransformOptions transform,
                                                           BOOL* supported) = 0;
};
__CRT_UUID_DECL(IWICBitmapSourceTransform, 0x3b16811b, 0x6a43, 0x4ec9, 0xb7, 0x13, 0x3d, 0x5a, 0x0c,
                0x13, 0xb9, 0x40)

namespace platform::wic {

// Holds one reference to a COM interface.
template <typename T>
class Com {
public:
    Com() = default;
    ~Com() { Reset(); }
    Com(const Com&) = delete;
    Com& operator=(const Com&) = delete;
    Com(Com&& other) noexcept : p_(std::exchange(other.p_, nullptr)) {}
    Com& operator=(Com&& other) noexcept {
        if (this != &other) {
            Reset();
            p_ = std::exchange(other.p_, nullptr);
        }
        return *this;
    }

    // Another reference to an interface the caller holds.
    static Com Borrow(T* p) {
        Com com;
        if (p != nullptr) p->AddRef();
        com.p_ = p;
        return com;
    }

    T* operator->() const { return p_; }
    T* Get() const { return p_; }
    explicit operator bool() const { return p_ != nullptr; }
    // For the out parameter of a call that makes the interface; what was held goes first.
    T** Put() {
        Reset();
        return &p_;
    }
    void Reset() {
        if (p_ != nullptr) std::exchange(p_, nullptr)->Release();
    }
    // The same object through another of its interfaces; empty when it has none.
    template <typename U>
    Com<U> As() const {
        Com<U> other;
        if (p_ != nullptr) p_->QueryInterface(__uuidof(U), reinterpret_cast<void**>(other.Put()));
        return other;
    }

private:
    T* p_ = nullptr;
};

// The calling thread's imaging factory, COM started on the thread first (apartment-threaded,
// as the shell's dialogs on the same thread need it); nullptr when WIC cannot be had.
IWICImagingFactory* Factory();

// A bitmap over 32-bit premultiplied BGRA pixels that stay the caller's; empty on failure.
Com<IWICBitmap> BitmapOver(const uint32_t* pixels, int width, int height);

// Scales the source to width x height with the smoothest interpolation the system offers;
// empty on failure.
Com<IWICBitmapSource> Scaled(IWICBitmapSource* source, int width, int height);

// Whether Scaled really smooths: asked once, by halving a black and a white pixel (Wine's
// scaler picks one of them whatever the mode).
bool ScalerSmooths();

}  // namespace platform::wic
