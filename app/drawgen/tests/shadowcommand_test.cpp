// The shadow command on a drawing of the layer model in slot 1 with its
// undo journal and a plan window showing a floor and a box hanging above
// it, lit by a light table double: the refusals, a run that leaves the box's
// shadow on the floor in a new group "影1" (and nothing for the box), a second
// run beside it, one undo a run, and the failures that leave nothing. The
// panel's input is scripted; the rows are projected and the shadows made by
// the program's own row step and shadow pass.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "db/altsets.h"
#include "db/figureread.h"
#include "db/figurewrite.h"
#include "db/readsettings.h"
#include "db/services.h"
#include "db/stream.h"
#include "drawgen/commands.h"
#include "drawgen/driver.h"
#include "drawgen/registry.h"
#include "drawgen/shadows.h"
#include "drawgen_fixture.h"
#include "forms/install.h"
#include "hlwa4/database.h"
#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "hlwa6/tolerance.h"
#include "kvtest/database.h"
#include "kvtest/layerstore.h"
#include "kvtest/shippedwindows.h"
#include "kvtest/streambuilder.h"
#include "kvtest/tempdir.h"
#include "kvtest/viewwindow.h"
#include "kvui/headless.h"
#include "layers/current.h"
#include "layers/lists.h"
#include "layers/model.h"
#include "layers/table.h"
#include "materials/api.h"
#include "shell/config.h"
#include "shell/driver.h"
#include "shell/envrec.h"
#include "shell/slots.h"
#include "shell/undo.h"
#include "view/boxcache.h"
#include "view/defaultlight.h"
#include "view/displayhooks.h"
#include "view/elembox.h"
#include "view/repaint.h"
#include "view/winindex.h"
#include "view/winaccess.h"
#include "window/tables.h"
#include "view/register.h"
#include "view/services.h"
#include "view/switch.h"
#include "view/table.h"
#include "window/winops.h"
#include "view/winhooks.h"

// The model set-up of an opened drawing; its header's kind names clash
// with the headless windows' frame kinds.
extern "C" void B0INIT(void);

