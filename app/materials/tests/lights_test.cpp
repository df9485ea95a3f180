// The light table on a scratch drawing of the layer model: the set-up of a
// new drawing and of one with lights, storing lights with the OpenGL light
// numbers, the refusals, the work frame of the store, the refresh, the undo
// blocks and the restore step, and the OpenGL lights of headless 3D views.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>
#include <memory>
#include <vector>

#include "db/coordsys.h"
#include "db/figureread.h"
#include "db/lights.h"
#include "db/figurewrite.h"
#include "db/keyededit.h"
#include "db/readsettings.h"
#include "db/stream.h"
#include "figset/hatchpanel.h"
#include "figset/hatchset.h"
#include "hlwa4/database.h"
#include "hlwa4/namedset.h"
#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "hlwaz/status.h"
#include "kvtest/database.h"
#include "kvtest/layerstore.h"
#include "kvtest/tempdir.h"
#include "kvtest/viewwindow.h"
#include "view/glbind.h"
#include "view/table.h"
#include "shell/config.h"
#include "shell/slots.h"
#include "shell/undo.h"
#include "parts/slots.h"
#include "parts/start.h"
#include "materials/api.h"
#include "materials/attrsets.h"
#include "materials/lights.h"
#include "materials/lightwin.h"
#include "shell/driver.h"
#include "shell/services.h"
#include "view/defaultlight.h"

// Drives the light table through its public calls and compares the places where a light lives: the
// table entry, the figure stored in the drawing, and the OpenGL state of the open windows. The
// base fixture builds a scratch drawing in slot 1 and binds the services; the derived one adds
// queued key-in, collected messages and an undo journal for the window events. Tests usually build
// an element with light(), store it with cjRegisterLight, then read back through readFigure,
// lightTable() and enabledIn. The table and several panel values are global, so set-up and
// tear-down reset the table and tests call bcInitLights before relying on its contents.
extern "C" void B0INIT(void);

namespace lights_test {

using kv::materials::lightTable;

// Word 23 of a light element packs two integers, the state in the high half and the kind in the
// low half. The tests use state 0 for off, 1 for lit with an OpenGL light, and 2 for on without
// one.
int32_t stateOf(const double* element) { return kv::db::highInt(&element[23]); }
int32_t kindOf(const double* element) { return kv::db::lowInt(&element[23]); }

// Starts from the default element, so header, axes and intensities are valid, and overrides kind,
// state and the x coordinate. In the element word 0 is the header, words 1 to 3 the position and
// words 10 to 12 the direction.
std::vector<double> light(int32_t kind, int32_t state, double x = 0)
{
    std::vector<double> e(kLightWords);
    awDefaultLightElement(e.data());
    kv::db::setLowInt(&e[23], kind);
    kv::db::setHighInt(&e[23], state);
    e[1] = x;
    return e;
}

// Reads a figure back as the light store writes it, in the work frame. A failed read gives an
// empty vector, so a caller that indexes into the result should check its size first.
std::vector<double> readFigure(int32_t figure)
{
    // The buffer is kLightRoom long rather than kLightWords because an area light takes more words
    // than the other kinds; the length reported by the read trims it afterwards.
    std::vector<double> words(kLightRoom, 0.0);
    int32_t length = 0, cursor = 0, work = 0, target = 0, attributes = 0;
    // The reading target is shared state. It is saved here and put back right after the read, so
    // that a test which sets its own target still finds it unchanged.
    a7GetReadFrame(&target, &attributes);
    a7GetWorkFrame(&work);
    a7SetReadFrame(work, 0);
    const int32_t status = a7ReadFigure(figure, words.data(), kLightRoom, &length, &cursor);
    a7SetReadFrame(target, attributes);
    words.resize(status == 0 ? static_cast<size_t>(length) : 0);
    return words;
}

// Looks a set up by name. A failed lookup is turned into 0, which lets the tests check for a real
// set with a plain greater-than-zero.
int32_t namedSet(const char* name)
{
    int32_t set = 0;
    if (m_a5iqsi(name, -1, &set) != 0) set = 0;
    return set;
}

// A drawing in slot 1 with its undo journal, and on demand headless
// three-dimensional view windows.
class Lights : public kvtest::ViewWindows {
protected:
    // The order matters: the drawing must exist before it is put in the slot, and the slot and
    // figure services must be in place before the materials start and a test initialises the
    // lights. The table is cleared here too, since it outlives a single test.
    void SetUp() override
    {
        kvtest::ViewWindows::SetUp();
        const std::string temp = dir_.file("TMP") + "/";
        std::filesystem::create_directory(dir_.file("TMP"));
        b1SetConfigValue("TEMPORARY", 9, temp.data(), static_cast<int32_t>(temp.size()));
        drawing_ = std::make_unique<kvtest::ScratchDatabase>(dir_.file("d"));
        b1SlotTable().slotCount = 1;
        b1SetSlotDb(1, drawing_->id());
        b1SlotTable().currentSlot = 1;
        FigureServices f = kvtest::layerFigureServices();
        kv::db::setFigureServices(&f);
        B0INIT();
        kv::materials::resetLightTable();
        kv::materials::start();
        // The undo journal's blocks of the lights, as the program binds them.
        ShellServices shell = shellServices();
        shell.undoStateBlock = bcUndoStateBlock;
        setShellServices(&shell);
        // The program places the table's lights after a redraw, not the
        // default ones of a drawing without lights.
        ViewServices v = awViewServices();
        v.reapplyLights = [] {};
        awSetViewServices(&v);
    }
    // Undoes the set-up roughly in reverse: the journal is closed and the table cleared while the
    // drawing still exists, the services are unbound, then the drawing goes, and the windows of
    // the base fixture last.
    void TearDown() override
    {
        undo_close();
        kv::materials::resetLightTable();
        kv::lateTable<MaterialsApi>().install(nullptr);
        setShellServices(nullptr);
        kv::db::setFigureServices(nullptr);
        drawing_.reset();
        kvtest::ViewWindows::TearDown();
    }
    // A 3D view window n (axonometric) with its own context.
    void view3d(int32_t n)
    {
        ASSERT_EQ(open(n, 3, 2, 64, 48), n);
        kv::view::table().viewOptions[n - 1][1] = 3;
        awCurWin = n;
    }
    // OpenGL light `light` of window n read back.
    static bool enabledIn(int32_t n, int32_t light)
    {
        // OpenGL queries answer for the current context, so the window has to be selected before
        // the state is read.
        awSelectGL(n, 0);
        return glIsEnabled(GL_LIGHT0 + static_cast<GLenum>(light)) == GL_TRUE;
    }
    // OpenGL returns a light position in eye coordinates, already transformed by the modelview
    // matrix in force when it was set. Results are thus comparable within one view, not with the
    // model coordinates in the element. The fourth component is 0 for a parallel light and 1 for a
    // positional one.
    static std::array<float, 4> positionIn(int32_t n, int32_t light)
    {
        awSelectGL(n, 0);
        std::array<float, 4> p{};
        glGetLightfv(GL_LIGHT0 + static_cast<GLenum>(light), GL_POSITION, p.data());
        return p;
    }
    // n lights of kind 0 in state 1 stored one after the other.
    static void storeLit(int32_t n)
    {
        for (int32_t i = 0; i < n; ++i) {
            // The element is a modifiable copy because cjRegisterLight can write the state it
            // settled on back into it.
            auto e = light(0, 1, 100.0 * i);
            int32_t index = 0;
            cjNextLightIndex(&index);
            ASSERT_EQ(cjRegisterLight(index, e.data()), 0) << i;
        }
    }

