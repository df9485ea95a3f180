// The stream check: every sample well formed, each condition at its word,
// faulty layouts, the geometric checks of faces through the services of the
// loop kernels, and the size-value tests on streams and stored figures.
#include <gtest/gtest.h>

#include <cmath>

#include "db/streamcheck.h"
#include "db/transform.h"
#include "figurestore.h"
#include "graphics/api.h"
#include "hlwa6/tolerance.h"
#include "hlwaz/lateentry.h"

namespace kvdb_streamcheck_test {

using dbtest::parse;
using dbtest::Words;
using kv::db::EC;

// Area doubles: the shoelace sum of a closed polyline's points.
int32_t area2d(const double* outline, int32_t, double* area)
{
    // The header's count is in words, two for each point, so a count of 8 means four points.
    const int32_t n = kv::db::headerCount(outline) / 2;
    double a = 0;
    for (int32_t i = 0; i < n; ++i) {
        const double* p = outline + 1 + 2 * i;
        // The modulo joins the last point to the first, so the outline need not repeat its
        // starting point.
        const double* q = outline + 1 + 2 * ((i + 1) % n);
        // The sign gives the direction. The square 0 0, 1 0, 1 1, 0 1 sums to 2 and has area 1;
        // taken the other way round it gives -1, which the clockwise 2D face below relies on.
        a += p[0] * q[1] - q[0] * p[1];
    }
    *area = a / 2;
    return 0;
}
// Sums half cross products into a vector whose length is the area and whose direction is the
// normal. The unit square from 0 0 0 over 1 0 0 and 1 1 0 to 0 1 0 gives (0, 0, 1).
int32_t area3d(const double* outline, int32_t, double* v)
{
    const int32_t n = kv::db::headerCount(outline) / 3;
    v[0] = v[1] = v[2] = 0;
    for (int32_t i = 0; i < n; ++i) {
        const double* p = outline + 1 + 3 * i;
        const double* q = outline + 1 + 3 * ((i + 1) % n);
        v[0] += (p[1] * q[2] - p[2] * q[1]) / 2;
        v[1] += (p[2] * q[0] - p[0] * q[2]) / 2;
        v[2] += (p[0] * q[1] - p[1] * q[0]) / 2;
    }
    return 0;
}
// The answer planeDouble gives next. It lasts from one call to the next, so SetUp puts it back to
// 0.
int32_t gNotPlanar = 0;
// The return value says whether the check could run and the output what it found, so a face that
// is not planar still returns 0.
int32_t planeDouble(const double*, int32_t* notPlanar)
{
    *notPlanar = gNotPlanar;
    return 0;
}
// An expansion that asks once for more room, then gives a face with a
// square boundary.
int32_t gExpandCalls = 0;
int32_t expandDouble(const double*, int32_t, double* buffer, int32_t capacity, int32_t* length)
{
    // The first call asks for more room whatever the capacity is. This makes the retry happen in
    // every run that starts with the counter at 0.
    if (++gExpandCalls == 1) return 1;
    const Words face = parse("( 25 ( 8 0 0 0 1 0 0 1 1 0 0 1 0 ) 0 0 1 )");
    // The face takes 17 words: its header, 13 for the boundary and 3 for the normal. A smaller
    // buffer is refused before anything is written.
    if (static_cast<int32_t>(face.size()) > capacity) return 1;
    std::copy(face.begin(), face.end(), buffer);
    *length = static_cast<int32_t>(face.size());
    return 0;
}

class StreamCheck : public dbtest::FigureStore {
protected:
    void SetUp() override
    {
        FigureStore::SetUp();
        // Starts from the table in force and replaces three entries, so the other services keep
        // their answers.
        FigureServices s = kv::db::figureServices();
        s.outlineArea2d = area2d;
        s.outlineArea3d = area3d;
        s.planeCheck = planeDouble;
        // Expansion is bound through the late entry of the graphics interface, not through the
        // service table, so it needs a call of its own.
        kv::setLateEntry(&GraphicsApi::agExpand, expandDouble);
        kv::db::setFigureServices(&s);
        gNotPlanar = 0;
        gExpandCalls = 0;
    }
    // status tells whether the check could run, condition what it found and offset the word where
    // that lies. With a status other than 0, the condition is no verdict on the stream.
    struct Result {
        int32_t status, condition, offset;
    };
    static Result check(const Words& s)
    {
        Result r{};
        r.status = a7StreamCheck(s.data(), static_cast<int32_t>(s.size()), &r.condition, &r.offset);
        return r;
    }
};

TEST_F(StreamCheck, EverySampleIsWellFormed)
{
    for (const auto& s : dbtest::samples()) {
        // A copy, because the pull may be appended to it and the shared sample must stay as it is.
        Words words = s.words;
        // A push alone is unbalanced: it is checked with the pull after it.
        if (dbtest::sampleCode(s) == EC::AttrPull) continue;
        if (dbtest::sampleCode(s) == EC::AttrPush) {
            const Words& pull = dbtest::sample(EC::AttrPull);
            words.insert(words.end(), pull.begin(), pull.end());
        }
        const Result r = check(words);
        EXPECT_EQ(r.status, 0) << s.name;
        EXPECT_EQ(r.condition, 0) << s.name << " at " << r.offset;
    }
}

TEST_F(StreamCheck, ConditionsAndWhereTheyLie)
{
    double t = 0;
    m_a6z7eg(&t);
    // Puts the circle's start at 2 + 4t from the centre for a radius of 2, outside the tolerance
    // whatever its value is. std::to_string writes six decimals, so 4t has to be large enough to
    // show in them.
    const std::string off = std::to_string(2 * (1 + 2 * t));
    struct Case {
        const char* what;
        std::string text;
        int32_t condition, offset;
    };
    // Offsets count words from 0 over the whole stream, nested elements included. A point takes
    // words 0 to 3, so an element behind it starts at 4. The short direction is at 4 as well: one
    // header and three coordinates come before it. The missing pull is reported at 6, the end of
    // the stream.
    const Case cases[] = {
        {"an attribute record of count 0", "( 74 )", 0, 0},
        {"a line of count 0", "( 4 )", 2, 0},
        {"a line whose count does not fit", "( 2 1 1 1 ) ( 4 0 0 0 1 1 0 2 )", 2, 4},
        {"an element running past the stream", "( 2 1 1 1 ) h:4:6 0 0", 2, 4},
        {"a code without kind", "( 2 1 1 1 ) ( 180 1 )", 1, 4},
        {"a push without its pull", "( 137 i:0:0 ) ( 2 1 1 1 )", 4, 6},
        {"a 2D line inside a 3D set", "( 35 ( 4 0 0 0 1 1 0 ) ( 10004 0 0 1 1 ) )", 1, 8},
        {"a 2D line after a 3D line", "( 4 0 0 0 1 1 0 ) ( 10004 0 0 1 1 )", 0, 0},
        {"a face 25 in the 2D form", "( 10025 ( 10008 0 0 1 0 1 1 0 0 ) 0 )", 1, 0},
        {"a value that is no number", "( 2 1 i:0:2146959360 1 )", 5, 2},
        {"a direction shorter than the tolerance", "( 24 0 0 0 0 0 0 )", 6, 4},
        {"two equal points of a polyline", "( 2 1 1 1 ) ( 6 0 0 0 1 1 0 1 1 0 )", 11, 8},
        {"a circle start at r(1 + 2t)", "( 10 " + off + " 0 0 0 0 0 2 0 0 1 0.01 )", 12, 1},
        {"a circle normal of length 1.1", "( 10 2 0 0 0 0 0 2 0 0 1.1 0.01 )", 13, 8},
        {"a radius direction along the normal", "( 10 0 0 2 0 0 0 2 0 0 1 0.01 )", 13, 8},
        {"a radius below the tolerance", "( 10 0 0 0 0 0 0 0 0 0 1 0.01 )", 12, 7},
        {"an arc end off its circle", "( 11 2 0 0 0 3 0 0 0 0 2 0 0 1 0.01 )", 12, 4},
        {"a clockwise 2D face", "( 10026 ( 10008 0 0 0 1 1 1 1 0 ) )", 15, 1},
        {"a 2D face boundary without area", "( 10026 ( 10008 0 0 1 0 2 0 ) )", 15, 1},
        {"a face too short for its normal", "( 25 ( 8 0 0 0 1 0 0 1 1 0 ) 0 0 )", 2, 11},
        {"a scale triple without a positive sum",
         "( 100 i:12:1 0 0 0 1 0 0 0 1 0 0 0 1 1 -1 0 i:0:0 )", 6, 14},
    };
    for (const Case& c : cases) {
        const Result r = check(parse(c.text));
        // A stream with a condition is still a check that ran, so status stays 0 in every case.
        EXPECT_EQ(r.status, 0) << c.what;
        EXPECT_EQ(r.condition, c.condition) << c.what;
        EXPECT_EQ(r.offset, c.offset) << c.what;
    }
    // The same sample passes in EverySampleIsWellFormed; the plane service's answer alone leads to
    // condition 14.
    gNotPlanar = 1;
    EXPECT_EQ(check(dbtest::sample(26)).condition, 14);
}

// The finite-number walk looks past what the full check would stop at
// (short directions, equal points, a code without kind, mixed forms) and
// finds the first value that is not a finite number, nested ones included.
TEST_F(StreamCheck, FirstValueThatIsNotAFiniteNumber)
{
    struct Case {
        const char* what;
        std::string text;
        // The index of the word, counted from 0, or -1 when there is none. In the second case the
        // direction element fills words 0 to 6, the point's header is 7 and its y value 9.
        int64_t at;
    };
    const Case cases[] = {
        {"all finite, though not well formed", "( 24 0 0 0 0 0 0 ) ( 6 0 0 0 1 1 0 1 1 0 ) ( 180 1 )", -1},
        {"a NaN behind a short direction", "( 24 0 0 0 0 0 0 ) ( 2 1 i:0:2146959360 1 )", 9},
        {"an infinity in a nested boundary", "( 26 ( 8 0 0 0 1 0 0 1 i:0:2146435072 0 ) )", 9},
        {"an infinite radius", "( 10011 1 0 0 1 0 0 i:0:-1048576 0.01 )", 7},
        {"a NaN behind a code without kind", "( 180 1 ) ( 10004 0 0 1 i:0:2146959360 )", 6},
        {"a 2D line after a 3D one", "( 4 0 0 0 1 1 0 ) ( 10004 0 i:0:2146959360 1 1 )", 9},
        {"an element running past the stream", "( 2 1 1 1 ) h:4:6 0 0", -1},
    };
    for (const Case& c : cases) {
        const Words w = parse(c.text);
        EXPECT_EQ(kv::db::firstNonFinite(w.data(), static_cast<int64_t>(w.size())), c.at) << c.what;
    }
    EXPECT_EQ(kv::db::firstNonFinite(nullptr, 0), -1);
}

TEST_F(StreamCheck, ResultsWhenTheCheckCannotRun)
{
    // Preset to 9 so that the zeros below must have been written by the call, even though it
    // fails.
    int32_t condition = 9, offset = 9;
    EXPECT_EQ(a7StreamCheck(nullptr, 0, &condition, &offset), 2);
    EXPECT_EQ(condition, 0);
    EXPECT_EQ(offset, 0);
    // A type-26 item at a record that is no line type: a faulty layout.
    Words hatching = dbtest::sample(130);
    hatching[hatching.size() - 2] = kv::db::makeHeader(EC::Colour, 1);
    EXPECT_EQ(check(hatching).status, 3);
    // Nesting deeper than 20.
    std::string deep = "( 2 1 1 1 )";
    for (int i = 0; i < 21; ++i) deep = "( 35 " + deep + " )";
    EXPECT_EQ(check(parse(deep)).status, 3);
    // The plane check of a face cannot run without its service.
    FigureServices s = kv::db::figureServices();
    // Status 4 differs from condition 14: here nothing was learnt about the face, while there the
    // service found it not planar.
    s.planeCheck = nullptr;
    kv::db::setFigureServices(&s);
    EXPECT_EQ(check(dbtest::sample(26)).status, 4);
}

TEST_F(StreamCheck, FaceWithACurvedBoundaryIsMeasuredOnItsExpansion)
{
    // The boundary is a composite of three elements, not a list of points that could be summed
    // directly. expandDouble supplies a square in its place, whose area vector (0, 0, 1) agrees
    // with the normal at the end of the face.
    const Words face = parse("( 25 ( 23 ( 5 0 0 0 1 0 0 ) ( 5 1 0 0 1 1 0 ) ( 5 1 1 0 0 0 0 ) ) 0 0 1 )");
    const Result r = check(face);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.condition, 0);
    EXPECT_EQ(gExpandCalls, 2);  // the second call had the larger area
}

