// The figure edit dialog on the notice drawing with its undo journal: the
// parameter display by kind, the parameter change by element code, and the
// dialog's loop over scripted picks and panel events. Figures are small
// streams filed in the current cell; the panels are recorded doubles.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "attributes/api.h"
#include "db/figureread.h"
#include "db/readsettings.h"
#include "db/services.h"
#include "edit/editdialog.h"
#include "graphics/api.h"
#include "hlwaz/lateentry.h"
#include "kvtest/fresh.h"
#include "edit/inputhooks.h"
#include "edit/paramop.h"
#include "edit/services.h"
#include "editcmd_fixture.h"
#include "figset/params.h"
#include "figset/services.h"
#include "figset/settings.h"
#include "kvtest/streambuilder.h"
#include "layers/lists.h"
#include "transform/api.h"
#include "view/table.h"
#include "view/workplane.h"

namespace figedit_cases {

using edittest::Answer;
using edittest::messages;
using edittest::script;
using kvtest::StreamBuilder;
using Words = std::vector<double>;

// The element list the dialog is given: the top-level elements of the
// figures built here (level 1, position, code), which is all the dialog
// reads of them; the full walk is the transform editor's and is tested there.
int32_t topLevelList(const double* s, int32_t words, int32_t* levels, int32_t* positions, int32_t* codes,
                     int32_t capacity, int32_t* count)
{
    // n counts the elements and p is the word position of the current header; an element takes its
    // header word plus header[1] words after it.
    int32_t n = 0;
    for (int32_t p = 0; p < words; ++n) {
        int32_t header[2];
        std::memcpy(header, s + p, sizeof header);
        // The last word of an element is p + header[1] and must lie inside the stream. For the two
        // words {ints(103, 1), 0} that is word 1, which fits; a count of 2 would be refused with
        // 3.
        if (header[1] < 0 || p + header[1] >= words) return 3;
        // One entry is kept spare: a capacity of 4 takes three elements and refuses the fourth. On
        // either refusal count is not written.
        if (n + 1 >= capacity) return 1;
        levels[n] = 1, positions[n] = p, codes[n] = header[0];
        p += header[1] + 1;
    }
    *count = n;
    return 0;
}

constexpr double kPi = 3.14159265358979323846;

// Packs two 32-bit integers into one stream word by their bytes, so the result is a bit pattern
// and not a number to calculate with. ints(46, 4) is the header of an element of code 46 with four
// words after it.
double ints(int32_t a, int32_t b)
{
    double w = 0;
    const int32_t v[2] = {a, b};
    std::memcpy(&w, v, 8);
    return w;
}

// What the panel doubles saw.
struct Panels {
    // The log keeps the order of the openings and closings, so a test can look at calls.back() for
    // the panel opened last.
    std::vector<std::string> calls;
    std::vector<int32_t> open;  // windows open now
    // One list of keys for each showing; a panel shown without rows adds an empty list, which
    // differs from no showing at all.
    std::vector<std::vector<int32_t>> paramPanels;
    std::vector<std::string> angles;
    // Starts at -1, so a run that never reached the table double cannot pass for one that saw a
    // real state.
    int32_t keyStates45 = -1;  // as seen while the dialog ran
};
// Held in a function because the doubles are lambdas without captures and need a place to record
// into that outlives a call. SetUp empties it for the next test.
Panels& panels()
{
    static Panels p;
    return p;
}
bool isOpen(int32_t n)
{
    const auto& o = panels().open;
    return std::find(o.begin(), o.end(), n) != o.end();
}
// Removes n before adding it, so a window opened twice is listed once and a single close is
// enough.
void setOpen(int32_t n, bool on)
{
    auto& o = panels().open;
    o.erase(std::remove(o.begin(), o.end(), n), o.end());
    if (on) o.push_back(n);
}

// The parameter table as klv binds it: 200 entries.
double gValues[200];
// The arrays run parallel to gValues and share its index, the row key: the radius row 35 has its
// number in gValues[35] and its state in gStates[35].
int32_t gInts[200], gStates[200], gKinds[200];
int32_t gTableKey = 0;  // what the table window reports next

// Joins the dialog to doubles at four places: the parameter table, the transform editor's element
// list, the parameter panel and the dialog's windows. The figures themselves go through the real
// store, so tests read back what was written and step through the undo journal.
class FigEdit : public edittest::EditCommandDrawing {
protected:
    void SetUp() override
    {
        EditCommandDrawing::SetUp();
        // The recorder and the table arrays are static and would otherwise carry the last test's
        // values into this one.
        panels() = Panels{};
        std::fill(std::begin(gValues), std::end(gValues), 0.0);
        std::fill(std::begin(gInts), std::end(gInts), 0);
        std::fill(std::begin(gStates), std::end(gStates), 3);
        std::fill(std::begin(gKinds), std::end(gKinds), 7);
        gTableKey = 0;
        // Starts from the services bound now and replaces two entries, so the others keep working.
        FigSetServices f = *apGetFigSetServices();
        // Hands out pointers to the arrays above, so a test types a value by writing gValues, and
        // reads there what the code puts back.
        f.ParamTable = [] { return ParamTableRecord{200, gValues, gInts, gStates, gKinds}; };
        f.APPMNT = [](int32_t, int32_t*, int32_t* key, int32_t* more) {
            *key = gTableKey;
            *more = 0;
            // Sampled during the event, because the dialog puts the states back before it returns
            // and a check afterwards could not see them.
            panels().keyStates45 = gStates[45];
        };
        // Four corners of three coordinates each, a box 600 wide and 200 high, whatever stream is
        // asked about.
        kv::setLateEntry(&GraphicsApi::agmojnR, [](const double*, double* c) {
            const double corners[12] = {0, 0, 0, 600, 0, 0, 600, 200, 0, 0, 200, 0};
            std::memcpy(c, corners, sizeof corners);
            return int32_t{0};
        });
        apSetFigSetServices(&f);
        TransformApi transform{};
        transform.bqStructList = topLevelList;
        kv::lateTable<TransformApi>().install(&transform);
        EditServices e = b0EditServices();
        e.apParamPanelShow = [](const int32_t* keys, int32_t count, int32_t) {
            // Copies the keys, since the caller's array need not outlive the call.
            panels().paramPanels.emplace_back(keys, keys + count);
            return int32_t{0};
        };
        b0SetEditServices(&e);
        kv::edit::DialogHooks d{};
        d.openWindow = [](int32_t n) {
            panels().calls.push_back("open " + std::to_string(n));
            setOpen(n, true);
            return int32_t{0};
        };
        d.closeWindow = [](int32_t n) {
            panels().calls.push_back("close " + std::to_string(n));
            setOpen(n, false);
        };
        // Answers from the windows the doubles opened and closed, so the dialog sees the effect of
        // its own calls.
        d.windowShown = [](int32_t n) { return isOpen(n) ? int32_t{1} : int32_t{0}; };
        d.windowRect = [](int32_t, int32_t* x, int32_t* y, int32_t* w, int32_t* h) { *x = *y = 0, *w = *h = 100; };
        d.moveWindow = [](int32_t, int32_t, int32_t) {};
        // Built from pointer and length, so the text needs no terminating zero.
        d.angleCell = [](const char* text, int32_t length, int32_t) { panels().angles.emplace_back(text, length); };
        d.textPanelOpen = [] {
            panels().calls.push_back("text panel");
            setOpen(283, true);
            return int32_t{0};
        };
        // Each event of the text panel makes the text taller.
        d.textPanelInput = [](int32_t*, int32_t*) {
            // The record names window 283, the one textPanelOpen marks as shown.
            MarkerPanelEvent = MarkerPanelEventRecord{0, 1, 1, 1, 283};
            TextPanelRatio = 0.0;
            // A real difference in the settings gives the dialog something to write, which the
            // undo test needs to get its parameter step.
            TextSettings.charHeight += 100;
            return int32_t{0};
        };
        d.textPanelClose = [] { setOpen(283, false); };
        // The two forms of the panel are separate windows, 171 with value options and 170 without;
        // the close below must pick by the same flag. The log line holds both arguments, as in
        // "marker 0 103".
        d.markerPanelOpen = [](int32_t valueOptions, int32_t variant) {
            panels().calls.push_back("marker " + std::to_string(valueOptions) + " " + std::to_string(variant));
            setOpen(valueOptions ? 171 : 170, true);
            return int32_t{0};
        };
        d.markerPanelInput = [](int32_t, int32_t*, int32_t*, int32_t* changed) {
            *changed = 1;
            return int32_t{0};
        };
        d.markerPanelClose = [](int32_t valueOptions) { setOpen(valueOptions ? 171 : 170, false); };
        kv::edit::setDialogHooks(&d);
        ParamShownKeys.count = 0;
    }
    // Takes the doubles out before the base class ends the drawing. The bindings are global, so
    // one left behind would answer in the next test.
    void TearDown() override
    {
        kv::edit::setDialogHooks(nullptr);
        kv::edit::setDialogListInput(nullptr);
        apSetFigSetServices(nullptr);
        kv::lateTable<GraphicsApi>().install(nullptr);
        kv::lateTable<AttributesApi>().install(nullptr);
        kv::lateTable<TransformApi>().install(nullptr);
        kv::db::setFigureServices(nullptr);
        bindFigureStore();
        ParamShownKeys.count = 0;
        EditCommandDrawing::TearDown();
    }

