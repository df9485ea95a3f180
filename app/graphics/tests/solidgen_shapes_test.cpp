// The shape-list dispatchers: faces, polyfaces, sets, attributes, texts,
// the generator table and the failure contract.
#include <algorithm>
#include <string>

#include "graphics/generators.h"
#include "graphics/texcoords.h"
#include "graphics/services.h"
#include "graphics/solids.h"
#include "hlwaz/lateentry.h"
#include "solidgen_fixture.h"

namespace solidgen_shapes_test {
using namespace solidgentest;

using Shapes = SolidGen;

// The U-square as a face 25: header, kind word, five points (the outline
// converter repeats the first point to close the loop), the normal.
constexpr int32_t kU = 20;

// Generator calls seen by the fakes: name, code, option 2 at the call.
struct Seen {
    std::string name;
    int32_t code, option2;
};
// The fakes are plain function pointers and cannot carry a list of their own, so they share this
// one. It lives as long as the program, and a test has to clear it before counting calls.
std::vector<Seen>& seen()
{
    static std::vector<Seen> s;
    return s;
}
// The name is a template argument, so one body serves several table entries and each still reports
// which one was called.
template <const char* Name>
int32_t fake(const double* e, double* out, int32_t room, int32_t* written)
{
    // The call is noted before the room is checked, so a refused call appears too. Option 2 is
    // copied at this moment because the dispatcher may change it between calls.
    seen().push_back({Name, codeAt(e), agOptions.ints[2]});
    if (room < 1) return kv::fail(1);
    out[0] = hdr(24, 0);
    *written = 1;
    return 0;
}
// Some table entries take an extra integer after the element. It is ignored here and the rest is
// passed on.
template <const char* Name>
int32_t fakeN(const double* e, int32_t, double* out, int32_t room, int32_t* written)
{
    return fake<Name>(e, out, room, written);
}
// A string literal cannot be a template argument, but the address of an array with static storage
// can, hence the named arrays.
constexpr char kSmv[] = "agsmv", kSwim[] = "agswim", kSbz[] = "agsbz", kFsr[] = "agfsr";

TEST_F(Shapes, PlaneFaces)
{
    EXPECT_EQ(run({}), 0);
    EXPECT_EQ(written_, 0);

    // Collinear points: no normal, the face is dropped without an error.
    EXPECT_EQ(run(face(26, rec(8, {0, 0, 0, 1, 0, 0, 2, 0, 0}))), 0);
    EXPECT_EQ(written_, 0);
    EXPECT_EQ(azerr, 0);

    ASSERT_EQ(run(uSquare()), 0);
    ASSERT_EQ(written_, kU);
    EXPECT_EQ(codeAt(out_.data()), 25);
    // 20 words are the face header, the outline header, 5 * 3 coordinates and the 3 of the normal.
    // The count leaves out the face header.
    EXPECT_EQ(countAt(out_.data()), kU - 1);
    EXPECT_EQ(codeAt(out_.data() + 1), 8);
    EXPECT_EQ(Words(out_.begin() + kU - 3, out_.begin() + kU), (Words{0, 0, 1}));
    EXPECT_GE(PrimitiveClassMark, 2);

    // 65 is written as 25 with its stored normal.
    const Words convex = face(65, rec(8, kSquare), {0, 0, 1});
    ASSERT_EQ(run(convex), 0);
    EXPECT_EQ(codeAt(out_.data()), 25);
    EXPECT_EQ(written_, kU);

    // A pick window takes faces without their stored normals.
    PickWindowNumber = 3;
    agOptions.ints[1] = 0;
    ASSERT_EQ(run(face(25, rec(8, kSquare), {0, 0, 1})), 0);
    EXPECT_EQ(codeAt(out_.data()), 26);
    // Without the three words of the normal the face is a 26 of 17 words.
    EXPECT_EQ(written_, kU - 3);
}

TEST_F(Shapes, PolyfacesAndSets)
{
    const Words poly = group(38, join({uSquare(), uSquare()}));
    ASSERT_EQ(run(poly), 0);
    // A polyface keeps its own header in front of its members, 1 + 2 * 20 words, whereas the set
    // 35 below is dissolved and only its face remains.
    ASSERT_EQ(written_, 1 + 2 * kU);
    EXPECT_EQ(codeAt(out_.data()), 38);
    EXPECT_EQ(countAt(out_.data()), 2 * kU);

    agOptions.ints[17] = 1;
    ASSERT_EQ(run(poly), 0);
    EXPECT_EQ(codeAt(out_.data()), 35);
    EXPECT_EQ(countAt(out_.data()), written_ - 1);
    agOptions.ints[17] = 0;

    ASSERT_EQ(run(group(35, uSquare())), 0);
    EXPECT_EQ(written_, kU);
    EXPECT_EQ(codeAt(out_.data()), 25);

    // Each pass wraps the list in another group. Ten levels are accepted and the eleventh gives
    // status 2, which bounds the recursion.
    Words nested = uSquare();
    for (int k = 0; k < 11; ++k) nested = group(38, nested);
    EXPECT_EQ(run(nested), 2);
    EXPECT_EQ(azerr, 2);
    Words ten = uSquare();
    for (int k = 0; k < 10; ++k) ten = group(38, ten);
    EXPECT_EQ(run(ten), 0);
}

TEST_F(Shapes, AttributesAndBracketsFollowTheLevelInForce)
{
    // The fill record takes two words. It stays in the output while no attribute level is pushed
    // and is taken out once there is one.
    const Words fill = rec(72, {ints(1)});
    ASSERT_EQ(run(join({fill, uSquare()})), 0);  // no level: kept
    EXPECT_EQ(written_, 2 + kU);

    ASSERT_TRUE(kv::engine::pushAttribute(0));
    ASSERT_EQ(run(join({fill, uSquare()})), 0);
    EXPECT_EQ(written_, kU);
    // A push bracket is skipped whole, its content with it.
    const Words bracket = join({rec(137, {ints(4)}), fill, rec(138, {ints(0)})});
    ASSERT_EQ(run(join({bracket, uSquare()})), 0);
    EXPECT_EQ(written_, kU);
    EXPECT_EQ(codeAt(out_.data()), 25);
    // A bracket longer than the list.
    EXPECT_EQ(run(rec(137, {ints(40)})), 5);
    EXPECT_EQ(kv::engine::attributeDepth(), 1);
    // The attribute stack is global, so the level pushed here has to go before the next test. The
    // failed run above left it in place.
    kv::engine::restoreAttributeDepth(0);
}

TEST_F(Shapes, BoxModeTwoWidensTheRunningBoxOnly)
{
    agOptions.ints[12] = 2;
    for (int k = 0; k < 3; ++k) AgRunningBox[k] = 1e300, AgRunningBox[3 + k] = -1e300;
    // The point (1, 2, 3) of the copied record 24 does not count: the box ends at y = 1 and z = 0,
    // the limits of the square.
    ASSERT_EQ(run(join({uSquare(), rec(24, {1, 2, 3})})), 0);
    EXPECT_EQ(written_, 0);
    EXPECT_EQ(Words(AgRunningBox, AgRunningBox + 6), (Words{0, 0, 0, 1, 1, 0}));
}

TEST_F(Shapes, TextureRecordsGiveFacesTextureCoordinates)
{
    agOptions.ints[26] = 1;
    // The mapping has scales of 1, its origin at zero and the coordinate axes as its own, so u of
    // a point is simply its x.
    Words mapping = {ints(0, 0), 1, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1};
    const Words list = join({rec(82, {ints(1, 1)}), rec(83, mapping), uSquare()});
    ASSERT_EQ(run(list), 0);
    const int32_t face0 = 2 + 16;  // after the 82 and 83 records
    ASSERT_GT(written_, face0 + 1);
    EXPECT_EQ(codeAt(out_.data() + face0), 25);
    // An outline of code 14 stores five numbers a vertex, x y z u v. The second vertex therefore
    // starts 5 words after the first, and its u is 3 further on.
    EXPECT_EQ(codeAt(out_.data() + face0 + 1), 14);
    EXPECT_EQ(out_[static_cast<size_t>(face0) + 2 + 5 + 3], 1);  // u of (1, 0, 0)
    EXPECT_EQ(TextureMapState.on, 1);
}

TEST_F(Shapes, OutlineModeWritesTheLoop)
{
    agOptions.ints[17] = 1;
    ASSERT_EQ(run(uSquare()), 0);
    ASSERT_GT(written_, 0);
    // The loop's four edges as segments.
    ASSERT_EQ(written_, 4 * 7);
    for (int32_t k = 0; k < written_; k += 7) EXPECT_EQ(codeAt(out_.data() + k), 5);
}

// Writes a source record of 7 words and a short polyline of 3. After the dispatcher has removed
// the first, the 3 words of the second have to move to the front.
int32_t sourceTextFake(const double*, double* out, int32_t room, int32_t* written)
{
    if (room < 10) return kv::fail(1);
    out[0] = hdr(154, 6);
    for (int k = 1; k < 7; ++k) out[k] = 100 + k;
    out[7] = hdr(6, 2), out[8] = 1, out[9] = 2;
    *written = 10;
    return 0;
}

TEST_F(Shapes, TextsLoseTheirSourceRecord)
{
    // The current table is copied and one entry replaced, so the other generators stay as they
    // were.
    AgGenerators g = agGenerators();
    g.agmojn = sourceTextFake;
    agSetGenerators(&g);
    agOptions.ints[34] = 5;
    const Words text = rec(47, {0, ints(0), 0});
    ASSERT_EQ(run(text), 0);
    ASSERT_EQ(written_, 3);
    EXPECT_EQ(codeAt(out_.data()), 6);
    EXPECT_EQ(agOptions.ints[34], 5);
    // Layout byte 2.
    EXPECT_EQ(run(rec(47, {0, ints(2), 0})), 5);
}

TEST_F(Shapes, GeneratorsByClassAndTheirOptionTwo)
{
    seen().clear();
    ShapeGenerators g{};
    // Code 28 is served from the AgGenerators table, not from the shape table filled around it, so
    // this entry is set separately.
    kv::setLateEntry(&AgGenerators::agsmv, fake<kSmv>);
    g.agswim = fake<kSwim>;
    g.agsbz = fakeN<kSbz>;
    g.agfsr = fake<kFsr>;
    agSetShapeGenerators(&g);
    agOptions.ints[2] = 0;
    // The order matters. Code 107 has to come first to show option 2 still at 0, because the value
    // 2 set for code 28 stays in force afterwards.
    ASSERT_EQ(run(join({rec(107, {0}), rec(28, {0}), rec(57, {0})})), 0);
    ASSERT_EQ(seen().size(), 3u);
    EXPECT_EQ(seen()[0].name, "agswim");
    EXPECT_EQ(seen()[0].option2, 0);  // called without the change
    EXPECT_EQ(seen()[1].name, "agsmv");
    EXPECT_EQ(seen()[1].option2, 2);
    EXPECT_EQ(seen()[2].name, "agsbz");
    EXPECT_EQ(agOptions.ints[2], 2);  // left so
    EXPECT_EQ(written_, 3);

    // An entry still on its default.
    EXPECT_EQ(run(rec(29, {0})), 5);
    // Dropped, copied and out-of-table codes.
    ASSERT_EQ(run(join({rec(5, {0, 0, 0, 1, 1, 1}), rec(24, {1}), rec(300, {1})})), 0);
    EXPECT_EQ(written_, 4);

    // 2D: a code above 10000 copied, a plain code refused, a 2D generator.
    ASSERT_EQ(run(rec(10005, {0, 0, 1, 1}), 64, true), 0);
    EXPECT_EQ(written_, 5);
    // In the 2D list the plain code 5 is an error, although the 3D list just dropped it.
    EXPECT_EQ(run(rec(5, {0, 0, 0, 1, 1, 1}), 64, true), 5);
    ASSERT_EQ(run(rec(10029, {0}), 64, true), 0);
    EXPECT_EQ(seen().back().name, "agfsr");
}

TEST_F(Shapes, TwoDimensionalFaces)
{
    const Words f2 = face(10026, rec(10008, {0, 0, 1, 0, 1, 1, 0, 1}));
    ASSERT_EQ(run(f2, 64, true), 0);
    // The low 16 bits hold the code and the bits above can carry flags, so the mask isolates the
    // code. The flagged face below has to keep its upper bits unchanged.
    EXPECT_EQ(codeAt(out_.data()) & 0xffff, 10026);
    EXPECT_EQ(codeAt(out_.data() + 1), 10008);
    Words flagged = f2;
    flagged[0] = hdr(10026 | (3 << 16), countAt(f2.data()));
    ASSERT_EQ(run(flagged, 64, true), 0);
    EXPECT_EQ(codeAt(out_.data()), 10026 | (3 << 16));
    // A segment drops the face.
    ASSERT_EQ(run(face(10026, rec(10005, {0, 0, 1, 1})), 64, true), 0);
    EXPECT_EQ(written_, 0);
}

TEST_F(Shapes, DamageAndFullOutputRestoreTheModes)
{
    // Any value that the call would not leave by itself will do, so that a failing path that skips
    // the restore is noticed.
    agOptions.ints[8] = 0x0301;
    const int32_t depth = kv::engine::attributeDepth();
    struct Case {
        const char* what;
        Words list;
        int32_t capacity, status;
    };
    // The damaged entries break the nesting at one level each: a record longer than the list, a
    // face longer than its group, an outline longer than its face, and a face 25 that ends before
    // its normal. All give 5, and output that does not fit gives 1.
    const Case cases[] = {
        {"a count past the list", Words{hdr(25, 40), 0}, 4096, 5},
        {"a face past its polyface", Words{hdr(38, 2), hdr(26, 13), ints(8, 12)}, 4096, 5},
        {"an outline past its face", Words{hdr(26, 1), ints(8, 12)}, 4096, 5},
        {"a face 25 without its normal", face(25, rec(8, kSquare)), 4096, 5},
        {"one word short", uSquare(), 16, 1},
        {"a copy that does not fit", rec(24, {1, 2}), 2, 1},
    };
    for (const Case& c : cases) {
        // The error value is global and would otherwise still hold the status of the case before.
        azerr = 0;
        EXPECT_EQ(run(c.list, c.capacity), c.status) << c.what;
        EXPECT_EQ(azerr, c.status) << c.what;
        EXPECT_EQ(agOptions.ints[8], 0x0301) << c.what;
        EXPECT_EQ(kv::engine::attributeDepth(), depth) << c.what;
    }
}

TEST_F(Shapes, ClassTableAsTabled)
{
    // Codes from 0 to 218 index the table directly, so its size is one more than the highest code.
    EXPECT_EQ(ShapeClassTable.size(), 219u);
    struct Row {
        int from, to, cls;
    };
    // Ranges include both ends. Codes with a common class are handled alike, such as 37 with 35 or
    // 65 with 25. The tests above show class 0 dropping a record, as for code 5, and class 2
    // copying it, as for 24.
    const Row rows[] = {{1, 23, 0},   {24, 24, 2},    {25, 25, 25},   {27, 27, 27},   {28, 28, 28},
                        {29, 29, 29}, {30, 30, 30},   {31, 34, 2},    {35, 35, 35},   {36, 36, 36},
                        {37, 37, 35}, {38, 38, 38},   {39, 39, 0},    {40, 40, 40},   {41, 41, 0},
                        {42, 43, 2},  {44, 44, 47},   {45, 45, 2},    {46, 46, 0},    {47, 47, 47},
                        {48, 48, 35}, {49, 52, 0},    {53, 54, 113},  {55, 55, 0},    {56, 63, 58},
                        {64, 64, 64}, {65, 65, 25},   {66, 69, 0},    {70, 99, 70},   {100, 103, 0},
                        {104, 104, 104}, {105, 106, 0}, {107, 107, 107}, {108, 115, 0}, {116, 116, 36},
                        {117, 122, 191}, {123, 128, 0}, {129, 129, 2}, {130, 136, 0}, {137, 138, 71},
                        {139, 190, 0}, {191, 212, 191}, {213, 213, 213}, {214, 217, 214}, {218, 218, 0}};
    for (const Row& r : rows)
        for (int c = r.from; c <= r.to; ++c) EXPECT_EQ(ShapeClassTable[static_cast<size_t>(c)], r.cls) << c;
    // 37 is walked as a set; 162 and 176 frames are dropped with their content.
    ASSERT_EQ(run(group(37, uSquare())), 0);
    EXPECT_EQ(written_, kU);
    ASSERT_EQ(run(group(162, uSquare())), 0);
    EXPECT_EQ(written_, 0);
}

TEST_F(Shapes, StartUpInstallsTheDispatchersAndListsWhatIsLeft)
{
    agStartSolidGenerators();
    EXPECT_EQ(agGenerators().agpln3, &agpln3);
    EXPECT_EQ(agGenerators().agpln2, &agpln2);
    std::vector<std::string> left;
    // An entry is listed while it still has its default. The names are turned into strings because
    // std::count on character pointers would compare addresses, not text.
    for (const kv::LateEntry& e : kv::unboundEntries(agShapeGenerators())) left.emplace_back(e.name);
    EXPECT_EQ(left.size(), 11u);
    EXPECT_EQ(agGenerators().agsmv, &agsmv);
    EXPECT_EQ(agGenerators().agsrv, &agsrv);
    EXPECT_EQ(agShapeGenerators().agsmr, &agsmr);
    EXPECT_EQ(agShapeGenerators().agsVertexList, &agsVertexList);
    EXPECT_EQ(agGenerators().agsphe, &agsphe);
    EXPECT_EQ(agGenerators().agsmrv, &agsmrv);
    EXPECT_EQ(agGenerators().agsmrc, &agsmrc);
    EXPECT_EQ(agShapeGenerators().agsMesh64, &agsMesh64);
    EXPECT_EQ(agShapeGenerators().agsSectionFace, &agsSectionFace);
    EXPECT_EQ(agGenerators().agsmsh, &agsmsh);
    EXPECT_EQ(left.front(), "agshim");
    std::vector<std::string> engine;
    for (const kv::LateEntry& e : kv::unboundEntries(agGenerators())) engine.emplace_back(e.name);
    EXPECT_EQ(std::count(engine.begin(), engine.end(), "agpln3"), 0);
    // agslvn is still on its default here; the fixture for ruled surfaces starts the band
    // generators in a separate call.
    EXPECT_EQ(std::count(engine.begin(), engine.end(), "agslvn"), 1);
    // The renderer's mesh normals come from the generators now.
    std::vector<std::string> services;
    for (const kv::LateEntry& e : kv::unboundEntries(graphicsServices())) services.emplace_back(e.name);
    EXPECT_EQ(std::count(services.begin(), services.end(), "agmeshv"), 0);
    EXPECT_EQ(std::count(engine.begin(), engine.end(), "agsphe"), 0);
    EXPECT_EQ(std::count(engine.begin(), engine.end(), "agsmv1"), 1);
    // The start-up bound an entry in the services table, which is global and outlives this test,
    // so the table is set again at the end.
    setGraphicsServices(nullptr);
}

}  // namespace solidgen_shapes_test
