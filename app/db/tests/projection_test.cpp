// Projection into the 2D form and lifting back into 3D.
#include <memory>
#include <set>

#include "db/kindtables.h"
#include "db/projection.h"
#include "db/transform.h"
#include "dbtest.h"

namespace {

using namespace dbtest;
using kv::db::headerCode32;
using kv::db::headerCount;

// Twelve doubles describe a system: the origin first, then the x, y and z axis vectors, three
// numbers each. The other systems in these tests keep that order.
const double kIdentity[12] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1};

struct Result {
    int32_t status;
    Words words;
};

// A negative capacity asks for ample room, 2 * size + 16 words, so a 7-word line gets 30. The
// count starts at -1 and the buffer at -7.0, so words the call did not write stand out; the result
// is then cut to the count the call reported, with max keeping a leftover -1 from becoming a huge
// size.
Result project(const Words& in, const double* system = kIdentity, int32_t capacity = -1)
{
    Words out(static_cast<size_t>(capacity < 0 ? 2 * in.size() + 16 : capacity), -7.0);
    int32_t n = -1;
    const int32_t r = a7TransformStream(system, in.data(), static_cast<int32_t>(in.size()), out.data(),
                                        static_cast<int32_t>(out.size()), &n);
    out.resize(static_cast<size_t>(std::max(n, 0)));
    return {r, out};
}

// Sizes and trims its buffer as project does. mixed picks the entry point: a7LiftTo3d with a first
// argument of 1 also takes 3D elements, while a7Transform2d answers them with status 2.
Result lift(const Words& in, const double* system = kIdentity, int32_t capacity = -1, bool mixed = true)
{
    Words out(static_cast<size_t>(capacity < 0 ? 2 * in.size() + 16 : capacity), -7.0);
    int32_t n = -1;
    const int32_t r = mixed ? a7LiftTo3d(1, system, in.data(), static_cast<int32_t>(in.size()), out.data(),
                                         static_cast<int32_t>(out.size()), &n)
                            : a7Transform2d(system, in.data(), static_cast<int32_t>(in.size()), out.data(),
                                            static_cast<int32_t>(out.size()), &n);
    out.resize(static_cast<size_t>(std::max(n, 0)));
    return {r, out};
}

class Projection : public ShippedTables {
protected:
    // The polyface mode outlives a test object, and a failed ASSERT can leave CodesOfTheProjection
    // while it is still 1. Setting it back here keeps later tests on the default mode.
    void TearDown() override { a7SetPolyfaceProjection(0); }
};

// Kinds whose 2D form keeps less than the 3D one, or lifts into another kind
// (a face without normal comes back with one).
const std::set<int32_t> kLossy = {26, 29, 50, 65, 105, 153};

TEST_F(Projection, SamplesProjectAndLiftBack)
{
    // Counts the samples that really made the round trip, since the filters below skip silently.
    int checked = 0;
    for (const auto& s : samples()) {
        const int32_t code = sampleCode(s);
        // 2D samples wait for the second loop, which starts from the flat form. The lossy kinds
        // cannot come back equal, so comparing them would fail for no defect.
        if (code > 10000 || kLossy.count(code)) continue;
        // A kind takes part when its code plus 10000 has a slot in the tables (4 needs 10004), a
        // zero index meaning none. The codes listed after it take part whatever that lookup says;
        // 110, for one, keeps its number when projected.
        const bool flatForm = a7CodeIndex(code + 10000) != 0 || code == 25 || code == 110 || code == 83 ||
                              (code >= 70 && code <= 99) || code == 137 || code == 138;
        if (!flatForm) continue;
        SCOPED_TRACE(s.name);
        const Result flat = project(s.words);
        ASSERT_EQ(flat.status, 0);
        const Result back = lift(flat.words);
        ASSERT_EQ(back.status, 0) << dump(flat.words);
        EXPECT_TRUE(nearlyEqual(back.words, s.words)) << "2D:\n" << dump(flat.words) << "\n3D:\n" << dump(back.words);
        ++checked;
    }
    // Guards against an empty success: if the tables or the filter dropped most samples, the loop
    // above would pass without comparing much.
    EXPECT_GT(checked, 120);
    // 2D samples lifted and projected back.
    for (const auto& s : samples()) {
        const int32_t code = sampleCode(s);
        // kLossy holds 3D codes, so 10000 comes off before the lookup: sample 10026 is skipped
        // because 26 is listed.
        if (code < 10000 || kLossy.count(code - 10000)) continue;
        SCOPED_TRACE(s.name);
        // The false sends this direction through a7Transform2d, while the first loop lifts with
        // a7LiftTo3d, so both entry points see the samples.
        const Result up = lift(s.words, kIdentity, -1, false);
        ASSERT_EQ(up.status, 0);
        const Result down = project(up.words);
        ASSERT_EQ(down.status, 0);
        EXPECT_TRUE(nearlyEqual(down.words, s.words)) << dump(down.words);
    }
}

