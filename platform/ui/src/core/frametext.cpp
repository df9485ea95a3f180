// Texts the core draws itself: window captions and the message box's text
// and button labels, in the default GUI font through the drawing layer.
#include "core/frametext.h"

#include "kvui/font.h"
#include "kvui/gdi.h"

namespace kvui::core {

void drawText(Surface& surface, const Rect& area, const std::string& text, uint32_t colorRef, unsigned format) {
    if (text.empty() || area.empty()) return;
    RECT bounds{area.left, area.top, area.right, area.bottom};
    HDC dc = CreateSurfaceDC(&surface, POINT{0, 0}, &bounds);
    if (!dc) return;
    SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, colorRef);
    RECT r{area.left, area.top, area.right, area.bottom};
    DrawTextA(dc, text.data(), static_cast<int>(text.size()), &r, format);
    DeleteDC(dc);
}

void drawCaptionText(Surface& surface, const Rect& area, const std::string& text, uint32_t colorRef) {
    drawText(surface, area, text, colorRef, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
}

void drawLabel(Surface& surface, const Rect& area, const std::string& text, uint32_t colorRef) {
    // DT_NOPREFIX is left out here, so an ampersand in a label is not drawn but underlines the
    // letter after it, as in "(&Y)".
    drawText(surface, area, text, colorRef, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

// Drawing and measuring share these flags so that both break lines at the same places; a flag
// changed in only one of them would make a box sized by paragraphExtent misfit its text.
constexpr unsigned kParagraph = DT_LEFT | DT_TOP | DT_WORDBREAK | DT_NOPREFIX | DT_EXPANDTABS | DT_EDITCONTROL;

void drawParagraph(Surface& surface, const Rect& area, const std::string& text, uint32_t colorRef) {
    drawText(surface, area, text, colorRef, kParagraph);
}

Size paragraphExtent(const std::string& text, int maxWidth) {
    if (text.empty() || maxWidth <= 0) return {};
    // The one-pixel surface only supplies a DC to measure with; DT_CALCRECT draws nothing and sets
    // r.bottom, 0 at the start, to the height of the wrapped lines.
    Surface scratch(1, 1);
    HDC dc = CreateSurfaceDC(&scratch);
    if (!dc) return {};
    SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    RECT r{0, 0, maxWidth, 0};
    DrawTextA(dc, text.data(), static_cast<int>(text.size()), &r, kParagraph | DT_CALCRECT);
    DeleteDC(dc);
    return {r.right - r.left, r.bottom - r.top};
}

}  // namespace kvui::core
