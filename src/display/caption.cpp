/*
 * Draws text onto the back surface DDBack: the caption line and position counter of the picture on
 * show, and single message lines. DrawCaption builds its texts through the caption_text functions
 * into szCaption and draws each with an inverted-colour shadow, using the font and colour kept in
 * VINFO. MessageTextRect and DrawMessageText both use CreateMessageFont, so a measured rectangle
 * fits the same text drawn at the same height. Every call gets and releases the back surface's
 * context itself and returns early without one.
 */
#include "display/caption.h"

#include <cstring>

#include "core/dd_objects.h"
#include "core/vinfo.h"
#include "display/caption_text.h"
#include "platform/display.h"
#include "platform/gdi.h"

namespace {

namespace dd = platform::display;
namespace gdi = platform::gdi;

constexpr const char* kMessageFace = "標準明朝";

// Holds the last built caption line between calls, sized to kCaptionRoom, the room
// BuildCaptionLine cuts the line to.
char szCaption[kCaptionRoom];

// Each of red, green and blue replaced by 255 minus its value.
gdi::ColorRef ShadowOf(gdi::ColorRef color) {
    // Inverts the low 24 colour bits and clears the top byte, so 0x00FF8000 becomes 0x00007FFF.
    return (~color) & 0x00FFFFFF;
}

// Draws the text at (x + 1, y + 1) in the shadow colour, then at (x, y) in the colour.
void TextWithShadow(gdi::DeviceContext* hDC, int x, int y, const char* lpszText,
                    gdi::ColorRef color) {
    // The shadow is drawn first so the coloured text lands over it.
    gdi::SetTextColor(hDC, ShadowOf(color));
    gdi::TextOut(hDC, x + 1, y + 1, lpszText, -1);
    gdi::SetTextColor(hDC, color);
    gdi::TextOut(hDC, x, y, lpszText, -1);
}

// The bold Mincho face of the message lines, cell height nHeight.
gdi::Object* CreateMessageFont(int nHeight) {
    gdi::LogFont lf{};
    std::strncpy(lf.lfFaceName, kMessageFace, gdi::LF_FACESIZE - 1);
    lf.lfHeight = nHeight;
    lf.lfWeight = 700;
    lf.lfCharSet = 128;
    return gdi::CreateFontIndirect(lf);
}

// Gives nullptr with no list or with nPicturePos outside 0 to nPictureCount - 1; GetBaseFileName
// then yields an empty name and DrawCaption stops.
const char* CurrentPicturePath(const VINFO* lpVInfo) {
    int nPos = lpVInfo->nPicturePos;
    if (lpVInfo->lpPictureList == nullptr || nPos < 0 || nPos >= lpVInfo->nPictureCount)
        return nullptr;
    return lpVInfo->lpPictureList[nPos];
}

}  // namespace

void DrawCaption() {
    VINFO* lpVInfo = GetVInfo();
    // Only the value 1 turns the caption on.
    if (lpVInfo->nPrintFileName != 1) return;
    char szFileName[kFileNameRoom];
    GetBaseFileName(CurrentPicturePath(lpVInfo), szFileName, sizeof szFileName);
    if (szFileName[0] == '\0') return;
    gdi::DeviceContext* hDC = dd::GetDC(DDBack);
    if (hDC == nullptr) return;
    gdi::SetBkMode(hDC, gdi::TRANSPARENT);

    char szDate[kDateTextRoom];
    BuildDateText(szDate, sizeof szDate);
    char szMusic[kMusicTextRoom];
    BuildMusicText(szMusic, sizeof szMusic);
    BuildCaptionLine(szFileName, szDate, szMusic, szCaption, sizeof szCaption);
    // The caption font belongs to VINFO, so it is put back afterwards but never deleted here.
    gdi::Object* hOldFont = gdi::SelectObject(hDC, lpVInfo->hFont);
    gdi::ColorRef color = lpVInfo->cfFont.rgbColors;
    TextWithShadow(hDC, 10, 10, szCaption, color);

    char szCounter[kCounterRoom];
    BuildCounter(szCounter, sizeof szCounter);
    gdi::Size size;
    gdi::GetTextExtentPoint32(hDC, szCounter, -1, &size);
    // Placed 10 pixels in from the bottom-right corner: on a 640-pixel-wide screen an
    // 80-pixel-wide counter starts at x = 550.
    TextWithShadow(hDC, lpVInfo->nScrnWidth - size.cx - 10, lpVInfo->nScrnHeight - size.cy - 10,
                   szCounter, color);

    if (hOldFont != nullptr) gdi::SelectObject(hDC, hOldFont);
    dd::ReleaseDC(DDBack, hDC);
}

platform::Rect MessageTextRect(const char* lpszText, int nHeight, int x, int y) {
    platform::Rect rc{x, y, x, y};
    gdi::DeviceContext* hDC = dd::GetDC(DDBack);
    // Without a context, or when measuring fails, the rectangle stays empty at (x, y).
    if (hDC == nullptr) return rc;
    gdi::Object* hFont = CreateMessageFont(nHeight);
    gdi::Object* hOldFont = gdi::SelectObject(hDC, hFont);
    gdi::Size size;
    if (gdi::GetTextExtentPoint32(hDC, lpszText, -1, &size)) rc = {x, y, x + size.cx, y + size.cy};
    if (hOldFont != nullptr) gdi::SelectObject(hDC, hOldFont);
    // The made font is deleted only after the previous font is put back in the context.
    gdi::DeleteObject(hFont);
    dd::ReleaseDC(DDBack, hDC);
    return rc;
}

void DrawMessageText(const char* lpszText, int nHeight, int x, int y, int nRed, int nGreen,
                     int nBlue) {
    gdi::DeviceContext* hDC = dd::GetDC(DDBack);
    if (hDC == nullptr) return;
    gdi::Object* hFont = CreateMessageFont(nHeight);
    gdi::Object* hOldFont = gdi::SelectObject(hDC, hFont);
    gdi::SetBkMode(hDC, gdi::TRANSPARENT);
    // The casts keep the low 8 bits, so 256 draws as 0 and 300 as 44.
    gdi::SetTextColor(hDC, gdi::Rgb(static_cast<uint8_t>(nRed), static_cast<uint8_t>(nGreen),
                                    static_cast<uint8_t>(nBlue)));
    gdi::TextOut(hDC, x, y, lpszText, -1);
    if (hOldFont != nullptr) gdi::SelectObject(hDC, hOldFont);
    gdi::DeleteObject(hFont);
    dd::ReleaseDC(DDBack, hDC);
}
