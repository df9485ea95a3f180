// The scratch drawing of the tests closes as the program closes a drawing
// it drops: the key files it opened go with it. Left in the kernel's table,
// they filled its cache over a run, and the cache then swapped a block out
// into the next drawing given the same database number, shifting that
// drawing's record numbers (and its pictures) by the order the tests ran in.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "hlwa4/keyfile.h"
#include "hlwa4/record.h"
#include "kvtest/database.h"
#include "kvtest/fresh.h"
#include "kvtest/tempdir.h"

namespace scratch_database_cases {

// A key file of 1-word keys and 3-word entries on a new key record of the current database.
int32_t openKeyFile(int32_t* record)
{
    *record = 0;
    if (m_a4ckcb(record) != 0) return 0;
    int32_t id = 0;
    return m_k4open(&id, *record, 0, 0, 0, "DIRECT", "OUTIN", 1, 1, 3, 9) == 0 ? id : 0;
}

TEST(ScratchDatabase, ItsKeyFilesCloseWithIt)
{
    kvtest::resetAll();
    kvtest::TempDir dir;
    int32_t db = 0, record = 0;
    {
        kvtest::ScratchDatabase scratch(dir.file("a"));
        db = scratch.id();
        ASSERT_NE(openKeyFile(&record), 0);
    }
    int32_t id = -1;
    m_k4qkid(db, record, &id);
    EXPECT_EQ(id, 0) << "the key file outlived its database";

    // More drawings, each leaving a key file open, than the cache holds:
    // the next drawing's records still number from where its own start.
    for (int i = 0; i < 60; ++i) {
        kvtest::ScratchDatabase scratch(dir.file("b" + std::to_string(i)));
        ASSERT_NE(openKeyFile(&record), 0) << i;
    }
    kvtest::ScratchDatabase last(dir.file("c"));
    int32_t before = 0, after = 0;
    ASSERT_EQ(m_a4cwk(&before), 0);
    ASSERT_NE(openKeyFile(&record), 0);
    ASSERT_EQ(record, before + 1);
    ASSERT_EQ(m_a4cwk(&after), 0);
    EXPECT_EQ(after, record + 1) << "opening a key file made a record of its own";
}

}  // namespace scratch_database_cases
