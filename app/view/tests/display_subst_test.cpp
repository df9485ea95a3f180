// Substitution texts on a scratch drawing: the table, its undo records, its
// stored form and the substitution into figure texts.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "db/stream.h"
#include "hlwa4/namedset.h"
#include "hlwa4/record.h"
#include "hlwa4/variable.h"
#include "hlwaz/status.h"
#include "kvtest/scratchdb.h"
#include "view/services.h"
#include "view/subst.h"

namespace display_subst_test {

// The function-local static outlives a single test, so SetUp must clear it. The records stand
// oldest first and back() is the newest, which replay() relies on.
std::vector<std::vector<int32_t>>& attached()
{
    static std::vector<std::vector<int32_t>> a;
    return a;
}

class Subst : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The substitution table is process-wide state; without this reset, a table loaded by an
        // earlier test would answer for the new drawing.
        kvview::substReset();
        attached().clear();
        ViewServices s{};
        // This hook stands in for the undo core. It copies the words, since the pointer need not
        // outlive the call, and checks that alSubstUndo is the restore function, which is why
        // replay() may call that directly.
        s.addRestoreCallback = [](int32_t (*restore)(const int32_t*, int32_t), const int32_t* words,
                                  int32_t n) -> int32_t {
            EXPECT_EQ(restore, &alSubstUndo);
            attached().emplace_back(words, words + n);
            return 0;
        };
        awSetViewServices(&s);
        db_ = dbs_.open("subst");
    }
    void TearDown() override
    {
        kvview::substReset();
        awSetViewServices(nullptr);
    }
    // Folds the outcomes into one string: a non-zero status gives "(none)", a negative length "(no
    // value)", and a length of 0 the empty string. The 64-byte buffer is enough because values
    // stop at 36 bytes.
    static std::string value(const char* name)
    {
        char out[64] = {};
        int32_t n = 0;
        if (alSubstValue(name, int32_t(std::strlen(name)), out, 64, &n) != 0) return "(none)";
        return n < 0 ? "(no value)" : std::string(out, std::size_t(n));
    }
    // Packs four bytes in memory order, so comparisons hold on either byte order. The argument
    // must supply four readable bytes, hence the blank padding written out by the callers.
    static int32_t word(const char* four)
    {
        int32_t w = 0;
        std::memcpy(&w, four, 4);
        return w;
    }
    // Replays the newest attached record as the undo core does, taking it off.
    static void replay()
    {
        // The copy and the pop come before the call because alSubstUndo attaches the inverse
        // record through the hook. That record then ends up at back(), so calling replay() again
        // reverses the step.
        const std::vector<int32_t> r = attached().back();
        attached().pop_back();
        ASSERT_EQ(alSubstUndo(r.data(), int32_t(r.size())), 0);
    }

    kvtest::ScratchDatabases dbs_;
    kvtest::ScratchDatabases::Db db_;
};

TEST_F(Subst, SettingANewNameIsUndoneAndRedone)
{
    // The first use of the table loads it from the drawing, which attaches a record of its own
    // ahead of the one for the set.
    ASSERT_EQ(alSubstSet("AB", 2, "xyz", 3), 0);
    ASSERT_EQ(attached().size(), 2u);  // the load's record, then the set's
    EXPECT_EQ(attached()[0], (std::vector<int32_t>{1}));
    // The words are the record code, the name length 2, the text length 3, then name and text
    // blank-padded to whole words. Replaying code 3 takes the name away and leaves a record of
    // code 4, which puts it back.
    EXPECT_EQ(attached()[1], (std::vector<int32_t>{3, 2, 3, word("AB  "), word("xyz ")}));
    EXPECT_EQ(value("AB"), "xyz");
    replay();  // undo
    EXPECT_EQ(value("AB"), "(none)");
    EXPECT_EQ(attached().back()[0], 4);
    replay();  // redo
    EXPECT_EQ(value("AB"), "xyz");
    EXPECT_EQ(attached().back()[0], 3);

    // An existing name set empty keeps the old value in its record.
    ASSERT_EQ(alSubstSet("AB", 2, "", 0), 0);
    EXPECT_EQ(value("AB"), "");
    EXPECT_EQ(attached().back(), (std::vector<int32_t>{5, 2, 3, word("AB  "), word("xyz ")}));
    replay();
    EXPECT_EQ(value("AB"), "xyz");
    // The value being replaced here was empty, so the text length is 0 and no text word follows:
    // four words instead of five.
    EXPECT_EQ(attached().back(), (std::vector<int32_t>{5, 2, 0, word("AB  ")}));
    replay();
    EXPECT_EQ(value("AB"), "");

    // Damaged undo records are refused.
    const int32_t shortRec[4] = {3, 9, 3, 0};
    // The record claims a 9-byte name (three words) and a 3-byte text (one word), so with its
    // three leading words it would need seven, but four are passed.
    EXPECT_EQ(alSubstUndo(shortRec, 4), 1);
}

