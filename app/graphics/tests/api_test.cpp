// GraphicsApi: what the libraries around the expansion engine take of it
// answers as a stream that cannot be expanded until the graphics start.
#include <gtest/gtest.h>

#include "graphics/api.h"
#include "hlwaz/status.h"
#include "kvtest/fresh.h"

namespace {

class GraphicsApiTable : public kvtest::Fresh {};

TEST_F(GraphicsApiTable, EveryEntryIsNeutralUntilTheGraphicsStart)
{
    const GraphicsApi& g = kv::graphics::api();
    double in[4] = {}, out[4] = {1, 2, 3, 4};
    int32_t words = 9;
    azerr = 0;
    EXPECT_EQ(g.agExpand(in, 1, out, 4, &words), 2);
    EXPECT_EQ(azerr, 2);
    EXPECT_EQ(words, 0);
    EXPECT_EQ(out[0], 1) << "nothing written";
    // Each converter answers 2 with nothing written; a null count is not read.
    for (auto convert : {g.agOutlineToPolyline, g.agOutlineToPolyline2d, g.agOutlineToPointElement2d, g.agstol2d}) {
        words = 9;
        EXPECT_EQ(convert(in, 1, out, 4, &words), 2);
        EXPECT_EQ(words, 0);
        EXPECT_EQ(convert(in, 1, out, 4, nullptr), 2);
    }
    double box[6] = {1, 2, 3, 4, 5, 6};
    EXPECT_EQ(g.agBoxElements2(in, 1, box, 0), 2);
    EXPECT_EQ(g.agBoxElements3(in, 1, box, 1), 2);
    EXPECT_EQ(box[5], 6) << "the box unchanged";
    double corners[12] = {};
    EXPECT_EQ(g.agmojnR(in, corners), 1);

    // Options 0-37 read 0 but the curve tolerance mode, which reads 2;
    // another number is refused; writes change nothing.
    const struct {
        int32_t number;
        int32_t status;
        int32_t value;
    } options[] = {{0, 0, 0}, {2, 0, 2}, {17, 0, 0}, {37, 0, 0}, {-1, 1, -5}, {38, 1, -5}};
    for (const auto& o : options) {
        int32_t v = -5;
        EXPECT_EQ(g.agSetIntOption(o.number, 7), o.status) << o.number;
        EXPECT_EQ(g.agGetIntOption(o.number, &v), o.status) << o.number;
        EXPECT_EQ(v, o.value) << o.number;
    }
    EXPECT_EQ(g.agGetIntOption(2, nullptr), 0);
    g.agSetRealOption(101, 3.0);
    EXPECT_EQ(g.agGetRealOption(101), 0.0);

    const auto& table = kv::lateTable<GraphicsApi>();
    EXPECT_EQ(table.unbound().size(), table.size());
    for (const kv::LateEntry& entry : table.unbound()) EXPECT_EQ(entry.owner.subsystem(), 16) << entry.name;
}

}  // namespace
