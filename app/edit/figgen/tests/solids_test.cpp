// The pickers of the input programs, prisms, width faces, triangulated
// surfaces, revolutions and sweeps on scripted input, with scripted
// command programs, menus and picks.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <deque>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "db/kindtables.h"
#include "db/readsettings.h"
#include "db/stream.h"
#include "edit/create.h"
#include "figgen/annotate.h"
#include "figgen/figgen.h"
#include "figgen/params.h"
#include "figgen/services.h"
#include "figgen/solidhooks.h"
#include "figgen/solids.h"
#include "figset/settings.h"
#include "genharness.h"
#include "graphics/outline2d.h"
#include "graphics/pathsweep.h"
#include "graphics/shapes.h"
#include "graphics/solids.h"

namespace solids_cases {

using figgentest::GenHarness;
using kv::db::headerCode32;
using kv::db::headerCount;
using kv::db::makeHeader;
using SEv = figgentest::Ev;
inline figgentest::Record& rec() { return figgentest::rec(); }

// Scripts one event of window 1: the source is the window number negated, so -1 here matches the
// boxes scanFinds shows by default. Further down, code 1 acts as a click, 10 as a hover or drag, 4
// as the release, 3 as a right click and 30 as a key. The keys are the elements under the cursor,
// in the order they are tried.
SEv at(int32_t code, double x, double y, std::vector<int32_t> keys = {}, double z = 0)
{
    SEv e{-1, code, x, y, z};
    e.keys = std::move(keys);
    return e;
}

// One scripted answer of the nextCommand hook, handed out front to back. A status of 0 delivers
// the number. Once the queue is empty the hook answers status 3 with number 0, which the input
// programs take as nothing being queued.
struct Command {
    int32_t status, number, count;
};
std::deque<Command> gCommands;
// Pushes less pulls of input programs. The tests expect it back at 0 after a run, whether that run
// delivered a record, was cancelled or was refused.
int32_t gDepth = 0;
std::set<std::string> gPrograms;  // the programs the store holds
std::set<std::string> gMenus;     // the menus the database holds
std::vector<std::string> gPerformed;
int32_t gPopups = 0;
// Six doubles per key, the low corner x, y, z and then the high corner. A key with no entry makes
// the elementBox hook return 1.
std::map<int32_t, std::vector<double>> gBoxes;  // element boxes by key
// What the box scan finds in a window: the keys with boxes over everything.
void scanFinds(const std::vector<int32_t>& keys, int32_t window = 1)
{
    // The boxes shown here span everything, so the scan reports the keys whatever window is
    // dragged. Whether an element really lies inside the drag is then decided from gBoxes alone,
    // which is how a test can have a key found and still dropped.
    std::vector<figgentest::ShownBox> shown;
    for (const int32_t k : keys) shown.push_back({k, -1e9, -1e9, 1e9, 1e9});
    figgentest::showBoxes(window, shown);
}
// What planeAdjust writes for a key: a whole face record with its header. A key with no entry, or
// a record longer than the room offered, gives status 2 and zero words.
std::map<int32_t, std::vector<double>> gFaces;  // the face under a pick
int32_t gSwitchStatus = 0;

// The header counts the doubles behind it and not itself, so a record is one double longer than
// its count: a 3D segment has six coordinates and takes 7 words, a closed 3D square of five points
// takes 16.
std::vector<double> polyline(int32_t code, std::vector<double> points)
{
    std::vector<double> s{makeHeader(code, int32_t(points.size()))};
    s.insert(s.end(), points.begin(), points.end());
    return s;
}

class Solids : public GenHarness {
protected:
    void SetUp() override
    {
        GenHarness::SetUp();
        // A fatal failure here leaves SetUp at once and the test body is not run, so no test reads
        // records against missing kind tables.
        ASSERT_EQ(a7ReadTypeTables(KV_KIND_TABLES_SHIPPED, -1), 0);
        // The final checks expand surfaces and solids.
        agStartSolidGenerators();
        agStartPathSweepGenerators();
        agStartBandGenerators();
        agStartOutline2dGenerators();
        // The hooks below are lambdas without captures, so what they read and write lives at
        // namespace scope and outlasts a test. It is put back here, before the hooks are
        // installed, or a queued command or a pick would leak into the next test.
        gCommands.clear();
        gDepth = 0;
        gPrograms = {"APIPL", "APIPM", "APIPS", "APIPV"};
        gMenus = {"回転生成面", "回転生成立体", "移動生成面", "移動生成立体"};
        gPerformed.clear();
        gPopups = 0;
        gBoxes.clear();
        gFaces.clear();
        gSwitchStatus = 0;
        SourceElementList.count = 0;
        // Called before the hooks are set. A test that changes gPrograms or gMenus halfway calls
        // it again before its next run, so that the commands start afresh against the changed
        // store.
        kv::figgen::revSweepReset();
        kv::figgen::Hooks h = figgentest::scriptedHooks();
        // Answers the same index, 7, for any name in gPrograms, so the tests can tell a found
        // program from a missing one but not which one was pushed. A missing name gives index 0
        // and status 1.
        h.findProgram = [](const char* name, int32_t* index) {
            *index = gPrograms.count(name) ? 7 : 0;
            return int32_t(*index ? 0 : 1);
        };
        h.pushProgram = [](int32_t) {
            ++gDepth;
            return int32_t{0};
        };
        h.pullProgram = [] {
            --gDepth;
            return int32_t{0};
        };
        h.nextCommand = [](int32_t* number, int32_t* count, void**, int32_t*) {
            if (gCommands.empty()) {
                *number = 0;
                *count = 0;
                return int32_t{3};
            }
            const Command c = gCommands.front();
            gCommands.pop_front();
            *number = c.number;
            *count = c.count;
            return c.status;
        };
        h.bnacmd = [] { return int32_t{1}; };
        // Out of events while waiting: a cancel, so that no wait repeats
        // for ever.
        h.aqPoint = [](int32_t* source, int32_t* code, double* p) {
            if (rec().events.empty()) {
                *source = -1;
                *code = 3;
                return int32_t{0};
            }
            // With events left, the wait takes them from the same script as the snapping point
            // input, so one event list drives both in the order written.
            return figgentest::scriptedHooks().aqPointSnap(source, code, p);
        };
        h.registryHook = [](int32_t) {};
        kv::figgen::setHooks(&h);
        kv::figgen::SolidHooks s{};
        // A negative length means the name ends in a null; otherwise exactly that many bytes are
        // the name. A menu that exists gets the handle 40, a missing one 0.
        s.menuFind = [](const char* name, int32_t length) {
            const std::string n = length < 0 ? std::string(name) : std::string(name, size_t(length));
            return int32_t(gMenus.count(n) ? 40 : 0);
        };
        s.menuPopup = [](int32_t) {
            ++gPopups;
            return int32_t{0};
        };
        // Records the item's name instead of running it. The revolution tests read gPerformed to
        // see which step the command moved on to by itself.
        s.menuItem = [](int32_t, const char* name, int32_t length) {
            gPerformed.emplace_back(name, size_t(length));
            return int32_t{1};
        };
        s.menuFirstItem = [](int32_t) {
            gPerformed.emplace_back("first");
            return int32_t{1};
        };
        s.itemAction = [](int32_t, int32_t) { return int32_t{0}; };
        // The word count is cleared before the lookup, so a failed call leaves zero words and an
        // untouched buffer. The capacity is compared with the whole record, header included.
        s.planeAdjust = [](int32_t, int32_t key, const double*, double* out, int32_t capacity, int32_t* words) {
            *words = 0;
            const auto it = gFaces.find(key);
            if (it == gFaces.end() || int32_t(it->second.size()) > capacity) return int32_t{2};
            std::copy(it->second.begin(), it->second.end(), out);
            *words = int32_t(it->second.size());
            return int32_t{0};
        };
        // Takes one event per call and keeps it as the last one. Keys beyond the capacity are
        // dropped without a status. With no events left it answers 999, which ends a pick, where
        // aqPoint answers 3, a cancel.
        s.pickLoop = [](int32_t* window, int32_t* event, int32_t* keys, int32_t capacity, int32_t* count) {
            *count = 0;
            if (rec().events.empty()) {
                *window = -1;
                *event = 999;
                return int32_t{0};
            }
            const SEv e = rec().events.front();
            rec().events.pop_front();
            rec().last = e;
            *window = e.source;
            *event = e.code;
            for (const int32_t k : e.keys)
                if (*count < capacity) keys[(*count)++] = k;
            return int32_t{0};
        };
        s.elementBox = [](int32_t, int32_t key, double* box) {
            const auto it = gBoxes.find(key);
            if (it == gBoxes.end()) return int32_t{1};
            std::copy(it->second.begin(), it->second.end(), box);
            return int32_t{0};
        };
        // Here any element passes as a wall. WallOutlines replaces this one hook with a lookup in
        // its own set of keys.
        s.isWall = [](int32_t) { return int32_t{1}; };
        s.alignSwitch = [](int32_t*, int32_t* event) {
            *event = -1;
            return gSwitchStatus;
        };
        kv::figgen::setSolidHooks(&s);
    }
    // Beyond the hooks and services, these globals belong to the code under test and would carry
    // over: a guide choice, the point permission or a popup name left set would change what the
    // next test's pickers accept. The harness's own teardown comes last.
    void TearDown() override
    {
        kv::figgen::setSolidHooks(nullptr);
        apSetFigGenServices(nullptr);
        SweepGuideChoice = -1;
        PointPickAllowed = 0;
        SweepPickSwitch = 0;
        CancelPopupName[0] = '\0';
        SourceElementList.count = 0;
        GenHarness::TearDown();
    }
    // Copies just the words the last run reported, so the filler behind them does not enter a
    // comparison. It needs a run that has set words_ to zero or more.
    std::vector<double> got() const { return std::vector<double>(buffer_.begin(), buffer_.begin() + words_); }
};

// ---- pickers ----

TEST_F(Solids, APointIsTakenOnlyWhileAllowedAndHoversWithItsMarker)
{
    rec().geometry[5] = {makeHeader(2, 3), 1, 2, 3};
    // The hover and the click both lie on the point element. While points are refused neither
    // takes effect: the status is still 0, with no words and no overlay.
    ASSERT_EQ(run(apPickCurve, 100, {at(10, 1, 2, {5}), at(1, 1, 2, {5})}), 0);
    EXPECT_EQ(words_, 0) << "points not allowed";
    EXPECT_TRUE(rec().overlays.empty());

    PointPickAllowed = 1;
    rec().overlays.clear();
    ASSERT_EQ(run(apPickCurve, 100, {at(10, 1, 2, {5}), at(1, 1, 2, {5})}), 0);
    ASSERT_EQ(words_, 4);
    EXPECT_EQ(headerCode32(&buffer_[0]), 2) << "the result carries no marker";
    ASSERT_EQ(rec().overlays.size(), 1u);
    const std::vector<double>& hover = rec().overlays[0];
    // Six doubles: a marker header, one word of marker data, then the four words of the point
    // record. The click's result is those last four alone.
    ASSERT_EQ(hover.size(), 6u);
    EXPECT_EQ(headerCode32(&hover[0]), 71);
    EXPECT_EQ(headerCount(&hover[0]), 1);
    int32_t kind = 0;
    float size = 0;
    // The marker word is one double slot holding two 4-byte values side by side, an integer kind
    // and then a float size, so it has to be read by bytes and not as a double.
    std::memcpy(&kind, &hover[1], 4);
    std::memcpy(&size, reinterpret_cast<const char*>(&hover[1]) + 4, 4);
    EXPECT_EQ(kind, 1);
    EXPECT_EQ(size, 2.0f);
    EXPECT_EQ(SourceElementList.count, 1);
    EXPECT_EQ(SourceElementList.numbers[0], 5);
    EXPECT_EQ(rec().shown, 0) << "the hover overlay never outlives the pick";
}

// The keys of one click are candidates tried in order. One of the wrong dimension, or one already
// in SourceElementList, is skipped and the next is tried, so the click still delivers as long as
// some candidate fits.
TEST_F(Solids, CandidatesAlreadyTakenOrOfAnotherFormArePassedOver)
{
    rec().geometry[7] = polyline(5, {0, 0, 0, 10, 0, 0});
    rec().geometry[8] = polyline(10005, {0, 0, 10, 0});
    rec().geometry[9] = polyline(5, {0, 0, 0, 0, 10, 0});
    // 2D: the 3D segment under the cursor first is never taken.
    FigDimMode = 2;
    ASSERT_EQ(run(apPickCurve, 100, {at(1, 0, 0, {7, 8})}), 0);
    EXPECT_EQ(words_, 5);
    EXPECT_EQ(SourceElementList.numbers[0], 8);
    FigDimMode = 3;

    // The element taken before in this command: the next candidate.
    SourceElementList.count = 1;
    // Key 7 stands in entry 0 as taken, so the click on 7 and 9 gives 9, and it is appended behind
    // as entry 1.
    SourceElementList.numbers[0] = 7;
    ASSERT_EQ(run(apPickCurve, 100, {at(1, 0, 0, {7, 9})}), 0);
    EXPECT_EQ(words_, 7);
    EXPECT_EQ(SourceElementList.numbers[1], 9);

    // A full list: the geometry is there, the key is not entered.
    SourceElementList.count = kApSourceElements;
    // Entry 0 held 7. It is overwritten so that key 7 is not skipped as already taken and the pick
    // really gets as far as the full list. The status and azerr are then 2 although the 7 words of
    // the segment are in the buffer.
    SourceElementList.numbers[0] = 1;
    EXPECT_EQ(run(apPickCurve, 100, {at(1, 0, 0, {7})}), 2);
    EXPECT_EQ(azerr, 2);
    EXPECT_EQ(words_, 7);
    EXPECT_EQ(SourceElementList.count, kApSourceElements);
}

TEST_F(Solids, KindTablesOfTheOtherPickers)
{
    // A face record is nested: its own header, then the whole loop record with its header, then
    // the normal. Here that is 1 + (1 + 12) + 3 = 17 words, the loop being a triangle whose first
    // point is repeated at the end.
    const std::vector<double> face = {makeHeader(25, 16), makeHeader(8, 12), 0, 0, 0, 10, 0, 0, 10, 10, 0, 0, 0, 0,
                                      0, 0, 1};
    rec().geometry[3] = face;
    rec().geometry[4] = polyline(6, {0, 0, 0, 10, 0, 0, 10, 10, 0});
    rec().geometry[5] = {makeHeader(100, 3), 0, 0, 0};
    struct Case {
        Gen picker;
        int32_t key;
        int32_t words;  // 0 not taken
    } cases[] = {
        {apPickLoop, 3, 0},     {apPickLoop, 4, 0},  {apPickOutline, 4, 0}, {apgtm, 3, 17}, {apgtm, 4, 0},
        {apgtx, 4, 10},         {apgtx, 5, 0},       {apPickCurve, 3, 0},
    };
    for (const Case& c : cases) {
        // Keys 3 and 4 come up several times in the table. Left in the list they would be skipped
        // as already taken, and an expected 0 would pass for the wrong reason.
        SourceElementList.count = 0;
        ASSERT_EQ(run(c.picker, 100, {at(1, 0, 0, {c.key})}), 0);
        EXPECT_EQ(words_, c.words) << "key " << c.key;
    }
    // A face taken as an outline: its outline at the front, its own length.
    SourceElementList.count = 0;
    // Taking a face as an outline strips the face header and the normal: 17 - 1 - 3 = 13 words.
    // The loop header moves to the front, so the second point's x is at index 4 and not 5.
    ASSERT_EQ(run(apPickOutline, 100, {at(1, 0, 0, {3})}), 0);
    ASSERT_EQ(words_, 13);
    EXPECT_EQ(headerCode32(&buffer_[0]), 8);
    EXPECT_EQ(buffer_[4], 10);
}

// Dropping u and v changes both nested counts as well as the data. Four points of five values
// shrink from 20 to 12, the face from 24 to 16 and the record from 25 words to 17, while the
// normal stays behind the shortened loop.
TEST_F(Solids, AMemberIsTakenWithoutItsTextureCoordinates)
{
    // A face on a textured loop: x, y, z, u, v a point.
    using EC = kv::db::EC;
    rec().geometry[3] = {makeHeader(EC::Face, 24),
                         makeHeader(EC::TexturedLoop, 20),
                         0,
                         0,
                         0,
                         0,
                         0,
                         10,
                         0,
                         0,
                         1,
                         0,
                         10,
                         10,
                         0,
                         1,
                         1,
                         0,
                         10,
                         0,
                         0,
                         1,
                         0,
                         0,
                         1};
    ASSERT_EQ(run(apgtm, 100, {at(1, 0, 0, {3})}), 0);
    const std::vector<double> plain = {
        makeHeader(EC::Face, 16), makeHeader(EC::ClosedPolyline, 12), 0, 0, 0, 10, 0, 0, 10, 10, 0, 0, 10, 0, 0, 0, 1};
    ASSERT_EQ(words_, 17);
    EXPECT_EQ(std::vector<double>(buffer_.begin(), buffer_.begin() + 17), plain);
}

TEST_F(Solids, ARightClickPopsTheSweepMenuUpOnlyWhileItExists)
{
    rec().geometry[3] = {makeHeader(25, 16), makeHeader(8, 12), 0, 0, 0, 10, 0, 0, 10, 10, 0, 0, 0, 0, 0, 0, 1};
    std::strcpy(CancelPopupName, "POPTG");
    gMenus.insert("POPTG");
    // The popup needs both the name in CancelPopupName and a menu of that name in the database.
    // The second half removes just the menu, and the same right click then ends the pick with
    // event 3 before the click behind it is read.
    SweepGuideChoice = 0;
    ASSERT_EQ(run(apgtm, 100, {at(3, 0, 0), at(1, 0, 0, {3})}), 0);
    EXPECT_EQ(gPopups, 1);
    EXPECT_EQ(words_, 17) << "the pick went on after the popup";

    gMenus.erase("POPTG");
    // Key 3 was taken by the first run. Without this reset an empty result could also come from
    // the key being skipped, not from the cancel.
    SourceElementList.count = 0;
    ASSERT_EQ(run(apgtm, 100, {at(3, 0, 0), at(1, 0, 0, {3})}), 0);
    EXPECT_EQ(gPopups, 1);
    EXPECT_EQ(words_, 0) << "without the menu the right click cancels";
    EXPECT_EQ(event_, 3);
}

TEST_F(Solids, AKeySwitchesOverlaysOffAndTheSweepRecordsThePick)
{
    rec().geometry[3] = {makeHeader(25, 16), makeHeader(8, 12), 0, 0, 0, 10, 0, 0, 10, 10, 0, 0, 0, 0, 0, 0, 1};
    // The stored geometry of key 3 lies in the plane z = 0, this face in x = 0. The recorded
    // normal therefore shows which of the two was used, and the buffer must still hold the stored
    // geometry afterwards.
    gFaces[3] = {makeHeader(25, 16), makeHeader(8, 12), 0, 0, 0, 0, 10, 0, 0, 0, 10, 0, 0, 0, 1, 0, 0};
    SweepGuideChoice = 0;
    SweepPickSwitch = 1;
    ASSERT_EQ(run(apgtm, 100, {at(30, 0, 0), at(1, 4, 5, {3})}), 0);
    ASSERT_EQ(rec().modeSets.size(), 4u);
    EXPECT_EQ(rec().modeSets[1], 0) << "the key switched overlays off";
    EXPECT_EQ(words_, 17);
    EXPECT_EQ(headerCode32(&buffer_[0]), 25) << "the plane lookup left the geometry alone";
    EXPECT_EQ(SweepPickPoint[0], 4);
    EXPECT_EQ(SweepPickPoint[1], 5);
    // The sign of the normal is left open, so its absolute value is compared.
    EXPECT_NEAR(std::abs(SweepPickNormal[0]), 1, 1e-12) << "the face under the pick: x = 0 plane";

    // The figure reader's compose mode as it was: later reads of stored
    // figures depend on it.
    int32_t before = 0;
    a7GetComposeDirect(&before);
    // Set to 1 on purpose, so that a picker which switched the mode and did not put it back would
    // be noticed after the hover and the click. The value found before is restored at the end,
    // since the mode is global.
    a7SetComposeDirect(1);
    SourceElementList.count = 0;
    ASSERT_EQ(run(apgtx, 100, {at(10, 0, 0, {3}), at(1, 0, 0, {3})}), 0);
    int32_t compose = -1;
    a7GetComposeDirect(&compose);
    EXPECT_EQ(compose, 1);
    a7SetComposeDirect(before);
}

// ---- prisms, pyramids, frustums ----

// An extruded-surface slot double writing a base and ending as a queued
// command would.
std::vector<double> gBase;
// The event the base ends with. 999 stands for an end by a queued command, 1 for an end by a
// click, which the tests of heights taken from the cursor use.
int32_t gBaseEvent = 999;
int32_t baseSlot(const ApGenCall* c)
{
    std::copy(gBase.begin(), gBase.end(), c->buffer);
    *c->words = int32_t(gBase.size());
    *c->code = gBaseEvent;
    *c->source = -1;
    return 0;
}

class Prisms : public Solids {
protected:
    void SetUp() override
    {
        Solids::SetUp();
        // Starts from the current services and replaces the one slot that supplies the base, so
        // the rest of the solid runs unchanged. The teardown of Solids puts the services back.
        FigGenServices f = apFigGenServices();
        f.aplns = baseSlot;
        apSetFigGenServices(&f);
        gBaseEvent = 999;
        gBase = polyline(8, {0, 0, 0, 10, 0, 0, 10, 10, 0, 0, 10, 0, 0, 0, 0});
    }
    int32_t solid(Gen g, std::vector<SEv> events = {})
    {
        // Refilled for each run because the queue is consumed: command 3 starts the base, and the
        // status 1 behind it closes the program.
        gCommands = {{0, 3, 0}, {1, 0, 0}};
        return run(g, 200, std::move(events));
    }
};

TEST_F(Prisms, ALockedHeightBuildsThePrismAtOnce)
{
    ASSERT_EQ(solid(apGenPrism), 0);
    const int32_t n = 16;
    // The record is its header, the 16 words of the base, and the axis as a segment of 1 + 6
    // words: 24 in all, with a count of 23. The axis runs from the base's centre (5, 5, 0) up by
    // the height.
    ASSERT_EQ(words_, n + 8);
    EXPECT_EQ(headerCode32(&buffer_[0]), 125);
    EXPECT_EQ(headerCount(&buffer_[0]), n + 7);
    EXPECT_EQ(std::vector<double>(buffer_.begin() + 1, buffer_.begin() + 1 + n), gBase);
    EXPECT_EQ(headerCode32(&buffer_[n + 1]), 6);
    EXPECT_EQ(headerCount(&buffer_[n + 1]), 6);
    const double axis[6] = {5, 5, 0, 5, 5, 5000};
    for (int i = 0; i < 6; ++i) EXPECT_NEAR(buffer_[n + 2 + i], axis[i], 1e-9) << i;
    EXPECT_EQ(gDepth, 0);
    expectRestored();

    ASSERT_EQ(solid(apGenPyramid), 0);
    EXPECT_EQ(headerCode32(&buffer_[0]), 126);
}

TEST_F(Prisms, AClockwiseBaseIsStoredReversedWithTheAxisUp)
{
    // The points run (0, 0), (0, 10), (10, 10), (10, 0), clockwise seen from +Z. The axis goes up,
    // so the stored base has to run the other way round. Its second point starts at index 5,
    // behind two headers and the first point.
    gBase = polyline(8, {0, 0, 0, 0, 10, 0, 10, 10, 0, 10, 0, 0, 0, 0, 0});
    ASSERT_EQ(solid(apGenPrism), 0);
    ASSERT_EQ(words_, 24);
    EXPECT_EQ(buffer_[5], 10) << "second point now (10, 0, 0)";
    EXPECT_EQ(buffer_[6], 0);
    EXPECT_NEAR(buffer_[23], 5000, 1e-9);

    // A circle gives its own centre.
    gBase = {makeHeader(10, 11), 10, 3, 0, 7, 3, 0, 3, 0, 0, 1, 0};
    ASSERT_EQ(solid(apGenPrism), 0);
    EXPECT_NEAR(buffer_[14], 7, 1e-12);
    EXPECT_NEAR(buffer_[15], 3, 1e-12);

    // An open polyline has no centre.
    gBase = polyline(6, {0, 0, 0, 10, 0, 0, 10, 10, 0});
    EXPECT_EQ(solid(apGenPrism), 2);
    EXPECT_EQ(words_, 0);
}

TEST_F(Prisms, TheHeightFromTheAxisAndTheFrustumsCutHeightFollowingIt)
{
    // With these two states at 2 the heights are no longer settled at once but follow the cursor,
    // first the height and then the cut height. The final 999 ends the input between them, so
    // there are overlays but no result.
    apParamKeyStates[12] = 2;
    apParamKeyStates[17] = 2;
    gBaseEvent = 1;
    // Below the base: the axis flips and the base with it.
    ASSERT_EQ(solid(apGenFrustum, {at(10, 5, 5, {}, 3000), at(10, 5, 5, {}, -2000), {-1, 999}}), 0);
    EXPECT_EQ(words_, 0) << "ended before the height was clicked";
    ASSERT_EQ(rec().overlays.size(), 2u);
    const std::vector<double>& first = rec().overlays[0];
    ASSERT_EQ(first.size(), 25u);
    EXPECT_EQ(headerCode32(&first[0]), 127);
    EXPECT_NEAR(first[23], 3000, 1e-9);
    EXPECT_NEAR(first[24], 2999, 1e-9) << "the cut height 1.0 below";
    const std::vector<double>& second = rec().overlays[1];
    // An axis pointing down turns the base's required sense round. The counter-clockwise square is
    // stored clockwise, and its second point changes from (10, 0, 0) to (0, 10, 0).
    EXPECT_NEAR(second[23], -2000, 1e-9);
    EXPECT_EQ(second[5], 0) << "the base reversed: second point (0, 10, 0)";
    EXPECT_EQ(second[6], 10);
    EXPECT_EQ(rec().guides.front(), 195);
    expectRestored();

    // Height then cut height by clicks.
    rec().overlays.clear();
    // The first click fixes the height at 3000, the second the cut height at 1000. The frustum has
    // one word more than the prism's 24, the cut height at the end.
    ASSERT_EQ(solid(apGenFrustum, {at(1, 5, 5, {}, 3000), at(1, 5, 5, {}, 1000)}), 0);
    ASSERT_EQ(words_, 25);
    EXPECT_NEAR(buffer_[23], 3000, 1e-9);
    EXPECT_NEAR(buffer_[24], 1000, 1e-9);
    EXPECT_EQ(rec().guides.back(), 196);
}

TEST_F(Prisms, ThePlanFormIsRefused)
{
    FigDimMode = 2;
    EXPECT_EQ(solid(apGenPrism), 6);
    EXPECT_EQ(event_, -1);
    // A buffer of 7 is too small as well, yet in 2D the status is 6 and in 3D it is 1: the
    // dimension is checked before the room.
    EXPECT_EQ(run(apGenPrism, 7, {}), 6);
    FigDimMode = 3;
    EXPECT_EQ(run(apGenPrism, 7, {}), 1);
}

// ---- faces given a width ----

class Widths : public Solids {
protected:
    // Calls the generator directly because the pending keys have to survive from one call to the
    // next, and so they are not cleared here. The filler -7 and the word count -1 make a result
    // the generator did not write stand out.
    int32_t width(std::vector<SEv> events)
    {
        rec().events.assign(events.begin(), events.end());
        buffer_.assign(204, -7.0);
        words_ = -1;
        return apGenWidthFace(&source_, &event_, buffer_.data(), 200, &words_, pending_, 1000, &pendingCount_);
    }
    int32_t pending_[1000] = {};
    int32_t pendingCount_ = 0;
};

TEST_F(Widths, TheSideDirectionTurnsThePathsStartALeftQuarter)
{
    FigDimMode = 2;
    rec().geometry[4] = polyline(10006, {0, 0, 10, 0, 10, 10});
    // Press and release at the same place make a pick, a release elsewhere makes a box. The path
    // starts along (1, 0), and a left quarter turn gives the side direction (0, 1). It follows the
    // 7 words of the path, with the two widths after it.
    ASSERT_EQ(width({at(1, 0, 0, {4}), at(4, 0, 0)}), 0);
    ASSERT_EQ(words_, 7 + 5);
    EXPECT_EQ(headerCode32(&buffer_[0]), 10107);
    EXPECT_EQ(headerCount(&buffer_[0]), 11);
    EXPECT_EQ(buffer_[8], 0);
    EXPECT_EQ(buffer_[9], 1);
    EXPECT_EQ(buffer_[10], 100);
    EXPECT_EQ(buffer_[11], 100);
    EXPECT_EQ(SourceElementList.numbers[0], 4);

    FigDimMode = 3;
    SourceElementList.count = 0;
    rec().geometry[5] = polyline(6, {0, 0, 0, 10, 0, 0, 10, 10, 0});
    ASSERT_EQ(width({at(1, 0, 0, {5}), at(4, 0, 0)}), 0);
    ASSERT_EQ(words_, 10 + 6);
    const double v[3] = {buffer_[11], buffer_[12], buffer_[13]};
    EXPECT_NEAR(v[0], 0, 1e-12);
    EXPECT_NEAR(v[1], 1, 1e-12);
    EXPECT_NEAR(v[2], 0, 1e-12);
    expectRestored();
}

TEST_F(Widths, ZeroWidthsLoseNoKeyAndABoxServesTheLastFirst)
{
    rec().geometry[5] = polyline(6, {0, 0, 0, 10, 0, 0, 10, 10, 0});
    apParamValuesD[22] = 0;
    apParamValuesD[23] = 0;
    // The key is placed as pending by hand, so the calls need no events. With both widths zero the
    // status is 3 and the key stays, so the next call with a usable width still serves it.
    pending_[0] = 5;
    pendingCount_ = 1;
    EXPECT_EQ(width({}), 3);
    EXPECT_EQ(pendingCount_, 1) << "the key still pending";
    apParamValuesD[22] = 100;
    ASSERT_EQ(width({}), 0) << "one width alone is enough";
    ASSERT_EQ(words_, 16);
    EXPECT_EQ(buffer_[14], 100);
    EXPECT_EQ(buffer_[15], 0);
    apParamValuesD[23] = 100;
    SourceElementList.count = 0;

    // A box over three polylines: three faces over three calls.
    pendingCount_ = 0;
    // The segment of key k is k long, so the x of its second point, at index 5, tells which key a
    // face came from.
    for (int32_t k = 1; k <= 3; ++k) {
        rec().geometry[k] = polyline(6, {0, 0, 0, double(k), 0, 0});
        gBoxes[k] = {1, 1, 0, 9, 9, 0};
    }
    gBoxes[6] = {1, 1, 0, 90, 9, 0};  // crosses the box
    scanFinds({1, 6, 2, 3});
    // The drag covers (0, 0) to (50, 50). Key 6 reaches to x = 90 and is dropped, leaving 1, 2 and
    // 3. The call delivers 3 and leaves two pending, and the calls without events then take 2 and
    // 1 from the end of the list.
    ASSERT_EQ(width({at(1, 0, 0), at(4, 50, 50)}), 0);
    EXPECT_EQ(pendingCount_, 2);
    ASSERT_EQ(words_, 7 + 6);
    EXPECT_EQ(buffer_[5], 3) << "the last found first";
    for (const int32_t k : {2, 1}) {
        ASSERT_EQ(width({}), 0);
        ASSERT_EQ(words_, 13);
        EXPECT_EQ(buffer_[5], k);
    }
    EXPECT_EQ(pendingCount_, 0);
    EXPECT_EQ(SourceElementList.count, 3);
}

TEST_F(Widths, ABoxKeepsOnlyAcceptedKeysUpToCapacity)
{
    for (int32_t k = 1; k <= 4; ++k) gBoxes[k] = {1, 1, 0, 9, 9, 0};
    rec().geometry[1] = polyline(6, {0, 0, 0, 1, 0, 0});
    rec().geometry[2] = {makeHeader(2, 3), 0, 0, 0};  // not a line figure
    rec().geometry[3] = polyline(6, {0, 0, 0, 3, 0, 0});
    rec().geometry[4] = polyline(6, {0, 0, 0, 4, 0, 0});
    scanFinds({1, 2, 3, 4});
    int32_t keys[3] = {}, count = 0;
    rec().events = {at(1, 0, 0), at(4, 50, 50)};
    // The capacity limits the keys found, before the unfit ones are refused. Keys 1, 2 and 3 fill
    // the three places, 2 is then refused, and 4 does not move up into the gap, so the count is 2.
    ASSERT_EQ(apgtid(2, &source_, &event_, keys, 3, &count), 0);
    ASSERT_EQ(count, 2) << "three found, the point refused";
    EXPECT_EQ(keys[0], 1);
    EXPECT_EQ(keys[1], 3);
}

// ---- triangulated surfaces ----

TEST_F(Solids, ThreePlanPointsMakeOneTriangleAndAFigureCountsOnce)
{
    FigDimMode = 2;
    rec().geometry[1] = polyline(6, {0, 0, 10, 0, 0, 10});
    SEv enter{-1, 30};
    // A key event with the value 13, Enter, finishes the selection and starts the triangulation.
    enter.keyValue = 13;
    rec().events = {at(1, 0, 0, {1}), at(1, 0, 0, {1}), enter};
    buffer_.assign(100, 0);
    ASSERT_EQ(apnmm(2, &source_, &event_, buffer_.data(), 100, &words_), 0);
    // Three nested headers and three plan points: 3 + 6 = 9 words. The counts fall by one at each
    // level, 8, 7, 6, and the closing point is not repeated. The corners are compared as a set
    // because neither the first corner nor the sense is fixed.
    ASSERT_EQ(words_, 9);
    EXPECT_EQ(headerCode32(&buffer_[0]), 10038);
    EXPECT_EQ(headerCount(&buffer_[0]), 8);
    EXPECT_EQ(headerCode32(&buffer_[1]), 10026);
    EXPECT_EQ(headerCount(&buffer_[1]), 7);
    EXPECT_EQ(headerCode32(&buffer_[2]), 10008);
    EXPECT_EQ(headerCount(&buffer_[2]), 6);
    std::set<std::pair<double, double>> corners;
    for (int i = 0; i < 3; ++i) corners.insert({buffer_[3 + 2 * i], buffer_[4 + 2 * i]});
    EXPECT_EQ(corners, (std::set<std::pair<double, double>>{{0, 0}, {10, 0}, {0, 10}}));
    EXPECT_EQ(SourceElementList.count, 1) << "picked twice, selected once";
    EXPECT_TRUE(rec().selection.empty()) << "the highlight cleared, the keys kept";
}

TEST_F(Solids, ARightClickClearsTheSelectionAndASecondEnds)
{
    rec().geometry[1] = {makeHeader(2, 3), 0, 0, 0};
    SEv dbl{-1, 7};
    // Four steps in one script: a double click with nothing selected is ignored, a click selects,
    // a right click clears the selection, and a right click with nothing selected ends the
    // command.
    rec().events = {dbl, at(1, 0, 0, {1}), at(3, 0, 0), {-1, 3}};
    buffer_.assign(100, 0);
    ASSERT_EQ(apnmm(2, &source_, &event_, buffer_.data(), 100, &words_), 0);
    EXPECT_EQ(words_, 0);
    EXPECT_EQ(SourceElementList.count, 0);
    EXPECT_TRUE(rec().events.empty()) << "the double click with nothing selected went on";

    // Ten spot heights in 3D: a surface through them.
    for (int32_t k = 1; k <= 10; ++k)
        rec().geometry[k] = {makeHeader(2, 3), double(k % 4) * 10, double(k / 4) * 10, double(k)};
    std::vector<int32_t> all;
    for (int32_t k = 1; k <= 10; ++k) all.push_back(k);
    SEv enter{-1, 30};
    enter.keyValue = 13;
    rec().events = {at(4, 0, 0, all), enter};
    buffer_.assign(5000, 0);
    ASSERT_EQ(apnmm(2, &source_, &event_, buffer_.data(), 5000, &words_), 0);
    EXPECT_GT(words_, 0);
    EXPECT_EQ(SourceElementList.count, 10);

    // The same points closed into a terrain solid.
    rec().events = {at(4, 0, 0, all), enter};
    // The same input with 3 in place of 2 as the first argument gives a record of code 39, a solid
    // in place of a surface.
    ASSERT_EQ(apnmm(3, &source_, &event_, buffer_.data(), 5000, &words_), 0);
    ASSERT_GT(words_, 0);
    EXPECT_EQ(headerCode32(&buffer_[0]), 39);

    // Too small a buffer: 1, the selection let go.
    rec().events = {at(4, 0, 0, all), enter};
    EXPECT_EQ(apnmm(3, &source_, &event_, buffer_.data(), 20, &words_), 1);
    EXPECT_EQ(words_, 0);
    EXPECT_EQ(SourceElementList.count, 0);
}

// ---- revolutions ----

class Revolutions : public Solids {
protected:
    // Parent a segment (0,0,0)-(10,0,0) of APIPL's command 3, axis a
    // segment (0,0,0)-(0,10,0).
    int32_t revolve(Gen g, bool axisFirst)
    {
        apParamValuesD[9] = 90;
        std::vector<SEv> parent = {at(1, 0, 0), at(1, 10, 0)};
        std::vector<SEv> axis = {at(1, 0, 0), at(1, 0, 10)};
        std::vector<SEv> events;
        if (axisFirst) {
            // 101 opens the parent and 102 the axis. The parent is drawn by the command 3 behind
            // it, while the axis takes its two clicks by itself, so the events have to come in the
            // same order as the commands.
            gCommands = {{0, 102, 0}, {0, 101, 0}, {0, 3, 0}};
            events = axis;
            events.insert(events.end(), parent.begin(), parent.end());
        } else {
            gCommands = {{0, 101, 0}, {0, 3, 0}, {0, 102, 0}};
            events = parent;
            events.insert(events.end(), axis.begin(), axis.end());
        }
        return run(g, 300, events);
    }
};

TEST_F(Revolutions, EitherOrderGivesOneRecordWithTheAngleInRadians)
{
    ASSERT_EQ(revolve(aprgs, false), 0);
    const std::vector<double> first = got();
    // The header, 7 words of parent, 6 of axis, then the angle and one further parameter: 16
    // words. The 90 degrees are stored as 90 * pi / 180 = 1.5707963.
    ASSERT_EQ(words_, 7 + 9);
    EXPECT_EQ(headerCode32(&first[0]), 29);
    EXPECT_EQ(headerCount(&first[0]), 7 + 8);
    EXPECT_EQ(headerCode32(&first[1]), 5);
    const double axis[6] = {0, 0, 0, 0, 10, 0};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(first[8 + i], axis[i]) << i;
    EXPECT_EQ(first[14], 1.5707963267948966);
    EXPECT_EQ(first[15], apParamValuesD[41]);
    // After the first input the command performs the menu item of the one still missing: the axis
    // after the parent, the parent after the axis. The record comes out the same in either order.
    EXPECT_EQ(gPerformed, std::vector<std::string>{"回転軸"});
    EXPECT_EQ(gDepth, 0);
    expectRestored();

    gPerformed.clear();
    ASSERT_EQ(revolve(aprgs, true), 0);
    EXPECT_EQ(got(), first);
    EXPECT_EQ(gPerformed, std::vector<std::string>{"母要素"});
}

TEST_F(Revolutions, ThePlanFormTurnsAboutACentreAndTheSolidIsRefused)
{
    FigDimMode = 2;
    apParamValuesD[9] = 180;
    gCommands = {{0, 101, 0}, {0, 3, 0}, {0, 102, 0}};
    // In plan the third click alone gives the centre (3, 4), where 3D needs two points for an
    // axis. The parent takes 5 words, so the centre is at index 6 and 7 and the angle of 180
    // degrees, pi, at 8.
    ASSERT_EQ(run(aprgs, 300, {at(1, 10, 0), at(1, 20, 0), at(1, 3, 4)}), 0);
    ASSERT_EQ(words_, 5 + 5);
    EXPECT_EQ(headerCode32(&buffer_[0]), 10029);
    EXPECT_EQ(headerCount(&buffer_[0]), 5 + 4);
    EXPECT_EQ(buffer_[6], 3);
    EXPECT_EQ(buffer_[7], 4);
    EXPECT_NEAR(buffer_[8], 3.141592653589793, 1e-15);

    EXPECT_EQ(run(aprgv, 300, {}), 6);
    EXPECT_EQ(event_, -1);
    EXPECT_EQ(gDepth, 0);
}

TEST_F(Revolutions, WaitingEndsOnARightClickAndAMissingProgramPushesNothing)
{
    // A click in a view while nothing is queued waits on.
    ASSERT_EQ(run(aprgs, 300, {at(1, 5, 5), {-1, 3}}), 0);
    EXPECT_EQ(words_, 0);
    EXPECT_TRUE(rec().events.empty());
    EXPECT_EQ(gDepth, 0);

    gPrograms.erase("APIPS");
    kv::figgen::revSweepReset();
    // A missing program is an error with status 2 and a message. A missing menu, further down,
    // ends with status 0 and event -1, so the caller sees an ordinary end without a result.
    EXPECT_EQ(run(aprgs, 300, {}), 2);
    EXPECT_EQ(rec().messages.back(), 10023);
    EXPECT_EQ(gDepth, 0) << "nothing pushed, nothing pulled";
    EXPECT_EQ(apParamList(nullptr, 0), 0);

    // Without its menu the command ends at once.
    gPrograms.insert("APIPS");
    gMenus.clear();
    kv::figgen::revSweepReset();
    EXPECT_EQ(run(aprgs, 300, {}), 0);
    EXPECT_EQ(event_, -1);
    EXPECT_EQ(gDepth, 0);
}

// ---- sweeps ----

class Sweeps : public Solids {
protected:
    // Parent a closed triangle (APIPL 5), guide a segment along X.
    int32_t sweep(Gen g, int32_t choice, int32_t capacity = 300)
    {
        // The generator puts the choice back to -1 when it ends, on failure too, so it has to be
        // set again for each run. Three clicks and Enter close the triangle, and the last two
        // clicks draw the guide from (20, 20) to (50, 20).
        SweepGuideChoice = choice;
        SweepPickSwitch = 0;
        gCommands = {{0, 101, 0}, {0, 5, 0}, {0, 102, 0}, {0, 3, 0}};
        SEv enter{-1, 30};
        enter.keyValue = 13;
        return run(g, capacity,
                   {at(1, 0, 0), at(1, 10, 0), at(1, 0, 10), enter, at(1, 20, 20), at(1, 50, 20)});
    }
};

TEST_F(Sweeps, TheChoiceNamesTheKind)
{
    struct Case {
        Gen g;
        int32_t choice, code, extra;
    } cases[] = {
        {aptgs, 0, 28, 0}, {aptgs, 1, 36, 0}, {aptgs, 2, 40, 3}, {aptgs, -1, 40, 3},
    };
    for (const Case& c : cases) {
        SourceElementList.count = 0;
        rec().messages.clear();
        ASSERT_EQ(sweep(c.g, c.choice), 0) << c.choice;
        ASSERT_GT(words_, 0) << c.choice << " messages " << rec().messages.size();
        EXPECT_EQ(headerCode32(&buffer_[0]), c.code);
        // The parent's length is read from its own header, and the guide's header is found right
        // behind it. Choice 2 and no choice at all, -1, both give code 40 with a direction of
        // three words at the end, whose last one is Z.
        const int32_t np = headerCount(&buffer_[1]) + 1;
        const int32_t ng = headerCount(&buffer_[1 + np]) + 1;
        EXPECT_EQ(headerCode32(&buffer_[1 + np]), 5) << "the guide behind the parent";
        EXPECT_EQ(headerCount(&buffer_[0]), np + ng + c.extra);
        if (c.extra) { EXPECT_EQ(buffer_[np + ng + 3], 1) << "the work plane's Z"; }
        EXPECT_EQ(SweepGuideChoice, -1);
        EXPECT_EQ(CancelPopupName[0], '\0');
        EXPECT_EQ(gDepth, 0);
    }
}

TEST_F(Sweeps, ThePlanFormsAndTheirRefusals)
{
    FigDimMode = 2;
    ASSERT_EQ(sweep(aptgs, 0), 0);
    EXPECT_EQ(headerCode32(&buffer_[0]), 10028);
    ASSERT_EQ(sweep(aptgs, 1), 0);
    EXPECT_EQ(headerCode32(&buffer_[0]), 10036);
    // Choices 0 and 1 have plan forms, coded 10000 above the 3D ones. Choice 2 has none and is
    // refused with 6, as is the solid form.
    EXPECT_EQ(sweep(aptgs, 2), 6);
    EXPECT_EQ(event_, -1);
    EXPECT_EQ(SweepGuideChoice, -1) << "reset after a failure too";
    EXPECT_EQ(sweep(aptgv, 0), 6);
    EXPECT_EQ(gDepth, 0);
}

TEST_F(Sweeps, TooSmallABufferFailsAndLetsTheSourcesGo)
{
    // Two sources are entered before the run, so the failure has something to release: the list is
    // emptied and the elements are redrawn last first, 5 and then 4.
    SourceElementList.count = 2;
    SourceElementList.numbers[0] = 4;
    SourceElementList.numbers[1] = 5;
    EXPECT_EQ(sweep(aptgs, 0, 14), 1);
    EXPECT_EQ(words_, 0);
    EXPECT_EQ(SourceElementList.count, 0);
    EXPECT_EQ(rec().redrawn, (std::vector<int32_t>{5, 4}));
    EXPECT_EQ(SweepGuideChoice, -1);

    // The switch's sub-window refusing: its status.
    gSwitchStatus = 4;
    SweepGuideChoice = 0;
    // Command 110 leads to the alignSwitch hook, whose scripted status 4 becomes the status of the
    // whole run. The program is still pulled.
    gCommands = {{0, 110, 0}};
    EXPECT_EQ(run(aptgs, 300, {}), 4);
    EXPECT_EQ(gDepth, 0);
}

// ---- plane faces of picked outlines ----

TEST_F(Solids, PlaneFacesAreOrientedAndANonPlanarOutlineBecomesAPolyface)
{
    // 2D, clockwise: stored counter-clockwise.
    FigDimMode = 2;
    rec().geometry[3] = polyline(10008, {0, 0, 0, 10, 10, 10, 10, 0, 0, 0});
    gCommands = {{0, 1, 0}};
    ASSERT_EQ(run(appln, 200, {at(1, 0, 0, {3})}), 0);
    // A plan face has no normal: one header in front of the 11 words of the outline. In 3D the
    // normal adds three words more, which makes 20.
    ASSERT_EQ(words_, 12);
    EXPECT_EQ(headerCode32(&buffer_[0]), 10026);
    EXPECT_EQ(headerCount(&buffer_[0]), 11);
    EXPECT_EQ(buffer_[4], 10) << "second point (10, 0)";
    EXPECT_EQ(buffer_[5], 0);
    FigDimMode = 3;

    // 3D, clockwise from +Z: reversed, the normal up.
    SourceElementList.count = 0;
    rec().geometry[4] = polyline(8, {0, 0, 0, 0, 10, 0, 10, 10, 0, 10, 0, 0, 0, 0, 0});
    gCommands = {{0, 1, 0}};
    ASSERT_EQ(run(appln, 200, {at(1, 0, 0, {4})}), 0);
    ASSERT_EQ(words_, 16 + 4);
    EXPECT_EQ(headerCode32(&buffer_[0]), 25);
    EXPECT_EQ(buffer_[5], 10);
    EXPECT_NEAR(buffer_[19], 1, 1e-12);

    // Not in one plane: the planar pieces the engine cuts.
    SourceElementList.count = 0;
    // The corner (10, 10, 5) is lifted off the plane of the other three, so no single face fits.
    // The result is a record of code 38, and its number of words is left to the engine.
    rec().geometry[5] = polyline(8, {0, 0, 0, 10, 0, 0, 10, 10, 5, 0, 10, 0, 0, 0, 0});
    gCommands = {{0, 1, 0}};
    ASSERT_EQ(run(appln, 400, {at(1, 0, 0, {5})}), 0);
    ASSERT_GT(words_, 1);
    EXPECT_EQ(headerCode32(&buffer_[0]), 38);
    EXPECT_EQ(headerCount(&buffer_[0]), words_ - 1);

    // An open arc has no plane.
    SourceElementList.count = 0;
    rec().geometry[6] = {makeHeader(11, 14), 10, 0, 0, 0, 10, 0, 0, 0, 0, 10, 0, 0, 1, 1};
    gCommands = {{0, 1, 0}};
    // The failure comes after the pick, so key 6 is already in the list. It has to be taken out
    // and redrawn, or the arc would stay marked as a source.
    EXPECT_EQ(run(appln, 200, {at(1, 0, 0, {6})}), 2);
    EXPECT_EQ(words_, 0);
    EXPECT_EQ(SourceElementList.count, 0);
    EXPECT_EQ(rec().redrawn, std::vector<int32_t>{6}) << "the picked arc let go";
}

// ---- wall outlines ----

std::set<int32_t> gWalls;

class WallOutlines : public Solids {
protected:
    void SetUp() override
    {
        Solids::SetUp();
        gWalls = {1, 2, 3, 4};
        // Takes the hooks the base fixture installed and replaces isWall alone. Key 9 has geometry
        // but is not in gWalls, so it is refused for not being a wall and not for its shape.
        kv::figgen::SolidHooks s = kv::figgen::solidHooks();
        s.isWall = [](int32_t key) { return int32_t(gWalls.count(key) ? 1 : 0); };
        kv::figgen::setSolidHooks(&s);
        for (int32_t k = 1; k <= 3; ++k) {
            // The second point's x is k, which identifies the wall. The outline comes without an
            // enclosing header, so that x is at index 4 of the result.
            rec().geometry[k] = polyline(8, {0, 0, 0, double(k), 0, 0, double(k), 1, 0, 0, 0, 0});
            gBoxes[k] = {1, 1, 0, 9, 9, 0};
        }
        // A wall made of a face: its boundary stands for it.
        rec().geometry[4] = {makeHeader(25, 16), makeHeader(8, 12), 0, 0, 0, 4, 0, 0, 4, 4, 0, 0, 0, 0, 0, 0, 1};
        rec().geometry[9] = polyline(8, {0, 0, 0, 9, 0, 0, 9, 9, 0, 0, 0, 0});
    }
    // Like the width faces, this generator keeps unserved keys between calls, so the pending list
    // is left as the last call made it.
    int32_t wall(std::vector<SEv> events)
    {
        rec().events.assign(events.begin(), events.end());
        buffer_.assign(204, -7.0);
        words_ = -1;
        return apWallOutline(&source_, &event_, buffer_.data(), 200, &words_, pending_, 1000, &pendingCount_);
    }
    static SEv in2(int32_t code, double x, double y, std::vector<int32_t> keys = {})
    {
        SEv e{-2, code, x, y, 0};
        e.keys = std::move(keys);
        return e;
    }
    int32_t pending_[1000] = {};
    int32_t pendingCount_ = 0;
};

TEST_F(WallOutlines, AClickReleasedInPlaceDeliversTheWallAndTheFacesBoundary)
{
    // An event of the plan window first, then window 2's.
    ASSERT_EQ(wall({at(1, 0, 0, {4}), in2(1, 0, 0, {4}), in2(4, 0, 0)}), 0);
    ASSERT_EQ(words_, 13);
    EXPECT_EQ(headerCode32(&buffer_[0]), 8);
    EXPECT_EQ(buffer_[4], 4);
    EXPECT_EQ(pendingCount_, 0);
    EXPECT_EQ(rec().shapes.back(), 0) << "the rubber band off";

    // A set named otherwise is never taken.
    ASSERT_EQ(wall({in2(1, 0, 0, {9}), in2(4, 0, 0), {-2, 3}}), 0);
    EXPECT_EQ(words_, 0);
}

TEST_F(WallOutlines, ABoxOverThreeWallsGivesThreeOutlinesLastFoundFirst)
{
    // The boxes are shown in window 2, where the drag takes place. Key 9 is found and lies inside
    // the drag, yet it is no wall, so three keys remain and 3 is delivered first.
    scanFinds({1, 9, 2, 3}, 2);
    gBoxes[9] = {1, 1, 0, 9, 9, 0};
    ASSERT_EQ(wall({in2(1, 0, 0), in2(4, 50, 50)}), 0);
    ASSERT_EQ(words_, 13);
    EXPECT_EQ(buffer_[4], 3);
    EXPECT_EQ(pendingCount_, 2);
    for (const int32_t k : {2, 1}) {
        ASSERT_EQ(wall({}), 0);
        ASSERT_EQ(words_, 13);
        EXPECT_EQ(buffer_[4], k);
    }
    EXPECT_EQ(pendingCount_, 0);

    // Hovering over two walls previews one and keeps the other.
    rec().overlays.clear();
    // Of the two walls under the cursor the last, 2, is previewed and 1 stays pending. The event
    // 999 then ends the call, and the preview is taken down.
    ASSERT_EQ(wall({in2(10, 0, 0, {1, 2}), {-2, 999}}), 0);
    EXPECT_EQ(rec().overlays.size(), 1u);
    EXPECT_EQ(pendingCount_, 1);
    EXPECT_EQ(pending_[0], 1);
    EXPECT_EQ(rec().shown, 0);
}

// ---- the sweep alignment ----

class Alignment : public Solids {
protected:
    // The square (0,0)-(10,10) picked at (5, 5) first, then a segment guide
    // from the origin to the given end.
    int32_t alignSweep(const double* end, std::vector<SEv> after)
    {
        // The click at (5, 5) is both the pick of the square and, with SweepPickSwitch on, the
        // point that is later carried to the guide's start. Command 1 takes the square, command 3
        // draws the guide with the next two clicks, and what follows goes to the alignment.
        rec().geometry[3] = polyline(8, {0, 0, 0, 10, 0, 0, 10, 10, 0, 0, 10, 0, 0, 0, 0});
        SweepGuideChoice = 0;
        SweepPickSwitch = 1;
        gCommands = {{0, 101, 0}, {0, 1, 0}, {0, 102, 0}, {0, 3, 0}};
        std::vector<SEv> events = {at(1, 5, 5, {3}), SEv{-1, 1, 0, 0, 0}, SEv{-1, 1, end[0], end[1], end[2]}};
        events.insert(events.end(), after.begin(), after.end());
        return run(aptgs, 400, events);
    }
    static SEv enter()
    {
        SEv e{-1, 30};
        e.keyValue = 13;
        return e;
    }
};

TEST_F(Alignment, EnterBeforeTheReferenceClickPutsTheParentOnTheGuidesStart)
{
    const double up[3] = {0, 0, 10};
    ASSERT_EQ(alignSweep(up, {enter()}), 0);
    ASSERT_EQ(words_, 1 + 16 + 7);
    EXPECT_EQ(headerCode32(&buffer_[0]), 28);
    // The picked point (5, 5, 0) goes to the origin, so the square moves by (-5, -5, 0): its first
    // two points become (-5, -5, 0) and (5, -5, 0). The guide behind it starts at index 18 and is
    // not moved.
    const double moved[6] = {-5, -5, 0, 5, -5, 0};
    for (int i = 0; i < 6; ++i) EXPECT_NEAR(buffer_[2 + i], moved[i], 1e-9) << i;
    EXPECT_EQ(buffer_[20], 0) << "the guide stays where it lies";
    EXPECT_EQ(buffer_[23], 10);
    EXPECT_EQ(rec().shown, 0) << "the alignment's overlays taken down";
    EXPECT_NE(std::find(rec().guides.begin(), rec().guides.end(), 90), rec().guides.end());

    // The switch off: both where they lie.
    SourceElementList.count = 0;
    rec().geometry[3] = polyline(8, {0, 0, 0, 10, 0, 0, 10, 10, 0, 0, 10, 0, 0, 0, 0});
    SweepGuideChoice = 0;
    SweepPickSwitch = 0;
    gCommands = {{0, 101, 0}, {0, 1, 0}, {0, 102, 0}, {0, 3, 0}};
    ASSERT_EQ(run(aptgs, 400, {at(1, 5, 5, {3}), SEv{-1, 1, 0, 0, 0}, SEv{-1, 1, 0, 0, 10}}), 0);
    ASSERT_EQ(words_, 24);
    EXPECT_EQ(buffer_[2], 0);
    EXPECT_EQ(buffer_[3], 0);
}

TEST_F(Alignment, AGuideAlongWorldXTakesWorldZAsItsAuxiliaryAxis)
{
    const double along[3] = {10, 0, 0};
    ASSERT_EQ(alignSweep(along, {enter()}), 0);
    ASSERT_EQ(words_, 24);
    // The parent's (0, 0, 0), (-5, -5, 0) from the picked point, lands at
    // -5 along the guide's X (world Z) and -5 along its Y (world -Y).
    EXPECT_NEAR(buffer_[2], 0, 1e-9);
    // The guide's frame is right-handed: world Z crossed with world -Y gives world X, the
    // direction of the guide.
    EXPECT_NEAR(buffer_[3], 5, 1e-9);
    EXPECT_NEAR(buffer_[4], -5, 1e-9);
}

TEST_F(Alignment, ACancelEndsWithoutARecordAndADragTurnsTheParent)
{
    const double up[3] = {0, 0, 10};
    SourceElementList.count = 0;
    // The alignment starts after both inputs are complete, so a right click there has to discard a
    // finished pair: no words, source 0, event -1, the parent redrawn and the program pulled.
    ASSERT_EQ(alignSweep(up, {{-1, 3}}), 0);
    EXPECT_EQ(words_, 0);
    EXPECT_EQ(source_, 0);
    EXPECT_EQ(event_, -1);
    EXPECT_EQ(SourceElementList.count, 0) << "the picked parent let go";
    EXPECT_EQ(rec().redrawn, std::vector<int32_t>{3});
    EXPECT_EQ(gDepth, 0);

    // A reference click, a drag a quarter turn and the release.
    ASSERT_EQ(alignSweep(up, {SEv{-1, 1, 10, 0, 0}, SEv{-1, 10, 0, 10, 0}, SEv{-1, 4, 0, 10, 0}}), 0);
    ASSERT_EQ(words_, 24);
    // The reference direction (1, 0) dragged onto (0, 1): the parent turns
    // a quarter about the guide, its second point (5, -5) from the pick
    // landing at (5, 5).
    const double second[3] = {buffer_[5], buffer_[6], buffer_[7]};
    EXPECT_NEAR(second[0], 5, 1e-9);
    EXPECT_NEAR(second[1], 5, 1e-9);
    EXPECT_NEAR(second[2], 0, 1e-9);
    EXPECT_EQ(rec().shown, 0);
    EXPECT_EQ(rec().heightModes.back(), 1);
}

}  // namespace solids_cases
