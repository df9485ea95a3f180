// GDI objects and device contexts: the registry of live handles, stock
// objects, selection, DC state, palettes and rectangular clip regions.
//
// Invariants
//  - The registry owns every object; a handle is valid exactly while it is in
//    the registry (so a deleted or foreign pointer is refused, not followed).
//  - A DC always has a pen, brush, font, palette and (memory DC) bitmap
//    selected: its defaults are stock objects.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "gdi/gdi_internal.h"
#include "kvui/gdi_window.h"
#include "menu/hooks.h"

namespace kvui {
namespace {

// The tables of live handles and the mutex that guards them. The mutex is not recursive, so code
// that already holds it must go to `reg()` directly; calling isLive, liveDC, registerObject or
// GetStockObject from there would deadlock.
struct Registry {
    std::mutex lock;
    std::unordered_map<const GdiObject*, std::unique_ptr<GdiObject>> objects;
    std::unordered_set<const DeviceContext*> dcs;
    // Indexed by the stock constant itself (WHITE_BRUSH, BLACK_PEN and so on). An index that
    // initStock does not fill stays null, and GetStockObject hands that null back.
    GdiObject* stock[20] = {};
    BitmapData* monoStock = nullptr;
};

Registry& reg() {
    // Held by pointer so that no destructor runs at exit: a handle used from another static's
    // destructor still finds its table.
    static Registry* r = new Registry;   // lives to the end of the process
    return *r;
}

// The caller holds the lock. The raw pointer has to be taken before the move, which leaves `o`
// empty.
template <class T> T* makeStock(std::unique_ptr<T> o) {
    o->stock = true;
    T* raw = o.get();
    reg().objects.emplace(raw, std::move(o));
    return raw;
}

// Builds the stock objects on first need and returns at once on later calls. The caller holds the
// lock, so no other thread can see the table half filled although WHITE_PEN, the slot tested, is
// not the last one set.
void initStock() {
    Registry& r = reg();
    if (r.stock[WHITE_PEN]) return;
    auto brush = [](COLORREF c, int style) {
        auto b = std::make_unique<BrushData>();
        b->colour = c;
        b->style = style;
        return b;
    };
    r.stock[WHITE_BRUSH] = makeStock(brush(RGB(255, 255, 255), BS_SOLID));
    r.stock[LTGRAY_BRUSH] = makeStock(brush(RGB(192, 192, 192), BS_SOLID));
    r.stock[GRAY_BRUSH] = makeStock(brush(RGB(128, 128, 128), BS_SOLID));
    r.stock[DKGRAY_BRUSH] = makeStock(brush(RGB(64, 64, 64), BS_SOLID));
    r.stock[BLACK_BRUSH] = makeStock(brush(RGB(0, 0, 0), BS_SOLID));
    r.stock[NULL_BRUSH] = makeStock(brush(0, BS_NULL));
    auto dcb = brush(0, BS_SOLID);
    dcb->dcBrush = true;
    r.stock[DC_BRUSH] = makeStock(std::move(dcb));
    auto pen = [](COLORREF c, int style) {
        auto p = std::make_unique<PenData>();
        p->colour = c;
        p->style = style;
        return p;
    };
    r.stock[WHITE_PEN] = makeStock(pen(RGB(255, 255, 255), PS_SOLID));
    r.stock[BLACK_PEN] = makeStock(pen(0, PS_SOLID));
    r.stock[NULL_PEN] = makeStock(pen(0, PS_NULL));
    auto dcp = pen(0, PS_SOLID);
    dcp->dcPen = true;
    r.stock[DC_PEN] = makeStock(std::move(dcp));
    auto font = [](int height, const char* face, int weight) {
        auto f = std::make_unique<FontData>();
        f->log.lfHeight = height;
        f->log.lfWeight = weight;
        f->log.lfCharSet = SHIFTJIS_CHARSET;
        // `log` starts out zeroed and at most LF_FACESIZE - 1 bytes are copied, so the name stays
        // terminated even if it is cut.
        std::strncpy(f->log.lfFaceName, face, LF_FACESIZE - 1);
        return f;
    };
    // The system fonts of a Japanese desktop: Gothic faces of a 16-pixel cell
    // (12 for the GUI font).
    r.stock[SYSTEM_FONT] = makeStock(font(16, "ＭＳ Ｐゴシック", FW_BOLD));
    r.stock[SYSTEM_FIXED_FONT] = makeStock(font(16, "ＭＳ ゴシック", FW_NORMAL));
    r.stock[OEM_FIXED_FONT] = makeStock(font(16, "ＭＳ ゴシック", FW_NORMAL));
    r.stock[ANSI_FIXED_FONT] = makeStock(font(16, "ＭＳ ゴシック", FW_NORMAL));
    r.stock[ANSI_VAR_FONT] = makeStock(font(16, "ＭＳ Ｐゴシック", FW_NORMAL));
    r.stock[DEVICE_DEFAULT_FONT] = makeStock(font(16, "ＭＳ Ｐゴシック", FW_NORMAL));
    // By the LOGFONT convention a negative height asks for a character height, where the positive
    // ones above ask for a cell height.
    r.stock[DEFAULT_GUI_FONT] = makeStock(font(-12, "ＭＳ Ｐゴシック", FW_NORMAL));
    auto pal = std::make_unique<PaletteData>();
    // The first 20 entries of the 256-colour table are its static colours; the cube and the greys
    // stay out of the stock palette. defaultPaletteEntries takes no lock, so it can be called from
    // here.
    pal->entries.assign(defaultPaletteEntries().begin(), defaultPaletteEntries().begin() + 20);
    r.stock[DEFAULT_PALETTE] = makeStock(std::move(pal));
    // The 1x1 monochrome bitmap that a new memory DC holds until a real one is selected. It has no
    // stock index, so it is reached through `monoStock`.
    auto mono = std::make_unique<BitmapData>();
    mono->width = 1;
    mono->height = 1;
    mono->mono = true;
    mono->bitsPerPixel = 1;
    mono->surface.resize(1, 1, 0);
    r.monoStock = makeStock(std::move(mono));
}

// Turns a handle into a usable DC or null. It takes the registry lock for the lookup, so it must
// not be called with that lock held.
DeviceContext* liveDC(HDC dc) {
    return isLiveDC(dc) ? dc : nullptr;
}

// Stock objects are left uncounted: many DCs share them and DeleteObject never frees them. Null is
// accepted because a surface DC has no bitmap selected.
void selectCount(GdiObject* o, int delta) {
    if (o && !o->stock) o->selectedIn += delta;
}

void applyState(DcState& to, const DcState& from) {
    // Keeps selection counts right when a saved state replaces the current one.
    selectCount(to.pen, -1);
    selectCount(to.brush, -1);
    selectCount(to.font, -1);
    selectCount(to.palette, -1);
    selectCount(to.bitmap, -1);
    // The order matters: the calls above must still see the outgoing objects in `to`, and those
    // below must see the incoming ones. An object present in both states ends with its count
    // unchanged.
    to = from;
    selectCount(to.pen, 1);
    selectCount(to.brush, 1);
    selectCount(to.font, 1);
    selectCount(to.palette, 1);
    selectCount(to.bitmap, 1);
}

// Adjusts the counts for one whole state without changing it. SaveDC, RestoreDC and DeleteDC use
// it so that objects named only by a saved state still count as selected.
void stateRefs(const DcState& s, int delta) {
    selectCount(s.pen, delta);
    selectCount(s.brush, delta);
    selectCount(s.font, delta);
    selectCount(s.palette, delta);
    selectCount(s.bitmap, delta);
}

// Makes a registered DC with the stock defaults, which need no counting. It leaves `bitmap` null
// for the caller to set if the DC is a memory one, and it takes the lock itself. DeleteDC frees
// the result.
HDC makeDC() {
    std::lock_guard g(reg().lock);
    initStock();
    auto* dc = new DeviceContext;
    Registry& r = reg();
    dc->st.pen = static_cast<PenData*>(r.stock[BLACK_PEN]);
    dc->st.brush = static_cast<BrushData*>(r.stock[WHITE_BRUSH]);
    dc->st.font = static_cast<FontData*>(r.stock[SYSTEM_FONT]);
    dc->st.palette = static_cast<PaletteData*>(r.stock[DEFAULT_PALETTE]);
    r.dcs.insert(dc);
    return dc;
}

// A window DC about to touch its surface: GL frames swapped there since
// the surface was last looked at land first, under what it draws.
void showGlOnWindowDc(const DeviceContext* dc) {
    // DCs straight from CreateSurfaceDC have neither `follow` nor `owner` and are passed over
    // here.
    if (dc->follow && dc->owner) core::glSurfaceWanted(static_cast<Hwnd>(const_cast<void*>(dc->owner)));
}

}  // namespace

// ---- registry ------------------------------------------------------------------------
bool isLive(const GdiObject* o) {
    if (!o) return false;
    std::lock_guard g(reg().lock);
    // Just the address is looked up and `o` is not dereferenced, so a pointer to an already
    // deleted object can be asked about.
    return reg().objects.count(o) != 0;
}

bool isLiveDC(const DeviceContext* dc) {
    if (!dc) return false;
    std::lock_guard g(reg().lock);
    return reg().dcs.count(dc) != 0;
}

// Takes ownership of the object and makes its address the handle, which stays valid until
// DeleteObject erases the entry.
GdiObject* registerObject(std::unique_ptr<GdiObject> o) {
    std::lock_guard g(reg().lock);
    initStock();
    GdiObject* raw = o.get();
    reg().objects.emplace(raw, std::move(o));
    return raw;
}

BitmapData* stockMonoBitmap() {
    std::lock_guard g(reg().lock);
    initStock();
    return reg().monoStock;
}

HGDIOBJ GetStockObject(int index) {
    // Called before the lock is taken, so the resolver's installation is free to use functions
    // that take the lock themselves.
    InstallGdiBrushResolver();
    std::lock_guard g(reg().lock);
    initStock();
    if (index < 0 || index >= 20) return nullptr;
    return reg().stock[index];
}

BOOL DeleteObject(HGDIOBJ object) {
    std::lock_guard g(reg().lock);
    // The lookup comes before `object` is read at all, so an unknown or stale handle returns 0
    // without being followed.
    auto it = reg().objects.find(object);
    if (it == reg().objects.end()) return 0;
    if (object->stock) return 1;          // deleting a stock object is harmless and does nothing
    // Saved states count too. A pen that is selected when SaveDC is called has a count of 2;
    // selecting another pen leaves 1, and deletion is still refused because RestoreDC could bring
    // the pen back.
    if (object->selectedIn > 0) return 0; // still selected somewhere
    // Erasing the entry destroys the object through its unique_ptr, and from here on the handle is
    // unknown to isLive.
    reg().objects.erase(it);
    return 1;
}

int GetObjectType(HGDIOBJ object) {
    if (!isLive(object)) return 0;
    switch (object->kind) {
        case GdiKind::Pen: return OBJ_PEN;
        case GdiKind::Brush: return OBJ_BRUSH;
        case GdiKind::Bitmap: return OBJ_BITMAP;
        case GdiKind::Palette: return OBJ_PAL;
        case GdiKind::Region: return OBJ_REGION;
        case GdiKind::Font: return OBJ_FONT;
    }
    return 0;
}

int GetObjectType(HDC dc) {
    if (!liveDC(dc)) return 0;
    return dc->memory ? OBJ_MEMDC : OBJ_DC;
}

int GetObject(HGDIOBJ object, int size, void* out) {
    if (!isLive(object)) return 0;
    // Shared ending for each kind of record. A null `out` gets the size needed; a short buffer
    // gets the leading bytes and their count, so a `size` of 4 copies and returns 4 for a larger
    // record. A negative size copies nothing.
    auto give = [&](const auto& rec) {
        int n = static_cast<int>(sizeof(rec));
        if (!out) return n;
        if (size < n) n = size < 0 ? 0 : size;
        std::memcpy(out, &rec, static_cast<size_t>(n));
        return n;
    };
    switch (object->kind) {
        case GdiKind::Pen: {
            auto* p = static_cast<PenData*>(object);
            LOGPEN lp;
            lp.lopnStyle = static_cast<uint32_t>(p->style);
            lp.lopnWidth.x = p->width;
            lp.lopnColor = p->colour;
            return give(lp);
        }
        case GdiKind::Brush: {
            auto* b = static_cast<BrushData*>(object);
            LOGBRUSH lb;
            lb.lbStyle = static_cast<uint32_t>(b->style);
            lb.lbColor = b->colour;
            lb.lbHatch = static_cast<uintptr_t>(b->hatch);
            return give(lb);
        }
        case GdiKind::Bitmap: {
            auto* b = static_cast<BitmapData*>(object);
            BITMAP bm;
            bm.bmWidth = b->width;
            bm.bmHeight = b->height;
            bm.bmPlanes = 1;
            bm.bmBitsPixel = static_cast<uint16_t>(b->bitsPerPixel);
            // Rows of a device bitmap are padded to 16 bits: 10 pixels at 1 bit give (10 + 15) /
            // 16 * 2 = 2 bytes, 17 pixels give 4, and 3 pixels at 32 bits give 12. A DIB section
            // reports the stride it was made with.
            bm.bmWidthBytes = b->isDib ? b->dibStride : ((b->width * b->bitsPerPixel + 15) / 16) * 2;
            // This points into memory the bitmap owns, so it lasts no longer than the bitmap does.
            // A device bitmap has no bits to show and gives null.
            bm.bmBits = b->isDib ? b->dibBits.data() : nullptr;
            return give(bm);
        }
        case GdiKind::Palette: {
            // For a palette the record is just a 16-bit entry count; the colours themselves come
            // from GetPaletteEntries.
            uint16_t n = static_cast<uint16_t>(static_cast<PaletteData*>(object)->entries.size());
            return give(n);
        }
        case GdiKind::Font: return give(static_cast<FontData*>(object)->log);
        case GdiKind::Region: return 0;
    }
    return 0;
}

// ---- device contexts ---------------------------------------------------------------------
HDC CreateCompatibleDC(HDC reference) {
    // A null reference is fine, but a dead handle is refused. The reference is used for nothing
    // else: the new DC starts from the defaults, not from the reference's state.
    if (reference && !liveDC(reference)) return nullptr;
    HDC dc = makeDC();
    dc->memory = true;
    // stockMonoBitmap takes the lock, so this can only follow makeDC's return. Until another
    // bitmap is selected, drawing is confined to one monochrome pixel and GetDeviceCaps reports 1
    // bit per pixel.
    dc->st.bitmap = stockMonoBitmap();
    return dc;
}

// Makes a DC that draws straight into a surface it does not own, so the surface must outlive the
// DC. `origin` is the surface point that becomes device (0, 0), while `bounds` is in surface
// coordinates.
HDC CreateSurfaceDC(Surface* surface, POINT origin, const RECT* bounds) {
    if (!surface) return nullptr;
    HDC dc = makeDC();
    dc->memory = false;
    dc->surface = surface;
    dc->surfaceOrigin = origin;
    // Without bounds the size is fixed at this moment. targetOf cuts it to the surface's current
    // size at each use, so a surface that shrinks later is not overrun.
    dc->surfaceBounds = bounds ? *bounds : RECT{0, 0, surface->width, surface->height};
    return dc;
}

BOOL DeleteDC(HDC dc) {
    std::lock_guard g(reg().lock);
    // Looks in the set directly because the lock is already held; liveDC would try to take it
    // again.
    if (!reg().dcs.count(dc)) return 0;
    stateRefs(dc->st, -1);
    // Each saved state holds its own counts. Without this, objects named in states never restored
    // could not be deleted again.
    for (auto& s : dc->saved) stateRefs(s, -1);
    reg().dcs.erase(dc);
    delete dc;
    return 1;
}

Surface* DCSurface(HDC dc) {
    if (!liveDC(dc)) return nullptr;
    if (!dc->memory) {
        // Asked before `owner` or `surface` is used, because both may be gone along with the
        // window.
        if (dc->ownerAlive && !dc->ownerAlive(dc->owner)) return nullptr;
        showGlOnWindowDc(dc);
        return dc->surface;
    }
    // For a DIB section drawn through a shadow this is the shadow, and nothing here pulls or
    // pushes it; beginTouch and endTouch do that for drawing calls.
    return dc->st.bitmap ? &dc->st.bitmap->surface : nullptr;
}

int SaveDC(HDC dc) {
    if (!liveDC(dc)) return 0;
    dc->saved.push_back(dc->st);
    // The current state and its copy now both name the same objects, so each is counted a second
    // time.
    stateRefs(dc->st, 1);
    // The new depth doubles as the level to give RestoreDC to come back to this state.
    return static_cast<int>(dc->saved.size());
}

BOOL RestoreDC(HDC dc, int level) {
    if (!liveDC(dc)) return 0;
    int depth = static_cast<int>(dc->saved.size());
    // Negative levels count back from the newest. With three states saved, -1 gives 3 and -3 gives
    // 1, while -4 gives 0 and is refused below, as is a level of 0.
    int target = level < 0 ? depth + level + 1 : level;   // the level to bring back
    if (target < 1 || target > depth) return 0;
    // Copied by value, since the resize below destroys the element it comes from.
    DcState s = dc->saved[static_cast<size_t>(target - 1)];
    // Drops the counts of the wanted level and of those above it, because they all leave the
    // stack. Restoring level 2 of 3 discards levels 3 and 2 and leaves one saved state; applyState
    // then counts the restored objects as the current selection.
    for (int i = depth - 1; i >= target - 1; --i) stateRefs(dc->saved[static_cast<size_t>(i)], -1);
    dc->saved.resize(static_cast<size_t>(target - 1));
    applyState(dc->st, s);
    return 1;
}

// Every DC is one of the display: its resolution and size are the screen's,
// whatever window or bitmap it draws into.
int GetDeviceCaps(HDC dc, int index) {
    if (!liveDC(dc)) return 0;
    bool mono = dc->memory && dc->st.bitmap && dc->st.bitmap->mono;
    // A page device answers for its own size and resolution first. Indexes it does not handle,
    // such as BITSPIXEL, go on to the display's answers below.
    if (const PrinterPage* page = dc->printer.get()) {
        switch (index) {
        case TECHNOLOGY: return DT_RASPRINTER;
        case HORZSIZE: return page->widthMm;
        case VERTSIZE: return page->heightMm;
        case HORZRES: return page->page.width;
        case VERTRES: return page->page.height;
        case LOGPIXELSX:
        case LOGPIXELSY: return page->dpi;
        default: break;
        }
    }
    const ScreenInfo screen = screenInfo();
    switch (index) {
        case DRIVERVERSION: return 0x4000;
        case TECHNOLOGY: return DT_RASDISPLAY;
        case HORZRES: return screen.width;
        case VERTRES: return screen.height;
        case HORZSIZE: return static_cast<int>(std::lround(screen.widthMm));
        case VERTSIZE: return static_cast<int>(std::lround(screen.heightMm));
        case BITSPIXEL: return mono ? 1 : 32;
        case PLANES: return 1;
        // -1 is the customary answer for a device with too many colours to count.
        case NUMCOLORS: return mono ? 2 : -1;
        case RASTERCAPS: return 0x0001 | 0x0008 | 0x0800 | 0x0200;   // bitblt, bitmap64, stretchblt, dibtodev
        case LOGPIXELSX:
        // A fixed 96, not worked out from the screen's size in pixels and millimetres.
        case LOGPIXELSY: return 96;
        case SIZEPALETTE:
        case NUMRESERVED: return 0;
        case COLORRES: return 24;
        default: return 0;
    }
}

// Puts an object in the slot for its kind and returns the one it replaces, so the caller can
// select that again when done. Null means refusal and leaves the DC as it was, except that for a
// region the result is a code and not a handle.
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object) {
    if (!liveDC(dc) || !isLive(object)) return nullptr;
    // The cast is sound because the switch below has matched the slot to the object's kind.
    // Selecting the object already in the slot takes one from its count and adds it back.
    auto swap = [&](auto*& slot) -> HGDIOBJ {
        using T = std::remove_reference_t<decltype(*slot)>;
        HGDIOBJ old = slot;
        selectCount(slot, -1);
        slot = static_cast<T*>(object);
        selectCount(slot, 1);
        return old;
    };
    switch (object->kind) {
        case GdiKind::Pen: return swap(dc->st.pen);
        case GdiKind::Brush: return swap(dc->st.brush);
        case GdiKind::Font: return swap(dc->st.font);
        case GdiKind::Bitmap: {
            // Other DCs draw into a surface and have no bitmap to exchange.
            if (!dc->memory) return nullptr;
            auto* bm = static_cast<BitmapData*>(object);
            // Must come before the next test: the bitmap's count already includes this DC, so it
            // would otherwise be refused as in use.
            if (bm == dc->st.bitmap) return bm;
            if (bm->selectedIn > 0 && !bm->stock) return nullptr;   // a bitmap lives in one DC at a time
            return swap(dc->st.bitmap);
        }
        case GdiKind::Region: {
            // The clip takes a copy of the box, so the region is not counted as selected. The
            // region code is passed back in the handle's type.
            int kind = SelectClipRgn(dc, static_cast<HRGN>(object));
            return reinterpret_cast<HGDIOBJ>(static_cast<intptr_t>(kind));
        }
        case GdiKind::Palette: return nullptr;   // SelectPalette only
    }
    return nullptr;
}

