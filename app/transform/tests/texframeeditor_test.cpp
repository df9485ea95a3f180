// The texture frame editor on a material bracket over a face: the origin,
// the axes and the tile dragged by their marks, the frame checked against
// worked values; the mapping calls and the panels recorded through the
// material provider's entries.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "hlwaz/providerapi.h"
#include "materials/api.h"
#include "mode_fixture.h"
#include "transform/classwalk.h"
#include "transform/editors.h"
#include "transform/faceeditors.h"
#include "transform/highlight.h"
#include "transform/state.h"
#include "window/events.h"

namespace texframe_cases {

using transformtest::Event;
using transformtest::Words;
using P = std::vector<double>;

// The bracket: its record at words 2..17 (sizes 1000 x 500, O at the
// origin, U, V, W the world axes), a face, a nested bracket over a point
// and a polyline inside; a point after it.
constexpr const char* kRecord = "( 83 i:1:0 1000 500 0 0 0 1 0 0 0 1 0 0 0 1 )";
const std::string kFace = "( 25 ( 8 0 0 0 2000 0 0 2000 1000 0 0 1000 0 0 0 0 ) 0 0 1 )";
const std::string kLine = "( 6 0 0 0 10 0 0 )";
const std::string kBracket = std::string("( 137 i:16:0 ) ") + kRecord + " " + kFace +
                             " ( 137 i:3:0 ) ( 74 i:1:5 0 ) ( 2 5 5 0 ) ( 138 i:0:0 ) " + kLine +
                             " ( 138 i:0:0 ) ( 2 9 9 9 )";
constexpr int32_t kSizes = 4, kOrigin = 6, kU = 9, kV = 12, kW = 15;

struct Seen {
    std::vector<Words> mapped;  // the figure words of each bcTexMapCoords call
    std::vector<int32_t> attrWords;
    std::vector<Words> named;  // the records bcSetTexName2 was given
    int32_t refreshes = 0;
};
Seen* seen = nullptr;

class TexFrameEditor : public transformtest::ModeTest {
protected:
    void SetUp() override
    {
        ModeTest::SetUp();
        seen = &state;
        materials = MaterialsApi{};
        materials.bcTexMapCoords = [](int32_t* attrs, int32_t attrWords, const double* figure, int32_t words) {
            seen->mapped.emplace_back(figure, figure + words);
            seen->attrWords.push_back(attrWords);
            double mapped = 42;
            std::memcpy(attrs + 2 * 4, &mapped, 8);  // the origin's x as the face frame gives it
            return int32_t{0};
        };
        materials.bcSetTexName2 = [](const int32_t* stream, int32_t words) {
            const double* w = reinterpret_cast<const double*>(stream);
            seen->named.emplace_back(w, w + words);
        };
        materials.bcRefreshPanels = [] { ++seen->refreshes; };
        kv::lateTable<MaterialsApi>().install(&materials);
        display_ = *bqDisplay();
        bracket(kBracket);
    }
    void TearDown() override
    {
        kv::lateTable<MaterialsApi>().install(nullptr);
        selectedCount = 0;
        seen = nullptr;
        ModeTest::TearDown();
    }
    // The bracket under edit, its push the mode's current entry.
    void bracket(const std::string& text)
    {
        editing(kvtest::ElementText::parse(text), 100);
        selectedEntries[0] = 0;
        selectedCount = 1;
        ASSERT_EQ(bqyodp2(), 0);
    }
    static Event at(int32_t ev, const P& p, int32_t row = -1)
    {
        Event e{-1, ev, p[0], p[1], p[2]};
        e.row = row;
        e.button = ev == kEvMouseMove ? 1 : 0;
        return e;
    }
    // A drag from a to b: the press on the marks (none when it entered the
    // editor), one move half way, the release.
    void drag(const P& a, const P& b, bool pressed = true)
    {
        if (pressed) s.events.push_back(at(kEvLeftDown, a, 0));
        s.events.push_back(at(kEvMouseMove, {(a[0] + b[0]) / 2, (a[1] + b[1]) / 2, (a[2] + b[2]) / 2}));
        s.events.push_back(at(kEvLeftUp, b));
    }
    // The editor, entered by a press at p or waiting first.
    int32_t run(const P* entering)
    {
        source = entering ? -1 : 0, event = entering ? kEvLeftDown : -1;
        if (entering) std::memcpy(point, entering->data(), sizeof point);
        picked = bqClassTable.pickIds[0];
        const int32_t r = bqh083(9, bqEditState.stream, bqEditState.streamCapacity, &bqEditState.streamLength, 0,
                                 bqClassTable.pickIds[0], &source, &event, point, &picked);
        EXPECT_FALSE(isOpen(295));
        int32_t mode = 0;
        aqGetHeightMode(&mode);
        EXPECT_EQ(mode, 1);
        return r;
    }
    P word3(int32_t at) const
    {
        const Words w = edited();
        return {w[size_t(at)], w[size_t(at) + 1], w[size_t(at) + 2]};
    }
    static void expectNear(const P& got, const P& want)
    {
        for (size_t k = 0; k < want.size(); ++k) EXPECT_NEAR(got[k], want[k], 1e-9) << "component " << k;
    }
    void expectFrame(const P& u, const P& v, const P& w) const
    {
        SCOPED_TRACE("the frame");
        expectNear(word3(kU), u);
        expectNear(word3(kV), v);
        expectNear(word3(kW), w);
    }

