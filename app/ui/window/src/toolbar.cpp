// The wrappers over the native tool bar.
//
// Invariants
//  - Each wrapper does nothing but answer -1 (or nothing) for a null bar.
//  - A button's tip is a tool of the main tool-tip window over the button's
//    rectangle, with the command id as its id.
#include "window/toolbar.h"

#include <algorithm>

#include "kvui/gdi_window.h"
#include "kvui/tooltip.h"
#include "window/backbuffer.h"
#include "window/frames.h"
#include "window/winops.h"

using namespace kvui;

namespace {

// Size of one button record as announced to the bar through TB_BUTTONSTRUCTSIZE. The bar refuses
// TB_ADDBUTTONSA while the announced size differs from its own sizeof(TbButton), so this value and
// the layout of TbButton have to change together.
constexpr int32_t kPlatformButtonRecord = 32;

// Gives the common-control placement bits for a side: 2 bottom, 3 left, 4 right, and top for any
// other number. The left and right styles contain CCS_VERT, which later makes the control stack
// its buttons downwards.
uint32_t placementOf(int32_t side) {
    switch (side) {
    case 2: return CCS_BOTTOM;
    case 3: return CCS_LEFT;
    case 4: return CCS_RIGHT;
    default: return CCS_TOP;
    }
}

// Makes room for the bar on its side of the MDI client.
void shrinkMdiClient(Hwnd toolBar, int32_t side) {
    // Both rectangles arrive in screen coordinates, but moveWindow places a child in its parent's
    // client coordinates. The two corners of the MDI client are therefore converted before the
    // bar's size is taken off one edge.
    Hwnd mdi = myMainRefs().mdiClient;
    Rect r, bar;
    if (!mdi || !getWindowRect(mdi, &r) || !getWindowRect(toolBar, &bar)) return;
    Point a{r.left, r.top}, b{r.right, r.bottom};
    if (Hwnd parent = getParent(mdi)) {
        screenToClient(parent, &a);
        screenToClient(parent, &b);
    }
    switch (side) {
    // The client moves down by one pixel less than the bar's height, so the two overlap by one
    // row: a bar 30 high shifts the top edge by 29. The other sides use the full height or width.
    case 1: a.y += bar.height() - 1; break;
    case 2: b.y -= bar.height(); break;
    case 3: a.x += bar.width(); break;
    case 4: b.x -= bar.width(); break;
    default: return;
    }
    // A bar larger than the space left would give a negative size; it is held at 0.
    moveWindow(mdi, a.x, a.y, std::max(0, b.x - a.x), std::max(0, b.y - a.y), true);
}

}  // namespace