HGDIOBJ GetCurrentObject(HDC dc, int kind) {
    if (!liveDC(dc)) return nullptr;
    switch (kind) {
        case OBJ_PEN: return dc->st.pen;
        case OBJ_BRUSH: return dc->st.brush;
        case OBJ_FONT: return dc->st.font;
        case OBJ_PAL: return dc->st.palette;
        // Null for a DC made by CreateSurfaceDC, which never has a bitmap selected.
        case OBJ_BITMAP: return dc->st.bitmap;
        default: return nullptr;
    }
}

namespace {
// Common body of the mode setters: checks the range, stores the value through a pointer to member
// and returns the old one. The valid modes begin at 1, so 0 can only mean failure, and a refused
// value leaves the state unchanged.
template <class F> int setInt(HDC dc, int value, int lo, int hi, F member) {
    if (!liveDC(dc) || value < lo || value > hi) return 0;
    int old = dc->st.*member;
    dc->st.*member = value;
    return old;
}
}  // namespace

int SetROP2(HDC dc, int mode) { return setInt(dc, mode, R2_BLACK, R2_WHITE, &DcState::rop2); }
int GetROP2(HDC dc) { return liveDC(dc) ? dc->st.rop2 : 0; }
int SetBkMode(HDC dc, int mode) { return setInt(dc, mode, TRANSPARENT, OPAQUE, &DcState::bkMode); }
int GetBkMode(HDC dc) { return liveDC(dc) ? dc->st.bkMode : 0; }
int SetStretchBltMode(HDC dc, int mode) { return setInt(dc, mode, BLACKONWHITE, HALFTONE, &DcState::stretchMode); }
int GetStretchBltMode(HDC dc) { return liveDC(dc) ? dc->st.stretchMode : 0; }
int SetPolyFillMode(HDC dc, int mode) { return setInt(dc, mode, ALTERNATE, WINDING, &DcState::fillMode); }
int GetPolyFillMode(HDC dc) { return liveDC(dc) ? dc->st.fillMode : 0; }

