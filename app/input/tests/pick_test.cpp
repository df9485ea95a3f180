// Element pick over a display box buffer and element geometry given by
// doubles of model display: the records it writes, the order of its keys,
// apertures, the guide switch, the scope and a waiting mouse move.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <utility>

#include "graphics/agoptions.h"
#include "graphics/generators.h"
#include "graphics/hatching.h"
#include "graphics/services.h"
#include "graphics/viewproject.h"
#include "hlwa4/record.h"
#include "input/guidehooks.h"
#include "input/pickhooks.h"
#include "input_fixture.h"
#include "kvui/window.h"
#include "view/table.h"
#include "window/tables.h"

namespace inputpick_test {

using inputtest::PointInput;

struct Element {
    int32_t top;  // the top-level entry's key
    std::vector<double> geometry;
};
std::map<int32_t, Element> gElements;
std::vector<int32_t> gBoxes;
std::vector<int32_t> gGeometryAsked;

float bit(int32_t w)
{
    float f;
    std::memcpy(&f, &w, 4);
    return f;
}
int32_t word(float f)
{
    int32_t w;
    std::memcpy(&w, &f, 4);
    return w;
}

class Pick : public PointInput {
protected:
    void SetUp() override
    {
        PointInput::SetUp();
        ASSERT_TRUE(inputtest::elementRecords(dbs_, 800));
        ASSERT_EQ(fake(1, 3, 1), 1);
        kv::view::table().viewScale[0] = 1.0;
        gElements.clear();
        gGeometryAsked.clear();
        kv::input::InputPickHooks picks = kv::input::pickHooks();
        picks.aoBoxBuffer = [](int32_t, const int32_t** words, int32_t* length, int32_t* top) {
            *words = gBoxes.data();
            *length = static_cast<int32_t>(gBoxes.size());
            *top = topWords_;
            return int32_t{0};
        };
        picks.aoElemGeometry = [](int32_t, int32_t key, double* out, int32_t capacity, int32_t* words) {
            gGeometryAsked.push_back(key);
            const auto& g = gElements.at(key).geometry;
            if (static_cast<int32_t>(g.size()) > capacity) return int32_t{1};
            std::memcpy(out, g.data(), g.size() * sizeof(double));
            *words = static_cast<int32_t>(g.size());
            return int32_t{0};
        };
        kv::input::setPickHooks(&picks);
        kv::input::InputGuideHooks guides{};
        guides.guideEntry = [](int32_t entry, int32_t* id, int32_t* kind) {
            if (entry != 1) return int32_t{1};
            *id = -50, *kind = 1;
            return int32_t{0};
        };
        kv::input::setGuideHooks(&guides);
        c_ = view(1, origin_);
    }
    // The box buffer from the elements: one top-level entry per top key (in
    // order of first appearance), its display-list entries behind.
    void buildBoxes(const std::vector<int32_t>& tops)
    {
        gBoxes.clear();
        topWords_ = 5 * static_cast<int32_t>(tops.size());
        gBoxes.resize(static_cast<size_t>(topWords_));
        for (size_t t = 0; t < tops.size(); ++t) {
            const int32_t first = static_cast<int32_t>(gBoxes.size()) + 1;
            int32_t n = 0;
            for (const auto& [key, e] : gElements) {
                if (e.top != tops[t]) continue;
                gBoxes.push_back(key);
                // A box around the cursor: the prefilter lets every element through.
                for (float v : {static_cast<float>(c_[0] - 100), static_cast<float>(c_[1] - 100), -1e6f,
                                static_cast<float>(c_[0] + 100), static_cast<float>(c_[1] + 100), 1e6f})
                    gBoxes.push_back(word(v));
                for (int i = 0; i < 4; ++i) gBoxes.push_back(0);
                ++n;
            }
            int32_t* top = gBoxes.data() + 5 * t;
            top[0] = tops[t], top[1] = first, top[2] = 1, top[3] = word(1.0f), top[4] = 11 * n;
        }
    }
    std::vector<double> m(double dx, double dy)
    {
        const double v[3] = {c_[0] + dx, c_[1] + dy, c_[2]};
        std::vector<double> out(3);
        awViewToModel(1, v, 1, a7CurrentCoordSystem(), out.data());
        return out;
    }
    std::vector<int32_t> pick(int32_t count = 10, int32_t event = 1)
    {
        std::vector<int32_t> keys(static_cast<size_t>(std::max(count, 1)));
        int32_t found = -1;
        aqgpik(1, c_.data(), event, count, keys.data(), &found);
        keys.resize(static_cast<size_t>(std::max(found, 0)));
        return keys;
    }
    std::vector<double> segmentAt(double x0, double y0, double x1, double y1)
    {
        const auto a = m(x0, y0), b = m(x1, y1);
        return {snapWord(5, 6), a[0], a[1], a[2], b[0], b[1], b[2]};
    }
    static inline int32_t topWords_ = 0;
    kvtest::ScratchDatabases dbs_;
    const double origin_[3] = {0, 0, 0};
    std::vector<double> c_;
};

TEST_F(Pick, AnOpenPolylineHitMidSegmentKeepsThatSegmentInItsRecord)
{
    const auto a = m(-10, 0.3), b = m(10, 0.3), d = m(10, 20);
    gElements[100] = {7, {snapWord(6, 9), a[0], a[1], a[2], b[0], b[1], b[2], d[0], d[1], d[2]}};
    buildBoxes({7});
    EXPECT_EQ(pick(), std::vector<int32_t>{100});
    const SnapStream& buf = *aqSnapBuffer();
    ASSERT_GE(buf.length, 23);
    EXPECT_EQ(snapLow(buf.words[0]), 144);
    EXPECT_EQ(snapHigh(buf.words[0]), 22);
    EXPECT_EQ(snapLow(buf.words[1]), 100);
    EXPECT_EQ(snapHigh(buf.words[1]), 6);
    EXPECT_EQ(snapHigh(buf.words[3]), 0);
    EXPECT_EQ(snapLow(buf.words[16]), 5);
    EXPECT_EQ(snapHigh(buf.words[16]), 6);
    EXPECT_EQ(snapLow(buf.words[23]), 6);  // the whole polyline after the record
    const std::string dump = kv::input::dumpSnapBuffer(buf.words, buf.length);
    EXPECT_NE(dump.find("record count 22 key 100 code 6"), std::string::npos) << dump;
}

TEST_F(Pick, VerticesComeBeforeEdgesAndEdgesBeforeFaces)
{
    const auto p = m(0.5, 0);
    gElements[201] = {7, {snapWord(2, 3), p[0], p[1], p[2]}};
    gElements[202] = {7, segmentAt(-10, 0.1, 10, 0.1)};
    std::vector<double> face{snapWord(26, 13), snapWord(8, 12)};
    for (auto q : {m(-5, -5), m(5, -5), m(5, 5), m(-5, 5)}) face.insert(face.end(), q.begin(), q.end());
    gElements[203] = {7, face};
    buildBoxes({7});
    EXPECT_EQ(pick(), (std::vector<int32_t>{201, 202, 203}));
}

// A hatching is measured as it is drawn: a click on its boundary's edge
// (all a hatching of no pattern draws) takes it; a click far from the
// boundary does not. The hatching as the hatching command stores it: its
// pattern word, its boundary face with the normal, B, v and the scales.
TEST_F(Pick, AHatchingIsHitOnItsBoundary)
{
    const AgGenerators saved = agGenerators();
    const GraphicsServices services = graphicsServices();
    agStartHatchGenerators();
    const auto hatching = [&](double dy) {
        const auto a = m(-5, dy), b = m(5, dy), c = m(5, dy + 10), d = m(-5, dy + 10);
        std::vector<double> h{snapWord(130, 28), snapWord(1, 2), snapWord(25, 19), snapWord(8, 15)};
        for (const auto& q : {a, b, c, d, a}) h.insert(h.end(), q.begin(), q.end());
        // The face's normal: the view's points need not lie in the XY plane.
        const double u[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]}, v[3] = {d[0] - a[0], d[1] - a[1], d[2] - a[2]};
        const double n[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
        const double len = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
        for (const double w : n) h.push_back(w / len);
        h.insert(h.end(), a.begin(), a.end());  // the base point, v along the first side
        const double side = std::sqrt(u[0] * u[0] + u[1] * u[1] + u[2] * u[2]);
        for (const double w : u) h.push_back(w / side);
        const float scales[2] = {1.0f, 1.0f};
        double w = 0;
        std::memcpy(&w, scales, sizeof w);
        h.push_back(w);
        return h;
    };
    gElements[204] = {7, hatching(0)};
    buildBoxes({7});
    EXPECT_EQ(pick(), std::vector<int32_t>{204});

    gElements[204] = {7, hatching(30)};
    buildBoxes({7});
    EXPECT_TRUE(pick().empty());
    agSetGenerators(&saved);
    setGraphicsServices(&services);
}

// While the geometry is read, texts are expanded, engine option 1 is 0 and
// option 8 has the conversion's 1028; all three are as before afterwards.
TEST_F(Pick, TheEngineOptionsAreSetForTheReadingAndGivenBack)
{
    static std::vector<int32_t> seen;
    seen.clear();
    kv::input::InputPickHooks picks = kv::input::pickHooks();
    static int32_t (*innerGeometry)(int32_t, int32_t, double*, int32_t, int32_t*);
    innerGeometry = picks.aoElemGeometry;
    picks.aoElemGeometry = [](int32_t window, int32_t key, double* out, int32_t capacity, int32_t* words) {
        int32_t one = -1, eight = -1;
        agGetIntOption(1, &one);
        agGetIntOption(8, &eight);
        seen = {aeExpandTextFlag, one, eight};
        return innerGeometry(window, key, out, capacity, words);
    };
    kv::input::setPickHooks(&picks);
    ASSERT_EQ(agSetIntOption(1, 3), 0);
    ASSERT_EQ(agSetIntOption(8, 5), 0);
    aeSetExpandTextFlag(0);
    gElements[201] = {7, segmentAt(-10, 0.1, 10, 0.1)};
    buildBoxes({7});
    EXPECT_EQ(pick(), (std::vector<int32_t>{201}));
    EXPECT_EQ(seen, (std::vector<int32_t>{1, 0, 1028}));
    int32_t one = 0, eight = 0;
    agGetIntOption(1, &one);
    agGetIntOption(8, &eight);
    EXPECT_EQ(std::vector<int32_t>({aeExpandTextFlag, one, eight}), std::vector<int32_t>({0, 3, 5}));
}

TEST_F(Pick, AFewKeysAskedStillCollectTen)
{
    for (int32_t k = 0; k < 12; ++k) {
        const auto p = m(0.05 * k, 0);
        gElements[300 + k] = {7, {snapWord(2, 3), p[0], p[1], p[2]}};
    }
    buildBoxes({7});
    EXPECT_EQ(pick(3), (std::vector<int32_t>{300, 301, 302}));
    int32_t records = 0;
    const SnapStream& buf = *aqSnapBuffer();
    for (int32_t at = 0; at < buf.length; at += snapHigh(buf.words[at]) + 1)
        if (snapLow(buf.words[at]) == 144) ++records;
    EXPECT_EQ(records, 12);
}

// An element listed twice in one test is given once, where it was first
// met, with the better of its two hits; the hit lists hold the first
// elements met, each with its better hit, however many follow.
TEST_F(Pick, AnElementMetTwiceIsGivenOnceWithItsBetterHitWhereFirstMet)
{
    const auto near = m(0, 0.1), other = m(0.2, 0);
    gElements[401] = {7, segmentAt(-1, 0.3, 1, 0.3)};  // an edge hit, 0.3 off
    gElements[402] = {7, {snapWord(2, 3), other[0], other[1], other[2]}};
    buildBoxes({7});
    std::vector<int32_t> entries(gBoxes.begin() + topWords_, gBoxes.end());
    // Entries 401, 402, then 401 again: read the second time as a point 0.1 off.
    entries.insert(entries.end(), entries.begin(), entries.begin() + 11);
    kv::input::InputPickHooks picks = kv::input::pickHooks();
    picks.aoElemGeometry = [](int32_t, int32_t key, double* out, int32_t capacity, int32_t* words) {
        std::vector<double> g = gElements.at(key).geometry;
        if (key == 401 && std::count(gGeometryAsked.begin(), gGeometryAsked.end(), 401) == 1)
            g = gElements.at(403).geometry;
        gGeometryAsked.push_back(key);
        if (static_cast<int32_t>(g.size()) > capacity) return int32_t{1};
        std::memcpy(out, g.data(), g.size() * sizeof(double));
        *words = static_cast<int32_t>(g.size());
        return int32_t{0};
    };
    kv::input::setPickHooks(&picks);
    gElements[403] = {7, {snapWord(2, 3), near[0], near[1], near[2]}};
    struct Case {
        int32_t capacity;
        std::vector<int32_t> keys, kinds;
        std::vector<double> dist2;
    };
    for (const Case& c : {Case{10, {401, 402}, {1, 1}, {0.01, 0.04}}, Case{1, {401}, {1}, {0.01}}}) {
        SCOPED_TRACE(c.capacity);
        gGeometryAsked.clear();
        aqSnapBuffer()->length = 0;
        int32_t keys[10] = {}, kinds[10] = {}, hits = -1;
        double dist2[10] = {};
        bgxchk(1, c_.data(), 0.5, 1, entries.data(), 3, keys, kinds, dist2, c.capacity, &hits);
        ASSERT_EQ(hits, static_cast<int32_t>(c.keys.size()));
        for (int32_t i = 0; i < hits; ++i) {
            EXPECT_EQ(keys[i], c.keys[static_cast<size_t>(i)]);
            EXPECT_EQ(kinds[i], c.kinds[static_cast<size_t>(i)]);
            EXPECT_NEAR(dist2[i], c.dist2[static_cast<size_t>(i)], 1e-9);
        }
    }
}

TEST_F(Pick, GuidesHaveTheWiderApertureAndTheirSwitch)
{
    gElements[-50] = {-1, segmentAt(-10, 3, 10, 3)};
    gElements[401] = {7, segmentAt(-10, 3, 10, 3)};
    buildBoxes({7, -1});
    PickScope = 1;
    EXPECT_EQ(pick(), std::vector<int32_t>{-50});
    aqSetGuidePick(0);
    EXPECT_TRUE(pick().empty());
    aqSetGuidePick(1);
}

TEST_F(Pick, TheScopeSelectsTheTopLevelEntries)
{
    const std::vector<int32_t> tops{-1, 1, -5, 7, 9};
    for (size_t i = 0; i < tops.size(); ++i) {
        const auto p = m(0.1 * static_cast<double>(i), 0);
        gElements[500 + static_cast<int32_t>(i)] = {tops[i], {snapWord(2, 3), p[0], p[1], p[2]}};
    }
    gElements.erase(500);
    gElements[-50] = {-1, {snapWord(2, 3), m(0, 0)[0], m(0, 0)[1], m(0, 0)[2]}};
    buildBoxes(tops);
    struct Case {
        int32_t scope;
        std::vector<int32_t> keys;
    };
    for (const Case& c : {Case{0, {503, 504}}, Case{1, {-50, 501, 502, 503, 504}}, Case{2, {-50, 501, 502}}}) {
        PickScope = c.scope;
        auto got = pick();
        std::sort(got.begin(), got.end());
        EXPECT_EQ(got, c.keys) << "scope " << c.scope;
    }
    PickScope = 0;
}

TEST_F(Pick, AMoveGivesUpWhileAnotherMoveWaits)
{
    gElements[601] = {7, segmentAt(-10, 0.2, 10, 0.2)};
    buildBoxes({7});
    kvui::Hwnd frame = mainFrame();
    ASSERT_NE(frame, nullptr);
    kvui::postMessage(frame, kvui::WM_MOUSEMOVE, 0, 0);
    EXPECT_TRUE(pick(10, 10).empty());
    EXPECT_EQ(aqSnapBuffer()->length, 0);
    // A press is not given up.
    EXPECT_EQ(pick(10, 1), std::vector<int32_t>{601});
}

TEST_F(Pick, NoRoomForTheBufferGivesNoKeysAndNoRecords)
{
    gElements[701] = {7, segmentAt(-10, 0.2, 10, 0.2)};
    buildBoxes({7});
    aqSnapBufferFree();
    kv::input::setSnapGrowFailure(true);
    EXPECT_TRUE(pick().empty());
    EXPECT_EQ(aqSnapBuffer()->length, 0);
    kv::input::setSnapGrowFailure(false);
}

TEST_F(Pick, OnlyElementRecordsAndTemporaryElementsAreMeasured)
{
    int32_t work = 0;
    ASSERT_EQ(m_a4cwk(&work), 0);  // a record of another type
    gElements[work] = {7, segmentAt(-10, 0.1, 10, 0.1)};
    gElements[5000] = {7, segmentAt(-10, 0.1, 10, 0.1)};  // no record at all
    gElements[201] = {7, segmentAt(-10, 0.1, 10, 0.1)};
    gElements[-50] = {7, segmentAt(-10, 0.1, 10, 0.1)};
    buildBoxes({7});
    auto got = pick();
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, (std::vector<int32_t>{-50, 201}));
    std::sort(gGeometryAsked.begin(), gGeometryAsked.end());
    EXPECT_EQ(gGeometryAsked, (std::vector<int32_t>{-50, 201})) << "the others are not even read";
}

