// The generators' shared conventions: one output element whose header is
// filled last, and the modes put back on every exit.
#include "../src/solidgen/solidgen.h"
#include "solidgen_fixture.h"

namespace solidgen_conventions_test {
using namespace solidgentest;

using Conventions = SolidGen;

// Checks the helpers the generators share: OneElement, which keeps a word free for its header
// while content is appended, and SavedModes, which puts global modes back when it leaves scope.
// The usual order is reserve, write at at(), advance by the words written, then finish, which
// supplies the header.
TEST_F(Conventions, OneElementFillsItsHeaderLastOrWritesNothing)
{
    Words out(8, -7);
    int32_t written = -1;
    kv::solidgen::OneElement none(out.data(), 8);
    ASSERT_TRUE(none.reserve());
    none.advance(0);
    EXPECT_EQ(none.finish(39, &written), 0);
    EXPECT_EQ(written, 0);

    kv::solidgen::OneElement two(out.data(), 8);
    two.at()[0] = hdr(24, 0);
    two.at()[1] = hdr(24, 0);
    two.advance(2);
    // 8 words less the header and the 2 written.
    EXPECT_EQ(two.left(), 5);
    EXPECT_EQ(two.finish(39, &written), 0);
    EXPECT_EQ(written, 3);
    EXPECT_EQ(codeAt(out.data()), 39);
    EXPECT_EQ(countAt(out.data()), 2);
    agOptions.ints[17] = 1;
    // Finishing again rewrites the header in place; with option 17 on, the requested 39 becomes
    // 35.
    EXPECT_EQ(two.finish(39, &written), 0);
    EXPECT_EQ(codeAt(out.data()), 35);
    EXPECT_FALSE(kv::solidgen::OneElement(out.data(), 0).reserve());
}

TEST_F(Conventions, SavedModesComeBackOnEveryExit)
{
    const auto generator = [](bool fail) {
        // Must be declared before the changes, so that it holds the old values and its destructor
        // restores them on both returns.
        kv::solidgen::SavedModes saved;
        agOptions.ints[12] = 2;
        agOptions.ints[9] = 7;
        *GlDirectDraw() = 1;
        // Deliberately left without a pop: the depth must still return to 0.
        kv::engine::pushAttribute(0);
        if (fail) return kv::fail(6);
        return 0;
    };
    for (bool fail : {false, true}) {
        EXPECT_EQ(generator(fail), fail ? 6 : 0);
        EXPECT_EQ(agOptions.ints[12], 0);
        EXPECT_EQ(agOptions.ints[9], 2);
        EXPECT_EQ(*GlDirectDraw(), 0);
        EXPECT_EQ(kv::engine::attributeDepth(), 0);
    }
    EXPECT_EQ(kv::solidgen::scaleOrOne(0), 1);
    // A factor within rounding of zero counts as none and gives 1.
    EXPECT_EQ(kv::solidgen::scaleOrOne(-1e-13), 1);
    EXPECT_EQ(kv::solidgen::scaleOrOne(0.5), 0.5);
}

}  // namespace solidgen_conventions_test
