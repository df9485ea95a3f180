// The beam generators around the beam input on scripted input: what the
// parameter table shows while they run, the refusals, and a beam placed by
// two points.
#include <gtest/gtest.h>

#include <vector>

#include "db/stream.h"
#include "figgen/beams.h"
#include "figgen/hooks.h"
#include "figgen/params.h"
#include "figset/settings.h"
#include "genharness.h"

namespace beam_cases {

using figgentest::Ev;
using figgentest::GenHarness;
using kv::db::headerCode32;
using kv::db::headerCount;
inline figgentest::Record& rec() { return figgentest::rec(); }

// The picture and the key list (the grid variant last) standing when the
// beam input first asks.
int32_t gPicture = -1;
std::vector<int32_t> gKeys;

class BeamTemplates : public GenHarness {
protected:
    void SetUp() override
    {
        GenHarness::SetUp();
        kv::figgen::Hooks h = figgentest::scriptedHooks();
        // The hook captures nothing, so the snapshot has to live in globals. gPicture doubles as
        // the marker: -1 means nothing has been taken yet, and once a picture is stored, guides
        // set later in the same run are still recorded but leave the first snapshot alone.
        h.guideSet = [](int32_t n) {
            rec().guides.push_back(n);
            if (gPicture >= 0) return;
            gPicture = ParamPanelPicture;
            int32_t keys[20] = {};
            const int32_t n2 = apParamList(keys, 20);
            gKeys.assign(keys, keys + n2);
            gKeys.push_back(apParamGrid());
        };
        kv::figgen::setHooks(&h);
        gPicture = -1;
        gKeys.clear();
        list_.assign(6000, 0);
        count_ = 0;
    }
    using Beam = int32_t (*)(int32_t*, int32_t*, double*, int32_t, int32_t*, double*, int32_t, int32_t*);
    // words_ starts at -1, so a 0 found afterwards was written by the generator and is not left
    // over from the setup. list_ and count_ go in as the previous call left them.
    int32_t place(Beam g, int32_t capacity, std::vector<Ev> events)
    {
        rec().events.assign(events.begin(), events.end());
        buffer_.assign(size_t(capacity) + 4, -7.0);
        words_ = -1;
        return g(&source_, &event_, buffer_.data(), capacity, &words_, list_.data(), 1000, &count_);
    }
    std::vector<double> list_;
    int32_t count_ = 0;
};

TEST_F(BeamTemplates, EachBeamShowsItsPictureAndKeysWhileItRuns)
{
    struct Case {
        Beam g;
        int32_t words, section, picture;
        std::vector<int32_t> keys;
    } cases[] = {
        {apbmsq, 25, 118, 117, {19, 27, 48, 50, -2}},
        {apbmh, 27, 121, 122, {19, 27, 29, 31, 48, 50, -2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.section);
        // Rearms the snapshot; without it the second case would be compared with the picture and
        // keys of the first beam.
        gPicture = -1;
        ASSERT_EQ(place(c.g, 100, {{-1, 1, 0, 0, 0}, {-1, 1, 3000, 0, 0}}), 0);
        ASSERT_EQ(words_, c.words);
        EXPECT_EQ(headerCode32(buffer_.data()), 37);
        EXPECT_EQ(headerCount(buffer_.data()), c.words - 1);
        EXPECT_EQ(headerCode32(buffer_.data() + 1), c.section);
        // The last seven words are the path, a header and two points. With 25 words the header is
        // at 18, the start at 19 to 21 and the end at 22 to 24, so 25 - 3 = 22 is the end's x.
        EXPECT_EQ(headerCode32(buffer_.data() + c.words - 7), 6);
        EXPECT_DOUBLE_EQ(buffer_[size_t(c.words - 3)], 3000) << "the path's end";
        EXPECT_EQ(gPicture, c.picture);
        EXPECT_EQ(gKeys, c.keys);
        EXPECT_EQ(ParamPanelPicture, 0);
        EXPECT_EQ(apParamList(nullptr, 0), 0);
        EXPECT_EQ(apParamGrid(), 0);
    }
}

TEST_F(BeamTemplates, SmallBuffersFailAndThe2DFormDoesNothing)
{
    azerr = 0;
    // One word short of the 25 that apbmsq writes. The pair 26 and 27 below brackets the need of
    // apbmh in the same way.
    EXPECT_EQ(place(apbmsq, 24, {}), 1);
    EXPECT_EQ(azerr, 1);
    EXPECT_EQ(place(apbmh, 26, {}), 1);
    EXPECT_EQ(place(apbmh, 27, {}), 0) << "the input ended at once";
    EXPECT_EQ(words_, 0);
    FigDimMode = 2;
    EXPECT_EQ(place(apbmsq, 100, {{-1, 1}}), 0);
    EXPECT_EQ(event_, -1);
    EXPECT_EQ(words_, 0);
    EXPECT_EQ(rec().events.size(), 1u) << "no input was asked for";
    EXPECT_EQ(ParamPanelPicture, 0);
    EXPECT_EQ(apParamList(nullptr, 0), 0);
}

}  // namespace beam_cases
