// Options, keys and current keys: the stored form, editing with undo, the
// banks and the switch.
#include <cstring>
#include <string>
#include <vector>

#include "accessdb.h"
#include "db/options.h"
#include "hlwa4/variable.h"

namespace options_cases {

using accesstest::AccessDatabase;
using Words = std::vector<int32_t>;

// The option store is shared by the whole process and not tied to one database, so it is reset on
// both sides of a test to keep options from leaking into the next one.
class Options : public AccessDatabase {
protected:
    void SetUp() override
    {
        AccessDatabase::SetUp();
        kv::db::resetOptionStore();
    }
    void TearDown() override
    {
        // The store is emptied while the test's databases still exist; the base class takes those
        // down afterwards.
        kv::db::resetOptionStore();
        AccessDatabase::TearDown();
    }
    // True only if the variable holds exactly two words. ids[0] is then the record of current keys
    // and ids[1] the record of the option list.
    static bool stored(int32_t ids[2])
    {
        int32_t key[2], got = 0;
        std::memcpy(key, "OPTION  ", 8);
        return m_a4gvlp(1, 0, key, 2, ids, 2, &got) == 0 && got == 2;
    }
    static int32_t create(int32_t n, const std::string& name)
    {
        return b4OptCreate(n, name.data(), static_cast<int32_t>(name.size()));
    }
    static int32_t addKey(int32_t n, int32_t k, const std::string& text = "")
    {
        return b4OptKeyAdd(n, k, text.data(), static_cast<int32_t>(text.size()));
    }
    // Copies the characters as they lie in memory, so the comparison with stored text does not
    // depend on byte order. The parameter type admits just literals of four characters plus the
    // closing zero.
    static int32_t word(const char (&four)[5])
    {
        int32_t w = 0;
        std::memcpy(&w, four, 4);
        return w;
    }
};

TEST_F(Options, ADrawingWithoutOptionsLoadsEmptyAndGetsBothRecordsAtSave)
{
    ASSERT_EQ(b4OptLoad(), 0);
    EXPECT_EQ(kv::db::optionStoreState().optionCount, 0);
    EXPECT_EQ(kv::db::optionStoreState().optionCapacity, 100);
    int32_t ids[2] = {};
    EXPECT_FALSE(stored(ids));
    // Saving with 1 writes the store and keeps it loaded. Both records are created even when there
    // is nothing to put in them, and stay empty.
    ASSERT_EQ(b4term(1), 0);
    ASSERT_TRUE(stored(ids));
    EXPECT_EQ(m_a4gcc(ids[0]), 11);
    EXPECT_EQ(m_a4gcc(ids[1]), 11);
    EXPECT_TRUE(data(ids[0]).empty());
    EXPECT_TRUE(data(ids[1]).empty());
}

TEST_F(Options, TheStoredListHoldsEachOptionWithItsLength)
{
    ASSERT_EQ(create(5, "ABCD"), 0);          // a name of 4 bytes: one word
    ASSERT_EQ(addKey(5, 1), 0);               // no text: 2 words
    ASSERT_EQ(addKey(5, 2, "xyzzy"), 0);      // 5 bytes: 2 words, blank-filled
    ASSERT_EQ(create(9, "Q"), 0);
    // Option 9 has no keys at all, yet 4 is accepted: the current key is not checked against the
    // option's own keys here.
    ASSERT_EQ(b4OptSetCurrent(9, 4), 0);
    ASSERT_EQ(b4OptSetCurrent(5, 2), 0);
    ASSERT_EQ(b4term(1), 0);
    int32_t ids[2] = {};
    ASSERT_TRUE(stored(ids));
    // These are pairs of option and current key, sorted by option although 9 was set before 5.
    EXPECT_EQ(data(ids[0]), (Words{5, 2, 9, 4}));
    // An option is stored as its number, the count of words that follow, the name's length in
    // bytes, the blank-filled name, the number of keys, and for each key its number, text length
    // and text. Option 5 counts 9 words: 2 for the name, 1 for the key count, 2 for key 1 and 4
    // for key 2.
    EXPECT_EQ(data(ids[1]), (Words{5, 9, 4, word("ABCD"), 2, 1, 0, 2, 5, word("xyzz"), word("y   "),
                                   9, 3, 1, word("Q   "), 0}));

    // Removing options truncates both records.
    ASSERT_EQ(b4OptSetCurrent(9, -1), 0);
    ASSERT_EQ(b4OptDelete(9), 0);
    // Saving with 3 writes like 1 and then unloads the store, so loadedDb falls to 0 and the next
    // read has to load it again.
    ASSERT_EQ(b4term(3), 0);
    EXPECT_EQ(data(ids[0]), (Words{5, 2}));
    // Option 5 alone takes 11 words: its number, its count, and the 9 words counted.
    EXPECT_EQ(data(ids[1]).size(), 11u);
    EXPECT_EQ(kv::db::optionStoreState().loadedDb, 0);

    // Reading it back.
    char name[8];
    int32_t length = 0, key = 0;
    ASSERT_EQ(b4OptName(5, name, 8, &length), 0);
    EXPECT_EQ(std::string(name, size_t(length)), "ABCD");
    // A buffer that is too small gives status 1 but still reports the full length, so a caller can
    // learn the size it needs.
    EXPECT_EQ(b4OptName(5, name, 3, &length), 1);
    EXPECT_EQ(length, 4);
    ASSERT_EQ(b4OptKeyText(5, 2, name, 8, &length), 0);
    EXPECT_EQ(std::string(name, size_t(length)), "xyzzy");
    ASSERT_EQ(b4OptKeyText(5, 1, name, 8, &length), 0);
    EXPECT_EQ(length, 0);
    ASSERT_EQ(b4OptCurrent(5, &key), 0);
    EXPECT_EQ(key, 2);
    ASSERT_EQ(b4OptKeyFind(5, "xyzzy", 5, &key), 0);
    EXPECT_EQ(key, 2);
    int32_t option = 0;
    ASSERT_EQ(b4OptFindName("ABCD", 4, &option), 0);
    EXPECT_EQ(option, 5);
}

// Status 3 means that a number, name or text is already taken; 2 means that the option or key does
// not exist or, as with option 0, that the number is not allowed.
TEST_F(Options, CreatingAndNamingRefuseClashes)
{
    ASSERT_EQ(create(5, "first"), 0);
    EXPECT_EQ(create(5, "other"), 3);
    EXPECT_EQ(create(6, "first"), 3);
    EXPECT_EQ(create(0, "zero"), 2);
    // The clash check does not leave out the option being renamed, so giving it the name it
    // already has is refused too.
    EXPECT_EQ(b4chg3(5, "first", 5), 3);   // its own name
    EXPECT_EQ(b4chg3(7, "new", 3), 2);
    EXPECT_EQ(addKey(5, 1), 0);
    EXPECT_EQ(addKey(5, 2), 0);            // two keys without text
    EXPECT_EQ(addKey(5, 3, "t"), 0);
    EXPECT_EQ(addKey(5, 4, "t"), 3);
    EXPECT_EQ(addKey(5, 1, "u"), 3);
    EXPECT_EQ(addKey(8, 1), 2);
    // The text "t" belongs to key 3, and a text may stand only once within an option; empty texts
    // are exempt, as keys 1 and 2 show.
    EXPECT_EQ(b4OptKeyChange(5, 1, "t", 1), 3);
    EXPECT_EQ(b4OptKeyChange(5, 9, "v", 1), 2);
}

TEST_F(Options, KeysComeInBatchesAndTheCurrentKeyIsProtected)
{
    ASSERT_EQ(create(5, "o"), 0);
    for (int32_t k = 1; k <= 5; ++k) ASSERT_EQ(addKey(5, 10 * k), 0);
    // The cursor starts a listing at 0 and returns to 0 when the listing is done. Five keys in
    // batches of two arrive as 2, 2 and 1.
    int32_t keys[2], n = 0, cursor = 0;
    Words all;
    do {
        ASSERT_EQ(b4OptKeys(5, keys, 2, &n, &cursor), 0);
        all.insert(all.end(), keys, keys + n);
    } while (cursor != 0);
    EXPECT_EQ(all, (Words{10, 20, 30, 40, 50}));
    ASSERT_EQ(create(6, "empty"), 0);
    EXPECT_EQ(b4OptKeys(6, keys, 2, &n, &cursor), 0);
    EXPECT_EQ(n, 0);
    EXPECT_EQ(cursor, 0);

    ASSERT_EQ(b4OptSetCurrent(5, 30), 0);
    // Key 30 is current and other keys remain, so it may not go; the count of 5 below confirms
    // that nothing was removed.
    EXPECT_EQ(b4OptKeyDelete(5, 30), 3);
    int32_t count = 0;
    ASSERT_EQ(b4OptKeyCount(5, &count), 0);
    EXPECT_EQ(count, 5);
    ASSERT_EQ(addKey(6, 1), 0);
    ASSERT_EQ(b4OptSetCurrent(6, 1), 0);
    EXPECT_EQ(b4OptKeyDelete(6, 1), 0);   // the only key may go
    int32_t op = 0, kp = 0;
    // Both positions count from 0: option 5 is the first option, and key 40 is the fourth of its
    // keys, hence 3.
    EXPECT_EQ(b4OptKeyIndex(5, 40, &op, &kp), 0);
    EXPECT_EQ(op, 0);
    EXPECT_EQ(kp, 3);
    // Key 0 asks for the option alone; the call succeeds and sets the key position to 0.
    EXPECT_EQ(b4OptKeyIndex(5, 0, &op, &kp), 0);
    EXPECT_EQ(kp, 0);
    EXPECT_EQ(b4OptKeyIndex(5, 99, &op, &kp), 2);
}

TEST_F(Options, CurrentKeysStaySortedAndGrowByAThousandWords)
{
    for (int32_t n : {3, 7, 9}) ASSERT_EQ(create(n, std::string(1, char('a' + n))), 0);
    ASSERT_EQ(b4OptSetCurrent(9, 1), 0);
    ASSERT_EQ(b4OptSetCurrent(3, 1), 0);
    ASSERT_EQ(b4OptSetCurrent(7, 2), 0);
    int32_t position = 0, key = 0;
    EXPECT_EQ(b4OptCurSearch(7, &position), 0);
    EXPECT_EQ(position, 1);
    // When an option has no pair, the status is 2 and the position is where its pair would be
    // inserted: 8 belongs between 7 and 9, at index 2.
    EXPECT_EQ(b4OptCurSearch(8, &position), 2);
    EXPECT_EQ(position, 2);
    ASSERT_EQ(b4OptSetCurrent(7, -1), 0);
    // Status 3 says that the option exists but has no current key, while 2 says that there is no
    // such option.
    EXPECT_EQ(b4OptCurrent(7, &key), 3);
    EXPECT_EQ(b4OptCurrent(8, &key), 2);
    step([] { EXPECT_EQ(b4OptSetCurrent(7, -1), 0); });   // nothing to clear: no record
    EXPECT_TRUE(shell_.undo.lastStep().empty());

    // Options 10 to 507 are 498 pairs; with those of 3 and 9 they make 500, since 7 was cleared.
    // At two words a pair this fills the 1000 words exactly without growing, and the next pair
    // forces another thousand.
    for (int32_t n = 10; n < 508; ++n) ASSERT_EQ(create(n, "n" + std::to_string(n)), 0);
    for (int32_t n = 10; n < 508; ++n) ASSERT_EQ(b4OptSetCurrent(n, n), 0);
    EXPECT_EQ(kv::db::optionStoreState().keyFill, 1000);   // 500 pairs
    EXPECT_EQ(kv::db::optionStoreState().keyCapacity, 1000);
    ASSERT_EQ(b4OptSetCurrent(7, 5), 0);                    // the 501st pair
    EXPECT_EQ(kv::db::optionStoreState().keyCapacity, 2000);
    int32_t previous = 0;
    for (int32_t n : {3, 7, 9, 10, 300, 507}) {
        ASSERT_EQ(b4OptCurSearch(n, &position), 0) << n;
        // Positions must not fall as the option numbers rise. Comparing with previous - 1 lets the
        // first one, position 0, pass as well.
        EXPECT_GT(position, previous - 1);
        previous = position;
    }
    EXPECT_EQ(b4OptCurrent(300, &key), 0);
    EXPECT_EQ(key, 300);
}

TEST_F(Options, UndoAndRedoRunTheInverses)
{
    ASSERT_EQ(create(4, "opt"), 0);
    int32_t key = 0;
    step([] { ASSERT_EQ(b4OptSetCurrent(4, 2), 0); });
    // The record holds the inverse call, not the call made: option 4 had no current key before, so
    // undoing means setting it to -1.
    EXPECT_EQ(shell_.undo.lastStep()[0].words, (Words{5, 4, -1}));
    shell_.undo.undo();
    EXPECT_EQ(b4OptCurrent(4, &key), 3);   // the pair is gone again
    shell_.undo.redo();
    ASSERT_EQ(b4OptCurrent(4, &key), 0);
    EXPECT_EQ(key, 2);

    // Four edits that build on each other share one step. Undo has to run their inverses last to
    // first, because the rename and the key change need the option and key that the earlier calls
    // made.
    step([] {
        ASSERT_EQ(create(11, "eleven"), 0);
        ASSERT_EQ(b4OptKeyAdd(11, 1, "one", 3), 0);
        ASSERT_EQ(b4OptKeyChange(11, 1, "uno", 3), 0);
        ASSERT_EQ(b4chg3(11, "once", 4), 0);
    });
    shell_.undo.undo();
    int32_t option = 0;
    // Neither the first name nor the later one may be found, which shows that the creation was
    // undone and not just the rename.
    EXPECT_EQ(b4OptFindName("eleven", 6, &option), 2);
    EXPECT_EQ(b4OptFindName("once", 4, &option), 2);
    shell_.undo.redo();
    ASSERT_EQ(b4OptFindName("once", 4, &option), 0);
    char text[8];
    int32_t length = 0;
    ASSERT_EQ(b4OptKeyText(11, 1, text, 8, &length), 0);
    EXPECT_EQ(std::string(text, size_t(length)), "uno");

    // Any non-zero value tried here counts as on: 5 changes nothing because the switch already is
    // on, and after the undo it reads as 1, not 5.
    step([] { b4OptSwitchSet(5); });
    EXPECT_EQ(shell_.undo.lastStep().size(), 0u);   // already on
    step([] { b4OptSwitchSet(0); });
    EXPECT_EQ(b4OptSwitchGet(), 0);
    shell_.undo.undo();
    EXPECT_EQ(b4OptSwitchGet(), 1);

    step([] { EXPECT_EQ(b4OptKeyChange(11, 1, "uno", 3), 0); });   // same text: no record
    EXPECT_TRUE(shell_.undo.lastStep().empty());
}

TEST_F(Options, SetCurrentsChangesAllOrNothing)
{
    for (int32_t n : {1, 2, 3}) ASSERT_EQ(create(n, std::string(1, char('a' + n))), 0);
    ASSERT_EQ(b4OptSetCurrent(2, 9), 0);
    // The pairs are (1, 5), (4, 5) and (2, 6). Option 4 does not exist, so the call is refused,
    // and option 1 must stay unset although its pair comes first.
    const Words bad{1, 5, 4, 5, 2, 6};
    Words previous(6);
    EXPECT_EQ(b4OptSetCurrents(bad.data(), 6, previous.data()), 2);
    int32_t key = 0;
    EXPECT_EQ(b4OptCurrent(1, &key), 3);
    const Words good{1, 5, 2, 6};
    step([&] { ASSERT_EQ(b4OptSetCurrents(good.data(), 4, previous.data()), 0); });
    // The old state comes back in the same pair form, with -1 for an option that had no current
    // key. A batch writes no undo record, so passing this list back is how the caller restores it.
    EXPECT_EQ(Words(previous.begin(), previous.begin() + 4), (Words{1, -1, 2, 9}));
    EXPECT_TRUE(shell_.undo.lastStep().empty());   // batches record nothing
    Words again(4);
    ASSERT_EQ(b4OptSetCurrents(previous.data(), 4, again.data()), 0);
    EXPECT_EQ(b4OptCurrent(1, &key), 3);
    EXPECT_EQ(b4OptCurrent(2, &key), 0);
    EXPECT_EQ(key, 9);
}

TEST_F(Options, ACopyOfAnotherDatabaseIsDroppedNotWritten)
{
    ASSERT_EQ(create(1, "drawing"), 0);
    makeCurrent(scratch());
    // The store remembers which database it was loaded from. With another one current, 1 and 3
    // report success but neither write nor unload; only 2 lets go of the copy.
    EXPECT_EQ(b4term(1), 0);
    EXPECT_EQ(b4term(3), 0);
    int32_t ids[2] = {};
    EXPECT_FALSE(stored(ids));
    EXPECT_EQ(kv::db::optionStoreState().loadedDb, drawing());
    EXPECT_EQ(b4term(2), 0);
    EXPECT_EQ(kv::db::optionStoreState().loadedDb, 0);
    EXPECT_FALSE(stored(ids));
    makeCurrent(drawing());
    int32_t option = 0;
    EXPECT_EQ(b4OptFindName("drawing", 7, &option), 2);   // lost, as the copy was never written
}

TEST_F(Options, BanksKeepTwoDatabasesApart)
{
    ASSERT_EQ(create(1, "drawing"), 0);
    makeCurrent(scratch());
    ASSERT_EQ(b4OptBankLoad(2), 0);
    EXPECT_EQ(kv::db::optionStoreState().bank, 2);
    // Option 1 exists in both banks under different names, so a mix-up of the banks would show as
    // a clash here or as the wrong name at the end.
    ASSERT_EQ(create(1, "parts"), 0);
    ASSERT_EQ(b4OptSetCurrent(1, 3), 0);
    // Ending the bank writes its options into the current database but leaves bank 2 selected, so
    // the test switches back itself before it reads the drawing.
    ASSERT_EQ(b4OptBankTerm(2, 3), 0);   // bank 2's current keys are never written
    EXPECT_EQ(kv::db::optionStoreState().bank, 2);
    int32_t ids[2] = {};
    ASSERT_TRUE(stored(ids));
    EXPECT_TRUE(data(ids[0]).empty());
    EXPECT_FALSE(data(ids[1]).empty());
    b4OptBank(1);
    makeCurrent(drawing());
    char name[16];
    int32_t length = 0;
    ASSERT_EQ(b4OptName(1, name, 16, &length), 0);
    EXPECT_EQ(std::string(name, size_t(length)), "drawing");
}

TEST_F(Options, ADamagedStoredListLoadsWhatIsWhole)
{
    int32_t keys = 0, list = 0, key[2];
    ASSERT_EQ(m_a4cwk(&keys), 0);
    ASSERT_EQ(m_a4cwk(&list), 0);
    const Words pairs{9, 1, 3, 2, 3, 7, -4, 1, 5};          // unsorted, a repeat, a bad option, an odd word
    const Words options{3, 3, 1, word("a   "), 0,             // whole
                        4, 40, 2, word("bb  "), 100000};     // its length runs past the record
    // The pairs (9, 1) and (3, 2) survive. The second pair for 3 loses to the first, -4 is
    // dropped, and the last 5 has no partner. The pair of option 9 stays although no such option
    // is loaded.
    m_a4pdn(keys, 1, static_cast<int32_t>(pairs.size()), pairs.data());
    m_a4pdn(list, 1, static_cast<int32_t>(options.size()), options.data());
    std::memcpy(key, "OPTION  ", 8);
    // The order matters: the record of current keys comes first and the option list second, as
    // `stored` reads them.
    const int32_t ids[2] = {keys, list};
    m_a4pvlp(1, 0, key, 2, ids, 2);
    ASSERT_EQ(b4OptLoad(), 0);
    EXPECT_EQ(kv::db::optionStoreState().optionCount, 1);
    EXPECT_EQ(kv::db::optionStoreState().keyFill, 4);   // (3, 2), (9, 1)
    int32_t k = 0;
    ASSERT_EQ(b4OptCurrent(3, &k), 0);
    EXPECT_EQ(k, 2);
}

TEST_F(Options, KeyedSetsThatTestAnOptionAreFound)
{
    ASSERT_EQ(create(5, "o"), 0);
    ASSERT_EQ(addKey(5, 7), 0);
    const int32_t owner = record(2);
    int32_t set = 0;
    ASSERT_EQ(m_a4cd(&set), 0);
    // The entry is read as two groups of three words, (4, 1, 2) and (5, 7, 0), each starting with
    // an option and a key. Option 5 with key 7 is thus the second pair.
    m_a4pci1(set, 2);
    m_a4pci2(set, 3);
    const Words entry{4, 1, 2, 5, 7, 0};   // the option stands in the second pair
    m_a4pdn(set, 1, 6, entry.data());
    m_a4l(owner, 5, set, 0);
    int32_t ids[2], positions[2], found = 0, cursor = 0;
    b4sfd3(5, 7, ids, positions, 2, &found, &cursor);
    ASSERT_EQ(found, 1);
    // The search reports the record the set is linked to, not the set itself.
    EXPECT_EQ(ids[0], owner);
    EXPECT_EQ(positions[0], 5);
    EXPECT_EQ(cursor, 0);
    // Option and key have to match together: option 5 is tested by the set, but not with key 8.
    b4sfd3(5, 8, ids, positions, 2, &found, &cursor);
    EXPECT_EQ(found, 0);
    // As long as a set tests the option with this key, neither of the two can be deleted.
    EXPECT_EQ(b4OptDelete(5), 3);
    EXPECT_EQ(b4OptKeyDelete(5, 7), 3);
}

}  // namespace options_cases