    // Takes the stream by value, so one stream can be filed several times whatever the store does
    // to its buffer. The id stays 0 if no figure was made.
    static int32_t store(Words s)
    {
        int32_t figure = 0;
        EXPECT_EQ(b0AddCurCellFigure(s.data(), static_cast<int32_t>(s.size()), &figure), 0);
        return figure;
    }
    static Words read(int32_t figure)
    {
        // The read frame is set to 0, 0 inside the scope, so the words are read under the same
        // settings whichever test asks.
        kv::db::ReadSettingsScope settings;
        a7SetReadFrame(0, 0);
        // Room for 2000 words, cut to the length read. The result is a copy: after a change the
        // figure has to be read again.
        Words s(2000);
        int32_t length = 0, cursor = 0;
        EXPECT_EQ(a7ReadFigure(figure, s.data(), 2000, &length, &cursor), 0);
        s.resize(static_cast<size_t>(length));
        return s;
    }
    // The word position of the first element of a code in a stream.
    static size_t find(const Words& s, int32_t code)
    {
        for (size_t p = 0; p < s.size();) {
            int32_t h[2];
            std::memcpy(h, &s[p], 8);
            if (h[0] == code) return p;
            // For these two codes with a single word after the header, the first integer of that
            // word counts further words to skip. A count of 3 moves p by 2 + 3 = 5, past the
            // contents, so a code inside them is not found.
            if ((h[0] == 137 || h[0] == 138) && h[1] == 1) {
                int32_t n[2];
                std::memcpy(n, &s[p + 1], 8);
                p += 2 + static_cast<size_t>(n[0]);
            } else {
                // A negative count is taken as 0, so p still moves on by the header word and the
                // loop ends.
                p += 1 + static_cast<size_t>(std::max(h[1], 0));
            }
        }
        // The failure is recorded and the test goes on with position 0, so checks that follow it
        // may fail as well.
        ADD_FAILURE() << "no element " << code;
        return 0;
    }
    // The parameter rows shown, as keys.
    static std::vector<int32_t> rows() { return {ParamShownKeys.keys, ParamShownKeys.keys + ParamShownKeys.count}; }
    // Looks through the messages gathered so far; a test that needs a fresh report clears them
    // first.
    static bool reported(int32_t number)
    {
        for (const auto& m : messages())
            if (m.number == number) return true;
        return false;
    }
};

// ---- the parameter display ----

TEST_F(FigEdit, EachKindOpensItsOwnPanel)
{
    StreamBuilder column;
    column.element(117, {});
    // A header and 16 words, where word i holds 100 * i, so the words differ from one another.
    Words col(17, 0.0);
    col[0] = ints(117, 16);
    for (int i = 1; i <= 16; ++i) col[size_t(i)] = 100.0 * i;
    const int32_t c = store(col);
    const int32_t circle = store(StreamBuilder().circle({500, 0, 0}, {0, 0, 0}, 500, {0, 0, 1}).build());
    // An element of code 103 with one word, the kind used here for a figure the dialog refuses.
    const int32_t motion = store({ints(103, 1), 0});

    ASSERT_EQ(c7paramop(c), 0);
    EXPECT_EQ(c7FigureUnderEdit(), c);
    EXPECT_EQ(rows(), (std::vector<int32_t>{18, 26, 32, 33}));
    ASSERT_EQ(panels().paramPanels.size(), 1u);  // a column builds the panel

    // Cleared so that the check after the circle sees its panels alone.
    panels().paramPanels.clear();
    ASSERT_EQ(c7paramop(circle), 0);
    EXPECT_EQ(rows(), (std::vector<int32_t>{35, 41}));
    EXPECT_TRUE(panels().paramPanels.empty());  // rows only
    // Opening the figure also loads its numbers: the circle's radius arrives in the table under
    // its row key.
    EXPECT_EQ(gValues[35], 500.0);

    // A refusal does more than return 1: the circle that was under edit is given up too.
    EXPECT_EQ(c7paramop(motion), 1);
    EXPECT_TRUE(reported(10132));
    EXPECT_EQ(c7FigureUnderEdit(), 0);
    messages().clear();
    // No figure at all: the empty panel, and 0.
    EXPECT_EQ(c7paramop(0), 0);
    EXPECT_TRUE(reported(10137));
    ASSERT_FALSE(panels().paramPanels.empty());
    EXPECT_TRUE(panels().paramPanels.back().empty());
}

TEST_F(FigEdit, TextsDimensionsAndPartsFillTheirPanels)
{
    // A 2D boxed text turned a quarter: its X axis (0, 1).
    Words text{0, ints(10046, 4), 0, 0, 0, ints(0, 0), 10, 20, 0, 1, -1, 0, 400, 100, ints(0, 2), 0};
    // Word 14 holds the text's length, 2 bytes, and word 15 its characters. Before them come the
    // settings in words 1 to 5, the origin (10, 20), the two axes and the size 400 by 100.
    std::memcpy(&text[15], "AB", 2);
    // The header counts the words after it, 16 - 1 = 15, so it can be filled in when the stream is
    // complete.
    text[0] = ints(10044, static_cast<int32_t>(text.size()) - 1);
    ASSERT_EQ(c7paramop(store(text)), 0);
    EXPECT_NEAR(TextSettings.boxAngle, 90.0, 1e-4);
    EXPECT_EQ(std::string(TextSettings.textBuffer, 2), "AB");
    EXPECT_EQ(panels().calls.back(), "text panel");

    // A text of attribute items shows each item's text on a line.
    AttributesApi fs{};
    // Item 1 answers "A" and item 2 "B", one byte without a terminating zero, so the text below
    // shows which items were asked for and in what order.
    fs.ARGIDAT = [](int32_t, int32_t item, int32_t, void* buffer, int32_t, int32_t* length) {
        static_cast<char*>(buffer)[0] = static_cast<char>('A' + item - 1);
        *length = 1;
        return int32_t{0};
    };
    kv::lateTable<AttributesApi>().install(&fs);
    Words items = text;
    // A length of -1 in place of a byte count marks a text made of attribute items; the words
    // after it are then pairs with the item number second.
    items[14] = ints(0, -1);
    items[15] = ints(7, 1);
    items.push_back(ints(7, 2));
    // One word was added, so the header must count again: 17 - 1 = 16.
    items[0] = ints(10044, static_cast<int32_t>(items.size()) - 1);
    ASSERT_EQ(c7paramop(store(items)), 0);
    EXPECT_EQ(TextSettings.attrText, 1);
    EXPECT_EQ(TextSettings.attrCount, 2);
    // Four bytes: the two items and the line break between them, with none after the last.
    EXPECT_EQ(std::string(TextSettings.textBuffer, size_t(TextSettings.textLength)), "A\r\nB");

    // An angular dimension: the plain panel; inside an extension: the panel
    // with value options; both in the angular variant.
    Words angular{0, ints(46, 4), 0, 0, 0, ints(0, 0)};
    // The frame: an origin, three axes of three numbers, then width and height, which makes 14
    // words after the 6 already there.
    for (double v : {0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0, 1.0, 500.0, 800.0}) angular.push_back(v);
    angular.push_back(ints(1, 0));
    angular.push_back(ints(0, 0));
    angular[0] = ints(141, static_cast<int32_t>(angular.size()) - 1);
    ASSERT_EQ(c7paramop(store(angular)), 0);
    EXPECT_EQ(panels().calls.back(), "marker 0 103");
    Words extension{0};
    // The whole dimension, header included, lies inside the extension; a length word and the word
    // with "%f" follow it.
    extension.insert(extension.end(), angular.begin(), angular.end());
    extension.push_back(ints(0, 2));
    std::memcpy(&extension.back(), "\0\0\0\0", 4);
    extension.push_back(0);
    std::memcpy(&extension.back(), "%f", 2);
    // 1 + 22 + 2 = 25 words, so the header counts 24.
    extension[0] = ints(149, static_cast<int32_t>(extension.size()) - 1);
    ASSERT_EQ(c7paramop(store(extension)), 0);
    // The variant stays 103 as for the plain dimension; the extension changes the first argument
    // alone.
    EXPECT_EQ(panels().calls.back(), "marker 1 103");
}

TEST_F(FigEdit, APartsScalesSayWhetherItIsScaledAlike)
{
    // The last three words of the part are its scales: 2, 2, 2 is uniform and gives 0, while 2, 2,
    // 3 gives 1.
    for (const auto& [z, flag] : {std::pair{2.0, 0}, std::pair{3.0, 1}}) {
        Words part{ints(100, 16), ints(0, 0), 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 2, 2, z};
        const int32_t figure = store(part);
        if (figure == 0) GTEST_SKIP() << "the store does not take a part without its record";
        ASSERT_EQ(c7paramop(figure), 0);
        EXPECT_EQ(PartScale.nonUniform, flag) << z;
        EXPECT_EQ(PartScale.is3d, 1);
        EXPECT_TRUE(isOpen(20));
    }
}

TEST_F(FigEdit, AFigureWithoutAStructureIsReported)
{
    // Replaces the working list of SetUp by one that fails, for an otherwise good circle.
    TransformApi transform{};
    transform.bqStructList = [](const double*, int32_t, int32_t*, int32_t*, int32_t*, int32_t, int32_t*) {
        return int32_t{1};
    };
    kv::lateTable<TransformApi>().install(&transform);
    const int32_t circle = store(StreamBuilder().circle({500, 0, 0}, {0, 0, 0}, 500, {0, 0, 1}).build());
    // The caller gets 14, not the 1 that the element list returned.
    EXPECT_EQ(c7paramop(circle), 14);
    EXPECT_TRUE(reported(10128));
    EXPECT_EQ(c7FigureUnderEdit(), 0);
}

TEST_F(FigEdit, GivingUpAFigureUnderEditTakesTheTransformHighlightDown)
{
    // Static, because a lambda without captures can use it and still serve as a plain function
    // pointer. It is set to 0 below so that a repeated run starts afresh.
    static int32_t removals = 0;
    removals = 0;
    const int32_t circle = store(StreamBuilder().circle({500, 0, 0}, {0, 0, 0}, 500, {0, 0, 1}).build());
    const int32_t motion = store({ints(103, 1), 0});
    TransformApi transform{};
    transform.bqStructList = topLevelList;
    transform.bqyodl = [] { ++removals; };
    kv::lateTable<TransformApi>().install(&transform);

    // Nothing was under edit: nothing to take down.
    EXPECT_EQ(c7paramop(motion), 1);
    EXPECT_EQ(removals, 0);
    // Opening a first figure has no highlight of an earlier one to take down.
    ASSERT_EQ(c7paramop(circle), 0);
    EXPECT_EQ(removals, 0);
    // A refused figure after one under edit.
    EXPECT_EQ(c7paramop(motion), 1);
    EXPECT_EQ(removals, 1);

    ASSERT_EQ(c7paramop(circle), 0);
    // Now the list fails while the circle is under edit, the second way to lose a figure; it must
    // count one more removal, from 1 to 2.
    transform.bqStructList = [](const double*, int32_t, int32_t*, int32_t*, int32_t*, int32_t, int32_t*) {
        return int32_t{1};
    };
    kv::lateTable<TransformApi>().install(&transform);
    EXPECT_EQ(c7paramop(circle), 14);
    EXPECT_EQ(removals, 2);
    EXPECT_EQ(c7FigureUnderEdit(), 0);
}

// The libraries' reset leaves no figure under edit for the next user.
TEST_F(FigEdit, TheLibraryResetLeavesNoFigureUnderEdit)
{
    const int32_t circle = store(StreamBuilder().circle({500, 0, 0}, {0, 0, 0}, 500, {0, 0, 1}).build());
    ASSERT_EQ(c7paramop(circle), 0);
    ASSERT_NE(c7FigureUnderEdit(), 0);
    // Called inside the test, with a figure still open, because TearDown would come too late for
    // the check.
    kvtest::resetAll();
    EXPECT_EQ(c7FigureUnderEdit(), 0);
}

TEST_F(FigEdit, TheEntryPanelIsClosedThroughTheTransformEditor)
{
    // Static for the lambda's sake, as the counter in the test above.
    static int32_t closes = 0;
    closes = 0;
    const int32_t circle = store(StreamBuilder().circle({500, 0, 0}, {0, 0, 0}, 500, {0, 0, 1}).build());
    TransformApi transform{};
    transform.bqStructList = topLevelList;
    transform.bqCloseEntryPanel = [] { ++closes; };
    kv::lateTable<TransformApi>().install(&transform);
    ASSERT_EQ(c7paramop(circle), 0);
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(c7FigureUnderEdit(), circle);
}

// ---- the parameter change ----

TEST_F(FigEdit, AnArcTooShortForItsChordTakesHalfTheChordAndKeepsItsSide)
{
    // A minor arc over the chord (0,0)-(10,0) of radius 8, bulging up (+y):
    // centre below the chord.
    const double c = std::sqrt(64.0 - 25.0);
    // The words after the header are the start, the end, the centre, the radius and the normal, so
    // the centre is s[7] to s[9] and the radius s[10]. The centre lies sqrt(64 - 25), about 6.24,
    // below the chord.
    const int32_t minor = store(StreamBuilder().arc({10, 0, 0}, {0, 0, 0}, {5, -c, 0}, 8, {0, 0, 1}).build());
    ASSERT_EQ(c7paramop(minor), 0);
    ASSERT_EQ(rows(), (std::vector<int32_t>{35, 40, 41}));
    // The chord is 10 long, so no circle of radius 3 reaches both ends. The least radius that does
    // is 5, and its centre is the middle of the chord, (5, 0).
    gValues[35] = 3;
    EXPECT_EQ(c7pch1(35, &minor, 1), 0);
    Words s = read(minor);
    EXPECT_NEAR(s[10], 5.0, 1e-9);
    EXPECT_NEAR(gValues[35], 5.0, 1e-12);  // the row shows the radius taken
    EXPECT_NEAR(s[7], 5.0, 1e-9);
    EXPECT_NEAR(s[8], 0.0, 1e-9);
    EXPECT_EQ(caption(), "パラメーター変更");

    // A major arc keeps its centre on the arc's side of the chord.
    const int32_t major = store(StreamBuilder().arc({0, 0, 0}, {10, 0, 0}, {5, -c, 0}, 8, {0, 0, 1}).build());
    ASSERT_EQ(c7paramop(major), 0);
    // With half the chord 5 and radius 13 the centre is sqrt(169 - 25) = 12 from the chord, and it
    // must stay below, at y = -12.
    gValues[35] = 13;
    EXPECT_EQ(c7pch1(35, &major, 1), 0);
    s = read(major);
    EXPECT_NEAR(s[8], -12.0, 1e-9);
    EXPECT_NEAR(s[1], 0.0, 1e-12);  // the end points stay
    EXPECT_NEAR(s[4], 10.0, 1e-12);
}

TEST_F(FigEdit, A2dArcsSweepTurnsItsEndCounterClockwise)
{
    // In the 2D form points have two words: start (10, 0), end (-10, 0), centre (0, 0), radius 10,
    // which is half a turn. A sweep of 90 leaves the start and puts the end at (0, 10), in s[3]
    // and s[4].
    const int32_t arc = store(StreamBuilder().arc(10, 0, -10, 0, 0, 0, 10).build());
    ASSERT_EQ(c7paramop(arc), 0);
    gValues[40] = 90;
    EXPECT_EQ(c7pch1(40, &arc, 1), 0);
    const Words s = read(arc);
    EXPECT_NEAR(s[3], 0.0, 1e-9);
    EXPECT_NEAR(s[4], 10.0, 1e-9);
}

TEST_F(FigEdit, ARectangleKeepsOrFlipsItsWidthBySign)
{
    // Drawn towards -x: (0,0), (-40,0), (-40,30), (0,30).
    const Words rectangle = StreamBuilder().poly(8, {0, 0, 0, -40, 0, 0, -40, 30, 0, 0, 30, 0}).build();
    // The sign of the entry decides the side: -60 keeps the rectangle going towards -x, while 60
    // turns it over to +x. Corners take three words, so s[4], s[7] and s[10] are the x of corners
    // 2, 3 and 4.
    for (const auto& [entered, x] : {std::pair{-60.0, -60.0}, std::pair{60.0, 60.0}}) {
        // Filed anew for both entries, so the second change also starts from the width towards -x.
        const int32_t figure = store(rectangle);
        ASSERT_EQ(c7paramop(figure), 0);
        ASSERT_EQ(rows(), (std::vector<int32_t>{45, 46}));
        gValues[46] = entered;
        EXPECT_EQ(c7pch1(46, &figure, 1), 0);
        const Words s = read(figure);
        EXPECT_NEAR(s[4], x, 1e-9) << entered;
        EXPECT_NEAR(s[7], x, 1e-9) << entered;  // corner 3 moves with 2
        EXPECT_NEAR(s[10], 0.0, 1e-9);          // corner 4 stays
    }
}

TEST_F(FigEdit, AColumnIsChangedByRowNumber)
{
    Words col(17, 0.0);
    col[0] = ints(117, 16);
    const int32_t figure = store(col);
    ASSERT_EQ(c7paramop(figure), 0);
    // Row 26 is stored in word 14 of the column, so the key is no index into the stream.
    gValues[26] = 260;
    EXPECT_EQ(c7pch1(26, &figure, 1), 0);
    EXPECT_EQ(read(figure)[14], 260.0);
    // Row 99 is not among the rows a column shows, yet a change by that number is taken and lands
    // in the last word, 16.
    gValues[99] = 990;
    EXPECT_EQ(c7pch1(99, &figure, 1), 0);
    EXPECT_EQ(read(figure)[16], 990.0);
}

TEST_F(FigEdit, AFigureOfAnUnlistedKindStopsTheChange)
{
    const Words circle = StreamBuilder().circle({500, 0, 0}, {0, 0, 0}, 500, {0, 0, 1}).build();
    // The segment stands between two circles, which tells a stop apart from a skip.
    const int32_t figures[3] = {store(circle), store(StreamBuilder().seg({0, 0, 0}, {1, 0, 0}).build()), store(circle)};
    ASSERT_EQ(c7paramop(figures[0]), 0);
    gValues[35] = 700;
    // The figures are taken in order: the first is written, the segment ends the run with an
    // error, and the third keeps 500. What was written before the stop is not rolled back and has
    // its undo step.
    EXPECT_NE(c7pch1(35, figures, 3), 0);
    EXPECT_EQ(read(figures[0])[7], 700.0);
    EXPECT_EQ(read(figures[2])[7], 500.0);
    EXPECT_EQ(caption(), "パラメーター変更");
}

TEST_F(FigEdit, LeadingAttributesAreSteppedOver)
{
    StreamBuilder b;
    b.element(137, {StreamBuilder::ints(3)}).colourRgb(1, 0, 0);
    b.circle({500, 0, 0}, {0, 0, 0}, 500, {0, 0, 1});
    b.element(138, {StreamBuilder::ints(0)});
    const int32_t figure = store(b.build());
    ASSERT_EQ(c7paramop(figure), 0);
    ASSERT_EQ(rows(), (std::vector<int32_t>{35, 41}));
    gValues[35] = 250;
    EXPECT_EQ(c7pch1(35, &figure, 1), 0);
    const Words s = read(figure);
    // The bracket's words come before the circle, so its words are counted from where code 10 is
    // found and not from the start of the stream.
    const size_t c = find(s, 10);
    EXPECT_EQ(s[c + 7], 250.0);
    EXPECT_NEAR(s[c + 1], 250.0, 1e-9);  // the point on the circle follows
}

// ---- the dialog ----

class ModelWindow {
public:
    // Makes view window 1 current with a work plane at the origin along the axes, so rotations are
    // made in plain x and y. The frame handle is a made-up number; no window is created here.
    ModelWindow()
    {
        ViewWinDesc desc;
        desc.width = 200;
        desc.height = 100;
        desc.frame = reinterpret_cast<kvui::Hwnd>(static_cast<uintptr_t>(0x1001));
        awRegisterWin(1, &desc);
        const double plane[12] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1};
        awSetWorkPlane(1, plane, 0);
        awCurWin = 1;
    }
    // awCurWin is global, so the current window is given up when the test's scope ends.
    ~ModelWindow() { awCurWin = 0; }
    // A copy would clear awCurWin at its own end while the first object still counts on it.
    ModelWindow(const ModelWindow&) = delete;
    ModelWindow& operator=(const ModelWindow&) = delete;
};