TEST_F(Subst, LookupsRemovalAndGrowth)
{
    int32_t n = 0;
    char out[4];
    EXPECT_EQ(alSubstValue("ZZ", 2, out, 4, &n), 2);
    EXPECT_EQ(azerr, 2);
    ASSERT_EQ(alSubstSet("LONG", 4, "12345", 5), 0);
    // A buffer that is too small gives status 1, distinct from 2 for an unknown name, and still
    // reports the full length of 5.
    EXPECT_EQ(alSubstValue("LONG", 4, out, 4, &n), 1);
    EXPECT_EQ(n, 5);
    EXPECT_EQ(alSubstValue("LON", 3, out, 4, &n), 2);  // names match on their whole length

    kvview::substReset();
    alSubstSet("A", 1, "1", 1);
    alSubstSet("B", 1, "2", 1);
    alSubstSet("C", 1, "3", 1);
    // Removing an unknown name succeeds and leaves the count as it was.
    EXPECT_EQ(alSubstRemove("Q", 1), 0);
    EXPECT_EQ(kvview::substCount(), 3);  // LONG was never saved into the drawing
    EXPECT_EQ(alSubstRemove("A", 1), 0);
    EXPECT_EQ(value("A"), "(none)");
    // C stood behind the removed entry, so this checks that the later entries are still found
    // after the removal.
    EXPECT_EQ(value("C"), "3");

    kvview::substReset();
    EXPECT_EQ(alSubstLoad(), 0);
    EXPECT_EQ(kvview::substCapacity(), 0);
    for (int32_t i = 0; i < 101; ++i) {
        const std::string name = "N" + std::to_string(i);
        ASSERT_EQ(alSubstSet(name.data(), int32_t(name.size()), "v", 1), 0);
        // At i == 99 the table holds exactly 100 entries and is full; the 101st has to raise the
        // capacity to 200.
        if (i == 99) { EXPECT_EQ(kvview::substCapacity(), 100); }
    }
    EXPECT_EQ(kvview::substCapacity(), 200);
}

TEST_F(Subst, TheTableComesBackFromAReopenedDrawing)
{
    ASSERT_EQ(alSubstSet("AB", 2, "xyz", 3), 0);
    // The lengths count bytes, not characters: 4 for two characters and 6 for three. They fit a
    // two-byte execution character set; in UTF-8 the same literals would be longer.
    ASSERT_EQ(alSubstSet("名前", 4, "値です", 6), 0);
    // A null text with length -1 enters the name without a value, which is kept apart from an
    // empty text of length 0.
    ASSERT_EQ(alSubstSet("EMPTY", 5, nullptr, -1), 0);
    ASSERT_EQ(alSubstSave(1), 0);
    ASSERT_EQ(kvtest::ScratchDatabases::reopen(db_), 0);
    kvview::substReset();
    EXPECT_EQ(value("AB"), "xyz");
    EXPECT_EQ(value("名前"), "値です");
    EXPECT_EQ(value("EMPTY"), "(no value)");
    EXPECT_EQ(kvview::substCount(), 3);

    // Saving while another database is current writes nothing.
    const auto other = dbs_.open("other");
    EXPECT_EQ(alSubstSave(2), 0);
    int32_t set = 0;
    // The failed lookup shows that the save did not even create the set in the other drawing.
    EXPECT_NE(m_a5iqsi("%&置換文字", -1, &set), 0);
    (void)other;
}

// The set's data words as the variable list: name key blank-padded, value
// [text length, text blank-padded].
std::vector<int32_t> dataWords(int32_t set)
{
    const int32_t n = m_a4gdsz(set);
    std::vector<int32_t> w(std::size_t(std::max(n, 0)));
    int32_t got = 0;
    if (n > 0) m_a4gdn(set, 1, n, w.data(), &got);
    return w;
}

