// GDSII structures into figures of a part, on a drawing of the layer
// model: figures per GDSII layer up to their size limit, a figure per
// reference, the elements lost with their status bit, sheet layer names.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "db/figureread.h"
#include "gdswriter.h"
#include "hlwa4/relation.h"
#include "importfixture.h"
#include "partsdouble.h"
#include "sxf/gdsconvert.h"
#include "sxf/gdsread.h"

namespace {

using gdstest::Gds;

// The tests write element records with Gds, have run() convert them into a part through bliCrC,
// and read the stored figures back with figuresOfPart(). The target, the status, the layer table
// and the names table are global, so SetUp puts them in a known state and TearDown frees or resets
// them before the base takes the drawing down.
class GdsStructure : public sxftest::SxfDrawing {
protected:
    void SetUp() override
    {
        SxfDrawing::SetUp();
        sxftest::installFigureChecks();
        sxftest::installPartsNames();
        part = sxftest::newNamesRecord();
        // sref("C") and aref("C") find this part by its name. A name not entered here, such as
        // "nowhere", counts as a lost element.
        sxftest::g_names.parts[{0, "C"}] = sxftest::newNamesRecord();
        blTargetSet(3, nullptr);
        blStatusSet(0);
        blLayerTableFree();
    }
    void TearDown() override
    {
        blLayerTableFree();
        blTargetSet(3, nullptr);
        kv::lateTable<PartsApi>().install(nullptr);
        SxfDrawing::TearDown();
    }

    // The structure's element records into part, from the record after its name.
    int32_t run(const Gds& elements, int32_t into = 0)
    {
        // The elements are set in a minimal library with one structure. The start offset is taken
        // after the structure's name record, here 96 bytes: 62 for the library header, 28 for the
        // structure's begin record and 6 for the padded name "S".
        Gds g;
        g.header().begin("S");
        const int32_t start = g.size();
        g.bytes.insert(g.bytes.end(), elements.bytes.begin(), elements.bytes.end());
        g.end().endlib();
        // The bytes go into a member, so they outlive the local writer and stay in place until the
        // next run.
        image = g.bytes;
        return bliCrC(image.data(), static_cast<int32_t>(image.size()), start, into ? into : part);
    }
    // Per figure of the part, oldest first: its layer's name and its words.
    struct Figure {
        std::string layer;
        int32_t words;
        int32_t code;
    };
    std::vector<Figure> figuresOfPart(int32_t of = 0, int32_t kind = 3) const
    {
        // The drawing layers of the GDSII numbers, as the import holds them.
        std::map<int32_t, std::string> layerOfEntry;
        // Only these numbers are resolved. A figure whose entry is in none of their sets comes
        // back with an empty layer name, so a test using another GDSII layer has to add its number
        // here.
        for (const int32_t number : {0, 1, 2, 5, 7, 9}) {
            int32_t layer = 0, set = 0;
            if (blLayer(1, number, &layer, &set) != 0) continue;
            int32_t ids[200], n = 0, cursor = 0;
            m_a4sgf(set, ids, 200, &n, &cursor);
            for (int32_t i = 0; i < n && i < 200; ++i) layerOfEntry[ids[i]] = "Layer" + std::to_string(number);
        }
        (void)kind;
        std::vector<Figure> out;
        int32_t ids[200], n = 0, cursor = 0;
        m_a4sf(of ? of : part, 8, ids, 200, &n, &cursor);
        // Both bounds are needed: n is a count set by the call, while ids has room for 200
        // entries.
        for (int32_t i = 0; i < n && i < 200; ++i) {
            // The room must exceed the largest figure the tests make, which is 3125 boxes of 16
            // words, or 50000 words.
            std::vector<double> w(60000);
            int32_t words = 0, c = 0;
            EXPECT_EQ(a7ReadFigure(m_a4sf1(ids[i], 5), w.data(), 60000, &words, &c), 0);
            // The first word of a figure is not a number but two packed 32-bit integers, the first
            // being the element code. It is copied out bytewise instead of being read as a double.
            int32_t head[2];
            std::memcpy(head, w.data(), sizeof head);
            out.push_back({layerOfEntry[ids[i]], words, head[0]});
        }
        return out;
    }

