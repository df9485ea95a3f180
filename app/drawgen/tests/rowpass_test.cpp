// The hidden-line pass driver on headless view windows: prisms stored
// through the figure store in a scratch drawing, shown in a plan window's
// index as the display leaves it, the real box fills and expansion, and a
// scratch work database.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "db/attrstack.h"
#include "db/figureread.h"
#include "db/figurewrite.h"
#include "db/readsettings.h"
#include "db/relations.h"
#include "drawgen/clipping.h"
#include "drawgen/driver.h"
#include "drawgen/pass.h"
#include "drawgen_fixture.h"
#include "graphics/agoptions.h"
#include "graphics/hlrswitches.h"
#include "hlwa4/database.h"
#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "kvtest/database.h"
#include "kvtest/tempdir.h"
#include "kvtest/viewwindow.h"
#include "shell/driver.h"
#include "solid/occlusion.h"
#include "view/boxcache.h"
#include "view/clones.h"
#include "view/displayhooks.h"
#include "view/dispswitch.h"
#include "view/elembox.h"
#include "view/keyset.h"
#include "view/register.h"
#include "view/repaint.h"
#include "view/services.h"
#include "view/table.h"
#include "view/viewgeom.h"
#include "view/viewkind.h"

namespace rowpass_test {

using namespace drawgentest;
using kv::view::table;

constexpr int32_t kSource = 1;
constexpr int32_t kClone = 7;

int32_t currentDb()
{
    int32_t db = 0;
    m_a2qvcb(&db);
    return db;
}

// A database selected while the object lives.
class InDb {
public:
    explicit InDb(int32_t db) : previous_(currentDb()) { m_a2xvcb(db, &previous_); }
    ~InDb()
    {
        int32_t p = 0;
        m_a2xvcb(previous_, &p);
    }
    InDb(const InDb&) = delete;
    InDb& operator=(const InDb&) = delete;

private:
    int32_t previous_;
};

int32_t bits(float f)
{
    int32_t i = 0;
    std::memcpy(&i, &f, sizeof i);
    return i;
}
float flt(int32_t i)
{
    float f = 0;
    std::memcpy(&f, &i, sizeof f);
    return f;
}

// The lowest drawable code of a stream (attributes and brackets aside).
int32_t lowestDrawable(const Words& w)
{
    int32_t lowest = INT32_MAX;
    for (size_t p = 0; p < w.size();) {
        const int32_t c = code(&w[p]);
        if (!kv::db::isAttributeCode(c) && !kv::db::isBracketCode(c)) lowest = std::min(lowest, c);
        const bool container = c == 35 || c == 10035;
        p += container ? 1 : static_cast<size_t>(count(&w[p])) + 1;
    }
    return lowest;
}

// Everything the pass sets and must put back.
struct Snapshot {
    std::vector<int32_t> ints;
    std::vector<double> reals;
    bool operator==(const Snapshot&) const = default;
};
Snapshot snapshot(int32_t window)
{
    Snapshot s;
    int32_t v = 0, target = 0, attribute = 0, mode = 0, mask = 0, conv = 0;
    double r111 = 0;
    a7GetReadFrame(&target, &attribute);
    a7GetAttrMode(&mode);
    a7GetAttrMask(&mask);
    aoGetConvMode(&conv);
    agGetRealOption(111, &r111);
    s.ints = {agGetSolidOutputMode(),
              agGetHlrSwitchA(),
              agGetHlrSwitchB(),
              aoGetConvertMode(),
              conv,
              aoGetAllClassesShown(),
              aoGetExpandWindow(),
              aoGetPaintLevel(),
              aoGetEvalForm(),
              bzDisplayMode,
              a8GetHiddenViewState().mode,
              mode,
              mask,
              target,
              attribute,
              currentDb(),
              a7AttrDepth(),
              bzProgressOn,
              kv::view::exists(kClone) ? 1 : 0};
    for (int32_t option : {8, 16}) {
        agGetIntOption(option, &v);
        s.ints.push_back(v);
    }
    int32_t options[9] = {};
    awGetViewOptions(window, options);
    s.ints.insert(s.ints.end(), options, options + 9);
    s.reals = {r111,           a8GetHiddenViewState().distance, bzPerspScale[0], bzPerspScale[1], bzPerspScale[2],
               bzPerspScale[3]};
    return s;
}

// What the expansion sees, per call.
struct Seen {
    int32_t backFace, convertMode, solidMode, evalForm, viewKind;
    double distance, scale[4];
};
std::vector<Seen>& seen()
{
    static std::vector<Seen> s;
    return s;
}
int32_t watchingExpand(int32_t w, int32_t element, double* out, int32_t capacity, int32_t* words, int32_t* more)
{
    int32_t options[9] = {};
    awGetViewOptions(w, options);
    const HiddenViewState view = a8GetHiddenViewState();
    seen().push_back({options[3],
                      aoGetConvertMode(),
                      agGetSolidOutputMode(),
                      aoGetEvalForm(),
                      view.mode,
                      view.distance,
                      {bzPerspScale[0], bzPerspScale[1], bzPerspScale[2], bzPerspScale[3]}});
    return aozdpxSame(w, element, out, capacity, words, more);
}

struct Shown {
    int32_t routine = 0, number = 0, value = 0;
};
std::vector<Shown>& shown()
{
    static std::vector<Shown> s;
    return s;
}

class RowPass : public kvtest::ViewWindows {
protected:
    struct Prism {
        int32_t figure = 0, owner = 0;
    };

