// Bitmaps and device-independent bitmaps: creation, DIB sections, DIB rows
// into and out of bitmaps, and DIBs drawn onto a DC.
//
// Invariants
//  - DIB rows are padded to 4 bytes; a positive height stores the bottom row
//    first, a negative one the top row first. Rows are numbered from the
//    first stored row (so scan line 0 of a bottom-up DIB is its bottom row).
//  - A colour table has biClrUsed entries when that is set, else 2^depth for
//    depths up to 8; DIB_PAL_COLORS tables hold 16-bit indices into the
//    DC's selected palette instead.
//  - Reading a DIB never reads past the rows the caller said it holds.
//  - The colour table (or the masks of a 40-byte header) lies right after
//    the header, at the size the header states: 40, 52, 56, 108 or 124
//    bytes. Any other stated size is refused, so a damaged header cannot
//    send those reads past the block the caller measured for it.
#include <algorithm>
#include <cstring>

#include "gdi/blit_internal.h"

namespace kvui {
namespace {

bool knownHeaderSize(uint32_t size) { return size == 40 || size == 52 || size == 56 || size == 108 || size == 124; }

struct DibLayout {
    bool ok = false;
    int width = 0;
    int height = 0;   // rows, positive
    bool topDown = false;
    int bpp = 0;
    int32_t stride = 0;
    std::vector<uint32_t> colours;   // pixel values of the colour table
    uint32_t masks[3] = {0, 0, 0};
    bool alpha = false;              // 32-bit BI_RGB: the top byte is alpha
};

int maskShift(uint32_t m) {
    int s = 0;
    while (m && !(m & 1)) {
        m >>= 1;
        ++s;
    }
    return s;
}
int maskBits(uint32_t m) {
    m >>= maskShift(m);
    int n = 0;
    while (m & 1) {
        m >>= 1;
        ++n;
    }
    return n;
}
uint32_t channel(uint32_t raw, uint32_t mask) {
    if (!mask) return 0;
    uint32_t v = (raw & mask) >> maskShift(mask);
    int n = maskBits(mask);
    if (n >= 8) return v >> (n - 8);
    uint32_t top = (1u << n) - 1;   // widen to 8 bits, full scale to full scale
    return (v * 255 + top / 2) / top;
}
uint32_t packChannel(uint32_t v8, uint32_t mask) {
    if (!mask) return 0;
    int n = maskBits(mask);
    uint32_t v = n >= 8 ? v8 << (n - 8) : v8 >> (8 - n);
    return (v << maskShift(mask)) & mask;
}

uint32_t quadPixel(const RGBQUAD& q) {
    return (static_cast<uint32_t>(q.rgbRed) << 16) | (static_cast<uint32_t>(q.rgbGreen) << 8) | q.rgbBlue;
}

DibLayout parseDib(const BITMAPINFO* info, unsigned usage, const DeviceContext* dc) {
    DibLayout L;
    if (!info) return L;
    const BITMAPINFOHEADER& h = info->bmiHeader;
    if (!knownHeaderSize(h.biSize) || h.biWidth <= 0 || h.biHeight == 0 || h.biHeight == INT32_MIN) return L;
    int bpp = h.biBitCount;
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) return L;
    if (h.biCompression != BI_RGB && !(h.biCompression == BI_BITFIELDS && (bpp == 16 || bpp == 32))) return L;
    if (h.biWidth > 65536 || std::abs(h.biHeight) > 65536) return L;
    L.width = h.biWidth;
    L.height = std::abs(h.biHeight);
    L.topDown = h.biHeight < 0;
    L.bpp = bpp;
    L.stride = DibRowBytes(L.width, bpp);
    const uint8_t* after = reinterpret_cast<const uint8_t*>(info) + h.biSize;
    if (h.biCompression == BI_BITFIELDS) {
        const uint8_t* m = h.biSize >= 52 ? reinterpret_cast<const uint8_t*>(info) + 40 : after;
        std::memcpy(L.masks, m, sizeof L.masks);
    } else if (bpp == 16) {
        L.masks[0] = 0x7C00;
        L.masks[1] = 0x03E0;
        L.masks[2] = 0x001F;
    } else if (bpp == 32) {
        L.alpha = true;
    }
    if (bpp <= 8) {
        unsigned n = 1u << bpp;
        if (h.biClrUsed && h.biClrUsed < n) n = h.biClrUsed;
        L.colours.resize(n);
        if (usage == DIB_PAL_COLORS) {
            const auto* idx = reinterpret_cast<const uint16_t*>(after);
            for (unsigned i = 0; i < n; ++i) {
                uint16_t k;
                std::memcpy(&k, idx + i, 2);
                L.colours[i] = resolvePixel(dc, PALETTEINDEX(k));
            }
        } else {
            const auto* q = reinterpret_cast<const RGBQUAD*>(after);
            for (unsigned i = 0; i < n; ++i) L.colours[i] = quadPixel(q[i]);
        }
    }
    L.ok = true;
    return L;
}

// Pixel x of a stored row, as 0xAARRGGBB (alpha only from 32-bit BI_RGB).
uint32_t readPixel(const DibLayout& L, const uint8_t* row, int x) {
    switch (L.bpp) {
        case 1: {
            unsigned i = (row[x >> 3] >> (7 - (x & 7))) & 1;
            return i < L.colours.size() ? L.colours[i] : 0;
        }
        case 4: {
            unsigned i = (row[x >> 1] >> ((x & 1) ? 0 : 4)) & 0xF;
            return i < L.colours.size() ? L.colours[i] : 0;
        }
        case 8: {
            unsigned i = row[x];
            return i < L.colours.size() ? L.colours[i] : 0;
        }
        case 16: {
            uint32_t raw = static_cast<uint32_t>(row[2 * x]) | (static_cast<uint32_t>(row[2 * x + 1]) << 8);
            return (channel(raw, L.masks[0]) << 16) | (channel(raw, L.masks[1]) << 8) | channel(raw, L.masks[2]);
        }
        case 24: {
            const uint8_t* p = row + 3 * x;
            return (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[1]) << 8) | p[0];
        }
        default: {
            uint32_t raw;
            std::memcpy(&raw, row + 4 * x, 4);
            if (L.alpha) return raw;
            return (channel(raw, L.masks[0]) << 16) | (channel(raw, L.masks[1]) << 8) | channel(raw, L.masks[2]);
        }
    }
}

