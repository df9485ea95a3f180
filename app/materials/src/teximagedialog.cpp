// The image dialog on sub-window 242.
#include "materials/teximagedialog.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>
#include <cstdlib>

#include "forms/cells.h"
#include "forms/defining.h"
#include "forms/events.h"
#include "forms/guidance.h"
#include "forms/lists.h"
#include "forms/messages.h"
#include "forms/opening.h"
#include "forms/images.h"
#include "framearea.h"
#include "hlwaz/status.h"
#include "window/backbuffer.h"
#include "window/events.h"
#include "window/controls.h"
#include "window/gditext.h"
#include "window/modal.h"

namespace kv::materials {
namespace {

constexpr int32_t kDialog = 242;
constexpr int32_t kPreviewPane = 1, kSizePane = 2, kRestPane = 3, kToolPane = 4, kButtonPane = 5, kSwatchPane = 6;
// Field numbers count within a pane, so kOk and kReset are both 1: an event's pane has to be
// tested before its field.
constexpr int32_t kOk = 1, kCancel = 2, kReset = 1, kClearBox = 2, kTurn = 3;
constexpr int32_t kCanvas = 1, kPanel = 2, kButtonKind = 3, kCheckKind = 12, kFont = 3;
constexpr int32_t kSmallest = 10, kPickCursor = 7, kGuidance = 2901;
// The strip above the preview is kTop = 60 high: kBar = 40 for buttons and sizes, 20 for the
// tools. A preview of 512 by 300 makes a window of 512 by 360.
constexpr int32_t kLongest = 512, kMinWidth = 172, kTop = 60, kBar = 40;
// The panes' palette (HYOCOL): the panel face and the text colour.
constexpr int32_t kFieldFill = 0, kTextColour = 1;
constexpr int32_t kKeyTolerance = 5;

int32_t i32(const void* p)
{
    int32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

// The element's DIB when it is sound within words words.
bool soundImage(const double* image, int32_t words, kvimage::DibLayout* layout)
{
    // The count in the header must fit in the words given, and the DIB's own layout must be
    // accepted; layout is then filled for the caller.
    if (!image || words < 2) return false;
    const int32_t code = i32(image), count = i32(reinterpret_cast<const uint8_t*>(image) + 4);
    if (code != 110 || count < 1 || count > words - 1) return false;
    return kvimage::dibLayout(reinterpret_cast<const uint8_t*>(image + 1), size_t(count) * 8, layout);
}

struct State {
    int32_t mode = 0;
    // The bitmap being edited: a copy, turned here, the caller's untouched
    // until O K.
    kvimage::Bytes dib;
    int32_t bitmapW = 0, bitmapH = 0, bits = 0;
    // The kept part: offsets in bitmap pixels (y from the bottom), its size.
    int32_t offX = 0, offY = 0, width = 0, height = 0;
    int32_t previewW = 0, previewH = 0;
    // The box may be ticked before a colour has been picked; both flags are needed for a picture
    // with alpha. The start values serve to find out at O K whether anything changed.
    bool transparent = false, keyKnown = false, startTransparent = false;
    kvimage::Bgra key, startKey;
    // pick means that the next press in the preview chooses the colour. reset says whether the
    // button for it is enabled, kept here because layout sets the control anew.
    bool pick = false, reset = false;
    // changeMark collects 1 for a cut and 2 for a turn.
    int32_t transMark = 0, changeMark = 0;
    // The rubber band: armed by a press, drawn from (ax, ay) to (bx, by).
    bool armed = false, drawn = false;
    // Corners in preview pixels, y from the top, unlike offY above.
    int32_t ax = 0, ay = 0, bx = 0, by = 0;
};

void text(int32_t field, const std::string& s)
{
    bxFillCell(kDialog, kSizePane, field, 1, 1, kFieldFill);
    kvui::Hwnd canvas{};
    int32_t left = 0, top = 0, right = 0, bottom = 0;
    kvui::HFONT font{};
    if (bxCellRectChecked(kDialog, kSizePane, field, 1, 1, &canvas, &left, &top, &right, &bottom, &font) != 0) return;
    ajwDrawTextPalette(canvas, left, top, s.data(), static_cast<int32_t>(s.size()), kTextColour, font);
}

kvui::Hwnd control(int32_t p, int32_t f)
{
    kvui::Hwnd h = nullptr;
    bxControlHandle(kDialog, p, f, &h);
    return h;
}

void swatch(const State& s)
{
    if (!(s.transparent && s.keyKnown)) {
        bxFillCell(kDialog, kSwatchPane, 1, 1, 1, kFieldFill);
        return;
    }
    kvui::Hwnd canvas{};
    int32_t left = 0, top = 0, right = 0, bottom = 0;
    kvui::HFONT font{};
    if (bxCellRectChecked(kDialog, kSwatchPane, 1, 1, 1, &canvas, &left, &top, &right, &bottom, &font) != 0) return;
    const int32_t rgb[3] = {s.key.r, s.key.g, s.key.b};
    myFillRectRgb(canvas, left + 2, top + 2, std::max(right - left - 4, 1), std::max(bottom - top - 4, 1), rgb);
}

// The window at the preview's size, opened and filled; false when it does not open.
bool layout(const State& s, int32_t x, int32_t y)
{
    const int32_t n = kDialog, W = std::max(s.previewW, kMinWidth);
    // The definitions are chained: the first that fails skips the rest, and the window is then not
    // opened.
    bool ok = bxDefineWindow(n, x, y, W, s.previewH + kTop) == 0 &&
              bxDefinePane(n, kPreviewPane, kCanvas, 0, kTop, s.previewW, s.previewH) == 0 &&
              bxDefineField(n, kPreviewPane, 1, 0, 0, s.previewW, s.previewH, 1, 1, 0, 0, s.previewW, s.previewH,
                            kFont) == 0 &&
              bxDefinePane(n, kSizePane, kCanvas, 44, 0, W - 44, kBar) == 0 &&
              bxDefineField(n, kSizePane, 1, 0, 0, 30, 20, 1, 1, 2, 2, 30, 20, kFont) == 0 &&
              bxDefineField(n, kSizePane, 2, 40, 0, 30, 20, 1, 1, 2, 2, 30, 20, kFont) == 0 &&
              bxDefineField(n, kSizePane, 3, 0, 20, W - 44, 20, 1, 1, 2, 2, W - 44, 20, kFont) == 0 &&
              bxDefinePane(n, kToolPane, kPanel, 0, kBar, 141, kTop - kBar) == 0 &&
              bxDefineControl(n, kToolPane, kReset, 2, 1, 30, 18, kButtonKind, kFont) == 0 &&
              bxDefineControl(n, kToolPane, kClearBox, 96, 0, 45, 20, kCheckKind, kFont) == 0 &&
              bxDefineControl(n, kToolPane, kTurn, 40, 1, 48, 18, kButtonKind, kFont) == 0 &&
              bxDefinePane(n, kSwatchPane, kCanvas, 141, kBar, std::max(W - 141, 1), kTop - kBar) == 0 &&
              bxDefineField(n, kSwatchPane, 1, 1, 1, 18, 18, 1, 1, 1, 1, 18, 18, kFont) == 0 &&
              bxDefinePane(n, kButtonPane, kPanel, 0, 0, 44, kBar) == 0 &&
              bxDefineControl(n, kButtonPane, kOk, 2, 1, 40, 18, kButtonKind, kFont) == 0 &&
              bxDefineControl(n, kButtonPane, kCancel, 2, 21, 40, 18, kButtonKind, kFont) == 0;
    // The space right of a narrow preview.
    if (ok && W > s.previewW)
        ok = bxDefinePane(n, kRestPane, kCanvas, s.previewW, kTop, W - s.previewW, s.previewH) == 0;
    else bxDeletePane(n, kRestPane);
    if (!ok || bxOpenWindow(n) != 0) return false;
    bxSetFieldText(n, kButtonPane, kOk, "O K", 3, 0);
    bxSetFieldText(n, kButtonPane, kCancel, "CANCEL", 6, 0);
    bxSetFieldText(n, kToolPane, kReset, "戻す", 4, 0);
    bxSetFieldText(n, kToolPane, kTurn, "90度", 4, 0);
    bxSetFieldText(n, kToolPane, kClearBox, "透過", 4, 0);
    if (kvui::Hwnd h = control(kToolPane, kReset)) myEnableWindow(h, s.reset ? 1 : 0);
    if (kvui::Hwnd h = control(kToolPane, kClearBox)) myButtonSetCheck(h, s.transparent ? 1 : 0);
    // Sizes as they will be stored.
    const int32_t w = s.mode == 1 ? std::min(s.previewW, s.width) : s.width;
    // In mode 1 the preview limits the size: a kept part of 1000 by 500 shown at 512 by 256 is
    // stored as 512 by 256, where mode 0 keeps 1000 by 500.
    const int32_t h = s.mode == 1 ? std::min(s.previewH, s.height) : s.height;
    text(1, std::to_string(w));
    text(2, std::to_string(h));
    const int32_t depth = s.transparent && s.keyKnown ? 32 : 24;
    // Pixel bytes without header or row padding: 512 by 256 gives 524288 at 32 bits and 393216 at
    // 24.
    const std::string bytes = std::to_string(int64_t{depth} / 8 * w * h);
    if (bytes.size() < 33) text(3, bytes + " Bytes");
    bxFillCell(n, kPreviewPane, 1, 1, 1, kFieldFill);
    kvui::Hwnd canvas{};
    int32_t left = 0, top = 0, right = 0, bottom = 0;
    kvui::HFONT font{};
    if (bxCellRectChecked(n, kPreviewPane, 1, 1, 1, &canvas, &left, &top, &right, &bottom, &font) == 0)
        myStretchDib(canvas, left, top, s.previewW, s.previewH, s.offX, s.offY, s.width, s.height, s.dib.data(), 0);
    swatch(s);
    return bxhdsp(n) == 0;
}

// The rubber band's rectangle drawn or taken away (the same XOR twice).
void band(const State& s)
{
    kvui::Hwnd pane = nullptr;
    bxPaneHandle(kDialog, kPreviewPane, &pane);
    if (!pane) return;
    const int32_t pts[10] = {s.ax, s.ay, s.bx, s.ay, s.bx, s.by, s.ax, s.by, s.ax, s.ay};
    ajwPolylineWindow(pane, pts, 5, 1, 0, kTextColour, 1);
}

// XOR takes the band away only at the coordinates it was drawn with, so this must come before ax
// to by change; drawn keeps a missing band from being painted instead.
void eraseBand(State& s)
{
    if (s.drawn) band(s);
    s.drawn = false;
}

// The kept part as it now is, the whole bitmap again.
void wholeBitmap(State& s)
{
    // Undoes cuts and the preview's size; a turn and the chosen colour stay.
    s.offX = s.offY = 0;
    s.width = s.bitmapW;
    s.height = s.bitmapH;
    imagePreviewSize(s.width, s.height, &s.previewW, &s.previewH);
}

bool turn(State& s)
{
    std::vector<double> element(2 + (s.dib.size() + 7) / 8, 0.0);
    const int32_t head[2] = {110, static_cast<int32_t>((s.dib.size() + 7) / 8)};
    std::memcpy(element.data(), head, 8);
    std::memcpy(element.data() + 1, s.dib.data(), s.dib.size());
    // A quarter turn of a 24- or 32-bit picture keeps its row padding or less.
    std::vector<double> out(element.size() + (size_t(s.bitmapW) * 4 + 8) / 8 + 8, 0.0);
    int32_t words = 0;
    // State is not touched until the turned picture has proved readable, so after a failure the
    // dialog goes on with the old one.
    if (bxRotateBitmapElement(1, element.data(), out.data(), static_cast<int32_t>(out.size()), &words) != 0 ||
        words < 2 || static_cast<size_t>(words) > out.size())
        return false;
    kvimage::DibLayout l;
    const auto* dib = reinterpret_cast<const uint8_t*>(out.data() + 1);
    const size_t size = size_t(words - 1) * 8;
    if (!kvimage::dibLayout(dib, size, &l)) return false;
    s.dib.assign(dib, dib + size);
    s.bitmapW = l.width;
    s.bitmapH = l.height;
    s.bits = l.bits;
    std::swap(s.width, s.height);
    std::swap(s.offX, s.offY);
    std::swap(s.previewW, s.previewH);
    // The kept part turned with the picture.
    s.offX = std::clamp(s.offX, 0, std::max(s.bitmapW - s.width, 0));
    // Keeps the part inside the bitmap: with bitmapH 300 and height 200, offY is at most 100.
    s.offY = std::clamp(s.offY, 0, std::max(s.bitmapH - s.height, 0));
    return true;
}

// The bitmap pixel under preview pixel (x, y from the top).
kvimage::Bgra pixelUnder(const State& s, int32_t x, int32_t y)
{
    kvimage::DibLayout l;
    if (!kvimage::dibLayout(s.dib.data(), s.dib.size(), &l) || s.previewW <= 0 || s.previewH <= 0) return {};
    // From the bottom offset to one from the top: bitmapH 600, offY 100, height 200 gives 300. In
    // a preview 100 high, y = 50 then falls on row 300 + 50 * 200 / 100 = 400.
    const int32_t top = s.bitmapH - s.offY - s.height;
    const int32_t ix = std::clamp(s.offX + static_cast<int32_t>(int64_t{x} * s.width / s.previewW), 0, s.bitmapW - 1);
    const int32_t iy = std::clamp(top + static_cast<int32_t>(int64_t{y} * s.height / s.previewH), 0, s.bitmapH - 1);
    return kvimage::pixelAt(s.dib.data(), l, ix, iy);
}

bool sameColour(kvimage::Bgra a, kvimage::Bgra b) { return a.r == b.r && a.g == b.g && a.b == b.b; }

void defaultMessage(int32_t number, int32_t value) { azmShowError("BCZIOP", number, value); }
ImageDialogIo gIo;

}  // namespace

ImageDialogIo& imageDialogIo()
{
    if (!gIo.message) gIo.message = defaultMessage;
    return gIo;
}

// Brings the longer side to 512 and keeps the shape; smaller pictures are not enlarged. 2048 by
// 1024 gives 512 by 256, and 4000 by 2 gives 512 by 1, as a side of 0 is not allowed.
void imagePreviewSize(int32_t width, int32_t height, int32_t* previewWidth, int32_t* previewHeight)
{
    const int32_t longer = std::max(width, height);
    if (longer <= kLongest) {
        *previewWidth = width;
        *previewHeight = height;
        return;
    }
    *previewWidth = std::max(1, static_cast<int32_t>(int64_t{width} * kLongest / longer));
    *previewHeight = std::max(1, static_cast<int32_t>(int64_t{height} * kLongest / longer));
}

// Reworks the element in place into the size and depth to be stored. Every check comes before the
// first write, so a failure leaves image unchanged and count 0.
int32_t imageDialogResult(int32_t mode, double* image, int32_t capacity, int32_t previewWidth, int32_t previewHeight,
                          bool transparent, kvimage::Bgra key, bool transparencyChanged, int32_t* count)
{
    *count = 0;
    kvimage::DibLayout l;
    if (!soundImage(image, capacity, &l)) return kv::fail(1);
    int32_t tw = l.width, th = l.height;
    if (mode == 1) {
        tw = std::min(previewWidth, l.width);
        th = std::min(previewHeight, l.height);
        // The window can be drawn larger than the usual preview, so the limit of 512 is applied
        // again: a preview of 1024 by 512 of a larger picture ends as 512 by 256.
        imagePreviewSize(tw, th, &tw, &th);
    }
    const int32_t recordCount = i32(reinterpret_cast<const uint8_t*>(image) + 4);
    // A 32-bit picture that keeps its size and transparency is left as it is; the conversion below
    // would drop its alpha or key it anew.
    if (tw == l.width && th == l.height && l.bits == 32 && !transparencyChanged) {
        *count = recordCount + 1;
        return 0;
    }
    const auto* dib = reinterpret_cast<const uint8_t*>(image + 1);
    const size_t size = size_t(recordCount) * 8;
    const int32_t depth = transparent ? 32 : 24;
    kvimage::Bytes out = depth == 32 ? kvimage::to32(dib, size) : kvimage::to24(dib, size);
    if (!out.empty() && (tw != l.width || th != l.height)) out = kvimage::resize(out.data(), out.size(), tw, th);
    // Keying comes after the resize and so works on the pixels that are stored.
    if (out.empty() || (depth == 32 && !kvimage::keyAlpha(out.data(), out.size(), key, kKeyTolerance)))
        return kv::fail(1);
    const int64_t words = 1 + (int64_t(out.size()) + 7) / 8;
    if (words > capacity) return kv::fail(1);
    std::fill(image, image + words, 0.0);
    const int32_t head[2] = {110, static_cast<int32_t>(words - 1)};
    std::memcpy(image, head, 8);
    std::memcpy(image + 1, out.data(), out.size());
    *count = static_cast<int32_t>(words);
    return 0;
}

}  // namespace kv::materials

using namespace kv::materials;

extern "C" {

// Runs the dialog on a copy and returns when the user confirms or cancels. A cancel returns 0 with
// count 0; O K writes image and sets count to its words, negated in mode 0 if the picture was
// changed.
int32_t BCZIOP(int32_t mode, double* image, int32_t capacity, int32_t* count)
{
    if (!count) return kv::fail(1);
    *count = 0;
    kvimage::DibLayout l;
    if (!soundImage(image, capacity, &l)) return kv::fail(1);
    if (!gIo.message) gIo.message = defaultMessage;
    State s;
    s.mode = mode == 1 ? 1 : 0;
    const int32_t recordCount = i32(reinterpret_cast<const uint8_t*>(image) + 4);
    const auto* given = reinterpret_cast<const uint8_t*>(image + 1);
    s.dib.assign(given, given + size_t(recordCount) * 8);
    s.bitmapW = l.width;
    s.bitmapH = l.height;
    s.bits = l.bits;
    // A 32-bit image with a clear pixel opens with that colour transparent.
    s.transparent = s.keyKnown = kvimage::firstClearPixel(s.dib.data(), s.dib.size(), &s.key);
    s.startTransparent = s.transparent;
    s.startKey = s.key;
    wholeBitmap(s);
    int32_t definedX = 0, definedY = 0, definedW = 0, definedH = 0;
    bxWindowRect(kDialog, &definedX, &definedY, &definedW, &definedH);
    // These settings are altered for the dialog; leave puts them back along with the window's
    // definition.
    int32_t motion = 0, ups = 0, shape = 0;
    myGetMotionEvents(&motion);
    myGetButtonUpEvents(&ups);
    myGetCursorShape(&shape);
    const bool guided = azmGuidePush() == 0;
    azmGuideSetShow(kGuidance);
    // From here on the way out must go through leave, or the cursor, event settings and guidance
    // stay as the dialog had them.
    auto leave = [&](int32_t status) {
        if (guided) azmGuidePop();
        else azmGuideClear();
        azmGuideRefresh();
        bxCloseWindow(kDialog);
        bxDefineWindow(kDialog, definedX, definedY, definedW, definedH);
        mySetMotionEvents(motion);
        mySetButtonUpEvents(ups);
        mySetCursorShape(shape);
        if (status != 0) azerr = status;
        return status;
    };
    // A new size needs new panes, so the window is closed and laid out again at its starting
    // place; what the user did lives in s.
    auto again = [&] {
        bxCloseWindow(kDialog);
        return layout(s, definedX, definedY);
    };
    if (!layout(s, definedX, definedY)) return leave(1);
    mySetMotionEvents(1);
    mySetButtonUpEvents(1);
    for (;;) {
        int32_t n = 0, code = kEvNone;
        bxWaitEvent(&n, &code);
        if (code == kEvNone || code == kEvLeftDouble) continue;
        // The end of input cancels: nothing else will come.
        if (code == 999 || code == kEvClose || code == kEvRightDown) return leave(0);
        // The cancel tests come before this one, so a right press or a close ends the dialog
        // whatever window the event names.
        if (n != kDialog) continue;
        if (code == kEvResized) {
            eraseBand(s);
            takeFrameArea(kDialog);
            int32_t x = 0, y = 0, w = 0, h = 0;
            bxWindowRect(kDialog, &x, &y, &w, &h);
            const int32_t oldW = s.previewW, oldH = s.previewH;
            const int32_t room = h - kTop;
            // Suppose a 4 to 3 picture shown at 400 by 300, and a window pulled to 500 with room
            // 310: the width moved by 100, the height by 10, so pw = 500 leads and ph becomes 375.
            int32_t pw = w, ph = room;
            // The side that moved more leads; the picture keeps its shape.
            if (std::abs(w - std::max(oldW, kMinWidth)) < std::abs(room - oldH))
                pw = static_cast<int32_t>(int64_t{s.width} * ph / std::max(s.height, 1));
            else ph = static_cast<int32_t>(int64_t{s.height} * pw / std::max(s.width, 1));
            if (pw >= 1 && ph >= 1) s.previewW = pw, s.previewH = ph;
            s.reset = true;
            if (!again()) return leave(1);
            continue;
        }
        if (code == kEvButton) {
            int32_t sub = 0, p = 0, f = 0, row = 0, column = 0;
            bxEventTarget(kDialog, code, &sub, &p, &f, &row, &column);
            if (p == kButtonPane && f == kCancel) return leave(0);
            if (p == kButtonPane && f == kOk) {
                eraseBand(s);
                break;
            }
            if (p != kToolPane) continue;
            if (f == kReset) {
                s.reset = false;
                s.transMark = 0;
                // A turn is not undone by the reset, so its mark stays: 1 becomes 0, while 2 and 3
                // remain.
                if (s.changeMark == 1) s.changeMark = 0;
                wholeBitmap(s);
                if (!again()) return leave(1);
            } else if (f == kClearBox) {
                int32_t checked = 0;
                if (kvui::Hwnd h = control(kToolPane, kClearBox)) myButtonGetCheck(h, &checked);
                s.transparent = checked != 0;
                if (s.transparent) {
                    // Ticking the box changes no pixel yet; the result gets alpha once a press in
                    // the preview has set keyKnown.
                    s.pick = true;
                    mySetCursorShape(kPickCursor);
                } else {
                    s.pick = false;
                    s.keyKnown = false;
                    swatch(s);
                    mySetCursorShape(shape);
                }
                if (s.transparent != s.startTransparent) s.transMark |= 1;
            } else if (f == kTurn) {
                eraseBand(s);
                if (!turn(s)) {
                    gIo.message(2902, 1);
                    continue;
                }
                s.changeMark |= 2;
                s.reset = true;
                if (!again()) return leave(1);
            }
            continue;
        }
        int32_t pn = 0, p = 0, x = 0, y = 0;
        bxEventPos(&pn, &p, &x, &y);
        if (p != kPreviewPane) continue;
        if (code == kEvLeftDown) {
            if (s.pick) {
                s.key = pixelUnder(s, x, y);
                s.keyKnown = true;
                s.pick = false;
                s.transMark |= 2;
                swatch(s);
                mySetCursorShape(shape);
            }
            eraseBand(s);
            s.armed = true;
            s.ax = s.bx = x;
            s.ay = s.by = y;
        } else if (code == kEvMouseMove && s.armed) {
            int32_t held = 0;
            // A release the window was not told of shows here, and the drag is dropped instead of
            // following a free mouse.
            myEventLButton(&held);
            if (!held) {
                s.armed = false;
                continue;
            }
            // The old band goes before the corner moves, the new one is drawn after.
            eraseBand(s);
            s.bx = x, s.by = y;
            band(s);
            s.drawn = true;
        } else if (code == kEvLeftUp && s.armed) {
            s.armed = false;
            // A press without a move is a plain click and cuts nothing.
            if (!s.drawn) continue;
            eraseBand(s);
            // The drag may run in either direction and past the edge, so the corners are sorted
            // and then clamped to the preview.
            const int32_t left = std::clamp(std::min(s.ax, s.bx), 0, s.previewW);
            const int32_t top = std::clamp(std::min(s.ay, s.by), 0, s.previewH);
            const int32_t right = std::clamp(std::max(s.ax, s.bx), 0, s.previewW);
            const int32_t bottom = std::clamp(std::max(s.ay, s.by), 0, s.previewH);
            const int32_t rw = right - left, rh = bottom - top;
            if (rw < kSmallest || rh < kSmallest) {
                gIo.message(2902, 1);
                continue;
            }
            // A part of 1000 by 500 shown at 500 by 250 has a scale of 2. A band from (100, 50) to
            // (300, 150) adds 200 to offX and (250 - 150) * 2 = 200 to offY, and leaves 400 by 200
            // pixels. The offsets are added to, since the band lies within the part already kept.
            const double sx = double(s.width) / s.previewW, sy = double(s.height) / s.previewH;
            s.offX += static_cast<int32_t>(left * sx);
            s.offY += static_cast<int32_t>((s.previewH - bottom) * sy);
            s.width = std::max(1, static_cast<int32_t>(rw * sx));
            s.height = std::max(1, static_cast<int32_t>(rh * sy));
            // Rounding up to one pixel must not carry the part over the bitmap's edge.
            s.width = std::min(s.width, s.bitmapW - s.offX);
            s.height = std::min(s.height, s.bitmapH - s.offY);
            // The preview takes the band's size, which in mode 1 also limits what is stored: 200
            // by 100 in the example.
            s.previewW = rw, s.previewH = rh;
            s.changeMark |= 1;
            s.reset = true;
            if (!again()) return leave(1);
        }
    }
    // O K: the kept part of the edited copy, then its stored size and depth.
    const bool keyed = s.transparent && s.keyKnown;
    // Changed means switched on or off, or on with another colour than at the start.
    const bool clearChanged = keyed != s.startTransparent || (keyed && !sameColour(s.key, s.startKey));
    kvimage::Bytes part = s.dib;
    if (s.offX != 0 || s.offY != 0 || s.width != s.bitmapW || s.height != s.bitmapH) {
        part = kvimage::cutRect(s.dib.data(), s.dib.size(), s.offX, s.bitmapH - s.offY - s.height, s.width, s.height);
        if (part.empty()) return leave(2);
    }
    const int64_t words = 1 + (int64_t(part.size()) + 7) / 8;
    std::vector<double> work;
    try {
        // The part may be longer than capacity, for instance after a turn that adds row padding,
        // and must still fit here; imageDialogResult then refuses it.
        work.assign(static_cast<size_t>(std::max<int64_t>(capacity, words)), 0.0);
    } catch (const std::bad_alloc&) {
        return leave(1);
    }
    const int32_t head[2] = {110, static_cast<int32_t>(words - 1)};
    std::memcpy(work.data(), head, 8);
    std::memcpy(work.data() + 1, part.data(), part.size());
    int32_t result = 0;
    const int32_t r =
        imageDialogResult(s.mode, work.data(), capacity, s.previewW, s.previewH, keyed, s.key, clearChanged, &result);
    if (r != 0 || result <= 0 || result > capacity) return leave(1);
    // The caller's image is written here for the first time, when the result is known to fit.
    std::copy(work.begin(), work.begin() + result, image);
    *count = result;
    // A negative count tells a mode 0 caller that the picture was cut, turned or given another
    // transparency; its absolute value is the length in words.
    if (s.mode == 0 && (s.changeMark != 0 || clearChanged)) *count = -result;
    return leave(0);
}

// Mode 1: the size follows the preview, no side exceeds 512, and the count is not negated.
int32_t bcEditTexImage(double* image, int32_t capacity, int32_t* count) { return BCZIOP(1, image, capacity, count); }

}  // extern "C"
