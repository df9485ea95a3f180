// The JPEG bands of a job played into a PDF: each band placed at its tile,
// the page refused whole for a missing or damaged band with the old file
// kept, an unwritable target, the frame sizes read from the bands.
#include "output/bandplay.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "kvimage/codec.h"
#include "kvtest/tempdir.h"
#include "pdf_fixture.h"

namespace bandplay_test {

using kv::output::brPdfFromBands;
using namespace pdf_fixture;

void writeBytes(const std::string& path, const Bytes& b)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

std::string readAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The six numbers of every "cm" operator of a document, in order.
std::vector<std::vector<double>> placements(const std::string& d)
{
    std::vector<std::vector<double>> out;
    std::istringstream lines(d);
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.size() < 3 || line.compare(line.size() - 3, 3, " cm") != 0) continue;
        std::istringstream n(line);
        std::vector<double> v(6);
        for (double& x : v) n >> x;
        out.push_back(v);
    }
    return out;
}

// A real 64 x 32 JPEG of one grey, coded by the image layer.
Bytes realJpeg()
{
    kvimage::Bytes dib = kvimage::newDib(64, 32, 24);
    kvimage::DibLayout l;
    EXPECT_TRUE(kvimage::dibLayout(dib.data(), dib.size(), &l));
    for (size_t y = 0; y < 32; ++y)
        for (size_t x = 0; x < 3 * 64; ++x) dib[l.pixelsAt + y * l.stride + x] = 128;
    kvimage::Bytes jpeg;
    EXPECT_EQ(kvimage::encodeJpeg(dib.data(), dib.size(), 90, &jpeg), kvimage::Status::ok);
    return Bytes(jpeg.begin(), jpeg.end());
}

class Bands : public ::testing::Test {
protected:
    kvtest::TempDir dir;
    std::string folder() const { return dir.file("job"); }
    void SetUp() override
    {
        std::filesystem::create_directory(folder());
        const Bytes jpeg = realJpeg();
        for (int n = 0; n < 12; ++n) writeBytes(folder() + "/tmp" + std::to_string(n) + ".jpg", jpeg);
    }
};

TEST_F(Bands, EachBandIsPlacedAtItsTileFromTheTopLeft)
{
    const std::string pdf = dir.file("out.pdf");
    ASSERT_EQ(brPdfFromBands(folder(), 4, 3, 420, 297, pdf), 0);
    const std::string d = readAll(pdf);
    EXPECT_EQ(d.rfind("%PDF-1.4", 0), 0u);
    EXPECT_FALSE(std::filesystem::exists(pdf + ".part"));
    const auto cm = placements(d);
    ASSERT_EQ(cm.size(), 12u);
    // Tiles of 420 / 3 = 140 by 297 / 4 = 74 mm (integer parts); band
    // row x 3 + column at (140 x column, 297 - 74 x (row + 1)) mm.
    const double pt = 72.0 / 25.4;
    for (int n = 0; n < 12; ++n) {
        const int row = n / 3, column = n % 3;
        SCOPED_TRACE(n);
        EXPECT_NEAR(cm[n][0], 140 * pt, 0.01);
        EXPECT_NEAR(cm[n][3], 74 * pt, 0.01);
        EXPECT_NEAR(cm[n][4], 140 * column * pt, 0.01);
        EXPECT_NEAR(cm[n][5], (297 - 74 * (row + 1)) * pt, 0.01);
    }
    if (std::system("command -v qpdf >/dev/null 2>&1") == 0) {
        EXPECT_EQ(std::system(("qpdf --check '" + pdf + "' >/dev/null 2>&1").c_str()), 0);
    }
}

// Bands of the same bytes are one image object placed at each of their
// tiles; a band of other bytes has its own.
TEST_F(Bands, BandsOfTheSameBytesAreOneImagePlacedAtEachTile)
{
    kvimage::Bytes dib = kvimage::newDib(64, 32, 24);
    kvimage::Bytes other;
    ASSERT_EQ(kvimage::encodeJpeg(dib.data(), dib.size(), 90, &other), kvimage::Status::ok);
    writeBytes(folder() + "/tmp5.jpg", Bytes(other.begin(), other.end()));
    const std::string pdf = dir.file("out.pdf");
    ASSERT_EQ(brPdfFromBands(folder(), 4, 3, 420, 297, pdf), 0);
    const std::string d = readAll(pdf);
    EXPECT_EQ(placements(d).size(), 12u);
    size_t images = 0, first = 0;
    for (size_t at = d.find("/Subtype /Image"); at != std::string::npos; at = d.find("/Subtype /Image", at + 1))
        ++images;
    for (size_t at = d.find("/Im0 Do"); at != std::string::npos; at = d.find("/Im0 Do", at + 1)) ++first;
    EXPECT_EQ(images, 2u);
    EXPECT_EQ(first, 11u);
    EXPECT_NE(d.find("/Im1 Do"), std::string::npos);  // the second image written
    if (std::system("command -v qpdf >/dev/null 2>&1") == 0) {
        EXPECT_EQ(std::system(("qpdf --check '" + pdf + "' >/dev/null 2>&1").c_str()), 0);
    }
}

