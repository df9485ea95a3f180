// Array elements: simplified to what the screen shows, instanced through
// level lists, and plain.
#include <cmath>

#include "graphics/playerhooks.h"
#include "db/kindtables.h"
#include "graphics/api.h"
#include "hlwaz/lateentry.h"
#include "render_fixture.h"

namespace rendertest {
namespace arrays {

using W = StreamBuilder;

// Static members, because the lambdas that return these boxes capture nothing and so can stand in
// for plain function pointers. Each box is the minimum x, y, z followed by the maximum. Tests
// change them in place, and the fixture's SetUp copies the defaults back.
struct ArrayFakes {
    static inline double box[6] = {0, 0, 0, 0.5, 0.5, 0};
    static inline double visible[6] = {0, 0, 0, 100, 100, 0};
};

// An array (153) of item with P0 at the origin, first copy at the origin,
// the columns spanning colSpan and the rows rowSpan.
StreamBuilder arrayOf(const StreamBuilder& item, int32_t nx, int32_t ny, std::array<double, 2> colSpan,
                      std::array<double, 2> rowSpan, int32_t code = 153) {
    std::vector<W::Word> p(item.words());
    // Four points follow the item: P0, the first copy, the column span and the row span. A span is
    // the total over all copies, so 1000 columns over 1200 units step by 1.2.
    for (double v : {0.0, 0.0, 0.0, 0.0, 0.0, 0.0, colSpan[0], colSpan[1], 0.0, rowSpan[0], rowSpan[1], 0.0})
        p.push_back(W::real(v));
    p.push_back(W::ints(nx, ny));
    return StreamBuilder().element(code, p);
}

// Runs agmtz against a faked item box and a faked visible box, so a test picks sizes in pixels
// without a real view. Drawing is plain by default; a test turns on simplification through
// ArraySimplifyMode or instancing through ArrayListNo.
class ArrayDrawing : public Renderer {
protected:
    void SetUp() override {
        Renderer::SetUp();
        // Copies are moved by the figure store, which reads the kind tables.
        static const bool tables = a7ReadTypeTables(KV_KIND_TABLES_SHIPPED, -1) == 0;
        // The static reads the tables once per process, and every later test asserts on that same
        // result.
        ASSERT_TRUE(tables);
        std::copy(std::begin(kBox), std::end(kBox), ArrayFakes::box);
        std::copy(std::begin(kVisible), std::end(kVisible), ArrayFakes::visible);
        // Both tables are copied, changed and set back whole, so entries not named here keep what
        // they held.
        GraphicsServices s = graphicsServices();
        kv::graphics::PlayerDrawHooks sDraw = kv::graphics::playerDrawHooks();
        // The stream is ignored: the item's box is whatever ArrayFakes::box holds, so a test that
        // uses a larger item must change the box too.
        kv::setLateEntry(&GraphicsApi::agBoxElements3, [](const double*, int32_t, double* box, int32_t) -> int32_t {
            std::copy(ArrayFakes::box, ArrayFakes::box + 6, box);
            return 0;
        });
        s.aoVisibleBox = [] { return static_cast<const double*>(ArrayFakes::visible); };
        sDraw.agmtz = agmtz;
        sDraw.ajArrayLevelLists = ajArrayLevelLists;
        setGraphicsServices(&s);
        kv::graphics::setPlayerDrawHooks(&sDraw);
        words().ArraySimplifyMode = 0;
        // One unit is one pixel, so the spans and boxes in the tests read directly as pixels.
        words().ArrayPixelLength = 1;
        words().ArrayListNo = 0;
    }
    static constexpr double kBox[6] = {0, 0, 0, 0.5, 0.5, 0};
    static constexpr double kVisible[6] = {0, 0, 0, 100, 100, 0};
    static ArrayDisplayWords& words() { return fakes().arrayWords; }
    static StreamBuilder dot() { return StreamBuilder().record(5, {0, 0, 0, 0.5, 0.5, 0}); }
    // Compares the whole call with its arguments, while the recorder's own count goes by function
    // name.
    static int count(const GlRecorder& rec, const std::string& text) {
        const auto t = rec.texts();
        return static_cast<int>(std::count(t.begin(), t.end(), text));
    }
};

TEST_F(ArrayDrawing, SimplifiedArraysCollapseSubPixelCopies) {
    words().ArraySimplifyMode = 1;
    {
        // Steps of one pixel: one face over the visible part.
        GlRecording rec;
        int32_t flags = 0;
        EXPECT_EQ(agmtz(arrayOf(dot(), 1000, 1000, {1000, 0}, {0, 1000}).data(), &flags), 0);
        EXPECT_EQ(facesDrawn, 1);
        // Masked, so other bits may be set as well; the tests that draw nothing compare the whole
        // word.
        EXPECT_EQ(flags & 0x40, 0x40);
        EXPECT_EQ(rec->count("glVertex3dv"), 4);
        EXPECT_EQ(rec->count("glDrawArrays"), 0);
    }
    {
        // Steps of 1.2 pixels along the columns and 3 along the rows: a line per visible row.
        GlRecording rec;
        int32_t flags = 0;
        // Index 4 is the maximum y. Row 10 starts at 30 and still counts, row 11 starts at 33 and
        // does not.
        ArrayFakes::visible[4] = 30;
        EXPECT_EQ(agmtz(arrayOf(dot(), 1000, 1000, {1200, 0}, {0, 3000}).data(), &flags), 0);
        // Rows whose item reaches y 0 to 30 at a step of 3: 0 to 10.
        EXPECT_EQ(count(*rec, "glDrawArrays(GL_LINES, 0, 2)"), 11);
        EXPECT_EQ(flags & 0x40, 0x40);
    }
}

TEST_F(ArrayDrawing, NothingVisibleDrawsNothingButStillMarksTheListViewDependent) {
    words().ArraySimplifyMode = 1;
    // The last column starts at 999, far short of the visible part. Minimum and maximum x move
    // together, so the box stays a valid one.
    ArrayFakes::visible[0] = 5000;
    ArrayFakes::visible[3] = 6000;
    GlRecording rec;
    int32_t flags = 0;
    EXPECT_EQ(agmtz(arrayOf(dot(), 1000, 10, {1000, 0}, {0, 10}).data(), &flags), 0);
    EXPECT_TRUE(rec->calls().empty()) << rec->log();
    EXPECT_EQ(flags, 0x40);
}

TEST_F(ArrayDrawing, LargerItemsOfFacesOnlyDrawNothingSimplified) {
    words().ArraySimplifyMode = 1;
    // Items 5 pixels wide at steps of 10 are too large to collapse into a face or lines.
    ArrayFakes::box[3] = ArrayFakes::box[4] = 5;
    GlRecording rec;
    int32_t flags = 0;
    EXPECT_EQ(agmtz(arrayOf(StreamBuilder().square(0, 0, 5, 5), 10, 10, {100, 0}, {0, 100}).data(), &flags), 0);
    EXPECT_EQ(facesDrawn, 0);
    EXPECT_EQ(flags, 0x40);
}

TEST_F(ArrayDrawing, InstancedRowsAreCalledByTheirDecimalDigits) {
    struct Case {
        int32_t ny;
        std::vector<int> calls;  // calls of the 100-, 10- and 1-row lists
    };
    const Case cases[] = {{347, {3, 4, 7}}, {1, {0, 0, 1}}, {10, {0, 1, 0}}};
    for (const Case& c : cases) {
        // A number other than 0 asks for instancing, and this list then holds one row.
        words().ArrayListNo = 450;
        const int32_t before = fakes().nextFixed;
        GlRecording rec;
        int32_t flags = 0;
        EXPECT_EQ(agmtz(arrayOf(dot(), 2, c.ny, {2, 0}, {0, double(c.ny)}).data(), &flags), 0);
        std::vector<int> got;
        // One level for each digit after the first, the largest at index 0: 347 gives two, with
        // 100 rows at 0 and 10 rows at 1, and 10 gives one, with 10 rows at 0.
        const int32_t levels = static_cast<int32_t>(std::to_string(c.ny).size()) - 1;
        for (int32_t m = 0; m < 3; ++m) {
            const int32_t list = m < 2 ? state().RowLevelLists[m - (2 - levels)] : 450;
            got.push_back(m < 2 - levels ? 0 : count(*rec, call("glCallList", list)));
        }
        EXPECT_EQ(got, c.calls) << c.ny;
        EXPECT_GE(fakes().nextFixed, before);
        words().ArrayListNo = 0;
    }
}

TEST_F(ArrayDrawing, LevelListsAreCompiledWhenTheElementListClosesAndKeepTheirNumbers) {
    int32_t taken = 0;
    for (int round = 0; round < 1000; ++round) {
        words().ArrayListNo = 460;
        GlRecording rec;
        // OpenGL cannot open a display list while another is being compiled, so the level lists
        // have to wait until this one is closed.
        ajNewList(470);
        int32_t flags = 0;
        EXPECT_EQ(agmtz(arrayOf(dot(), 347, 1, {347, 0}, {0, 1}).data(), &flags), 0);
        ajEndList();
        // The number is used up by the array and has to be given again each round.
        EXPECT_EQ(words().ArrayListNo, 0);
        if (round == 0) {
            // The count after the first round is the reference: the 999 rounds that follow must
            // take no further numbers.
            taken = fakes().nextFixed;
            // Column levels of 1, 10 and 100 columns; the row list of 3 + 4 + 7 calls.
            const int32_t c100 = state().ColumnLevelLists[0], c10 = state().ColumnLevelLists[1],
                          c1 = state().ColumnLevelLists[2];
            const auto texts = rec->texts({"glNewList", "glCallList"});
            auto from = std::find_if(texts.begin(), texts.end(),
                                     [](const std::string& t) { return t.rfind("glNewList(460", 0) == 0; });
            ASSERT_NE(from, texts.end()) << rec->log();
            int calls100 = 0, calls10 = 0, calls1 = 0;
            // Only the calls between the opening of list 460 and the next glNewList belong to the
            // row.
            for (auto t = from + 1; t != texts.end() && t->rfind("glNewList", 0) != 0; ++t) {
                calls100 += *t == call("glCallList", c100);
                calls10 += *t == call("glCallList", c10);
                calls1 += *t == call("glCallList", c1);
            }
            EXPECT_EQ(calls100, 3);
            EXPECT_EQ(calls10, 4);
            EXPECT_EQ(calls1, 7);
        }
    }
    EXPECT_EQ(fakes().nextFixed, taken);
}

// The view core's numbers lie above 2^31 (negative as int32_t): the level
// lists are compiled with them all the same.
TEST_F(ArrayDrawing, LevelListsTakeNumbersAboveTwoToThe31) {
    constexpr uint32_t kHigh = 0xC0000000u;
    fakes().nextFixed = static_cast<int32_t>(kHigh);
    words().ArrayListNo = static_cast<int32_t>(kHigh + 0x80);
    GlRecording rec;
    rec->knowLists(kHigh, 0x100);
    ajNewList(471);
    int32_t flags = 0;
    EXPECT_EQ(agmtz(arrayOf(dot(), 12, 12, {12, 0}, {0, 12}).data(), &flags), 0);
    ajEndList();
    const auto opened = rec->texts({"glNewList"});
    // Twelve has two digits, so the columns have lists of 10 and 1 and the rows one of 10; the
    // single row is the array's own list.
    for (int32_t list : {state().ColumnLevelLists[0], state().ColumnLevelLists[1], state().RowLevelLists[0],
                         static_cast<int32_t>(kHigh + 0x80)}) {
        EXPECT_LT(list, 0);
        // The recorder prints list numbers unsigned, hence the cast back before comparing.
        EXPECT_THAT(opened, Contains("glNewList(" + std::to_string(static_cast<uint32_t>(list)) + ", GL_COMPILE)"))
            << static_cast<uint32_t>(list);
    }
}

TEST_F(ArrayDrawing, WithoutListNumbersLeftTheArrayIsDrawnPlainly) {
    GraphicsServices s = graphicsServices();
    // Zeros stand for no numbers left, which must lead to all 2 x 12 = 24 copies being drawn one
    // by one.
    s.awAllocFixedIds = [](int32_t* numbers, int32_t n) { std::fill(numbers, numbers + n, 0); };
    setGraphicsServices(&s);
    words().ArrayListNo = 451;
    GlRecording rec;
    int32_t flags = 0;
    EXPECT_EQ(agmtz(arrayOf(dot(), 2, 12, {2, 0}, {0, 12}).data(), &flags), 0);
    EXPECT_EQ(rec->count("glDrawArrays"), 24);
    for (const std::string& t : rec->texts({"glCallList"})) EXPECT_EQ(t, "glCallList(1)");  // the override list only
    words().ArrayListNo = 0;
}

TEST_F(ArrayDrawing, PlainArraysDrawEveryCopyAndAZeroStepOnce) {
    // The span serves both directions. At 10 all 3 x 4 = 12 copies are drawn; at 0 they would
    // coincide, so one is enough.
    for (const auto& [span, draws] : {std::pair{10.0, 12}, std::pair{0.0, 1}}) {
        GlRecording rec;
        int32_t flags = 0;
        EXPECT_EQ(agmtz(arrayOf(dot(), 3, 4, {span, 0}, {0, span}).data(), &flags), 0);
        EXPECT_EQ(rec->count("glDrawArrays"), draws) << span;
    }
    // A count of zero or below in either direction is an empty array: status 0 and no GL call at
    // all.
    for (const auto& [nx, ny] : {std::pair{0, 5}, std::pair{5, -1}}) {
        GlRecording rec;
        int32_t flags = 0;
        EXPECT_EQ(agmtz(arrayOf(dot(), nx, ny, {1, 0}, {0, 1}).data(), &flags), 0);
        EXPECT_TRUE(rec->calls().empty());
    }
}

}  // namespace arrays
}  // namespace rendertest
