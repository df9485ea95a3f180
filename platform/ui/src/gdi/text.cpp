// Text: logical fonts realised through fontconfig and FreeType, text out,
// extents, metrics and DrawText.
//
// Invariants
//  - One FreeType library and one open face per font file for the process;
//    every use goes through `engineLock`.
//  - A realised font (face, pixel size, width scale, weight, slant, quality,
//    escapement) is made once and keeps its glyphs; glyph advances are whole
//    pixels for unturned text, so extents are sums of character extents.
//  - Drawing text never changes the DC's state except the current position
//    under TA_UPDATECP.
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H
#include FT_TRUETYPE_TABLES_H
#include FT_GLYPH_H
#include FT_OUTLINE_H
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <unordered_map>
#include <utility>

#include "gdi/gdi_internal.h"
#include "hlwaz/codepage.h"

namespace kvui {
namespace {

// Not recursive, so a function that holds it must not call another that takes it. The public entry
// points and their shared bodies (textOut, extent, drawText, glyphOutline) lock once; helpers such
// as fontOf, glyphOf and drawRun expect it held. It also guards the function-local caches in
// fileForFace, openFace and realize, and the size and transform set on each shared FT_Face.
std::mutex engineLock;

// The initialiser runs once, on first use. A failed start leaves the null in place for the life of
// the process, which is why openFace tests the result before using it.
FT_Library library() {
    static FT_Library lib = [] {
        FT_Library l = nullptr;
        if (FT_Init_FreeType(&l) != 0) l = nullptr;
        return l;
    }();
    return lib;
}

// String literals with the u8 prefix have type char8_t, which std::string does not take, hence the
// cast; the bytes are unchanged.
std::string utf8(const char8_t* s) { return std::string(reinterpret_cast<const char*>(s)); }

// Faces the program names, in UTF-8, and the families that draw them.
struct FaceAlias {
    const char8_t* name;
    const char* family;
};
// Names are compared byte for byte after conversion to UTF-8, so the full-width and ASCII
// spellings of a face each need their own row. A name with no row goes to fontconfig as it stands.
const FaceAlias kAliases[] = {
    {u8"ＭＳ ゴシック", "IPAGothic"},      {u8"MS Gothic", "IPAGothic"},
    {u8"ＭＳ Ｐゴシック", "IPAPGothic"},   {u8"MS PGothic", "IPAPGothic"},
    {u8"MS UI Gothic", "IPAPGothic"},     {u8"ＭＳ 明朝", "IPAMincho"},
    {u8"MS Mincho", "IPAMincho"},         {u8"ＭＳ Ｐ明朝", "IPAPMincho"},
    {u8"MS PMincho", "IPAPMincho"},       {u8"System", "IPAPGothic"},
    {u8"Terminal", "IPAGothic"},          {u8"FixedSys", "IPAGothic"},
};

// The UTF-8 spelling of a Shift-JIS face name, without a vertical-writing '@'.
std::string faceUtf8(const char* sjis) {
    // The length is bounded because a face name may fill the whole array with no terminator.
    size_t n = strnlen(sjis, LF_FACESIZE);
    if (n && sjis[0] == '@') {
        ++sjis;
        --n;
    }
    if (n == 0) return {};
    // Three UTF-8 bytes for each input byte is ample: a half-width katakana byte grows to three,
    // and a two-byte character also ends as three. The string is cut to the reported count
    // afterwards.
    std::string out(n * 3 + 4, '\0');
    int32_t count = 0;
    // A name that cannot be converted comes back empty, which fileForFace treats like no name and
    // answers with the default family.
    if (m_aaConvSJIStoUTF8(sjis, static_cast<int32_t>(n), out.data(), static_cast<int32_t>(out.size()), &count) != 0)
        return {};
    out.resize(static_cast<size_t>(count));
    return out;
}

struct FontFile {
    std::string path;
    int index = 0;
};

// Asks fontconfig for the file that best fits a family. An unknown family still yields some nearby
// font, so an empty path means that nothing matched at all, not that the name was unknown.
FontFile matchFamily(const std::string& family) {
    FontFile f;
    FcPattern* pat = FcPatternCreate();
    FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    // Both substitutions have to run before FcFontMatch: they apply the configured rules and fill
    // in the defaults that the matcher relies on.
    FcConfigSubstitute(nullptr, pat, FcMatchPattern);
    FcDefaultSubstitute(pat);
    FcResult res = FcResultNoMatch;
    FcPattern* m = FcFontMatch(nullptr, pat, &res);
    if (m) {
        FcChar8* file = nullptr;
        int idx = 0;
        // The string belongs to the matched pattern, so it is copied into f.path before the
        // pattern is destroyed.
        if (FcPatternGetString(m, FC_FILE, 0, &file) == FcResultMatch) f.path = reinterpret_cast<const char*>(file);
        if (FcPatternGetInteger(m, FC_INDEX, 0, &idx) == FcResultMatch) f.index = idx;
        FcPatternDestroy(m);
    }
    FcPatternDestroy(pat);
    return f;
}

// Resolves in three steps: the cache, then the alias table, then fontconfig. Results are kept
// under the converted name, so spellings that differ only by a leading '@' share one entry. The
// caller must hold engineLock because the cache is a plain static map.
FontFile fileForFace(const char* sjisFace) {
    static std::map<std::string, FontFile> cache;
    std::string name = faceUtf8(sjisFace);
    auto it = cache.find(name);
    if (it != cache.end()) return it->second;
    std::string family = name;
    for (const FaceAlias& a : kAliases)
        if (utf8(a.name) == name) family = a.family;
    if (family.empty()) family = "IPAGothic";
    FontFile f = matchFamily(family);
    // Second attempt for when the first match gave no file. If this fails too, the empty path is
    // cached, and realize reports it as no font.
    if (f.path.empty()) f = matchFamily("IPAGothic");
    cache[name] = f;
    return f;
}

// The key joins path and index because one collection file can hold several faces. Faces are kept
// open for the process, so pointers held in Realized stay good. A failed open is cached as null
// and is not tried again.
FT_Face openFace(const FontFile& f) {
    static std::map<std::string, FT_Face> faces;
    std::string key = f.path + "#" + std::to_string(f.index);
    auto it = faces.find(key);
    if (it != faces.end()) return it->second;
    FT_Face face = nullptr;
    if (!library() || FT_New_Face(library(), f.path.c_str(), f.index, &face) != 0) face = nullptr;
    // glyphOf and glyphOutline look glyphs up by Unicode code point, so the Unicode map has to be
    // the active one.
    if (face) FT_Select_Charmap(face, FT_ENCODING_UNICODE);
    faces[key] = face;
    return face;
}

// One rendered character, with coverage in the same 0..255 form for both monochrome and grey
// rendering so that drawRun needs a single loop. A character that cannot be loaded keeps these
// defaults: no pixels and no advance.
struct Glyph {
    int left = 0, top = 0, width = 0, rows = 0;
    bool aa = false;
    std::vector<uint8_t> cover;   // width * rows, 0..255
    int step = 0;                 // advance along the baseline, whole pixels
    FT_Vector advance{};          // the same as a device vector, 26.6
};

// Everything derived from one LOGFONTA. Several of these can point at the same FT_Face, so the
// face's current size and transform may belong to another one; call applySize before loading a
// glyph.
struct Realized {
    FT_Face face = nullptr;
    // emX differs from emY only when lfWidth asks for a wider or narrower face. Horizontal
    // measures scale with emX, vertical ones with emY.
    double emX = 0, emY = 0;   // pixel sizes
    int height = 0, ascent = 0, descent = 0, internalLeading = 0, externalLeading = 0;
    int aveWidth = 0, maxWidth = 0;
    int weight = FW_NORMAL;
    bool bold = false, italic = false, underline = false, strike = false, aa = false, fixedPitch = false;
    double angle = 0;   // radians, counter-clockwise
    int underlinePos = 0, underlineThick = 1, strikePos = 0;
    std::string family;
    std::unordered_map<uint32_t, Glyph> glyphs;
};

// Puts this font's size and transform on the shared face. Both persist on the face, so whichever
// font was used last would otherwise decide how the next glyph comes out.
void applySize(Realized& r) {
    // Sizes are 26.6 fixed point, hence the 64. At 72 dpi one point is one pixel, so the em values
    // can be passed as pixel sizes.
    FT_Set_Char_Size(r.face, static_cast<FT_F26Dot6>(std::lround(r.emX * 64)),
                     static_cast<FT_F26Dot6>(std::lround(r.emY * 64)), 72, 72);
    // The matrix is 16.16, where 0x10000 is 1.0, so this starts as the identity.
    FT_Matrix m{0x10000, 0, 0, 0x10000};
    if (r.italic) m.xy = static_cast<FT_Fixed>(0.2 * 0x10000);   // slant the synthetic italic
    if (r.angle != 0) {
        double c = std::cos(r.angle), s = std::sin(r.angle);
        FT_Matrix rot{static_cast<FT_Fixed>(c * 0x10000), static_cast<FT_Fixed>(-s * 0x10000),
                      static_cast<FT_Fixed>(s * 0x10000), static_cast<FT_Fixed>(c * 0x10000)};
        FT_Matrix_Multiply(&rot, &m);
        m = rot;
    }
    FT_Set_Transform(r.face, &m, nullptr);
}

// Turns a LOGFONTA into measured, cached font data, or null if no face can be opened. Failures are
// not stored here. Entries are owned through unique_ptr and never removed, so the raw pointer
// returned stays valid as the map grows.
Realized* realize(const LOGFONTA& lf) {
    static std::map<std::string, std::unique_ptr<Realized>> cache;
    // The key is the raw bytes of the whole structure, so two fonts that differ in any field get
    // separate entries. This is why CreateFontIndirectA clears the bytes after the face name's
    // terminator.
    std::string key(reinterpret_cast<const char*>(&lf), sizeof lf);
    auto it = cache.find(key);
    if (it != cache.end()) return it->second.get();
    FontFile file = fileForFace(lf.lfFaceName);
    FT_Face face = file.path.empty() ? nullptr : openFace(file);
    if (!face) return nullptr;
    auto r = std::make_unique<Realized>();
    r->face = face;
    r->family = face->family_name ? face->family_name : "";
    double upem = face->units_per_EM ? face->units_per_EM : 1000;
    auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    // Cell height comes from the OS/2 Windows ascent and descent when the font has them, otherwise
    // from the general ones. FreeType gives the descender as a negative number, hence the sign
    // change, while usWinDescent is already positive.
    double winAsc = os2 && os2->usWinAscent ? os2->usWinAscent : face->ascender;
    double winDesc = os2 && os2->usWinAscent ? os2->usWinDescent : -face->descender;
    if (winAsc + winDesc <= 0) {
        winAsc = upem * 0.88;
        winDesc = upem * 0.12;
    }
    double em;
    // A negative lfHeight is the em size itself; a positive one is the cell height and is scaled
    // down to an em. With 1000 units per em, ascent 900 and descent 300, both -20 and 24 give em
    // 20: 24 * 1000 / 1200.
    if (lf.lfHeight < 0) em = -static_cast<double>(lf.lfHeight);
    else if (lf.lfHeight > 0) em = lf.lfHeight * upem / (winAsc + winDesc);
    else em = 12;
    em = std::clamp(em, 1.0, 16384.0);
    r->emY = em;
    r->ascent = static_cast<int>(std::lround(winAsc * em / upem));
    if (lf.lfHeight > 0) {
        r->height = lf.lfHeight;
        // Descent is what remains after the rounded ascent, so ascent plus descent equals exactly
        // the cell height asked for. Rounding each one separately could miss it by a pixel.
        r->descent = r->height - r->ascent;
    } else {
        r->descent = static_cast<int>(std::lround(winDesc * em / upem));
        r->height = r->ascent + r->descent;
    }
    // The part of the cell beyond the em: a height of 24 with em 20 gives 4.
    r->internalLeading = std::max(0, r->height - static_cast<int>(std::lround(em)));
    double avgUnits = os2 && os2->xAvgCharWidth > 0 ? os2->xAvgCharWidth : upem / 2;
    double naturalAve = avgUnits * em / upem;
    // Stretches the horizontal size so that the average character becomes lfWidth pixels wide.
    // With em 20 and an average of 500 units in 1000, the natural width is 10, so an lfWidth of 12
    // gives emX 24.
    r->emX = lf.lfWidth > 0 && naturalAve > 0 ? em * lf.lfWidth / naturalAve : em;
    r->emX = std::clamp(r->emX, 1.0, 32768.0);
    r->aveWidth = lf.lfWidth > 0 ? lf.lfWidth : static_cast<int>(std::lround(naturalAve));
    r->maxWidth = static_cast<int>(std::lround(face->max_advance_width * r->emX / upem));
    r->weight = lf.lfWeight == FW_DONTCARE ? FW_NORMAL : lf.lfWeight;
    r->bold = r->weight >= 600;
    r->italic = lf.lfItalic != 0;
    r->underline = lf.lfUnderline != 0;
    r->strike = lf.lfStrikeOut != 0;
    r->aa = lf.lfQuality == ANTIALIASED_QUALITY || lf.lfQuality == CLEARTYPE_QUALITY;
    r->fixedPitch = FT_IS_FIXED_WIDTH(face) || (os2 && os2->panose[3] == 9);
    // lfEscapement is in tenths of a degree, so 900 becomes a quarter turn. The value 0 is tested
    // exactly elsewhere to choose the unturned path.
    r->angle = lf.lfEscapement / 10.0 * 3.14159265358979323846 / 180.0;
    r->underlineThick = std::max(1, static_cast<int>(std::lround(face->underline_thickness * em / upem)));
    // FreeType gives the underline position as negative below the baseline; here it becomes a
    // positive distance downwards, and at least 1 so that the line never sits on the baseline
    // itself.
    r->underlinePos = std::max(1, static_cast<int>(std::lround(-face->underline_position * em / upem)));
    r->strikePos = os2 && os2->yStrikeoutPosition > 0 ? static_cast<int>(std::lround(os2->yStrikeoutPosition * em / upem))
                                                     : r->ascent / 3;
    Realized* raw = r.get();
    cache[key] = std::move(r);
    return raw;
}

// Renders a character on first use and afterwards returns it from the font's own map. References
// into an unordered_map survive later insertions, so a caller may keep one while asking for more
// glyphs. A failed load is stored too, as a blank with zero step.
const Glyph& glyphOf(Realized& r, uint32_t cp) {
    auto it = r.glyphs.find(cp);
    if (it != r.glyphs.end()) return it->second;
    Glyph g;
    applySize(r);
    // A character the face lacks gives index 0, which draws the font's own missing-glyph shape
    // instead of failing.
    FT_UInt gi = FT_Get_Char_Index(r.face, cp);
    // The hinting target must agree with the render mode chosen below, because outlines fitted for
    // grey rendering come out uneven when drawn in one bit.
    FT_Int32 flags = r.aa ? FT_LOAD_TARGET_NORMAL : FT_LOAD_TARGET_MONO;
    if (FT_Load_Glyph(r.face, gi, FT_LOAD_DEFAULT | flags) == 0) {
        FT_GlyphSlot slot = r.face->glyph;
        // Done before the advance is read and before rendering, so the thicker strokes affect
        // both.
        if (r.bold) FT_GlyphSlot_Embolden(slot);
        // Whole pixels, so that extents add up; a turned font measures its
        // unturned advance and steps along the turned baseline.
        if (r.angle == 0) g.step = static_cast<int>((slot->advance.x + 32) >> 6);
        else g.step = static_cast<int>((slot->linearHoriAdvance + 0x8000) >> 16);
        g.advance.x = static_cast<FT_Pos>(std::lround(g.step * 64 * std::cos(r.angle)));
        g.advance.y = static_cast<FT_Pos>(std::lround(g.step * 64 * std::sin(r.angle)));
        if (FT_Render_Glyph(slot, r.aa ? FT_RENDER_MODE_NORMAL : FT_RENDER_MODE_MONO) == 0) {
            const FT_Bitmap& bm = slot->bitmap;
            g.left = slot->bitmap_left;
            g.top = slot->bitmap_top;
            g.width = static_cast<int>(bm.width);
            g.rows = static_cast<int>(bm.rows);
            g.aa = bm.pixel_mode == FT_PIXEL_MODE_GRAY;
            g.cover.resize(static_cast<size_t>(g.width) * g.rows);
            for (int y = 0; y < g.rows; ++y) {
                // Rows are pitch bytes apart, which can be more than the width needs, so the
                // address is built from pitch and not from g.width.
                const uint8_t* row = bm.buffer + static_cast<ptrdiff_t>(y) * bm.pitch;
                for (int x = 0; x < g.width; ++x) {
                    // One-bit rows hold eight pixels to a byte, leftmost in the highest bit. For x
                    // = 10 this reads byte 1 and shifts by 5.
                    uint8_t v = g.aa ? row[x] : (((row[x >> 3] >> (7 - (x & 7))) & 1) ? 255 : 0);
                    g.cover[static_cast<size_t>(y) * g.width + x] = v;
                }
            }
        }
    }
    return r.glyphs.emplace(cp, std::move(g)).first->second;
}

// UTF-16 units -> code points (a lone surrogate stands for itself).
std::u32string codePoints(const char16_t* s, int n) {
    std::u32string out;
    out.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        char32_t c = s[i];
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < n && s[i + 1] >= 0xDC00 && s[i + 1] < 0xE000) {
            // Each half carries ten bits above the 0x10000 base. D83D DE00 gives 0x10000 + (0x3D
            // << 10) + 0x200 = 0x1F600. The second unit is skipped so that it does not appear as a
            // character of its own.
            c = 0x10000 + ((c - 0xD800) << 10) + (s[i + 1] - 0xDC00);
            ++i;
        }
        out.push_back(c);
    }
    return out;
}

