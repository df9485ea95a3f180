// The drawing layer: device contexts on 32-bit surfaces with GDI-style
// objects (pens, brushes, bitmaps, DIB sections, palettes, rectangular
// regions) and raster operations. Text and fonts are in kvui/font.h.
//
// Every routine keeps the customary contract of its GDI namesake: handles are
// opaque pointers, a null or deleted handle makes a routine fail with its
// customary failure value (0, FALSE, CLR_INVALID, or GDI_ERROR) and draw
// nothing; coordinates are logical (MM_TEXT: the viewport origin less the
// window origin is added to each point); everything drawn is clipped to the
// surface and the DC's clip rectangle.
//
// Invariants
//  - A GDI object lives from its creation to DeleteObject; a stock object
//    (GetStockObject) is never deleted. An object selected into a DC is not
//    deleted: DeleteObject refuses it (FALSE) and it stays valid.
//  - DeleteDC selects the DC's stock objects back, so bitmaps it held are
//    free to be deleted afterwards.
//  - Pens and brushes draw through the DC's ROP2 on the 24 colour bits; the
//    top (alpha) byte of a pixel they touch is written as 0. SRCCOPY blits,
//    DIB transfers and AlphaBlend keep alpha.
//  - A DIB section of 32 bits per pixel is drawn in place: its bits are the
//    pixels. A DIB section of another depth is converted to and from a
//    32-bit shadow around each drawing call (only the touched rectangle), so
//    its bits are current whenever a drawing call has returned.
//  - Single user-interface thread; the object registry is guarded so that a
//    second thread creating and deleting its own objects is safe.
#pragma once
#include <cstdint>

#include "kvui/gdi_types.h"
#include "kvui/surface.h"

