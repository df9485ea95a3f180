// The JWC main pass on files of the test writer, into scratch drawings:
// the streams of the records word by word, the cells they are filed in,
// the guide figures listed, and damaged files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "db/altsets.h"
#include "db/figureread.h"
#include "db/kindtables.h"
#include "graphics/agoptions.h"
#include "graphics/solids.h"
#include "hlwa4/fileio.h"
#include "hlwa4/record.h"
#include "jww/frame.h"
#include "jww/jwcconvert.h"
#include "jww/jwclayers.h"
#include "jww/raise.h"
#include "kvtest/layerfixture.h"
#include "layers/current.h"
#include "layers/lists.h"
#include "layers/model.h"
#include "writer/jwcwriter.h"

namespace {

using JwcFile = jwctest::Drawing;

// Runs the import passes on written files and reads the resulting figures back from the drawing.
// The option values, prefixes, import target and layer state live outside the fixture, so both
// SetUp and TearDown set them.
class JwcMainPass : public kvtest::LayerDrawing {
protected:
    void SetUp() override
    {
        kvtest::LayerDrawing::SetUp();
        // The type tables and the graphics engine are made ready before any pass stores or reads a
        // figure.
        ASSERT_EQ(a7ReadTypeTables(KV_KIND_TABLES_SHIPPED, -1), 0);
        agResetEngine();
        agStartBandGenerators();
        m_aiinit();
        kv::jww::setMessageSink([](const char*) {});
        bjcInteractiveSet(0);
        std::strcpy(bjModelPrefix(kBjJwc), "JWC1_");
        std::strcpy(bjSheetPrefix(kBjJwc), "ST1_");
        // Target 3 files into model groups and 1 into the current sheet. A test for a sheet
        // changes it after SetUp.
        bjSetImportTarget(kBjJwc, 3);
        bjcOptionsReset();
    }
    void TearDown() override
    {
        // The list of oblique figures outlives a run, so it is dropped here. Otherwise a later
        // case would count the entries of an earlier one.
        bjObliqueDelete();
        bjcOptionsReset();
        bjSetImportTarget(kBjJwc, 3);
        bjcInteractiveSet(1);
        bjcLayersClear(nullptr);
        kv::jww::setMessageSink(nullptr);
        kvtest::LayerDrawing::TearDown();
    }
    // The header, the first pass and the main pass over the writer's file.
    int32_t run(const JwcFile& d, bool firstPass = true)
    {
        // The counter gives each run its own file, so a test that runs several times never reads
        // an older one.
        const std::string path = dir_.file("t" + std::to_string(++files_) + ".jwc");
        const std::vector<unsigned char> bytes = jwctest::file(d);
        FILE* f = std::fopen(path.c_str(), "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
        int32_t file = 0;
        EXPECT_EQ(m_aicopn(path.c_str(), "I", "", &file), 0);
        JwcHeader h{};
        int32_t r = bjcReadHeader(file, &h);
        JwcLayerFlags flags{};
        // The layer state is read once, so both passes get the same value. Options must therefore
        // be set before run is called.
        const int32_t state = bjcOptionValues()->layerState;
        // The first pass gets the height texts to fill and the main pass takes them from there.
        // Without it the main pass works with whatever heights_ already holds.
        if (r == 0 && firstPass) r = bj1red(file, &h, bjcOptionValues()->conversion25d, state, &flags, heights_.get());
        if (r == 0) {
            // The layer state is cleared with this file's flags before the main pass asks for
            // cells, so no cell of an earlier run is reused.
            bjcLayersClear(&flags);
            // Emptied for each run, so the counts a test checks come from this file alone.
            lists_ = JwcRaiseLists{};
            r = bjdred(file, &h, &flags, state, heights_.get(), &lists_);
        }
        // Closed whatever the status, so a damaged file does not stay open. The status returned is
        // that of the first step that failed.
        m_aiccls(file);
        return r;
    }
    // Finds the cell where the layer and the group cross and returns the stream of each figure in
    // it. An unknown layer, group or cell gives an empty result, so an empty result alone does not
    // prove that the layer exists.
    static std::vector<std::vector<double>> figuresIn(int kind, const std::string& layer, const std::string& group)
    {
        int32_t l = 0, g = 0, cell = 0;
        b0FindLayerByName(kind, layer.data(), int32_t(layer.size()), &l);
        if (kind == 3) b0ModelGroupByName(group.data(), int32_t(group.size()), &g);
        else b0GetCurGroupId(1, &g);
        if (l != 0 && g != 0) b0FindCell(kind, l, g, &cell);
        std::vector<std::vector<double>> out;
        if (cell == 0) return out;
        int32_t ids[100], n = 0, cursor = 0;
        // The cell is read in pages of up to 100 ids, with the cursor carrying the place to the
        // next page. The test on n ends the loop if a page comes back empty while the cursor is
        // still set.
        do {
            m_a4sfh(cell, 4, ids, 100, 1, &n, &cursor);
            for (int32_t i = 0; i < n; ++i) {
                int32_t figure = 0;
                b4FirstRelated(ids[i], 5, &figure);
                std::vector<double> s(65536);
                int32_t length = 0, at = 0;
                // A figure that is missing or cannot be read is left out, so it shows up in a test
                // as a figure too few.
                if (figure == 0 || a7ReadFigure(figure, s.data(), 65536, &length, &at) != 0) continue;
                s.resize(size_t(length));
                out.push_back(s);
            }
        } while (cursor != 0 && n > 0);
        return out;
    }
    // In an element's header word, half 0 is the code and half 1 the number of words that follow.
    // Other words use their halves for plain values.
    static int32_t half(double w, int k)
    {
        int32_t v;
        std::memcpy(&v, reinterpret_cast<const char*>(&w) + 4 * k, 4);
        return v;
    }
    static float halfF(double w, int k)
    {
        float v;
        std::memcpy(&v, reinterpret_cast<const char*>(&w) + 4 * k, 4);
        return v;
    }
    // The first element of the code, its position; the size when none.
    static size_t find(const std::vector<double>& s, int32_t code)
    {
        // Steps over whole elements, so a data word that happens to look like the code is not
        // taken for a header. A header 74 with length 2 at word 2 leads on to word 5. A negative
        // length counts as 0, so the walk still moves forward.
        for (size_t k = 0; k < s.size(); k += 1 + size_t(std::max(half(s[k], 1), 0)))
            if (half(s[k], 0) == code) return k;
        return s.size();
    }
    // The flags chain lines into a polyline: 0x40 marks the first segment, 0x80 the last and 0
    // those between.
    static jwctest::Line line(float x1, float y1, float x2, float y2, uint8_t flags = 0, uint8_t layer = 0)
    {
        jwctest::Line l;
        l.x1 = x1, l.y1 = y1, l.x2 = x2, l.y2 = y2, l.flags = flags, l.layer = layer;
        return l;
    }

    std::unique_ptr<JwcHeightTexts> heights_ = std::make_unique<JwcHeightTexts>();
    JwcRaiseLists lists_{};
    int files_ = 0;
};

TEST_F(JwcMainPass, ChainedLinesBecomeOnePolylineAndTheNextRecordItsOwnFigure)
{
    // Three joined segments have 3 + 1 = 4 points. Three that lie apart keep both ends each, which
    // makes 6.
    struct Case {
        const char* what;
        std::vector<jwctest::Line> lines;
        int32_t points;
        float lastX, lastY;
    } cases[] = {
        // Segments that meet share their point.
        {"joined", {line(0, 0, 1, 0, 0x40), line(1, 0, 1, 1, 0), line(1, 1, 0, 1, 0x80), line(5, 5, 6, 6)}, 4, 0, 1},
        {"apart", {line(0, 0, 1, 0, 0x40), line(2, 0, 2, 1, 0), line(3, 1, 3, 2, 0x80), line(5, 5, 6, 6)}, 6, 3, 2},
        // Without its last segment the polyline runs to the end of the table.
        {"unended", {line(0, 0, 1, 0, 0x40), line(1, 0, 1, 1, 0)}, 3, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case needs a fresh drawing. The prefix is the same for every case, and a model
        // group whose name is already taken cannot be made again.
        TearDown();
        SetUp();
        JwcFile d;
        d.units = "1";
        d.scale = 1;
        d.paper = 4;  // 297 mm a unit
        d.lines = c.lines;
        ASSERT_EQ(run(d), 0);
        int32_t flag = -1;
        bjcSkippedGet(&flag);
        EXPECT_EQ(flag, 0);
        const auto f = figuresIn(3, "0", "JWC1_0");
        // Four lines give the polyline and the line after it. The unended case has two lines, both
        // in one polyline.
        ASSERT_EQ(f.size(), c.lines.size() == 4 ? 2u : 1u);
        const size_t p = find(f[0], 6);
        ASSERT_LT(p, f[0].size());
        ASSERT_EQ(half(f[0][p], 1), 3 * c.points);
        // The points follow the header at p as x, y, z. The last x is therefore at p + 3 * points
        // - 2, which is p + 10 for four points, with its y one word further.
        EXPECT_EQ(f[0][p + 3 * size_t(c.points) - 2], c.lastX * 297.0);
        EXPECT_EQ(f[0][p + 3 * size_t(c.points) - 1], c.lastY * 297.0);
        if (f.size() < 2) continue;
        const size_t q = find(f[1], 6);
        ASSERT_LT(q, f[1].size());
        // Two points of three coordinates: the line after the chain has not been added to it.
        EXPECT_EQ(half(f[1][q], 1), 6);
        EXPECT_EQ(f[1][q + 1], 5 * 297.0);
    }
}

TEST_F(JwcMainPass, PensAndLineTypesGiveTheAttributes)
{
    // Pens 0 and 9 turn white and line type 12 becomes 1. Pen 3 with type 3 gives green and the
    // number 2, so a mix-up of the two fields would show.
    struct Case {
        uint8_t pen, lineType;
        float r, g, b;
        int32_t written;
    } cases[] = {{0, 1, 1, 1, 1, 1}, {9, 1, 1, 1, 1, 1}, {1, 12, 0, 1, 1, 1}, {3, 3, 0, 1, 0, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.pen));
        TearDown();
        SetUp();
        JwcFile d;
        jwctest::Line l = line(0, 0, 1, 0);
        l.pen = c.pen, l.lineType = c.lineType;
        d.lines = {l};
        ASSERT_EQ(run(d), 0);
        const auto f = figuresIn(3, "0", "JWC1_0");
        ASSERT_EQ(f.size(), 1u);
        const std::vector<double>& s = f[0];
        // Word 1 holds the number of attribute words that follow: 2 for the line type (73) and 3
        // for the colour (74), together 5. The colour therefore begins at word 4.
        ASSERT_GE(s.size(), 7u);
        EXPECT_EQ(half(s[0], 0), 137);
        EXPECT_EQ(half(s[1], 0), 5);
        EXPECT_EQ(half(s[2], 0), 73);
        EXPECT_EQ(half(s[3], 0), c.written);
        EXPECT_EQ(half(s[4], 0), 74);
        EXPECT_EQ(halfF(s[5], 1), c.r);
        EXPECT_EQ(halfF(s[6], 0), c.g);
        EXPECT_EQ(halfF(s[6], 1), c.b);
    }
}

TEST_F(JwcMainPass, ATextIsItsStreamWordByWord)
{
    JwcFile d;
    d.units = "1";
    d.scale = 1;
    d.paper = 4;
    // The first index picks the property, in the order pen, width, height and spacing; the second
    // picks the style. Sizes are in tenths, so 30 is a height of 3.0 and 5 a spacing of 0.5.
    d.styles[0][0] = 1;
    d.styles[1][0] = 20;  // 2.0 units wide
    d.styles[2][0] = 30;
    d.styles[3][0] = 5;
    jwctest::Text t;
    // The second pair is a point on the text's direction and not an offset: from (1, 2) to (1, 3)
    // is straight up.
    t.x = 1, t.y = 2, t.dx = 1, t.dy = 3;  // upwards: 90 degrees
    t.content = "ABC";
    d.texts = {t};
    ASSERT_EQ(run(d), 0);
    const auto f = figuresIn(3, "0", "JWC1_0");
    ASSERT_EQ(f.size(), 1u);
    const std::vector<double>& s = f[0];
    ASSERT_GE(s.size(), 2u + 3 + 1 + 21 + 2);
    EXPECT_EQ(half(s[0], 0), 137);
    EXPECT_EQ(half(s[0], 1), 1);
    // Only the colour's three words are counted here, since a text carries no line type.
    EXPECT_EQ(half(s[1], 0), 3);
    EXPECT_EQ(half(s[2], 0), 74);
    EXPECT_EQ(halfF(s[3], 1), 0.0f);
    EXPECT_EQ(halfF(s[4], 0), 1.0f);
    EXPECT_EQ(halfF(s[4], 1), 1.0f);
    EXPECT_EQ(half(s[5], 0), 47);
    // The 47 element starts at word 5 and its 21 words run to word 26, so the closing 138 must
    // stand at word 27.
    EXPECT_EQ(half(s[5], 1), 21);
    EXPECT_EQ(half(s[6], 0), 46);
    // The nested 46 element describes the font and covers words 7 to 12. The position follows at
    // word 13.
    EXPECT_EQ(half(s[6], 1), 6);
    const unsigned char* b = reinterpret_cast<const unsigned char*>(&s[7]);
    EXPECT_EQ(b[0], 1);
    EXPECT_EQ(b[1], 0);
    EXPECT_EQ(b[2], 3);
    EXPECT_EQ(halfF(s[7], 1), 2.0f * 297.0f);
    EXPECT_EQ(halfF(s[8], 0), 3.0f * 297.0f);
    EXPECT_EQ(halfF(s[8], 1), 0.5f * 297.0f);
    EXPECT_EQ(halfF(s[9], 0), 90.0f);
    // The font name has 13 bytes: six double-byte characters and one blank. Three more blanks fill
    // it up to two whole words.
    EXPECT_EQ(half(s[10], 1), 13);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&s[11]), 16), std::string("ＭＳ ゴシック   "));
    EXPECT_EQ(s[13], 297.0);
    EXPECT_EQ(s[14], 2 * 297.0);
    EXPECT_NEAR(s[16], 0.0, 1e-12);  // x axis (cos, sin, 0)
    EXPECT_NEAR(s[17], 1.0, 1e-12);
    EXPECT_NEAR(s[19], -1.0, 1e-12);  // y axis (-sin, cos, 0)
    EXPECT_EQ(s[24], 1.0);            // z axis
    EXPECT_EQ(half(s[25], 0), 0);
    // The length counts the text without its padding: "ABC" is 3 bytes, stored blank-filled in one
    // word of 8.
    EXPECT_EQ(half(s[25], 1), 3);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&s[26]), 8), "ABC     ");
    EXPECT_EQ(half(s[27], 0), 138);
}