    void SetUp() override
    {
        kvtest::ViewWindows::SetUp();
        bindEngine();
        kvview::keySetResetAll();
        kvview::boxCacheReset();
        work_ = std::make_unique<kvtest::ScratchDatabase>(dir_.file("w"));
        b4DbInit();
        drawing_ = std::make_unique<kvtest::ScratchDatabase>(dir_.file("d"));
        b4DbInit();
        a7SetSkipCheck(1);
        ViewServices s = awViewServices();
        // The display journal belongs to the command's undo step, not here.
        s.displayJournalAppend = [](int32_t, const int32_t*, int32_t) -> int32_t { return 0; };
        awSetViewServices(&s);
        seen().clear();
        shown().clear();
        b1SetMessageSink([](const char*, int32_t number, int32_t value) { shown().push_back({1, number, value}); });
    }
    void TearDown() override
    {
        awReleaseClone(kClone);
        bzSetExpand(nullptr);
        bzSetFirstStage(nullptr);
        bhSetProgressStep(nullptr);
        bzSetOutputMode(0);
        bzRowTable().clear();
        b1SetMessageSink(nullptr);
        kvview::keySetResetAll();
        kvview::boxCacheReset();
        drawing_.reset();
        work_.reset();
        unbindEngine();
        awSetViewServices(nullptr);
        kvtest::ViewWindows::TearDown();
    }

    // A plan (function 1) or elevation (4) model window looking down z:
    // view coordinates are model coordinates.
    void window(int32_t func = 1)
    {
        ASSERT_EQ(open(kSource, 3, func, 400, 300), kSource);
        const size_t i = kSource - 1;
        auto& t = table();
        t.viewOptions[i] = {1, 3, 3, 2, 1, 0, 0, 0, 0};
        t.viewFrame[i] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1};
        t.depthRange[i] = {1e5, -1e5};
        t.viewExtents[i] = {-100, -100, 400, 300};
        t.viewScale[i] = 1;
        t.drawScale[i] = 1;
    }

    // A cell record of the drawing.
    static int32_t cell()
    {
        int32_t id = 0;
        EXPECT_EQ(m_a4ck(&id), 0);
        return id;
    }

    // A box prism (six faces with outward normals) filed in the cell.
    static Prism prism(int32_t c, double x0, double y0, double x1, double y1, double h)
    {
        const SB s = SB().set([&](SB& b) {
            b.faceN(25, 8, {x0, y0, h, x1, y0, h, x1, y1, h, x0, y1, h}, {0, 0, 1});
            b.faceN(25, 8, {x0, y0, 0, x0, y1, 0, x1, y1, 0, x1, y0, 0}, {0, 0, -1});
            b.faceN(25, 8, {x0, y0, 0, x1, y0, 0, x1, y0, h, x0, y0, h}, {0, -1, 0});
            b.faceN(25, 8, {x1, y0, 0, x1, y1, 0, x1, y1, h, x1, y0, h}, {1, 0, 0});
            b.faceN(25, 8, {x1, y1, 0, x0, y1, 0, x0, y1, h, x1, y1, h}, {0, 1, 0});
            b.faceN(25, 8, {x0, y1, 0, x0, y0, 0, x0, y0, h, x0, y1, h}, {-1, 0, 0});
        });
        Words w = words(s);
        Prism p;
        int32_t position = 0;
        EXPECT_EQ(a7WriteFigure(&p.figure, w.data(), static_cast<int32_t>(w.size()), &position), 0);
        EXPECT_EQ(m_a4ck(&p.owner), 0);
        m_a4l(p.owner, 5, p.figure, 0);
        m_a4lh(c, 4, p.owner, 1);
        return p;
    }

