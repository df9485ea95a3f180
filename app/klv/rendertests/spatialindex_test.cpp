// The spatial indexes of the view core through the bindings of start-up,
// against the plain scans of every figure they replace (kept as the oracle,
// spatialIndexOff): on a drawing of 2,000 seeded random segments in a plan
// window, 500 random clicks and cursor moves give the same picked keys in
// the same order, the same snap buffer word for word and the same snap
// point; 150 random boxes give the same area picks in their three tests,
// the same rectangle query from the box buffer and from the index, and the
// same figures for the box split; and 8 box splits leave the same figures;
// the rectangle query in an axonometric and an elevation window is the plain
// scan's too, also after a split, deletions, filings, a move and undo.
// On 10,000 segments, 1,000 clicks and 1,000 boxes give the same picks,
// snaps, area picks and split figures. A split over a grid is shown as a
// redraw shows it and leaves its pieces to the next click; a piece of it
// selected, deleted and undone is shown again in both windows alike. A
// segment deleted, three deleted and four moved, in one window or two, are
// each undone to the pictures they had and redone to the step's. After figures
// filed, deleted and moved, after a long run of filings and after another
// window closed, the box buffer kept up to date in place answers as the
// plain scans and as a buffer filled again.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "cmdlang/programs.h"
#include "db/coordsys.h"
#include "db/figureread.h"
#include "db/kindtables.h"
#include "db/stream.h"
#include "edit/notice.h"
#include "edit/outline.h"
#include "edit/selection.h"
#include "edit/windows.h"
#include "hlwa4/relation.h"
#include "input/driver.h"
#include "input/pick.h"
#include "input/snaprecord.h"
#include "input/snapsearch.h"
#include "kvtest/tempdir.h"
#include "kvtest/viewwindow.h"
#include "layers/current.h"
#include "layers/lists.h"
#include "layers/model.h"
#include "services.h"
#include "shape/edits.h"
#include "shell/config.h"
#include "shell/drawfiles.h"
#include "shell/slots.h"
#include "shell/undo.h"
#include "view/boxcache.h"
#include "view/displayhooks.h"
#include "view/drawmode.h"
#include "view/fitzoom.h"
#include "view/glbind.h"
#include "view/hooks.h"
#include "view/keyset.h"
#include "view/rectquery.h"
#include "view/repaint.h"
#include "view/services.h"
#include "view/table.h"
#include "view/transform.h"

namespace klv_spatialindex_test {
namespace {

constexpr int32_t kSegments = 2000;

// A new drawing, shown in a plan window of 400 x 300 pixels once filed.
class Drawing : public kvtest::ViewWindows {
protected:
    kvtest::TempDir dir;

    void SetUp() override
    {
        kvtest::ViewWindows::SetUp();
        klvstart::start();
        // The program's frames, the toolkit's sub-windows, over the fixture's.
        kv::view::setFrameHooks(nullptr);
        const std::string temp = dir.file("TMP") + "/", docs = dir.file("docs") + "/";
        std::filesystem::create_directory(dir.file("TMP"));
        std::filesystem::create_directory(dir.file("docs"));
        b1SetConfigValue("TEMPORARY", 9, temp.data(), static_cast<int32_t>(temp.size()));
        b1SetConfigValue("DBSERVER", 8, docs.data(), static_cast<int32_t>(docs.size()));
        ASSERT_EQ(a7ReadTypeTables(KV_KIND_TABLES_SHIPPED, -1), 0);
        ASSERT_EQ(acLoadProgramStore(KV_CMDLANG_STORE, -1), 0);
        ASSERT_EQ(b1NewDrawing(), 0);
    }
    void TearDown() override
    {
        kvview::spatialIndexOff(false);
        aqSnapBufferFree();
        if (b1SlotDbId(1) != 0) b1FXCLS(2);
        b1ResetDrawingFiles();
        kvtest::ViewWindows::TearDown();
    }

    // A figure of line records (x0, y0, x1, y1 each); its key, -1 refused.
    static int32_t file(const std::vector<std::array<double, 4>>& lines)
    {
        std::vector<double> stream;
        for (const auto& l : lines) {
            double header = 0;
            const int32_t h[2] = {5, 6};
            std::memcpy(&header, h, 8);
            stream.insert(stream.end(), {header, l[0], l[1], 0, l[2], l[3], 0});
        }
        int32_t figure = 0;
        if (b0AddCurCellFigure(stream.data(), static_cast<int32_t>(stream.size()), &figure) != 0) return -1;
        return figure;
    }
    // The window over the figures filed.
    void show()
    {
        ASSERT_EQ(open(1, 3, 1, 400, 300), 1);
        awCurWin = 1;
        b0SetLayerDispScope(0);
        ASSERT_EQ(B0SKHJ(1), 0);
        awFitView(1);
        ASSERT_EQ(aqSnapBufferInit(), 0);
    }
    // Window w as it shows once the system paints it. The fixture's canvases
    // are not panes of a view frame, so a whole repaint (a redraw, the one
    // that ends an undo) reaches them only with that paint, which presents
    // the whole canvas as the frame's paint does; before it, the picture is
    // what the last swap of a part left.
    kvui::Surface shown(int32_t w)
    {
        awSwapRect(w, 0, 0, 400, 300);
        return picture(w);
    }
};

class SpatialIndex : public Drawing {
protected:
    virtual int32_t segments() const { return kSegments; }
    void SetUp() override
    {
        Drawing::SetUp();
        if (HasFatalFailure()) return;
        // Segments of every direction and length, many crossing, over the
        // view, filed before the window shows them.
        std::mt19937 rng(130);
        std::uniform_real_distribution<double> x(-4000, 4000), y(-3000, 3000), turn(0, 6.283185307179586),
            length(20, 600);
        for (int32_t i = 0; i < segments(); ++i) {
            const double ax = x(rng), ay = y(rng), a = turn(rng), l = length(rng);
            filed.push_back(file({{ax, ay, ax + l * std::cos(a), ay + l * std::sin(a)}}));
            ASSERT_NE(filed.back(), -1);
        }
        show();
    }
    std::vector<int32_t> filed;  // the segments' figures, in filing order

