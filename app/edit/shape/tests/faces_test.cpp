// Faces turned over, a figure's material picked up, and the option panel
// the shape edits name.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "db/figurewrite.h"
#include "edits_fixture.h"
#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "materials/api.h"
#include "shape/faces.h"

namespace faces_test {

using namespace shapetest;

// Fixture for the face and material tests. colourCell prepares the attribute that the material
// pick-up is expected to find, and TearDown withdraws the table that installPickSpy puts in, so a
// later test does not record into the spy.
class Faces : public Dialogs {
protected:
    void TearDown() override
    {
        kv::lateTable<MaterialsApi>().install(nullptr);
        Dialogs::TearDown();
    }
    // The cell of the figures gets an attribute record of colour number n.
    void colourCell(int32_t n)
    {
        // Handles both states of the cell. Without a record of kind 17 a new one is stored and
        // linked to the cell; with one, the first record found is overwritten in place.
        const Words attrs = StreamBuilder().colourNo(n).build();
        int32_t cell = 0;
        b0FindCell(3, b0GetLayerId(3, kLayer), b0GetGroupId(3, kGroup), &cell);
        ASSERT_GT(cell, 0);
        int32_t record[2] = {}, got = 0, cursor = 0;
        m_a4sf(cell, 17, record, 2, &got, &cursor);
        if (got == 0) {
            ASSERT_EQ(a7StoreAttrRecord(&record[0], attrs.data(), static_cast<int32_t>(attrs.size())), 0);
            m_a4l(cell, 17, record[0], 0);
        } else {
            // The length is given in int32 units, twice the number of 8-byte words in attrs.
            ASSERT_EQ(m_a4pdn(record[0], 1, 2 * static_cast<int32_t>(attrs.size()),
                              reinterpret_cast<const int32_t*>(attrs.data())),
                      0);
        }
    }
};

// What the material pick-up handed the materials.
struct PickSpy {
    // What the fake mapping returns. Set it after installPickSpy, which resets the whole spy.
    int32_t mapResult = 0;
    std::vector<std::string> calls;
    // -1 means the call never came, which a count of 0 could not show.
    int32_t mapWords = -1, mapElementCode = -1, nameWords = -1;
    std::vector<int32_t> named;
};
// The replacement functions capture nothing, so they reach their record through this one static.
PickSpy& spy()
{
    static PickSpy s;
    return s;
}

void installPickSpy()
{
    spy() = PickSpy{};
    // Starts from a copy of the present table, so entries not replaced below keep their functions.
    MaterialsApi m = kv::materials::api();
    m.bcTexMapCoords = [](int32_t*, int32_t attrWords, const double* figure, int32_t) {
        spy().calls.push_back("map");
        spy().mapWords = attrWords;
        // The low 16 bits of the figure's first int32 are its element code; a null figure is noted
        // as 0.
        spy().mapElementCode = figure ? static_cast<int32_t>(reinterpret_cast<const int32_t*>(figure)[0] & 0xffff) : 0;
        return spy().mapResult;
    };
    m.bcRefreshPanel1 = [] { spy().calls.push_back("refresh1"); };
    m.bcRefreshPanel2 = [] { spy().calls.push_back("refresh2"); };
    // Being static constexpr, this helper can be used by the two lambdas below without a capture.
    static constexpr auto name = [](const char* slot, const int32_t* stream, int32_t words) {
        spy().calls.push_back(slot);
        spy().nameWords = words;
        spy().named.assign(stream, stream + 2 * words);
    };
    m.bcSetTexName1 = [](const int32_t* stream, int32_t words) { name("name1", stream, words); };
    m.bcSetTexName2 = [](const int32_t* stream, int32_t words) { name("name2", stream, words); };
    kv::lateTable<MaterialsApi>().install(&m);
}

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
    // The last value of the stream is the z of the normal, 1 before the turn.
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
    // The refusal shows only in the message: the result is still 0, and the stream must match with
    // a tolerance of 0.
    ASSERT_EQ(b0rvpl(f), 0);
    EXPECT_EQ(messageNumbers(), std::vector<int32_t>{4019});
    EXPECT_EQ(edittest::messages()[0].value, 0);
    expectWords(read(f), before, 0);
}

