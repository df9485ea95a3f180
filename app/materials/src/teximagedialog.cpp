// The image dialog on sub-window 242.
#include "materials/teximagedialog.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "forms/cells.h"
#include "forms/defining.h"
#include "forms/events.h"
#include "forms/lists.h"
#include "forms/opening.h"
#include "hlwaz/status.h"
#include "window/backbuffer.h"
#include "window/events.h"
#include "window/gditext.h"

namespace kv::materials {
namespace {

constexpr int32_t kDialog = 242;
constexpr int32_t kPreviewPane = 1, kSizePane = 2, kRestPane = 3, kToolPane = 4, kButtonPane = 5, kSwatchPane = 6;
constexpr int32_t kOk = 1, kCancel = 2;
constexpr int32_t kCanvas = 1, kPanel = 2, kButtonKind = 3, kFont = 3;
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
    if (!image || words < 2) return false;
    const int32_t code = i32(image), count = i32(reinterpret_cast<const uint8_t*>(image) + 4);
    if (code != 110 || count < 1 || count > words - 1) return false;
    return kvimage::dibLayout(reinterpret_cast<const uint8_t*>(image + 1), size_t(count) * 8, layout);
}

struct State {
    int32_t mode = 0;
    int32_t width = 0, height = 0, bits = 0;
    int32_t previewW = 0, previewH = 0;
    bool transparent = false;
    kvimage::Bgra key;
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

// The window at the preview's size, opened and filled; false when it does not open.
bool layout(const State& s, const double* image, int32_t x, int32_t y)
{
    const int32_t n = kDialog, W = std::max(s.previewW, kMinWidth);
    bool ok = bxDefineWindow(n, x, y, W, s.previewH + kTop) == 0 &&
              bxDefinePane(n, kPreviewPane, kCanvas, 0, kTop, s.previewW, s.previewH) == 0 &&
              bxDefineField(n, kPreviewPane, 1, 0, 0, s.previewW, s.previewH, 1, 1, 0, 0, s.previewW, s.previewH,
                            kFont) == 0 &&
              bxDefinePane(n, kSizePane, kCanvas, 44, 0, W - 44, kBar) == 0 &&
              bxDefineField(n, kSizePane, 1, 0, 0, 30, 20, 1, 1, 2, 2, 30, 20, kFont) == 0 &&
              bxDefineField(n, kSizePane, 2, 40, 0, 30, 20, 1, 1, 2, 2, 30, 20, kFont) == 0 &&
              bxDefineField(n, kSizePane, 3, 0, 20, W - 44, 20, 1, 1, 2, 2, W - 44, 20, kFont) == 0 &&
              bxDefinePane(n, kToolPane, kPanel, 0, kBar, 141, kTop - kBar) == 0 &&
              bxDefinePane(n, kSwatchPane, kCanvas, 141, kBar, std::max(W - 141, 1), kTop - kBar) == 0 &&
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
    // Sizes as they will be stored.
    const int32_t w = s.mode == 1 ? std::min(s.previewW, s.width) : s.width;
    const int32_t h = s.mode == 1 ? std::min(s.previewH, s.height) : s.height;
    text(1, std::to_string(w));
    text(2, std::to_string(h));
    const int32_t depth = s.transparent ? 32 : 24;
    const std::string bytes = std::to_string(int64_t{depth} / 8 * w * h);
    if (bytes.size() < 33) text(3, bytes + " Bytes");
    bxFillCell(n, kPreviewPane, 1, 1, 1, kFieldFill);
    kvui::Hwnd canvas{};
    int32_t left = 0, top = 0, right = 0, bottom = 0;
    kvui::HFONT font{};
    if (bxCellRectChecked(n, kPreviewPane, 1, 1, 1, &canvas, &left, &top, &right, &bottom, &font) == 0)
        myStretchDib(canvas, left, top, s.previewW, s.previewH, 0, 0, s.width, s.height, image + 1, 0);
    return bxhdsp(n) == 0;
}

}  // namespace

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
        imagePreviewSize(tw, th, &tw, &th);
    }
    const int32_t recordCount = i32(reinterpret_cast<const uint8_t*>(image) + 4);
    if (tw == l.width && th == l.height && l.bits == 32 && !transparencyChanged) {
        *count = recordCount + 1;
        return 0;
    }
    const auto* dib = reinterpret_cast<const uint8_t*>(image + 1);
    const size_t size = size_t(recordCount) * 8;
    const int32_t depth = transparent ? 32 : 24;
    kvimage::Bytes out = depth == 32 ? kvimage::to32(dib, size) : kvimage::to24(dib, size);
    if (!out.empty() && (tw != l.width || th != l.height)) out = kvimage::resize(out.data(), out.size(), tw, th);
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

int32_t BCZIOP(int32_t mode, double* image, int32_t capacity, int32_t* count)
{
    if (!count) return kv::fail(1);
    *count = 0;
    kvimage::DibLayout l;
    if (!soundImage(image, capacity, &l)) return kv::fail(1);
    State s;
    s.mode = mode == 1 ? 1 : 0;
    s.width = l.width;
    s.height = l.height;
    s.bits = l.bits;
    const int32_t recordCount = i32(reinterpret_cast<const uint8_t*>(image) + 4);
    // A 32-bit image with a clear pixel opens with that colour transparent.
    s.transparent =
        kvimage::firstClearPixel(reinterpret_cast<const uint8_t*>(image + 1), size_t(recordCount) * 8, &s.key);
    imagePreviewSize(s.width, s.height, &s.previewW, &s.previewH);
    int32_t definedX = 0, definedY = 0, definedW = 0, definedH = 0;
    bxWindowRect(kDialog, &definedX, &definedY, &definedW, &definedH);
    auto leave = [&](int32_t status) {
        bxCloseWindow(kDialog);
        bxDefineWindow(kDialog, definedX, definedY, definedW, definedH);
        if (status != 0) azerr = status;
        return status;
    };
    if (!layout(s, image, definedX, definedY)) return leave(1);
    for (;;) {
        int32_t n = 0, code = kEvNone;
        bxWaitEvent(&n, &code);
        if (code == kEvNone || code == kEvLeftDouble) continue;
        // The end of input cancels: nothing else will come.
        if (code == 999 || code == kEvClose || code == kEvRightDown) return leave(0);
        if (n != kDialog || code != kEvButton) continue;
        int32_t sub = 0, p = 0, f = 0, row = 0, column = 0;
        bxEventTarget(kDialog, code, &sub, &p, &f, &row, &column);
        if (p != kButtonPane) continue;
        if (f == kCancel) return leave(0);
        if (f != kOk) continue;
        const int32_t r =
            imageDialogResult(s.mode, image, capacity, s.previewW, s.previewH, s.transparent, s.key, false, count);
        return leave(r);
    }
}

int32_t bcEditTexImage(double* image, int32_t capacity, int32_t* count) { return BCZIOP(1, image, capacity, count); }

}  // extern "C"
