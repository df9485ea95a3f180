// The names the list's registration flows take: new part names refused with
// 3704, reserved or blank class names with 17, an existing class found and
// a new one made in its own undo step.
#include <gtest/gtest.h>

#include <string>

#include "content_fixture.h"
#include "parts/listflows.h"
#include "parts/names.h"
#include "shell/undo.h"

namespace listflows_test {

using partstest::PartContent;
using ListFlows = PartContent;

TEST_F(ListFlows, NewPartNamesBeginWithNoBlankAndNameNoPartYet)
{
    const struct {
        std::string name;
        int32_t status;
    } cases[] = {
        {"P1", 3704},          // names the fixture's part
        {" P2", 3704},         // a blank first
        {"\x81\x40P2", 3704},  // the full-width blank first
        {"", 3704},            // nothing typed
        {"P2", 0},
        {"\x95\x94\x95\x69"
         "2",
         0},  // 部品2
    };
    for (const auto& c : cases)
        EXPECT_EQ(kv::parts::checkNewPartName(c.name.data(), int32_t(c.name.size())), c.status) << c.name;
}

TEST_F(ListFlows, ClassNamesAreCheckedFoundOrMadeInTheirOwnStep)
{
    int32_t klass = -1;
    // "窓" is reserved; a blank first is refused too.
    EXPECT_EQ(kv::parts::newListClass("\x91\x8b", 2, &klass), 17);
    EXPECT_EQ(klass, 0);
    EXPECT_EQ(kv::parts::newListClass(" C", 2, &klass), 17);

    int32_t existing = 0;
    ASSERT_EQ(abFindOrAddEntry(1, 1, "分類1", -1, 1, &existing), 0);
    const int32_t steps = undo_current_step();
    ASSERT_EQ(kv::parts::newListClass("分類1", int32_t(std::string("分類1").size()), &klass), 0);
    EXPECT_EQ(klass, existing);
    EXPECT_EQ(undo_current_step(), steps) << "nothing made, no step";

    ASSERT_EQ(kv::parts::newListClass("C2", 2, &klass), 0);
    EXPECT_NE(klass, 0);
    EXPECT_NE(klass, existing);
    EXPECT_GT(undo_current_step(), steps);
    char caption[32] = {};
    const int32_t n = undo_step_caption(caption, 32);
    EXPECT_EQ(std::string(caption, size_t(n)), "分類生成");
}

}  // namespace listflows_test