TEST_F(Bands, AMissingOrDamagedBandFailsThePageAndKeepsTheOldFile)
{
    const std::string pdf = dir.file("out.pdf");
    writeBytes(pdf, {'o', 'l', 'd'});
    std::filesystem::remove(folder() + "/tmp7.jpg");
    EXPECT_EQ(brPdfFromBands(folder(), 4, 3, 420, 297, pdf), 9);
    EXPECT_EQ(readAll(pdf), "old");
    // A band that is no JPEG, or one cut before its frame.
    for (const Bytes& bad : {Bytes{'n', 'o', 't'}, Bytes{0xFF, 0xD8, 0xFF, 0xC0, 0x00, 0x11, 0x08}}) {
        writeBytes(folder() + "/tmp7.jpg", bad);
        EXPECT_EQ(brPdfFromBands(folder(), 4, 3, 420, 297, pdf), 9);
        EXPECT_EQ(readAll(pdf), "old");
    }
    EXPECT_FALSE(std::filesystem::exists(pdf + ".part"));
    // A folder that does not exist is no place for the file.
    writeBytes(folder() + "/tmp7.jpg", realJpeg());
    EXPECT_EQ(brPdfFromBands(folder(), 4, 3, 420, 297, dir.file("none/out.pdf")), 1);
    EXPECT_EQ(brPdfFromBands(folder(), 0, 3, 420, 297, pdf), 9);
}

TEST(BandFrames, TheFirstFramesSidesAreRead)
{
    int32_t w = 0, h = 0;
    const Bytes plain = tinyJpeg(877, 1654);
    ASSERT_TRUE(kv::output::jpegFrameSize(plain.data(), static_cast<int64_t>(plain.size()), &w, &h));
    EXPECT_EQ(w, 1654);
    EXPECT_EQ(h, 877);
    // An application segment ahead of the frame is stepped over; a
    // segment running past the end, or no frame before the scan, is none.
    Bytes app = {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x04, 0x00, 0x00};
    app.insert(app.end(), plain.begin() + 2, plain.end());
    ASSERT_TRUE(kv::output::jpegFrameSize(app.data(), static_cast<int64_t>(app.size()), &w, &h));
    EXPECT_EQ(w, 1654);
    const Bytes longSegment = {0xFF, 0xD8, 0xFF, 0xE0, 0x40, 0x00, 0x00};
    const Bytes scanFirst = {0xFF, 0xD8, 0xFF, 0xDA, 0x00, 0x02, 0xFF, 0xD9};
    for (const Bytes& b : {longSegment, scanFirst})
        EXPECT_FALSE(kv::output::jpegFrameSize(b.data(), static_cast<int64_t>(b.size()), &w, &h));
}

}  // namespace bandplay_test

namespace bandplay_test {

TEST(PagePdf, APageGoesInStripsOfAtMost1024RowsFromTheTop)
{
    kvtest::TempDir dir;
    // 2100 rows: strips of 1024, 1024 and 52 rows on a 100 x 700 mm page (1/3 mm a row).
    kvui::Surface page(30, 2100, 0xFFFFFFu);
    for (int y = 1000; y < 1100; ++y)
        for (int x = 0; x < 10; ++x) page.set(x, y, 0xFF0000u);
    const std::string pdf = dir.file("page.pdf");
    ASSERT_EQ(kv::output::brPdfFromPage(page, 100, 700, pdf), 0);
    const auto cm = placements(readAll(pdf));
    ASSERT_EQ(cm.size(), 3u);
    const double pt = 72.0 / 25.4;
    const double tops[3] = {0, 1024, 2048}, rows[3] = {1024, 1024, 52};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(cm[i][0], 100 * pt, 0.01);
        EXPECT_NEAR(cm[i][3], rows[i] / 3 * pt, 0.01);
        EXPECT_NEAR(cm[i][5], (700 - (tops[i] + rows[i]) / 3) * pt, 0.01);
    }
    if (std::system("command -v qpdf >/dev/null 2>&1") == 0) {
        EXPECT_EQ(std::system(("qpdf --check '" + pdf + "' >/dev/null 2>&1").c_str()), 0);
    }
    // An empty page is none; a folder that is not there takes no file.
    EXPECT_EQ(kv::output::brPdfFromPage(kvui::Surface(), 100, 700, pdf), 9);
    EXPECT_EQ(kv::output::brPdfFromPage(page, 100, 700, dir.file("none/page.pdf")), 1);
}

}  // namespace bandplay_test