namespace shadowcommand_test {

#if defined(KV_WINDOWS_SHIPPED)

using Words = std::vector<double>;
using SB = kvtest::StreamBuilder;

// Windows are numbered from 1, while the view tables are indexed from 0, hence the "- 1" wherever
// these are used as an index.
constexpr int32_t kPlan = 1, kDrawingWindow = 2;

struct Light {
    int32_t record, state;
};
// The script and the log of one run. The hooks are plain function pointers and cannot capture the
// fixture, so they share this state through the global gRun, which SetUp replaces before each
// test.
struct Session {
    bool accept = true;
    std::vector<Light> lights;
    std::vector<std::pair<int32_t, int32_t>> messages;
    // Row steps run, and the one that fails (0 none) with its code.
    int32_t steps = 0, failAt = 0;
    // The cells each row step was given, and the window it projected for.
    std::vector<int32_t> counts;
    struct Seen {
        // The starting values differ from those the tests expect (back faces 0, role 3, depth sum
        // 0, hidden 1), so a step that was not recorded cannot pass for a good one.
        int32_t func = 0, backFaces = -1, width = 0, height = 0, hidden = 0, role = -1;
        double scale = 0, depthSum = 1;
        std::array<double, 12> frame{};
    } seen;
    // The copy's writer refuses (1) or the progress window is interrupted.
    bool refuseWrite = false, interrupt = false;
    // What the shadow stage answers after the real pass (0 its own answer).
    int32_t stage = 0;
};
Session gRun;

// Answers every request at once with an event of window 161: 1 accepts the panel, 15 cancels it.
int32_t nextEvent(int32_t* window, int32_t* event)
{
    *window = 161;
    *event = gRun.accept ? 1 : 15;
    return 0;
}
// Names the same window, 161, that nextEvent reports.
void acceptCell(int32_t* n, int32_t* p, int32_t* f, int32_t* row, int32_t* column)
{
    *n = 161, *p = 1, *f = 6, *row = 1, *column = 1;
}
// Returns 1 and leaves its outputs untouched, so no typed text reaches the panel.
int32_t noKeyIn(int32_t, int32_t, int32_t, const char*, int32_t, char*, int32_t, int32_t*) { return 1; }
const kv::drawgen::PanelInput kAccept{nextEvent, acceptCell, noKeyIn};

// Stands in for the program's row step: it logs the call, then either fails or passes all
// arguments on to bzzct2. The counts of all calls are kept, but seen holds just the last one.
int32_t countedStep(int32_t window, const int32_t* cells, int32_t count, int32_t hidden, int32_t keep3D,
                    const char* name, int32_t length, int32_t clone, int32_t workDb, int32_t* row)
{
    gRun.counts.push_back(count);
    const auto& t = kv::view::table();
    const auto i = static_cast<size_t>(window - 1);
    // The window is read during the call, when the command has it set up for projecting. The
    // height is entry 1 less entry 3, and the two depth limits are added so that a range symmetric
    // about 0 gives 0.
    gRun.seen = {awWinFunc(window),
                 t.viewOptions[i][3],
                 t.clientRect[i][2] - t.clientRect[i][0],
                 t.clientRect[i][1] - t.clientRect[i][3],
                 hidden,
                 keep3D,
                 t.viewScale[i],
                 t.depthRange[i][0] + t.depthRange[i][1],
                 t.viewFrame[i]};
    // Steps are counted before the comparison, so failAt 2 stops the second row and failAt 0
    // matches no step. A failing step returns 4 without projecting anything.
    if (++gRun.steps == gRun.failAt) return 4;
    return bzzct2(window, cells, count, hidden, keep3D, name, length, clone, workDb, row);
}

// The index and box records are arrays of 32-bit integers, so a float goes in by its bit pattern
// and not by conversion.
int32_t bits(float f)
{
    int32_t i = 0;
    std::memcpy(&i, &f, sizeof i);
    return i;
}

class ShadowCommand : public kvtest::ViewWindows {
protected:
    void SetUp() override
    {
        kvtest::ViewWindows::SetUp();
        drawgentest::bindEngine();
        const std::string temp = dir_.file("TMP") + "/";
        std::filesystem::create_directory(dir_.file("TMP"));
        b1SetConfigValue("TEMPORARY", 9, temp.data(), static_cast<int32_t>(temp.size()));
        ASSERT_NE(mainFrame(), nullptr);
        bxInstallToolkitServices();
        ASSERT_NO_FATAL_FAILURE(windows_.open(dir_, KV_WINDOWS_SHIPPED));
        // The scratch database is bound to slot 1 and the slot made current before the undo
        // journal is opened and the model set up, since both are meant for this drawing.
        drawing_ = std::make_unique<kvtest::ScratchDatabase>(dir_.file("d"));
        b1SlotTable().slotCount = 1;
        b1SetSlotDb(1, drawing_->id());
        b1SlotTable().currentSlot = 1;
        ASSERT_EQ(undo_open(), 0);
        FigureServices f = kvtest::layerFigureServices();
        kv::db::setFigureServices(&f);
        B0INIT();
        // Has to come before any hook can run, or counts and lights of an earlier test would still
        // be there.
        gRun = Session{};
        kv::drawgen::setPanelInput(&kAccept);
        kv::drawgen::setShadowRowStep(countedStep);
        // A refusal returns 1 before anything is written; otherwise the figure goes through the
        // real writer.
        kv::drawgen::setShadowFigureWrite([](int32_t* figure, double* w, int32_t n, int32_t* position) {
            return gRun.refuseWrite ? int32_t{1} : a7WriteFigure(figure, w, n, position);
        });
        bhSetProgressStep([](int32_t) { return gRun.interrupt ? int32_t{1} : int32_t{0}; });
        // The real pass runs even when its answer is replaced, so the command goes on from true
        // shadow data and only the status it is told differs.
        kv::drawgen::setShadowStage([] {
            const int32_t r = bhShadowPass();
            return gRun.stage != 0 ? gRun.stage : r;
        });
        b1SetMessageSink([](const char*, int32_t number, int32_t value) { gRun.messages.push_back({number, value}); });
        // Starts from the program's own table and replaces the two light entries, which leaves the
        // rest of the materials functions real.
        MaterialsApi m = kv::materials::api();
        m.lightCount = [] { return static_cast<int32_t>(gRun.lights.size()); };
        // Lights are asked for by an index from 0, used directly on gRun.lights.
        m.lightEntry = [](int32_t i, int32_t* record, int32_t* state, int32_t* gl) {
            *record = gRun.lights[static_cast<size_t>(i)].record;
            *state = gRun.lights[static_cast<size_t>(i)].state;
            *gl = 1;
            return int32_t{0};
        };
        kv::lateTable<MaterialsApi>().install(&m);
        ViewServices v = awViewServices();
        {
            kv::view::DrawingHooks drawing = kv::view::drawingHooks();
            drawing.drawingOpen = [] { return int32_t{1}; };
            kv::view::setDrawingHooks(&drawing);
        }
        // The display journal belongs to the command's undo step, not here.
        v.displayJournalAppend = [](int32_t, const int32_t*, int32_t) -> int32_t { return 0; };
        awSetViewServices(&v);
        ASSERT_EQ(open(kPlan, 3, 1, 400, 300), kPlan);
        ASSERT_EQ(open(kDrawingWindow, 2, 11, 300, 200), kDrawingWindow);
        // A plan looking down z: view coordinates are model coordinates.
        auto& t = kv::view::table();
        t.viewOptions[kPlan - 1] = {1, 3, 3, 2, 1, 2, 0, 0, 0};
        t.viewFrame[kPlan - 1] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1};
        t.depthRange[kPlan - 1] = {1e5, -1e5};
        // Leaves a margin of 100 round the floor, which runs from 0 to 1000.
        t.viewExtents[kPlan - 1] = {-100, -100, 1100, 1100};
        awActivateWin(kPlan);
        LayerTableTarget = kPlan;
    }
    void TearDown() override
    {
        // The hooks outlive the fixture unless they are taken out, so they go first, while the
        // windows and the drawing still exist.
        kv::lateTable<MaterialsApi>().install(nullptr);
        kv::db::setFigureServices(nullptr);
        b1SetBeepSwitch(0);
        b1SetMessageSink(nullptr);
        kv::drawgen::setShadowRowStep(nullptr);
        kv::drawgen::setShadowFigureWrite(nullptr);
        kv::drawgen::setShadowStage(nullptr);
        bhSetProgressStep(nullptr);
        kv::drawgen::setPanelInput(nullptr);
        bzRegistryClose();
        LayerTableTarget = 0;
        // Undo is switched off while the slots are reset. The slots let go of the database id
        // before drawing_ is destroyed, so no slot refers to a closed database.
        undo_off();
        b1ResetSlots();
        undo_on();
        undo_release_state_blocks();
        drawing_.reset();
        windows_.close();
        drawgentest::unbindEngine();
        kvtest::ViewWindows::TearDown();
    }