Words boxedText()
{
    // The stream is the header, 5 words of settings, 14 of frame, a length word and one word of
    // text. The frame therefore starts at word 6 and its X axis at word 9, which the angle test
    // relies on.
    Words s{0, ints(46, 4), 0, 0, 0, ints(0, 0)};
    for (double v : {0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0, 1.0, 400.0, 100.0}) s.push_back(v);
    s.push_back(ints(0, 2));
    s.push_back(0);
    std::memcpy(&s.back(), "AB", 2);
    // 22 words in all, so the header counts 21.
    s[0] = ints(44, static_cast<int32_t>(s.size()) - 1);
    return s;
}

int32_t runDialog(std::vector<int32_t>& ids, int32_t& count)
{
    int32_t window = -1, event = 0;
    // The size matches the capacity passed below. The vector is not cut afterwards, so the first
    // count entries are the ones that mean something.
    ids.resize(100);
    return c7EditDialog(&window, &event, ids.data(), 100, &count);
}

// A pick comes from window -1 and carries the figure; a panel event, made by the next helper,
// carries its window and no figure. Event 999 ends the dialog in the scripts below.
Answer pickOf(int32_t figure) { return Answer{0, -1, 1, {figure}}; }
Answer in(int32_t window, int32_t event = 1) { return Answer{0, window, event, {}}; }