// The converter's capacity and count are in bytes, so the size is doubled on the way in and the
// count halved on the way out. Null, empty and unconvertible input all give an empty string, which
// callers handle as text of no characters.
std::u16string fromSjis(const char* s, int n) {
    if (!s || n <= 0) return {};
    std::u16string out(static_cast<size_t>(n) + 1, u'\0');
    int32_t count = 0;
    // A Shift-JIS byte never becomes more than one UTF-16 unit.
    if (m_aaConvSJIStoUTF16(s, n, out.data(), static_cast<int32_t>(out.size() * 2), &count) != 0) return {};
    out.resize(static_cast<size_t>(count) / 2);
    return out;
}

// A negative length means the text ends at its NUL. Only the DrawText entry points use this rule;
// TextOut and the extent calls refuse a negative length.
int sjisLength(const char* s, int n) { return n < 0 ? (s ? static_cast<int>(std::strlen(s)) : 0) : n; }
int u16Length(const char16_t* s, int n) {
    if (n >= 0) return n;
    int k = 0;
    if (s)
        while (s[k]) ++k;
    return k;
}

// The font selected in the DC, realised through the cache. Null means either that no font is
// selected or that no face could be opened, and callers report both as failure.
Realized* fontOf(DeviceContext* dc) {
    const FontData* f = dc->st.font;
    if (!f) return nullptr;
    return realize(f->log);
}