unsigned nearest(const std::vector<uint32_t>& table, uint32_t px) {
    unsigned best = 0;
    long bestD = -1;
    int r = (px >> 16) & 0xFF, g = (px >> 8) & 0xFF, b = px & 0xFF;
    for (unsigned i = 0; i < table.size(); ++i) {
        long dr = static_cast<long>((table[i] >> 16) & 0xFF) - r, dg = static_cast<long>((table[i] >> 8) & 0xFF) - g,
             db = static_cast<long>(table[i] & 0xFF) - b;
        long d = dr * dr + dg * dg + db * db;
        if (bestD < 0 || d < bestD) {
            bestD = d;
            best = i;
            if (d == 0) break;
        }
    }
    return best;
}

void writePixel(const DibLayout& L, uint8_t* row, int x, uint32_t px) {
    switch (L.bpp) {
        case 1: {
            unsigned i = nearest(L.colours, px) & 1;
            uint8_t bit = static_cast<uint8_t>(0x80 >> (x & 7));
            row[x >> 3] = static_cast<uint8_t>(i ? (row[x >> 3] | bit) : (row[x >> 3] & ~bit));
            break;
        }
        case 4: {
            unsigned i = nearest(L.colours, px) & 0xF;
            uint8_t& b = row[x >> 1];
            b = static_cast<uint8_t>((x & 1) ? ((b & 0xF0) | i) : ((b & 0x0F) | (i << 4)));
            break;
        }
        case 8: row[x] = static_cast<uint8_t>(nearest(L.colours, px)); break;
        case 16: {
            uint32_t raw = packChannel((px >> 16) & 0xFF, L.masks[0]) | packChannel((px >> 8) & 0xFF, L.masks[1]) |
                           packChannel(px & 0xFF, L.masks[2]);
            row[2 * x] = static_cast<uint8_t>(raw);
            row[2 * x + 1] = static_cast<uint8_t>(raw >> 8);
            break;
        }
        case 24: {
            uint8_t* p = row + 3 * x;
            p[0] = static_cast<uint8_t>(px);
            p[1] = static_cast<uint8_t>(px >> 8);
            p[2] = static_cast<uint8_t>(px >> 16);
            break;
        }
        default: {
            uint32_t raw = px;
            if (!L.alpha)
                raw = packChannel((px >> 16) & 0xFF, L.masks[0]) | packChannel((px >> 8) & 0xFF, L.masks[1]) |
                      packChannel(px & 0xFF, L.masks[2]);
            std::memcpy(row + 4 * x, &raw, 4);
        }
    }
}