namespace kvui {

// Handles point at objects of these kinds; what they hold is the drawing
// layer's own business. The fields of GdiObject are its bookkeeping.
enum class GdiKind { Pen, Brush, Bitmap, Palette, Region, Font };
struct GdiObject {
    virtual ~GdiObject() = default;
    GdiKind kind;
    bool stock = false;   // never deleted
    int selectedIn = 0;   // DCs holding it
protected:
    explicit GdiObject(GdiKind k) : kind(k) {}
};
struct GdiPen : GdiObject {
protected:
    GdiPen() : GdiObject(GdiKind::Pen) {}
};
struct GdiBrush : GdiObject {
protected:
    GdiBrush() : GdiObject(GdiKind::Brush) {}
};
struct GdiBitmap : GdiObject {
protected:
    GdiBitmap() : GdiObject(GdiKind::Bitmap) {}
};
struct GdiPalette : GdiObject {
protected:
    GdiPalette() : GdiObject(GdiKind::Palette) {}
};
struct GdiRegion : GdiObject {
protected:
    GdiRegion() : GdiObject(GdiKind::Region) {}
};
struct GdiFont : GdiObject {
protected:
    GdiFont() : GdiObject(GdiKind::Font) {}
};
struct DeviceContext;

using HGDIOBJ = GdiObject*;
using HPEN = GdiPen*;
using HBRUSH = GdiBrush*;
using HBITMAP = GdiBitmap*;
using HPALETTE = GdiPalette*;
using HRGN = GdiRegion*;
using HFONT = GdiFont*;
using HDC = DeviceContext*;
using BOOL = int;

// ---- raster operations -----------------------------------------------------
// ROP2 (pen and brush drawing)
constexpr int R2_BLACK = 1, R2_NOTMERGEPEN = 2, R2_MASKNOTPEN = 3, R2_NOTCOPYPEN = 4, R2_MASKPENNOT = 5,
              R2_NOT = 6, R2_XORPEN = 7, R2_NOTMASKPEN = 8, R2_MASKPEN = 9, R2_NOTXORPEN = 10, R2_NOP = 11,
              R2_MERGENOTPEN = 12, R2_COPYPEN = 13, R2_MERGEPENNOT = 14, R2_MERGEPEN = 15, R2_WHITE = 16;
// ROP3 (blits): the byte in bits 16-23 is the truth table over P=0xF0, S=0xCC, D=0xAA.
using DWORD = uint32_t;
constexpr DWORD SRCCOPY = 0x00CC0020, SRCPAINT = 0x00EE0086, SRCAND = 0x008800C6, SRCINVERT = 0x00660046,
                SRCERASE = 0x00440328, NOTSRCCOPY = 0x00330008, NOTSRCERASE = 0x001100A6,
                MERGECOPY = 0x00C000CA, MERGEPAINT = 0x00BB0226, PATCOPY = 0x00F00021,
                PATPAINT = 0x00FB0A09, PATINVERT = 0x005A0049, DSTINVERT = 0x00550009,
                BLACKNESS = 0x00000042, WHITENESS = 0x00FF0062;

// background modes, fill modes, stretch modes
constexpr int TRANSPARENT = 1, OPAQUE = 2;
constexpr int ALTERNATE = 1, WINDING = 2;
constexpr int BLACKONWHITE = 1, WHITEONBLACK = 2, COLORONCOLOR = 3, HALFTONE = 4;
constexpr int STRETCH_ANDSCANS = 1, STRETCH_ORSCANS = 2, STRETCH_DELETESCANS = 3, STRETCH_HALFTONE = 4;

// pens
constexpr int PS_SOLID = 0, PS_DASH = 1, PS_DOT = 2, PS_DASHDOT = 3, PS_DASHDOTDOT = 4, PS_NULL = 5,
              PS_INSIDEFRAME = 6;
constexpr int PS_STYLE_MASK = 0x0000000F;

// brushes
constexpr int BS_SOLID = 0, BS_NULL = 1, BS_HOLLOW = 1, BS_HATCHED = 2, BS_PATTERN = 3;
constexpr int HS_HORIZONTAL = 0, HS_VERTICAL = 1, HS_FDIAGONAL = 2, HS_BDIAGONAL = 3, HS_CROSS = 4,
              HS_DIAGCROSS = 5;

// stock objects
constexpr int WHITE_BRUSH = 0, LTGRAY_BRUSH = 1, GRAY_BRUSH = 2, DKGRAY_BRUSH = 3, BLACK_BRUSH = 4,
              NULL_BRUSH = 5, HOLLOW_BRUSH = 5, WHITE_PEN = 6, BLACK_PEN = 7, NULL_PEN = 8,
              OEM_FIXED_FONT = 10, ANSI_FIXED_FONT = 11, ANSI_VAR_FONT = 12, SYSTEM_FONT = 13,
              DEVICE_DEFAULT_FONT = 14, DEFAULT_PALETTE = 15, SYSTEM_FIXED_FONT = 16, DEFAULT_GUI_FONT = 17,
              DC_BRUSH = 18, DC_PEN = 19;

// object kinds (GetObjectType)
constexpr int OBJ_PEN = 1, OBJ_BRUSH = 2, OBJ_DC = 3, OBJ_PAL = 5, OBJ_FONT = 6, OBJ_BITMAP = 7,
              OBJ_REGION = 8, OBJ_MEMDC = 10;

// flood fill
constexpr int FLOODFILLBORDER = 0, FLOODFILLSURFACE = 1;

// regions (SelectClipRgn results, CombineRgn modes)
constexpr int ERROR = 0, NULLREGION = 1, SIMPLEREGION = 2, COMPLEXREGION = 3;
constexpr int RGN_AND = 1, RGN_COPY = 5;

// DIBs
constexpr int DIB_RGB_COLORS = 0, DIB_PAL_COLORS = 1;
constexpr uint32_t BI_RGB = 0, BI_RLE8 = 1, BI_RLE4 = 2, BI_BITFIELDS = 3;
constexpr uint32_t CBM_INIT = 4;
constexpr int GDI_ERROR = -1;

// device caps
constexpr int DRIVERVERSION = 0, TECHNOLOGY = 2, HORZSIZE = 4, VERTSIZE = 6, HORZRES = 8, VERTRES = 10,
              BITSPIXEL = 12, PLANES = 14, NUMCOLORS = 24, RASTERCAPS = 38, LOGPIXELSX = 88,
              LOGPIXELSY = 90, SIZEPALETTE = 104, NUMRESERVED = 106, COLORRES = 108;
constexpr int DT_RASDISPLAY = 1;

// palette entries
constexpr uint8_t PC_RESERVED = 0x01, PC_EXPLICIT = 0x02, PC_NOCOLLAPSE = 0x04;

// alpha blending
constexpr uint8_t AC_SRC_OVER = 0x00, AC_SRC_ALPHA = 0x01;

// ---- records -----------------------------------------------------------------
struct LOGPEN {
    uint32_t lopnStyle = 0;
    POINT lopnWidth{};
    COLORREF lopnColor = 0;
};
struct LOGBRUSH {
    uint32_t lbStyle = 0;
    COLORREF lbColor = 0;
    uintptr_t lbHatch = 0;
};
struct BITMAP {
    int32_t bmType = 0;
    int32_t bmWidth = 0;
    int32_t bmHeight = 0;
    int32_t bmWidthBytes = 0;
    uint16_t bmPlanes = 0;
    uint16_t bmBitsPixel = 0;
    void* bmBits = nullptr;
};
#pragma pack(push, 1)
struct BITMAPINFOHEADER {
    uint32_t biSize = 40;
    int32_t biWidth = 0;
    int32_t biHeight = 0;
    uint16_t biPlanes = 1;
    uint16_t biBitCount = 0;
    uint32_t biCompression = 0;
    uint32_t biSizeImage = 0;
    int32_t biXPelsPerMeter = 0;
    int32_t biYPelsPerMeter = 0;
    uint32_t biClrUsed = 0;
    uint32_t biClrImportant = 0;
};
struct RGBQUAD {
    uint8_t rgbBlue = 0;
    uint8_t rgbGreen = 0;
    uint8_t rgbRed = 0;
    uint8_t rgbReserved = 0;
};
// The colour table follows the header; callers allocate room for as many
// entries as the depth needs and address them through bmiColors[i].
struct BITMAPINFO {
    BITMAPINFOHEADER bmiHeader;
    RGBQUAD bmiColors[1];
};
#pragma pack(pop)
static_assert(sizeof(BITMAPINFOHEADER) == 40, "BITMAPINFOHEADER is 40 bytes");

struct PALETTEENTRY {
    uint8_t peRed = 0;
    uint8_t peGreen = 0;
    uint8_t peBlue = 0;
    uint8_t peFlags = 0;
};
// Entries follow the two counts; allocate room for palNumEntries of them.
struct LOGPALETTE {
    uint16_t palVersion = 0x300;
    uint16_t palNumEntries = 0;
    PALETTEENTRY palPalEntry[1];
};
struct BLENDFUNCTION {
    uint8_t BlendOp = AC_SRC_OVER;
    uint8_t BlendFlags = 0;
    uint8_t SourceConstantAlpha = 255;
    uint8_t AlphaFormat = 0;
};

// ---- device contexts -----------------------------------------------------------
// A memory DC holding the stock 1 x 1 monochrome bitmap, like a DC made
// compatible with a display; `reference` is only checked to be live when given.
HDC CreateCompatibleDC(HDC reference);
// A DC that draws straight into `surface` (a window's), with its device
// origin at `origin` of the surface and everything clipped to `bounds` (in
// surface pixels; null: the whole surface). The surface must outlive the DC.
// This is how a window's DC is made; release it with DeleteDC.
HDC CreateSurfaceDC(Surface* surface, POINT origin = {}, const RECT* bounds = nullptr);
BOOL DeleteDC(HDC dc);
int GetObjectType(HGDIOBJ object);
int GetObjectType(HDC dc);
int SaveDC(HDC dc);                       // returns the new save depth, 0 on failure
BOOL RestoreDC(HDC dc, int saved);        // saved > 0: that level; < 0: relative
int GetDeviceCaps(HDC dc, int index);
// The pixels of whatever the DC draws into (a window surface, or the
// selected bitmap's); null for none. For a DIB section of a depth other than
// 32 this is the shadow, which is current only inside drawing calls.
Surface* DCSurface(HDC dc);

HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);   // for a region: returns the region kind cast, as GDI
HGDIOBJ GetCurrentObject(HDC dc, int kind);
HGDIOBJ GetStockObject(int index);
BOOL DeleteObject(HGDIOBJ object);
int GetObject(HGDIOBJ object, int size, void* out);   // LOGPEN, LOGBRUSH, BITMAP, LOGFONTA or WORD count