    // A light of the kind and state shining straight down from above the
    // floor's middle.
    static void light(int32_t kind, int32_t state = 1)
    {
        // A light element of 29 words, filled with the defaults first; the frame and the kind are
        // then written over them.
        double w[29];
        awDefaultLightElement(w);
        // The origin, then the three axes. The z axis points down, and y is turned round with it
        // to keep the frame right-handed. The copy starts at word 1 because word 0 is the header.
        const double frame[12] = {500, 500, 10000, 1, 0, 0, 0, -1, 0, 0, 0, -1};
        std::memcpy(w + 1, frame, sizeof frame);
        // Replaces just one half of the word. The tests use kind 0 for a parallel light and 1 for
        // a point light.
        kv::db::setLowInt(&w[23], kind);
        int32_t figure = 0, position = 0, member = 0;
        ASSERT_EQ(a7WriteFigure(&figure, w, 29, &position), 0);
        // The light table hands out a record, not a figure. The new record is therefore linked to
        // the figure by relation 5, and it is the record that is listed.
        ASSERT_EQ(m_a4ck(&member), 0);
        m_a4l(member, 5, figure, 0);
        gRun.lights.push_back({member, state});
    }

    // A layer with a cell in group 1 holding the figure, shown in the plan
    // with the figure's box.
    int32_t layer(const char* name, Words w, const std::vector<float>& box)
    {
        int32_t id = 0;
        // The length is in bytes: a name of one character such as "床" takes three in UTF-8. A
        // result of 10 is accepted as well as 0.
        const int32_t r = b0ModelNewLayer(name, static_cast<int32_t>(std::strlen(name)), &id);
        EXPECT_TRUE(r == 0 || r == 10) << name << " " << r;
        int32_t cell = 0;
        EXPECT_EQ(b0FindOrNewCell(3, 2, id, b0GetGroupId(3, 1), &cell), 0);
        int32_t entry = 0;
        EXPECT_EQ(b0cokl(cell, w.data(), static_cast<int32_t>(w.size()), &entry), 0);
        // The last word is 0 on the way in. After alect3 it holds the index entry under which the
        // box is filed below, so the two calls cannot change places.
        int32_t index[5] = {cell, 4, 7, bits(0.65f), 0};
        EXPECT_EQ(alect3(kPlan, index, 1), 0);
        // The record starts with the figure reached from the cell's entry by relation 5, followed
        // by the box as six float patterns, the three minimums and then the three maximums. The
        // last four words stay 0.
        int32_t rec[11] = {m_a4sf1(entry, 5)};
        for (int k = 0; k < 6; ++k) rec[1 + k] = bits(box[static_cast<size_t>(k)]);
        EXPECT_EQ(aoIdxPutOver(index[4], rec, 1), 0);
        return cell;
    }
    // The floor [0, 1000]² at z 0 and a box of 100 over [400, 500]² from z
    // 100 to 200.
    void scene()
    {
        floor_ = layer(
            "床", drawgentest::words(SB().faceN(25, 8, {0, 0, 0, 1000, 0, 0, 1000, 1000, 0, 0, 1000, 0}, {0, 0, 1})),
            {0, 0, 0, 1000, 1000, 0});
        const double x0 = 400, y0 = 400, x1 = 500, y1 = 500, z0 = 100, z1 = 200;
        // Each face is wound counterclockwise as seen from outside, in line with its outward
        // normal. The bottom thus lists its corners in the opposite turn to the top.
        const SB box = SB().set([&](SB& b) {
            b.faceN(25, 8, {x0, y0, z1, x1, y0, z1, x1, y1, z1, x0, y1, z1}, {0, 0, 1});
            b.faceN(25, 8, {x0, y0, z0, x0, y1, z0, x1, y1, z0, x1, y0, z0}, {0, 0, -1});
            b.faceN(25, 8, {x0, y0, z0, x1, y0, z0, x1, y0, z1, x0, y0, z1}, {0, -1, 0});
            b.faceN(25, 8, {x1, y0, z0, x1, y1, z0, x1, y1, z1, x1, y0, z1}, {1, 0, 0});
            b.faceN(25, 8, {x1, y1, z0, x0, y1, z0, x0, y1, z1, x1, y1, z1}, {0, 1, 0});
            b.faceN(25, 8, {x0, y1, z0, x0, y0, z0, x0, y0, z1, x0, y1, z1}, {-1, 0, 0});
        });
        box_ = layer("箱", drawgentest::words(box), {400, 400, 100, 500, 500, 200});
    }

