// Variable store: slot layout, levels, constants, lookups.
#include <algorithm>
#include <array>
#include "harness.h"

using namespace cltest;

namespace {

// The status is dropped: a declaration that fails leaves 0 here, and a name that exists already
// gives the descriptor of the earlier variable. Kind 1 is INT, kind 3 REAL8.
int32_t declare(const char* name, int32_t kind)
{
    int32_t d = 0;
    acDeclareNumber(name, static_cast<int32_t>(std::strlen(name)), kind, &d);
    return d;
}
// A descriptor number is the 1-based position of its kind word in the descriptor area, so index d
// - 1 reads the kind and index d the slot after it.
int32_t slotOfDescriptor(int32_t d) { return acDescriptorArea()[d]; }
// Takes all four free counts at once, so that comparing two results shows whether an operation
// used or leaked room in any area.
std::array<int32_t, 4> freeSpace()
{
    std::array<int32_t, 4> f{};
    acFreeSpace(f.data());
    return f;
}

using VariableStore = Fresh;

TEST_F(VariableStore, CommonValuesAreTakenFromTheTopWithAlignedReals)
{
    // REAL8 words 9999-10000 (unit 5000), INT word 9998, REAL8 words 9995-9996.
    EXPECT_EQ(slotOfDescriptor(declare("A", 3)), 5000);
    // Slots count in the unit of their kind: INT slots are words, REAL8 slot u covers words 2u - 1
    // and 2u. With word 9998 taken, unit 4999 (words 9997-9998) is no longer free, so C drops to
    // unit 4998 and word 9997 stays unused.
    EXPECT_EQ(slotOfDescriptor(declare("B", 1)), 9998);
    EXPECT_EQ(slotOfDescriptor(declare("C", 3)), 4998);
}

TEST_F(VariableStore, LocalValuesBeginAfterTheLevelMark)
{
    ASSERT_EQ(acOpenLocalLevel(), 0);
    ASSERT_EQ(acDeclareLocal(), 0);
    // The mark takes word 2: INT word 3, REAL8 words 5-6 (unit 3), REAL8 words 7-8.
    EXPECT_EQ(slotOfDescriptor(declare("D", 1)), 3);
    // The same number as D's slot, but no overlap: D is word 3, E is unit 3, words 5-6. Word 4 is
    // passed over for alignment.
    EXPECT_EQ(slotOfDescriptor(declare("E", 3)), 3);
    EXPECT_EQ(slotOfDescriptor(declare("F", 3)), 4);
}

TEST_F(VariableStore, RedeclarationKeepsTheFirstVariable)
{
    const int32_t first = declare("X", 1);
    int32_t again = 0;
    // Result 1 reports that the name exists. The REAL8 kind asked for is ignored, and the kind
    // word checked below still says INT.
    EXPECT_EQ(acDeclareNumber("X", 1, 3, &again), 1);
    EXPECT_EQ(again, first);
    EXPECT_EQ(acDescriptorArea()[first - 1], 1);

    // LOCAL of a common name yields the common variable.
    acDeclareLocal();
    acOpenLocalLevel();
    EXPECT_EQ(acDeclareNumber("X", 1, 3, &again), 1);
    EXPECT_EQ(again, first);
}

TEST_F(VariableStore, LevelsHideAndRestoreLocals)
{
    acDeclareLocal();
    acOpenLocalLevel();
    const int32_t outer = declare("X", 1);
    acOpenLocalLevel();
    const int32_t inner = declare("X", 1);  // enclosing levels are not searched
    EXPECT_NE(inner, outer);
    EXPECT_EQ(descriptorOf("X"), inner);
    EXPECT_EQ(acCloseLocalLevel(), 0);
    EXPECT_EQ(descriptorOf("X"), outer);
    acCloseLocalLevel();
    EXPECT_EQ(descriptorOf("X"), 0);
    // With no level open, closing changes nothing.
    const auto before = freeSpace();
    EXPECT_EQ(acCloseLocalLevel(), 0);
    EXPECT_EQ(freeSpace(), before);
}

TEST_F(VariableStore, OpeningAtAnEvenEndSkipsOneWordOnce)
{
    acDeclareLocal();
    declare("P", 1);
    declare("Q", 1);  // numeric words 1-2, descriptor words 1-4
    const auto before = freeSpace();
    acOpenLocalLevel();
    acCloseLocalLevel();
    const auto once = freeSpace();
    // The level mark goes on an even word: with words 1-2 in use, word 3 is skipped and the mark
    // takes word 4. Closing gives back the mark but not the skipped word, so each of these counts
    // ends one lower.
    EXPECT_EQ(once[1], before[1] - 1);
    EXPECT_EQ(once[2], before[2] - 1);
    // The end is now odd, so the second opening has nothing to skip and the counts come back
    // unchanged.
    acOpenLocalLevel();
    acCloseLocalLevel();
    EXPECT_EQ(freeSpace(), once);
}

TEST_F(VariableStore, ConstantsAreSharedByValueAndKind)
{
    const int32_t five = 5;
    const double fiveReal = 5.0;
    int32_t a = 0, b = 0, c = 0;
    EXPECT_EQ(acDeclareNumberConstant(&five, 1, &a), 0);
    EXPECT_EQ(acDeclareNumberConstant(&five, 1, &b), 1);
    EXPECT_EQ(a, b);
    EXPECT_EQ(acDeclareNumberConstant(&fiveReal, 3, &c), 0);
    EXPECT_NE(a, c);

    EXPECT_EQ(acDeclareTextConstant("ABCDEFGHIJ", 10, &a), 0);
    EXPECT_EQ(acDeclareTextConstant("ABCDEFGHIJ", 10, &b), 1);
    EXPECT_EQ(a, b);
    EXPECT_EQ(acDeclareTextConstant("ABCDEFGHIJK", 11, &a), 0);
    // A text of 10 characters is shared, one of 11 is not: the repeat is stored again and gets its
    // own descriptor.
    EXPECT_EQ(acDeclareTextConstant("ABCDEFGHIJK", 11, &b), 0);
    EXPECT_NE(a, b);
    EXPECT_EQ(std::string(acTextArea() + slotOfDescriptor(b) - 1, 11), "ABCDEFGHIJK");
}

// Entries have a fixed width, here 2, and positions count from 1. Result 0 is a single match, 1
// several and 2 none. Only the key's length is compared, so "A" finds "AA"; a key above every
// entry gives the position after the last, 5.
TEST(FindName, HalvingSearchReportsDuplicatesAndInsertionPoints)
{
    const char table[] = "AABBBBCC";
    struct Case { const char* key; int32_t keyLength, result, position; };
    const Case cases[] = {
        {"BB", 2, 1, 2},  // two matches: the lowest
        {"AA", 2, 0, 1},
        {"CC", 2, 0, 4},
        {"BC", 2, 2, 4},  // miss: first entry after the key
        {"ZZ", 2, 2, 5},
        {"A", 1, 0, 1},
    };
    for (const auto& c : cases) {
        int32_t position = 0;
        EXPECT_EQ(acFindName(table, 2, 1, 4, c.key, c.keyLength, &position), c.result) << c.key;
        EXPECT_EQ(position, c.position) << c.key;
    }
    int32_t position = 0;
    EXPECT_EQ(acFindName(table, 2, 0, 0, "AA", 2, &position), 2);
}

TEST_F(VariableStore, HostLookupIsExactAndSkipsLabels)
{
    const int32_t d = declare("PASSW", 1);
    acNumericArea()[slotOfDescriptor(d) - 1] = 58293047;
    int32_t found = 0;
    EXPECT_EQ(acLookupVariable("PASS", &found), 1);
    EXPECT_EQ(acLookupVariable("PASSW", &found), 0);
    EXPECT_EQ(found, d);
    // The lock is open while the variable PASSW holds the lock value in force, so changing either
    // side closes it.
    EXPECT_EQ(acPartsLockOpen(), 1);
    acSetPartsLockValue(12345678);
    EXPECT_EQ(acPartsLockOpen(), 0);
    acSetPartsLockValue(58293047);

    int32_t label = 0;
    acDeclareLabel("L1", 2, &label);
    EXPECT_EQ(acLookupVariable("L1", &found), 3);
    void* address = nullptr;
    EXPECT_EQ(acVariableAddress("PASSW", &address), 0);
    // This index suits an INT slot, which counts words; a REAL8 slot u would begin at index 2u -
    // 2.
    EXPECT_EQ(address, acNumericArea() + slotOfDescriptor(d) - 1);
}

TEST_F(VariableStore, PartsLockIsClosedWithoutThePassword)
{
    EXPECT_EQ(acPartsLockOpen(), 0);
}

TEST_F(VariableStore, ElementSlotsVaryTheFirstSubscriptFastest)
{
    const int32_t dims[] = {4, 5};
    int32_t d = 0;
    ASSERT_EQ(acDeclareNumericArray("A", 1, 6, 2, dims, &d), 0);
    const int32_t s = slotOfDescriptor(d);
    struct Case { int32_t i, j, result, offset; };
    // The offset is (i - 1) + 4 x (j - 1): (2, 3) gives 1 + 8 = 9 and (4, 5) gives 3 + 16 = 19. A
    // subscript below 1 or above its dimension gives result 4.
    const Case cases[] = {{2, 3, 0, 9}, {1, 1, 0, 0}, {4, 5, 0, 19}, {5, 1, 4, 0}, {1, 6, 4, 0}, {0, 1, 4, 0}};
    for (const auto& c : cases) {
        const int32_t subscripts[] = {c.i, c.j};
        int32_t slot = 0;
        EXPECT_EQ(acNumericElementSlot("A", subscripts, &slot), c.result);
        if (c.result == 0) {
            EXPECT_EQ(slot, s + c.offset);
        }
    }
    const int32_t five[] = {5};
    ASSERT_EQ(acDeclareTextArray("T", 1, 8, 1, five, &d), 0);
    int32_t position = 0, length = 0;
    const int32_t three[] = {3};
    EXPECT_EQ(acTextElementSlot("T", three, &position, &length), 0);
    // Two elements of 8 characters precede element 3, hence 16.
    EXPECT_EQ(position, slotOfDescriptor(d) + 16);
    EXPECT_EQ(length, 8);
    EXPECT_EQ(acNumericElementSlot("T", three, &position), 2);
}

TEST_F(VariableStore, FailedDeclarationTakesNoRoomAnywhere)
{
    const int32_t all[] = {kClNumericWords};
    int32_t d = 0;
    ASSERT_EQ(acDeclareNumericArray("BIG", 3, 6, 1, all, &d), 0);
    const auto before = freeSpace();
    EXPECT_EQ(acDeclareNumber("Z", 1, 1, &d), 2);
    EXPECT_EQ(d, 0);
    // Comparing all the counts also catches a descriptor or name entry left behind when the value
    // finds no room.
    EXPECT_EQ(freeSpace(), before);
    EXPECT_EQ(descriptorOf("Z"), 0);

    // A level cannot open in the full numeric area: none opens at all.
    EXPECT_EQ(acOpenLocalLevel(), 1);
    EXPECT_EQ(acLocalLevelCount(), 0);
    EXPECT_EQ(freeSpace(), before);
}

TEST_F(VariableStore, VariableLookupComparesTwelveBytesCommonFirst)
{
    const int32_t longName = declare("ABCDEFGHIJKLMNO", 1);
    int32_t d = 0;
    EXPECT_EQ(acFindVariable("ABCDEFGHIJKLXYZ", 15, &d), 0);
    EXPECT_EQ(d, longName);
    // Only names that agree in their first 12 bytes are equal; a shorter name does not match as a
    // prefix.
    EXPECT_EQ(acFindVariable("ABCDEFGHIJK", 11, &d), 1);

    const int32_t common = declare("V", 1);
    acDeclareLocal();
    acOpenLocalLevel();
    // The name goes local only by the store's own rule (it exists: common).
    EXPECT_EQ(acFindVariable("V", 1, &d), 0);
    EXPECT_EQ(d, common);
}

TEST_F(VariableStore, UsageRecordNotesEachVariableOnce)
{
    acSetUsageTrace(1);
    for (const char* name : {"U1", "U2", "U3"}) declare(name, 1);
    int32_t d = 0;
    for (int i = 0; i < 3; ++i) acFindVariable("U1", 2, &d);
    acFindVariable("U2", 2, &d);
    acFindVariable("U3", 2, &d);
    int32_t used[2], count = 0;
    // Result 1 says the buffer was too small; the count is still the full number of variables
    // noted, with U1's three lookups counted once.
    EXPECT_EQ(acGetUsedVariables(used, 2, &count), 1);
    EXPECT_EQ(count, 3);
    for (int i = 0; i < 120; ++i) {
        const std::string name = "W" + std::to_string(i);
        declare(name.c_str(), 1);
        acFindVariable(name.c_str(), static_cast<int32_t>(name.size()), &d);
    }
    int32_t all[200];
    EXPECT_EQ(acGetUsedVariables(all, 200, &count), 0);
    // The record stops at 100 variables, although 123 different names were looked up, and the call
    // still succeeds.
    EXPECT_EQ(count, 100);
}

TEST_F(VariableStore, LevelDescriptorsCopyInNameOrder)
{
    acDeclareLocal();
    acOpenLocalLevel();
    const int32_t x = declare("X", 1);
    int32_t s = 0;
    acDeclareText("S", 1, 4, &s);
    int32_t buffer[8], count = 0;
    EXPECT_EQ(acgvi(buffer, 8, &count), 0);
    ASSERT_EQ(count, 5);
    // S comes first by name though declared second, with three descriptor words; X follows with
    // two, its kind and slot.
    const int32_t expected[] = {4, slotOfDescriptor(s), 4, 1, slotOfDescriptor(x)};
    EXPECT_TRUE(std::equal(expected, expected + 5, buffer));
    EXPECT_EQ(acgvi(buffer, 3, &count), 0);
    // A buffer too small shows only in the sign: the status stays 0 and the count is the negated
    // number of words needed.
    EXPECT_EQ(count, -5);
}

TEST_F(VariableStore, ClosingALevelForgetsItsConstants)
{
    acDeclareLocal();
    acOpenLocalLevel();
    const int32_t seven = 7;
    int32_t c = 0;
    EXPECT_EQ(acDeclareNumberConstant(&seven, 1, &c), 0);
    acCloseLocalLevel();
    acOpenLocalLevel();
    // The constant's word is reused by a variable, which is not a constant.
    const int32_t v = declare("N", 1);
    EXPECT_EQ(slotOfDescriptor(v), slotOfDescriptor(c));
    // Result 0 means a new constant was made. Had the old entry outlived its level, this would
    // return 1 and hand out the word that now belongs to N.
    EXPECT_EQ(acDeclareNumberConstant(&seven, 1, &c), 0);
}

}  // namespace