    kvtest::TempDir dir_;
    std::unique_ptr<kvtest::ScratchDatabase> drawing_;
};

TEST_F(Lights, ANewDrawingGetsTheSetsTheGroupTheAmbientAndOneParallelLight)
{
    kv::materials::api().bcInitLights();
    const LightTable& t = lightTable();
    const int32_t set = namedSet("光源"), members = namedSet("@@光源");
    ASSERT_GT(set, 0);
    ASSERT_GT(members, 0);
    int32_t attached = 0, n = 0, cursor = 0;
    // Relation 7 leads from the light set to the set of its members; room for one record is
    // enough, as one is expected.
    m_a4sf(set, 7, &attached, 1, &n, &cursor);
    EXPECT_EQ(attached, members);
    ASSERT_GT(t.group, 0);
    EXPECT_GT(m_a4sf1(t.group, 17), 0);
    EXPECT_GT(m_a4sf1(t.group, 39), 0);
    ASSERT_EQ(t.count, 1);
    EXPECT_EQ(t.kinds[0], 0);
    EXPECT_EQ(t.states[0], 1);
    EXPECT_EQ(t.glNumbers[0], 1);
    EXPECT_DOUBLE_EQ(t.positions[0][2], 10000.0);
    EXPECT_DOUBLE_EQ(t.directions[0][0], -0.58947473361728);
    ASSERT_GT(t.ambientFigure, 0);
    // The ambient light carries element code 112, while ordinary lights carry 111; the store tells
    // them apart by it.
    EXPECT_EQ(kv::db::headerCode16(t.ambient), 112);
    EXPECT_DOUBLE_EQ(t.ambient[3], 0.3);
    // The entries the shadows and the views read.
    int32_t record = 0, state = 0, gl = 0;
    EXPECT_EQ(kv::materials::api().lightCount(), 1);
    EXPECT_EQ(kv::materials::api().lightEntry(0, &record, &state, &gl), 0);
    // A light is handed out as its member record, and relation 5 of that record leads to the
    // figure.
    EXPECT_EQ(m_a4sf1(record, 5), t.figures[0]);
    EXPECT_EQ(state, 1);
    EXPECT_EQ(gl, 1);
    // The ambient light is handed out as its member record, as the lights
    // are: the schedule's light update follows its relation 5 (handing out
    // the figure damaged the drawing there).
    const int32_t ambient = kv::materials::api().ambientLight();
    EXPECT_EQ(m_a4sf1(ambient, 5), t.ambientFigure);
    // Applying the lights at time 0 follows the records handed out above, so the drawing is
    // checked for damage straight after it.
    EXPECT_EQ(cjApplyLightsAtTime(0), 0);
    EXPECT_EQ(m_a2qdmg(drawing_->id()), 0);

    // Opened again, the drawing keeps its one light and makes no other.
    kv::materials::resetLightTable();
    kv::materials::api().bcInitLights();
    EXPECT_EQ(lightTable().count, 1);
    EXPECT_EQ(lightTable().glNumbers[0], 1);
}

// The default light plus eight stored ones make nine, one more than the eight numbers the table
// hands out. Indexes 0 to 7 get numbers 1 to 8 and index 8 gets 0.
TEST_F(Lights, NineLitLightsTakeTheEightOpenGlLightsAndTheNinthNone)
{
    kv::materials::api().bcInitLights();
    storeLit(8);
    const LightTable& t = lightTable();
    ASSERT_EQ(t.count, 9);
    for (int32_t i = 0; i < 8; ++i) {
        EXPECT_EQ(t.glNumbers[i], i + 1) << i;
        EXPECT_EQ(t.states[i], 1) << i;
    }
    // A new light finds none free: entered off, in its figure too.
    EXPECT_EQ(t.glNumbers[8], 0);
    EXPECT_EQ(t.states[8], 0);
    EXPECT_EQ(stateOf(readFigure(t.figures[8]).data()), 0);
    // An existing light switched on finds none either: on, not lit.
    auto e = light(0, 1);
    // Storing still succeeds when no number is free; the shortage shows in the state. The caller's
    // element is changed from 1 to 2 as well, so a caller that keeps using it sees what was really
    // stored.
    ASSERT_EQ(cjRegisterLight(8, e.data()), 0);
    EXPECT_EQ(t.states[8], 2);
    EXPECT_EQ(stateOf(e.data()), 2);
    EXPECT_EQ(t.glNumbers[8], 0);
    // Zero means no OpenGL light is free, in line with numbers that start at 1.
    EXPECT_EQ(cjFreeGlLight(), 0);
    // The member record of each light leads back to its index.
    EXPECT_EQ(cjFindLight(lightMemberOf(t.figures[5])), 5);
    // A record that belongs to no light, and the null record 0, both give -1 rather than an index.
    EXPECT_EQ(cjFindLight(t.group), -1);
    EXPECT_EQ(cjFindLight(0), -1);
}

// Worked through: the three lights hold numbers 1, 2 and 3. Index 2 goes off and still shows 3,
// then index 0 goes off. When index 2 is switched on again it takes 1, the lowest number not held
// by a lit light, instead of going back to 3.
TEST_F(Lights, ALightSwitchedOffKeepsItsNumberAndOnAgainTakesTheLowestFree)
{
    view3d(1);
    kv::materials::api().bcInitLights();
    storeLit(2);
    const LightTable& t = lightTable();
    ASSERT_EQ(t.glNumbers[2], 3);
    EXPECT_TRUE(enabledIn(1, 2));
    auto off = light(0, 0, 200.0);
    ASSERT_EQ(cjRegisterLight(2, off.data()), 0);
    EXPECT_EQ(t.glNumbers[2], 3) << "kept while off";
    EXPECT_EQ(t.states[2], 0);
    EXPECT_FALSE(enabledIn(1, 2)) << "its GL light read off";
    // Number 1 freed by the first light: the lowest free, taken on again.
    auto first = light(0, 0);
    ASSERT_EQ(cjRegisterLight(0, first.data()), 0);
    auto on = light(0, 1, 200.0);
    ASSERT_EQ(cjRegisterLight(2, on.data()), 0);
    EXPECT_EQ(t.glNumbers[2], 1);
    EXPECT_EQ(t.states[2], 1);
    EXPECT_TRUE(enabledIn(1, 0));
}

// The entry in the materials interface takes a constant record and its length, unlike the direct
// call, which may write to the element. Passing the current count as the index appends a light.
TEST_F(Lights, TheTableEntryRegistersACopyOfTheRecordAndRefusesOneShorterThanItsHeader)
{
    kv::materials::api().bcInitLights();
    const LightTable& t = lightTable();
    const int32_t before = t.count;
    const auto e = light(0, 1, 300.0);
    kv::materials::api().cjRegisterLight(before, e.data(), static_cast<int32_t>(e.size()));
    ASSERT_EQ(t.count, before + 1);
    EXPECT_EQ(t.states[before], 1);
    EXPECT_EQ(e, light(0, 1, 300.0)) << "the caller's record is left as it was";
    // A header claiming more words than are handed is not read past its end.
    auto cut = light(0, 1, 400.0);
    // The header still states the full length while the length handed over is one word short, so
    // nothing may be stored and the count stays.
    kv::materials::api().cjRegisterLight(before + 1, cut.data(), static_cast<int32_t>(cut.size()) - 1);
    EXPECT_EQ(t.count, before + 1);
}

TEST_F(Lights, StoresOutsideTheTableOrOfOtherElementsAreRefused)
{
    kv::materials::api().bcInitLights();
    auto e = light(0, 1);
    struct Case {
        int32_t index;
        int32_t code;
        int32_t result;
    };
    // With one light in the table, index 1 is the next to append and index 0 an existing one.
    // Index 2 would leave a gap, and 128 and -1 lie outside, which gives 1. A good index with a
    // code other than 111 gives 2.
    for (const Case& c : {Case{128, 111, 1}, Case{2, 111, 1}, Case{-1, 111, 1}, Case{1, 112, 2}, Case{0, 5, 2}}) {
        // The error variable is cleared before each case so that the value checked below comes
        // from this call and not from the previous one.
        azerr = 0;
        auto w = e;
        // The count in a header leaves out the header word itself, so 28 describes an element of
        // 29 words.
        w[0] = kv::db::makeHeader(c.code, 28);
        EXPECT_EQ(cjRegisterLight(c.index, w.data()), c.result) << c.index << " " << c.code;
        EXPECT_EQ(azerr, c.result);
        EXPECT_EQ(lightTable().count, 1);
    }
    // A full table takes no new light.
    for (int32_t i = 1; i < kLightCapacity; ++i) {
        auto w = light(1, 0);
        ASSERT_EQ(cjRegisterLight(i, w.data()), 0) << i;
    }
    // A full table is reported as -1, which cjRegisterLight would in turn refuse as an index.
    int32_t next = 0;
    cjNextLightIndex(&next);
    EXPECT_EQ(next, -1);
    EXPECT_EQ(cjRegisterLight(kLightCapacity, e.data()), 1);
    EXPECT_EQ(lightTable().count, kLightCapacity);
}

TEST_F(Lights, ALightIsStoredInTheWorkFrameWhateverTheReadingTarget)
{
    kv::materials::api().bcInitLights();
    // Twelve numbers describe a frame: its origin, then its three axes. This one is only shifted
    // by 500 in z, so an element stored or read through it by mistake would be off by 500 and easy
    // to tell from the expected 1000.
    const double frame[12] = {0, 0, 500, 1, 0, 0, 0, 1, 0, 0, 0, 1};
    int32_t other = 0;
    ASSERT_EQ(a7NewCoordSystem(1, frame, &other), 0);
    int32_t work = 0;
    a7GetWorkFrame(&work);
    ASSERT_NE(other, work);
    // The foreign target has to be set before the store; the checks below show both that the store
    // ignored it and that it put it back.
    a7SetReadFrame(other, 0);
    auto e = light(1, 0);
    e[1] = 0, e[2] = 0, e[3] = 1000;
    int32_t index = 0;
    cjNextLightIndex(&index);
    ASSERT_EQ(cjRegisterLight(index, e.data()), 0);
    int32_t target = 0, attributes = 0;
    a7GetReadFrame(&target, &attributes);
    EXPECT_EQ(target, other) << "the caller's target given back";
    const std::vector<double> stored = readFigure(lightTable().figures[index]);
    ASSERT_GE(stored.size(), 24u);
    EXPECT_DOUBLE_EQ(stored[3], 1000.0);
    EXPECT_DOUBLE_EQ(lightTable().positions[index][2], 1000.0);
}

TEST_F(Lights, ADrawingWithNineLitLightsLoadsEightLitAndTheNinthOnWithoutALight)
{
    kv::materials::api().bcInitLights();
    storeLit(8);
    // The ninth figure says lit, as a drawing written elsewhere may.
    int32_t ninth = lightTable().figures[8];
    auto lit = light(0, 1, 800.0);
    ASSERT_EQ(cjcpx(&ninth, lit.data(), kLightWords), 0);
    // The reset drops the entries in memory, so the values checked below come from the figures.
    kv::materials::resetLightTable();
    kv::materials::api().bcInitLights();
    const LightTable& t = lightTable();
    ASSERT_EQ(t.count, 9);
    for (int32_t i = 0; i < 8; ++i) EXPECT_EQ(t.glNumbers[i], i + 1) << i;
    EXPECT_EQ(t.states[8], 2);
    EXPECT_EQ(t.glNumbers[8], 0);
    EXPECT_EQ(stateOf(readFigure(t.figures[8]).data()), 2) << "written back";
}

// A buffer one word too small is refused and the length is reported as 0, not left at its earlier
// value; the starting value of -1 makes that visible.
TEST_F(Lights, ANewLightElementNeedsTwentyNineWords)
{
    std::vector<double> buffer(29, 0.0);
    int32_t words = -1;
    EXPECT_EQ(cjNewLightElement(buffer.data(), 28, &words), 1);
    EXPECT_EQ(words, 0);
    EXPECT_EQ(cjNewLightElement(buffer.data(), 29, &words), 0);
    EXPECT_EQ(words, 29);
    EXPECT_EQ(kv::db::headerCode16(buffer.data()), 111);
    EXPECT_EQ(kindOf(buffer.data()), 0);
    EXPECT_EQ(stateOf(buffer.data()), 1);
    EXPECT_DOUBLE_EQ(buffer[3], 10000.0);
}

TEST_F(Lights, TheOpenGlLightsOfEveryThreeDimensionalViewAreSet)
{
    view3d(1);
    view3d(2);
    ASSERT_EQ(open(3, 3, 1, 64, 48), 3);
    kv::view::table().viewOptions[2][1] = 2;
    awCurWin = 1;
    auto e = light(1, 1);
    e[1] = 100, e[2] = 200, e[3] = 300;
    // The first argument is OpenGL's light index from 0, so this sets GL_LIGHT4. One call has to
    // reach both three-dimensional windows, although window 1 is the current one.
    cjApplyGlLight(4, e.data());
    for (int32_t n : {1, 2}) {
        EXPECT_TRUE(enabledIn(n, 4)) << n;
        glMatrixMode(GL_MODELVIEW);
        const auto p = positionIn(n, 4);
        EXPECT_EQ(p[3], 1.0f) << "positional";
    }
    EXPECT_FALSE(enabledIn(3, 4)) << "a plane view is left alone";
    // A parallel light shines along its direction: its position is the
    // direction reversed, at infinity.
    auto parallel = light(0, 1);
    cjApplyGlLight(0, parallel.data());
    awSelectGL(1, 0);
    const auto p = positionIn(1, 0);
    EXPECT_EQ(p[3], 0.0f);
}

// What a light task makes the scoped read give: light 0 on over [100, 200]
// and turned 45 degrees about Z at 150, off outside.
int32_t gTaskFigure = 0;
// Derives the form for a time key from the stored figure without changing the drawing. Keys 100 to
// 200, both ends included, give state 1 and others 0. At exactly 150 the direction is also turned:
// (1, 0, -1) becomes about (0.707, 0.707, -1).
std::vector<double> taskForm(int32_t key)
{
    std::vector<double> e = readFigure(gTaskFigure);
    if (e.size() < 24) return e;
    kv::db::setHighInt(&e[23], key >= 100 && key <= 200 ? 1 : 0);
    if (key == 150) {
        // The old x and y are copied first, as both are needed again after word 10 has been
        // overwritten.
        const double c = std::cos(M_PI / 4), s = std::sin(M_PI / 4), x = e[10], y = e[11];
        e[10] = c * x - s * y, e[11] = s * x + c * y;
    }
    return e;
}

TEST_F(Lights, ALightTaskSwitchesTheViewsOpenGlLightOnInItsIntervalTurnedAndOffAfter)
{
    view3d(1);
    kv::materials::api().bcInitLights();
    ASSERT_EQ(lightTable().glNumbers[0], 1);
    gTaskFigure = lightTable().figures[0];
    auto e = readFigure(gTaskFigure);
    ASSERT_GE(e.size(), 24u);
    // The direction must have a part in the XY plane, since a light pointing straight down would
    // look the same after a turn about Z.
    e[10] = 1, e[11] = 0, e[12] = -1;  // a slanting parallel light
    ASSERT_EQ(cjRegisterLight(0, e.data()), 0);
    FigureServices f = kv::db::figureServices();
    // Stands in for the scoped read of the figure services. It answers from the first key, or from
    // key 0 when none is given, and refuses with 1 before writing if the result does not fit the
    // caller's buffer.
    f.readFigScoped = [](int32_t, const int32_t* keys, int32_t count, double* out, int32_t capacity, int32_t* length) {
        const std::vector<double> w = taskForm(count > 0 ? keys[0] : 0);
        if (int32_t(w.size()) > capacity) return int32_t{1};
        std::copy(w.begin(), w.end(), out);
        *length = int32_t(w.size());
        return int32_t{0};
    };
    kv::db::setFigureServices(&f);
    // The position the view gets for the element turned as at 150.
    glMatrixMode(GL_MODELVIEW);
    const std::vector<double> turned = taskForm(150);
    cjApplyGlLight(0, turned.data());
    const auto expected = positionIn(1, 0);
    // Puts the unturned light back. The check after it makes sure the two positions differ,
    // otherwise the comparison at 150 would pass without any turn having taken place.
    cjApplyGlLight(0, e.data());
    ASSERT_NE(positionIn(1, 0), expected);

    ASSERT_EQ(cjApplyLightsAtTime(50), 0);
    EXPECT_FALSE(enabledIn(1, 0)) << "before its interval";
    ASSERT_EQ(cjApplyLightsAtTime(150), 0);
    EXPECT_TRUE(enabledIn(1, 0)) << "a light switched off comes back on";
    const auto at150 = positionIn(1, 0);
    for (int k = 0; k < 4; ++k) EXPECT_NEAR(at150[size_t(k)], expected[size_t(k)], 1e-5) << k;
    // Its direction in the view turned by the 45 degrees about Z: the angle
    // to the stored direction the view keeps.
    ASSERT_EQ(cjApplyLightsAtTime(120), 0);
    const auto at120 = positionIn(1, 0);
    auto angle = [](const double* a, const double* b) {
        const double dot = a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
        return std::acos(
            dot / std::sqrt((a[0] * a[0] + a[1] * a[1] + a[2] * a[2]) * (b[0] * b[0] + b[1] * b[1] + b[2] * b[2])));
    };
    const double shown[2][3] = {{at150[0], at150[1], at150[2]}, {at120[0], at120[1], at120[2]}};
    // A rotation into eye space keeps angles, so the angle measured in the view must equal the one
    // in the model. It is not 45 degrees, because the light slants: the cosine is (0.707 + 1) / 2
    // = 0.854, an angle of about 0.548 radians, which also clears the bound of 0.5 below.
    EXPECT_NEAR(angle(shown[0], shown[1]), angle(&turned[10], &e[10]), 1e-4);
    EXPECT_GT(angle(&turned[10], &e[10]), 0.5);
    ASSERT_EQ(cjApplyLightsAtTime(250), 0);
    EXPECT_FALSE(enabledIn(1, 0)) << "after its interval";
    // The schedule changes the table's state too, not just the OpenGL light.
    EXPECT_EQ(lightTable().states[0], 0);
}

TEST_F(Lights, ALightATaskHoldsInARangedSetKeepsItsMemberRecord)
{
    kv::materials::api().bcInitLights();
    const int32_t figure = lightTable().figures[0];
    int32_t member = 0, state = 0, gl = 0;
    ASSERT_EQ(kv::materials::api().lightEntry(0, &member, &state, &gl), 0);
    ASSERT_GT(member, 0);
    const int32_t entry[5] = {100, 200, 100, 0, 77};
    // Puts a range record for the figure on relation 5 of the member record, so the way from the
    // figure back to its member gains an intermediate step. lightEntry must still arrive at the
    // same member.
    ASSERT_EQ(b4RangePut(member, 5, entry, figure, 0), 0);
    int32_t after = 0;
    ASSERT_EQ(kv::materials::api().lightEntry(0, &after, &state, &gl), 0);
    EXPECT_EQ(after, member) << "found up through the range record";
}

// Addresses are compared, not contents: undo has to save and restore the live variables
// themselves, so a block that pointed at a copy would be useless. Numbers outside 9 to 12 that are
// tried here give a null pointer.
TEST_F(Lights, TheUndoBlocksAreTheTablesCountsAndFigures)
{
    EXPECT_EQ(bcUndoStateBlock(9), &lightTable().capacity);
    EXPECT_EQ(bcUndoStateBlock(10), static_cast<void*>(lightTable().figures));
    EXPECT_EQ(bcUndoStateBlock(11), &HatchPanelState.userHatchId);
    EXPECT_EQ(bcUndoStateBlock(12), &UserHatchList.selected);
    EXPECT_EQ(bcUndoStateBlock(1), nullptr) << "the parts slots' blocks are not the materials'";
    EXPECT_EQ(bcUndoStateBlock(13), nullptr);
}

TEST_F(Lights, TheCurrentUserHatchingComesBackWithUndo)
{
    kv::materials::api().bcInitLights();
    ASSERT_EQ(undo_open(), 0);
    undo_register_state_blocks();
    // The values before the step are set ahead of undo_begin and the new ones between begin and
    // end, so going back must give 41 and 2, and going forward 57 and 3.
    HatchPanelState.userHatchId = 41;
    UserHatchList.selected = 2;
    ASSERT_EQ(undo_begin("光源変更"), 0);
    HatchPanelState.userHatchId = 57;
    UserHatchList.selected = 3;
    auto e = readFigure(lightTable().figures[0]);
    e[1] = 123.0;
    ASSERT_EQ(cjRegisterLight(0, e.data()), 0);
    ASSERT_EQ(undo_end("光源変更"), 0);
    ASSERT_EQ(undo_back(1), 0);
    EXPECT_EQ(HatchPanelState.userHatchId, 41);
    EXPECT_EQ(UserHatchList.selected, 2);
    ASSERT_EQ(undo_forward(1), 0);
    EXPECT_EQ(HatchPanelState.userHatchId, 57);
    EXPECT_EQ(UserHatchList.selected, 3);
    // These are globals that the fixture does not reset, so the test clears them itself to keep
    // later tests independent.
    HatchPanelState.userHatchId = 0;
    UserHatchList.selected = 0;
}

TEST_F(Lights, AnEditUndoneAndRedoneKeepsTableFigureAndOpenGlLightInStep)
{
    view3d(1);
    kv::materials::api().bcInitLights();
    ASSERT_EQ(undo_open(), 0);
    undo_register_state_blocks();
    const LightTable& t = lightTable();
    const auto before = readFigure(t.figures[0]);
    ASSERT_EQ(undo_begin("光源変更"), 0);
    auto e = before;
    kv::db::setHighInt(&e[23], 0);
    // The direction changes together with the state, so that undo has to bring back both the
    // table's copy of the geometry and the switch.
    e[10] = 0, e[11] = 0, e[12] = -1;
    ASSERT_EQ(cjRegisterLight(0, e.data()), 0);
    const int32_t index = 0;
    // For a change to an existing light the saved data is just its index; the restore step can
    // take the rest from the figure, which undo has already put back.
    undo_add_restore_callback(cjUndoRestore, nullptr, &index, 1);
    ASSERT_EQ(undo_end("光源変更"), 0);
    EXPECT_FALSE(enabledIn(1, 0));
    ASSERT_EQ(undo_back(1), 0);
    EXPECT_EQ(readFigure(t.figures[0]), before);
    EXPECT_EQ(t.states[0], 1);
    EXPECT_DOUBLE_EQ(t.directions[0][2], before[12]);
    EXPECT_TRUE(enabledIn(1, 0));
    ASSERT_EQ(undo_forward(1), 0);
    EXPECT_EQ(t.states[0], 0);
    EXPECT_DOUBLE_EQ(t.directions[0][2], -1.0);
    EXPECT_FALSE(enabledIn(1, 0));
}

// A creation needs more saved data than a change, because after undo the light is gone from the
// table and redo has to enter it again and light it.
TEST_F(Lights, ACreatedLightUndoneIsSwitchedOffAndRedoneOnAgain)
{
    view3d(1);
    kv::materials::api().bcInitLights();
    ASSERT_EQ(undo_open(), 0);
    undo_register_state_blocks();
    ASSERT_EQ(undo_begin("光源生成"), 0);
    auto e = light(2, 1, 50.0);
    ASSERT_EQ(cjRegisterLight(1, e.data()), 0);
    ASSERT_EQ(lightTable().glNumbers[1], 2);
    // The data is counted in 32-bit integers: two leading ones, then two for each double of the
    // element.
    std::vector<int32_t> saved(2 + 2 * kLightWords);
    saved[0] = 1;
    // The kind goes into the bits from 8 upward above a low byte of 0, so kind 2 gives 512.
    saved[1] = 0 | (2 << 8);
    // Copied as bytes, since the integer array is no place to store doubles through a converted
    // pointer.
    std::memcpy(saved.data() + 2, e.data(), sizeof(double) * kLightWords);
    undo_add_restore_callback(cjUndoRestore, nullptr, saved.data(), static_cast<int32_t>(saved.size()));
    ASSERT_EQ(undo_end("光源生成"), 0);
    EXPECT_TRUE(enabledIn(1, 1));
    ASSERT_EQ(undo_back(1), 0);
    EXPECT_EQ(lightTable().count, 1);
    EXPECT_FALSE(enabledIn(1, 1));
    ASSERT_EQ(undo_forward(1), 0);
    EXPECT_EQ(lightTable().count, 2);
    EXPECT_EQ(lightTable().kinds[1], 2);
    EXPECT_TRUE(enabledIn(1, 1));
}

// The window shows 2000 by 1000 units and the smaller side gives the size of 1000. From it follow
// the offset of 400, a symbol length of 10 for parallel and point lights, and 15, half as much
// again, for the spot.
TEST_F(Lights, SymbolsAreFittedToAViewWithoutPerspectiveScaling)
{
    ASSERT_EQ(fake(1, 3, 2, 400, 200), 1);
    auto& v = kv::view::table();
    v.viewOptions[0] = {1, 3, 3, 2, 1, 2, 0, 0, 0};
    v.viewFrame[0] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1};
    v.depthRange[0] = {1e5, -1e5};
    v.viewExtents[0] = {-1000, -500, 1000, 500};
    v.viewScale[0] = 1.0;
    awCurWin = 1;
    kv::materials::api().bcInitLights();
    for (int32_t kind : {1, 2}) {
        auto e = light(kind, 0, 300.0);
        int32_t index = 0;
        cjNextLightIndex(&index);
        ASSERT_EQ(cjRegisterLight(index, e.data()), 0);
    }
    double centreView[3] = {}, centreModel[3] = {}, size = 0, offset = 0;
    // With -2 the symbols of the whole table are fitted, as the three lengths below show; an index
    // of 0 or more fits that one light.
    ASSERT_EQ(cjFitSymbolsEdit(1, -2, centreView, centreModel, &size, &offset), 0);
    EXPECT_EQ(size, 1000.0);
    EXPECT_DOUBLE_EQ(offset, 400.0);
    const LightTable& t = lightTable();
    const auto parallel = readFigure(t.figures[0]), point = readFigure(t.figures[1]), spot = readFigure(t.figures[2]);
    ASSERT_GE(spot.size(), 24u);
    EXPECT_DOUBLE_EQ(parallel[13], 10.0);
    EXPECT_DOUBLE_EQ(point[13], 10.0);
    EXPECT_DOUBLE_EQ(spot[13], 15.0);
    // 400 from the view centre, against the way it shines.
    for (int a = 0; a < 3; ++a) EXPECT_NEAR(parallel[1 + a], centreModel[a] - 400.0 * parallel[10 + a], 1e-9) << a;
    // The distance comes out as 400 only if the direction in the element has unit length, so this
    // checks that too.
    EXPECT_NEAR(std::hypot(parallel[1] - centreModel[0], parallel[2] - centreModel[1], parallel[3] - centreModel[2]),
                400.0, 1e-9);
    EXPECT_DOUBLE_EQ(t.positions[0][0], parallel[1]);
    EXPECT_DOUBLE_EQ(point[1], 300.0) << "a positional light stays where it is";
    EXPECT_EQ(cjFitSymbolsEdit(1, 1, centreView, centreModel, &size, &offset), 0) << "one light, rebuilt";
    EXPECT_EQ(cjFitSymbolsEdit(7, -1, centreView, centreModel, &size, &offset), 1) << "no such window";
}

