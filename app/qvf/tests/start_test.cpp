// Exchange format import and export before it lands: no caller reaches it yet, so it has no
// table, and its start routine binds nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hlwaz/latebound.h"
#include "qvf/api.h"
#include "qvf/start.h"

namespace {

TEST(QvfStart, BindsNothing)
{
    const std::vector<std::string> before = kv::lateUnboundLines();
    kv::qvf::start();
    EXPECT_EQ(kv::lateUnboundLines(), before);
    for (const kv::LateTableBase* t : kv::lateTables()) EXPECT_NE(t->name(), "QvfApi");
}

}  // namespace
