// Area queries over what a view shows: box records by 2D box and their
// resumption, elements drawn wholly inside a polygon, and the polygon's
// input (the cases of polygoninput.cases) with scripted events.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <deque>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "convert_fixture.h"
#include "db/coordsys.h"
#include "forms/messages.h"
#include "hlwa4/database.h"
#include "hlwa6/tolerance.h"
#include "hlwaz/status.h"
#include "view/boxcache.h"
#include "view/boxquery.h"
#include "view/displayhooks.h"
#include "view/keyset.h"
#include "view/members.h"
#include "view/overlayhooks.h"
#include "view/register.h"
#include "view/services.h"
#include "view/table.h"
#include "view/toolkithooks.h"
#include "window/events.h"

namespace display_boxquery_test {

// A display record keeps its box in int32 words, so a float goes in by bit pattern and not by
// value: 1.0f becomes 0x3F800000, not 1. memcpy does this without breaking the aliasing rules, as
// a pointer cast would.
int32_t bits(float f)
{
    int32_t i = 0;
    std::memcpy(&i, &f, sizeof i);
    return i;
}

// Builds one 11-word display record: word 0 is the key, words 1 to 6 the box as x0, y0, 0, x1, y1,
// 0 in float bits, word 7 the flags. Words 8 and 9 stay 0 unless the caller fills them, as
// square() does with word 8.
std::array<int32_t, 11> record(int32_t key, float x0, float y0, float x1, float y1, int32_t flags = 0)
{
    std::array<int32_t, 11> r{};
    r[0] = key;
    const float b[6] = {x0, y0, 0, x1, y1, 0};
    for (int k = 0; k < 6; ++k) r[size_t(1 + k)] = bits(b[k]);
    r[7] = flags;
    // The value follows from the key so that walk() can tell whether the tail of a record came
    // along with its head: key 5 carries 105, key -6 carries 94.
    r[10] = 100 + key;  // carried as it is
    return r;
}

// Lays the records end to end with no gaps, the form boxBufferLoad is given together with the
// record count; three records make 33 words.
std::vector<int32_t> words(std::initializer_list<std::array<int32_t, 11>> records)
{
    std::vector<int32_t> w;
    for (const auto& r : records) w.insert(w.end(), r.begin(), r.end());
    return w;
}

// Tests aoBoxQuery on a buffer filled directly by boxBufferLoad, with no drawing behind it. The
// buffer outlives a test, so TearDown resets it for the next one.
class BoxQuery : public ::testing::Test {
protected:
    void TearDown() override { kvview::boxCacheReset(); }
    // Every record the walk hands out, capacity at a time, with the calls.
    static std::vector<int32_t> walk(const double* box, int32_t capacity, int32_t* calls)
    {
        // One spare record of -7 follows the room offered to the query, and its first word is the
        // guard checked after each call. With capacity 3 the guard is out[33].
        std::vector<int32_t> keys, out(size_t(capacity) * 11 + 11, -7);
        // Cursor 0 both starts a search and marks its end, so the loop has to call first and test
        // afterwards.
        int32_t cursor = 0, found = 0;
        *calls = 0;
        // Three records need three calls at most, so the limit of 20 is reached only when the
        // cursor never returns to 0; the walk then ends instead of hanging.
        do {
            ++*calls;
            EXPECT_EQ(aoBoxQuery(box, out.data(), capacity, &found, &cursor), 0);
            EXPECT_LE(found, capacity);
            EXPECT_EQ(out[size_t(capacity) * 11], -7) << "written past the capacity";
            for (int32_t i = 0; i < found; ++i) {
                keys.push_back(out[size_t(i) * 11]);
                EXPECT_EQ(out[size_t(i) * 11 + 10], 100 + out[size_t(i) * 11]) << "words 9-11 copied";
            }
        } while (cursor != 0 && *calls < 20);
        return keys;
    }
};

TEST_F(BoxQuery, OverlappingBoxesComeOneACallUntilTheCursorEnds)
{
    // The three boxes share the area x 8 to 9, y 5 to 10, so the query box from 8,8 to 9,9 meets
    // each of them. The keys are expected in the order loaded.
    const std::vector<int32_t> w = words({record(5, 0, 0, 10, 10), record(-6, 5, 5, 15, 15), record(7, 8, 0, 9, 30)});
    ASSERT_EQ(kvview::boxBufferLoad(1, 20, w.data(), 3), 0);
    const double box[6] = {8, 8, -1e9, 9, 9, 1e9};
    int32_t calls = 0;
    EXPECT_EQ(walk(box, 1, &calls), (std::vector<int32_t>{5, -6, 7})) << "negative keys as they are";
    // The call that delivers key 7 must already know that nothing follows. If the end were found
    // by a further, empty call, the count would be 4.
    EXPECT_EQ(calls, 3) << "the third call ends with cursor 0";
    EXPECT_EQ(walk(box, 3, &calls), (std::vector<int32_t>{5, -6, 7}));
    EXPECT_EQ(calls, 1);

    // Only x and y count, edges included; the box can change between calls.
    struct Case {
        std::array<double, 6> box;
        std::vector<int32_t> keys;
    };
    const Case cases[] = {
        {{10, 10, 0, 12, 12, 0}, {5, -6}},  // touching record 5's corner
        {{16, 0, 5, 20, 30, 5}, {}},
        {{-5, 20, 0, 100, 100, 0}, {7}},
        {{0, -1, 0, 20, -0.5, 0}, {}},
    };
    // In the second case x 16 lies beyond the right edges 10, 15 and 9. In the third, y 20 is
    // above the tops 10 and 15 but not above 30, which leaves 7. In the last, y ends at -0.5,
    // below the lowest edge 0.
    for (const Case& c : cases) EXPECT_EQ(walk(c.box.data(), 2, &calls), c.keys) << c.box[0] << " " << c.box[1];

    // found starts at -1, so the 0 expected below must have been written by the call.
    int32_t out[11], found = -1, cursor = 0;
    EXPECT_EQ(aoBoxQuery(box, out, 0, &found, &cursor), 0);
    EXPECT_EQ(found, 0) << "no room";
    cursor = 12345;
    EXPECT_EQ(aoBoxQuery(box, out, 1, &found, &cursor), 0);
    EXPECT_EQ(found, 0) << "a cursor not handed out resumes nothing";
    EXPECT_EQ(cursor, 0);
}

TEST_F(BoxQuery, OnlyDrawnEntriesOfElementKeysAndSoundRecordsAreRead)
{
    const std::vector<int32_t> w = words({record(5, 0, 0, 10, 10), record(6, 0, 0, 10, 10), record(7, 0, 0, 10, 10)});
    ASSERT_EQ(kvview::boxBufferLoad(1, 20, w.data(), 3), 0);
    const double box[6] = {1, 1, 0, 2, 2, 0};
    // The control word counts from 1, hence the minus 1. The pointer is taken once and used after
    // later loads, so a load must put the entry back at the same place.
    int32_t* entry = aoBoxBuf + (aoBoxCtl[1] - 1);
    int32_t calls = 0;
    struct Case {
        const char* what;
        int32_t word, value;
        std::vector<int32_t> keys;
    };
    // Word 4 is the length of the entry's records in words, and three records take 33. A length of
    // 44 runs past them and yields nothing, while 27 covers two whole records and 5 words of the
    // third, so 5 and 6 are found. Word 1 is where the records start, counted from 1, so 0 lies
    // before the buffer.
    const Case cases[] = {
        {"the entry as loaded", 0, 20, {5, 6, 7}},
        {"key 1", 0, 1, {}},
        {"a pseudo key", 0, -1, {}},
        {"not drawn (flag 2 off)", 2, 1, {}},
        {"records past the buffer's end", 4, 4 * 11, {}},
        {"a part of a record", 4, 2 * 11 + 5, {5, 6}},
        {"records before the buffer", 1, 0, {}},
    };
    for (const Case& c : cases) {
        // Loading again undoes the change of the previous case; otherwise a key of 1 or a cleared
        // flag would hide the records from the cases after it.
        ASSERT_EQ(kvview::boxBufferLoad(1, 20, w.data(), 3), 0);
        entry[c.word] = c.value;
        EXPECT_EQ(walk(box, 4, &calls), c.keys) << c.what;
    }
    // An entry reaching past the directory is not read.
    ASSERT_EQ(kvview::boxBufferLoad(1, 20, w.data(), 3), 0);
    aoBoxCtl[3] = 4;
    EXPECT_TRUE(walk(box, 4, &calls).empty());
}

// ---- elements inside a polygon --------------------------------------------------------------

using convert_fixture::line3;
using convert_fixture::Words;
using kv::view::table;

constexpr int32_t kWin = 2;
// The origin comes first, then the x, y and z axes.
constexpr double kIdentity[12] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1};