COLORREF SetBkColor(HDC dc, COLORREF c) {
    // Failure is CLR_INVALID here and not 0, since 0 is a real colour, black.
    if (!liveDC(dc)) return CLR_INVALID;
    // The value is kept exactly as given, high byte included, so a palette-relative colour can be
    // read back unchanged.
    return std::exchange(dc->st.bkColour, c);
}
COLORREF GetBkColor(HDC dc) { return liveDC(dc) ? dc->st.bkColour : CLR_INVALID; }
COLORREF SetTextColor(HDC dc, COLORREF c) {
    if (!liveDC(dc)) return CLR_INVALID;
    return std::exchange(dc->st.textColour, c);
}
COLORREF GetTextColor(HDC dc) { return liveDC(dc) ? dc->st.textColour : CLR_INVALID; }
COLORREF SetDCPenColor(HDC dc, COLORREF c) {
    if (!liveDC(dc)) return CLR_INVALID;
    return std::exchange(dc->st.dcPenColour, c);
}
COLORREF SetDCBrushColor(HDC dc, COLORREF c) {
    if (!liveDC(dc)) return CLR_INVALID;
    return std::exchange(dc->st.dcBrushColour, c);
}

namespace {
BOOL setPoint(HDC dc, POINT DcState::*member, int x, int y, POINT* previous) {
    if (!liveDC(dc)) return 0;
    // The old point is stored before the new one is written; callers that do not want it pass
    // null.
    if (previous) *previous = dc->st.*member;
    dc->st.*member = POINT{x, y};
    return 1;
}
}  // namespace

