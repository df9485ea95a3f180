// The image paste from a file, through the image reader the toolkit binds: the
// picture reaches the texture dialog as a picture element of the file's
// bitmap, and a missing or damaged file stops the paste with its own code.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "db/imagefigure.h"
#include "db/services.h"
#include "forms/start.h"
#include "hlwaz/status.h"
#include "kvtest/tempdir.h"
#include "materials/api.h"

namespace forms_imagepaste_test {
namespace {

std::vector<double> gShown;

// A 24-bit BMP file of 2 x 3 pixels: rows of 8 bytes, 78 bytes in all.
std::vector<uint8_t> smallBmp() {
    std::vector<uint8_t> f(14 + 40 + 3 * 8, 0);
    const auto put32 = [&](size_t at, uint32_t v) { std::memcpy(&f[at], &v, 4); };
    f[0] = 'B', f[1] = 'M';
    put32(2, static_cast<uint32_t>(f.size()));
    put32(10, 54);
    put32(14, 40);
    put32(18, 2);
    put32(22, 3);
    f[26] = 1;
    f[28] = 24;
    for (size_t i = 54; i < f.size(); ++i) f[i] = static_cast<uint8_t>(i);
    return f;
}

class ImagePasteFromFile : public ::testing::Test {
protected:
    kvtest::TempDir dir;
    void SetUp() override {
        gShown.clear();
        kv::forms::start();
        FigureServices s = kv::db::figureServices();
        s.currentViewWindow = [] { return int32_t{1}; };
        kv::db::setFigureServices(&s);
        // The dialog is cancelled: the paste ends there, having shown the picture.
        MaterialsApi m = kv::materials::api();
        m.textureDialog = [](double* image, int32_t words, const char*, int32_t* answer) {
            gShown.assign(image, image + words);
            *answer = 0;
            return int32_t{0};
        };
        kv::lateTable<MaterialsApi>().install(&m);
    }
    void TearDown() override {
        kv::db::setFigureServices(nullptr);
        kv::lateTable<MaterialsApi>().install(nullptr);
    }
    std::string write(const std::string& name, const std::vector<uint8_t>& bytes) {
        const std::string path = dir.file(name);
        FILE* f = std::fopen(path.c_str(), "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
        return path;
    }
};

TEST_F(ImagePasteFromFile, ABmpFileReachesTheDialogAsItsPictureElement) {
    const std::vector<uint8_t> file = smallBmp();
    EXPECT_EQ(b0gimgFile(write("photo.bmp", file).c_str()), 3) << "cancelled at the dialog, after the reading";
    EXPECT_EQ(azerr, 3);
    ASSERT_FALSE(gShown.empty());
    int32_t header[2] = {};
    std::memcpy(header, gShown.data(), sizeof header);
    EXPECT_EQ(header[0], 110);
    EXPECT_EQ(header[1], (int32_t(file.size()) + 7) / 8) << "more words than the picture's 32-bit form";
    EXPECT_EQ(std::memcmp(&gShown[1], file.data() + 14, file.size() - 14), 0) << "the bitmap from the info header on";
}

TEST_F(ImagePasteFromFile, AFileThatCannotBeExaminedOrReadStopsThePaste) {
    std::vector<uint8_t> cut = smallBmp();
    cut.resize(60);  // headers whole, the rows gone
    struct Case {
        const char* what;
        std::string path;
        int32_t expected;
    };
    for (const Case& c : {Case{"missing", dir.file("none.bmp"), 1},
                          Case{"not a picture", write("notes.bmp", {'h', 'e', 'l', 'l', 'o'}), 1},
                          Case{"rows cut off", write("cut.bmp", cut), 2}}) {
        gShown.clear();
        EXPECT_EQ(b0gimgFile(c.path.c_str()), c.expected) << c.what;
        EXPECT_EQ(azerr, c.expected) << c.what;
        EXPECT_TRUE(gShown.empty()) << c.what;
    }
}

}  // namespace
}  // namespace forms_imagepaste_test
