// MPX hatchings on files of the test writer: the hatch-link table as the
// reader notes boundaries and hatches, and the hatching a hatch package
// builds from them, word by word.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "materials/api.h"
#include "mpx_fixture.h"

namespace {

using mpxtest::doubles;
using mpxtest::floatOf;
using mpxtest::head;
using mpxtest::high32;
using mpxtest::low32;
using mpxtest::Record;

int32_t gHatchIndex = 0, gHatchAnswer = 0;
std::vector<double> gHatchAsked;

using mpxtest::boundary;
using mpxtest::hatch;
using mpxtest::package;

class MpxHatch : public mpxtest::ConverterTest {
protected:
    void SetUp() override
    {
        mpxtest::ConverterTest::SetUp();
        static MaterialsApi api;
        api = kv::materials::api();
        api.bcHatchListIndex = [](const double* element, int32_t* index) {
            gHatchAsked.assign(element, element + 1 + high32(element[0]));
            *index = gHatchIndex;
            return gHatchAnswer;
        };
        kv::lateTable<MaterialsApi>().install(&api);
        gHatchIndex = 0, gHatchAnswer = 0;
        gHatchAsked.clear();
    }
    void TearDown() override
    {
        kv::lateTable<MaterialsApi>().install(nullptr);
        mpxtest::ConverterTest::TearDown();
    }
    mpxtest::Drawing drawing(std::vector<Record> records)
    {
        mpxtest::Drawing d = with(std::move(records));
        d.lineTypes = {{0, {}}};
        d.widths = {35, 50};
        d.pens = {{70, 255, 0, 0}};
        return d;
    }
    // The words of the boundary face of a square of the given size.
    static void expectFace(const std::vector<double>& s, double size = 1)
    {
        EXPECT_EQ(low32(s[1]), 0);
        EXPECT_EQ(high32(s[1]), 1);
        EXPECT_EQ(low32(s[2]), 25);
        EXPECT_EQ(high32(s[2]), 32);
        EXPECT_EQ(low32(s[3]), 22);
        EXPECT_EQ(high32(s[3]), 28);
        const double corners[4][4] = {{0, 0, size, 0}, {size, 0, size, size}, {size, size, 0, size}, {0, size, 0, 0}};
        for (int m = 0; m < 4; ++m) {
            const size_t at = size_t(4 + 7 * m);
            EXPECT_EQ(low32(s[at]), 5);
            const double want[6] = {corners[m][0], corners[m][1], 0, corners[m][2], corners[m][3], 0};
            for (int i = 0; i < 6; ++i) EXPECT_EQ(s[at + 1 + size_t(i)], want[i]) << "member " << m;
        }
        const double tail[9] = {0, 0, 1, 0, 0, 0, 1, 0, 0};
        for (int i = 0; i < 9; ++i) EXPECT_EQ(s[size_t(32 + i)], tail[i]) << "word " << 32 + i;
        EXPECT_EQ(floatOf(s[41], 0), 1.0f);
        EXPECT_EQ(floatOf(s[41], 1), 1.0f);
    }
};

TEST_F(MpxHatch, APackageBuildsTheHatchingOfItsBoundaryAndLines)
{
    std::vector<Record> r = boundary(5, 9);
    add(r, hatch(9, 0, 1, 1));
    r.push_back(package(5, 5, 2));
    // A member of the package, passed over with it.
    r.push_back(doubles(head(2, 1), {7, 7, 7, 7}));
    ASSERT_EQ(first(drawing(r)), 0);
    ASSERT_EQ(words_, 50);
    EXPECT_EQ(low32(stream_[0]), 130);
    EXPECT_EQ(high32(stream_[0]), 49);
    expectFace(stream_);
    const double line[5] = {std::atan(1.0), 1, 2, 0, 0.5};
    for (int i = 0; i < 5; ++i) EXPECT_DOUBLE_EQ(stream_[size_t(42 + i)], line[i]) << "word " << 42 + i;
    EXPECT_EQ(floatOf(stream_[47], 0), 0.35f);
    EXPECT_EQ(high32(stream_[47]), 0);
    EXPECT_EQ(low32(stream_[48]), 73);
    EXPECT_EQ(high32(stream_[48]), 1);
    EXPECT_EQ(low32(stream_[49]), 1);
    EXPECT_EQ(high32(stream_[49]), 0);
    // The hatch group's layer; the lookup saw the whole element.
    EXPECT_EQ(layer_, 1);
    EXPECT_EQ(gHatchAsked.size(), 50u);
    ASSERT_EQ(next(), 0);
    EXPECT_EQ(stream_[1], 0.0);  // the writer's line, not the package's member
}

TEST_F(MpxHatch, LineTypesWidthsAndRegisteredPatterns)
{
    struct Case {
        const char* what;
        uint8_t lineType, width, pen;
        int32_t widthColor, index;
        int32_t code, count;
        float wantWidth;
    } cases[] = {
        {"a line type out of range: solid", 2, 2, 0, 0, 0, 130, 49, 0.5f},
        {"the width of pen 0: the table's first", 1, 2, 0, 1, 0, 130, 49, 0.35f},
        {"the width of pen 1", 1, 2, 1, 1, 0, 130, 49, 0.7f},
        {"a width number past the table", 1, 9, 0, 0, 0, 130, 49, 0.35f},
        {"a registered pattern", 1, 1, 0, 0, 7, 136, 41, 0},
    };
    for (const Case& c : cases) {
        gHatchIndex = c.index;
        std::vector<Record> r = boundary(5, 9);
        add(r, hatch(9, c.pen, c.lineType, c.width));
        r.push_back(package(5, 5, 1));
        mpxtest::Drawing d = drawing(r);
        d.bWidthcolor = c.widthColor;
        ASSERT_EQ(first(d), 0) << c.what;
        ASSERT_EQ(words_, c.count + 1) << c.what;
        EXPECT_EQ(low32(stream_[0]), c.code) << c.what;
        EXPECT_EQ(high32(stream_[0]), c.count) << c.what;
        if (c.code == 136) {
            EXPECT_EQ(low32(stream_[1]), 7);
            EXPECT_EQ(high32(stream_[1]), 1);
            EXPECT_EQ(low32(stream_[2]), 25);
        } else {
            expectFace(stream_);
            EXPECT_EQ(floatOf(stream_[47], 0), c.wantWidth) << c.what;
            EXPECT_EQ(low32(stream_[48]), 73) << c.what;
            EXPECT_EQ(high32(stream_[48]), 1) << c.what;
            if (c.lineType == 2) {
                EXPECT_EQ(low32(stream_[49]), 1) << "the solid line type";
            }
        }
    }
    // A lookup that fails ends the import.
    gHatchAnswer = 2;
    std::vector<Record> r = boundary(5, 9);
    add(r, hatch(9, 0, 1, 1));
    r.push_back(package(5, 5, 1));
    EXPECT_EQ(first(drawing(r)), 5);
}

TEST_F(MpxHatch, PackagesWithoutTheirGroupsGiveNoHatching)
{
    // Kind 5 before its groups: no hatching, the members read one by one
    // (here they are noted), then the next entity.
    std::vector<Record> r = {package(5, 5, 9)};
    add(r, boundary(5, 9));
    add(r, hatch(9, 0, 1, 1));
    ASSERT_EQ(first(drawing(r)), 0);
    EXPECT_EQ(low32(stream_[0]), 5);
    EXPECT_EQ(bjmHatchLinkCount(), 1);
    // Kind 3: nothing, and none of its members is read.
    r = {package(3, 5, 3), doubles(head(2, 1), {7, 7, 7, 7}), doubles(head(2, 1), {7, 7, 7, 7})};
    ASSERT_EQ(first(drawing(r)), 0);
    EXPECT_EQ(stream_[1], 0.0);
    // A package key no boundary named, and a hatch never noted.
    r = boundary(5, 9);
    add(r, hatch(9, 0, 1, 1));
    r[6][16] = 1;
    r.push_back(package(5, 6, 1));
    r.push_back(package(5, 5, 1));
    ASSERT_EQ(first(drawing(r)), 0);
    EXPECT_EQ(low32(stream_[0]), 5);
    EXPECT_EQ(stream_[1], 0.0);
}

TEST_F(MpxHatch, TheLinkTableKeepsTheLaterBoundaryAndItsRoom)
{
    // Two boundaries of one hatch key: the later one, a square of 3.
    std::vector<Record> r = boundary(5, 9);
    add(r, boundary(5, 9, 3));
    add(r, hatch(9, 0, 1, 1));
    r.push_back(package(5, 5, 1));
    ASSERT_EQ(first(drawing(r)), 0);
    ASSERT_EQ(low32(stream_[0]), 130);
    expectFace(stream_, 3);
    EXPECT_EQ(bjmHatchLinkCount(), 1);
    EXPECT_EQ(bjmFindHatchLink(1, 9), 0);
    EXPECT_EQ(bjmFindHatchLink(2, 5), 0);
    EXPECT_EQ(bjmFindHatchLink(2, 9), -1);
    EXPECT_EQ(bjmFindHatchLink(3, 9), -2);
    // The hatch before its boundary: the boundary still finds its package.
    r = hatch(9, 0, 1, 1);
    add(r, boundary(5, 9));
    r.push_back(package(5, 5, 1));
    ASSERT_EQ(first(drawing(r)), 0);
    EXPECT_EQ(low32(stream_[0]), 130);
    // More hatch keys than "HATCH" records counted: the table is full.
    r = boundary(5, 9);
    add(r, boundary(6, 10));
    add(r, hatch(9, 0, 1, 1));
    EXPECT_EQ(first(drawing(r)), 5);
    // A hatch whose byte 16 is set is not noted.
    r = hatch(9, 0, 1, 1);
    r[0][16] = 1;
    ASSERT_EQ(first(drawing(r)), 0);
    EXPECT_EQ(bjmHatchLinkCount(), 0);
}

TEST_F(MpxHatch, DamagedHatchingsAreRefused)
{
    // The package reads back a boundary whose member count runs off the end
    // of the file.
    std::vector<Record> r = boundary(5, 9);
    add(r, hatch(9, 0, 1, 1));
    r.push_back(package(5, 5, 1));
    mpxtest::Drawing d = drawing(r);
    mpxtest::put16(d.entities[1], 8, 400);
    EXPECT_EQ(first(d), 5);
    // A hatch group whose line records run off the end.
    d = drawing(r);
    mpxtest::put16(d.entities[6], 8, 400);
    EXPECT_EQ(first(d), 5);
}

}  // namespace