// The light at z = 900 shines straight down and lies in front of the near depth of 500. It is
// moved 500 along its direction to 500 - 100 = 400, and the view centre moves by the same 500,
// from 0 to -500.
TEST_F(Lights, AParallelLightOutsideTheDepthRangeIsPulledBackIntoIt)
{
    ASSERT_EQ(fake(1, 3, 2, 400, 200), 1);
    auto& v = kv::view::table();
    v.viewFrame[0] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1};
    v.depthRange[0] = {500, -500};
    v.viewExtents[0] = {-1000, -1000, 1000, 1000};
    awCurWin = 1;
    auto e = light(0, 1);
    e[1] = 0, e[2] = 0, e[3] = 900;
    e[10] = 0, e[11] = 0, e[12] = -1;
    double centreView[3] = {0, 0, 0}, centreModel[3] = {0, 0, 0}, offset = 100;
    cjKeepInView(1, e.data(), centreView, centreModel, &offset);
    EXPECT_DOUBLE_EQ(e[3], 400.0) << "the near depth less the offset";
    EXPECT_DOUBLE_EQ(centreView[2], -500.0);
}

// The light windows' events on the table and figures, the windows closed:
// typed numbers come from a queue, messages are collected.
class LightWindows : public Lights {
protected:
    // The lights are initialised before the journal is opened, so the default light is part of the
    // starting state and not a step that undo_back could take away.
    void SetUp() override
    {
        Lights::SetUp();
        messages().clear();
        b1SetMessageSink([](const char* routine, int32_t number, int32_t) {
            // A message is kept as routine and number, as in "cjedit 32", which lets a test
            // compare the whole sequence at once.
            messages().push_back(std::string(routine) + " " + std::to_string(number));
        });
        typed().clear();
        kv::materials::setLightKeyIn(
            [](int32_t, int32_t, int32_t, int32_t, int32_t, const std::string&, std::string* text, int32_t* code) {
                *code = -1;
                // An empty queue acts as a cancelled key-in. It also ends the asking: a refused
                // value makes the cell ask again, and without this answer a test with bad values
                // alone could go on asking.
                if (typed().empty()) return int32_t{1};
                *text = typed().front();
                typed().erase(typed().begin());
                return int32_t{0};
            });
        kv::materials::api().bcInitLights();
        ASSERT_EQ(undo_open(), 0);
        undo_register_state_blocks();
    }
    void TearDown() override
    {
        // The key-in and message hooks are taken out before the base fixture dismantles the
        // drawing.
        kv::materials::setLightKeyIn({});
        b1SetMessageSink(nullptr);
        Lights::TearDown();
    }
    // A static inside a function, so that the capture-free message hook can reach it. It lives
    // through the whole run, which is why set-up clears it.
    static std::vector<std::string>& messages()
    {
        static std::vector<std::string> m;
        return m;
    }
    static std::vector<std::string>& typed()
    {
        static std::vector<std::string> t;
        return t;
    }
    // A press on a cell of window n; the action, the selection out.
    static int32_t press(int32_t n, int32_t pane, int32_t field, int32_t row, int32_t column = 1,
                         int32_t* selection = nullptr)
    {
        int32_t event = 1, chosen = 0, action = 0;
        kv::materials::lightWindowCell(n, &event, pane, field, row, column, 1, &chosen, &action);
        if (selection) *selection = chosen;
        return action;
    }
    // Light i of kind and state appended through the list's empty row.
    static int32_t add(int32_t kind, int32_t state)
    {
        LightTable& t = lightTable();
        const int32_t i = t.count;
        // Starts at -2, which no appended light can have as its index, so the check below proves
        // that the press really set it.
        int32_t chosen = -2;
        EXPECT_EQ(press(kLightList, 1, 1, 10, 1, &chosen), kLightCreated);
        EXPECT_EQ(chosen, i);
        auto e = readFigure(t.figures[i]);
        kv::db::setLowInt(&e[23], kind);
        kv::db::setHighInt(&e[23], state);
        EXPECT_EQ(cjRegisterLight(i, e.data()), 0);
        return i;
    }
};