TEST_F(JwcMainPass, TextsAreEditedAndTheAuxiliaryPenGoesToItsLayer)
{
    JwcFile d;
    // Style 3 gets pen 7, which sends its text to the auxiliary text layer. The first two texts
    // keep the default style and stay on layer "0".
    d.styles[0][3] = 7;
    d.styles[2][0] = 10;  // 1.0 unit high
    jwctest::Text t;
    t.content = "12.5m^u2";
    d.texts.push_back(t);
    t.content = "寸法・・";
    d.texts.push_back(t);
    t.style = 3;
    t.content = "aux";
    d.texts.push_back(t);
    ASSERT_EQ(run(d), 0);
    const auto f = figuresIn(3, "0", "JWC1_0");
    ASSERT_EQ(f.size(), 2u);
    const auto textOf = [&](const std::vector<double>& s) {
        const size_t p = find(s, 47);
        // The byte length sits 20 words after the 47 header and the text begins in the word after
        // it. The length is needed to cut off the blanks at the end.
        const int32_t n = half(s[p + 20], 1);
        return std::string(reinterpret_cast<const char*>(&s[p + 21]), size_t(n));
    };
    EXPECT_EQ(textOf(f[0]), "12.5㎡");
    EXPECT_EQ(textOf(f[1]), "寸法");
    // The writer's default scale and paper make one unit about 81.08 in the drawing, in place of
    // the 297 of the tests that set their own.
    const float unit = 420.0f / 518.0f * 100.0f;
    const size_t p = find(f[1], 47);
    // The spacing grows by (4 - 2) x height / 2: one height.
    EXPECT_FLOAT_EQ(halfF(f[1][p + 3], 1), 0.5f * unit + 1.0f * unit);
    EXPECT_EQ(figuresIn(3, "補助文字", "JWC1_0").size(), 1u);
}