    // The cell's entry in the window's index with the display records the
    // list build leaves (display key the figure, box in model coordinates).
    static void show(int32_t w, int32_t c, const std::vector<std::pair<int32_t, std::vector<float>>>& figures)
    {
        int32_t entry[5] = {c, 4, 3, bits(0.65f), 0};
        ASSERT_EQ(alect3(w, entry, 1), 0);
        for (const auto& [figure, box] : figures) {
            int32_t rec[11] = {figure};
            for (int k = 0; k < 6; ++k) rec[1 + k] = bits(box[static_cast<size_t>(k)]);
            ASSERT_EQ(aoIdxPutOver(entry[4], rec, 1), 0);
        }
    }

    // Two rows, "壁1" (prism A, 100 high) and "柱" (prism B, 200 high,
    // overlapping A's top by a quarter of it, and prism C, 50 high, apart).
    void twoRows()
    {
        cellA_ = cell();
        cellB_ = cell();
        a_ = prism(cellA_, 0, 0, 100, 100, 100);
        b_ = prism(cellB_, 50, 50, 150, 150, 200);
        c_ = prism(cellB_, 300, 0, 350, 50, 50);
        show(kSource, cellA_, {{a_.figure, {0, 0, 0, 100, 100, 100}}});
        show(kSource, cellB_, {{b_.figure, {50, 50, 0, 150, 150, 200}}, {c_.figure, {300, 0, 0, 350, 50, 50}}});
    }

    // The source window cloned into the clone slot, its display boxes filled.
    static void cloneShown()
    {
        const int32_t rect[4] = {0, 300, 400, 0};
        ASSERT_EQ(awCloneWin(kSource, kClone, rect), 0);
        ASSERT_EQ(aoGetDispBox(kSource, 3, nullptr), 0);
    }

    int32_t pass(int32_t type = 0, std::vector<int32_t> hidden = {1, 1})
    {
        const int32_t cells[2] = {cellA_, cellB_}, counts[2] = {1, 1}, keep[2] = {0, 0};
        char names[2][40];
        std::memset(names, ' ', sizeof names);
        std::memcpy(names[0], "壁1", std::strlen("壁1"));
        std::memcpy(names[1], "柱", std::strlen("柱"));
        return bzczdpr(kSource, type, cells, counts, hidden.data(), keep, names, 40, 2, kClone, work_->id(), rows_);
    }

    // The figures of a row record's element records, in the work database.
    std::vector<Words> rowFigures(int32_t row)
    {
        InDb work(work_->id());
        std::vector<Words> out;
        int32_t ids[100], n = 0, cursor = 0;
        m_a4sbh(row, 4, ids, 100, 1, &n, &cursor);
        for (int32_t i = 0; i < n; ++i) {
            const int32_t f = m_a4sf1(ids[i], 5);
            Words w(10000);
            int32_t length = 0, at = 0;
            EXPECT_EQ(a7ReadFigure(f, w.data(), 10000, &length, &at), 0);
            w.resize(static_cast<size_t>(length));
            out.push_back(w);
        }
        return out;
    }

    // The clone's box-buffer directory entries with their records.
    struct Entry {
        int32_t key, hidden, keep3D;
        std::vector<std::vector<int32_t>> records;
    };
    static std::vector<Entry> cloneEntries()
    {
        std::vector<Entry> out;
        for (int32_t p = aoBoxCtl[1]; p < aoBoxCtl[1] + aoBoxCtl[3]; p += 5) {
            const int32_t* e = aoBoxBuf + p - 1;
            if (e[0] <= 1) continue;
            Entry x{e[0], e[2], e[3], {}};
            for (int32_t q = e[1]; q < e[1] + e[4]; q += 11)
                x.records.emplace_back(aoBoxBuf + q - 1, aoBoxBuf + q + 10);
            out.push_back(x);
        }
        return out;
    }

