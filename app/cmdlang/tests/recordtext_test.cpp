// Command text and intermediate code stored in database records, queued as
// action levels (the scripts of parametric parts, stored element code).
#include "hlwa4/cache.h"
#include "hlwa4/cell.h"
#include "hlwa4/database.h"
#include "hlwa4/fileio.h"
#include "hlwa4/recmode.h"
#include "hlwa4/record.h"
#include "hlwaz/status.h"
#include "hostfixture.h"

namespace {

using namespace cltest;

class RecordText : public HostFixture {
protected:
    void SetUp() override
    {
        HostFixture::SetUp();
        azerr = 0;
        m_a1SetSlotCount(200);
        m_a2sdbver(1);
        int32_t master = 0, work = 0;
        ASSERT_EQ(m_aicopn0(dir_.file("r.mst").c_str(), "OI", "INTO", &master), 0);
        ASSERT_EQ(m_aicopn0(dir_.file("r.wrk").c_str(), "OI", "INTO", &work), 0);
        ASSERT_EQ(m_a2init(&db_, master, work), 0);
        ASSERT_EQ(m_a2open(db_, "M", 0), 0);
        int32_t previous = 0;
        m_a2xvcb(db_, &previous);
        int32_t workRecord = 0;
        ASSERT_EQ(m_a4cwk(&workRecord), 0);
        ASSERT_EQ(m_a4cinf(2, &record_), 0);
    }
    void TearDown() override
    {
        m_a4aclr();
        int32_t previous = 0;
        m_a2xvcb(db_, &previous);
        m_a4rtrm();
        m_a2clos(db_, "CANCEL", nullptr, 0, nullptr);
        m_a2term(db_);
        m_aiterm();
        m_a1term();
        m_a1SetSlotCount(0);
        HostFixture::TearDown();
    }
    int32_t db_ = 0;
    int32_t record_ = 0;
};

TEST_F(RecordText, AStoredScriptRunsAsALevel)
{
    // Data word 1 holds a count; the script starts at data word 2, four bytes a word.
    const std::string script = "INT P; P = 6; LINE P * 7;";
    ASSERT_EQ(m_a4pd(record_, 1, 99), 0);
    ASSERT_EQ(m_a4pdcn(record_, 2, static_cast<int32_t>(script.size()), script.data()), 0);
    push("KLVMAIN");
    ASSERT_EQ(acQueueRecordText(record_, 2, static_cast<int32_t>(script.size())), 0);
    const Got g = next();
    ASSERT_EQ(g.status, 0);
    EXPECT_EQ(g.number, 301);
    EXPECT_EQ(g.intArg(0), 42);
    EXPECT_EQ(next().status, 3);
}

TEST_F(RecordText, StoredCodeRunsAsACodeLevel)
{
    std::vector<int32_t> code = compile("INT Q; Q = 5; AAA Q;");
    ASSERT_EQ(m_a4pdn(record_, 3, static_cast<int32_t>(code.size()), code.data()), 0);
    ASSERT_EQ(acPushCodeFromRecord(record_, 3, static_cast<int32_t>(code.size())), 0);
    EXPECT_EQ(acLevelKind(1), 0);
    char name[8];
    int32_t count = 0, slots[kClMaxArguments], kinds[kClMaxArguments];
    ASSERT_EQ(acRunText(name, &count, slots, kinds), 0);
    EXPECT_EQ(std::string(name, 8), "AAA     ");
    ASSERT_EQ(count, 1);
    EXPECT_EQ(acNumericArea()[slots[0] - 1], 5);
    EXPECT_EQ(acRunText(name, &count, slots, kinds), 1);
}

}  // namespace