// From off, a parallel light goes through 2, 1 and 0, whereas a cylinder light goes from 2
// straight back to 0, as it cannot be lit in OpenGL. List rows count from 1, hence index + 1.
TEST_F(LightWindows, TheStateCellCyclesByKindAndANinthLitLightGoesOff)
{
    LightTable& t = lightTable();
    const int32_t parallel = add(0, 0), cylinder = add(3, 0);
    const std::vector<int32_t> parallelStates = {2, 1, 0}, cylinderStates = {2, 0};
    for (int32_t want : parallelStates) {
        EXPECT_EQ(press(kLightList, 1, 2, parallel + 1), kLightSwitched);
        EXPECT_EQ(t.states[parallel], want);
        EXPECT_EQ(stateOf(readFigure(t.figures[parallel]).data()), want) << "the figure follows";
    }
    for (int32_t want : cylinderStates) {
        EXPECT_EQ(press(kLightList, 1, 2, cylinder + 1), kLightSwitched);
        EXPECT_EQ(t.states[cylinder], want);
    }
    // Seven more lit lights take the eight OpenGL lights with the default one.
    for (int32_t k = 0; k < 7; ++k) add(1, 1);
    ASSERT_EQ(cjFreeGlLight(), 0);
    // The first press takes the light from 0 to 2, which needs no OpenGL light. The second would
    // lead to 1, but none is free, so it skips to 0 and reports message 62.
    press(kLightList, 1, 2, parallel + 1);
    ASSERT_EQ(t.states[parallel], 2);
    messages().clear();
    EXPECT_EQ(press(kLightList, 1, 2, parallel + 1), kLightSwitched);
    EXPECT_EQ(t.states[parallel], 0);
    EXPECT_EQ(messages(), std::vector<std::string>{"cjedit 62"});
}