TEST_F(FigEdit, RepeatedRotationsAreOneStepAndAParameterChangeAnother)
{
    ModelWindow w;
    const int32_t text = store(boxedText());
    script().answers = {pickOf(text), in(234), in(234), in(234), in(999, 999)};
    kv::edit::InputHooks h{};
    // One fixed cell for the whole test: pane 2 of window 234 is the button that turns the figure,
    // so an event from that window is one rotation.
    h.eventCell = [](int32_t* n, int32_t* p, int32_t* f, int32_t* row, int32_t* column) {
        *n = 234, *p = 2, *f = 1, *row = 1, *column = 1;
    };
    h.eventKey = [] { return script().key; };
    kv::edit::setInputHooks(&h);
    std::vector<int32_t> ids;
    int32_t count = 0;
    ASSERT_EQ(runDialog(ids, count), 0);
    EXPECT_EQ(caption(), "図形回転");

    // Chosen again: a rotation, then a text-panel change.
    script().answers = {pickOf(text), in(234), in(283), in(999, 999)};
    // Set back because count still holds what the first run handed out.
    count = 0;
    ASSERT_EQ(runDialog(ids, count), 0);
    // Back through the steps: the change, the second rotation, the three
    // first rotations as one, then nothing.
    EXPECT_EQ(caption(), "パラメーター変更");
    undo_back(1);
    EXPECT_EQ(caption(), "図形回転");
    undo_back(1);
    EXPECT_EQ(caption(), "図形回転");
    // Had the first three rotations been kept apart, a rotation would still be named here; the
    // empty caption shows that they were one step.
    undo_back(1);
    EXPECT_EQ(caption(), "");
}