    int32_t part = 0;
    std::vector<unsigned char> image;
};

TEST_F(GdsStructure, OrdinaryElementsGatherPerLayer)
{
    Gds one;
    for (int i = 0; i < 100; ++i) one.box(5, i, 0, i + 1, 1).bytes;
    // box() writes BOUNDARY records: closed, five points, 16 words each.
    ASSERT_EQ(run(one), 0);
    auto f = figuresOfPart();
    ASSERT_EQ(f.size(), 1u);
    EXPECT_EQ(f[0].layer, "Layer5");
    EXPECT_EQ(f[0].words, 1600);
    EXPECT_EQ(blStatusGet(), 0);

    // A second part starts its own figures on the same layers.
    const int32_t second = sxftest::newNamesRecord();
    Gds spread;
    // The boxes alternate between layers 1 and 2, five on each, which gives 5 * 16 = 80 words per
    // figure. Layer 1 comes first because box 0 lies on it.
    for (int i = 0; i < 10; ++i) spread.box(1 + i % 2, i, 0, i + 1, 1);
    ASSERT_EQ(run(spread, second), 0);
    f = figuresOfPart(second);
    ASSERT_EQ(f.size(), 2u);
    EXPECT_EQ(f[0].layer, "Layer1");
    EXPECT_EQ(f[1].layer, "Layer2");
    EXPECT_EQ(f[0].words, 80);
    // The first part still has its single figure, so the second run added nothing to it.
    EXPECT_EQ(figuresOfPart().size(), 1u);
}

TEST_F(GdsStructure, BoxFiguresCloseAtTheirSizeLimit)
{
    Gds boxes;
    // These are records of type 45, where box() writes type 8. A figure closes at 3125 boxes, or
    // 50000 words: nine full figures take 28125 of the 30000 boxes and the tenth holds the
    // remaining 1875.
    for (int i = 0; i < 30000; ++i)
        boxes.none(45).i16(13, {9}).i16(46, {0}).i32(16, {i, 0, i + 1, 0, i + 1, 1, i, 1, i, 0}).none(17);
    ASSERT_EQ(run(boxes), 0);
    auto f = figuresOfPart();
    ASSERT_EQ(f.size(), 10u);
    for (int i = 0; i < 9; ++i) EXPECT_EQ(f[static_cast<size_t>(i)].words, 3125 * 16) << i;
    EXPECT_EQ(f[9].words, 1875 * 16);
    EXPECT_EQ(f[9].layer, "Layer9");
}

TEST_F(GdsStructure, ReferencesEachMakeAFigureAndLostElementsSetBit1)
{
    Gds g;
    // A reference stands between the two boxes on purpose. The boxes still share one figure of 2 *
    // 16 = 32 words, which comes before both references although the first reference was read
    // before the second box.
    g.box(1, 0, 0, 1, 1).sref("C", 5, 5).box(1, 2, 2, 3, 3).sref("C", 6, 6);
    ASSERT_EQ(run(g), 0);
    auto f = figuresOfPart();
    ASSERT_EQ(f.size(), 3u);
    EXPECT_EQ(f[0].words, 32);
    EXPECT_EQ(f[1].code, 100);
    EXPECT_EQ(f[2].code, 100);
    EXPECT_EQ(f[2].layer, "Layer0");
    EXPECT_EQ(blStatusGet(), 0);

    struct Case {
        const char* what;
        Gds element;
    } lost[] = {
        {"unknown name", Gds().sref("nowhere")},
        {"one-point path", Gds().none(9).i16(13, {1}).i32(16, {3, 3}).none(17)},
        {"negative layer", Gds().box(-2, 0, 0, 1, 1)},
    };
    // A lost element is not a failure: run() still returns 0, and only the status and the empty
    // part tell of it. The status is cleared for each case so that a bit left by the one before
    // cannot satisfy the check.
    for (auto& c : lost) {
        blStatusSet(0);
        const int32_t of = sxftest::newNamesRecord();
        EXPECT_EQ(run(c.element, of), 0) << c.what;
        EXPECT_EQ(blStatusGet(), 1) << c.what;
        EXPECT_TRUE(figuresOfPart(of).empty()) << c.what;
    }
    // A converter failure ends the structure.
    EXPECT_EQ(run(Gds().none(8).i16(13, {1}).i32(16, {0, 0, 1, 0, 1, 1}).none(17)), 1);
    EXPECT_EQ(run(Gds().aref("C", 0, 3)), 1);
}

TEST_F(GdsStructure, SheetLayersTakeThePrefix)
{
    // The trailing blanks of the name do not become part of the prefix: the lookup below finds
    // "ST1Layer8", nine characters long.
    blTargetSet(1, "ST1   ");
    Gds g;
    g.box(7, 0, 0, 1, 1);
    ASSERT_EQ(run(g), 0);
    auto f = figuresOfPart(0, 1);
    ASSERT_EQ(f.size(), 1u);
    // This label is built by figuresOfPart() from the GDSII number, so it shows which layer holds
    // the figure but not what the drawing calls it. The prefixed name is therefore looked up
    // separately below.
    EXPECT_EQ(f[0].layer, "Layer7");
    // The placement form enters the layer in the sheet list under its prefixed name.
    int32_t held = 0, set = 0, named = 0;
    // No element used layer 8, so the name found next can only come from this call.
    ASSERT_EQ(blLayer(0, 8, &held, &set), 0);
    b0FindLayerByName(1, "ST1Layer8", 9, &named);
    EXPECT_NE(held, 0);
    EXPECT_EQ(named, held);
    // named still holds the id found before, so the 0 expected next shows that the lookup itself
    // reported no layer.
    b0FindLayerByName(1, "Layer8", 6, &named);
    EXPECT_EQ(named, 0);
    EXPECT_EQ(f[0].code, 10008);
    // The same kind of box takes 16 words under target 3 and 11 under this one.
    EXPECT_EQ(f[0].words, 11);
}

TEST(GdsLayerTable, GrowsInStepsOf64)
{
    // This test runs without the fixture, so it empties the global table itself before and after.
    // It checks return codes only: 0 and 200, which is no multiple of 64, are accepted, and a
    // negative count gives 1.
    blLayerTableFree();
    EXPECT_EQ(blLayerTableGrow(0), 0);
    EXPECT_EQ(blLayerTableGrow(200), 0);
    EXPECT_EQ(blLayerTableGrow(-1), 1);
    blLayerTableFree();
}

}  // namespace