TEST_F(JwcMainPass, GuideFiguresAreListedInTheModelWithThe25dOption)
{
    // With the option on, the guide line stays on its own layer and is listed for the raise pass.
    // With it off, the same line goes to the auxiliary layer and is not listed.
    struct Case {
        int32_t conversion25d;
        const char* layer;
        int32_t listed;
    } cases[] = {{1, "0", 1}, {0, "補助線", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.layer);
        TearDown();
        SetUp();
        // Set after SetUp, which resets the options, and before run, which reads them.
        bjcOptionValues()->conversion25d = c.conversion25d;
        JwcFile d;
        jwctest::Line l = line(0, 0, 10, 0);
        l.lineType = 9, l.pen = 5;
        d.lines = {l};
        ASSERT_EQ(run(d), 0);
        EXPECT_EQ(figuresIn(3, c.layer, "JWC1_0").size(), 1u);
        EXPECT_EQ(lists_.counts[0], c.listed);
    }
    // The 257th raise line is kept in the drawing, not listed.
    TearDown();
    SetUp();
    JwcFile d;
    jwctest::Line l = line(0, 0, 10, 0);
    l.lineType = 9, l.pen = 5;
    // No option is set here: the block relies on the reset leaving the 2.5D conversion on, or
    // nothing would be listed.
    d.lines.assign(257, l);
    ASSERT_EQ(run(d), 0);
    EXPECT_EQ(lists_.counts[0], 256);
    // The list stops at 256 entries and the flag records that the overflow was met. The import
    // itself still succeeds.
    EXPECT_EQ(lists_.overflowShown[0], 1);
    EXPECT_EQ(figuresIn(3, "0", "JWC1_0").size(), 257u);
}