// Box of each element by key, filled by square() and read by the hooks of SetUp. It is a static
// because those hooks are lambdas without captures and cannot reach members of the fixture.
std::map<int32_t, std::array<float, 6>>& boxes()
{
    static std::map<int32_t, std::array<float, 6>> b;
    return b;
}

// Tests b0bnget on elements that square() creates and shows in window kWin. The hooks answer with
// the boxes noted in boxes() and do not measure the geometry, so square() has to keep the two in
// step.
class InsidePolygon : public convert_fixture::Drawing {
protected:
    void SetUp() override
    {
        Drawing::SetUp();
        kvview::keySetResetAll();
        kvview::boxCacheReset();
        boxes().clear();
        aoReleaseTempRecs();
        a7ResetDocFrames();
        ASSERT_EQ(fake(kWin, 3, 1), kWin);
        auto& t = table();
        // Windows count from 1 and the table's arrays from 0: window 2 is at index 1.
        const size_t s = kWin - 1;
        t.viewOptions[s] = {1, 3, 1, 0, 0, 0, 0, 0, 0};
        // With the identity frame and scale 1, the polygons can be written in the same numbers as
        // the elements.
        std::copy(kIdentity, kIdentity + 12, t.viewFrame[s].begin());
        t.perspDistance[s] = 0;
        t.depthRange[s] = {100, -100};
        t.viewScale[s] = 1;
        t.viewFrameCs[s] = 1;
        t.viewExtents[s] = {-100, -100, 100, 100};
        t.clipMode[s] = 0;
        int32_t work = 0, previous = 0;
        ASSERT_EQ(a7NewCoordSystem(0, kIdentity, &work), 0);
        a7SwapCoordSystem(1, &previous);
        // This is a copy of the current services with one function replaced below, so the others
        // keep working. The element hooks start empty instead and hold just the three set here.
        ViewServices v = awViewServices();
        kv::view::ElementHooks elements{};
        // Reads the box back from record words 1 to 6, the reverse of what record() does with
        // bits().
        elements.elemViewBox = [](int32_t, const int32_t* r, float* box) -> int32_t {
            std::memcpy(box, r + 1, 6 * sizeof(float));
            return 0;
        };
        // A key that square() did not note answers 1 and leaves the box unwritten.
        elements.elemBoxShown = [](int32_t, int32_t key, float* box) -> int32_t {
            const auto it = boxes().find(key);
            if (it == boxes().end()) return 1;
            std::copy(it->second.begin(), it->second.end(), box);
            return 0;
        };
        elements.elemBoxWin = [](int32_t, int32_t, int32_t key, double* box) -> int32_t {
            const auto it = boxes().find(key);
            if (it == boxes().end()) return 1;
            std::copy(it->second.begin(), it->second.end(), box);
            return 0;
        };
        v.displayJournalAppend = [](int32_t, const int32_t*, int32_t) -> int32_t { return 0; };
        kv::view::setElementHooks(&elements);
        awSetViewServices(&v);
        // TearDown switches this off again, so later tests do not inherit it.
        aoOwnSetsForAll(1);
    }
    void TearDown() override
    {
        aoOwnSetsForAll(0);
        aoReleaseTempRecs();
        a7ResetDocFrames();
        kvview::keySetResetAll();
        kvview::boxCacheReset();
        Drawing::TearDown();
    }
    // A square element (four segments) shown in the window with its box.
    static int32_t square(double x0, double y0, double side, int32_t flags = 0)
    {
        const double x1 = x0 + side, y1 = y0 + side;
        const int32_t key = composite(convert_fixture::cat(
            {line3(x0, y0, x1, y0), line3(x1, y0, x1, y1), line3(x1, y1, x0, y1), line3(x0, y1, x0, y0)}));
        boxes()[key] = {float(x0), float(y0), 0, float(x1), float(y1), 0};
        // The order matters: alect2 delivers the set in set[0], and aoIdxPutOver then writes the
        // element's record into that set.
        const int32_t in[4] = {key, 0, 3, 0};
        int32_t set[1] = {};
        EXPECT_EQ(alect2(kWin, in, set, 1), 0);
        std::array<int32_t, 11> r = record(key, float(x0), float(y0), float(x1), float(y1), flags);
        r[8] = 1;
        EXPECT_EQ(aoIdxPutOver(set[0], r.data(), 1), 0);
        return key;
    }
    static std::vector<int32_t> inside(const std::vector<double>& polygon, int32_t capacity = 10)
    {
        // The extra last element is a guard against writing past the capacity. The polygon is a
        // flat list of x, y, z, so its size divided by 3 is the number of points.
        std::vector<int32_t> keys(size_t(capacity) + 1, -7);
        int32_t found = -1;
        EXPECT_EQ(b0bnget(kWin, polygon.data(), int32_t(polygon.size() / 3), keys.data(), capacity, &found), 0);
        EXPECT_EQ(keys[size_t(capacity)], -7);
        // Without the max, a found still at -1 would turn into a huge size_t.
        keys.resize(size_t(std::max(found, 0)));
        return keys;
    }
};

