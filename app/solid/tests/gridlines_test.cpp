// Grid-line crossings and pieces over the real segment-set kernel. The view
// window's work plane is z = 5, the window's element index holds the grid
// groups' figures, and the existing set is a real set of a scratch drawing;
// display records come from doubles.
#include <map>

#include "db/readsettings.h"
#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "input/api.h"
#include "kvtest/scratchdb.h"
#include "solid/construct.h"

#include "solidtest.h"

namespace soltest {
namespace gridlines_tests {

constexpr int32_t kWindow = 3;
constexpr int32_t kXGroup = 1, kYGroup = 2;

struct Drawing {
    std::map<int32_t, Words> elements;             // display record of each element
    std::map<int32_t, std::vector<int32_t>> lists;  // element lists
    std::vector<std::array<int32_t, 5>> entries;    // the window's element index
    std::map<int32_t, Words> geometry;              // display geometry of set members
    bool hasY = true;
};
Drawing gDrawing;

Words seg(double x1, double y1, double x2, double y2)
{
    return {kv::db::makeHeader(5, 6), x1, y1, 5, x2, y2, 5};
}

// X lines at x = 0, 5, 10 and Y lines at y = 0, 6, each past the others by 1;
// the X group also holds a polyline of three points.
void standardGrid()
{
    gDrawing = Drawing{};
    gDrawing.elements = {{1, seg(0, -1, 0, 7)},  {2, seg(5, -1, 5, 7)}, {3, seg(10, -1, 10, 7)},
                         {4, {kv::db::makeHeader(6, 9), 0, 0, 5, 1, 1, 5}},
                         {5, seg(-1, 0, 11, 0)}, {6, seg(-1, 6, 11, 6)}};
    gDrawing.lists = {{101, {1, 2, 3, 4}}, {102, {5, 6}}};
    // Skipped: an entry of a structure record, and one of record 1.
    gDrawing.entries = {{11, 48, kXGroup, 0, 101}, {12, 48, kYGroup, 0, 102}, {13, 10000001, kXGroup, 0, 101},
                        {1, 48, kXGroup, 0, 101}};
}

int32_t groupsByName(const char* name, int32_t length, int32_t* numbers, int32_t capacity, int32_t* count)
{
    *count = 0;
    if (length != 8 || capacity < 1) return 2;
    if (std::memcmp(name, "Ｘ通り芯", 8) == 0) numbers[(*count)++] = kXGroup;
    if (std::memcmp(name, "Ｙ通り芯", 8) == 0 && gDrawing.hasY) numbers[(*count)++] = kYGroup;
    return 0;
}

int32_t indexEntries(int32_t mode, int32_t kind, int32_t window, int32_t* entries, int32_t capacity, int32_t* count,
                     int32_t* cursor)
{
    *count = 0;
    if (mode != 5 || kind != 4 || window != kWindow) return 2;
    // One entry a portion, to walk the cursor.
    const size_t at = size_t(*cursor);
    if (capacity < 1 || at >= gDrawing.entries.size()) return 2;
    std::copy(gDrawing.entries[at].begin(), gDrawing.entries[at].end(), entries);
    *count = 1;
    *cursor = at + 1 < gDrawing.entries.size() ? int32_t(at + 1) : 0;
    return 0;
}

int32_t listElements(int32_t list, int32_t* elements, int32_t capacity, int32_t* count, int32_t* cursor)
{
    const auto& l = gDrawing.lists[list];
    *count = std::min(int32_t(l.size()), capacity);
    std::copy(l.begin(), l.begin() + *count, elements);
    *cursor = 0;
    return 0;
}

int32_t displayRecord(int32_t, int32_t element, int32_t view, double* buffer, int32_t words)
{
    if (view != kWindow + 10000 || words != 7 || !gDrawing.elements.count(element)) return 2;
    const Words& r = gDrawing.elements[element];
    std::fill(buffer, buffer + 7, 0.0);
    std::copy(r.begin(), r.begin() + std::min<size_t>(7, r.size()), buffer);
    return 0;
}

int32_t memberGeometry(int32_t element, int32_t view, double* buffer, int32_t capacity, int32_t* words)
{
    if (view != -3 || !gDrawing.geometry.count(element)) return 2;
    const Words& g = gDrawing.geometry[element];
    if (int32_t(g.size()) > capacity) return 1;
    std::copy(g.begin(), g.end(), buffer);
    *words = int32_t(g.size());
    return 0;
}

class GridLines : public SolidTest {
protected:
    void SetUp() override
    {
        SolidTest::SetUp();
        dbs_.open("grid");
        standardGrid();
        services_.groupCount = [] { return 4; };
        services_.groupsByName = groupsByName;
        services_.awGetWorkPlane = [](int32_t, double* plane) {
            const double p[12] = {0, 0, 5, 1, 0, 0, 0, 1, 0, 0, 0, 1};
            std::copy(p, p + 12, plane);
        };
        InputApi input = kv::input::api();
        input.aqWorkPlanePoint = [](int32_t window, const double* points, int32_t n, double* out) -> int32_t {
            if (window != kWindow) return 2;
            for (int32_t i = 0; i < n; ++i)
                out[3 * i] = points[3 * i], out[3 * i + 1] = points[3 * i + 1], out[3 * i + 2] = 5;
            return 0;
        };
        kv::lateTable<InputApi>().install(&input);
        services_.alesst = indexEntries;
        services_.aoIdxListAll = listElements;
        services_.aoElemRecordByView = displayRecord;
        services_.aoElemGeomByView = memberGeometry;
        install();
        a7SetAttrMode(3);
    }
    void TearDown() override
    {
        int32_t mode = 0;
        a7GetAttrMode(&mode);
        EXPECT_EQ(mode, 3) << "attribute mode not restored";
        a7SetAttrMode(-1);
        kv::lateTable<InputApi>().install(nullptr);
        SolidTest::TearDown();
    }
    // A set of the drawing whose members show the given geometries.
    int32_t setOf(const std::vector<Words>& geometries)
    {
        int32_t set = 0;
        EXPECT_EQ(m_a4cinf(2, &set), 0);
        for (const Words& g : geometries) {
            int32_t member = 0;
            EXPECT_EQ(m_a4cinf(2, &member), 0);
            m_a4lh(set, 4, member, 1);
            gDrawing.geometry[member] = g;
        }
        return set;
    }
    struct Result {
        int32_t status;
        std::vector<std::vector<double>> items;  // sorted
    };
    static Result run(int32_t type, int32_t existing, std::array<double, 4> rect, int32_t capacity = 50)
    {
        const double r[6] = {rect[0], rect[1], 0, rect[2], rect[3], 0};
        const int32_t per = type == 1 ? 3 : 6;
        Words out(size_t(per) * size_t(std::max(capacity, 1)) + 1, -1.0);
        int32_t count = -1;
        Result res{B8GTPL(type, existing, kWindow, r, out.data(), capacity, &count), {}};
        for (int32_t i = 0; i < std::max(count, 0); ++i) {
            std::vector<double> item(out.begin() + i * per, out.begin() + (i + 1) * per);
            if (per == 6 && std::lexicographical_compare(item.begin() + 3, item.end(), item.begin(), item.begin() + 3))
                std::rotate(item.begin(), item.begin() + 3, item.end());
            res.items.push_back(item);
        }
        std::sort(res.items.begin(), res.items.end());
        return res;
    }
    kvtest::ScratchDatabases dbs_;
};

using Items = std::vector<std::vector<double>>;
constexpr std::array<double, 4> kAll = {-2, -2, 12, 12};

TEST_F(GridLines, CrossingPointsInsideTheRectangle)
{
    const Words hidden125 = {kv::db::makeHeader(125, 1), kv::db::makeHeader(0, 7)};
    struct Case {
        const char* what;
        std::array<double, 4> rect;
        std::vector<Words> existing;  // geometries of the existing set's members
        Items expected;
    };
    const Words at56 = seg(5, 6, 9, 9), at00 = seg(0, 0, 3, 3);
    Words skipped = hidden125;  // a point behind a 125 block is passed over
    skipped.insert(skipped.end(), at00.begin(), at00.end());
    const Case cases[] = {
        {"all six", kAll, {}, {{0, 0, 5}, {0, 6, 5}, {5, 0, 5}, {5, 6, 5}, {10, 0, 5}, {10, 6, 5}}},
        {"left part", {-2, -2, 6, 12}, {}, {{0, 0, 5}, {0, 6, 5}, {5, 0, 5}, {5, 6, 5}}},
        {"existing point removed",
         kAll,
         {at56, skipped},
         {{0, 0, 5}, {0, 6, 5}, {5, 0, 5}, {10, 0, 5}, {10, 6, 5}}},
    };
    for (const Case& c : cases) {
        const int32_t set = c.existing.empty() ? 0 : setOf(c.existing);
        const Result r = run(1, set, c.rect);
        ASSERT_EQ(r.status, 0) << c.what;
        ASSERT_EQ(r.items.size(), c.expected.size()) << c.what;
        for (size_t i = 0; i < r.items.size(); ++i) expectNear(r.items[i], c.expected[i], c.what);
    }
    // Two X lines in one place cross each Y line twice; one existing point
    // removes one of the two crossings only.
    gDrawing.elements[7] = seg(5, -1, 5, 7);
    gDrawing.lists[101].push_back(7);
    const Result twice = run(1, setOf({at56}), kAll);
    ASSERT_EQ(twice.status, 0);
    EXPECT_EQ(twice.items.size(), 7u);
    EXPECT_EQ(std::count(twice.items.begin(), twice.items.end(), std::vector<double>{5, 6, 5}), 1);
}

TEST_F(GridLines, ManyGridLinesGrowTheCollection)
{
    // 700 more X lines (4200 doubles, past the first 4000) at x = 0 .. 699.
    for (int32_t k = 0; k < 700; ++k) {
        gDrawing.elements[1000 + k] = seg(k, -1, k, 7);
        gDrawing.lists[101].push_back(1000 + k);
    }
    const Result r = run(1, 0, {-2, -2, 1.5, 12});
    ASSERT_EQ(r.status, 0);
    // x = 0 twice (the first grid's line and the new one) and x = 1.
    const Items expected = {{0, 0, 5}, {0, 0, 5}, {0, 6, 5}, {0, 6, 5}, {1, 0, 5}, {1, 6, 5}};
    ASSERT_EQ(r.items.size(), expected.size());
    for (size_t i = 0; i < r.items.size(); ++i) expectNear(r.items[i], expected[i], "many lines");
}

TEST_F(GridLines, LinesCutAtTheirCrossings)
{
    const Result r = run(2, 0, kAll);
    ASSERT_EQ(r.status, 0);
    // Between consecutive crossings: each X line once (y 0 to 6), each Y line
    // twice (x 0 to 5, 5 to 10).
    const Items expected = {{0, 0, 5, 0, 6, 5}, {0, 0, 5, 5, 0, 5}, {0, 6, 5, 5, 6, 5}, {5, 0, 5, 5, 6, 5},
                            {5, 0, 5, 10, 0, 5}, {5, 6, 5, 10, 6, 5}, {10, 0, 5, 10, 6, 5}};
    ASSERT_EQ(r.items.size(), expected.size());
    for (size_t i = 0; i < r.items.size(); ++i) expectNear(r.items[i], expected[i], "piece");
    // A piece that an existing segment covers is left out.
    const Result less = run(2, setOf({seg(5, 0, 5, 6)}), kAll);
    ASSERT_EQ(less.status, 0);
    EXPECT_EQ(less.items.size(), 6u);
}

TEST_F(GridLines, ExistenceTestAndMissingGrids)
{
    EXPECT_EQ(run(1, 0, kAll, 0).status, 1);  // capacity 0: the grid exists
    EXPECT_EQ(run(1, 0, kAll, 5).status, 1);  // six crossings overflow
    EXPECT_EQ(run(3, 0, kAll).status, 2);
    // The Y lines of polylines of three points only: no grid line.
    gDrawing.elements[5] = gDrawing.elements[6] = {kv::db::makeHeader(6, 9), -1, 0, 5, 5, 0, 5};
    EXPECT_EQ(run(1, 0, kAll, 0).status, 2);
    standardGrid();
    gDrawing.hasY = false;
    EXPECT_EQ(run(1, 0, kAll, 0).status, 2);
    // Without a view core and point input, no group and no plane.
    a8SetSolidServices(nullptr);
    kv::lateTable<InputApi>().install(nullptr);
    EXPECT_EQ(run(1, 0, kAll, 0).status, 2);
}

TEST_F(GridLines, CollectorsGrowAndRefuse)
{
    double buffer[12];
    int32_t n = 0;
    EXPECT_EQ(B8GSLL(kWindow, kXGroup, buffer, 12, &n), 1);  // three lines need 18
    double big[40];
    ASSERT_EQ(B8GSLL(kWindow, kXGroup, big, 40, &n), 0);
    EXPECT_EQ(n, 18);
    EXPECT_EQ(b8glpl(1, 0, buffer, 12, &n), 2);
    const int32_t set = setOf({seg(1, 2, 3, 4), seg(5, 6, 7, 8)});
    ASSERT_EQ(b8glpl(2, set, buffer, 12, &n), 0);
    EXPECT_EQ(n, 2);
    // Members are listed from the far end of the chain: oldest first.
    EXPECT_EQ(buffer[0], 1);
    EXPECT_EQ(b8glpl(2, set, buffer, 11, &n), 1);
    ASSERT_EQ(b8glpl(1, set, buffer, 12, &n), 0);
    EXPECT_EQ(n, 2);
    EXPECT_EQ(buffer[3], 5);
}

}  // namespace gridlines_tests
}  // namespace soltest