// The layout of a DIB section, rebuilt from what it was made with.
DibLayout sectionLayout(const BitmapData& b) {
    DibLayout L;
    L.ok = true;
    L.width = b.width;
    L.height = b.height;
    L.topDown = b.dibTopDown;
    L.bpp = b.dibHeader.biBitCount;
    L.stride = b.dibStride;
    for (const RGBQUAD& q : b.dibColours) L.colours.push_back(quadPixel(q));
    std::memcpy(L.masks, b.masks, sizeof L.masks);
    L.alpha = L.bpp == 32 && b.dibHeader.biCompression == BI_RGB;
    return L;
}

// The standard colour tables GetDIBits writes for indexed depths.
std::vector<RGBQUAD> outputTable(int bpp) {
    std::vector<RGBQUAD> t;
    auto add = [&](int r, int g, int b) {
        t.push_back(RGBQUAD{static_cast<uint8_t>(b), static_cast<uint8_t>(g), static_cast<uint8_t>(r), 0});
    };
    if (bpp == 1) {
        add(0, 0, 0);
        add(255, 255, 255);
    } else if (bpp == 4) {
        const int vga[16][3] = {{0, 0, 0},       {128, 0, 0},   {0, 128, 0},   {128, 128, 0},
                                {0, 0, 128},     {128, 0, 128}, {0, 128, 128}, {192, 192, 192},
                                {128, 128, 128}, {255, 0, 0},   {0, 255, 0},   {255, 255, 0},
                                {0, 0, 255},     {255, 0, 255}, {0, 255, 255}, {255, 255, 255}};
        for (auto& c : vga) add(c[0], c[1], c[2]);
    } else if (bpp == 8) {
        for (const PALETTEENTRY& e : defaultPaletteEntries()) add(e.peRed, e.peGreen, e.peBlue);
    }
    return t;
}

BitmapData* newBitmap(int w, int h, bool mono) {
    auto b = std::make_unique<BitmapData>();
    b->width = w;
    b->height = h;
    b->mono = mono;
    b->bitsPerPixel = mono ? 1 : 32;
    b->surface.resize(w, h, 0);
    return static_cast<BitmapData*>(registerObject(std::move(b)));
}

bool dcIsMono(HDC dc) {
    return dc && isLiveDC(dc) && dc->memory && dc->st.bitmap && dc->st.bitmap->mono;
}

}  // namespace

// ---- BitmapData -----------------------------------------------------------------------------------
PixelView BitmapData::view() {
    PixelView v;
    v.width = width;
    v.height = height;
    if (direct) {
        auto* base = reinterpret_cast<uint32_t*>(dibBits.data());
        v.stride = dibTopDown ? width : -static_cast<ptrdiff_t>(width);
        v.origin = dibTopDown ? base : base + static_cast<ptrdiff_t>(height - 1) * width;
    } else {
        v.origin = surface.pixels.empty() ? nullptr : surface.pixels.data();
        v.stride = surface.stride;
    }
    return v;
}

void BitmapData::pull(const RECT& r0) {
    if (!isDib || direct) return;
    RECT r = intersect(r0, RECT{0, 0, width, height});
    DibLayout L = sectionLayout(*this);
    for (int y = r.top; y < r.bottom; ++y) {
        const uint8_t* row = dibBits.data() + static_cast<size_t>(dibTopDown ? y : height - 1 - y) * dibStride;
        uint32_t* out = surface.row(y);
        for (int x = r.left; x < r.right; ++x) out[x] = readPixel(L, row, x) & 0xFFFFFF;
    }
}

void BitmapData::push(const RECT& r0) {
    if (!isDib || direct) return;
    RECT r = intersect(r0, RECT{0, 0, width, height});
    DibLayout L = sectionLayout(*this);
    for (int y = r.top; y < r.bottom; ++y) {
        uint8_t* row = dibBits.data() + static_cast<size_t>(dibTopDown ? y : height - 1 - y) * dibStride;
        const uint32_t* in = surface.row(y);
        for (int x = r.left; x < r.right; ++x) writePixel(L, row, x, in[x]);
    }
}

