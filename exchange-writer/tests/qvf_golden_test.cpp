// Golden files: one call of every builder (and records without a builder
// handed over as they are) written to a QVB file, a QVT file in Shift-JIS, a
// QVT file in UTF-8 and memory, compared byte for byte with fixtures worked
// out by hand from the record layouts (tests/data/control-records.*).
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "hlwcn/qvf.h"
#include "hlwcn/qvfbuild.h"
#include "kvtest/tempdir.h"

namespace {

// Runs a fixed series of builder calls into each kind of sink and compares the whole result, byte
// for byte, with stored fixtures. The same series serves the binary file, both text encodings and
// the memory block, so the order of its calls is the order of records in the fixtures, and a
// changed, added or moved call needs all of them changed. Each test starts an output, writes, and
// ends it before it compares. A second stream, read from a fixture, is handed over record by
// record to cover element records without builders.
std::string fixture(const char* name)
{
    std::string path = KV_TEST_DATA;
    path.append("/").append(name);
    return kvtest::readFile(path);
}

// 8-byte words laid out by the test: a head, int pairs, doubles.
struct GoldenWords {
    std::vector<uint64_t> w;
    // The count is the number of words that follow the head, not including it. It is not worked
    // out from what is appended, so the caller must keep the two in step.
    GoldenWords& head(int32_t code, int32_t count) { return pair(code, count); }
    GoldenWords& pair(int32_t a, int32_t b)
    {
        w.push_back(static_cast<uint32_t>(a) | (static_cast<uint64_t>(static_cast<uint32_t>(b)) << 32));
        return *this;
    }
    GoldenWords& real(double v)
    {
        // The bit pattern is copied, not the value converted: 1.5 has to arrive as the eight bytes
        // of the double.
        uint64_t bits;
        std::memcpy(&bits, &v, 8);
        w.push_back(bits);
        return *this;
    }
    GoldenWords& reals(std::initializer_list<double> vs)
    {
        for (double v : vs) real(v);
        return *this;
    }
    GoldenWords& append(const GoldenWords& o)
    {
        w.insert(w.end(), o.w.begin(), o.w.end());
        return *this;
    }
    int32_t size() const { return static_cast<int32_t>(w.size()); }
};

// Three words in all: a head of count 2 and its two doubles.
GoldenWords point2() { return GoldenWords().head(10002, 2).reals({1.5, -2}); }

// Caller memory for an in-place builder: free words, then the data.
struct InPlace {
    // Starts as zeros, so the bytes behind data that ends within a word have a known value. That
    // matters where a builder passes the caller's last half on as it is, since the output is
    // compared byte for byte.
    std::vector<uint64_t> mem;
    int free;
    // Bytes are rounded up to whole words: three 4-byte numbers are 12 bytes, (12 + 7) / 8 = 2
    // words, the last half staying zero. The number of free words must match the builder, which
    // writes its head and fixed words directly in front of the data.
    InPlace(int freeWords, const void* data, size_t bytes)
        : mem(static_cast<size_t>(freeWords) + (bytes + 7) / 8, 0), free(freeWords)
    {
        std::memcpy(mem.data() + freeWords, data, bytes);
    }
    void* data() { return mem.data() + free; }
};

// Needs an output that has already been started and leaves ending it to the caller. A failed
// ASSERT returns from this function only, so the calling test goes on to its own comparison, which
// then fails too.
void writeEveryRecord()
{
    // A zero triple followed by three unit triples, twelve doubles in all.
    const double system[12] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1};
    const int32_t members[3] = {11, 12, 13};
    ASSERT_EQ(m_cdover(5), 0);
    // The apostrophe in the name makes the fixtures fix how each output form writes one; "Obj'1"
    // further down does the same for another record.
    ASSERT_EQ(m_cdogrc(7, "G1'x", 4, 3000.5, system, members, 3), 0);
    ASSERT_EQ(m_cdogrs("G1", 2), 0);
    GoldenWords p = point2();
    ASSERT_EQ(m_cdoskc("LN", 2, p.w.data(), p.size(), 4), 0);
    ASSERT_EQ(m_cdosks("LN", 2, 4), 0);
    GoldenWords line = GoldenWords().head(5, 6).reals({0, 0, 0, 1, 1, 1});
    ASSERT_EQ(m_cdolyc(line.w.data(), line.size(), 9), 0);
    ASSERT_EQ(m_cdolys(9), 0);
    GoldenWords circle = GoldenWords().head(10010, 6).reals({1, 0, 0, 0, 1, 0.01});
    InPlace dat(2, circle.w.data(), circle.w.size() * 8);
    ASSERT_EQ(m_cdodat(dat.data(), circle.size(), 21, 0), 0);
    InPlace kai(2, p.w.data(), p.w.size() * 8);
    ASSERT_EQ(m_cdokai(22, kai.data()), 0);
    ASSERT_EQ(m_cdotex("tex.bmp", 7, "Wood", 4, 30), 0);
    ASSERT_EQ(m_cdobks("CLS", 3), 0);
    ASSERT_EQ(m_cdobuc("Part1", 5, 40), 0);
    ASSERT_EQ(m_cdobux(40, 21), 0);
    GoldenWords attr = GoldenWords().head(70, 1).pair(3, 0);
    // Three free words: the head, the fixed word, and one word for "Brick". The name lies in front
    // of the data, so a name of more than 8 bytes would need more room here.
    InPlace txz(3, attr.w.data(), attr.w.size() * 8);
    ASSERT_EQ(m_cdotxz(31, "Brick", 5, txz.data()), 0);
    ASSERT_EQ(m_cdomem(50, 2, "Item", 4), 0);
    ASSERT_EQ(m_cdodbs("memo.db", 7), 0);
    // Plain data without a head of its own: one word of two numbers and three doubles, so a size
    // of 4 is passed.
    GoldenWords move = GoldenWords().pair(1, 2).reals({3, 4, 5});
    InPlace jmv(2, move.w.data(), move.w.size() * 8);
    ASSERT_EQ(m_cdojmv(21, 60, jmv.data(), move.size()), 0);
    const int32_t entry[4] = {5, 6, 1, 2};
    // Four numbers fill their two words completely; the three-number lists below cover the case
    // with a spare half.
    InPlace zst(3, entry, sizeof entry);
    ASSERT_EQ(m_cdozst(21, 100, 200, static_cast<int32_t*>(zst.data()), 4), 0);
    ASSERT_EQ(m_cdoskd("Schema", 6), 0);
    ASSERT_EQ(m_cdodim(2), 0);
    ASSERT_EQ(m_cdobpst(40, 1, 3, "W", 1), 0);
    ASSERT_EQ(m_cdobzpst(40, 61, 62, 1, 3), 0);
    const int32_t three[3] = {1, 2, 3};
    // The free words differ with the fixed part of the record: four here, where the set further
    // down needs two.
    InPlace opd(4, three, sizeof three);
    ASSERT_EQ(m_cdoopd(21, 70, 71, 72, static_cast<int32_t*>(opd.data()), 3), 0);
    ASSERT_EQ(m_cdoop("Opt", 3, 80), 0);
    ASSERT_EQ(m_cdoopk(80, "Key", 3, 81), 0);
    ASSERT_EQ(m_cdosgc(90, "Sheets", 6), 0);
    ASSERT_EQ(m_cdosg(21, 90), 0);
    const int32_t synonym[3] = {7, 4, 99};
    InPlace szk(3, synonym, sizeof synonym);
    ASSERT_EQ(m_cdoszk(21, 5, static_cast<int32_t*>(szk.data()), 3), 0);
    ASSERT_EQ(m_cdomems(51, 1, 8, "Sub", 3), 0);
    ASSERT_EQ(m_cdobstart("Part1", 5, 40), 0);
    ASSERT_EQ(m_cdobend("Part1", 5, 40), 0);
    const int32_t set[3] = {21, 22, 23};
    InPlace uni(2, set, sizeof set);
    ASSERT_EQ(m_cdoUnion(95, static_cast<int32_t*>(uni.data()), 3), 0);
    ASSERT_EQ(m_cdoopcur(80, 81), 0);
    // Five bytes take one word, whose last three bytes stay zero; the length passed is still the
    // true 5.
    InPlace ifl(4, "hello", 5);
    ASSERT_EQ(m_cdoifl(96, "a.txt", 5, ifl.data(), 5), 0);
    ASSERT_EQ(m_cdoinf(10, 77), 0);
    ASSERT_EQ(m_cdol(21, 1, 22, 2), 0);
    InPlace zki(2, p.w.data(), p.w.size() * 8);
    ASSERT_EQ(m_cdozki(zki.data(), p.size(), 21), 0);
    ASSERT_EQ(m_cdoscd(21, 2, 300), 0);
    const int32_t data[3] = {5, 6, 7};
    InPlace pdn(3, data, sizeof data);
    ASSERT_EQ(m_cdopdn(21, 4, 3, static_cast<int32_t*>(pdn.data())), 0);
    ASSERT_EQ(m_cdoname("Obj'1", 5, 21), 0);
    ASSERT_EQ(m_cdopro(21, 1.5f), 0);
    ASSERT_EQ(m_cdocmt("note", 4), 0);
    // Four records in a single call, 2 + 2 + 3 + 1 = 8 words, which shows that the writer finds
    // the borders between records from their counts. The last has count 0 and is a complete record
    // of just its head.
    GoldenWords passing = GoldenWords().head(30034, 1).pair(1, 2).head(30101, 1).pair(5, 0);
    passing.head(30105, 2).pair(1, 2).pair(3, 4).head(30050, 0);
    ASSERT_EQ(m_cdoout(passing.w.data(), passing.size()), 0);
}

