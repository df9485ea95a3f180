// The path command: walk-throughs from two picked figures appended to the
// work file, over scripted picks of stored figures and scripted divisions.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "forms/messages.h"
#include "graphics/generators.h"
#include "convert_fixture.h"
#include "db/figurewrite.h"
#include "kvtest/tempdir.h"
#include "kvtest/viewwindow.h"
#include "view/highlight.h"
#include "view/movedialog.h"
#include "view/toolkithooks.h"
#include "view/walkpath.h"

namespace walkdo_test {

struct PickStep {
    int32_t source, event, key;
};

struct Spy {
    std::deque<PickStep> picks;
    std::vector<int32_t> errors, guidance;
    std::vector<std::vector<int32_t>> litAtPick;  // the lit elements at each pick
};
Spy spy;

// The stored figures of the figures below by their number; a number of
// none is a record that does not exist.
std::map<int32_t, int32_t> gRecords;
int32_t recordOf(int32_t number)
{
    const auto it = gRecords.find(number);
    return it != gRecords.end() ? it->second : 999999;
}

// The figures of the every-window highlight list, by their number.
std::vector<int32_t> lit()
{
    int32_t words[64], n = 0;
    EXPECT_EQ(aoHighlightList(0, words, 64, &n), 0);
    std::vector<int32_t> out;
    for (int32_t i = 0; i + 1 < n; i += 2) {
        int32_t number = words[i];
        for (const auto& [k, record] : gRecords)
            if (record == words[i]) number = k;
        out.push_back(number);
    }
    return out;
}

double header(int32_t code, int32_t count)
{
    const int32_t w[2] = {code, count};
    double d;
    std::memcpy(&d, w, 8);
    return d;
}

// Figures by number: 1 and 4 segments, 2 a point, 3 a circle, 5 a text.
const std::map<int32_t, std::vector<double>>& figures()
{
    static const std::map<int32_t, std::vector<double>> f = {
        {1, {header(5, 6), 0, 0, 0, 2500, 0, 0}},
        {2, {header(2, 3), 7, 8, 9}},
        {3, {header(10, 7), 0, 0, 0, 1000, 0, 0, 1}},
        {4, {header(5, 6), 0, 100, 0, 0, 350, 0}},
        {5, {header(44, 3), 1, 2, 3}},
    };
    return f;
}

// Segments give n + 1 points from end to end, circles n points around.
int32_t divide(const double* element, int32_t n, double* points, double* pitch, int32_t* count)
{
    int32_t code = 0;
    std::memcpy(&code, element, 4);
    *count = 0;
    if (code == 5) {
        for (int32_t k = 0; k <= n; ++k)
            for (int c = 0; c < 3; ++c) points[3 * k + c] = element[1 + c] + (element[4 + c] - element[1 + c]) * k / n;
        *count = n + 1;
    } else if (code == 10) {
        for (int32_t k = 0; k < n; ++k) {
            points[3 * k] = element[4] * std::cos(2 * 3.14159265358979 * k / n);
            points[3 * k + 1] = element[4] * std::sin(2 * 3.14159265358979 * k / n);
            points[3 * k + 2] = 0;
        }
        *count = n;
    }
    *pitch = 0;
    return *count ? 0 : 1;
}

class WalkPath : public convert_fixture::Drawing {
protected:
    void SetUp() override
    {
        Drawing::SetUp();
        gRecords.clear();
        for (const auto& [number, stream] : figures()) {
            std::vector<double> words = stream;
            int32_t record = 0, position = 0;
            ASSERT_EQ(a7WriteFigure(&record, words.data(), static_cast<int32_t>(words.size()), &position), 0) << number;
            gRecords[number] = record;
        }
        spy = Spy{};
        gDir = dir.path().string();
        walkWorkFile[0] = '\0';
        ViewServices s{};
        kv::view::GuideHooks guide{};
        s.pointPick = [](int32_t* source, int32_t* event, double*, int32_t* keys, int32_t, int32_t* count) -> int32_t {
            spy.litAtPick.push_back(lit());
            if (spy.picks.empty()) {
                *source = 0, *event = 999, *count = 0;
                return 0;
            }
            const PickStep p = spy.picks.front();
            spy.picks.pop_front();
            *source = p.source, *event = p.event;
            keys[0] = p.key > 0 ? recordOf(p.key) : p.key;
            *count = p.key != 0 ? 1 : 0;
            return p.key < 0 ? 1 : 0;
        };
        azmSetErrorSink([](const char*, int32_t code, int32_t) { spy.errors.push_back(code); });
        guide.guideShow = [](int32_t number) { spy.guidance.push_back(number); };
        s.temporaryFolder = [](char* folder, int32_t capacity) -> int32_t {
            std::snprintf(folder, capacity, "%s/", gDir.c_str());
            return 0;
        };
        awSetViewServices(&s);
        kv::view::setGuideHooks(&guide);
        AgGenerators g = agGenerators();
        g.aqgdvn = divide;
        agSetGenerators(&g);
    }
    void TearDown() override
    {
        agSetGenerators(nullptr);
        walkWorkFile[0] = '\0';
        Drawing::TearDown();
    }
    // The camera records of the work file: eye and target.
    std::vector<std::array<double, 6>> written() const
    {
        const std::string b = walkWorkFile[0] ? kvtest::readFile(walkWorkFile) : std::string();
        std::vector<std::array<double, 6>> out(b.size() / 56);
        for (size_t i = 0; i < out.size(); ++i) {
            int32_t h[2];
            std::memcpy(h, b.data() + 56 * i, 8);
            EXPECT_EQ(h[0], 52);
            EXPECT_EQ(h[1], 6);
            std::memcpy(out[i].data(), b.data() + 56 * i + 8, 48);
        }
        EXPECT_EQ(b.size() % 56, 0u);
        return out;
    }
    static inline std::string gDir;
    kvtest::TempDir dir;
    int32_t source = 0, event = 0;
};

TEST_F(WalkPath, SegmentEyeAndPointTarget)
{
    spy.picks = {{-1, 1, 1}, {-1, 1, 2}};
    EXPECT_EQ(awmvdo(&source, &event), 0);
    const auto w = written();
    ASSERT_EQ(w.size(), 250u);
    EXPECT_EQ(w[0], (std::array<double, 6>{0, 0, 0, 7, 8, 9}));
    EXPECT_EQ(w[249], (std::array<double, 6>{2490, 0, 0, 7, 8, 9}));
    EXPECT_EQ(spy.guidance, (std::vector<int32_t>{3118, 3119}));
    // The eye is lit while the target is picked; both are unlit at the end.
    ASSERT_EQ(spy.litAtPick.size(), 2u);
    EXPECT_EQ(spy.litAtPick[1], std::vector<int32_t>{1});
    EXPECT_TRUE(lit().empty());
    EXPECT_EQ(event, -1);  // the last event was the view window's
}

TEST_F(WalkPath, CircleEyeAndSegmentTargetAppend)
{
    spy.picks = {{-1, 1, 3}, {-1, 1, 4}};
    EXPECT_EQ(awmvdo(&source, &event), 0);
    spy.picks = {{-1, 1, 3}, {-1, 1, 4}};
    EXPECT_EQ(awmvdo(&source, &event), 0);
    const auto w = written();
    ASSERT_EQ(w.size(), 500u);
    EXPECT_NEAR(w[0][0], 1000, 1e-9);
    EXPECT_EQ(w[249][4], 100 + 250.0 * 249 / 250);
    EXPECT_EQ(w[250], w[0]);
}

TEST_F(WalkPath, RefusedFiguresAreAskedAgain)
{
    spy.picks = {{-1, 1, 5}, {-1, 10, 0}, {-1, 1, 0}, {-1, 1, 1}, {-1, 1, 1}, {-1, 1, 5}, {-1, 1, 2}};
    EXPECT_EQ(awmvdo(&source, &event), 0);
    EXPECT_EQ(spy.errors, (std::vector<int32_t>{4102, 4103, 4102}));
    EXPECT_EQ(written().size(), 250u);
}

TEST_F(WalkPath, CancelAtTheTargetGoesBackToTheEye)
{
    spy.picks = {{-1, 1, 1}, {-1, 3, 0}, {0, 999, 0}};
    EXPECT_EQ(awmvdo(&source, &event), 0);
    EXPECT_EQ(spy.guidance, (std::vector<int32_t>{3118, 3119, 3118}));
    // Back at the eye, the first eye is no longer lit.
    ASSERT_EQ(spy.litAtPick.size(), 3u);
    EXPECT_EQ(spy.litAtPick[1], std::vector<int32_t>{1});
    EXPECT_TRUE(spy.litAtPick[2].empty());
    EXPECT_TRUE(lit().empty());
    EXPECT_TRUE(written().empty());
    EXPECT_EQ(event, 999);
}

TEST_F(WalkPath, EndsAndFailures)
{
    // Another sub-window's press ends the command and is left for the caller.
    spy.picks = {{151, 1, 0}};
    EXPECT_EQ(awmvdo(&source, &event), 0);
    EXPECT_EQ(source, 151);
    EXPECT_EQ(event, 1);
    // A figure that cannot be read: 1, nothing written, the eye unlit.
    spy = Spy{};
    spy.picks = {{-1, 1, 1}, {-1, 1, 99}};
    azerr = 0;
    EXPECT_EQ(awmvdo(&source, &event), 1);
    EXPECT_EQ(azerr, 1);
    EXPECT_EQ(spy.litAtPick.at(1), std::vector<int32_t>{1});
    EXPECT_TRUE(lit().empty());
    EXPECT_TRUE(written().empty());
}

}  // namespace walkdo_test
