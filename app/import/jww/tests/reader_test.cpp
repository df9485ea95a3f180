// The JWW reader on files the test writer makes: strings, counts, class
// tags, widened bases, header items by version, and damage refused.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "file_fixture.h"
#include "hlwa4/fileio.h"
#include "jww/frame.h"
#include "jww/jwwread.h"
#include "materials/api.h"
#include "writer/jwwwriter.h"

namespace {

// The sink is a lambda without captures, so its target has to live at namespace scope. Each text
// is copied into a string and need not outlive the call that reported it.
std::vector<std::string> gMessages;

// The tests build bytes with the writer, open them as a file and read them back through the bjw
// functions, while each message the reader reports is collected in gMessages. SetUp empties that
// list, so a count of messages belongs to the running test alone.
class JwwReader : public jwwtest::FileTest {
protected:
    void SetUp() override
    {
        jwwtest::FileTest::SetUp();
        gMessages.clear();
        kv::jww::setMessageSink([](const char* t) { gMessages.emplace_back(t); });
    }
    void TearDown() override
    {
        // JwwLineTypes installs its own materials table, and taking it out here keeps it from
        // reaching later tests. For tests that installed none this is harmless.
        kv::lateTable<MaterialsApi>().install(nullptr);
        jwwtest::FileTest::TearDown();
    }
};

// Lengths grow in steps. One byte serves up to 254; 255 needs the mark FF and then 16 bits, FF 00.
// A count too big for 16 bits is marked FF FF and followed by 32 bits: 70000 is 0x00011170,
// written 70 11 01 00.
TEST_F(JwwReader, ArchiveStringsAndCounts)
{
    jwwtest::Bytes b;
    b.string(std::string(255, 'a'));
    b.string("");
    b.count(70000);
    EXPECT_EQ(b.data[0], 0xFF);
    EXPECT_EQ(b.data[1], 0xFF);
    EXPECT_EQ(b.data[2], 0x00);
    // Three bytes of length, 255 characters and the single zero byte of the empty string come
    // before the count, which thus starts at 259.
    const size_t countAt = 3 + 255 + 1;
    EXPECT_EQ(std::vector<unsigned char>(b.data.begin() + countAt, b.data.end()),
              (std::vector<unsigned char>{0xFF, 0xFF, 0x70, 0x11, 0x01, 0x00}));
    const int32_t f = open(b.data);
    char buffer[512];
    int32_t length = -1;
    EXPECT_EQ(bjwReadString(f, buffer, sizeof buffer, &length), 0);
    EXPECT_EQ(length, 255);
    EXPECT_EQ(std::string(buffer), std::string(255, 'a'));
    EXPECT_EQ(bjwReadString(f, buffer, sizeof buffer, &length), 0);
    EXPECT_EQ(length, 0);
    uint32_t count = 0;
    // The result is the number of bytes consumed, here the 2 of the mark and the 4 of the value.
    // At the end of the file it is -2 instead.
    EXPECT_EQ(bjwReadCount(f, &count), 6);
    EXPECT_EQ(count, 70000u);
    EXPECT_EQ(bjwReadCount(f, &count), -2);
}

TEST_F(JwwReader, StringsRefusedOrCut)
{
    struct Case {
        std::vector<unsigned char> bytes;
        const char* message;
    };
    // The letter in the message tells how far the read came: Ａ when even the first byte is
    // missing, Ｂ when the extended length is cut short or of an unsupported form, Ｃ when the
    // characters run out. The last string is complete in the file, but its 20 characters do not
    // fit the 8-byte buffer.
    const Case cases[] = {
        {{}, "ファイルの読込に失敗しました。（Ａ）"},
        {{0xFF, 0x01}, "ファイルの読込に失敗しました。（Ｂ）"},
        // The 32-bit length form and a wide string say which they are.
        {{0xFF, 0xFF, 0xFF, 1, 0, 0, 0, 'a'},
         "ファイルの読込に失敗しました。（Ｂ）65535バイト以上の文字列には対応していません。"},
        {{0xFF, 0xFE, 0xFF, 1, 'a', 0},
         "ファイルの読込に失敗しました。（Ｂ）文字列がUnicodeで書かれています。この形式のJWWファイルには対応していませ"
         "ん。"},
        {{5, 'a', 'b'}, "ファイルの読込に失敗しました。（Ｃ）"},
        {{20, 'a', 'a', 'a', 'a', 'a', 'a', 'a', 'a', 'a', 'a', 'a', 'a', 'a', 'a', 'a', 'a', 'a', 'a', 'a', 'a'},
         "ファイル読込用バッファのサイズが不足しています。"},
    };
    for (const Case& c : cases) {
        gMessages.clear();
        const int32_t f = open(c.bytes);
        char buffer[8];
        int32_t length = 0;
        EXPECT_EQ(bjwReadString(f, buffer, sizeof buffer, &length), 1) << c.message;
        // Exactly one message is expected, so a failure must not be reported again on its way out.
        ASSERT_EQ(gMessages.size(), 1u) << c.message;
        EXPECT_EQ(gMessages[0], c.message);
    }
}

struct Read {
    int32_t result, kind, subKind;
};

// The index is passed by pointer because it carries the reader's place in the archive numbering
// from record to record. A file starts at 0x7FFF, and the same variable must go into each
// following call.
Read next(int32_t f, uint32_t* index, std::vector<unsigned char>& body, int32_t kind = 0)
{
    int32_t sub = 0;
    const int32_t r = bjwReadRecord(f, &kind, &sub, index, body.data(), static_cast<int32_t>(body.size()));
    return {r, kind, sub};
}

TEST_F(JwwReader, ClassTagsFollowTheArchiveIndexes)
{
    jwwtest::Records r(700);
    r.line({}, 0, 0, 1, 1);
    r.line({}, 1, 1, 2, 2);
    // The first record introduces its class: mark, class version and name length take 2 bytes each
    // and the name 8. The 15 bytes of the base and four doubles follow, so the second tag starts
    // at 61.
    const size_t secondTag = 2 + 2 + 2 + 8 + 15 + 32;
    EXPECT_EQ(r.out.data[secondTag], 0x01);
    EXPECT_EQ(r.out.data[secondTag + 1], 0x80);
    r.point({}, 3, 4);
    const size_t third = secondTag + 2 + 15 + 32;
    EXPECT_EQ(r.out.data[third], 0xFF);
    r.point({}, 5, 6);
    // The last point takes 37 bytes, a tag of 2 and a body of 35, so counting back from the end
    // finds its tag, low byte first.
    EXPECT_EQ(r.out.data[r.out.data.size() - 37], 0x04);
    EXPECT_EQ(r.out.data[r.out.data.size() - 36], 0x80);
    r.line({}, 7, 8, 9, 9);
    const int32_t f = open(r.out.data);
    std::vector<unsigned char> body(32767);
    uint32_t index = 0x7FFF;
    for (int32_t kind : {1, 1, 3, 3, 1}) {
        const Read got = next(f, &index, body);
        EXPECT_EQ(got.result, 0);
        EXPECT_EQ(got.kind, kind);
    }
    // Seven numbers were used, two for classes and five for objects, counted on from the start
    // value: 0x7FFF + 7 = 0x8006.
    EXPECT_EQ(index, 0x8000u + 7 - 1);
    EXPECT_TRUE(gMessages.empty());
}

// With 40000 points the archive numbers outgrow the 15 bits that a short tag can hold, and both
// writer and reader must change to the long form at the same record. One step out of line would
// misread the next tag, which is why the loop stops at the first failure.
TEST_F(JwwReader, ManyRecordsCrossIntoTheWideTagSpace)
{
    jwwtest::Records r(700);
    for (int i = 0; i < 40000; ++i) r.point({}, i, 0);
    r.line({}, 0, 0, 1, 0);  // a class introduced past the 16-bit space
    r.line({}, 0, 0, 2, 0);
    const int32_t f = open(r.out.data);
    std::vector<unsigned char> body(32767);
    uint32_t index = 0x7FFF;
    int points = 0, lines = 0;
    for (int i = 0; i < 40002; ++i) {
        const Read got = next(f, &index, body);
        ASSERT_EQ(got.result, 0) << i;
        (got.kind == 3 ? points : lines)++;
    }
    EXPECT_EQ(points, 40000);
    EXPECT_EQ(lines, 2);
    // Past the change the index is kept with the top bit of 32 set, unlike the 0x8006 that a short
    // file ends with.
    EXPECT_GT(index, 0x80000000u);
}

// Older records lack the width field. The reader puts them into the same layout as newer ones,
// with 0 for the width, so code behind it needs one set of offsets only. The 9 given to the writer
// must therefore not come back.
TEST_F(JwwReader, NarrowBasesAreWidened)
{
    jwwtest::Records r(350);
    jwwtest::Base b;
    b.layer = 3;
    b.group = 2;
    b.width = 9;  // not written below 351
    r.line(b, 1, 2, 3, 4);
    // No header is read in this test, so the version that decides the record layout has to be set
    // by hand before the first record.
    bjwSetVersion(350);
    const int32_t f = open(r.out.data);
    std::vector<unsigned char> body(32767);
    uint32_t index = 0x7FFF;
    ASSERT_EQ(next(f, &index, body).result, 0);
    const JwwRecordBase base = bjwRecordBase(body.data());
    EXPECT_EQ(base.layer, 3);
    EXPECT_EQ(base.group, 2);
    EXPECT_EQ(base.width, 0);
    double x2 = 0;
    // The second x follows 15 bytes of base and two doubles, at 15 + 16 = 31. That offset is not
    // aligned for a double, hence the copy.
    std::memcpy(&x2, body.data() + 31, 8);
    EXPECT_EQ(x2, 3.0);
}

// For arcs a second number other than 1.0 adds 1 and the flag adds 2, giving 1 to 4. Solids have a
// sub-kind only with the curved line types: 101 gives 1, 2 and 3 for these values, 111 gives 14
// for the last, and an ordinary solid gives 0.
TEST_F(JwwReader, SubKindsOfArcsAndSolids)
{
    jwwtest::Records r(700);
    r.arc({}, 1.0, 0);
    r.arc({}, 0.5, 0);
    r.arc({}, 1.0, 1);
    r.arc({}, 0.5, 1);
    jwwtest::Base curved;
    curved.lineType = 101;
    r.solid(curved, 1.0, 0.0, 0);
    r.solid(curved, 2.0, 0.0, 0);
    r.solid(curved, 1.0, 5.0, 0);
    curved.lineType = 111;
    r.solid(curved, 2.0, 5.0, 0);
    r.solid({}, 1.0, 0.0, 0);
    const int32_t f = open(r.out.data);
    std::vector<unsigned char> body(32767);
    uint32_t index = 0x7FFF;
    for (int32_t sub : {1, 2, 3, 4, 1, 2, 3, 14, 0}) EXPECT_EQ(next(f, &index, body).subKind, sub);
}

TEST_F(JwwReader, DamagedRecordsFail)
{
    struct Case {
        const char* what;
        std::vector<unsigned char> bytes;
        const char* message;
    };
    jwwtest::Records unknown(700);
    unknown.out.u16(0xFFFF);
    unknown.out.u16(1);
    unknown.out.u16(8);
    unknown.out.text("CDataXyz");
    // The zeros supply enough bytes for a body, so the refusal comes from the unknown name and not
    // from the end of the file.
    unknown.out.zeros(60);
    jwwtest::Records never(700);
    // This tag refers back to class number 3 in a file that has introduced no class at all.
    never.out.u16(0x8003);
    never.out.zeros(60);
    jwwtest::Records layer16(700);
    jwwtest::Base b;
    b.layer = 16;
    layer16.line(b, 0, 0, 1, 1);
    jwwtest::Records group16(700);
    // The layer goes back to a valid value so that the group alone is out of the range 0 to 15.
    b.layer = 0;
    b.group = 16;
    group16.line(b, 0, 0, 1, 1);
    jwwtest::Records cut(700);
    cut.line({}, 0, 0, 1, 1);
    cut.out.data.resize(cut.out.data.size() - 5);
    const Case cases[] = {
        {"unknown class", unknown.out.data, "想定外の図形データを読み込みました。"},
        {"tag never introduced", never.out.data, "該当するデータタイプが存在しません。"},
        {"layer 16", layer16.out.data, "想定外の図形データを読み込みました。"},
        {"group 16", group16.out.data, "想定外の図形データを読み込みました。"},
        {"cut inside a record", cut.out.data, "ファイルの読込に失敗しました。"},
    };
    for (const Case& c : cases) {
        gMessages.clear();
        const int32_t f = open(c.bytes);
        std::vector<unsigned char> body(32767);
        uint32_t index = 0x7FFF;
        EXPECT_EQ(next(f, &index, body).result, -1) << c.what;
        ASSERT_EQ(gMessages.size(), 1u) << c.what;
        EXPECT_EQ(gMessages[0], c.message) << c.what;
    }
    // The file is empty too, yet the complaint is about the buffer: its size is checked before
    // anything is read. The list still holds the message of the last case, so only its newest
    // entry is compared.
    const int32_t f = open({});
    std::vector<unsigned char> small(100);
    uint32_t index = 0x7FFF;
    EXPECT_EQ(next(f, &index, small).result, -1);
    EXPECT_EQ(gMessages.back(), "読み込みバッファは32k以上を用意してください。");
}

// read() writes a header, reads it back and, on success, demands that the file position is exactly
// where the header ended. An item skipped or read twice for some version is thus caught even if
// the values compared happen to agree.
class JwwHeaderRead : public JwwReader {
protected:
    int32_t read(const jwwtest::Drawing& d, JwwHeader* h, bool withCount = true)
    {
        jwwtest::Bytes b = jwwtest::header(d);
        const size_t end = b.data.size();
        // An empty record count follows the header, so reading too far finds bytes to consume and
        // shows up as a wrong position.
        if (withCount) b.count(0);
        const int32_t f = open(b.data);
        const int32_t r = bjwReadHeader(f, h);
        if (r == 0) {
            EXPECT_EQ(static_cast<size_t>(m_aicqcur(f)), end);
        }
        return r;
    }
};

TEST_F(JwwHeaderRead, ItemsByVersion)
{
    jwwtest::Drawing d;
    d.group = 2;
    d.scales[2] = 50;
    d.paper = 4;
    d.widthUnit = 2;
    d.layerNames[16 * 2 + 5] = "壁";
    d.layerNames[0] = "";
    d.groupNames[15] = "G15";
    d.colours[3] = 0x00112233;
    d.widths[9] = 7;
    d.extColours[256] = 0x00ABCDEF;
    d.extWidths[0] = 5;
    // One header object serves all versions in turn. The extended colours and widths stored by the
    // newer files must therefore be cleared by the reader, not merely left alone, when a file
    // below 420 follows.
    auto h = std::make_unique<JwwHeader>();
    struct Case {
        uint32_t version;
        int32_t resolutionValue, resolution;
        uint32_t levelUnit;
        double levelFactor;
    };
    // The stored resolution value counts from version 600 on, where 10 means 300 and 20 means 600.
    // The same 10 in version 420 still gives 600. Level unit 0 gives a factor of 1000 and unit 1 a
    // factor of 1.
    const Case cases[] = {
        {700, 20, 600, 0, 1000}, {600, 10, 300, 1, 1},    {600, 20, 600, 0, 1000}, {420, 10, 600, 0, 1000},
        {351, 10, 600, 0, 1000}, {300, 10, 600, 0, 1000}, {299, 10, 600, 0, 1000}, {225, 0, 600, 1, 1},
        {224, 0, 600, 0, 1000},  {223, 0, 600, 0, 1000},  {222, 0, 600, 0, 1000},
    };
    for (const Case& c : cases) {
        d.version = c.version;
        d.resolution = c.resolutionValue;
        d.levelUnit = c.levelUnit;
        ASSERT_EQ(read(d, h.get()), 0) << c.version;
        EXPECT_EQ(h->version, c.version);
        EXPECT_EQ(h->paper, 4u);
        EXPECT_EQ(h->group, 2);
        // The header reports the scale of its current group: group is 2, and scales[2] was set to
        // 50.
        EXPECT_EQ(h->scale, 50.0);
        EXPECT_EQ(h->widthUnit, 2);
        EXPECT_STREQ(h->layerNames[37], "壁");
        EXPECT_STREQ(h->layerNames[0], "");
        EXPECT_STREQ(h->groupNames[15], "G15");
        EXPECT_EQ(h->levelFactor, c.levelFactor) << c.version;
        EXPECT_EQ(h->resolution, c.resolution) << c.version;
        // The settings words hold ten colours from 0, 257 extended colours from 10, ten widths
        // from 267 and the extended widths from 277. Extended colour 256 is therefore word 10 +
        // 256 = 266, directly before the first width.
        EXPECT_EQ(h->settings.words[3], 0x00112233u);
        EXPECT_EQ(h->settings.words[267 + 9], 7u);
        EXPECT_EQ(h->settings.words[266], c.version >= 420 ? 0x00ABCDEFu : 0u);
        EXPECT_EQ(h->settings.words[277], c.version >= 420 ? 5u : 0u);
    }
}

// The result tells the reason: 1 for a file that ends too soon, 2 for a wrong signature, 3 for a
// version above 700. Each wrong value is put right before the next check, so one cause is tested
// at a time.
TEST_F(JwwHeaderRead, RefusedFiles)
{
    jwwtest::Drawing d;
    auto h = std::make_unique<JwwHeader>();
    d.signature = "JwwDatX.";
    EXPECT_EQ(read(d, h.get()), 2);
    d.signature = "JwwData.";
    d.version = 701;
    EXPECT_EQ(read(d, h.get()), 3);
    d.version = 700;
    jwwtest::Bytes b = jwwtest::header(d);
    // The cuts fall inside the eight-byte signature, just behind it, far into the items, halfway
    // and one byte before the end.
    for (size_t cutAt : {size_t{3}, size_t{10}, size_t{2000}, b.data.size() / 2, b.data.size() - 1}) {
        std::vector<unsigned char> bytes(b.data.begin(), b.data.begin() + static_cast<long>(cutAt));
        const int32_t f = open(bytes);
        EXPECT_EQ(bjwReadHeader(f, h.get()), 1) << cutAt;
    }
}

// Materials double: nothing found by bits, m_bclchk answering with the
// lengths it was given.
std::vector<float> gLengths;
// The number that the materials double gives for a list of lengths; 0 stands for no line type
// found.
int32_t gAnswer = 0;

class JwwLineTypes : public JwwReader {
protected:
    void SetUp() override
    {
        JwwReader::SetUp();
        // Starting from a copy of the present table leaves its other entries as they were; the two
        // line type lookups alone are replaced.
        MaterialsApi api = kv::materials::api();
        // Reporting no match by bits forces the code under test to work out dash lengths and ask
        // m_bclchk, where they can be recorded.
        api.bcMatchLineBits = [](uint32_t, int32_t, float, int32_t* out) {
            *out = 0;
            return int32_t{2};
        };
        api.m_bclchk = [](int32_t, int32_t n, const float* v, int32_t* out) {
            gLengths.assign(v, v + n);
            *out = gAnswer;
            return int32_t{0};
        };
        kv::lateTable<MaterialsApi>().install(&api);
        gLengths.clear();
        gAnswer = 7;
    }
};

// Bits are read from the top, as many as count says, and runs of equal bits become lengths. The
// pattern is cyclic and starts with a dash: 0xF0F0F000 over 20 bits has runs 4, 4, 4, 4, 4, and
// the last dash joins the first to give 8, 4, 4, 4. 0x0FF00000 starts with a gap, which moves
// behind the dash.
TEST_F(JwwLineTypes, DashListsFromBits)
{
    struct Case {
        uint32_t bits;
        int32_t count;
        std::vector<float> units;
    };
    const Case cases[] = {
        {0xF0F00000, 16, {4, 4, 4, 4}},
        {0x0FF00000, 12, {8, 4}},
        {0xF0F0F000, 20, {8, 4, 4, 4}},
        {0xFFFF0000, 16, {16}},
    };
    const float u = 1 * 0.0423f;
    for (const Case& c : cases) {
        jwwtest::Bytes b;
        b.line({c.bits, c.count, 0, 1});
        int32_t number = 0;
        EXPECT_EQ(bjwLineTypes(b.data.data(), 1, &number), 0);
        EXPECT_EQ(number, 7);
        ASSERT_EQ(gLengths.size(), c.units.size()) << std::hex << c.bits;
        for (size_t i = 0; i < gLengths.size(); ++i) EXPECT_FLOAT_EQ(gLengths[i], c.units[i] * u);
    }
    // A count of 0, a count above the 32 bits available and a pattern without a single dash are
    // refused. The numbers start at 9 so that the zeros are seen to be written, and one bad entry
    // does not keep the following ones from being handled.
    jwwtest::Bytes bad;
    bad.line({0xF0000000, 0, 0, 1});
    bad.line({0xF0000000, 33, 0, 1});
    bad.line({0x00000000, 8, 0, 1});
    int32_t numbers[3] = {9, 9, 9};
    EXPECT_EQ(bjwLineTypes(bad.data.data(), 3, numbers), 1);
    EXPECT_EQ(numbers[0], 0);
    EXPECT_EQ(numbers[1], 0);
    EXPECT_EQ(numbers[2], 0);
    // Here the pattern is good but the materials have no number for it, which ends in the same
    // result as a bad pattern.
    gAnswer = 0;
    bad = {};
    bad.line({0xF0F00000, 16, 0, 1});
    EXPECT_EQ(bjwLineTypes(bad.data.data(), 1, numbers), 1);
    EXPECT_EQ(numbers[0], 0);
}

// Extended type n is found at number[30 + n]. Four lengths are accepted and get the 12 of the
// double; 1 and 11 lengths are refused and fall back to line type 1. The answer 12 is chosen so
// that the two outcomes cannot be confused.
TEST_F(JwwLineTypes, ExtendedTypesOfTheHeader)
{
    jwwtest::Drawing d;
    d.extLines[3].n = 4;
    for (int i = 0; i < 4; ++i) d.extLines[3].lengths[i] = 1.5 + i;
    d.extLines[1].n = 1;
    d.extLines[2].n = 11;
    gAnswer = 12;
    auto h = std::make_unique<JwwHeader>();
    jwwtest::Bytes b = jwwtest::header(d);
    const int32_t f = open(b.data);
    ASSERT_EQ(bjwReadHeader(f, h.get()), 0);
    EXPECT_EQ(h->lineTypes.number[33], 12);
    EXPECT_EQ(h->lineTypes.number[31], 1);
    EXPECT_EQ(h->lineTypes.number[32], 1);
    EXPECT_EQ(h->lineTypes.number[63], 1);
    EXPECT_EQ(h->lineTypes.number[1], 1);
}

}  // namespace
