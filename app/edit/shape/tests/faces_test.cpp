// Faces turned over, a figure's material picked up, and the option panel
// the shape edits name.
#include <gtest/gtest.h>

#include <vector>

#include "db/figurewrite.h"
#include "edits_fixture.h"
#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "shape/faces.h"
#include "shape/services.h"

namespace faces_test {

using namespace shapetest;

class Faces : public Dialogs {
protected:
    void TearDown() override
    {
        b0SetShapeServices(nullptr);
        Dialogs::TearDown();
    }
};

TEST_F(Faces, ReversingTwiceGivesTheFacesBack)
{
    const Words face =
        StreamBuilder().faceN(25, 8, {0, 0, 0, 10, 0, 0, 10, 10, 0, 0, 10, 0}, {0, 0, 1}).build();
    const int32_t f = file(face);
    const Words before = read(f);
    ASSERT_EQ(b0rvpl(f), 0);
    const Words once = read(f);
    // Turned over: the normal points down and the corners run the other way.
    ASSERT_EQ(once.size(), before.size());
    EXPECT_NEAR(once[once.size() - 1], -1, 1e-12);
    EXPECT_NE(once, before);
    ASSERT_EQ(b0rvpl(f), 0);
    expectWords(read(f), before, 1e-12);
    EXPECT_TRUE(edittest::messages().empty());
}

TEST_F(Faces, AFigureOfLinesIsLeftWithMessage4019)
{
    const int32_t f = file(StreamBuilder().seg(0, 0, 10, 0).build());
    const Words before = read(f);
    ASSERT_EQ(b0rvpl(f), 0);
    EXPECT_EQ(messageNumbers(), std::vector<int32_t>{4019});
    EXPECT_EQ(edittest::messages()[0].value, 0);
    expectWords(read(f), before, 0);
}

TEST_F(Faces, TheMaterialOfAFigureInAColouredCellIsTheCellsColour)
{
    const int32_t f = file(StreamBuilder().seg(0, 0, 10, 0).build());
    // The cell's attribute record: colour number 5.
    const Words attrs = StreamBuilder().colourNo(5).build();
    int32_t cell = 0;
    b0FindCell(3, b0GetLayerId(3, kLayer), b0GetGroupId(3, kGroup), &cell);
    ASSERT_GT(cell, 0);
    int32_t record[2] = {}, got = 0, cursor = 0;
    m_a4sf(cell, 17, record, 2, &got, &cursor);
    if (got == 0) {
        ASSERT_EQ(a7StoreAttrRecord(&record[0], attrs.data(), static_cast<int32_t>(attrs.size())), 0);
        m_a4l(cell, 17, record[0], 0);
    } else {
        ASSERT_EQ(m_a4pdn(record[0], 1, 2 * static_cast<int32_t>(attrs.size()),
                          reinterpret_cast<const int32_t*>(attrs.data())),
                  0);
    }
    std::vector<int32_t> state(200);
    int32_t words = -1;
    ASSERT_EQ(B0ZHPZ(0, f, state.data(), 200, &words), 0);
    ASSERT_GT(words, 0);
    bool colour = false;
    for (int32_t at = 0; at + 1 < words;) {
        const int32_t code = state[static_cast<size_t>(at)] & 0xffff, count = state[static_cast<size_t>(at) + 1];
        if (code == 74 && count >= 1 && state[static_cast<size_t>(at) + 3] == 5) colour = true;
        at += 2 + 2 * count;
    }
    EXPECT_TRUE(colour);
    // Too small a buffer, and a figure that is not there.
    EXPECT_EQ(B0ZHPZ(0, f, state.data(), 1, &words), 1);
    EXPECT_EQ(B0ZHPZ(0, 0, state.data(), 200, &words), 3);
    EXPECT_EQ(words, 0);
}

TEST_F(Faces, OptionKindZeroHasNoPanelInTheMoveMode)
{
    int32_t window = -1;
    ASSERT_EQ(b0EditOptionPanel(1, 0, nullptr, 1, &window), 0);
    EXPECT_EQ(window, 0);
    ASSERT_EQ(b0EditOptionPanel(2, 3, nullptr, 1, &window), 0);
    EXPECT_EQ(window, 0);
}

}  // namespace faces_test