TEST_F(JwcMainPass, LinesTakeHeightsFromHeightTextsAndThoseWithoutTheVMarkAreOblique)
{
    // The text gives a lower and an upper height in metres, so "0,2.4" spans 0 to 2400 in the
    // drawing. The V at the end changes only whether the line is noted as oblique.
    struct Case {
        const char* text;
        int32_t oblique;
    } cases[] = {{"0,2.4", 1}, {"0,2.4V", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        TearDown();
        SetUp();
        // The height texts at both ends of the line.
        JwcFile d;
        jwctest::Text t;
        t.content = c.text;
        t.flags23 = 0x80;  // not drawn with the 2.5D option
        d.texts = {t, t};
        // The second text moves to x = 10, so each end of the line finds a height text at its own
        // point.
        d.texts[1].x = 10;
        d.lines = {line(0, 0, 10, 0)};
        ASSERT_EQ(run(d), 0);
        // The member heights_ is not cleared between the cases, so the first pass has to begin its
        // count anew; otherwise the second case would give 4.
        ASSERT_EQ(heights_->count, 2);
        const auto f = figuresIn(3, "0", "JWC1_0");
        ASSERT_EQ(f.size(), 1u) << "the line alone";
        // Expanded (faces off) between the two heights.
        double low = 1e300, high = -1e300;
        for (size_t k = 0; k < f[0].size();) {
            const int32_t code = half(f[0][k], 0), n = std::max(half(f[0][k], 1), 0);
            // A 35 element contains further elements, each with its own header, so its content is
            // walked by the same rule as the stream.
            if (code == 35)
                for (size_t p = k + 1; p < k + 1 + size_t(n);) {
                    const int32_t m = std::max(half(f[0][p], 1), 0);
                    // The coordinates come as x, y, z after the inner header, so every third word
                    // from offset 3 is a height.
                    for (int32_t z = 3; z <= m; z += 3) {
                        low = std::min(low, f[0][p + size_t(z)]);
                        high = std::max(high, f[0][p + size_t(z)]);
                    }
                    p += 1 + size_t(m);
                }
            k += 1 + size_t(n);
        }
        EXPECT_EQ(low, 0.0);
        EXPECT_EQ(high, 2400.0);
        EXPECT_EQ(bjObliqueSet()->count, c.oblique);
    }
}

TEST_F(JwcMainPass, ASheetImportStoresTwoDimensionalPointsAndListsNothing)
{
    // The sheet is made current before the import, which files into it. figuresIn later reads the
    // same current group.
    ASSERT_EQ(b0SetCurrent(1, 1, 1), 0);
    bjSetImportTarget(kBjJwc, 1);
    JwcFile d;
    jwctest::Point p;
    // The high half of the layer byte is the group and the low half the layer, so 0x21 ends up on
    // "ST1_2-1".
    p.x = 1, p.y = 2, p.pen = 5, p.layer = 0x21;
    d.points = {p};
    ASSERT_EQ(run(d), 0);
    const auto f = figuresIn(1, "ST1_2-1", "");
    ASSERT_EQ(f.size(), 1u);
    const size_t at = find(f[0], 10002);
    ASSERT_LT(at, f[0].size());
    EXPECT_FLOAT_EQ(float(f[0][at + 1]), 420.0f / 518.0f * 100.0f);
    EXPECT_EQ(lists_.counts[2], 0);
}

TEST_F(JwcMainPass, SwitchedOffLayersAndDamagedFiles)
{
    // With this state the layer flags of the file count: layer 0x10, whose flag is 0, is left out,
    // while 0x11 beside it comes in.
    bjcOptionValues()->layerState = 1;
    JwcFile d;
    d.layerFlags[0x10] = 0;
    d.lines = {line(0, 0, 1, 0, 0, 0x10), line(0, 0, 1, 0, 0, 0x11)};
    ASSERT_EQ(run(d), 0);
    EXPECT_TRUE(figuresIn(3, "0", "JWC1_1").empty());
    EXPECT_EQ(figuresIn(3, "1", "JWC1_1").size(), 1u);
    // One file has a byte too many, the other lacks one. Both must give 2 even though the first
    // pass is skipped.
    for (const size_t extra : {size_t(1), size_t(0)}) {
        JwcFile bad;
        bad.lines = {line(0, 0, 1, 0)};
        bad.extra = extra;
        bad.cut = extra == 0 ? 1 : 0;
        EXPECT_EQ(run(bad, false), 2) << extra;
    }
}

TEST_F(JwcMainPass, TheRaisePassStandsLayersOnTheirLastRaiseLineAndDeletesTheGuides)
{
    const auto guide = [](float x1, float y1, float x2, float y2, uint8_t pen) {
        jwctest::Line l;
        l.x1 = x1, l.y1 = y1, l.x2 = x2, l.y2 = y2, l.lineType = 9, l.pen = pen;
        return l;
    };
    const auto point = [](float x, float y, uint8_t pen) {
        jwctest::Point p;
        p.x = x, p.y = y, p.pen = pen;
        return p;
    };
    // A line with guide type 9 and pen 5 is a raise line, and one with pen 6 an oblique line. A
    // point with pen 5 is a base point, and one with pen 6 a reference point.
    struct Case {
        const char* what;
        std::vector<jwctest::Line> lines;
        std::vector<jwctest::Point> points;
        // The two ends as x, y, z. With the reference point at (0, 100), the line from y 100 to
        // 600 stands from height 0 to 500. With the base at x = 1000, the drawing's x of 100
        // becomes 1000 - 100 = 900.
        std::vector<double> want;  // the plain line afterwards
    } cases[] = {
        {"stood up", {guide(0, 0, 1000, 0, 5), line(0, 0, 0, 500)}, {}, {0, 0, 0, 0, 0, 500}},
        // The first would put the line's x along y.
        {"the later of two raise lines",
         {guide(0, 0, 0, 1000, 5), guide(0, 0, 1000, 0, 5), line(100, 0, 100, 500)},
         {point(0, 0, 6)},
         {100, 0, 0, 100, 0, 500}},
        // The base point by the second end makes it the first: the drawing's
        // x runs from it along the line.
        {"a base point nearer the second end",
         {guide(0, 0, 1000, 0, 5), line(0, 0, 100, 500)},
         {point(1000, 0, 5)},
         {1000, 0, 0, 900, 0, 500}},
        {"a reference point",
         {guide(0, 0, 1000, 0, 5), line(0, 100, 0, 600)},
         {point(0, 100, 6)},
         {0, 0, 0, 0, 0, 500}},
        {"an oblique line without a raise line",
         {guide(0, 0, 0, 800, 6), line(0, 0, 0, 500)},
         {},
         {0, 0, 0, 0, 500, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        JwcFile d;
        d.units = "297";
        d.scale = 1;
        d.paper = 4;  // one millimetre a unit
        d.lines = c.lines;
        d.points = c.points;
        ASSERT_EQ(run(d), 0);
        // Works on the figures run has just listed, so it must follow in the same drawing, before
        // the next TearDown.
        ASSERT_EQ(bjcRaise(&lists_), 0);
        const auto f = figuresIn(3, "0", "JWC1_0");
        ASSERT_EQ(f.size(), 1u) << "the guides are gone";
        const size_t p = find(f[0], 6);
        ASSERT_LT(p, f[0].size());
        ASSERT_EQ(half(f[0][p], 1), 6);
        for (size_t k = 0; k < 6; ++k) EXPECT_NEAR(f[0][p + 1 + k], c.want[k], 1e-6) << k;
    }
    // A raise line alone has nothing to stand up and is deleted.
    TearDown();
    SetUp();
    JwcFile d;
    d.lines = {guide(0, 0, 1000, 0, 5)};
    ASSERT_EQ(run(d), 0);
    // Checked before the raise pass, so that the empty layer afterwards shows a deletion and not a
    // line that was never imported.
    ASSERT_EQ(lists_.counts[0], 1);
    ASSERT_EQ(bjcRaise(&lists_), 0);
    EXPECT_TRUE(figuresIn(3, "0", "JWC1_0").empty());
}

TEST(JwcRaise, PointsAreOrderedByXThenY)
{
    // The result is 1 when the first point comes first, 2 when the second does and 0 when they are
    // equal. Point c has the larger y, but its x of 0 puts it before a.
    const double a[3] = {1, 5, 0}, b[3] = {1, 6, 0}, c[3] = {0, 9, 0};
    int32_t o = -1;
    bjcComparePoints(a, b, &o);
    EXPECT_EQ(o, 1);
    bjcComparePoints(b, a, &o);
    EXPECT_EQ(o, 2);
    bjcComparePoints(a, c, &o);
    EXPECT_EQ(o, 2);
    bjcComparePoints(a, a, &o);
    EXPECT_EQ(o, 0);
}

}  // namespace
