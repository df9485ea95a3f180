// The current attribute sets: slots as at start-up, the copy of the records
// that are on, and the current colour by number or by RGB.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>

#include "hlwaz/status.h"
#include "kvtest/fresh.h"
#include "materials/attrsets.h"
#include "materials/colourlists.h"
#include "materials/colours.h"

namespace {

using kv::materials::attrSlot;

// Fixture for the attribute set tests; its helper writes straight into a slot, so a test can set
// up states, such as an unknown form, without the setters.
class AttrSets : public kvtest::Fresh {
protected:
    // Set's colour record: by number n, or (form 0) the three floats.
    static void colour(int32_t set, int32_t form, int32_t n, std::array<float, 3> rgb = {})
    {
        int64_t* slot = attrSlot(set, 74);
        ASSERT_NE(slot, nullptr);
        int32_t words[6] = {74, 2, form, n, 0, 0};
        // The floats go in as bit patterns, because the record is a row of 32-bit words. With form
        // 0 the red float replaces n in words[3].
        if (form == 0) {
            std::memcpy(&words[3], &rgb[0], 4);
            std::memcpy(&words[4], &rgb[1], 4);
            std::memcpy(&words[5], &rgb[2], 4);
        }
        // Six 32-bit words fill three 64-bit words: one for the header and two for the payload
        // that words[1] counts.
        std::memcpy(slot, words, sizeof words);
    }
};

TEST_F(AttrSets, EverySlotStartsWithItsKindAndNothingIsCopied)
{
    for (int32_t kind = 71; kind <= 87; ++kind) {
        const int64_t* slot = attrSlot(1, kind);
        ASSERT_NE(slot, nullptr) << kind;
        // The first slot word holds the kind and then the payload count; a count of 0 is why the
        // copy below yields nothing.
        int32_t header[2];
        std::memcpy(header, slot, sizeof header);
        EXPECT_EQ(header[0], kind);
        EXPECT_EQ(header[1], 0);
    }
    EXPECT_EQ(attrSlot(1, 70), nullptr);
    EXPECT_EQ(attrSlot(3, 74), nullptr);
    int64_t out[4] = {};
    int32_t used = -1;
    EXPECT_EQ(bcCopyAttrSettings(0, out, 4, &used), 0);
    EXPECT_EQ(used, 0);
    EXPECT_EQ(bcGetColourForm(), 2);
    EXPECT_EQ(bcCurrentAttrSet(), 1);
}

TEST_F(AttrSets, TheRecordsThatAreOnAreCopiedWholeOrNotAtAll)
{
    colour(1, 1, 3);
    int64_t* width = attrSlot(1, 75);
    // Just the header is overwritten: a negative second word takes the record out of the copy.
    const int32_t off[2] = {75, -1};  // switched off: kept, not copied
    std::memcpy(width, off, sizeof off);
    int64_t out[8] = {};
    int32_t used = -1;
    // Colour record 74 needs 1 + 2 = 3 words, so room for 3 is just enough. With room for 2 the
    // call returns 1 and leaves used alone.
    EXPECT_EQ(bcCopyAttrSettings(1, out, 3, &used), 0);
    EXPECT_EQ(used, 3);
    int32_t head[4];
    std::memcpy(head, out, sizeof head);
    EXPECT_EQ(head[0], 74);
    EXPECT_EQ(head[2], 1);
    EXPECT_EQ(head[3], 3);
    used = -1;
    EXPECT_EQ(bcCopyAttrSettings(1, out, 2, &used), 1) << "one word short";
    EXPECT_EQ(used, -1);
}

TEST_F(AttrSets, TheElementColourComesFromTheTableOrTheFloats)
{
    // 102 / 255 = 0.4, the green value expected from the table read.
    const int32_t orange[3] = {255, 102, 0};
    bcPutPaletteColors("NORIXCOL", 9, 1, orange);
    colour(1, 1, 9);
    float rgb[3] = {};
    EXPECT_EQ(bcGetElemColor(rgb), 0);
    EXPECT_FLOAT_EQ(rgb[1], 0.4f);
    int32_t n = 0;
    EXPECT_EQ(bcCurrentColorNo(1, &n), 0);
    EXPECT_EQ(n, 9);

    // These floats scale to (255, 102, 0), exactly entry 9, so the search by distance must return
    // 9 although the record holds no number.
    colour(1, 0, 0, {1.0f, 0.4f, 0.0f});
    EXPECT_EQ(bcCurrentColorNo(1, &n), 0);
    EXPECT_EQ(n, 9) << "the nearest user colour";
    int32_t back[3] = {}, number = -1, numbered = -1;
    bcCurrentColorRgb(back, &number, &numbered);
    EXPECT_EQ(numbered, 0);
    EXPECT_EQ(back[0], 255);
    EXPECT_EQ(back[1], 102);

    colour(1, 7, 0);
    azerr = 0;
    EXPECT_EQ(bcGetElemColor(rgb), 1) << "neither form";
    EXPECT_EQ(azerr, 1);
}

TEST_F(AttrSets, APickedTableColourIsStoredInTheFormOfTheRecord)
{
    const int32_t teal[3] = {0, 128, 128};
    bcPutPaletteColors("NORIXCOL", 15, 1, teal);
    colour(1, 1, 2);
    bcSetCurrentColorEntry(15);
    int32_t number = 0, numbered = 0, rgb[3] = {};
    bcCurrentColorRgb(rgb, &number, &numbered);
    EXPECT_EQ(numbered, 1);
    EXPECT_EQ(number, 15);
    EXPECT_EQ(rgb[2], 128);

    // With form 0 the picked entry is converted to floats, 128 / 255 for green, and the record
    // stays unnumbered; with form 1 above just the number changed.
    colour(1, 0, 0, {0.0f, 0.0f, 0.0f});
    bcSetCurrentColorEntry(15);
    float f[3] = {};
    EXPECT_EQ(bcGetElemColor(f), 0);
    EXPECT_FLOAT_EQ(f[1], 128 / 255.0f) << "by RGB / 255";
    bcCurrentColorRgb(rgb, &number, &numbered);
    EXPECT_EQ(numbered, 0);
}

}  // namespace
