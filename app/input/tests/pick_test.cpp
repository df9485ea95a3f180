// Element pick over a display box buffer and element geometry given by
// doubles of model display: the records it writes, the order of its keys,
// apertures, the guide switch, the scope and a waiting mouse move.
#include <gtest/gtest.h>

#include <map>

#include "graphics/agoptions.h"
#include "graphics/viewproject.h"
#include "input_fixture.h"
#include "kvui/window.h"
#include "view/table.h"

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
        ASSERT_EQ(fake(1, 3, 1), 1);
        kv::view::table().viewScale[0] = 1.0;
        gElements.clear();
        gGeometryAsked.clear();
        InputServices s = aqInputServices();
        s.aoBoxBuffer = [](int32_t, const int32_t** words, int32_t* length, int32_t* top) {
            *words = gBoxes.data();
            *length = static_cast<int32_t>(gBoxes.size());
            *top = topWords_;
            return int32_t{0};
        };
        s.aoElemGeometry = [](int32_t, int32_t key, double* out, int32_t capacity, int32_t* words) {
            gGeometryAsked.push_back(key);
            const auto& g = gElements.at(key).geometry;
            if (static_cast<int32_t>(g.size()) > capacity) return int32_t{1};
            std::memcpy(out, g.data(), g.size() * sizeof(double));
            *words = static_cast<int32_t>(g.size());
            return int32_t{0};
        };
        s.guideEntry = [](int32_t entry, int32_t* id, int32_t* kind) {
            if (entry != 1) return int32_t{1};
            *id = -50, *kind = 1;
            return int32_t{0};
        };
        aqSetInputServices(&s);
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

// While the geometry is read, texts are expanded, engine option 1 is 0 and
// option 8 has the conversion's 1028; all three are as before afterwards.
TEST_F(Pick, TheEngineOptionsAreSetForTheReadingAndGivenBack)
{
    static std::vector<int32_t> seen;
    seen.clear();
    InputServices s = aqInputServices();
    static int32_t (*innerGeometry)(int32_t, int32_t, double*, int32_t, int32_t*);
    innerGeometry = s.aoElemGeometry;
    s.aoElemGeometry = [](int32_t window, int32_t key, double* out, int32_t capacity, int32_t* words) {
        int32_t one = -1, eight = -1;
        agGetIntOption(1, &one);
        agGetIntOption(8, &eight);
        seen = {aeExpandTextFlag, one, eight};
        return innerGeometry(window, key, out, capacity, words);
    };
    aqSetInputServices(&s);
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

}  // namespace inputpick_test