extern "C" {

// Creates the bar, records it and its side in the main window's references, sizes it and then
// takes its room from the MDI client. The handle is set to null first, so a caller sees null after
// any early return.
KV_EXPORT void ajwCreateToolBar(Hwnd parent, int32_t side, int32_t buttonWidth, int32_t buttonHeight, Hwnd* handle) {
    if (handle) *handle = nullptr;
    if (!parent || !myRegisterToolBarClass()) return;
    MainWindowRefs& refs = myMainRefs();
    Hwnd bar = createWindowEx(0, kToolBarClassName, "",
                              WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | placementOf(side), 0, 0, 0,
                              buttonHeight, parent, 0, refs.instance, nullptr);
    if (!bar) return;
    refs.toolBar = bar;
    refs.toolBarSide = side;
    // The record size has to be announced before buttons are added, because the bar checks it on
    // each TB_ADDBUTTONSA.
    sendMessage(bar, TB_BUTTONSTRUCTSIZE, kPlatformButtonRecord, 0);
    // Without this extended style a BTNS_DROPDOWN button gets neither the arrow part nor the extra
    // width for it.
    sendMessage(bar, TB_SETEXTENDEDSTYLE, 0, TBSTYLE_EX_DRAWDDARROWS);
    sendMessage(bar, TB_SETBUTTONSIZE, 0, makeLParam(buttonWidth, buttonHeight));
    sendMessage(bar, TB_SETBITMAPSIZE, 0, makeLParam(buttonWidth, buttonHeight));
    // The order matters here: autosizing uses the button size set above and stretches the bar,
    // created with width 0, along its parent. shrinkMdiClient then measures the finished window.
    sendMessage(bar, TB_AUTOSIZE, 0, 0);
    shrinkMdiClient(bar, side);
    if (handle) *handle = bar;
}

// Turns a packed DIB into a bitmap and hands it to the bar. The result is the image index that
// buttons refer to, 0 for the first picture, or -1 on failure.
KV_EXPORT int32_t ajwToolBarAddBitmap(Hwnd toolBar, const void* dib) {
    if (!toolBar || !dib) return -1;
    const auto* header = static_cast<const BITMAPINFOHEADER*>(dib);
    // A negative height is let through, since a DIB uses it for rows stored from the top down.
    if (header->biWidth <= 0 || header->biHeight == 0) return -1;  // no picture to add
    HDC dc = GetDC(toolBar);
    if (!dc) return -1;
    HBITMAP image = CreateDIBitmap(dc, header, CBM_INIT, myDibPixels(dib), static_cast<const BITMAPINFO*>(dib),
                                   DIB_RGB_COLORS);
    ReleaseDC(toolBar, dc);
    if (!image) return -1;
    TbAddBitmap add{0, reinterpret_cast<uintptr_t>(image)};
    const LResult index = sendMessage(toolBar, TB_ADDBITMAP, 1, reinterpret_cast<LParam>(&add));
    // Once the bar accepts the bitmap it owns it and deletes it with its state. After a refusal it
    // still belongs to this function and has to be freed here.
    if (index < 0) DeleteObject(image);
    return static_cast<int32_t>(index);
}

// Appends a button, or a separator when command is 0. The index does not choose where the button
// goes; it is used to read back the rectangle for the tip, so it has to be the position the new
// button ends up at.
KV_EXPORT int32_t ajwToolBarAddButton(int32_t dropDown, Hwnd toolBar, int32_t index, int32_t command,
                                      int32_t image, const char* tip) {
    if (!toolBar) return -1;
    TbButton button;
    if (command == 0) {
        button.style = TBSTYLE_SEP;
    } else {
        button.bitmap = image;
        button.command = command;
        button.state = TBSTATE_ENABLED;
        button.style = dropDown == 1 ? BTNS_DROPDOWN : TBSTYLE_BUTTON;
    }
    if (!sendMessage(toolBar, TB_ADDBUTTONSA, 1, reinterpret_cast<LParam>(&button))) return -2;
    if (command == 0) return 0;
    RECT r{};
    // A -2 from this point differs from the one above: the button is already in the bar, but it
    // has no tip.
    if (!sendMessage(toolBar, TB_GETITEMRECT, static_cast<WParam>(index), reinterpret_cast<LParam>(&r))) return -2;
    if (Hwnd tips = myMainRefs().toolTip) {
        ToolInfo tool;
        tool.flags = TTF_SUBCLASS;
        tool.hwnd = toolBar;
        tool.id = static_cast<uintptr_t>(command);
        // The tip's rectangle is a copy taken now, in bar coordinates. It does not follow the
        // button if the layout changes later.
        tool.rect = {r.left, r.top, r.right, r.bottom};
        tool.text = tip ? tip : "";
        sendMessage(tips, TTM_ADDTOOLA, 0, reinterpret_cast<LParam>(&tool));
        sendMessage(toolBar, TB_SETTOOLTIPS, reinterpret_cast<WParam>(tips), 0);
    }
    return 0;
}

// Adds the picture and the button in one call. If the picture fails, the image index is -1 and the
// button is still added; painting skips negative indices, so it appears without an image.
KV_EXPORT void ajwToolBarAddImageButton(int32_t dropDown, Hwnd window, Hwnd toolBar, int32_t index,
                                        int32_t command, const void* dib, const char* tip) {
    if (!window) return;
    if (command == 0) {
        ajwToolBarAddButton(dropDown, toolBar, index, 0, 0, nullptr);
        return;
    }
    const int32_t image = ajwToolBarAddBitmap(toolBar, dib);
    ajwToolBarAddButton(dropDown, toolBar, index, command, image, tip);
}

// The flag is inverted on its way to the control: disabled 0 sends 1 and enables the button, any
// other value sends 0.
KV_EXPORT void ajwToolBarEnable(Hwnd toolBar, int32_t command, int32_t disabled) {
    if (toolBar) sendMessage(toolBar, TB_ENABLEBUTTON, static_cast<WParam>(command), makeLParam(disabled == 0, 0));
}

KV_EXPORT void ajwToolBarCheck(Hwnd toolBar, int32_t command, int32_t state) {
    if (toolBar) sendMessage(toolBar, TB_CHECKBUTTON, static_cast<WParam>(command), makeLParam(state == 1, 0));
}

KV_EXPORT int32_t ajwToolBarSetImage(Hwnd toolBar, int32_t command, int32_t image) {
    // Command 0 stands for separators, which have no picture. An index beyond the bar's images is
    // not refused here; painting then draws no image.
    if (!toolBar || command == 0 || image < 0) return -1;
    return sendMessage(toolBar, TB_CHANGEBITMAP, static_cast<WParam>(command), image) ? 0 : -2;
}

// Returns 0 on success and 1 on failure, when the outputs keep their old values. Each output
// pointer may be null.
KV_EXPORT int32_t ajwToolBarItemRect(Hwnd toolBar, int32_t index, int32_t* x, int32_t* y, int32_t* width,
                                     int32_t* height) {
    RECT r{};
    if (!toolBar || index < 0 ||
        !sendMessage(toolBar, TB_GETITEMRECT, static_cast<WParam>(index), reinterpret_cast<LParam>(&r)))
        return 1;
    if (x) *x = r.left;
    if (y) *y = r.top;
    if (width) *width = r.right - r.left;
    if (height) *height = r.bottom - r.top;
    return 0;
}

}  // extern "C"