TEST_F(Projection, CodesOfTheProjection)
{
    struct Case {
        const char* what;
        std::string in;
        int32_t polyface;
        int32_t code;  // first output code
    };
    // The two polyhedron rows share one input and differ in the mode alone, which shows that the
    // mode decides between 10039 and 10038.
    const Case cases[] = {
        {"face to face without normal", "( 25 ( 8 0 0 0 1 0 0 1 1 0 ) 0 0 1 )", 0, 10026},
        {"convex face to face without normal", "( 65 ( 8 0 0 0 1 0 0 1 1 0 ) 0 0 1 )", 0, 10026},
        {"polyhedron to its own 2D form", "( 39 ( 25 ( 8 0 0 0 1 0 0 1 1 0 ) 0 0 1 ) )", 0, 10039},
        {"polyhedron to a polyface when asked", "( 39 ( 25 ( 8 0 0 0 1 0 0 1 1 0 ) 0 0 1 ) )", 1, 10038},
        {"bitmap keeps its code", "( 110 i:1:2 )", 0, 110},
    };
    for (const Case& c : cases) {
        // Set for each row, because the mode stays as the previous row left it.
        a7SetPolyfaceProjection(c.polyface);
        const Result r = project(parse(c.in));
        ASSERT_EQ(r.status, 0) << c.what;
        EXPECT_EQ(headerCode32(r.words.data()), c.code) << c.what;
    }
    // The face loses its normal: 10026 around a 10008 of 6 payload words.
    EXPECT_EQ(project(parse("( 25 ( 8 0 0 0 1 0 0 1 1 0 ) 0 0 1 )")).words,
              parse("( 10026 ( 10008 0 0 1 0 1 1 ) )"));
}

TEST_F(Projection, SignsAndScalesOfRebuiltElements)
{
    // A circle with its normal down: the 2D radius takes the sense.
    EXPECT_TRUE(nearlyEqual(project(parse("( 10 2 0 0 0 0 0 2 0 0 -1 0.01 )")).words,
                            parse("( 10010 2 0 0 0 -2 0.01 )")));
    // The arc's radius 3 and sweep 1.5 both turn negative, while the start point (3, 0), the
    // centre and the direction (1, 0) keep their signs. The normal's three words go, so its
    // downward sense survives only in those two signs.
    EXPECT_TRUE(nearlyEqual(project(parse("( 12 3 0 0 0 0 0 3 1.5 1 0 0 0 0 -1 0.01 )")).words,
                            parse("( 10012 3 0 0 0 -3 -1.5 1 0 0.01 )")));
    // The tag beside a code survives.
    Words tagged = parse("( 4 0 0 0 1 1 0 )");
    // The low integer of a header carries the code in its lower 16 bits and the tag above them: 4
    // + 77 * 65536 = 5046276. The projection has to change the lower half to 10004 and leave the
    // 77 alone.
    kv::db::setLowInt(&tagged[0], 4 | (77 << 16));
    const Result r = project(tagged);
    ASSERT_EQ(r.status, 0);
    EXPECT_EQ(kv::db::headerTag(r.words.data()), 77);
    EXPECT_EQ(kv::db::headerCode16(r.words.data()), 10004);
    // A system whose axes have length 2 doubles the dimension's height and
    // extension lengths; directions come out of unit length.
    const double twice[12] = {0, 0, 0, 2, 0, 0, 0, 2, 0, 0, 0, 2};
    const Result dim = project(sample(140), twice);
    ASSERT_EQ(dim.status, 0);
    // Word 0 is the dimension's header and word 1 that of the nested text attribute. Skipping both
    // headers and the attribute's payload gives the first word behind it: a payload of 5 would
    // fill words 2 to 6 and make c = 7.
    const int64_t c = 1 + headerCount(dim.words.data() + 1) + 1;  // after the text attribute
    EXPECT_EQ(dim.words[c + 6], 2) << "dimension height";
    EXPECT_EQ(dim.words[c + 7], 2.5) << "text height kept";
    EXPECT_EQ(dim.words[c + 18], 2) << "extension length";
    Words room(100);
    int32_t n = -1;
    EXPECT_EQ(a7DimTo2d(kIdentity, sample(4).data(), room.data(), 100, &n), 2) << "not a dimension line";
    EXPECT_EQ(a7DimTo2d(kIdentity, sample(140).data(), room.data(), 10, &n), 1) << "no room";
    // n went in as -1, so this shows that a refused call sets the count to 0 instead of leaving it
    // alone.
    EXPECT_EQ(n, 0);
}

