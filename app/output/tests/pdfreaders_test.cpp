// A page of real JPEG bands read back by outside PDF tools (qpdf, poppler);
// skipped with its reason where the tools are missing.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "kvimage/codec.h"
#include "kvtest/tempdir.h"
#include "output/pdf.h"
#include "pdf_fixture.h"

namespace pdfreaders_test {

using namespace pdf_fixture;

// Asks the shell to look the tool up without starting it. Both output streams are discarded, so
// the exit status alone gives the answer.
bool have(const char* tool)
{
    return std::system((std::string("command -v ") + tool + " >/dev/null 2>&1").c_str()) == 0;
}

// Standard output of a command and its exit status.
std::string run(const std::string& command, int* status)
{
    std::string out;
    // Error output is folded into the returned text, so a failed expectation that prints it shows
    // the tool's own message.
    FILE* p = ::popen((command + " 2>&1").c_str(), "r");
    if (!p) return out;
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, p)) > 0;) out.append(buffer, n);
    // pclose returns a wait status, not an exit code. A command killed by a signal is reported as
    // -1, so it can't pass for a success.
    const int rc = ::pclose(p);
    *status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    return out;
}

// The value of a "Name:   value" line of pdfinfo.
std::string field(const std::string& info, const std::string& name)
{
    // The newline put in front lets the first line match like the others, while a name in the
    // middle of a line does not match.
    const std::string all = "\n" + info;
    const size_t at = all.find("\n" + name + ":");
    // The 2 covers the newline and the colon: for "Pages" the search for the value starts 7
    // characters after the match. A missing name ends in an empty string.
    const size_t from = at == std::string::npos ? std::string::npos : all.find_first_not_of(' ', at + name.size() + 2);
    if (from == std::string::npos) return {};
    return all.substr(from, all.find('\n', from) - from);
}

using Rgb = std::array<int, 3>;

// For bands 0 to 11 every channel stays within 0 to 255; blue wraps, so band 3 gets 270 % 256 =
// 14. Red rises by 17 per band, just more than twice the tolerance of 8 used below, so no band can
// pass for another.
Rgb bandColour(int i) { return {40 + 17 * i, 230 - 15 * i, (90 * i) % 256}; }

// A 64 x 32 band of one colour coded as JPEG by the image layer.
std::vector<double> band(const Rgb& c)
{
    kvimage::Bytes dib = kvimage::newDib(64, 32, 24);
    kvimage::DibLayout l;
    EXPECT_TRUE(kvimage::dibLayout(dib.data(), dib.size(), &l));
    for (size_t y = 0; y < 32; ++y)
        for (size_t x = 0; x < 64; ++x) {
            uint8_t* p = dib.data() + l.pixelsAt + y * l.stride + 3 * x;
            // The bitmap stores blue first, while Rgb holds red first, hence the reversed indices.
            p[0] = static_cast<uint8_t>(c[2]), p[1] = static_cast<uint8_t>(c[1]), p[2] = static_cast<uint8_t>(c[0]);
        }
    kvimage::Bytes jpeg;
    EXPECT_EQ(kvimage::encodeJpeg(dib.data(), dib.size(), 90, &jpeg), kvimage::Status::ok);
    return jpegElement(jpeg, 64, 32);
}