struct GoldenCase {
    const char* file;
    // Value for writer parameter 1 during this case; it selects UTF-8 for the text form.
    int32_t utf8;
    const char* expected;
};

TEST(QvfGolden, EveryRecordKindToFile)
{
    // The file name's ending picks the form, and the upper-case one shows that its case does not
    // matter.
    const GoldenCase cases[] = {
        {"stream.qvb", 0, "control-records.qvb"},
        {"stream.qvt", 0, "control-records.qvt"},
        {"stream.QVT", 1, "control-records-utf8.qvt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        kvtest::TempDir dir;
        const std::string path = dir.file(c.file);
        // Set before the output is started, so that the whole file is written with it.
        m_cdosparam(1, c.utf8);
        ASSERT_EQ(m_cdoini1(path.c_str(), static_cast<int32_t>(path.size())), 0);
        writeEveryRecord();
        // The file gets its final name only when the output ends, so reading it has to wait for
        // this call.
        EXPECT_EQ(m_cdotrm1(), 0);
        // The parameter outlives the output, so it is put back for the next case and for other
        // tests in the same process.
        m_cdosparam(1, 0);
        EXPECT_EQ(kvtest::readFile(path), fixture(c.expected));
    }
}

TEST(QvfGolden, EveryRecordKindToMemory)
{
    const std::string expected = fixture("control-records.qvb");
    // Four words more than the fixture needs: a slightly longer output then shows as a wrong count
    // instead of as a refused record.
    std::vector<uint64_t> block(expected.size() / 8 + 4, 0);
    ASSERT_EQ(m_cdoini2(block.data(), static_cast<int32_t>(block.size())), 0);
    writeEveryRecord();
    int32_t count = -1;
    EXPECT_EQ(m_cdotrm2(&count), 0);
    // Must hold before the bytes are compared, as the comparison runs over the fixture's full
    // length.
    ASSERT_EQ(static_cast<size_t>(count) * 8, expected.size());
    EXPECT_EQ(std::memcmp(block.data(), expected.data(), expected.size()), 0);
}

// Element records pass through the writer as they are; the text form shows
// each with its kind's name, brackets and nesting.
TEST(QvfGolden, ElementRecordsToFile)
{
    // Serves as input for both cases and, being passed through unchanged, also as the expected
    // binary file.
    const std::string stream = fixture("element-records.qvb");
    struct Case {
        const char* file;
        const char* expected;
    };
    const Case cases[] = {{"figure.qvb", "element-records.qvb"}, {"figure.qvt", "element-records.qvt"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        kvtest::TempDir dir;
        const std::string path = dir.file(c.file);
        ASSERT_EQ(m_cdoini1(path.c_str(), static_cast<int32_t>(path.size())), 0);
        // One top-level record per call, as an exporter hands them over.
        for (size_t pos = 0; pos < stream.size() / 8;) {
            int32_t count;
            // The count is the upper half of the head, 4 bytes into it. A head of (10002, 2) gives
            // 1 + 2 = 3 words, and the next record starts at pos + 3. Nested records lie within
            // their parent's count, so they are handed over with it and not on their own. A count
            // of 0 still moves on by one word.
            std::memcpy(&count, stream.data() + pos * 8 + 4, 4);
            const size_t words = 1 + static_cast<size_t>(count);
            ASSERT_EQ(m_cdoout(stream.data() + pos * 8, static_cast<int32_t>(words)), 0);
            pos += words;
        }
        EXPECT_EQ(m_cdotrm1(), 0);
        EXPECT_EQ(kvtest::readFile(path), fixture(c.expected));
    }
}

}  // namespace