TEST_F(Projection, FailuresHandBackTheSource)
{
    const Words line = sample(4);
    struct Case {
        const char* what;
        Words in;
        int32_t capacity;
        int32_t status;
    };
    Words deep = parse("( 4 0 0 0 1 1 0 )");
    // The line itself is level one and each pass wraps it once more, so eleven passes give twelve
    // levels and 7 + 11 = 18 words.
    for (int i = 0; i < 11; ++i) {
        // The count in a header covers the whole nested element with its own header, so the first
        // wrapper counts 7 words, the next 8.
        Words outer = {kv::db::makeHeader(35, static_cast<int32_t>(deep.size()))};
        outer.insert(outer.end(), deep.begin(), deep.end());
        deep = outer;
    }
    // A flat line needs 5 words, a header and two points of two, so a capacity of 4 is one short
    // although the source has 7.
    const Case cases[] = {
        {"a 2D element", parse("( 4 0 0 0 1 1 0 ) ( 10004 0 0 1 1 )"), -1, 2},
        {"one word short", line, 4, 1},
        {"a code without kind", parse("( 21 0 )"), -1, 2},
        {"twelve levels", deep, -1, 3},
    };
    for (const Case& c : cases) {
        const Result r = project(c.in, kIdentity, c.capacity);
        EXPECT_EQ(r.status, c.status) << c.what;
        // The status is also left in the global azerr, which must agree with the returned value.
        EXPECT_EQ(azerr, c.status) << c.what;
        // On failure the destination gets the untouched source, cut at the capacity. A row with
        // capacity -1 has room for everything, and 1 << 20 merely stands for no limit; the short
        // row expects the first 4 of its 7 words.
        const size_t n = std::min(c.in.size(), static_cast<size_t>(c.capacity < 0 ? 1 << 20 : c.capacity));
        EXPECT_EQ(r.words, Words(c.in.begin(), c.in.begin() + static_cast<long>(n))) << c.what;
    }
}

TEST_F(Projection, LiftingFillsWhatTheFlatFormLacks)
{
    // A system turned a quarter about x: its z axis is the world's -y.
    const double turned[12] = {0, 0, 0, 1, 0, 0, 0, 0, 1, 0, -1, 0};
    struct Case {
        const char* what;
        std::string in, out;
        const double* system;
    };
    // Lifting treats the flat point as (x, y, 0) and takes its components along the system's axes.
    // In the turned system, with axes (1, 0, 0), (0, 0, 1) and (0, -1, 0), the point (1, 1)
    // becomes (1, 0, -1) and the normal (0, 0, 1) becomes (0, 1, 0).
    const Case cases[] = {
        {"closed polyline gets z = 0", "( 10008 0 0 2 0 2 1 )", "( 8 0 0 0 2 0 0 2 1 0 )", kIdentity},
        {"face gets a normal (0, 0, 1) turned by the system", "( 10026 ( 10008 0 0 1 0 1 1 ) )",
         "( 25 ( 8 0 0 0 1 0 0 1 0 -1 ) 0 1 0 )", turned},
        {"two sizes gain a third of 1", "( 10100 i:12:1 0 0 1 0 0 1 2 3 )", "( 100 i:12:1 0 0 0 1 0 0 0 1 0 0 0 1 2 3 1 )",
         kIdentity},
        {"memo text becomes its text",
         "( 10050 f:20:10 i:0:0 ( 10046 if:0:2.5 f:2.5:0.5 f:0:0 i:0:4 s:GOTH ) 0 0 1 0 0 1 i:7:1 )",
         "( 47 ( 46 if:0:2.5 f:2.5:0.5 f:0:0 i:0:4 s:GOTH ) 0 0 0 1 0 0 0 1 0 0 0 1 i:7:1 )", kIdentity},
    };
    for (const Case& c : cases) {
        const Result r = lift(parse(c.in), c.system);
        ASSERT_EQ(r.status, 0) << c.what;
        EXPECT_TRUE(nearlyEqual(r.words, parse(c.out))) << c.what << "\n" << dump(r.words);
    }
}

