// The texture parameter panel over a scratch window database: the spins
// with their floor and repeat timer, the key-in and its refusals, the fit
// mode's locked sizes, the mapping axis and filter combos, and the
// clipboard paste naming its textures.
#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "forms/defining.h"
#include "forms/fonts.h"
#include "forms/lists.h"
#include "forms/install.h"
#include "forms/opening.h"
#include "hlwa4/database.h"
#include "hlwaz/status.h"
#include "kvimage/pixels.h"
#include "kvui/clipboard.h"
#include "kvui/window.h"
#include "materials/attrsets.h"
#include "materials/matpage.h"
#include "materials/panels.h"
#include "materials/texlib.h"
#include "materials/texmap.h"
#include "materials/texwin.h"
#include "shell/undo.h"
#include "texlib_fixture.h"
#include "window/winops.h"

// Declared by hand with C linkage, so the linker would not notice a difference in the parameters.
// Keep this in step with the definition.
extern "C" int32_t myRegisterClasses(uintptr_t instance, uintptr_t previousInstance, const char* commandLine,
                                     int32_t showCommand, kvui::Hwnd host);

namespace {

using namespace kv::materials;

struct Cell {
    int32_t n = 246, p = 3, f = 3, row = 1, column = 1;
};
// gCell answers where a press landed and gUnder where the mouse is at a timer tick. They are
// separate so that a test can move the mouse off the pressed spin.
Cell gCell, gUnder;
int32_t gControlP = 0, gControlF = 0, gCombo = -1, gTimerId = 2, gHeld = 1;
// Answers for the key-in, taken from the front, one for each time the panel asks. An empty queue
// stands for a cancelled key-in.
std::deque<std::string> gTyped;
// Records of what the panel asked for: message numbers, and 1 or 0 for the repeat timer being
// switched on or off.
std::vector<int32_t> gMessages, gTimer;
int32_t gEdits = 0;

// Two databases are in play: db_ from the base fixture holds the textures, and window_ holds the
// window definitions. Events go through the real panel dispatch, while mouse, keyboard, timer,
// messages and image dialog are replaced through texParamsIo().
class TexParams : public mattest::TexLibrary {
protected:
    void SetUp() override
    {
        mattest::TexLibrary::SetUp();
        // After the scratch window database is made, the drawing's database is selected again, so
        // that texture calls work on db_. The window toolkit is given the other id explicitly.
        window_ = std::make_unique<kvtest::ScratchDatabase>(dir_.file("window"));
        int32_t previous = 0;
        m_a2xvcb(db_->id(), &previous);
        bxSetWindowDatabase(window_->id());
        ASSERT_EQ(myRegisterClasses(1, 0, "", kvui::SW_SHOWNORMAL, nullptr), 1);
        bxInstallToolkitServices();
        ASSERT_EQ(bxDefineFont(1, "12ＭＳ ゴシック", 15), 0);
        // These modules keep state between tests in the same process, such as the fit flag and the
        // paste counter, so they are put back before the panel is defined and opened.
        resetAttrSets();
        bcAttrSetsInit();
        resetToolPanels();
        resetMaterialPage();
        resetTexWindows();
        resetTexParams();
        kvui::resetClipboard();
        definePanel();
        TexParamsIo& io = texParamsIo();
        io.cell = [](int32_t* n, int32_t* p, int32_t* f, int32_t* row, int32_t* column) {
            *n = gCell.n, *p = gCell.p, *f = gCell.f, *row = gCell.row, *column = gCell.column;
        };
        io.cellUnderMouse = [](int32_t* n, int32_t* p, int32_t* f, int32_t* row, int32_t* column) {
            *n = gUnder.n, *p = gUnder.p, *f = gUnder.f, *row = gUnder.row, *column = gUnder.column;
        };
        io.control = [](int32_t* p, int32_t* f) { *p = gControlP, *f = gControlF; };
        io.comboSelection = [](int32_t) { return gCombo; };
        io.keyIn = [](int32_t, const char*, int32_t, char* buffer, int32_t capacity, int32_t* length) {
            // A return of 1 tells the panel that the key-in was cancelled. Text is copied without
            // a closing zero and cut to the capacity, so its length is what counts.
            if (gTyped.empty()) return 1;
            const std::string t = gTyped.front();
            gTyped.pop_front();
            *length = std::min(static_cast<int32_t>(t.size()), capacity);
            std::memcpy(buffer, t.data(), static_cast<size_t>(*length));
            return 0;
        };
        io.timerId = [] { return gTimerId; };
        io.leftHeld = [] { return gHeld; };
        io.timer = [](int32_t on) { gTimer.push_back(on); };
        io.message = [](int32_t number, int32_t) { gMessages.push_back(number); };
        // The dialog's O K on the image as it came.
        io.edit = [](double* image, int32_t, int32_t* count) {
            // The upper half of the first word counts the words after it, so the whole image is
            // one word longer.
            int32_t h[2] = {};
            std::memcpy(h, image, sizeof h);
            *count = h[1] + 1;
            ++gEdits;
            return 0;
        };
        gMessages.clear(), gTimer.clear(), gTyped.clear();
        gCell = gUnder = Cell{};
        gControlP = gControlF = 0, gCombo = -1, gTimerId = 2, gHeld = 1, gEdits = 0;
        // The handler has to be in place and the window defined before bcOpenTexParams, which is
        // why opening comes last.
        setPanelHandler(246, BCZTPT);
        ASSERT_EQ(bcOpenTexParams(), 0);
    }
    void TearDown() override
    {
        // The windows are closed while their database still exists. The toolkit then lets go of
        // the id before the database is destroyed, and db_ is selected again for the base
        // fixture's own teardown.
        for (int32_t n : {243, 244, 246}) bxCloseWindow(n);
        setPanelHandler(246, nullptr);
        resetTexParams();
        resetTexWindows();
        bxSetWindowDatabase(0);
        int32_t previous = 0;
        window_.reset();
        m_a2xvcb(db_->id(), &previous);
        mattest::TexLibrary::TearDown();
    }
    // The panel as the shipped definition lays it out.
    static void definePanel()
    {
        // In pane 3 the value field has 100 / 20 = 5 rows and the spin field 100 / 10 = 10, two
        // spins beside each value. Value k is raised by spin row 2k - 1 and lowered by row 2k; the
        // values are the two sizes, the two offsets and the angle.
        ASSERT_EQ(bxDefineWindow(246, 10, 10, 200, 250), 0);
        ASSERT_EQ(bxSetWindowStyle(246, 3, 0, 1, 0, 0), 0);
        ASSERT_EQ(bxDefinePane(246, 1, 1, 0, 0, 76, 84), 0);
        ASSERT_EQ(bxDefineField(246, 1, 1, 6, 4, 64, 76, 1, 1, 0, 0, 64, 76, 1), 0);
        ASSERT_EQ(bxDefinePane(246, 2, 2, 76, 4, 120, 78), 0);
        for (int32_t f = 1; f <= 3; ++f) ASSERT_EQ(bxDefineControl(246, 2, f, 0, 26 * (f - 1), 120, 22, 3, 1), 0);
        ASSERT_EQ(bxDefinePane(246, 3, 1, 0, 84, 200, 108), 0);
        ASSERT_EQ(bxDefineField(246, 3, 2, 70, 4, 100, 100, 5, 1, 0, 0, 100, 20, 1), 0);
        ASSERT_EQ(bxDefineField(246, 3, 3, 174, 4, 20, 100, 10, 1, 0, 0, 20, 10, 1), 0);
        ASSERT_EQ(bxDefinePane(246, 4, 2, 70, 192, 130, 58), 0);
        for (int32_t f = 1; f <= 2; ++f) ASSERT_EQ(bxDefineControl(246, 4, f, 0, 26 * f - 24, 124, 200, 13, 1), 0);
    }
    static int32_t event(int32_t e, std::vector<int32_t>* out = nullptr)
    {
        // The dispatch counts in words of two int32 halves, so a capacity of 400 needs 800 entries
        // here. A count left at -1 yields an empty output.
        std::vector<int32_t> buffer(800, -7);
        int32_t window = 246, ev = e, count = -1;
        const int32_t r = bcPanelDispatch(&window, &ev, buffer.data(), 400, &count);
        if (out) out->assign(buffer.begin(), buffer.begin() + 2 * std::max(count, 0));
        return r;
    }
    static int32_t press(int32_t p, int32_t f, int32_t row, std::vector<int32_t>* out = nullptr)
    {
        gCell = Cell{246, p, f, row, 1};
        return event(1, out);
    }
    // Reads the current settings first, because the setter takes them all at once; mode, axis and
    // frame go back unchanged.
    static void sizes(double x, double y)
    {
        int32_t mode = 0, axis = 0;
        double frame[12] = {}, sx = 0, sy = 0;
        bcGetTexCoords(&mode, &axis, frame, &sx, &sy);
        bcSetTexCoords(mode, axis, frame, x, y);
    }
    struct Now {
        int32_t axis = 0;
        // The frame holds the origin in 0 to 2, whose first two numbers are the offsets, then the
        // u, v and w directions in three numbers each.
        double frame[12] = {}, sx = 0, sy = 0;
    };
    static Now now()
    {
        Now n;
        int32_t mode = 0;
        bcGetTexCoords(&mode, &n.axis, n.frame, &n.sx, &n.sy);
        return n;
    }
    std::unique_ptr<kvtest::ScratchDatabase> window_;
};

TEST_F(TexParams, SizeSpinsStepByAHundredDownToOneAndRepeatWhileHeld)
{
    struct Case {
        double size;
        int32_t row;
        double after;
    };
    // A step down from 50 would give -50 and stops at 1 instead; from 1 it stays there. The way up
    // is a plain step, 50 to 150, with no rounding to hundreds.
    for (const Case c : {Case{50, 2, 1}, Case{150, 2, 50}, Case{50, 1, 150}, Case{1, 2, 1}}) {
        sizes(c.size, 300);
        press(3, 3, c.row);
        EXPECT_DOUBLE_EQ(now().sx, c.after) << c.size << " row " << c.row;
        EXPECT_DOUBLE_EQ(now().sy, 300);
    }
    // The first press started the 120 ms repeat; a tick over the pressed
    // spin steps again, elsewhere nothing, the button up stops it.
    EXPECT_EQ(gTimer, std::vector<int32_t>{1});
    // Four presses have left a single 1 in gTimer: a press while the repeat is running does not
    // start it again.
    EXPECT_EQ(texRepeatTimer(), 1);
    sizes(500, 300);
    // The last press was on row 2, the spin that lowers the first size, so a tick with the mouse
    // there takes 500 to 400.
    gUnder = gCell;
    EXPECT_EQ(event(18), 0);
    EXPECT_DOUBLE_EQ(now().sx, 400);
    gUnder.row = 3;
    // Leaving the spin merely pauses the repeat. The timer is not stopped, so moving back resumes
    // the steps while the button is down.
    EXPECT_EQ(event(18), 1);
    EXPECT_DOUBLE_EQ(now().sx, 400);
    gTimerId = 1;
    gUnder = gCell;
    EXPECT_EQ(event(18), 1) << "another timer";
    // The release is noticed at the next tick and not by an event of its own; that tick stops the
    // timer and answers 0.
    gTimerId = 2, gHeld = 0;
    EXPECT_EQ(event(18), 0);
    EXPECT_EQ(gTimer, (std::vector<int32_t>{1, 0}));
    EXPECT_EQ(texRepeatTimer(), 0);
    // Offsets step by 100, the angle by one degree.
    press(3, 3, 6);
    EXPECT_DOUBLE_EQ(now().frame[0], -100);
    press(3, 3, 7);
    EXPECT_DOUBLE_EQ(now().frame[1], 100);
    press(3, 3, 9);
    double angle = 0;
    texAxisState(nullptr, &angle);
    EXPECT_DOUBLE_EQ(angle, 1);
    EXPECT_EQ(press(3, 3, 11), 1) << "no eleventh spin";
}

TEST_F(TexParams, AKeyInOutsideTheRangeOrNotANumberIsAskedAgain)
{
    sizes(500, 500);
    // One press takes all three answers. 0 is below the floor of 1 and 12x is not a number to its
    // end, so each brings message 32 and another prompt; 250 is accepted.
    gTyped = {"0", "12x", "250"};
    std::vector<int32_t> out;
    EXPECT_EQ(press(3, 2, 1, &out), 0);
    EXPECT_EQ(gMessages, (std::vector<int32_t>{32, 32}));
    EXPECT_DOUBLE_EQ(now().sx, 250);
    bool coords = false;
    // Walks the records by their headers: two halves for the header and two for each word it
    // counts, so a count of 3 steps 8 entries. A negative count is taken as 0, which keeps the
    // step positive and the loop finite.
    for (size_t i = 0; i + 1 < out.size(); i += 2 + 2 * static_cast<size_t>(std::max(out[i + 1], 0)))
        coords = coords || out[i] == 83;
    EXPECT_TRUE(coords) << "the texture coordinates handed out";
    // Cancelled, or the same value again: nothing changes.
    gTyped = {};
    EXPECT_EQ(press(3, 2, 2), 1);
    gTyped = {"250"};
    EXPECT_EQ(press(3, 2, 1), 1);
    // Row 3 is an offset, which may be negative and large, unlike the sizes with their floor of 1.
    gTyped = {"-1e8"};
    EXPECT_EQ(press(3, 2, 3), 0);
    EXPECT_DOUBLE_EQ(now().frame[0], -1e8);
    // The angle of a free frame is not keyed in.
    setTexAxisState(-1, 0);
    gTyped = {"30"};
    EXPECT_EQ(press(3, 2, 5), 1);
    // The text is still in the queue, so the panel turned the press down without opening the
    // key-in at all.
    EXPECT_EQ(gTyped.size(), 1u);
}

TEST_F(TexParams, InFitModeTheSizesAreLockedWhileOffsetsAndAngleChange)
{
    sizes(500, 500);
    *bcTexFitMode() = 1;
    ASSERT_EQ(bcPanelMode(), 1);
    gTyped = {"700"};
    // Rows 1 to 4 are the spins of both sizes. The locked presses answer 0, like handled ones, so
    // the return value does not tell whether a size changed; the checks below do.
    for (int32_t row : {1, 2, 3, 4}) EXPECT_EQ(press(3, 3, row), 0);
    EXPECT_EQ(press(3, 2, 1), 0);
    EXPECT_EQ(gTyped.size(), 1u) << "no key-in of a size";
    EXPECT_DOUBLE_EQ(now().sx, 500);
    EXPECT_DOUBLE_EQ(now().sy, 500);
    // Rows 5 and 9 raise the first offset by 100 and the angle by one degree, just as outside fit
    // mode.
    press(3, 3, 5);
    press(3, 3, 9);
    EXPECT_DOUBLE_EQ(now().frame[0], 100);
    double angle = 0;
    texAxisState(nullptr, &angle);
    EXPECT_DOUBLE_EQ(angle, 1);
    *bcTexFitMode() = 0;
}

TEST_F(TexParams, TheAxisComboSetsTheBaseFrameTurnedByTheAngleAndTheFilterBothValues)
{
    // u, v and w are the directions expected after the turn, so the rows at 90 degrees have u and
    // v swapped about a fixed w. States 3 and 0 share w (0, 0, 1) yet turn to opposite u, (0, 1,
    // 0) and (0, -1, 0).
    struct Case {
        int32_t state;
        double angle;
        double u[3], v[3], w[3];
        int32_t stored;
    };
    const Case cases[] = {
        {2, 0, {-1, 0, 0}, {0, 0, 1}, {0, 1, 0}, 1},
        {1, 0, {0, 1, 0}, {0, 0, 1}, {1, 0, 0}, 1},
        {3, 90, {0, 1, 0}, {-1, 0, 0}, {0, 0, 1}, 1},
        {0, 90, {0, -1, 0}, {1, 0, 0}, {0, 0, 1}, 0},
    };
    for (const Case& c : cases) {
        // The angle is set before the choice, since choosing an axis builds the frame from the
        // angle held at that moment.
        setTexAxisState(0, c.angle);
        gControlP = 4, gControlF = 2, gCombo = c.state;
        EXPECT_EQ(event(309), 0);
        const Now n = now();
        for (int i = 0; i < 3; ++i) {
            // A small tolerance is needed because the cosine of 90 degrees does not come out as
            // exactly zero in floating point.
            EXPECT_NEAR(n.frame[3 + i], c.u[i], 1e-12) << c.state << " u" << i;
            EXPECT_NEAR(n.frame[6 + i], c.v[i], 1e-12) << c.state << " v" << i;
            EXPECT_NEAR(n.frame[9 + i], c.w[i], 1e-12) << c.state << " w" << i;
        }
        EXPECT_EQ(n.axis, c.stored) << "2 and 3 are stored as 1";
        // The stored axis is 1 for three of the states, so the chosen entry has to be kept apart
        // from it for the combo to show the right line.
        EXPECT_EQ(TexBrowserListSel(), c.state);
    }
    gControlF = 1, gCombo = 1;
    EXPECT_EQ(event(309), 0);
    int32_t a = -1, b = -1;
    // The filter combo is a single choice that fills two parameters, so both must read 1 after it.
    bcGetTexParams(&a, &b);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 1);
}

