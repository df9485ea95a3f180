// The user-hatch store over a parts-database double (a name table) and a
// scratch drawing database for the figures hung on an entry; and the
// changed-table list.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "db/figureread.h"
#include "db/kindtables.h"
#include "db/relations.h"
#include "db/stream.h"
#include "figgen/services.h"
#include "figgen/userhatch.h"
#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "hlwad/stacks.h"
#include "hlwaz/status.h"
#include "parts/api.h"
#include "kvtest/database.h"
#include "kvtest/fresh.h"
#include "kvtest/tempdir.h"

namespace userhatch_cases {

using kv::db::makeHeader;

// The parts database: the names registered, in order, and the slot made
// current (0 none; slot 3 refused while refuseSlot).
std::map<std::string, int32_t> gNames;
// Each class request is kept as one line of text, name@kind slot N plus a suffix when the reserved
// argument is non-zero, so a single string comparison checks all four inputs.
std::vector<std::string> gClasses;
int32_t gSlot = 0;
bool gRefuseSlot = false;

class UserHatch : public kvtest::Fresh {
protected:
    void SetUp() override
    {
        Fresh::SetUp();
        m_adinit();
        gNames.clear();
        gClasses.clear();
        gSlot = 0;
        gRefuseSlot = false;
        PartsApi s{};
        s.abSelectDbSlot = [](int32_t slot) {
            if (gRefuseSlot) return int32_t{1};
            gSlot = slot;
            return int32_t{0};
        };
        s.abFindOrAddEntry = [](int32_t reserved, int32_t kind, const char* name, int32_t length, int32_t slot,
                                int32_t* id) {
            gClasses.push_back(std::string(name, size_t(length)) + "@" + std::to_string(kind) + " slot " +
                               std::to_string(slot) + (reserved ? " reserved allowed" : ""));
            *id = 1;
            return int32_t{0};
        };
        // An unknown name is not a failure here: the status is still 0 and the id is 0, so callers
        // have to look at the id.
        s.abFindName = [](const char* name, int32_t length, int32_t* id) {
            const auto it = gNames.find(std::string(name, size_t(length)));
            *id = it == gNames.end() ? 0 : it->second;
            return int32_t{0};
        };
        // The id is taken before the insertion, so the first name gets 100 and the second 101.
        // Registering CROSS twice would leave one map entry but change its id to 101, which the
        // check for 100 would show.
        s.abRegisterName = [](const char* name, int32_t length, int32_t* id) {
            *id = 100 + int32_t(gNames.size());
            gNames[std::string(name, size_t(length))] = *id;
            return int32_t{0};
        };
        kv::lateTable<PartsApi>().install(&s);
        bcChangedTables = BcChangedTables{};
    }
    void TearDown() override
    {
        kv::lateTable<PartsApi>().install(nullptr);
        Fresh::TearDown();
    }
};

TEST_F(UserHatch, ANameIsRegisteredOnceUnderTheHatchClassOfSlot3)
{
    int32_t id = 0;
    ASSERT_EQ(apUHatRegisterName("CROSS", 5, &id), 0);
    EXPECT_EQ(id, 100);
    EXPECT_EQ(gSlot, 3);
    ASSERT_EQ(gClasses.size(), 1u);
    EXPECT_EQ(gClasses[0], std::string("ハッチング") + "@1 slot 3 reserved allowed");
    int32_t again = 0;
    // The second entry point sees the name stored through the first. Status 4 marks the duplicate,
    // yet the id is still delivered.
    EXPECT_EQ(apUserHatchCreate("CROSS", 5, &again), 4);
    EXPECT_EQ(azerr, 4);
    EXPECT_EQ(again, 100) << "the existing entry";
    EXPECT_EQ(gNames.size(), 1u) << "the database changed";
    gRefuseSlot = true;
    EXPECT_EQ(apUHatRegisterName("DOTS", 4, &id), 3);
    EXPECT_EQ(gNames.size(), 1u);
    // Without a parts library nothing is registered.
    kv::lateTable<PartsApi>().install(nullptr);
    EXPECT_EQ(apUHatRegisterName("DOTS", 4, &id), 3);
}

TEST_F(UserHatch, TheChangedTableListKeepsEachKindOnce)
{
    // Both calls feed one list in first-seen order; the repeated 72 adds nothing and keeps its
    // place ahead of 75.
    bcNoteTableChange(72);
    bcAttrMarkHandOut(75);
    bcNoteTableChange(72);
    ASSERT_EQ(bcChangedTables.count, 2);
    EXPECT_EQ(bcChangedTables.kinds[0], 72);
    EXPECT_EQ(bcChangedTables.kinds[1], 75);
    // The 40 new kinds differ from 72 and 75, so 30 of them fill the list from 2 to 32 and the
    // last 10 are dropped.
    for (int32_t k = 0; k < 40; ++k) bcNoteTableChange(100 + k);
    EXPECT_EQ(bcChangedTables.count, 32) << "the list is full at 32";
    const double from[3] = {1, 2, 3};
    double to[3] = {};
    bcCopyWords(from, 3, to);
    EXPECT_EQ(to[2], 3);
}

class UserHatchStore : public UserHatch {
protected:
    // A fatal assertion in SetUp makes gtest skip the test body, but TearDown still runs.
    void SetUp() override
    {
        UserHatch::SetUp();
        ASSERT_EQ(a7ReadTypeTables(KV_KIND_TABLES_SHIPPED, -1), 0);
        db_ = std::make_unique<kvtest::ScratchDatabase>(dir_.file("d"));
        ASSERT_EQ(b4DbInit(), 0);
        ASSERT_EQ(m_a4cd(&entry_), 0);
    }
    void TearDown() override
    {
        // The library lets go of the database before the scratch object is destroyed, the reverse
        // of SetUp.
        b4DbTerm();
        db_.reset();
        UserHatch::TearDown();
    }
    static int32_t relationOf(const char* name)
    {
        int32_t rel = 0, partner = 0;
        b4RelByName(name, int32_t(std::strlen(name)), &rel, &partner);
        return rel;
    }
    // The segment stored in the figure, wherever the reader's settings put
    // it (a composite wrapper, attribute records).
    static std::vector<double> read(int32_t figure)
    {
        // On a failed read or no match the result is empty, so the callers' at(4) throws and fails
        // the test instead of reading out of bounds.
        std::vector<double> out(100);
        int32_t n = 0, cursor = 0;
        if (a7ReadFigure(figure, out.data(), 100, &n, &cursor) != 0) return {};
        // The scan moves by one word, not by element, so it also finds a segment nested in a
        // wrapper. A match needs its header and six values inside n: with n = 9, at runs from 0 to
        // 2.
        for (int32_t at = 0; at + 7 <= n; ++at) {
            const double* h = &out[size_t(at)];
            if (kv::db::headerCode32(h) == 5 && kv::db::headerCount(h) == 6) return {h, h + 7};
        }
        return {};
    }
    // Declared before db_, so the directory is destroyed after the database whose file lies in it.
    kvtest::TempDir dir_;
    std::unique_ptr<kvtest::ScratchDatabase> db_;
    int32_t entry_ = 0;
};

TEST_F(UserHatchStore, ANewEntryGetsTwoLinkedFiguresAndAnOldOneIsRewrittenInPlace)
{
    // Word 0 is the header and words 1 to 6 the values, so index 4 (100 here, 10 in the pattern)
    // tells the two stored figures apart.
    const double frame[7] = {makeHeader(5, 6), 0, 0, 0, 100, 100, 0};
    const double pattern[7] = {makeHeader(5, 6), 0, 0, 0, 10, 0, 0};
    int32_t flag = 0;
    ASSERT_EQ(apUHatStoreFigures(entry_, pattern, 7, frame, &flag), 0);
    const int32_t box = m_a4sf1(entry_, relationOf("ＢＯＸ子"));
    const int32_t figure = m_a4sf1(entry_, relationOf("図形子"));
    ASSERT_GT(box, 0);
    ASSERT_GT(figure, 0);
    EXPECT_NE(box, figure);
    EXPECT_DOUBLE_EQ(read(box).at(4), 100);
    EXPECT_DOUBLE_EQ(read(figure).at(4), 10);
    // Only word 4 differs from the first pattern, 20 instead of 10; reading 20 under the unchanged
    // record number shows that the content was replaced and no new figure was linked.
    const double pattern2[7] = {makeHeader(5, 6), 0, 0, 0, 20, 0, 0};
    flag = 0;
    ASSERT_EQ(apUserHatchStore(entry_, pattern2, 7, frame, &flag), 0);
    EXPECT_EQ(m_a4sf1(entry_, relationOf("図形子")), figure) << "rewritten in place";
    EXPECT_EQ(m_a4sf1(entry_, relationOf("ＢＯＸ子")), box);
    EXPECT_DOUBLE_EQ(read(figure).at(4), 20);
}

}  // namespace userhatch_cases