// ---- creation ----------------------------------------------------------------------------------------
HBITMAP CreateBitmap(int width, int height, unsigned planes, unsigned bitsPerPixel, const void* bits) {
    if (width <= 0 || height <= 0 || planes != 1 || width > 65536 || height > 65536) return nullptr;
    if (int64_t{width} * height > kMaxSurfacePixels) return nullptr;
    if (bitsPerPixel != 1 && bitsPerPixel != 24 && bitsPerPixel != 32) return nullptr;
    BitmapData* b = newBitmap(width, height, bitsPerPixel == 1);
    if (!bits) return b;
    // Device-dependent rows are padded to 16 bits.
    int rowBytes = ((width * static_cast<int>(bitsPerPixel) + 15) / 16) * 2;
    const auto* src = static_cast<const uint8_t*>(bits);
    for (int y = 0; y < height; ++y) {
        const uint8_t* row = src + static_cast<size_t>(y) * rowBytes;
        uint32_t* out = b->surface.row(y);
        for (int x = 0; x < width; ++x) {
            if (bitsPerPixel == 1) out[x] = ((row[x >> 3] >> (7 - (x & 7))) & 1) ? 0xFFFFFF : 0;
            else if (bitsPerPixel == 24) out[x] = (uint32_t(row[3 * x + 2]) << 16) | (uint32_t(row[3 * x + 1]) << 8) | row[3 * x];
            else std::memcpy(&out[x], row + 4 * x, 4);
        }
    }
    return b;
}

HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height) {
    if (dc && !isLiveDC(dc)) return nullptr;
    if (width <= 0 || height <= 0 || width > 65536 || height > 65536) return nullptr;
    if (int64_t{width} * height > kMaxSurfacePixels) return nullptr;
    // Compatible with a memory DC means with the bitmap it holds: a fresh
    // memory DC holds a monochrome one.
    return newBitmap(width, height, dcIsMono(dc));
}

HBITMAP CreateDIBitmap(HDC dc, const BITMAPINFOHEADER* header, DWORD init, const void* bits, const BITMAPINFO* info,
                       unsigned usage) {
    if (!header || header->biWidth <= 0 || header->biHeight == 0 || header->biHeight == INT32_MIN) return nullptr;
    HBITMAP b = CreateCompatibleBitmap(dc, header->biWidth, std::abs(header->biHeight));
    if (b && (init & CBM_INIT) && bits && info)
        SetDIBits(dc, b, 0, static_cast<unsigned>(std::abs(header->biHeight)), bits, info, usage);
    return b;
}

HBITMAP CreateDIBSection(HDC dc, const BITMAPINFO* info, unsigned usage, void** bits, void* section, DWORD offset) {
    if (bits) *bits = nullptr;
    if (section || offset) return nullptr;
    DibLayout L = parseDib(info, usage, dc);
    if (!L.ok || int64_t{L.width} * L.height > kMaxSurfacePixels) return nullptr;
    auto b = std::make_unique<BitmapData>();
    b->width = L.width;
    b->height = L.height;
    b->isDib = true;
    b->bitsPerPixel = L.bpp;
    b->dibHeader = info->bmiHeader;
    b->dibTopDown = L.topDown;
    b->dibStride = L.stride;
    std::memcpy(b->masks, L.masks, sizeof b->masks);
    for (uint32_t c : L.colours)
        b->dibColours.push_back(RGBQUAD{static_cast<uint8_t>(c), static_cast<uint8_t>(c >> 8), static_cast<uint8_t>(c >> 16), 0});
    b->dibBits.assign(static_cast<size_t>(L.stride) * static_cast<size_t>(L.height), 0);
    b->direct = L.bpp == 32 && (L.alpha || (L.masks[0] == 0xFF0000 && L.masks[1] == 0xFF00 && L.masks[2] == 0xFF));
    if (!b->direct) {
        b->surface.resize(L.width, L.height, 0);
        b->pull(RECT{0, 0, L.width, L.height});   // the shadow shows entry 0 of the table, as the bits say
    }
    if (bits) *bits = b->dibBits.data();
    return static_cast<HBITMAP>(registerObject(std::move(b)));
}

BOOL GetBitmapDimensionEx(HBITMAP bitmap, SIZE* out) {
    if (!live<BitmapData>(bitmap) || !out) return 0;
    *out = SIZE{0, 0};   // no physical dimension was ever set
    return 1;
}