TEST_F(StreamCheck, ValuesThatAreNoNumbers)
{
    for (const auto& sample : dbtest::samples())
        EXPECT_EQ(a7StreamHasNonFinite(sample.words.data(), static_cast<int32_t>(sample.words.size())), 0)
            << sample.name;
    // NaN (0x7ff8...), +inf (0x7ff0...) and -inf (0xfff0...) as the high word.
    struct Case {
        const char* what;
        const char* text;
        int32_t answer;
    };
    // A word counts when its exponent as a double is all ones, 0x7ff. The high word in the 74
    // record is 0xffc00000, a NaN as a float, but its exponent as a double is 0x7fc, so the answer
    // is 0.
    const Case cases[] = {
        {"a NaN point", "( 2 1 i:0:2146959360 1 )", 1},
        {"an infinite end of a line", "( 4 0 0 0 1 i:0:2146435072 0 )", 1},
        {"an infinite radius", "( 10 2 0 0 0 0 0 i:0:-1048576 0 0 1 0.01 )", 1},
        {"a NaN inside a set", "( 35 ( 4 0 0 0 1 1 0 ) ( 4 0 0 0 1 i:0:2146959360 0 ) )", 1},
        {"after equal points of a polyline", "( 6 0 0 0 0 0 0 1 1 0 ) ( 2 1 i:0:2146959360 1 )", 1},
        {"a 2D point after a 3D one", "( 2 1 1 1 ) ( 10002 1 i:0:2146959360 )", 1},
        {"a NaN float in an attribute record", "( 74 i:0:-4194304 i:0:0 ) ( 4 0 0 0 1 1 0 )", 0},
        // A code without kind is stepped over by its count: what follows is judged.
        {"past a code without kind", "( 180 1 ) ( 2 1 i:0:2146959360 1 )", 1},
    };
    for (const Case& c : cases) {
        const Words w = parse(c.text);
        EXPECT_EQ(a7StreamHasNonFinite(w.data(), static_cast<int32_t>(w.size())), c.answer) << c.what;
    }
    EXPECT_EQ(a7StreamHasNonFinite(nullptr, 0), 0);
}