// An empty result means the variable is absent, while {0} is an empty text and {-1} an entry
// without one. azerr is put back so that a failed lookup leaves no trace for later checks. Twenty
// words suffice, as the longest value takes ten.
std::vector<int32_t> variableOf(int32_t set, const std::vector<int32_t>& key)
{
    std::vector<int32_t> v(20, 0);
    int32_t n = 0;
    const int32_t saved = azerr;
    if (m_a4gvlp(set, 1, key.data(), int32_t(key.size()), v.data(), 20, &n) != 0) n = 0;
    azerr = saved;
    v.resize(std::size_t(n));
    return v;
}

// Gives 0 when the current drawing has no such set, and restores azerr because that is an expected
// answer here.
int32_t substSet()
{
    int32_t set = 0;
    const int32_t saved = azerr;
    m_a5iqsi("%&置換文字", -1, &set);
    azerr = saved;
    return set;
}

TEST_F(Subst, TheTableIsStoredAsAVariableList)
{
    // A drawing without the set gets an empty one on first use; an empty
    // table saves as no data words.
    EXPECT_EQ(substSet(), 0);
    ASSERT_EQ(alSubstLoad(), 0);
    const int32_t set = substSet();
    ASSERT_GT(set, 0);
    ASSERT_EQ(alSubstSave(1), 0);
    EXPECT_EQ(m_a4gdsz(set), 0);

    ASSERT_EQ(alSubstSet("AB", 2, "xyz", 3), 0);
    ASSERT_EQ(alSubstSet("EMPTY", 5, "", 0), 0);
    ASSERT_EQ(alSubstSet("NONE", 4, nullptr, -1), 0);
    const std::string full(36, 'q');
    ASSERT_EQ(alSubstSet("FULL", 4, full.data(), 36), 0);
    ASSERT_EQ(alSubstSave(1), 0);
    EXPECT_EQ(variableOf(set, {word("AB  ")}), (std::vector<int32_t>{3, word("xyz ")}));
    EXPECT_EQ(variableOf(set, {word("EMPT"), word("Y   ")}), (std::vector<int32_t>{0}));
    EXPECT_EQ(variableOf(set, {word("NONE")}), (std::vector<int32_t>{-1}));
    // One length word plus 36 / 4 = 9 text words.
    EXPECT_EQ(variableOf(set, {word("FULL")}).size(), 10u);

    // A new load reads them back: a name keeps no trailing blanks, an entry
    // without text has none, 36 bytes come back whole.
    const int32_t key[2] = {word("名前"), word("    ")};
    const int32_t text[2] = {2, word("ab  ")};
    // Written straight into the set, past the table in memory, with a whole word of blanks after
    // the name. The reset that follows is needed for the table to be read again.
    m_a4pvlp(set, 1, key, 2, text, 2);
    kvview::substReset();
    EXPECT_EQ(value("AB"), "xyz");
    EXPECT_EQ(value("EMPTY"), "");
    EXPECT_EQ(value("NONE"), "(no value)");
    EXPECT_EQ(value("FULL"), full);
    EXPECT_EQ(value("名前"), "ab");
    EXPECT_EQ(kvview::substCount(), 5);
}

TEST_F(Subst, WhatTheStoredFormCannotHoldIsRefused)
{
    ASSERT_EQ(alSubstSet("T", 1, "old", 3), 0);
    const std::string over(37, 'x');
    azerr = 0;
    // One byte over the limit is refused, and the check on "old" below shows that the entry is not
    // cut or cleared on the way.
    EXPECT_EQ(alSubstSet("T", 1, over.data(), 37), 97);
    EXPECT_EQ(azerr, 97);
    EXPECT_EQ(value("T"), "old");
    const std::string longName(257, 'n'), name(256, 'n');
    EXPECT_EQ(alSubstSet(longName.data(), 257, "v", 1), 97);
    EXPECT_EQ(alSubstSet(name.data(), 256, "v", 1), 0);
    ASSERT_EQ(alSubstSave(1), 0);
    kvview::substReset();
    char out[8] = {};
    int32_t n = 0;
    // The longest accepted name, 256 bytes, must also survive the save and the reload.
    EXPECT_EQ(alSubstValue(name.data(), 256, out, 8, &n), 0);
    EXPECT_EQ(n, 1);
}

