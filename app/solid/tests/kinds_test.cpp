// Point-list kinds, the figure kind test, record lists and boxes, the face
// table and the reversal of streams.
#include "solidtest.h"

namespace soltest {
namespace kinds_tests {

class Kinds : public SolidTest {};

// The stride is the number of doubles from one point of a list to the next. Codes above 10000 are
// the 2D forms.
TEST_F(Kinds, StrideOfPointListKinds)
{
    struct Case {
        int32_t code, status, dim, stride;
    };
    // Kind 14 adds two values to each point, so its stride is 5 in 3D and 4 in 2D. Code 10000
    // itself is not above the limit and so reports dimension 3.
    constexpr Case kCases[] = {
        {10014, 0, 2, 4}, {14, 0, 3, 5}, {15, 0, 3, 8}, {2, 0, 3, 3}, {3, 0, 3, 6}, {9, 0, 3, 6},
        {10002, 0, 2, 2}, {10008, 0, 2, 2},
        // no 2D form of the kinds with vectors: the dimension is written, the stride is not
        {10007, 5, 2, -1}, {10009, 5, 2, -1}, {10003, 5, 2, -1}, {10015, 5, 2, -1},
        {25, 5, 3, -1}, {10000, 5, 3, -1}, {1, 5, 3, -1},
    };
    for (const Case& c : kCases) {
        int32_t dim = -1, stride = -1;
        // Cleared for each row, so the 5 expected of a failing code has to come from its own call
        // and not from the row before.
        azerr = 0;
        EXPECT_EQ(a8StrideOf(c.code, &dim, &stride), c.status) << c.code;
        EXPECT_EQ(azerr, c.status) << c.code;
        EXPECT_EQ(dim, c.dim) << c.code;
        EXPECT_EQ(stride, c.stride) << c.code;
    }
}

// The answer is 0 when the records fit the mode, 1 when one does not and 2 for a damaged stream.
// Mode 2 asks for curves, mode 1 for surfaces.
TEST_F(Kinds, KindsOnlyByClass)
{
    // Static, so that the lambdas can read them without a capture; only a lambda without captures
    // converts to a plain function pointer.
    static int32_t pointsAdmitted = 0, dimMode = 0;
    services_.figPointsAdmitted = [] { return pointsAdmitted; };
    services_.figDimMode = [] { return dimMode; };
    install();
    struct Case {
        const char* what;
        Words stream;
        int32_t mode, admitted, dimMode, result;
    };
    const Words curves = StreamBuilder().seg({0, 0, 0}, {1, 0, 0}).record(11, std::vector<double>(14, 0)).build();
    const Words point = StreamBuilder().record(2, {1, 2, 3}).seg({0, 0, 0}, {1, 0, 0}).build();
    // The point inside the 137 level is passed over, so that stream still counts as curves, while
    // a set is refused even when it holds nothing but a segment. In 2D mode a leading 3D point
    // gives 0 although it is no curve, because the walk stops there before judging it.
    const Case kCases[] = {
        {"empty, curves", {}, 2, 0, 0, 0},
        {"empty, surfaces", {}, 1, 0, 0, 0},
        {"curves", curves, 2, 0, 0, 0},
        {"curves as surfaces", curves, 1, 0, 0, 1},
        {"a face", StreamBuilder().square(0, 0, 1, 1, 0).build(), 1, 0, 0, 1},  // 26 is no surface kind
        {"a point among curves", point, 2, 0, 0, 1},
        {"a point admitted", point, 2, 1, 0, 0},
        {"a point admitted as surface", StreamBuilder().record(2, {1, 2, 3}).build(), 1, 1, 0, 0},
        {"curve inside an attribute level",
         StreamBuilder().push(137, [](auto& b) { b.colourNo(3).record(2, {1, 2, 3}); }).seg({0, 0, 0}, {1, 1, 0}).build(),
         2, 0, 0, 0},
        {"a set is no curve", StreamBuilder().set([](auto& b) { b.seg({0, 0, 0}, {1, 0, 0}); }).build(), 2, 0, 0, 1},
        {"2D mode: a 3D element first ends the test", StreamBuilder().record(2, {1, 2, 3}).build(), 2, 0, 2, 0},
        {"2D mode: 2D curves", StreamBuilder().seg(0, 0, 1, 1).arc(1, 0, 0, 1, 0, 0, 1).build(), 2, 0, 2, 0},
        {"2D mode: a 2D point", StreamBuilder().record(10002, {1, 2}).build(), 2, 0, 2, 1},
    };
    for (const Case& c : kCases) {
        // The installed lambdas read these statics when called, so setting them here is enough and
        // no new install() is needed.
        pointsAdmitted = c.admitted;
        dimMode = c.dimMode;
        azerr = 0;
        EXPECT_EQ(a8KindsOnly(c.mode, c.stream.data(), size32(c.stream)), c.result) << c.what;
        EXPECT_EQ(azerr, 0) << c.what;
    }
    Words cut = curves;
    cut.pop_back();  // the arc's count runs past the end
    // The last row left the mode at 2, in which the leading 3D segment would end the walk with 0
    // before the cut arc was reached.
    dimMode = 0;
    EXPECT_EQ(a8KindsOnly(2, cut.data(), size32(cut)), 2);
}

// The two calls choose different records from the same stream. The list takes the segments, the
// face and the arc; the boxes take the segments, the face and the loop. The circle is in neither.
TEST_F(Kinds, RecordListAndBoxes)
{
    // A set of two segments and a circle, a face, an arc and a textured loop.
    const Words s = StreamBuilder()
                        .set([](auto& b) { b.seg({0, 0, 0}, {1, 2, 0}).seg({1, 1, 1}, {3, 3, 3}).circle({1, 0, 0}, {0, 0, 0}, 1, {0, 0, 1}); })
                        .face({{0, 0, 5}, {2, 0, 5}, {2, 1, 5}})
                        .arc(1, 0, 0, 1, 0, 0, 1)
                        .poly(10014, {0, 0, 0, 0, 4, 0, 1, 0, 4, 3, 1, 1})
                        .build();
    // offsets: set header 0, segment 1, segment 8, circle 15, face 27, arc 38, loop 47
    int32_t offsets[8] = {}, count = -1;
    ASSERT_EQ(a8RecordList(s.data(), size32(s), offsets, 8, &count), 0);
    // The set's own header at 0 is left out, but its members are listed with offsets from the
    // start of the whole stream.
    EXPECT_EQ(std::vector<int32_t>(offsets, offsets + count), (std::vector<int32_t>{1, 8, 27, 38}));
    // exactly enough room, then one less
    EXPECT_EQ(a8RecordList(s.data(), size32(s), offsets, 4, &count), 0);
    // The list is filled until it is full: the status is 1, and the count gives the three offsets
    // that found room.
    EXPECT_EQ(a8RecordList(s.data(), size32(s), offsets, 3, &count), 1);
    EXPECT_EQ(azerr, 1);
    EXPECT_EQ(count, 3);

    double boxes[4 * 6] = {};
    int32_t written = -1;
    azerr = 0;
    // Capacity and result are counted in doubles, six to a box, so four boxes need 24.
    ASSERT_EQ(a8RecordBoxes(s.data(), size32(s), boxes, 24, &written), 0);
    ASSERT_EQ(written, 24);  // two segments, the face's vertex block, the loop; no box for the arc
    // A box is the three lowest coordinates followed by the three highest.
    expectNear(std::vector<double>(boxes, boxes + 6), {0, 0, 0, 1, 2, 0}, "first segment");
    expectNear(std::vector<double>(boxes + 6, boxes + 12), {1, 1, 1, 3, 3, 3}, "second segment");
    expectNear(std::vector<double>(boxes + 12, boxes + 18), {0, 0, 5, 2, 1, 5}, "face");
    // The loop is 2D with four values to a point, of which only the first two are coordinates. The
    // box gets 0 for both z values.
    expectNear(std::vector<double>(boxes + 18, boxes + 24), {0, 0, 0, 4, 3, 0}, "textured loop");
    // 23 doubles hold three boxes and five sixths of the fourth, which counts as no room.
    EXPECT_EQ(a8RecordBoxes(s.data(), size32(s), boxes, 23, &written), 1);
    EXPECT_EQ(azerr, 1);
}

TEST_F(Kinds, SourceTextsArePassedByTheirHead)
{
    // 154 with a head of 7 words whatever its count says; a segment follows.
    Words s = StreamBuilder().record(154, {0, 1, 0, 1, 0, 0}).seg({0, 0, 0}, {1, 1, 1}).build();
    // A count of 900 points far past the 14 words of this stream. Stepping by it would miss the
    // segment, which starts at word 7.
    s[0] = kv::db::makeHeader(154, 900);
    int32_t offsets[2], count = 0;
    ASSERT_EQ(a8RecordList(s.data(), size32(s), offsets, 2, &count), 0);
    ASSERT_EQ(count, 1);
    EXPECT_EQ(offsets[0], 7);
}

// The table holds pointers into the caller's stream, not copies, so it is valid only as long as
// the stream is.
TEST_F(Kinds, FaceTable)
{
    // A unit cube as a polyhedron of six faces inside a set.
    const Words cube = StreamBuilder()
                           .set([](auto& b) {
                               b.group(39, [](auto& p) {
                                   p.faceN(25, 8, {0, 0, 0, 0, 1, 0, 1, 1, 0, 1, 0, 0}, {0, 0, -1})
                                       .faceN(25, 8, {0, 0, 1, 1, 0, 1, 1, 1, 1, 0, 1, 1}, {0, 0, 1})
                                       .faceN(25, 8, {0, 0, 0, 1, 0, 0, 1, 0, 1, 0, 0, 1}, {0, -1, 0})
                                       .faceN(25, 8, {0, 1, 0, 0, 1, 1, 1, 1, 1, 1, 1, 0}, {0, 1, 0})
                                       .faceN(25, 8, {0, 0, 0, 0, 0, 1, 0, 1, 1, 0, 1, 0}, {-1, 0, 0})
                                       .faceN(65, 8, {1, 0, 0, 1, 1, 0, 1, 1, 1, 1, 0, 1}, {1, 0, 0});
                               });
                           })
                           .colourNo(3)
                           .build();
    const double* table[6] = {};
    int32_t count = -1;
    ASSERT_EQ(a8FaceTable(cube.data(), size32(cube), table, 6, &count), 0);
    ASSERT_EQ(count, 6);
    // Word 0 is the header of the set and word 1 that of the polyhedron, so the first face starts
    // at word 2.
    EXPECT_EQ(table[0], cube.data() + 2);
    // Code 65 is collected as a face just like 25.
    EXPECT_EQ(codeOf(table[5]), 65);
    count = -1;
    EXPECT_EQ(a8FaceTable(cube.data(), size32(cube), table, 5, &count), 1);
    EXPECT_EQ(azerr, 1);
    // On overflow the count is not written, unlike a8RecordList, which reports how many entries
    // fitted.
    EXPECT_EQ(count, -1);
}

// Reversal works on two levels: the order of the records is turned round, and each curve has its
// own direction turned as well. Doing only one of the two would break the chain.
TEST_F(Kinds, ReversalOfChainsAndCurves)
{
    const Words chain = StreamBuilder().seg(0, 0, 1, 0).seg(1, 0, 1, 1).build();  // A->B, B->C
    Words out(chain.size());
    ASSERT_EQ(a8rvce(chain.data(), size32(chain), out.data()), 0);
    const auto r = records(out);
    ASSERT_EQ(r.size(), 2u);
    // The chain (0,0) (1,0) (1,1) becomes (1,1) (1,0) (0,0), so the last segment comes first with
    // its ends exchanged.
    EXPECT_EQ(r[0].payload, (std::vector<double>{1, 1, 1, 0}));  // C->B
    EXPECT_EQ(r[1].payload, (std::vector<double>{1, 0, 0, 0}));  // B->A

    struct Case {
        const char* what;
        Words in, want;
    };
    // In 2D the sign of the radius carries the direction of an arc, in 3D the normal does, so that
    // is what changes sign. The composite trades places with the attribute after it, and its
    // members trade places inside it, but its header still comes before them. A negated 0 is -0,
    // which compares equal to 0.
    const Case kCases[] = {
        {"2D circle: point and centre kept, radius negated",
         StreamBuilder().circle(2, 0, 0, 0, 2).build(), StreamBuilder().circle(2, 0, 0, 0, -2).build()},
        {"2D arc: ends exchanged, radius negated",
         StreamBuilder().arc(1, 0, 0, 1, 0, 0, 1, 0.5).build(), StreamBuilder().arc(0, 1, 1, 0, 0, 0, -1, 0.5).build()},
        {"3D arc: ends exchanged, normal negated",
         StreamBuilder().arc({1, 0, 0}, {0, 1, 0}, {0, 0, 0}, 1, {0, 0, 1}).build(),
         StreamBuilder().arc({0, 1, 0}, {1, 0, 0}, {0, 0, 0}, 1, {0, 0, -1}).build()},
        {"polyline with vectors: points reversed, vectors negated",
         StreamBuilder().poly(7, {0, 0, 0, 0, 0, 1, 1, 0, 0, 1, 0, 0}).build(),
         StreamBuilder().poly(7, {1, 0, 0, -1, 0, 0, 0, 0, 0, 0, 0, -1}).build()},
        {"2D ellipse: major radius negated",
         StreamBuilder().ellipse(3, 0, 0, 0, 3, 1, 1, 0).build(), StreamBuilder().ellipse(3, 0, 0, 0, -3, 1, 1, 0).build()},
        {"composite: header kept, members reversed inside",
         StreamBuilder().group(10022, [](auto& b) { b.seg(0, 0, 1, 0).arc(1, 0, 0, 1, 0, 0, 1); }).colourNo(2).build(),
         StreamBuilder().colourNo(2).group(10022, [](auto& b) { b.arc(0, 1, 1, 0, 0, 0, -1).seg(1, 0, 0, 0); }).build()},
        {"Bezier: leading words kept, control points reversed",
         StreamBuilder().bez(10016, {0, 0, 1, 1, 2, 1, 3, 0}).build(), StreamBuilder().bez(10016, {3, 0, 2, 1, 1, 1, 0, 0}).build()},
        {"a face passes unchanged", StreamBuilder().face2({0, 0, 1, 0, 1, 1}).build(), StreamBuilder().face2({0, 0, 1, 0, 1, 1}).build()},
    };
    for (const Case& c : kCases) {
        // Filled with -7, so a word the reversal failed to write would differ from the wanted
        // stream.
        Words o(c.in.size(), -7);
        ASSERT_EQ(a8rvce(c.in.data(), size32(c.in), o.data()), 0) << c.what;
        EXPECT_EQ(o, c.want) << c.what;
        // Input and output may be the same array, and the outcome must match that of two separate
        // ones.
        Words inPlace = c.in;
        ASSERT_EQ(a8rvce(inPlace.data(), size32(inPlace), inPlace.data()), 0) << c.what;
        EXPECT_EQ(inPlace, c.want) << c.what << " (in place)";
        // Reversing twice gives back the input, which holds for every row, the unchanged face
        // included.
        Words twice(o.size());
        ASSERT_EQ(a8rvce(o.data(), size32(o), twice.data()), 0);
        EXPECT_EQ(twice, c.in) << c.what << " (twice)";
    }
}

TEST_F(Kinds, ReversalRefusesDamageAndWantsItsCopy)
{
    Words s = StreamBuilder().seg(0, 0, 1, 0).group(10022, [](auto& b) { b.seg(0, 0, 1, 0); }).build();
    Words damaged = s;
    // The 2D segment takes words 0 to 4 and the composite's header is word 5, so word 6 is the
    // header of its member. That member has 4 payload words and now claims 9.
    kv::db::setHeaderCount(&damaged[6], 9);  // the member runs past its composite
    Words out(s.size(), 0);
    EXPECT_EQ(a8rvce(damaged.data(), size32(damaged), out.data()), 2);
    // The output is still all zeros although the first segment is sound, so the damage is found
    // before anything is written.
    EXPECT_EQ(out, Words(s.size(), 0));
    ExhaustedWords full;
    Words inPlace = s;
    // Only the reversal in place is tried here, as it needs a copy of its input to read from.
    // Refused that copy, it must leave the stream as it was.
    EXPECT_EQ(a8rvce(inPlace.data(), size32(inPlace), inPlace.data()), 10);
    EXPECT_EQ(azerr, 10);
    EXPECT_EQ(inPlace, s);
}

TEST_F(Kinds, ServicesStartOnTheirDefaults)
{
    a8SetSolidServices(nullptr);
    kv::lateTable<GraphicsApi>().install(nullptr);
    const auto names = kv::unboundEntries(*a8GetSolidServices());
    // The division counts entries correctly only while SolidServices consists of nothing but
    // function pointers.
    const size_t entries = sizeof(SolidServices) / sizeof(void (*)());
    EXPECT_EQ(names.size(), entries);
    int32_t value = 9;
    // With no table installed the call still succeeds and writes 0 over the 9, so code that reads
    // an option needs no check for a missing table.
    EXPECT_EQ(kv::graphics::api().agGetIntOption(17, &value), 0);
    EXPECT_EQ(value, 0);
    install();
    EXPECT_EQ(kv::unboundEntries(*a8GetSolidServices()).size(), entries - 2);  // the hatch mode
    // The options and the boxes are the engine's own table.
    const auto& engine = kv::lateTable<GraphicsApi>();
    // The fixture binds six graphics entries. Binding another one there means changing this
    // number, and likewise the 2 above for the services.
    EXPECT_EQ(engine.unbound().size(), engine.size() - 6);
}

}  // namespace kinds_tests
}  // namespace soltest
