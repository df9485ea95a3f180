// The .sfc reader through the nine library functions: a hand-written file
// read in the importer's order, every kind written by the test writer and
// read back, and damaged files refused or served with their codes.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "kvtest/tempdir.h"
#include "sfc/records.h"
#include "sfc/sxflib.h"
#include "writer/writer.h"

namespace {

// Shift-JIS texts of the sample file.
const char kWall[] = "\x95\xc7";                                                // 壁
// Hex escapes keep the bytes independent of the encoding this source is compiled in. An escape
// runs on through any hex digit that follows it, so the A that ends kPart is written \x41: a plain
// A straight after \x69 would be swallowed by it.
const char kGrid[] = "\x92\xca\x82\xe8\x90\x63";                                // 通り芯
const char kGothic[] = "\x82\x6c\x82\x72\x20\x83\x53\x83\x56\x83\x62\x83\x4e";  // ＭＳ ゴシック
const char kPart[] = "\x95\x94\x95\x69\x41";                                    // 部品A
const char kSheet[] = "\x90\x7d\x96\xca\x31";                                   // 図面1

std::string sample() { return std::string(KV_TEST_DATA) + "/sxf/sample.sfc"; }

// Opens with the settings shared by these tests; mode 0 reads, and mode 1 asks for writing, which
// the library refuses. The text buffers are 257 bytes, room for 256 and the terminator. The return
// value is the library's code, 0 when the file is open.
int openFile(const std::string& path, int mode = 0)
{
    char t1[257] = "", t2[257] = "", t3[257] = "KLV_Ver2.4", t4[257] = "";
    return SXFopen_part21(path.c_str(), mode, 0.001, 0.001, 0.0, 2, 1, t1, t2, t3, t4);
}

// A file of the given bytes in a folder of the test program's own, removed
// when the program ends.
std::string tempFile(const std::string& name, const std::string& bytes)
{
    // Static, so the folder is made at the first call and shared by later ones. A name used twice
    // overwrites the earlier file, which the loops over damaged files rely on.
    static const kvtest::TempDir dir;
    const std::string path = dir.file(name);
    // The stream is a temporary: it is flushed and closed at the end of this statement, before the
    // path is handed to the reader. Binary mode keeps line ends and Shift-JIS bytes as given.
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

// Puts the data between a valid header and end, so that a refusal can only come from the data
// itself. The data must end in its own newline or separator, as ENDSEC follows it directly.
std::string wrap(const std::string& data)
{
    return "ISO-10303-21;\nHEADER;\nFILE_SCHEMA(('X'));\nENDSEC;\nDATA;\n" + data + "ENDSEC;\nEND-ISO-10303-21;\n";
}

// Reads a field by its byte offset instead of its member name, so a test using it fails when the
// record's layout moves, even if the members keep their names. The copy through memcpy needs no
// alignment and breaks no aliasing rule.
template <typename T>
T at(const void* record, size_t offset)
{
    T v;
    std::memcpy(&v, static_cast<const char*>(record) + offset, sizeof v);
    return v;
}

const char* textAt(const void* record, size_t offset) { return static_cast<const char*>(record) + offset; }

struct Popped {
    int number;
    std::string text;
};

// Takes one pending message. The first text starts as "x" so that the check for an empty string
// proves the library wrote to it; the number and the second text are returned for the test to
// compare.
Popped pop()
{
    char t1[257] = "x", t2[257] = "";
    int n = 0;
    SXFPopMsg(t1, &n, t2);
    EXPECT_STREQ(t1, "");
    return {n, t2};
}

class SfcReader : public ::testing::Test {
protected:
    void TearDown() override
    {
        // The result is ignored because many tests have already closed the file, and a close with
        // nothing open answers an error code. Closing here also covers a test that an ASSERT left
        // early, so the next one can open.
        SXFclose_part21();
        EXPECT_EQ(kvSfcLiveRecords(), 0);
    }

    // Reads the next feature, keeps its kind, and deletes the record at
    // the next call or the end of the test.
    int next(void** record, int* end)
    {
        // The record stays with the caller, who hands it back to SXFdelete_feature together with
        // kind. Each call overwrites kind, so compare or use it before reading on.
        const int rc = SXFread_next_feature(kind, record, end);
        return rc;
    }

    // Filled by next() and passed on to the delete call; empty when the reader could give the
    // feature no kind.
    char kind[257] = {};
};

// The whole sample file in the importer's order; a close and a second open
// give the same answers.
TEST_F(SfcReader, SampleFileReadsInTheImportersOrder)
{
    // The second round fails if the close leaves a read position, a table entry or a record behind
    // from the first.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        ASSERT_EQ(openFile(sample()), 0);
        SxfTableRecord t;
        // Starts at a value the library does not answer, so the first check of the flag shows that
        // it was set.
        int end = -1;

        EXPECT_EQ(SXFread_table(1, &t, &end), 1);
        EXPECT_STREQ(t.layer.name, kWall);
        EXPECT_EQ(end, 0);
        // Layers raise the end flag together with their last entry. The other tables keep it at 0
        // on their entries and raise it with a closing code of their own, which takes one more
        // call.
        EXPECT_EQ(SXFread_table(1, &t, &end), 2);
        EXPECT_STREQ(t.layer.name, kGrid);
        EXPECT_EQ(end, 1);

        EXPECT_EQ(SXFread_table(2, &t, &end), 2);
        EXPECT_EQ(end, 0);
        EXPECT_EQ(SXFread_table(2, &t, &end), SXF_END_PRE_COLOURS);
        EXPECT_EQ(end, 1);
        // User colours are numbered after the 16 predefined ones, so the first is 17 whatever
        // number of predefined colours the file lists.
        EXPECT_EQ(SXFread_table(3, &t, &end), 17);
        EXPECT_EQ(at<int32_t>(&t, 0), 10);
        EXPECT_EQ(at<int32_t>(&t, 4), 20);
        EXPECT_EQ(at<int32_t>(&t, 8), 30);
        EXPECT_EQ(SXFread_table(3, &t, &end), SXF_END_USER_COLOURS);
        EXPECT_EQ(end, 1);

        EXPECT_EQ(SXFread_table(4, &t, &end), 2);
        EXPECT_EQ(SXFread_table(4, &t, &end), SXF_END_PRE_LINE_TYPES);
        EXPECT_EQ(SXFread_table(5, &t, &end), 17);
        // The name takes 257 bytes from offset 0, padded to 260 for the 32-bit count; the pitches
        // are doubles and begin at 264, a multiple of 8. With a count of 2 they lie at 264 and
        // 272.
        EXPECT_EQ(at<int32_t>(&t, 260), 2);
        EXPECT_EQ(at<double>(&t, 264), 1.0);
        EXPECT_EQ(at<double>(&t, 272), 0.5);
        EXPECT_EQ(SXFread_table(5, &t, &end), SXF_END_USER_LINE_TYPES);

        EXPECT_EQ(SXFread_table(6, &t, &end), 1);
        EXPECT_EQ(at<double>(&t, 0), 0.35);
        EXPECT_EQ(SXFread_table(6, &t, &end), SXF_END_WIDTHS);
        EXPECT_EQ(SXFread_table(7, &t, &end), 1);
        EXPECT_STREQ(textAt(&t, 0), kGothic);
        EXPECT_EQ(SXFread_table(7, &t, &end), SXF_END_FONTS);
        EXPECT_EQ(end, 1);

        void* a = nullptr;
        void* f = nullptr;
        // Type 3 is the composite curve, 2 the part figure and 1 the sheet. The answer is the
        // entry's instance number in the file, here #120, and the end flag says no further
        // assembly of this type follows.
        EXPECT_EQ(SXFread_assembly_name(3, &a, &end), 120);
        EXPECT_EQ(end, 1);
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(at<int32_t>(a, 0), 2);
        EXPECT_EQ(at<int32_t>(a, 4), 17);
        EXPECT_EQ(at<int32_t>(a, 8), 1);
        EXPECT_EQ(at<int32_t>(a, 12), 1);
        EXPECT_EQ(SXFdelete_assembly(3, a), 0);
        // Features are served for the assembly read last. #100 and #110 stand before #120 in the
        // file and so belong to it; the end flag comes with the second.
        EXPECT_EQ(next(&f, &end), 100);
        EXPECT_STREQ(kind, "LINE");
        EXPECT_EQ(end, 0);
        // A line record is four 32-bit numbers at 0 to 12 and then four doubles: the start at 16
        // and 24, the end at 32 and 40.
        EXPECT_EQ(at<double>(f, 32), 10.0);
        EXPECT_EQ(SXFdelete_feature(kind, f), 0);
        EXPECT_EQ(next(&f, &end), 110);
        EXPECT_STREQ(kind, "LINE");
        EXPECT_EQ(end, 1);
        EXPECT_EQ(at<double>(f, 16), 10.0);
        EXPECT_EQ(at<double>(f, 24), 0.0);
        EXPECT_EQ(at<double>(f, 32), 10.0);
        EXPECT_EQ(at<double>(f, 40), 5.0);
        EXPECT_EQ(SXFdelete_feature(kind, f), 0);
        // Asking again once a type is used up gives a code, not 0, and sets the end flag as well.
        EXPECT_EQ(SXFread_assembly_name(3, &a, &end), SXF_NO_ASSEMBLY);
        EXPECT_EQ(end, 1);

        // The part comes after the curve because the sheet's SFIG_LOCATE refers to it by name: an
        // importer has to know the part before it can place it.
        EXPECT_EQ(SXFread_assembly_name(2, &a, &end), 210);
        EXPECT_STREQ(textAt(a, 0), kPart);
        EXPECT_EQ(at<int32_t>(a, 260), 1);
        EXPECT_EQ(SXFdelete_assembly(2, a), 0);
        EXPECT_EQ(next(&f, &end), 200);
        EXPECT_STREQ(kind, "CIRCLE");
        EXPECT_EQ(end, 1);
        EXPECT_EQ(at<double>(f, 16), 5.0);
        EXPECT_EQ(at<double>(f, 24), 6.0);
        EXPECT_EQ(at<double>(f, 32), 2.5);
        EXPECT_EQ(SXFdelete_feature(kind, f), 0);

        EXPECT_EQ(SXFread_assembly_name(1, &a, &end), 320);
        EXPECT_EQ(end, 1);
        EXPECT_STREQ(textAt(a, 0), kSheet);
        EXPECT_EQ(at<int32_t>(a, 260), 3);
        EXPECT_EQ(at<int32_t>(a, 264), 0);
        EXPECT_EQ(at<int32_t>(a, 268), 420);
        EXPECT_EQ(at<int32_t>(a, 272), 297);
        EXPECT_EQ(SXFdelete_assembly(1, a), 0);
        EXPECT_EQ(next(&f, &end), 300);
        EXPECT_STREQ(kind, "LINE");
        EXPECT_EQ(end, 0);
        EXPECT_EQ(at<int32_t>(f, 4), 0);  // "$" is unset
        EXPECT_EQ(at<double>(f, 16), -1.5);
        EXPECT_EQ(at<double>(f, 32), 3.0);
        EXPECT_EQ(at<double>(f, 40), 4.25);
        EXPECT_EQ(SXFdelete_feature(kind, f), 0);
        EXPECT_EQ(next(&f, &end), 310);
        EXPECT_STREQ(kind, "SFIG_LOCATE");
        EXPECT_EQ(end, 1);
        EXPECT_EQ(at<int32_t>(f, 0), 1);
        EXPECT_STREQ(textAt(f, 4), kPart);
        // The name starts at 4 and takes 257 bytes, up to 261; the doubles start at the next
        // multiple of 8, which is 264.
        EXPECT_EQ(at<double>(f, 264), 100.0);
        EXPECT_EQ(at<double>(f, 272), 50.0);
        EXPECT_EQ(at<double>(f, 280), 90.0);
        EXPECT_EQ(at<double>(f, 288), 2.0);
        EXPECT_EQ(SXFdelete_feature(kind, f), 0);
        EXPECT_EQ(SXFread_assembly_name(1, &a, &end), SXF_NO_ASSEMBLY);
        // Checked before the close, since the close would free leftovers and hide a record that
        // its delete call did not release.
        EXPECT_EQ(kvSfcLiveRecords(), 0);
        EXPECT_EQ(SXFclose_part21(), 0);
    }
}

// A record of every kind, with values of its own in each field, comes
// back with those values; lists as arrays whose counts equal the record's.
TEST_F(SfcReader, EveryKindRoundTripsThroughTheWriter)
{
    // The very large and very small values, 3e10 and 8e-9, make the writer and reader deal with
    // exponents as well as plain decimals.
    double xs[5] = {1.5, -2.25, 3e10, 4, 5};
    double ys[5] = {-1, 0.125, 7, 8e-9, 9};
    int32_t ids[3] = {110, 120, 130};
    // These arrays only point at xs, ys and ids, which must outlive the records built from them.
    auto dbl = [](double* d, int64_t n) { return SxfArray{nullptr, d, n, n, 0}; };
    auto ints = [](int32_t* d, int64_t n) { return SxfArray{nullptr, d, n, n, 0}; };

    SxfPointMarkerRecord point{3, 4, 1.25, 2.5, 7, 45, 1.5};
    SxfLineRecord line{1, 2, 3, 4, 0.5, 1.5, 2.5, 3.5};
    SxfPolylineRecord poly{1, 2, 3, 4, 5, dbl(xs, 5), dbl(ys, 5)};
    SxfCircleRecord circle{1, 2, 3, 4, 10, 20, 30};
    SxfArcRecord arc{1, 2, 3, 4, 10, 20, 30, 1, 15, 275};
    SxfEllipseRecord ellipse{1, 2, 3, 4, 10, 20, 30, 40, 50};
    SxfEllipseArcRecord ellarc{1, 2, 3, 4, 10, 20, 30, 40, 1, 50, 60, 70};
    SxfSplineRecord spline{1, 2, 3, 4, 1, 4, dbl(xs, 4), dbl(ys, 4)};
    // The text holds two bytes that a careless scan would trip on: an apostrophe, which also
    // delimits texts in the file, and the pair \x83\x5c, a single Shift-JIS character whose second
    // byte equals a backslash.
    SxfTextRecord text{5, 6, 7, "it's \x83\x5c text", 1, 2, 3, 4, 5, 6, 7, 8, 2};
    SxfLinearDimRecord lin{};
    SxfDiameterDimRecord dia{};
    SxfRadiusDimRecord rad{};
    SxfAngularDimRecord ang{};
    lin = {1, 2, 3,  4,  1,   2, 3, 4,  1,  5,   6, 7, 8,     9,  10, 0,  11, 12, 13, 14, 15, 16,
           1, 2, 17, 18, 2.5, 3, 0, 19, 20, 3.5, 1, 7, "100", 21, 22, 23, 24, 25, 26, 27, 5,  1};
    dia = {1, 2,  3,  4,  1,  2,  3,  4, 1, 2, 5, 6, 2.5, 3, 0, 7, 8, 3.5, 1, 7, "\x83\xd3 50",
           9, 10, 11, 12, 13, 14, 15, 6, 2};
    rad = {1, 2, 3, 4, 1, 2, 3, 4, 1, 2, 5, 6, 2.5, 1, 7, "R5", 9, 10, 11, 12, 13, 14, 15, 4, 1};
    ang = {1, 2, 3,  4,  1,   2, 30, 10, 80, 1,   5, 6, 7,    8,  9,  10, 1,  11, 12, 13, 14, 15, 16,
           1, 2, 17, 18, 2.5, 3, 0,  19, 20, 3.5, 1, 7, "70", 21, 22, 23, 24, 25, 26, 27, 9,  1};
    SxfLabelRecord label{1, 2, 3, 4, 3, dbl(xs, 3), dbl(ys, 3), 5, 2.5, 1, 7, "label", 1, 2, 3, 4, 5, 6, 7, 8, 1};
    SxfSymbolRecord symbol{1, 1, 5, "sym", 10, 20, 30, 2};
    // The count before a list must equal the list's own length, here 3 and 3; the reader refuses a
    // feature where they differ.
    SxfFillColourRecord fillc{1, 5, 110, 3, ints(ids, 3)};
    // Each list has four slots, of which the first two are used to match the count of 2. More than
    // four families do not fit, and a feature that claims five is refused as malformed.
    SxfFillHatchRecord hatch{
        1,   2, 5,           {}, {1, 2, 0, 0}, {3, 4, 0, 0}, {1, 2, 0, 0}, {3, 4, 0, 0}, {5, 6, 0, 0}, {45, 135, 0, 0},
        110, 2, ints(ids, 2)};
    SxfFillTilesRecord tiles{1, "tile", 5, 1, 2, 3, 4, 5, 6, 7, 8, 9, 110, 1, ints(ids, 1)};
    SxfLocateRecord locate{1, "\x95\x94\x95\x69\x41", 100, 50, 90, 2, 3};
    SxfLayerOnlyRecord attribute{9};

    // The name written in the file and the kind the reader answers are listed separately because
    // one cannot always be derived from the other: text_string_feature comes back as TEXT,
    // linear_dim_feature as LINEAR_DIMENSION.
    struct Case {
        const char* instance;
        const char* kind;
        const void* record;
    };
    const Case cases[] = {
        {"point_marker_feature", "POINT_MARKER", &point},
        {"line_feature", "LINE", &line},
        {"polyline_feature", "POLYLINE", &poly},
        {"circle_feature", "CIRCLE", &circle},
        {"arc_feature", "ARC", &arc},
        {"ellipse_feature", "ELLIPSE", &ellipse},
        {"ellipse_arc_feature", "ELLIPSE_ARC", &ellarc},
        {"spline_feature", "SPLINE", &spline},
        {"text_string_feature", "TEXT", &text},
        {"linear_dim_feature", "LINEAR_DIMENSION", &lin},
        {"diameter_dim_feature", "DIAMETER_DIMENSION", &dia},
        {"radius_dim_feature", "RADIUS_DIMENSION", &rad},
        {"angular_dim_feature", "ANGULAR_DIMENSION", &ang},
        {"label_feature", "LABEL", &label},
        {"externally_defined_symbol_feature", "EXTERNALLY_DEFINED_SYMBOL", &symbol},
        {"fill_area_style_colour_feature", "FILL_AREA_STYLE_COLOUR", &fillc},
        {"fill_area_style_hatching_feature", "FILL_AREA_STYLE_HATCHING", &hatch},
        {"fill_area_style_tiles_feature", "FILL_AREA_STYLE_TILES", &tiles},
        {"sfig_locate_feature", "SFIG_LOCATE", &locate},
        {"attribute_feature", "ATTRIBUTE", &attribute},
    };
    sxftest::Writer w;
    std::vector<int32_t> numbers;
    // The writer gives each entry its instance number; the numbers are kept because the reader
    // must answer them in the same order.
    for (const Case& c : cases) numbers.push_back(w.addRecord(c.instance, c.record));
    // The sheet has to be written last. An assembly takes the features before it, so a record
    // added after the sheet would belong to none and would not be served.
    SxfSheetRecord sheet{"S", 9, 1, 420, 297};
    w.addRecord("drawing_sheet_feature", &sheet);
    ASSERT_EQ(openFile(tempFile("kinds.sfc", w.text())), 0);

    void* a = nullptr;
    int end = 0;
    ASSERT_GT(SXFread_assembly_name(1, &a, &end), 0);
    EXPECT_EQ(SXFdelete_assembly(1, a), 0);
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.kind);
        void* f = nullptr;
        ASSERT_EQ(next(&f, &end), numbers[i]);
        EXPECT_STREQ(kind, c.kind);
        // Only the last feature of the assembly carries the end flag.
        EXPECT_EQ(end, i + 1 == std::size(cases) ? 1 : 0);
        ASSERT_NE(f, nullptr);
        // Both records are turned into argument lists by the same function and compared as
        // formatted text, so a failure names the argument, and pointers inside list fields are not
        // compared.
        const auto want = sxftest::argsOf(c.instance, c.record);
        const auto got = sxftest::argsOf(c.instance, f);
        ASSERT_EQ(want.size(), got.size());
        for (size_t k = 0; k < want.size(); ++k) {
            EXPECT_EQ(sxftest::formatArg(got[k]), sxftest::formatArg(want[k])) << "argument " << k;
        }
        SXFdelete_feature(kind, f);
    }

    // The lists at their offsets, counts equal to their arrays.
    ASSERT_EQ(SXFclose_part21(), 0);
    // Closing and opening again is how the reading starts over; the features already served are
    // not offered twice within one open.
    ASSERT_EQ(openFile(tempFile("kinds.sfc", w.text())), 0);
    ASSERT_GT(SXFread_assembly_name(1, &a, &end), 0);
    SXFdelete_assembly(1, a);
    for (size_t i = 0; i < std::size(cases); ++i) {
        void* f = nullptr;
        ASSERT_GT(next(&f, &end), 0);
        if (std::strcmp(kind, "POLYLINE") == 0) {
            // Four 32-bit numbers and the count at 16 are padded to 24, where the first list
            // starts. A list takes 40 bytes, with its data pointer at 8 and its count at 16, so
            // the second starts at 64. Its item 4 is the last of ys, 9.
            EXPECT_EQ(at<int32_t>(f, 16), 5);
            EXPECT_EQ(at<int64_t>(f, 24 + 16), 5);
            EXPECT_EQ(static_cast<const double*>(at<void*>(f, 64 + 8))[4], 9.0);
        }
        if (std::strcmp(kind, "FILL_AREA_STYLE_COLOUR") == 0) {
            // Here the count at 12 ends on a multiple of 8, so the list follows at 16 with no
            // padding.
            EXPECT_EQ(at<int32_t>(f, 12), 3);
            EXPECT_EQ(at<int64_t>(f, 16 + 16), 3);
            const auto* got = static_cast<const int32_t*>(at<void*>(f, 16 + 8));
            EXPECT_EQ(got[0], 110);
            EXPECT_EQ(got[2], 130);
        }
        if (std::strcmp(kind, "TEXT") == 0) {
            EXPECT_STREQ(textAt(f, 12), "it's \x83\x5c text");
        }
        SXFdelete_feature(kind, f);
    }
}

