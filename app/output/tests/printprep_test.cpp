// The print preparation and drawing against recording doubles of the lists,
// the record drawing and the vector renderer, over a hand-made display store.
#include "db/stream.h"
#include "hlwad/stacks.h"
#include "output/printprep.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "db/readsettings.h"
#include "drawgen/pass.h"
#include "graphics/agoptions.h"
#include "graphics/edgeoutput.h"
#include "graphics/groupoutput.h"
#include "graphics/hlrswitches.h"
#include "graphics/render.h"
#include "hlwaz/status.h"
#include "kvtest/fresh.h"
#include "output/printrender.h"
#include "output/printsettings.h"
#include "parts/api.h"
#include "view/convert.h"
#include "view/dispswitch.h"
#include "view/printwords.h"
#include "view/table.h"
#include "view/targets.h"
#include "view/winslots.h"
#include "window/printpass.h"
#include "window/tables.h"

namespace printprep_test {

using kv::output::DirectOrder;
using kv::output::printServices;
using kv::output::PrintStore;

// Depths and boxes lie in the store as integer words holding a float's bytes. The bytes are
// copied, since a cast would give the value and reading through a converted pointer is undefined.
// 1.0f becomes 0x3F800000, not 1.
int32_t bits(float f)
{
    int32_t w;
    std::memcpy(&w, &f, sizeof w);
    return w;
}

// A display store: element entries, then their records. Each record's
// word 10 carries its tag so that the doubles can tell records apart.
struct Rec {
    // Written to word 10 of the record; the wire doubles read it back to tell which record was
    // drawn.
    int32_t tag;
    float depth;
    // The tests use 2 for translucent, 128 and 8 for records that are not printed, and 4 for one
    // that is printed all the same.
    int32_t flags = 0;
    // The four values go to words 1, 2, 4 and 5 of the record, not to four words in a row; word 3
    // stays 0.
    float box[4] = {0, 0, 0, 0};
};
// One directory entry with its records. The preparation takes an element as shown when bit 2 of
// its flags is set: 2 and 6 are shown, 0 and 4 are not. The element's depth is kept apart from the
// depths of its records.
struct Elem {
    int32_t key;
    int32_t flags;
    float depth;
    std::vector<Rec> recs;
};

// Owns the words that view points into. A copy would still point at the words of the Store it was
// copied from, so the tests build one in place, pass its address, and keep it alive until the call
// returns.
struct Store {
    std::vector<int32_t> words;
    PrintStore view;
    explicit Store(const std::vector<Elem>& elems)
    {
        // Positions in the store count from 1. An entry takes 5 words and a record 11, so two
        // elements fill words 1 to 10 and their first record starts at position 11.
        const int32_t dir = 1, dirWords = static_cast<int32_t>(elems.size()) * 5;
        int32_t rec = dir + dirWords;
        words.assign(dirWords, 0);
        int32_t recWords = 0;
        for (const Elem& e : elems) recWords += static_cast<int32_t>(e.recs.size()) * 11;
        // The array gets its full size before a pointer into it is taken. A later resize could
        // move the words and leave entry, w and the view dangling.
        words.resize(dirWords + recWords, 0);
        int32_t p = rec;
        for (size_t i = 0; i < elems.size(); ++i) {
            const Elem& e = elems[i];
            // The -1 turns a position counted from 1 into an index counted from 0; the record
            // pointer below does the same.
            int32_t* entry = &words[dir - 1 + i * 5];
            entry[0] = e.key;
            // An element without records gets position 0, which is no valid position, and a length
            // of 0 words.
            entry[1] = e.recs.empty() ? 0 : p;
            entry[2] = e.flags;
            entry[3] = bits(e.depth);
            entry[4] = static_cast<int32_t>(e.recs.size()) * 11;
            for (const Rec& r : e.recs) {
                int32_t* w = &words[p - 1];
                // The record repeats its element's key. Words 8 and 9 are left 0 here;
                // aoSheetPrintList fills them with the element's key and flags.
                w[0] = e.key;
                w[1] = bits(r.box[0]);
                w[2] = bits(r.box[1]);
                w[4] = bits(r.box[2]);
                w[5] = bits(r.box[3]);
                w[6] = bits(r.depth);
                w[7] = r.flags;
                w[10] = r.tag;
                p += 11;
            }
        }
        // By now p is one past the last record. With two elements of two records each, the records
        // start at 11 and p ends at 11 + 4 * 11 = 55.
        view = {words.data(), dir, dirWords, rec, p};
    }
};

// Every word the preparation changes, for equality before and after.
std::vector<double> snapshot()
{
    // A double holds any 32-bit integer exactly, so integer words and real options can share one
    // list and be compared with a single equality.
    std::vector<double> s;
    for (auto w : {kvview::PrintWord::OutputStage, kvview::PrintWord::PaintingFlag, kvview::PrintWord::RebuildFlag,
                   kvview::PrintWord::PaintWindow, kvview::PrintWord::BaseGroupMode, kvview::PrintWord::DisplaySource,
                   kvview::PrintWord::DrawStyleFlags, kvview::PrintWord::HlrState, kvview::PrintWord::DisplayModeFlags})
        s.push_back(kvview::printWordGet(w));
    s.push_back(aoGetPaintLevel());
    s.push_back(aeGetGroupOutput());
    int32_t v = 0, t = 0;
    a7GetAttrMode(&v);
    s.push_back(v);
    a7GetAttrMask(&v);
    s.push_back(v);
    a7GetReadFrame(&v, &t);
    s.push_back(v);
    s.push_back(t);
    for (int32_t n : {0, 6, 8, 16, 17, 26, 35, 36}) {
        agGetIntOption(n, &v);
        s.push_back(v);
    }
    double r = 0;
    agGetRealOption(103, &r);
    s.push_back(r);
    agGetRealOption(101, &r);
    s.push_back(r);
    s.push_back(agGetSolidOutputMode());
    s.push_back(agGetHlrSwitchA());
    s.push_back(agGetHlrSwitchB());
    s.push_back(agGetEdgeOutputSwitch());
    s.push_back(ajGetDisplayStyle());
    s.push_back(aoGetPrintPassFlag());
    return s;
}

// Fixture that replaces the print services with doubles which write their calls to log as text. A
// test sets up windows, stores and views, runs the preparation or the drawing, and compares the
// log. Doubles that a test doesn't care about answer success and log nothing.
class PrintPrep : public ::testing::Test {
protected:
    std::vector<std::string> log;
    // Answered for whatever window is asked about. In the tests that print through lists it also
    // holds the output window itself, 5, ahead of the sub-views.
    std::vector<int32_t> views;
    // The pointers are not owned; a store must outlive the call that uses it. A source without an
    // entry makes buildStore answer 1.
    std::map<int32_t, Store*> stores;  // by source window
    // Set by buildStore and read by the store service, so the store may be asked for only after a
    // successful build.
    Store* current = nullptr;
    int32_t interruptAt = 0;  // progress step that answers "interrupted"
    // Goes on counting over several runs within one test; a test that wants an interruption at a
    // given step sets it back to 0 first.
    int32_t steps = 0;

