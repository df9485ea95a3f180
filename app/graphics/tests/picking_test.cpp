// Nearest element and picking, the editor's vertex, edge and face queries,
// segment merge, end points.
#include <algorithm>

#include "eval_fixture.h"
#include "graphics/api.h"
#include "graphics/picking.h"
#include "hlwad/takes.h"
#include "hlwaz/lateentry.h"
#include "transform/api.h"

namespace {

using namespace evaltest;

// A snap stream that grows from a vector, or refuses to.
struct Snap {
    // The hooks installed by Picking are plain function pointers with no object behind them, so
    // the stream, its words and the refusal switch live in function-local statics.
    static Words& storage()
    {
        static Words w;
        return w;
    }
    static SnapStream& stream()
    {
        static SnapStream s;
        return s;
    }
    static bool& refuse()
    {
        static bool r = false;
        return r;
    }
    static SnapStream* get() { return &stream(); }
    // Returns 1 without touching the stream when refusing, otherwise 0. A request for 0 words adds
    // 20000; any other n is added as it is, so grow(100) on an empty store gives a capacity of
    // 100.
    static int32_t grow(int32_t n)
    {
        if (refuse()) return 1;
        storage().resize(storage().size() + (n == 0 ? 20000 : n));
        // Resizing may move the buffer, so pointer and capacity are taken anew. The length stays:
        // the words already written are kept by the resize.
        stream().words = storage().data();
        stream().capacity = static_cast<int32_t>(storage().size());
        return 0;
    }
    static void reset()
    {
        storage().clear();
        stream() = SnapStream{};
        refuse() = false;
    }
    static Words contents() { return Words(stream().words, stream().words + stream().length); }
};

class Picking : public EvalTest {
protected:
    void SetUp() override
    {
        EvalTest::SetUp();
        Snap::reset();
        GraphicsServices s = graphicsServices();
        s.aqSnapStream = Snap::get;
        s.aqGrowSnapStream = Snap::grow;
        setGraphicsServices(&s);
    }
    int32_t nearest(const Words& in, double x, double y, double r)
    {
        const double p[2] = {x, y};
        // No expected kind is -1, so an expected 0 proves that the call wrote it. dist2 gets no
        // such mark and keeps its earlier value if a call leaves it alone.
        kind = -1;
        return aexnlx(p, r, nullptr, in.data(), static_cast<int32_t>(in.size()), &kind, &dist2);
    }
    int32_t kind = 0;
    double dist2 = 0;
};

TEST_F(Picking, APointWithinTheRadiusBeatsANearerSegment)
{
    const Words in = parse("( 5 -5 0.1 0 5 0.1 0 ) ( 2 0.5 0 0 )");
    // The segment passes 0.1 from the cursor and the point lies at 0.5, yet the point wins. dist2
    // is a squared distance: 0.5 * 0.5 = 0.25, and 0.1 * 0.1 = 0.01 for the segment alone below.
    ASSERT_EQ(nearest(in, 0, 0, 1), 0);
    EXPECT_EQ(kind, 1);
    EXPECT_DOUBLE_EQ(dist2, 0.25);
    // The hit part is written first, then the element it belongs to. A point or a lone segment is
    // both at once, so its words appear twice.
    EXPECT_EQ(Snap::contents(), parse("( 2 0.5 0 0 ) ( 2 0.5 0 0 )"));
    Snap::reset();
    ASSERT_EQ(nearest(parse("( 5 -5 0.1 0 5 0.1 0 )"), 0, 0, 1), 0);
    EXPECT_EQ(kind, 2);
    EXPECT_NEAR(dist2, 0.01, 1e-12);
    EXPECT_EQ(Snap::contents(), parse("( 5 -5 0.1 0 5 0.1 0 ) ( 5 -5 0.1 0 5 0.1 0 )"));
}

TEST_F(Picking, PointsInsideSetsAreFoundByNeitherPass)
{
    ASSERT_EQ(nearest(parse("( 35 ( 2 0 0 0 ) )"), 0, 0, 1), 0);
    EXPECT_EQ(kind, 0);
    EXPECT_TRUE(Snap::contents().empty());
    ASSERT_EQ(nearest(parse("( 48 ( 2 0 0 0 ) )"), 0, 0, 1), 0);
    EXPECT_EQ(kind, 1) << "a composite only loses its header";
}

TEST_F(Picking, TiesGoToTheLaterSegmentUnlessTheEarlierLiesHigher)
{
    // Two 3D segments at distance 1 from the cursor, at heights 5 and 2.
    nearest(parse("( 5 -1 1 5 1 1 5 ) ( 5 -1 -1 2 1 -1 2 )"), 0, 0, 2);
    // Word 0 is the header and words 1 to 3 are the first point, so word 3 is its height, which
    // tells the two segments apart.
    EXPECT_EQ(Snap::contents()[0], parse("( 5 -1 1 5 1 1 5 )")[0]);
    EXPECT_EQ(Snap::contents()[3], 5.0) << "the higher one stays";
    Snap::reset();
    nearest(parse("( 5 -1 1 2 1 1 2 ) ( 5 -1 -1 5 1 -1 5 )"), 0, 0, 2);
    EXPECT_EQ(Snap::contents()[3], 5.0);
    Snap::reset();
    nearest(parse("( 10005 -1 1 1 1 ) ( 10005 -1 -1 1 -1 )"), 0, 0, 2);
    EXPECT_EQ(Snap::contents(), parse("( 10005 -1 -1 1 -1 ) ( 10005 -1 -1 1 -1 )")) << "2D: the later";
    EXPECT_EQ(kind, 2);
}

TEST_F(Picking, FacesUnderTheCursorFollowTheEdgeHit)
{
    // The cursor inside two 3D squares and near an edge of the first.
    const Words in = parse("( 26 ( 8 0 0 0 10 0 0 10 10 0 0 10 0 ) ) ( 26 ( 8 -5 -5 1 20 -5 1 20 20 1 -5 20 1 ) )");
    // The bottom edge of the first square is 0.5 away, within the radius. The second square's
    // nearest edge is 5.5 away, so it can only be found as a face around the cursor.
    ASSERT_EQ(nearest(in, 5, 0.5, 1), 0);
    EXPECT_EQ(kind, 2);
    const Words snap = Snap::contents();
    EXPECT_EQ(codes(snap), (std::vector<int32_t>{5, 26, 26})) << "edge, its face, then the other face";
    // The edge takes words 0 to 6 and the first face 7 to 20, two headers and twelve coordinates.
    // The second face has its headers at 21 and 22, so word 23 is its first x.
    EXPECT_EQ(snap[23], -5.0);
    Snap::reset();
    // The cursor is inside the triangle, 3 from the bottom side, about 2.1 from the diagonal and 4
    // from the right side. No edge is within the radius 1, so the face itself is hit, at distance
    // 0.
    ASSERT_EQ(nearest(parse("( 10026 ( 10008 0 0 10 0 10 10 ) ) ( 10026 ( 10008 0 0 10 0 10 10 ) )"), 6, 3, 1), 0);
    EXPECT_EQ(kind, 3);
    EXPECT_EQ(dist2, 0);
    EXPECT_EQ(codes(Snap::contents()), std::vector<int32_t>{10026}) << "only the last 2D face";
}

TEST_F(Picking, ASnapStreamThatCannotGrowLosesTheHit)
{
    // The store is empty after SetUp, so even the first hit needs growth. The refusal does not
    // show in the status: the call answers 0 and reports no hit for a point right at the cursor.
    Snap::refuse() = true;
    ASSERT_EQ(nearest(parse("( 2 0 0 0 )"), 0, 0, 1), 0);
    EXPECT_EQ(kind, 0);
}

TEST_F(Picking, ClosedPolylinesRepeatingTheirStartHaveNoClosingSegment)
{
    // The diagonal from (10, 10) to (0, 0) is about 3.4 from the cursor at (0.2, 5), far outside
    // the radius 0.5, so only a side along x = 0 could be hit.
    nearest(parse("( 8 0 0 0 10 0 0 10 10 0 0 0 0 )"), 0.2, 5, 0.5);
    EXPECT_EQ(kind, 0) << "the stored diagonal closes it: nothing runs up the left side";
    nearest(parse("( 8 0 0 0 10 0 0 0 10 0 )"), 0.2, 5, 0.5);
    EXPECT_EQ(kind, 2) << "the closing segment from (0, 10) back to (0, 0)";
}

// A stream of one segment takes a shorter way than a segment inside a set;
// both must give the same kind, distance and snap words, bit for bit.
TEST_F(Picking, ALoneSegmentMeasuresAsTheWalkMeasuresIt)
{
    struct Case {
        const char* segment;
        double x, y, r;
        const char* what;
    };
    // No expected values are written down: the walk's answer over the set is the reference, so a
    // row may be a hit or a miss.
    const Case cases[] = {
        {"( 5 -5 0.1 0 5 0.1 7 )", 0.3, 0, 1, "inside, 3D"},
        {"( 5 -5 0.1 0 5 0.1 7 )", 5.5, 0.1, 1, "past its end"},
        {"( 5 -5 0.1 0 5 0.1 7 )", 0, 1.1, 1, "at the radius exactly"},
        {"( 5 -5 0.1 0 5 0.1 7 )", 0, 1.2, 1, "beyond the radius, inside the box"},
        {"( 5 -5 0.1 0 5 0.1 7 )", 0, 3, 1, "outside the box"},
        {"( 5 2 2 1 2 2 1 )", 2.5, 2.25, 1, "no length"},
        {"( 10005 -1 -1 1 1 )", 0.1, -0.2, 0.5, "2D"},
        {"( 10005 -1 -1 1 1 )", 1.2, 1.1, 0.5, "2D past its end"},
        {"( 5 0 0 0 1 1 1 )", 0.5, 0.5, -1, "a negative radius"},
    };
    for (const Case& c : cases) {
        const Words lone = parse(c.segment);
        Words inSet{kv::db::makeHeader(EC::Set, static_cast<int32_t>(lone.size()))};
        inSet.insert(inSet.end(), lone.begin(), lone.end());
        ASSERT_EQ(nearest(inSet, c.x, c.y, c.r), 0) << c.what;
        const int32_t walkKind = kind;
        const double walkDist2 = dist2;
        const Words walkSnap = Snap::contents();
        Snap::reset();
        ASSERT_EQ(nearest(lone, c.x, c.y, c.r), 0) << c.what;
        EXPECT_EQ(kind, walkKind) << c.what;
        // A byte comparison is stricter than ==: it tells 0.0 from -0.0.
        EXPECT_EQ(std::memcmp(&dist2, &walkDist2, sizeof dist2), 0) << c.what << ": " << dist2 << " " << walkDist2;
        EXPECT_EQ(Snap::contents(), walkSnap) << c.what;
        Snap::reset();
    }
    // A stream that only begins with a segment is walked whole.
    ASSERT_EQ(nearest(parse("( 5 -5 0.1 0 5 0.1 0 ) ( 2 0.5 0 0 )"), 0, 0, 1), 0);
    EXPECT_EQ(kind, 1);
    Snap::reset();
    Snap::refuse() = true;
    ASSERT_EQ(nearest(parse("( 5 -5 0.1 0 5 0.1 0 )"), 0, 0, 1), 0);
    EXPECT_EQ(kind, 0) << "no room for its snap words: no hit";
}

TEST_F(Picking, UnderAPointIn3D)
{
    // Word positions used below: the polyline fills 0 to 9 with its points at 1, 4 and 7, the
    // point element starts at 10, and the face starts at 14.
    const Words in = parse("( 6 0 0 0 1 0 0 1 1 0 ) ( 2 5 5 5 ) ( 26 ( 8 2 2 1 4 2 1 4 4 1 2 4 1 ) )");
    const int32_t n = static_cast<int32_t>(in.size());
    // On a polyline the offset is where the hit segment's start is stored, for a face it is the
    // header. Thus (1, 0.5, 0) lies on the segment from (1, 0, 0) to (1, 1, 0) and gives 4.
    struct Case {
        double p[3];
        int32_t kind, offset;
    };
    const Case cases[] = {
        {{1, 0.0005, 0}, 1, 1},   // at the inner vertex: the segment ending there
        {{0.5, 0, 0}, 2, 1},
        {{1, 0.5, 0}, 2, 4},
        {{5, 5, 5.0005}, 1, 11},  // the point: its first coordinate
        {{3, 3, 1}, 3, 14},       // inside the face, in its plane
        {{3, 3, 2}, 0, 0},        // above it
        {{9, 9, 9}, 0, 0},
    };
    for (const Case& c : cases) {
        int32_t kind = -1, offset = -1;
        aexnl3(c.p, in.data(), n, &kind, &offset);
        EXPECT_EQ(kind, c.kind) << c.p[0] << " " << c.p[1] << " " << c.p[2];
        EXPECT_EQ(offset, c.offset) << c.p[0] << " " << c.p[1] << " " << c.p[2];
    }
}

// ---- the transform editor's picks ----

struct Table {
    // Entry i of ids, offsets, levels and codes describes one element, its offset being the word
    // of its header in stream. Members of a group follow it at level 2 with id 0. selected counts
    // from 1, so {1} means the first element.
    std::vector<int32_t> ids, offsets, levels, codes, selected;
    Words stream;
    StructureTable t;
    // Must run again after a vector has been changed, because the table holds raw pointers and
    // counts that do not follow the vectors.
    void fill(int32_t mode)
    {
        t.mode = mode;
        t.filled = 1;
        t.count = static_cast<int32_t>(ids.size());
        t.ids = ids.data(), t.offsets = offsets.data(), t.levels = levels.data(), t.codes = codes.data();
        t.selectedCount = static_cast<int32_t>(selected.size());
        t.selected = selected.data();
        t.stream = stream.data();
        t.streamLength = static_cast<int32_t>(stream.size());
    }
};
Table& table()
{
    static Table t;
    return t;
}

class EditorPicks : public Picking {
protected:
    void SetUp() override
    {
        Picking::SetUp();
        table() = Table{};
        TransformApi s{};
        // A lambda that becomes a plain function pointer cannot capture the fixture, so it reaches
        // the data through table().
        s.bqStructureTable = [] { return const_cast<const StructureTable*>(&table().t); };
        kv::lateTable<TransformApi>().install(&s);
    }
    void TearDown() override
    {
        kv::lateTable<TransformApi>().install(nullptr);
        Picking::TearDown();
    }
};

TEST_F(EditorPicks, SingleElementsComeBackOnlyForLineLikeCodes)
{
    Table& t = table();
    t.stream = parse("( 25 ( 8 0 0 0 1 0 0 1 1 0 ) 0 0 1 ) ( 8 0 0 0 1 0 0 1 1 0 )");
    t.ids = {7, 8}, t.offsets = {0, 14}, t.levels = {1, 1}, t.codes = {25, 8};
    t.fill(1);
    const double p[3] = {0, 0, 0};
    Words out(64);
    int32_t written = -1;
    const int32_t face[1] = {7}, line[2] = {99, 8};
    EXPECT_EQ(bqaqec(p, face, 1, out.data(), 64, &written), 0);
    EXPECT_EQ(written, 0);
    EXPECT_EQ(bqaqec(p, line, 2, out.data(), 64, &written), 0);
    EXPECT_EQ(written, 10);
    EXPECT_EQ(Words(out.begin(), out.begin() + 10), parse("( 8 0 0 0 1 0 0 1 1 0 )"));
    EXPECT_EQ(bqaqec(p, line, 2, out.data(), 9, &written), 1);
    EXPECT_EQ(written, 0);
    t.t.mode = 3;  // only the picking mode of the editor answers
    EXPECT_EQ(bqaqec(p, line, 2, out.data(), 64, &written), 0);
    EXPECT_EQ(written, 0);
}

TEST_F(EditorPicks, AGroupGivesTheMemberUnderThePoint)
{
    Table& t = table();
    // Each member of code 40 is 14 words: its header, the 10 words of its profile and three more.
    // Behind the group's header they start at 1 and 15.
    t.stream = parse("( 35 ( 40 ( 8 0 0 0 1 0 0 1 1 0 ) 0 0 1 ) ( 40 ( 8 5 5 0 6 5 0 6 6 0 ) 0 0 1 ) )");
    t.ids = {3, 0, 0}, t.offsets = {0, 1, 15}, t.levels = {1, 2, 2}, t.codes = {35, 40, 40};
    t.fill(1);
    kv::setLateEntry(&GraphicsApi::agExpand,
                     [](const double* e, int32_t, double* out, int32_t, int32_t* len) {  // the profile stands for it
                         const double* el = static_cast<const double*>(e);
                         std::memcpy(out, el + 1, sizeof(double) * (count(el + 1) + 1));
                         *len = count(el + 1) + 1;
                         return 0;
                     });
    const double p[3] = {5.5, 5, 0};
    Words out(64);
    int32_t written = 0;
    const int32_t id[1] = {3};
    ASSERT_EQ(bqaqec(p, id, 1, out.data(), 64, &written), 0);
    // The whole member comes back, not its expansion of 10 words. Word 2 is the first x of its
    // profile: 5 for the second member, 0 for the first.
    ASSERT_EQ(written, 14);
    EXPECT_EQ(out[2], 5.0);
}

TEST_F(EditorPicks, AGroupSearchWithoutItsWorkArrayAnswers10)
{
    Table& t = table();
    t.stream = parse("( 35 ( 5 0 0 0 1 0 0 ) )");
    t.ids = {3, 0}, t.offsets = {0, 1}, t.levels = {1, 2}, t.codes = {35, 5};
    t.fill(1);
    m_adowbn("hog");
    int32_t free = 0;
    // Takes all but 100000 of what is free at this moment, so the shortage does not depend on what
    // ran before. Closing the level at the end gives the space back.
    m_adlwb(2, &free);
    double* hog = nullptr;
    ASSERT_EQ(m_adgwbd(free - 100000, &hog), 0);  // leaves a third of what the search takes
    const double p[3] = {0, 0, 0};
    Words out(16);
    int32_t written = -1;
    const int32_t id[1] = {3};
    EXPECT_EQ(bqaqec(p, id, 1, out.data(), 16, &written), 10);
    EXPECT_EQ(written, 0);
    m_adcwbn("hog");
}

TEST_F(EditorPicks, NarrowingKeepsOneIdAndItsSnapGroups)
{
    Table& t = table();
    t.stream = parse("( 5 0 0 0 1 0 0 ) ( 26 ( 8 0 0 0 1 0 0 1 1 0 ) ) ( 8 0 0 0 1 0 0 1 1 0 )");
    t.ids = {11, 12, 13}, t.offsets = {0, 7, 18}, t.levels = {1, 1, 1}, t.codes = {5, 26, 8};
    t.fill(1);
    Snap::grow(100);
    const Words snap = parse("( 5 0 0 0 1 0 0 ) ( 144 i:12:0 ) ( 2 0 0 0 ) ( 144 i:13:0 ) ( 2 1 1 0 ) ( 144 i:11:0 )");
    std::copy(snap.begin(), snap.end(), Snap::stream().words);
    Snap::stream().length = static_cast<int32_t>(snap.size());
    // 101 picks: nothing changes.
    std::vector<int32_t> many(101, 12);
    int32_t n = 101;
    bqNarrowPicks(many.data(), &n);
    EXPECT_EQ(n, 101);
    EXPECT_EQ(Snap::contents(), snap);
    // A face and a polyline picked: the line-like one stays.
    int32_t picks[3] = {12, 13};
    n = 2;
    bqNarrowPicks(picks, &n);
    // The face of id 12 gives way to the polyline of id 13. The snap stream keeps only the group
    // headed by 13, so the segment before the first group goes as well.
    ASSERT_EQ(n, 1);
    EXPECT_EQ(picks[0], 13);
    EXPECT_EQ(Snap::contents(), parse("( 144 i:13:0 ) ( 2 1 1 0 )"));
    // Two line-like picks: the selected one wins.
    t.selected = {1};
    // Filling again hands the table the new address and count of selected. 11 is the second pick,
    // so it does not win by its place in the list.
    t.fill(1);
    int32_t two[2] = {13, 11};
    n = 2;
    bqNarrowPicks(two, &n);
    ASSERT_EQ(n, 1);
    EXPECT_EQ(two[0], 11);
}

// ---- vertices, edges and faces under a point ----

class EditorQueries : public EvalTest {
protected:
    void SetUp() override
    {
        EvalTest::SetUp();
        kv::graphics::GraphicsEvalHooks s = kv::graphics::graphicsEvalHooks();
        // Writes the minimum to box[0..2] and the maximum to box[3..5]. It reads one header and
        // then x, y, z triples, so 9 words make 3 points; a nested element or a 2D list would be
        // misread.
        s.a8StreamBox = [](const double* st, int32_t, double* box, int32_t) {  // the box of one point list
            const int32_t n = high(st) / 3;
            for (int a = 0; a < 3; ++a) box[a] = box[3 + a] = st[1 + a];
            for (int32_t i = 1; i < n; ++i)
                for (int a = 0; a < 3; ++a)
                    box[a] = std::min(box[a], st[1 + 3 * i + a]), box[3 + a] = std::max(box[3 + a], st[1 + 3 * i + a]);
            return 0;
        };
        kv::graphics::setGraphicsEvalHooks(&s);
    }
    std::vector<int32_t> elements, vertices;
    int32_t status = 0;
    template <class F>
    void query(F f, const Words& in, const double* p)
    {
        elements.assign(16, -1);
        vertices.assign(16, -1);
        int32_t ne = 0, nv = 0;
        status = f(p, in.data(), static_cast<int32_t>(in.size()), elements.data(), 16, &ne, vertices.data(), &nv);
        elements.resize(ne);
        vertices.resize(nv);
    }
};

// The two elements share only (1, 0, 0). The polyline has that point at word 4; the face has its
// header at 10, its outline's header at 11 and its corners at 12, 15 and 18.
const char* const kShared = "( 6 0 0 0 1 0 0 1 1 0 ) ( 26 ( 8 1 0 0 2 0 0 2 1 0 ) )";

TEST_F(EditorQueries, AVertexSharedByAPolylineAndAFaceGivesBoth)
{
    const Words in = parse(kShared);
    const double p[3] = {1, 0, 0};
    int32_t e[4], v[4], n = 0;
    ASSERT_EQ(aeVerticesAt(p, in.data(), static_cast<int32_t>(in.size()), e, v, 4, &n), 0);
    ASSERT_EQ(n, 2);
    EXPECT_EQ(e[0], 0);
    EXPECT_EQ(v[0], 4);
    EXPECT_EQ(e[1], 10) << "the outline's vertex is recorded under the face";
    EXPECT_EQ(v[1], 12);
    EXPECT_EQ(aeVerticesAt(p, in.data(), static_cast<int32_t>(in.size()), e, v, 1, &n), 1);
    EXPECT_EQ(n, 0);
}

TEST_F(EditorQueries, EdgesPassStrictlyThroughTheirInside)
{
    const Words in = parse(kShared);
    const double vertex[3] = {1, 0, 0}, middle[3] = {1, 0.5, 0};
    query(aefnll, in, vertex);
    EXPECT_TRUE(elements.empty());
    query(aefnll, in, middle);
    ASSERT_EQ(status, 0);
    // Only the polyline has an edge through (1, 0.5, 0). The face is listed because it has a
    // vertex at the end of that edge: words 4 and 12 are both (1, 0, 0), word 7 is (1, 1, 0).
    EXPECT_EQ(elements, (std::vector<int32_t>{0, 10}));
    EXPECT_EQ(vertices, (std::vector<int32_t>{4, 12, 7}));
    const double closing[3] = {0.5, 0.5, 0};
    query(aefnll, parse("( 8 0 0 0 1 0 0 1 1 0 0 0 0 )"), closing);
    EXPECT_FALSE(elements.empty()) << "the diagonal of the stored points";
    const double none[3] = {0, 0.5, 0};
    query(aefnll, parse("( 8 0 0 0 1 0 0 1 1 0 0 1 0 0 0 0 )"), none);
    EXPECT_FALSE(elements.empty()) << "the last stored segment";
    query(aefnll, parse("( 8 0 0 0 1 0 0 1 1 0 0 1 0 0 0 0 )"), closing);
    EXPECT_TRUE(elements.empty()) << "nothing passes through the middle";
}

TEST_F(EditorQueries, FacesComeFirstInTheirList)
{
    const Words in = parse(kShared);
    const double inside[3] = {1.8, 0.5, 0}, above[3] = {1.8, 0.5, 1}, edge[3] = {1.5, 0, 0};
    query(aefnls, in, inside);
    ASSERT_EQ(status, 0);
    // The face around the point comes first although it stands second in the stream, then the
    // polyline that touches its corner (1, 0, 0).
    EXPECT_EQ(elements, (std::vector<int32_t>{10, 0}));
    EXPECT_EQ(vertices.size(), 4u);
    query(aefnls, in, above);
    EXPECT_TRUE(elements.empty()) << "a 3D face holds only points of its plane";
    query(aefnls, parse("( 10026 ( 10008 0 0 2 0 2 2 ) )"), edge);
    EXPECT_TRUE(elements.empty()) << "the outline is not inside";
    const double inside2d[3] = {1.5, 0.5, 0};
    query(aefnls, parse("( 10026 ( 10008 0 0 2 0 2 2 ) )"), inside2d);
    EXPECT_EQ(elements, std::vector<int32_t>{0});
}

// ---- merge, end points ----

TEST_F(EvalTest, OverlappingCollinearSegmentsMerge)
{
    const Words in = parse("( 10005 0 0 2 0 ) ( 10005 1 0 3 0 ) ( 10002 5 5 )");
    Words out(10);
    int32_t written = 0;
    // The segments cover x from 0 to 2 and from 1 to 3 and become one from 0 to 3, which may run
    // either way. The five words of room are just enough for it.
    ASSERT_EQ(aemtol(in.data(), static_cast<int32_t>(in.size()), out.data(), 5, &written), 0);
    EXPECT_EQ(written, 5);
    const Words merged(out.begin(), out.begin() + 5);
    EXPECT_TRUE(merged == parse("( 10005 0 0 3 0 )") || merged == parse("( 10005 3 0 0 0 )"));
    const Words two = parse("( 10006 0 0 1 0 1 1 )");
    // Two separate 2D segments would take 5 + 5 = 10 words, and the call gets 9.
    EXPECT_EQ(aemtol(two.data(), 7, out.data(), 9, &written), 1);
}

TEST_F(EvalTest, EndPointsOfFirstElements)
{
    kv::setLateEntry(&GraphicsApi::agExpand, [](const double*, int32_t, double* out, int32_t, int32_t* len) {
        // The same words answer each request. Their last point (2, 0.5, 0) is expected in no other
        // row, so only the element of code 10 takes its end from here.
        const Words w = parse("( 8 2 0 0 0 2 0 -2 0 0 0 -2 0 2 0.5 0 )");
        std::memcpy(out, w.data(), sizeof(double) * w.size());
        *len = static_cast<int32_t>(w.size());
        return 0;
    });
    struct Case {
        const char* element;
        double x, y, z;
    };
    const Case cases[] = {
        {"( 11 2 0 0 0 2 0 0 0 0 2 0 0 1 0.01 )", 0, 2, 0},
        {"( 10005 1 1 2 3 )", 2, 3, 0},
        {"( 7 0 0 0 0 0 1 4 5 6 0 0 1 )", 4, 5, 6},
        {"( 10 2 0 0 0 0 0 2 0 0 1 0.01 )", 2, 0.5, 0},  // the last point of its expansion
    };
    for (const Case& c : cases) {
        const Words e = parse(c.element);
        double p[3] = {-1, -1, -1};
        ASSERT_EQ(aegetn(e.data(), static_cast<int32_t>(e.size()), p), 0) << c.element;
        EXPECT_EQ(p[0], c.x) << c.element;
        EXPECT_EQ(p[1], c.y) << c.element;
        EXPECT_EQ(p[2], c.z) << c.element;
    }
    double p[3];
    EXPECT_EQ(aegetn(nullptr, 0, p), 1);
    setGraphicsServices(nullptr);
    kv::lateTable<GraphicsApi>().install(nullptr);
    const Words circle = parse("( 10 2 0 0 0 0 0 2 0 0 1 0.01 )");
    EXPECT_EQ(aegetn(circle.data(), 12, p), 2) << "the expansion is not there";
}

}  // namespace