TEST_F(SfcReader, PolylineOfAHundredThousandPoints)
{
    const int n = 100000;
    std::vector<double> xs(n), ys(n);
    // Each value depends on its index, so a dropped or shifted point shows: the last x is 99999 *
    // 0.5 = 49999.5 and y number 12345 is -12345.
    for (int i = 0; i < n; ++i) xs[i] = i * 0.5, ys[i] = -i;
    sxftest::Writer w;
    w.add("polyline_feature", {sxftest::I(1), sxftest::I(0), sxftest::I(0), sxftest::I(0), sxftest::I(n),
                               sxftest::Ds(xs), sxftest::Ds(ys)});
    // Without an assembly after it the polyline would belong to none and could not be read.
    w.add("sfig_org_feature", {sxftest::T("big"), sxftest::I(1)});
    ASSERT_EQ(openFile(tempFile("big.sfc", w.text())), 0);
    void* a = nullptr;
    void* f = nullptr;
    int end = 0;
    ASSERT_GT(SXFread_assembly_name(2, &a, &end), 0);
    SXFdelete_assembly(2, a);
    ASSERT_GT(next(&f, &end), 0);
    // A reference into the reader's own record, valid until the delete call at the end of the
    // test.
    const auto& p = *static_cast<const SxfPolylineRecord*>(f);
    EXPECT_EQ(p.count, n);
    ASSERT_EQ(p.xs.count, n);
    ASSERT_EQ(p.ys.count, n);
    EXPECT_EQ(static_cast<const double*>(p.xs.data)[n - 1], (n - 1) * 0.5);
    EXPECT_EQ(static_cast<const double*>(p.ys.data)[12345], -12345.0);
    SXFdelete_feature(kind, f);
}

