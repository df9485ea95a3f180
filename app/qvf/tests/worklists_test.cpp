// The exchange work state: the lists' cases of worklists.cases, the frame
// cache across drawings, the export switches and the part target.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "hlwa4/namedset.h"
#include "hlwa4/record.h"
#include "hlwaz/status.h"
#include "parts/api.h"
#include "qvf/api.h"
#include "qvf_fixture.h"

namespace worklist_cases {

using qvftest::ExchangeDrawing;

// Base 0 lets the case file write decimal, 0x for hexadecimal and a leading 0 for octal: "0x10" is
// 16 and "010" is 8. Reading through long long accepts full 32-bit patterns, so 0xFFFFFFFF becomes
// -1 where a direct int conversion would throw.
int32_t number(const std::string& t) { return static_cast<int32_t>(std::stoll(t, nullptr, 0)); }

// Adds nothing to the fixture; it only gives these tests a suite name of their own.
class WorkLists : public ExchangeDrawing {};

// Runs the case file as a small script: the first word of a line picks the call, the next ones are
// its arguments and the last ones the expected results. State carries over from line to line, so
// the order of the lines within a case matters.
TEST_F(WorkLists, CasesOfTheCaseFile)
{
    std::ifstream in(KV_QVF_TEST_DATA "/worklists.cases");
    ASSERT_TRUE(in) << "worklists.cases";
    std::string line, name;
    int lineNo = 0;
    while (std::getline(in, line)) {
        ++lineNo;
        // Everything from # on is a comment. A line left without words is skipped but still
        // counted, so the number in the trace matches the file.
        if (const auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        std::istringstream s(line);
        std::vector<std::string> t;
        for (std::string w; s >> w;) t.push_back(w);
        if (t.empty()) continue;
        SCOPED_TRACE(name + " line " + std::to_string(lineNo));
        const std::string& op = t[0];
        // Both words refresh the frame ids; "case" also sets the name shown in later failure
        // traces. A failure on the "case" line itself still shows the name before it, as the trace
        // is built first.
        if (op == "case" || op == "reset") {
            if (op == "case") name = t.at(1);
            ceRefreshFrameIds();
        } else if (op == "put") {
            EXPECT_EQ(cekput(number(t[1]), number(t[2]), number(t[3])), number(t[4]));
        } else if (op == "add") {
            EXPECT_EQ(ceWorkListAdd(number(t[1]), number(t[2]), number(t[3])), number(t[4]));
        } else if (op == "get") {
            // The preset 777 lets a case say that the call must leave the value alone: it then
            // expects 777.
            int32_t value = 777;
            EXPECT_EQ(ceWorkListGet(number(t[1]), number(t[2]), &value), number(t[3]));
            EXPECT_EQ(value, number(t[4]));
        } else if (op == "pair") {
            EXPECT_EQ(ceWorkListHasPair(number(t[1]), number(t[2]), number(t[3])), number(t[4]));
        } else if (op == "del") {
            ceWorkListDelete(number(t[1]), number(t[2]));
        } else if (op == "skip") {
            ceWorkListMarkSkipped(number(t[1]), number(t[2]));
        } else if (op == "count") {
            int32_t counts[5] = {-1, -1, -1, -1, -1};
            ceWorkListCounts(counts);
            // The file numbers the five counts from 1, the array from 0.
            EXPECT_EQ(counts[number(t[1]) - 1], number(t[2]));
        } else if (op == "dump") {
            const int32_t capacity = number(t[2]);
            // One element more than the capacity, so that with capacity 0 the pointers passed are
            // still real ones.
            std::vector<int32_t> keys(static_cast<size_t>(capacity) + 1, 0), values(keys.size(), 0);
            int32_t n = -5;
            EXPECT_EQ(ceWorkListDump(number(t[1]), keys.data(), values.data(), capacity, &n), number(t[3]));
            // A "-" in place of the count means that the call must not write it, so the preset -5
            // has to survive. There are then no entries to compare, and the next line is read.
            if (t[4] == "-") {
                EXPECT_EQ(n, -5);
                continue;
            }
            ASSERT_EQ(n, number(t[4]));
            for (int32_t i = 0; i < n; ++i) {
                // Expected entries follow the count as key and value in turn: entry 0 is in words
                // 5 and 6, entry 1 in words 7 and 8. Using at() makes a line with too few words
                // throw instead of reading past its end.
                EXPECT_EQ(keys[static_cast<size_t>(i)], number(t.at(5 + 2 * static_cast<size_t>(i))));
                EXPECT_EQ(values[static_cast<size_t>(i)], number(t.at(6 + 2 * static_cast<size_t>(i))));
            }
        } else if (op == "obj") {
            EXPECT_EQ(ceNewObjectId(number(t[1])), number(t[2]));
        } else if (op == "packed") {
            EXPECT_EQ(ceNewPackedItem(number(t[1])), number(t[2]));
        } else {
            // A misspelt operation fails the test but does not stop it, so the remaining lines are
            // still run.
            ADD_FAILURE() << "unknown operation " << op;
        }
    }
}

TEST_F(WorkLists, ListCallsGiveTheDrawingBackAndTheEntriesLiveInTheScratchDatabase)
{
    // The record count of the drawing is taken before any list exists. The same count after an
    // entry is added shows that the lists put nothing into the drawing itself.
    const int32_t records = m_a2qpcn();
    ceRefreshFrameIds();
    EXPECT_EQ(cekput(1, 4, 40), 0);
    int32_t value = 0;
    EXPECT_EQ(ceWorkListGet(1, 4, &value), 0);
    EXPECT_EQ(current(), drawing_);
    // The control blocks and nodes are the scratch database's.
    EXPECT_EQ(m_a2qpcn(), records);
    // After the drop the entry is gone: the lookup gives 1 and sets the value to 0. That differs
    // from a lookup without a scratch database, which leaves the value untouched.
    ceKeySetsDrop();
    EXPECT_EQ(ceWorkListGet(1, 4, &value), 1);
    EXPECT_EQ(value, 0);
}

TEST_F(WorkLists, WithoutScratchDatabaseEveryListCallFails)
{
    // The id -1 stands for no scratch database and is set before the refresh. The calls must then
    // report failure, leave the presets 55 and -3 as they are, and keep the drawing current. For
    // ceNewObjectId the failure result is 0.
    kv::qvf::setScratchDatabase(-1);
    ceRefreshFrameIds();
    int32_t value = 55;
    EXPECT_EQ(cekput(1, 1, 1), 1);
    EXPECT_EQ(ceWorkListGet(1, 1, &value), 1);
    EXPECT_EQ(value, 55);
    int32_t n = -3, keys[1], values[1];
    EXPECT_EQ(ceWorkListDump(2, keys, values, 1, &n), 1);
    EXPECT_EQ(n, -3);
    EXPECT_EQ(ceNewObjectId(1), 0);
    EXPECT_EQ(current(), drawing_);
}

TEST_F(WorkLists, FrameIdsFollowTheCurrentDrawing)
{
    // The sheet kind of this drawing has "ST.用紙枠"; a second drawing has
    // its own.
    int32_t paperHere = 0;
    ASSERT_EQ(m_a5iqsi("ST.用紙枠", -1, &paperHere), 0);
    ceRefreshFrameIds();
    EXPECT_EQ(kv::qvf::frameCache().paper, paperHere);
    EXPECT_EQ(kv::qvf::frameCache().database, drawing_);

    // From here the second database is the current one, so the named sets created next belong to
    // it and the refresh caches its ids.
    kvtest::ScratchDatabase other(dir_.file("other"));
    int32_t paperThere = 0, openings = 0;
    m_a5cs("ST.用紙枠", -1, 2, &paperThere);
    m_a5cs("@@開口", 6, 2, &openings);
    ASSERT_GT(paperThere, 0);
    ceRefreshFrameIds();
    EXPECT_EQ(kv::qvf::frameCache().database, other.id());
    EXPECT_EQ(kv::qvf::frameCache().paper, paperThere);
    // A set the drawing does not have is cached as 0. The openings check after the switch back
    // shows the same: the id found in the second drawing must not linger for the first.
    EXPECT_EQ(kv::qvf::frameCache().range, 0);
    EXPECT_EQ(kv::qvf::frameCache().openings, openings);
    select(drawing_);
    ceRefreshFrameIds();
    EXPECT_EQ(kv::qvf::frameCache().paper, paperHere);
    EXPECT_EQ(kv::qvf::frameCache().openings, 0);
    // The second database is made current again before its object is destroyed at the end of the
    // test.
    select(other.id());
}

TEST_F(WorkLists, ExportSwitchesHaveTheirDefaultsAndIgnoreOtherNumbers)
{
    EXPECT_EQ(ceExportOptionGet(1), 1);
    EXPECT_EQ(ceExportOptionGet(2), 0);
    EXPECT_EQ(ceExportOptionGet(3), 1);
    ceExportOptionSet(3, 0);
    // Only known switch numbers are stored: setting 4 to 9 has no effect, and reading 4 or 0 gives
    // 0.
    ceExportOptionSet(4, 9);
    EXPECT_EQ(ceExportOptionGet(3), 0);
    EXPECT_EQ(ceExportOptionGet(4), 0);
    EXPECT_EQ(ceExportOptionGet(0), 0);
    // Through the table, under the shape edits' names.
    EXPECT_EQ(kv::qvf::api().ceOptionGet(3), 0);
}

TEST_F(WorkLists, PartTargetRefusesAnExistingPartAndLongNames)
{
    PartsApi parts = kv::parts::api();
    parts.abFindOrAddClass = [](const char*, int32_t, int32_t, int32_t* id) {
        *id = 1;
        return int32_t{0};
    };
    parts.abFindName = [](const char* name, int32_t length, int32_t* id) {
        *id = std::string(name, static_cast<size_t>(length)) == "DOOR" ? 88 : 0;
        return int32_t{0};
    };
    kv::lateTable<PartsApi>().install(&parts);
    int32_t set = 0;
    m_a5cs("部品ＤＢ", -1, 2, &set);
    ASSERT_GT(set, 0);

    char cls[257] = {}, part[257] = {};
    int32_t clsLength = -1, partLength = -1, record = -1;
    // An existing part is refused with 1 before a target is recorded. The getter then also gives 1
    // and leaves its outputs alone, as the -1 in record shows.
    EXPECT_EQ(ceImportPartTarget("CLS", 3, "DOOR", 4), 1);
    EXPECT_EQ(kv::qvf::partTarget().record, 0);
    EXPECT_EQ(ceImportPartTargetGet(cls, &clsLength, part, &partLength, &record), 1);
    EXPECT_EQ(record, -1);
    // One character too many: the 257-byte buffers above hold 256 characters and the closing zero.
    // The refusal has its own status 2, which is also left in azerr.
    const std::string longName(257, 'p');
    EXPECT_EQ(ceImportPartTarget("CLS", 3, longName.data(), 257), 2);
    EXPECT_EQ(azerr, 2);
    EXPECT_EQ(ceImportPartTarget("CLS", 3, "WINDOW", 6), 0);
    const auto& t = kv::qvf::partTarget();
    EXPECT_EQ(std::string(t.partName, static_cast<size_t>(t.partLength)), "WINDOW");
    EXPECT_EQ(std::string(t.className, static_cast<size_t>(t.classLength)), "CLS");
    ASSERT_GT(t.record, 0);
    // The record made for the new part must belong to the named set created above, so that set has
    // to exist before the target is given.
    EXPECT_EQ(m_a4gsop(t.record), set);
    ASSERT_EQ(ceImportPartTargetGet(cls, &clsLength, part, &partLength, &record), 0);
    EXPECT_STREQ(cls, "CLS");
    EXPECT_EQ(clsLength, 3);
    EXPECT_STREQ(part, "WINDOW");
    EXPECT_EQ(partLength, 6);
    EXPECT_EQ(record, t.record);
    kv::lateTable<PartsApi>().install(nullptr);
}

}  // namespace worklist_cases