// An array reference becomes one figure of the array element whatever its
// reference point and spacing, the origin and axis-aligned spacings included.
TEST_F(GdsStructure, ArraysMakeAFigureEach)
{
    struct Case {
        const char* what;
        int cols, rows;
        // Three x, y pairs: the reference point, then that point moved by all columns, then by all
        // rows. In the first case the columns span 30000 over 2, a spacing of 15000, and the rows
        // 45000 over 3, also 15000. With one row along y, the row point falls on the reference
        // point.
        std::vector<int32_t> points;
    } cases[] = {
        {"apart from the origin", 2, 3, {100000, 0, 130000, 0, 100000, 45000}},
        {"at the origin", 2, 3, {0, 0, 20, 0, 0, 30}},
        {"one column", 1, 4, {5, 5, 5, 5, 5, 45}},
        {"one row along y", 3, 1, {0, 0, 0, 30, 0, 0}},
    };
    for (const auto& c : cases) {
        blStatusSet(0);
        const int32_t of = sxftest::newNamesRecord();
        ASSERT_EQ(run(Gds().aref("C", c.cols, c.rows, c.points), of), 0) << c.what;
        EXPECT_EQ(blStatusGet(), 0) << c.what;
        const auto f = figuresOfPart(of);
        ASSERT_EQ(f.size(), 1u) << c.what;
        // Code 158 marks an array where a single reference has 100. The 31 words hold for 2 by 3
        // as for 1 by 4, so the copies are not written out one by one.
        EXPECT_EQ(f[0].code, 158) << c.what;
        EXPECT_EQ(f[0].words, 31) << c.what;
    }
}