int SetROP2(HDC dc, int mode);            // returns the previous mode, 0 on failure
int GetROP2(HDC dc);
int SetBkMode(HDC dc, int mode);
int GetBkMode(HDC dc);
COLORREF SetBkColor(HDC dc, COLORREF colour);
COLORREF GetBkColor(HDC dc);
COLORREF SetTextColor(HDC dc, COLORREF colour);
COLORREF GetTextColor(HDC dc);
int SetStretchBltMode(HDC dc, int mode);
int GetStretchBltMode(HDC dc);
int SetPolyFillMode(HDC dc, int mode);
int GetPolyFillMode(HDC dc);
COLORREF SetDCPenColor(HDC dc, COLORREF colour);
COLORREF SetDCBrushColor(HDC dc, COLORREF colour);
BOOL SetBrushOrgEx(HDC dc, int x, int y, POINT* previous);
BOOL SetViewportOrgEx(HDC dc, int x, int y, POINT* previous);
BOOL GetViewportOrgEx(HDC dc, POINT* out);
BOOL SetWindowOrgEx(HDC dc, int x, int y, POINT* previous);
BOOL OffsetViewportOrgEx(HDC dc, int dx, int dy, POINT* previous);

// ---- pens and brushes ------------------------------------------------------------
HPEN CreatePen(int style, int width, COLORREF colour);
HPEN CreatePenIndirect(const LOGPEN* pen);
HBRUSH CreateSolidBrush(COLORREF colour);
HBRUSH CreateHatchBrush(int hatch, COLORREF colour);
HBRUSH CreatePatternBrush(HBITMAP pattern);       // the bitmap's pixels are copied
HBRUSH CreateBrushIndirect(const LOGBRUSH* brush);

