// The face slope and fold: the face helpers, the angle panel's rules, the
// dialogues with the point input and the panel's key-in scripted, and the
// fold of one figure into pieces.
#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <string>
#include <vector>

#include "edits_fixture.h"
#include "shape/faceslope.h"
#include "shell/undo.h"

namespace faceslope_test {

using namespace shapetest;

// Tolerance for folded coordinates, which come out of trigonometry and are not exact.
constexpr double kTol = 1e-6;

// The panel's key-in: the cell clicked and the text typed there.
struct Typed {
    // The defaults stand for a press on field 0 with no text, which is also what the hook reports
    // when the queue has run out.
    int32_t field = 0, row = 1;
    std::string text;  // empty: a click that types nothing
};
// Filled by panel() while a test builds its inputs, and emptied from the front by the eventCell
// hook, one entry for each cell asked for.
std::deque<Typed>& typed()
{
    static std::deque<Typed> q;
    return q;
}
// The entry eventCell took last. It is kept here so that keyNumber, asked afterwards, returns the
// text belonging to the same click.
Typed& current()
{
    static Typed t;
    return t;
}

// A press in the panel on a field; with text, the key-in takes it.
Input panel(int32_t field, std::string text = {}, int32_t row = 1)
{
    // Queued at the moment the Input is built. The entries of a braced list are evaluated left to
    // right, so the texts line up with the presses in the inputs list.
    typed().push_back({field, row, std::move(text)});
    Input in;
    // The same window number the eventCell and keyNumber hooks report.
    in.window = 62;
    in.event = 1;
    return in;
}

// The vertex points of a figure's one face (3 doubles each).
Words facePoints(const Words& s)
{
    int32_t at = 0, n = 0;
    // A stream without exactly one usable 3D face gives an empty list, so a comparison of points
    // fails instead of reading at a bad position.
    if (b0FaceOfFigure(s.data(), static_cast<int32_t>(s.size()), &at, &n, nullptr, 0, nullptr) != 0) return {};
    const int32_t values = kv::db::headerCount(s.data() + at + 1);
    // In vertex format 9 a vector follows each point, so a vertex takes 6 values; otherwise it
    // takes 3. Only the first 3 are copied. The header of the points is at + 1 and their first
    // value at + 2.
    const int32_t stride = kv::db::headerCode16(s.data() + at + 1) == 9 ? 6 : 3;
    Words out;
    for (int32_t v = 0; v < values / stride; ++v)
        for (int32_t c = 0; c < 3; ++c) out.push_back(s[size_t(at + 2 + v * stride + c)]);
    return out;
}

// Corners run anticlockwise seen from above, which agrees with the normal {0, 0, 1} the tests give
// the face.
Words square(double side) { return {0, 0, 0, side, 0, 0, side, side, 0, 0, side, 0}; }

// Fixture for the dialogues. The scripted events come from inputs(), while the cell pressed in the
// panel and its text come from typed(), so a panel press needs an entry in both; panel() supplies
// the two together.
class Slope : public Dialogs {
protected:
    void SetUp() override
    {
        Dialogs::SetUp();
        // The panel's values live outside the fixture and some survive a reopening, so they are
        // reset before and after each test; otherwise the mode or run set by one test would reach
        // the next.
        kv::shape::resetAnglePanel();
        kv::shape::anglePanelHeadlessForTest(true);
        // A test that stopped early may have left entries that would shift all later texts.
        typed().clear();
        // Only two hooks are replaced; the others stay as they were.
        kv::edit::InputHooks in = kv::edit::inputHooks();
        in.eventCell = [](int32_t* n, int32_t* p, int32_t* f, int32_t* row, int32_t* column) {
            // Takes the next press, or a default one if none is left, and must run before
            // keyNumber reads current().
            current() = typed().empty() ? Typed{} : typed().front();
            if (!typed().empty()) typed().pop_front();
            *n = 62;
            *p = 1;
            *f = current().field;
            *row = current().row;
            *column = 1;
        };
        // Hands over the scripted text cut to the capacity. No terminator is written, so the
        // length alone marks the end.
        in.keyNumber = [](int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, const char*, int32_t, char* buffer,
                          int32_t capacity, int32_t* length, int32_t* outN, int32_t* outCode) {
            const std::string& t = current().text;
            *length = std::min<int32_t>(capacity, static_cast<int32_t>(t.size()));
            std::copy(t.begin(), t.begin() + *length, buffer);
            *outN = 62;
            *outCode = -1;
            return int32_t{0};
        };
        kv::edit::setInputHooks(&in);
    }
    void TearDown() override
    {
        kv::shape::resetAnglePanel();
        Dialogs::TearDown();
    }
    // Runs the whole slope dialogue on the scripted inputs; the final window and event are
    // dropped, and a test that needs them calls B0MENKEI itself.
    static int32_t slope()
    {
        int32_t window = -1, event = 0;
        return B0MENKEI(&window, &event);
    }
    static int32_t fold()
    {
        int32_t window = -1, event = 0;
        return B0MENORI(&window, &event);
    }
    static int32_t countFigures() { return static_cast<int32_t>(cellFigures().size()); }
};

// A refusal must set the face position to -1, and the start value -5 shows that it was really
// written. For the set the position is 1, because the element opening the set lies in front of the
// face.
TEST(FaceOfFigure, OnlyOneUsable3DFaceCounts)
{
    const Words plain = StreamBuilder().faceN(25, 8, square(10), {0, 0, 1}).build();
    const Words vectors =
        StreamBuilder()
            .faceN(25, 9, {0, 0, 0, 0, 0, 1, 10, 0, 0, 0, 0, 1, 10, 10, 0, 0, 0, 1}, {0, 0, 1})
            .build();
    const Words inSet = StreamBuilder().set([](StreamBuilder& b) { b.face({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}); }).build();
    const Words twoFaces = StreamBuilder().square(0, 0, 1, 1).square(2, 2, 3, 3).build();
    const Words flat = StreamBuilder().face2({0, 0, 1, 0, 1, 1}).build();
    const Words line = StreamBuilder().seg(0, 0, 1, 1).build();
    struct Case {
        const char* name;
        const Words* stream;
        int32_t result, faceAt;
    } cases[] = {
        {"face with normal", &plain, 0, 0},   {"points with vectors", &vectors, 0, 0}, {"in a set", &inSet, 0, 1},
        {"two faces", &twoFaces, 1, -1},      {"a 2D face", &flat, 1, -1},            {"a segment", &line, 1, -1},
    };
    for (const Case& c : cases) {
        int32_t at = -5, n = 0, attrWords = 0;
        EXPECT_EQ(b0FaceOfFigure(c.stream->data(), static_cast<int32_t>(c.stream->size()), &at, &n, nullptr, 0,
                                 &attrWords),
                  c.result)
            << c.name;
        EXPECT_EQ(at, c.faceAt) << c.name;
    }
    // Vertex format 9 has values / 6 vertices: three points, not six.
    EXPECT_EQ(facePoints(vectors).size(), 9u);
}

// The push takes 2 words and the colour 3, so the face starts at word 5. Only the 3 words of
// colour 5 are copied; colour 7 stands behind the pull and stays out. With room for 2 words the
// result is 5.
TEST(FaceOfFigure, AttributesUpToTheFirstPullAreCopiedWithoutThePush)
{
    const Words s = StreamBuilder()
                        .element(137, {StreamBuilder::ints(2, 0)})
                        .colourNo(5)
                        .faceN(25, 8, square(1), {0, 0, 1})
                        .element(138, {StreamBuilder::ints(0, 0)})
                        .colourNo(7)
                        .build();
    Words attrs(10);
    int32_t at = 0, n = 0, words = 0;
    ASSERT_EQ(b0FaceOfFigure(s.data(), int32_t(s.size()), &at, &n, attrs.data(), 10, &words), 0);
    EXPECT_EQ(at, 5);
    ASSERT_EQ(words, 3);
    EXPECT_EQ(kv::db::headerCode16(attrs.data()), 74);
    EXPECT_EQ(kv::db::highInt(attrs.data() + 1), 5);
    EXPECT_EQ(b0FaceOfFigure(s.data(), int32_t(s.size()), &at, &n, attrs.data(), 2, &words), 5);
}

TEST(FaceAxisProject, TheFeetOnTheFacePlane)
{
    // The square lies level at z = 5, so each foot keeps the x and y of its axis point: (4, 5, 9)
    // lands on (4, 5, 5).
    const Words s = StreamBuilder().square(0, 0, 10, 10, 5).build();
    const double axis[6] = {1, 2, 0, 4, 5, 9};
    double feet[6] = {};
    ASSERT_EQ(b0FaceAxisProject(s.data(), int32_t(s.size()), axis, feet), 0);
    expectWords(Words(feet, feet + 6), {1, 2, 5, 4, 5, 5});
    const Words line = StreamBuilder().seg(0, 0, 1, 1).build();
    // The two failures differ: 1 for a figure without a usable face, 29 for a face without a
    // normal.
    EXPECT_EQ(b0FaceAxisProject(line.data(), int32_t(line.size()), axis, feet), 1);
    // Three points on one line: no normal can be formed.
    const Words thin = StreamBuilder().face({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}).build();
    EXPECT_EQ(b0FaceAxisProject(thin.data(), int32_t(thin.size()), axis, feet), 29);
}

// Result 0 means the press changed the angle, 1 that there is nothing new to apply, be it a
// refused value, an unchanged one or a mere switch of mode.
TEST_F(Slope, PanelLimitsAndGradient)
{
    ASSERT_EQ(b0AnglePanelOpen(0), 0);
    // The rows depend on their order, since the panel keeps its values from one to the next. The
    // rise of 200 over the run of 100 gives atan(2) = 63.43 degrees, which works only because the
    // refused run 0.5 was not taken over.
    struct Case {
        int32_t field;
        const char* text;
        int32_t result;
        double angle;
        bool message;
    } cases[] = {
        {4, "90", 1, 0, true},       // beyond 89.9
        {4, "abc", 1, 0, true},      // unreadable
        {4, "30", 0, 30, false},
        {4, "30", 1, 30, false},     // unchanged
        {1, "", 1, 30, false},       // gradient mode, row 2 of the radios below
        {6, "0.5", 1, 30, true},     // run strictly between -1 and 1
        {5, "200", 0, 63.434948822922, false},
        {7, "", 0, -63.434948822922, false},  // "±"
    };
    for (const Case& c : cases) {
        edittest::messages().clear();
        int32_t window = 62, event = 1, direction = 0;
        double angle = 0;
        // Only field 1 is pressed in row 2, which selects the gradient mode.
        typed().push_back({c.field, c.field == 1 ? 2 : 1, c.text});
        EXPECT_EQ(b0menpnt(&window, &event, &angle, &direction), c.result) << c.field << " " << c.text;
        // The stored value is compared, not the local one, because a refused entry must leave the
        // former angle standing.
        EXPECT_NEAR(AnglePanelValues.angle, c.angle, 1e-9) << c.field << " " << c.text;
        EXPECT_EQ(!edittest::messages().empty(), c.message) << c.field << " " << c.text;
        if (c.message) { EXPECT_EQ(edittest::messages()[0].number, 4001); }
    }
    EXPECT_EQ(AnglePanelValues.mode, 1);
    // The sign change acts on the rise and leaves the run, so -200 over 100 gives the negative
    // angle. Field 4 shows it with one decimal.
    EXPECT_NEAR(AnglePanelValues.rise, -200, 1e-9);
    EXPECT_STREQ(kv::shape::anglePanelShownForTest(4), "-63.4");
    // Opening again resets angle and rise, keeps the mode and the run.
    b0AnglePanelOpen(0);
    EXPECT_EQ(AnglePanelValues.angle, 0);
    EXPECT_EQ(AnglePanelValues.rise, 0);
    EXPECT_EQ(AnglePanelValues.mode, 1);
    EXPECT_EQ(AnglePanelValues.run, 100);
    // Events of other windows are not the panel's.
    int32_t window = 5, event = 1, direction = 0;
    double angle = 0;
    // Window 5 with the same event number must be turned away by its window alone.
    EXPECT_EQ(b0menpnt(&window, &event, &angle, &direction), 1);
    b0AnglePanelClose();
}

TEST_F(Slope, ASquareSlopedAboutAnEdgeKeepsItsPlanAndIsOneStepAfterTheClick)
{
    const int32_t f = file(StreamBuilder().faceN(25, 8, square(10), {0, 0, 1}).build());
    const int32_t before = undo_step_number();
    // In order: the figure, two axis points along the bottom edge, 30 typed, the sign changed, a
    // click that settles the slope, and event 3 to leave the dialogue.
    inputs() = {at(5, 5, {f}), at(0, 0), at(10, 0), panel(4, "30"), panel(7), at(50, 50), eventOf(3)};
    EXPECT_EQ(slope(), 0);
    // "±" after 30 degrees: -30, the far edge below its old place.
    const double h = 10 * std::tan(30 * 3.14159265358979323846 / 180);
    expectWords(facePoints(read(f)), {0, 0, 0, 10, 0, 0, 10, 10, -h, 0, 10, -h});
    const Words s = read(f);
    // The stream ends with the normal, which must tilt with the face: sin 30 = 0.5 in y and cos 30
    // in z.
    expectWords(Words(s.end() - 3, s.end()), {0, 0.5, std::sqrt(3.0) / 2});
    EXPECT_EQ(lastCaption(), "面の傾斜");
    EXPECT_EQ(undo_marked_step(), 0);
    // One step back must reach the flat square. If the 30-degree preview had been kept as a step
    // of its own, the face would still be tilted here.
    undo_back(1);
    expectWords(facePoints(read(f)), square(10));
    // The one step taken back leaves none: the 30-degree preview is gone.
    int32_t canUndo = 0, canRedo = 0;
    undo_state(&canUndo, &canRedo);
    // Undo may remain possible only if there were steps before the dialogue began.
    EXPECT_EQ(canUndo, before > 0 ? 1 : 0);
    EXPECT_TRUE(edittest::messages().empty());
}

TEST_F(Slope, FortyFiveDegreesRaiseTheFarEdgeStraightUp)
{
    const int32_t f = file(StreamBuilder().square(0, 0, 10, 10).build());
    // tan 45 = 1, so the edge 10 away from the axis rises by exactly 10.
    inputs() = {at(5, 5, {f}), at(0, 0), at(10, 0), panel(4, "45"), eventOf(999)};
    EXPECT_EQ(slope(), 0);
    // Ended without a click: the preview stays as an ordinary step.
    expectWords(facePoints(read(f)), {0, 0, 0, 10, 0, 0, 10, 10, 10, 0, 10, 10});
    EXPECT_EQ(undo_marked_step(), 0);
    // The axis the other way round tilts the face down.
    undo_back(1);
    inputs() = {at(5, 5, {f}), at(10, 0), at(0, 0), panel(4, "45"), eventOf(999)};
    EXPECT_EQ(slope(), 0);
    expectWords(facePoints(read(f)), {0, 0, 0, 10, 0, 0, 10, 10, -10, 0, 10, -10});
}

TEST_F(Slope, UnusableFiguresAndCoincidentAxisPointsAreRefused)
{
    const int32_t two = file(StreamBuilder().square(0, 0, 1, 1).square(2, 2, 3, 3).build());
    const int32_t flat = file(StreamBuilder().face2({0, 0, 1, 0, 1, 1}).build());
    const int32_t f = file(StreamBuilder().square(0, 0, 10, 10).build());
    // The first two picks are refused with message 8 and the dialogue goes on choosing. The third
    // figure is taken, but its second axis point equals the first, giving 5502. The three events 3
    // then lead out, and all inputs must be used up.
    inputs() = {at(0, 0, {two}), at(0, 0, {flat}), at(5, 5, {f}), at(3, 3), at(3, 3), eventOf(3),
                eventOf(3), eventOf(3)};
    EXPECT_EQ(slope(), 0);
    EXPECT_EQ(messageNumbers(), (std::vector<int32_t>{8, 8, 5502}));
    EXPECT_TRUE(inputs().empty());
    // A refused axis must leave the figure as it was filed.
    expectWords(facePoints(read(f)), square(10));
}

TEST_F(Slope, ASubWindowEventEndsAndIsLeftInThePair)
{
    file(StreamBuilder().square(0, 0, 10, 10).build());
    // The pick behind the event must stay unread: the dialogue hands the event back to its caller
    // and takes no further input, so one entry is left.
    inputs() = {eventOf(1, 230), at(0, 0)};
    int32_t window = -1, event = 0;
    EXPECT_EQ(B0MENKEI(&window, &event), 0);
    EXPECT_EQ(window, 230);
    EXPECT_EQ(event, 1);
    EXPECT_EQ(inputs().size(), 1u);
}

TEST_F(Slope, ARectangleFoldedAlongItsMiddleGivesTwoFiguresWithItsColour)
{
    const int32_t f =
        file(StreamBuilder().colourNo(5).faceN(25, 8, {0, 0, 0, 20, 0, 0, 20, 10, 0, 0, 10, 0}, {0, 0, 1}).build());
    // The fold line is a header and two points, (10, -1, 0) and (10, 11, 0). It runs past the face
    // on both sides and halves it at x = 10.
    const double axis[7] = {kv::db::makeHeader(4, 6), 10, -1, 0, 10, 11, 0};
    // B0MOC1 is called here without the dialogue, so the test brackets it in an undo step itself;
    // the undo_back(1) at the end relies on that.
    undo_begin("面の折り曲げ");
    ASSERT_EQ(B0MOC1(&f, 1, axis, 0, 30), 0);
    undo_end_plain();
    const auto figures = cellFigures();
    ASSERT_EQ(figures.size(), 2u);
    // The width of the tilted half measured on its own slope, 10 / 0.866 = 11.547.
    const double w = 10 / std::cos(30 * 3.14159265358979323846 / 180);
    int32_t moved = 0;
    for (int32_t g : figures) {
        const Words s = read(g);
        // Each piece carries the face's colour in a bracket.
        EXPECT_EQ(kv::db::headerCode16(s.data()), 137);
        // The opening element takes 2 words, so the colour follows at word 2. The order to find is
        // 137, 74, 25, 138.
        EXPECT_EQ(kv::db::headerCode16(s.data() + 2), 74);
        std::vector<int32_t> codes;
        for (int64_t q = 0; q < int64_t(s.size()); q += kv::db::elementWords(s.data() + q))
            codes.push_back(kv::db::headerCode16(s.data() + q));
        ASSERT_GE(codes.size(), 4u);
        EXPECT_EQ(codes[2], 25);
        EXPECT_EQ(codes[3], 138);
        const Words p = facePoints(s);
        ASSERT_EQ(p.size() % 3, 0u);
        // left keeps the height at x = 0, the edge farthest from the fold line on the left half.
        double minX = 1e9, maxX = -1e9, maxZ = 0, left = 0;
        for (size_t i = 0; i < p.size(); i += 3) {
            minX = std::min(minX, p[i]);
            maxX = std::max(maxX, p[i]);
            maxZ = std::max(maxZ, std::fabs(p[i + 2]));
            // Only the outer edge of the left half counts; its height is 10 * tan 30 = 5.77 either
            // way, and hypot(10, 5.77) gives 11.547.
            if (std::fabs(p[i]) < kTol) left = p[i + 2];
        }
        // A piece without any height is the half that stayed; it must be the one from x = 10 to
        // 20.
        if (maxZ < kTol) {
            EXPECT_NEAR(minX, 10, kTol);
            EXPECT_NEAR(maxX, 20, kTol);
        } else {
            ++moved;
            // The plan outline stays; the width over the line is 10 / cos 30.
            EXPECT_NEAR(minX, 0, kTol);
            EXPECT_NEAR(maxX, 10, kTol);
            EXPECT_NEAR(std::hypot(10.0, left), w, kTol);
        }
    }
    // Exactly one half may move; two flat or two tilted pieces would pass the checks inside the
    // loop.
    EXPECT_EQ(moved, 1);
    undo_back(1);
    // Going back returns the same figure number, not a new figure of the same shape.
    EXPECT_EQ(cellFigures(), std::vector<int32_t>{f});
}

TEST_F(Slope, AnLShapedFaceCutThroughBothLegsGivesAFigurePerPiece)
{
    const int32_t f =
        file(StreamBuilder().faceN(25, 8, {0, 0, 0, 20, 0, 0, 20, 5, 0, 5, 5, 0, 5, 20, 0, 0, 20, 0}, {0, 0, 1}).build());
    // The line x + y = 12 crosses both legs: three pieces.
    const double axis[7] = {kv::db::makeHeader(4, 6), 12, 0, 0, 0, 12, 0};
    undo_begin("面の折り曲げ");
    ASSERT_EQ(B0MOC1(&f, 1, axis, 1, 20), 0);
    undo_end_plain();
    EXPECT_EQ(countFigures(), 3);
}

TEST_F(Slope, TheFoldDialogueSwitchesTheArrowAndRefusesALineMissingTheFace)
{
    const int32_t f = file(StreamBuilder().faceN(25, 8, {0, 0, 0, 20, 0, 0, 20, 10, 0, 0, 10, 0}, {0, 0, 1}).build());
    const int32_t before = undo_step_number();
    // After the return to the axis step a new line is given at x = 10, then 30 degrees, then field
    // 12, which switches the arrow. The click at (50, 50) settles the fold and event 3 leaves.
    inputs() = {at(5, 5, {f}),
                at(30, -5), at(30, 15),  // misses the face: message 5502, still the second point
                eventOf(3),              // back to the axis step
                at(10, -5), at(10, 15), panel(4, "30"), panel(12), at(50, 50), eventOf(3)};
    EXPECT_EQ(fold(), 0);
    // Only the line at x = 30 may give a message, as the face ends at x = 20.
    EXPECT_EQ(messageNumbers(), std::vector<int32_t>{5502});
    const auto figures = cellFigures();
    ASSERT_EQ(figures.size(), 2u);
    // Direction 1: the right half (side B) is the one tilted.
    for (int32_t g : figures) {
        const Words p = facePoints(read(g));
        // Points on the fold line itself are passed over, since both halves share them. The outer
        // right edge should be 5.77 from the plane, well over the limit of 1; the sign is left
        // open.
        for (size_t i = 0; i < p.size(); i += 3)
            if (p[i] < 10 - kTol) EXPECT_NEAR(p[i + 2], 0, kTol);
            else if (p[i] > 10 + kTol) { EXPECT_GT(std::fabs(p[i + 2]), 1); }
    }
    // One step: the first fold was undone when the arrow changed.
    undo_back(1);
    // One step back must bring the unfolded figure; a fold left over from before the arrow changed
    // would show up here as two pieces.
    EXPECT_EQ(cellFigures(), std::vector<int32_t>{f});
    int32_t canUndo = 0, canRedo = 0;
    undo_state(&canUndo, &canRedo);
    EXPECT_EQ(canUndo, before > 0 ? 1 : 0);
}

}  // namespace faceslope_test