// Width in pixels of a run (unturned), character extra included.
int runWidth(Realized& r, const std::u32string& cps, int extra) {
    // Every character gets the extra, the last one included, so the widths of two runs add up to
    // the width of the joined run. The sum is kept in 64 bits until the end.
    int64_t w = 0;
    for (char32_t c : cps) w += glyphOf(r, c).step + extra;
    return static_cast<int>(w);
}

// Mixes the colour over one pixel by coverage. The limit is checked for each pixel, so glyphs may
// hang outside the target without any clipping by the caller.
void blendPixel(const Target& t, int x, int y, uint32_t colour, uint8_t cover) {
    const RECT& L = t.limit;
    if (x < L.left || x >= L.right || y < L.top || y >= L.bottom || !cover) return;
    uint32_t* p = t.px.row(y) + x;
    if (cover == 255 || t.mono) {
        *p = colour & 0xFFFFFF;
        return;
    }
    uint32_t d = *p, out = 0;
    for (int k = 0; k < 24; k += 8) {
        unsigned dc = (d >> k) & 0xFF, sc = (colour >> k) & 0xFF;
        // Adding 127 rounds to the nearest value. A channel of 200 under a colour of 0 with cover
        // 64 gives (200 * 191 + 127) / 255 = 150.
        out |= ((dc * (255u - cover) + sc * cover + 127) / 255) << k;
    }
    *p = out;
}

void fillBox(const Target& t, RECT r, uint32_t colour) {
    r = intersect(r, t.limit);
    for (int y = r.top; y < r.bottom; ++y) paintSpanSolid(t, R2_COPYPEN, colour, y, r.left, r.right);
}

