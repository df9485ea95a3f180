// The PDF writer against hand-worked documents: bytes, offsets, images, fonts, failures.
#include "output/pdf.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "hlwaz/status.h"
#include "kvsys/filefault.h"
#include "kvtest/tempdir.h"
#include "pdf_fixture.h"

namespace pdf_test {

using namespace pdf_fixture;

// An independent SHA-256 (FIPS 180-4) of the document.
std::string sha256(const Bytes& message)
{
    static const uint32_t k[64] = {
        0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
        0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
        0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
        0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
        0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
        0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
        0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
        0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};
    uint32_t h[8] = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a, 0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
    Bytes m = message;
    // Taken from the message before padding, since the padding must not count towards the length.
    const uint64_t bits = 8ull * message.size();
    // A marker byte, zeros up to 56 modulo 64, then the bit length in eight bytes, highest first.
    // For "abc" that is 3 + 1 + 52 + 8 = 64 bytes, one block, ending in 24. A 56-byte message has
    // no room left for the length and grows to two blocks.
    m.push_back(0x80);
    while (m.size() % 64 != 56) m.push_back(0);
    for (int i = 7; i >= 0; --i) m.push_back(static_cast<uint8_t>(bits >> (8 * i)));
    // The count must be 1 to 31, because a shift by 32 is undefined; the counts used below run
    // from 2 to 25.
    const auto rotr = [](uint32_t x, int n) { return (x >> n) | (x << (32 - n)); };
    for (size_t block = 0; block < m.size(); block += 64) {
        uint32_t w[64];
        for (int i = 0; i < 16; ++i)
            w[i] = uint32_t{m[block + 4 * i]} << 24 | uint32_t{m[block + 4 * i + 1]} << 16 |
                   uint32_t{m[block + 4 * i + 2]} << 8 | m[block + 4 * i + 3];
        // Stretches the 16 message words to 64. The sums here and in the rounds rely on uint32_t
        // wrapping modulo 2^32.
        for (int i = 16; i < 64; ++i) {
            const uint32_t s0 = rotr(w[i - 15], 7) ^ rotr(w[i - 15], 18) ^ (w[i - 15] >> 3);
            const uint32_t s1 = rotr(w[i - 2], 17) ^ rotr(w[i - 2], 19) ^ (w[i - 2] >> 10);
            w[i] = w[i - 16] + s0 + w[i - 7] + s1;
        }
        uint32_t a[8];
        // The rounds work on a copy, because the old state is added back after the block and
        // carries into the next one.
        std::copy(h, h + 8, a);
        for (int i = 0; i < 64; ++i) {
            const uint32_t t1 = a[7] + (rotr(a[4], 6) ^ rotr(a[4], 11) ^ rotr(a[4], 25)) +
                                ((a[4] & a[5]) ^ (~a[4] & a[6])) + k[i] + w[i];
            const uint32_t t2 =
                (rotr(a[0], 2) ^ rotr(a[0], 13) ^ rotr(a[0], 22)) + ((a[0] & a[1]) ^ (a[0] & a[2]) ^ (a[1] & a[2]));
            // Both sums are taken before this shift, which overwrites their inputs. After it a[4]
            // holds the old a[3], so adding t1 there gives the standard's new fifth variable.
            for (int j = 7; j > 0; --j) a[j] = a[j - 1];
            a[4] += t1;
            a[0] = t1 + t2;
        }
        for (int i = 0; i < 8; ++i) h[i] += a[i];
    }
    std::string out;
    char hex[9];
    for (uint32_t v : h) {
        // The fixed width keeps leading zeros, so the digest has 64 digits whatever the state
        // words are.
        std::snprintf(hex, sizeof hex, "%08x", v);
        out += hex;
    }
    return out;
}

// Pins the helper against a known digest first, so that a wrong digest of a document below points
// to the document and not to the hashing.
TEST(PdfSha256, MatchesTheStandardsExample)
{
    const Bytes abc = {'a', 'b', 'c'};
    EXPECT_EQ(sha256(abc), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

// The writer's state is one document: every test ends what it began.
class PdfWriter : public ::testing::Test {
protected:
    // After a failed assertion the document would still be open and the next test's brPdfOpen
    // would be refused. When nothing is open the call just returns a status, ignored here. It runs
    // before the sink member is destroyed.
    void TearDown() override { brPdfClose(); }
    kv::output::MemorySink sink;
    std::string doc() const { return text(sink.bytes); }
};

// One A3 landscape page with a 2 x 3 JPEG placed 140 x 74 mm at (0, 223).
std::string a3Document()
{
    // tinyJpeg takes the height first, so this picture is 3 wide and 2 high, as /Width and /Height
    // say below.
    const std::string jpeg = text(tinyJpeg(2, 3));
    // Millimetres become points by 72 / 25.4: 140 gives 396.850394 and 223 gives 632.125984. The
    // page box is cut to whole points, 420 mm being 1190.55 and written as 1190. Numbers such as
    // /Parent and /Length are padded with spaces to a fixed width, so every space here counts
    // towards the offsets in the table.
    return std::string("%PDF-1.4\r\n") +
           "1 0 obj\r\n<<\r\n /Type /Page\r\n /Parent 5     0 R\r\n /Resources 4     0 R\r\n /Contents 2 0 R\r\n"
           " /MediaBox [ 0 0 1190 841 ]\r\n>>\r\nendobj\r\n" +
           "2 0 obj\r\n<<\r\n /Length 79        \r\n>>\r\nstream\r\n" +
           "q\r\n396.850394 0.000000 0.000000 209.763780 0.000000 632.125984 cm\r\n/Im0 Do\r\nQ\r\n" +
           "endstream\r\nendobj\r\n" +
           "3 0 obj\r\n<<\r\n /Type /XObject\r\n /Subtype /Image\r\n /Name /Im0\r\n /Width 3\r\n /Height 2\r\n"
           " /BitsPerComponent 8\r\n /ColorSpace /DeviceRGB\r\n /Filter /DCTDecode\r\n /Length 23        \r\n"
           ">>\r\nstream\r\n" +
           jpeg + "endstream\r\nendobj\r\n" +
           "4 0 obj\r\n<<\r\n /ProcSet [ /PDF /Text ]\r\n /Font \r\n  <<\r\n  >>\r\n /XObject\r\n  <<\r\n"
           "  /Im0 3 0 R\r\n  >>\r\n /ColorSpace\r\n  <<\r\n  >>\r\n>>\r\nendobj\r\n" +
           "5 0 obj\r\n<<\r\n /Type /Pages\r\n /Kids [ 1 0 R ]\r\n /Count 1\r\n>>\r\nendobj\r\n" +
           "6 0 obj\r\n<<\r\n /Type /Catalog\r\n /Pages 5 0 R\r\n>>\r\nendobj\r\n" +
           "7 0 obj\r\n<<\r\n /Title (KLV PDF)\r\n /Author (Halvard Works)\r\n>>\r\nendobj\r\n" +
           "xref\r\n0 8\r\n0000000000 65535 f\r\n0000000010 00000 n\r\n0000000139 00000 n\r\n"
           "0000000283 00000 n\r\n0000000510 00000 n\r\n0000000645 00000 n\r\n0000000714 00000 n\r\n"
           "0000000771 00000 n\r\n" +
           "trailer\r\n<<\r\n /Root 6 0 R\r\n /Info 7 0 R\r\n /Size 8\r\n>>\r\nstartxref\r\n841\r\n%%EOF\r\n";
}

TEST_F(PdfWriter, OneA3PageOfOneJpegIsTheHandWorkedDocument)
{
    const auto jpeg = jpegElement(tinyJpeg(2, 3));
    azerr = 77;  // success leaves the status word alone
    ASSERT_EQ(brPdfOpen(sink.sink()), 0);
    ASSERT_EQ(brPdfBeginPage(420, 297), 0);
    ASSERT_EQ(place(jpeg, 0, 223, 140, 74), 0);
    ASSERT_EQ(brPdfEndPage(), 0);
    ASSERT_EQ(brPdfClose(), 0);
    EXPECT_EQ(azerr, 77);
    EXPECT_TRUE(sink.closed);
    const std::string expected = a3Document();
    // Checks the expected text itself, so a slip in editing it shows up apart from a fault in the
    // writer.
    EXPECT_EQ(expected.size(), 1090u);
    EXPECT_EQ(doc(), expected);
    EXPECT_EQ(checkXref(doc()), 8);
    EXPECT_EQ(sha256(sink.bytes), "a3442cb0d6c540185fb399f8839033bc041dc3a3f4135978c9bcf01cd6473faf");
}

TEST_F(PdfWriter, TwelveImagesNumberTheObjectsAfterTheContentStream)
{
    const auto jpeg = jpegElement(tinyJpeg(32, 64));
    ASSERT_EQ(brPdfOpen(sink.sink()), 0);
    ASSERT_EQ(brPdfBeginPage(420, 297), 0);
    // Three columns and four rows fill the 420 x 297 page: image 11 lands at (280, 222.75).
    for (int i = 0; i < 12; ++i) ASSERT_EQ(place(jpeg, 140.0 * (i % 3), 74.25 * (i / 3), 140, 74.25), 0);
    ASSERT_EQ(brPdfEndPage(), 0);
    ASSERT_EQ(brPdfClose(), 0);
    const std::string d = doc();
    // Entry 0, page 1, its content 2, images 3 to 14, then resources 15, page tree 16, catalog 17
    // and information 18.
    EXPECT_EQ(checkXref(d), 19);
    EXPECT_NE(d.find("xref\r\n0 19\r\n"), std::string::npos);
    EXPECT_NE(d.find(" /Root 17 0 R\r\n /Info 18 0 R\r\n /Size 19\r\n"), std::string::npos);
    EXPECT_NE(d.find("  /Im0 3 0 R\r\n"), std::string::npos);
    EXPECT_NE(d.find("  /Im11 14 0 R\r\n  >>\r\n"), std::string::npos);
    EXPECT_NE(d.find("/Im11 Do\r\n"), std::string::npos);
    // Page object 1 comes first in the file yet names objects numbered after the last image, hence
    // the padded fields.
    EXPECT_NE(d.find(" /Parent 16    0 R\r\n /Resources 15    0 R\r\n"), std::string::npos);
}

// A record placed again as shared is its first image object drawn again;
// a plain placement, another record or another page writes its own.
TEST_F(PdfWriter, ASharedRecordPlacedAgainIsOneImageObjectDrawnAgain)
{
    const auto white = jpegElement(tinyJpeg(32, 64)), other = jpegElement(tinyJpeg(16, 8));
    const int32_t whole[4] = {-1, -1, 2, 2};
    auto shared = [&](const std::vector<double>& e, double x) {
        const double at[6] = {x, 0, 10, 0, 0, 10};
        return brPdfPlaceSharedImage(e.data(), static_cast<int32_t>(e.size()), 0, whole, at);
    };
    ASSERT_EQ(brPdfOpen(sink.sink()), 0);
    ASSERT_EQ(brPdfBeginPage(420, 297), 0);
    ASSERT_EQ(shared(white, 0), 0);
    ASSERT_EQ(shared(other, 10), 0);
    ASSERT_EQ(shared(white, 20), 0);
    // The plain placement writes object 5 as /Im2 for the same record, and the shared placement
    // after it must still find /Im0.
    ASSERT_EQ(place(white, 30, 0, 10, 10), 0);
    ASSERT_EQ(shared(white, 40), 0);
    ASSERT_EQ(brPdfEndPage(), 0);
    ASSERT_EQ(brPdfBeginPage(420, 297), 0);
    // The second page and its content take numbers 6 and 7, so this new image is object 8. Image
    // names run on across pages, because all pages share one resource dictionary.
    ASSERT_EQ(shared(white, 0), 0);
    ASSERT_EQ(brPdfEndPage(), 0);
    ASSERT_EQ(brPdfClose(), 0);
    const std::string d = doc();
    auto count = [&d](const std::string& what) {
        size_t n = 0;
        for (size_t at = d.find(what); at != std::string::npos; at = d.find(what, at + 1)) ++n;
        return n;
    };
    EXPECT_EQ(count("/Subtype /Image"), 4u);
    // The shared placements at x = 0, 20 and 40 on the first page.
    EXPECT_EQ(count("/Im0 Do\r\n"), 3u);
    EXPECT_EQ(count("/Im1 Do\r\n"), 1u);
    EXPECT_EQ(count("/Im2 Do\r\n"), 1u);
    EXPECT_EQ(count("/Im3 Do\r\n"), 1u);
    EXPECT_NE(d.find("  /Im0 3 0 R\r\n  /Im1 4 0 R\r\n  /Im2 5 0 R\r\n  /Im3 8 0 R\r\n  >>"), std::string::npos);
    // Two pages, two content streams, four images, resources, tree, catalog, information.
    EXPECT_EQ(checkXref(d), 2 * 2 + 4 + 4 + 1);
}

TEST_F(PdfWriter, PagesShareOneResourceDictionaryAndTheTablesGrow)
{
    // More pages and images than any fixed table would hold.
    const auto jpeg = jpegElement(tinyJpeg(1, 1));
    ASSERT_EQ(brPdfOpen(sink.sink()), 0);
    for (int p = 0; p < 520; ++p) {
        ASSERT_EQ(brPdfBeginPage(210, 297), 0);
        if (p % 4 == 0) {
            ASSERT_EQ(place(jpeg, 0, 0, 10, 10), 0);
        }
        ASSERT_EQ(brPdfEndPage(), 0);
    }
    ASSERT_EQ(brPdfClose(), 0);
    const std::string d = doc();
    // 520 pages, 520 content streams, 130 images, resources, tree, catalog, information.
    EXPECT_EQ(checkXref(d), 520 * 2 + 130 + 4 + 1);
    EXPECT_NE(d.find(" /Count 520\r\n"), std::string::npos);
    // The dictionary comes after all pages, contents and images, as object 1171, and each page
    // must name that same one.
    const std::string resources = " /Resources " + std::to_string(520 * 2 + 130 + 1);
    size_t n = 0;
    for (size_t at = d.find(resources); at != std::string::npos; at = d.find(resources, at + 1)) ++n;
    EXPECT_EQ(n, 520u);
}

TEST_F(PdfWriter, CallsOutOfOrderAreRefused)
{
    EXPECT_EQ(brPdfBeginPage(10, 10), kBrPdfOutOfOrder);
    EXPECT_EQ(brPdfClose(), kBrPdfOutOfOrder);
    // A null sink gets the same status as a call out of order and opens nothing, as the successful
    // open after it shows.
    EXPECT_EQ(brPdfOpen(nullptr), kBrPdfOutOfOrder);
    ASSERT_EQ(brPdfOpen(sink.sink()), 0);
    EXPECT_EQ(brPdfOpen(sink.sink()), kBrPdfOutOfOrder);
    EXPECT_EQ(brPdfEndPage(), kBrPdfOutOfOrder);
    EXPECT_EQ(place(jpegElement(tinyJpeg(1, 1)), 0, 0, 1, 1), kBrPdfOutOfOrder);
    // A bad size returns 1 instead of the order status and leaves no page open, so the valid call
    // that follows succeeds.
    EXPECT_EQ(brPdfBeginPage(-1, 10), 1);
    EXPECT_EQ(brPdfBeginPage(NAN, 10), 1);
    ASSERT_EQ(brPdfBeginPage(10, 10), 0);
    EXPECT_EQ(brPdfBeginPage(10, 10), kBrPdfOutOfOrder);
    // A page left open: the document ends, the sink is not closed as if complete.
    EXPECT_EQ(brPdfClose(), kBrPdfOutOfOrder);
    EXPECT_FALSE(sink.closed);
    // The failed close still ended the document, so a new one can be opened; TearDown ends it.
    EXPECT_EQ(brPdfOpen(sink.sink()), 0);
}

TEST_F(PdfWriter, AFailingWriteSeekOrCloseEndsTheDocumentWithAStatus)
{
    const auto jpeg = jpegElement(tinyJpeg(2, 3));
    // Closes in every case, because a document left open would make the next round's open fail.
    // The earliest failure is the one returned, and the close status counts when the steps before
    // it went well.
    const auto run = [&](kv::output::MemorySink& s) {
        int32_t r = brPdfOpen(s.sink());
        if (r == 0) r = brPdfBeginPage(420, 297);
        if (r == 0) r = place(jpeg, 0, 223, 140, 74);
        if (r == 0) r = brPdfEndPage();
        const int32_t closed = brPdfClose();
        return r != 0 ? r : closed;
    };
    const std::string whole = a3Document();
    // Fails the first write, then the second and so on, each time with a fresh sink. None of these
    // cut-off documents may be closed as complete.
    for (int32_t n = 1; n <= 20; ++n) {
        kv::output::MemorySink s;
        s.failWrite = n;
        EXPECT_EQ(run(s), kBrPdfSinkFailed) << n;
        EXPECT_FALSE(s.closed) << n;
        EXPECT_LT(s.bytes.size(), whole.size()) << n;
        // Before the first patch the sink holds the document's own start.
        std::string start = whole.substr(0, s.bytes.size());
        for (const char* ref : {" /Parent 5", " /Resources 4"}) {
            const size_t at = start.find(ref);
            // The writer puts '$' where a number is not yet known. The digit is the last character
            // of ref: " /Parent 5" has 10, so it sits at at + 9. If the output stops before the
            // reference, there is nothing to swap.
            if (at != std::string::npos) start[at + std::strlen(ref) - 1] = '$';
        }
        // Object 2 starts at byte 139, so this compares no further than the page object, where
        // both swapped digits lie.
        if (s.bytes.size() <= 139) {
            EXPECT_EQ(text(s.bytes), start) << n;
        }
    }
    // Seeks serve to go back and fill in the numbers left open, so a failure in one must end the
    // document just as a failed write does.
    for (int32_t n = 1; n <= 6; ++n) {
        kv::output::MemorySink s;
        s.failSeek = n;
        EXPECT_EQ(run(s), kBrPdfSinkFailed) << n;
        EXPECT_FALSE(s.closed) << n;
    }
    kv::output::MemorySink s;
    // Every byte has arrived here and only the close fails; the caller must still get a failure.
    s.failClose = true;
    EXPECT_EQ(run(s), kBrPdfSinkFailed);
    EXPECT_EQ(text(s.bytes), whole);
}

TEST_F(PdfWriter, AFileIsRenamedOverItsTargetOnlyWhenComplete)
{
    kvtest::TempDir dir;
    const std::string target = (dir.path() / "out.pdf").string();
    const auto jpeg = jpegElement(tinyJpeg(2, 3));
    // Returns -1 if the file could not be set up, the writer's own status if a step failed, and 99
    // if the writer succeeded but finish() did not. The PdfFile is destroyed on return, so the
    // folder checks below see what it leaves behind.
    const auto write = [&] {
        kv::output::PdfFile file(target);
        if (!file.ok()) return -1;
        int32_t r = brPdfOpen(file.sink());
        if (r == 0) r = brPdfBeginPage(420, 297);
        if (r == 0) r = place(jpeg, 0, 223, 140, 74);
        if (r == 0) r = brPdfEndPage();
        const int32_t closed = brPdfClose();
        if (r == 0) r = closed;
        return r == 0 && file.finish() ? 0 : r == 0 ? 99 : r;
    };
    {
        kvsys::ScopedFileFault fault({kvsys::kFileWrite, "", 7});
        EXPECT_EQ(write(), kBrPdfSinkFailed);
    }
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
    {
        kvsys::ScopedFileFault fault({kvsys::kFileSync, "", 1});
        // The status is the sink's and not 99, so a failed sync is reported through brPdfClose,
        // before finish() is reached.
        EXPECT_EQ(write(), kBrPdfSinkFailed);
    }
    // Neither the target nor a partial file may remain after a failure.
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
    ASSERT_EQ(write(), 0);
    std::ifstream in(target, std::ios::binary);
    const std::string got((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(got, a3Document());
    EXPECT_FALSE(std::filesystem::exists(target + ".part"));
}

TEST_F(PdfWriter, FontsAreNamedAndNumberedBeforeTheResources)
{
    ASSERT_EQ(brPdfOpen(sink.sink()), 0);
    EXPECT_EQ(brPdfAddFont("Sans Bold", 9), 0);
    // The literal is split because b is a hex digit: written in one piece, the escape would read
    // on as \x83b, which does not fit a char.
    const char gothic[] = "\x83S\x83V\x83"
                          "b\x83N";
    EXPECT_EQ(brPdfAddFont(gothic, 8), 0);
    // A refused font takes no number; the object count below has room for the two accepted ones
    // alone.
    EXPECT_EQ(brPdfAddFont("", 0), kBrPdfOutOfOrder);
    ASSERT_EQ(brPdfBeginPage(100, 100), 0);
    ASSERT_EQ(brPdfEndPage(), 0);
    ASSERT_EQ(brPdfClose(), 0);
    const std::string d = doc();
    // Entry 0, page and content, two objects for the first font, three for the second, and the
    // four closing ones: 12. The fonts were added before the page but are numbered after it, from
    // 3.
    EXPECT_EQ(checkXref(d), 1 + 2 + 2 + 3 + 4);
    // A space would end a PDF name, so "Sans Bold" becomes /SansBold.
    EXPECT_NE(d.find("3 0 obj<<\r\n /Type /Font\r\n /Subtype /TrueType\r\n /BaseFont /SansBold\r\n"
                     " /Widths [722 500 611 389 611 444 537]\r\n /FontDescriptor 4 0 R \r\n /FirstChar 1\r\n"),
              std::string::npos);
    EXPECT_NE(d.find("4 0 obj\r\n<<\r\n /Type /FontDescriptor\r\n /FontName /SansBold\r\n /Flags 4\r\n"),
              std::string::npos);
    // Bytes above the ASCII range are written as # and two hex digits, while the ASCII second
    // bytes S, V, b and N stay as they are.
    EXPECT_NE(d.find("5 0 obj<<\r\n /Type /Font\r\n /Subtype /Type0\r\n /BaseFont /#83S#83V#83b#83N\r\n"
                     " /Encoding /90ms-RKSJ-H\r\n /DescendantFonts [ 6 0 R ]\r\n>>\r\nendobj\r\n"),
              std::string::npos);
    EXPECT_NE(d.find("6 0 obj\r\n<<\r\n /Type /Font\r\n /Subtype /CIDFontType2\r\n /BaseFont /#83S#83V#83b#83N\r\n"
                     " /WinCharSet 128\r\n /FontDescriptor 7 0 R \r\n"),
              std::string::npos);
    EXPECT_NE(d.find("7 0 obj\r\n<<\r\n /Type /FontDescriptor\r\n /FontName /#83S#83V#83b#83N\r\n /Flags 39\r\n"),
              std::string::npos);
    // /F1 names object 5, the composite font, and not its descendant 6, which is reached through
    // it.
    EXPECT_NE(d.find(" /Font \r\n  <<\r\n  /F0 3 0 R\r\n  /F1 5 0 R\r\n  >>\r\n"), std::string::npos);
}

TEST_F(PdfWriter, WithoutFontsTheFontDictionaryIsEmpty)
{
    ASSERT_EQ(brPdfOpen(sink.sink()), 0);
    // Closing without a page is allowed and gives a full document: entry 0 plus resources, page
    // tree, catalog and information make 5.
    ASSERT_EQ(brPdfClose(), 0);
    EXPECT_NE(doc().find(" /Font \r\n  <<\r\n  >>\r\n /XObject"), std::string::npos);
    EXPECT_NE(doc().find(" /Kids [ ]\r\n /Count 0\r\n"), std::string::npos);
    EXPECT_EQ(checkXref(doc()), 5);
}

}  // namespace pdf_test
