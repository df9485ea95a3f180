#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "graphics/services.h"
#include "hlwaz/status.h"

namespace {

using ::testing::Contains;
using ::testing::Not;

class GraphicsEntries : public ::testing::Test {
protected:
    void SetUp() override { setGraphicsServices(nullptr); }
    void TearDown() override { setGraphicsServices(nullptr); }
};

// The entries whose owners have not landed yet, so that a reader of the test
// log sees what still runs on a stand-in.
TEST_F(GraphicsEntries, ListsTheEntriesStillOnTheirDefaults) {
    const auto names = graphicsServicesOnDefault();
    std::string list;
    for (auto n : names) list += std::string(n) + " ";
    std::printf("entries on their defaults: %s\n", list.c_str());
    EXPECT_EQ(names.size(), 59u);
    EXPECT_EQ(names.front(), "agExpand");
    EXPECT_EQ(names.back(), "ajArrayLevelLists");

    GraphicsServices s{};
    s.bcForegroundColourNo = [] { return 7; };
    setGraphicsServices(&s);
    EXPECT_THAT(graphicsServicesOnDefault(), Not(Contains("bcForegroundColourNo")));
    EXPECT_EQ(graphicsServicesOnDefault().size(), 58u);
    EXPECT_EQ(graphicsServices().bcForegroundColourNo(), 7);
    EXPECT_NE(graphicsServices().agExpand, nullptr);  // the rest keep their defaults
}

TEST_F(GraphicsEntries, DefaultsAreNeutral) {
    const GraphicsServices& g = graphicsServices();
    azerr = 0;
    int64_t out[4];
    int32_t words = 9;
    EXPECT_EQ(g.agExpand(out, 1, out, 4, &words), 2);
    EXPECT_EQ(azerr, 2);
    EXPECT_EQ(words, 0);

    // Options read 0 but the curve tolerance mode, which reads 2; writes change nothing.
    int32_t v = -1;
    EXPECT_EQ(g.agGetIntOption(17, &v), 0);
    EXPECT_EQ(v, 0);
    EXPECT_EQ(g.agSetIntOption(2, 5), 0);
    EXPECT_EQ(g.agGetIntOption(2, &v), 0);
    EXPECT_EQ(v, 2);
    EXPECT_EQ(g.agGetIntOption(38, &v), 1);
    g.agSetRealOption(101, 3.0);
    EXPECT_EQ(g.agGetRealOption(101), 0.0);

    // One sequence of list numbers for both ranges, from 2000000001 on.
    int32_t a[2], b[1];
    g.awAllocFixedIds(a, 2);
    g.awAllocRingIds(b, 1);
    EXPECT_GE(a[0], 2000000001);
    EXPECT_EQ(a[1], a[0] + 1);
    EXPECT_EQ(b[0], a[1] + 1);

    int32_t rgb[3];
    azerr = 0;
    EXPECT_EQ(g.bcGetPaletteColors("NORIXCOL", 1, 1, rgb), 1);
    EXPECT_EQ(azerr, 1);
    const float colour[3] = {1, 0, 0};
    EXPECT_EQ(g.bcRgbList(colour), 0);
    EXPECT_EQ(g.bcColourNoList(5), 0);
    EXPECT_EQ(g.bcWidthList(0.5f), 0);
    EXPECT_EQ(g.bcForegroundColourNo(), 103);
    int32_t n = 5;
    EXPECT_EQ(g.bcLineTypeTable(&n), nullptr);
    EXPECT_EQ(n, 0);
    int32_t cells[3] = {};
    EXPECT_EQ(g.bcLineTypeDef(2, cells, 3), 1);
    EXPECT_EQ(cells[0], 1);  // solid
    EXPECT_EQ(g.arrayDisplayWords()->ArrayListNo, 0);

    // A drawer that has not landed consumes the element it is handed.
    const int32_t stream[6] = {26, 2, 8, 0, 26, 0};
    int32_t used = 0;
    EXPECT_EQ(g.ajdpln(stream, 3, &used), 0);
    EXPECT_EQ(used, 3);
    EXPECT_EQ(g.ajdpln(stream, 2, &used), 0);  // a count past the end takes what is there
    EXPECT_EQ(used, 2);
}

}  // namespace