TEST_F(LightWindows, KindChangesScaleTheSymbolAndAnAreaLightPointsDownUnlit)
{
    LightTable& t = lightTable();
    const int32_t i = add(1, 1);
    t.selected = i;
    const double length = readFigure(t.figures[i])[13];
    // The column picks the kind and counts from 1, so column 3 means kind 2. The symbol length is
    // multiplied by 1.5 on the way to a spot and divided by it on the way back.
    EXPECT_EQ(press(kLightProperties, 1, 1, 1, 3), kLightKind);
    EXPECT_EQ(t.kinds[i], 2);
    EXPECT_DOUBLE_EQ(readFigure(t.figures[i])[13], length * 1.5);
    EXPECT_EQ(press(kLightProperties, 1, 1, 1, 1), kLightKind);
    EXPECT_EQ(t.kinds[i], 0);
    EXPECT_NEAR(readFigure(t.figures[i])[13], length, 1e-9);
    EXPECT_EQ(press(kLightProperties, 1, 1, 1, 1), kLightNothing) << "its own kind";
    ASSERT_EQ(t.states[i], 1);
    // Kind 4 has no OpenGL form, so the lit light drops from state 1 to 2. The figure also grows
    // by the words an area light needs.
    EXPECT_EQ(press(kLightProperties, 1, 1, 1, 5), kLightKind);
    const auto area = readFigure(t.figures[i]);
    ASSERT_EQ(area.size(), static_cast<size_t>(kAreaLightWords));
    EXPECT_EQ(kv::db::headerCount(area.data()), 33);
    EXPECT_EQ(stateOf(area.data()), 2);
    EXPECT_EQ(t.states[i], 2);
    EXPECT_DOUBLE_EQ(t.directions[i][2], -1.0);
    EXPECT_DOUBLE_EQ(area[29], 1000.0);
    EXPECT_EQ(kv::db::highInt(&area[31]), 4);
    // Changing from area to cylinder must undo the forced downward direction, or the new light
    // would keep axes that belong to the area light.
    EXPECT_EQ(press(kLightProperties, 1, 1, 1, 4), kLightKind);
    const auto cylinder = readFigure(t.figures[i]);
    EXPECT_DOUBLE_EQ(cylinder[24], 1000.0);
    EXPECT_DOUBLE_EQ(cylinder[12], -0.39874906892525) << "the default axes back";
}

