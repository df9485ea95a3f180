// Placement of display records by member frames, and hatching parts.
#include <gtest/gtest.h>

#include "convert_fixture.h"
#include "graphics/agoptions.h"
#include "hlwa4/namedset.h"
#include "view/convert.h"
#include "view/members.h"
#include "graphics/generators.h"

namespace convert_place_test {

using namespace convert_fixture;

// The tests share place(), which runs aotr on a copy of its input, and codes(), which lists the
// top-level records of a result.
class Place : public Drawing {
protected:
    void SetUp() override
    {
        Drawing::SetUp();
        kindTables();
        aoSetPlaceTransformMode(0);
        agGetIntOption(1, &option1_);
    }
    // Option 1 as it stood before the test, to compare with after an expansion.
    int32_t option1_ = 0;
    struct Out {
        int32_t status = 0;
        Words words;
    };
    static Out place(const double* frame, const Words& in, int32_t capacity = 4000)
    {
        Out o;
        // aotr works in place, so the input is copied into a buffer of the full capacity, and n
        // carries the used length in and the new length out. After a failure the result is trimmed
        // to the input's length instead.
        o.words = in;
        o.words.resize(size_t(capacity), 0.0);
        int32_t n = int32_t(in.size());
        o.status = aotr(frame, o.words.data(), capacity, &n);
        o.words.resize(size_t(o.status == 0 ? n : int32_t(in.size())));
        return o;
    }
    static std::vector<int32_t> codes(const Words& s)
    {
        std::vector<int32_t> c;
        // The high half of a header counts the words after it, so the step is that count plus one;
        // nested records are skipped with their parent.
        for (size_t p = 0; p < s.size(); p += size_t(hi(s[p])) + 1) c.push_back(lo(s[p]));
        return c;
    }
};

// A face record around one loop: 12 coordinates make four corners, and with the loop's header the
// face holds 13 words.
Words square26() { return {ints(26, 13), ints(8, 12), 0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0}; }

TEST_F(Place, IdentityAndEvenScalesTakeTheDirectPath)
{
    const double identity[12] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1};
    const Words in = cat({line3(1, 0, 0, 1), square26()});
    Out o = place(identity, in);
    ASSERT_EQ(o.status, 0);
    EXPECT_EQ(o.words, in);
    // A frame is an origin followed by the three axis vectors; here each axis has length 2.
    const double twice[12] = {0, 0, 0, 2, 0, 0, 0, 2, 0, 0, 0, 2};
    o = place(twice, in);
    ASSERT_EQ(o.status, 0);
    ASSERT_EQ(o.words.size(), in.size());  // not expanded
    // The line fills words 0 to 6, so words 1 and 5 are its first x and last y. The square starts
    // at word 7, with its corners from word 9.
    EXPECT_DOUBLE_EQ(o.words[1], 2);
    EXPECT_DOUBLE_EQ(o.words[5], 2);
    EXPECT_DOUBLE_EQ(o.words[12], 2);  // the square's second corner
    EXPECT_DOUBLE_EQ(o.words[16], 2);
}

TEST_F(Place, UnevenScalesGoThroughTheExpansion)
{
    // Only the x axis is stretched, so the lengths of the axes differ and the direct path does not
    // apply.
    const double stretched[12] = {0, 0, 0, 2, 0, 0, 0, 1, 0, 0, 0, 1};
    const Words in = cat({{ints(8, 9), 0, 0, 0, 1, 0, 0, 1, 1, 0}, line3(1, 1, 2, 2)});
    const Out o = place(stretched, in);
    ASSERT_EQ(o.status, 0);
    ASSERT_EQ(codes(o.words), (std::vector<int32_t>{8, 5}));
    EXPECT_DOUBLE_EQ(o.words[4], 2);  // x doubled
    EXPECT_DOUBLE_EQ(o.words[8], 1);  // y kept
    // The expansion settings are put back.
    int32_t v = -1;
    agGetIntOption(1, &v);
    EXPECT_EQ(v, option1_);
    EXPECT_EQ(aoGetHatchLineSwitch(), 0);
}

