// Texture ids rewritten in figures, the links of elements to the textures
// their figures use, and the redraw and alpha work on images.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "db/figureread.h"
#include "db/figurewrite.h"
#include "db/readsettings.h"
#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "hlwaz/status.h"
#include "materials/teximage.h"
#include "materials/texmap.h"
#include "parts/api.h"
#include "texlib_fixture.h"

namespace {

using mattest::i32;
using mattest::picture;
using mattest::pixel;
using mattest::word;

// The header word packs code 5 with a count of 6, the words that follow it, so the segment takes
// seven words in all. textureIds relies on that length to step over it.
std::vector<double> line() { return {word(5, 6), 0.0, 0.0, 0.0, 100.0, 0.0, 0.0}; }

// A stream with texture records of the ids, then a segment.
std::vector<double> textured(std::initializer_list<int32_t> ids)
{
    // Each id takes two words, a header of code 82 with count 1 and then the id in the low half.
    // textured({5, 3}) gives four such words and the seven of the segment, eleven in all.
    std::vector<double> s;
    for (int32_t id : ids) {
        s.push_back(word(82, 1));
        s.push_back(word(id, 0));
    }
    const auto seg = line();
    s.insert(s.end(), seg.begin(), seg.end());
    return s;
}

// Walks the stream header by header and collects the ids in stream order, duplicates included. The
// bound stops one word before the end, so reading s[i + 1] after a header stays inside the vector.
std::vector<int32_t> textureIds(const std::vector<double>& s)
{
    std::vector<int32_t> out;
    for (size_t i = 0; i + 1 < s.size(); ++i) {
        int32_t code = 0, n = 0;
        kv::materials::texHalves(s[i], &code, &n);
        if (code == 82 && n == 1) {
            int32_t id = 0, hi = 0;
            kv::materials::texHalves(s[i + 1], &id, &hi);
            out.push_back(id);
            ++i;
        } else if (code == 5) {
            // Together with the loop's own increment this passes all seven words of a segment.
            // Without it the coordinates would be unpacked as if they were headers.
            i += 6;
        }
    }
    return out;
}

class TexMap : public mattest::TexLibrary {
protected:
    // An element record (type 2) owning a new figure of the stream.
    static std::pair<int32_t, int32_t> element(std::vector<double> s)
    {
        // The figure number goes in as 0, and the write hands back the number of a new figure.
        // Passing an existing number instead replaces that figure's stream, which the link test
        // uses later.
        int32_t element = 0, figure = 0, position = 0;
        EXPECT_EQ(m_a4cinf(2, &element), 0);
        EXPECT_EQ(a7WriteFigure(&figure, s.data(), int32_t(s.size()), &position), 0);
        m_a4l(element, 5, figure, 0);
        return {element, figure};
    }
    static std::vector<double> read(int32_t figure)
    {
        // The scope object must live until the read is done, because the frame set on the next
        // line belongs to the read settings. A failed read gives an empty vector, so it shows up
        // as a mismatch in the caller's comparison.
        kv::db::ReadSettingsScope settings;
        a7SetReadFrame(0, 0);
        std::vector<double> out(1000);
        int32_t n = 0, cursor = 0;
        if (a7ReadFigure(figure, out.data(), 1000, &n, &cursor) != 0) n = 0;
        out.resize(size_t(n));
        return out;
    }
    static std::vector<int32_t> related(int32_t record, int32_t relation)
    {
        // The result is sorted so that tests need not depend on the order in which links were
        // made; expected lists of several records are sorted in the same way. The buffer has room
        // for 100 links.
        std::vector<int32_t> out(100);
        int32_t n = 0, cursor = 0;
        m_a4sf(record, relation, out.data(), 100, &n, &cursor);
        out.resize(size_t(n));
        std::sort(out.begin(), out.end());
        return out;
    }
};

TEST_F(TexMap, IdsAreRewrittenThroughTheTableLastEntryFirst)
{
    // With 5 listed twice the later entry wins, so 5 becomes 9 and not 7. An id that is absent
    // from the table stays as it is, and so does every id when the table is empty.
    struct Case {
        std::vector<int32_t> old, now;
        int32_t in, want;
    } cases[] = {
        {{5, 5}, {7, 9}, 5, 9},
        {{5, 6}, {7, 9}, 6, 9},
        {{5}, {7}, 4, 4},
        {{}, {}, 5, 5},
    };
    for (const Case& c : cases) {
        // Inside a container (35, header only) and beside a switched-off record.
        std::vector<double> s = {word(35, 12), word(83, -2), 1.0, 2.0, word(82, 1), word(c.in, 77)};
        const auto seg = line();
        s.insert(s.end(), seg.begin(), seg.end());
        // The container's count of 12 covers all the words after its header: five here and seven
        // of the segment. Stepping over that count would miss the texture record, so the walk has
        // to go inside. The count of -2 still stands for two data words, which must be passed to
        // reach the header of code 82.
        bcRelinkTexIds(reinterpret_cast<int64_t*>(s.data()), int32_t(s.size()), c.old.data(), c.now.data(),
                       int32_t(c.old.size()));
        int32_t id = 0, hi = 0;
        // Word 5 is the id word: container header, switched-off header, its two data words,
        // texture header, id. The 77 in the upper half shows that a rewrite replaces just the low
        // half.
        kv::materials::texHalves(s[5], &id, &hi);
        EXPECT_EQ(id, c.want);
        EXPECT_EQ(hi, 77);
    }
}

TEST_F(TexMap, StoredFiguresGetTheirNewIds)
{
    // The same double entry for 5 as above, now on a figure in the database: 5 becomes 9 and 3,
    // which has no entry, is kept.
    const auto [e, figure] = element(textured({5, 3}));
    const int32_t old[] = {5, 5}, now[] = {7, 9};
    ASSERT_EQ(bctkch(&figure, 1, old, now, 2), 0);
    EXPECT_EQ(textureIds(read(figure)), (std::vector<int32_t>{9, 3}));
    // One unknown figure number in the list is enough for a return of 1, even beside a figure that
    // exists.
    const int32_t missing[] = {figure, 999999};
    EXPECT_EQ(bctkch(missing, 2, old, now, 2), 1);
    (void)e;
}

// bctkln is given figures, but the links belong to the elements that own them: relation 21 leads
// from element to texture and 20 back. It needs the ownership link made by element().
TEST_F(TexMap, LinksFollowTheTexturesTheStreamUsesAndKeepOtherLinks)
{
    const int32_t a = add("a"), b = add("b"), c = add("c");
    const auto [e, figure] = element(textured({a, b}));
    int32_t other = 0;
    ASSERT_EQ(m_a4cinf(2, &other), 0);
    m_a4l(e, 21, other, 20);  // a link outside the library
    ASSERT_EQ(bctkln(&figure, 1), 0);
    std::vector<int32_t> first = {a, b, other};
    std::sort(first.begin(), first.end());
    EXPECT_EQ(related(e, 21), first);
    EXPECT_EQ(related(a, 20), std::vector<int32_t>{e});

    // The stream now uses b and c: a unlinked, c linked, the other kept.
    std::vector<double> s = textured({b, c});
    // The write takes the figure number by pointer, so a copy is passed and figure itself stays
    // const. The same number keeps its owner while the stream is replaced.
    int32_t f = figure, position = 0;
    ASSERT_EQ(a7WriteFigure(&f, s.data(), int32_t(s.size()), &position), 0);
    ASSERT_EQ(bctkln(&figure, 1), 0);
    std::vector<int32_t> want = {b, c, other};
    std::sort(want.begin(), want.end());
    EXPECT_EQ(related(e, 21), want);
    // The link must go from both ends, or the texture would still count as used by an element that
    // has dropped it.
    EXPECT_TRUE(related(a, 20).empty());
    // A texture linked from an element is in use.
    EXPECT_EQ(bctdel("b", 1, 1), 1);
    EXPECT_EQ(find("b"), b);
    // Its one link was removed by the second bctkln call, so this texture can now be deleted,
    // while b is refused and still found.
    EXPECT_EQ(bctdel("a", 1, 1), 0);
}

TEST_F(TexMap, OnlyMembersOfTheWholeClassNameAreTextures)
{
    const int32_t t = add("t");
    EXPECT_EQ(bcIsTexRecord(t), 1);
    int32_t cls = 0, p = 0;
    ASSERT_EQ(kv::parts::api().abSelectDbSlot(1), 0);
    ASSERT_EQ(kv::parts::api().abFindOrAddEntry(1, 1, "テクスチャ", -1, 1, &cls), 0);  // a prefix of the name
    ASSERT_EQ(kv::parts::api().abRegisterName("p", 1, &p), 0);
    EXPECT_EQ(bcIsTexRecord(p), 0);
    EXPECT_EQ(bcIsTexRecord(0), 0);
}

TEST_F(TexMap, AnImageIsRedrawnInMemoryOrLeftWhenTheRoomIsShort)
{
    const std::vector<double> src = picture(2, 2);
    // A row of 4 pixels is 12 bytes, already a multiple of 4. Header and rows make 40 + 48 = 88
    // bytes, which is 11 words, and the leading record word makes 12.
    const int32_t need = 1 + (40 + 12 * 4 + 7) / 8;  // 4 x 4 at 24 bits
    std::vector<double> e = src;
    e.resize(size_t(need - 1));
    // The copy is taken after the resize, so the comparison covers the spare words as well as the
    // image. With 11 words of room the call must return 2 and write to none of them.
    const std::vector<double> before = e;
    int32_t words = -1;
    EXPECT_EQ(bcRedrawImage24(e.data(), need - 1, &words, 0, 0, 2, 2, 4, 4), 2);
    EXPECT_EQ(e, before);
    e.resize(size_t(need));
    ASSERT_EQ(bcRedrawImage24(e.data(), need, &words, 0, 0, 2, 2, 4, 4), 0);
    EXPECT_EQ(words, need);
    // The second argument is a byte offset: 8 bytes of record word and 4 into the bitmap header,
    // where the width is held.
    EXPECT_EQ(i32(e.data(), 12), 4);
    for (int32_t y = 0; y < 4; ++y)
        for (int32_t x = 0; x < 4; ++x) EXPECT_EQ(pixel(e, x, y), pixel(src, x / 2, y / 2)) << x << "," << y;
    // A rectangle of the source, at 32 bits.
    std::vector<double> f = picture(4, 4);
    // The work is done in place, so the vector is given ample room first. The result itself is
    // small: 40 + 2 * 2 * 4 = 56 bytes, or 8 words with the record word.
    f.resize(64);
    ASSERT_EQ(bcRedrawImage32(f.data(), 64, &words, 2, 1, 2, 2, 2, 2), 0);
    EXPECT_EQ(i32(f.data(), 22) & 0xFFFF, 32);
    EXPECT_EQ(pixel(f, 0, 0), pixel(picture(4, 4), 2, 1));
    std::vector<double> notImage = {word(5, 6), 0, 0, 0, 0, 0, 0};
    // A segment record is no image, which gives 1; the 2 above stands for too little room.
    EXPECT_EQ(bcRedrawImage24(notImage.data(), 7, &words, 0, 0, 1, 1, 1, 1), 1);
}

TEST_F(TexMap, TheAlphaOfA32BitImageFollowsAKeyColour)
{
    std::vector<double> e = picture(3, 1, 32);  // pixels (0,0,7), (1,0,7), (2,0,7)
    // The bitmap starts after the one record word. Its pixels follow the 40-byte header at 4 bytes
    // each, with alpha last, so the three alphas lie at 43, 47 and 51.
    auto* dib = reinterpret_cast<uint8_t*>(e.data() + 1);
    const int32_t bytes = 40 + 12;
    int32_t r = -1, g = -1, b = -1;
    EXPECT_EQ(bcDibFirstClearPixel(dib, bytes, &r, &g, &b), 1);
    ASSERT_EQ(bcDibKeyAlpha(dib, bytes, 1, 5, 2, 5), 0);  // every pixel within 5, blue on the bound
    EXPECT_EQ(dib[40 + 3], 0);
    EXPECT_EQ(dib[40 + 7], 0);
    EXPECT_EQ(dib[40 + 11], 0);
    // With a tolerance of 0 just the exact colour is cleared. The first pixel is off by 1 in red,
    // so its alpha goes from 0 back to 255: the call writes both values and does not merely clear.
    ASSERT_EQ(bcDibKeyAlpha(dib, bytes, 1, 0, 7, 0), 0);
    EXPECT_EQ(dib[40 + 3], 255);
    EXPECT_EQ(dib[40 + 7], 0);
    EXPECT_EQ(bcDibFirstClearPixel(dib, bytes, &r, &g, &b), 0);
    // The colour reported is that of the second pixel, now the first one with alpha 0.
    EXPECT_EQ((std::array<int32_t, 3>{r, g, b}), (std::array<int32_t, 3>{1, 0, 7}));
    const std::vector<double> plain = picture(3, 1, 24);
    // A 24-bit bitmap has no alpha, so the search answers -1, apart from the 1 for no clear pixel
    // found, and the keying refuses with 1.
    EXPECT_EQ(bcDibFirstClearPixel(plain.data() + 1, 40 + 12, &r, &g, &b), -1);
    EXPECT_EQ(bcDibKeyAlpha(const_cast<double*>(plain.data() + 1), 40 + 12, 0, 0, 0, 5), 1);
}

}  // namespace