    void SetUp() override
    {
        // The global state is reset first and the services next, so the doubles installed below
        // are what remains in force.
        kvtest::resetAll();
        kv::output::resetPrintServices();
        auto& s = printServices();
        s.buildStore = [this](int32_t source, int32_t output, int32_t half) {
            log.push_back("store " + std::to_string(source) + ">" + std::to_string(output) + " " +
                          std::to_string(half));
            auto it = stores.find(source);
            if (it == stores.end()) return 1;
            current = it->second;
            return 0;
        };
        s.store = [this] { return current->view; };
        // Deep records are not split unless a test says how.
        s.depthPieces = [](int32_t, int32_t, int32_t, std::vector<std::pair<int32_t, float>>* pieces) {
            pieces->clear();
            return 0;
        };
        s.subViews = [this](int32_t) { return views; };
        s.newList = [this](int32_t l) {
            log.push_back("new " + std::to_string(l));
            return 0;
        };
        s.endList = [this] { log.push_back("end"); };
        s.callList = [this](int32_t l) { log.push_back("call " + std::to_string(l)); };
        s.selectGL = [](int32_t) {};
        s.drawElement = [](int32_t, int32_t) {};
        // The pass flag and the display style are read at the moment of drawing, because the
        // preparation changes them between passes and puts them back at the end.
        s.wire = [this](int32_t w, const int32_t* rec) {
            log.push_back("wire " + std::to_string(w) + " " + std::to_string(rec[10]) + " flag" +
                          std::to_string(aoGetPrintPassFlag()) + " style" + std::to_string(ajGetDisplayStyle()));
            return 0;
        };
        s.progressBegin = [](const char*, int32_t) { return 0; };
        // The step is counted before the comparison, so the first step is 1 and an interruptAt of
        // 0 never matches. With 3, the first two steps answer 0 and the third answers 1.
        s.progressStep = [this](int32_t) { return ++steps == interruptAt ? 1 : 0; };
        s.progressEnd = [] {};
        s.edgeFaceState = [this](int32_t, int32_t cls, int32_t value) {
            if (cls > 0) log.push_back("class " + std::to_string(value));
        };
        s.clear = [this](int32_t w, int32_t mode) {
            log.push_back("clear " + std::to_string(w) + " " + std::to_string(mode));
        };
        // Switching on is logged and switching off is not, so in an expected list "smooth" marks
        // the call that follows it and nothing marks the return.
        s.smoothLines = [this](bool on) {
            if (on) log.push_back("smooth");
        };
        s.greyList = [this](int32_t) { log.push_back("grey"); };
        s.dither = [](bool) {};
        s.renderFlags = [](int32_t, int32_t, int32_t, int32_t) {};
    }
    void TearDown() override
    {
        // The doubles hold pointers to this fixture and, in some tests, references to locals that
        // are gone by now. They have to be taken out before the fixture itself is destroyed.
        kv::output::resetPrintServices();
        kvtest::resetAll();
        brRecordBox[0] = brRecordBox[1] = brRecordBox[2] = brRecordBox[3] = 0;
    }

