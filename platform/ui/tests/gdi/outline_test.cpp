// Outline text metrics and glyph outlines: the record stream, its curve
// kinds, sizes and design-unit scaling.
#include <cstring>
#include <vector>

#include "gdi_fixture.h"

namespace kvgditest {
namespace {

// One run of lines or curves. The points continue from the last point of the record before, or
// from the contour's start, so that starting point is not repeated here.
struct Record {
    uint16_t type;
    std::vector<std::pair<double, double>> points;
};
struct Contour {
    std::pair<double, double> start;
    std::vector<Record> records;
};

// The fraction is unsigned and always adds to the whole part, so -1.25 is stored as value -2 and
// fract 49152: -2 + 0.75.
double value(const FIXED& f) { return f.value + f.fract / 65536.0; }

// Walks the stream as a reader of the customary layout would.
std::vector<Contour> parse(const std::vector<uint8_t>& buf) {
    std::vector<Contour> out;
    size_t at = 0;
    // Stops when no whole header fits any more. Leftover bytes then show up in the final
    // comparison with the buffer size.
    while (at + sizeof(TTPOLYGONHEADER) <= buf.size()) {
        TTPOLYGONHEADER h;
        std::memcpy(&h, &buf[at], sizeof h);
        EXPECT_EQ(h.dwType, TT_POLYGON_TYPE);
        EXPECT_GE(h.cb, sizeof h);
        Contour c;
        c.start = {value(h.pfxStart.x), value(h.pfxStart.y)};
        // `cb` counts the whole contour including its header, so the end is measured from the
        // start of the header and not from the first record.
        size_t end = at + h.cb, p = at + sizeof h;
        while (p < end) {
            // A record opens with two 16-bit words, its type and its number of points, followed by
            // that many points. Copying them out avoids relying on the alignment of the byte
            // buffer.
            uint16_t head[2];
            std::memcpy(head, &buf[p], 4);
            Record r{head[0], {}};
            p += 4;
            for (int i = 0; i < head[1]; ++i, p += sizeof(POINTFX)) {
                POINTFX q;
                std::memcpy(&q, &buf[p], sizeof q);
                r.points.push_back({value(q.x), value(q.y)});
            }
            c.records.push_back(r);
        }
        // The records must fill the contour exactly; a wrong point count would carry `p` past the
        // end.
        EXPECT_EQ(p, end);
        out.push_back(c);
        at = end;
    }
    EXPECT_EQ(at, buf.size());
    return out;
}

// Owns one font at a time, selected into the DC of a small canvas. Tests call select() first and
// then query outlines. Nothing is painted, so the canvas size does not matter.
class Outline : public ::testing::Test {
protected:
    Outline() : cv_(4, 4) {}
    void select(int height) {
        if (font_) {
            // The stock font takes the place of the old one first, because a font that is still
            // selected cannot be deleted.
            SelectObject(cv_.dc(), GetStockObject(SYSTEM_FONT));
            DeleteObject(font_);
        }
        // Callers pass a negative height, which asks for that em size in pixels; a positive one
        // would mean the cell height, internal leading included.
        font_ = CreateFontA(height, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, PROOF_QUALITY, 0, "ＭＳ ゴシック");
        SelectObject(cv_.dc(), font_);
    }
    ~Outline() override {
        // This runs before cv_ is destroyed, so the DC is still there to let go of the font.
        SelectObject(cv_.dc(), GetStockObject(SYSTEM_FONT));
        DeleteObject(font_);
    }
    // Fetches an outline or bitmap in two calls: the first has no buffer and returns the size, the
    // second fills a buffer of exactly that size and must report the same number. `wide` chooses
    // whether `ch` is a UTF-16 unit or a code-page character.
    std::vector<uint8_t> outline(unsigned ch, unsigned format, GLYPHMETRICS* gm, bool wide = true) {
        MAT2 identity{};
        identity.eM11.value = 1;
        identity.eM22.value = 1;
        auto get = wide ? GetGlyphOutlineW : GetGlyphOutlineA;
        DWORD need = get(cv_.dc(), ch, format, gm, 0, nullptr, &identity);
        EXPECT_NE(need, static_cast<DWORD>(GDI_ERROR));
        std::vector<uint8_t> buf(need);
        EXPECT_EQ(get(cv_.dc(), ch, format, gm, need, buf.data(), &identity), need);
        return buf;
    }
    Canvas cv_;
    HFONT font_ = nullptr;
};

TEST_F(Outline, EmSquareHeightGivesDesignUnits) {
    select(-16);
    // The name strings follow the structure in the same block, so the needed size is larger than
    // the structure and has to be asked for.
    unsigned need = GetOutlineTextMetricsA(cv_.dc(), 0, nullptr);
    ASSERT_GT(need, sizeof(OUTLINETEXTMETRICA));
    std::vector<uint8_t> raw(need);
    auto* otm = reinterpret_cast<OUTLINETEXTMETRICA*>(raw.data());
    ASSERT_EQ(GetOutlineTextMetricsA(cv_.dc(), need, otm), need);
    ASSERT_GT(otm->otmEMSquare, 0u);
    // The name field holds an offset from the start of the block, not a usable pointer. The
    // Japanese face name asked for in select() is served by this family.
    EXPECT_STREQ(reinterpret_cast<const char*>(raw.data() + otm->otmpFamilyName), "IPAGothic");
    EXPECT_GT(otm->otmAscent, 0);
    EXPECT_LT(otm->otmDescent, 0);
    // At one pixel per design unit a half-width character advances half an
    // em and a full-width one a whole em.
    select(-static_cast<int>(otm->otmEMSquare));
    GLYPHMETRICS gm{};
    // GGO_METRICS fills just the metrics, so no buffer or matrix is needed.
    EXPECT_EQ(GetGlyphOutlineW(cv_.dc(), u'A', GGO_METRICS, &gm, 0, nullptr, nullptr), 1u);
    EXPECT_EQ(gm.gmCellIncX, static_cast<int16_t>(otm->otmEMSquare / 2));
    EXPECT_EQ(GetGlyphOutlineW(cv_.dc(), u'日', GGO_METRICS, &gm, 0, nullptr, nullptr), 1u);
    EXPECT_EQ(gm.gmCellIncX, static_cast<int16_t>(otm->otmEMSquare));
}

TEST_F(Outline, RecordKindsFollowTheFormat) {
    select(-64);
    // L is a single contour, while O and 口 have an outer and an inner one. Asking for O in both
    // formats shows that the format, not the glyph, decides the kind of curve.
    const struct {
        const char* what;
        char16_t ch;
        unsigned format;
        int contours;
        bool curves;
    } cases[] = {
        {"L, lines only", u'L', GGO_NATIVE, 1, false},
        {"O, quadratic", u'O', GGO_NATIVE, 2, true},
        {"O, cubic", u'O', GGO_BEZIER, 2, true},
        {"口, lines", u'口', GGO_NATIVE, 2, false},
    };
    for (const auto& c : cases) {
        GLYPHMETRICS gm{};
        auto contours = parse(outline(c.ch, c.format, &gm));
        EXPECT_EQ(static_cast<int>(contours.size()), c.contours) << c.what;
        bool sawCurve = false;
        for (const Contour& k : contours)
            for (const Record& r : k.records) {
                // Line records may appear in either format, even in a curved glyph, so they say
                // nothing about the curve kind.
                if (r.type == TT_PRIM_LINE) continue;
                sawCurve = true;
                if (c.format == GGO_BEZIER) {
                    EXPECT_EQ(r.type, TT_PRIM_CSPLINE) << c.what;
                    // Each cubic segment takes three points, two controls and an end, since its
                    // start is the point before it.
                    EXPECT_EQ(r.points.size() % 3, 0u) << c.what;
                } else {
                    EXPECT_EQ(r.type, TT_PRIM_QSPLINE) << c.what;
                }
                // Every point lies within the black box (curves' control
                // points of these glyphs included), y up from the baseline.
                for (auto [x, y] : r.points) {
                    EXPECT_GE(x, gm.gmptGlyphOrigin.x - 1) << c.what;
                    // The box width is unsigned. Converting it to double first keeps a negative
                    // origin from wrapping to a huge number in the sum. The extra 1 allows for the
                    // box being in whole pixels.
                    EXPECT_LE(x, gm.gmptGlyphOrigin.x + static_cast<double>(gm.gmBlackBoxX) + 1) << c.what;
                    EXPECT_LE(y, gm.gmptGlyphOrigin.y + 1.0) << c.what;
                }
            }
        EXPECT_EQ(sawCurve, c.curves) << c.what;
    }
}

TEST_F(Outline, ShiftJisCodesAndUtf16AgreeAndSmallBuffersAreRefused) {
    select(-32);
    GLYPHMETRICS a{}, w{};
    auto viaA = outline(0x93FA, GGO_NATIVE, &a, false);   // 日 in Shift-JIS
    auto viaW = outline(u'日', GGO_NATIVE, &w);
    EXPECT_EQ(viaA, viaW);
    EXPECT_EQ(a.gmBlackBoxX, w.gmBlackBoxX);
    // One byte short is enough: the call must fail outright and not hand back a cut-off outline.
    std::vector<uint8_t> tooSmall(viaW.size() - 1);
    EXPECT_EQ(GetGlyphOutlineW(cv_.dc(), u'日', GGO_NATIVE, &w, static_cast<DWORD>(tooSmall.size()), tooSmall.data(),
                               nullptr),
              static_cast<DWORD>(GDI_ERROR));
    EXPECT_EQ(GetGlyphOutlineW(nullptr, u'日', GGO_NATIVE, &w, 0, nullptr, nullptr), static_cast<DWORD>(GDI_ERROR));
}

TEST_F(Outline, MatrixTurnsTheOutline) {
    select(-64);
    GLYPHMETRICS up{}, turned{};
    outline(u'L', GGO_NATIVE, &up);
    // A quarter turn: x' = -y, y' = x.
    MAT2 quarter{};
    // With x' = eM11 * x + eM21 * y and y' = eM12 * x + eM22 * y, these two entries send (10, 0)
    // to (0, 10) and (0, 10) to (-10, 0).
    quarter.eM12.value = 1;
    quarter.eM21.value = -1;
    ASSERT_NE(GetGlyphOutlineW(cv_.dc(), u'L', GGO_NATIVE, &turned, 0, nullptr, &quarter), static_cast<DWORD>(GDI_ERROR));
    // A quarter turn swaps the width and height of the box. One pixel of slack covers rounding to
    // whole pixels.
    EXPECT_NEAR(static_cast<double>(turned.gmBlackBoxX), up.gmBlackBoxY, 1);
    EXPECT_NEAR(static_cast<double>(turned.gmBlackBoxY), up.gmBlackBoxX, 1);
}

TEST_F(Outline, BitmapRowsArePaddedToFourBytes) {
    select(-20);
    GLYPHMETRICS gm{};
    auto bits = outline(u'H', GGO_BITMAP, &gm);
    // One bit per pixel, rounded up to whole 32-bit words: a width of 10 gives 41 / 32 = 1 word or
    // 4 bytes, a width of 33 gives 2 words or 8 bytes.
    size_t pitch = ((gm.gmBlackBoxX + 31) / 32) * 4;
    EXPECT_EQ(bits.size(), pitch * gm.gmBlackBoxY);
    int set = 0;
    // Counts the set bits, so a buffer of the right size but with no glyph in it still fails.
    for (uint8_t b : bits) set += __builtin_popcount(b);
    EXPECT_GT(set, 20);
}

}  // namespace
}  // namespace kvgditest
