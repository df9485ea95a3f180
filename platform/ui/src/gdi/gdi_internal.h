// Inside the drawing layer: the objects behind the handles, the DC state and
// the pixel target a drawing call writes into.
//
// Invariants
//  - Every live object is in the registry; a handle not in it is treated as
//    null. Stock objects are in it with `stock` set and are never freed.
//  - `selectedIn` counts the DCs an object is selected into (a bitmap in at
//    most one); DeleteObject refuses an object while it is non-zero.
//  - A PixelView addresses rows through a signed stride, so a bottom-up
//    32-bit DIB section is drawn in place with a negative stride.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "kvui/font.h"
#include "kvui/gdi.h"
#include "kvui/printer.h"

namespace kvui {

struct PenData : GdiPen {
    static constexpr GdiKind Kind = GdiKind::Pen;
    int style = PS_SOLID;
    int width = 1;
    COLORREF colour = 0;
    bool dcPen = false;   // DC_PEN: colour comes from the DC
};

struct BrushData : GdiBrush {
    static constexpr GdiKind Kind = GdiKind::Brush;
    int style = BS_SOLID;
    int hatch = 0;
    COLORREF colour = 0;
    bool dcBrush = false;
    int sysColour = -1;   // a system-colour brush: the colour is read when drawing
    // BS_PATTERN: the pattern's pixels; a monochrome pattern draws its black
    // pixels in the DC's text colour and its white ones in the bk colour.
    int patWidth = 0;
    int patHeight = 0;
    bool patMono = false;
    std::vector<uint32_t> pattern;
};

struct PixelView {
    uint32_t* origin = nullptr;   // row 0
    ptrdiff_t stride = 0;         // in pixels, may be negative
    int width = 0;
    int height = 0;
    uint32_t* row(int y) const { return origin + stride * y; }
};

struct BitmapData : GdiBitmap {
    static constexpr GdiKind Kind = GdiKind::Bitmap;
    int width = 0;
    int height = 0;
    bool mono = false;           // pixels are 0x000000 or 0xFFFFFF
    int bitsPerPixel = 32;       // what GetObject reports
    Surface surface;             // pixels of a DDB, or the shadow of a DIB section
    // DIB section
    bool isDib = false;
    bool direct = false;         // 32-bit section drawn in place through dibView()
    BITMAPINFOHEADER dibHeader{};
    std::vector<RGBQUAD> dibColours;
    uint32_t masks[3] = {0, 0, 0};
    std::vector<uint8_t> dibBits;   // what the caller sees
    int32_t dibStride = 0;          // bytes per row
    bool dibTopDown = false;