TEST_F(TexParams, PastedBitmapsAreNamedTexOneTexTwoPastATakenName)
{
    gControlP = 2, gControlF = 2;
    EXPECT_EQ(event(301), 1);
    EXPECT_EQ(gMessages, std::vector<int32_t>{2901}) << "no bitmap";
    kvimage::Bytes dib = kvimage::newDib(6, 4, 24);
    kvui::Hwnd top = nullptr;
    bxWindowHandle(246, &top);
    // The clipboard data is put under the panel's own window, and the same bitmap serves all the
    // pastes that follow.
    ASSERT_TRUE(kvui::putClipboardData(top, kvui::CF_DIB, dib.data(), dib.size()));
    std::vector<int32_t> out;
    EXPECT_EQ(event(301, &out), 0);
    const int32_t one = find("tex1");
    ASSERT_GT(one, 0);
    int32_t id = 0;
    bcGetTextureId(&id);
    EXPECT_EQ(id, one) << "the paste is current";
    ASSERT_GE(out.size(), 2u);
    EXPECT_EQ(out[0], 72) << "the fill record first";
    EXPECT_EQ(event(301), 0);
    EXPECT_GT(find("tex2"), 0);
    // One step back removes the second texture and leaves tex1, which the next part needs as a
    // name already taken.
    EXPECT_EQ(undo_back(1), 0);
    EXPECT_EQ(find("tex2"), 0) << "one undo step a paste";

    // With tex1 in the library before the first paste, it is tex2.
    resetTexParams();
    // resetTexParams also drops the replaced functions, so the two that a paste needs are
    // installed again.
    texParamsIo().edit = [](double* image, int32_t, int32_t* count) {
        int32_t h[2] = {};
        std::memcpy(h, image, sizeof h);
        *count = h[1] + 1;
        return 0;
    };
    texParamsIo().control = [](int32_t* p, int32_t* f) { *p = 2, *f = 2; };
    const int32_t before = find("tex2");
    EXPECT_EQ(before, 0);
    EXPECT_EQ(event(301), 0);
    EXPECT_GT(find("tex2"), 0);
    // The restarted numbering tries tex1, finds it taken and settles on tex2, the first free name,
    // without using up another number.
    EXPECT_EQ(find("tex3"), 0);
}

