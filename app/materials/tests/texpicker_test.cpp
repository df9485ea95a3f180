// The texture image folder and its picker: the listing by kind, the folder
// chosen by a picture, the thumbnails' places and names, and the resampling
// of a bitmap element.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "hlwaz/status.h"
#include "kvimage/pixels.h"
#include "kvtest/tempdir.h"
#include "materials/pickers.h"
#include "shell/config.h"
#include "texlib_fixture.h"

namespace {

using namespace kv::materials;

// Runs the picker without a dialog on screen: the fixture swaps its message and file-choice
// callbacks for stubs that record message numbers and play back queued paths. The stubs capture
// nothing, so what they share with the tests lives in these two vectors. Folder tests fill a
// picture folder of their own through touch() and then check the listing, the configured path and
// the grid. The thumbnail and resampling tests work on plain numbers and in-memory elements and
// need no fixture.
std::vector<int32_t> gMessages;
// Handed out front first, one path per request. An empty queue makes the stub return 1, which the
// picker takes as a cancelled choice.
std::vector<std::string> gChoices;

class TexPicker : public mattest::TexLibrary {
protected:
    void SetUp() override
    {
        mattest::TexLibrary::SetUp();
        resetPicker();
        // Both vectors outlive a test, so leftovers would show up in the next one.
        gMessages.clear();
        gChoices.clear();
        pickerIo().message = [](int32_t number, int32_t) { gMessages.push_back(number); };
        pickerIo().choose = [](const char*, char* path, int32_t capacity, int32_t* length) {
            if (gChoices.empty()) return 1;
            // Copied before the erase, which would leave a reference to the front naming another
            // element or none.
            const std::string c = gChoices.front();
            gChoices.erase(gChoices.begin());
            *length = std::min(static_cast<int32_t>(c.size()), capacity);
            std::memcpy(path, c.data(), static_cast<size_t>(*length));
            return 0;
        };
        // The trailing slash is needed: touch() appends the bare name, and the stored folder is
        // later compared with this string.
        folder_ = dir_.file("pictures") + "/";
        std::filesystem::create_directory(folder_);
    }
    void TearDown() override
    {
        resetPicker();
        mattest::TexLibrary::TearDown();
    }
    // The single byte written is no picture, so the files counted below are taken by their
    // extension and not by their content.
    void touch(const std::string& name) { std::ofstream(folder_ + name) << "x"; }
    std::string folder_;
};

TEST_F(TexPicker, ImagesAreListedByKindBitmapsFirstEachKindByName)
{
    // Created out of order and with mixed case; notes.txt is the one that must not be counted.
    for (const char* n : {"c.png", "a.png", "b.PNG", "z.bmp", "y.bmp", "notes.txt", "w.Jpg"}) touch(n);
    int32_t count = 0;
    ASSERT_EQ(bcCountImages(folder_.c_str(), -1, &count), 0);
    EXPECT_EQ(count, 6);
    std::vector<char> names(static_cast<size_t>(6 * kImageNameBytes));
    ASSERT_EQ(bcListImages(folder_.c_str(), -1, names.data(), 6, &count), 0);
    std::vector<std::string> got;
    // Names lie in slots of fixed width, each read up to its NUL: name i starts at i *
    // kImageNameBytes.
    for (int32_t i = 0; i < count; ++i)
        got.push_back(std::filesystem::path(names.data() + size_t(i) * kImageNameBytes).filename().string());
    EXPECT_EQ(got, (std::vector<std::string>{"y.bmp", "z.bmp", "w.Jpg", "a.png", "b.PNG", "c.png"}));
    // Six files into room for five: the result is 1 and the count is the number of slots
    // available.
    EXPECT_EQ(bcListImages(folder_.c_str(), -1, names.data(), 5, &count), 1) << "one more than the room";
    EXPECT_EQ(count, 5);
    const std::string longer(260, 'a');
    EXPECT_EQ(bcCountImages(longer.c_str(), 260, &count), 2);
    // The count held 5 before the call, so 0 shows that a refused path clears it.
    EXPECT_EQ(count, 0);
}

TEST_F(TexPicker, APictureOfAnotherKindIsAskedForAgainAndACapitalJpgSetsTheFolder)
{
    touch("one.bmp");
    touch("TWO.JPG");
    // notes.txt is never created here. Its extension alone brings message 3001 and a second
    // request, which takes the next path.
    gChoices = {folder_ + "notes.txt", folder_ + "TWO.JPG"};
    ASSERT_EQ(BCZAIN(1), 0);
    EXPECT_EQ(gMessages, std::vector<int32_t>{3001});
    char value[261] = {};
    int32_t length = 0;
    ASSERT_EQ(system_file_path("TEXBMP", 6, value, 260, &length), 0);
    EXPECT_EQ(std::string(value, static_cast<size_t>(length)), folder_) << "the separator included";
    EXPECT_EQ(bcTexturePickerGrid()->capacity, 2);
    EXPECT_EQ(bcTexturePickerGrid()->first, 0);
    // Both queued paths are used up, so the stub reports a cancel.
    EXPECT_EQ(BCZAIN(1), 1) << "cancelled";
}

TEST(TexPickerCells, ThumbnailsFitTheirSquareCentredAndNamesAreCutAtTen)
{
    struct Case {
        int32_t w, h, x, y, sw, sh;
    };
    // The longer side becomes 64 and the other is scaled and centred: 200 x 100 gives 64 x 32,
    // with (64 - 32) / 2 = 16 above it.
    for (const Case c : {Case{200, 100, 0, 16, 64, 32}, Case{50, 100, 16, 0, 32, 64}, Case{64, 64, 0, 0, 64, 64}}) {
        int32_t x = -1, y = -1, w = -1, h = -1;
        pickerThumbPlace(c.w, c.h, &x, &y, &w, &h);
        EXPECT_EQ((std::vector<int32_t>{x, y, w, h}), (std::vector<int32_t>{c.x, c.y, c.sw, c.sh}))
            << c.w << "x" << c.h;
    }
    EXPECT_EQ(pickerCellName("/p/abcdefghijklmn.png"), "abcdefghij");
    // Nine single bytes and a double-byte character: the tenth byte would split it.
    EXPECT_EQ(pickerCellName("/p/abcdefghi\xe6\x9c\xa8.bmp"), "abcdefghi");
    // The path is UTF-8 but the cell name is Shift-JIS: three bytes become two, and 8 + 2 just
    // fits in ten.
    EXPECT_EQ(pickerCellName("/p/abcdefgh\xe6\x9c\xa8.bmp"), "abcdefgh\x96\xd8");
}

TEST(TexPickerResample, TwoByTwoAt24BitsTakesFortyBytesAndTwoPaddedRows)
{
    std::vector<double> element = mattest::picture(8, 4);
    element.resize(element.size() + 4, 0.0);
    int32_t words = 0;
    ASSERT_EQ(bcResampleBitmap(24, element.data(), static_cast<int32_t>(element.size()), &words, 0, 0, 8, 4, 2, 2, 0, 0,
                               2, 2),
              0);
    // A row of two pixels takes 6 bytes, padded to 8. With the 40-byte header that is 56 bytes or
    // 7 words, plus the head word: 8.
    EXPECT_EQ(words, 1 + (40 + 2 * 8) / 8);
    kvimage::DibLayout l;
    // The bitmap starts behind the element's head word, so both the pointer and the byte length
    // leave that word out.
    ASSERT_TRUE(kvimage::dibLayout(reinterpret_cast<const uint8_t*>(element.data() + 1), size_t(words - 1) * 8, &l));
    EXPECT_EQ(l.width, 2);
    EXPECT_EQ(l.height, 2);
    EXPECT_EQ(l.bits, 24);
    // 32 bits asked for, a buffer too small, not a bitmap element.
    std::vector<double> again = mattest::picture(8, 4);
    EXPECT_EQ(
        bcResampleBitmap(32, again.data(), static_cast<int32_t>(again.size()), &words, 0, 0, 8, 4, 2, 2, 0, 0, 2, 2),
        1);
    // 64 x 64 needs 40 + 64 * 192 = 12328 bytes, far more than an 8 x 4 picture's element.
    EXPECT_EQ(bcResampleBitmap(24, again.data(), static_cast<int32_t>(again.size()), &words, 0, 0, 8, 4, 64, 64, 0, 0,
                               64, 64),
              2);
    const int32_t head[2] = {5, 1};
    std::memcpy(again.data(), head, 8);
    EXPECT_EQ(
        bcResampleBitmap(24, again.data(), static_cast<int32_t>(again.size()), &words, 0, 0, 8, 4, 2, 2, 0, 0, 2, 2),
        1);
}

}  // namespace
