// The figure converters on record bodies read back from writer-made files,
// with a context of scale 1, level factor 1000 and offset (0, 0); streams
// compared word by word.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "db/stream.h"
#include "file_fixture.h"
#include "hlwad/stacks.h"
#include "importfig/heights.h"
#include "jww/convert.h"
#include "jww/frame.h"
#include "jww/jwwread.h"
#include "jww/options.h"
#include "writer/jwwwriter.h"

namespace {

using kv::db::EC;

using jwwtest::Base;
using jwwtest::Records;
using kv::db::intPair;
using kv::db::makeHeader;

// Checks the figure converters for lines, arcs, points, solids and block frames. The fixture's
// helpers write a record with the test writer, read it back into body_ and run the converter on
// it, which fills out_, length_ and mostly matched_. The tests then compare words of out_ with
// literal values or with what ArcRecord and FilledArcFace give. The import target decides between
// sheet and model results and starts as sheet, so a test of model heights calls model() first.
constexpr double kPi = 3.14159265358979323846;

double floats(float low, float high)
{
    double w;
    std::memcpy(&w, &low, 4);
    std::memcpy(reinterpret_cast<char*>(&w) + 4, &high, 4);
    return w;
}
// The half that floats() fills with its first argument; in a width word this is the width.
float lowFloat(double w)
{
    float f;
    std::memcpy(&f, &w, 4);
    return f;
}
float highFloat(double w)
{
    float f;
    std::memcpy(&f, reinterpret_cast<char*>(&w) + 4, 4);
    return f;
}
int32_t code(double w) { return kv::db::headerCode16(&w); }

// Holds the settings, point tables and output buffer that the converters work on, rebuilt for each
// test so that no case sees another's points or options.
class JwwConvert : public jwwtest::FileTest {
protected:
    void SetUp() override
    {
        FileTest::SetUp();
        m_adinit();
        settings_ = {};
        settings_.words[1] = 0x302010;  // red 0x10, green 0x20, blue 0x30
        settings_.words[268] = 6;
        // Colour 15 is pure red and so easy to tell from colour 1, the one the other cases end up
        // with.
        settings_.words[15] = 0x0000FF;
        // Printer widths lie 267 words behind their colours: word 268 belongs to colour 1 and word
        // 282 to colour 15.
        settings_.words[282] = 12;
        JwwConvertFacts* f = bjwConvertFacts();
        f->widthUnit = 0;
        f->resolution = 600;
        // Each entry gets a number of its own, so a result shows which entry was used; entry 1 is
        // then set to 1.
        for (int32_t i = 0; i < 64; ++i) f->lineTypes.number[i] = 1000 + i;
        f->lineTypes.number[1] = 1;
        heights_ = std::make_unique<HeightPointTable>();
        pipes_ = std::make_unique<PipePointTable>();
        heights_->count = heights_->used = heights_->spheres = 0;
        pipes_->count = pipes_->used = 0;
        // The filler -7 shows up any word written behind the end of a figure.
        out_.assign(kJwwFigureWords, -7.0);
        sheet();
    }
    void TearDown() override
    {
        // The tests change the import target and the convert facts; the reset keeps that from
        // reaching the next test.
        bjwOptionsReset();
        FileTest::TearDown();
    }
    static void sheet() { bjSetImportTarget(kBjJww, 1); }
    static void model() { bjSetImportTarget(kBjJww, 3); }