TEST_F(InsidePolygon, OnlyElementsWhollyInsideAreFound)
{
    // The second square spans x 15 to 25 and crosses the polygon's edge at 20; the third starts at
    // 50. The hidden one, from 2 to 5, lies wholly inside, so its flag 0x80 alone keeps it out.
    const int32_t in = square(0, 0, 10), across = square(15, 0, 10), away = square(50, 50, 10);
    const int32_t hidden = square(2, 2, 3, 0x80);
    (void)away;
    (void)hidden;
    // This polygon repeats its first point at the end, while the wider one below stops at four
    // points; both forms have to work.
    const std::vector<double> polygon = {-5, -5, 0, 20, -5, 0, 20, 20, 0, -5, 20, 0, -5, -5, 0};
    EXPECT_EQ(inside(polygon), (std::vector<int32_t>{in})) << "the crossing, far and hidden ones left out";

    // A wider polygon takes both; the capacity stops the search.
    const std::vector<double> wide = {-5, -5, 0, 30, -5, 0, 30, 20, 0, -5, 20, 0};
    // The right edge at 30 now passes the second square's 25, and the top edge at 20 still leaves
    // out the square that starts at y 50.
    EXPECT_EQ(inside(wide), (std::vector<int32_t>{in, across}));
    EXPECT_EQ(inside(wide, 1).size(), 1u);
    EXPECT_TRUE(inside({-5, -5, 0, 30, -5, 0}).empty()) << "two points are no polygon";
    (void)across;
}