// Draws a run with its reference point at device (x, y) and the DC's alignment.
void drawRun(DeviceContext* dc, Realized& r, int x, int y, const std::u32string& cps, unsigned align,
             const std::vector<bool>* underlineMask) {
    // The caller must hold engineLock and pass device coordinates. The background goes down first,
    // then glyphs, then underline and strike-out over them; another order would let the background
    // hide text. The current position is not touched here, so textOut moves it itself.
    Target t = targetOf(dc);
    if (!t.ok()) return;
    int extra = dc->st.textExtra;
    int width = runWidth(r, cps, extra);
    double c = std::cos(r.angle), s = std::sin(r.angle);
    // Offsets along the baseline (u) and down from it (v) to the pen start.
    double u = 0, v = 0;
    // TA_CENTER contains the TA_RIGHT bit, and TA_BASELINE the TA_BOTTOM bit. The wider value must
    // therefore be compared whole and first, or centred text would be taken for right-aligned.
    if ((align & TA_CENTER) == TA_CENTER) u = -width / 2.0;
    else if (align & TA_RIGHT) u = -width;
    if ((align & TA_BASELINE) == TA_BASELINE) v = 0;
    else if (align & TA_BOTTOM) v = -r.descent;
    else v = r.ascent;
    // Maps an offset along and across the baseline to device coordinates. Unturned, it is simply
    // (x + uu, y + vv). At 90 degrees, top alignment with ascent 18 starts the pen at (x + 18, y),
    // and the text runs upwards.
    auto at = [&](double uu, double vv, double* ox, double* oy) {
        // Baseline direction (c, -s) on a y-down device, "down" (s, c).
        *ox = x + uu * c + vv * s;
        *oy = y - uu * s + vv * c;
    };
    uint32_t fg = resolvePixel(dc, dc->st.textColour), bg = resolvePixel(dc, dc->st.bkColour);
    if (t.mono) {
        fg = monoPixel(fg);
        bg = monoPixel(bg);
    }
    double ox, oy;
    at(u, v, &ox, &oy);
    int left = static_cast<int>(std::lround(ox)), base = static_cast<int>(std::lround(oy));
    RECT cell{left, base - r.ascent, left + width, base + r.descent};
    RECT touched = r.angle == 0 ? cell : t.limit;
    // Glyphs can reach beyond the cell, through slant or negative bearings, so the area is widened
    // by the largest advance on both sides. A turned run is not measured and takes the whole
    // limit. beginTouch and endTouch must get the same rectangle.
    touched = intersect(RECT{touched.left - r.maxWidth, touched.top, touched.right + r.maxWidth, touched.bottom + 2},
                        t.limit);
    beginTouch(t, touched);
    // Only an unturned run gets its background filled, since the cell is an upright rectangle.
    if (dc->st.bkMode == OPAQUE && r.angle == 0) fillBox(t, cell, bg);
    FT_Vector pen{0, 0};
    for (size_t i = 0; i < cps.size(); ++i) {
        const Glyph& g = glyphOf(r, cps[i]);
        // Rounds the full position for each glyph instead of adding rounded steps, so errors do
        // not build up along a turned baseline. The pen is 26.6 with y pointing up, hence the
        // minus for device y.
        int gx = static_cast<int>(std::lround(ox + pen.x / 64.0)), gy = static_cast<int>(std::lround(oy - pen.y / 64.0));
        for (int row = 0; row < g.rows; ++row)
            for (int col = 0; col < g.width; ++col)
                blendPixel(t, gx + g.left + col, gy - g.top + row, fg, g.cover[static_cast<size_t>(row) * g.width + col]);
        int adv = g.step;
        // The bar covers the character's own step without the extra spacing, whereas the font's
        // underline further down spans the full run.
        if (r.angle == 0 && underlineMask && i < underlineMask->size() && (*underlineMask)[i])
            fillBox(t, RECT{gx, gy + r.underlinePos, gx + adv, gy + r.underlinePos + r.underlineThick}, fg);
        pen.x += g.advance.x + static_cast<FT_Pos>(extra * 64 * c);
        pen.y += g.advance.y + static_cast<FT_Pos>(extra * 64 * s);
    }
    if (r.angle == 0) {
        if (r.underline) fillBox(t, RECT{left, base + r.underlinePos, left + width, base + r.underlinePos + r.underlineThick}, fg);
        if (r.strike) fillBox(t, RECT{left, base - r.strikePos, left + width, base - r.strikePos + r.underlineThick}, fg);
    }
    endTouch(t, touched);
}

BOOL textOut(HDC hdc, int x, int y, const std::u32string& cps) {
    if (!isLiveDC(hdc)) return 0;
    DeviceContext* dc = hdc;
    // Empty text counts as success and returns before any font is looked up, so it works even when
    // none can be realised.
    if (cps.empty()) return 1;
    std::lock_guard g(engineLock);
    Realized* r = fontOf(dc);
    if (!r) return 0;
    unsigned align = dc->st.textAlign;
    // With TA_UPDATECP the caller's x and y are ignored and the text starts at the current
    // position.
    if (align & TA_UPDATECP) {
        x = dc->st.current.x;
        y = dc->st.current.y;
    }
    drawRun(dc, *r, devX(dc, x), devY(dc, y), cps, align, nullptr);
    if (align & TA_UPDATECP) {
        int w = runWidth(*r, cps, dc->st.textExtra);
        // Centred text leaves the current position where it was. Right-aligned text moves it left
        // by the run's width, other text moves it right, so the next call joins on.
        if ((align & TA_CENTER) == TA_CENTER) {
        } else if (align & TA_RIGHT) {
            dc->st.current.x -= w;
        } else {
            dc->st.current.x += w;
        }
    }
    return 1;
}

BOOL extent(HDC hdc, const std::u32string& cps, SIZE* out) {
    if (!isLiveDC(hdc) || !out) return 0;
    std::lock_guard g(engineLock);
    Realized* r = fontOf(hdc);
    if (!r) return 0;
    // The height is that of the font's cell whatever the characters are, so empty text measures 0
    // wide but still full height.
    out->cx = runWidth(*r, cps, hdc->st.textExtra);
    out->cy = r->height;
    return 1;
}

// ---- DrawText ---------------------------------------------------------------------------------
bool breakableAfter(char32_t a, char32_t b) {
    auto wide = [](char32_t c) { return c >= 0x2E80 || (c >= 0xFF61 && c <= 0xFF9F); };
    return a == U' ' || a == U'\t' || (wide(a) && b != U' ') || (wide(b) && a != U' ');
}

// text and underline run in parallel, one flag for each character. Any edit must change both,
// because the drawing loop slices them with the same indexes.
struct Line {
    std::u32string text;
    std::vector<bool> underline;
};

