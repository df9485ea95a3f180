// The interference check's table window 320 on the toolkit: presses on its
// cells and scroll bars injected while the command waits in the point
// input, its message boxes answered and read from the trace, a press in a
// view window picked through a box buffer of the result marker; targets,
// display-list entries, overlap, geometry, intersection and temporary
// elements are doubles of their late-bound entries.
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "booleans/api.h"
#include "cmdlang/programs.h"
#include "cmdlang/programstack.h"
#include "db/coordsys.h"
#include "forms/defining.h"
#include "forms/lists.h"
#include "graphics/generators.h"
#include "graphics/services.h"
#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "input/driver.h"
#include "input/interference.h"
#include "input/pickhooks.h"
#include "input/snaprecord.h"
#include "kvtest/debugcapture.h"
#include "kvtest/tempdir.h"
#include "kvtest/viewevents.h"
#include "shell/script.h"
#include "solid/services.h"
#include "input_fixture.h"
#include "toolkit_fixture.h"
#include "view/overlayhooks.h"
#include "view/transform.h"
#include "window/events.h"
#include "view/toolkithooks.h"

namespace {

using namespace kvui;

constexpr int32_t kTargets = 15;

struct Session {
    std::vector<int32_t> targets;        // related to the group, in order
    int32_t notIndexed = 0;              // a target the element index does not hold
    std::vector<int32_t> asked;          // keys whose entries were read, in order
    std::vector<int32_t> shown, downed;  // temporary elements made and taken down
    std::vector<std::vector<double>> streams;
    int32_t nextTemp = -1000;
    // A press in view window 1 once the results are shown: the pick finds
    // the marker of result `markerOf` under it.
    int32_t markerOf = -1;
    bool clicked = false, turnEnded = false;
    double cursor[3] = {};
    std::vector<int32_t> boxes;
} gRun;

class InterferenceTable;
InterferenceTable* gFixture = nullptr;

class InterferenceTable : public inputtest::Toolkit {
protected:
    kvtest::DebugCapture debug_;
    kvtest::TempDir dir_;