TEST_F(InsidePolygon, TemporaryFiguresAndKeysNamingNoRecordAreNotExpanded)
{
    // The area's own outline shows under key 1 with a marked temporary id;
    // a damaged display record names no record: neither is read as an
    // element (reading them would touch records the drawing does not have).
    const int32_t in = square(0, 0, 10);
    // Both figures have a box from 1 to 2, well inside the polygon, so it is the key or the id
    // that keeps them out. The temporary id has its top bit set and is negative as an int32.
    for (const int32_t key : {1, 900000}) {
        const int32_t entry[4] = {key, 0, 3, 0};
        int32_t set[1] = {};
        ASSERT_EQ(alect2(kWin, entry, set, 1), 0);
        std::array<int32_t, 11> r = record(key == 1 ? int32_t(0x80000000u | 77u) : 900001, 1, 1, 2, 2);
        r[8] = 1;
        ASSERT_EQ(aoIdxPutOver(set[0], r.data(), 1), 0);
    }
    EXPECT_EQ(inside({-5, -5, 0, 20, -5, 0, 20, 20, 0, -5, 20, 0}), (std::vector<int32_t>{in}));
    int32_t db = 0;
    m_a2qvcb(&db);
    EXPECT_EQ(m_a2qdmg(db), 0) << "the drawing is not marked damaged";
}

