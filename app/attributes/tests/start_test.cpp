// Attributes and memos before it lands: no caller reaches it yet, so it has no
// table, and its start routine binds nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hlwaz/latebound.h"
#include "attributes/api.h"
#include "attributes/start.h"

namespace {

TEST(AttributesStart, BindsNothing)
{
    const std::vector<std::string> before = kv::lateUnboundLines();
    kv::attributes::start();
    EXPECT_EQ(kv::lateUnboundLines(), before);
    for (const kv::LateTableBase* t : kv::lateTables()) EXPECT_NE(t->name(), "AttributesApi");
}

}  // namespace