// Files refused at open: the code, and a message that names it.
TEST_F(SfcReader, DamagedFilesAreRefusedAtOpen)
{
    // A complete and valid entry, so that each case below is refused for the one part it lacks or
    // leaves open.
    const std::string good = "/*SXF\n#10 = layer_feature('a',1)\nSXF*/\n";
    struct Case {
        const char* name;
        std::string bytes;
    };
    const Case cases[] = {
        {"empty", ""},
        {"no statement", "HEADER;\nENDSEC;\nDATA;\n" + good + "ENDSEC;\nEND-ISO-10303-21;\n"},
        {"no data", "ISO-10303-21;\nHEADER;\nENDSEC;\nEND-ISO-10303-21;\n"},
        {"no header", "ISO-10303-21;\nDATA;\n" + good + "ENDSEC;\nEND-ISO-10303-21;\n"},
        {"data not closed", "ISO-10303-21;\nHEADER;\nENDSEC;\nDATA;\n" + good},
        {"no end statement", "ISO-10303-21;\nHEADER;\nENDSEC;\nDATA;\n" + good + "ENDSEC;\n"},
        {"comment never closed", wrap("/*SXF\n#10 = layer_feature('a',1)\n")},
        {"instance never closed", wrap("/*SXF\n#10 = layer_feature('a',1\n")},
        {"text never closed", wrap("/*SXF\n#10 = layer_feature('a,1)\nSXF*/\n")},
        {"plain comment never closed", wrap("/* a comment\n")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(openFile(tempFile("damaged.sfc", c.bytes)), SXF_NOT_SXF);
        // The read at the end of the previous round also left a message, which nobody took. The
        // message taken here must still be the one from this open.
        const Popped m = pop();
        EXPECT_EQ(m.number, SXF_NOT_SXF);
        EXPECT_FALSE(m.text.empty());
        // Nothing is open: every read is out of order.
        SxfTableRecord t;
        int end = 0;
        EXPECT_EQ(SXFread_table(1, &t, &end), SXF_OUT_OF_ORDER);
    }
    // A path that cannot be opened gives the same code as a file with the wrong content.
    EXPECT_EQ(openFile("/nonexistent/folder/file.sfc"), SXF_NOT_SXF);
}

// A damaged feature is served at its place with its code; the next one follows.
TEST_F(SfcReader, DamagedFeaturesAreServedAtTheirPlace)
{
    const std::string longText(300, 'x');
    // 256 bytes is the longest text that fits a 257-byte field with its terminator. This one must
    // be read, while the 300 bytes above must be refused and not cut short.
    const std::string exact(256, 'y');
    struct Case {
        // rc is 30, the feature's instance number, where it must be read, and an error code
        // otherwise. kind is what the reader must still report, empty where the entry cannot be
        // assigned to one.
        const char* name;
        std::string feature;
        int rc;
        const char* kind;
    };
    const Case cases[] = {
        {"count above its list", "polyline_feature(1,0,0,0,3,(1.,2.),(1.,2.,3.))", SXF_MALFORMED, "POLYLINE"},
        {"count below its list", "polyline_feature(1,0,0,0,1,(1.,2.),(1.,2.))", SXF_MALFORMED, "POLYLINE"},
        {"negative count", "fill_area_style_colour_feature(1,1,10,-1,())", SXF_MALFORMED, "FILL_AREA_STYLE_COLOUR"},
        {"text of 300 bytes", "text_string_feature(1,1,1,'" + longText + "',0.,0.,1.,1.,0.,0.,0.,1,1)",
         SXF_TEXT_TOO_LONG, "TEXT"},
        {"text of 256 bytes", "text_string_feature(1,1,1,'" + exact + "',0.,0.,1.,1.,0.,0.,0.,1,1)", 30, "TEXT"},
        {"too few arguments", "line_feature(1,0,0,0,1.,2.,3.)", SXF_MALFORMED, "LINE"},
        {"too many arguments", "line_feature(1,0,0,0,1.,2.,3.,4.,5.)", SXF_MALFORMED, "LINE"},
        {"text for a number", "circle_feature(1,0,0,0,'x',2.,3.)", SXF_MALFORMED, "CIRCLE"},
        {"real for an integer", "line_feature(1.5,0,0,0,1.,2.,3.,4.)", SXF_MALFORMED, "LINE"},
        {"number for a text", "sfig_locate_feature(1,5,0.,0.,0.,1.,1.)", SXF_MALFORMED, "SFIG_LOCATE"},
        {"five hatch families", "fill_area_style_hatching_feature(1,5,1,(),(),(),(),(),(),1,0,())", SXF_MALFORMED,
         "FILL_AREA_STYLE_HATCHING"},
        {"bad number", "circle_feature(1,0,0,0,1.2.3,2.,3.)", SXF_MALFORMED, "CIRCLE"},
        {"unknown kind", "clothoid_feature(4,1,1,1,0.,0.,(1,2))", 30, "CLOTHOID"},
        {"unknown kind, mixed case", "Clothoid_Feature('x')", 30, "CLOTHOID"},
        // Named like known kinds, but no records of theirs.
        {"unknown instance named as a kind", "sfig_locate(1,'m',0.,0.,0.,1.,1.)", SXF_MALFORMED, ""},
        {"unknown instance named as a kind, mixed case", "Line(1,0,0,0,1.,2.,3.,4.)", SXF_MALFORMED, ""},
        {"no instance number", "", SXF_MALFORMED, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An empty feature stands for the case where the instance number itself is unreadable; the
        // other cases are all numbered #30.
        const std::string first = c.feature.empty() ? "#abc = line_feature(1,0,0,0,1.,2.,3.,4.)" : "#30 = " + c.feature;
        // The entry under test comes first, a good line #40 follows it, and the assembly #50 in a
        // second SXF comment takes both.
        const std::string data = "/*SXF\n" + first + "\n#40 = line_feature(1,0,0,0,1.,2.,3.,4.);\nSXF*/\n" +
                                 "/*SXF #50 = sfig_org_feature('s',1) SXF*/\n";
        ASSERT_EQ(openFile(tempFile("feature.sfc", wrap(data))), 0);
        void* a = nullptr;
        void* f = nullptr;
        int end = 0;
        // The assembly must be served although one of its features is damaged: the damage is
        // reported only when that feature's turn comes.
        ASSERT_EQ(SXFread_assembly_name(2, &a, &end), 50);
        SXFdelete_assembly(2, a);
        const int rc = next(&f, &end);
        EXPECT_EQ(rc, c.rc);
        EXPECT_STREQ(kind, c.kind);
        // The flag stays 0 even when the feature is refused, because #40 is still to come.
        EXPECT_EQ(end, 0);
        if (rc < 0) {
            // A refused feature gives no record, so there is nothing to delete, only a message to
            // take.
            EXPECT_EQ(f, nullptr);
            EXPECT_EQ(pop().number, rc);
        } else {
            ASSERT_NE(f, nullptr);
            // The two CLOTHOID cases are told apart by the first letter: the lower-case one has 4
            // as its first argument, the mixed-case one has a text there and so gets 0.
            if (std::strcmp(c.kind, "CLOTHOID") == 0) {
                // The layer when the first argument is one, else 0.
                EXPECT_EQ(at<int32_t>(f, 0), c.feature[0] == 'c' ? 4 : 0);
            }
            SXFdelete_feature(kind, f);
        }
        // Reading goes on at the next entry, undisturbed by the damage before it.
        EXPECT_EQ(next(&f, &end), 40);
        EXPECT_STREQ(kind, "LINE");
        EXPECT_EQ(end, 1);
        EXPECT_EQ(at<double>(f, 40), 4.0);
        SXFdelete_feature(kind, f);
        EXPECT_EQ(SXFclose_part21(), 0);
    }
}

TEST_F(SfcReader, TableEntries)
{
    // Each table mixes good and bad entries: 'pink' and 'wavy' are no predefined names, 256 is
    // above the largest colour part of 255, and the first user line type lists 17 pitches, which
    // is refused.
    const std::string data =
        "/*SXF #10 = pre_defined_colour_feature('black') #11 = pre_defined_colour_feature('pink')"
        " #12 = pre_defined_colour_feature('darkgray') #20 = user_defined_colour_feature(1,2,3)"
        " #21 = user_defined_colour_feature(1,256,3) #22 = user_defined_colour_feature(4,5,6)"
        " #30 = pre_defined_font_feature('continuous') #31 = pre_defined_font_feature('double-dashed"
        " triplicate-dotted') #32 = pre_defined_font_feature('wavy')"
        " #40 = user_defined_font_feature('u',17,(1.,1.,1.,1.,1.,1.,1.,1.,1.,1.,1.,1.,1.,1.,1.,1.,1.))"
        " #41 = user_defined_font_feature('v',1,(2.5)) #50 = width_feature(0.13) #51 = width_feature(1.4)"
        " #60 = text_font_feature('a') #61 = text_font_feature('b') SXF*/\n";
    ASSERT_EQ(openFile(tempFile("tables.sfc", wrap(data))), 0);
    SxfTableRecord t;
    int end = -1;
    // No layer entry at all.
    EXPECT_EQ(SXFread_table(1, &t, &end), SXF_NO_LAYER);
    EXPECT_EQ(end, 1);
    EXPECT_EQ(pop().number, SXF_NO_LAYER);

    // One call of SXFread_table with the code and end flag it must give. The order matters, since
    // each call moves on in its table.
    struct Step {
        int type;
        int rc;
        int end;
    };
    // An unknown predefined name or a bad entry keeps its place (and its number).
    const Step steps[] = {
        {2, 1, 0},
        {2, SXF_MALFORMED, 0},
        {2, 16, 0},
        {2, SXF_END_PRE_COLOURS, 1},
        {3, 17, 0},
        {3, SXF_MALFORMED, 0},
        {3, 19, 0},
        {3, SXF_END_USER_COLOURS, 1},
        {4, 1, 0},
        {4, 15, 0},
        {4, SXF_MALFORMED, 0},
        {4, SXF_END_PRE_LINE_TYPES, 1},
        {5, SXF_MALFORMED, 0},
        {5, 18, 0},
        {5, SXF_END_USER_LINE_TYPES, 1},
        {6, 1, 0},
        {6, 2, 0},
        {6, SXF_END_WIDTHS, 1},
        {7, 1, 0},
        {7, 2, 0},
        {7, SXF_END_FONTS, 1},
        {7, SXF_END_FONTS, 1},
    };
    // Predefined entries answer their number in the standard list, so 'darkgray' is 16 though it
    // stands third in the file. User entries count by position from 17: the bad second colour uses
    // up 18 and the third gets 19. The last two steps show that a closing code is repeated when
    // asked for again.
    for (const Step& s : steps) {
        SCOPED_TRACE(testing::Message() << "type " << s.type << " rc " << s.rc);
        EXPECT_EQ(SXFread_table(s.type, &t, &end), s.rc);
        EXPECT_EQ(end, s.end);
        // A negative answer must have left a message with the same number.
        if (s.rc < 0) {
            EXPECT_EQ(pop().number, s.rc);
        }
    }
    // Table types run from 1 to 7; the values just outside are refused.
    EXPECT_EQ(SXFread_table(0, &t, &end), SXF_OUT_OF_ORDER);
    EXPECT_EQ(SXFread_table(8, &t, &end), SXF_OUT_OF_ORDER);
}

// Assemblies and their features: each assembly takes the features before
// it; one without features answers 0 with the end flag.
TEST_F(SfcReader, AssembliesTakeTheFeaturesBeforeThem)
{
    // #10 has no features before it, #30 takes the line #20, and the circle #40 comes after the
    // last assembly.
    const std::string data =
        "/*SXF #10 = composite_curve_org_feature(1,1,1,1) #20 = line_feature(1,0,0,0,1.,2.,3.,4.)"
        " #30 = composite_curve_org_feature(2,2,2,0) #40 = circle_feature(1,0,0,0,1.,2.,3.) SXF*/\n";
    ASSERT_EQ(openFile(tempFile("assemblies.sfc", wrap(data))), 0);
    void* a = nullptr;
    void* f = nullptr;
    int end = -1;
    // No assembly read yet.
    EXPECT_EQ(next(&f, &end), SXF_OUT_OF_ORDER);
    EXPECT_EQ(SXFread_assembly_name(3, &a, &end), 10);
    EXPECT_EQ(end, 0);
    SXFdelete_assembly(3, a);
    // An empty assembly is no error: the answer is 0, with a null record and the end flag set. An
    // importer has to test for 0 before it uses the record.
    EXPECT_EQ(next(&f, &end), 0);
    EXPECT_EQ(end, 1);
    EXPECT_EQ(f, nullptr);
    EXPECT_EQ(SXFread_assembly_name(3, &a, &end), 30);
    EXPECT_EQ(end, 1);
    SXFdelete_assembly(3, a);
    EXPECT_EQ(next(&f, &end), 20);
    EXPECT_EQ(end, 1);
    SXFdelete_feature(kind, f);
    // Reading past the last feature gives the same 0, and does not run on into the circle.
    EXPECT_EQ(next(&f, &end), 0);
    EXPECT_EQ(end, 1);
    // The circle after the last assembly belongs to none.
    EXPECT_EQ(SXFread_assembly_name(2, &a, &end), SXF_NO_ASSEMBLY);
    EXPECT_EQ(SXFread_assembly_name(1, &a, &end), SXF_NO_ASSEMBLY);
    EXPECT_EQ(SXFread_assembly_name(4, &a, &end), SXF_OUT_OF_ORDER);
}

TEST_F(SfcReader, CallsOutOfOrderAndWriteMode)
{
    SxfTableRecord t;
    void* r = nullptr;
    int end = 0;
    char version[257] = "3.0";
    char k[257] = "";
    EXPECT_EQ(SXFclose_part21(), SXF_OUT_OF_ORDER);
    // Writing is refused before the sample file is touched by a read, and leaves nothing open: the
    // open in mode 0 below succeeds without a close.
    EXPECT_EQ(openFile(sample(), 1), SXF_WRITE_NOT_OFFERED);
    EXPECT_EQ(pop().number, SXF_WRITE_NOT_OFFERED);
    EXPECT_EQ(SXFset_file_version_part21(version), SXF_WRITE_NOT_OFFERED);
    ASSERT_EQ(openFile(sample()), 0);
    // The refused second open leaves the first file open, which the successful close below
    // confirms.
    EXPECT_EQ(openFile(sample()), SXF_OUT_OF_ORDER);
    EXPECT_EQ(pop().number, SXF_OUT_OF_ORDER);
    EXPECT_EQ(SXFclose_part21(), 0);
    // The whole list is evaluated before the loop body runs, so six messages are pending when the
    // first is taken. They must be held one by one; keeping only the latest would fail in the
    // second round.
    for (int rc : {SXFread_table(1, &t, &end), SXFread_assembly_name(1, &r, &end), SXFread_next_feature(k, &r, &end),
                   SXFdelete_feature(k, r), SXFdelete_assembly(1, r), SXFclose_part21()}) {
        EXPECT_EQ(rc, SXF_OUT_OF_ORDER);
        EXPECT_EQ(pop().number, SXF_OUT_OF_ORDER);
    }
    // Nothing pending.
    char t1[257], t2[257];
    // Set to 5 so that the check for 0 shows the number was written even with no message to give.
    int n = 5;
    EXPECT_EQ(SXFPopMsg(t1, &n, t2), 1);
    EXPECT_EQ(n, 0);
}

// Records live until their delete call; a record deleted twice is refused;
// the close frees whatever is left.
TEST_F(SfcReader, RecordsLiveUntilDeletedOrClosed)
{
    ASSERT_EQ(openFile(sample()), 0);
    void* a = nullptr;
    void* f = nullptr;
    int end = 0;
    ASSERT_GT(SXFread_assembly_name(3, &a, &end), 0);
    ASSERT_GT(next(&f, &end), 0);
    // One assembly and one feature: both sorts of record are counted together.
    EXPECT_EQ(kvSfcLiveRecords(), 2);
    EXPECT_EQ(SXFdelete_feature(kind, f), 0);
    // The second delete must recognise that the pointer is no longer one of its records and refuse
    // it, without freeing it again or changing the count.
    EXPECT_EQ(SXFdelete_feature(kind, f), SXF_OUT_OF_ORDER);
    EXPECT_EQ(kvSfcLiveRecords(), 1);
    ASSERT_GT(next(&f, &end), 0);
    // This overwrites the only pointer to the first assembly, whose record is still alive. The
    // three live records are that curve, the second line and the sheet, and from here on only the
    // close can free the curve.
    ASSERT_GT(SXFread_assembly_name(1, &a, &end), 0);
    EXPECT_EQ(kvSfcLiveRecords(), 3);
    EXPECT_EQ(SXFclose_part21(), 0);
    EXPECT_EQ(kvSfcLiveRecords(), 0);
}

}  // namespace
