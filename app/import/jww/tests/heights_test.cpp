// 2.5D texts into the height and pipe tables, and the frame's switches.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "file_fixture.h"
#include "hlwa4/fileio.h"
#include "jww/frame.h"
#include "jww/heights.h"
#include "kvtest/fresh.h"
#include "writer/jwwwriter.h"

namespace {

// text() builds a record and add() hands it to bjw25dText together with both tables. The tables
// live as long as the test, so a second add() appends unless the counts are set back first.
class Jww25d : public jwwtest::FileTest {
protected:
    // The text record's body (base and geometry) and its strings in a file.
    int32_t text(const std::string& content, unsigned char* body)
    {
        jwwtest::Records r(700);
        jwwtest::Base b;
        // Group 1 and layer 2 come out as layer 18 in the table: 1 * 16 + 2.
        b.layer = 2;
        b.group = 1;
        b.flags = 0x8000;
        r.text(b, 10, 20, "font", content, true);
        // The first 83 bytes go to the reader in memory. The strings after them go to the file,
        // which therefore starts right at the text that bjw25dText reads by file number.
        std::memcpy(body, r.out.data.data(), 83);
        return open(std::vector<unsigned char>(r.out.data.begin() + 83, r.out.data.end()), "t");
    }
    int32_t add(const std::string& content)
    {
        unsigned char body[83];
        const int32_t f = text(content, body);
        // The factor 50 turns the position (10, 20) into (500, 1000); the factor 1000 turns a
        // height of 1200 into 1200000.
        return bjw25dText(f, body, heights.get(), pipes.get(), 50, 1000, 0, 0);
    }
    std::unique_ptr<HeightPointTable> heights = std::make_unique<HeightPointTable>();
    std::unique_ptr<PipePointTable> pipes = std::make_unique<PipePointTable>();
};

TEST_F(Jww25d, HeightPoints)
{
    struct Case {
        std::string content;
        std::vector<double> values;
        int32_t oblique, sphere;
    };
    // The last byte of a double-byte character must not pass for a switch letter. Of twelve
    // numbers eleven are kept, and the third, eighth and eleventh are not multiplied by 1000. inf
    // and nan read as 0, the x ends its number, and 63 of the 70 sevens count.
    const Case cases[] = {
        {"1200,2400", {1200000, 2400000}, 1, 0},
        {"1200v", {1200000}, 0, 0},
        {"2000g", {2000000}, 1, 1},
        {"1200,2400\x83\x67", {1200000, 2400000}, 1, 0},  // ト ends in 'g'
        {"2400\x83\x54", {2400000}, 1, 0},                // サ ends in 'T'
        {"2400\x82\x54", {2400000}, 1, 0},                // ５ ends in 'T'
        {"1,2,3,4,5,6,7,8,9,10,11,12", {1000, 2000, 3, 4000, 5000, 6000, 7000, 8, 9000, 10000, 11}, 1, 0},
        {"inf,nan,-1.5e1x," + std::string(70, '7'), {0, 0, -15, 7.777777777777778e62 * 1000}, 1, 0},
    };
    for (const Case& c : cases) {
        // Back to zero, so that the next text lands in entry 0, where the checks look.
        heights->count = heights->used = heights->spheres = 0;
        ASSERT_EQ(add(c.content), 0) << c.content;
        EXPECT_EQ(pipes->count, 0);
        ASSERT_EQ(heights->count, 1);
        EXPECT_EQ(heights->x[0], 500.0);
        EXPECT_EQ(heights->y[0], 1000.0);
        EXPECT_EQ(heights->layer[0], 18);
        ASSERT_EQ(heights->values[0], static_cast<int32_t>(c.values.size())) << c.content;
        for (size_t i = 0; i < c.values.size(); ++i) EXPECT_DOUBLE_EQ(heights->value[i], c.values[i]) << c.content;
        EXPECT_EQ(heights->oblique[0], c.oblique) << c.content;
        EXPECT_EQ(heights->spheres, c.sphere) << c.content;
    }
}

TEST_F(Jww25d, PipePoints)
{
    struct Case {
        std::string content;
        std::vector<double> values;
    };
    // T gives six values and halves the diameters (150 becomes 75000), D gives five and does not;
    // in DT the last letter decides. For T, 20 becomes 18, which is 360 / 20, while a missing
    // number, 0 and 121 give 24. The sixth value is 1 for T and 0 for t.
    const Case cases[] = {
        {"3000,150,,20T", {3000000, 75000, 75000, 18, 0, 1}},   {"500,100,100,0,0t", {500000, 50000, 50000, 24, 0, 0}},
        {"500,100,100,121t", {500000, 50000, 50000, 24, 0, 0}}, {"3000,150,200D", {3000000, 150000, 200000, 0, 1}},
        {"3000,150,200,0,7d", {3000000, 150000, 200000, 0, 7}}, {"100,20DT", {100000, 10000, 10000, 24, 0, 1}},
    };
    for (const Case& c : cases) {
        pipes->count = pipes->used = 0;
        ASSERT_EQ(add(c.content), 0) << c.content;
        ASSERT_EQ(pipes->count, 1);
        ASSERT_EQ(pipes->values[0], static_cast<int32_t>(c.values.size())) << c.content;
        for (size_t i = 0; i < c.values.size(); ++i) EXPECT_DOUBLE_EQ(pipes->value[i], c.values[i]) << c.content;
    }
    EXPECT_EQ(heights->count, 0);
}

TEST_F(Jww25d, EmptyContentAndFullTables)
{
    // Empty content returns 1 and a full table 2. A full table's count must stay put, since a
    // further entry would lie past its end.
    EXPECT_EQ(add(""), 1);
    heights->count = kJwwHeightPoints;
    EXPECT_EQ(add("1200"), 2);
    EXPECT_EQ(heights->count, kJwwHeightPoints);
    pipes->count = kJwwPipePoints;
    EXPECT_EQ(add("1200T"), 2);
    EXPECT_EQ(pipes->count, kJwwPipePoints);
}

class JwwFrame : public kvtest::Fresh {};

TEST_F(JwwFrame, SxfTypedSwitches)
{
    const int32_t starts[][2] = {{0, 1}, {1, 0}, {3, 1}, {4, 0}, {5, 0}, {11, 0}, {12, 1}, {13, 0}, {14, 0}};
    for (const auto& s : starts) {
        int32_t v = -1;
        EXPECT_EQ(bkOptionGet(s[0], &v), 0);
        EXPECT_EQ(v, s[1]) << s[0];
    }
    // Types without a switch return 1 and leave the caller's value alone, which the 42 shows.
    for (int32_t type : {2, 6, 7, 10, 15, -1}) {
        int32_t v = 42;
        EXPECT_EQ(bkOptionGet(type, &v), 1);
        EXPECT_EQ(v, 42);
        EXPECT_EQ(bkOptionSet(type, 5), 1);
    }
    EXPECT_EQ(bkOptionSet(3, 0), 0);
    int32_t v = 1;
    bkOptionGet(3, &v);
    EXPECT_EQ(v, 0);
    int32_t on = 0;
    bjwInteractiveGet(&on);
    EXPECT_EQ(on, 1);
    // JWW and JWC have separate switches: turning the first off leaves the second on.
    bjwInteractiveSet(0);
    bjcInteractiveGet(&on);
    EXPECT_EQ(on, 1);
    EXPECT_EQ(bjInteractive(kBjJww), 0);
    EXPECT_EQ(bjTargetKind(), 3);
}

}  // namespace
