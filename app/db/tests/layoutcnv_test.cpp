// Record-layout conversion: slot forms, the all-or-nothing drawing pass and
// the mode it stores.
#include "accessdb.h"
#include "db/layoutcnv.h"
#include "hlwa4/namedset.h"
#include "hlwa4/recordlayer.h"

namespace layoutcnvtest {

using namespace accesstest;

// The kind sits in the low 16 bits and the slot above them, so tag(2, 1) is 2 + 65536 = 65538. A
// kind has to stay within 0 to 65535, or it would run into the slot.
constexpr int32_t tag(int32_t kind, int32_t slot) { return kind | (slot << 16); }

class Layouts : public AccessDatabase {
protected:
    // Stores the words from data word 1 on in a new record, which makes w[0] slot 1 of that
    // record.
    int32_t entity(const std::vector<int32_t>& w)
    {
        const int32_t id = record(2);
        m_a4pdn(id, 1, static_cast<int32_t>(w.size()), w.data());
        return id;
    }
};

// Each case goes positional to tagged and back again, so a mistake made alike in both directions
// still shows against the expected tagged words.
TEST_F(Layouts, SlotFormsRoundTrip)
{
    struct Case {
        std::vector<int32_t> positional, tagged;
    };
    // A tagged entry is a header word and the values of its slots, and empty slots give no entry.
    // In the first case slots 1 to 3 share one header of kind 2, slots 4 to 6 vanish, and slot 7
    // follows under kind 1.
    const std::vector<Case> cases = {
        {{11, 12, 13, 0, 0, 0, 17}, {tag(2, 1), 11, 12, 13, tag(1, 7), 17}},
        {{0, 22, 0, 44, 0}, {tag(4, 2), 22, tag(3, 4), 44}},
        {std::vector<int32_t>(60, 0), {}},
    };
    for (const Case& c : cases) {
        std::vector<int32_t> tagged, back;
        ASSERT_TRUE(kv::db::slotsToTagged(c.positional, &tagged));
        EXPECT_EQ(tagged, c.tagged);
        ASSERT_TRUE(kv::db::taggedToSlots(tagged, &back));
        // The tagged form does not hold the length of the positional one, so zeros at the end are
        // lost: {0, 22, 0, 44, 0} comes back as four words, and sixty zeros come back as none.
        std::vector<int32_t> trimmed = c.positional;
        while (!trimmed.empty() && trimmed.back() == 0) trimmed.pop_back();
        EXPECT_EQ(back, trimmed);
    }
    // Slot 50 has kind 0; a slot past 100, a tagged slot past 98, a slot 0
    // and a cut entry do not fit.
    std::vector<int32_t> words(50, 0), out;
    // Slots count from 1, so index 49 is slot 50, and index 100 below is slot 101.
    words[49] = 5;
    ASSERT_TRUE(kv::db::slotsToTagged(words, &out));
    EXPECT_EQ(out, (std::vector<int32_t>{tag(0, 50), 5}));
    words.assign(101, 0);
    words[100] = 1;
    EXPECT_FALSE(kv::db::slotsToTagged(words, &out));
    EXPECT_FALSE(kv::db::taggedToSlots({tag(1, 99), 1}, &out));
    EXPECT_FALSE(kv::db::taggedToSlots({tag(1, 0), 1}, &out));
    // Kind 2 takes three values, as the first case shows, but two follow here.
    EXPECT_FALSE(kv::db::taggedToSlots({tag(2, 1), 1, 2}, &out));
}

TEST_F(Layouts, OneRecordThatDoesNotFitStopsTheWholePass)
{
    ASSERT_EQ(m_a4qrmod(), 0);
    // This record would convert without trouble. It is there to show that nothing is written until
    // all records are known to fit.
    const int32_t good = entity({11, 12, 13, 0, 0, 0, 17});
    std::vector<int32_t> long101(101, 0);
    long101[100] = 9;
    const int32_t bad = entity(long101);
    int32_t result = 0;
    // The output is captured because the message has to name the record that stopped the pass, not
    // just report a failure.
    const std::string diag = captureDiagnostics([&] { result = b4CnvLayout(1, 0); });
    EXPECT_EQ(result, 1);
    EXPECT_NE(diag.find(std::to_string(bad)), std::string::npos) << diag;
    EXPECT_EQ(data(good), (std::vector<int32_t>{11, 12, 13, 0, 0, 0, 17}));
    EXPECT_EQ(data(bad), long101);
    // The mode must still be 0, since it has to agree with the form the records are left in.
    EXPECT_EQ(m_a4qrmod(), 0);
    // Converting the single record reports the misfit as -1, where the whole pass gives 1, and it
    // too leaves the data as it was.
    EXPECT_EQ(b4CnvSlots(1, bad), -1);
    EXPECT_EQ(data(bad), long101);
}

// A first argument of 1 asks for tagged slots and -1 for positional ones. The sample ends in a
// filled slot, so the way back restores it word for word.
TEST_F(Layouts, PassConvertsAndStoresTheMode)
{
    const int32_t a = entity({11, 12, 13, 0, 0, 0, 17});
    ASSERT_EQ(b4CnvLayout(1, 0), 0);
    EXPECT_EQ(m_a4qrmod(), 1);
    EXPECT_EQ(data(a), (std::vector<int32_t>{tag(2, 1), 11, 12, 13, tag(1, 7), 17}));
    // Already there: nothing to do.
    ASSERT_EQ(b4CnvLayout(1, 0), 0);
    EXPECT_EQ(data(a), (std::vector<int32_t>{tag(2, 1), 11, 12, 13, tag(1, 7), 17}));
    ASSERT_EQ(b4CnvLayout(-1, 0), 0);
    EXPECT_EQ(m_a4qrmod(), 0);
    EXPECT_EQ(data(a), (std::vector<int32_t>{11, 12, 13, 0, 0, 0, 17}));
}

TEST_F(Layouts, DelNameWithoutNameRecordDoesNothing)
{
    const int32_t a = entity({1, 2});
    b4DelName(a);
    EXPECT_EQ(data(a), (std::vector<int32_t>{1, 2}));
    // Nothing is checked after this call: record 0 just has to be accepted without a crash.
    b4DelName(0);
}

}  // namespace layoutcnvtest