TEST_F(LightWindows, TypedValuesAreCheckedAndClampedAsTheCellsSay)
{
    LightTable& t = lightTable();
    const int32_t i = add(2, 1);
    t.selected = i;
    // Distance: 250 and 30001 refused, 3000 taken; the level pulled to 100.
    auto e = readFigure(t.figures[i]);
    // The level is this word times the distance times 10. At the new distance of 3000 a value of
    // 0.01 would mean a level of 300, so it has to be pulled down to 100, that is to a word of
    // about 0.0033.
    e[27] = 0.01;
    ASSERT_EQ(cjRegisterLight(i, e.data()), 0);
    typed() = {"250", "30001", "3000"};
    EXPECT_EQ(press(kLightProperties, 4, 1, 1), kLightChanged);
    EXPECT_EQ(messages(), (std::vector<std::string>{"cjedit 32", "cjedit 32"}));
    EXPECT_DOUBLE_EQ(t.referenceDistance, 3000.0);
    EXPECT_EQ(kv::materials::lightLevel(readFigure(t.figures[i])[27], 3000), 100);
    struct Case {
        int32_t pane, field, row, column;
        std::string text;
        int32_t word;
        double want;
    };
    // The cases run in order on one light and build on the distance of 3000 set above: a typed
    // level of 30 is stored as 30 / 3000 / 10 = 0.001. A cone angle is stored as its half, so 30
    // becomes 15 and the clamped 180 becomes 90.
    const Case cases[] = {
        {5, 1, 1, 1, "200", 24, 90.0},                                    // a cone of 200 is clamped to 180
        {5, 1, 1, 1, "30", 24, 15.0},      {5, 2, 1, 1, "40", 25, 40.0},  // exponent
        {1, 3, 1, 1, "50", 19, 0.5},                                      // intensity, diffuse
        {1, 3, 1, 1, "50", 22, 0.5},                                      // and specular
        {2, 1, 3, 1, "1234.5", 3, 1234.5}, {4, 2, 1, 1, "30", 27, 30.0 / 3000 / 10},
    };
    for (const Case& c : cases) {
        messages().clear();
        typed() = {c.text};
        EXPECT_EQ(press(kLightProperties, c.pane, c.field, c.row, c.column), kLightChanged) << c.text;
        EXPECT_DOUBLE_EQ(readFigure(t.figures[i])[c.word], c.want) << c.pane << " " << c.text;
        EXPECT_TRUE(messages().empty()) << c.text;
    }
    messages().clear();
    // Both a number out of range and text that is no number are refused with message 32 and asked
    // again, until 7 is accepted. The exponent is refused when too large, whereas the cone angle
    // above is clamped.
    typed() = {"121", "x", "7"};
    EXPECT_EQ(press(kLightProperties, 5, 2, 1), kLightChanged);
    EXPECT_EQ(messages(), (std::vector<std::string>{"cjedit 32", "cjedit 32"}));
    EXPECT_DOUBLE_EQ(readFigure(t.figures[i])[25], 7.0);
    typed().clear();
    EXPECT_EQ(press(kLightProperties, 5, 2, 1), kLightNothing) << "a cancelled key-in changes nothing";
}