    static int32_t groupNamed(const char* name)
    {
        // Starts at 0, which the tests read as "no such group".
        int32_t id = 0;
        b0ModelGroupByName(name, static_cast<int32_t>(std::strlen(name)), &id);
        return id;
    }
    static std::vector<int32_t> related(int32_t record, int32_t relation)
    {
        std::vector<int32_t> out;
        int32_t ids[100], n = 0, cursor = 0;
        // Fetches batches of up to 100 ids. The cursor is 0 both before the first call and after
        // the last batch, so the test has to come at the end of the loop.
        do {
            m_a4sf(record, relation, ids, 100, &n, &cursor);
            out.insert(out.end(), ids, ids + std::max(n, 0));
        } while (cursor != 0);
        return out;
    }
    // The figures filed in a cell, read in world coordinates.
    static std::vector<Words> cellFigures(int32_t cell)
    {
        int32_t target = 0, attrs = 0;
        // The read frame is global. It is saved here and put back after the loop, so a return
        // added in between would leave later reads in world coordinates.
        a7GetReadFrame(&target, &attrs);
        a7SetReadFrame(1, 0);
        std::vector<Words> out;
        int32_t ids[100], n = 0, cursor = 0;
        m_a4sbh(cell, 4, ids, 100, 1, &n, &cursor);
        for (int32_t i = 0; i < n; ++i) {
            Words w(1000);
            int32_t length = 0, at = 0;
            // EXPECT is used because an ASSERT needs a function returning void. A failed read is
            // reported and the loop goes on to the next entry.
            EXPECT_EQ(a7ReadFigure(m_a4sf1(ids[i], 5), w.data(), 1000, &length, &at), 0);
            w.resize(static_cast<size_t>(std::max(length, 0)));
            out.push_back(w);
        }
        a7SetReadFrame(target, attrs);
        return out;
    }
    static int32_t layerOf(int32_t cell)
    {
        int32_t layer = 0;
        m_a4ss(cell, &layer);
        return layer;
    }
    // The faces of a stream (sets entered): their area seen from above and
    // the heights of their vertices.
    static void faces(const Words& w, double* area, double* zMin, double* zMax, int32_t* count)
    {
        *area = 0, *zMin = 1e300, *zMax = -1e300, *count = 0;
        // Heights start at 1e300 and -1e300, so a stream without faces is easy to spot. An upright
        // face adds nothing to the area seen from above but still counts as a face and widens the
        // height range.
        for (size_t p = 0; p < w.size();) {
            const double* h = w.data() + p;
            const int32_t c = drawgentest::code(h);
            if (c == 35) {
                ++p;
                continue;
            }
            if (c == 25) {
                // 25 of vertex kind 8: the kind word, the points (x, y, z),
                // the normal.
                const int32_t n = drawgentest::count(h);
                const double* v = h + 2;
                const int32_t points = (n - 4) / 3;
                double a = 0;
                for (int32_t i = 0; i < points; ++i) {
                    const int32_t j = (i + 1) % points;
                    a += v[3 * i] * v[3 * j + 1] - v[3 * j] * v[3 * i + 1];
                    *zMin = std::min(*zMin, v[3 * i + 2]);
                    *zMax = std::max(*zMax, v[3 * i + 2]);
                }
                *area += std::abs(a) / 2;
                ++*count;
            }
            p += static_cast<size_t>(drawgentest::count(h)) + 1;
        }
    }
    // The headless log keeps growing during a test, so a caller interested in one run has to
    // compare from the length it had before.
    static std::vector<int32_t> beeps()
    {
        std::vector<int32_t> out;
        for (const auto& t : kvui::headless::beeps()) out.push_back(static_cast<int32_t>(t.frequency));
        return out;
    }
    // The command takes its window and event by pointer, so each run gets fresh ones.
    static int32_t command()
    {
        int32_t window = kPlan, event = 1;
        return BZSHYO(&window, &event);
    }

