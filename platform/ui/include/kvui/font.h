// Fonts and text of the drawing layer: logical fonts realised through
// fontconfig and FreeType, text out in Shift-JIS (the program's own text) or
// UTF-16, extents, metrics, alignment and DrawText.
//
// Invariants
//  - A face name is Shift-JIS, as the program writes it. "ＭＳ ゴシック" and
//    "ＭＳ Ｐゴシック" are drawn with IPA Gothic / IPA P Gothic, "ＭＳ 明朝" and
//    "ＭＳ Ｐ明朝" with IPA Mincho / IPA P Mincho; the ASCII spellings
//    ("MS Gothic", ...) likewise; any other name goes to fontconfig, and an
//    empty name or one fontconfig cannot place falls back to IPA Gothic.
//  - Heights follow the logical-font rule: lfHeight < 0 is the character
//    (em) height in pixels, > 0 the cell height (ascent + descent), 0 a
//    default of 12 pixels em. lfWidth 0 keeps the face's proportions;
//    otherwise glyphs are scaled so that the average character width is
//    lfWidth. lfEscapement (tenths of a degree, counter-clockwise) turns the
//    baseline.
//  - Glyphs are drawn without anti-aliasing (one bit per pixel) unless the
//    font asks for ANTIALIASED_QUALITY or CLEARTYPE_QUALITY. Text is drawn
//    in the text colour and is not subject to ROP2; an opaque background
//    fills the text's cell in the background colour first.
//  - Advances are whole pixels (hinted), so extents add up exactly: the
//    extent of a text is the sum of the extents of its characters.
//  - Text routines never touch azerr: malformed Shift-JIS draws U+30FB.
#pragma once
#include <cstdint>

#include "kvui/gdi.h"