// ---- clipping (rectangular) -------------------------------------------------------
HRGN CreateRectRgn(int left, int top, int right, int bottom);
HRGN CreateRectRgnIndirect(const RECT* rect);
BOOL SetRectRgn(HRGN region, int left, int top, int right, int bottom);
int GetRgnBox(HRGN region, RECT* out);
// Device coordinates, as GDI; null region removes the clip. Returns the kind
// of the resulting clip (NULLREGION, SIMPLEREGION) or ERROR.
int SelectClipRgn(HDC dc, HRGN region);
int IntersectClipRect(HDC dc, int left, int top, int right, int bottom);   // logical
int GetClipBox(HDC dc, RECT* out);                                         // logical

// ---- drawing -------------------------------------------------------------------------
BOOL MoveToEx(HDC dc, int x, int y, POINT* previous);
BOOL GetCurrentPositionEx(HDC dc, POINT* out);
BOOL LineTo(HDC dc, int x, int y);                 // the end pixel is not drawn
BOOL Polyline(HDC dc, const POINT* points, int count);
BOOL PolylineTo(HDC dc, const POINT* points, int count);
BOOL Polygon(HDC dc, const POINT* points, int count);
BOOL PolyPolygon(HDC dc, const POINT* points, const int* counts, int polygons);
BOOL Rectangle(HDC dc, int left, int top, int right, int bottom);
BOOL Ellipse(HDC dc, int left, int top, int right, int bottom);
COLORREF SetPixel(HDC dc, int x, int y, COLORREF colour);   // returns the colour set, CLR_INVALID outside
BOOL SetPixelV(HDC dc, int x, int y, COLORREF colour);
COLORREF GetPixel(HDC dc, int x, int y);                     // CLR_INVALID outside the clip
int FillRect(HDC dc, const RECT* rect, HBRUSH brush);         // brush pattern through PATCOPY
int FrameRect(HDC dc, const RECT* rect, HBRUSH brush);
BOOL InvertRect(HDC dc, const RECT* rect);
BOOL FloodFill(HDC dc, int x, int y, COLORREF border);
BOOL ExtFloodFill(HDC dc, int x, int y, COLORREF colour, unsigned type);