// Planar faces come back from the expansion as they are.
int32_t keepFace(const double* e, int32_t words, double* out, int32_t room, int32_t* written)
{
    // The room is counted in words, while the copy below needs bytes.
    if (words > room) return 1;
    std::memcpy(out, e, size_t(words) * 8);
    *written = words;
    return 0;
}

TEST_F(Place, MirroringReversesFaces)
{
    AgGenerators g{};
    g.agpln3 = keepFace;
    agSetGenerators(&g);
    // Negating one axis turns the handedness round. The square lies at z 0, so its coordinates
    // stay the same and only the order of its corners can change.
    const double mirror[12] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, -1};
    const Out o = place(mirror, square26());
    ASSERT_EQ(o.status, 0);
    ASSERT_GE(o.words.size(), 14u);
    ASSERT_EQ(lo(o.words[0]), 26);
    // (0,0) (1,0) (1,1) (0,1) comes back as (0,1) (1,1) (1,0) (0,0).
    EXPECT_DOUBLE_EQ(o.words[2], 0);
    EXPECT_DOUBLE_EQ(o.words[3], 1);
    EXPECT_DOUBLE_EQ(o.words[11], 0);
    EXPECT_DOUBLE_EQ(o.words[12], 0);
    // Taken out again so that later tests do not run with keepFace.
    agSetGenerators(nullptr);
}

TEST_F(Place, HatchingPartsOnlyExpandForHatchingClasses)
{
    // A point member placing an ordinary part: 2 and the source copied.
    const int32_t plain = figure(2);
    const Words member = {ints(100, 16), ints(plain, 0), 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 1, 1, 1};
    const Words in = cat({line3(0, 0, 1, 1), member});
    // The filler differs from the input, so words that were not written would show in the
    // comparison.
    Words out(100, -7.0);
    int32_t written = 0;
    EXPECT_EQ(aoHatchPartExpand(in.data(), int32_t(in.size()), out.data(), 100, &written), 2);
    EXPECT_EQ(written, int32_t(in.size()));
    // Compared as bits, because header words are packed integers and comparing them as doubles
    // need not tell every pattern apart.
    for (size_t i = 0; i < in.size(); ++i) EXPECT_EQ(std::memcmp(&out[i], &in[i], 8), 0);
    // A hatching part: its figure, placed by the member at (10, 0, 0).
    int32_t cls = 0;
    m_a5cs("ハッチング", -1, 10, &cls);
    ASSERT_NE(cls, 0);
    const int32_t hatchPart = figure(2);
    // Link 15 puts the part in the hatching class and link 5 gives it the figure to show; the
    // plain part above has neither.
    link(hatchPart, 15, cls, 0);
    link(hatchPart, 5, composite(line3(0, 0, 1, 0)), 0);
    Words placed = member;
    placed[1] = ints(hatchPart, 0);
    placed[2] = 10;
    // The member sits inside a set, so the set's word count must follow the expansion: 17 words of
    // member become 7 words of line.
    const Words set = cat({{ints(35, int32_t(placed.size()))}, placed});
    ASSERT_EQ(aoHatchPartExpand(set.data(), int32_t(set.size()), out.data(), 100, &written), 0);
    ASSERT_EQ(written, 8);
    EXPECT_EQ(lo(out[0]), 35);
    EXPECT_EQ(hi(out[0]), 7);
    EXPECT_EQ(lo(out[1]), 5);
    // The line from x 0 to x 1 is moved by the member's x of 10, giving 10 and 11.
    EXPECT_DOUBLE_EQ(out[2], 10);
    EXPECT_DOUBLE_EQ(out[5], 11);
    EXPECT_EQ(aoHatchPartExpand(in.data(), int32_t(in.size()), out.data(), 5, &written), 1);
    // More than 20 nested sets: 3 and a copy.
    Words deep = line3(0, 0, 1, 1);
    // Each round adds one header to the 7 words of the line, 28 in all. That fits the room of 100,
    // so the status comes from the depth and not from the buffer.
    for (int i = 0; i < 21; ++i) deep = cat({{ints(35, int32_t(deep.size()))}, deep});
    EXPECT_EQ(aoHatchPartExpand(deep.data(), int32_t(deep.size()), out.data(), 100, &written), 3);
    EXPECT_EQ(written, int32_t(deep.size()));
}

}  // namespace convert_place_test