// An element drawn at screen size (flags 0x40) is read with real option 112
// at the millimetres of a pixel over the display scale and 105 at 1; the
// others with the values the options had, as they have afterwards.
TEST_F(Pick, ScreenSizeElementsAreReadAtTheScreensScale)
{
    static std::map<int32_t, std::pair<double, double>> seen;
    seen.clear();
    kv::input::InputPickHooks picks = kv::input::pickHooks();
    static int32_t (*innerGeometry)(int32_t, int32_t, double*, int32_t, int32_t*);
    innerGeometry = picks.aoElemGeometry;
    picks.aoElemGeometry = [](int32_t window, int32_t key, double* out, int32_t capacity, int32_t* words) {
        double a = 0, b = 0;
        agGetRealOption(112, &a);
        agGetRealOption(105, &b);
        seen[key] = {a, b};
        return innerGeometry(window, key, out, capacity, words);
    };
    kv::input::setPickHooks(&picks);
    kv::view::table().viewScale[0] = 4.0;
    c_ = view(1, origin_);
    ASSERT_EQ(agSetRealOption(112, 7.5), 0);
    ASSERT_EQ(agSetRealOption(105, 0.25), 0);
    gElements[201] = {7, segmentAt(-10, 0.1, 10, 0.1)};
    gElements[202] = {7, segmentAt(-10, 0.1, 10, 0.1)};
    gElements[203] = {7, segmentAt(-10, 0.1, 10, 0.1)};
    buildBoxes({7});
    gBoxes[5 + 11 * 1 + 7] = 0x40;  // 202 at screen size
    pick();
    double mmX = 0, mmY = 0;
    myPixelSize(&mmX, &mmY);
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[201], std::make_pair(7.5, 0.25));
    EXPECT_DOUBLE_EQ(seen[202].first, mmX / 4.0);
    EXPECT_DOUBLE_EQ(seen[202].second, 1.0);
    EXPECT_EQ(seen[203], std::make_pair(7.5, 0.25)) << "back for the next element";
    double a = 0, b = 0;
    agGetRealOption(112, &a);
    agGetRealOption(105, &b);
    EXPECT_EQ(std::make_pair(a, b), std::make_pair(7.5, 0.25));
}