// Works in stages: strip prefixes, split into lines, shorten with dots, then either report the
// size or draw. Measuring and drawing share the same line list, so a DT_CALCRECT call predicts
// what a drawing call with the same flags and width will use.
int drawText(HDC hdc, const std::u16string& text, RECT* rect, unsigned format) {
    if (!isLiveDC(hdc) || !rect) return 0;
    DeviceContext* dc = hdc;
    std::lock_guard g(engineLock);
    Realized* r = fontOf(dc);
    if (!r) return 0;
    std::u32string all = codePoints(text.data(), static_cast<int>(text.size()));
    // Prefix characters: '&' underlines the next character, "&&" is one '&'.
    std::u32string chars;
    std::vector<bool> marks;
    for (size_t i = 0; i < all.size(); ++i) {
        char32_t c = all[i];
        if (c == U'&' && !(format & DT_NOPREFIX)) {
            // "&File" becomes "File" with the F marked, and "&&" becomes one unmarked '&'. A lone
            // '&' at the end of the text disappears. DT_HIDEPREFIX still removes the '&' but
            // leaves the mark off.
            if (i + 1 < all.size()) {
                ++i;
                chars.push_back(all[i]);
                marks.push_back(all[i] != U'&' && !(format & DT_HIDEPREFIX));
            }
            continue;
        }
        chars.push_back(c);
        marks.push_back(false);
    }
    int extra = dc->st.textExtra;
    int tabWidth = 8 * std::max(1, r->aveWidth);
    auto widthOf = [&](const std::u32string& s) {
        int w = 0;
        for (char32_t c : s) {
            // A tab moves to the next stop, never zero pixels. With stops every 64, a width of 70
            // goes to 128, and so does exactly 64. Widths are measured from the start of the line,
            // so a piece taken out of its line must not contain a tab.
            if (c == U'\t' && (format & DT_EXPANDTABS)) w = (w / tabWidth + 1) * tabWidth;
            else w += glyphOf(*r, c).step + extra;
        }
        return w;
    };
    int boxW = rect->right - rect->left;
    // Split into lines.
    std::vector<Line> lines;
    Line cur;
    auto flush = [&]() {
        lines.push_back(std::move(cur));
        cur = Line{};
    };
    bool single = format & DT_SINGLELINE;
    for (size_t i = 0; i < chars.size(); ++i) {
        char32_t c = chars[i];
        if (!single && (c == U'\r' || c == U'\n')) {
            // CR LF counts as one line end; a lone CR or LF also ends a line.
            if (c == U'\r' && i + 1 < chars.size() && chars[i + 1] == U'\n') ++i;
            flush();
            continue;
        }
        // A single-line text drops line ends altogether and joins the parts without a space.
        if (single && (c == U'\r' || c == U'\n')) continue;
        cur.text.push_back(c);
        cur.underline.push_back(marks[i]);
        // Checked after each added character, so the first one that overflows triggers the break.
        // The size test keeps at least one character on a line, however narrow the box is.
        if ((format & DT_WORDBREAK) && !single && widthOf(cur.text) > boxW && cur.text.size() > 1) {
            // Break at the last opportunity; a word wider than the box stays
            // whole, except as an edit control shows it: broken before the
            // character that no longer fits.
            size_t cut = 0;
            // Searches backwards so that the line keeps as much as it can. If "ab cd" overflows at
            // the d, the cut is 3: "ab " stays and is trimmed to "ab", and "cd" starts the next
            // line.
            for (size_t k = cur.text.size() - 1; k > 0; --k)
                if (breakableAfter(cur.text[k - 1], cur.text[k])) {
                    cut = k;
                    break;
                }
            if (!cut && (format & DT_EDITCONTROL)) cut = cur.text.size() - 1;
            if (cut) {
                Line rest;
                rest.text = cur.text.substr(cut);
                rest.underline.assign(cur.underline.begin() + static_cast<ptrdiff_t>(cut), cur.underline.end());
                cur.text.resize(cut);
                cur.underline.resize(cut);
                // Spaces around the break are dropped from both sides, so they affect neither
                // centring nor the left edge of the next line. The underline flags are removed
                // with them to keep the two in step.
                while (!cur.text.empty() && cur.text.back() == U' ') {
                    cur.text.pop_back();
                    cur.underline.pop_back();
                }
                while (!rest.text.empty() && rest.text.front() == U' ') {
                    rest.text.erase(0, 1);
                    rest.underline.erase(rest.underline.begin());
                }
                flush();
                cur = std::move(rest);
            }
        }
    }
    // The last line is added even when empty, so there is always at least one line and empty text
    // still has the height of one.
    flush();
    if (format & (DT_END_ELLIPSIS | DT_PATH_ELLIPSIS | DT_WORD_ELLIPSIS)) {
        for (Line& l : lines) {
            if (widthOf(l.text) <= boxW) continue;
            // Drops characters from the end until the rest fits together with the dots. In a box
            // narrower than the dots the text runs out, and the dots alone remain.
            while (!l.text.empty() && widthOf(l.text + U"...") > boxW) {
                l.text.pop_back();
                l.underline.pop_back();
            }
            l.text += U"...";
            // The dots are never underlined, and the flags grow to match the text again.
            l.underline.resize(l.text.size(), false);
        }
    }
    int lineH = r->height + ((format & DT_EXTERNALLEADING) ? r->externalLeading : 0);
    int totalH = lineH * static_cast<int>(lines.size());
    int maxW = 0;
    for (const Line& l : lines) maxW = std::max(maxW, widthOf(l.text));
    int top = rect->top;
    // Vertical placement applies only to single-line text, where there is exactly one line. In a
    // box 100 high with a line of 20, centring starts at 40.
    if (single && (format & DT_VCENTER)) top = rect->top + (rect->bottom - rect->top - lineH) / 2;
    else if (single && (format & DT_BOTTOM)) top = rect->bottom - lineH;
    // Returns before the clip is changed and before anything is drawn.
    if (format & DT_CALCRECT) {
        // The left and top stay; the right and bottom bound the text.
        rect->right = rect->left + maxW;
        rect->bottom = rect->top + totalH;
        return totalH;
    }
    // Clip to the box unless told not to.
    bool hadClip = dc->st.hasClip;
    RECT oldClip = dc->st.clip;
    if (!(format & DT_NOCLIP)) {
        // drawRun takes no clip argument, so the box is passed through the DC's own clip,
        // converted to device units and limited to the target. The old clip and flag were saved
        // above and must be put back after the loop.
        RECT box{devX(dc, rect->left), devY(dc, rect->top), devX(dc, rect->right), devY(dc, rect->bottom)};
        Target t = targetOf(dc);
        dc->st.clip = intersect(t.limit, box);
        if (isEmpty(dc->st.clip)) dc->st.clip = RECT{};
        // Set even when the intersection is empty, because an empty clip means draw nothing, while
        // no clip at all would mean draw without the box.
        dc->st.hasClip = true;
    }
    int y = top;
    for (const Line& l : lines) {
        int w = widthOf(l.text);
        int x = rect->left;
        if (format & DT_CENTER) x = rect->left + (boxW - w) / 2;
        else if (format & DT_RIGHT) x = rect->right - w;
        // Tabs: draw the pieces between them at their stops.
        size_t startIdx = 0;
        int penX = 0;
        // Runs one step past the last character so that the final piece is drawn by the same code
        // as a piece that ends at a tab.
        for (size_t k = 0; k <= l.text.size(); ++k) {
            bool tab = k < l.text.size() && l.text[k] == U'\t' && (format & DT_EXPANDTABS);
            if (k == l.text.size() || tab) {
                std::u32string piece = l.text.substr(startIdx, k - startIdx);
                std::vector<bool> um(l.underline.begin() + static_cast<ptrdiff_t>(startIdx),
                                     l.underline.begin() + static_cast<ptrdiff_t>(k));
                if (!piece.empty()) drawRun(dc, *r, devX(dc, x + penX), devY(dc, y), piece, TA_LEFT | TA_TOP, &um);
                penX += widthOf(piece);
                // The same rounding up as in widthOf, so the drawn positions agree with the
                // measured line width.
                if (tab) penX = (penX / tabWidth + 1) * tabWidth;
                startIdx = k + 1;
            }
        }
        y += lineH;
    }
    dc->st.hasClip = hadClip;
    dc->st.clip = oldClip;
    // For placed single-line text the result is the distance from the box's top to the bottom of
    // the text: 40 + 20 = 60 for a line of 20 centred in a box of 100.
    if (single && (format & (DT_VCENTER | DT_BOTTOM))) return top - rect->top + lineH;
    return totalH;
}

// ---- outlines ------------------------------------------------------------------------------
// Builds the customary outline record stream from FreeType's contours.
class OutlineWriter {
public:
    // Call moveTo first for each contour, then the segment methods, and finish() once at the end;
    // points that arrive before any moveTo are dropped. Lengths and counts are filled in
    // afterwards, so bytes is complete only after finish().
    OutlineWriter(bool cubic) : cubic_(cubic) {}
    std::vector<uint8_t> bytes;

    void moveTo(const FT_Vector& p) {
        // A new contour ends the previous one, because FreeType gives no signal of its own when a
        // contour closes.
        closeContour();
        header_ = bytes.size();
        TTPOLYGONHEADER h;
        h.dwType = TT_POLYGON_TYPE;
        h.pfxStart = fx(p);
        append(&h, sizeof h);
        last_ = p;
        record_ = kNone;
    }
    void lineTo(const FT_Vector& p) {
        point(TT_PRIM_LINE, p);
        last_ = p;
    }
    void conicTo(const FT_Vector& c, const FT_Vector& p) {
        if (!cubic_) {
            // One quadratic record per piece: its off-curve point and its end.
            record_ = kNone;
            point(TT_PRIM_QSPLINE, c);
            point(TT_PRIM_QSPLINE, p);
        } else {
            // The exact cubic form of a quadratic: each control point lies two thirds of the way
            // from an end towards the off-curve point. From 0 through 30 to 60 the controls are 20
            // and 40. This needs last_, so every segment method must update it.
            FT_Vector c1{last_.x + (2 * (c.x - last_.x)) / 3, last_.y + (2 * (c.y - last_.y)) / 3};
            FT_Vector c2{p.x + (2 * (c.x - p.x)) / 3, p.y + (2 * (c.y - p.y)) / 3};
            point(TT_PRIM_CSPLINE, c1);
            point(TT_PRIM_CSPLINE, c2);
            point(TT_PRIM_CSPLINE, p);
        }
        last_ = p;
    }
    void cubicTo(const FT_Vector& c1, const FT_Vector& c2, const FT_Vector& p) {
        point(TT_PRIM_CSPLINE, c1);
        point(TT_PRIM_CSPLINE, c2);
        point(TT_PRIM_CSPLINE, p);
        last_ = p;
    }
    void finish() { closeContour(); }

private:
    static constexpr size_t kNone = SIZE_MAX;
    bool cubic_;
    // Offsets into bytes, not pointers, because the vector may move its storage whenever it grows.
    size_t header_ = kNone;
    size_t record_ = kNone;
    uint16_t recordType_ = 0;
    FT_Vector last_{};