TEST_F(InsidePolygon, TheBoxBufferAndItsKeyAreAsTheyWere)
{
    square(0, 0, 10);
    const std::vector<int32_t> w = words({record(9, 0, 0, 1, 1)});
    // Window 7 is not the window queried, so a query that refilled the shared buffer for kWin and
    // left it that way would fail the checks below.
    ASSERT_EQ(kvview::boxBufferLoad(7, 20, w.data(), 1), 0);
    // The contents are copied because aoBoxBuf is the live buffer; aoBoxCtl[5] serves as the
    // length to compare.
    const std::vector<int32_t> before(aoBoxBuf, aoBoxBuf + aoBoxCtl[5]);
    const std::array<int32_t, 6> ctl = {aoBoxCtl[0], aoBoxCtl[1], aoBoxCtl[2], aoBoxCtl[3], aoBoxCtl[4], aoBoxCtl[5]};
    EXPECT_EQ(inside({-5, -5, 0, 20, -5, 0, 20, 20, 0, -5, 20, 0}).size(), 1u);
    EXPECT_EQ(BoxCacheWindow, 7);
    EXPECT_EQ((std::array<int32_t, 6>{aoBoxCtl[0], aoBoxCtl[1], aoBoxCtl[2], aoBoxCtl[3], aoBoxCtl[4], aoBoxCtl[5]}),
              ctl);
    EXPECT_EQ(std::vector<int32_t>(aoBoxBuf, aoBoxBuf + aoBoxCtl[5]), before);
}

// ---- the polygon's input ---------------------------------------------------------------------

struct Ev {
    // Events queued without a position, such as a right click, keep x and y at 0.
    int32_t window, event;
    double x = 0, y = 0;
};

// State shared by the test bodies and the hooks: a test queues events, the hooks use them up and
// log what b0inpnn does. bands counts the rubber bands added, standing goes up with an add and
// down with an erase, so 0 at the end means the two balance.
struct Script {
    std::deque<Ev> events;
    std::vector<int32_t> guides, messages;
    int32_t bands = 0, standing = 0, nextId = 0, overlayMode = 1;
    ViewPointInput input{};
};
Script& script()
{
    static Script s;
    return s;
}

struct Case {
    std::string name;
    std::vector<std::string> lines;
};

std::vector<Case> readCases()
{
    // A file that cannot be opened gives no lines and an empty list, which the minimum of 10 cases
    // in the test turns into a failure.
    std::ifstream in(KV_VIEW_TEST_DATA "/polygoninput.cases");
    std::vector<Case> cases;
    std::string line;
    while (std::getline(in, line)) {
        const size_t start = line.find_first_not_of(' ');
        if (start == std::string::npos || line[start] == '#') continue;
        line = line.substr(start);
        // A line "case two clicks" opens a case named "two clicks", and the lines after it belong
        // to that case. Lines before the first case are dropped.
        if (line.rfind("case ", 0) == 0) cases.push_back({line.substr(5), {}});
        else if (line != "end" && !cases.empty()) cases.back().lines.push_back(line);
    }
    return cases;
}