    Seen state;
    MaterialsApi materials{};
    BqDisplay display_{};
    int32_t source = 0, event = 0, picked = 0;
    double point[3] = {};
};

const double kH = std::sqrt(0.5);

// Each mark moves what it names, the rest of the record kept: the origin
// follows the pointer, an axis line turns its axis within the plane (W
// kept, the frame square), the corner sets both tile sizes, a side one;
// sizes may go negative.
TEST_F(TexFrameEditor, EachMarkChangesWhatItNames)
{
    struct Case {
        const char* what;
        P press, release;
        P sizes, origin, u, v, w;
    };
    const Case cases[] = {
        {"the origin", {0, 0, 0}, {300, 200, 0}, {1000, 500}, {300, 200, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
        {"the U line", {3000, 0, 0}, {3000, 3000, 0}, {1000, 500}, {0, 0, 0}, {kH, kH, 0}, {-kH, kH, 0}, {0, 0, 1}},
        {"the V line", {0, 3000, 0}, {-3000, 3000, 0}, {1000, 500}, {0, 0, 0}, {kH, kH, 0}, {-kH, kH, 0}, {0, 0, 1}},
        {"the far corner", {1000, 500, 0}, {-200, 800, 0}, {-200, 800}, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
        {"the side across U", {1000, 250, 0}, {1500, 100, 0}, {1500, 500}, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
        {"the side across V", {500, 500, 0}, {100, 0, 0}, {1000, 0}, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        bracket(kBracket);
        state = Seen{};
        s.events.clear();
        drag(c.press, c.release, false);
        EXPECT_EQ(run(&c.press), 0);
        const Words w = edited();
        EXPECT_NEAR(w[kSizes], c.sizes[0], 1e-9);
        EXPECT_NEAR(w[kSizes + 1], c.sizes[1], 1e-9);
        expectNear(word3(kOrigin), c.origin);
        expectFrame(c.u, c.v, c.w);
        EXPECT_EQ(bqEditState.undoCount, 1);
    }
}

// The second end dragged after the first turns the frame only about the
// axis the first set; the same end again turns it freely.
TEST_F(TexFrameEditor, AfterOneEndTheOtherTurnsOnlyAboutItsAxis)
{
    // The U end to +Z: a quarter turn about -Y (V kept, W = U x V = -X);
    // then the V end towards (3000, 3000, 5000): about U only, so V is the
    // pointer's foot on the XY plane.
    const P uEnd{6000, 0, 0}, vEnd{0, 6000, 0};
    drag(uEnd, {0, 0, 6000}, false);
    drag(vEnd, {3000, 3000, 5000});
    EXPECT_EQ(run(&uEnd), 0);
    expectFrame({0, 0, 1}, {kH, kH, 0}, {-kH, kH, 0});
    EXPECT_EQ(bqEditState.undoCount, 2);

    // Alone, the same V drag turns U out of the Z axis.
    bracket(kBracket);
    s.events.clear();
    drag(vEnd, {3000, 3000, 5000}, false);
    EXPECT_EQ(run(&vEnd), 0);
    const P u = word3(kU), v = word3(kV);
    const double r = std::sqrt(3000.0 * 3000 + 3000.0 * 3000 + 5000.0 * 5000);
    expectNear(v, {3000 / r, 3000 / r, 5000 / r});
    EXPECT_NEAR(u[0] * v[0] + u[1] * v[1] + u[2] * v[2], 0, 1e-9);
    EXPECT_GT(std::abs(u[1]) + std::abs(u[2]), 0.1);
}

// After each action the governed elements (the face and the polyline at
// the bracket's depth; not the nested bracket's point nor what follows the
// bracket) are mapped from the record, one call each; the panel gets the
// record as the first mapping left it, and the panels are refreshed.
TEST_F(TexFrameEditor, EachActionMapsTheGovernedElementsAndRefreshesThePanels)
{
    const P press{1000, 500, 0};
    drag(press, {2000, 1000, 0}, false);
    EXPECT_EQ(run(&press), 0);
    ASSERT_EQ(state.mapped.size(), 2u);
    EXPECT_EQ(state.mapped[0], kvtest::ElementText::parse(kFace));
    EXPECT_EQ(state.mapped[1], kvtest::ElementText::parse(kLine));
    EXPECT_EQ(state.attrWords, (std::vector<int32_t>{16, 16}));
    ASSERT_EQ(state.named.size(), 1u);
    Words record = kvtest::ElementText::parse(kRecord);
    record[2] = 2000, record[3] = 1000, record[4] = 42;
    EXPECT_EQ(state.named[0], record);
    EXPECT_EQ(state.refreshes, 1);
    // The stream keeps the frame as dragged.
    EXPECT_EQ(edited()[kOrigin], 0);
}

// A release that leaves the dragged axis shorter than the tolerance
// refuses the action (10106) and puts the record back; a click without a
// move is no action; a highlight that fails puts the record back.
TEST_F(TexFrameEditor, RefusedAndEmptyActionsLeaveTheRecord)
{
    const Words before = edited();
    const P line{3000, 0, 0};
    s.events = {at(kEvMouseMove, {3000, 1000, 0}), at(kEvLeftUp, {0, 0, 0})};
    EXPECT_EQ(run(&line), 0);
    EXPECT_EQ(edited(), before);
    EXPECT_TRUE(boxSays("10106"));
    EXPECT_EQ(bqEditState.undoCount, 0);

    bracket(kBracket);
    s.events = {at(kEvLeftUp, {0.5, 0, 0})};
    const P origin{0, 0, 0};
    EXPECT_EQ(run(&origin), 0);
    EXPECT_EQ(edited(), before);
    EXPECT_EQ(bqEditState.undoCount, 0);
    EXPECT_TRUE(state.mapped.empty());

    bracket(kBracket);
    BqDisplay failing = display_;
    failing.tempShowPreview = [](const double*, int32_t, int32_t*) { return int32_t{1}; };
    bqSetDisplay(&failing);
    drag(origin, {300, 200, 0}, false);
    EXPECT_EQ(run(&origin), 0);
    bqSetDisplay(&display_);
    EXPECT_EQ(edited(), before);
    EXPECT_EQ(bqEditState.undoCount, 0);
    EXPECT_TRUE(state.mapped.empty());
}

// A typed point moves the origin by the entered offset; Delete while
// waiting returns 21; a bracket without a full record, or no bracket, is
// not edited (10), each with the event spent.
TEST_F(TexFrameEditor, TypedOffsetsDeleteAndForeignElements)
{
    const P origin{0, 0, 0};
    drag(origin, {300, 200, 0}, false);
    s.entries = {0};
    s.entered[0] = 1000, s.entered[1] = 500;
    s.events.push_back(Event{295, 10});
    EXPECT_EQ(run(&origin), 0);
    // From the grabbed point; one undo step with the drag it amends.
    expectNear(word3(kOrigin), {1000, 500, 0});
    EXPECT_EQ(bqEditState.undoCount, 1);

    bracket(kBracket);
    s.events = {transformtest::key(127)};
    EXPECT_EQ(run(nullptr), 21);
    EXPECT_EQ(event, -1);
    EXPECT_EQ(source, 0);

    for (const std::string& text :
         {std::string("( 137 i:3:0 ) ( 74 i:1:5 0 ) ") + kFace + " ( 138 i:0:0 )",
          std::string("( 137 i:6:0 ) ( 83 i:1:0 1000 500 0 0 ) ") + kFace + " ( 138 i:0:0 )", kFace}) {
        SCOPED_TRACE(text);
        bracket(text);
        const Words was = edited();
        s.events = {transformtest::key(127)};
        EXPECT_EQ(run(&origin), 10);
        EXPECT_EQ(event, -1);
        EXPECT_EQ(source, 0);
        EXPECT_EQ(edited(), was);
        EXPECT_EQ(s.events.size(), 1u) << "nothing asked";
    }
}

// The mode's row of the bracket's class reaches this editor.
TEST_F(TexFrameEditor, TheModesRowOfTheBracketIsThisEditor)
{
    const BqEditorFn editor = kv::transform::editorOfClass(bqEditorClassOf(137));
    ASSERT_NE(editor, nullptr);
    s.events = {transformtest::key(127)};
    source = 0, event = -1;
    EXPECT_EQ(editor(bqEditState.stream, bqEditState.streamCapacity, &bqEditState.streamLength, 0,
                     bqClassTable.pickIds[0], &source, &event, point, &picked),
              21);
}

// The mode over a set holding a bracket: the table shown by its command,
// the set opened and the bracket chosen in it by real clicks in window 94,
// the origin dragged, Delete; the rest of the input is scripted.
class TexFrameInTheMode : public TexFrameEditor {
protected:
    void SetUp() override
    {
        TexFrameEditor::SetUp();
        self = this;
        input_ = *bqInput();
        input_.pickSnap = [](int32_t* source, int32_t* event, double* point, int32_t* keys, int32_t capacity,
                             int32_t* count) {
            auto& events = transformtest::script->events;
            if (events.empty() || events.front().source != kTableWindow)
                return transformtest::popEvent(source, event, point, keys, capacity, count);
            const Event e = events.front();
            events.pop_front();
            self->clickCell(kTableWindow, 1, 1, e.row, e.key);
            *source = kTableWindow;
            waitFor(kTableWindow, event);
            *count = 0;
            return int32_t{0};
        };
        bqSetInput(&input_);
    }
    void TearDown() override
    {
        self = nullptr;
        TexFrameEditor::TearDown();
    }
    static Event tableClick(int32_t row, int32_t column)
    {
        Event e{kTableWindow, kEvLeftDown};
        e.row = row, e.key = column;
        return e;
    }
    static constexpr int32_t kTableWindow = 94;
    static inline TexFrameInTheMode* self = nullptr;
    BqInput input_{};
};

TEST_F(TexFrameInTheMode, TheBracketChosenInTheTableIsEditedAndDeleted)
{
    const std::string held = kFace + " " + kLine;
    figure(7, std::string("( 35 ( 137 i:16:0 ) ") + kRecord + " " + held + " ( 138 i:0:0 ) )");
    // The table's command; the set's connector (row 2, under the heading)
    // opens it; the bracket, its first member, chosen by its name.
    s.commands = {{0, 7}};
    s.events = {Event{0, 999},
                tableClick(2, 1),
                tableClick(3, 4),
                at(kEvLeftDown, {0, 0, 0}, 1),
                at(kEvLeftUp, {300, 200, 0}),
                transformtest::key(127),
                transformtest::key(13)};
    selectedCount = 0;
    state = Seen{};
    const Outcome o = edit(7);
    EXPECT_EQ(o.result, 0);
    // The drag finished in this editor: its two mappings come last (the
    // choice in the table showed the bracket's material first).
    ASSERT_GE(state.mapped.size(), 2u);
    EXPECT_EQ(state.mapped[state.mapped.size() - 2], kvtest::ElementText::parse(kFace));
    EXPECT_EQ(state.mapped.back(), kvtest::ElementText::parse(kLine));
    EXPECT_EQ(o.stream, kvtest::ElementText::parse("( 35 " + held + " )"));
    EXPECT_TRUE(s.events.empty()) << s.events.size() << " left";
}

}  // namespace texframe_cases