namespace layoutcnvtest {

// Prefix words k to k + n - 1 as text.
std::string prefixText(int32_t record, int32_t k, int32_t n)
{
    std::vector<int32_t> w(size_t(n), 0);
    int32_t got = 0;
    m_a4gcn(record, k, n, w.data(), &got);
    // Four bytes are taken per word and the length is given outright, so zero bytes stay in the
    // text. That lets a cleared three-word field compare equal to twelve zero characters.
    return std::string(reinterpret_cast<const char*>(w.data()), size_t(n) * 4);
}

std::string setName(int32_t set)
{
    char buffer[64];
    int32_t length = 0;
    m_a5gnam2(set, buffer, 64, &length);
    // A negative length is raised to 0 first, since turned into size_t it would become a huge
    // size.
    return std::string(buffer, size_t(std::max(length, 0)));
}

TEST_F(Layouts, NamedSetNamesMoveBetweenPrefixAndNameRecordWithTheirPartner)
{
    int32_t a = 0, b = 0, found = 0;
    m_a5cs("AB", -1, 2, &a);
    m_a5cs("LONGER-NAME-X", -1, 10, &b);
    // The product is zero if either id is zero, so one check covers both sets.
    ASSERT_NE(a * b, 0);
    const int32_t partner = record(10);
    m_a4l(a, -6, partner, 0);
    const std::vector<int32_t> zero(3, 0);

    // A second argument of -1 moves the names into the prefix. "AB" fills words 7 to 9 of a prefix
    // of 9, while the 13 characters of the longer name need four words, 9 to 12. The partner moves
    // from word 6 to word 5.
    ASSERT_EQ(b4CnvLayout(0, -1), 0);
    EXPECT_EQ(m_a4gcsz(a), 9);
    EXPECT_EQ(prefixText(a, 7, 3), "AB          ") << "a 3-word field, blank-padded";
    EXPECT_EQ(m_a4gc(a, 5), partner);
    EXPECT_EQ(m_a4gc(a, 6), 0);
    EXPECT_EQ(setName(a), "");
    EXPECT_EQ(m_a4gcsz(b), 12);
    EXPECT_EQ(prefixText(b, 9, 4), "LONGER-NAME-X   ");

    // On the way back the names return to their records and the partner to word 6. The short
    // name's field stays as three zeroed words, while the longer prefix drops from 12 words to 11.
    ASSERT_EQ(b4CnvLayout(0, 1), 0);
    EXPECT_EQ(m_a4gcsz(a), 9);
    EXPECT_EQ(m_a4gc(a, 6), partner);
    EXPECT_EQ(prefixText(a, 7, 3), std::string(12, '\0'));
    EXPECT_EQ(setName(a), "AB");
    EXPECT_EQ(m_a4gcsz(b), 11);
    EXPECT_EQ(setName(b), "LONGER-NAME-X");
    // The set must also be found by name again, which reading the name from the record would not
    // prove.
    EXPECT_EQ(m_a5iqsi("AB", -1, &found), 0);
    EXPECT_EQ(found, a);
    // The partner still reaches the set, and the link can be undone.
    EXPECT_EQ(m_a4sf1(partner, 0), a);
    // The link was made with -6 before both passes and is removed with -6 after them, so the moves
    // must leave it in a state the ordinary link calls still handle.
    m_a4d(a, -6, partner, 0);
    EXPECT_EQ(m_a4gc(a, 6), 0);
    // A second pass finds the names in their records and changes nothing.
    ASSERT_EQ(b4CnvLayout(0, 1), 0);
    EXPECT_EQ(setName(a), "AB");
}

}  // namespace layoutcnvtest
