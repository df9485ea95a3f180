// InputApi: what the libraries below the point input take of it answers as
// an input that has ended until the input starts, and its start fills every
// entry with the routine of the same name.
#include <gtest/gtest.h>

#include "input/api.h"
#include "input/driver.h"
#include "input/height.h"
#include "input/start.h"
#include "kvtest/fresh.h"

namespace {

class InputApiTable : public kvtest::Fresh {};

TEST_F(InputApiTable, EveryEntryIsNeutralUntilTheInputStarts)
{
    const InputApi& in = kv::input::api();
    int32_t source = 7, code = 1;
    double point[3] = {1, 2, 3};
    EXPECT_EQ(in.aqPoint(&source, &code, point), 2) << "no input";
    EXPECT_EQ(code, 999) << "the end code, so a waiting loop closes";
    EXPECT_EQ(point[0], 0.0);
    EXPECT_EQ(point[2], 0.0);
    const double given[6] = {1, 2, 3, 4, 5, 6};
    double out[6] = {9, 9, 9, 9, 9, 9};
    EXPECT_EQ(in.aqWorkPlanePoint(1, given, 2, out), 2);
    EXPECT_EQ(out[0], 9.0) << "nothing written";

    const auto& table = kv::lateTable<InputApi>();
    EXPECT_EQ(table.unbound().size(), table.size());
    for (const kv::LateEntry& entry : table.unbound()) EXPECT_EQ(entry.owner.subsystem(), 23) << entry.name;
}

TEST_F(InputApiTable, TheStartFillsEveryEntry)
{
    kv::input::start();
    EXPECT_EQ(kv::input::api().aqPoint, &aqPoint);
    EXPECT_EQ(kv::input::api().aqWorkPlanePoint, &aqWorkPlanePoint);
    EXPECT_TRUE(kv::lateTable<InputApi>().unbound().empty());
}

// The waits that read only (source, code) take the input's end as the end
// code from no window; other statuses pass as they are.
TEST_F(InputApiTable, TheNextEventGivesTheEndCodeWhereTheInputCannotGoOn)
{
    struct Case {
        int32_t status, result, source, code;
        bool ended;
    };
    static int32_t given = 0;
    for (const Case& c :
         {Case{0, 0, 5, 4, false}, Case{3, 3, 5, 4, false}, Case{2, 0, 0, 999, true}, Case{4, 0, 0, 999, true}}) {
        given = c.status;
        InputApi in = kv::input::api();
        in.aqPoint = [](int32_t* source, int32_t* code, double*) {
            *source = 5;
            *code = 4;
            return given;
        };
        kv::lateTable<InputApi>().install(&in);
        int32_t source = 0, code = 0;
        bool ended = !c.ended;
        EXPECT_EQ(kv::input::nextEvent(&source, &code, &ended), c.result) << c.status;
        EXPECT_EQ(source, c.source) << c.status;
        EXPECT_EQ(code, c.code) << c.status;
        EXPECT_EQ(ended, c.ended) << c.status;
    }
}

}  // namespace
