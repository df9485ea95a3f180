// The current part: its parameter record loaded as the variables of a local
// level and written back, the door and window key states carried between
// parts, placements and damaged records.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "cmdlang/varstore.h"
#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "hlwaz/status.h"
#include "parts/current.h"
#include "parts/names.h"
#include "parts/params.h"
#include "parts/slots.h"
#include "parts_fixture.h"

namespace {

using Words = std::vector<int32_t>;

// INT variables of a parameter record: names, values and an optional display table.
struct Variables {
    // Given in the order a test finds natural; paramRecord sorts them before the record is built,
    // so a position here isn't the position in the record.
    std::vector<std::string> names;
    Words values;
    Words tail;  // words after the values
};

using partstest::nameWords;

// Fixture that starts each test with no leftover variables and knows how many local levels were
// open beforehand, so a test can tell whether a selection opened or closed one.
class Current : public partstest::Drawing {
protected:
    void SetUp() override
    {
        Drawing::SetUp();
        acResetVariables();
        ASSERT_EQ(abSelectDbSlot(1), 0);
        // The baseline: tests compare against levels_ + 1 or levels_ rather than a fixed number.
        // It's taken after the reset, which could otherwise change the count.
        levels_ = acLocalLevelCount();
    }
    void TearDown() override
    {
        // Ends the current part while the drawing still exists, because a new selection writes the
        // previous part's variables into its record.
        abSelectPart(0);
        Drawing::TearDown();
    }
    // Uses EXPECT rather than ASSERT because gtest's ASSERT macros can only return from void
    // functions. On a failed registration the caller gets whatever p holds, 0 at the start.
    static int32_t part(const char* cls, const std::string& name)
    {
        int32_t c = 0, p = 0;
        EXPECT_EQ(abFindOrAddEntry(1, 1, cls, -1, 1, &c), 0);
        EXPECT_EQ(abRegisterName(name.data(), int32_t(name.size()), &p), 0);
        return p;
    }
    // The record laid out as the header says: names, descriptors, values, tail.
    // The names are byName as a level keeps them; ordered adds a display
    // order that shows them as given.
    static int32_t paramRecord(int32_t p, const Variables& given, bool ordered = false)
    {
        Variables v = given;
        const int32_t n = int32_t(v.names.size());
        std::vector<int32_t> byName(static_cast<size_t>(n));
        for (int32_t i = 0; i < n; ++i) byName[size_t(i)] = i;
        // Sorts positions instead of names, so values and display order can follow the same
        // permutation. Names compare as the bytes of their first three words. With {幅, 奥行} and
        // {600, 300}, 奥行 sorts first, byName becomes {1, 0} and the values become {300, 600}.
        std::sort(byName.begin(), byName.end(), [&](int32_t a, int32_t b) {
            const Words x = nameWords(given.names[size_t(a)]), y = nameWords(given.names[size_t(b)]);
            return std::memcmp(x.data(), y.data(), 12) < 0;
        });
        for (int32_t i = 0; i < n; ++i) {
            v.names[size_t(i)] = given.names[size_t(byName[size_t(i)])];
            if (size_t(byName[size_t(i)]) < given.values.size())
                v.values[size_t(i)] = given.values[size_t(byName[size_t(i)])];
        }
        // Replaces any tail the caller gave with a display table: a name count, the names as
        // given, an order count, then the order itself.
        if (ordered) {
            v.tail = {n};
            for (const std::string& name : given.names) {
                const Words w = nameWords(name);
                v.tail.insert(v.tail.end(), w.begin(), w.end());
            }
            v.tail.push_back(n);
            // Each order entry is the 1-based place in the sorted record of the i-th given name,
            // hence the inverse lookup in byName. For byName {1, 0} the entries are 2, 1.
            for (int32_t i = 0; i < n; ++i)
                v.tail.push_back(int32_t(std::find(byName.begin(), byName.end(), i) - byName.begin()) + 1);
        }
        return partstest::intParamRecord(p, v.names, v.values, v.tail);
    }
    static int32_t intVar(const char* name)
    {
        void* a = nullptr;
        // The -9999 stands for a variable that can't be found, so the comparison in the test fails
        // with a visible value instead of reading through a null address.
        if (acVariableAddress(name, &a) != 0 || a == nullptr) return -9999;
        int32_t v = 0;
        std::memcpy(&v, a, 4);
        return v;
    }
    // Changes the variable in place; nothing reaches the record until the next selection. A failed
    // lookup returns from this helper only, and the test goes on.
    static void setIntVar(const char* name, int32_t value)
    {
        void* a = nullptr;
        ASSERT_EQ(acVariableAddress(name, &a), 0);
        std::memcpy(a, &value, 4);
    }
    int32_t levels_ = 0;
};

TEST_F(Current, TheRecordBecomesVariablesAndIsWrittenBackOnTheNextSelection)
{
    const int32_t p = part("棚", "本棚");
    const int32_t r = paramRecord(p, {{"幅", "高さ", "段数"}, {900, 1800, 5}, {}});
    ASSERT_EQ(abSelectPart(p), 0);
    EXPECT_EQ(abCurrentPart, p);
    EXPECT_EQ(std::string(abCurrentPartName, std::strlen("本棚")), "本棚");
    EXPECT_EQ(abCurrentPartKind, 1);
    EXPECT_EQ(kv::parts::currentParams().count, 3);
    EXPECT_EQ(acLocalLevelCount(), levels_ + 1);
    // Selecting leaves declarations in common mode, so the test must switch to local before it can
    // look up the part's variables.
    EXPECT_EQ(acLocalMode(), 0);
    acDeclareLocal();
    EXPECT_EQ(intVar("高さ"), 1800);
    setIntVar("段数", 7);
    acDeclareCommon();

    // The same part again: the edited value goes to the record and comes back.
    ASSERT_EQ(abSelectPart(p), 0);
    // Data words count from 1. Three names of 3 words fill words 9 to 17, three descriptors of 2
    // words fill 18 to 23, and the values start at 24, so the second value is word 25.
    const int32_t valueWord = 9 + 9 + 6 + 1;  // 段数 sorts second
    EXPECT_EQ(m_a4gd(r, valueWord), 7);
    acDeclareLocal();
    EXPECT_EQ(intVar("段数"), 7);
    acDeclareCommon();

    ASSERT_EQ(abSelectPart(0), 0);
    EXPECT_EQ(abCurrentPart, 0);
    EXPECT_EQ(abCurrentPartKind, 0);
    EXPECT_EQ(acLocalLevelCount(), levels_);
}

TEST_F(Current, PlainAndFigureParameterPartsLoadNoVariables)
{
    const int32_t plain = part("机", "机A");
    ASSERT_EQ(abSelectPart(plain), 0);
    EXPECT_EQ(abCurrentPart, plain);
    EXPECT_EQ(abCurrentPartKind, 0);
    EXPECT_EQ(acLocalLevelCount(), levels_);

    // This parameter yields kind 2 instead of the kind 1 of a variable record, and no level is
    // opened for it.
    const int32_t figure = part("机", "机B");
    int32_t number = 0;
    ASSERT_EQ(abAddParamAuto(figure, "色", 2, 25, 74, 12, &number), 0);
    ASSERT_EQ(m_a4gci3(figure), 1);
    ASSERT_EQ(abSelectPart(figure), 0);
    EXPECT_EQ(abCurrentPartKind, 2);
    EXPECT_EQ(acLocalLevelCount(), levels_);
}

TEST_F(Current, ADoorAfterAWindowTakesTheDoorKeysAndKeepsTheWindows)
{
    const int32_t window = part("窓", "引違い窓");
    paramRecord(window, {{"幅", "高さ", "厚さD"}, {1600, 1100, 70}, {}}, true);
    const int32_t door = part("扉", "片開き扉");
    paramRecord(door, {{"幅", "高さ"}, {800, 2000}, {}}, true);
    DoorWindowKeys[2] = 2;  // door width
    DoorWindowKeys[3] = 3;  // door height

    ASSERT_EQ(abSelectPart(window), 0);
    EXPECT_EQ(DoorWindowKind, 2);
    // Held by reference, so the later checks see what each following selection puts into the same
    // object.
    kv::parts::CurrentParams& params = kv::parts::currentParams();
    EXPECT_EQ(params.keys[0], 3);
    EXPECT_EQ(params.keys[1], 3);
    EXPECT_EQ(params.keys[2], 1);
    params.keys[0] = 2;  // the parameter table changed them
    params.keys[1] = 1;

    ASSERT_EQ(abSelectPart(door), 0);
    EXPECT_EQ(DoorWindowKind, 1);
    EXPECT_EQ(params.keys[0], 2);
    // The door has two parameters, yet key 3 comes through as it was preset: loading doesn't limit
    // keys to the parameter count.
    EXPECT_EQ(params.keys[1], 3);
    // Leaving the window stored its edited keys 2 and 1 in entries 4 and 5, apart from the door's
    // entries 2 and 3. Selecting the window again reads them back.
    EXPECT_EQ(DoorWindowKeys[4], 2);
    EXPECT_EQ(DoorWindowKeys[5], 1);

    ASSERT_EQ(abSelectPart(window), 0);
    EXPECT_EQ(params.keys[0], 2);
    EXPECT_EQ(params.keys[1], 1);
}

TEST_F(Current, MoreThan100VariablesAreRefusedAndTheLevelClosesNextTime)
{
    const int32_t p = part("棚", "大棚");
    Variables v;
    for (int32_t i = 1; i <= 101; ++i) {
        char name[8];
        std::snprintf(name, sizeof name, "v%03d", i);  // byName as the level keeps them
        v.names.push_back(name);
        v.values.push_back(i);
    }
    paramRecord(p, v);
    EXPECT_EQ(abSelectPart(p), 6010);
    // The refusal comes after the level was opened and leaves it open; the next selection has to
    // close it.
    EXPECT_EQ(acLocalLevelCount(), levels_ + 1);
    ASSERT_EQ(abSelectPart(0), 0);
    EXPECT_EQ(acLocalLevelCount(), levels_);
}

TEST_F(Current, APlacementGivesItsValuesAndTheRecordTheMissingOnes)
{
    const int32_t p = part("棚", "吊棚");
    paramRecord(p, {{"幅", "奥行"}, {600, 300}, {}});
    int32_t placed = 0;
    ASSERT_EQ(m_a4cd(&placed), 0);
    m_a4pdsz(placed, 37);  // room for one value only
    // Word 5 of a placement names its part and word 37 holds the first value, so a size of 37
    // leaves the second variable to the record.
    m_a4pd(placed, 5, p);
    m_a4pd(placed, 37, 450);
    ASSERT_EQ(abSelectPlacedPart(placed), 0);
    EXPECT_EQ(abCurrentPart, p);
    acDeclareLocal();
    EXPECT_EQ(intVar("奥行"), 450);  // the first variable as the record orders them
    EXPECT_EQ(intVar("幅"), 600);
    acDeclareCommon();

    // A placement too short to name its part only ends the previous one.
    int32_t tiny = 0;
    ASSERT_EQ(m_a4cd(&tiny), 0);
    m_a4pdsz(tiny, 3);
    EXPECT_EQ(abSelectPlacedPart(tiny), 0);
    EXPECT_EQ(abCurrentPart, 0);
    EXPECT_EQ(acLocalLevelCount(), levels_);
}

TEST_F(Current, TheDisplayTableRenamesAndOrdersTheParameters)
{
    const int32_t p = part("棚", "飾棚");
    Words tail = {1};
    const Words shown = nameWords("横幅");
    tail.insert(tail.end(), shown.begin(), shown.end());
    // After the single shown name come the order count 2 and the order 2, 1: the second variable
    // is shown first and takes the name 横幅.
    tail.insert(tail.end(), {2, 2, 1});
    paramRecord(p, {{"a", "b"}, {10, 20}, tail});
    ASSERT_EQ(abSelectPart(p), 0);
    const kv::parts::CurrentParams& params = kv::parts::currentParams();
    ASSERT_EQ(params.count, 2);
    EXPECT_EQ(std::string(params.names[0], std::strlen("横幅")), "横幅");
    int32_t extent[8] = {};
    acLocalLevelExtent(extent);
    // extent[0] is the 1-based index of the level's first variable, so as a 0-based subscript it
    // reaches the second one, and extent[0] - 1 the first.
    EXPECT_EQ(params.descriptors[0], acNameIndex()[extent[0]]);  // variable 2
    EXPECT_EQ(params.descriptors[1], acNameIndex()[extent[0] - 1]);
}

TEST_F(Current, DamageIsRefusedWithAStatus)
{
    struct Case {
        const char* what;
        int32_t word;  // data word to overwrite, 0 the display table count
        int32_t value;
        int32_t status;
    };
    for (const Case c :
         {Case{"no names", 2, 0, 3009}, Case{"names past the data", 2, 40, 3009},
          Case{"descriptor of no kind", 15, 99, 3009}, Case{"descriptor words short", 4, 3, 3009},
          Case{"an array of huge extents", 0, 0, 3009}, Case{"display order out of range", -1, 0, 3009}}) {
        // A name of its own for each case keeps the damage of one record away from the next.
        const int32_t p = part("棚", std::string("壊れ") + c.what);
        Variables v{{"a", "b"}, {1, 2}, {}};
        // No shown names, then one order entry, 5, where only variables 1 and 2 exist.
        if (c.word == -1) v.tail = {0, 1, 5};
        const int32_t r = paramRecord(p, v);
        if (c.word > 0) m_a4pd(r, c.word, c.value);
        if (c.word == 0) {
            // The second descriptor an INT array of 2 extents of 100000.
            const Words d = {1, 0, 6, 0, 2, 100000, 100000};
            // Word 4 counts descriptor words. Two plain descriptors take 4; with the array's five
            // words the total is 2 + 5 = 7. The extents multiply to 10,000,000,000, which doesn't
            // fit in 32 bits.
            m_a4pd(r, 4, 7);
            Words data(size_t(m_a4gdsz(r)));
            int32_t got = 0;
            m_a4gdn(r, 1, int32_t(data.size()), data.data(), &got);
            // Index 14 is word 15, just after the 8 header words and two names of 3 words.
            data.erase(data.begin() + 14, data.begin() + 18);
            data.insert(data.begin() + 14, d.begin(), d.end());
            // The descriptors grew by 3 words, so these two header words move by the same amount
            // to keep the rest of the record consistent.
            data[4] += 3;
            data[6] += 3;
            m_a4pdn(r, 1, int32_t(data.size()), data.data());
            m_a4pdsz(r, int32_t(data.size()));
        }
        EXPECT_EQ(abSelectPart(p), c.status) << c.what;
        // Checks that a refused part can still be deselected and leaves no level behind, whichever
        // step refused it.
        ASSERT_EQ(abSelectPart(0), 0) << c.what;
        EXPECT_EQ(acLocalLevelCount(), levels_) << c.what;
    }
    int32_t orphan = 0;
    ASSERT_EQ(m_a4cd(&orphan), 0);
    // An element that was created but never registered as a part gets a different status from a
    // damaged record.
    EXPECT_EQ(abSelectPart(orphan), 11);
}

TEST_F(Current, LoadingAsksForLocalDeclarationsAndARecord)
{
    // No record is passed here either, yet the answer is 1 for the common mode; status 2 appears
    // once local declarations are on.
    EXPECT_EQ(abLoadParamVars(nullptr, 0, 1), 1);
    acDeclareLocal();
    EXPECT_EQ(abLoadParamVars(nullptr, 0, 0), 2);
    acDeclareCommon();
}

}  // namespace
