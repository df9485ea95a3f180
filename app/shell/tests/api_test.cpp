// ShellApi: what the libraries below the shell take of it answers as a key
// that is not configured, a journal that is not there and a wait that gets
// nothing until the shell starts.
#include <gtest/gtest.h>

#include "kvtest/fresh.h"
#include "shell/api.h"

namespace {

class ShellApiTable : public kvtest::Fresh {};

TEST_F(ShellApiTable, EveryEntryIsNeutralUntilTheShellStarts)
{
    const ShellApi& s = kv::shell::api();
    char value[8] = "kept";
    int32_t length = 4;
    EXPECT_EQ(s.configValue("TEMPORARY", 9, value, 8, &length), 0);
    EXPECT_EQ(length, 0) << "read as a key without a value";
    EXPECT_STREQ(value, "kept");
    EXPECT_EQ(s.configValue("TEMPORARY", 9, value, 8, nullptr), 0);
    EXPECT_EQ(s.setConfigValue("TEMPORARY", 9, "/tmp/", 5), 3) << "nothing stored";
    EXPECT_EQ(s.undoBegin("step"), 1) << "no journal";
    EXPECT_EQ(s.undoEnd(), 1);
    EXPECT_EQ(s.undoAbort(), 1);
    char line[8] = "kept";
    length = 3;
    EXPECT_EQ(s.readKeyinLine("title", "COMMAND>", "", 0, line, 8, &length), 1) << "no line";
    EXPECT_EQ(length, 0);
    length = 3;
    EXPECT_EQ(s.inputTextBox(-1, -1, 803, nullptr, "INPUT ID?", "", line, 8, &length), 1) << "nothing entered";
    EXPECT_EQ(length, 0);
    EXPECT_STREQ(line, "kept");

    const auto& table = kv::lateTable<ShellApi>();
    EXPECT_EQ(table.unbound().size(), table.size());
    for (const kv::LateEntry& entry : table.unbound()) EXPECT_EQ(entry.owner.subsystem(), 7) << entry.name;
}

}  // namespace
