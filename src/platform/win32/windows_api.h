// The Win32 API as the Windows back end sees it. Every public platform header is read before
// <windows.h>, so their names (WM_CREATE, TextOut, MessageBox, ...) are declared before the
// macros of the same names exist; the macros that would rename our functions are undone, and
// the back end calls the wide ("W") functions by their full names.
#pragma once

#include "platform/clock.h"
#include "platform/dialog.h"
#include "platform/display.h"
#include "platform/files.h"
#include "platform/gdi.h"
#include "platform/geometry.h"
#include "platform/mci.h"
#include "platform/messages.h"
#include "platform/picture.h"
#include "platform/profile.h"
#include "platform/runtime.h"
#include "platform/system.h"
#include "platform/text_encoding.h"
#include "platform/window.h"

// clang-format off
#include <windows.h>
#include <commctrl.h>
#include <imm.h>
#include <mmsystem.h>
#include <shellapi.h>
#include <shlobj.h>
#include <uxtheme.h>
#include <wincodec.h>
// clang-format on

#undef ChooseFont
#undef CreateFontIndirect
#undef DefWindowProc
#undef DialogBoxParam
#undef GetTextExtentPoint32
#undef MessageBox
#undef TextOut