    // A model point anywhere over the segments and a little beside them.
    static std::array<double, 3> anywhere(std::mt19937& rng)
    {
        std::uniform_real_distribution<double> x(-4500, 4500), y(-3500, 3500);
        return {x(rng), y(rng), 0};
    }
};

struct Picked {
    std::vector<int32_t> keys;
    std::vector<double> snapBuffer;
    std::array<double, 3> snap{};
    int32_t id = 0, code = 0;
    bool operator==(const Picked& o) const
    {
        return keys == o.keys && snapBuffer == o.snapBuffer && snap == o.snap && id == o.id && code == o.code;
    }
};

Picked pickAt(const std::array<double, 3>& model, int32_t event)
{
    double view[3];
    awModelToView(a7CurrentCoordSystem(), model.data(), 1, 1, view);
    Picked p;
    p.keys.assign(100, 0);
    int32_t found = -1;
    aqSnapBuffer()->length = 0;
    aqgpik(1, view, event, 100, p.keys.data(), &found);
    p.keys.resize(static_cast<size_t>(std::max(found, 0)));
    p.snapBuffer.assign(aqSnapBuffer()->words, aqSnapBuffer()->words + aqSnapBuffer()->length);
    aqSnapSearch(0, 0, 1, nullptr, model.data(), p.snap.data(), &p.id, &p.code);
    return p;
}

// Index on, then the plain scans, for the same question.
template <class Ask>
auto both(Ask ask)
{
    kvview::spatialIndexOff(false);
    auto indexed = ask();
    kvview::spatialIndexOff(true);
    auto plain = ask();
    kvview::spatialIndexOff(false);
    return std::make_pair(indexed, plain);
}

// A figure is measured over its own words alone: the words an earlier,
// longer figure left behind in the reading area are not taken for its own.
// The diagonal's box holds the click, the diagonal itself is far from it,
// and the two-line figure read before it has its second line there.
TEST_F(Drawing, AFigureIsMeasuredOverItsOwnWordsAlone)
{
    const int32_t twoLines = file({{-1000, 500, -900, 500}, {850, 100, 950, 100}});
    const int32_t diagonal = file({{0, 0, 1000, 1000}});
    ASSERT_GT(twoLines, 0);
    ASSERT_GT(diagonal, 0);
    show();
    for (const int32_t event : {1, 10}) {
        const Picked p = pickAt({900, 100, 0}, event);
        EXPECT_EQ(p.keys, std::vector<int32_t>{twoLines}) << "event " << event;
    }
    // Beside the diagonal it is picked, alone.
    EXPECT_EQ(pickAt({500, 500, 0}, 1).keys, std::vector<int32_t>{diagonal});
}

TEST_F(SpatialIndex, PicksAndSnapsAreThoseOfThePlainScan)
{
    std::mt19937 rng(1301);
    int32_t hits = 0;
    for (int32_t k = 0; k < 500; ++k) {
        const auto model = anywhere(rng);
        const int32_t event = k % 2 == 0 ? 1 : 10;
        const auto [indexed, plain] = both([&] { return pickAt(model, event); });
        ASSERT_TRUE(indexed == plain) << "click " << k << " at (" << model[0] << ", " << model[1] << ")";
        hits += indexed.keys.empty() ? 0 : 1;
    }
    // Not an empty comparison: many clicks hit segments.
    EXPECT_GT(hits, 50);
}

TEST_F(SpatialIndex, AreaPicksRectangleQueriesAndSplitFiguresAreThoseOfThePlainScan)
{
    std::mt19937 rng(1302);
    std::uniform_real_distribution<double> size(50, 1500);
    int64_t found = 0;
    for (int32_t k = 0; k < 150; ++k) {
        const auto corner = anywhere(rng);
        const double model[6] = {corner[0], corner[1], 0, corner[0] + size(rng), corner[1] + size(rng), 0};
        for (int32_t test = 1; test <= 3; ++test) {
            const auto [indexed, plain] = both([&] {
                std::vector<int32_t> numbers(kSegments);
                int32_t n = 0;
                b0bgetBox(test, 1, model, numbers.data(), kSegments, &n);
                numbers.resize(static_cast<size_t>(n));
                return numbers;
            });
            ASSERT_EQ(indexed, plain) << "box " << k << " test " << test;
            found += static_cast<int64_t>(indexed.size());
        }
        double view[6];
        awModelToView(a7CurrentCoordSystem(), model, 2, 1, view);
        const float rect[4] = {
            static_cast<float>(std::min(view[0], view[3])), static_cast<float>(std::min(view[1], view[4])),
            static_cast<float>(std::max(view[0], view[3])), static_cast<float>(std::max(view[1], view[4]))};
        for (const bool cached : {true, false}) {
            const auto [indexed, plain] = both([&] {
                if (cached) aoDispBoxFill(1);
                else aoBoxCacheDrop(0);
                std::vector<int32_t> recs(11 * kSegments), owners(kSegments), flags(kSegments);
                int32_t n = 0;
                aoqdpr(1, rect, 4, nullptr, 0, recs.data(), owners.data(), flags.data(), kSegments, &n);
                recs.resize(static_cast<size_t>(11 * n));
                owners.resize(static_cast<size_t>(n));
                recs.insert(recs.end(), owners.begin(), owners.end());
                return recs;
            });
            ASSERT_EQ(indexed, plain) << "box " << k << (cached ? " from the box buffer" : " from the index");
        }
        const double box[6] = {rect[0], rect[1], -1e9, rect[2], rect[3], 1e9};
        const auto [indexed, plain] = both([&] {
            std::vector<int32_t> figures(kSegments);
            int32_t n = 0;
            b0cutFigures(1, box, figures.data(), kSegments, &n);
            figures.resize(static_cast<size_t>(n));
            return figures;
        });
        ASSERT_EQ(indexed, plain) << "split box " << k;
    }
    EXPECT_GT(found, 1000);
}

// The rectangle query from the index in windows that are not plans: an
// axonometric and a front elevation window over the same figures ask the
// set's tree of 3D boxes, and find what the plain scan of every record,
// each projected and culled, finds; a view panned far off finds nothing.
TEST_F(SpatialIndex, RectangleQueriesInAxonometricAndElevationWindowsAreThoseOfThePlainScan)
{
    for (const auto& [n, func] : {std::pair{2, 6}, std::pair{3, 2}}) {
        ASSERT_EQ(open(n, 3, func, 400, 300), n);
        ASSERT_EQ(B0SKHJ(n), 0);
        awFitView(n);
    }
    std::mt19937 rng(1308);
    std::uniform_real_distribution<double> size(50, 1500);
    int64_t found = 0;
    for (int32_t k = 0; k < 120; ++k) {
        const auto corner = anywhere(rng);
        const double model[6] = {corner[0], corner[1], 0, corner[0] + size(rng), corner[1] + size(rng), 300};
        for (const int32_t w : {2, 3}) {
            double view[6];
            awModelToView(a7CurrentCoordSystem(), model, 2, w, view);
            const float rect[4] = {
                static_cast<float>(std::min(view[0], view[3])), static_cast<float>(std::min(view[1], view[4])),
                static_cast<float>(std::max(view[0], view[3])), static_cast<float>(std::max(view[1], view[4]))};
            const auto [indexed, plain] = both([&] {
                aoBoxCacheDrop(0);
                std::vector<int32_t> recs(11 * kSegments), owners(kSegments), flags(kSegments);
                int32_t n = 0;
                aoqdpr(w, rect, 4, nullptr, 0, recs.data(), owners.data(), flags.data(), kSegments, &n);
                recs.resize(static_cast<size_t>(11 * n));
                owners.resize(static_cast<size_t>(n));
                recs.insert(recs.end(), owners.begin(), owners.end());
                return recs;
            });
            ASSERT_EQ(indexed, plain) << "box " << k << " window " << w;
            found += static_cast<int64_t>(indexed.size() / 12);
        }
    }
    EXPECT_GT(found, 1000);
    const float far[4] = {1e7f, 1e7f, 1e7f + 100, 1e7f + 100};
    std::vector<int32_t> recs(11 * kSegments), owners(kSegments), flags(kSegments);
    int32_t n = -1;
    aoqdpr(2, far, 4, nullptr, 0, recs.data(), owners.data(), flags.data(), kSegments, &n);
    EXPECT_EQ(n, 0);
}

// A pick in window w at a model point: its keys and snap buffer.
Picked pickIn(int32_t w, const std::array<double, 3>& model, int32_t event)
{
    double view[3];
    awModelToView(a7CurrentCoordSystem(), model.data(), 1, w, view);
    Picked p;
    p.keys.assign(100, 0);
    int32_t found = -1;
    aqSnapBuffer()->length = 0;
    aqgpik(w, view, event, 100, p.keys.data(), &found);
    p.keys.resize(static_cast<size_t>(std::max(found, 0)));
    p.snapBuffer.assign(aqSnapBuffer()->words, aqSnapBuffer()->words + aqSnapBuffer()->length);
    return p;
}

// A pick keeps what it measured of each element for the next pick in the
// window. Clicks and cursor moves over kept shapes give the keys and the
// snap buffer word for word of the plain scan, which reads every element
// afresh: in the plan and in a front elevation that sees the drawing edge
// on (hundreds of elements under each click), again after figures under
// the clicks were moved and after the view was zoomed, both of which leave
// nothing of what was kept standing. A closed window's shapes are dropped.
TEST_F(SpatialIndex, ClicksOverTheShapesAnEarlierPickKeptAreThoseOfAFreshRead)
{
    constexpr int32_t kElevation = 3;
    ASSERT_EQ(open(kElevation, 3, 2, 400, 300), kElevation);
    ASSERT_EQ(B0SKHJ(kElevation), 0);
    awFitView(kElevation);
    // Points on the segments as the fixture filed them, and beside them.
    std::mt19937 rng(130), other(1310);
    std::uniform_real_distribution<double> x(-4000, 4000), y(-3000, 3000), turn(0, 6.283185307179586), length(20, 600);
    std::vector<std::array<double, 3>> points;
    for (int32_t i = 0; i < kSegments; ++i) {
        const double ax = x(rng), ay = y(rng), a = turn(rng), l = length(rng);
        if (i % 25 == 0) points.push_back({ax + 0.3 * l * std::cos(a), ay + 0.3 * l * std::sin(a), 0});
    }
    for (int32_t k = 0; k < 40; ++k) points.push_back(anywhere(other));
    int64_t hits = 0;
    auto clicks = [&](const char* when) {
        for (const int32_t w : {1, kElevation})
            for (size_t k = 0; k < points.size(); ++k) {
                const int32_t event = k % 2 == 0 ? 1 : 10;
                const Picked first = pickIn(w, points[k], event);
                const auto [kept, plain] = both([&] { return pickIn(w, points[k], event); });
                ASSERT_TRUE(kept == first) << when << ", window " << w << ", click " << k;
                ASSERT_TRUE(kept == plain) << when << ", window " << w << ", click " << k;
                hits += static_cast<int64_t>(kept.keys.size());
            }
    };
    clicks("the first clicks");
    EXPECT_GT(kv::input::keptPickShapes(1), 50u);
    EXPECT_GT(kv::input::keptPickShapes(kElevation), 500u);
    std::vector<int32_t> moved(filed.begin(), filed.begin() + 400);
    const double step[3] = {35, -20, 0};
    ASSERT_EQ(B0CEE4(moved.data(), static_cast<int32_t>(moved.size()), 1, step), 0);
    clicks("after 400 figures moved");
    ASSERT_EQ(awZoomAt(1, 2.0, 150, 120), 0);
    ASSERT_EQ(awZoomAt(kElevation, 0.5, 200, 150), 0);
    clicks("zoomed");
    EXPECT_GT(hits, 4000);
    // A closed window's shapes go with it at the next pick.
    ASSERT_EQ(awDeleteWin(kElevation), 0);
    pickIn(1, points[0], 1);
    EXPECT_EQ(kv::input::keptPickShapes(kElevation), 0u);
}

// What clicks, cursor moves and boxes find: picked keys, snap buffers and
// points, area picks and the rectangle query from the box buffer.
struct Found {
    std::vector<Picked> picks;
    std::vector<std::vector<int32_t>> areas, records;
    bool operator==(const Found& o) const { return picks == o.picks && areas == o.areas && records == o.records; }
};

// The rectangle query's records with their owners, in key order.
std::vector<std::vector<std::array<int32_t, 12>>> unordered(const std::vector<std::vector<int32_t>>& records)
{
    std::vector<std::vector<std::array<int32_t, 12>>> out;
    for (const std::vector<int32_t>& r : records) {
        const size_t n = r.size() / 12;
        std::vector<std::array<int32_t, 12>> each(n);
        for (size_t i = 0; i < n; ++i) {
            std::copy(r.begin() + static_cast<std::ptrdiff_t>(11 * i),
                      r.begin() + static_cast<std::ptrdiff_t>(11 * i + 11), each[i].begin());
            each[i][11] = r[11 * n + i];
        }
        std::sort(each.begin(), each.end());
        out.push_back(each);
    }
    return out;
}

// A snap stream's groups (each opened by a marker record, 144), as bits,
// in order; the whole stream as one group when it does not read as records.
std::vector<std::vector<uint64_t>> snapGroups(const std::vector<double>& stream)
{
    std::vector<std::vector<uint64_t>> groups;
    auto asBits = [](double v) {
        uint64_t b = 0;
        std::memcpy(&b, &v, sizeof b);
        return b;
    };
    for (size_t at = 0; at < stream.size();) {
        const int32_t n = kv::db::headerCount(&stream[at]) + 1;  // the words after the header, then it
        if (n < 1 || static_cast<size_t>(n) > stream.size() - at ||
            (groups.empty() && kv::db::headerCode16(&stream[at]) != 144)) {
            groups.assign(1, {});
            for (const double v : stream) groups[0].push_back(asBits(v));
            return groups;
        }
        if (kv::db::headerCode16(&stream[at]) == 144) groups.emplace_back();
        for (int32_t k = 0; k < n; ++k) groups.back().push_back(asBits(stream[at + static_cast<size_t>(k)]));
        at += static_cast<size_t>(n);
    }
    return groups;
}

// The same pick but for the order of the snap stream's groups, which
// follows the buffer's records: one filed into a spare entry is tested
// after the entries the fill sorted.
bool samePickAnyOrder(const Picked& a, const Picked& b)
{
    auto groupsA = snapGroups(a.snapBuffer), groupsB = snapGroups(b.snapBuffer);
    std::sort(groupsA.begin(), groupsA.end());
    std::sort(groupsB.begin(), groupsB.end());
    return a.keys == b.keys && groupsA == groupsB && a.snap == b.snap && a.id == b.id && a.code == b.code;
}

Found ask(uint32_t seed, int32_t clicks, int32_t boxes, int32_t capacity)
{
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> x(-4500, 4500), y(-3500, 3500), size(50, 1500);
    Found f;
    for (int32_t k = 0; k < clicks; ++k) f.picks.push_back(pickAt({x(rng), y(rng), 0}, k % 2 == 0 ? 1 : 10));
    for (int32_t k = 0; k < boxes; ++k) {
        const double x0 = x(rng), y0 = y(rng);
        const double model[6] = {x0, y0, 0, x0 + size(rng), y0 + size(rng), 0};
        std::vector<int32_t> numbers(static_cast<size_t>(capacity));
        int32_t n = 0;
        b0bgetBox(1 + k % 3, 1, model, numbers.data(), capacity, &n);
        numbers.resize(static_cast<size_t>(n));
        f.areas.push_back(numbers);
        double view[6];
        awModelToView(a7CurrentCoordSystem(), model, 2, 1, view);
        const float rect[4] = {
            static_cast<float>(std::min(view[0], view[3])), static_cast<float>(std::min(view[1], view[4])),
            static_cast<float>(std::max(view[0], view[3])), static_cast<float>(std::max(view[1], view[4]))};
        std::vector<int32_t> recs(11 * static_cast<size_t>(capacity)), owners(static_cast<size_t>(capacity)),
            flags(static_cast<size_t>(capacity));
        n = 0;
        aoqdpr(1, rect, 4, nullptr, 0, recs.data(), owners.data(), flags.data(), capacity, &n);
        recs.resize(static_cast<size_t>(11 * n));
        recs.insert(recs.end(), owners.begin(), owners.begin() + n);
        f.records.push_back(recs);
    }
    return f;
}

// Filing, deleting and moving figures keeps the window's box buffer and
// its index up to date in place, through more filings than the buffer has
// spare entries for and a move undone: nothing is filled again, and after
// each kind of edit clicks and boxes are answered through the index as by
// the plain scans, and at the end as by a buffer filled from scratch.
TEST_F(SpatialIndex, EditsAreAnsweredAsByThePlainScansAndByAFreshFill)
{
    pickAt({0, 0, 0}, 1);
    const int32_t fills = kvview::boxCacheReads(), capacity = kSegments + 100;
    std::mt19937 rng(1305);
    std::uniform_real_distribution<double> x(-4000, 4000), y(-3000, 3000), offset(-300, 300);
    std::vector<int32_t> added;
    std::vector<std::array<double, 2>> onAdded;  // a point on each
    // A click at a model point, through the index and by the plain scan.
    auto click = [&](double px, double py) {
        const auto [indexed, plain] = both([&] { return pickAt({px, py, 0}, 1); });
        EXPECT_TRUE(indexed == plain) << "at (" << px << ", " << py << ")";
    };
    auto move = [&](std::vector<int32_t> figures, double dx, double dy) {
        const double step[3] = {dx, dy, 0};
        ASSERT_EQ(B0CEE4(figures.data(), static_cast<int32_t>(figures.size()), 1, step), 0);
    };
    const struct {
        const char* name;
        std::function<void()> edit;
    } phases[] = {
        {"30 segments filed one by one",
         [&] {
             for (int32_t k = 0; k < 30; ++k) {
                 const double ax = x(rng), ay = y(rng);
                 const double rise = offset(rng);
                 added.push_back(file({{ax, ay, ax + 250, ay + rise}}));
                 ASSERT_NE(added.back(), -1);
                 onAdded.push_back({ax + 100, ay + 0.4 * rise});
                 click(onAdded.back()[0], onAdded.back()[1]);  // the user's next click, at the new one
             }
         }},
        {"45 figures deleted at once",
         [&] {
             std::vector<int32_t> gone(filed.begin(), filed.begin() + 40);
             gone.insert(gone.end(), added.begin(), added.begin() + 5);
             ASSERT_EQ(B0CEE2(gone.data(), static_cast<int32_t>(gone.size())), 0);
             for (size_t k = 0; k < 5; ++k) click(onAdded[k][0], onAdded[k][1]);  // where they were
         }},
        {"10 deleted one by one",
         [&] {
             for (int32_t k = 0; k < 10; ++k) {
                 ASSERT_EQ(B0CEE2(&filed[static_cast<size_t>(100 + 17 * k)], 1), 0);
                 click(x(rng), y(rng));
             }
         }},
        {"40 moved one by one",
         [&] {
             for (int32_t k = 0; k < 40; ++k) {
                 const int32_t figure =
                     k % 4 == 0 ? added[static_cast<size_t>(10 + k / 4)] : filed[static_cast<size_t>(500 + 7 * k)];
                 move({figure}, offset(rng), offset(rng));
                 click(x(rng), y(rng));
             }
         }},
        {"60 moved in one step, the step undone",
         [&] {
             undo_begin("move");
             move(std::vector<int32_t>(filed.begin() + 1000, filed.begin() + 1060), 700, -400);
             undo_end_plain();
             click(0, 0);
             undo_back(1);
         }},
    };
    uint32_t seed = 1306;
    for (const auto& phase : phases) {
        SCOPED_TRACE(phase.name);
        phase.edit();
        if (HasFatalFailure()) return;
        const auto [indexed, plain] = both([&, at = seed++] { return ask(at, 150, 40, capacity); });
        ASSERT_TRUE(indexed == plain);
        EXPECT_EQ(kvview::boxCacheReads(), fills);  // kept up to date, never filled again
    }

    const auto [indexed, plain] = both([&] { return ask(seed, 400, 120, capacity); });
    aoBoxCacheDrop(0);
    const Found fresh = ask(seed, 400, 120, capacity);
    EXPECT_GT(kvview::boxCacheReads(), fills);
    ASSERT_TRUE(indexed == plain);
    for (size_t k = 0; k < indexed.picks.size(); ++k)
        ASSERT_TRUE(samePickAnyOrder(indexed.picks[k], fresh.picks[k])) << "click " << k;
    EXPECT_EQ(indexed.areas, fresh.areas);
    // A record filed into a spare entry of the buffer comes after the
    // entries the fill sorted, where a fill puts it in its cell's order.
    EXPECT_EQ(unordered(indexed.records), unordered(fresh.records));
    int32_t hits = 0;
    for (const Picked& p : indexed.picks) hits += p.keys.empty() ? 0 : 1;
    EXPECT_GT(hits, 100);
}

// A fill reads each stored box from the record in hand: the buffer is word
// for word what the stored-box service, looking each record up again, gives
// in every fill mode.
TEST_F(SpatialIndex, AFillTakesTheStoredBoxesTheServiceGives)
{
    static int32_t asked = 0;
    auto state = [](int32_t mode) {
        aoBoxCacheDrop(0);
        float box[6] = {};
        EXPECT_EQ(aoGetDispBox(1, mode, box), 0);
        int32_t size = 0;
        aoSelStateGet(nullptr, 0, &size);
        std::vector<int32_t> words(static_cast<size_t>(-size));
        EXPECT_EQ(aoSelStateGet(words.data(), -size, &size), 0);
        words.insert(words.end(), {0, 0, 0, 0, 0, 0});
        std::memcpy(&words[words.size() - 6], box, sizeof box);
        return words;
    };
    for (const int32_t mode : {0, 1, 3, 4, 5}) {
        SCOPED_TRACE(mode);
        const std::vector<int32_t> direct = state(mode);
        const kv::view::ElementHooks bound = kv::view::elementHooks();
        kv::view::ElementHooks lookedUp = bound;
        lookedUp.elemBoxWin = [](int32_t w, int32_t owner, int32_t key, double* box) {
            ++asked;
            return aoStoredBoxWin(w, owner, key, box);
        };
        kv::view::setElementHooks(&lookedUp);
        asked = 0;
        const std::vector<int32_t> service = state(mode);
        kv::view::setElementHooks(&bound);
        EXPECT_GT(asked, kSegments / 2);
        EXPECT_EQ(direct, service);
    }
}

// A long run of filings with no fill between them (one entry of the box
// buffer a figure) and another window closed (its key sets released):
// the buffer is kept, and clicks and boxes are answered through the index
// as by the plain scans and as by a buffer filled from scratch.
TEST_F(SpatialIndex, ManyFilingsAndAnotherWindowClosedAreAnsweredAsByAFreshFill)
{
    ASSERT_EQ(open(2, 3, 1, 200, 150), 2);
    ASSERT_EQ(B0SKHJ(2), 0);
    awFitView(2);
    awCurWin = 1;
    pickAt({0, 0, 0}, 1);
    const int32_t fills = kvview::boxCacheReads(), capacity = kSegments + 400;
    std::mt19937 rng(1307);
    std::uniform_real_distribution<double> x(-4000, 4000), y(-3000, 3000), rise(-300, 300);
    for (int32_t k = 0; k < 300; ++k) {
        const double ax = x(rng), ay = y(rng);
        ASSERT_NE(file({{ax, ay, ax + 250, ay + rise(rng)}}), -1);
    }
    const auto [filedIndexed, filedPlain] = both([&] { return ask(1308, 150, 40, capacity); });
    ASSERT_TRUE(filedIndexed == filedPlain);
    ASSERT_EQ(awDeleteWin(2), 0);
    const auto [indexed, plain] = both([&] { return ask(1309, 400, 120, capacity); });
    ASSERT_TRUE(indexed == plain);
    EXPECT_EQ(kvview::boxCacheReads(), fills);  // kept up to date, never filled again

    aoBoxCacheDrop(0);
    const Found fresh = ask(1309, 400, 120, capacity);
    EXPECT_GT(kvview::boxCacheReads(), fills);
    for (size_t k = 0; k < indexed.picks.size(); ++k)
        ASSERT_TRUE(samePickAnyOrder(indexed.picks[k], fresh.picks[k])) << "click " << k;
    EXPECT_EQ(indexed.areas, fresh.areas);
    EXPECT_EQ(unordered(indexed.records), unordered(fresh.records));
    int32_t hits = 0;
    for (const Picked& p : indexed.picks) hits += p.keys.empty() ? 0 : 1;
    EXPECT_GT(hits, 100);
}

// A move of nearly every figure rewrites more records than the index
// follows one by one: it is built again at the next question, and keeps
// following the single moves after it and the undo. Clicks and boxes are
// answered as by the plain scans after each, and at the end as by a buffer
// filled from scratch; the buffer itself is never filled again.
TEST_F(SpatialIndex, AMoveOfNearlyEverythingAndItsUndoAreAnsweredAsByAFreshFill)
{
    pickAt({0, 0, 0}, 1);
    const int32_t fills = kvview::boxCacheReads(), capacity = kSegments + 100;
    auto move = [](std::vector<int32_t> figures, double dx, double dy) {
        const double step[3] = {dx, dy, 0};
        ASSERT_EQ(B0CEE4(figures.data(), static_cast<int32_t>(figures.size()), 1, step), 0);
    };
    const auto check = [&](uint32_t seed) {
        const auto [indexed, plain] = both([&] { return ask(seed, 150, 40, capacity); });
        EXPECT_TRUE(indexed == plain);
        EXPECT_EQ(kvview::boxCacheReads(), fills);
    };
    undo_begin("move");
    move(std::vector<int32_t>(filed.begin() + 10, filed.end()), 450, -250);
    undo_end_plain();
    if (HasFatalFailure()) return;
    check(1310);
    for (int32_t k = 0; k < 20; ++k) {
        undo_begin("move");
        move({filed[static_cast<size_t>(3 + 71 * k)]}, -120, 80);
        undo_end_plain();
        if (HasFatalFailure()) return;
        const auto [indexed, plain] = both([&] { return pickAt({-600.0 + 60 * k, 400.0 - 30 * k, 0}, 1); });
        EXPECT_TRUE(indexed == plain) << "after single move " << k;
    }
    check(1311);
    undo_back(21);
    check(1312);

    const auto [indexed, plain] = both([&] { return ask(1313, 400, 120, capacity); });
    aoBoxCacheDrop(0);
    const Found fresh = ask(1313, 400, 120, capacity);
    ASSERT_TRUE(indexed == plain);
    for (size_t k = 0; k < indexed.picks.size(); ++k)
        ASSERT_TRUE(samePickAnyOrder(indexed.picks[k], fresh.picks[k])) << "click " << k;
    EXPECT_EQ(indexed.areas, fresh.areas);
    EXPECT_EQ(unordered(indexed.records), unordered(fresh.records));
    int32_t hits = 0;
    for (const Picked& p : indexed.picks) hits += p.keys.empty() ? 0 : 1;
    EXPECT_GT(hits, 100);
}

// Every figure of the current cell as its stream, in the cell's order.
std::vector<std::vector<double>> cellFigures()
{
    int32_t layer = 0, group = 0, cell = 0;
    b0GetCurLayerId(3, &layer);
    b0GetCurGroupId(3, &group);
    b0FindCell(3, layer, group, &cell);
    std::vector<std::vector<double>> out;
    int32_t ids[100], n = 0, cursor = 0;
    do {
        m_a4sbh(cell, 4, ids, 100, 1, &n, &cursor);
        for (int32_t i = 0; i < n; ++i) {
            int32_t figure[2] = {}, got = 0, c = 0;
            m_a4sf(ids[i], 5, figure, 2, &got, &c);
            if (got == 0) continue;
            std::vector<double> stream(64);
            int32_t length = 0, at = 0;
            if (a7ReadFigure(figure[0], stream.data(), 64, &length, &at) != 0) continue;
            stream.resize(static_cast<size_t>(length));
            out.push_back(stream);
        }
    } while (cursor != 0 && n > 0);
    return out;
}

TEST_F(SpatialIndex, BoxSplitsLeaveTheFiguresOfThePlainPairing)
{
    std::mt19937 rng(1303);
    std::uniform_real_distribution<double> size(300, 1200);
    int32_t made = 0;
    for (int32_t k = 0; k < 8; ++k) {
        const auto corner = anywhere(rng);
        const double model[6] = {corner[0], corner[1], 0, corner[0] + size(rng), corner[1] + size(rng), 0};
        double view[6];
        awModelToView(a7CurrentCoordSystem(), model, 2, 1, view);
        const double box[6] = {std::min(view[0], view[3]), std::min(view[1], view[4]), std::min(view[2], view[5]),
                               std::max(view[0], view[3]), std::max(view[1], view[4]), std::max(view[2], view[5])};
        const size_t before = cellFigures().size();
        const auto [indexed, plain] = both([&] {
            std::vector<int32_t> figures(kSegments);
            int32_t n = 0;
            b0cutFigures(1, box, figures.data(), kSegments, &n);
            undo_begin("split");
            EXPECT_EQ(b0cut2(1, box, figures.data(), n), 0);
            undo_end_plain();
            auto after = cellFigures();
            undo_back(1);
            return after;
        });
        ASSERT_EQ(indexed, plain) << "split " << k;
        made += static_cast<int32_t>(indexed.size() - before);
        ASSERT_EQ(cellFigures().size(), before);
    }
    EXPECT_GT(made, 10);  // the boxes held crossings
}

// A split over the whole view deletes and files more figures than the
// index follows one by one (the deletions in one batch, the pieces one at
// a time): it is built again at the next question. Clicks and boxes are
// answered as by the plain scans after the split and after its undo, and
// at the end as by a buffer filled from scratch.
TEST_F(SpatialIndex, ASplitOfMostFiguresAndItsUndoAreAnsweredAsByAFreshFill)
{
    pickAt({0, 0, 0}, 1);
    const int32_t capacity = 4 * kSegments;
    const auto check = [&](uint32_t seed) {
        const auto [indexed, plain] = both([&] { return ask(seed, 150, 40, capacity); });
        EXPECT_TRUE(indexed == plain) << "seed " << seed;
    };
    const double model[6] = {-4500, -3500, 0, 4500, 3500, 0};
    double view[6];
    awModelToView(a7CurrentCoordSystem(), model, 2, 1, view);
    const double box[6] = {std::min(view[0], view[3]), std::min(view[1], view[4]), -1e9,
                           std::max(view[0], view[3]), std::max(view[1], view[4]), 1e9};
    std::vector<int32_t> figures(kSegments);
    int32_t n = 0;
    b0cutFigures(1, box, figures.data(), kSegments, &n);
    undo_begin("split");
    ASSERT_EQ(b0cut2(1, box, figures.data(), n), 0);
    undo_end_plain();
    // Past what the index follows: more than 512 and a quarter of the records.
    ASSERT_GT(cellFigures().size(), size_t{kSegments} + 1000);
    check(1314);
    undo_back(1);
    ASSERT_EQ(cellFigures().size(), size_t{kSegments});
    check(1315);

    const auto [indexed, plain] = both([&] { return ask(1316, 400, 120, capacity); });
    aoBoxCacheDrop(0);
    const Found fresh = ask(1316, 400, 120, capacity);
    ASSERT_TRUE(indexed == plain);
    for (size_t k = 0; k < indexed.picks.size(); ++k)
        ASSERT_TRUE(samePickAnyOrder(indexed.picks[k], fresh.picks[k])) << "click " << k;
    EXPECT_EQ(indexed.areas, fresh.areas);
    EXPECT_EQ(unordered(indexed.records), unordered(fresh.records));
}

// The pixels that differ between two pictures of a window.
int32_t differing(const kvui::Surface& a, const kvui::Surface& b)
{
    int32_t n = 0;
    for (size_t i = 0; i < a.pixels.size() && i < b.pixels.size(); ++i) n += a.pixels[i] != b.pixels[i] ? 1 : 0;
    return n;
}

// The figures split in window 1 by a box round the test grid, as one undo step.
int32_t splitOverTheGrid(std::vector<int32_t>& figures)
{
    const double model[6] = {-2500, -2000, 0, 2500, 2000, 0};
    double view[6];
    awModelToView(a7CurrentCoordSystem(), model, 2, 1, view);
    const double box[6] = {std::min(view[0], view[3]), std::min(view[1], view[4]), -1e9,
                           std::max(view[0], view[3]), std::max(view[1], view[4]), 1e9};
    undo_begin("split");
    const int32_t status = b0cut2(1, box, figures.data(), static_cast<int32_t>(figures.size()));
    undo_end_plain();
    return status;
}

// After each write to the windows' display sets the view trees are carried
// over from the listing before it, the records written tested one by one:
// rectangle queries in an axonometric and an elevation window stay the
// plain scan's after a split of most figures, after deletions, filings and
// a move among the pieces, after the split's undo and over many small edits
// until the carried trees are built anew.
TEST_F(SpatialIndex, RectangleQueriesInViewsAfterEditsAreThoseOfThePlainScan)
{
    for (const auto& [n, func] : {std::pair{2, 6}, std::pair{3, 2}}) {
        ASSERT_EQ(open(n, 3, func, 400, 300), n);
        ASSERT_EQ(B0SKHJ(n), 0);
        awFitView(n);
    }
    std::mt19937 rng(1320);
    std::uniform_real_distribution<double> size(50, 3000);
    const auto queries = [&](const char* phase) {
        int64_t found = 0;
        for (int32_t k = 0; k < 25; ++k) {
            const auto corner = anywhere(rng);
            const double model[6] = {corner[0], corner[1], 0, corner[0] + size(rng), corner[1] + size(rng), 300};
            for (const int32_t w : {2, 3}) {
                double view[6];
                awModelToView(a7CurrentCoordSystem(), model, 2, w, view);
                const float rect[4] = {
                    static_cast<float>(std::min(view[0], view[3])), static_cast<float>(std::min(view[1], view[4])),
                    static_cast<float>(std::max(view[0], view[3])), static_cast<float>(std::max(view[1], view[4]))};
                const auto [indexed, plain] = both([&] {
                    std::vector<int32_t> recs(11 * 4 * kSegments), owners(4 * kSegments), flags(4 * kSegments);
                    int32_t n = 0;
                    aoqdpr(w, rect, 4, nullptr, 0, recs.data(), owners.data(), flags.data(), 4 * kSegments, &n);
                    recs.resize(static_cast<size_t>(11 * n));
                    owners.resize(static_cast<size_t>(n));
                    recs.insert(recs.end(), owners.begin(), owners.end());
                    return recs;
                });
                EXPECT_EQ(indexed, plain) << phase << ", box " << k << ", window " << w;
                found += static_cast<int64_t>(indexed.size() / 12);
            }
        }
        EXPECT_GT(found, 0) << phase;
    };
    queries("as filed");
    const int64_t carried = kvview::keySetViewTreesCarried();
    std::vector<int32_t> figures(kSegments);
    ASSERT_EQ(splitOverTheGrid(figures = filed), 0);
    ASSERT_GT(cellFigures().size(), size_t{kSegments} + 500);
    queries("after the split");
    EXPECT_GT(kvview::keySetViewTreesCarried(), carried);

    // Pieces and figures left whole, deleted, filed and moved.
    std::vector<int32_t> keys;
    int32_t n = 0;
    const double all[6] = {-1e9, -1e9, -1e9, 1e9, 1e9, 1e9};
    keys.resize(4 * kSegments);
    b0cutFigures(1, all, keys.data(), static_cast<int32_t>(keys.size()), &n);
    ASSERT_GT(n, 100);
    keys.resize(static_cast<size_t>(n));
    std::shuffle(keys.begin(), keys.end(), rng);
    undo_begin("delete");
    ASSERT_EQ(B0CEE2(keys.data(), 40), 0);
    undo_end_plain();
    queries("after 40 deleted");
    undo_begin("file");
    for (int32_t k = 0; k < 5; ++k) ASSERT_NE(file({{-3000.0 + 900 * k, -2000, -2500.0 + 900 * k, 2500}}), -1);
    undo_end_plain();
    queries("after 5 filed");
    const double step[3] = {350, -120, 0};
    undo_begin("move");
    ASSERT_EQ(B0CEE4(keys.data() + 40, 60, 1, step), 0);
    undo_end_plain();
    queries("after 60 moved");
    undo_back(4);
    ASSERT_EQ(cellFigures().size(), size_t{kSegments});
    queries("after the undo");
    for (int32_t k = 0; k < 12; ++k) {
        const int32_t figure = file({{-4000.0 + 600 * k, 3000, -3900.0 + 600 * k, -3000}});
        ASSERT_NE(figure, -1);
        queries("a filing among many");
    }
}

// A split over the whole view of a grid of crossing segments: the window
// shows the pieces as a fresh redraw of the drawing does, in the draw mode
// it was in (the menu's back-buffer mode is presented when the command ends
// it), and a click right after the split picks a piece, whether the pieces
// fit the box buffer's room (one crossing) or the buffer is filled again.
// A window deferring its drawing keeps deferring, its picture untouched.
// In a drawing that deleted figures first, the pieces take the freed
// numbers in no order.
struct SplitCase {
    int32_t mode, lines;  // lines across each way
    bool reused = false;
};

class SplitShown : public Drawing, public ::testing::WithParamInterface<SplitCase> {};

TEST_P(SplitShown, AsARedrawShowsItInTheModeTheWindowHad)
{
    const SplitCase c = GetParam();
    std::vector<int32_t> scratch;
    if (c.reused) {
        for (int32_t k = 0; k < 60; ++k) scratch.push_back(file({{-1900.0 + 60 * k, 1900, -1880.0 + 60 * k, 1950}}));
        std::shuffle(scratch.begin(), scratch.end(), std::mt19937(241));
        ASSERT_EQ(B0CEE2(scratch.data(), static_cast<int32_t>(scratch.size())), 0);
    }
    std::vector<int32_t> originals;
    for (int32_t k = 0; k < c.lines; ++k) {
        const double at = c.lines == 1 ? 0 : -1000 + 500.0 * k;
        originals.push_back(file({{-2000, at, 2000, at}}));
        originals.push_back(file({{at * 1.5, -1500, at * 1.5, 1500}}));
    }
    show();
    // The fit's whole repaint reaches the canvas with the frame's paint: left
    // out, the first picture at the view before the fit stays outside the
    // split's swaps (the middle lines' ends at the window's edges).
    const kvui::Surface before = shown(1);
    ASSERT_EQ(awSetDrawMode(1, c.mode), 0);
    ASSERT_EQ(splitOverTheGrid(originals), 0);
    // Each line is cut at every line across it.
    EXPECT_EQ(cellFigures().size(), static_cast<size_t>(2 * c.lines * (c.lines + 1)));
    if (c.reused) {
        // The pieces' numbers: some freed ones, not ascending as they were made.
        std::vector<int32_t> pieces(4 * c.lines * (c.lines + 1));
        int32_t n = 0;
        const double all[6] = {-1e9, -1e9, -1e9, 1e9, 1e9, 1e9};
        b0cutFigures(1, all, pieces.data(), static_cast<int32_t>(pieces.size()), &n);
        pieces.resize(static_cast<size_t>(n));
        const int32_t top = *std::max_element(originals.begin(), originals.end());
        EXPECT_TRUE(std::any_of(pieces.begin(), pieces.end(), [&](int32_t k) { return k < top; }));
    }
    int32_t mode = -1;
    awGetDrawMode(1, &mode);
    EXPECT_EQ(mode, c.mode);
    if (c.mode == 3) {
        EXPECT_EQ(picture(1).pixels, before.pixels);
        return;
    }
    // The split's own swaps are all that reaches the canvas in mode 0; the
    // end of mode 1 presents the whole canvas by the frame's paint.
    if (c.mode == 1) {
        ASSERT_EQ(awSetDrawMode(1, 0), 0);
    }
    const kvui::Surface split = c.mode == 1 ? shown(1) : picture(1);
    awRedrawWin(1);
    EXPECT_EQ(differing(split, shown(1)), 0);
    // The piece of the lowest (only) line left of the first line across.
    const double y = c.lines == 1 ? 0 : -1000, x = c.lines == 1 ? 0 : -1500;
    const Picked p = pickAt({(-2000 + x) / 2, y, 0}, 1);
    ASSERT_EQ(p.keys.size(), 1u);
    EXPECT_EQ(std::find(originals.begin(), originals.end(), p.keys[0]), originals.end());
    std::vector<double> stream(64);
    int32_t length = 0, at = 0;
    ASSERT_EQ(a7ReadFigure(p.keys[0], stream.data(), 64, &length, &at), 0);
    ASSERT_EQ(length, 7);
    EXPECT_EQ(std::minmax(stream[1], stream[4]), std::minmax(-2000.0, x));
    EXPECT_EQ(stream[2], y);
}

INSTANTIATE_TEST_SUITE_P(Splits, SplitShown,
                         ::testing::Values(SplitCase{0, 5}, SplitCase{1, 5}, SplitCase{0, 1}, SplitCase{3, 5},
                                           SplitCase{0, 5, true}),
                         [](const ::testing::TestParamInfo<SplitCase>& i) {
                             return "mode" + std::to_string(i.param.mode) + "_" + std::to_string(i.param.lines) +
                                    "lines" + (i.param.reused ? "_reused" : "");
                         });

// One piece of a split, in a window and a second alike that the split
// painted once with all the pieces in: picked, selected, deleted and the
// deletion undone, each window shows every step as a redraw shows it, the
// piece gone from the picture and from the picks, and after the undo the
// piece's own pixels are back in each window and it is picked again.
TEST_F(Drawing, APieceOfASplitSelectedDeletedAndBackIsShownAsARedrawShowsIt)
{
    std::vector<int32_t> originals;
    for (int32_t k = 0; k < 5; ++k) {
        const double at = -1000 + 500.0 * k;
        originals.push_back(file({{-2000, at, 2000, at}}));
        originals.push_back(file({{at * 1.5, -1500, at * 1.5, 1500}}));
    }
    show();
    ASSERT_EQ(open(2, 3, 1, 400, 300), 2);
    ASSERT_EQ(B0SKHJ(2), 0);
    awFitView(2);
    awCurWin = 1;
    const auto asRedrawn = [&](const char* step) {
        for (const int32_t w : {1, 2}) {
            const kvui::Surface before = shown(w);
            awRedrawWin(w);
            EXPECT_EQ(before.pixels, shown(w).pixels) << step << ", window " << w;
        }
    };
    ASSERT_EQ(splitOverTheGrid(originals), 0);
    ASSERT_EQ(cellFigures().size(), size_t{60});
    asRedrawn("split");
    const std::array<kvui::Surface, 2> split = {shown(1), shown(2)};

    // The piece of the middle line between the second and third lines across.
    const std::array<double, 3> at = {-375, 0, 0};
    const Picked p = pickAt(at, 1);
    ASSERT_EQ(p.keys.size(), 1u);
    int32_t piece = p.keys[0];
    ASSERT_EQ(std::find(originals.begin(), originals.end(), piece), originals.end());
    ASSERT_EQ(b0SelAddKeys(&piece, 1), 0);
    asRedrawn("selected");
    b0SelClear();
    asRedrawn("selection cleared");
    EXPECT_EQ(shown(1).pixels, split[0].pixels);

    undo_begin("delete");
    ASSERT_EQ(B0CEE2(&piece, 1), 0);
    undo_end_plain();
    std::array<int32_t, 2> taken{};
    for (const int32_t w : {1, 2}) taken[size_t(w - 1)] = differing(shown(w), split[size_t(w - 1)]);
    EXPECT_GT(taken[0], 20);
    EXPECT_GT(taken[1], 20);
    asRedrawn("delete");
    EXPECT_EQ(cellFigures().size(), size_t{59});
    EXPECT_TRUE(pickAt(at, 1).keys.empty());

    undo_back(1);
    for (const int32_t w : {1, 2})
        EXPECT_EQ(differing(shown(w), split[size_t(w - 1)]), 0)
            << "window " << w << ": of the " << taken[size_t(w - 1)] << " pixels the delete took";
    asRedrawn("undo");
    EXPECT_EQ(pickAt(at, 1).keys, std::vector<int32_t>{piece});
}

// What a user undoes and redoes most, on plain segments of a grid in one
// window or two alike: a segment deleted, three deleted at once and four
// moved. Each window shows the step as a redraw shows it; the undo gives
// every window back the picture it had before the step, the figures' own
// pixels included, and the redo the picture the step left.
struct UndoCase {
    const char* name;
    int32_t windows;
    std::vector<int32_t> figures;  // indexes into the grid
    bool move;
};

class UndoShown : public Drawing, public ::testing::WithParamInterface<UndoCase> {};

TEST_P(UndoShown, EveryWindowShowsTheFiguresBackAndTheStepAgain)
{
    const UndoCase c = GetParam();
    std::vector<int32_t> grid;
    for (int32_t k = 0; k < 5; ++k) {
        const double at = -1000 + 500.0 * k;
        grid.push_back(file({{-2000, at, 2000, at}}));
        grid.push_back(file({{at * 1.5, -1500, at * 1.5, 1500}}));
    }
    show();
    if (c.windows == 2) {
        ASSERT_EQ(open(2, 3, 1, 400, 300), 2);
        ASSERT_EQ(B0SKHJ(2), 0);
        awFitView(2);
        awCurWin = 1;
    }
    std::vector<int32_t> windows = {1};
    if (c.windows == 2) windows.push_back(2);
    const auto pictures = [&] {
        std::vector<kvui::Surface> out;
        for (const int32_t w : windows) out.push_back(shown(w));
        return out;
    };
    const auto asRedrawn = [&](const char* step) {
        for (const int32_t w : windows) {
            const kvui::Surface before = shown(w);
            awRedrawWin(w);
            EXPECT_EQ(differing(before, shown(w)), 0) << step << ", window " << w;
        }
    };
    const std::vector<kvui::Surface> before = pictures();
    std::vector<int32_t> figures;
    for (const int32_t i : c.figures) figures.push_back(grid[size_t(i)]);
    const int32_t n = static_cast<int32_t>(figures.size());

    undo_begin(c.move ? "move" : "delete");
    if (c.move) {
        ASSERT_EQ(b0SelAddKeys(figures.data(), n), 0);
        const double step[3] = {250, 120, 0};
        ASSERT_EQ(B0CEE4(figures.data(), n, 1, step), 0);
        b0SelClear();
    } else {
        ASSERT_EQ(B0CEE2(figures.data(), n), 0);
    }
    undo_end_plain();
    asRedrawn("step");
    const std::vector<kvui::Surface> after = pictures();
    for (size_t k = 0; k < windows.size(); ++k) EXPECT_GT(differing(after[k], before[k]), 20) << "window " << k + 1;

    undo_back(1);
    for (size_t k = 0; k < windows.size(); ++k)
        EXPECT_EQ(differing(shown(windows[k]), before[k]), 0) << "undo, window " << k + 1;
    asRedrawn("undo");

    undo_forward(1);
    for (size_t k = 0; k < windows.size(); ++k)
        EXPECT_EQ(differing(shown(windows[k]), after[k]), 0) << "redo, window " << k + 1;
    asRedrawn("redo");
    EXPECT_EQ(cellFigures().size(), c.move ? grid.size() : grid.size() - figures.size());
}

INSTANTIATE_TEST_SUITE_P(Steps, UndoShown,
                         ::testing::Values(UndoCase{"delete", 1, {4}, false}, UndoCase{"delete", 2, {4}, false},
                                           UndoCase{"deleteSeveral", 1, {2, 4, 7}, false},
                                           UndoCase{"deleteSeveral", 2, {2, 4, 7}, false},
                                           UndoCase{"move", 1, {0, 3, 4, 9}, true},
                                           UndoCase{"move", 2, {0, 3, 4, 9}, true}),
                         [](const ::testing::TestParamInfo<UndoCase>& i) {
                             return std::string(i.param.name) + "_" + std::to_string(i.param.windows) + "windows";
                         });

// A drawing of a real building's size: 10,000 segments, 1,000 clicks and
// cursor moves and 1,000 boxes, each answered through the indexes as by
// the plain scans.
class LargeSpatialIndex : public SpatialIndex {
protected:
    static constexpr int32_t kLarge = 10000;
    int32_t segments() const override { return kLarge; }
};

TEST_F(LargeSpatialIndex, ClicksAndBoxesAreAnsweredAsByThePlainScans)
{
    std::mt19937 rng(1304);
    int32_t hits = 0;
    for (int32_t k = 0; k < 1000; ++k) {
        const auto model = anywhere(rng);
        const auto [indexed, plain] = both([&] { return pickAt(model, k % 2 == 0 ? 1 : 10); });
        ASSERT_TRUE(indexed == plain) << "click " << k << " at (" << model[0] << ", " << model[1] << ")";
        hits += indexed.keys.empty() ? 0 : 1;
    }
    EXPECT_GT(hits, 300);
    std::uniform_real_distribution<double> size(20, 1000);
    int64_t found = 0;
    for (int32_t k = 0; k < 1000; ++k) {
        const auto corner = anywhere(rng);
        const double model[6] = {corner[0], corner[1], 0, corner[0] + size(rng), corner[1] + size(rng), 0};
        const int32_t test = 1 + k % 3;
        const auto [indexed, plain] = both([&] {
            std::vector<int32_t> numbers(kLarge);
            int32_t n = 0;
            b0bgetBox(test, 1, model, numbers.data(), kLarge, &n);
            numbers.resize(static_cast<size_t>(n));
            return numbers;
        });
        ASSERT_EQ(indexed, plain) << "box " << k << " test " << test;
        found += static_cast<int64_t>(indexed.size());
        double view[6];
        awModelToView(a7CurrentCoordSystem(), model, 2, 1, view);
        const double box[6] = {std::min(view[0], view[3]), std::min(view[1], view[4]), -1e9,
                               std::max(view[0], view[3]), std::max(view[1], view[4]), 1e9};
        const auto [cutIndexed, cutPlain] = both([&] {
            std::vector<int32_t> figures(kLarge);
            int32_t n = 0;
            b0cutFigures(1, box, figures.data(), kLarge, &n);
            figures.resize(static_cast<size_t>(n));
            return figures;
        });
        ASSERT_EQ(cutIndexed, cutPlain) << "split box " << k;
    }
    EXPECT_GT(found, 10000);
}

}  // namespace
}  // namespace klv_spatialindex_test
