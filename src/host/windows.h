// The show's two windows and their procedures: what ends the show and how a run ends.
#pragma once

#include <cstdint>

#include "core/vinfo.h"

constexpr int MOUSE_MOVE_LIMIT = 30;
constexpr const char* DISPLAY_INIT_ERROR = "ダイレクトドローの初期化に失敗しました";

// The full-screen pop-up; 1 with the window stored, or 0.
int CreateFullWindow(void* hInstance, HWND* lphWnd);

// The child window filling the preview pane of another program's window; 1 or 0.
int CreatePreviewWindow(void* hInstance, unsigned long hParent, HWND* lphWnd);

// The full-screen show inside a screen-saver daemon's window (hack mode); 1 or 0.
int CreateHackWindow(void* hInstance, unsigned long hTarget, HWND* lphWnd);

// Takes the full-screen window's logical frame (640 x 480, or wide) as the size the show draws in.
void TakeFrameSize(HWND hWnd);

intptr_t ScreenSaverHackWindowProc(HWND hWnd, uint32_t uMsg, uintptr_t wParam, intptr_t lParam);
intptr_t ScreenSaverFullWindowProc(HWND hWnd, uint32_t uMsg, uintptr_t wParam, intptr_t lParam);
intptr_t ScreenSaverPreviewWindowProc(HWND hWnd, uint32_t uMsg, uintptr_t wParam, intptr_t lParam);

// The shared end of a run: closes playing music, releases VInfo, posts WM_QUIT.
void OnDestroyWindow();

// Forgets the mouse reference point, as at the start of a run (the next move sets it again).
void ResetMouseReference();

// Posts WM_CLOSE to the window when the key is Escape (27).
void PostCloseOnEscape(uintptr_t nKeyCode, HWND hWnd);
