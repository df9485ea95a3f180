// GDSII records, the structure table and its listing: libraries of the
// tests' own writer, gdspy's documentation samples and a library written by
// gdspy at test time.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "gdswriter.h"
#include "hlwad/stacks.h"
#include "hlwad/takes.h"
#include "hlwaz/status.h"
#include "sxf/gdsread.h"

namespace {

using gdstest::Gds;

std::vector<unsigned char> load(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string sample(const char* name) { return std::string(KV_TEST_DATA) + "/gds/" + name; }

// The names of the structures behind rows or entries, read from the image.
std::string nameAt(const std::vector<unsigned char>& image, const std::vector<int32_t>& table, int32_t entry)
{
    // Word 4 of an entry is the image offset of its name record, and the record is decoded again
    // from there. A name gives text and no values, so one word of value space is enough.
    const int32_t at = table[entry + 4];
    int32_t pos = at, type = 0, kind = 0, count = 0, length = 0;
    const char* text = nullptr;
    int32_t values[1];
    EXPECT_EQ(blRecRead(image.data(), static_cast<int32_t>(image.size()), &pos, &type, &kind, values, 1, &count, &text,
                        &length),
              0);
    return std::string(text, static_cast<size_t>(length));
}

// Holds a library image and what is derived from it. build must run first, since it fills the
// table and top that topNames and walk read; walk in turn fills the three row arrays and the row
// count that listing prints.
struct Library {
    std::vector<unsigned char> image;
    std::vector<int32_t> table;
    int32_t total = 0, top = 0, structures = 0;
    std::vector<int32_t> depth, uses, offsets;
    int32_t rows = 0;

    int32_t build(int32_t capacity = 4096)
    {
        table.assign(static_cast<size_t>(capacity), -1);
        const int32_t r = blStructTable(image.data(), static_cast<int64_t>(image.size()), table.data(), capacity,
                                        &total, &top, &structures);
        return r;
    }
    int32_t walk(int32_t capacity)
    {
        // One row more than the walk is told about; it has to keep its -1 when the capacity runs
        // out.
        depth.assign(static_cast<size_t>(capacity) + 1, -1);
        uses = depth;
        offsets = depth;
        return blStructWalk(table.data(), top, depth.data(), uses.data(), offsets.data(), capacity, &rows);
    }
    std::vector<std::string> topNames() const
    {
        std::vector<std::string> names;
        // Word 1 of an entry is its length in words, so adding it leads to the next entry, until
        // the top entries end at word top.
        for (int32_t e = 0; e < top; e += table[e + 1]) names.push_back(nameAt(image, table, e));
        return names;
    }
    // "name" or "name (uses)" per row, indented two blanks a level.
    std::vector<std::string> listing() const
    {
        std::vector<std::string> out;
        for (int32_t r = 0; r < rows; ++r) {
            std::string line(static_cast<size_t>(2 * (depth[r] - 1)), ' ');
            line += nameAt(image, table, offsets[r]);
            if (uses[r]) line += " (" + std::to_string(uses[r]) + ")";
            out.push_back(line);
        }
        return out;
    }
};

struct Read {
    int32_t result, pos, type, kind, count, length;
    std::vector<int32_t> values;
    std::string text;
};

// Reads the first record of g from position 0. The value array has four words more than the stated
// capacity and is filled with a fixed pattern that shows which words were written. A size below 0
// stands for the full length; other sizes let a test cut the data short.
Read readOne(const Gds& g, int32_t capacity = 16, int32_t size = -1)
{
    Read r{};
    r.values.assign(static_cast<size_t>(capacity) + 4, 0x5A5A5A5A);
    const char* text = nullptr;
    r.result = blRecRead(g.data(), size < 0 ? g.size() : size, &r.pos, &r.type, &r.kind, r.values.data(), capacity,
                         &r.count, &text, &r.length);
    if (text) r.text.assign(text, static_cast<size_t>(r.length));
    return r;
}

// The first byte holds the sign bit and a power of 16 with 64 added, the other seven a fraction.
// For 1.0 the byte 0x41 gives 16^1 and 0x10 gives 16/256, and their product is 1; 0x40 with 0x80
// gives 128/256 * 16^0 = 0.5. With the top bit set, as in 0xC1, the value is negative.
TEST(GdsReal8, DecodesExcess64BaseSixteen)
{
    struct Case {
        unsigned char bytes[8];
        double value;
    } cases[] = {
        {{0x41, 0x10, 0, 0, 0, 0, 0, 0}, 1.0},
        {{0xC1, 0x10, 0, 0, 0, 0, 0, 0}, -1.0},
        {{0x3E, 0x41, 0x89, 0x37, 0x4B, 0xC6, 0xA7, 0xEF}, 0.001},
        {{0, 0, 0, 0, 0, 0, 0, 0}, 0.0},
        {{0x42, 0x64, 0, 0, 0, 0, 0, 0}, 100.0},  // 0x64 / 256 * 16^2
        {{0x40, 0x80, 0, 0, 0, 0, 0, 0}, 0.5},
    };
    for (const auto& c : cases) EXPECT_NEAR(blReal8(c.bytes), c.value, 1e-15) << c.value;
}

TEST(GdsIntegers, BigEndianSignedAndUnsigned)
{
    const unsigned char minus1[] = {0xFF, 0xFF, 0xFF, 0xFF};
    const unsigned char big[] = {0x12, 0x34, 0x56, 0x78};
    EXPECT_EQ(blInt32(minus1), -1);
    EXPECT_EQ(blInt32(big), 0x12345678);
    // blInt16 looks at the first two bytes of the four; the same two bytes read as 65535 through
    // blUint16.
    EXPECT_EQ(blInt16(minus1), -1);
    EXPECT_EQ(blInt16(big), 0x1234);
    EXPECT_EQ(blUint16(minus1), 65535u);
    const unsigned char low[] = {0x80, 0x00};
    EXPECT_EQ(blInt16(low), -32768);
    EXPECT_EQ(blUint16(low), 32768u);
}

TEST(GdsRecRead, DecodesByDataType)
{
    {  // no data: type only
        Read r = readOne(Gds().none(8));
        EXPECT_EQ(r.result, 0);
        EXPECT_EQ(r.type, 8);
        EXPECT_EQ(r.kind, kGdsNoValues);
        EXPECT_EQ(r.count, 0);
        EXPECT_EQ(r.pos, 4);
    }
    {  // XY of three points: six ints, negatives kept
        Read r = readOne(Gds().i32(16, {1, -2, 300000, 4, -5, 6}));
        ASSERT_EQ(r.result, 0);
        EXPECT_EQ(r.kind, kGdsInts);
        ASSERT_EQ(r.count, 6);
        EXPECT_EQ(std::vector<int32_t>(r.values.begin(), r.values.begin() + 6),
                  (std::vector<int32_t>{1, -2, 300000, 4, -5, 6}));
        EXPECT_EQ(r.pos, 28);
    }
    {  // two-byte integers sign extended
        Read r = readOne(Gds().i16(19, {-3, 7}));
        EXPECT_EQ(r.kind, kGdsInts);
        EXPECT_EQ(r.count, 2);
        EXPECT_EQ(r.values[0], -3);
        EXPECT_EQ(r.values[1], 7);
    }
    {  // one eight-byte real: two words holding a double
        Read r = readOne(Gds().r8(27, {2.5}));
        EXPECT_EQ(r.kind, kGdsReals);
        // count is in 32-bit words here, so one real counts 2.
        ASSERT_EQ(r.count, 2);
        double v = 0;
        std::memcpy(&v, r.values.data(), sizeof v);
        EXPECT_DOUBLE_EQ(v, 2.5);
    }
    {  // four-byte reals are not decoded
        // The record is skipped rather than refused: the position moves over all 8 bytes while the
        // value array keeps its pattern.
        Read r = readOne(Gds().raw(27, 4, {0x41, 0x10, 0, 0}));
        EXPECT_EQ(r.result, 0);
        EXPECT_EQ(r.kind, kGdsNoValues);
        EXPECT_EQ(r.count, 0);
        EXPECT_EQ(r.values[0], 0x5A5A5A5A);
        EXPECT_EQ(r.pos, 8);
    }
    {  // bit arrays byte for byte, first byte lowest
        Read r = readOne(Gds().raw(26, 1, {0x80, 0x06}));
        EXPECT_EQ(r.kind, kGdsNoValues);
        // For bit arrays count is in bytes: 2, although both fit into one word.
        EXPECT_EQ(r.count, 2);
        const auto* b = reinterpret_cast<const unsigned char*>(r.values.data());
        EXPECT_EQ(b[0], 0x80);
        EXPECT_EQ(b[1], 0x06);
    }
    {  // ASCII: cut at its NUL, trailing blanks dropped, pointing into the image
        Gds g;
        g.raw(25, 6, {'a', 'b', ' ', ' ', 0, 'z'});
        Read r = readOne(g);
        EXPECT_EQ(r.kind, kGdsText);
        EXPECT_EQ(r.text, "ab");
        EXPECT_EQ(r.count, 0);
    }
    {  // a type byte above 127 reads as a negative type
        // 0xF0 is 240, and as a signed byte that is 240 - 256 = -16. Code that compares types has
        // to expect this.
        Read r = readOne(Gds().none(0xF0));
        EXPECT_EQ(r.type, -16);
    }
}

TEST(GdsRecRead, OverflowMovesByTheHeaderAndDamageIsRefused)
{
    Gds xy;
    xy.i32(16, {1, 2, 3, 4, 5, 6});
    Read r = readOne(xy, 5);
    EXPECT_EQ(r.result, 5);
    EXPECT_EQ(azerr, 5);
    // On overflow the position moves by the 4 header bytes and not by the record's 28, so a caller
    // that simply went on reading would land in the data.
    EXPECT_EQ(r.pos, 4);
    EXPECT_EQ(readOne(xy, 6).result, 0);
    EXPECT_EQ(readOne(Gds().raw(26, 1, {1, 2, 3, 4, 5}), 1).result, 5);
    EXPECT_EQ(readOne(Gds().r8(27, {1.0, 2.0}), 3).result, 5);

    // Damage gives 12 and leaves the position at the bad record. A length counts its own 4 header
    // bytes, so 0 and 2 are impossible, and in the third case the header claims 12 bytes where 8
    // exist.
    struct Case {
        const char* what;
        std::vector<unsigned char> bytes;
        int32_t size;
    } damaged[] = {
        {"length below 4", {0x00, 0x02, 0x08, 0x00}, 4},
        {"length 0", {0x00, 0x00, 0x08, 0x00}, 4},
        {"runs past the end", {0x00, 0x0C, 0x10, 0x03, 0, 0, 0, 1}, 8},
        {"header cut", {0x00, 0x04, 0x08}, 3},
        {"empty", {}, 0},
    };
    for (const auto& c : damaged) {
        Gds g;
        g.bytes = c.bytes;
        Read d = readOne(g, 16, c.size);
        EXPECT_EQ(d.result, 12) << c.what;
        EXPECT_EQ(d.pos, 0) << c.what;
    }
}

TEST(GdsStructTable, TopEntriesFirstWithCountedReferences)
{
    // T references B three times (twice by arrays) and C once; B and C
    // have none. File order C, B, T.
    Library lib;
    Gds g;
    g.header()
        .begin("C")
        .box(1, 0, 0, 1, 1)
        .end()
        .begin("B")
        .end()
        .begin("T")
        .sref("B")
        .aref("B", 2, 2)
        .sref("C")
        .aref("B", 1, 3)
        .sref("nowhere")
        .end()
        .endlib();
    lib.image = g.bytes;
    ASSERT_EQ(lib.build(), 0);
    EXPECT_EQ(lib.structures, 3);
    EXPECT_EQ(lib.top, 13);
    EXPECT_EQ(lib.total, 23);
    // T: head, name item, B (count 3) at 13, C (count 1) at 18.
    const int32_t tNameAt = lib.table[4];
    // An entry opens with 5 and its length, followed by 6, 3 and the offset of the name. Each
    // referenced structure adds 10, 4, the index of its entry and the number of references. T has
    // two of them, 5 + 4 + 4 = 13 words: index 18 is B, used 3 times, and index 13 is C, used
    // once. An array counts as one reference whatever its columns and rows, and the unknown name
    // nowhere adds nothing.
    EXPECT_EQ(std::vector<int32_t>(lib.table.begin(), lib.table.begin() + 23),
              (std::vector<int32_t>{5, 13, 6, 3, tNameAt,       10, 4, 18, 3, 10, 4, 13, 1,  //
                                    5, 5,  6, 3, lib.table[17],                              //
                                    5, 5,  6, 3, lib.table[22]}));
    EXPECT_EQ(nameAt(lib.image, lib.table, 0), "T");
    EXPECT_EQ(nameAt(lib.image, lib.table, 13), "C");
    EXPECT_EQ(nameAt(lib.image, lib.table, 18), "B");
    EXPECT_EQ(lib.table[23], -1);  // nothing written past the table

    ASSERT_EQ(lib.walk(lib.total), 0);
    EXPECT_EQ(lib.listing(), (std::vector<std::string>{"T", "  B (3)", "  C (1)"}));
}

TEST(GdsStructTable, NamesMatchOnTheWholeRecordAndTheFirstStructureWins)
{
    Library lib;
    Gds g;
    g.header().begin("A").end().begin("A").box(2, 0, 0, 1, 1).end();
    g.begin("AB").end();
    // "A" without its padding byte is a different record.
    g.begin("T").sref("A").none(10).raw(18, 6, {'A'}).i32(16, {0, 0}).none(17).sref("AB").end().endlib();
    lib.image = g.bytes;
    ASSERT_EQ(lib.build(), 0);
    EXPECT_EQ(lib.structures, 4);
    // Top: the second A (never reached by a name) and T.
    EXPECT_EQ(lib.topNames(), (std::vector<std::string>{"A", "T"}));
    ASSERT_EQ(lib.walk(lib.total), 0);
    // The unpadded name finds no structure, so A shows 1 use and not 2.
    EXPECT_EQ(lib.listing(), (std::vector<std::string>{"A", "T", "  A (1)", "  AB (1)"}));
    // The second top row is the second A, the listed child the first.
    EXPECT_LT(lib.table[lib.offsets[2] + 4], lib.table[lib.offsets[0] + 4]);
}

TEST(GdsStructWalk, CyclesFailAndRingsHaveNoTop)
{
    {  // A references itself; T references A
        Library lib;
        Gds g;
        g.header().begin("A").sref("A").end().begin("T").sref("A").end().endlib();
        lib.image = g.bytes;
        ASSERT_EQ(lib.build(), 0);
        EXPECT_EQ(lib.topNames(), (std::vector<std::string>{"T"}));
        // T leads to A and A to itself, so rows would go on without end. The capacity stops the
        // walk: it returns 1 with the arrays full.
        EXPECT_EQ(lib.walk(lib.total), 1);
        EXPECT_EQ(azerr, 1);
        EXPECT_EQ(lib.rows, lib.total);
        EXPECT_EQ(lib.depth[static_cast<size_t>(lib.total)], -1);  // nothing past the capacity
    }
    {  // A and B only, each referencing the other
        Library lib;
        Gds g;
        g.header().begin("A").sref("B").end().begin("B").sref("A").end().endlib();
        lib.image = g.bytes;
        ASSERT_EQ(lib.build(), 0);
        EXPECT_EQ(lib.structures, 2);
        // Both are referenced, so neither is a top and the walk has nothing to start from; it
        // succeeds with no rows. The 18 words are two entries of 5 + 4.
        EXPECT_EQ(lib.top, 0);
        EXPECT_EQ(lib.total, 18);
        EXPECT_EQ(lib.walk(lib.total), 0);
        EXPECT_EQ(lib.rows, 0);
    }
    {  // a deep chain is walked without recursion
        Library lib;
        Gds g;
        g.header();
        const int n = 20000;
        for (int i = 0; i < n; ++i) {
            g.begin("S" + std::to_string(i));
            if (i + 1 < n) g.sref("S" + std::to_string(i + 1));
            g.end();
        }
        g.endlib();
        lib.image = g.bytes;
        // 19999 entries of 9 words and a last one of 5 need 179996 words, which fits in 200000.
        ASSERT_EQ(lib.build(200000), 0);
        ASSERT_EQ(lib.walk(lib.total), 0);
        EXPECT_EQ(lib.rows, n);
        EXPECT_EQ(lib.depth[n - 1], n);
        EXPECT_EQ(lib.walk(n - 1), 1);
    }
}

TEST(GdsStructTable, DamagedFramingIsRefused)
{
    Gds good;
    good.header().begin("A").box(1, 0, 0, 1, 1).end().endlib();
    // The end records of structure and library take 4 bytes each: taking off 7 leaves one byte of
    // the former, and taking off 12 also removes the last 4 bytes of the box.
    struct Case {
        const char* what;
        std::vector<unsigned char> bytes;
    } cases[] = {
        {"cut inside a structure", {good.bytes.begin(), good.bytes.end() - 12}},
        {"cut inside a record", {good.bytes.begin(), good.bytes.end() - 7}},
        {"ended at a record boundary in a structure", Gds().header().begin("A").bytes},
        {"zero length", Gds().header().raw(5, 2, {}).bytes},
        {"no name", Gds().header().i16(5, {1}).end().endlib().bytes},
        {"length 2",
         [] {
             Gds g;
             g.header();
             g.bytes.insert(g.bytes.end(), {0, 2, 5, 2});
             return g.bytes;
         }()},
    };
    for (const auto& c : cases) {
        Library lib;
        lib.image = c.bytes;
        EXPECT_EQ(lib.build(), 12) << c.what;
        EXPECT_EQ(lib.structures, 0) << c.what;
    }
    // Bytes after ENDLIB are never read.
    Library padded;
    padded.image = good.bytes;
    padded.image.insert(padded.image.end(), 3, 0);
    EXPECT_EQ(padded.build(), 0);
    EXPECT_EQ(padded.structures, 1);
}

TEST(GdsStructTable, GrowsIntoTheWorkLevelOrFailsWith10)
{
    Gds g;
    g.header().begin("C").end().begin("T").sref("C").end().endlib();
    const std::vector<unsigned char> image = g.bytes;
    int32_t total = 0, top = 0, n = 0;
    m_adinit();
    m_adowbn("gdstab");
    int32_t* table = nullptr;
    ASSERT_EQ(m_adgwbl(4, &table), 0);
    // The table needs 14 words, 9 for T and 5 for C, and has been given 4. It is the last take on
    // the work level, so it can grow in place.
    ASSERT_EQ(blStructTable(image.data(), static_cast<int64_t>(image.size()), table, 4, &total, &top, &n), 0);
    EXPECT_EQ(total, 14);
    EXPECT_EQ(table[9], 5);  // C's head, past the first take
    // Another take behind the table: it can no longer grow in place.
    int32_t* after = nullptr;
    ASSERT_EQ(m_adgwbl(1, &after), 0);
    int32_t* small = nullptr;
    ASSERT_EQ(m_adgwbl(4, &small), 0);
    // A local array is not on the work level, so nothing can be added behind its four words and
    // the result is 10.
    int32_t other[4] = {};
    EXPECT_EQ(blStructTable(image.data(), static_cast<int64_t>(image.size()), other, 4, &total, &top, &n), 10);
    EXPECT_EQ(azerr, 10);
    m_adcwbn("gdstab");
}

TEST(GdsSamples, TablesAndListingsOfGdspyLibraries)
{
    // The totals follow from the listing: 5 words for each structure and 4 for each structure it
    // references. In photonics.gds 7 * 5 + 5 * 4 is 55, and the two tops take 5 + 3 * 4 and 5 + 2
    // * 4, together 30.
    struct Case {
        const char* file;
        int32_t structures, total, top;
        std::vector<std::string> tops, rows;
    } cases[] = {
        {"photonics.gds",
         7,
         55,
         30,
         {"Negative", "Positive"},
         {"Negative", "  NRing (8)", "  NTaper (1)", "  NGrat (1)", "Positive", "  PTaper (1)", "  PGrat (1)"}},
        {"fonts.gds", 1, 5, 5, {"TXT"}, {"TXT"}},
    };
    for (const auto& c : cases) {
        Library lib;
        lib.image = load(sample(c.file));
        ASSERT_FALSE(lib.image.empty()) << c.file;
        ASSERT_EQ(lib.build(), 0) << c.file;
        EXPECT_EQ(lib.structures, c.structures) << c.file;
        EXPECT_EQ(lib.total, c.total) << c.file;
        EXPECT_EQ(lib.top, c.top) << c.file;
        EXPECT_EQ(lib.topNames(), c.tops) << c.file;
        ASSERT_EQ(lib.walk(lib.total), 0) << c.file;
        EXPECT_EQ(lib.listing(), c.rows) << c.file;
    }
}

TEST(GdsSamples, LibraryWrittenByGdspy)
{
    // The Debian interpreter carries python3-gdspy; another python3 may come first on the path.
    std::string python;
    // system returns 0 when the import succeeds, and the first interpreter that can load gdspy is
    // taken. With none the test is skipped, not failed.
    for (const char* candidate : {"/usr/bin/python3", "python3"})
        if (std::system((std::string(candidate) + " -c 'import gdspy' >/dev/null 2>&1").c_str()) == 0) {
            python = candidate;
            break;
        }
    if (python.empty()) GTEST_SKIP() << "python3-gdspy is not installed (scripts/install-deps)";
    const std::string out = testing::TempDir() + "abc.gds";
    const std::string cmd = python + " " + sample("abc.py") + " " + out;
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    Library lib;
    lib.image = load(out);
    ASSERT_EQ(lib.build(), 0);
    EXPECT_EQ(lib.structures, 3);
    // Three structures of 5 words and two references of 4. The references are A to C and B to C,
    // so the tops take 9 words each, 18 together, and C the last 5.
    EXPECT_EQ(lib.total, 23);
    EXPECT_EQ(lib.top, 18);
    ASSERT_EQ(lib.walk(lib.total), 0);
    EXPECT_EQ(lib.listing(), (std::vector<std::string>{"A", "  C (2)", "B", "  C (1)"}));
}

}  // namespace
