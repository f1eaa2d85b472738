// The records behind the gdi handles, shared by the gdi back end files.
#pragma once

#include "platform/gdi.h"

namespace platform::gdi {

struct Object {
    enum class Kind { Font, Brush, Pen } kind;
    LogFont font{};        // Kind::Font
    ColorRef color = 0;    // Kind::Brush and Kind::Pen
    virtual ~Object() = default;
    explicit Object(Kind k) : kind(k) {}
};

struct DeviceContext {
    Window* window = nullptr;
    Object* font = nullptr;
    Object* brush = nullptr;
    Object* pen = nullptr;
    virtual ~DeviceContext() = default;
};

// Dots per inch of the primary screen, or 96 without a display.
int ScreenDpiY();

}  // namespace platform::gdi