TEST_F(FigEdit, ATypedAngleTurnsTheTextAndAListChoiceStartsAtZero)
{
    ModelWindow w;
    const int32_t text = store(boxedText());
    kv::edit::InputHooks h{};
    // Pane 1 of window 234 is the cell where the angle is typed, unlike pane 2 in the test before.
    h.eventCell = [](int32_t* n, int32_t* p, int32_t* f, int32_t* row, int32_t* column) {
        *n = 234, *p = 1, *f = 1, *row = 1, *column = 1;
    };
    h.keyNumber = [](int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, const char*, int32_t, char* buffer, int32_t,
                     int32_t* length, int32_t*, int32_t* code) {
        // Two bytes without a terminating zero; the length says how many count, and code -1 with a
        // return of 0 is an accepted entry.
        std::memcpy(buffer, "90", 2);
        *length = 2;
        *code = -1;
        return int32_t{0};
    };
    kv::edit::setInputHooks(&h);
    // The lambda cannot capture the figure's id, so it is passed through the fixture's intStore;
    // with nothing stored the answer is 0.
    kv::edit::setDialogListInput([](int32_t, int32_t, int32_t, int32_t* ids, int32_t, int32_t* n) {
        ids[0] = script().intStore.empty() ? 0 : script().intStore[0];
        *n = 1;
        return int32_t{0};
    });
    script().intStore = {text};
    script().answers = {pickOf(text), in(234), in(289), in(999, 999)};
    std::vector<int32_t> ids;
    int32_t count = 0;
    ASSERT_EQ(runDialog(ids, count), 0);
    const Words s = read(text);
    // The X axis was (1, 0, 0) and starts three words into the frame, after the origin: words 9
    // and 10 must now be 0 and 1.
    EXPECT_NEAR(s[6 + 3], 0.0, 1e-9);  // X axis (0, 1, 0): a quarter turn
    EXPECT_NEAR(s[6 + 4], 1.0, 1e-9);
    // Ends the test when fewer than two angles were shown, since size() - 2 would wrap round
    // below.
    ASSERT_GE(panels().angles.size(), 2u);
    EXPECT_EQ(panels().angles[panels().angles.size() - 2], "90.000000");
    EXPECT_EQ(panels().angles.back(), "0.000000");  // shown again after the list choice
    // Ending hands the chosen figure back.
    EXPECT_EQ(count, 1);
    EXPECT_EQ(ids[0], text);
}