TEST_F(TexParams, TheListButtonOpensAndClosesTheBrowserAndNamesItsWay)
{
    // The browser's window must be defined before the button can open it; the panel's own
    // definition covers window 246 alone.
    ASSERT_EQ(bxDefineWindow(244, 10, 300, 210, 160), 0);
    ASSERT_EQ(bxSetWindowStyle(244, 3, 0, 1, 0, 0), 0);
    auto caption = [] {
        kvui::Hwnd h = nullptr;
        bxControlHandle(246, 2, 3, &h);
        // The length returned ends the text, and a negative one is taken as 0, giving an empty
        // caption that fails the comparison instead of a huge string size.
        char b[32] = {};
        int32_t n = 0;
        ajwGetWindowTextN(h, b, sizeof b, &n);
        return std::string(b, static_cast<size_t>(std::max(n, 0)));
    };
    EXPECT_EQ(caption(), "一覧 >>");
    gControlP = 2, gControlF = 3;
    EXPECT_EQ(event(301), 0);
    int32_t open = 0;
    bxWindowOpenState(244, &open);
    EXPECT_EQ(open, 1);
    EXPECT_EQ(caption(), "<< 一覧");
    // The same event closes the window again: the button acts on whether the browser is open, and
    // its caption shows what the next press will do.
    EXPECT_EQ(event(301), 0);
    bxWindowOpenState(244, &open);
    EXPECT_EQ(open, 0);
    EXPECT_EQ(caption(), "一覧 >>");
}

}  // namespace
