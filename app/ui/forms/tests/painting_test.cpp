// Pane painting, drawing lists and pictures, against reference pictures.
#include <cstring>
#include <map>

#include "forms/figurehooks.h"
#include "forms/imageread.h"
#include "forms/pictures.h"
#include "hlwa4/recordlayer.h"
#include "kvtest/reference.h"
#include "figures_fixture.h"
#include "toolkit_fixture.h"

namespace kvforms_test {
namespace {

// Picture streams by record, as the figure store would read them.
using kvforms_test::figures;
using kvforms_test::readFigure;
using kvforms_test::addPicture;

// A picture element: a 24-bit DIB of width x height in one colour (0xRRGGBB).
std::vector<double> pictureElement(int32_t width, int32_t height, uint32_t rgb) {
    // Rows of a DIB are padded to a multiple of 4 bytes. Width 6 needs 18 bytes and gets 20, so a
    // 6 x 5 picture has 100 pixel bytes and the DIB is 140 bytes long.
    const int32_t row = (width * 3 + 3) / 4 * 4;
    std::vector<uint8_t> dib(40 + static_cast<size_t>(row * height), 0);
    // The last word packs two 16-bit fields, one plane in the low half and 24 bits per pixel in
    // the high half. The remaining 24 header bytes stay zero, which among other things means
    // uncompressed.
    const int32_t header[4] = {40, width, height, 1 | (24 << 16)};
    std::memcpy(dib.data(), header, sizeof header);
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) {
            uint8_t* p = dib.data() + 40 + y * row + x * 3;
            // DIB pixels are stored blue first, so 0xFF0000 becomes the bytes 00 00 FF.
            p[0] = rgb & 0xFF, p[1] = (rgb >> 8) & 0xFF, p[2] = (rgb >> 16) & 0xFF;
        }
    // One double holds the head and the DIB follows, rounded up to whole doubles: 140 bytes take
    // 18, so the element has 19. The second head word counts only what comes after the head, here
    // 18.
    std::vector<double> element(1 + (dib.size() + 7) / 8, 0.0);
    const int32_t head[2] = {kPictureElementCode, static_cast<int32_t>(element.size() - 1)};
    std::memcpy(element.data(), head, sizeof head);
    std::memcpy(element.data() + 1, dib.data(), dib.size());
    return element;
}

// Fixture that gives each test an empty figure store behind the read hook, font 1 and a red 6 x 5
// picture stored as CHON. Tests may replace the hook or add pictures, because SetUp puts both back
// before the next test.
class Painting : public ToolkitTest {
protected:
    void SetUp() override {
        ToolkitTest::SetUp();
        figures().clear();
        // From here on the local name hides the function figures(), so the store has to be cleared
        // before this line. Only the read hook is filled in.
        const kv::forms::FormsFigureHooks figures = {readFigure, nullptr, nullptr};
        kv::forms::setFigureHooks(&figures);
        ASSERT_EQ(bxDefineFont(1, "12ＭＳ ゴシック", 15), 0);
        addPicture("CHON", pictureElement(6, 5, 0xFF0000));
    }
    static std::string reference(const char* name) {
        std::string path = KV_TEST_DATA;
        path.append("/").append(name);
        return path;
    }
};

// Builds a field, a pane line, cell texts, free, rotated and repeated texts and a picture in one
// pane, then compares the composed window with a stored picture. The tail appended by hand checks
// where the walk over the list stops.
TEST_F(Painting, ThreeLayersAndEveryEntryKind) {
    defineWindow(40, 10, 40, 220, 130);
    definePane(40, 1, 1, 0, 0, 220, 130, 0);
    ASSERT_EQ(bxDefineField(40, 1, 1, 10, 10, 120, 60, 2, 2, 1, 1, 58, 28, 1), 0);
    ASSERT_EQ(bxSetFieldTextOffset(40, 1, 1, 3, 6), 0);
    bxSetFieldColour(40, 1, 1, 14);
    ASSERT_EQ(bxAddPaneLine(40, 1, 10, 80, 120, 80, 1, 0, 3, 0, 5, 8), 0);
    ASSERT_EQ(bxddef(40, 1, 1, 1, 1, "AB", 2, 1), 0);
    ASSERT_EQ(bxddef(40, 1, 1, 2, 2, "CD", 2, 5), 0);
    ASSERT_EQ(bxAddPaneText(40, 1, 140, 10, 1, "free", 4, 6), 0);
    ASSERT_EQ(bxddf2(40, 1, 0, 900, 150, 120, 1, "rot", 3, 9), 0);
    ASSERT_EQ(bxddf3(40, 1, 10, 100, 1, "r", 1, 7, 4, 12, 0), 0);
    ASSERT_EQ(bximgd(40, 1, 180, 60, "CHON", 4), 0);
    // A length-0 entry ends the list: the red line after it is never drawn.
    int32_t paneRec = 0;
    ASSERT_EQ(bxPaneRecordId(40, 1, &paneRec), 0);
    // Word 9 of the pane record names the drawing list, and word 1 of the list counts the words in
    // use, itself included. New words therefore start at inUse + 1.
    const int32_t list = poolWord(paneRec, 9);
    const int32_t inUse = poolWord(list, 1);
    // Two words form an entry of kind 9 with length 0, and the other twelve are a line entry from
    // 0,125 to 220,125 in colour 9. The count is raised by all 14, so the line lies inside the
    // list and only the zero length can keep it from being drawn.
    const int32_t tail[14] = {9, 0, 1, 12, 0, 125, 220, 125, 0, 3, 1, 0, 0, 9};
    ASSERT_EQ(bxPoolPutN(pool().descriptor.data(), pool().area.data(), list, inUse + 1, 14, tail), 0);
    ASSERT_EQ(bxPoolPut(pool().descriptor.data(), pool().area.data(), list, 1, inUse + 14), 0);
    ASSERT_EQ(bxhdsp(40), 0);
    const kvui::Surface picture = kvui::headless::composeWindow(paneWindow(40, 1));
    EXPECT_TRUE(kvtest::matchesReference(picture, reference("painting-entries.png"), 24, 30));
    EXPECT_NE(pixel(paneWindow(40, 1), 100, 125), colour(9)) << "nothing after the empty entry";
    EXPECT_TRUE(bxFontCached(1)) << "the rotated font was one of its own";
}

TEST_F(Painting, PanelsPutCellTextsIntoTheirControlsAndSkipTextsAndPictures) {
    defineWindow(40, 10, 40, 200, 100);
    definePane(40, 1, 2, 0, 0, 200, 100, 0);
    ASSERT_EQ(bxDefineControl(40, 1, 1, 5, 5, 100, 20, 1, 1), 0);
    ASSERT_EQ(bxDefineControl(40, 1, 2, 5, 30, 100, 20, 2, 1), 0);
    int32_t paneRec = 0;
    ASSERT_EQ(bxPaneRecordId(40, 1, &paneRec), 0);
    int32_t text[2] = {};
    std::memcpy(text, "edit", 4);
    // The first word is the total, 1 + 8 + 8 + 12 + 6 = 35. Each entry then starts with its kind
    // and its own length, and a wrong length would make the walk read the next entry from the
    // middle.
    std::vector<int32_t> list{
        1 + 8 + 8 + 12 + 6,
        2, 8, 1, 0, 0, 1, 4, text[0],                       // into the edit
        2, 8, 2, 0, 0, 1, 4, text[0],                       // into the static
        4, 12, 0, 120, 60, 1, 1, 4, 3, 10, 0, text[0],       // a repeated text: not on panels
        5, 6, 150, 10, 4, 0,                                // a picture: not on panels
    };
    // The last word was left 0 as a place for the four letters of the picture name.
    std::memcpy(&list.back(), "CHON", 4);
    ASSERT_EQ(bxPoolPut(pool().descriptor.data(), pool().area.data(), paneRec, 9, take(list)), 0);
    ASSERT_EQ(bxhdsp(40), 0);
    char got[16] = {};
    int32_t length = 0;
    bxGetControlText(40, 1, 1, got, sizeof got, &length);
    EXPECT_STREQ(got, "edit");
    bxGetControlText(40, 1, 2, got, sizeof got, &length);
    EXPECT_STREQ(got, "edit");
    const kvui::Surface panel = kvui::headless::composeWindow(paneWindow(40, 1));
    // The scanned area lies to the right of the controls, which end at x = 105, and contains
    // 120,60, where the repeated text would begin.
    for (int32_t y = 55; y < 75; ++y)
        for (int32_t x = 115; x < 170; ++x)
            ASSERT_EQ(panel.at(x, y) & 0xFFFFFF, colour(0)) << x << "," << y << ": nothing drawn there";
}

TEST_F(Painting, PicturesLandAtTheirPointAndUnknownOnesChangeNothing) {
    defineWindow(40, 10, 40, 200, 100);
    definePane(40, 1, 1, 0, 0, 200, 100, 0);
    ASSERT_EQ(bxDefineField(40, 1, 1, 20, 30, 100, 40, 1, 2, 0, 0, 50, 40, 1), 0);
    ASSERT_EQ(bxSetFieldTextOffset(40, 1, 1, 2, 3), 0);
    ASSERT_EQ(bxhdsp(40), 0);
    Hwnd canvas = paneWindow(40, 1);
    ASSERT_EQ(bxdspa(40, 1, 1, 1, 2, "CHON"), 0);
    // The field starts at 20,30 and its cells are 50 wide, so column 2 starts at x = 70. With the
    // offset 2,3 the 6 x 5 picture covers x 72 to 77 and y 33 to 37. The four pixels checked are
    // its two opposite corners and the points diagonally just outside them.
    const int32_t left = 20 + 50, top = 30;
    EXPECT_EQ(pixel(canvas, left + 2, top + 3), 0xFF0000u);
    EXPECT_EQ(pixel(canvas, left + 7, top + 7), 0xFF0000u);
    EXPECT_NE(pixel(canvas, left + 1, top + 2), 0xFF0000u);
    EXPECT_NE(pixel(canvas, left + 8, top + 8), 0xFF0000u);
    // This call puts the picture at the corner of the cell itself, without the text offset.
    ASSERT_EQ(bxdspb(40, 1, 1, 1, 1, "CHON"), 0);
    EXPECT_EQ(pixel(canvas, 20, 30), 0xFF0000u);
    // The length 4 limits the name to CHON; the letters after it are not part of it.
    ASSERT_EQ(bxdspc(40, 1, 150, 80, "CHONXYZ", 4), 0);
    EXPECT_EQ(pixel(canvas, 150, 80), 0xFF0000u);

    const kvtest::ScratchDatabases::Db other = dbs.open("other");
    EXPECT_EQ(bxdspc(40, 1, 0, 0, "NONE", 4), 3);
    int32_t current = 0;
    m_a4qvcb(&current);
    EXPECT_EQ(current, other.id) << "the caller's database is current again";
    EXPECT_EQ(bxdspa(40, 1, 1, 2, 1, "CHON"), 1) << "no such cell";
    EXPECT_EQ(bxdspc(41, 1, 0, 0, "CHON", 4), 1) << "no pane window";
    // A stored picture whose bitmap runs past what was read is not drawn.
    std::vector<double> cut = pictureElement(6, 5, 0x00FF00);
    // The 19 doubles shrink to 17 and the head is rewritten to 16, so the element's own length is
    // right again. The DIB inside still needs 140 bytes and only 128 are left, which is the
    // mismatch under test.
    cut.resize(cut.size() - 2);
    const int32_t head[2] = {kPictureElementCode, static_cast<int32_t>(cut.size() - 1)};
    std::memcpy(cut.data(), head, sizeof head);
    addPicture("CUT", cut);
    EXPECT_EQ(bxdspc(40, 1, 10, 10, "CUT", 3), 2);
    EXPECT_NE(pixel(canvas, 10, 10), 0x00FF00u);
    const kv::forms::FormsFigureHooks unreadable = {
        [](int32_t, double*, int32_t, int32_t*, int32_t*) { return int32_t{1}; }, nullptr, nullptr};
    kv::forms::setFigureHooks(&unreadable);
    EXPECT_EQ(bxdspc(40, 1, 10, 10, "CHON", 4), 2) << "the figure store cannot read it";
}

}  // namespace
}  // namespace kvforms_test