// Reads up to the first word that does not parse. A bare "guides" thus expects no guides at all,
// while a bare "status" makes at(0) throw and the test fail.
template <class T>
std::vector<T> rest(std::istringstream& in)
{
    std::vector<T> v;
    for (T x; in >> x;) v.push_back(x);
    return v;
}

// Runs b0inpnn against scripted events: the services, overlay and guide functions are replaced by
// doubles that work on script().
class PolygonInput : public ::testing::Test {
protected:
    void SetUp() override
    {
        script() = Script{};
        ViewServices s = awViewServices();
        kv::view::OverlayHooks overlayDoubles = kv::view::overlayHooks();
        kv::view::GuideHooks guide = kv::view::guideHooks();
        s.pointInput = [](int32_t* w, int32_t* e, double* p) -> int32_t {
            Script& sc = script();
            // Once the script has run out, each further request gets window 0 and event 999, since
            // front() on an empty deque is undefined.
            if (sc.events.empty()) {
                *w = 0, *e = 999;
                return 0;
            }
            const Ev ev = sc.events.front();
            sc.events.pop_front();
            *w = ev.window, *e = ev.event;
            p[0] = ev.x, p[1] = ev.y, p[2] = 0;
            return 0;
        };
        overlayDoubles.overlayAddWin = [](int32_t, const double*, int32_t, int32_t* id) -> int32_t {
            ++script().bands;
            ++script().standing;
            *id = ++script().nextId;
            return 0;
        };
        overlayDoubles.overlayErase = [](int32_t) { --script().standing; };
        guide.guideShow = [](int32_t n) { script().guides.push_back(n); };
        azmSetErrorSink([](const char* routine, int32_t code, int32_t) {
            EXPECT_STREQ(routine, "b0inpnn");
            script().messages.push_back(code);
        });
        // Hands back the mode that was set before, which a caller needs in order to restore it.
        overlayDoubles.setOverlayMode = [](int32_t on) {
            const int32_t was = script().overlayMode;
            script().overlayMode = on;
            return was;
        };
        s.getPointInput = [](ViewPointInput* p) { *p = script().input; };
        s.setPointInput = [](const ViewPointInput* p) { script().input = *p; };
        awSetViewServices(&s);
        kv::view::setOverlayHooks(&overlayDoubles);
        kv::view::setGuideHooks(&guide);
        // The motion setting is global and the tests change it, so it is saved here and put back
        // in TearDown.
        myGetMotionEvents(&motion_);
    }
    void TearDown() override
    {
        awSetViewServices(nullptr);
        kv::view::setElementHooks(nullptr);
        mySetMotionEvents(motion_);
    }
    int32_t motion_ = 0;
};

