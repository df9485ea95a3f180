// Record builders: text fill, refusals and what each leaves in its count,
// list halves, the writing builders' own buffer, in-place layouts.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "hlwaz/status.h"
#include "hlwcn/qvf.h"
#include "hlwcn/qvfbuild.h"

namespace {

// Checks the words that record builders produce, by building records into a memory block or a
// caller's buffer and comparing them with words packed by hand. The builders take no writer
// handle, so they share one current output: it has to be started, here through the sink or
// directly, before a writing builder runs, and the count of words is asked for afterwards.
// Buffered builders leave that output alone and report through a count argument. Table-driven
// cases give each builder its expected size and its own refusal behaviour, because the builders
// differ in what they leave in the count.
uint64_t pair(int32_t a, int32_t b)
{
    return static_cast<uint32_t>(a) | (static_cast<uint64_t>(static_cast<uint32_t>(b)) << 32);
}
// The blanks go in first, so whatever the text does not cover stays a blank: "i" becomes one 'i'
// and seven blanks. A text longer than 8 bytes would run past the local array, so longer names are
// split over several calls, as "abcdefgh" and "i" are below.
uint64_t text8(const char* s)  // up to 8 bytes, blank-filled
{
    char bytes[8];
    std::memset(bytes, ' ', 8);
    std::memcpy(bytes, s, std::strlen(s));
    uint64_t w;
    std::memcpy(&w, bytes, 8);
    return w;
}

// Records handed to m_cdoout land in this block.
struct MemorySink {
    // The writer is given this vector's storage, so it is sized once in the constructor and must
    // not be resized while records are being written.
    std::vector<uint64_t> block;
    explicit MemorySink(int32_t words = 512) : block(static_cast<size_t>(words), 0)
    {
        m_cdoini2(block.data(), words);
    }
    // Asks the writer how many words it holds and copies just those, so the zeros behind the last
    // record do not take part in a comparison.
    std::vector<uint64_t> written() const
    {
        int32_t n = 0;
        m_cdotrm2(&n);
        return {block.begin(), block.begin() + n};
    }
};

TEST(QvfBuild, TextsFillWholeWordsWithBlanks)
{
    // The three lengths sit on either side of a word boundary. The head's count excludes the head
    // itself: 5 and 8 bytes both need one text word and give count 2, while 9 bytes need a second
    // word and give 3. The true byte length is kept in the word before the text, since the blanks
    // alone could not tell it.
    MemorySink sink;
    ASSERT_EQ(m_cdobend("abcde", 5, 9), 0);
    ASSERT_EQ(m_cdobend("abcdefgh", 8, 9), 0);
    ASSERT_EQ(m_cdobend("abcdefghi", 9, 9), 0);
    const std::vector<uint64_t> expected = {
        pair(30031, 2), pair(9, 5), text8("abcde"),
        pair(30031, 2), pair(9, 8), text8("abcdefgh"),
        pair(30031, 3), pair(9, 9), text8("abcdefgh"), text8("i"),
    };
    EXPECT_EQ(sink.written(), expected);
}

TEST(QvfBuild, FixedAndInPlaceLayouts)
{
    MemorySink sink;
    ASSERT_EQ(m_cdoinf(10, 77), 0);
    ASSERT_EQ(m_cdover(5), 0);
    // Two free words in front of the data are room for the head and the fixed word that an
    // in-place builder puts there. The data pointer is then the end of the vector, which is valid
    // as no data word is read for a length of 0.
    std::vector<uint64_t> figure = {0, 0};
    ASSERT_EQ(m_cdozki(figure.data() + 2, 0, 44), 0);  // an empty figure
    // Three numbers fill one and a half words. The marker 0x5A5A in the spare half shows that the
    // builder passes the caller's memory on without clearing it.
    std::vector<uint64_t> memo = {0, 0, pair(1, 2), pair(3, 0x5A5A)};
    ASSERT_EQ(m_cdomdp(8, 3, reinterpret_cast<int32_t*>(memo.data() + 2)), 0);
    const std::vector<uint64_t> expected = {
        pair(30102, 1), pair(77, 10),
        pair(30008, 1), pair(0x0E5F0D4D, 5),
        pair(30104, 1), pair(44, 0),
        pair(30016, 3), pair(8, 3), pair(1, 2), pair(3, 0x5A5A),  // the caller's half untouched
    };
    EXPECT_EQ(sink.written(), expected);
    // Words 2 and 3 are the version record. Comparing its bytes as well pins the order in memory,
    // low byte first, which a comparison of whole words would not show: 30008 is 0x7538 and must
    // appear as 38 75 00 00.
    uint8_t version[16];
    std::memcpy(version, &expected[2], 16);
    const uint8_t bytes[16] = {0x38, 0x75, 0, 0, 1, 0, 0, 0, 0x4D, 0x0D, 0x5F, 0x0E, 5, 0, 0, 0};
    EXPECT_EQ(std::memcmp(version, bytes, 16), 0);
}

// What a refused buffered builder leaves in its count.
constexpr int32_t kUntouched = 12345;
struct Refusal {
    const char* builder;
    std::function<int32_t(int32_t length, int32_t capacity, int32_t* count)> call;
    // Also the smallest capacity that succeeds. For "mobks" it is 3: the head, the word with the
    // length, and one word for the 8 bytes.
    int32_t size;          // the record's words with an 8-byte text
    // Depends on the builder: the size needed, 0, or kUntouched where the count is not written.
    int32_t countOnSmall;  // -5
    // In this field -1 is a marker, not an expected count: the builder takes no text, so the
    // refusals of a text are skipped.
    int32_t countOnBadText;  // -1 (kUntouched: not written)
};

TEST(QvfBuild, RefusedBufferedBuildersLeaveTheirCountAsTheRecordSays)
{
    static uint64_t buffer[64];
    static const double system[12] = {};
    static const int32_t list[3] = {1, 2, 3};
    // A whole two-word record, a head of count 1 and its one word. Builders that embed it add
    // these two words to their own, so "modat" comes to 4.
    static uint64_t element[2] = {pair(10002, 1), 0};
    const char* t = "12345678";
    const Refusal cases[] = {
        {"mobks", [&](int32_t l, int32_t c, int32_t* n) { return m_cdmobks(t, l, buffer, c, n); }, 3, 3, kUntouched},
        {"mobend", [&](int32_t l, int32_t c, int32_t* n) { return m_cdmobend(t, l, 1, buffer, c, n); }, 3, 0, 0},
        {"mogrs", [&](int32_t l, int32_t c, int32_t* n) { return m_cdmogrs(t, l, buffer, c, n); }, 3, 3, kUntouched},
        {"mogrc", [&](int32_t l, int32_t c, int32_t* n) { return m_cdmogrc(1, t, l, 0, system, list, 3, buffer, c, n); }, 19, 0, 0},
        {"motex", [&](int32_t l, int32_t c, int32_t* n) { return m_cdmotex(t, l, t, 8, 1, buffer, c, n); }, 5, 0, 0},
        {"motxz", [&](int32_t l, int32_t c, int32_t* n) { return m_cdmotxz(1, t, l, element, buffer, c, n); }, 5, 5, kUntouched},
        {"momem", [&](int32_t l, int32_t c, int32_t* n) { return m_cdmomem(1, 2, t, l, buffer, c, n); }, 4, 0, 0},
        {"mocmt", [&](int32_t l, int32_t c, int32_t* n) { return m_cdmocmt(t, l, buffer, c, n); }, 3, 3, kUntouched},
        {"mosgc", [&](int32_t l, int32_t c, int32_t* n) { return m_cdmosgc(1, t, l, buffer, c, n); }, 3, 3, kUntouched},
        {"mobpst", [&](int32_t l, int32_t c, int32_t* n) { return m_cdmobpst(1, 2, 3, t, l, buffer, c, n); }, 4, 0, 0},
        {"modat", [&](int32_t, int32_t c, int32_t* n) { return m_cdmodat(element, 2, 1, 0, buffer, c, n); }, 4, 4, -1},
        {"molyc", [&](int32_t, int32_t c, int32_t* n) { return m_cdmolyc(element, 2, 1, buffer, c, n); }, 4, 0, -1},
        {"moopd", [&](int32_t, int32_t c, int32_t* n) { return m_cdmoopd(1, 2, 3, 4, list, 3, buffer, c, n); }, 6, 6, -1},
        {"molys", [&](int32_t, int32_t c, int32_t* n) { return m_cdmolys(1, buffer, c, n); }, 2, kUntouched, -1},
        {"mol", [&](int32_t, int32_t c, int32_t* n) { return m_cdmol(1, 2, 3, 4, buffer, c, n); }, 3, kUntouched, -1},
        {"mobzpst", [&](int32_t, int32_t c, int32_t* n) { return m_cdmobzpst(1, 2, 3, 4, 5, buffer, c, n); }, 4, 0, -1},
        {"moopcur", [&](int32_t, int32_t c, int32_t* n) { return m_cdmoopcur(1, 2, buffer, c, n); }, 2, 0, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.builder);
        // Set again before the calls whose count is checked, so that a value left by the call
        // before cannot pass for one written by this call.
        int32_t count = kUntouched;
        EXPECT_EQ(c.call(8, c.size, &count), 0);
        EXPECT_EQ(count, c.size);
        count = kUntouched;
        azerr = 0;
        // One word less than the exact fit just accepted, which pins the limit from both sides.
        EXPECT_EQ(c.call(8, c.size - 1, &count), -5);
        EXPECT_EQ(azerr, -5);
        EXPECT_EQ(count, c.countOnSmall);
        if (c.countOnBadText == -1) continue;  // no text to refuse
        count = kUntouched;
        // The capacity of 64 is ample for each row, so only the length can be the cause of this
        // refusal.
        EXPECT_EQ(c.call(0, 64, &count), -1);
        EXPECT_EQ(count, c.countOnBadText);
        EXPECT_EQ(c.call(-3, 64, &count), -1);
    }
}

TEST(QvfBuild, OddListsZeroTheLastHalfOnlyWhereTheRecordSays)
{
    const int32_t list[3] = {4, 5, 6};
    struct Case {
        const char* builder;
        std::function<int32_t(uint64_t*, int32_t*)> call;
        // Index of the word holding the list's last, unpaired number; the record's size is one
        // more.
        int32_t lastWord;
        bool zeroed;
    };
    const Case cases[] = {
        {"moopd", [&](uint64_t* b, int32_t* n) { return m_cdmoopd(1, 2, 3, 4, list, 3, b, 16, n); }, 5, true},
        {"moszk", [&](uint64_t* b, int32_t* n) { return m_cdmoszk(1, 2, list, 3, b, 16, n); }, 4, true},
        {"mopdn", [&](uint64_t* b, int32_t* n) { return m_cdmopdn(1, 2, 3, list, b, 16, n); }, 4, false},
        {"momdp", [&](uint64_t* b, int32_t* n) { return m_cdmomdp(1, 3, list, b, 16, n); }, 3, false},
        {"mogrc", [&](uint64_t* b, int32_t* n) {
             static const double system[12] = {};
             return m_cdmogrc(1, "g", 1, 0, system, list, 3, b, 32, n);
         }, 18, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.builder);
        uint64_t buffer[32];
        // Every byte is 0xFF beforehand, so a half that the builder skips reads as -1 and one that
        // it clears reads as 0. With the list 4, 5, 6 the last word is therefore (6, 0) or (6,
        // -1).
        std::memset(buffer, 0xFF, sizeof buffer);
        int32_t count = 0;
        ASSERT_EQ(c.call(buffer, &count), 0);
        EXPECT_EQ(count, c.lastWord + 1);
        EXPECT_EQ(buffer[c.lastWord - 1], pair(4, 5));
        EXPECT_EQ(buffer[c.lastWord], pair(6, c.zeroed ? 0 : -1));
    }
}

TEST(QvfBuild, WritingBuildersOwnBufferHolds256Words)
{
    // 600 words are more than any record here needs, so a refusal comes from the builder's own
    // buffer and not from a full sink, which would give -9.
    MemorySink sink(600);
    // 2032 bytes are 254 text words, and with the head and the length word exactly 256. One byte
    // more takes a 255th text word, 257 in all.
    const std::string name2032(2032, 'n'), name2033(2033, 'n');
    azerr = 0;
    EXPECT_EQ(m_cdobks(name2033.data(), 2033), -1);
    EXPECT_EQ(azerr, -1);
    EXPECT_EQ(m_cdobks(name2032.data(), 2032), 0);
    EXPECT_EQ(m_cdobks(name2032.data(), 0), -1);
    const auto words = sink.written();
    // One record's worth of words: neither refused call has left anything in the block.
    ASSERT_EQ(words.size(), 256u);
    EXPECT_EQ(words[0], pair(30011, 255));
    EXPECT_EQ(words[1], pair(0, 2032));
}

TEST(QvfBuild, RefusedHandOverAndRefusedNames)
{
    // Room for two words, so a three-word record is refused by the sink although the builder
    // itself has accepted its arguments.
    uint64_t block[2];
    ASSERT_EQ(m_cdoini2(block, 2), 0);
    azerr = 0;
    EXPECT_EQ(m_cdol(1, 2, 3, 4), -9);  // 3 words do not fit
    EXPECT_EQ(azerr, -9);
    EXPECT_EQ(m_cdotex("f", 1, "t", 0, 1), -1);
    EXPECT_EQ(m_cdotex("f", 0, "t", 1, 1), -1);
    // The in-place builders get a pointer to the middle, with four words of the array in front of
    // it for what they may write there.
    uint64_t data[8] = {};
    EXPECT_EQ(m_cdoifl(1, "n", 0, data + 4, 8), -1);
    EXPECT_EQ(m_cdotxz(1, "n", -1, data + 4), -1);
    std::vector<uint64_t> figure = {0, 0, pair(2, 0)};
    EXPECT_EQ(m_cdozki(figure.data() + 2, 1, 5), -9);
    // Refused records take up no room, whether the sink or the builder refused them, so the block
    // is still empty here.
    int32_t count = 0;
    m_cdotrm2(&count);
    EXPECT_EQ(count, 0);
    // Asking for the count has not closed the block: this record is still taken and fills it
    // exactly.
    EXPECT_EQ(m_cdolys(3), 0);  // two words still fit
    m_cdotrm2(&count);
    EXPECT_EQ(count, 2);
}

}  // namespace
