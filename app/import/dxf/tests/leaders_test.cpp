// LEADER's group 7 looked up among the text styles: a style of that name
// with flags 0 leaves the hook out; a dimension style of the name does not.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "db/stream.h"
#include "dxf/multilines.h"
#include "dxf/state.h"
#include "dxf/tables.h"
#include "dxf_fixture.h"

namespace {

int32_t pointsOf(const std::string& groups)
{
    dxftest::Stream f(groups + "0\nEOF\n");
    std::vector<double> w(64);
    int32_t attrs[200], count = 0, layer = 0, written = 0;
    if (bdiLEADER(f, w.data(), 64, &written, attrs, 200, &count, &layer) != 0) return -1;
    return kv::db::headerCount(w.data()) / 3;
}

TEST(DxfLeaders, GroupSevenIsLookedUpAmongTheTextStyles)
{
    dxftest::freshState();
    DxfImportState& st = *bdImportState();
    st.counts.style = 2;
    st.counts.dimStyle = 1;
    ASSERT_EQ(bdAllocTables(), 0);
    std::strcpy(st.styles[0].name, "PLAIN");
    st.styles[0].flags = 0;
    std::strcpy(st.styles[1].name, "UPRIGHT");
    st.styles[1].flags = 4;
    std::strcpy(st.dimStyles[0].name, "ARCH");
    const std::string leader = "10\n0\n20\n0\n10\n10\n20\n10\n41\n5\n";
    EXPECT_EQ(pointsOf(leader), 3);
    EXPECT_EQ(pointsOf(leader + "7\nPLAIN\n"), 2);
    EXPECT_EQ(pointsOf(leader + "7\nUPRIGHT\n"), 3);
    EXPECT_EQ(pointsOf(leader + "7\nARCH\n"), 3);
    dxftest::freshState();
}

}  // namespace