TEST_F(StreamCheck, SizeValuesInStreams)
{
    struct Case {
        int32_t code, scaling, answer;
    };
    // The point member is listed twice because its answer follows the scaling switch: 1 with it
    // on, 0 with it off. The linear dimension has size values even with the switch off.
    const Case cases[] = {
        {EC::Line, 1, 0}, {EC::Text, 1, 1}, {EC::Set, 1, 0}, {EC::PointMember, 1, 1}, {EC::PointMember, 0, 0},
        {EC::Hatching, 1, 0}, {EC::LinearDim, 0, 1},
    };
    for (const Case& c : cases) {
        // The switch keeps its value between calls, so each case sets its own before asking.
        cwSetTextScaling(c.scaling);
        const Words& s = dbtest::sample(c.code);
        EXPECT_EQ(a7StreamHasSizeValues(s.data(), static_cast<int32_t>(s.size())), c.answer) << c.code;
    }
    // The last case above left the switch at 0.
    cwSetTextScaling(1);
    const Words unknown = parse("( 180 1 )");
    // An unknown code is reported as having size values, so a caller does not take it for plain
    // geometry. The length 2 is the header and its one value.
    EXPECT_EQ(a7StreamHasSizeValues(unknown.data(), 2), 1);
}

TEST_F(StreamCheck, SizeValuesInStoredFigures)
{
    // The answers must be the same under both settings. Running 1 before 0 also leaves the setting
    // at 0 for the checks after the loop.
    for (const int32_t composite : {1, 0}) {
        a7SetSkipCheck(composite);
        EXPECT_EQ(a7cksi(write(dbtest::sample(EC::Text))), 1) << composite;
        EXPECT_EQ(a7cksi(write(dbtest::sample(EC::Line))), 0) << composite;
        EXPECT_EQ(a7cksi(write(dbtest::sample(EC::Set))), 0) << composite;
    }
    // As with streams, a code without kind answers 1, and so does figure id 0 below, while a
    // colour record, which is a known kind, answers 0.
    EXPECT_EQ(a7cksi(figure(180)), 1);
    EXPECT_EQ(a7cksi(figure(EC::Colour)), 0);
    EXPECT_EQ(a7cksi(0), 1);
}

}  // namespace kvdb_streamcheck_test
