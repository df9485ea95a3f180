// Record words: prefix and data access, the sequential cache against
// lengths that change, doubles, reals, characters and sizes.
#include <algorithm>
#include <cmath>
#include <random>

#include "record_fixture.h"

namespace recordtest {
namespace {

TEST_F(RecordTest, DataWordsGrowTheRecordAndReadZeroBeyondIt) {
    const int32_t r = make(10);
    EXPECT_EQ(m_a4gdsz(r), 0);
    EXPECT_EQ(m_a4gd(r, 1), 0);
    m_a4pd(r, 3, 7);
    EXPECT_EQ(m_a4gdsz(r), 3);
    EXPECT_EQ(word(r, 2), 4 * 17);
    EXPECT_EQ(m_a4gd(r, 1), 0);
    EXPECT_EQ(m_a4gd(r, 2), 0);
    EXPECT_EQ(m_a4gd(r, 3), 7);
    EXPECT_EQ(m_a4gd(r, 4), 0);
    EXPECT_EQ(m_a4gd(r, -1), 10);
    EXPECT_EQ(m_a4gd(r, -15), 0);
    m_a4pd(r, -12, 99);
    EXPECT_EQ(m_a4gci1(r), 99);
}

TEST_F(RecordTest, ReadingInAnyOrderGivesTheSameWords) {
    const int32_t r = make(2);
    std::vector<int32_t> values(1000);
    for (int32_t i = 0; i < 1000; ++i) values[size_t(i)] = i * 7 + 1;
    m_a4pdn(r, 1, 1000, values.data());
    std::vector<int32_t> forward, backward;
    for (int32_t i = 1; i <= 1000; ++i) forward.push_back(m_a4gd(r, i));
    for (int32_t i = 1000; i >= 1; --i) backward.insert(backward.begin(), m_a4gdx(r, i));
    EXPECT_EQ(forward, values);
    EXPECT_EQ(backward, values);
    // Alternating records and strides all agree with the cell layer.
    const int32_t other = make(1);
    for (int32_t i = 1; i <= 300; ++i) m_a4pd(other, i, -i);
    for (int32_t i = 1; i <= 300; i += 3) {
        EXPECT_EQ(m_a4gd(r, i), values[size_t(i - 1)]);
        EXPECT_EQ(m_a4gd(other, i + 1), -(i + 1));
    }
}

TEST_F(RecordTest, TheCacheFollowsLengthChanges) {
    const int32_t r = make(1);
    for (int32_t i = 1; i <= 100; ++i) m_a4pd(r, i, i);
    EXPECT_EQ(m_a4gd(r, 50), 50);
    m_a4pdsz(r, 40);                  // shorter behind the cached place
    EXPECT_EQ(m_a4gd(r, 60), 0);
    EXPECT_EQ(m_a4gd(r, 40), 40);
    m_a4pdsz(r, 0);
    EXPECT_EQ(m_a4gdsz(r), 0);
    EXPECT_EQ(m_a4gd(r, 1), 0);
    EXPECT_EQ(total(r), 12);
    m_a4pd(r, 2, 5);
    m_a4pd(r, 1, 4);                  // below the cached index: from the start
    EXPECT_EQ(m_a4gd(r, 1), 4);
    EXPECT_EQ(m_a4gd(r, 2), 5);
    // Freed and created again under the same id: nothing stale is read.
    m_a4finf(r);
    const int32_t again = make(1);
    ASSERT_EQ(again, r);
    EXPECT_EQ(m_a4gd(again, 2), 0);
}

TEST_F(RecordTest, RunsAreClippedAtTheEnd) {
    const int32_t r = make(2);
    const int32_t w[5] = {1, 2, 3, 4, 5};
    m_a4pdn(r, 1, 5, w);
    int32_t out[10] = {}, got = -1;
    m_a4gdn(r, 3, 10, out, &got);
    EXPECT_EQ(got, 3);
    EXPECT_EQ(Ids(out, out + 3), (Ids{3, 4, 5}));
    m_a4gdn(r, 6, 2, out, &got);
    EXPECT_EQ(got, 0);
    m_a4gdn(r, -4, 3, out, &got);   // prefix words 4-6
    EXPECT_EQ(got, 3);
    EXPECT_EQ(m_a4gcn(r, 11, 5, out, &got), 0);
    EXPECT_EQ(got, 2);
    azerr = 0;
    EXPECT_EQ(m_a4gcn(r, 0, 1, out, &got), 2);
    EXPECT_EQ(azerr, 2);
    const int32_t p[2] = {8, 9};
    EXPECT_EQ(m_a4pcn(r, 11, 2, p), 0);
    EXPECT_EQ(m_a4gci2(r), 8);
    EXPECT_EQ(m_a4pcn(r, 12, 2, p), 2);
    EXPECT_EQ(m_a4gc(r, 13), 0);
}

TEST_F(RecordTest, DoublesAndRealsShareTheDataWords) {
    const int32_t r = make(10);
    m_a4pdd(r, 2, 2.5);
    const float f = -0.75f;
    int32_t fw = 0;
    std::memcpy(&fw, &f, 4);
    m_a4pd(r, 4, fw);
    EXPECT_EQ(m_a4gdd(r, 2), 2.5);
    EXPECT_EQ(m_a4gdr(r, 4), -0.75f);
    EXPECT_EQ(m_a4gdd(r, 4), 0.0);   // word 5 lies beyond the end
    EXPECT_EQ(m_a4gdr(r, 5), 0.0f);
    EXPECT_EQ(m_a4gdsz(r), 4);
}

TEST_F(RecordTest, CharactersArePackedFourToAWordAndBlankPadded) {
    const int32_t r = make(2);
    EXPECT_EQ(m_a4pdcn(r, 1, 5, "ABCDE"), 0);
    EXPECT_EQ(m_a4gdsz(r), 2);
    EXPECT_EQ(m_a4gd(r, 1), 'A' | 'B' << 8 | 'C' << 16 | 'D' << 24);
    EXPECT_EQ(m_a4gd(r, 2), 'E' | ' ' << 8 | ' ' << 16 | ' ' << 24);
    struct Case {
        int32_t k, n;
        const char* text;
    };
    const Case cases[] = {{1, 8, "ABCDE   "}, {1, 12, "ABCDE       "}, {1, 3, "ABC"},
                          {2, 2, "E "},       {3, 4, "    "},          {1, 6, "ABCDE "}};
    for (const auto& c : cases) {
        std::string out(size_t(c.n), '?');
        m_a4gdcn(r, c.k, c.n, out.data());
        EXPECT_EQ(out, c.text) << c.k << "," << c.n;
    }
    // A long text across many cells in blocks.
    std::string longText(5000, 'x');
    for (size_t i = 0; i < longText.size(); ++i) longText[i] = char('a' + i % 26);
    EXPECT_EQ(m_a4pdcn(r, 3, 5000, longText.data()), 0);
    std::string back(5000, '?');
    m_a4gdcn(r, 3, 5000, back.data());
    EXPECT_EQ(back, longText);
    EXPECT_EQ(m_a4gdsz(r), 2 + 1250);
    EXPECT_EXIT(m_a4gdcn(r, 0, 4, back.data()), ::testing::ExitedWithCode(1), "\\* a4gdcn   2");
    EXPECT_EXIT(m_a4pdcn(r, 1, 0, "x"), ::testing::ExitedWithCode(1), "\\* A4PDCN   3");
}

TEST_F(RecordTest, PrefixResizingMovesTheData) {
    const int32_t r = make(2);
    m_a4pd(r, 1, 5);
    m_a4pd(r, 2, 6);
    m_a4pcsz(r, 14);
    EXPECT_EQ(m_a4gcsz(r), 14);
    EXPECT_EQ(m_a4gdsz(r), 2);
    EXPECT_EQ(m_a4gd(r, 1), 5);
    EXPECT_EQ(m_a4gd(r, 2), 6);
    m_a4pc(r, 13, 0);
    m_a4pcsz(r, 10);
    EXPECT_EQ(m_a4gcsz(r), 10);
    EXPECT_EQ(Ids({word(r, 2), word(r, 3)}), (Ids{48, 40}));
    EXPECT_EQ(m_a4gd(r, 1), 5);
    EXPECT_EQ(m_a4gd(r, 2), 6);
    m_a4bpsz(r, 9);   // shorter than the prefix: ignored
    EXPECT_EQ(total(r), 12);
    EXPECT_EXIT(m_a4pcsz(r, 2), ::testing::ExitedWithCode(1), "\\* a4pcsz   1");
}

TEST_F(RecordTest, BadPositionsStop) {
    const int32_t r = make(2);
    EXPECT_EXIT(m_a4gc(r, 0), ::testing::ExitedWithCode(1), "\\* a4gc   2");
    // A prefix word beyond the prefix the record gives: refused, not written.
    azerr = 0;
    m_a4pc(r, 13, 1);
    EXPECT_EQ(azerr, 2);
    EXPECT_EQ(total(r), 12);
    EXPECT_EXIT(m_a4pd(r, 0, 1), ::testing::ExitedWithCode(1), "\\* a4pc   2");
    int32_t buf[2], got = 0;
    EXPECT_EXIT(m_a4gdn(r, 1, 0, buf, &got), ::testing::ExitedWithCode(1), "\\* a4gdn   2");
    EXPECT_EXIT(m_a4pdn(r, 1, 0, buf), ::testing::ExitedWithCode(1), "\\* a4pdn   2");
}

TEST_F(RecordTest, NamedSlotRecordsAreReadBySlotName) {
    setSlotModes(1, 0);
    const int32_t r = make(2);
    const int32_t partner = make(2);
    m_a4l(r, 5, partner, 7);
    EXPECT_EQ(m_a4gds(r, 5), partner);
    EXPECT_EQ(m_a4gds(r, 6), 0);
    EXPECT_EQ(m_a4gds(r, -1), 2);
    EXPECT_EQ(m_a4gdx(r, 2), partner);
    azerr = 0;
    EXPECT_EQ(m_a4gd(r, 2), 0);   // a slot read as a plain word: refused
    EXPECT_EQ(azerr, 1);
    // Type 10 records are not in named-slot mode.
    const int32_t plain = make(10);
    m_a4pd(plain, 1, 3);
    EXPECT_EQ(m_a4gd(plain, 1), 3);
}

TEST_F(RecordTest, WalkingUpFindsTheFirstTypeTwoRecord) {
    const int32_t top = make(2);
    const int32_t mid = make(3);
    const int32_t low = make(3);
    m_a4l(top, 1, mid, 0);
    m_a4l(mid, 2, low, 0);
    EXPECT_EQ(m_a4gokk(low), top);
    EXPECT_EQ(m_a4gokk(mid), top);
    EXPECT_EQ(m_a4gokk(top), top);
    EXPECT_EQ(m_a4gokk(make(3)), 0);
}

// Appends and reads going on from a cursor, as the record-copy queue makes
// them, against the plain forms on a twin record: seeded runs of 1 to 3,000
// words (many cells each, and single words across cell ends) leave the two
// records word for word alike, and reads in other run sizes from a cursor
// give the words the plain read gives.
TEST_F(RecordTest, CursorRunsEqualThePlainRuns) {
    for (const uint32_t seed : {5u, 6u, 7u}) {
        std::mt19937 rng(seed);
        const int32_t plain = make(2), cursored = make(2);
        int32_t appendAt[2] = {0, 0};
        int32_t written = 0;
        for (int step = 0; step < 60; ++step) {
            const int32_t n = rng() % 4 == 0 ? 1 : int32_t(1 + rng() % 3000);
            std::vector<int32_t> words(static_cast<size_t>(n));
            for (auto& w : words) w = int32_t(rng());
            ASSERT_EQ(m_a4pdn(plain, written + 1, n, words.data()), 0);
            ASSERT_EQ(m_a4pdnk(cursored, written + 1, n, words.data(), appendAt), 0);
            written += n;
        }
        ASSERT_EQ(m_a4gdsz(cursored), written);
        const int32_t t = total(plain);
        ASSERT_EQ(total(cursored), t);
        const int32_t prefix = (word(plain, 3) + 3) / 4;
        ASSERT_EQ((word(cursored, 3) + 3) / 4, prefix);
        EXPECT_EQ(raw(plain, prefix + 1, t - prefix), raw(cursored, prefix + 1, t - prefix)) << "seed " << seed;
        std::vector<int32_t> expect(static_cast<size_t>(written)), got(static_cast<size_t>(written));
        int32_t n = 0;
        m_a4gdn(plain, 1, written, expect.data(), &n);
        int32_t readAt[2] = {0, 0};
        for (int32_t done = 0; done < written;) {
            const int32_t want = rng() % 3 == 0 ? 1 : int32_t(1 + rng() % 5000);
            int32_t took = 0;
            m_a4gdnk(cursored, done + 1, want, got.data() + done, &took, readAt);
            ASSERT_EQ(took, std::min(want, written - done));
            done += took;
        }
        EXPECT_EQ(got, expect) << "seed " << seed;
        int32_t past = 0;
        m_a4gdnk(cursored, written + 1, 10, got.data(), &past, readAt);
        EXPECT_EQ(past, 0);
    }
}

}  // namespace
}  // namespace recordtest