    // Declared first and so destroyed last: the shipped windows and the scratch drawing have their
    // files in this directory.
    kvtest::TempDir dir_;
    kvtest::ShippedWindows windows_;
    std::unique_ptr<kvtest::ScratchDatabase> drawing_;
    int32_t floor_ = 0, box_ = 0;
};

TEST_F(ShadowCommand, TheBoxsShadowFallsOnTheFloorInANewGroupThatOneUndoRemoves)
{
    scene();
    light(0);
    b1SetBeepSwitch(1);
    double eps = 0;
    m_a6z7eg(&eps);
    ASSERT_EQ(command(), 0) << azerr;
    // One step for each row, the floor's and the box's.
    EXPECT_EQ(gRun.steps, 2);
    EXPECT_TRUE(gRun.messages.empty()) << gRun.messages[0].first;
    // The rows were projected for an axonometric window of the screen's size
    // at 1/200 looking down the light, turned-away faces kept; both marks on.
    int32_t width = 0, height = 0;
    myScreenPixels(&width, &height);
    const Session::Seen& seen = gRun.seen;
    EXPECT_EQ(seen.func, 6);
    EXPECT_EQ(seen.backFaces, 0);
    EXPECT_EQ(seen.width, std::max(width, 1));
    EXPECT_EQ(seen.height, std::max(height, 1));
    EXPECT_DOUBLE_EQ(seen.scale, 1.0 / 200);
    EXPECT_EQ(seen.depthSum, 0);
    EXPECT_EQ(seen.hidden, 1);
    EXPECT_EQ(seen.role, 3);
    // The light's origin is kept, but z is turned back toward the light, from (0, 0, -1) to (0, 0,
    // 1). The x axis is reversed with it and y stays, so the frame is still right-handed.
    EXPECT_EQ(seen.frame, (std::array<double, 12>{500, 500, 10000, -1, 0, 0, 0, -1, 0, 0, 0, 1}));
    // One beep of 800 marks a finished run; the failures further down give 500 instead.
    EXPECT_EQ(beeps(), (std::vector<int32_t>{800}));
    double after = 0;
    m_a6z7eg(&after);
    EXPECT_EQ(after, eps);

    const int32_t group = groupNamed("影1");
    ASSERT_GT(group, 0);
    // One cell, the floor's: the box's lit top has no shadow on it.
    const std::vector<int32_t> cells = related(group, 8);
    ASSERT_EQ(cells.size(), 1u);
    EXPECT_EQ(layerOf(cells[0]), layerOf(floor_));
    int32_t attrs[40] = {}, n = 0;
    ASSERT_EQ(bcGetAttrRecord(cells[0], attrs, 40, &n), 0);
    // Guards the pointer arithmetic below, which looks at the last twelve integers. They form two
    // records, 78 and 79, each with a count of 2 and two doubles of 0.0 spread over four integers:
    // black for both materials.
    ASSERT_GE(n, 12);
    EXPECT_EQ(std::vector<int32_t>(attrs + n - 12, attrs + n),
              (std::vector<int32_t>{78, 2, 0, 0, 0, 0, 79, 2, 0, 0, 0, 0}));
    // The shadow: the box's square on the floor, lifted by the offset.
    const std::vector<Words> figures = cellFigures(cells[0]);
    ASSERT_EQ(figures.size(), 1u);
    double area = 0, zMin = 0, zMax = 0;
    int32_t count = 0;
    faces(figures[0], &area, &zMin, &zMax, &count);
    EXPECT_EQ(count, 1);
    // The light falls straight down, so the box's 100 by 100 outline gives 10000 on the floor. The
    // height of 5 is the floor's 0 plus the shadow offset of 5.
    EXPECT_NEAR(area, 10000, 1e-6);
    EXPECT_NEAR(zMin, 5, 1e-9);
    EXPECT_NEAR(zMax, 5, 1e-9);

    // A second run leaves out the first group's cell and makes 影2.
    ASSERT_EQ(command(), 0) << azerr;
    // Two runs of two rows. The first shadow lies on the floor's layer, so if its cell took part
    // in the second run, the third count would be 2.
    EXPECT_EQ(gRun.counts, (std::vector<int32_t>{1, 1, 1, 1})) << "the floor's row without 影1's cell";
    const int32_t second = groupNamed("影2");
    ASSERT_GT(second, 0);
    EXPECT_EQ(related(second, 8).size(), 1u);
    EXPECT_EQ(related(group, 8).size(), 1u);

    // Each undo takes back one whole run, the newest first: 影2 goes while 影1 keeps its id, and the
    // second undo removes 影1.
    ASSERT_EQ(undo_back(1), 0);
    EXPECT_EQ(groupNamed("影2"), 0);
    EXPECT_EQ(groupNamed("影1"), group);
    ASSERT_EQ(undo_back(1), 0);
    EXPECT_EQ(groupNamed("影1"), 0);
}

