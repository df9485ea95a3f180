// Text generation, old-format and simple texts, texts as path pieces.
#include <cmath>

#include "../src/annot/glyphs.h"
#include "graphics/boxes.h"
#include "text_fixture.h"

namespace texttest {
namespace {

// Runs text elements through the generators and checks the words they write, often by exact size
// and position. The fixture starts the fonts and names the small stroke font; run then calls
// agmojn and returns the words used, or none on failure. Results are read by their heads, a code
// and a count of the words that follow: 154 heads a text group with two axes, 6 a line, 25 a face
// and 68 a background. Tests that switch options rely on the base fixture resetting the engine
// between them.
class TextGeneration : public TextTest {
protected:
    void SetUp() override
    {
        TextTest::SetUp();
        startFonts();
        useStrokeFont();
    }
    Words run(const Words& e, int32_t* status = nullptr, int32_t room = 4000)
    {
        Words out(static_cast<size_t>(room));
        int32_t w = -1;
        const int32_t s = agmojn(e.data(), out.data(), room, &w);
        if (status) *status = s;
        else EXPECT_EQ(s, 0);
        // After a failure w may still be -1, so it serves as a size just on success.
        out.resize(s == 0 ? static_cast<size_t>(w) : 0);
        return out;
    }
};

TEST_F(TextGeneration, StrokeTextInATextGroup)
{
    TextSpec s;
    s.text = "A";
    const Words out = run(textElement(s));
    ASSERT_EQ(out.size(), 14u);
    EXPECT_EQ(code(&out[0]), 154);
    EXPECT_EQ(count(&out[0]), 13);
    EXPECT_EQ(out[2], 1);  // Y axis
    EXPECT_EQ(out[4], 1);  // X axis
    EXPECT_EQ(code(&out[7]), 6);
    EXPECT_EQ(count(&out[7]), 6);
    // Baseline: the glyph origin rises by 1/7 of the height over the cell bottom.
    const double want[6] = {0, -54, 0, 31.5, 9, 0};
    // The cell hangs below the origin, from -63 to 0. The glyph origin is 63/7 = 9 above its
    // bottom, at -54, so the point at glyph height 63 lands at 9.
    for (int i = 0; i < 6; ++i) EXPECT_DOUBLE_EQ(out[8 + i], want[i]) << i;
}

TEST_F(TextGeneration, BlanksAndTextlessBoxes)
{
    TextSpec s;
    s.text = "  B";
    EXPECT_TRUE(run(textElement(s)).empty());
    s.code = 44;
    s.text.clear();
    s.textLength = -3;
    const Words e = textElement(s);
    const Words copy = run(e);
    ASSERT_EQ(copy.size(), e.size());
    // Compared as bytes: on a little-endian machine the word holding length -3 reads as a NaN,
    // which as a double is unequal even to itself.
    EXPECT_EQ(std::memcmp(copy.data(), e.data(), 8 * e.size()), 0);
}

// A drawing read on a machine without the stroke store keeps its texts: the
// display deletes the figure of a text that fails to generate.
TEST_F(TextGeneration, AStrokeTextWithoutItsStoreIsBlankNotAFailure)
{
    agTextFontStop();
    Config::get().vecfont = dir_.path().string() + "/missing.vfd";
    agTextFontStart();
    TextSpec s;
    s.text = "AH";
    int32_t status = -1;
    EXPECT_TRUE(run(textElement(s), &status).empty());
    EXPECT_EQ(status, 0);
}

TEST_F(TextGeneration, FrameShapeOnlyOfAFixedBox)
{
    TextSpec s;
    s.code = 44, s.text = "A", s.boxW = 100, s.boxH = 50, s.fit = 0, s.ref = 5;
    // With option 34 the result is the frame shape without a text group: two heads, four corners
    // and a normal make 1 + 1 + 12 + 3 = 17 words.
    agSetIntOption(34, 1);
    const Words out = run(textElement(s));
    ASSERT_EQ(out.size(), 17u);
    EXPECT_EQ(code(&out[0]), 25);
    EXPECT_EQ(count(&out[0]), 16);
    EXPECT_EQ(code(&out[1]), 8);
    EXPECT_EQ(count(&out[1]), 12);
    // Reference 5 centres the 100 by 50 box on the origin, so it reaches 50 and 25 to each side;
    // the corners run counterclockwise about the normal (0, 0, 1).
    const double want[15] = {-50, -25, 0, 50, -25, 0, 50, 25, 0, -50, 25, 0, 0, 0, 1};
    for (int i = 0; i < 15; ++i) EXPECT_DOUBLE_EQ(out[2 + i], want[i]) << i;
}

// Shoelace sum over the x and y of packed x, y, z points; the remainder joins the last point to
// the first. A positive area means counterclockwise seen from +z.
double signedArea(const double* p, int32_t n)
{
    double a = 0;
    for (int32_t i = 0; i < n; ++i) {
        const double* q = p + 3 * i;
        const double* r = p + 3 * ((i + 1) % n);
        a += q[0] * r[1] - r[0] * q[1];
    }
    return a / 2;
}

TEST_F(TextGeneration, MirroredFramesReverseFacesNotStrokes)
{
    TextSpec s;
    s.flags = 1, s.font = "IPAGothic", s.text = "O";
    const Words plain = run(textElement(s));
    // Turning the third axis round mirrors the frame but leaves x and y in place, so the face's
    // points have to run the other way.
    s.frame = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, -1};
    const Words mirrored = run(textElement(s));
    ASSERT_GT(plain.size(), 7u);
    ASSERT_EQ(code(&plain[7]), 25);
    ASSERT_EQ(code(&mirrored[7]), 25);
    const int32_t n = count(&plain[8]) / 3;
    EXPECT_GT(signedArea(&plain[9], n), 0);
    EXPECT_LT(signedArea(&mirrored[9], n), 0);
    s.flags = 2, s.text = "A";
    // The frame is still the mirrored one here; a stroke has no facing side, so the result must
    // equal that of the default frame.
    const Words strokes = run(textElement(s));
    s.frame.clear();
    EXPECT_EQ(strokes, run(textElement(s)));
}

TEST_F(TextGeneration, BackgroundsForTheRenderer)
{
    TextSpec s;
    s.code = 44, s.text = "A", s.boxW = 100, s.boxH = 50, s.fit = 0, s.ref = 5, s.flags = 2 | 4;
    const Words e = textElement(s);
    Words out(200);
    int32_t w = 0;
    ajState()->TextBoxOutput = 1;
    ASSERT_EQ(agmojnH(e.data(), out.data(), 200, &w), 0);
    // The face takes 17 words, and the 68 head and one more word in front make 19. With option 17
    // below, a bare outline replaces the face: 2 + 1 + 12 = 15.
    ASSERT_EQ(w, 19);
    EXPECT_EQ(code(&out[0]), 68);
    EXPECT_EQ(count(&out[0]), 18);
    EXPECT_EQ(code(&out[2]), 25);
    EXPECT_DOUBLE_EQ(out[4], -50);
    EXPECT_DOUBLE_EQ(out[5], -25);
    agSetIntOption(34, 1);
    ASSERT_EQ(agmojnH(e.data(), out.data(), 200, &w), 0);
    EXPECT_EQ(w, 17);
    EXPECT_EQ(code(&out[0]), 25);
    agSetIntOption(34, 0);
    agSetIntOption(17, 1);
    ASSERT_EQ(agmojnH(e.data(), out.data(), 200, &w), 0);
    EXPECT_EQ(w, 15);
    EXPECT_EQ(code(&out[2]), 8);
    agSetIntOption(17, 0);
    // The text generator puts the same background under its text group.
    const Words text = run(e);
    ASSERT_GT(text.size(), 19u);
    EXPECT_EQ(code(&text[0]), 68);
    EXPECT_EQ(count(&text[0]), static_cast<int32_t>(text.size()) - 1);
    EXPECT_EQ(code(&text[2]), 25);
    EXPECT_EQ(code(&text[19]), 154);
    ajState()->TextBoxOutput = 0;
    EXPECT_EQ(code(&run(e)[0]), 154);
}

TEST_F(TextGeneration, CircledTexts)
{
    TextSpec s;
    s.text = "H", s.flags = 2 | 16;
    agSetIntOption(34, 1);
    const Words out = run(textElement(s));
    ASSERT_EQ(out.size(), 1u + 4 + 31 * 3u);
    // The 31 points are read as 30 steps with the first point repeated at the end. The point 15
    // places on, 45 numbers, then lies opposite the first, and their midpoint is the centre.
    EXPECT_EQ(count(&out[1]), 93);
    // Every glyph point lies inside the circle.
    const double cx = (out[2] + out[2 + 45]) / 2, cy = (out[3] + out[3 + 45]) / 2;
    const double r = std::hypot(out[2] - cx, out[3] - cy);
    // The H is 40 by 63, so its corners lie hypot(20, 31.5), about 37.3, from the middle; the
    // radius must exceed that by 5 percent, about 39.2.
    EXPECT_GT(r, std::hypot(20, 31.5) * 1.05);
}

TEST_F(TextGeneration, BoxModeMeasuresWithoutWriting)
{
    TextSpec s;
    s.text = "A";
    double box[6];
    ASSERT_EQ(agTextBox(textElement(s).data(), box), 0);
    EXPECT_DOUBLE_EQ(box[0], 0);
    EXPECT_DOUBLE_EQ(box[4], 9);
    s.flags = 2 | 16;
    // A circled text is refused with 2, and option 12 must read 0 even after that failure, so that
    // measuring does not carry over into later calls.
    EXPECT_EQ(agTextBox(textElement(s).data(), box), 2);
    int32_t v = -1;
    agGetIntOption(12, &v);
    EXPECT_EQ(v, 0);
}

TEST_F(TextGeneration, LargeGlyphInBoxModeFails)
{
    agCurveSteps = 40;
    TextSpec s;
    s.flags = 1, s.font = "IPAGothic", s.text = "\x9f\x54";  // a dense kanji
    agSetIntOption(12, 2);
    int32_t status = 0;
    run(textElement(s), &status, 1000);
    agCurveSteps = 5;
    EXPECT_EQ(status, 1);
}

TEST_F(TextGeneration, DamagedElementsAreRefused)
{
    TextSpec s;
    s.text = "AAAAAAAAAAAAAAAA";
    Words e = textElement(s);
    // A text length past the element's end.
    int32_t len = 400;
    // Sixteen letters fill the last two words, so the third word from the end is the text head,
    // with the length in its second half.
    std::memcpy(reinterpret_cast<char*>(&e[e.size() - 3]) + 4, &len, 4);
    int32_t status = 0;
    run(e, &status);
    EXPECT_EQ(status, 5);
    EXPECT_EQ(agTextElementCheck(e.data()), 5);
}

// Old-format text 42: origin, up, baseline, kind, direction, reference,
// height, width, spacing, unused, length, text.
Words oldText(double up[3], double base[3], int32_t dir, int32_t ref, float h, const std::string& text)
{
    // Fourteen fixed words come before the text: the head and four vectors of three... end at byte
    // 80, where the integers start, and the text begins at byte 112.
    Words e(14 + (text.size() + 7) / 8, 0.0);
    for (int k = 0; k < 3; ++k) e[4 + k] = up[k], e[7 + k] = base[k];
    char* b = reinterpret_cast<char*>(e.data());
    const int32_t head[2] = {42, static_cast<int32_t>(e.size()) - 1};
    std::memcpy(b, head, 8);
    const int32_t ints[3] = {2, dir, ref};
    std::memcpy(b + 80, ints, 12);
    const float f[3] = {h, 63, 0};
    std::memcpy(b + 92, f, 12);
    const int32_t length = static_cast<int32_t>(text.size());
    std::memcpy(b + 108, &length, 4);
    std::memcpy(b + 112, text.data(), text.size());
    return e;
}

TEST_F(TextGeneration, OldFormatTexts)
{
    double up[3] = {0, 1, 0}, base[3] = {1, 0, 0};
    Words e = oldText(up, base, 0, 3, 0, "A");
    Words out(200);
    int32_t w = 0;
    ASSERT_EQ(agOldText3(e.data(), static_cast<int32_t>(e.size()), out.data(), 200, &w), 0);
    ASSERT_EQ(w, 14);
    EXPECT_EQ(code(&out[0]), 154);
    EXPECT_EQ(code(&out[7]), 6);
    EXPECT_DOUBLE_EQ(out[12], 1000);  // height 0 drawn as 1000
    // An up direction along the baseline spans no plane; the result is empty and not an error.
    double along[3] = {2, 0, 0};
    e = oldText(along, base, 0, 3, 10, "A");
    ASSERT_EQ(agOldText3(e.data(), static_cast<int32_t>(e.size()), out.data(), 200, &w), 0);
    EXPECT_EQ(w, 0);
    for (auto [dir, ref] : {std::pair{0, 10}, {4, 3}, {0, 0}}) {
        e = oldText(up, base, dir, ref, 10, "A");
        EXPECT_EQ(agOldText3(e.data(), static_cast<int32_t>(e.size()), out.data(), 200, &w), 2);
    }
    // Of the 300 letters 256 are drawn: 7 words for the group and 7 for each letter, 1799 in all.
    e = oldText(up, base, 0, 3, 10, std::string(300, 'A'));
    out.resize(4000);
    ASSERT_EQ(agOldText3(e.data(), static_cast<int32_t>(e.size()), out.data(), 4000, &w), 0);
    EXPECT_EQ(w, 7 + 256 * 7);
    e[0] = 0;
    EXPECT_EQ(agOldText3(e.data(), static_cast<int32_t>(e.size()), out.data(), 4000, &w), 5);
}

TEST_F(TextGeneration, SimpleGeneratorTurnsTheLongVowelOnlyInColumns)
{
    TextSpec s;
    s.text = "\x81\x5b";
    // Direction 0 is a row and 2 a column. The mark's stroke is flat in the font, so it has to
    // come out upright in the column.
    for (uint8_t dir : {0, 2}) {
        s.dir = dir;
        const Words e = textElement(s);
        Words out(400);
        int32_t w = 0;
        ASSERT_EQ(agmojnTwin(e.data(), static_cast<int32_t>(e.size()), out.data(), 400, &w), 0);
        ASSERT_EQ(w, 14);
        const double dx = out[11] - out[8], dy = out[12] - out[9];
        if (dir == 0) EXPECT_NEAR(dy, 0, 1e-9);
        else EXPECT_NEAR(dx, 0, 1e-9);
    }
    // Two lines a pitch of 1.1 heights apart.
    s.dir = 0;
    s.text = "A\r\nA";
    const Words e = textElement(s);
    Words out(400);
    int32_t w = 0;
    ASSERT_EQ(agmojnTwin(e.data(), static_cast<int32_t>(e.size()), out.data(), 400, &w), 0);
    ASSERT_EQ(w, 21);
    EXPECT_NEAR(out[9] - out[16], 1.1 * 63, 1e-9);
    int32_t opt = 28;
    agSetIntOption(opt, 1);
    Words viaGenerator(400);
    ASSERT_EQ(agmojn(e.data(), viaGenerator.data(), 400, &w), 0);
    EXPECT_EQ(w, 21);
}

// A synthetic outline of one contour.
struct Outline {
    std::vector<unsigned char> b;
    size_t headAt = 0;
    void u16(int v) { b.push_back(v & 0xFF), b.push_back((v >> 8) & 0xFF); }
    // The fraction comes first, then the whole part; the mask keeps a negative coordinate in
    // 16-bit two's complement.
    void fixed(int v) { u16(0), u16(v & 0xFFFF); }
    void contour(int x, int y)
    {
        headAt = b.size();
        for (int i = 0; i < 8; ++i) b.push_back(0);
        fixed(x), fixed(y);
        b[headAt + 4] = 24;
    }
    void record(int type, std::initializer_list<int> xy)
    {
        u16(type), u16(static_cast<int>(xy.size() / 2));
        for (int v : xy) fixed(v);
        // Rewritten after each record, because the length covers the contour's head, its start
        // point and all records so far: 16 + 4 + 24 = 44 bytes for the triangle in the next test.
        const uint32_t cb = static_cast<uint32_t>(b.size() - headAt);
        std::memcpy(&b[headAt], &cb, 4);
    }
};

TEST_F(TextGeneration, OutlinePathPieces)
{
    Outline line;
    line.contour(0, 0);
    // The last point returns to the start, so no closing piece is added: four points of two
    // numbers give the count 8.
    line.record(1, {10, 0, 10, 10, 0, 0});
    Words out(400);
    int32_t w = 0;
    ASSERT_EQ(kv::annot::outlinePieces(line.b, out.data(), 400, &w), 0);
    ASSERT_EQ(w, 9);
    EXPECT_EQ(code(&out[0]), 10006);
    EXPECT_EQ(count(&out[0]), 8);
    Outline curve;
    curve.contour(0, 0);
    // The curve runs from (0, 0) to (3, 0) and leaves the contour open, so a line from (3, 0) back
    // to the start follows it.
    curve.record(3, {0, 3, 3, 3, 3, 0});
    ASSERT_EQ(kv::annot::outlinePieces(curve.b, out.data(), 400, &w), 0);
    ASSERT_EQ(code(&out[0]), 10007);
    EXPECT_EQ(count(&out[0]), 20);
    const int32_t closing = 1 + 20;
    EXPECT_EQ(code(&out[closing]), 10006);
    EXPECT_EQ(count(&out[closing]), 4);
    EXPECT_EQ(out[closing + 1], 3);
    EXPECT_EQ(out[closing + 3], 0);
    ASSERT_EQ(w, closing + 5);
    // Mirrored by the width alone: the closing piece comes first, reversed.
    TextSpec s;
    s.width = -63;
    agTextMetrics.emSize = 63;
    // Mirroring alone would turn the contour's sense round, so the pieces are also run backwards.
    // The curve's end at x 3 becomes its start at 31.5 - 3 = 28.5.
    agGlyphPathFit(textElement(s).data(), "A", 1, out.data(), w);
    EXPECT_EQ(code(&out[0]), 10006);
    EXPECT_EQ(code(&out[5]), 10007);
    EXPECT_DOUBLE_EQ(out[6], 28.5);
    EXPECT_DOUBLE_EQ(out[9], 9);  // the curve's last tangent (0, -9), turned round
}

TEST_F(TextGeneration, TextsAsPaths)
{
    TextSpec s;
    s.text = "  ";
    Words out(400);
    int32_t w = -1;
    ASSERT_EQ(agrdmoj(textElement(s).data(), out.data(), 400, &w), 0);
    EXPECT_EQ(w, 0);
    // The sevens show whether the call writes: a blank text succeeds and leaves the start point as
    // it was.
    double start[3] = {7, 7, 7}, dir[3] = {7, 7, 7};
    ASSERT_EQ(agrdmojTwin(textElement(s).data(), start, dir), 0);
    EXPECT_EQ(start[0], 7);
    s.text = "H";
    ASSERT_EQ(agrdmoj(textElement(s).data(), out.data(), 400, &w), 0);
    // A path has no group head, so three strokes of 7 words give 21 and the first coordinate is
    // word 1. Room for 20 words is refused with 1.
    ASSERT_EQ(w, 21);
    EXPECT_EQ(code(&out[0]), 6);
    EXPECT_EQ(count(&out[0]), 6);
    ASSERT_EQ(agrdmojTwin(textElement(s).data(), start, dir), 0);
    EXPECT_DOUBLE_EQ(std::hypot(dir[0], dir[1]), 1);
    EXPECT_DOUBLE_EQ(start[0], out[1]);
    EXPECT_EQ(agrdmoj(textElement(s).data(), out.data(), 20, &w), 1);
    s.code = 10047;
    EXPECT_EQ(agrdmoj(textElement(s).data(), out.data(), 400, &w), 5);
    EXPECT_EQ(agrdmojTwin(textElement(s).data(), start, dir), 5);
}

}  // namespace
}  // namespace texttest