// ---- DIB rows into and out of bitmaps ---------------------------------------------------------------------
int SetDIBits(HDC dc, HBITMAP bitmap, unsigned start, unsigned lines, const void* bits, const BITMAPINFO* info,
              unsigned usage) {
    BitmapData* b = live<BitmapData>(bitmap);
    if (!b || !bits || b->stock) return 0;
    DibLayout L = parseDib(info, usage, dc && isLiveDC(dc) ? dc : nullptr);
    if (!L.ok) return 0;
    int w = std::min(L.width, b->width);
    int copied = 0;
    PixelView v = b->view();
    const auto* src = static_cast<const uint8_t*>(bits);
    for (unsigned k = 0; k < lines; ++k) {
        int r = static_cast<int>(start + k);   // scan line in stored order
        if (r >= L.height) break;
        int y = L.topDown ? r : b->height - 1 - r;
        if (y < 0 || y >= b->height) continue;
        const uint8_t* row = src + static_cast<size_t>(k) * L.stride;
        uint32_t* out = v.row(y);
        for (int x = 0; x < w; ++x) {
            uint32_t px = readPixel(L, row, x);
            out[x] = b->mono ? monoPixel(px) : (L.alpha ? px : px & 0xFFFFFF);
        }
        ++copied;
    }
    if (b->isDib && !b->direct) b->push(RECT{0, 0, b->width, b->height});
    return copied;
}

int GetDIBits(HDC dc, HBITMAP bitmap, unsigned start, unsigned lines, void* bits, BITMAPINFO* info, unsigned usage) {
    BitmapData* b = live<BitmapData>(bitmap);
    if (!b || !info || !knownHeaderSize(info->bmiHeader.biSize)) return 0;
    (void)dc;
    BITMAPINFOHEADER& h = info->bmiHeader;
    if (h.biBitCount == 0) {
        // Only the shape of the bitmap is asked for.
        h.biWidth = b->width;
        h.biHeight = b->height;
        h.biPlanes = 1;
        h.biBitCount = static_cast<uint16_t>(b->isDib ? b->bitsPerPixel : (b->mono ? 1 : 32));
        h.biCompression = BI_RGB;
        h.biSizeImage = static_cast<uint32_t>(DibRowBytes(b->width, h.biBitCount) * b->height);
        return b->height;
    }
    int bpp = h.biBitCount;
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) return 0;
    if (h.biCompression != BI_RGB && !(h.biCompression == BI_BITFIELDS && (bpp == 16 || bpp == 32))) return 0;
    bool topDown = h.biHeight < 0;
    h.biWidth = b->width;
    h.biHeight = topDown ? -b->height : b->height;
    h.biPlanes = 1;
    h.biSizeImage = static_cast<uint32_t>(DibRowBytes(b->width, bpp) * b->height);
    std::vector<RGBQUAD> table = outputTable(bpp);
    if (bpp <= 8 && usage == DIB_RGB_COLORS) {
        h.biClrUsed = 0;
        std::memcpy(reinterpret_cast<uint8_t*>(info) + h.biSize, table.data(), table.size() * sizeof(RGBQUAD));
    }
    if (!bits) return b->height;
    DibLayout L = parseDib(info, DIB_RGB_COLORS, nullptr);
    if (!L.ok) return 0;
    if (bpp <= 8) {
        L.colours.clear();
        for (const RGBQUAD& q : table) L.colours.push_back(quadPixel(q));
    }
    if (b->isDib && !b->direct) b->pull(RECT{0, 0, b->width, b->height});
    PixelView v = b->view();
    auto* dst = static_cast<uint8_t*>(bits);
    int copied = 0;
    for (unsigned k = 0; k < lines; ++k) {
        int r = static_cast<int>(start + k);
        if (r >= b->height) break;
        int y = topDown ? r : b->height - 1 - r;
        uint8_t* row = dst + static_cast<size_t>(k) * L.stride;
        std::memset(row, 0, static_cast<size_t>(L.stride));
        const uint32_t* in = v.row(y);
        for (int x = 0; x < b->width; ++x) {
            uint32_t px = in[x];
            if (!(L.alpha && b->isDib)) px &= 0xFFFFFF;
            writePixel(L, row, x, px);
        }
        ++copied;
    }
    return copied;
}