    static POINTFX fx(const FT_Vector& p) {
        // 26.6 -> 16.16
        auto f = [](FT_Pos v) {
            // Going from 6 to 16 fraction bits is a factor of 1024. 1.5 pixels is 96, giving
            // 0x18000: value 1, fract 0x8000. For -0.5 the result is value -1 with fract 0x8000,
            // as the fraction always counts upwards.
            int32_t w = static_cast<int32_t>(v * 1024);
            FIXED r;
            r.fract = static_cast<uint16_t>(w & 0xFFFF);
            r.value = static_cast<int16_t>(w >> 16);
            return r;
        };
        return POINTFX{f(p.x), f(p.y)};
    }
    void append(const void* p, size_t n) {
        const auto* b = static_cast<const uint8_t*>(p);
        bytes.insert(bytes.end(), b, b + n);
    }
    void point(uint16_t type, const FT_Vector& p) {
        if (header_ == kNone) return;
        // Points of the same type extend the open record, so a row of straight lines shares one. A
        // change of type starts a new record.
        if (record_ == kNone || recordType_ != type) {
            record_ = bytes.size();
            recordType_ = type;
            uint16_t head[2] = {type, 0};
            append(head, sizeof head);
        }
        POINTFX q = fx(p);
        append(&q, sizeof q);
        uint16_t count;
        // The count sits two bytes into the record, after the type. It is copied out and back with
        // memcpy because the byte buffer promises no alignment.
        std::memcpy(&count, &bytes[record_ + 2], 2);
        ++count;
        std::memcpy(&bytes[record_ + 2], &count, 2);
    }
    void closeContour() {
        if (header_ == kNone) return;
        // The header's leading size field covers the header and all its records, so it can be
        // written only once the contour is complete. Clearing header_ makes a second call
        // harmless.
        auto cb = static_cast<uint32_t>(bytes.size() - header_);
        std::memcpy(&bytes[header_], &cb, 4);
        header_ = kNone;
        record_ = kNone;
    }
};

// Joins the two halves as unsigned so that a negative value's sign bits do not spill. Value -1
// with fract 0x8000 gives 0xFFFF8000, which is -0.5 in 16.16.
int32_t fixedValue(const FIXED& f) { return static_cast<int32_t>((static_cast<uint32_t>(static_cast<uint16_t>(f.value)) << 16) | f.fract); }

DWORD glyphOutline(HDC hdc, char32_t cp, bool byIndex, unsigned format, GLYPHMETRICS* gm, DWORD size, void* buffer,
                   const MAT2* mat) {
    constexpr DWORD kError = static_cast<DWORD>(GDI_ERROR);
    if (!isLiveDC(hdc)) return kError;
    unsigned kind = format & 0x0F;
    // Only metrics, one-bit bitmaps, native outlines and Bezier outlines are produced; grey bitmap
    // formats are refused.
    if (kind > GGO_BEZIER) return kError;
    std::lock_guard g(engineLock);
    Realized* r = fontOf(hdc);
    if (!r) return kError;
    FT_Face face = r->face;
    // Order matters: applySize sets the size but also a transform, which the next call removes.
    // The transform need not be restored, because glyphOf applies its own before every load.
    applySize(*r);
    FT_Set_Transform(face, nullptr, nullptr);   // outlines come upright; the matrix below turns them
    FT_UInt gi = byIndex ? static_cast<FT_UInt>(cp) : FT_Get_Char_Index(face, cp);
    // Embedded bitmaps are excluded because the steps below embolden, slant and turn the outline
    // itself.
    FT_Int32 flags = FT_LOAD_NO_BITMAP | ((format & GGO_UNHINTED) ? FT_LOAD_NO_HINTING : FT_LOAD_DEFAULT);
    if (FT_Load_Glyph(face, gi, flags) != 0 || face->glyph->format != FT_GLYPH_FORMAT_OUTLINE) return kError;
    FT_GlyphSlot slot = face->glyph;
    if (r->bold) FT_Outline_Embolden(&slot->outline, std::max<FT_Pos>(1, static_cast<FT_Pos>(r->emY * 64 / 24)));
    if (r->italic) {
        FT_Matrix shear{0x10000, static_cast<FT_Fixed>(0.2 * 0x10000), 0, 0x10000};
        FT_Outline_Transform(&slot->outline, &shear);
    }
    if (mat) {
        // FT_Matrix lists xx, xy, yx, yy, while MAT2's eM21 is the share of y in the new x, so the
        // two middle values change places.
        FT_Matrix m{fixedValue(mat->eM11), fixedValue(mat->eM21), fixedValue(mat->eM12), fixedValue(mat->eM22)};
        FT_Outline_Transform(&slot->outline, &m);
    }
    FT_BBox box;
    FT_Outline_Get_CBox(&slot->outline, &box);
    GLYPHMETRICS m;
    // The box is widened outwards to whole pixels: the shift rounds down and adding 63 first
    // rounds up. With xMin -10 and xMax 650 in 26.6 the box runs from -1 to 11, so it is 12 wide.
    m.gmptGlyphOrigin = POINT{static_cast<int32_t>(box.xMin >> 6), static_cast<int32_t>((box.yMax + 63) >> 6)};
    m.gmBlackBoxX = static_cast<uint32_t>(std::max<FT_Pos>(1, ((box.xMax + 63) >> 6) - (box.xMin >> 6)));
    m.gmBlackBoxY = static_cast<uint32_t>(std::max<FT_Pos>(1, ((box.yMax + 63) >> 6) - (box.yMin >> 6)));
    m.gmCellIncX = static_cast<int16_t>((slot->advance.x + 32) >> 6);
    std::vector<uint8_t> out;
    if (kind == GGO_NATIVE || kind == GGO_BEZIER) {
        OutlineWriter w(kind == GGO_BEZIER);
        // The zeroed shift and delta hand the coordinates to the callbacks unchanged. The
        // callbacks return 0 because any other value would stop the walk.
        FT_Outline_Funcs funcs{};
        funcs.move_to = [](const FT_Vector* to, void* u) {
            static_cast<OutlineWriter*>(u)->moveTo(*to);
            return 0;
        };
        funcs.line_to = [](const FT_Vector* to, void* u) {
            static_cast<OutlineWriter*>(u)->lineTo(*to);
            return 0;
        };
        funcs.conic_to = [](const FT_Vector* c, const FT_Vector* to, void* u) {
            static_cast<OutlineWriter*>(u)->conicTo(*c, *to);
            return 0;
        };
        funcs.cubic_to = [](const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* u) {
            static_cast<OutlineWriter*>(u)->cubicTo(*c1, *c2, *to);
            return 0;
        };
        FT_Outline_Decompose(&slot->outline, &funcs, &w);
        w.finish();
        out = std::move(w.bytes);
    } else if (kind == GGO_BITMAP) {
        if (FT_Render_Glyph(slot, FT_RENDER_MODE_MONO) != 0) return kError;
        const FT_Bitmap& bm = slot->bitmap;
        // The rendered bitmap's own size and origin replace the estimate from the outline, so the
        // metrics describe the returned rows exactly. A blank character such as a space still
        // reports 1 by 1.
        m.gmBlackBoxX = std::max(1u, bm.width);
        m.gmBlackBoxY = std::max(1u, bm.rows);
        m.gmptGlyphOrigin = POINT{slot->bitmap_left, slot->bitmap_top};
        // Rows are padded to 32 bits: 10 pixels take 4 bytes and 40 take 8. FreeType's rows may be
        // padded differently, hence the copy row by row with the smaller of the two lengths.
        size_t pitch = ((m.gmBlackBoxX + 31) / 32) * 4;
        out.assign(pitch * m.gmBlackBoxY, 0);
        for (unsigned y = 0; y < bm.rows; ++y)
            std::memcpy(&out[y * pitch], bm.buffer + static_cast<ptrdiff_t>(y) * bm.pitch,
                        std::min<size_t>(pitch, static_cast<size_t>(std::abs(bm.pitch))));
    }
    // The metrics are filled before the buffer is looked at, so a size query and a call with too
    // small a buffer receive them as well.
    if (gm) *gm = m;
    if (kind == GGO_METRICS) return 1;
    // With no buffer the result is the number of bytes needed. For outlines a blank glyph has no
    // contours and gives 0.
    if (!buffer || size == 0) return static_cast<DWORD>(out.size());
    if (size < out.size()) return kError;
    std::memcpy(buffer, out.data(), out.size());
    return static_cast<DWORD>(out.size());
}

}  // namespace

