#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "graphics/services.h"
#include "hlwaz/status.h"
#include "materials/api.h"

namespace {

using ::testing::Contains;
using ::testing::Not;

class GraphicsEntries : public ::testing::Test {
protected:
    void SetUp() override { setGraphicsServices(nullptr); }
    void TearDown() override { setGraphicsServices(nullptr); }
};

// The entries this library's tests leave unbound (they start no subsystem
// above it), so that a reader of the test log sees what runs on a default.
TEST_F(GraphicsEntries, ListsTheEntriesStillOnTheirDefaults) {
    const auto names = kv::lateNames(kv::unboundEntries(graphicsServices()));
    std::string list;
    for (auto n : names) list += std::string(n) + " ";
    std::printf("entries on their defaults: %s\n", list.c_str());
    EXPECT_EQ(names.size(), 12u);
    EXPECT_EQ(names.front(), "apMarkerLength");
    EXPECT_EQ(names.back(), "awGdiPolyline");

    GraphicsServices s{};
    s.awAllocRingIds = [](int32_t* numbers, int32_t) { numbers[0] = 7; };
    setGraphicsServices(&s);
    EXPECT_THAT(kv::lateNames(kv::unboundEntries(graphicsServices())), Not(Contains("awAllocRingIds")));
    EXPECT_EQ(kv::lateNames(kv::unboundEntries(graphicsServices())).size(), 11u);
    int32_t number = 0;
    graphicsServices().awAllocRingIds(&number, 1);
    EXPECT_EQ(number, 7);
    EXPECT_NE(graphicsServices().apMarkerLength, nullptr);  // the rest keep their defaults
}

TEST_F(GraphicsEntries, DefaultsAreNeutral) {
    const GraphicsServices& g = graphicsServices();

    // One sequence of list numbers for both ranges, from 2000000001 on.
    int32_t a[2], b[1];
    g.awAllocFixedIds(a, 2);
    g.awAllocRingIds(b, 1);
    EXPECT_GE(a[0], 2000000001);
    EXPECT_EQ(a[1], a[0] + 1);
    EXPECT_EQ(b[0], a[1] + 1);

    // The colour tables and the list cache are the materials' (their neutral answers).
    const MaterialsApi& m = kv::materials::api();
    int32_t rgb[3];
    azerr = 0;
    EXPECT_EQ(m.bcGetPaletteColors("NORIXCOL", 1, 1, rgb), 1);
    EXPECT_EQ(azerr, 1);
    const float colour[3] = {1, 0, 0};
    EXPECT_EQ(m.bcRgbColorList(colour), 0);
    EXPECT_EQ(m.bcColorList(5), 0);
    EXPECT_EQ(m.bcWidthList(0.5f), 0);
    EXPECT_EQ(m.bcForegroundColourNo(), 103);
    int32_t n = 5;
    EXPECT_EQ(m.bcLineTypeTable(&n), nullptr);
    EXPECT_EQ(n, 0);
    int32_t cells[3] = {};
    EXPECT_EQ(m.bcLineTypeDef(2, cells, 3), 1);
    EXPECT_EQ(cells[0], 1);  // solid
    EXPECT_EQ(g.arrayDisplayWords()->ArrayListNo, 0);
}

// Unbound, the figure settings' and the point input's entries answer their
// callers' neutral values.
TEST_F(GraphicsEntries, SettingsAndTheSnapStreamAnswerNeutrally)
{
    const GraphicsServices& g = graphicsServices();
    EXPECT_EQ(g.apMarkerLength(), 0);
    EXPECT_EQ(g.aqSnapStream()->length, 0);
    EXPECT_EQ(g.aqGrowSnapStream(10), 1);
}

}  // namespace