BOOL SetBrushOrgEx(HDC dc, int x, int y, POINT* previous) { return setPoint(dc, &DcState::brushOrg, x, y, previous); }
BOOL SetViewportOrgEx(HDC dc, int x, int y, POINT* previous) { return setPoint(dc, &DcState::viewportOrg, x, y, previous); }
BOOL SetWindowOrgEx(HDC dc, int x, int y, POINT* previous) { return setPoint(dc, &DcState::windowOrg, x, y, previous); }
BOOL GetViewportOrgEx(HDC dc, POINT* out) {
    if (!liveDC(dc) || !out) return 0;
    *out = dc->st.viewportOrg;
    return 1;
}
BOOL OffsetViewportOrgEx(HDC dc, int dx, int dy, POINT* previous) {
    if (!liveDC(dc)) return 0;
    POINT p = dc->st.viewportOrg;
    return setPoint(dc, &DcState::viewportOrg, p.x + dx, p.y + dy, previous);
}

// ---- pens and brushes ---------------------------------------------------------------------------
HPEN CreatePen(int style, int width, COLORREF colour) {
    // Only the line style survives: end cap, join and type bits of an extended style are dropped.
    int s = style & PS_STYLE_MASK;
    if (s > PS_INSIDEFRAME) return nullptr;
    auto p = std::make_unique<PenData>();
    p->style = s;
    // Widths of 0 and below become 1, which covers the customary zero-width pen. GetObject later
    // reports the clamped width, not the requested one.
    p->width = std::clamp(width, 1, 4096);   // wider pens are drawn 4096 pixels wide
    p->colour = colour;
    return static_cast<HPEN>(registerObject(std::move(p)));
}

