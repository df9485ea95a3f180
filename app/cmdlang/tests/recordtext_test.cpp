// Command text and intermediate code stored in database records, queued as
// action levels (the scripts of parametric parts, stored element code).
#include "hlwa4/cache.h"
#include "hlwa4/cell.h"
#include "hlwa4/database.h"
#include "hlwa4/fileio.h"
#include "hlwa4/recmode.h"
#include "hlwa4/record.h"
#include "hlwaz/status.h"
#include <memory>

#include "hostfixture.h"
#include "kvtest/database.h"

namespace {

using namespace cltest;

class RecordText : public HostFixture {
protected:
    void SetUp() override
    {
        // The base fixture goes first, as the database is created under its directory.
        HostFixture::SetUp();
        azerr = 0;
        db_ = std::make_unique<kvtest::ScratchDatabase>(dir_.file("r"));
        ASSERT_EQ(m_a4cinf(2, &record_), 0);
    }
    void TearDown() override
    {
        // The database is let go before the base fixture is taken down, in the reverse order of
        // SetUp.
        db_.reset();
        HostFixture::TearDown();
    }
    std::unique_ptr<kvtest::ScratchDatabase> db_;
    int32_t record_ = 0;
};

TEST_F(RecordText, AStoredScriptRunsAsALevel)
{
    // Data word 1 holds a count; the script starts at data word 2, four bytes a word.
    const std::string script = "INT P; P = 6; LINE P * 7;";
    // The 99 in front of the script would upset the run if the start word were not respected.
    ASSERT_EQ(m_a4pd(record_, 1, 99), 0);
    ASSERT_EQ(m_a4pdcn(record_, 2, static_cast<int32_t>(script.size()), script.data()), 0);
    push("KLVMAIN");
    ASSERT_EQ(acQueueRecordText(record_, 2, static_cast<int32_t>(script.size())), 0);
    const Got g = next();
    ASSERT_EQ(g.status, 0);
    EXPECT_EQ(g.number, 301);
    // P is 6 when the command is reached, so the argument arrives as 6 * 7 = 42.
    EXPECT_EQ(g.intArg(0), 42);
    // With the script used up, its level gives nothing more and the status is 3.
    EXPECT_EQ(next().status, 3);
}

TEST_F(RecordText, StoredCodeRunsAsACodeLevel)
{
    std::vector<int32_t> code = compile("INT Q; Q = 5; AAA Q;");
    ASSERT_EQ(m_a4pdn(record_, 3, static_cast<int32_t>(code.size()), code.data()), 0);
    // The length here counts code words, where the script's length counted characters.
    ASSERT_EQ(acPushCodeFromRecord(record_, 3, static_cast<int32_t>(code.size())), 0);
    EXPECT_EQ(acLevelKind(1), 0);
    char name[8];
    int32_t count = 0, slots[kClMaxArguments], kinds[kClMaxArguments];
    ASSERT_EQ(acRunText(name, &count, slots, kinds), 0);
    EXPECT_EQ(std::string(name, 8), "AAA     ");
    ASSERT_EQ(count, 1);
    // Slots count from 1, the numeric area from 0.
    EXPECT_EQ(acNumericArea()[slots[0] - 1], 5);
    EXPECT_EQ(acRunText(name, &count, slots, kinds), 1);
}

}  // namespace