    // The file of the records, its first record read into body_; the file
    // stays at the end of the record's fixed part.
    int32_t read(const Records& r, uint32_t version)
    {
        std::vector<unsigned char> bytes = r.out.data;
        const int32_t file = open(bytes);
        // Has to be set before the record is read, and it must match the version the writer used.
        bjwSetVersion(version);
        body_.assign(kJwwMinRecordRoom, 0);
        int32_t kind = 0;
        uint32_t index = 0x7FFF;
        EXPECT_EQ(bjwReadRecord(file, &kind, &sub_, &index, body_.data(), kJwwMinRecordRoom), 0);
        return file;
    }
    // The values of all points lie one after another in the shared array value; a point records
    // only how many are its own. Points must therefore be added in table order, with used moving
    // along.
    void addHeight(int32_t layer, double x, double y, std::vector<double> v)
    {
        HeightPointTable& t = *heights_;
        t.x[t.count] = x;
        t.y[t.count] = y;
        t.layer[t.count] = layer;
        t.values[t.count] = static_cast<int32_t>(v.size());
        t.oblique[t.count] = 0;
        for (double d : v) t.value[t.used++] = d;
        ++t.count;
    }
    // Same layout as the height points, but without the oblique mark.
    void addPipe(int32_t layer, double x, double y, std::vector<double> v)
    {
        PipePointTable& t = *pipes_;
        t.x[t.count] = x;
        t.y[t.count] = y;
        t.layer[t.count] = layer;
        t.values[t.count] = static_cast<int32_t>(v.size());
        for (double d : v) t.value[t.used++] = d;
        ++t.count;
    }
    // The converter runs at scale 1 and offset 0, so the coordinates in out_ are the ones given
    // here.
    int32_t line(const Base& b, double x1, double y1, double x2, double y2, uint32_t version = 600,
                 int32_t layerKey = 0, double baseHeight = 0)
    {
        Records r(version);
        r.line(b, x1, y1, x2, y2);
        read(r, version);
        return bjwMakeSen(body_.data(), 1.0, 1000.0, 0, 0, out_.data(), &length_, &settings_, layerKey, baseHeight,
                          heights_.get(), pipes_.get(), &matched_);
    }
    // The arc has its centre at the origin and radius 5, which the expected ArcParams repeat.
    int32_t arc(double start, double sweep, double flatness, uint32_t full, int32_t layerKey = 0)
    {
        Records r(600);
        r.arcOf(Base{}, 0, 0, 5, start, sweep, 0, flatness, full);
        read(r, 600);
        return bjwMakeEnko(sub_, body_.data(), 1.0, 1000.0, 0, 0, out_.data(), &length_, &settings_, layerKey, 0,
                           heights_.get(), &matched_);
    }
    int32_t solid(const Base& b, const double (&v)[8], uint32_t colour = 0, bool cut = false)
    {
        Records r(600);
        r.solidOf(b, v, colour);
        // Takes two bytes off the end of the file, so that the colour behind the solid's fixed
        // part is incomplete.
        if (cut) r.out.data.resize(r.out.data.size() - 2);
        const int32_t file = read(r, 600);
        return bjwMakeSolid(file, sub_, body_.data(), 1.0, 1000.0, 0, 0, out_.data(), &length_, &settings_, 0, 0,
                            heights_.get(), &matched_);
    }
    // The word after the attribute block of 9 words.
    double geometry(int32_t i = 0) const { return out_[size_t(9 + i)]; }

