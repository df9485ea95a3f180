// The snap cursors' pictures: every shape the snap feedback sets has one,
// made from the program's text maps when the cursor table starts; damaged
// maps are refused whole.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "kvtest/fresh.h"
#include "kvui/window.h"
#include "window/cursorpictures.h"
#include "window/frames.h"
#include "window/modal.h"

namespace {

using kvui::CursorImage;

class CursorPictures : public kvtest::Fresh {};

TEST_F(CursorPictures, EverySnapShapeShowsItsPicture)
{
    myCursorTableStart();
    for (int32_t shape : {11, 12, 13, 14, 15, 16, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40}) {
        CursorImage image;
        ASSERT_TRUE(kvui::cursorImage(myCursorOfShape(shape), &image)) << shape;
        EXPECT_EQ(image.width, 32) << shape;
        EXPECT_EQ(image.height, 32) << shape;
        EXPECT_EQ(image.hotSpot.x, 15) << shape;
        EXPECT_EQ(image.hotSpot.y, 15) << shape;
        // The hot spot is the black middle of the cross.
        EXPECT_EQ(image.argb[15 * 32 + 15], 0xFF000000u) << shape;
    }
    // Shapes without a map keep a cursor of their own without a picture.
    EXPECT_NE(myCursorOfShape(3), 0u);
    EXPECT_FALSE(kvui::cursorImage(myCursorOfShape(3), nullptr));
    // Each picture differs from the others.
    std::map<std::vector<uint32_t>, int32_t> seen;
    for (int32_t shape : {11, 12, 13, 14, 15, 16, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40}) {
        CursorImage image;
        kvui::cursorImage(myCursorOfShape(shape), &image);
        EXPECT_EQ(seen.count(image.argb), 0u) << shape << " looks like " << seen[image.argb];
        seen[image.argb] = shape;
    }
    mySetCursorShape(11);
    CursorImage shown;
    EXPECT_TRUE(kvui::cursorImage(kvui::getCursor(), &shown)) << "the window system shows the picture";
}

TEST_F(CursorPictures, DamagedMapsAreRefusedWhole)
{
    struct Case {
        const char* what;
        const char* text;
    };
    const Case cases[] = {
        {"ragged rows", "cursor 5 0 0\n..#\n.#\n"},
        {"an unknown pixel", "cursor 5 0 0\n.x.\n"},
        {"hot spot right of it", "cursor 5 3 0\n...\n"},
        {"hot spot below it", "cursor 5 0 2\n...\n"},
        {"no rows", "cursor 5 0 0\ncursor 6 0 0\n.\n"},
        {"an id twice", "cursor 5 0 0\n.\ncursor 5 0 0\n.\n"},
        {"rows before a section", ".#.\ncursor 5 0 0\n.\n"},
        {"a bad header", "cursor 5 0\n.\n"},
        {"a bad number", "cursor 5x 0 0\n.\n"},
        {"too wide", "cursor 5 0 0\n.................................................................\n"},
    };
    for (const Case& c : cases) {
        std::map<int32_t, CursorImage> out{{9, CursorImage{}}};
        EXPECT_EQ(myParseCursorPictures(c.text, &out), 1) << c.what;
        EXPECT_EQ(out.size(), 1u) << c.what << ": untouched";
    }
    std::string tall = "cursor 5 0 0\n";
    for (int i = 0; i < 65; ++i) tall += ".\n";
    std::map<int32_t, CursorImage> out;
    EXPECT_EQ(myParseCursorPictures(tall, &out), 1) << "too tall";
    // Comments, CR-LF rows and a last row without its line end are read.
    ASSERT_EQ(myParseCursorPictures("; two\r\ncursor 7 1 0\r\n#o.\r\n.#o", &out), 0);
    ASSERT_EQ(out.size(), 1u);
    const CursorImage& p = out[7];
    EXPECT_EQ(p.width, 3);
    EXPECT_EQ(p.height, 2);
    EXPECT_EQ(p.argb, (std::vector<uint32_t>{0xFF000000u, 0xFFFFFFFFu, 0, 0, 0xFF000000u, 0xFFFFFFFFu}));
}

}  // namespace