namespace kvui {

constexpr int LF_FACESIZE = 32;

struct LOGFONTA {
    int32_t lfHeight = 0;
    int32_t lfWidth = 0;
    int32_t lfEscapement = 0;
    int32_t lfOrientation = 0;
    int32_t lfWeight = 0;
    uint8_t lfItalic = 0;
    uint8_t lfUnderline = 0;
    uint8_t lfStrikeOut = 0;
    uint8_t lfCharSet = 0;
    uint8_t lfOutPrecision = 0;
    uint8_t lfClipPrecision = 0;
    uint8_t lfQuality = 0;
    uint8_t lfPitchAndFamily = 0;
    char lfFaceName[LF_FACESIZE] = {};
};

struct TEXTMETRICA {
    int32_t tmHeight = 0;
    int32_t tmAscent = 0;
    int32_t tmDescent = 0;
    int32_t tmInternalLeading = 0;
    int32_t tmExternalLeading = 0;
    int32_t tmAveCharWidth = 0;
    int32_t tmMaxCharWidth = 0;
    int32_t tmWeight = 0;
    int32_t tmOverhang = 0;
    int32_t tmDigitizedAspectX = 96;
    int32_t tmDigitizedAspectY = 96;
    uint8_t tmFirstChar = 0x20;
    uint8_t tmLastChar = 0xFC;
    uint8_t tmDefaultChar = 0x81;
    uint8_t tmBreakChar = 0x20;
    uint8_t tmItalic = 0;
    uint8_t tmUnderlined = 0;
    uint8_t tmStruckOut = 0;
    uint8_t tmPitchAndFamily = 0;   // bit 0 set: variable pitch (TMPF_FIXED_PITCH, named backwards)
    uint8_t tmCharSet = 0;
};

constexpr int FW_DONTCARE = 0, FW_THIN = 100, FW_NORMAL = 400, FW_BOLD = 700;
constexpr uint8_t ANSI_CHARSET = 0, DEFAULT_CHARSET = 1, SHIFTJIS_CHARSET = 128;
constexpr uint8_t DEFAULT_QUALITY = 0, DRAFT_QUALITY = 1, PROOF_QUALITY = 2, NONANTIALIASED_QUALITY = 3,
                  ANTIALIASED_QUALITY = 4, CLEARTYPE_QUALITY = 5;
constexpr uint8_t TMPF_FIXED_PITCH = 0x01;
constexpr uint8_t FIXED_PITCH = 1, VARIABLE_PITCH = 2;

// text alignment
constexpr unsigned TA_NOUPDATECP = 0, TA_UPDATECP = 1, TA_LEFT = 0, TA_RIGHT = 2, TA_CENTER = 6,
                   TA_TOP = 0, TA_BOTTOM = 8, TA_BASELINE = 24;

// DrawText
constexpr unsigned DT_TOP = 0x0, DT_LEFT = 0x0, DT_CENTER = 0x1, DT_RIGHT = 0x2, DT_VCENTER = 0x4,
                   DT_BOTTOM = 0x8, DT_WORDBREAK = 0x10, DT_SINGLELINE = 0x20, DT_EXPANDTABS = 0x40,
                   DT_TABSTOP = 0x80, DT_NOCLIP = 0x100, DT_EXTERNALLEADING = 0x200, DT_CALCRECT = 0x400,
                   DT_NOPREFIX = 0x800, DT_INTERNAL = 0x1000, DT_EDITCONTROL = 0x2000,
                   DT_PATH_ELLIPSIS = 0x4000, DT_END_ELLIPSIS = 0x8000, DT_MODIFYSTRING = 0x10000,
                   DT_WORD_ELLIPSIS = 0x40000, DT_HIDEPREFIX = 0x100000, DT_PREFIXONLY = 0x200000;

HFONT CreateFontIndirectA(const LOGFONTA* font);
HFONT CreateFontA(int height, int width, int escapement, int orientation, int weight, unsigned italic,
                  unsigned underline, unsigned strikeOut, unsigned charSet, unsigned outPrecision,
                  unsigned clipPrecision, unsigned quality, unsigned pitchAndFamily, const char* face);

unsigned SetTextAlign(HDC dc, unsigned align);    // previous value; GDI_ERROR as unsigned on failure
unsigned GetTextAlign(HDC dc);
int SetTextCharacterExtra(HDC dc, int extra);
BOOL GetTextMetricsA(HDC dc, TEXTMETRICA* out);
int GetTextFaceA(HDC dc, int size, char* out);   // the realised face's family name (UTF-8)

// `length` counts bytes (A) or UTF-16 units (W).
BOOL TextOutA(HDC dc, int x, int y, const char* text, int length);
BOOL TextOutW(HDC dc, int x, int y, const char16_t* text, int length);
BOOL GetTextExtentPoint32A(HDC dc, const char* text, int length, SIZE* out);
BOOL GetTextExtentPoint32W(HDC dc, const char16_t* text, int length, SIZE* out);
// Advance widths of the characters first..last: single-byte codes, or
// double-byte ones as lead byte * 256 + trail byte.
BOOL GetCharWidth32A(HDC dc, unsigned first, unsigned last, int* out);

// length < 0: up to the terminator. Returns the height of the text drawn
// (with DT_VCENTER or DT_BOTTOM: the offset from the rectangle's top to the
// text's bottom), 0 on failure. DT_CALCRECT widens or narrows `rect` to the
// text and draws nothing.
int DrawTextA(HDC dc, const char* text, int length, RECT* rect, unsigned format);
int DrawTextW(HDC dc, const char16_t* text, int length, RECT* rect, unsigned format);

// ---- outlines ----------------------------------------------------------------
struct FIXED {
    uint16_t fract = 0;
    int16_t value = 0;
};
struct POINTFX {
    FIXED x, y;
};
struct MAT2 {
    FIXED eM11, eM12, eM21, eM22;
};
struct GLYPHMETRICS {
    uint32_t gmBlackBoxX = 0;
    uint32_t gmBlackBoxY = 0;
    POINT gmptGlyphOrigin{};
    int16_t gmCellIncX = 0;
    int16_t gmCellIncY = 0;
};
// An outline is a run of polygons: a header, then curve records up to cb bytes.
struct TTPOLYGONHEADER {
    uint32_t cb = 0;
    uint32_t dwType = 0;
    POINTFX pfxStart;
};
struct TTPOLYCURVE {
    uint16_t wType = 0;
    uint16_t cpfx = 0;
    POINTFX apfx[1];
};
constexpr unsigned GGO_METRICS = 0, GGO_BITMAP = 1, GGO_NATIVE = 2, GGO_BEZIER = 3, GGO_GLYPH_INDEX = 0x80,
                   GGO_UNHINTED = 0x100;
constexpr uint32_t TT_POLYGON_TYPE = 24;
constexpr uint16_t TT_PRIM_LINE = 1, TT_PRIM_QSPLINE = 2, TT_PRIM_CSPLINE = 3;

struct PANOSE {
    uint8_t bytes[10] = {};
};
// The four name fields are byte offsets from the start of the record to
// terminated texts stored behind it.
struct OUTLINETEXTMETRICA {
    uint32_t otmSize = 0;
    TEXTMETRICA otmTextMetrics;
    uint8_t otmFiller = 0;
    PANOSE otmPanoseNumber;
    uint32_t otmfsSelection = 0;
    uint32_t otmfsType = 0;
    int32_t otmsCharSlopeRise = 1;
    int32_t otmsCharSlopeRun = 0;
    int32_t otmItalicAngle = 0;
    uint32_t otmEMSquare = 0;   // design units per em
    int32_t otmAscent = 0;      // pixels, typographic
    int32_t otmDescent = 0;     // pixels, negative below the baseline
    uint32_t otmLineGap = 0;
    uint32_t otmsCapEmHeight = 0;
    uint32_t otmsXHeight = 0;
    RECT otmrcFontBox{};
    int32_t otmMacAscent = 0;
    int32_t otmMacDescent = 0;
    uint32_t otmMacLineGap = 0;
    uint32_t otmusMinimumPPEM = 0;
    POINT otmptSubscriptSize{}, otmptSubscriptOffset{}, otmptSuperscriptSize{}, otmptSuperscriptOffset{};
    uint32_t otmsStrikeoutSize = 0;
    int32_t otmsStrikeoutPosition = 0;
    int32_t otmsUnderscoreSize = 0;
    int32_t otmsUnderscorePosition = 0;
    uintptr_t otmpFamilyName = 0, otmpFaceName = 0, otmpStyleName = 0, otmpFullName = 0;
};

// With out null: the bytes the record and its names need. Otherwise fills
// at most `size` bytes and returns that need, 0 on failure.
unsigned GetOutlineTextMetricsA(HDC dc, unsigned size, OUTLINETEXTMETRICA* out);
// Outlines in device pixels of the selected font, y up from the baseline, as
// 16.16 fixed values (GGO_NATIVE: lines and quadratic splines; GGO_BEZIER:
// lines and cubic Beziers; GGO_BITMAP: rows of one bit padded to 4 bytes,
// top row first). With no buffer (or size 0) returns the bytes needed;
// GDI_ERROR (as DWORD) when the buffer is too small or the font cannot be
// had. `ch` for the A form is a Shift-JIS code: lead byte x 256 + trail
// byte, or a single byte; with GGO_GLYPH_INDEX a glyph index.
DWORD GetGlyphOutlineA(HDC dc, unsigned ch, unsigned format, GLYPHMETRICS* metrics, DWORD size, void* buffer,
                       const MAT2* matrix);
DWORD GetGlyphOutlineW(HDC dc, unsigned ch, unsigned format, GLYPHMETRICS* metrics, DWORD size, void* buffer,
                       const MAT2* matrix);

// The font file a face name maps to (for diagnostics and tests); empty when
// none can be found.
const char* FontFileForFace(const char* sjisFace);

}  // namespace kvui