// Libraries written by gdspy: every structure converted into its own part,
// its array references each one figure of the array element.
class GdsLibraryStructures : public GdsStructure {
protected:
    // refRecords counts single and array references together and arefRecords the arrays alone.
    // references and arrays split the figures in the same way, so each pair can be compared
    // directly.
    struct Converted {
        int32_t figures = 0, references = 0, arrays = 0, refRecords = 0, arefRecords = 0;
    };
    std::map<std::string, Converted> convertAll(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        image.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        const int32_t size = static_cast<int32_t>(image.size());
        std::vector<int32_t> table(4096);
        int32_t total = 0, top = 0, structures = 0;
        EXPECT_EQ(blStructTable(image.data(), size, table.data(), 4096, &total, &top, &structures), 0) << path;
        // Every structure's part first: references find their part by name.
        std::vector<std::pair<std::string, int32_t>> starts;
        // Entries vary in length: the word at offset 1 is the step to the next entry, and the one
        // at offset 4 is the position of the structure's name record. Reading that record moves
        // pos past it, to the start bliCrC expects.
        for (int32_t e = 0; e < total; e += table[size_t(e) + 1]) {
            int32_t pos = table[size_t(e) + 4], type = 0, kind = 0, count = 0, length = 0, values[1];
            const char* text = nullptr;
            EXPECT_EQ(blRecRead(image.data(), size, &pos, &type, &kind, values, 1, &count, &text, &length), 0);
            const std::string name(text, size_t(length));
            sxftest::g_names.parts[{0, name}] = sxftest::newNamesRecord();
            starts.emplace_back(name, pos);
        }
        std::map<std::string, Converted> out;
        for (const auto& [name, start] : starts) {
            Converted& c = out[name];
            // The AREF records up to the structure's end, counted on the raw records.
            for (int32_t pos = start;;) {
                int32_t type = 0, kind = 0, count = 0, length = 0, values[1];
                const char* text = nullptr;
                int32_t at = pos;
                const int32_t r = blRecRead(image.data(), size, &pos, &type, &kind, values, 1, &count, &text, &length);
                // values has room for one number, so a longer record is reported with 5. Its first
                // two bytes give the whole length, header included, high byte first: a five-point
                // coordinate record starts 00 2C, and the next record is 44 bytes on.
                if (r == 5) {  // too many values for the probe: step over the record
                    pos = at + ((image[size_t(at)] << 8) | image[size_t(at) + 1]);
                    type = image[size_t(at) + 2];
                } else if (r != 0) {
                    break;
                }
                if (type == 7) break;
                if (type == 10 || type == 11) ++c.refRecords;
                if (type == 11) ++c.arefRecords;
            }
            const int32_t part = sxftest::g_names.parts[{0, name}];
            EXPECT_EQ(bliCrC(image.data(), size, start, part), 0) << name;
            for (const auto& f : figuresOfPart(part)) {
                ++c.figures;
                if (f.code == 100 || f.code == 158) ++c.references;
                if (f.code == 158) ++c.arrays;
            }
        }
        return out;
    }
};

TEST_F(GdsLibraryStructures, PhotonicsArraysBecomeFigures)
{
    auto parts = convertAll(std::string(KV_TEST_DATA) + "/gds/photonics.gds");
    ASSERT_EQ(parts.size(), 7u);
    int32_t arrays = 0;
    for (const auto& [name, c] : parts) {
        // The expected counts come from the raw records of the same structure, so a dropped or
        // doubled reference shows under its name.
        EXPECT_EQ(c.arrays, c.arefRecords) << name;
        EXPECT_EQ(c.references, c.refRecords) << name;
        arrays += c.arrays;
    }
    // Without this, a library read as having no arrays would pass the comparisons above with 0 on
    // both sides.
    EXPECT_GT(arrays, 0);
    EXPECT_EQ(parts["Negative"].references, 10);
    EXPECT_EQ(parts["Negative"].arrays, 2);
    EXPECT_EQ(parts["Negative"].figures, 11);  // the 8 paths gathered on their layer
    EXPECT_EQ(parts["Positive"].figures, 3);
    // Indexing the map with a missing name adds an entry of zeros, so an absent structure fails
    // the count of 1.
    for (const char* one : {"NRing", "NGrat", "NTaper", "PGrat", "PTaper"}) EXPECT_EQ(parts[one].figures, 1) << one;
}

TEST_F(GdsLibraryStructures, AbcArrayInBBecomesAFigure)
{
    std::string python;
    for (const char* candidate : {"/usr/bin/python3", "python3"})
        if (std::system((std::string(candidate) + " -c 'import gdspy' >/dev/null 2>&1").c_str()) == 0) {
            python = candidate;
            break;
        }
    // The library is generated while the test runs, so a machine where no candidate can import
    // gdspy skips the test instead of failing it.
    if (python.empty()) GTEST_SKIP() << "python3-gdspy is not installed (scripts/install-deps)";
    const std::string out = testing::TempDir() + "abc-structures.gds";
    ASSERT_EQ(std::system((python + " " + KV_TEST_DATA + "/gds/abc.py " + out).c_str()), 0);
    auto parts = convertAll(out);
    ASSERT_EQ(parts.size(), 3u);
    // Two of the four figures are references, as checked below; the other two hold the structure's
    // own elements.
    EXPECT_EQ(parts["A"].figures, 4);
    EXPECT_EQ(parts["B"].figures, 3);
    EXPECT_EQ(parts["B"].arrays, 1);
    EXPECT_EQ(parts["A"].references, 2);
    EXPECT_EQ(parts["C"].figures, 1);
    EXPECT_EQ(blStatusGet(), 0);
}
