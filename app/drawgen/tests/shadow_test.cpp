// The shadow offset setting and the shadow pass over a light view's box
// buffer (z toward the light) of owners in a scratch database.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "db/relations.h"
#include "drawgen/clipping.h"
#include "drawgen/shadows.h"
#include "drawgen_fixture.h"
#include "hlwa6/tolerance.h"

namespace {

using namespace drawgentest;

// Packs two 32-bit values into one word, the first at the lower address. A record here starts with
// such a word, its tag and then the number of words after it, so unit(20027, 1) heads a record of
// tag 20027 with one value word.
int64_t unit(int32_t low, int32_t high)
{
    int64_t u = 0;
    const int32_t h[2] = {low, high};
    std::memcpy(&u, h, sizeof u);
    return u;
}
// Takes the bit pattern of the double, with no conversion, so that unit(5.0) can be compared
// exactly with the integer word the setting is saved in.
int64_t unit(double d)
{
    int64_t u = 0;
    std::memcpy(&u, &d, sizeof u);
    return u;
}

class ShadowOffsetSetting : public kvtest::Fresh {};

TEST_F(ShadowOffsetSetting, IsSavedAsOneRecordAndRefusesAShortBuffer)
{
    EXPECT_EQ(ShadowOffset, 5.0) << "at start";
    int64_t buf[2] = {};
    // Starts at 9 so that the 2 expected below must have been written by the call.
    int32_t used = 9;
    ASSERT_EQ(bhShadowOffsetSave(buf, 2, &used), 0);
    EXPECT_EQ(buf[0], unit(20027, 1));
    EXPECT_EQ(buf[1], unit(5.0));
    EXPECT_EQ(used, 2);
    // The record needs two words and the buffer has one. The 77 is a marker: if the header were
    // written before the size is checked, it would be gone.
    int64_t one[1] = {77};
    // Cleared so that the 1 checked after the call is known to come from this refusal.
    azerr = 0;
    EXPECT_EQ(bhShadowOffsetSave(one, 1, &used), 1);
    EXPECT_EQ(azerr, 1);
    EXPECT_EQ(used, 0) << "a caller stepping by the words used stays inside its buffer";
    EXPECT_EQ(one[0], 77);
}

TEST_F(ShadowOffsetSetting, LoadTakesTheLastRecordOfItsTagAndStopsAtOneRunningPastTheWords)
{
    struct Case {
        const char* what;
        std::vector<int64_t> records;
        // The number of words the loader is told of, header words included. It equals the length
        // of records in each case.
        int32_t given;
        double expected;
    };
    // The loader walks header by header, stepping over the counted words. In the last case the
    // header at word 0 counts two, so the next is at word 3 and its value 0.25 at word 4. In the
    // fourth case a count of 9 would run far beyond the three words given, so even the 1.0 that is
    // present is not taken.
    const std::vector<Case> cases = {
        {"count 0 passed over", {unit(20027, 0)}, 1, 5.0},
        {"the later record wins", {unit(20027, 1), unit(2.5), unit(20027, 1), unit(7.0)}, 4, 7.0},
        {"other records passed over", {unit(20037, 1), unit(3.0), unit(20001, 0)}, 3, 5.0},
        {"a count past the words", {unit(20027, 9), unit(1.0), unit(0.0)}, 3, 5.0},
        {"after another record", {unit(20016, 2), 0, 0, unit(20027, 1), unit(0.25)}, 5, 0.25},
    };
    for (const Case& c : cases) {
        // Put back before each case, so an expected 5.0 means that the load left the setting
        // alone.
        ShadowOffset = 5.0;
        bhShadowOffsetLoad(c.records.data(), c.given);
        EXPECT_EQ(ShadowOffset, c.expected) << c.what;
    }
}

struct Patch {
    double x0, y0, x1, y1, z;
};

// Just the sign of nz matters. The vertex order is reversed together with the normal, so the
// corners run counterclockwise when seen from the side the normal points to.
void addPatch(SB& b, const Patch& s, double nz = 1)
{
    if (nz > 0) b.faceN(25, 8, {s.x0, s.y0, s.z, s.x1, s.y0, s.z, s.x1, s.y1, s.z, s.x0, s.y1, s.z}, {0, 0, 1});
    else b.faceN(25, 8, {s.x0, s.y0, s.z, s.x0, s.y1, s.z, s.x1, s.y1, s.z, s.x1, s.y0, s.z}, {0, 0, -1});
}
Words patch(const Patch& s, double nz = 1)
{
    SB b;
    addPatch(b, s, nz);
    return words(b);
}

// The faces (25) of a stream, sets entered: area in x-y and z of the first
// vertex each.
struct ShadowFace {
    double area, z;
};
std::vector<ShadowFace> shadowFaces(const Words& w)
{
    std::vector<ShadowFace> out;
    for (size_t p = 0; p < w.size();) {
        const double* h = w.data() + p;
        // A set is entered by stepping over its one header word, which makes its members the next
        // records of the walk. Other records are skipped whole, by their count plus the header.
        if (code(h) == 35) {
            p += 1;
            continue;
        }
        if (code(h) == 25) {
            // Four of the counted words are not coordinates: the kind word before the points and
            // the three of the normal after them. A square counts 16 words, which gives (16 - 4) /
            // 3 = 4 points.
            const int32_t pts = (count(h) - 4) / 3;
            double a = 0;
            for (int32_t i = 0; i < pts; ++i) {
                const int32_t j = (i + 1) % pts;
                // Sums cross products of neighbouring corners, which is twice the signed area. The
                // sign depends on the winding, hence the fabs below; a 2 by 2 square sums to 8 and
                // gives 4.
                a += h[2 + 3 * i] * h[2 + 3 * j + 1] - h[2 + 3 * j] * h[2 + 3 * i + 1];
            }
            out.push_back({std::fabs(a) / 2, h[4]});
        }
        p += static_cast<size_t>(count(h)) + 1;
    }
    return out;
}

class ShadowPassTest : public BoxBufferTest {
protected:
    void SetUp() override
    {
        BoxBufferTest::SetUp();
        // Comes after the base set-up. An offset of 0.5 keeps a lifted shadow apart from the
        // heights 0, 3 and 5 used by the patches.
        bhShadowOffsetSet(0.5);
    }
    void TearDown() override
    {
        // Polls set by a test are global, so one left in place could interrupt the passes of later
        // tests.
        bhSetInterruptPoll(nullptr);
        BoxBufferTest::TearDown();
    }
    // Group of the role (the fourth word of its record).
    static Group role(int32_t r, std::vector<Words> figures)
    {
        Group g;
        // In the tests below role 1 casts, 2 receives and 3 does both.
        g.keep3D = r;
        g.figures = std::move(figures);
        return g;
    }
    std::vector<int32_t> figuresOf(size_t i) { return children(owners_[i].owner, 5); }
    bool alive(size_t i) { return m_a4vc(owners_[i].owner) != 0; }
};

TEST_F(ShadowPassTest, ACasterOverAPlaneLeavesTheLiftedShadowAndGoes)
{
    fill({role(2, {patch({0, 0, 10, 10, 0})}), role(1, {patch({2, 2, 4, 4, 5})})});
    ASSERT_EQ(bhShadowPass(), 0);
    const std::vector<int32_t> kept = figuresOf(0);
    ASSERT_EQ(kept.size(), 1u) << "the plane's own figure gave way to its shadow";
    const Words shadow = read(kept[0]);
    EXPECT_EQ(code(shadow.data()), 25) << "one face is stored without a set around it";
    const std::vector<ShadowFace> f = shadowFaces(shadow);
    ASSERT_EQ(f.size(), 1u);
    // The light runs along z, so the 2 by 2 caster at height 5 keeps its size on the plane: area
    // 4.
    EXPECT_NEAR(f[0].area, 4, 1e-9);
    EXPECT_NEAR(f[0].z, 0.5, 1e-12) << "lifted by the offset along the normal";
    EXPECT_FALSE(alive(1)) << "a caster that receives nothing goes with its owner";
}

TEST_F(ShadowPassTest, AReceiverThatAlsoCastsShadowsItselfIntoOneSet)
{
    SB plane;
    addPatch(plane, {0, 0, 10, 10, 0});
    // This square lies over a part of the plane the other caster does not reach, so the two
    // shadows stay apart and add up to 4 + 4 = 8. Its own top is lit; a shadow there would show as
    // z 3.5 instead of 0.5.
    addPatch(plane, {6, 6, 8, 8, 3});
    fill({role(3, {words(plane)}), role(1, {patch({2, 2, 4, 4, 5})})});
    ASSERT_EQ(bhShadowPass(), 0);
    const std::vector<int32_t> kept = figuresOf(0);
    ASSERT_EQ(kept.size(), 1u);
    const Words shadow = read(kept[0]);
    EXPECT_EQ(code(shadow.data()), 35);
    const std::vector<ShadowFace> f = shadowFaces(shadow);
    double total = 0;
    for (const ShadowFace& x : f) {
        total += x.area;
        EXPECT_NEAR(x.z, 0.5, 1e-12);
    }
    EXPECT_EQ(f.size(), 2u) << "the caster's and its own square's shadow; the lit square is left out";
    EXPECT_NEAR(total, 8, 1e-9);
}

TEST_F(ShadowPassTest, FacesTurnedAwayOrEdgeOnFromTheLight)
{
    // Turned away: no shadow of it, and nothing else shadowed: gone.
    fill({role(2, {patch({0, 0, 10, 10, 0}, -1)}), role(1, {patch({2, 2, 4, 4, 5})})});
    ASSERT_EQ(bhShadowPass(), 0);
    EXPECT_FALSE(alive(0));

    // Edge-on beside a shadowed plane: copied whole, not lifted.
    SB plane;
    addPatch(plane, {0, 0, 10, 10, 0});
    // A wall at y 11 with its normal along -y. Moving it 0.5 along that normal gives the first
    // vertex y 10.5 and leaves its z at 0, which is what the search below looks for.
    plane.faceN(25, 8, {0, 11, 0, 10, 11, 0, 10, 11, 4, 0, 11, 4}, {0, -1, 0});
    fill({role(2, {words(plane)}), role(1, {patch({2, 2, 4, 4, 5})})});
    ASSERT_EQ(bhShadowPass(), 0);
    const std::vector<int32_t> kept = figuresOf(0);
    ASSERT_EQ(kept.size(), 1u);
    const Words shadow = read(kept[0]);
    bool wall = false;
    for (size_t p = 0; p < shadow.size();) {
        const double* h = shadow.data() + p;
        if (code(h) == 35) {
            p += 1;
            continue;
        }
        // Lifted along its own normal, away from the plane.
        if (code(h) == 25 && h[3] == 10.5 && h[4] == 0) wall = true;
        p += static_cast<size_t>(count(h)) + 1;
    }
    EXPECT_TRUE(wall);
}

TEST_F(ShadowPassTest, FiguresWhollyInShadowKeepThemselvesSeveralElementsInBlack)
{
    SB two;
    // A material that is not black, so the test can tell whether the pass replaced it or kept it.
    two.record(78, {0.5, 0.5});
    addPatch(two, {2, 2, 3, 3, 0});
    addPatch(two, {3.2, 2, 3.8, 3, 0});
    SB one;
    one.record(78, {0.5, 0.5});
    addPatch(one, {6, 6, 7, 7, 0});
    fill({role(2, {words(two), words(one)}), role(1, {patch({0, 0, 10, 10, 5})})});
    ASSERT_EQ(bhShadowPass(), 0);
    // The store keeps attributes in a push bracket ahead of what they apply to.
    auto find = [](const Words& w, int32_t c) -> const double* {
        // Steps over a set as one record, unlike shadowFaces, so a material found here stands
        // outside the set. The pointer returned points into the stream, which has to outlive it.
        for (size_t p = 0; p < w.size(); p += static_cast<size_t>(count(w.data() + p)) + 1)
            if (code(w.data() + p) == c && count(w.data() + p) > 0) return w.data() + p;
        return nullptr;
    };
    const Words a = read(figuresOf(0).at(0));
    EXPECT_NE(find(a, 35), nullptr) << "several elements become one set";
    for (const int32_t material : {78, 79}) {
        const double* m = find(a, material);
        ASSERT_NE(m, nullptr) << material;
        EXPECT_EQ(m[1], 0.0) << "black " << material;
        EXPECT_EQ(m[2], 0.0) << "black " << material;
    }
    const Words b = read(figuresOf(1).at(0));
    EXPECT_EQ(find(b, 35), nullptr) << "a single element stays as it was";
    ASSERT_NE(find(b, 78), nullptr);
    EXPECT_EQ(find(b, 78)[1], 0.5) << "with its own material";
    EXPECT_EQ(find(b, 79), nullptr);
    EXPECT_GT(record(0)[0], 0) << "ids are positive again";
    EXPECT_GT(record(1)[0], 0);
}

TEST_F(ShadowPassTest, TheToleranceAndTheAttachmentFlagComeBackOnEveryEnd)
{
    // Both values are set before either run, and the exact comparison with 0.001 works because the
    // same double has to come back.
    m_a6z7es(0.001);
    b4RelFlagSet(3, 8, 1);
    auto unchanged = [] {
        double eps = 0;
        int32_t follow = 0;
        m_a6z7eg(&eps);
        b4RelFlagGet(3, 8, &follow);
        return eps == 0.001 && follow == 1;
    };
    fill({role(2, {patch({0, 0, 10, 10, 0})}), role(1, {patch({2, 2, 4, 4, 5})})});
    EXPECT_EQ(bhShadowPass(), 0);
    EXPECT_TRUE(unchanged());

    // The poll lets count 1 pass and stops at 2. Two receiving groups are therefore needed to end
    // the pass halfway, after it has begun its work.
    bhSetInterruptPoll([](int32_t count) { return count >= 2 ? 1 : 0; });
    fill(
        {role(2, {patch({0, 0, 10, 10, 0})}), role(3, {patch({20, 0, 30, 10, 0})}), role(1, {patch({2, 2, 4, 4, 5})})});
    EXPECT_EQ(bhShadowPass(), 9999) << "stopped at the second receiving group";
    EXPECT_EQ(azerr, 9999);
    EXPECT_TRUE(unchanged());
}

}  // namespace