    JwwSettings settings_;
    std::unique_ptr<HeightPointTable> heights_;
    std::unique_ptr<PipePointTable> pipes_;
    std::vector<double> out_;
    std::vector<unsigned char> body_;
    // matched_ is the index of the height point used, or -1 for none.
    int32_t sub_ = 0, length_ = 0, matched_ = 0;
};

TEST_F(JwwConvert, SheetLineWordByWord)
{
    ASSERT_EQ(line(Base{}, 0, 0, 100, 0), 0);
    // The number 7 beside AttrPush counts the attribute words that follow: 3 for the colour, 2 for
    // the line type and 2 for the width. The width is 25.4 * 6 / 600 = 0.254.
    const double expected[18] = {makeHeader(EC::AttrPush, 1),
                                 intPair(7, 0),
                                 makeHeader(EC::Colour, 2),
                                 floats(0.0f, 0x10 / 255.0f),
                                 floats(0x20 / 255.0f, 0x30 / 255.0f),
                                 makeHeader(EC::LineType, 1),
                                 intPair(1, 1),
                                 makeHeader(EC::LineWidth, 1),
                                 floats(0.254f, 0.0f),
                                 makeHeader(EC::OpenPolyline, 6),
                                 0,
                                 0,
                                 0,
                                 100,
                                 0,
                                 0,
                                 makeHeader(EC::AttrPull, 1),
                                 intPair(0, 0)};
    ASSERT_EQ(length_, 18);
    for (int32_t i = 0; i < 18; ++i) EXPECT_TRUE(kv::db::sameBytes(&out_[size_t(i)], &expected[i])) << "word " << i;
    EXPECT_EQ(matched_, -1);
    // The word behind the figure still has its filler, so exactly 18 words were written.
    EXPECT_EQ(out_[18], -7.0);
}

TEST_F(JwwConvert, ColourIndexAndWidthWords)
{
    // At version 420 colour 105 becomes 15 and takes that colour's red and printer width, 25.4 *
    // 12 / 600 = 0.508. The other two cases fall back to colour 1.
    struct Case {
        uint32_t colour, version;
        int32_t index;
        float red, width;
    } cases[] = {
        {105, 420, 15, 1.0f, float(25.4 * 12 / 600)},  // 105 - 90
        {105, 351, 1, 0x10 / 255.0f, 0.254f},          // an older file
        {400, 420, 1, 0x10 / 255.0f, 0.254f},          // past the 267 colours
    };
    for (const Case& c : cases) {
        Base b;
        b.colour = c.colour;
        ASSERT_EQ(line(b, 0, 0, 1, 0, c.version), 0) << c.colour << " " << c.version;
        EXPECT_EQ(highFloat(out_[3]), c.red) << c.colour << " " << c.version;
        EXPECT_FLOAT_EQ(lowFloat(out_[8]), c.width) << c.colour << " " << c.version;
        EXPECT_EQ(kv::db::highInt(&out_[6]), c.index);
    }
}

TEST_F(JwwConvert, LineWidthRules)
{
    // A record's own width counts in hundredths, 35 giving 0.35, and the printer width is not
    // used. With width 0 the printer width decides: in hundredths for unit -1, 30 giving 0.30, and
    // in dots for unit 0, 25.4 * 6 / 300 = 0.508.
    struct Case {
        uint32_t width;
        int32_t unit, resolution;
        uint32_t printer;
        float expected;
    } cases[] = {
        {35, 0, 600, 6, 0.35f},
        {0, -1, 600, 30, 0.30f},
        {0, 0, 300, 6, 0.508f},
    };
    for (const Case& c : cases) {
        bjwConvertFacts()->widthUnit = c.unit;
        bjwConvertFacts()->resolution = c.resolution;
        settings_.words[268] = c.printer;
        Base b;
        b.width = c.width;
        ASSERT_EQ(line(b, 0, 0, 1, 0), 0);
        EXPECT_FLOAT_EQ(lowFloat(out_[8]), c.expected) << c.width << " " << c.unit;
    }
}

TEST_F(JwwConvert, LineTypeEntry)
{
    // The table has entries 0 to 63: type 63 still takes the last one, while 70 lies outside and
    // becomes line type 1.
    for (auto [type, number] : {std::pair{70u, 1}, std::pair{5u, 1005}, std::pair{63u, 1063}}) {
        Base b;
        b.lineType = type;
        ASSERT_EQ(line(b, 0, 0, 1, 0), 0);
        EXPECT_EQ(kv::db::lowInt(&out_[6]), number) << type;
    }
}

TEST_F(JwwConvert, PipePointsOfTheLinesLayer)
{
    model();
    const std::vector<double> round = {500, 20, 20, 8, 0, 0};
    // The line starts at (0, 0) on layer 17. A point 0.3 away belongs to its end, one 0.4 away
    // does not, and a point on layer 18 is passed over even when it is near enough.
    struct Case {
        int32_t layer;
        double at;
        bool pipe;
    } cases[] = {{17, 0.3, true}, {17, 0.4, false}, {18, 0.3, false}};
    for (const Case& c : cases) {
        pipes_->count = pipes_->used = 0;
        addPipe(c.layer, c.at, 0, round);
        ASSERT_EQ(line(Base{}, 0, 0, 100, 0, 600, 17, 0), 0) << c.layer << " " << c.at;
        // Code 6 is the plain polyline, so any other code means that the pipe point was used.
        EXPECT_EQ(code(geometry()) != 6, c.pipe) << c.layer << " " << c.at;
    }
}

TEST_F(JwwConvert, ModelLineHeights)
{
    model();
    // Nothing under the line: the polyline at the base height.
    ASSERT_EQ(line(Base{}, 0, 0, 100, 0, 600, 17, 3000), 0);
    EXPECT_EQ(matched_, -1);
    ASSERT_EQ(length_, 18);
    EXPECT_EQ(code(geometry()), 6);
    // Words 3 and 6 are the heights of the two ends, behind the header and each end's x and y.
    EXPECT_EQ(geometry(3), 3000);
    EXPECT_EQ(geometry(6), 3000);
    // A point of another layer comes first in the table: the number given
    // back is the point's own in the import's table.
    addHeight(16, 0, 0, {9000});
    // This point has index 1. Filtering by layer must not renumber it to 0, or the caller would
    // mark the wrong point as used.
    addHeight(17, 0, 0, {500});
    ASSERT_EQ(line(Base{}, 0, 0, 100, 0, 600, 17, 3000), 0);
    EXPECT_EQ(matched_, 1);
    // The closing pull is still the last element, two words before the end.
    EXPECT_EQ(code(out_[size_t(length_ - 2)]), 138);
}

TEST_F(JwwConvert, DamagedTablesAreRefused)
{
    model();
    // Three points with one value each need three values, but used admits only one. The converter
    // has to refuse this with 1 rather than read on.
    heights_->count = 3;
    heights_->used = 1;  // less than the points claim
    for (int32_t i = 0; i < 3; ++i) heights_->values[i] = 1, heights_->layer[i] = 0;
    EXPECT_EQ(line(Base{}, 0, 0, 1, 0), 1);
    heights_->count = -1;
    EXPECT_EQ(line(Base{}, 0, 0, 1, 0), 1);
}

TEST_F(JwwConvert, ArcAnglesAndKinds)
{
    // A negative sweep is turned into a positive one by exchanging the ends: start 1 and sweep -2
    // end at -1, so the arc runs from 2 * kPi - 1 to 1. The codes are 11 for an arc, 13 for a
    // flattened one, and 10 and 12 for the full circle and ellipse.
    struct Case {
        double start, sweep, flatness;
        uint32_t full;
        double first, last;
        int32_t record;
    } cases[] = {
        {1.0, -2.0, 1.0, 0, 2 * kPi - 1.0, 1.0, 11},
        {0.5, 1.5, 1.0, 0, 0.5, 2.0, 11},
        {0.5, 1.5, 0.5, 0, 0.5, 2.0, 13},
        {0.0, 2 * kPi, 1.0, 1, 0, 0, 10},
        {0.0, 2 * kPi, 0.5, 1, 0, 0, 12},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(arc(c.start, c.sweep, c.flatness, c.full), 0);
        ArcParams a{0, 0, 0, 5, c.flatness, 0, c.first, c.last};
        std::vector<double> expected(64);
        int32_t n = 0;
        ASSERT_EQ(ArcRecord(&a, expected.data(), 64, &n), 0);
        EXPECT_EQ(code(geometry()), c.record) << c.start << " " << c.sweep;
        // Nine attribute words, the arc's own words and the two of the pull.
        ASSERT_EQ(length_, 9 + n + 2);
        for (int32_t i = 0; i < n; ++i) EXPECT_DOUBLE_EQ(geometry(i), expected[size_t(i)]) << "word " << i;
        // Arcs have 0 here, where a line with the same base has its colour index 1.
        EXPECT_EQ(kv::db::highInt(&out_[6]), 0);
    }
}

TEST_F(JwwConvert, SpherePointsOfTheArcsLayer)
{
    model();
    addHeight(16, 0, 0, {1000});
    heights_->spheres = 1;
    // The sphere list holds indexes into the height points, so this 0 names the point added just
    // above.
    heights_->sphere[0] = 0;  // on layer 16 only
    ASSERT_EQ(arc(0, 2 * kPi, 1.0, 1, 16), 0);
    EXPECT_EQ(code(geometry()), 128);
    // Of another layer: the arc's own heights, here none, so the circle.
    ASSERT_EQ(arc(0, 2 * kPi, 1.0, 1, 17), 0);
    EXPECT_EQ(code(geometry()), 10);
    EXPECT_EQ(matched_, -1);
}

TEST_F(JwwConvert, PointWordByWord)
{
    Records r(600);
    r.point(Base{}, 4, 5);
    const int32_t file = read(r, 600);
    ASSERT_EQ(bjwMakePoint(file, body_.data(), 1.0, 0, 0, out_.data(), &settings_, 3000), 0);
    // The marker word mixes types: the high half is the float 1.5, and the low half is then
    // overwritten with the integer 1.
    double marker = floats(0.0f, 1.5f);
    const int32_t one = 1;
    std::memcpy(&marker, &one, 4);
    // A point has neither line type nor width, so the count is 5: three words of colour and two of
    // marker. Its height is the base height 3000.
    const double expected[13] = {makeHeader(EC::AttrPush, 1),
                                 intPair(5, 0),
                                 makeHeader(EC::Colour, 2),
                                 floats(0.0f, 0x10 / 255.0f),
                                 floats(0x20 / 255.0f, 0x30 / 255.0f),
                                 makeHeader(EC::Marker, 1),
                                 marker,
                                 makeHeader(EC::Point, 3),
                                 4,
                                 5,
                                 3000,
                                 makeHeader(EC::AttrPull, 1),
                                 intPair(0, 0)};
    for (int32_t i = 0; i < 13; ++i) EXPECT_TRUE(kv::db::sameBytes(&out_[size_t(i)], &expected[i])) << "word " << i;
    EXPECT_EQ(out_[13], -7.0);
}

TEST_F(JwwConvert, PointOfLineType100TakesItsTwentyBytes)
{
    Base b;
    b.lineType = 100;
    Records r(600);
    r.point(b, 1, 1);
    // The line behind the point is there to show where the file stands after the conversion. If
    // the extra bytes were left unread, it could not be read back properly.
    r.line(Base{}, 7, 8, 9, 10);
    int32_t file = read(r, 600);
    ASSERT_EQ(bjwMakePoint(file, body_.data(), 1.0, 0, 0, out_.data(), &settings_, 0), 0);
    int32_t kind = 0, sub = 0;
    uint32_t index = 0x7FFF + 2;
    ASSERT_EQ(bjwReadRecord(file, &kind, &sub, &index, body_.data(), kJwwMinRecordRoom), 0);
    EXPECT_EQ(kind, 1);
    double x = 0;
    // The first x of a line lies at byte 15 of its body; 7 proves that the right record was
    // reached.
    std::memcpy(&x, body_.data() + 15, 8);
    EXPECT_EQ(x, 7);

    Records cut(600);
    cut.point(b, 1, 1);
    // Five bytes short, the extra part cannot be read in full, and the converter must answer 1.
    cut.out.data.resize(cut.out.data.size() - 5);
    file = read(cut, 600);
    EXPECT_EQ(bjwMakePoint(file, body_.data(), 1.0, 0, 0, out_.data(), &settings_, 0), 1);
}

TEST_F(JwwConvert, FlatSolidShapes)
{
    // Equal neighbouring corners are merged, the last and first included. With the second and
    // third equal in the first case, only a segment is left, code 5. The last two cases run
    // clockwise and are stored in reverse, so their corners come out counter-clockwise.
    struct Case {
        double v[8];
        int32_t code, points;
        std::vector<double> xy;  // the stored corners
    } cases[] = {
        {{0, 0, 5, 0, 5, 0, 9, 9}, 5, 2, {0, 0, 5, 0}},
        {{0, 0, 5, 0, 5, 5, 0, 0}, 25, 3, {0, 0, 5, 0, 5, 5}},
        {{0, 0, 5, 0, 5, 5, 5, 5}, 25, 3, {0, 0, 5, 0, 5, 5}},
        {{0, 0, 0, 10, 10, 10, 10, 0}, 25, 4, {10, 0, 10, 10, 0, 10, 0, 0}},
        {{0, 0, 0, 5, 5, 5, 5, 5}, 25, 3, {5, 5, 0, 5, 0, 0}},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(solid(Base{}, c.v), 0);
        ASSERT_EQ(code(geometry()), c.code);
        if (c.code == 25) {
            EXPECT_EQ(kv::db::lowInt(&out_[10]), 8);
            EXPECT_EQ(kv::db::highInt(&out_[10]), 3 * c.points);
        }
        // A face has a header and a count word before its corners, a segment only the header.
        const int32_t first = c.code == 25 ? 2 : 1;
        for (int32_t i = 0; i < c.points; ++i) {
            EXPECT_EQ(geometry(first + 3 * i), c.xy[size_t(2 * i)]) << c.points << " corner " << i;
            EXPECT_EQ(geometry(first + 3 * i + 1), c.xy[size_t(2 * i + 1)]) << c.points << " corner " << i;
        }
        if (c.code == 25) {
            // Behind the corners comes the normal (0, 0, 1), which fits corners that run
            // counter-clockwise.
            const int32_t n = first + 3 * c.points;
            EXPECT_EQ(geometry(n), 0);
            EXPECT_EQ(geometry(n + 1), 0);
            EXPECT_EQ(geometry(n + 2), 1);
        }
        // A face of four corners has 12 + 5 = 17 words of its own, 28 with attributes and pull; a
        // segment has 7, 18 in all.
        EXPECT_EQ(length_, 9 + (c.code == 25 ? 3 * c.points + 5 : 7) + 2);
    }
}

TEST_F(JwwConvert, SolidOfColourTenTakesTheTrailer)
{
    Base b;
    b.colour = 10;
    const double v[8] = {0, 0, 5, 0, 5, 5, 0, 0};
    // The lowest byte is red: 0x20 is 32, 0x40 is 64 for green and 0x60 is 96 for blue.
    ASSERT_EQ(solid(b, v, 0x00604020), 0);
    EXPECT_EQ(kv::db::lowInt(&out_[1]), 5);
    // Without line width the attributes end at word 6, so the face starts at word 7 and
    // geometry(), which counts from word 9, does not apply.
    EXPECT_EQ(code(out_[7]), 25);  // no width element
    EXPECT_EQ(highFloat(out_[3]), 32 / 255.0f);
    EXPECT_EQ(lowFloat(out_[4]), 64 / 255.0f);
    EXPECT_EQ(highFloat(out_[4]), 96 / 255.0f);
    EXPECT_EQ(solid(b, v, 0x00604020, true), 1);
}

TEST_F(JwwConvert, CurvedSolids)
{
    // Types 105 and 106 are rings of kind 2 and 3; for type 104 the extra value decides, with -1,
    // 5 and 2 giving three different kinds.
    struct Case {
        uint32_t type;
        double extra;
        int32_t kind;
    } kinds[] = {{105, 20, 2}, {106, 20, 3}, {104, -1, 4}, {104, 5.0, 1}, {104, 2.0, 0}};
    for (const Case& c : kinds) EXPECT_EQ(bjwRingKind(int32_t(c.type), c.extra), c.kind) << c.type << " " << c.extra;

    // A ring of radius 10 and extra value 20: radius 20, inner 10.
    Base b;
    b.lineType = 105;
    const double v[8] = {0, 0, 10, 1.0, 0, 0, 2 * kPi, 20};
    ASSERT_EQ(solid(b, v), 0);
    EXPECT_EQ(kv::db::lowInt(&out_[6]), 1005);  // line type less 100
    // The fourth value is the outer radius 20, taken from the record's extra value, and the last
    // one the inner radius 10.
    const double arc[9] = {0, 0, 0, 20, 1.0, 0, 0, 2 * kPi, 10};
    std::vector<double> expected(kJwwFigureWords);
    int32_t n = 0;
    ASSERT_EQ(FilledArcFace(2, arc, expected.data(), kJwwFigureWords, &n), 0);
    ASSERT_EQ(length_, 9 + n + 2);
    for (int32_t i = 0; i < n; ++i) EXPECT_DOUBLE_EQ(geometry(i), expected[size_t(i)]) << "word " << i;
}

TEST_F(JwwConvert, BlockFrames)
{
    Records r(600);
    r.blockOf(Base{}, 3, 4, 2, 5, kPi / 2, 1);
    read(r, 600);
    JwwBlockFrame f{};
    model();
    ASSERT_EQ(bjwBlockFrame(body_.data(), 1.0, 1000, 0, 0, &f), 0);
    // Origin, three axes and three scales. The quarter turn takes the x axis to (0, 1, 0) and the
    // y axis to (-1, 0, 0).
    const double m[15] = {3, 4, 0, 0, 1, 0, -1, 0, 0, 0, 0, 1, 2, 5, 1.0};
    ASSERT_EQ(f.count, 15);
    for (int32_t i = 0; i < 15; ++i) EXPECT_NEAR(f.values[i], m[i], 1e-12) << i;
    sheet();
    ASSERT_EQ(bjwBlockFrame(body_.data(), 1.0, 1000, 0, 0, &f), 0);
    // On a sheet the height parts drop out: a flat origin with its height, two axes of two values
    // and two scales.
    const double s[8] = {3, 4, 0, 1, -1, 0, 2, 5};
    ASSERT_EQ(f.count, 8);
    // Compared with a tolerance because the cosine of kPi / 2 is not exactly 0 in floating point.
    for (int32_t i = 0; i < 8; ++i) EXPECT_NEAR(f.values[i], s[i], 1e-12) << i;
}

}  // namespace