TEST_F(PolygonInput, TheCasesOfTheFile)
{
    const std::vector<Case> cases = readCases();
    ASSERT_GE(cases.size(), 10u);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        script() = Script{};
        // hold and heightMode differ from the zeros of a fresh Script, so a setting that was
        // cleared and not restored shows at the end.
        script().input.hold = 1;
        script().input.heightMode = 2;
        int32_t capacity = 100, motion = 0;
        // The lines of a case are read twice: here for the settings and events, and after the call
        // for the expected results. Each pass ignores the words of the other.
        for (const std::string& l : c.lines) {
            std::istringstream in(l);
            std::string word;
            in >> word;
            double x = 0, y = 0;
            if (word == "capacity") in >> capacity;
            if (word == "motion") in >> motion;
            // "click 3 4" becomes event 1 at 3,4 in window -1. If a number is missing, no event is
            // queued.
            if (word == "click" && in >> x >> y) script().events.push_back({-1, 1, x, y});
            if (word == "move" && in >> x >> y) script().events.push_back({-1, 10, x, y});
            if (word == "right") script().events.push_back({-1, 3});
            if (word == "double") script().events.push_back({-1, 7});
            if (word == "end") script().events.push_back({0, 999});
            // The number is the event itself, so "sub 3" is event 3 coming from window 5.
            if (word == "sub" && in >> x) script().events.push_back({5, int32_t(x)});
        }
        mySetMotionEvents(motion);
        std::vector<double> points(size_t(capacity) * 3 + 3, -7);
        int32_t window = 0, event = 0, count = -1;
        const int32_t st = b0inpnn(&window, &event, points.data(), capacity, &count);
        EXPECT_EQ(points[size_t(capacity) * 3], -7) << "written past the capacity";
        for (const std::string& l : c.lines) {
            std::istringstream in(l);
            std::string word;
            in >> word;
            if (word == "status") { EXPECT_EQ(st, rest<int32_t>(in).at(0)); }
            if (word == "event") { EXPECT_EQ(event, rest<int32_t>(in).at(0)); }
            if (word == "guides") { EXPECT_EQ(script().guides, rest<int32_t>(in)); }
            if (word == "messages") { EXPECT_EQ(script().messages, rest<int32_t>(in)); }
            if (word == "bands") { EXPECT_EQ(script().bands, rest<int32_t>(in).at(0)); }
            if (word == "points") {
                const std::vector<double> want = rest<double>(in);
                std::vector<double> got;
                // Only x and y are compared, so the file lists two numbers a point. A count of 0
                // or less gives an empty list.
                for (int32_t i = 0; i < count; ++i) {
                    got.push_back(points[size_t(i) * 3]);
                    got.push_back(points[size_t(i) * 3 + 1]);
                }
                EXPECT_EQ(got, want);
                // Six numbers are three points; with that many and a left click as the last event,
                // the window must be the one the clicks came from.
                if (!want.empty() && want.size() >= 6 && event == kEvLeftDown) {
                    EXPECT_EQ(window, -1) << "the view of the input";
                }
            }
        }
        // Everything the input changed is back.
        EXPECT_EQ(script().standing, 0) << "a rubber band left standing";
        EXPECT_EQ(script().overlayMode, 1);
        EXPECT_EQ(script().input.hold, 1);
        EXPECT_EQ(script().input.heightMode, 2);
        int32_t after = -1;
        myGetMotionEvents(&after);
        EXPECT_EQ(after, motion);
    }
}

TEST_F(PolygonInput, ACapacityOfTwoOrLessIsRefused)
{
    double points[6];
    int32_t window = 0, event = 0, count = -1;
    for (const int32_t capacity : {2, 0, -1}) {
        // Cleared in each round, so that the 101 of one capacity cannot pass for that of the next.
        azerr = 0;
        EXPECT_EQ(b0inpnn(&window, &event, points, capacity, &count), 101);
        EXPECT_EQ(azerr, 101);
        EXPECT_EQ(count, 0);
    }
    EXPECT_TRUE(script().guides.empty()) << "no input asked for";
}

TEST_F(PolygonInput, AFailedPointInputIsPassedOnWithTheSettingsBack)
{
    // Starts from the services installed by SetUp, so the point input settings still go through
    // script() and their return can be checked; just the input itself fails.
    ViewServices s = awViewServices();
    s.pointInput = [](int32_t*, int32_t*, double*) -> int32_t { return 4; };
    awSetViewServices(&s);
    script().input.hold = 1;
    double points[30];
    int32_t window = 0, event = 0, count = -1;
    EXPECT_EQ(b0inpnn(&window, &event, points, 10, &count), 4);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(script().input.hold, 1);
    EXPECT_EQ(script().overlayMode, 1);
}

}  // namespace display_boxquery_test