// ---- blits ---------------------------------------------------------------------------
BOOL PatBlt(HDC dc, int x, int y, int width, int height, DWORD rop);
BOOL BitBlt(HDC dst, int x, int y, int width, int height, HDC src, int sx, int sy, DWORD rop);
BOOL StretchBlt(HDC dst, int x, int y, int width, int height, HDC src, int sx, int sy, int swidth,
                int sheight, DWORD rop);
// Copies every source pixel but those of `transparent` (COLORREF), stretched.
BOOL TransparentBlt(HDC dst, int x, int y, int width, int height, HDC src, int sx, int sy, int swidth,
                    int sheight, unsigned transparent);
BOOL AlphaBlend(HDC dst, int x, int y, int width, int height, HDC src, int sx, int sy, int swidth,
                int sheight, BLENDFUNCTION blend);

// Maps the source rectangle onto the parallelogram whose upper-left,
// upper-right and lower-left corners are points[0..2] (nearest source pixel
// under each destination pixel's centre). With a monochrome mask bitmap only
// pixels whose mask pixel is white are copied.
BOOL PlgBlt(HDC dst, const POINT* points, HDC src, int sx, int sy, int width, int height, HBITMAP mask, int mx,
            int my);

// ---- bitmaps and DIBs -------------------------------------------------------------------
HBITMAP CreateBitmap(int width, int height, unsigned planes, unsigned bitsPerPixel, const void* bits);
HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height);
HBITMAP CreateDIBitmap(HDC dc, const BITMAPINFOHEADER* header, DWORD init, const void* bits,
                       const BITMAPINFO* info, unsigned usage);
// Depths 1, 4, 8, 16, 24 and 32, uncompressed or bit fields; `section` and
// `offset` (a file mapping) must be null and 0.
HBITMAP CreateDIBSection(HDC dc, const BITMAPINFO* info, unsigned usage, void** bits, void* section,
                         DWORD offset);
BOOL GetBitmapDimensionEx(HBITMAP bitmap, SIZE* out);
// Scan lines are counted from the bottom for a bottom-up DIB and from the
// top for a top-down one; results are the number of scan lines moved.
int SetDIBits(HDC dc, HBITMAP bitmap, unsigned start, unsigned lines, const void* bits,
              const BITMAPINFO* info, unsigned usage);
// With bits null: fills biSizeImage (and a zero biBitCount: the whole header)
// and returns non-zero. Depths 1, 4 and 8 get a colour table and nearest
// colours (1: black and white; 4: the 16 VGA colours; 8: the default 256).
int GetDIBits(HDC dc, HBITMAP bitmap, unsigned start, unsigned lines, void* bits, BITMAPINFO* info,
              unsigned usage);
int SetDIBitsToDevice(HDC dc, int x, int y, DWORD width, DWORD height, int sx, int sy, unsigned start,
                      unsigned lines, const void* bits, const BITMAPINFO* info, unsigned usage);
int StretchDIBits(HDC dc, int x, int y, int width, int height, int sx, int sy, int swidth, int sheight,
                  const void* bits, const BITMAPINFO* info, unsigned usage, DWORD rop);
// Bytes of one row of a DIB: rows are padded to 4 bytes. In 64 bits: a
// header from outside may give any width.
constexpr int64_t DibRowBytes(int64_t width, int bitsPerPixel) { return ((width * bitsPerPixel + 31) / 32) * 4; }

// ---- palettes ------------------------------------------------------------------------------
HPALETTE CreatePalette(const LOGPALETTE* palette);
HPALETTE SelectPalette(HDC dc, HPALETTE palette, BOOL background);
unsigned RealizePalette(HDC dc);    // entries mapped (a true-colour device maps them all)
unsigned GetPaletteEntries(HPALETTE palette, unsigned first, unsigned count, PALETTEENTRY* out);
unsigned SetPaletteEntries(HPALETTE palette, unsigned first, unsigned count, const PALETTEENTRY* in);
unsigned GetNearestPaletteIndex(HPALETTE palette, COLORREF colour);
COLORREF GetNearestColor(HDC dc, COLORREF colour);
BOOL ResizePalette(HPALETTE palette, unsigned entries);

}  // namespace kvui