HPEN CreatePenIndirect(const LOGPEN* pen) {
    if (!pen) return nullptr;
    // Just the x part of the width point counts; y is ignored.
    return CreatePen(static_cast<int>(pen->lopnStyle), pen->lopnWidth.x, pen->lopnColor);
}

HBRUSH CreateSolidBrush(COLORREF colour) {
    InstallGdiBrushResolver();   // class backgrounds may be made of it
    auto b = std::make_unique<BrushData>();
    b->colour = colour;
    return static_cast<HBRUSH>(registerObject(std::move(b)));
}

HBRUSH CreateHatchBrush(int hatch, COLORREF colour) {
    if (hatch < HS_HORIZONTAL || hatch > HS_DIAGCROSS) return nullptr;
    auto b = std::make_unique<BrushData>();
    b->style = BS_HATCHED;
    b->hatch = hatch;
    b->colour = colour;
    return static_cast<HBRUSH>(registerObject(std::move(b)));
}

// Copies the bitmap's pixels into the brush, so the bitmap can be changed or deleted afterwards
// without affecting it.
HBRUSH CreatePatternBrush(HBITMAP pattern) {
    BitmapData* bm = live<BitmapData>(pattern);
    if (!bm || bm->width <= 0 || bm->height <= 0) return nullptr;
    // The caller may have written to the section's bits since the shadow was last filled, so it is
    // refreshed before being read.
    if (bm->isDib && !bm->direct) bm->pull(RECT{0, 0, bm->width, bm->height});
    auto b = std::make_unique<BrushData>();
    b->style = BS_PATTERN;
    b->patWidth = bm->width;
    b->patHeight = bm->height;
    b->patMono = bm->mono;
    b->pattern.resize(static_cast<size_t>(bm->width) * static_cast<size_t>(bm->height));
    // Rows are reached through the view, so a bottom-up section with a negative stride still lands
    // top row first in the tightly packed pattern.
    PixelView v = bm->view();
    for (int y = 0; y < bm->height; ++y)
        std::copy_n(v.row(y), bm->width, b->pattern.data() + static_cast<size_t>(y) * bm->width);
    return static_cast<HBRUSH>(registerObject(std::move(b)));
}