    PixelView view();
    // Shadow upkeep for sections that are not drawn in place.
    void pull(const RECT& r);   // caller's bits -> shadow
    void push(const RECT& r);   // shadow -> caller's bits
};

struct PaletteData : GdiPalette {
    static constexpr GdiKind Kind = GdiKind::Palette;
    std::vector<PALETTEENTRY> entries;
};

struct RegionData : GdiRegion {
    static constexpr GdiKind Kind = GdiKind::Region;
    RECT box{};
};

struct FontData : GdiFont {
    static constexpr GdiKind Kind = GdiKind::Font;
    LOGFONTA log{};
};

struct DcState {
    PenData* pen = nullptr;
    BrushData* brush = nullptr;
    FontData* font = nullptr;
    PaletteData* palette = nullptr;
    BitmapData* bitmap = nullptr;
    int rop2 = R2_COPYPEN;
    int bkMode = OPAQUE;
    COLORREF bkColour = 0xFFFFFF;
    COLORREF textColour = 0;
    int stretchMode = BLACKONWHITE;
    int fillMode = ALTERNATE;
    unsigned textAlign = 0;
    int textExtra = 0;
    COLORREF dcPenColour = 0;
    COLORREF dcBrushColour = 0xFFFFFF;
    POINT brushOrg{};
    POINT viewportOrg{};
    POINT windowOrg{};
    POINT current{};
    bool hasClip = false;
    RECT clip{};        // device coordinates, when hasClip
};

// The page of a page device and where its document stands.
struct PrinterPage {
    Surface page;
    int widthMm = 0, heightMm = 0, dpi = 0;
    PageSink sink;
    std::string document;
    bool inDocument = false, inPage = false;
    int jobs = 0;
};

struct DeviceContext {
    bool memory = true;
    Surface* surface = nullptr;   // a surface DC's target
    // A window DC asks whether its window (and so its surface) still exists.
    bool (*ownerAlive)(const void* owner) = nullptr;
    const void* owner = nullptr;
    // A window DC takes its origin and bounds from its window each time it
    // draws, so that one held across a move or resize follows the window.
    void (*follow)(DeviceContext* dc) = nullptr;
    bool clientArea = false;
    POINT surfaceOrigin{};
    RECT surfaceBounds{};
    DcState st;
    std::vector<DcState> saved;
    // A page device's page and its document state; null for other DCs.
    std::shared_ptr<PrinterPage> printer;
};

// ---- registry ----------------------------------------------------------------------
bool isLive(const GdiObject* o);
bool isLiveDC(const DeviceContext* dc);
// The object behind a handle when it is live and of kind T, else null.
template <class T> T* live(GdiObject* o) {
    return (o && isLive(o) && o->kind == T::Kind) ? static_cast<T*>(o) : nullptr;
}
GdiObject* registerObject(std::unique_ptr<GdiObject> o);
BitmapData* stockMonoBitmap();

// ---- target access ---------------------------------------------------------------------
// The rectangle a DC may touch, in device pixels of its target.
struct Target {
    PixelView px;
    RECT limit{};        // clip ∩ surface bounds, device coordinates
    bool mono = false;
    BitmapData* shadowOf = nullptr;
    bool ok() const { return px.origin && limit.left < limit.right && limit.top < limit.bottom; }
};
Target targetOf(DeviceContext* dc);
// Pull/push of a DIB-section shadow around a drawing call; `r` is clipped.
void beginTouch(const Target& t, const RECT& r);
void endTouch(const Target& t, const RECT& r);

// Logical -> device, held within +-2^29 so that no later sum or difference overflows.
inline int clampCoord(int64_t v) {
    constexpr int64_t kMax = int64_t{1} << 29;
    return static_cast<int>(v < -kMax ? -kMax : v > kMax ? kMax : v);
}
inline int devX(const DeviceContext* dc, int x) {
    return clampCoord(int64_t{x} - dc->st.windowOrg.x + dc->st.viewportOrg.x);
}
inline int devY(const DeviceContext* dc, int y) {
    return clampCoord(int64_t{y} - dc->st.windowOrg.y + dc->st.viewportOrg.y);
}

// ---- window side ----
// A system-colour brush for FillRect's "index + 1" form, else null.
const BrushData* sysColourBrushOf(HBRUSH value);
uint32_t sysColourPixel(int index);

// ---- colour ------------------------------------------------------------------------------
// COLORREF (palette-relative forms resolved against the DC's palette) -> pixel.
uint32_t resolvePixel(const DeviceContext* dc, COLORREF c);
uint32_t monoPixel(uint32_t px);   // nearest of black and white
uint32_t applyRop2(int rop2, uint32_t pen, uint32_t dst);
const std::vector<PALETTEENTRY>& defaultPaletteEntries();

inline RECT intersect(const RECT& a, const RECT& b) {
    RECT r{a.left > b.left ? a.left : b.left, a.top > b.top ? a.top : b.top,
           a.right < b.right ? a.right : b.right, a.bottom < b.bottom ? a.bottom : b.bottom};
    if (r.left >= r.right || r.top >= r.bottom) r = RECT{0, 0, 0, 0};
    return r;
}
inline bool isEmpty(const RECT& r) { return r.left >= r.right || r.top >= r.bottom; }

// ---- span painting ----------------------------------------------------------------------------
// Writes the pen colour through ROP2 over [x0, x1) of row y (device), already clipped.
void paintSpanSolid(const Target& t, int rop2, uint32_t colour, int y, int x0, int x1);
// Fills with the DC's brush through ROP2 (hatch background by bk mode).
struct BrushPaint {
    const BrushData* brush = nullptr;
    uint32_t fg = 0;      // solid/hatch colour, or mono pattern's black-pixel colour
    uint32_t bg = 0;      // hatch background / mono pattern's white-pixel colour
    bool opaque = true;
    POINT org{};
    int rop2 = R2_COPYPEN;
    bool none() const { return brush == nullptr; }
};
BrushPaint brushPaint(DeviceContext* dc, const BrushData* brush, int rop2);
void paintSpanBrush(const Target& t, const BrushPaint& b, int y, int x0, int x1);
// The brush's pixel at device (x, y), and whether it is drawn there at all.
bool brushPixel(const BrushPaint& b, int x, int y, uint32_t* out);

}  // namespace kvui