TEST(PdfReaders, APageOfTwelveJpegBandsIsReadAsWritten)
{
    // GTEST_SKIP returns from the test body, so one missing tool skips the whole test before any
    // file is written.
    for (const char* tool : {"qpdf", "pdfinfo", "pdfimages", "pdftoppm"})
        if (!have(tool)) GTEST_SKIP() << tool << " is not installed (scripts/install-deps adds it)";
    kvtest::TempDir dir;
    const std::string file = (dir.path() / "bands.pdf").string();
    // The records have to stay alive until brPdfEndPage, so they are all built before the page is
    // begun.
    std::vector<std::vector<double>> bands;
    for (int i = 0; i < 12; ++i) bands.push_back(band(bandColour(i)));
    {
        // The block ends the life of pdf before the outside tools open the file.
        kv::output::PdfFile pdf(file);
        ASSERT_TRUE(pdf.ok());
        ASSERT_EQ(brPdfOpen(pdf.sink()), 0);
        ASSERT_EQ(brPdfBeginPage(420, 297), 0);
        // Three columns of four rows from the top, 140 x 74 mm each: the lowest millimetre stays paper.
        for (int i = 0; i < 12; ++i) ASSERT_EQ(place(bands[i], 140.0 * (i % 3), 223 - 74.0 * (i / 3), 140, 74), 0);
        ASSERT_EQ(brPdfEndPage(), 0);
        ASSERT_EQ(brPdfClose(), 0);
        ASSERT_TRUE(pdf.finish());
    }
    int status = -1;
    const std::string check = run("qpdf --check " + file, &status);
    EXPECT_EQ(status, 0) << check;
    const std::string info = run("pdfinfo " + file, &status);
    EXPECT_EQ(status, 0) << info;
    EXPECT_EQ(field(info, "PDF version"), "1.4") << info;
    EXPECT_EQ(field(info, "Pages"), "1") << info;
    // 420 x 297 mm is 1190.55 x 841.89 points, and the page is expected in whole points, cut down.
    // The 14 characters compared leave out whatever pdfinfo appends, such as a paper name.
    EXPECT_EQ(field(info, "Page size").substr(0, 14), "1190 x 841 pts") << info;
    EXPECT_EQ(field(info, "Title"), "KLV PDF") << info;
    const std::string list = run("pdfimages -list " + file, &status);
    EXPECT_EQ(status, 0) << list;
    int jpegs = 0;
    for (size_t at = list.find(" jpeg "); at != std::string::npos; at = list.find(" jpeg ", at + 1)) ++jpegs;
    EXPECT_EQ(jpegs, 12) << list;

    const std::string png = (dir.path() / "page").string();
    // At 36 dpi a point is half a pixel, so 1190 x 841 points become 595 x 421 pixels, the half
    // row rounded up. With -singlefile no page number is added to the output name.
    run("pdftoppm -r 36 -png -singlefile " + file + " " + png, &status);
    ASSERT_EQ(status, 0);
    std::ifstream in(png + ".png", std::ios::binary);
    const kvimage::Bytes bytes((std::istreambuf_iterator<char>(in)), {});
    kvimage::Bytes dib;
    ASSERT_EQ(kvimage::decode(bytes.data(), bytes.size(), &dib), kvimage::Status::ok);
    kvimage::DibLayout l;
    ASSERT_TRUE(kvimage::dibLayout(dib.data(), dib.size(), &l));
    EXPECT_EQ(l.width, 595);
    EXPECT_EQ(l.height, 421);
    const double px = 36 / 25.4;  // pixels per millimetre
    for (int i = 0; i < 12; ++i) {
        // The middle of band i, counted from the top of the page.
        const int x = static_cast<int>((140.0 * (i % 3) + 70) * px), y = static_cast<int>((74.0 * (i / 3) + 37) * px);
        // Band 4, for example, has its middle at 210 mm and 111 mm, which is pixel (297, 157).
        const kvimage::Bgra p = kvimage::pixelAt(dib.data(), l, x, y);
        const Rgb c = bandColour(i);
        EXPECT_NEAR(p.r, c[0], 8) << i;
        EXPECT_NEAR(p.g, c[1], 8) << i;
        EXPECT_NEAR(p.b, c[2], 8) << i;
    }
    // The lowest bands end at 223 - 2 * 74 - 74 = 1 mm above the page's edge, about 1.4 pixels, so
    // the last pixel row must be pure white.
    for (int x = 0; x < l.width; x += 7) {
        const kvimage::Bgra p = kvimage::pixelAt(dib.data(), l, x, l.height - 1);
        EXPECT_EQ(p.r + p.g + p.b, 3 * 255) << x;
    }
    // Set this variable to keep the rendered page. The target must not exist yet, because
    // copy_file without options throws on an existing file.
    if (const char* keep = std::getenv("KV_KEEP_PDF_PICTURE")) std::filesystem::copy_file(png + ".png", keep);
}

}  // namespace pdfreaders_test