    kvtest::TempDir dir_;
    std::unique_ptr<kvtest::ScratchDatabase> work_, drawing_;
    int32_t cellA_ = 0, cellB_ = 0;
    Prism a_, b_, c_;
    int32_t rows_[2] = {};
};

TEST_F(RowPass, TwoPrismsInAPlanLeaveTheirVisibleTops)
{
    window();
    twoRows();
    const Snapshot before = snapshot(kSource);
    ASSERT_EQ(pass(), 0) << azerr;
    EXPECT_EQ(snapshot(kSource), before);
    ASSERT_GT(rows_[0], 0);
    ASSERT_GT(rows_[1], 0);
    EXPECT_TRUE(bzRowTable().wall(rows_[0]));
    EXPECT_FALSE(bzRowTable().wall(rows_[1]));
    EXPECT_EQ(bzSkippedFigures, 0);

    // An element a prism, its figure 2D: A's top less the quarter under B
    // (10000 - 2500), B's and C's whole tops (10000 and 2500), the edge-on
    // sides and the bottoms adding none.
    const std::vector<Words> a = rowFigures(rows_[0]), b = rowFigures(rows_[1]);
    ASSERT_EQ(a.size(), 1u);
    ASSERT_EQ(b.size(), 2u);
    for (const Words* w : {&a[0], &b[0], &b[1]}) EXPECT_GE(lowestDrawable(*w), 10000);
    EXPECT_NEAR(faceArea(a[0]), 7500, 1e-6);
    EXPECT_NEAR(faceArea(b[0]) + faceArea(b[1]), 12500, 1e-6);
}

TEST_F(RowPass, RowsEnterTheCloneWithTheirMarksAndBoxes)
{
    window();
    twoRows();
    ASSERT_NO_FATAL_FAILURE(cloneShown());
    bzSetExpand(watchingExpand);
    // Hidden-surface mark 0 projects the faces turned away too; -1 is
    // entered as 0 but keeps the window's back-face switch.
    struct Case {
        int32_t cell, hidden, keep3D;
        const char* name;
        int32_t entered, backFace;
        bool wall;
    };
    const Case cases[] = {
        {cellA_, 0, 1, "壁1", 0, 0, true}, {cellB_, -1, -1, "柱", 0, 2, false}, {cellB_, 1, 0, "壁", 1, 2, true}};
    std::vector<int32_t> rows;
    for (const Case& c : cases) {
        seen().clear();
        int32_t row = 0;
        ASSERT_EQ(bzzct2(kSource, &c.cell, 1, c.hidden, c.keep3D, c.name, static_cast<int32_t>(std::strlen(c.name)),
                         kClone, work_->id(), &row),
                  0)
            << c.name;
        ASSERT_FALSE(seen().empty());
        for (const Seen& s : seen()) EXPECT_EQ(s.backFace, c.backFace) << c.name;
        EXPECT_EQ(bzRowTable().wall(row), c.wall) << c.name;
        int32_t options[9] = {};
        awGetViewOptions(kSource, options);
        EXPECT_EQ(options[3], 2);
        rows.push_back(row);
    }
    ASSERT_EQ(aoGetDispBox(kClone, 2, nullptr), 0);
    const std::vector<Entry> entries = cloneEntries();
    ASSERT_EQ(entries.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(entries[i].key, rows[i]);
        EXPECT_EQ(entries[i].hidden, cases[i].entered);
        EXPECT_EQ(entries[i].keep3D, cases[i].keep3D == 1 ? 1 : 0);
        // The element boxes: the prisms' view boxes, in the order the
        // figures were written, a surface class that makes them occluders.
        using Box = std::vector<float>;
        const std::vector<Box> want = cases[i].cell == cellA_
                                          ? std::vector<Box>{{0, 0, 0, 100, 100, 100}}
                                          : std::vector<Box>{{50, 50, 0, 150, 150, 200}, {300, 0, 0, 350, 50, 50}};
        ASSERT_EQ(entries[i].records.size(), want.size());
        for (size_t e = 0; e < want.size(); ++e) {
            const std::vector<int32_t>& r = entries[i].records[e];
            for (int k = 0; k < 6; ++k) EXPECT_NEAR(flt(r[1 + k]), want[e][static_cast<size_t>(k)], 1e-3) << k;
            EXPECT_EQ(r[8], 2);
            InDb work(work_->id());
            EXPECT_GT(m_a4gokk(r[0]), 0);
        }
    }
}