TEST_F(LightWindows, DirectionAnglesRoundTripThroughTheCells)
{
    struct Case {
        double h, v;
    };
    LightTable& t = lightTable();
    t.selected = 0;
    // The third case tests the vertical: std::to_string keeps six decimals, so 90 - 1e-7 is typed
    // as 90.000000. The horizontal angle has no meaning there and must still read back as 0.
    for (const Case c : {Case{30, 45}, Case{-120, 10}, Case{0, 90 - 1e-7}, Case{179, -30}}) {
        typed() = {std::to_string(c.h)};
        ASSERT_EQ(press(kLightProperties, 3, 1, 1), kLightChanged);
        typed() = {std::to_string(c.v)};
        ASSERT_EQ(press(kLightProperties, 3, 1, 2), kLightChanged);
        double h = 0, v = 0;
        kv::materials::lightAngles(t.directions[0], &h, &v);
        EXPECT_NEAR(h, c.h, 1e-6);
        EXPECT_NEAR(v, c.v, 1e-6);
        const auto e = readFigure(t.figures[0]);
        // Words 4 to 6 hold one axis of the light and words 10 to 12 its direction. A changed
        // direction with an old axis would give a product other than 0.
        const double dot = e[4] * e[10] + e[5] * e[11] + e[6] * e[12];
        EXPECT_NEAR(dot, 0.0, 1e-12) << "the axes rebuilt square to the direction";
    }
}