// ---- fonts ------------------------------------------------------------------------------------------
HFONT CreateFontIndirectA(const LOGFONTA* font) {
    if (!font) return nullptr;
    auto f = std::make_unique<FontData>();
    // The font keeps its own copy, so the caller may reuse the structure. No face is opened here;
    // that waits until the font is first used for measuring or drawing.
    f->log = *font;
    f->log.lfFaceName[LF_FACESIZE - 1] = '\0';
    // Bytes after the terminator do not make a different font.
    size_t n = strnlen(f->log.lfFaceName, LF_FACESIZE);
    std::memset(f->log.lfFaceName + n, 0, LF_FACESIZE - n);
    return static_cast<HFONT>(registerObject(std::move(f)));
}

HFONT CreateFontA(int height, int width, int escapement, int orientation, int weight, unsigned italic,
                  unsigned underline, unsigned strikeOut, unsigned charSet, unsigned outPrecision,
                  unsigned clipPrecision, unsigned quality, unsigned pitchAndFamily, const char* face) {
    LOGFONTA lf;
    lf.lfHeight = height;
    lf.lfWidth = width;
    lf.lfEscapement = escapement;
    lf.lfOrientation = orientation;
    lf.lfWeight = weight;
    lf.lfItalic = static_cast<uint8_t>(italic);
    lf.lfUnderline = static_cast<uint8_t>(underline);
    lf.lfStrikeOut = static_cast<uint8_t>(strikeOut);
    lf.lfCharSet = static_cast<uint8_t>(charSet);
    lf.lfOutPrecision = static_cast<uint8_t>(outPrecision);
    lf.lfClipPrecision = static_cast<uint8_t>(clipPrecision);
    lf.lfQuality = static_cast<uint8_t>(quality);
    lf.lfPitchAndFamily = static_cast<uint8_t>(pitchAndFamily);
    // Copies at most LF_FACESIZE - 1 bytes; a longer name is cut, and CreateFontIndirectA puts the
    // terminator in the last place.
    if (face) std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
    return CreateFontIndirectA(&lf);
}

const char* FontFileForFace(const char* sjisFace) {
    // One string for each thread, so the returned pointer stays valid until the same thread calls
    // again, whatever other threads do.
    static thread_local std::string path;
    std::lock_guard g(engineLock);
    char face[LF_FACESIZE] = {};
    if (sjisFace) std::strncpy(face, sjisFace, LF_FACESIZE - 1);
    path = fileForFace(face).path;
    return path.c_str();
}

unsigned SetTextAlign(HDC dc, unsigned align) {
    if (!isLiveDC(dc)) return static_cast<unsigned>(GDI_ERROR);
    // Keeps only the alignment bits the drawing code knows and returns the previous setting so
    // that the caller can restore it.
    return std::exchange(dc->st.textAlign, align & (TA_UPDATECP | TA_CENTER | TA_BASELINE));
}

unsigned GetTextAlign(HDC dc) { return isLiveDC(dc) ? dc->st.textAlign : static_cast<unsigned>(GDI_ERROR); }

int SetTextCharacterExtra(HDC dc, int extra) {
    if (!isLiveDC(dc)) return static_cast<int>(0x80000000u);
    return std::exchange(dc->st.textExtra, extra);
}

BOOL GetTextMetricsA(HDC hdc, TEXTMETRICA* out) {
    if (!isLiveDC(hdc) || !out) return 0;
    std::lock_guard g(engineLock);
    Realized* r = fontOf(hdc);
    if (!r) return 0;
    TEXTMETRICA tm;
    tm.tmHeight = r->height;
    tm.tmAscent = r->ascent;
    tm.tmDescent = r->descent;
    tm.tmInternalLeading = r->internalLeading;
    tm.tmExternalLeading = r->externalLeading;
    tm.tmAveCharWidth = r->aveWidth;
    tm.tmMaxCharWidth = r->maxWidth;
    tm.tmWeight = r->weight;
    tm.tmItalic = r->italic;
    tm.tmUnderlined = r->underline;
    tm.tmStruckOut = r->strike;
    // In this field a set TMPF_FIXED_PITCH bit means variable pitch, despite its name, so a
    // fixed-pitch font leaves it clear.
    tm.tmPitchAndFamily = static_cast<uint8_t>((r->fixedPitch ? 0 : TMPF_FIXED_PITCH) | 0x06);   // TrueType, vector
    // fontOf has succeeded, so a font is selected and st.font is not null here. The default
    // character set is reported as Shift-JIS.
    tm.tmCharSet = hdc->st.font->log.lfCharSet == DEFAULT_CHARSET ? SHIFTJIS_CHARSET : hdc->st.font->log.lfCharSet;
    *out = tm;
    return 1;
}

int GetTextFaceA(HDC hdc, int size, char* out) {
    if (!isLiveDC(hdc)) return 0;
    std::lock_guard g(engineLock);
    Realized* r = fontOf(hdc);
    if (!r) return 0;
    // This is the family of the face actually opened, which can differ from the name asked for
    // after an alias or a substitution.
    int n = static_cast<int>(r->family.size());
    if (!out) return n + 1;
    if (size <= 0) return 0;
    // One byte is kept for the terminator: a nine-letter family in a buffer of 5 is cut to four
    // letters, and 4 is returned.
    int k = std::min(n, size - 1);
    std::memcpy(out, r->family.data(), static_cast<size_t>(k));
    out[k] = '\0';
    return k;
}

BOOL TextOutA(HDC dc, int x, int y, const char* text, int length) {
    if (length < 0 || (!text && length > 0)) return 0;
    std::u16string u = fromSjis(text, length);
    return textOut(dc, x, y, codePoints(u.data(), static_cast<int>(u.size())));
}

BOOL TextOutW(HDC dc, int x, int y, const char16_t* text, int length) {
    if (length < 0 || (!text && length > 0)) return 0;
    return textOut(dc, x, y, codePoints(text, length));
}

BOOL GetTextExtentPoint32A(HDC dc, const char* text, int length, SIZE* out) {
    if (length < 0 || (!text && length > 0)) return 0;
    std::u16string u = fromSjis(text, length);
    return extent(dc, codePoints(u.data(), static_cast<int>(u.size())), out);
}