    void SetUp() override
    {
        Toolkit::SetUp();
        gFixture = this;
        gRun = Session{};
        // The driver's programs, as the point input's own fixture has them.
        const std::string source = dir_.file("store.src");
        {
            std::ofstream out(source);
            out << "ACGCMD   MOPEN    1      \nACGCMD   MACT     3\nACGCMD   MPOS     9\nACGCMD   MSKIP    150\n"
                   "ACGCMD   MNOP     9999\n";
            out << "AQPN0    AQSNAP   1\nAQPN0    AQGUIDE  2\nAQPN0    AQSNAPFL 3\n"
                   "AQPNTA   AQCOORD  1\nAQPNTA   AQREDRAW 103\nKLVMAIN  ZZEND    301\n";
        }
        ASSERT_EQ(actset(source.c_str(), -1), 0);
        mySetButtonUpEvents(0);
        mySetMotionEvents(0);

        // Element records: the group and its targets (each its own owner).
        dbs.open("elements");
        int32_t group = 0;
        ASSERT_EQ(m_a4ck(&group), 0);
        gGroup = group;
        for (int32_t i = 0; i < kTargets; ++i) {
            int32_t owner = 0, figure = 0;
            ASSERT_EQ(m_a4ck(&owner), 0);
            ASSERT_EQ(m_a4cd(&figure), 0);
            m_a4l(group, 8, owner, 7);
            m_a4l(owner, 5, figure, 0);
            gRun.targets.push_back(owner);
        }

        ViewServices v = awViewServices();
        kv::view::TempFigureHooks tempDoubles = kv::view::tempFigureHooks();
        kv::view::HostHooks host = kv::view::hostHooks();
        v.readEvent = readEvent;
        v.eventPos = eventPos;
        host.hostFind = inputtest::hostFind;
        host.hostPush = inputtest::hostPush;
        host.hostPull = inputtest::hostPull;
        host.hostNext = inputtest::hostNext;
        tempDoubles.tempFigure = [](const double* stream, int32_t words, int32_t* id) {
            *id = gRun.nextTemp--;
            gRun.shown.push_back(*id);
            gRun.streams.emplace_back(stream, stream + words);
            return int32_t{0};
        };
        tempDoubles.tempFigureDown = [](int32_t id) { gRun.downed.push_back(id); };
        awSetViewServices(&v);
        kv::view::setTempFigureHooks(&tempDoubles);
        kv::view::setHostHooks(&host);
        kvtest::ScriptedEvents::reset({0, -1});
        GraphicsServices g = graphicsServices();
        g.aqSnapStream = aqSnapBuffer;
        g.aqGrowSnapStream = aqSnapBufferGrow;
        setGraphicsServices(&g);
        ASSERT_EQ(aqSnapBufferInit(), 0);

        kv::input::InputPickHooks picks = kv::input::pickHooks();
        InputServices s = aqInputServices();
        s.b0CurModelGroupId = [](int32_t* id) { return *id = gGroup, int32_t{0}; };
        s.b0DispState = [](int32_t, int32_t) { return int32_t{1}; };
        // One entry per target, all boxes over x 0..100: every pair is a candidate.
        picks.aoElemEntries = [](int32_t, int32_t key, int32_t* out, int32_t capacity, int32_t* count) {
            gRun.asked.push_back(key);
            *count = 0;
            if (key <= 0 || key == gRun.notIndexed) return int32_t{1};
            if (capacity < 1) return int32_t{2};
            std::fill(out, out + 11, 0);
            out[0] = key;
            const float lo = 0, hi = 100;
            std::memcpy(&out[1], &lo, 4);
            std::memcpy(&out[4], &hi, 4);
            *count = 1;
            return int32_t{0};
        };
        picks.bgpchkDefault = [](int32_t, const int32_t*, int32_t n, int32_t* results) {
            std::fill(results, results + n, 1);
            return int32_t{0};
        };
        picks.aoBoxBuffer = [](int32_t, const int32_t** words, int32_t* length, int32_t* top) {
            *words = gRun.boxes.data();
            *length = static_cast<int32_t>(gRun.boxes.size());
            *top = gRun.boxes.empty() ? 0 : 5;
            return int32_t{0};
        };
        picks.aoElemGeometry = [](int32_t, int32_t key, double* out, int32_t capacity, int32_t* words) {
            if (gRun.boxes.empty() || key != gRun.boxes[0] || capacity < 7) return int32_t{1};
            const double* c = gRun.cursor;
            const double seg[7] = {snapWord(5, 6), c[0] - 1, c[1], c[2], c[0] + 1, c[1], c[2]};
            std::memcpy(out, seg, sizeof seg);
            *words = 7;
            return int32_t{0};
        };
        kv::input::setPickHooks(&picks);
        aqSetInputServices(&s);

        SolidServices solid = kv::solid::services();
        solid.aoElemGeomByView = [](int32_t figure, int32_t, double* out, int32_t capacity, int32_t* words) {
            if (capacity < 7) return int32_t{1};
            const double x = figure;
            const double seg[7] = {snapWord(5, 6), x, 0, 0, x + 2, 2, 2};
            std::memcpy(out, seg, sizeof seg);
            *words = 7;
            return int32_t{0};
        };
        a8SetSolidServices(&solid);
        BooleansApi booleans = kv::booleans::api();
        // The intersection is taken as the other side's segment: each pair its own box.
        booleans.avBooleanOp = [](int32_t, const double*, int32_t, const double* b, int32_t nb, double* out,
                                  int32_t room, int32_t* written) {
            if (nb > room) return int32_t{1};
            std::memcpy(out, b, sizeof(double) * static_cast<size_t>(nb));
            *written = nb;
            return int32_t{0};
        };
        kv::lateTable<BooleansApi>().install(&booleans);
        b1SetTrace(true);
        // Window 2 is the plan window the markers go to.
        ASSERT_EQ(fake(2, 1, 1), 2);
    }
    void TearDown() override
    {
        b1SetTrace(false);
        kv::lateTable<BooleansApi>().install(nullptr);
        a8SetSolidServices(nullptr);
        setGraphicsServices(nullptr);
        aqSnapBufferFree();
        gFixture = nullptr;
        Toolkit::TearDown();
    }

