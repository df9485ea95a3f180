// The walk-through panel over scripted events, a fake toolkit and fakes of
// the frame display and the video output.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "forms/messages.h"
#include "kvtest/tempdir.h"
#include "kvtest/viewevents.h"
#include "kvtest/viewwindow.h"
#include "output/api.h"
#include "shell/api.h"
#include "view/hooks.h"
#include "view/movedialog.h"
#include "view/toolkithooks.h"
#include "view/walkpanel.h"

namespace walkpanel_test {

// Each test pushes its whole script here before it runs the panel, because the panel reads the
// queue inside one awmvsc call and returns when it is closed or the script has run out.
auto& gEvents = kvtest::ScriptedEvents::queue;

// What the fakes record and the answers they hand out. The hooks are lambdas without captures, so
// this state has to live at namespace scope. Assigning Spy{} between two runs in one test clears
// the records and also the prepared answers, so answers are set after it.
struct Spy {
    std::vector<double> shown;  // eye x of each frame shown
    // Frame count, first position and current position as last drawn: 20 frames standing on the
    // last one give {20, 0, 19}. The -1 values mean that no slider was drawn.
    std::array<int32_t, 3> slider{-1, -1, -1};
    std::map<int32_t, std::string> text;  // the edits by pane
    std::vector<int32_t> errors;
    std::vector<int32_t> panesOpened, panesClosed;
    int32_t focus = 0;
    std::vector<int32_t> selected;  // the edits focused with their text selected
    // walkPause counts its calls from 1 and asks for a stop on call number stopAt. The count does
    // not reach -1, so by default playing is not interrupted.
    int32_t pauses = 0, stopAt = -1;
    // An empty queue cancels too, so a test that expects no dialog needs no entry.
    std::deque<std::string> dialog;  // answers; "" cancels
    std::vector<std::array<int32_t, 5>> avi;  // frames, first, last, scale, rate
    // -100 means that the test set no result; the video fake then answers first - 1.
    int32_t aviResult = -100;
    // The position the slider fake reports for a drag. It is one value for the whole run, so a
    // script can drag to one position only.
    int32_t trackTo = 0;
    // Pane and text for each Enter event, taken in order by the editFocusPane fake.
    std::deque<std::pair<int32_t, std::string>> typed;
};
Spy spy;

// A press on a cell of the panel: pane, field, column.
kvtest::ScriptedEvent press(int32_t pane, int32_t field, int32_t column)
{
    // Packs the cell into one number with the row fixed at 1, and panelEventCell below unpacks it:
    // press(1, 2, 3) gives 213, read back as field 2, row 1, column 3. The column must stay below
    // 10 or it would run into the row digit.
    return {207, 1, pane, field * 100 + 10 + column};
}

// Builds the bytes of a walk-through file. Frame k is a camera record whose first value is k * 10,
// so the value 30 in spy.shown identifies frame 3. With light set, a second kind of record of 29
// values follows the first camera.
std::string records(int32_t count, bool light = false)
{
    std::string b;
    // The code and the value count are two 32-bit integers, low byte first, which together fill
    // the eight bytes of one double. A camera record thus takes 1 + 6 slots, or 56 bytes.
    const auto word = [&](int32_t code, int32_t n) {
        for (int32_t v : {code, n})
            for (int k = 0; k < 4; ++k) b += static_cast<char>((static_cast<uint32_t>(v) >> (8 * k)) & 0xff);
    };
    const auto value = [&](double d) {
        char c[8];
        std::memcpy(c, &d, 8);
        b.append(c, 8);
    };
    for (int32_t k = 0; k < count; ++k) {
        word(52, 6);
        for (double d : {k * 10.0, 0.0, 0.0, 0.0, 100.0, 0.0}) value(d);
        if (light && k == 0) {
            word(111, 29);
            for (int i = 0; i < 29; ++i) value(i);
        }
    }
    return b;
}

class WalkPanel : public kvtest::ViewWindows {
protected:
    // Puts the panel's globals back to their defaults, points the work file into the test's own
    // folder and installs the fakes before the window is made. Nothing here opens the panel; the
    // tests do that through run or runOn.
    void SetUp() override
    {
        ViewWindows::SetUp();
        kvtest::ScriptedEvents::reset();
        spy = Spy{};
        awWalkReset();
        // A static copy of the folder name, because the configValue fake below cannot capture the
        // fixture.
        gDir = dir.path().string();
        std::snprintf(walkWorkFile, sizeof walkWorkFile, "%s", dir.file("work.tmp").c_str());
        ViewServices s{};
        kv::view::WalkPanelHooks walk{};
        kv::view::PanelHooks panels{};
        kvtest::ScriptedEvents::install(s);
        // Reads the event handed out last, so it has to be asked before the next event is taken
        // from the queue.
        panels.panelEventCell = [](int32_t* sub, int32_t* pane, int32_t* field, int32_t* row, int32_t* column) {
            const auto& e = kvtest::ScriptedEvents::last;
            *sub = e.source, *pane = e.x, *field = e.y / 100, *row = e.y / 10 % 10, *column = e.y % 10;
        };
        walk.walkPanelOpen = [](int32_t, int32_t) -> int32_t { return 0; };
        panels.panelShow = [](int32_t) -> int32_t { return 0; };
        walk.walkPaneOpen = [](int32_t pane) -> int32_t {
            spy.panesOpened.push_back(pane);
            return 0;
        };
        walk.walkPaneClose = [](int32_t pane) { spy.panesClosed.push_back(pane); };
        walk.walkSlider = [](const int32_t* r) { spy.slider = {r[0], r[1], r[2]}; };
        // Changes the position alone and records the slider here as well, since the panel need not
        // draw it again after a drag.
        walk.walkSliderTrack = [](int32_t, int32_t, int32_t* r) -> int32_t {
            r[2] = spy.trackTo;  // the toolkit repaints the slider itself
            spy.slider = {r[0], r[1], r[2]};
            return 0;
        };
        // The panel's edits are the dialogs' controls of its sub-window.
        kv::view::DialogHooks edits{};
        edits.editSetText = [](int32_t sub, int32_t pane, const char* text, int32_t length, int32_t) {
            if (sub == kv::view::kWalkPanelSub) spy.text[pane].assign(text, length);
        };
        edits.editGetText = [](int32_t sub, int32_t pane, char* out, int32_t capacity, int32_t* length) -> int32_t {
            // One byte of the capacity is kept for the closing zero written below.
            const std::string t = sub == kv::view::kWalkPanelSub ? spy.text[pane] : std::string();
            *length = static_cast<int32_t>(std::min<size_t>(t.size(), capacity - 1));
            std::memcpy(out, t.data(), *length);
            out[*length] = '\0';
            return 0;
        };
        edits.editSelect = [](int32_t sub, int32_t pane) {
            if (sub != kv::view::kWalkPanelSub) return;
            spy.focus = pane;
            spy.selected.push_back(pane);
        };
        // Asking for the focused pane is the moment at which typed text arrives. Each call takes
        // one entry while any are left, so the panel has to ask once per Enter event; a second
        // question would bring in the text of the next Enter too early.
        edits.editFocusPane = [](int32_t sub) -> int32_t {
            if (sub != kv::view::kWalkPanelSub) return 0;
            // Enter in an edit: the text typed comes with it.
            if (!spy.typed.empty()) {
                spy.focus = spy.typed.front().first;
                spy.text[spy.focus] = spy.typed.front().second;
                spy.typed.pop_front();
            }
            return spy.focus;
        };
        kv::view::setDialogHooks(&edits);
        walk.walkPause = [](int32_t) -> int32_t { return ++spy.pauses == spy.stopAt ? 1 : 0; };
        azmSetErrorSink([](const char*, int32_t code, int32_t) { spy.errors.push_back(code); });
        // Answers 1 for a cancel and 0 with a path. An empty entry is removed as it is used, so
        // the next dialog gets the next answer. The path is copied without a closing zero; its end
        // is given by length.
        s.walkFileDialog = [](int32_t, const char*, const char*, char* path, int32_t capacity,
                              int32_t* length) -> int32_t {
            if (spy.dialog.empty() || spy.dialog.front().empty()) {
                if (!spy.dialog.empty()) spy.dialog.pop_front();
                return 1;
            }
            const std::string p = spy.dialog.front();
            spy.dialog.pop_front();
            *length = static_cast<int32_t>(std::min<size_t>(p.size(), capacity));
            std::memcpy(path, p.data(), *length);
            return 0;
        };
        awSetViewServices(&s);
        kv::view::setWalkPanelHooks(&walk);
        kv::view::setPanelHooks(&panels);
        // Starts from the output module's own table and replaces two entries, so the other entries
        // stay as that module supplies them.
        OutputApi o = kv::output::api();
        // The first four bytes at words[first] hold the record code and the next slot holds the
        // eye x. The two expectations check that a frame arrives as one camera record, without the
        // light record stored beside it.
        o.awmvShowRecords = [](int32_t, int32_t first, int32_t end, const double* words) {
            // The camera record of the frame alone.
            int32_t code = 0;
            std::memcpy(&code, &words[first], 4);
            EXPECT_EQ(end - first, 1);
            EXPECT_EQ(code, 52);
            spy.shown.push_back(words[first + 1]);
        };
        // Records the request and returns the frame reached. Without a prepared result that is the
        // one before first, which stands for an output cancelled before any frame was written.
        o.awmvavi = [](int32_t, int32_t frames, int32_t first, int32_t last, const int32_t*, const double*,
                       int32_t scale, int32_t rate) {
            spy.avi.push_back({frames, first, last, scale, rate});
            return spy.aviResult == -100 ? first - 1 : spy.aviResult;
        };
        kv::lateTable<OutputApi>().install(&o);
        ShellApi shell = kv::shell::api();
        // Gives the test folder, with a closing slash, for whatever key is asked, so folders taken
        // from the settings lead into the temporary directory.
        shell.configValue = [](const char*, int32_t, char* out, int32_t capacity, int32_t* length) -> int32_t {
            const std::string folder = gDir + "/";
            *length = std::min(static_cast<int32_t>(folder.size()), capacity);
            std::memcpy(out, folder.data(), static_cast<size_t>(*length));
            return 0;
        };
        kv::lateTable<ShellApi>().install(&shell);
        ASSERT_EQ(fake(1, 3, 5, 600, 400), 1);
    }
    // The work file name is global, so it is emptied before the temporary directory goes away with
    // the fixture; the next SetUp fills it again.
    void TearDown() override
    {
        walkWorkFile[0] = '\0';
        awWalkReset();
        kv::lateTable<ShellApi>().install(nullptr);
        ViewWindows::TearDown();
    }
    // Runs the panel on the work file itself.
    int32_t run(const std::string& content)
    {
        kvtest::writeFile(walkWorkFile, content);
        return runOn(walkWorkFile);
    }
    int32_t runOn(const std::string& name)
    {
        // Cleared first, so that values from an earlier run cannot satisfy the checks on how the
        // panel closed.
        source = event = 0;
        return awmvsc(1, name.c_str(), static_cast<int32_t>(name.size()), &source, &event);
    }
    // Enter in the edit of a pane with a text.
    static void type(int32_t pane, const std::string& text)
    {
        // The text and its Enter event go into two queues that are matched by order alone. Presses
        // may stand between them, but each event 300 needs its own text.
        spy.typed.emplace_back(pane, text);
        gEvents.push_back({207, 300});
    }
    static inline std::string gDir;
    kvtest::TempDir dir;
    int32_t source = 0, event = 0;
};

// With one frame the position is both first and last, so neither direction has a frame to show and
// the slider reads count 1, position 0. The script then runs out, which the caller sees as source
// 0, event 999.
TEST_F(WalkPanel, OneFramePlaysNothingForwardAndShowsNoThumb)
{
    gEvents.push_back(press(1, 1, 5));  // XPLAY from 0
    gEvents.push_back(press(1, 1, 3));  // XPLAYR at 0
    EXPECT_EQ(run(records(1)), 0);
    EXPECT_TRUE(spy.shown.empty());
    EXPECT_EQ(spy.slider, (std::array<int32_t, 3>{1, 0, 0}));
    EXPECT_TRUE(spy.errors.empty());  // the work file itself: nothing copied
    EXPECT_EQ(source, 0);
    EXPECT_EQ(event, 999);
}

// Playing starts with the neighbour of the current frame: from frame 4 backwards the first one
// shown is 3. XSTART shows frame 0 again although it is already the current one, hence the two
// zeros in the list.
TEST_F(WalkPanel, PlayButtonsAndSlider)
{
    gEvents.push_back(press(1, 1, 6));  // XEND: frame 4
    gEvents.push_back(press(1, 1, 5));  // XPLAY at the end: nothing
    gEvents.push_back(press(1, 1, 3));  // XPLAYR: 3, 2, 1, 0
    gEvents.push_back(press(1, 1, 2));  // XSTART: 0
    gEvents.push_back(press(2, 1, 1));  // slider to 2
    spy.trackTo = 2;
    EXPECT_EQ(run(records(5)), 0);
    EXPECT_EQ(spy.shown, (std::vector<double>{40, 30, 20, 10, 0, 0, 20}));
    EXPECT_EQ(spy.slider[2], 2);
}

// Repeat shows the frame it starts on, unlike XPLAY, and goes round after the last. One pause
// follows each frame, so the stop at pause 12 comes after 5 + 5 + 2 frames and leaves the slider
// at 1.
TEST_F(WalkPanel, RepeatRunsUntilStop)
{
    gEvents.push_back(press(1, 1, 1));
    spy.stopAt = 12;
    EXPECT_EQ(run(records(5)), 0);
    EXPECT_EQ(spy.shown, (std::vector<double>{0, 10, 20, 30, 40, 0, 10, 20, 30, 40, 0, 10}));
    EXPECT_EQ(spy.slider[2], 1);
}

// A walk-through that holds more than camera records is not resampled: the count of 50 asked for
// beforehand is dropped to 0 and the three stored frames play as they are.
TEST_F(WalkPanel, OtherRecordsPlayAsStored)
{
    awWalkFrameCount = 50;
    gEvents.push_back(press(1, 1, 5));
    EXPECT_EQ(run(records(3, true)), 0);
    EXPECT_EQ(awWalkFrameCount, 0);
    EXPECT_EQ(spy.shown, (std::vector<double>{10, 20}));
}

// Pane 4 is the frame count, 3 the delay and 7 the frames per second. Numbers out of range are
// brought to the nearest limit, and a negative count loses its sign. Text that is no number, or a
// rate of 0, is refused with error 32, leaves the value alone and selects the edit again.
TEST_F(WalkPanel, FieldsKeepTheirRanges)
{
    struct Case {
        int32_t pane;
        const char* text;
        int32_t frameCount, delay;
        double fps;
        const char* shown;
        bool refused;
    };
    const Case cases[] = {
        {4, "1", 2, 0, 24.0, "2", false},
        {4, "-300", 300, 0, 24.0, "300", false},
        {4, "250000", 100000, 0, 24.0, "100000", false},
        {4, "12a", 0, 0, 24.0, "12a", true},
        {3, "20000", 0, 10000, 24.0, "10000", false},
        {3, "-5", 0, 0, 24.0, "0", false},
        {7, "0", 0, 0, 24.0, "24.00", true},
        {7, "12.5", 0, 0, 12.5, "12.50", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The values are global and outlive a run, so without this a case would start from the
        // result of the one before it.
        awWalkReset();
        spy.errors.clear();
        spy.selected.clear();
        // The rate's edit belongs to the video panel, which has to be open before anything is
        // typed there.
        if (c.pane == 7) gEvents.push_back(press(1, 2, 1));  // the video panel
        type(c.pane, c.text);
        EXPECT_EQ(run(records(4)), 0);
        EXPECT_EQ(awWalkFrameCount, c.frameCount);
        EXPECT_EQ(awWalkDelay, c.delay);
        EXPECT_EQ(awWalkFps, c.fps);
        EXPECT_EQ(spy.text[c.pane], c.shown);
        EXPECT_EQ(spy.errors, c.refused ? std::vector<int32_t>{32} : std::vector<int32_t>{});
        if (c.refused) {
            EXPECT_EQ(spy.focus, c.pane);
        }
        EXPECT_EQ(spy.selected, c.refused ? std::vector<int32_t>{c.pane} : std::vector<int32_t>{});
    }
}

// Five stored frames spread over 20 must still end on the last stored eye, 40. The value is
// interpolated, so it is compared with a tolerance.
TEST_F(WalkPanel, ResampledFramesFollowTheFrameCount)
{
    type(4, "20");
    gEvents.push_back(press(1, 1, 6));
    EXPECT_EQ(run(records(5)), 0);
    EXPECT_EQ(spy.slider, (std::array<int32_t, 3>{20, 0, 19}));
    ASSERT_EQ(spy.shown.size(), 1u);
    EXPECT_NEAR(spy.shown[0], 40, 1e-9);
}

// Seconds are rounded up: at 24 per second frame 1 counts as 1 second, and frame 239 (9.96) as 10
// with nothing remaining.
TEST_F(WalkPanel, SecondsOfTheVideoPanel)
{
    awWalkTotalFrames = 240;
    int32_t total = 0, elapsed = 0, remaining = 0;
    awWalkSeconds(120, &total, &elapsed, &remaining);
    EXPECT_EQ((std::array<int32_t, 3>{total, elapsed, remaining}), (std::array<int32_t, 3>{10, 5, 5}));
    awWalkSeconds(0, &total, &elapsed, &remaining);
    EXPECT_EQ((std::array<int32_t, 3>{total, elapsed, remaining}), (std::array<int32_t, 3>{10, 0, 10}));
    awWalkSeconds(239, &total, &elapsed, &remaining);
    EXPECT_EQ((std::array<int32_t, 3>{total, elapsed, remaining}), (std::array<int32_t, 3>{10, 10, 0}));
    awWalkSeconds(1, &total, &elapsed, &remaining);
    EXPECT_EQ(elapsed, 1);

    // 240 frames at 24 per second, at frame 120: 10 seconds typed as elapsed.
    awWalkTotalFrames = 0;
    // Typing 10 over the 5 elapsed seconds stretches the whole walk-through by 10 / 5: 240 frames
    // become 480 and position 120 becomes 240, which leaves 10 seconds remaining as well.
    awWalkFrameCount = 240;
    gEvents.push_back(press(1, 2, 1));  // XFSAVE2
    gEvents.push_back(press(2, 1, 1));  // slider to 120
    spy.trackTo = 120;
    type(6, "10");
    EXPECT_EQ(run(records(10)), 0);
    EXPECT_EQ(awWalkFrameCount, 480);
    EXPECT_EQ(awWalkTotalFrames, 480);
    EXPECT_EQ(spy.slider, (std::array<int32_t, 3>{480, 0, 240}));
    EXPECT_EQ(spy.text[8], "  10");
    EXPECT_EQ(spy.text[6], "  10");
    EXPECT_EQ(spy.panesOpened, (std::vector<int32_t>{1, 2, 3, 4, 5, 6, 7, 8}));
}

// A new time is applied by stretching the frames, and no factor turns 0 seconds into 5. This holds
// for the elapsed time at the start and for the remaining time at the end, so both give error 32
// and keep the count.
TEST_F(WalkPanel, SecondsWhereTheyCannotApplyAreRefused)
{
    awWalkFrameCount = 240;
    gEvents.push_back(press(1, 2, 1));
    type(6, "5");  // elapsed at position 0
    gEvents.push_back(press(5, 1, 6));  // XEND
    type(8, "5");  // remaining at the last frame
    type(8, "0");  // nothing remains there: accepted without effect
    EXPECT_EQ(run(records(10)), 0);
    EXPECT_EQ(spy.errors, (std::vector<int32_t>{32, 32}));
    EXPECT_EQ(awWalkFrameCount, 240);
}

// The rate goes out as a fraction, rate over scale: 0.5 becomes 1 / 2 and 24 becomes 24 / 1.
// Output starts at frame 1, the one after the current position. The value returned becomes the new
// position, 0 after the cancel and 5 after the full output.
TEST_F(WalkPanel, VideoOutputAndItsCancel)
{
    awWalkFps = 0.5;
    gEvents.push_back(press(1, 2, 1));  // video panel
    gEvents.push_back(press(5, 1, 5));  // XRECPLAY: cancelled dialog
    EXPECT_EQ(run(records(6)), 0);
    ASSERT_EQ(spy.avi.size(), 1u);
    EXPECT_EQ(spy.avi[0], (std::array<int32_t, 5>{6, 1, 5, 2, 1}));
    // Back in the player.
    EXPECT_EQ(spy.panesOpened, (std::vector<int32_t>{1, 2, 3, 4, 5, 6, 7, 8, 1, 3, 4}));
    EXPECT_EQ(spy.slider[2], 0);

    spy = Spy{};
    awWalkFps = 24.0;
    spy.aviResult = 5;
    gEvents.push_back(press(1, 2, 1));
    gEvents.push_back(press(5, 1, 5));
    gEvents.push_back({207, 15});  // the close box in the player closes the panel
    // Stays unread if the close box ended the panel; were it read, a frame could appear in
    // spy.shown.
    gEvents.push_back(press(1, 1, 5));
    EXPECT_EQ(run(records(6)), 0);
    EXPECT_EQ(spy.avi[0], (std::array<int32_t, 5>{6, 1, 5, 1, 24}));
    EXPECT_EQ(spy.slider[2], 5);
    EXPECT_TRUE(spy.shown.empty());
}

// Saving replaces the old contents completely. A failed load is followed by XEND, which still
// shows frame 2 of the old walk-through (20), while after a good load of seven frames it shows 60.
TEST_F(WalkPanel, SaveAndLoadCopyWholeFiles)
{
    const std::string target = dir.file("saved.avb");
    kvtest::writeFile(target, "old contents");
    spy.dialog = {target};
    gEvents.push_back(press(1, 2, 3));  // XFSAVE
    const std::string walk = records(3);
    EXPECT_EQ(run(walk), 0);
    EXPECT_EQ(kvtest::readFile(target), walk);
    EXPECT_TRUE(spy.errors.empty());

    // A load from a file that cannot be read: 10041, the work file intact.
    spy = Spy{};
    spy.dialog = {dir.file("missing.avb")};
    gEvents.push_back(press(1, 2, 2));
    gEvents.push_back(press(1, 1, 6));
    EXPECT_EQ(run(walk), 0);
    EXPECT_EQ(spy.errors, (std::vector<int32_t>{10041}));
    EXPECT_EQ(kvtest::readFile(walkWorkFile), walk);
    EXPECT_EQ(spy.shown, (std::vector<double>{20}));

    // A load that works: the panel shows the loaded walk-through.
    spy = Spy{};
    const std::string other = dir.file("other.avb");
    kvtest::writeFile(other, records(7));
    spy.dialog = {other};
    gEvents.push_back(press(1, 2, 2));
    gEvents.push_back(press(1, 1, 6));
    EXPECT_EQ(run(walk), 0);
    EXPECT_EQ(kvtest::readFile(walkWorkFile), records(7));
    EXPECT_EQ(spy.shown, (std::vector<double>{60}));
    // No temporary copies left beside the files.
    int32_t files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) files += entry.is_regular_file();
    // work.tmp, saved.avb and other.avb; missing.avb was not created by the failed load.
    EXPECT_EQ(files, 3);
}

// The work file first holds nine frames. XEND showing 10 proves that the panel plays the two
// frames of the named file, and not what was there before.
TEST_F(WalkPanel, OpeningCopiesTheNamedFile)
{
    const std::string named = dir.file("named.avb");
    kvtest::writeFile(named, records(2));
    kvtest::writeFile(walkWorkFile, records(9));
    gEvents.push_back(press(1, 1, 6));
    EXPECT_EQ(runOn(named), 0);
    EXPECT_EQ(spy.shown, (std::vector<double>{10}));
    EXPECT_EQ(kvtest::readFile(walkWorkFile), records(2));
}

// The closing event is handed back to the caller, with Esc reported as event 3. The press queued
// after it must stay unread, so no frame is shown, and the queue is emptied by hand before the
// next case.
TEST_F(WalkPanel, ClosingEvents)
{
    struct Case {
        kvtest::ScriptedEvent event;
        int32_t source, code;
    };
    const Case cases[] = {
        {{207, 3}, 207, 3},
        {{207, 30, 0, 0, 27}, 207, 3},  // Esc
        {{151, 1}, 151, 1},             // another sub-window's press is the caller's
        {{207, 15}, 207, 15},
    };
    for (const Case& c : cases) {
        gEvents.push_back({401, 10});  // a move in view window 1: ignored
        gEvents.push_back({151, 10}); // another sub-window's move: ignored
        gEvents.push_back(c.event);
        gEvents.push_back(press(1, 1, 6));
        EXPECT_EQ(run(records(3)), 0);
        EXPECT_EQ(source, c.source);
        EXPECT_EQ(event, c.code);
        EXPECT_TRUE(spy.shown.empty());
        gEvents.clear();
    }
    // A walk-through that cannot be read: 1, nothing left open.
    walkWorkFile[0] = '\0';
    EXPECT_EQ(awmvsc(1, "", 0, &source, &event), 1);
}

}  // namespace walkpanel_test