BOOL GetTextExtentPoint32W(HDC dc, const char16_t* text, int length, SIZE* out) {
    if (length < 0 || (!text && length > 0)) return 0;
    return extent(dc, codePoints(text, length), out);
}

BOOL GetCharWidth32A(HDC hdc, unsigned first, unsigned last, int* out) {
    // The upper bound keeps each code within two bytes. The caller's array must hold last - first
    // + 1 entries.
    if (!isLiveDC(hdc) || !out || last < first || last > 0xFFFF) return 0;
    std::lock_guard g(engineLock);
    Realized* r = fontOf(hdc);
    if (!r) return 0;
    for (unsigned c = first; c <= last; ++c) {
        // A code above 0xFF is a double-byte character: lead byte high.
        const char bytes[2] = {static_cast<char>(c > 0xFF ? c >> 8 : c), static_cast<char>(c & 0xFF)};
        // For a single byte such as 0x41 only the second element is passed; 0x82A0 passes both, 82
        // then A0. A code that does not convert is measured as '?'.
        std::u16string u = fromSjis(c > 0xFF ? bytes : bytes + 1, c > 0xFF ? 2 : 1);
        char32_t cp = u.empty() ? U'?' : u[0];
        // The plain step of the character; the DC's extra spacing is not included, unlike in the
        // extent calls.
        out[c - first] = glyphOf(*r, cp).step;
    }
    return 1;
}

int DrawTextA(HDC dc, const char* text, int length, RECT* rect, unsigned format) {
    if (!text) return 0;
    int n = sjisLength(text, length);
    return drawText(dc, fromSjis(text, n), rect, format);
}

int DrawTextW(HDC dc, const char16_t* text, int length, RECT* rect, unsigned format) {
    if (!text) return 0;
    int n = u16Length(text, length);
    return drawText(dc, std::u16string(text, static_cast<size_t>(n)), rect, format);
}

}  // namespace kvui

namespace kvui {

unsigned GetOutlineTextMetricsA(HDC hdc, unsigned size, OUTLINETEXTMETRICA* out) {
    if (!isLiveDC(hdc)) return 0;
    TEXTMETRICA tm;
    // Must come before the lock below: GetTextMetricsA takes engineLock itself, and the mutex
    // cannot be locked twice by one thread.
    if (!GetTextMetricsA(hdc, &tm)) return 0;
    std::lock_guard g(engineLock);
    Realized* r = fontOf(hdc);
    if (!r) return 0;
    FT_Face face = r->face;
    std::string family = face->family_name ? face->family_name : "";
    std::string style = face->style_name ? face->style_name : "";
    std::string full = family + (style.empty() ? "" : " " + style);
    const std::string names[4] = {family, family, style, full};
    // The four names follow the structure, each with its own terminator, so the size depends on
    // the face. Callers ask with a null pointer first and then allocate that much.
    size_t need = sizeof(OUTLINETEXTMETRICA);
    for (const auto& n : names) need += n.size() + 1;
    if (!out) return static_cast<unsigned>(need);
    double upem = face->units_per_EM ? face->units_per_EM : 1000;
    double scale = r->emY / upem;
    // Converts font units to pixels with the vertical scale. With em 20 and 1000 units per em, 880
    // units become 18.
    auto px = [&](double units) { return static_cast<int32_t>(std::lround(units * scale)); };
    auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    OUTLINETEXTMETRICA o;
    o.otmSize = static_cast<uint32_t>(need);
    o.otmTextMetrics = tm;
    if (os2) std::memcpy(o.otmPanoseNumber.bytes, os2->panose, 10);
    o.otmfsSelection = os2 ? os2->fsSelection : 0;
    o.otmfsType = os2 ? os2->fsType : 0;
    o.otmEMSquare = static_cast<uint32_t>(upem);
    o.otmAscent = px(os2 ? os2->sTypoAscender : face->ascender);
    o.otmDescent = px(os2 ? os2->sTypoDescender : face->descender);
    o.otmLineGap = static_cast<uint32_t>(std::max(0, px(os2 ? os2->sTypoLineGap : 0)));
    o.otmsCapEmHeight = static_cast<uint32_t>(std::max(0, px(os2 ? os2->sCapHeight : 0)));
    o.otmsXHeight = static_cast<uint32_t>(std::max(0, px(os2 ? os2->sxHeight : 0)));
    // Font units point upwards, so the top edge takes yMax and the bottom edge yMin.
    o.otmrcFontBox = RECT{px(face->bbox.xMin), px(face->bbox.yMax), px(face->bbox.xMax), px(face->bbox.yMin)};
    o.otmMacAscent = px(face->ascender);
    o.otmMacDescent = px(face->descender);
    o.otmMacLineGap = static_cast<uint32_t>(std::max(0, px(face->height - face->ascender + face->descender)));
    o.otmusMinimumPPEM = 1;
    o.otmsStrikeoutSize = static_cast<uint32_t>(std::max(1, px(os2 ? os2->yStrikeoutSize : 0)));
    o.otmsStrikeoutPosition = px(os2 ? os2->yStrikeoutPosition : 0);
    o.otmsUnderscoreSize = px(face->underline_thickness);
    o.otmsUnderscorePosition = px(face->underline_position);
    std::vector<uint8_t> all(need, 0);
    size_t at = sizeof(OUTLINETEXTMETRICA);
    // These fields receive byte offsets from the start of the block, not addresses, so the block
    // can be copied to the caller's buffer unchanged.
    uintptr_t* fields[4] = {&o.otmpFamilyName, &o.otmpFaceName, &o.otmpStyleName, &o.otmpFullName};
    for (int i = 0; i < 4; ++i) {
        *fields[i] = at;
        std::memcpy(&all[at], names[i].c_str(), names[i].size() + 1);
        at += names[i].size() + 1;
    }
    std::memcpy(all.data(), &o, sizeof o);
    // The block is built in full and then cut to the caller's size. A buffer that holds the
    // structure but not all the names still counts as success and returns the full size needed;
    // one smaller than the structure returns 0.
    std::memcpy(out, all.data(), std::min<size_t>(size, need));
    return size < sizeof(OUTLINETEXTMETRICA) ? 0 : static_cast<unsigned>(need);
}

DWORD GetGlyphOutlineA(HDC dc, unsigned ch, unsigned format, GLYPHMETRICS* metrics, DWORD size, void* buffer,
                       const MAT2* matrix) {
    // A glyph index is not a character code, so it skips the Shift-JIS conversion.
    if (format & GGO_GLYPH_INDEX) return glyphOutline(dc, ch, true, format, metrics, size, buffer, matrix);
    char bytes[2];
    int n = 0;
    // Codes above 0xFF are double-byte characters with the lead byte in the high half: 0x82A0 is
    // sent as 82 A0, and 0x41 as the single byte 41.
    if (ch > 0xFF) bytes[n++] = static_cast<char>(ch >> 8);
    bytes[n++] = static_cast<char>(ch & 0xFF);
    std::u16string u = fromSjis(bytes, n);
    std::u32string cps = codePoints(u.data(), static_cast<int>(u.size()));
    return glyphOutline(dc, cps.empty() ? U'?' : cps[0], false, format, metrics, size, buffer, matrix);
}

DWORD GetGlyphOutlineW(HDC dc, unsigned ch, unsigned format, GLYPHMETRICS* metrics, DWORD size, void* buffer,
                       const MAT2* matrix) {
    // Only the low 16 bits are used, so a character outside the basic plane can be reached here
    // only by its glyph index.
    return glyphOutline(dc, ch & 0xFFFF, (format & GGO_GLYPH_INDEX) != 0, format, metrics, size, buffer, matrix);
}

}  // namespace kvui