HBRUSH CreateBrushIndirect(const LOGBRUSH* lb) {
    if (!lb) return nullptr;
    switch (lb->lbStyle) {
        case BS_SOLID: return CreateSolidBrush(lb->lbColor);
        // This is the shared stock brush, not a new one; deleting it as if it were one's own is
        // harmless.
        case BS_NULL: return static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
        case BS_HATCHED: return CreateHatchBrush(static_cast<int>(lb->lbHatch), lb->lbColor);
        // For a pattern `lbHatch` carries a bitmap handle. CreatePatternBrush looks it up in the
        // registry before using it.
        case BS_PATTERN: return CreatePatternBrush(reinterpret_cast<HBITMAP>(lb->lbHatch));
        default: return nullptr;
    }
}

// ---- regions and clipping --------------------------------------------------------------------------
HRGN CreateRectRgn(int left, int top, int right, int bottom) {
    auto r = std::make_unique<RegionData>();
    // Corners may come in either order: (10, 5, 2, 20) becomes left 2, top 5, right 10, bottom 20.
    // A box without area is stored as zeros, so empty regions look alike.
    r->box = RECT{std::min(left, right), std::min(top, bottom), std::max(left, right), std::max(top, bottom)};
    if (isEmpty(r->box)) r->box = RECT{};
    return static_cast<HRGN>(registerObject(std::move(r)));
}

HRGN CreateRectRgnIndirect(const RECT* rect) {
    if (!rect) return nullptr;
    return CreateRectRgn(rect->left, rect->top, rect->right, rect->bottom);
}

BOOL SetRectRgn(HRGN region, int left, int top, int right, int bottom) {
    RegionData* r = live<RegionData>(region);
    if (!r) return 0;
    // Changes the box in place, so the handle stays the same. DCs that selected the region earlier
    // keep the box they copied then.
    r->box = RECT{std::min(left, right), std::min(top, bottom), std::max(left, right), std::max(top, bottom)};
    if (isEmpty(r->box)) r->box = RECT{};
    return 1;
}

int GetRgnBox(HRGN region, RECT* out) {
    RegionData* r = live<RegionData>(region);
    if (!r || !out) return ERROR;
    *out = r->box;
    return isEmpty(r->box) ? NULLREGION : SIMPLEREGION;
}

int SelectClipRgn(HDC dc, HRGN region) {
    if (!liveDC(dc)) return ERROR;
    if (!region) {
        // A null region lifts the clip altogether. That differs from an empty region, which leaves
        // `hasClip` set and lets nothing be drawn.
        dc->st.hasClip = false;
        return SIMPLEREGION;
    }
    RegionData* r = live<RegionData>(region);
    if (!r) return ERROR;
    dc->st.hasClip = true;
    // Taken as device coordinates: the viewport and window origins are not applied, unlike in
    // IntersectClipRect.
    dc->st.clip = r->box;   // copied: the region may be deleted afterwards
    return isEmpty(r->box) ? NULLREGION : SIMPLEREGION;
}

int IntersectClipRect(HDC dc, int left, int top, int right, int bottom) {
    if (!liveDC(dc)) return ERROR;
    // The arguments are logical. With a viewport origin of 10 and a window origin of 0, a left of
    // 5 becomes device 15. Reversed edges are not sorted as CreateRectRgn does; they make the clip
    // empty.
    RECT r{devX(dc, left), devY(dc, top), devX(dc, right), devY(dc, bottom)};
    if (isEmpty(r)) r = RECT{};
    if (dc->st.hasClip) {
        r = intersect(dc->st.clip, r);
    } else {
        // With no clip yet, the whole extent of the target stands in for one. If the window is
        // gone the target is 0 by 0, and the clip comes out empty.
        Target t = targetOf(dc);
        r = intersect(RECT{0, 0, t.px.width, t.px.height}, r);
    }
    dc->st.hasClip = true;
    dc->st.clip = r;
    return isEmpty(r) ? NULLREGION : SIMPLEREGION;
}

int GetClipBox(HDC dc, RECT* out) {
    if (!liveDC(dc) || !out) return ERROR;
    Target t = targetOf(dc);
    RECT r = t.limit;
    // The offset that devX and devY add, subtracted below to get back to logical coordinates: with
    // a viewport origin of 10, a device left of 10 is reported as 0.
    int dx = dc->st.viewportOrg.x - dc->st.windowOrg.x, dy = dc->st.viewportOrg.y - dc->st.windowOrg.y;
    *out = RECT{r.left - dx, r.top - dy, r.right - dx, r.bottom - dy};
    return isEmpty(r) ? NULLREGION : SIMPLEREGION;
}