TEST_F(ShadowCommand, NoParallelLightOrNoModelViewIsRefused)
{
    scene();
    struct Case {
        const char* what;
        std::vector<std::pair<int32_t, int32_t>> lights;  // kind, state
        int32_t message;
    };
    const Case cases[] = {
        {"no light", {}, 37},
        {"a point light", {{1, 1}}, 37},
        {"a parallel light switched off", {{0, 0}}, 37},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // light() appends to the list, so without this the cases would add up instead of each
        // having its own lights.
        gRun.lights.clear();
        gRun.messages.clear();
        for (auto [kind, state] : c.lights) light(kind, state);
        EXPECT_EQ(command(), 0);
        ASSERT_EQ(gRun.messages.size(), 1u);
        EXPECT_EQ(gRun.messages[0], std::make_pair(c.message, 1));
        // Refused before the first row step, so nothing was projected and no group was begun.
        EXPECT_EQ(gRun.steps, 0);
        EXPECT_EQ(groupNamed("影1"), 0);
    }
    // From a drawing window.
    gRun.messages.clear();
    // With a usable light in place the refusal can come only from the view, which shows in message
    // 36 instead of 37.
    light(0);
    awActivateWin(kDrawingWindow);
    b0SetCurKind(2);
    EXPECT_EQ(command(), 0);
    ASSERT_EQ(gRun.messages.size(), 1u);
    EXPECT_EQ(gRun.messages[0], std::make_pair(36, 1));
    // The plan and its kind come back before the panel is cancelled, so the cancel is the one
    // thing left that stops the command.
    b0SetCurKind(3);
    awActivateWin(kPlan);
    // A cancelled panel makes nothing.
    gRun.messages.clear();
    gRun.accept = false;
    EXPECT_EQ(command(), 0);
    EXPECT_TRUE(gRun.messages.empty());
    EXPECT_EQ(gRun.steps, 0);
    EXPECT_EQ(groupNamed("影1"), 0);
}