// A prism of class 1 whose profile is a segment under the cursor, drawn by
// an edge nearby: with snap flag bit 0 the profile's record comes first,
// before the element's own, with the caller's priority or, with bit 1, 1.0.
TEST_F(Pick, TheProfileOfASolidIsRecordedBeforeTheElement)
{
    const auto pa = m(-10, 0.0), pb = m(10, 0.0);
    std::vector<double> prism{snapWord(125, 11), snapWord(2, 3), 0, 0, 0,
                              snapWord(5, 6),    pa[0],          pa[1], pa[2], pb[0], pb[1], pb[2]};
    const auto edge = segmentAt(-10, 0.4, 10, 0.4);
    prism.insert(prism.end(), edge.begin(), edge.end());
    gElements[201] = {7, prism};
    ASSERT_EQ(m_a4pci1(201, 1), 0);
    buildBoxes({7});
    struct Case {
        int32_t flags;
        std::vector<std::string> records;  // the dump's record lines in order
    };
    const Case cases[] = {
        {0, {"record count 22 key 201 code 5 window 0 priority 0 sub 0 copy 0"}},
        {1,
         {"record count 22 key 201 code 5 window 0 priority 0 sub 0 copy 0",
          "record count 22 key 201 code 5 window 0 priority 0 sub 0 copy 0"}},
        {3,
         {"record count 22 key 201 code 5 window 0 priority 1 sub 0 copy 0",
          "record count 22 key 201 code 5 window 0 priority 0 sub 0 copy 0"}},
    };
    for (const Case& c : cases) {
        SnapSettings[6] = c.flags;
        aqSnapBuffer()->length = 0;
        EXPECT_EQ(pick(), std::vector<int32_t>{201});
        const SnapStream& buf = *aqSnapBuffer();
        const std::string dump = kv::input::dumpSnapBuffer(buf.words, buf.length);
        std::vector<std::string> records;
        std::vector<double> hitY;  // the view y of each record's hit segment
        for (size_t at = 0; at < dump.size();) {
            const size_t eol = dump.find('\n', at);
            const std::string line = dump.substr(at, eol - at);
            if (line.rfind("record", 0) == 0) records.push_back(line);
            at = eol + 1;
        }
        for (int32_t at = 0; at < buf.length; at += snapHigh(buf.words[at]) + 1)
            if (snapLow(buf.words[at]) == 144) hitY.push_back(buf.words[at + 16 + 2]);
        EXPECT_EQ(records, c.records) << "flags " << c.flags << "\n" << dump;
        ASSERT_EQ(hitY.size(), c.records.size());
        // The edge (0.4 off the cursor) was measured first but is written
        // behind the profile (through the cursor).
        EXPECT_NEAR(hitY.back(), c_[1] + 0.4, 1e-9);
        if (c.flags != 0) { EXPECT_NEAR(hitY.front(), c_[1], 1e-9); }
    }
    // Without class 1 there is no profile pass.
    ASSERT_EQ(m_a4pci1(201, 0), 0);
    SnapSettings[6] = 1;
    aqSnapBuffer()->length = 0;
    pick();
    const SnapStream& buf = *aqSnapBuffer();
    const std::string dump = kv::input::dumpSnapBuffer(buf.words, buf.length);
    EXPECT_EQ(dump.find("record"), dump.rfind("record")) << dump;
}

