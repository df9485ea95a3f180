// The material change of figures in a scratch drawing: the redisplay
// variant by the stream, the texture links, the comparison with an item's
// attributes and a failing figure inside an undoable step.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "db/figureread.h"
#include "db/figurewrite.h"
#include "db/readsettings.h"
#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "hlwaz/status.h"
#include "materials/matchange.h"
#include "shell/undo.h"
#include "texlib_fixture.h"

namespace {

using mattest::word;
using Ints = std::vector<int32_t>;

// Builds segment figures in a scratch drawing, sends attribute streams through BCZCHG and checks
// both the redisplay callback and the records read back. A stream is a run of 8-byte words written
// as pairs of int32: a kind and a payload count in words, then the payload. The callback installed
// in SetUp captures nothing, so it reports through these two globals, which SetUp clears before a
// test body runs. Texture links hang on the element record while BCZCHG is given the figure, so
// segment returns both ids.
int32_t gVariant = 0, gRedisplayed = 0;

// The count of 2 covers the four ints behind the header: a zero, then the three components as raw
// float bits. memcpy keeps the bits, where a plain assignment would convert 0.5 to 0.
Ints colour(float r, float g, float b)
{
    Ints w = {74, 2, 0, 0, 0, 0};
    std::memcpy(&w[3], &r, 4);
    std::memcpy(&w[4], &g, 4);
    std::memcpy(&w[5], &b, 4);
    return w;
}
// One payload word: the float fills its first half and the trailing zero pads it to 8 bytes.
Ints width(float v)
{
    Ints w = {76, 1, 0, 0};
    std::memcpy(&w[2], &v, 4);
    return w;
}
// Records carry their own length, so appending them end to end gives a valid stream.
Ints join(std::initializer_list<Ints> parts)
{
    Ints out;
    for (const Ints& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}
// Lengths are passed in 8-byte words, not ints: a colour of 6 ints is 3 words, a bare header is 1.
int32_t words(const Ints& s) { return static_cast<int32_t>(s.size() / 2); }

class MaterialChange : public mattest::TexLibrary {
protected:
    void SetUp() override
    {
        TexLibrary::SetUp();
        gVariant = gRedisplayed = 0;
        kv::materials::setMaterialRedisplay([](const int32_t*, int32_t count, int32_t variant) {
            gVariant = variant;
            gRedisplayed = count;
        });
    }
    void TearDown() override
    {
        kv::materials::setMaterialRedisplay(nullptr);
        TexLibrary::TearDown();
    }
    // An element record (type 2) owning a new segment figure.
    static std::pair<int32_t, int32_t> segment(double x)
    {
        std::vector<double> s = {word(5, 6), x, 0.0, 0.0, x + 100.0, 0.0, 0.0};
        int32_t element = 0, figure = 0, position = 0;
        EXPECT_EQ(m_a4cinf(2, &element), 0);
        EXPECT_EQ(a7WriteFigure(&figure, s.data(), int32_t(s.size()), &position), 0);
        // Relation 5 ties the figure to its element; the texture test looks for relation 21 on the
        // same element.
        m_a4l(element, 5, figure, 0);
        return {element, figure};
    }
    static std::vector<double> read(int32_t figure)
    {
        kv::db::ReadSettingsScope settings;
        a7SetReadFrame(0, 0);
        std::vector<double> out(1000);
        int32_t n = 0, cursor = 0;
        // A failed read gives an empty vector, for which redOf returns -1.
        if (a7ReadFigure(figure, out.data(), 1000, &n, &cursor) != 0) n = 0;
        out.resize(size_t(n));
        return out;
    }
    static Ints related(int32_t record, int32_t relation)
    {
        Ints out(100);
        int32_t n = 0, cursor = 0;
        m_a4sf(record, relation, out.data(), 100, &n, &cursor);
        out.resize(size_t(n));
        // Sorted so that comparisons do not depend on the order in which the links come back.
        std::sort(out.begin(), out.end());
        return out;
    }
    // The first colour record of a stored figure's stream (red component), -1 none.
    static float redOf(int32_t figure)
    {
        const std::vector<double> s = read(figure);
        for (size_t i = 0; i < s.size(); ++i) {
            int32_t v[2];
            std::memcpy(v, &s[i], 8);
            // The scan goes word by word, not record by record, and takes the first word holding
            // the pair 74 and 2. Red is at byte 4 of the next word, behind the zero that colour
            // writes.
            if (v[0] == 74 && v[1] == 2 && i + 1 < s.size()) {
                float r = 0;
                std::memcpy(&r, reinterpret_cast<const char*>(&s[i + 1]) + 4, 4);
                return r;
            }
        }
        return -1;
    }
};

TEST_F(MaterialChange, AColourStreamIsRedisplayedInPlaceAndAnyOtherInFull)
{
    const auto [e, f] = segment(0);
    const Ints red = colour(1, 0, 0);
    ASSERT_EQ(BCZCHG(&f, 1, red.data(), words(red)), 0);
    EXPECT_EQ(gVariant, 1);
    EXPECT_FLOAT_EQ(redOf(f), 1.0f);
    // The colour bar's stream: the material colours' headers are colours too.
    const Ints bar = join({colour(0, 1, 0), {77, 0, 78, 0}});
    ASSERT_EQ(BCZCHG(&f, 1, bar.data(), words(bar)), 0);
    EXPECT_EQ(gVariant, 1);
    EXPECT_FLOAT_EQ(redOf(f), 0.0f);
    // One width record behind the colour is enough to move the variant from 1 to 2.
    const Ints mixed = join({colour(0, 0, 1), width(0.6f)});
    ASSERT_EQ(BCZCHG(&f, 1, mixed.data(), words(mixed)), 0);
    EXPECT_EQ(gVariant, 2);
    EXPECT_EQ(gRedisplayed, 1);
}

TEST_F(MaterialChange, TextureLinksFollowTheStreamsTextureRecord)
{
    const int32_t a = add("a"), b = add("b");
    const auto [e, f] = segment(0);
    int32_t other = 0;
    ASSERT_EQ(m_a4cinf(2, &other), 0);
    m_a4l(e, 21, a, 20);
    m_a4l(e, 21, other, 20);  // not a texture: never touched
    // No texture record: the links stay.
    const Ints plain = colour(1, 0, 0);
    ASSERT_EQ(BCZCHG(&f, 1, plain.data(), words(plain)), 0);
    EXPECT_EQ(related(e, 21), (Ints{std::min(a, other), std::max(a, other)}));
    // A texture record naming b: a unlinked, b linked.
    const Ints withB = {82, 1, b, 0};
    ASSERT_EQ(BCZCHG(&f, 1, withB.data(), words(withB)), 0);
    EXPECT_EQ(related(e, 21), (Ints{std::min(b, other), std::max(b, other)}));
    // A texture header of count 0: every texture link goes.
    const Ints none = {82, 0};
    ASSERT_EQ(BCZCHG(&f, 1, none.data(), words(none)), 0);
    EXPECT_EQ(related(e, 21), Ints{other});
}

TEST_F(MaterialChange, UnchangedRecordsAgainstAnItemOrItsDefaults)
{
    const float grey = 150.0f / 255.0f;
    const Ints ambientGrey = {77, 2, 0, 0, 0, 0};
    Ints a = ambientGrey;
    std::memcpy(&a[3], &grey, 4);
    std::memcpy(&a[4], &grey, 4);
    std::memcpy(&a[5], &grey, 4);
    // expected holds the records of stream that count as unchanged against reference, whole and in
    // the order of stream.
    struct Case {
        const char* what;
        Ints stream, reference, expected;
    };
    const Case cases[] = {
        {"grey ambient, reference without one: the default", a, colour(1, 0, 0), a},
        {"a header of count 0 always", {78, 0}, {}, {78, 0}},
        {"the same colour", colour(1, 0, 0), join({width(0.3f), colour(1, 0, 0)}), colour(1, 0, 0)},
        {"another colour", colour(1, 0, 0), colour(0, 1, 0), {}},
        {"a width the reference lacks", width(0.3f), colour(1, 0, 0), {}},
        {"switched off on both sides: nothing to compare", {84, -1, 0, 0}, {84, -1, 0, 0}, {}},
        {"in stream order", join({width(0.6f), colour(1, 0, 0)}), join({colour(1, 0, 0), width(0.6f)}),
         join({width(0.6f), colour(1, 0, 0)})},
    };
    for (const Case& c : cases) {
        Ints out(40, 0);
        int32_t count = -1;
        // out has 40 ints, passed as a capacity of 20 words; count comes back in words too, hence
        // the doubling in the resize.
        bcUnchangedAttrs(c.stream.data(), words(c.stream), c.reference.data(), words(c.reference), out.data(), 20,
                         &count);
        out.resize(2 * static_cast<size_t>(count));
        EXPECT_EQ(out, c.expected) << c.what;
    }
    // Only what fits whole.
    Ints out(4, 0);
    int32_t count = 0;
    // The grey equals the default as in the first case, but its record needs 3 words and 2 are
    // offered, so the count is 0 rather than that of a cut record.
    bcUnchangedAttrs(a.data(), 3, colour(1, 0, 0).data(), 3, out.data(), 2, &count);
    EXPECT_EQ(count, 0);
}

TEST_F(MaterialChange, AFailingFigureFailsTheChangeAndTheAbortTakesAllBack)
{
    const auto [e1, f1] = segment(0);
    const auto [e2, f2] = segment(200);
    const auto [e3, f3] = segment(400);
    (void)e1, (void)e2, (void)e3;
    int32_t notAFigure = 0;
    ASSERT_EQ(m_a4cinf(2, &notAFigure), 0);
    const std::vector<double> before[3] = {read(f1), read(f2), read(f3)};
    // The bad id stands in the middle so that f1 is already changed when the call fails; f2 is
    // left out of the list and serves as a control.
    const int32_t figures[3] = {f1, notAFigure, f3};
    const Ints red = colour(1, 0, 0);
    ASSERT_EQ(undo_begin("材質変更"), 0);
    // Cleared first so that the 1 checked below comes from this call.
    azerr = 0;
    EXPECT_EQ(BCZCHG(figures, 3, red.data(), words(red)), 1);
    EXPECT_EQ(azerr, 1);
    EXPECT_EQ(gVariant, 2) << "the failure redisplays them all in full";
    EXPECT_FLOAT_EQ(redOf(f1), 1.0f) << "changed before the failure";
    undo_abort();
    EXPECT_EQ(read(f1), before[0]);
    EXPECT_EQ(read(f2), before[1]);
    EXPECT_EQ(read(f3), before[2]);
}

}  // namespace