TEST_F(ShadowCommand, ElementsThePassCouldNotHandleAreReportedAtTheEnd)
{
    scene();
    light(0);
    // Unlike the codes 3 and 9999 in the next test, 9990 does not discard the run: the command
    // returns 0, keeps the group and passes the code on as the value of message 3901.
    gRun.stage = 9990;
    ASSERT_EQ(command(), 0) << azerr;
    EXPECT_EQ(gRun.messages, (std::vector<std::pair<int32_t, int32_t>>{{3901, 9990}}));
    const int32_t group = groupNamed("影1");
    ASSERT_GT(group, 0);
    EXPECT_EQ(related(group, 8).size(), 1u) << "the shadows made are kept";
}

TEST_F(ShadowCommand, FailuresAndInterruptionsLeaveNoGroup)
{
    scene();
    light(0);
    b1SetBeepSwitch(1);
    struct Case {
        const char* what;
        int32_t failAt;
        bool refuseWrite, interrupt;
        int32_t stage, status;
        std::vector<int32_t> beeps;
    };
    // The command turns a failing row step (4) into 25 and a refused figure (1) into 23, while 3
    // and 9999 from the shadow pass come through unchanged. An interruption ends with 9999 in
    // silence, with neither a message nor a beep.
    const Case cases[] = {
        {"a row step fails", 2, false, false, 0, 25, {500}},
        {"a shadow figure cannot be written", 0, true, false, 0, 23, {500}},
        {"the user interrupts", 0, false, true, 0, 9999, {}},
        {"the shadow pass runs out of memory", 0, false, false, 3, 3, {500}},
        {"the shadow pass is interrupted", 0, false, false, 9999, 9999, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // failAt is compared with the running count, so the count has to start again for each
        // case.
        gRun.steps = 0;
        gRun.failAt = c.failAt;
        gRun.refuseWrite = c.refuseWrite;
        gRun.interrupt = c.interrupt;
        gRun.stage = c.stage;
        gRun.messages.clear();
        // Remembers the length of the beep log, so that the sounds of earlier cases are left out
        // of the comparison.
        const size_t before = beeps().size();
        EXPECT_EQ(command(), c.status);
        if (c.status == 9999) {
            EXPECT_TRUE(gRun.messages.empty());
        } else {
            ASSERT_FALSE(gRun.messages.empty());
            // Looks at the last message only, since others may come before it; its value is the
            // status the command returns.
            EXPECT_EQ(gRun.messages.back(), std::make_pair(10120, c.status));
        }
        // Checked after each case, which also shows that the next one starts from a drawing
        // without a shadow group.
        EXPECT_EQ(groupNamed("影1"), 0);
        const std::vector<int32_t> all = beeps();
        EXPECT_EQ(std::vector<int32_t>(all.begin() + static_cast<long>(before), all.end()), c.beeps);
    }
}

#endif

}  // namespace shadowcommand_test