// An element placed by point members is measured as the display reads it
// member by member: each record carries its member's sub-id and frame.
TEST_F(Pick, PointMembersAreMeasuredOneByOne)
{
    static std::vector<std::vector<double>> members;
    static int32_t option8 = 0;
    members = {segmentAt(-10, 5, 10, 5), segmentAt(-10, 0.2, 10, 0.2)};
    kv::input::InputPickHooks picks = kv::input::pickHooks();
    picks.aoElemMember = [](int32_t, int32_t, int32_t index, double* out, int32_t capacity, int32_t* words,
                            int32_t* subId, double* frame) {
        agGetIntOption(8, &option8);
        if (index >= static_cast<int32_t>(members.size())) return int32_t{1};
        const auto& g = members[static_cast<size_t>(index)];
        if (static_cast<int32_t>(g.size()) > capacity) return int32_t{1};
        std::memcpy(out, g.data(), g.size() * sizeof(double));
        *words = static_cast<int32_t>(g.size());
        *subId = 900 + index;
        for (int i = 0; i < 12; ++i) frame[i] = index * 100 + i;
        return int32_t{0};
    };
    kv::input::setPickHooks(&picks);
    gElements[201] = {7, {snapWord(100, 3), 0, 0, 0}};
    buildBoxes({7});
    EXPECT_EQ(pick(), std::vector<int32_t>{201});
    const SnapStream& buf = *aqSnapBuffer();
    SnapRecordView r;
    ASSERT_EQ(aqReadSnapRecord(buf.words, buf.length, 0, &r), 0);
    EXPECT_EQ(r.subId, 901) << "only the second member passes under the cursor";
    EXPECT_DOUBLE_EQ(buf.words[4], 100);
    EXPECT_DOUBLE_EQ(buf.words[15], 111);
    EXPECT_EQ(option8, 1028) << "members are read with the conversion's mode, as the whole is";
    // Without members from the display the element is measured as read.
    members.clear();
    gElements[201] = {7, {snapWord(100, 3), 0, 0, 0, snapWord(5, 6), 0, 0, 0, 0, 0, 0}};
    const auto seg = segmentAt(-10, 0.2, 10, 0.2);
    std::copy(seg.begin(), seg.end(), gElements[201].geometry.begin() + 4);
    aqSnapBuffer()->length = 0;
    EXPECT_EQ(pick(), std::vector<int32_t>{201});
    ASSERT_EQ(aqReadSnapRecord(buf.words, buf.length, 0, &r), 0);
    EXPECT_EQ(r.subId, 0);
}

}  // namespace inputpick_test