    static inline int32_t gGroup = 0;

    // The toolkit's next event while presses are queued; once they are all
    // handled a window message of the main sub-window, which ends the
    // command. A scripted view event goes first.
    static void readEvent(int32_t* source, int32_t* code)
    {
        if (!kvtest::ScriptedEvents::queue.empty()) {
            kvtest::ScriptedEvents::readEvent(source, code);
            return;
        }
        kvtest::ScriptedEvents::last = {};
        // The first wait of the turning view: a right press in the view ends
        // the turning.
        if (gRun.clicked && !gRun.turnEnded) {
            gRun.turnEnded = true;
            kvtest::ScriptedEvents::queue.push_back({401, 3, kPressX, kPressY});
            kvtest::ScriptedEvents::readEvent(source, code);
            return;
        }
        if (gRun.markerOf >= 0 && !gRun.clicked && 2 * static_cast<size_t>(gRun.markerOf) + 1 < gRun.shown.size()) {
            gRun.clicked = true;
            armMarkerPick();
            kvtest::ScriptedEvents::queue.push_back({401, 1, kPressX, kPressY});
            kvtest::ScriptedEvents::readEvent(source, code);
            return;
        }
        for (int i = 0; i < 400 && (!gFixture->steps.empty() || headless::inputPending()); ++i) {
            bxWaitEventCore(0, source, code);
            if (*code != -1) return;
        }
        *source = 151;
        *code = 1300;
    }
    static constexpr int32_t kPressX = 60, kPressY = 40;
    // The box buffer with the marker as the one element around the press,
    // and the press's model point for its geometry.
    static void armMarkerPick()
    {
        const int32_t pixel[2] = {kPressX, kPressY};
        double v[3] = {};
        awPixelsToView(1, pixel, 1, v);
        awViewToModel(1, v, 1, a7CurrentCoordSystem(), gRun.cursor);
        const int32_t key = gRun.shown[2 * static_cast<size_t>(gRun.markerOf) + 1];
        auto bits = [](float f) {
            int32_t w = 0;
            std::memcpy(&w, &f, 4);
            return w;
        };
        gRun.boxes = {key, 6, 1, bits(1.0f), 11, key};
        for (float f : {static_cast<float>(v[0] - 100), static_cast<float>(v[1] - 100), -1e6f,
                        static_cast<float>(v[0] + 100), static_cast<float>(v[1] + 100), 1e6f})
            gRun.boxes.push_back(bits(f));
        for (int i = 0; i < 4; ++i) gRun.boxes.push_back(0);
    }
    static void eventPos(int32_t n, int32_t* pane, int32_t* x, int32_t* y)
    {
        kvtest::ScriptedEvents::eventPos(n, pane, x, y);
    }