TEST_F(Faces, TheMaterialOfAFigureInAColouredCellIsTheCellsColour)
{
    const int32_t f = file(StreamBuilder().seg(0, 0, 10, 0).build());
    colourCell(5);
    std::vector<int32_t> state(200);
    int32_t words = -1;
    ASSERT_EQ(B0ZHPZ(0, f, state.data(), 200, &words), 0);
    ASSERT_GT(words, 0);
    bool colour = false;
    // Walks the records: the code is in the low 16 bits of the first int32, the count of 8-byte
    // values in the second. A count of 2 moves the position on by 2 + 2 * 2 = 6. The colour number
    // is the upper int32 of the first value, hence the offset 3.
    for (int32_t at = 0; at + 1 < words;) {
        const int32_t code = state[static_cast<size_t>(at)] & 0xffff, count = state[static_cast<size_t>(at) + 1];
        if (code == 74 && count >= 1 && state[static_cast<size_t>(at) + 3] == 5) colour = true;
        at += 2 + 2 * count;
    }
    EXPECT_TRUE(colour);
    // Too small a buffer, and a figure that is not there.
    EXPECT_EQ(B0ZHPZ(0, f, state.data(), 1, &words), 1);
    // Figure 0 gives 3 and also sets the word count back to 0.
    EXPECT_EQ(B0ZHPZ(0, 0, state.data(), 200, &words), 3);
    EXPECT_EQ(words, 0);
}

TEST_F(Faces, ThePickedMaterialGoesToThePanelSlotOfItsMode)
{
    const int32_t f = file(StreamBuilder().seg(0, 0, 10, 0).build());
    colourCell(5);
    std::vector<int32_t> state(200);
    int32_t words = 0;
    // Mode 0 only fills the buffer, which gives the reference for what modes 1 and 2 must hand
    // over.
    ASSERT_EQ(B0ZHPZ(0, f, state.data(), 200, &words), 0);
    ASSERT_GT(words, 0);
    ASSERT_EQ(words % 2, 0);
    const std::vector<int32_t> picked(state.begin(), state.begin() + words);

    // The mapping and the panel count the state in 8-byte words.
    struct Case {
        int32_t mode, mapResult;
        std::vector<std::string> calls;
    };
    // The mapping results differ in effect: after 0 and 3 the panel is refreshed and named, after
    // 1 nothing follows.
    const Case cases[] = {
        {1, 0, {"map", "refresh1", "name1"}},
        {2, 3, {"map", "refresh2", "name2"}},
        {2, 1, {"map"}},  // a failed mapping leaves the panel alone
    };
    for (const Case& c : cases) {
        installPickSpy();
        spy().mapResult = c.mapResult;
        ASSERT_EQ(B0ZHPZ(c.mode, f, nullptr, 0, nullptr), 0) << c.mode;
        EXPECT_EQ(spy().calls, c.calls) << c.mode << " " << c.mapResult;
        EXPECT_EQ(spy().mapWords, words / 2);
        EXPECT_EQ(spy().mapElementCode, 10005);  // the 2D segment behind the attributes
        // Without a name call nameWords would still be -1, so the case that stops after the
        // mapping skips this.
        if (c.calls.size() == 3) {
            EXPECT_EQ(spy().nameWords, words / 2);
            EXPECT_EQ(spy().named, picked);
        }
    }
}

TEST_F(Faces, OptionKindZeroHasNoPanelInTheMoveMode)
{
    // Starting from -1 shows that the call itself writes the 0.
    int32_t window = -1;
    ASSERT_EQ(b0EditOptionPanel(1, 0, nullptr, 1, &window), 0);
    EXPECT_EQ(window, 0);
    ASSERT_EQ(b0EditOptionPanel(2, 3, nullptr, 1, &window), 0);
    EXPECT_EQ(window, 0);
}

}  // namespace faces_test