// The steps are the creation of the second light, the merged change of light 0 to 40 and then 60
// per cent, and the change of the other light to 70. Two steps back thus leave both lights in
// place with their old intensity.
TEST_F(LightWindows, ChangesToOneLightMergeIntoOneStepAndAnotherLightStartsANewOne)
{
    LightTable& t = lightTable();
    const int32_t other = add(1, 2);
    t.selected = 0;
    typed() = {"40"};
    press(kLightProperties, 1, 3, 1);
    typed() = {"60"};
    press(kLightProperties, 1, 3, 1);
    t.selected = other;
    typed() = {"70"};
    press(kLightProperties, 1, 3, 1);
    ASSERT_EQ(undo_back(1), 0);
    EXPECT_DOUBLE_EQ(readFigure(t.figures[other])[19], 1.0);
    EXPECT_DOUBLE_EQ(readFigure(t.figures[0])[19], 0.6) << "another light's change was a step of its own";
    ASSERT_EQ(undo_back(1), 0);
    EXPECT_DOUBLE_EQ(readFigure(t.figures[0])[19], 1.0) << "both changes of light 0 undone at once";
    EXPECT_EQ(t.count, 2);
}

TEST_F(LightWindows, DeletingLightThreeOfFiveMovesTheLaterOnesAndUndoBringsItBack)
{
    view3d(1);
    LightTable& t = lightTable();
    // Index 3 gets a kind of its own, 2 among lights of kind 1, so the test can tell a moved entry
    // from one that stayed.
    for (int32_t k = 1; k < 5; ++k) add(k == 3 ? 2 : 1, 1);
    const int32_t oldFour = t.figures[4], oldThree = t.figures[3], gl3 = t.glNumbers[3], gl4 = t.glNumbers[4];
    ASSERT_EQ(t.count, 5);
    // In the selection -1 stands for nothing and -2 for the ambient light; neither can be deleted.
    t.selected = -1;
    kv::materials::deleteSelectedLight();
    t.selected = -2;
    kv::materials::deleteSelectedLight();
    EXPECT_EQ(t.count, 5) << "nothing or the ambient light selected: nothing";
    t.selected = 3;
    kv::materials::deleteSelectedLight();
    ASSERT_EQ(t.count, 4);
    EXPECT_EQ(t.figures[3], oldFour);
    EXPECT_EQ(t.kinds[3], 1);
    EXPECT_EQ(t.states[3], 1);
    // The light that moves down to index 3 brings its own OpenGL number along. Renumbering by
    // index would leave the views showing it under the wrong light.
    EXPECT_EQ(t.glNumbers[3], gl4);
    // After a deletion the selection falls back to the ambient light, so a second delete right
    // away removes nothing.
    EXPECT_EQ(t.selected, -2);
    EXPECT_FALSE(enabledIn(1, gl3 - 1));
    ASSERT_EQ(undo_back(1), 0);
    ASSERT_EQ(t.count, 5);
    EXPECT_EQ(t.figures[3], oldThree);
    EXPECT_EQ(t.kinds[3], 2);
    EXPECT_EQ(t.glNumbers[3], gl3);
    EXPECT_EQ(t.glNumbers[4], gl4);
    EXPECT_TRUE(enabledIn(1, gl3 - 1)) << "lit again";
    EXPECT_EQ(readFigure(t.figures[3]).size(), static_cast<size_t>(kLightWords));
}

// Refusals return 0 and differ by message: 38 without a current window or when the drawing is not
// in slot 1, and 39 for a view that is not three-dimensional.
TEST_F(LightWindows, TheCommandNeedsAThreeDimensionalViewWindow)
{
    int32_t window = 0, event = 0;
    awCurWin = 0;
    EXPECT_EQ(cjeditTwin(&window, &event), 0);
    ASSERT_EQ(open(2, 3, 2, 64, 48), 2);
    kv::view::table().viewOptions[1][1] = 2;
    awCurWin = 2;
    EXPECT_EQ(cjeditTwin(&window, &event), 0);
    // The table is slot 1's: a drawing current in another slot has none.
    b1SlotTable().currentSlot = 2;
    EXPECT_EQ(cjeditTwin(&window, &event), 0);
    b1SlotTable().currentSlot = 1;
    EXPECT_EQ(messages(), (std::vector<std::string>{"cjedit 38", "cjedit 39", "cjedit 38"}));
}

TEST_F(LightWindows, TheSymbolColourIsPutOnTheLightGroupOnce)
{
    int64_t stream[50] = {};
    int32_t words = 0;
    bcGetRecordAttrs(lightTable().group, stream, 50, &words);
    ASSERT_GT(words, 0);
    bool found = false;
    // The attributes lie one behind the other, each a header word followed by as many words as its
    // count says. The walk therefore advances by count + 1; stepping by the count alone would land
    // inside an attribute.
    for (int32_t k = 0; k < words;) {
        const auto* w = reinterpret_cast<const double*>(&stream[k]);
        // Code 74 is the attribute looked for, and its colour, 108, is in the high half of the
        // word after the header.
        if (kv::db::headerCode16(w) == 74) found = kv::db::highInt(&w[1]) == 108;
        k += kv::db::headerCount(w) + 1;
    }
    EXPECT_TRUE(found);
    const int32_t before = words;
    // bcInitLights has already put the colour on the group, so this is the second time. An
    // attribute added instead of replaced would show up as a longer stream.
    bcApplyLightFigureColor();
    bcGetRecordAttrs(lightTable().group, stream, 50, &words);
    EXPECT_EQ(words, before) << "the same colour twice is one attribute";
}

}  // namespace lights_test