// ---- DIBs onto a DC ------------------------------------------------------------------------------------
int SetDIBitsToDevice(HDC hdc, int x, int y, DWORD width, DWORD height, int sx, int sy, unsigned start, unsigned lines,
                      const void* bits, const BITMAPINFO* info, unsigned usage) {
    if (!isLiveDC(hdc) || !bits) return 0;
    DeviceContext* dc = hdc;
    DibLayout L = parseDib(info, usage, dc);
    if (!L.ok || width > 65536 || height > 65536) return 0;
    int w = static_cast<int>(width), h = static_cast<int>(height);
    Target t = targetOf(dc);
    int dx0 = devX(dc, x), dy0 = devY(dc, y);
    if (std::abs(static_cast<int64_t>(dx0)) > (1 << 29) || std::abs(static_cast<int64_t>(dy0)) > (1 << 29) ||
        std::abs(static_cast<int64_t>(sx)) > (1 << 29) || std::abs(static_cast<int64_t>(sy)) > (1 << 29))
        return 0;
    RECT dr = intersect(RECT{dx0, dy0, dx0 + w, dy0 + h}, t.limit);
    int available = static_cast<int>(std::min<unsigned>(lines, static_cast<unsigned>(L.height)));
    if (!t.ok() || isEmpty(dr)) return available;
    const auto* src = static_cast<const uint8_t*>(bits);
    beginTouch(t, dr);
    for (int py = dr.top; py < dr.bottom; ++py) {
        int j = py - dy0;
        // The source rectangle's origin is the DIB's lower-left corner for a
        // bottom-up DIB and its upper-left corner for a top-down one.
        int scan = L.topDown ? sy + j : sy + (h - 1 - j);
        if (scan < 0 || scan >= L.height || scan < static_cast<int>(start) ||
            scan >= static_cast<int>(start) + static_cast<int>(lines))
            continue;
        const uint8_t* row = src + static_cast<size_t>(scan - static_cast<int>(start)) * L.stride;
        uint32_t* out = t.px.row(py);
        for (int px = dr.left; px < dr.right; ++px) {
            int u = sx + (px - dx0);
            if (u < 0 || u >= L.width) continue;
            uint32_t v = readPixel(L, row, u);
            out[px] = t.mono ? monoPixel(v) : (L.alpha ? v : v & 0xFFFFFF);
        }
    }
    endTouch(t, dr);
    return available;
}

int StretchDIBits(HDC hdc, int x, int y, int width, int height, int sx, int sy, int swidth, int sheight,
                  const void* bits, const BITMAPINFO* info, unsigned usage, DWORD rop) {
    if (!isLiveDC(hdc) || !bits) return 0;
    DeviceContext* dc = hdc;
    DibLayout L = parseDib(info, usage, dc);
    if (!L.ok || swidth == 0 || sheight == 0) return 0;
    constexpr int kFar = 1 << 29;
    if (std::abs(static_cast<int64_t>(sx)) > kFar || std::abs(static_cast<int64_t>(sy)) > kFar ||
        std::abs(static_cast<int64_t>(swidth)) > kFar || std::abs(static_cast<int64_t>(sheight)) > kFar)
        return 0;
    if (swidth < 0) {
        sx += swidth;
        swidth = -swidth;
        width = -width;
    }
    if (sheight < 0) {
        sy += sheight;
        sheight = -sheight;
        height = -height;
    }
    // Source rectangle in top-down rows: a bottom-up DIB measures sy from its bottom.
    int top = L.topDown ? sy : L.height - (sy + sheight);
    // Only rows and columns inside the DIB are part of the source.
    int rowLo = std::max(0, -top), rowHi = std::min(sheight, L.height - top);
    int colLo = std::max(0, -sx), colHi = std::min(swidth, L.width - sx);
    if (rowLo >= rowHi || colLo >= colHi) return sheight;
    int bw = colHi - colLo;
    std::vector<uint32_t> pixels(static_cast<size_t>(bw) * static_cast<size_t>(rowHi - rowLo), 0);
    BlitSource s;
    s.px.origin = pixels.data();
    s.px.stride = bw;
    s.px.width = bw;
    s.px.height = rowHi - rowLo;
    s.shift = POINT{colLo, rowLo};
    s.bounds = RECT{colLo, rowLo, colHi, rowHi};
    const auto* src = static_cast<const uint8_t*>(bits);
    for (int j = rowLo; j < rowHi; ++j) {
        int r = top + j;
        int scan = L.topDown ? r : L.height - 1 - r;
        const uint8_t* row = src + static_cast<size_t>(scan) * L.stride;
        for (int i = colLo; i < colHi; ++i) {
            uint32_t v = readPixel(L, row, sx + i);
            pixels[static_cast<size_t>(j - rowLo) * bw + (i - colLo)] = L.alpha ? v : v & 0xFFFFFF;
        }
    }
    TransferOp op;
    op.rop = rop;
    transfer(dc, devX(dc, x), devY(dc, y), width, height, &s, 0, 0, swidth, sheight, op);
    return sheight;
}

}  // namespace kvui