// ---- targets ------------------------------------------------------------------------------------------
Target targetOf(DeviceContext* dc) {
    // A default Target has no pixel origin, so its ok() is false. Each early return below gives
    // that value, and callers need no other failure signal.
    Target t;
    if (!dc) return t;
    RECT bounds;
    if (dc->memory) {
        BitmapData* bm = dc->st.bitmap;
        if (!bm) return t;
        t.px = bm->view();
        t.mono = bm->mono;
        // Marks a section whose pixels are a shadow copy, which tells beginTouch and endTouch to
        // carry them from and to the caller's bits.
        if (bm->isDib && !bm->direct) t.shadowOf = bm;
        bounds = RECT{0, 0, bm->width, bm->height};
    } else {
        if (dc->ownerAlive && !dc->ownerAlive(dc->owner)) return Target{};   // its window is gone
        // Has to run before the surface fields are read, as it refreshes the origin and bounds
        // from the window. The liveness test comes first because the window must still exist for
        // this.
        if (dc->follow) dc->follow(dc);
        showGlOnWindowDc(dc);
        Surface* s = dc->surface;
        if (s->pixels.empty()) return Target{};
        // The stored bounds may reach past the surface's present size, so they are cut to it
        // before they limit any drawing.
        RECT sb = intersect(dc->surfaceBounds, RECT{0, 0, s->width, s->height});
        // Device (0, 0) is the surface's `origin`.
        t.px.origin = s->pixels.data() + static_cast<ptrdiff_t>(dc->surfaceOrigin.y) * s->stride + dc->surfaceOrigin.x;
        t.px.stride = s->stride;
        // What remains to the right of and below the origin: on a 640x480 surface with origin (20,
        // 30), 620 by 450.
        t.px.width = s->width - dc->surfaceOrigin.x;
        t.px.height = s->height - dc->surfaceOrigin.y;
        // Moves the bounds from surface to device coordinates; with an origin x of 20, a surface
        // left of 20 becomes 0. Bounds that start before the origin give negative device
        // coordinates.
        bounds = RECT{sb.left - dc->surfaceOrigin.x, sb.top - dc->surfaceOrigin.y, sb.right - dc->surfaceOrigin.x,
                      sb.bottom - dc->surfaceOrigin.y};
    }
    t.limit = dc->st.hasClip ? intersect(bounds, dc->st.clip) : bounds;
    return t;
}

void beginTouch(const Target& t, const RECT& r) {
    // The pull must come before drawing: raster operations read the old pixels, and the later push
    // writes back the whole of `r`, including pixels the call left alone. Pass the same `r` to
    // endTouch.
    if (t.shadowOf && !isEmpty(r)) t.shadowOf->pull(r);
}

void endTouch(const Target& t, const RECT& r) {
    if (t.shadowOf && !isEmpty(r)) t.shadowOf->push(r);
}

// ---- palettes ------------------------------------------------------------------------------------------
const std::vector<PALETTEENTRY>& defaultPaletteEntries() {
    // The 20 static colours of a palette device, then a 6x6x6 colour cube and
    // a grey ramp, making the 256 colours that 8-bit DIBs are read out with.
    static const std::vector<PALETTEENTRY> table = [] {
        std::vector<PALETTEENTRY> t;
        const uint8_t statics[20][3] = {
            {0, 0, 0},       {128, 0, 0},     {0, 128, 0},     {128, 128, 0},   {0, 0, 128},
            {128, 0, 128},   {0, 128, 128},   {192, 192, 192}, {192, 220, 192}, {166, 202, 240},
            {255, 251, 240}, {160, 160, 164}, {128, 128, 128}, {255, 0, 0},     {0, 255, 0},
            {255, 255, 0},   {0, 0, 255},     {255, 0, 255},   {0, 255, 255},   {255, 255, 255}};
        // The order is fixed, since initStock takes the first 20 entries as the stock palette.
        for (auto& s : statics) t.push_back(PALETTEENTRY{s[0], s[1], s[2], 0});
        // Blue runs fastest, so a cube colour sits at 20 + 36r + 6g + b: r = 5 with g = b = 0 is
        // entry 200, pure red. Steps of 51 reach exactly 255.
        for (int r = 0; r < 6; ++r)
            for (int g = 0; g < 6; ++g)
                for (int b = 0; b < 6; ++b)
                    t.push_back(PALETTEENTRY{static_cast<uint8_t>(r * 51), static_cast<uint8_t>(g * 51),
                                             static_cast<uint8_t>(b * 51), 0});
        // Greys from 8 up to 8 + 19 * 12 = 236. With 20 statics and 216 cube colours they bring
        // the table to 256.
        for (int i = 0; i < 20; ++i) {
            auto v = static_cast<uint8_t>(8 + i * 12);
            t.push_back(PALETTEENTRY{v, v, v, 0});
        }
        return t;
    }();
    return table;
}

HPALETTE CreatePalette(const LOGPALETTE* lp) {
    // 0x300 is the version number that the LOGPALETTE format prescribes. An empty palette is
    // refused too.
    if (!lp || lp->palVersion != 0x300 || lp->palNumEntries == 0) return nullptr;
    auto p = std::make_unique<PaletteData>();
    // The entries follow the header in memory, so the caller must supply as many as
    // `palNumEntries` says. They are copied and the source may then be freed.
    p->entries.assign(lp->palPalEntry, lp->palPalEntry + lp->palNumEntries);
    return static_cast<HPALETTE>(registerObject(std::move(p)));
}

// The last parameter, which asks for a background palette, has no effect. The previous palette is
// returned for the caller to put back.
HPALETTE SelectPalette(HDC dc, HPALETTE palette, BOOL) {
    if (!liveDC(dc) || !live<PaletteData>(palette)) return nullptr;
    HPALETTE old = dc->st.palette;
    selectCount(old, -1);
    dc->st.palette = live<PaletteData>(palette);
    selectCount(palette, 1);
    return old;
}

unsigned RealizePalette(HDC dc) {
    if (!liveDC(dc) || !dc->st.palette) return static_cast<unsigned>(GDI_ERROR);
    // Nothing is remapped; the result is simply the size of the selected palette.
    return static_cast<unsigned>(dc->st.palette->entries.size());
}