    // Fills the slot of window w with what the printing reads. The projection (viewOptions 0), the
    // parent window and the frame system are not set here; tests that need them write them into
    // the table and set them back by hand.
    static void window(int32_t w, int32_t kind, int32_t style, int32_t twoD = 3, int32_t antialias = 0)
    {
        auto& t = kv::view::table();
        const int slot = kv::view::slotOf(w);
        t.kind[slot] = kind;
        t.viewOptions[slot][1] = twoD;
        t.viewOptions[slot][5] = style;
        t.renderSwitches[slot][2] = antialias;
        // A rectangle of 100 by 100. It must have some extent, since a sub-view with an empty one
        // gets no lists.
        t.clientRect[slot] = {0, 100, 100, 0};
    }
    std::vector<std::string> only(const std::string& prefix) const
    {
        std::vector<std::string> out;
        // Searching backwards from position 0 can match only at the start of the line, so this is
        // a prefix test. "wire 5" also takes lines of a window 50, which is why the tests use
        // windows that don't clash.
        for (const auto& l : log)
            if (l.rfind(prefix, 0) == 0) out.push_back(l);
        return out;
    }
    // Method 0 with a window records display lists and calls them later; method 2 draws the
    // records straight to the output and makes no lists, so its tests pass 0 as the window.
    static kv::output::PrintJob job(int32_t method, int32_t gl)
    {
        kv::output::PrintJob j;
        j.method = method;
        j.glWindow = gl;
        return j;
    }
};

// Three opaque records and one translucent one of two shown elements.
std::vector<Elem> mixed() { return {{10, 2, 1.0f, {{1, 1.0f}, {2, 2.0f, 2}}}, {11, 2, 2.0f, {{3, 3.0f}, {4, 4.0f}}}}; }

// Style 0 records one list with all four records. Style 3 records all four twice, first as style 3
// and then as style 5. Styles 1, 2 and 4 put records 1, 3 and 4 in list 2 and the translucent
// record 2 in list 3; for style 4 that second list is drawn as style 6.
TEST_F(PrintPrep, PassPlansByDisplayStyle)
{
    struct Case {
        int32_t style;
        std::vector<std::string> expected;
    } cases[] = {
        {0,
         {"new 2", "wire 5 1 flag1 style0", "wire 5 2 flag1 style0", "wire 5 3 flag1 style0", "wire 5 4 flag1 style0",
          "end"}},
        {3,
         {"new 2", "wire 5 1 flag2 style3", "wire 5 2 flag2 style3", "wire 5 3 flag2 style3", "wire 5 4 flag2 style3",
          "end", "new 3", "wire 5 1 flag1 style5", "wire 5 2 flag1 style5", "wire 5 3 flag1 style5",
          "wire 5 4 flag1 style5", "end"}},
        {1,
         {"new 2", "wire 5 1 flag2 style1", "wire 5 3 flag2 style1", "wire 5 4 flag2 style1", "end", "new 3",
          "wire 5 2 flag2 style1", "end"}},
        {2,
         {"new 2", "wire 5 1 flag0 style2", "wire 5 3 flag0 style2", "wire 5 4 flag0 style2", "end", "new 3",
          "wire 5 2 flag0 style2", "end"}},
        {4,
         {"new 2", "wire 5 1 flag0 style4", "wire 5 3 flag0 style4", "wire 5 4 flag0 style4", "end", "new 3",
          "wire 5 2 flag0 style6", "end"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style);
        log.clear();
        // Built anew for each style, so nothing the preparation writes into the words carries
        // over; the map below is pointed at the new store because the previous one ended with its
        // turn of the loop.
        Store store(mixed());
        stores = {{7, &store}};
        window(7, 3, c.style);
        window(5, 3, c.style);
        views = {5};
        kv::output::PrintJobValues values(job(0, 5));
        EXPECT_EQ(aoPrintPrepare(7, 9), 0);
        EXPECT_EQ(only("new").size() + only("wire").size() + only("end").size(), c.expected.size());
        std::vector<std::string> got;
        // Just the store lines are dropped. Any other service that logs something during the
        // preparation would make the comparison fail.
        for (const auto& l : log)
            if (l.rfind("store", 0) != 0) got.push_back(l);
        EXPECT_EQ(got, c.expected);
    }
}

// Element 21 has an opaque record 3, which comes first. The translucent records follow by rising
// depth across the elements: 2 at 1.0, 4 at 3.0 and 1 at 5.0. The key in word 0 must still be that
// of the record's own element after the sorting.
TEST_F(PrintPrep, TranslucentRecordsDrawnByDepthWithTheirOwnKeys)
{
    std::vector<std::pair<int32_t, int32_t>> drawn;  // key, position
    printServices().wire = [&](int32_t, const int32_t* rec) {
        drawn.emplace_back(rec[0], rec[10]);
        return 0;
    };
    Store store(
        {{20, 2, 0.0f, {{1, 5.0f, 2}}}, {21, 2, 0.0f, {{2, 1.0f, 2}, {3, 0.5f}}}, {22, 2, 0.0f, {{4, 3.0f, 2}}}});
    stores = {{7, &store}};
    window(7, 3, 1);
    window(5, 3, 1);
    views = {5};
    kv::output::PrintJobValues values(job(0, 5));
    ASSERT_EQ(aoPrintPrepare(7, 9), 0);
    const std::vector<std::pair<int32_t, int32_t>> expected = {{21, 3}, {21, 2}, {22, 4}, {20, 1}};
    EXPECT_EQ(drawn, expected);
    // The count is negative after a finished preparation: three translucent records give -3.
    EXPECT_EQ(aoPrintTranslucentCount(), -3);
}

// Of element 30 the flags 128 and 8 drop records 1 and 2, while 4 does not drop record 3. Element
// 31 is not shown, 32 has no records, and key -2 is left out although it is shown. That is not
// true of negative keys in general: a later test draws key -5.
TEST_F(PrintPrep, NeverPrintedAndUnshownSkipped)
{
    Store store({{30, 2, 0.0f, {{1, 1.0f, 128}, {2, 1.0f, 8}, {3, 1.0f, 4}}},
                 {31, 0, 0.0f, {{4, 1.0f}}},
                 {-2, 2, 0.0f, {{5, 1.0f}}},
                 {32, 2, 0.0f, {}}});
    stores = {{7, &store}};
    window(7, 3, 0);
    window(5, 3, 0);
    views = {5};
    kv::output::PrintJobValues values(job(0, 5));
    ASSERT_EQ(aoPrintPrepare(7, 9), 0);
    EXPECT_EQ(only("wire"), std::vector<std::string>{"wire 5 3 flag1 style0"});
}

// The sheet's store is built twice, as half -1 before the sub-views and as half -2 after them,
// with sub-view 6 in between as half 0. Lists are numbered per window: the sheet takes 2 and 3 for
// its first half and 4 and 5 for its second, and window 6 starts at 2 again.
TEST_F(PrintPrep, SheetInTwoHalvesAroundItsSubViews)
{
    Store sheet({{40, 2, 0.0f, {{1, 2.0f}, {2, 1.0f}}}});
    Store sub({{41, 2, 0.0f, {{3, 1.0f}}}});
    stores = {{7, &sheet}, {6, &sub}, {8, &sub}};
    window(7, 1, 1, 2);
    window(5, 1, 1, 2);
    window(6, 3, 0);
    window(8, 3, 0);
    // A rectangle without width or height. Window 8 is among the views and has a store, yet no
    // store is built for it.
    kv::view::table().clientRect[kv::view::slotOf(8)] = {-1, 0, -1, 0};
    views = {5, 6, 8};
    kv::output::PrintJobValues values(job(0, 5));
    ASSERT_EQ(aoPrintPrepare(7, 9), 0);
    const std::vector<std::string> stored = {"store 7>5 -1", "store 6>6 0", "store 7>5 -2"};
    EXPECT_EQ(only("store"), stored);
    const std::vector<std::string> lists = {"new 2", "new 3", "new 2", "new 4", "new 5"};
    EXPECT_EQ(only("new"), lists);
    // The sheet's records in depth order.
    EXPECT_EQ(only("wire 5").front(), "wire 5 2 flag2 style1");
}

// With the output window's antialiasing on, a list is called once plain and once more with
// smoothing. Style 3 calls list 2 once under class 5, then list 3 twice under class 6. Style 4 in
// colour mode 2 has three rows per list: class 7, class 8 in grey, and class 8 in grey with
// smoothing.
TEST_F(PrintPrep, DrawRowsBySmoothingAndStyle)
{
    struct Case {
        int32_t style, colour;
        std::vector<std::string> expected;
    } cases[] = {
        {1, 0, {"clear 5 0", "call 2", "smooth", "call 2", "call 3", "smooth", "call 3"}},
        {3, 0, {"clear 5 0", "class 5", "call 2", "class 6", "call 3", "class 6", "smooth", "call 3"}},
        {4,
         2,
         {"clear 5 0", "class 7", "call 2", "class 8", "grey", "call 2", "class 8", "grey", "smooth", "call 2",
          "class 7", "call 3", "class 8", "grey", "call 3", "class 8", "grey", "smooth", "call 3"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style);
        log.clear();
        window(7, 3, c.style);
        // The last argument turns antialiasing on for the output window 5. The source window 7
        // keeps 0, so the rows depend on the output's switch.
        window(5, 3, c.style, 3, 1);
        views = {5};
        kv::output::PrintJob j = job(0, 5);
        j.colourMode = c.colour;
        kv::output::PrintJobValues values(j);
        EXPECT_EQ(aoPrintDraw(7, 9), 0);
        // The whole log is compared, which also shows that drawing through lists builds no store
        // and records no list.
        EXPECT_EQ(log, c.expected);
    }
}

// The three records of two elements are drawn by rising depth, 1.0, 4.0 and 9.0, thus tags 2, 3
// and 1. The elements do not stay together: record 3 of element 51 falls between the two of
// element 50.
TEST_F(PrintPrep, DirectDrawingInDepthOrderWithRecordBoxes)
{
    std::vector<std::vector<double>> boxes;
    printServices().wire = [&](int32_t, const int32_t* rec) {
        // The box has to be copied during the call, since the next record overwrites brRecordBox.
        boxes.push_back({double(rec[10]), brRecordBox[0], brRecordBox[1], brRecordBox[2], brRecordBox[3]});
        return 0;
    };
    // The work drawing cannot be opened here. The drawing still succeeds and draws the records
    // whole.
    printServices().openWorkDb = [](int32_t*) { return 1; };
    Rec far{1, 9.0f}, near{2, 1.0f}, mid{3, 4.0f};
    far.box[0] = 1, far.box[1] = 2, far.box[2] = 3, far.box[3] = 4;
    near.box[0] = 5, near.box[1] = 6, near.box[2] = 7, near.box[3] = 8;
    Store store({{50, 2, 0.0f, {far, near}}, {51, 2, 0.0f, {mid}}});
    stores = {{7, &store}};
    window(7, 3, 1);
    window(9, 3, 1);
    views = {};
    kv::output::PrintJobValues values(job(2, 0));
    ASSERT_EQ(aoPrintDraw(7, 9), 0);
    EXPECT_TRUE(only("new").empty());
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_EQ(boxes[0], (std::vector<double>{2, 5, 6, 7, 8}));
    EXPECT_EQ(boxes[1][0], 3);
    EXPECT_EQ(boxes[2], (std::vector<double>{1, 1, 2, 3, 4}));
}

// Follows the numbers through the hidden-line pass: key 60 gives row record 600, and that row
// gives figures 601 and 602, which are drawn. Key 1 would give 11 and 12; these must not appear,
// so the element with key 1 has to be left out although it is shown.
TEST_F(PrintPrep, HiddenLineOrderDrawsTheWorkFigures)
{
    int32_t ended = 0, closed = 0;
    std::vector<int32_t> figures;
    auto& s = printServices();
    int32_t modeInPass = 0;
    s.hiddenPass = [&modeInPass](int32_t, kv::output::HiddenOrder& o) {
        // Read inside the pass, because the output mode is -1 only while it runs and 0 again after
        // the drawing.
        modeInPass = bzGetOutputMode();
        // The clone number must come back through releaseClone, and openedDb set to 1 is answered
        // by one closeWorkDb, although workDb is 0.
        o.clone = 77;
        o.workDb = 0;
        o.openedDb = 1;
        o.rowRecords.clear();
        for (int32_t k : o.keys) o.rowRecords.push_back(k * 10);
        return 0;
    };
    s.workFigures = [](int32_t, int32_t row, std::vector<int32_t>& out) {
        out = {row + 1, row + 2};
        return 0;
    };
    s.readWorkFigure = [](int32_t, int32_t, float* box, std::vector<double>&) {
        box[0] = 1, box[1] = 2, box[2] = 3, box[3] = 4;
        return 0;
    };
    std::vector<int32_t> systems;
    s.wire = [&](int32_t w, const int32_t* rec) {
        figures.push_back(rec[0]);
        // The window's frame system is read while the figure is drawn. It has to be 0 then,
        // although 33 was set before the call, and 33 must be back afterwards.
        systems.push_back(kv::view::table().viewFrameCs[kv::view::slotOf(w)]);
        return 0;
    };
    s.releaseClone = [&](int32_t c) { ended = c; };
    s.setName = [](int32_t) { return std::string("walls"); };
    s.closeWorkDb = [&] { ++closed; };
    Store store({{60, 2, 1.0f, {{1, 1.0f}}}, {1, 2, 0.0f, {{2, 1.0f}}}});
    stores = {{7, &store}};
    window(7, 3, 3);
    window(9, 3, 3);
    kv::view::table().viewFrameCs[kv::view::slotOf(9)] = 33;
    kv::output::PrintJobValues values(job(2, 0));
    // Taken after the windows and the job are set up, so the comparison at the end covers what the
    // drawing itself changed and nothing else.
    const auto before = snapshot();
    ASSERT_EQ(aoPrintDraw(7, 9), 0);
    EXPECT_EQ(figures, (std::vector<int32_t>{601, 602}));
    EXPECT_EQ(systems, (std::vector<int32_t>{0, 0}));
    EXPECT_EQ(modeInPass, -1);
    EXPECT_EQ(bzGetOutputMode(), 0);
    EXPECT_EQ(kv::view::table().viewFrameCs[kv::view::slotOf(9)], 33);
    kv::view::table().viewFrameCs[kv::view::slotOf(9)] = 0;
    EXPECT_EQ(ended, 77);
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(snapshot(), before);
}

TEST_F(PrintPrep, EveryWordBackAfterSuccessInterruptionAndFailure)
{
    Store store(mixed());
    stores = {{7, &store}};
    window(7, 3, 3);
    window(5, 3, 3);
    views = {5};
    // Values other than 0 are set first. A run that ended by writing zeros instead of the former
    // values would otherwise pass the comparison.
    agSetIntOption(8, 2);
    agSetSolidOutputMode(1);
    aoSetRebuildFlag(0);
    kv::output::PrintJobValues values(job(0, 5));
    const auto before = snapshot();

    EXPECT_EQ(aoPrintPrepare(7, 9), 0);
    EXPECT_EQ(snapshot(), before);

    // The preparation above has already counted steps. Without the reset the count could be past 3
    // and the interruption would not happen.
    steps = 0;
    interruptAt = 3;
    log.clear();
    EXPECT_EQ(aoprit(7, 9, 0, 0), 9999);
    EXPECT_EQ(azerr, 9999);
    EXPECT_EQ(snapshot(), before);
    // Style 3 draws the four records in two passes, 8 calls in a full run. Fewer than 8 shows that
    // the interruption really cut the drawing short.
    EXPECT_LT(only("wire").size(), 8u);
    interruptAt = 0;

    EXPECT_EQ(aoPrintDraw(7, 9), 0);
    EXPECT_EQ(snapshot(), before);

    // aowire with a conversion that fails.
    kv::output::resetPrintServices();
    printServices().convert = [](int32_t, int32_t, int32_t, double*, int32_t, int32_t*, int32_t*) { return 5; };
    const int32_t rec[11] = {12};
    // The converter's own status 5 is not passed on: a failed conversion is 1 to the caller.
    EXPECT_EQ(aowire(5, rec), 1);
    EXPECT_EQ(snapshot(), before);
    agSetIntOption(8, 0);
    agSetSolidOutputMode(0);
}

// The preparation draws a sheet's records of projected views projected, as
// the views show them: projection mode 3 while it runs, the old mode after.
TEST_F(PrintPrep, ThePreparationProjectsTheRecordsOfProjectedViews)
{
    Store sheet({{40, 2, 0.0f, {{1, 2.0f}}}});
    stores = {{7, &sheet}};
    window(7, 1, 1, 2);
    window(5, 1, 1, 2);
    views = {5};
    std::vector<int32_t> modes;
    printServices().wire = [&modes](int32_t, const int32_t*) {
        modes.push_back(aoGetProjectionMode());
        return 0;
    };
    kv::output::PrintJobValues values(job(0, 5));
    // The mode before the run must differ from 3, or the last check could not tell a restored mode
    // from one left behind.
    aoSetProjectionMode(0);
    ASSERT_EQ(aoPrintPrepare(7, 9), 0);
    // The loop below would pass without checking anything if no record had been drawn.
    ASSERT_FALSE(modes.empty());
    for (const int32_t m : modes) EXPECT_EQ(m, 3);
    EXPECT_EQ(aoGetProjectionMode(), 0);
}

TEST_F(PrintPrep, SheetListByDepthWithKeysAndGrowth)
{
    std::vector<Rec> many;
    // Depths fall as the number rises: record 0 lies at 1005 and record 1004 at 1, so the sorted
    // order is the reverse of the stored one.
    for (int32_t i = 0; i < 1005; ++i) many.push_back({i, float(1005 - i)});
    Store store({{70, 6, 0.0f, many}, {71, 4, 0.0f, {{9999, 0.0f}}}, {72, 2, 0.0f, {{5000, 2000.0f}}}});
    std::vector<int32_t> list;
    int32_t capacity = 0, count = 0;
    // Both the list and its capacity start empty and grow inside the call. The 1006 entries are
    // 1005 of element 70 and one of element 72; element 71 is not shown, and its record at depth 0
    // would otherwise have come first.
    ASSERT_EQ(kv::output::aoSheetPrintList(store.view, list, capacity, count), 0);
    EXPECT_EQ(count, 1006);
    EXPECT_EQ(capacity, 2000);
    // The last record of element 70 is the nearest; element 72's comes last.
    EXPECT_EQ(list[0], 1005);
    EXPECT_EQ(list[1004], 1);
    // List entries are record numbers counted from 1 over the whole store, skipped records
    // included. Elements 70 and 71 take 1 to 1006, so the record of element 72 is 1007.
    EXPECT_EQ(list[1005], 1007);
    const int32_t* first = &store.words[store.view.recStart - 1];
    // The first record of element 70. The call has written the element's key and flags into its
    // words 8 and 9, which the store had left 0.
    EXPECT_EQ(first[8], 70);
    EXPECT_EQ(first[9], 6);
}

TEST_F(PrintPrep, PlainOrderKeepsElementOrderAtEqualDepth)
{
    Store store({{80, 2, 0.0f, {{1, 2.0f}}}, {81, 2, 0.0f, {{2, 2.0f}, {3, 1.0f}}}, {82, 2, 0.0f, {{4, 2.0f}}}});
    DirectOrder d;
    // The list gives directory entries counted from 1, and its order settles ties. Record 3 at 1.0
    // comes first; the three at 2.0 follow as entries 3, 1 and 2, hence tags 4, 1 and 2, not in
    // the order of the store.
    kv::output::aoDirectOrderPlain(store.view, {3, 1, 2}, d);
    ASSERT_EQ(d.count, 4);
    std::vector<int32_t> tags, entries;
    for (int32_t i = 0; i < d.count; ++i) {
        // Two steps, both counted from 1: drawOrder names a slot in positions, and positions names
        // the first word of a record. Adding 10 to that word's index reaches the tag.
        tags.push_back(store.words[d.positions[d.drawOrder[i] - 1] - 1 + 10]);
        entries.push_back(d.entries[d.drawOrder[i] - 1]);
    }
    EXPECT_EQ(tags, (std::vector<int32_t>{3, 4, 1, 2}));
    EXPECT_EQ(entries, (std::vector<int32_t>{2, 3, 1, 2}));
}

// Calls aowire itself, with doubles for the steps inside it: convert, expand, lift, cut or
// project, then play or vector. The doubles pass the stream through unchanged and note their names
// in calls, so a test reads off the path that a record took.
class Wire : public PrintPrep {
protected:
    std::vector<std::string> calls;
    void SetUp() override
    {
        PrintPrep::SetUp();
        auto& s = printServices();
        s.convert = [this](int32_t key, int32_t, int32_t, double* out, int32_t, int32_t* words, int32_t* flags) {
            calls.push_back("convert " + std::to_string(key));
            out[0] = 1;
            *words = 1;
            *flags = cutFlag;
            return 0;
        };
        s.expand = [this](const double* in, int32_t n, double* out, int32_t, int32_t* written) {
            calls.push_back("expand");
            std::copy(in, in + n, out);
            *written = n;
            return 0;
        };
        // The two names stand for the two ways of projecting, chosen by the flat argument.
        s.project = [this](int32_t, bool flat, const double* in, int32_t n, double* out, int32_t, int32_t* w) {
            calls.push_back(flat ? "aegp" : "ae3gmm");
            std::copy(in, in + n, out);
            *w = n;
            return 0;
        };
        s.cut = [this](int32_t, double*, int32_t, int32_t*) {
            calls.push_back("cut");
            return 0;
        };
        s.play = [this](const double* stream, int32_t n) {
            // The attribute record is recognised before playStatus is looked at, so a failure set
            // by a test hits the figure and not the attributes ahead of it.
            if (isAttrs(stream, n)) {
                calls.push_back("play attrs");
                return 0;
            }
            calls.push_back("play");
            return playStatus;
        };
        s.report = [this](const char* routine, int32_t n) {
            calls.push_back(std::string(routine) + std::to_string(n));
        };
        s.vector = [this](int32_t, const double* stream, int32_t n) {
            calls.push_back(isAttrs(stream, n) ? "vector attrs" : "vector " + std::to_string(n));
            return 0;
        };
        s.callList = [this](int32_t l) { calls.push_back("call " + std::to_string(l)); };
        s.streamBox = [](const double*, int32_t, double* box) {
            box[0] = -1, box[1] = -2, box[2] = 3, box[3] = 4;
            return 0;
        };
        s.elementCode = [this](int32_t) { return code; };
        // Reports liftWords as the length when it is 0 or more, while copying just the n input
        // words. A test can thus claim a huge result without a buffer of that size.
        s.transform2d = [this](const double*, const double* in, int32_t n, double* out, int32_t, int32_t* written) {
            calls.push_back("lift");
            std::copy(in, in + n, out);
            *written = liftWords < 0 ? n : liftWords;
            return 0;
        };
        s.reportsOn = [this] { return reports; };
        s.texAngle = [](const double*, int32_t) {};
        s.switchDb = [](int32_t) { return 0; };
    }
    void TearDown() override
    {
        *aoDispTargets() = DispTargetList{};
        PrintPrep::TearDown();
    }
    // The colour record of colourInForce, as the drawing is handed it.
    static bool isAttrs(const double* stream, int32_t n)
    {
        // The first two doubles are taken as four 32-bit words before n is tested, so a stream
        // handed to this must have two doubles to read.
        int32_t words[4];
        std::memcpy(words, stream, sizeof words);
        return n == 2 && words[0] == 74 && words[1] == 1 && words[2] == 3;
    }
    // A colour record of colour 3 as the attribute list in force.
    static void colourInForce(int32_t list)
    {
        DispTargetList& l = *aoDispTargets();
        // Four 32-bit words fill two doubles, which is why attrCount is 2 and not 4.
        const int32_t words[4] = {74, 1, 3, 0};
        std::memcpy(l.attrs, words, sizeof words);
        l.attrCount = 2;
        l.attrList = list;
    }
    // cutFlag is what convert answers in its flags: 1 means more parts follow, 2 asks for the cut,
    // 4 marks another figure than the one asked for, and 8 a record of a projected view. A
    // negative liftWords leaves the length as it is.
    int32_t cutFlag = 0, playStatus = 0, reports = 1, code = 0, liftWords = -1;
};

// Window 3 of kind 2 has its stream projected. Window 4 of kind 3 has it cut when the converter
// asks, and not projected. When playing fails, the status comes back as it is with reports on;
// with reports off it becomes 4, in azerr too.
TEST_F(Wire, PathsByWindowKindAndPlayFailures)
{
    // The sign of the key is dropped before the conversion: -12 is converted as 12.
    const int32_t rec[11] = {-12};
    window(3, 2, 1, 2);
    EXPECT_EQ(aowire(3, rec), 0);
    EXPECT_EQ(calls, (std::vector<std::string>{"convert 12", "expand", "aegp", "play"}));

    calls.clear();
    cutFlag = 2;
    window(4, 3, 1, 3);
    EXPECT_EQ(aowire(4, rec), 0);
    EXPECT_EQ(calls, (std::vector<std::string>{"convert 12", "expand", "cut", "play"}));

    calls.clear();
    cutFlag = 0;
    playStatus = 9999;
    EXPECT_EQ(aowire(4, rec), 9999);
    EXPECT_EQ(calls.back(), "表示66");
    reports = 0;
    azerr = 0;
    EXPECT_EQ(aowire(4, rec), 4);
    EXPECT_EQ(azerr, 4);
}

TEST_F(Wire, AnElementInSeveralPartsIsConvertedOnToItsEnd)
{
    const int32_t rec[11] = {12};
    window(4, 3, 1, 3);
    std::vector<int32_t> inputs;
    int32_t part = 0;
    printServices().convert = [&](int32_t, int32_t, int32_t, double* out, int32_t, int32_t* words, int32_t* flags) {
        // The flags word is input as well as output. Bit 1 on entry means go on from the last
        // part, so the calls for three parts must see 0, 1 and 1. The limit of 10 calls ends the
        // loop even if that bit never came back.
        inputs.push_back(*flags);
        out[0] = 1;
        *words = 1;
        // Three parts; a call that does not go on starts at the first again.
        part = (*flags & 1) != 0 ? part + 1 : 1;
        *flags = part < 3 && inputs.size() < 10 ? 1 : 0;
        return 0;
    };
    EXPECT_EQ(aowire(4, rec), 0);
    EXPECT_EQ(inputs, (std::vector<int32_t>{0, 1, 1}));
    // The parts are not joined; each goes through expansion and playing by itself.
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "play"), 3);
    // The next element starts afresh.
    inputs.clear();
    EXPECT_EQ(aowire(4, rec), 0);
    EXPECT_EQ(inputs.front(), 0);
}

// Method 0 plays the attributes while a print job runs or the draw style flags are 3, and
// otherwise calls their display list 9. Method 2 sends them to the vector output. In the last
// three-way split, what matters is that the attributes come before the conversion of the figure.
TEST_F(Wire, TheAttributeListInForceGoesAheadOfTheRecords)
{
    const int32_t rec[11] = {12};
    window(4, 3, 1, 3);
    colourInForce(9);
    struct Case {
        int32_t method, running, drawStyle;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        // Played attributes follow the foreground colour every figure starts from.
        {0, 1, 0, {"play", "play attrs", "convert 12", "expand", "play"}},
        {0, 0, 3, {"play", "play attrs", "convert 12", "expand", "play"}},
        {0, 0, 0, {"call 9", "convert 12", "expand", "play"}},
        {2, 1, 0, {"vector 3", "vector attrs", "convert 12", "expand", "aegp", "vector 1"}},
    };
    for (const Case& c : cases) {
        // Puts the three inputs into one number for the failure message: method 2, running 1 and
        // style 0 show as 210.
        SCOPED_TRACE(c.method * 100 + c.running * 10 + c.drawStyle);
        calls.clear();
        kv::output::PrintJobValues values(job(c.method, 0));
        brPrintJobRunning = c.running;
        aoSetDrawStyleFlags(c.drawStyle);
        EXPECT_EQ(aowire(4, rec), 0);
        EXPECT_EQ(calls, c.expected);
        aoSetDrawStyleFlags(0);
    }
    // A key of 0 draws nothing, not even its attributes.
    calls.clear();
    const int32_t none[11] = {0};
    EXPECT_EQ(aowire(4, none), 0);
    EXPECT_TRUE(calls.empty());
}

// The pixel size 0.25 over the view scale 50 gives 0.005, the value of real option 101 during the
// second expansion. With projection 2 there is just the one expansion. Either way option 101 is
// back at 0.7 when aowire returns.
TEST_F(Wire, AParallelViewExpandsAgainAtOnePixelOfItsScale)
{
    const int32_t rec[11] = {12};
    window(4, 3, 1, 3);
    auto& t = kv::view::table();
    t.viewScale[kv::view::slotOf(4)] = 50.0;
    mySetPixelSize(0.25, 0.25);
    agSetIntOption(2, 1);
    agSetRealOption(101, 0.7);
    std::vector<double> scales;
    printServices().expand = [&](const double* in, int32_t n, double* out, int32_t, int32_t* written) {
        double v = 0;
        // The option must be read during the expansion, since aowire restores it before returning.
        agGetRealOption(101, &v);
        scales.push_back(v);
        std::copy(in, in + n, out);
        *written = n;
        return 0;
    };
    for (int32_t projection : {1, 2}) {
        SCOPED_TRACE(projection);
        scales.clear();
        t.viewOptions[kv::view::slotOf(4)][0] = projection;
        EXPECT_EQ(aowire(4, rec), 0);
        double after = 0;
        agGetRealOption(101, &after);
        EXPECT_DOUBLE_EQ(after, 0.7);
        if (projection == 1) {
            ASSERT_EQ(scales.size(), 2u);
            EXPECT_DOUBLE_EQ(scales[1], 0.005);
        } else {
            EXPECT_EQ(scales.size(), 1u);
        }
    }
    agSetIntOption(2, 0);
}

// The box is taken over when the window has a parent and projection 2. Without a parent, or with
// projection 1, the box that was there must stay untouched.
TEST_F(Wire, APerspectiveSheetSubViewTakesItsStreamBoxAsTheRecordBox)
{
    const int32_t rec[11] = {12};
    auto& t = kv::view::table();
    kv::output::PrintJobValues values(job(2, 0));
    brPrintJobRunning = 1;
    struct Case {
        int32_t parent, projection;
        double expected[4];
    };
    const Case cases[] = {{6, 2, {-1, -2, 3, 4}}, {0, 2, {9, 9, 9, 9}}, {6, 1, {9, 9, 9, 9}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.parent * 10 + c.projection);
        window(4, 3, 1, 3);
        t.parentWin[kv::view::slotOf(4)] = c.parent;
        t.viewOptions[kv::view::slotOf(4)][0] = c.projection;
        // 9 occurs nowhere in the stream box of -1, -2, 3 and 4, so a value left alone can be told
        // from one written.
        for (double& b : brRecordBox) b = 9;
        EXPECT_EQ(aowire(4, rec), 0);
        for (int j = 0; j < 4; ++j) EXPECT_EQ(brRecordBox[j], c.expected[j]);
    }
    t.parentWin[kv::view::slotOf(4)] = 0;
}

TEST_F(Wire, AUserHatchingIsLiftedOutOfItsPlaneBeforeTheCut)
{
    const int32_t rec[11] = {12};
    window(4, 3, 1, 3);
    cutFlag = 2;
    code = 134;
    EXPECT_EQ(aowire(4, rec), 0);
    EXPECT_EQ(calls, (std::vector<std::string>{"convert 12", "expand", "lift", "cut", "play"}));
    // Other codes go to the cut as they are; no cut asked, no lift.
    for (auto [c, flag] : {std::pair{100, 2}, std::pair{134, 0}}) {
        calls.clear();
        code = c;
        cutFlag = flag;
        EXPECT_EQ(aowire(4, rec), 0);
        EXPECT_EQ(std::count(calls.begin(), calls.end(), "lift"), 0);
    }
    // A lift that would outgrow the buffer is a conversion failure.
    calls.clear();
    code = 134;
    cutFlag = 2;
    // Just the reported length is this large. The lift answers success, so it is the length check
    // in aowire that has to stop the element before the cut.
    liftWords = 250001;
    azerr = 0;
    EXPECT_EQ(aowire(4, rec), 1);
    EXPECT_EQ(azerr, 1);
    EXPECT_EQ(calls.back(), "lift");
}

TEST_F(PrintPrep, SplitOrderStoresEachMemberOnceInTheWorkDrawing)
{
    // 90: a member of two records; 91 a plain element; 92 a member whose
    // storing fails; 93 a member with nothing geometric.
    Store store({{90, 2, 0.0f, {{1, 3.0f}, {2, 1.0f}}},
                 {91, 2, 0.0f, {{3, 2.0f}}},
                 {92, 2, 0.0f, {{4, 4.0f}}},
                 {93, 2, 0.0f, {{5, 0.5f}}}});
    auto& s = printServices();
    std::map<int32_t, int32_t> codes{{90, 100}, {91, 3}, {92, 132}, {93, 133}};
    std::vector<int32_t> stored;
    s.elementCode = [&](int32_t key) { return codes[key]; };
    // Key 90 gets figure 500. Key 92 answers status 6 and no figure, and key 93 answers success
    // with figure 0, which means there is nothing to draw.
    s.memberFigure = [&](int32_t window, int32_t key, int32_t db, int32_t* figure) {
        EXPECT_EQ(window, 7);
        EXPECT_EQ(db, 44);
        stored.push_back(key);
        *figure = key == 90 ? 500 : 0;
        return key == 92 ? 6 : 0;
    };
    DirectOrder d;
    // Status 6 comes back as 6002, but the order is filled in all the same, so a caller still has
    // something to draw after a failure.
    EXPECT_EQ(kv::output::aoDirectOrderSplit(7, store.view, {1, 2, 3, 4}, 44, d), 6002);
    EXPECT_EQ(stored, (std::vector<int32_t>{90, 92, 93}));
    // Element 90 gives one entry for its two records, 91 and 92 give one each, and 93 gives none.
    ASSERT_EQ(d.count, 3);
    EXPECT_EQ(d.workDb, 44);
    std::vector<int32_t> positions, entries;
    for (int32_t i = 0; i < d.count; ++i) {
        positions.push_back(d.positions[d.drawOrder[i] - 1]);
        entries.push_back(d.entries[d.drawOrder[i] - 1]);
    }
    // The member's figure sits at its first record's depth (3); the failed
    // member stays its own record.
    EXPECT_EQ(positions[0], store.view.recStart + 2 * 11);
    // A negative position is the number of a figure in the work drawing; a positive one is the
    // place of a record in the store.
    EXPECT_EQ(positions[1], -500);
    EXPECT_EQ(positions[2], store.view.recStart + 3 * 11);
    EXPECT_EQ(entries, (std::vector<int32_t>{2, 1, 3}));
}

// A record deep in the view (its box from 0 to its depth) is split: its
// pieces go into the order at their own depths, between the other records;
// a flat record and one whose split fails stay whole.
TEST_F(PrintPrep, SplitOrderPutsTheDeepRecordsPiecesAtTheirOwnDepths)
{
    // 94 deep, split into pieces at depths 1.5 and 3.5; 95 deep, split fails;
    // 96 at 2.0 and 97 at 0.0 (no depth: not split).
    Store store({{94, 2, 0.0f, {{1, 4.0f}}},
                 {95, 2, 0.0f, {{2, 3.0f}}},
                 {96, 2, 0.0f, {{3, 2.0f}}},
                 {97, 2, 0.0f, {{4, 0.0f}}}});
    auto& s = printServices();
    s.elementCode = [](int32_t) { return 3; };
    std::vector<int32_t> asked;
    s.depthPieces = [&](int32_t window, int32_t key, int32_t db, std::vector<std::pair<int32_t, float>>* pieces) {
        EXPECT_EQ(window, 7);
        EXPECT_EQ(db, 44);
        // placeholder
        asked.push_back(key);
        *pieces = key == 94 ? std::vector<std::pair<int32_t, float>>{{700, 3.5f}, {701, 1.5f}}
                            : std::vector<std::pair<int32_t, float>>{};
        return key == 95 ? 4 : 0;
    };
    DirectOrder d;
    // Status 4 from the split of element 95 comes back as 4003, where a member that fails to store
    // ends in 2. As there, the order is complete despite the status.
    EXPECT_EQ(kv::output::aoDirectOrderSplit(7, store.view, {1, 2, 3, 4}, 44, d), 4003);
    // Element 97 at depth 0 is not even asked about. Element 96 is asked, gets no pieces, and
    // stays whole.
    EXPECT_EQ(asked, (std::vector<int32_t>{94, 95, 96}));
    std::vector<int32_t> positions;
    for (int32_t i = 0; i < d.count; ++i) positions.push_back(d.positions[d.drawOrder[i] - 1]);
    const int32_t rec = store.view.recStart;
    // By depth: 97 whole at 0.0, piece 701 at 1.5, 96 at 2.0, 95 whole at 3.0 and piece 700 at
    // 3.5. Element 94 has no entry of its own, since its pieces replace it.
    EXPECT_EQ(positions, (std::vector<int32_t>{rec + 3 * 11, -701, rec + 2 * 11, rec + 11, -700}));
}

// The pieces of an expanded stream: each element behind the attributes in
// force at it, a set's members each on its own, a bracket's attributes
// ending with it; each piece as deep as its highest point.
TEST_F(PrintPrep, DepthPiecesAreEachElementWithItsAttributes)
{
    m_adinit();  // the boxes are measured on the work stacks
    const auto h = [](int32_t code, int32_t count) { return kv::db::makeHeader(code, count); };
    // A record is a header followed by as many doubles as its count says. The set's 14 are two
    // segments of one header and six coordinates each. The piece depths come from the z values: 4
    // out of 1 and 4, 2 out of 0 and 2, 7 out of 7 and 0.
    const std::vector<double> stream = {h(74, 2),  1,       2,                         // colour
                                        h(5, 6),   0,       0,        1, 10, 0, 4,     // a segment up to z 4
                                        h(137, 1), 0,       h(74, 2), 3, 4,            // a bracket with another colour
                                        h(35, 14), h(5, 6), 0,        0, 0,  1, 1, 2,  // a set of two segments
                                        h(5, 6),   0,       0,        7, 1,  1, 0, h(138, 1), 0,  // the bracket's end
                                        h(2, 3),   5,       5,        -1};                        // a point at z -1
    const std::vector<kv::output::DepthPiece> pieces =
        kv::output::splitDepthPieces(stream.data(), static_cast<int32_t>(stream.size()));
    ASSERT_EQ(pieces.size(), 4u);
    EXPECT_EQ(pieces[0].stream, (std::vector<double>{h(74, 2), 1, 2, h(5, 6), 0, 0, 1, 10, 0, 4}));
    EXPECT_EQ(pieces[0].depth, 4.0f);
    EXPECT_EQ(pieces[1].stream, (std::vector<double>{h(74, 2), 3, 4, h(5, 6), 0, 0, 0, 1, 1, 2}));
    EXPECT_EQ(pieces[1].depth, 2.0f);
    EXPECT_EQ(pieces[2].depth, 7.0f);
    // After the bracket the first colour is in force again. The depth of -1 shows that the highest
    // point is not clipped at 0.
    EXPECT_EQ(pieces[3].stream, (std::vector<double>{h(74, 2), 1, 2, h(2, 3), 5, 5, -1}));
    EXPECT_EQ(pieces[3].depth, -1.0f);
    // A damaged record ends the walk with what came before it.
    std::vector<double> cut(stream.begin(), stream.begin() + 12);
    cut.push_back(h(5, 60));
    EXPECT_EQ(kv::output::splitDepthPieces(cut.data(), static_cast<int32_t>(cut.size())).size(), 1u);
}

TEST_F(PrintPrep, DirectDrawingReadsTheSplitFiguresFromTheOpenWorkDrawing)
{
    auto& s = printServices();
    int32_t opened = 0, closed = 0;
    s.openWorkDb = [&](int32_t* db) {
        ++opened;
        *db = 0;
        return 0;
    };
    s.closeWorkDb = [&] { ++closed; };
    // Code 100 makes element 90 a member, stored as figure 500 in the work drawing; 91 with code 0
    // stays a plain record.
    s.elementCode = [](int32_t key) { return key == 90 ? 100 : 0; };
    s.memberFigure = [](int32_t, int32_t, int32_t, int32_t* figure) {
        *figure = 500;
        return 0;
    };
    std::vector<int32_t> drawn;
    s.wire = [&](int32_t, const int32_t* rec) {
        drawn.push_back(rec[0]);
        return 0;
    };
    s.readWorkFigure = [](int32_t, int32_t, float* box, std::vector<double>&) {
        box[0] = 1, box[1] = 2, box[2] = 3, box[3] = 4;
        return 0;
    };
    Store store({{90, 2, 0.0f, {{1, 3.0f}}}, {91, 2, 0.0f, {{2, 2.0f}}}});
    stores = {{7, &store}};
    window(7, 3, 1);
    window(9, 3, 1);
    kv::output::PrintJobValues values(job(2, 0));
    ASSERT_EQ(aoPrintDraw(7, 9), 0);
    // A work drawing of id 0 is none: the figure entry cannot be read.
    EXPECT_EQ(drawn, (std::vector<int32_t>{91}));
    EXPECT_EQ(opened, 1);
    // The opening succeeded even though it gave id 0, so the close must still follow.
    EXPECT_EQ(closed, 1);

    drawn.clear();
    s.openWorkDb = [&](int32_t* db) {
        *db = 1;
        return 0;
    };
    // A work figure is in the window's frame already: drawn with system 0.
    auto& cs = kv::view::table().viewFrameCs[kv::view::slotOf(9)];
    cs = 33;
    std::vector<int32_t> systems;
    s.wire = [&](int32_t w, const int32_t* rec) {
        drawn.push_back(rec[0]);
        systems.push_back(kv::view::table().viewFrameCs[kv::view::slotOf(w)]);
        return 0;
    };
    ASSERT_EQ(aoPrintDraw(7, 9), 0);
    // Record 91 at depth 2 comes before figure 500, which lies at 3. The figure's number takes the
    // place of the key in word 0.
    EXPECT_EQ(drawn, (std::vector<int32_t>{91, 500}));
    EXPECT_EQ(systems, (std::vector<int32_t>{33, 0}));
    EXPECT_EQ(cs, 33);
    cs = 0;
    // The box left behind is the one from readWorkFigure, as the figure was drawn last.
    EXPECT_EQ(brRecordBox[2], 3);
    // Counted over both drawings, one close for each.
    EXPECT_EQ(closed, 2);
}

// The sheet's two halves copy the background of window 7 to window 5 once each. Window 11 answers
// that it has a mask and so gets an end; window 12 answers 0 and gets none. The first clear of the
// page has mode 0 and the later ones mode 1.
TEST_F(PrintPrep, SubViewsGetTheirHideMasksAndTheOutputTheSourcesBackground)
{
    auto& s = printServices();
    s.viewMask = [this](int32_t w) {
        log.push_back("mask " + std::to_string(w));
        return w == 11 ? 1 : 0;
    };
    s.endViewMask = [this] { log.push_back("unmask"); };
    s.copyBackground = [this](int32_t source, int32_t output) {
        log.push_back("background " + std::to_string(source) + ">" + std::to_string(output));
    };
    auto& t = kv::view::table();
    window(7, 1, 0);
    window(5, 3, 0);
    window(11, 3, 0);
    window(12, 3, 0);
    t.parentWin[kv::view::slotOf(11)] = 7;
    t.parentWin[kv::view::slotOf(12)] = 7;
    Store a({{1, 2, 0.0f, {{1, 1.0f}}}});
    stores = {{7, &a}, {11, &a}, {12, &a}};
    views = {5, 11, 12};
    kv::output::PrintJobValues values(job(0, 5));
    ASSERT_EQ(aoPrintPrepare(7, 9), 0);
    EXPECT_EQ(only("background"), (std::vector<std::string>{"background 7>5", "background 7>5"}));
    // The preparation's lines are dropped, so the order checked below is that of the drawing
    // alone.
    log.clear();
    ASSERT_EQ(aoPrintDraw(7, 9), 0);
    // The mask goes before the sub-view's lists, its end after them.
    const std::vector<std::string> expected{"clear 5 0",  "call 2",  "clear 11 1", "mask 11",   "call 2", "unmask",
                                            "clear 12 1", "mask 12", "call 2",     "clear 5 1", "call 4"};
    std::vector<std::string> seen;
    for (const auto& l : log)
        if (l.rfind("clear", 0) == 0 || l.rfind("mask", 0) == 0 || l == "unmask" || l == "call 2" || l == "call 4")
            seen.push_back(l);
    EXPECT_EQ(seen, expected);
    t.parentWin[kv::view::slotOf(11)] = 0;
    t.parentWin[kv::view::slotOf(12)] = 0;
}

TEST_F(PrintPrep, TheExpansionScaleFollowsEachSourcesKindAndComesBack)
{
    std::vector<std::string> kinds;
    // The replaced entry takes a lambda without captures, which can reach a static variable but
    // not a local one; the static pointer leads it to the local list.
    static std::vector<std::string>* seen = nullptr;
    seen = &kinds;
    PartsApi parts = kv::parts::api();
    parts.abKindExpandScale = [](int32_t w, int32_t kind, int32_t previous) {
        seen->push_back(std::to_string(w) + ":" + std::to_string(previous) + ">" + std::to_string(kind));
    };
    kv::lateTable<PartsApi>().install(&parts);
    window(7, 2, 1);
    window(5, 3, 1);
    window(11, 3, 1);
    Store a({{1, 2, 0.0f, {{1, 1.0f}}}});
    stores = {{7, &a}, {11, &a}};
    views = {5, 11};
    kv::output::PrintJobValues values(job(0, 5));
    int32_t current = 0;
    awgwid(&current);
    ASSERT_EQ(aoPrintPrepare(7, 9), 0);
    // The table is a local of this test, so it must not stay installed after the test ends.
    kv::lateTable<PartsApi>().install(nullptr);
    const std::string c = std::to_string(current);
    const std::string k = std::to_string(current > 0 ? kv::view::table().kind[kv::view::slotOf(current)] : 0);
    // The calls form a chain in which the kind left is the kind entered before: from the current
    // window's kind to 2 for source 7, from 2 to 3 for source 11, and from 3 back to where it
    // began.
    EXPECT_EQ(kinds, (std::vector<std::string>{"7:" + k + ">2", "11:2>3", c + ":3>" + k}));
}

// With white paper, dithering is off during each clear and on again after it. Without it, the
// clear runs as it is and dithering is switched on afterwards. Window 5 is cleared twice because
// the source is a sheet, with sub-view 11 between its halves.
TEST_F(PrintPrep, WhitePaperClearsEachOutputWindowWithoutDithering)
{
    Store a({{1, 2, 0.0f, {{1, 1.0f}}}});
    stores = {{7, &a}, {11, &a}};
    window(7, 1, 0);
    window(5, 3, 0);
    window(11, 3, 0);
    views = {5, 11};
    kv::output::PrintJobValues values(job(0, 5));
    printServices().dither = [this](bool on) { log.push_back(on ? "dither on" : "dither off"); };
    // The settings are global, so the former value is kept here and written back at the end.
    const int32_t white = brPrintSettings()->brWhitePaper;
    auto cleared = [this] {
        std::vector<std::string> seen;
        for (const auto& l : log)
            if (l.rfind("dither", 0) == 0 || l.rfind("clear", 0) == 0) seen.push_back(l);
        return seen;
    };
    brPrintSettings()->brWhitePaper = 1;
    ASSERT_EQ(aoPrintDraw(7, 9), 0);
    EXPECT_EQ(cleared(), (std::vector<std::string>{"dither off", "clear 5 0", "dither on", "dither off", "clear 11 1",
                                                   "dither on", "dither off", "clear 5 1", "dither on"}));
    log.clear();
    brPrintSettings()->brWhitePaper = 0;
    ASSERT_EQ(aoPrintDraw(7, 9), 0);
    EXPECT_EQ(cleared(), (std::vector<std::string>{"clear 5 0", "dither on", "clear 11 1", "dither on", "clear 5 1",
                                                   "dither on"}));
    brPrintSettings()->brWhitePaper = white;
}

TEST_F(PrintPrep, TemporariesAreDrawnWithoutTheWindowsSystem)
{
    std::vector<std::string> seen;
    printServices().wire = [&](int32_t w, const int32_t* rec) {
        seen.push_back(std::to_string(rec[10]) + " cs" +
                       std::to_string(kv::view::table().viewFrameCs[kv::view::slotOf(w)]));
        return 0;
    };
    // Keys -5 and 0 are drawn with system 0 and key 10 with the window's 33. The ordinary element
    // stands between the two others, so the system must be put back after the first and taken away
    // again for the last.
    Store store({{-5, 2, 1.0f, {{1, 1.0f}}}, {10, 2, 2.0f, {{2, 2.0f}}}, {0, 2, 3.0f, {{3, 3.0f}}}});
    stores = {{7, &store}};
    window(7, 3, 0);
    window(5, 3, 0);
    views = {5};
    auto& cs = kv::view::table().viewFrameCs[kv::view::slotOf(5)];
    cs = 33;
    kv::output::PrintJobValues values(job(0, 5));
    ASSERT_EQ(aoPrintPrepare(7, 9), 0);
    EXPECT_EQ(seen, (std::vector<std::string>{"1 cs0", "2 cs33", "3 cs0"}));
    EXPECT_EQ(cs, 33);
    cs = 0;
}

// Line width and colour are put in place before each expansion. The width is the default 0.35; the
// colour comes from the display's draw state for method 0 and from awAttr for method 2.
TEST_F(Wire, EachPartTakesItsTextureAngleLineWidthAndColourBeforeItsExpansion)
{
    const int32_t rec[11] = {12};
    window(4, 3, 1, 3);
    ajState()->DefaultLineWidth = 0.35f;
    const double display[2] = {11, 12};
    std::memcpy(ajDrawState().colourRecord, display, sizeof display);
    awAttr.colourRecord[0] = 21;
    awAttr.colourRecord[1] = 22;
    auto& s = printServices();
    s.texAngle = [this](const double*, int32_t) { calls.push_back("angle"); };
    int32_t part = 0;
    s.convert = [&](int32_t, int32_t, int32_t, double* out, int32_t, int32_t* words, int32_t* flags) {
        out[0] = 1;
        *words = 1;
        part = (*flags & 1) != 0 ? part + 1 : 1;
        *flags = part < 2 ? 1 : 0;
        return 0;
    };
    std::vector<float> widths;
    std::vector<std::pair<double, double>> colours;
    s.expand = [&](const double* in, int32_t n, double* out, int32_t, int32_t* written) {
        calls.push_back("expand");
        // Width and colour are recorded here because aowire puts the caller's values back before
        // it returns.
        widths.push_back(agOptions.value300);
        colours.emplace_back(agOptions.vector201[0], agOptions.vector201[1]);
        std::copy(in, in + n, out);
        *written = n;
        return 0;
    };
    struct Case {
        int32_t method;
        std::pair<double, double> colour;
    };
    for (const Case& c : {Case{0, {11, 12}}, Case{2, {21, 22}}}) {
        SCOPED_TRACE(c.method);
        kv::output::PrintJobValues values(job(c.method, 0));
        brPrintJobRunning = 1;
        // 0.1 and the colour 1, 2 stand for the caller's settings; they differ from everything the
        // drawing puts in place, so the checks after the call can tell them apart.
        agSetDimAttrValue(300, 0.1f);
        const double before[2] = {1, 2};
        agSetVectorOption(201, before);
        calls.clear();
        widths.clear();
        colours.clear();
        EXPECT_EQ(aowire(4, rec), 0);
        const std::vector<std::string> expected = {"angle", "expand", "angle", "expand"};
        std::vector<std::string> seen;
        for (const auto& call : calls)
            if (call == "angle" || call == "expand") seen.push_back(call);
        EXPECT_EQ(seen, expected);
        EXPECT_EQ(widths, (std::vector<float>{0.35f, 0.35f}));
        EXPECT_EQ(colours, (std::vector<std::pair<double, double>>{c.colour, c.colour}));
        // Both are the caller's again afterwards.
        EXPECT_EQ(agOptions.value300, 0.1f);
        EXPECT_EQ(agOptions.vector201[0], 1.0);
        EXPECT_EQ(agOptions.vector201[1], 2.0);
        brPrintJobRunning = 0;
    }
    ajState()->DefaultLineWidth = 0;
}

TEST_F(Wire, AnotherFigureThanTheOneAskedForIsExpandedInTheTemporariesDrawing)
{
    const int32_t rec[11] = {12};
    window(4, 3, 1, 3);
    printServices().switchDb = [this](int32_t db) {
        calls.push_back("db " + std::to_string(db));
        // Answers the drawing that was current before the switch: going to 7 answers 5. aowire has
        // to hand that 5 back after the expansion.
        return db == 7 ? 5 : 7;
    };
    struct Case {
        int32_t flags, tempDb;
        std::vector<std::string> expected;
    };
    // Both conditions are needed: bit 4 from the converter and a temporaries drawing other than 0.
    // With either one lacking there is no switch at all.
    const Case cases[] = {
        {4, 7, {"convert 12", "db 7", "expand", "db 5", "play"}},
        {0, 7, {"convert 12", "expand", "play"}},
        {4, 0, {"convert 12", "expand", "play"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags * 10 + c.tempDb);
        calls.clear();
        cutFlag = c.flags;
        aoSetTempSourceDb(c.tempDb);
        EXPECT_EQ(aowire(4, rec), 0);
        EXPECT_EQ(calls, c.expected);
    }
    aoSetTempSourceDb(0);
    // A failed expansion still switches back.
    calls.clear();
    cutFlag = 4;
    aoSetTempSourceDb(7);
    printServices().expand = [](const double*, int32_t, double*, int32_t, int32_t*) { return 1; };
    // A failed expansion is 2 to the caller, whatever the service answered. The switch back to 5
    // must come before that return, or later reads would go to the wrong drawing.
    EXPECT_EQ(aowire(4, rec), 2);
    EXPECT_EQ(calls, (std::vector<std::string>{"convert 12", "db 7", "db 5"}));
    aoSetTempSourceDb(0);
}

// Window 5 is a sheet of kind 1. Its records are projected when the converter sets bit 8 and the
// projection mode is 3; either one alone, or bit 8 with mode 2, leaves them as they are.
TEST_F(Wire, ASheetProjectsRecordsOfAProjectedViewOnlyInProjectionMode3)
{
    const int32_t rec[11] = {12};
    window(5, 1, 1, 2);
    struct Case {
        int32_t flags, mode;
        bool projected;
    };
    const Case cases[] = {{8, 3, true}, {8, 0, false}, {0, 3, false}, {8, 2, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags * 10 + c.mode);
        calls.clear();
        cutFlag = c.flags;
        aoSetProjectionMode(c.mode);
        EXPECT_EQ(aowire(5, rec), 0);
        const std::vector<std::string> projected = {"convert 12", "expand", "aegp", "play"};
        const std::vector<std::string> asTheyAre = {"convert 12", "expand", "play"};
        EXPECT_EQ(calls, c.projected ? projected : asTheyAre);
    }
    aoSetProjectionMode(0);
}

}  // namespace printprep_test
