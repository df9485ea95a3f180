// The 3D fitting outlines: their pieces, bar layouts, leaf places and
// capacity refusals.
#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <functional>
#include <vector>

#include "db/attrstack.h"
#include "db/readsettings.h"
#include "db/stream.h"
#include "fittings/solid3d.h"
#include "fixture.h"
#include "golden.h"
#include "hlwaz/status.h"

namespace {

using fittest::FittingsTest;
using kv::db::headerCode32;
using kv::db::headerCount;
using kv::db::lowInt;

using Gen3 = std::function<int32_t(double*, int32_t, int32_t*)>;

// Gives the 3D generators one call shape (output, capacity, count written), so that a test can run
// them in a loop whatever dimensions each one takes.
struct Named {
    const char* name;
    Gen3 gen;
};

// Each entry fixes its dimensions and leaves only buffer, capacity and count open. The expected
// leaf places in LeavesSitWhereTheirFamilyPutsThem are worked from these widths and heights, so
// changing a number here changes those too.
std::vector<Named> generators()
{
    return {
        {"single", [](double* o, int32_t c, int32_t* w) { return fit3DSingleLeaf(150, 800, 2000, o, c, w); }},
        {"double", [](double* o, int32_t c, int32_t* w) { return fit3DDoubleLeaf(150, 1600, 2000, o, c, w); }},
        {"sliding2", [](double* o, int32_t c, int32_t* w) { return fit3DSliding2(150, 1600, 2000, o, c, w); }},
        {"sliding3", [](double* o, int32_t c, int32_t* w) { return fit3DSliding3(150, 1800, 2000, o, c, w); }},
        {"sliding4", [](double* o, int32_t c, int32_t* w) { return fit3DSliding4(150, 2400, 2000, o, c, w); }},
        {"lattice", [](double* o, int32_t c, int32_t* w) { return fit3DLattice(150, 900, 2000, o, c, w); }},
        {"opening", [](double* o, int32_t c, int32_t* w) { return fit3DOpening(150, 800, 2000, o, c, w); }},
        {"split", [](double* o, int32_t c, int32_t* w) { return fit3DOpeningSplit(150, 800, 2000, o, c, w); }},
        {"staggered", [](double* o, int32_t c, int32_t* w) { return fit3DOpeningStaggered(150, 800, 2000, o, c, w); }},
        {"outLeft", [](double* o, int32_t c, int32_t* w) { return fit3DSlideOutLeft(150, 800, 2000, o, c, w); }},
        {"outRight", [](double* o, int32_t c, int32_t* w) { return fit3DSlideOutRight(150, 800, 2000, o, c, w); }},
        {"outBoth", [](double* o, int32_t c, int32_t* w) { return fit3DSlideOutBoth(150, 800, 2000, o, c, w); }},
        {"offset", [](double* o, int32_t c, int32_t* w) { return fit3DOffsetPanel(800, 2000, 100, o, c, w); }},
        {"vbars", [](double* o, int32_t c, int32_t* w) { return fit3DVerticalBars(900, 2000, o, c, w); }},
        {"hbars", [](double* o, int32_t c, int32_t* w) { return fit3DHorizontalBars(900, 2000, o, c, w); }},
        {"revolving", [](double* o, int32_t c, int32_t* w) { return fit3DRevolving(2000, 2400, o, c, w); }},
    };
}

// The top-level elements of a stream, brackets stepped over with their
// records.
std::vector<int32_t> topCodes(const double* w, int32_t n)
{
    std::vector<int32_t> codes;
    int64_t pos = 0;
    while (pos < n) {
        // The code is recorded before the step, so an element that cannot be stepped over still
        // shows up as the last entry. Stopping there also keeps the loop from spinning on a
        // position that no longer moves.
        codes.push_back(headerCode32(w + pos));
        if (!kv::db::stepElement(w, n, pos, kv::db::StepRule::SkipBrackets)) break;
    }
    return codes;
}

class Solids : public FittingsTest {
protected:
    // Tests that do not call this run in whatever mode the fixture leaves. Mode 1 keeps attribute
    // records out of the stream, which is what makes fixed word offsets usable.
    void mode(int32_t m) { a7SetAttrMode(m); }
};

// The whole stream is compared with the recorded entry, so an intended change to this outline
// needs that entry changed as well.
TEST_F(Solids, TheOpeningInAttributeModeOneIsItsFrameAndItsBox)
{
    mode(1);
    std::vector<double> out(64, 0.0);
    int32_t written = 0;
    ASSERT_EQ(fit3DOpening(150, 800, 2000, out.data(), 64, &written), 0);
    const auto golden = fittest::readGolden(KV_FITTINGS_DATA "/emit_golden.txt");
    EXPECT_TRUE(fittest::matches(golden.at("opening_mode1"), out.data(), written));
}

TEST_F(Solids, TheOpeningOtherwiseBracketsItsFrameInTheOpeningColour)
{
    std::vector<double> out(128, 0.0);
    int32_t written = 0;
    ASSERT_EQ(fit3DOpening(150, 800, 2000, out.data(), 128, &written), 0);
    // The opening bracket takes words 0 and 1, the second holding the length of its records: 8
    // words, a 74 record at 2 to 6 and a 75 record at 7 to 9. The frame follows at 10 and runs for
    // 20 words, which puts the closing bracket at 30.
    EXPECT_EQ(headerCode32(&out[0]), 137);
    EXPECT_EQ(lowInt(&out[1]), 8);
    EXPECT_EQ(headerCode32(&out[2]), 74);
    EXPECT_EQ(headerCode32(&out[7]), 75);
    EXPECT_EQ(headerCode32(&out[10]), 105);
    EXPECT_EQ(headerCode32(&out[30]), 138);
    // The closing bracket's record length is read from the stream, not assumed, so the total and
    // the place of the box hold for any length.
    const int32_t m = lowInt(&out[31]);
    EXPECT_EQ(written, 2 + 8 + 20 + 2 + m + 14);
    EXPECT_EQ(headerCode32(&out[static_cast<size_t>(32 + m)]), 105);
    // The level pushed for the frame must be popped again by the time the generator returns.
    EXPECT_EQ(a7AttrDepth(), 0);
}

TEST_F(Solids, ASingleLeafInAttributeModeOneHasNoAttributeRecords)
{
    mode(1);
    std::vector<double> out(256, 0.0);
    int32_t written = 0;
    ASSERT_EQ(fit3DSingleLeaf(150, 800, 2000, out.data(), 256, &written), 0);
    // The four elements start at words 0, 14, 34 and 54. A 105 element carries a nested header in
    // its second word, hence the checks at 15 for the open frame and 35 for the closed one.
    EXPECT_EQ(written, 14 + 20 + 20 + 14);
    EXPECT_EQ(topCodes(out.data(), written), (std::vector<int32_t>{105, 105, 105, 105}));
    // Sill, open frame, closed leaf frame, panel.
    EXPECT_EQ(headerCode32(&out[15]), 6);
    EXPECT_EQ(headerCode32(&out[35]), 8);
    // The sill hangs 25 below the floor and is W + 50 long.
    EXPECT_EQ(out[2], -425.0);
    EXPECT_EQ(out[10], -25.0);
}

TEST_F(Solids, LeavesSitWhereTheirFamilyPutsThem)
{
    mode(1);
    struct Want {
        const char* name;
        int32_t leaves;
        double width;
        std::vector<std::pair<double, double>> at;
    };
    // Widths are what remains after 50 wide margins. For sliding2, (1600 - 3 * 50) / 2 = 725, so
    // the right leaf spans 25 to 750 about 387.5. For sliding4, (1200 - 150) / 2 = 525 in each
    // half. The places are listed in stream order: sliding4 writes its outer pair before its inner
    // pair.
    const std::vector<Want> wants = {
        {"single", 1, 700, {{0, 0}}},
        {"double", 2, 700, {{-400, 0}, {400, 0}}},
        {"sliding2", 2, 725, {{-387.5, 15}, {387.5, -15}}},
        {"sliding3", 3, 1600.0 / 3, {{50.0 / 3 - 600, 30}, {0, 0}, {600 - 50.0 / 3, -30}}},
        {"sliding4", 4, 525, {{-887.5, -15}, {887.5, -15}, {-312.5, 15}, {312.5, 15}}},
    };
    // Kept in a local because g below refers into it.
    const auto gens = generators();
    for (const Want& want : wants) {
        SCOPED_TRACE(want.name);
        // Each wanted name must be in generators(), since the iterator is dereferenced directly.
        // The std::string makes the comparison one of text, not of pointers.
        const auto& g =
            *std::find_if(gens.begin(), gens.end(), [&](const Named& n) { return n.name == std::string(want.name); });
        std::vector<double> out(512, 0.0);
        int32_t written = 0;
        ASSERT_EQ(g.gen(out.data(), 512, &written), 0);
        // Sill, frame, the leaf frames, then the panels: boxes of 14 words.
        ASSERT_EQ(written, 14 + 20 + want.leaves * (20 + 14));
        for (int32_t i = 0; i < want.leaves; ++i) {
            // The panels come after all the leaf frames: with one leaf the first starts at 34 + 20
            // = 54, with four at 34 + 80 = 114.
            const double* box = &out[static_cast<size_t>(34 + 20 * want.leaves + 14 * i)];
            EXPECT_NEAR((box[2] + box[5]) / 2, want.at[static_cast<size_t>(i)].first, 1e-9);
            EXPECT_NEAR(box[3], want.at[static_cast<size_t>(i)].second, 1e-9);
            EXPECT_NEAR(box[5] - box[2], want.width, 1e-9);
            EXPECT_EQ(box[4], 50.0);
            EXPECT_EQ(box[10], 1900.0);
        }
    }
}

// A width of 900 gives four bays of 225 and a height of 2000 ten bays of 200. Bars stand only
// between bays, so there are 3 and 9 of them.
TEST_F(Solids, TheLatticeHasBarsEveryBayBothWays)
{
    mode(1);
    std::vector<double> out(1024, 0.0);
    int32_t written = 0;
    ASSERT_EQ(fit3DLattice(150, 900, 2000, out.data(), 1024, &written), 0);
    std::vector<double> xs;
    std::vector<double> zs;
    for (int64_t pos = 0; pos < written;) {
        const double* e = &out[static_cast<size_t>(pos)];
        if (headerCode32(e) == 25) {
            // Words 14 to 16 close the 17-word element. A 1 in the first marks a bar placed by its
            // x, a 1 in the last a bar placed by its z.
            if (e[14] == 1.0) xs.push_back(e[2]);
            if (e[16] == 1.0) zs.push_back(e[4]);
        }
        // Advances pos; a failed step ends the test instead of looping on the same element.
        ASSERT_TRUE(kv::db::stepElement(out.data(), written, pos));
    }
    // The order counts too: bars are written from the right and from the top.
    EXPECT_EQ(xs, (std::vector<double>{225, 0, -225}));
    EXPECT_EQ(zs, (std::vector<double>{1800, 1600, 1400, 1200, 1000, 800, 600, 400, 200}));
    // Sill, frame, 3 x (17 + 13), 9 x (17 + 13), panel.
    EXPECT_EQ(written, 14 + 20 + 12 * 30 + 14);
}

TEST_F(Solids, NarrowOpeningsHaveNoBars)
{
    std::vector<double> out(256, 0.0);
    int32_t written = 0;
    ASSERT_EQ(fit3DVerticalBars(150, 2000, out.data(), 256, &written), 0);
    EXPECT_EQ(written, 14);
    ASSERT_EQ(fit3DHorizontalBars(900, 399, out.data(), 256, &written), 0);
    EXPECT_EQ(written, 14);
    ASSERT_EQ(fit3DVerticalBars(900, 2000, out.data(), 256, &written), 0);
    EXPECT_EQ(written, 14 + 3 * 17);
    // Only the lattice needs mode 1 here, because its expected count leaves no room for attribute
    // records.
    mode(1);
    ASSERT_EQ(fit3DLattice(150, 399, 399, out.data(), 256, &written), 0);
    EXPECT_EQ(written, 14 + 20 + 14);
}

TEST_F(Solids, TheRevolvingDoorIsADrumTwoCurvedWallsAndTwoWings)
{
    mode(1);
    std::vector<double> out(256, 0.0);
    int32_t written = 0;
    ASSERT_EQ(fit3DRevolving(2000, 2400, out.data(), 256, &written), 0);
    EXPECT_EQ(topCodes(out.data(), written), (std::vector<int32_t>{125, 105, 105, 105, 105}));
    // The count leaves out the header word, so the drum fills 24 words and the first wall begins
    // at word 24. Likewise a wall with count 21 takes 22 words.
    EXPECT_EQ(headerCount(&out[0]), 23);
    EXPECT_EQ(out[3], 1000.0);
    EXPECT_EQ(out[5], 2200.0);
    EXPECT_EQ(out[23], 2400.0);
    // Each wall: a plate on an arc of radius W/2, 10 wide, H - 200 high.
    EXPECT_EQ(headerCount(&out[24]), 21);
    EXPECT_EQ(headerCode32(&out[25]), 11);
    EXPECT_NEAR(out[26], 1000 * std::cos(-M_PI / 4), 1e-9);
    EXPECT_EQ(out[35], 1000.0);
    EXPECT_EQ(out[40], 10.0);
    EXPECT_EQ(out[42], 2200.0);
    EXPECT_EQ(written, 24 + 2 * 22 + 2 * 14);
}

// Runs in both modes because mode 0 also opens attribute levels, which a refusal halfway through
// must close again.
TEST_F(Solids, OneWordShortFailsTheWholeGeneratorAndLeavesTheStackAlone)
{
    for (int32_t m : {0, 1}) {
        mode(m);
        for (const Named& g : generators()) {
            SCOPED_TRACE(std::string(g.name) + (m ? " mode 1" : " mode 0"));
            std::vector<double> out(1024, 0.0);
            int32_t written = 0;
            ASSERT_EQ(g.gen(out.data(), 1024, &written), 0);
            ASSERT_GT(written, 0);
            // One word short fails at the very end, half the room part of the way through, and 0
            // at the first element.
            for (int32_t cap : {written - 1, written / 2, 0}) {
                // Starts at -1 so that the 0 expected below must have been written by the failing
                // call.
                int32_t short_ = -1;
                // Cleared on each pass so that an error left by the previous capacity cannot
                // satisfy the check.
                azerr = 0;
                EXPECT_EQ(g.gen(out.data(), cap, &short_), 1);
                EXPECT_EQ(azerr, 1);
                EXPECT_EQ(short_, 0);
                EXPECT_EQ(a7AttrDepth(), 0);
            }
        }
    }
}

}  // namespace