unsigned GetPaletteEntries(HPALETTE palette, unsigned first, unsigned count, PALETTEENTRY* out) {
    PaletteData* p = live<PaletteData>(palette);
    if (!p) return 0;
    if (!out) return static_cast<unsigned>(p->entries.size());
    if (first >= p->entries.size()) return 0;
    // Cuts the request at the end: from entry 250 of 256, a count of 10 gives 6. The test above
    // keeps the subtraction from wrapping.
    unsigned n = std::min<unsigned>(count, static_cast<unsigned>(p->entries.size()) - first);
    std::copy_n(p->entries.begin() + first, n, out);
    return n;
}

unsigned SetPaletteEntries(HPALETTE palette, unsigned first, unsigned count, const PALETTEENTRY* in) {
    PaletteData* p = live<PaletteData>(palette);
    // The stock palette is read-only because new DCs share it. Changes to others show at once in
    // DCs that have them selected, as a DC holds a pointer and not a copy.
    if (!p || !in || p->stock || first >= p->entries.size()) return 0;
    unsigned n = std::min<unsigned>(count, static_cast<unsigned>(p->entries.size()) - first);
    std::copy_n(in, n, p->entries.begin() + first);
    return n;
}

BOOL ResizePalette(HPALETTE palette, unsigned entries) {
    PaletteData* p = live<PaletteData>(palette);
    if (!p || p->stock || entries == 0 || entries > 1024) return 0;
    // Added entries are zero, that is black. Colours that refer to entries cut off here resolve to
    // entry 0 in resolvePixel.
    p->entries.resize(entries);
    return 1;
}

namespace {
unsigned nearestIndex(const std::vector<PALETTEENTRY>& e, int r, int g, int b) {
    unsigned best = 0;
    long bestD = -1;
    for (unsigned i = 0; i < e.size(); ++i) {
        long dr = e[i].peRed - r, dg = e[i].peGreen - g, db = e[i].peBlue - b;
        long d = dr * dr + dg * dg + db * db;
        // The strict comparison keeps the first of equal matches: in the 256-colour table black
        // gives entry 0, not the cube's black at 20. A `bestD` of -1 means nothing has been
        // compared yet.
        if (bestD < 0 || d < bestD) {
            bestD = d;
            best = i;
        }
    }
    return best;
}
}  // namespace

unsigned GetNearestPaletteIndex(HPALETTE palette, COLORREF c) {
    PaletteData* p = live<PaletteData>(palette);
    if (!p || p->entries.empty()) return CLR_INVALID;
    return nearestIndex(p->entries, GetRValue(c), GetGValue(c), GetBValue(c));
}

COLORREF GetNearestColor(HDC dc, COLORREF c) {
    if (!liveDC(dc)) return CLR_INVALID;
    uint32_t px = resolvePixel(dc, c);
    // On a monochrome target the answer is black or white, whatever the colour resolved to.
    if (targetOf(dc).mono) px = monoPixel(px);
    return colorRefFromPixel(px);
}

// ---- colour ---------------------------------------------------------------------------------------------
uint32_t resolvePixel(const DeviceContext* dc, COLORREF c) {
    // A high byte of 1 is the PALETTEINDEX form, with the entry number in the low 16 bits. Other
    // high bytes are stripped at the end and the rest is taken as plain RGB.
    if ((c >> 24) == 1) {
        // Entry n of the selected palette; past its end, entry 0.
        const PaletteData* p = dc ? dc->st.palette : nullptr;
        if (!p || p->entries.empty()) return 0;
        unsigned i = c & 0xFFFF;
        const PALETTEENTRY& e = p->entries[i < p->entries.size() ? i : 0];
        // Pixels hold red in the high byte and blue in the low one, the reverse of a COLORREF.
        return (static_cast<uint32_t>(e.peRed) << 16) | (static_cast<uint32_t>(e.peGreen) << 8) | e.peBlue;
    }
    return pixelFromColorRef(c & 0xFFFFFF);
}

uint32_t monoPixel(uint32_t px) {
    // The plain sum of the channels decides, against 3 * 128 = 384: a grey of 128 reaches 384 and
    // turns white, one of 127 gives 381 and turns black.
    unsigned sum = ((px >> 16) & 0xFF) + ((px >> 8) & 0xFF) + (px & 0xFF);
    return sum >= 384 ? 0xFFFFFFu : 0u;
}

uint32_t applyRop2(int rop2, uint32_t p, uint32_t d) {
    // Bit k of (rop2 - 1) is the result for pen bit (k >> 1) and dest bit (k & 1).
    const uint32_t m = 0xFFFFFF;
    // The top byte is cleared first so that it cannot pass through the shortcuts below.
    p &= m;
    d &= m;
    // Shortcuts for some of the operations; they give the same results as the general form further
    // down.
    switch (rop2) {
        case R2_COPYPEN: return p;
        case R2_XORPEN: return p ^ d;
        case R2_NOT: return ~d & m;
        case R2_NOP: return d;
        case R2_MASKPEN: return p & d;
        case R2_MERGEPEN: return p | d;
        default: break;
    }
    // Each set bit adds one of the four pen and destination combinations. R2_NOTXORPEN is 10, so t
    // is 9, and bits 0 and 3 give the pixels' matching bits; R2_BLACK gives t = 0 and no bits,
    // R2_WHITE gives 15 and all of them.
    unsigned t = static_cast<unsigned>(rop2 - 1) & 15u;
    uint32_t r = 0;
    if (t & 1) r |= ~p & ~d;
    if (t & 2) r |= ~p & d;
    if (t & 4) r |= p & ~d;
    if (t & 8) r |= p & d;
    // The complements above set the top byte, so it is masked off again.
    return r & m;
}

}  // namespace kvui