// The expansion of a figure delivered as the real one and then, as a
// second part, once more (parts 2) or nothing (parts 1).
int32_t gParts = 1;
int32_t inParts(int32_t w, int32_t element, double* out, int32_t capacity, int32_t* words, int32_t* more)
{
    static int32_t call = 0;
    if (*more == 0) call = 0;
    ++call;
    int32_t inner = 0;
    const int32_t r = aozdpxSame(w, element, out, capacity, words, &inner);
    if (r != 0 || inner != 0) return r == 0 ? 1 : r;
    if (call == 2 && gParts == 1) *words = 0;
    *more = call == 1 ? 1 : 0;
    return 0;
}

TEST_F(RowPass, AFigureExpandedInPartsIsOneElementOrOneAPart)
{
    window();
    twoRows();
    ASSERT_NO_FATAL_FAILURE(cloneShown());
    bzSetExpand(inParts);
    // The words of the one part as the pass stores it.
    gParts = 1;
    int32_t row = 0;
    ASSERT_EQ(bzzct2(kSource, &cellA_, 1, 1, 0, "A", 1, kClone, work_->id(), &row), 0);
    const std::vector<Words> one = rowFigures(row);
    ASSERT_EQ(one.size(), 1u);
    const size_t part = one[0].size();
    struct Case {
        int32_t parts, mode;
        size_t elements, words;
    };
    for (const Case& c : {Case{1, -1, 1, part}, Case{2, 0, 1, 2 * part}, Case{2, -1, 2, part}}) {
        gParts = c.parts;
        bzSetOutputMode(c.mode);
        ASSERT_EQ(bzzct2(kSource, &cellA_, 1, 1, 0, "A", 1, kClone, work_->id(), &row), 0);
        const std::vector<Words> figures = rowFigures(row);
        ASSERT_EQ(figures.size(), c.elements) << c.parts << " " << c.mode;
        for (const Words& f : figures) EXPECT_EQ(f.size(), c.words) << c.parts << " " << c.mode;
    }
    EXPECT_EQ(bzSkippedFigures, 0);
}

TEST_F(RowPass, AnElevationMarksNoWallRow)
{
    window(4);
    twoRows();
    ASSERT_NO_FATAL_FAILURE(cloneShown());
    int32_t row = 0;
    ASSERT_EQ(
        bzzct2(kSource, &cellA_, 1, 1, 0, "壁1", static_cast<int32_t>(std::strlen("壁1")), kClone, work_->id(), &row),
        0);
    EXPECT_FALSE(bzRowTable().wall(row));
}

TEST_F(RowPass, EachPartItsOwnElementInThePerElementOutputMode)
{
    window();
    twoRows();
    m_a4pci2(a_.owner, 77);
    ASSERT_NO_FATAL_FAILURE(cloneShown());
    struct Case {
        int32_t mode, field2, field3;
    };
    for (const Case& c : {Case{0, 0, 0}, Case{-1, 77, a_.owner}}) {
        bzSetOutputMode(c.mode);
        int32_t row = 0;
        ASSERT_EQ(bzzct2(kSource, &cellA_, 1, 1, 0, "A", 1, kClone, work_->id(), &row), 0);
        InDb work(work_->id());
        int32_t ids[10], n = 0, cursor = 0;
        m_a4sbh(row, 4, ids, 10, 1, &n, &cursor);
        ASSERT_EQ(n, 1) << c.mode;
        EXPECT_EQ(m_a4gci1(ids[0]), 0);  // faces are not area kinds only
        EXPECT_EQ(m_a4gci2(ids[0]), c.field2) << c.mode;
        EXPECT_EQ(m_a4gci3(ids[0]), c.field3) << c.mode;
    }
}