TEST_F(Subst, AnotherDrawingAndBackReloadsTheStoredTable)
{
    ASSERT_EQ(alSubstSet("A", 1, "1", 1), 0);
    ASSERT_EQ(alSubstSave(1), 0);
    ASSERT_EQ(alSubstSet("A", 1, "2", 1), 0);  // not saved
    dbs_.open("other");
    // No reset is called here: the lookup itself has to notice that another database is current
    // and drop the table of the first.
    EXPECT_EQ(value("A"), "(none)");
    ASSERT_EQ(alSubstSet("B", 1, "b", 1), 0);
    m_a4svcb(db_.id);
    // The reload gives the stored "1"; the unsaved "2" was lost with the switch.
    EXPECT_EQ(value("A"), "1");
    EXPECT_EQ(value("B"), "(none)");
}

TEST_F(Subst, TheOlderLayoutIsReadAndWrittenBackAsVariables)
{
    int32_t set = 0;
    m_a5cs("%&置換文字", -1, 2, &set);
    ASSERT_GT(set, 0);
    // Two entries: AB = xyz, C without a value.
    const int32_t older[] = {2, 2, 3, word("AB  "), word("xyz "), 1, -1, word("C   ")};
    // The eight words are the entry count 2, then name length, text length and padded bytes for
    // each entry: four words for AB, three for C, whose text length -1 has no text word.
    ASSERT_EQ(m_a4pdn(set, 1, 8, older), 0);
    EXPECT_EQ(value("AB"), "xyz");
    EXPECT_EQ(value("C"), "(no value)");
    ASSERT_EQ(alSubstSave(1), 0);
    EXPECT_EQ(variableOf(set, {word("AB  ")}), (std::vector<int32_t>{3, word("xyz ")}));
    EXPECT_EQ(variableOf(set, {word("C   ")}), (std::vector<int32_t>{-1}));
    // The first word was the entry count 2 in the older layout. The comparison is unsigned so that
    // a word with its top bit set also counts as large.
    EXPECT_GE(uint32_t(dataWords(set)[0]), 0x01000000u);
    kvview::substReset();
    EXPECT_EQ(value("AB"), "xyz");
    EXPECT_EQ(kvview::substCount(), 2);
}

TEST_F(Subst, ADamagedStoredTableIsRefusedAndKept)
{
    int32_t set = 0;
    m_a5cs("%&置換文字", -1, 2, &set);
    ASSERT_NE(set, 0);
    const int32_t junk[3] = {5, 40, 2};  // five entries claimed, one broken
    ASSERT_EQ(m_a4pdn(set, 1, 3, junk), 0);
    // The first entry claims a 40-byte name, ten words, where the data ends after three. The load
    // must fail without writing, so the same words are read back below.
    EXPECT_EQ(alSubstLoad(), 2);
    EXPECT_EQ(azerr, 2);
    int32_t back[3] = {}, got = 0;
    m_a4gdn(set, 1, 3, back, &got);
    EXPECT_EQ(std::vector<int32_t>(back, back + 3), std::vector<int32_t>(junk, junk + 3));
    // The stored form's check, by case.
    struct Case {
        std::vector<int32_t> words;
        int32_t count;
    };
    // Empty data and a zero count are both a valid empty table. Refused with -1 are a 4-byte text
    // with no word behind it, a negative name length, a negative count, and a count of 2 with one
    // entry present.
    for (const Case& c :
         {Case{{}, 0}, Case{{0}, 0}, Case{{1, 1, -1, word("A   ")}, 1}, Case{{1, 1, 4, word("A   ")}, -1},
          Case{{1, -1, 0}, -1}, Case{{-1}, -1}, Case{{2, 1, -1, word("A   ")}, -1}})
        EXPECT_EQ(kvview::substParse(c.words.data(), int32_t(c.words.size())), c.count);
}

// A text element of code 47 with its text at word 15, followed by a
// two-word element of code 1.
std::vector<double> textStream(const std::string& text, int32_t spare)
{
    // Rounds up to 8-byte words. For "Xb" that is one word, so the header counts 15 words after
    // itself and the element takes 16.
    const int32_t textWords = int32_t((text.size() + 7) / 8);
    std::vector<double> s(std::size_t(15 + textWords), 0.0);
    s[0] = kv::db::makeHeader(47, 14 + textWords);
    kv::db::setHighInt(&s[14], int32_t(text.size()));
    std::vector<char> padded(std::size_t(8 * textWords), ' ');
    std::memcpy(padded.data(), text.data(), text.size());
    std::memcpy(&s[15], padded.data(), padded.size());
    s.push_back(kv::db::makeHeader(1, 1));
    s.push_back(7.5);
    // The spare words lie behind the used length and are the room a text may grow into.
    s.resize(s.size() + std::size_t(spare), 0.0);
    return s;
}