    // Presses on pane 1 of the table, queued for the command's wait.
    void press(int32_t x, int32_t y)
    {
        steps.push_back([x, y] {
            headless::advance(1000);
            headless::clickAt(pane(kInterferenceWindow, 1), MouseButton::Left, x, y);
        });
    }
    static int32_t rowY(int32_t row) { return 4 + (row - 1) * 19 + 9; }
    void selectRow(int32_t row) { press(50, rowY(row)); }
    void checkRow(int32_t row) { press(10, rowY(row)); }
    // "実行", its message box (if any) answered OK.
    void execute()
    {
        steps.push_back([] {
            headless::advance(1000);
            headless::answerNextModal(IDOK);
            headless::clickAt(pane(kInterferenceWindow, 1), MouseButton::Left, 138, 99);
        });
    }
    // A press on the lower arrow of the scroll bar of pane 2 (targets) or 3.
    void scrollDown(int32_t p, int32_t times)
    {
        for (int32_t i = 0; i < times; ++i)
            steps.push_back([p] {
                Hwnd bar = nullptr;
                bxControlHandle(kInterferenceWindow, p, 1, &bar);
                headless::advance(1000);
                headless::clickAt(bar, MouseButton::Left, 7, 185);
            });
    }
    int32_t runCommand()
    {
        int32_t source = 0, event = 0;
        return aqInterferenceCheck(&source, &event);
    }
    std::vector<std::string> boxes() const
    {
        std::vector<std::string> out;
        const std::string& t = debug_.text();
        for (size_t at = t.find("box "); at != std::string::npos; at = t.find("box ", at + 1)) {
            const size_t end = t.find('\n', at);
            out.push_back(t.substr(at + 4, end - at - 4));
        }
        return out;
    }
    // The selected target: the first key whose entries a run read.
    int32_t selectedOfRun(size_t from = 0) const { return from < gRun.asked.size() ? gRun.asked[from] : 0; }
};

TEST_F(InterferenceTable, NoRowAndATargetOutsideTheIndexEachGiveTheirMessage)
{
    gRun.notIndexed = gRun.targets[2];
    execute();
    selectRow(3);
    execute();
    ASSERT_EQ(runCommand(), 0);
    EXPECT_EQ(boxes(), (std::vector<std::string>{"対象行を選択してください。", "干渉物はありません。"}));
    EXPECT_TRUE(gRun.shown.empty());
}

TEST_F(InterferenceTable, TheSelectedRowStaysCheckedAndARowSwitchedOffIsLeftOut)
{
    selectRow(1);
    checkRow(1);  // refused: the selected row
    checkRow(2);  // switched off
    execute();
    ASSERT_EQ(runCommand(), 0);
    EXPECT_TRUE(boxes().empty()) << "pairs were found";
    ASSERT_FALSE(gRun.asked.empty());
    EXPECT_EQ(gRun.asked[0], gRun.targets[0]);
    for (const int32_t key : gRun.asked) EXPECT_NE(std::abs(key), gRun.targets[1]) << "row 2 is off";
    // 13 pairs, each an intersection and a marker in the plan window.
    EXPECT_EQ(gRun.shown.size(), 2u * (kTargets - 2));
}

TEST_F(InterferenceTable, ASecondRunTakesDownTheFirstRunsTemporariesFirst)
{
    selectRow(1);
    execute();
    steps.push_back([] { EXPECT_EQ(gRun.shown.size(), 2u * (kTargets - 1)); });
    execute();
    ASSERT_EQ(runCommand(), 0);
    const size_t first = 2 * (kTargets - 1);
    ASSERT_EQ(gRun.shown.size(), 2 * first);
    ASSERT_GE(gRun.downed.size(), first);
    const std::vector<int32_t> firstRun(gRun.shown.begin(), gRun.shown.begin() + static_cast<long>(first));
    EXPECT_EQ(std::vector<int32_t>(gRun.downed.begin(), gRun.downed.begin() + static_cast<long>(first)), firstRun);
    // The end of the command takes the second run's down too.
    EXPECT_EQ(gRun.downed.size(), 2 * first);
}

TEST_F(InterferenceTable, TheFifteenthTargetIsReachedByScrolling)
{
    scrollDown(2, 5);
    selectRow(10);
    execute();
    ASSERT_EQ(runCommand(), 0);
    EXPECT_EQ(selectedOfRun(), gRun.targets[14]);
}

// The marker of the third result picked in a view window selects that
// result: the view turns about its centre, where its marker stands.
TEST_F(InterferenceTable, APickedResultMarkerTurnsTheViewAboutItsResult)
{
    kv::view::table().viewScale[0] = 1.0;
    selectRow(1);
    execute();
    gRun.markerOf = 2;
    ASSERT_EQ(runCommand(), 0);
    ASSERT_TRUE(gRun.turnEnded) << "the view was turned";
    ASSERT_GE(gRun.streams.size(), 6u);
    const auto& third = gRun.streams[5], &second = gRun.streams[3];
    ASSERT_EQ(third.size(), 6u);
    ASSERT_NE(third[3], second[3]) << "the results lie apart";
    EXPECT_DOUBLE_EQ(kv::view::table().viewTarget[0][0], third[3]);
    EXPECT_DOUBLE_EQ(kv::view::table().viewTarget[0][1], third[4]);
}

}  // namespace