TEST_F(Projection, LiftingRefusesWhatItMayNotTake)
{
    const Words line3 = sample(4);
    Result r = lift(line3, kIdentity, -1, false);
    EXPECT_EQ(r.status, 2) << "a7Transform2d takes no 3D element";
    EXPECT_EQ(r.words, line3);
    int32_t n = 0;
    Words out(32);
    // With a first argument of 0, a7LiftTo3d is as strict as a7Transform2d and returns the same
    // status for a 3D line.
    EXPECT_EQ(a7LiftTo3d(0, kIdentity, line3.data(), 7, out.data(), 32, &n), 2) << "3D refused when asked";
    EXPECT_EQ(lift(sample(110), kIdentity, -1, false).status, 0) << "bitmaps pass";
    // 3D elements are re-expressed by a7LiftTo3d.
    const double moved[12] = {1, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1};
    // The origin (1, 0, 0) is subtracted, so x goes from 1 and 2 to 0 and 1.
    EXPECT_TRUE(nearlyEqual(lift(parse("( 4 1 0 0 2 1 0 )"), moved).words, parse("( 4 0 0 0 1 1 0 )")));
    // Points grow from 2 to 3 words: a destination the size of the source is short.
    const Words flat = parse("( 10008 0 0 2 0 2 1 )");
    // Three flat points take 7 words with the header, three lifted ones 10. As the capacity equals
    // the source size, the source still comes back uncut.
    r = lift(flat, kIdentity, static_cast<int32_t>(flat.size()));
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.words, flat);
}

TEST_F(Projection, InPlaceMatchesASecondBuffer)
{
    Words stream;
    for (int32_t code : {4, 11, 25, 35, 140, 47}) {
        const Words& s = sample(code);
        stream.insert(stream.end(), s.begin(), s.end());
    }
    const Result apart = project(stream);
    ASSERT_EQ(apart.status, 0);
    Words same = stream;
    int32_t n = 0;
    // Source and destination are one buffer with no spare room, so the conversion must not
    // overwrite words it has yet to read.
    ASSERT_EQ(a7TransformStream(kIdentity, same.data(), static_cast<int32_t>(same.size()), same.data(),
                                static_cast<int32_t>(same.size()), &n),
              0);
    same.resize(static_cast<size_t>(n));
    EXPECT_EQ(same, apart.words);
    Words up = apart.words;
    // Lifting grows the stream, so the buffer gets the size of the 3D original plus 8 spare words.
    // The call below still passes the flat length as its input count; the words behind it are
    // room, not data.
    up.resize(stream.size() + 8);
    ASSERT_EQ(a7LiftTo3d(1, kIdentity, up.data(), static_cast<int32_t>(apart.words.size()), up.data(),
                         static_cast<int32_t>(up.size()), &n),
              0);
    up.resize(static_cast<size_t>(n));
    EXPECT_TRUE(nearlyEqual(up, stream));
}

TEST_F(Projection, AbsentSecondPointRepeatsTheFirst)
{
    // A 2D line form that lists one point only: the lifted line repeats it.
    auto t = std::make_unique<ElementKindTables>(tables());
    const int32_t slot = a7CodeIndex(10004);
    // Slots count from 1, hence the -1. Pulling in the end of the layout range drops the last
    // field, here the second point. The edit touches a private copy and takes effect once
    // installKindTables gets it.
    t->layoutRange[slot - 1][1] -= 1;
    ASSERT_TRUE(kv::db::installKindTables(*t));
    const Result r = lift(parse("( 10004 3 4 )"));
    ASSERT_EQ(r.status, 0);
    EXPECT_EQ(r.words, parse("( 4 3 4 0 3 4 0 )"));
}

}  // namespace

TEST(StreamTo2D, LineInAFrameAndItsFailures)
{
    // This test has no fixture, so it loads the shipped tables itself and does not depend on what
    // an earlier test installed.
    ASSERT_EQ(a7ReadTypeTables(KV_KIND_TABLES_SHIPPED, -1), 0);
    using kv::db::makeHeader;
    using EC = kv::db::EC;
    // A frame 10 above the plan, its X axis along the plan's Y axis.
    const double frame[12] = {0, 0, 10, 0, 1, 0, -1, 0, 0, 0, 0, 1};
    // The points are (1, 2, 13) and (4, 5, 16). In the frame they lie 3 and 6 above its plane, and
    // those heights must vanish from the result.
    const Words line = {makeHeader(EC::Segment, 6), 1, 2, 13, 4, 5, 16};
    Words out(16, -7.0);
    int32_t n = -1;
    ASSERT_EQ(a7StreamTo2D(frame, line.data(), 7, out.data(), 16, &n), 0);
    ASSERT_EQ(n, 5);
    EXPECT_EQ(headerCode32(out.data()), EC::Segment + 10000);
    // Seen in the frame: x' = y, y' = -x.
    EXPECT_TRUE(nearlyEqual(Words(out.begin() + 1, out.begin() + 5), Words{2, -1, 5, -4}));
    // No room: a status, never a write past the capacity.
    Words small(3, -7.0);
    // The buffer has three words but the call is told two, so the third is a guard that shows any
    // write past the stated capacity.
    EXPECT_NE(a7StreamTo2D(frame, line.data(), 7, small.data(), 2, &n), 0);
    EXPECT_EQ(small[2], -7.0);
}
