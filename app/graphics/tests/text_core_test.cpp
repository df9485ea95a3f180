// Text macros, glyph sources and fits, glyph faces, fonts and the layout.
#include <cmath>
#include <optional>

#include "../src/annot/glyphs.h"
#include "kvsys/clock.h"
#include "kvui/font.h"
#include "text_fixture.h"

namespace texttest {
namespace {

// Runs agTextMacros on a buffer of 512 bytes, so a capacity passed in must not exceed that. The
// result is cut by the reported count n, not by a terminating zero, and the status goes out only
// when the caller asks for it.
std::string expand(const std::string& in, int32_t capacity = 400, int32_t* status = nullptr) {
    char out[512] = {};
    int32_t n = 0;
    const int32_t s = agTextMacros(in.data(), static_cast<int32_t>(in.size()), out, capacity, &n);
    if (status) *status = s;
    return std::string(out, static_cast<size_t>(n));
}

// The clock override is process-wide state: at() sets it and TearDown clears it before the base
// class tears down, so a fixed time cannot leak into other tests.
class TextMacros : public TextTest {
protected:
    // Only hour and minute vary. The date stays 2024-03-05 and the second 7, which is where the
    // expected "03/05", "24" and ":07" come from.
    void at(int hour, int minute) {
        kvsys::CivilTime t;
        t.year = 2024, t.month = 3, t.day = 5, t.hour = hour, t.minute = minute, t.second = 7;
        kvsys::setClockOverride(kvsys::ClockOverride{kvsys::unixFromUtc(t), 0, 0});
    }
    void TearDown() override {
        kvsys::setClockOverride(std::nullopt);
        TextTest::TearDown();
    }
};

TEST_F(TextMacros, DatesTimesAndFileNames) {
    at(13, 30);
    drawingName() = "plan.v2.klv3";
    // The sign sets the padding: for March, % gives "03", & gives " 3" and $ gives "3". An unknown
    // letter or a sign at the very end stays as it is. After the lead byte \x81 the % belongs to
    // that character and starts no macro. %f drops only the last extension, so "plan.v2" keeps its
    // dot.
    const std::pair<const char*, const char*> cases[] = {
        {"%m/%d", "03/05"}, {"&m", " 3"}, {"$m", "3"},   {"%h", "01"}, {"%H", "13"},
        {"%n", "PM"},       {"%N", "\x8c\xe3"},          {"%y", "24"}, {"%Y", "36"},
        {"%f", "plan.v2"},  {"%F", "plan.v2.klv3"},      {"$x", "$x"}, {"ab%", "ab%"},
        {"\x81%m", "\x81%m"}, {"%M:%S", "30:07"},
    };
    for (const auto& [in, want] : cases) EXPECT_EQ(expand(in), want) << in;
    // Half past noon is the edge of the 12-hour clock: %h must give 12, not 00, and the half of
    // the day is already PM.
    at(12, 30);
    EXPECT_EQ(expand("%h %n %N"), "12 PM \x8c\xe3");
    at(9, 5);
    EXPECT_EQ(expand("%n%N&h"), "AM\x91\x4f 9");
}

TEST_F(TextMacros, ShortOutputFails) {
    at(13, 30);
    int32_t s = 0;
    // Cleared first, so the 1 read below must come from this call. "03/05" needs five bytes and
    // gets four.
    azerr = 0;
    expand("%m/%d", 4, &s);
    EXPECT_EQ(s, 1);
    EXPECT_EQ(azerr, 1);
}

class TextGlyphs : public TextTest {};

TEST_F(TextGlyphs, CubicChainsFlattenInFiveSteps) {
    const double cp[] = {0, 0, 0, 3, 3, 3, 3, 0, 3, -3, 0, -3, 0, 0};
    double out[40];
    int32_t w = 0;
    ASSERT_EQ(agCubicToPoints(cp, 4, out, 40, &w), 0);
    // One segment gives five points, at t = 0, 1/4, 1/2, 3/4 and 1, hence ten values. At t = 1/2
    // the points (0,0), (0,3), (3,3), (3,0) give x = (0 + 0 + 9 + 3) / 8 = 1.5 and y = (0 + 9 + 9
    // + 0) / 8 = 2.25.
    ASSERT_EQ(w, 10);
    const double want[] = {0, 0, 0.46875, 1.6875, 1.5, 2.25, 2.53125, 1.6875, 3, 0};
    for (int i = 0; i < 10; ++i) EXPECT_DOUBLE_EQ(out[i], want[i]) << i;
    ASSERT_EQ(agCubicToPoints(cp, 7, out, 40, &w), 0);
    // Seven control points are two segments sharing the fourth point. The join is written once: 5
    // + 4 = 9 points, 18 values.
    EXPECT_EQ(w, 18);
    // A chain needs 3k + 1 control points, so six are refused with 2. The next call has a valid
    // chain but room for nine of its ten values, which gives 1.
    EXPECT_EQ(agCubicToPoints(cp, 6, out, 40, &w), 2);
    EXPECT_EQ(agCubicToPoints(cp, 4, out, 9, &w), 1);
    double tan[40];
    ASSERT_EQ(agCubicToPointsTan(cp, 4, out, tan, 40, &w), 0);
    EXPECT_DOUBLE_EQ(tan[0], 0);
    EXPECT_DOUBLE_EQ(tan[1], 9);   // 3 (P1 - P0)
    EXPECT_DOUBLE_EQ(tan[8], 0);
    EXPECT_DOUBLE_EQ(tan[9], -9);  // 3 (P3 - P2)
}

TEST_F(TextGlyphs, QuadraticChainsUseImpliedPoints) {
    double cp[] = {0, 0, 2, 2, 4, 0};
    double out[40];
    int32_t w = 0;
    ASSERT_EQ(agQuadraticToPoints(cp, 3, out, 40, &w), 0);
    EXPECT_EQ(w, 10);
    // The third of the five points is the curve at t = 1/2: (0 + 2 * 2 + 4) / 4 = 2 across and (0
    // + 2 * 2 + 0) / 4 = 1 up.
    EXPECT_DOUBLE_EQ(out[4], 2);
    EXPECT_DOUBLE_EQ(out[5], 1);
    EXPECT_EQ(agQuadraticToPoints(cp, 2, out, 40, &w), 2);
}

TEST_F(TextGlyphs, StrokeFontStore) {
    // The font must be configured before kind 2 is selected, because selecting it without a font
    // opens nothing and selecting the same kind again does not retry.
    useStrokeFont();
    agFontSelect(2);
    EXPECT_EQ(agFontEmSize(), 63);
    EXPECT_NE(agTextFontState.handle, 0);
    double pts[64];
    int32_t counts[8], values = 0, contours = 0;
    ASSERT_EQ(agGlyphContours("H", pts, 64, &values, counts, 8, &contours), 0);
    EXPECT_EQ(values, 12);
    EXPECT_EQ(contours, 3);
    // "H" has three strokes of two points. Room for two contours gives 4 and room for eight of the
    // twelve values gives 3. The failed call also sets both counts to 0, so no partial glyph is
    // reported.
    EXPECT_EQ(agGlyphContours("H", pts, 64, &values, counts, 2, &contours), 4);
    EXPECT_EQ(values, 0);
    EXPECT_EQ(contours, 0);
    EXPECT_EQ(agGlyphContours("H", pts, 8, &values, counts, 8, &contours), 3);
    ASSERT_EQ(agGlyphContours("B", pts, 64, &values, counts, 8, &contours), 0);
    // Success with no values is a valid answer, so a caller has to look at the counts as well as
    // the status.
    EXPECT_EQ(values, 0);
    // UTF-16 goes through Shift-JIS.
    ASSERT_EQ(agGlyphContoursW("A\0", pts, 64, &values, counts, 8, &contours), 0);
    EXPECT_EQ(values, 4);
}

TEST_F(TextGlyphs, OddStrokeCopiesEveryValue) {
    const std::string font = dir_.path().string() + "/odd.vfd";
    const std::string work = dir_.path().string() + "/odd.wrk";
    // The temporary stream closes at the end of this statement, which leaves an empty work file in
    // place before the store is opened.
    std::ofstream(work, std::ios::binary);
    ASSERT_EQ(m_befopn(font.c_str(), work.c_str(), "OI", "OVER"), 0);
    Words g;
    stroke(g, {1, 2, 3, 4, 5, 6, 7});
    ASSERT_EQ(m_bemput("7", g.data(), static_cast<int32_t>(g.size())), 0);
    ASSERT_EQ(m_befcls(1, 1), 0);
    Config::get().vecfont = font;
    agFontSelect(2);
    double pts[16];
    int32_t counts[2], values = 0, contours = 0;
    ASSERT_EQ(agStrokeGlyph("7", pts, 16, &values, counts, 2, &contours), 0);
    // Seven values make three whole points, yet all seven are copied. The value count can
    // therefore be one more than twice the sum of the point counts.
    EXPECT_EQ(counts[0], 3);
    EXPECT_EQ(values, 7);
}

TEST_F(TextGlyphs, CharactersTheFontLacksDrawItsMissingBox)
{
    const std::string font = dir_.path().string() + "/box.vfd";
    const std::string work = dir_.path().string() + "/box.wrk";
    std::ofstream(work, std::ios::binary);
    ASSERT_EQ(m_befopn(font.c_str(), work.c_str(), "OI", "OVER"), 0);
    // Only these glyphs are stored. The box spans x 10 to 53 and y 3 to 60 in five points. The
    // blank is stored with no strokes, so that a character the font holds but draws as nothing can
    // be told from one it lacks.
    Words box, blank, a;
    stroke(box, {10, 3, 10, 60, 53, 60, 53, 3, 10, 3});
    stroke(blank, {});
    stroke(a, {0, 0, 31.5, 63});
    ASSERT_EQ(m_bemput("", box.data(), static_cast<int32_t>(box.size())), 0);  // code 0: the box
    ASSERT_EQ(m_bemput(" ", blank.data(), static_cast<int32_t>(blank.size())), 0);
    ASSERT_EQ(m_bemput("A", a.data(), static_cast<int32_t>(a.size())), 0);
    ASSERT_EQ(m_befcls(1, 1), 0);
    Config::get().vecfont = font;
    agFontSelect(2);

    struct Case {
        const char* character;
        bool wide;
        int32_t contours;
        double secondX;  // x of the box's second point: 10, or 5 in a half-width cell
    };
    // A half-width character gets the box with x halved, 10 to 5, and y unchanged. The é and '?'
    // rows must differ: é has no Shift-JIS form and takes the full-width box, while '?' is an
    // ordinary half-width character that the font lacks.
    const Case cases[] = {
        {"\x88\x9f", false, 1, 10},  // 亜, full width
        {"B", false, 1, 5},          // half width: the box in half the width
        {"\xB1", false, 1, 5},       // half-width katakana
        {"A", false, 1, 31.5},       // in the font: its own glyph
        {" ", false, 0, 0},          // a blank the font holds: nothing
        {"\xe9\x00", true, 1, 10},   // é: no Shift-JIS form
        {"\x9f\x4e", true, 1, 10},   // U+4E9F (亟) in Shift-JIS, not in the font
        {"?\x00", true, 1, 5},       // '?' itself, not in the font
        {"A\x00", true, 1, 31.5},
    };
    for (const auto& c : cases) {
        double pts[64];
        // Starting at -1 makes the blank's row meaningful: the call has to write the zeros itself.
        int32_t counts[8], values = -1, contours = -1;
        const int32_t st = c.wide ? agGlyphContoursW(c.character, pts, 64, &values, counts, 8, &contours)
                                  : agGlyphContours(c.character, pts, 64, &values, counts, 8, &contours);
        ASSERT_EQ(st, 0) << c.character;
        ASSERT_EQ(contours, c.contours) << c.character;
        if (contours == 0) {
            EXPECT_EQ(values, 0);
            continue;
        }
        // 31.5 marks the rows that expect the glyph "A", with two points and so four values. The
        // other rows that get this far expect the box, with five points and ten values.
        EXPECT_EQ(values, c.secondX == 31.5 ? 4 : 10) << c.character;
        EXPECT_DOUBLE_EQ(pts[2], c.secondX) << c.character;
        EXPECT_DOUBLE_EQ(pts[3], c.secondX == 31.5 ? 63 : 60) << c.character;
    }
    // The text of the glyph path pieces takes the box too.
    double pts[64];
    int32_t counts[8], values = 0, contours = 0;
    EXPECT_EQ(agStrokeGlyph("\x88\x9f", pts, 64, &values, counts, 8, &contours), 0);
    EXPECT_EQ(contours, 1);
    EXPECT_EQ(agStrokeGlyph("\x88\x9f", pts, 64, &values, counts, 0, &contours), 4);
}

TEST_F(TextGlyphs, NoStoreFailsStrokeTexts) {
    agFontSelect(2);
    double pts[16];
    int32_t counts[2], values = 0, contours = 0;
    EXPECT_EQ(agGlyphContours("A", pts, 16, &values, counts, 2, &contours), 5);
    EXPECT_EQ(agStrokeGlyph("A", pts, 16, &values, counts, 2, &contours), 5);
}

// An outline buffer in the platform's layout, built by hand.
struct OutlineBuffer {
    std::vector<unsigned char> b;
    // Low byte first, whatever the byte order of the machine running the test. In fixed() the
    // 16-bit fraction precedes the whole part, and the fraction is always zero here.
    void u16(int v) { b.push_back(v & 0xFF), b.push_back((v >> 8) & 0xFF); }
    void u32(uint32_t v) { u16(v & 0xFFFF), u16(v >> 16); }
    void fixed(int v) { u16(0), u16(v & 0xFFFF); }
};

// Points are summed over all record calls, so the test holds whether the walker hands over a long
// record whole or in pieces.
struct Collect : kv::annot::OutlineVisitor {
    int starts = 0, records = 0, points = 0;
    bool start(double, double) override { return ++starts, true; }
    bool record(uint16_t, const double*, int32_t n) override { return ++records, points += n, true; }
    bool end() override { return true; }
};

TEST_F(TextGlyphs, LongCurveRecordsFlattenInPieces) {
    // One contour: start, then a cubic record of 31 segments (93 points).
    OutlineBuffer o;
    // The size covers the contour header (16 bytes: size, type and start point), the record header
    // (4) and 93 points of 8 bytes, 764 in total. It has to match the buffer's length for the walk
    // to accept the contour.
    const uint32_t cb = 16 + 4 + 93 * 8;
    o.u32(cb), o.u32(24), o.fixed(0), o.fixed(0);
    o.u16(3), o.u16(93);
    for (int i = 1; i <= 93; ++i) o.fixed(i), o.fixed(i % 3);
    Collect c;
    kv::annot::walkOutline(o.b, c);
    EXPECT_EQ(c.starts, 1);
    EXPECT_EQ(c.points, 93);
    // A damaged size stops the walk instead of reading past the buffer.
    OutlineBuffer bad = o;
    // The two low bytes turn the size 764 into 65535, far past the end of the buffer. The walk has
    // to notice this before it reports a start.
    bad.b[0] = 0xFF, bad.b[1] = 0xFF;
    Collect d;
    kv::annot::walkOutline(bad.b, d);
    EXPECT_EQ(d.starts, 0);
}

TEST_F(TextGlyphs, FitScalesMirrorsTurnsAndRotates) {
    TextSpec s;
    s.dir = 2;
    Words e = textElement(s);
    // Set by hand because no font is selected here. With an em of 63, a width or height of 63 or
    // -63 scales by exactly 1 or -1, which keeps the expected values below simple.
    agTextMetrics.emSize = 63;
    double p[2] = {0, 0};
    int32_t counts[1] = {1};
    agGlyphFit(e.data(), "-", 1, p, counts, 1, 2);
    EXPECT_NEAR(p[0], 34.65, 1e-12);
    EXPECT_NEAR(p[1], 3.15, 1e-12);
    // w < 0 < h reverses the contour; both negative turn without reversal.
    s.dir = 0;
    // Mirroring x alone flips the turning sense of a contour, so the point order is reversed to
    // restore it. The old last point (10, 10) comes first, with x = 31.5 - 10. The shift is 31.5
    // because "A" fills half of the 63 wide cell.
    s.width = -63;
    e = textElement(s);
    double q[6] = {0, 0, 10, 0, 10, 10};
    int32_t c3[1] = {3};
    agGlyphFit(e.data(), "A", 1, q, c3, 1, 6);
    EXPECT_DOUBLE_EQ(q[0], -10 + 31.5);
    EXPECT_DOUBLE_EQ(q[4], 31.5);
    // Two mirrorings make a half turn, which keeps the turning sense, so the points stay in order:
    // (0, 0) goes to (31.5, 63) and the third point's y is 63 - 10 = 53.
    s.height = -63;
    e = textElement(s);
    double r[6] = {0, 0, 10, 0, 10, 10};
    agGlyphFit(e.data(), "A", 1, r, c3, 1, 6);
    EXPECT_DOUBLE_EQ(r[0], 31.5);
    EXPECT_DOUBLE_EQ(r[1], 63);
    EXPECT_DOUBLE_EQ(r[5], 53);
    // Rotation keeps the box centre.
    s = TextSpec{};
    s.rotation = 90;
    e = textElement(s);
    double t[4] = {0, 0, 20, 10};
    int32_t c2[1] = {2};
    agGlyphFit(e.data(), "A", 1, t, c2, 1, 4);
    EXPECT_NEAR((t[0] + t[2]) / 2, 10, 1e-9);
    EXPECT_NEAR((t[1] + t[3]) / 2, 5, 1e-9);
    EXPECT_NEAR(std::fabs(t[3] - t[1]), 20, 1e-5);
}

class GlyphFaces : public TextTest {};

TEST_F(GlyphFaces, HolesAreBridgedIntoOneFace) {
    // The outer square runs counter-clockwise and the hole clockwise. The second pass reverses
    // both, so the result must depend on their opposite senses and not on which one is clockwise.
    const double square[] = {0, 0, 10, 0, 10, 10, 0, 10};
    const double hole[] = {2, 2, 2, 4, 4, 4, 4, 2};
    for (bool reversed : {false, true}) {
        Words pts(square, square + 8);
        pts.insert(pts.end(), hole, hole + 8);
        if (reversed) {
            for (int c = 0; c < 2; ++c)
                for (int i = 0, j = 3; i < j; ++i, --j)
                    std::swap(pts[8 * c + 2 * i], pts[8 * c + 2 * j]), std::swap(pts[8 * c + 2 * i + 1], pts[8 * c + 2 * j + 1]);
        }
        const int32_t counts[] = {4, 4};
        Words out(100);
        int32_t w = 0;
        ASSERT_EQ(agsmoj(pts.data(), counts, 2, out.data(), 100, &w), 0);
        // The face is a header plus one inner polygon of 1 + 20 words. Its ten points are the four
        // outer ones, the four of the hole and two repeated, because the bridge is walked in and
        // back out.
        ASSERT_EQ(w, 22) << reversed;
        EXPECT_EQ(code(&out[0]), 10026);
        EXPECT_EQ(count(&out[0]), 21);
        EXPECT_EQ(code(&out[1]), 10008);
        EXPECT_EQ(count(&out[1]), 20);
    }
    // A clockwise contour that nothing encloses is dropped.
    Words lone(square, square + 8);
    for (double v : hole) lone.push_back(v + 20);
    const int32_t two[] = {4, 4}, one[] = {4};
    Words out(100);
    int32_t w = 5;
    ASSERT_EQ(agsmoj(lone.data(), two, 2, out.data(), 100, &w), 0);
    // Only the square is left: two headers and eight coordinates. The same ten words are why a
    // room of nine fails below, and that failure also resets the count to 0.
    EXPECT_EQ(w, 10);
    Words sq(square, square + 8);
    EXPECT_EQ(agsmoj(sq.data(), one, 1, out.data(), 9, &w), 1);
    EXPECT_EQ(w, 0);
}

class TextFonts : public TextTest {};

TEST_F(TextFonts, StrokeStoreOpensOnceAndRetriesAfterTrueType) {
    agFontSelect(2);  // no VECFONT yet: nothing opened
    EXPECT_EQ(agTextFontState.handle, 0);
    useStrokeFont();
    // Kind 2 is already current, so this call returns without looking at the new setting. Going
    // through kind 1 and back is what makes the store open.
    agFontSelect(2);  // same kind: nothing at all
    EXPECT_EQ(agTextFontState.handle, 0);
    agFontSelect(1);
    agFontSelect(2);
    EXPECT_NE(agTextFontState.handle, 0);
    EXPECT_FALSE(Config::get().work.empty());
    EXPECT_EQ(Config::get().work.rfind(Config::get().temporary, 0), 0u);
}

TEST_F(TextFonts, FaceNamesUpToThirtyOneBytes) {
    startFonts();
    ASSERT_NE(agTextFontState.fontDc, nullptr);
    EXPECT_GT(agFontEmSize(), 63);
    // Read before either name is set. The 32-byte name is refused and leaves the stored length at
    // 31, and the em size stays the same throughout.
    const int32_t em = agFontEmSize();
    const std::string name31(31, 'x'), name32(32, 'y');
    agTrueTypeFontSet(name31.data(), 31, 0, 0);
    EXPECT_EQ(agTextFontState.faceNameLength, 31);
    agTrueTypeFontSet(name32.data(), 32, 0, 0);
    EXPECT_EQ(agTextFontState.faceNameLength, 31);
    EXPECT_EQ(agFontEmSize(), em);
}

TEST_F(TextFonts, SameFaceTwiceKeepsOneFont) {
    startFonts();
    const char face[] = "IPAGothic";
    agTrueTypeFontSet(face, 9, 0, 400);
    const kvui::HGDIOBJ first = kvui::GetCurrentObject(agTextFontState.fontDc, kvui::OBJ_FONT);
    agTrueTypeFontSet(face, 9, 0, 400);
    EXPECT_EQ(kvui::GetCurrentObject(agTextFontState.fontDc, kvui::OBJ_FONT), first);
    agTrueTypeFontSet(face, 9, 0, 700);
    kvui::TEXTMETRICA tm;
    ASSERT_TRUE(kvui::GetTextMetricsA(agTextFontState.fontDc, &tm));
    EXPECT_EQ(tm.tmWeight, 700);
    char family[64] = {};
    kvui::GetTextFaceA(agTextFontState.fontDc, sizeof family, family);
    EXPECT_EQ(std::string(family), "IPAGothic");
}

TEST_F(TextFonts, KindThreeGetsItsOwnEmSquare) {
    startFonts();
    useStrokeFont();
    agFontSelect(2);
    EXPECT_EQ(agFontEmSize(), 63);
    agFontSelect(3);
    agTrueTypeFontSet("IPAMincho", 9, 0, 0);
    // The stroke font's 63 must not survive the switch to kind 3. Ascent and descent must differ
    // as well, since the layout divides by their difference.
    EXPECT_GT(agFontEmSize(), 63);
    EXPECT_NE(agTextMetrics.ascent, agTextMetrics.descent);
}

class TextLayout : public TextTest {
protected:
    void SetUp() override {
        TextTest::SetUp();
        startFonts();
    }
    // Lays the element out with a fixed-pitch TrueType font.
    int32_t run(const TextSpec& s, std::vector<int32_t>& cls, Words& pos, double* box = nullptr) {
        Words e = textElement(s);
        cls.assign(s.text.size() + 1, -1);
        pos.assign(2 * s.text.size() + 2, 0);
        int32_t n = -1;
        double b[2] = {-1, -1};
        EXPECT_EQ(agmojnP(e.data(), cls.data(), b, pos.data(), static_cast<int32_t>(s.text.size()) + 1, &n), 0);
        if (box) box[0] = b[0], box[1] = b[1];
        return n;
    }
    TextSpec fixedPitch() {
        TextSpec s;
        s.flags = 1;
        s.font = "IPAGothic";
        s.height = 8, s.width = 10, s.spacing = 1;
        return s;
    }
};

TEST_F(TextLayout, EmptyAndControlOnly) {
    std::vector<int32_t> cls;
    Words pos;
    TextSpec s = fixedPitch();
    EXPECT_EQ(run(s, cls, pos), 0);
    s.text = "\r\n";
    // Line-break characters count as laid-out characters of class 0, so positions stay indexed by
    // character of the text, controls included.
    EXPECT_EQ(run(s, cls, pos), 2);
    EXPECT_EQ(cls[0], 0);
    EXPECT_EQ(cls[1], 0);
}

TEST_F(TextLayout, FixedPitchHorizontalBothDirections) {
    std::vector<int32_t> cls;
    Words pos;
    double box[2];
    TextSpec s = fixedPitch();
    s.text = "ab";
    ASSERT_EQ(run(s, cls, pos, box), 2);
    ASSERT_EQ(agTextMetrics.proportional, 0);
    const double H = 8, A = agTextMetrics.ascent, D = agTextMetrics.descent;
    EXPECT_DOUBLE_EQ(pos[0], 0);
    // A half-width character takes half of the width 10, and the spacing adds 1, so the second
    // starts at 5 + 1 = 6. The spacing is not added after the last one, which makes the box 5 + 1
    // + 5 = 11 wide.
    EXPECT_DOUBLE_EQ(pos[2], 6);
    EXPECT_DOUBLE_EQ(box[0], 11);
    EXPECT_DOUBLE_EQ(box[1], 8);
    EXPECT_DOUBLE_EQ(pos[1], -H - H * D / (A - D));
    s.dir = 1;
    ASSERT_EQ(run(s, cls, pos), 2);
    // Direction 1 keeps the same two places but fills them from the other end, so the first
    // character stands at 6.
    EXPECT_DOUBLE_EQ(pos[0], 6);
    EXPECT_DOUBLE_EQ(pos[2], 0);
}

TEST_F(TextLayout, NarrowBoxWrapsEveryCharacter) {
    std::vector<int32_t> cls;
    Words pos;
    TextSpec s = fixedPitch();
    s.code = 44, s.fit = 0, s.boxW = 2, s.boxH = 100, s.text = "abc";
    ASSERT_EQ(run(s, cls, pos), 3);
    // Each character is 5 wide and the box only 2, so each one starts a new line, a text height of
    // 8 lower.
    EXPECT_DOUBLE_EQ(pos[3] - pos[1], -8);
    EXPECT_DOUBLE_EQ(pos[5] - pos[3], -8);
    // The wrap test runs before the first character: line 1 stays empty.
    s.text = "a";
    Words one;
    ASSERT_EQ(run(s, cls, one), 1);
    s.boxW = 100;
    Words wide;
    ASSERT_EQ(run(s, cls, wide), 1);
    EXPECT_DOUBLE_EQ(one[1] - wide[1], -8);
}

TEST_F(TextLayout, SpreadLinesVertically) {
    std::vector<int32_t> cls;
    Words pos;
    TextSpec s = fixedPitch();
    s.code = 44, s.fit = 0, s.boxW = 100, s.boxH = 60, s.valign = 3;
    s.text = "a\r\nb\r\nc";
    ASSERT_EQ(run(s, cls, pos), 7);
    const double f = -(60 - (16 + 8));  // free space, sign reversed below the origin
    EXPECT_NEAR(pos[1] - pos[1], 0, 1e-12);
    // Three lines of 8 in a box of 60 leave 36 free, shared between two gaps of 18. Adding back
    // the 8 and 16 of ordinary line steps leaves -18 and -36. Index 7 is the y of "b", the fourth
    // character, as "\r\n" takes two places.
    EXPECT_NEAR((pos[7] + 8) - pos[1], f / 2, 1e-9);
    EXPECT_NEAR((pos[13] + 16) - pos[1], f, 1e-9);
}

TEST_F(TextLayout, CapacityIsChecked) {
    TextSpec s = fixedPitch();
    s.text = "abcd";
    Words e = textElement(s);
    int32_t cls[2];
    double pos[4];
    int32_t n = 0;
    // Both arrays have room for exactly two of the four characters, so the call must stop with 1
    // and not write past them.
    EXPECT_EQ(agmojnPTwin(e.data(), cls, pos, 2, &n), 1);
}

TEST_F(TextLayout, FrameCorners) {
    TextSpec s = fixedPitch();
    s.width = 10, s.height = 5, s.spacing = 0;
    Words e = textElement(s);
    double c[12];
    ASSERT_EQ(agmojnR(e.data(), c), 0);
    // Corners run from bottom left to bottom right, top right and top left, with the origin at the
    // top left and z = 0. The width is 10 / 2 = 5 for a half-width cell.
    const double want[12] = {0, -5, 0, 5, -5, 0, 5, 0, 0, 0, 0, 0};
    for (int i = 0; i < 12; ++i) EXPECT_DOUBLE_EQ(c[i], want[i]) << i;
    // Vertical, two full-width columns: W = (5 + 2) + 5 + 10 = 22.
    s.dir = 3, s.lineSpacing = 2;
    s.text = "\x82\xa0\r\n\x82\xa2";
    e = textElement(s);
    ASSERT_EQ(agmojnR(e.data(), c), 0);
    EXPECT_DOUBLE_EQ(c[3] - c[0], 22);
}

}  // namespace
}  // namespace texttest
