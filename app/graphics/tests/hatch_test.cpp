// Hatching: families of lines clipped to their boundary, dashed, dotted and
// of marks, the back fill, user-pattern hatching and work planes.
#include <cmath>

#include "face_fixture.h"

namespace rendertest {
namespace hatch {

// The lines run at the angle through the base point and repeat by the step. The defaults give
// horizontal lines at y 1, 3, 5, 7 and 9 in the square of size 10, the five pairs that several
// tests count on.
struct Family {
    double angle = 0;
    double base[2] = {0, 1};
    double step[2] = {0, 2};
    float width = 0;
    std::vector<W::Word> pattern{W::ints(0, 0)};  // solid
};

// A 2D hatching (10130) of the square [0, size]^2 in its own frame.
StreamBuilder hatching2d(std::vector<Family> families, double size = 10, int32_t lengthMode = 0) {
    std::vector<W::Word> p{W::ints(0, lengthMode)};
    const double square[] = {0, 0, size, 0, size, size, 0, size};
    p.push_back(W::ints(10008, 8));
    for (double v : square) p.push_back(W::real(v));
    for (double v : {0.0, 0.0, 1.0, 0.0}) p.push_back(W::real(v));
    p.push_back(W::floats(1, 1));
    // Families follow each other without a count in front. Each takes five doubles, a width word,
    // a word with its pattern length and then that many pattern words, so a wrong length would
    // shift every family after it.
    for (const Family& f : families) {
        for (double v : {f.angle, f.base[0], f.base[1], f.step[0], f.step[1]}) p.push_back(W::real(v));
        p.push_back(W::floats(f.width));
        p.push_back(W::ints(0, static_cast<int32_t>(f.pattern.size())));
        p.insert(p.end(), f.pattern.begin(), f.pattern.end());
    }
    return StreamBuilder().element(10130, p);
}

// The 3D form (130) in the XY plane with its normal stored.
StreamBuilder hatching3d(const Family& f) {
    std::vector<W::Word> p{W::ints(0, 0)};
    // The count covers the kind word, twelve coordinates and the normal.
    p.push_back(W::ints(25, 1 + 12 + 3));
    p.push_back(W::ints(8, 12));
    for (double v : {0.0, 0.0, 0.0, 10.0, 0.0, 0.0, 10.0, 10.0, 0.0, 0.0, 10.0, 0.0}) p.push_back(W::real(v));
    // The first three values are the normal that completes the face; the other six are the frame
    // of the hatching.
    for (double v : {0.0, 0.0, 1.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0}) p.push_back(W::real(v));
    p.push_back(W::floats(1, 1));
    for (double v : {f.angle, f.base[0], f.base[1], f.step[0], f.step[1]}) p.push_back(W::real(v));
    p.push_back(W::floats(f.width));
    p.push_back(W::ints(0, static_cast<int32_t>(f.pattern.size())));
    p.insert(p.end(), f.pattern.begin(), f.pattern.end());
    return StreamBuilder().element(130, p);
}

class Hatch : public Renderer {
protected:
    void SetUp() override {
        Renderer::SetUp();
        draw().lineType = 1;
    }
    // The y of every horizontal vertex pair, with its x ends.
    static std::vector<std::array<double, 3>> pairs() {
        // Takes the vertices two by two in the order they were sent, which fits lines drawn in
        // GL_LINES brackets. The y comes from the first vertex alone, so the result has meaning
        // only for horizontal lines.
        std::vector<std::array<double, 3>> out;
        std::vector<std::vector<double>> v;
        for (const auto& c : GlRecorder::get().calls())
            if (c.name == "glVertex2d" || c.name == "glVertex3d") v.push_back(c.args);
        // Written as k + 1 < size because size - 1 would wrap round for an empty list; an odd last
        // vertex is dropped.
        for (size_t k = 0; k + 1 < v.size(); k += 2) out.push_back({v[k][1], v[k][0], v[k + 1][0]});
        return out;
    }
};

TEST_F(Hatch, SolidFamiliesGiveOnePairPerLineWhateverTheSignOfTheStep) {
    // With a step of -2 the base line at y 1 is followed by -1, outside the square, so the lines
    // must also be sought against the step. Both signs give 1, 3, 5, 7, 9 in rising order.
    for (double across : {2.0, -2.0}) {
        Family f;
        f.step[1] = across;
        GlRecording rec;
        EXPECT_EQ(ajdhat2(hatching2d({f}).data()), 0);
        const auto got = pairs();
        ASSERT_EQ(got.size(), 5u) << rec->log();
        for (size_t k = 0; k < got.size(); ++k) {
            EXPECT_NEAR(got[k][0], 1 + 2.0 * k, 1e-9);
            // The direction in which a line is drawn is left open, hence the smaller and the
            // larger end.
            EXPECT_NEAR(std::min(got[k][1], got[k][2]), 0, 1e-9);
            EXPECT_NEAR(std::max(got[k][1], got[k][2]), 10, 1e-9);
        }
        EXPECT_THAT(rec->texts({"glBegin"}), ElementsAre("glBegin(GL_LINES)"));
    }
}

TEST_F(Hatch, PaperLengthsFollowTheViewScale) {
    // With length mode 2 a step of 3 at a view scale of 0.01 becomes 3 / 0.01 = 300 in the model.
    // The square is 1000 wide to hold several such lines.
    state().ViewScale = 0.01;
    Family f;
    f.base[1] = 0.5;
    f.step[1] = 3;
    GlRecording rec;
    EXPECT_EQ(ajdhat2(hatching2d({f}, 1000, 2).data()), 0);
    const auto got = pairs();
    ASSERT_GE(got.size(), 3u) << rec->log();
    for (size_t k = 1; k < got.size(); ++k) EXPECT_NEAR(got[k][0] - got[k - 1][0], 300, 1e-6);
}

TEST_F(Hatch, AStepOfZeroAcrossDrawsTheBaseLineOnce) {
    Family f;
    f.base[1] = 4;
    // Both parts of the step are now 0, so stepping would never leave the base line; it must come
    // out once, at y 4.
    f.step[1] = 0;
    GlRecording rec;
    EXPECT_EQ(ajdhat2(hatching2d({f}).data()), 0);
    const auto got = pairs();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_NEAR(got[0][0], 4, 1e-9);
}

// A damaged record may hold a thousand fine families: the lines are counted
// over the whole hatching, so the family past the count is left out and a
// coarse one after it still fits.
TEST_F(Hatch, TheLinesOfAllFamiliesTogetherAreBounded)
{
    Family fine;
    fine.step[1] = 1.0 / 6000;  // some 60,000 lines over the square
    // The copy keeps the fine step, while coarseAcross has the default step of 2 and needs only
    // five lines. Both are turned by 90 degrees, so their lines can be told apart from those of
    // the first family.
    Family fineAcross = fine, coarseAcross;
    fineAcross.angle = coarseAcross.angle = M_PI / 2;
    GlRecording rec;
    EXPECT_EQ(ajdhat2(hatching2d({fine, fineAcross, coarseAcross}).data()), 0);
    std::vector<std::vector<double>> v;
    for (const auto& c : GlRecorder::get().calls())
        if (c.name == "glVertex2d" || c.name == "glVertex3d") v.push_back(c.args);
    size_t along = 0, across = 0;
    // Equal x at both ends means a vertical line, from one of the turned families.
    for (size_t k = 0; k + 1 < v.size(); k += 2) ++(std::fabs(v[k][0] - v[k + 1][0]) < 1e-9 ? across : along);
    EXPECT_GT(along, 50000u);
    EXPECT_GT(across, 0u);
    // Fewer than ten vertical lines shows that the fine turned family was left out whole, and more
    // than none that the coarse one after it was still drawn.
    EXPECT_LT(across, 10u);
}

TEST_F(Hatch, APatternOfAHundredWordsStopsAndGivesTheAttributesBack) {
    // Four distinctive values, so that a drawing attribute not given back on the failing path
    // shows up below.
    draw().lineType = 5;
    draw().lineWidth = 0.3f;
    draw().markerKind = 3;
    draw().markerSize = 0.7f;
    Family good, bad;
    bad.pattern.assign(100, W::ints(0, 0));
    azerr = 0;
    GlRecording rec;
    EXPECT_EQ(ajdhat2(hatching2d({good, bad}).data()), 1);
    EXPECT_EQ(azerr, 1);
    EXPECT_EQ(pairs().size(), 5u);  // the family before it stays drawn
    EXPECT_EQ(draw().lineType, 5);
    EXPECT_FLOAT_EQ(draw().lineWidth, 0.3f);
    EXPECT_EQ(draw().markerKind, 3);
    EXPECT_FLOAT_EQ(draw().markerSize, 0.7f);
    // The hatch frame must be switched off on the failing path too, not only after a complete
    // hatching.
    EXPECT_EQ(state().HatchFrameActive, 0);
}

TEST_F(Hatch, DotsAreDrawnAsPointsAndDashesAsLines) {
    // Packs dash lengths two floats to a word. The first two cells are placeholders, overwritten
    // at the end by two integers, -1 and the number of values; an odd number of cells is padded
    // with 0. The values {1, 1, 0, 1} make six cells, so three words.
    auto pattern = [](std::vector<float> values) {
        std::vector<float> cells{0, 0};
        cells.insert(cells.end(), values.begin(), values.end());
        if (cells.size() % 2) cells.push_back(0);
        std::vector<W::Word> words;
        for (size_t k = 0; k < cells.size(); k += 2) words.push_back(W::floats(cells[k], cells[k + 1]));
        int32_t head[2] = {-1, static_cast<int32_t>(values.size())};
        std::memcpy(&words[0], head, 8);
        return words;
    };
    struct Case {
        const char* what;
        std::vector<float> values;
        std::vector<std::string> brackets;
    };
    // Values alternate between a drawn length and a gap, and a drawn length of 0 is a dot. In the
    // mixed pattern all dots share one bracket and all dashes another, points first, though they
    // alternate along the line.
    const Case cases[] = {
        {"dotted", {0, 2}, {"glBegin(GL_POINTS)"}},
        {"dashed", {1, 1}, {"glBegin(GL_LINES)"}},
        {"dots and dashes", {1, 1, 0, 1}, {"glBegin(GL_POINTS)", "glBegin(GL_LINES)"}},
    };
    for (const Case& c : cases) {
        Family f;
        f.pattern = pattern(c.values);
        GlRecording rec;
        EXPECT_EQ(ajdhat2(hatching2d({f}).data()), 0) << c.what;
        EXPECT_EQ(rec->texts({"glBegin"}), c.brackets) << c.what;
        EXPECT_GT(rec->count("glVertex3d"), 0) << c.what;  // 2D at the draw depth
    }
}

TEST_F(Hatch, OnlyThe3dHatchingGetsItsRegionFilledBehindItsLines) {
    Family f;
    for (bool threeD : {true, false}) {
        // Set for both forms, so the missing fill of the 2D one comes from the form and not from
        // the setting.
        state().HatchBackFill = 1;
        const StreamBuilder s = threeD ? hatching3d(f) : hatching2d({f});
        // A running count, so it is cleared before each form is played.
        facesDrawn = 0;
        GlRecording rec;
        EXPECT_EQ(play(s).status, 0);
        const auto texts = rec->texts({"glEnable", "glBegin"});
        if (threeD) {
            const auto offset = std::find(texts.begin(), texts.end(), "glEnable(GL_POLYGON_OFFSET_FILL)");
            const auto lines = std::find(texts.begin(), texts.end(), "glBegin(GL_LINES)");
            ASSERT_NE(offset, texts.end()) << rec->log();
            // The offset fill has to be set up before the lines, or the region would be painted
            // after them.
            EXPECT_LT(offset - texts.begin(), lines - texts.begin());
            EXPECT_EQ(facesDrawn, 1);
        } else {
            EXPECT_THAT(texts, Not(Contains("glEnable(GL_POLYGON_OFFSET_FILL)")));
            EXPECT_EQ(facesDrawn, 0);
        }
        EXPECT_EQ(pairs().size(), 5u);
    }
}

TEST_F(Hatch, UserPatternHatchingPlaysEveryChunkOfItsGenerator) {
    // Static because the hook is a plain function pointer, and a lambda that captures cannot
    // become one. The assignment after it clears the count when the test is repeated in one
    // process.
    static int calls = 0;
    calls = 0;
    // A copy of the current hooks, so that only the generator is replaced.
    kv::graphics::LineDrawHooks s = kv::graphics::lineDrawHooks();
    // Batches stop at cells 5 and 9; each call must resume where the last stopped.
    s.agdhatu = [](const void*, void* buffer, int32_t capacity, int32_t* words, int32_t* cell) -> int32_t {
        const int32_t expected[3] = {0, 5, 9};
        // A caller that starts again from 0, or passes another cell, gets status 2, which makes
        // the test fail.
        if (*cell != expected[calls]) return 2;
        const StreamBuilder seg = StreamBuilder().record(5, {0, double(calls), 0, 1, double(calls), 0});
        if (seg.size() > capacity) return 1;
        std::memcpy(buffer, seg.data(), seg.size() * 8);
        *words = seg.size();
        // Counted before the next cell is chosen: after the first call the cell becomes
        // expected[1] = 5, after the second 9, and after the third 0, which tells the caller that
        // nothing is left.
        ++calls;
        *cell = calls < 3 ? expected[calls] : 0;
        return 0;
    };
    kv::graphics::setLineDrawHooks(&s);
    GlRecording rec;
    EXPECT_EQ(ajdhatTwin(StreamBuilder().element(134, {W::ints(0)}).data()), 0);
    EXPECT_EQ(calls, 3);
    // One array draw for each chunk, so each is played and none is lost when the buffer is used
    // again.
    EXPECT_EQ(rec->count("glDrawArrays"), 3);
}

TEST_F(Hatch, UserPatternHatchingWithoutAWorkBufferReportsOne) {
    const StreamBuilder record = StreamBuilder().element(134, {W::ints(0)});
    // Holds the work space until the end of the test, so both entry points meet the shortage. The
    // error is cleared after it, so the 1 checked below comes from these calls.
    ExhaustedWorkStack full;
    azerr = 0;
    EXPECT_EQ(ajdhatTwin(record.data()), 1);
    EXPECT_EQ(ajdhatTwin2(record.data()), 1);
    EXPECT_EQ(azerr, 1);
}

}  // namespace hatch
}  // namespace rendertest