TEST_F(RowPass, APerspectiveWindowScalesAndSharesItsViewState)
{
    window();
    twoRows();
    auto& t = table();
    t.viewOptions[kSource - 1][0] = 2;
    t.perspDistance[kSource - 1] = 1000;
    t.depthRange[kSource - 1] = {-1000, -400000};
    t.viewFrame[kSource - 1] = {300, 400, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1};
    bzSetExpand(watchingExpand);
    const Snapshot before = snapshot(kSource);
    EXPECT_EQ(pass(), 0) << azerr;
    EXPECT_EQ(snapshot(kSource), before);
    ASSERT_FALSE(seen().empty());
    for (const Seen& s : seen()) {
        // |O| = 500 over the first depth value -1000.
        EXPECT_EQ(std::vector<double>(s.scale, s.scale + 4), (std::vector<double>{0, 0, 0, 0.5}));
        EXPECT_EQ(s.viewKind, 2);
        EXPECT_EQ(s.distance, 1000);
        EXPECT_EQ(s.convertMode, 2);
        EXPECT_EQ(s.solidMode, 1);
        EXPECT_EQ(s.evalForm, 1);
    }
}

TEST_F(RowPass, EveryExitPutsTheSettingsBack)
{
    window();
    twoRows();
    const Snapshot before = snapshot(kSource);
    // Interrupted at the second row.
    static int32_t steps = 0;
    steps = 0;
    bhSetProgressStep([](int32_t) -> int32_t { return ++steps == 2 ? 1 : 0; });
    EXPECT_EQ(pass(), 9999);
    EXPECT_EQ(snapshot(kSource), before);
    bhSetProgressStep(nullptr);
    // The first kernel stage out of work memory.
    bzSetFirstStage([](int32_t) -> int32_t { return 3; });
    EXPECT_EQ(pass(), 3);
    EXPECT_EQ(snapshot(kSource), before);
    bzSetFirstStage(nullptr);
    // An image-output pass forces parallel rows but leaves the state as found.
    bzSetExpand(watchingExpand);
    EXPECT_EQ(pass(1), 0);
    EXPECT_EQ(snapshot(kSource), before);
    for (const Seen& s : seen()) {
        EXPECT_EQ(s.viewKind, 1);
        EXPECT_EQ(s.convertMode, 1);  // left as it was
    }
    // A clone slot in use cannot take the clone.
    const int32_t rect[4] = {0, 300, 400, 0};
    ASSERT_EQ(awCloneWin(kSource, kClone, rect), 0);
    EXPECT_EQ(pass(), 2002);
    awReleaseClone(kClone);
    EXPECT_EQ(snapshot(kSource), before);
}

TEST_F(RowPass, AFigureThatCannotBeReadIsCountedAndReported)
{
    window();
    twoRows();
    // A second figure of cell A whose first element claims more words than
    // the figure holds.
    const Prism damaged = prism(cellA_, 200, 0, 250, 50, 10);
    const double header = kv::db::makeHeader(kv::db::EC::Set, 100000);
    ASSERT_EQ(a7PutStreamWords(damaged.figure, &header, 1, 0), 0);
    const int32_t bogus = damaged.figure;
    int32_t entry[5] = {}, found = 0;
    aoIdxLookup(kSource, cellA_, entry, &found);
    ASSERT_EQ(found, 1);
    int32_t rec[11] = {bogus};
    ASSERT_EQ(aoIdxPutOver(entry[4], rec, 1), 0);
    ASSERT_EQ(pass(), 0);
    EXPECT_EQ(bzSkippedFigures, 1);
    EXPECT_EQ(rowFigures(rows_[0]).size(), 1u);
    EXPECT_EQ(bzReportSkippedFigures("bzzhyo"), 1);
    ASSERT_EQ(shown().size(), 1u);
    EXPECT_EQ(shown()[0].number, BZ_MSG_SKIPPED_FIGURES);
    EXPECT_EQ(shown()[0].value, 1);
    // A pass that leaves nothing out reports nothing.
    shown().clear();
    aoIdxDelete(entry[4], bogus);
    ASSERT_EQ(pass(), 0);
    EXPECT_EQ(bzReportSkippedFigures("bzzhyo"), 0);
    EXPECT_TRUE(shown().empty());
}

}  // namespace rowpass_test