std::string textOf(const std::vector<double>& s)
{
    const int32_t n = kv::db::highInt(&s[14]);
    return std::string(reinterpret_cast<const char*>(&s[15]), std::size_t(n));
}

TEST_F(Subst, FigureTextsTakeTheValuesOfTheirNames)
{
    int32_t fig = 0;
    ASSERT_EQ(m_a4ck(&fig), 0);
    auto name = [&](const char* key) {
        // Starting from blanks pads short names; a key may have at most four bytes, the size of
        // this one word.
        int32_t k = word("    ");
        std::memcpy(&k, key, std::strlen(key));
        const int32_t v = 0;
        m_a4pvlp(fig, 0, &k, 1, &v, 1);
    };
    // No variable list: nothing changes.
    std::vector<double> plain = textStream("Xb", 0);
    int32_t length = int32_t(plain.size());
    EXPECT_EQ(b7cmchg(fig, plain.data(), length, &length), 0);
    EXPECT_EQ(textOf(plain), "Xb");

    name("X");
    ASSERT_EQ(alSubstSet("X", 1, "abc", 3), 0);
    struct Case {
        std::string text, result;
        int32_t spare, status, grow;
    };
    // "Xb" grows to 4 bytes and stays within its word. "X1234567" grows from 8 to 10 bytes and
    // needs a second word: with one spare word it succeeds, without it status 1 leaves the text
    // alone. "XX" shows that one occurrence is replaced, not both.
    for (const Case& c :
         {Case{"Xb", "abcb", 0, 0, 0}, Case{"X1234567", "abc1234567", 1, 0, 1}, Case{"X1234567", "X1234567", 0, 1, 0},
          Case{"XX", "abcX", 0, 0, 0}, Case{"none", "none", 0, 0, 0}}) {
        std::vector<double> s = textStream(c.text, c.spare);
        // The used length excludes the spare words, while the call below passes the full size as
        // the capacity.
        int32_t len = int32_t(s.size()) - c.spare;
        const int32_t before = len;
        EXPECT_EQ(b7cmchg(fig, s.data(), int32_t(s.size()), &len), c.status) << c.text;
        EXPECT_EQ(textOf(s), c.result) << c.text;
        EXPECT_EQ(len, before + c.grow) << c.text;
        EXPECT_EQ(kv::db::headerCount(&s[0]), 14 + int32_t((c.result.size() + 7) / 8));
        // The following element moved with the text.
        const std::size_t next = std::size_t(15 + (c.result.size() + 7) / 8);
        EXPECT_EQ(kv::db::headerCode16(&s[next]), 1) << c.text;
        // The value 7.5 marks the second element's data, so a wrong or partial move of the tail
        // shows up here.
        EXPECT_EQ(s[next + 1], 7.5) << c.text;
    }

    // A name the table does not hold leaves the text as it was.
    name("Q");
    std::vector<double> s = textStream("QX", 0);
    int32_t len = int32_t(s.size());
    // The figure now carries both X and Q. The missing Q gives status 3, and X is not replaced
    // either, although the table holds it.
    EXPECT_EQ(b7cmchg(fig, s.data(), len, &len), 3);
    EXPECT_EQ(textOf(s), "QX");

    // A text element whose byte count runs past it is refused.
    std::vector<double> bad = textStream("Xb", 0);
    kv::db::setHighInt(&bad[14], 400);
    len = int32_t(bad.size());
    EXPECT_EQ(b7cmchg(fig, bad.data(), len, &len), 4);

    // Registering the names adds what is missing and puts the figure in the set.
    kvview::substReset();
    ASSERT_EQ(alSubstRegisterNames(fig), 0);
    // The reset dropped the unsaved X, and the registration enters the figure's names without a
    // value.
    EXPECT_EQ(value("Q"), "(no value)");
    int32_t owner = 0, set = 0;
    m_a4ss(fig, &owner);
    m_a5iqsi("%&置換文字", -1, &set);
    EXPECT_EQ(owner, set);
}

}  // namespace display_subst_test