TEST_F(FigEdit, PickingTheShownFigureAgainDropsItAndKeysComeBack)
{
    const Words circle = StreamBuilder().circle({500, 0, 0}, {0, 0, 0}, 500, {0, 0, 1}).build();
    const int32_t a = store(circle);
    // State 45 is given a value that differs both from SetUp's 3 and from the 1 the dialog sets,
    // so a true restore can be told from a default.
    gStates[45] = 2;
    gStates[46] = 3;
    // A row that has nothing to do with the circle: the dialog must hand its value back too.
    gValues[10] = 1234;
    // The event of window 290 then reports the radius row, which makes a parameter change although
    // no new number is typed.
    gTableKey = 35;
    script().answers = {pickOf(a), in(290), pickOf(a), in(999, 999)};
    std::vector<int32_t> ids;
    int32_t count = 0;
    ASSERT_EQ(runDialog(ids, count), 0);
    // The sample taken by the table double: 1 during the run, and 2 again below once the dialog
    // has ended.
    EXPECT_EQ(panels().keyStates45, 1);  // while the dialog ran
    EXPECT_EQ(gStates[45], 2);
    EXPECT_EQ(gStates[46], 3);
    EXPECT_EQ(gValues[10], 1234.0);
    EXPECT_EQ(caption(), "パラメーター変更");
    // The second pick of the only figure took it out of the dialog: the
    // selection is left as the pick made it.
    EXPECT_EQ(count, 1);
    EXPECT_TRUE(ParamShownKeys.count == 0);
    // Dropping the last figure also closes the angle window, not just the rows.
    EXPECT_FALSE(isOpen(234));
}

}  // namespace figedit_cases
