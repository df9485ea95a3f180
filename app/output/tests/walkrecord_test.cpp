// Walk-throughs recorded from headless view windows: the frames captured in
// playing order, the stop press, the remaining-time estimate on a fixed
// clock, the cancels and refusals; and the schedule's video entries.
#include "output/walkrecord.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "forms/install.h"
#include "forms/opening.h"
#include "forms/plainfigures.h"
#include "forms/services.h"
#include "kvsys/clock.h"
#include "kvsys/filefault.h"
#include "kvtest/scratchdb.h"
#include "kvtest/tempdir.h"
#include "kvtest/viewwindow.h"
#include "output/avi.h"
#include "shell/dialogs.h"
#include "view/glbind.h"
#include "view/transform.h"
#include "window/services.h"

namespace walkrecord_test {

namespace fs = std::filesystem;
using kv::output::AviCodec;
using kv::output::AviInfo;
using kv::output::AviStatus;
using Bytes = std::vector<uint8_t>;

// Reads the file as raw bytes; text mode could alter line-end bytes on Windows. A file that cannot
// be opened gives an empty vector, so callers see a size of 0 and not an error.
Bytes slurp(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

// The walk-through: frame k is the one word k (its records are never read).
struct Walk {
    // Walk(8) has nine index entries, 0 to 8, and nine zero words. Frame k runs from entry k to
    // entry k + 1, so the extra entry closes the last frame, and frames 0 to 7 can be played.
    explicit Walk(int32_t frames) : words(static_cast<size_t>(frames) + 1, 0.0)
    {
        for (int32_t k = 0; k <= frames; ++k) index.push_back(k);
    }
    std::vector<int32_t> index;
    std::vector<double> words;
};

// Drives awmvavi with each outside part replaced: the file dialog, the codec choice, the clock and
// the services that show a frame, ask for a stop and report progress. Each frame is shown as one
// flat colour that encodes its number. Reading the finished file back therefore proves which
// frames were captured and in what order.
class WalkRecord : public kvtest::ViewWindows {
protected:
    void SetUp() override
    {
        kvtest::ViewWindows::SetUp();
        // Comes before the entries are assigned below, so they are laid over a known table and not
        // over whatever an earlier test left.
        kv::output::resetWalkRecordServices();
        // Uncompressed frames keep the exact pixel bytes, which framesOf needs to recover the
        // frame numbers.
        kv::output::setAviCodecChooser([](kvui::Hwnd, AviCodec* c) {
            *c = AviCodec::uncompressed;
            return true;
        });
        // The clock stands still, so no time passes during a recording unless a test moves it. The
        // estimate, which waits for elapsed time, therefore stays away by default.
        kvsys::setClockOverride(kvsys::ClockOverride{1800000000, 0, 0});
        answer = (dir.path() / "walk.avi").string();
        dialogs = 0;
        // Answers every dialog from the members answer and cancel, which a test can change between
        // calls. The request itself is checked too: it must be for saving and of kind 17.
        previous = setFileDialogBackend([this](const FileDialogRequest& r) {
            ++dialogs;
            EXPECT_TRUE(r.save);
            EXPECT_EQ(r.kind, 17);
            FileDialogAnswer a;
            a.chosen = !cancel;
            a.result = answer;
            return a;
        });
        // The entries capture this and write to the fixture's members, so they must be taken out
        // again before the fixture is destroyed.
        auto& s = kv::output::walkRecordServices();
        // Each frame shown paints its number into the window's back buffer.
        s.show = [this](int32_t n, int32_t first, int32_t, const double*) {
            // Since the index holds the frame's own number, the first word of the range is the
            // frame number.
            shown.push_back(first);
            awSelectGL(n, 0);
            // Frame k gets the red level k * 20 + 10, so frame 5 gives 110. The 10 puts the level
            // in the middle of its band of 20, and a small rounding in the frame buffer does not
            // change the number read back. Frame 12 at 250 is the last that fits, as higher ones
            // are clamped to 255 and would read as 12.
            const float v = static_cast<float>(first * 20 + 10) / 255.0f;
            glClearColor(v, 0.5f, 1.0f - v, 1.0f);
            glClear(GL_COLOR_BUFFER_BIT);
            // Waits until the colour has really reached the buffer before the recorder goes on to
            // read it.
            glFinish();
            // Called after the frame was added to shown, so a hook that looks at shown.size()
            // counts the current frame as well.
            if (onShow) onShow(first);
        };
        // True only while exactly stopAt frames have been shown. With the default of -1 no stop is
        // ever reported.
        s.stopPressed = [this] { return stopAt >= 0 && shown.size() == static_cast<size_t>(stopAt); };
        // The length is passed along, so the text is taken by its count of bytes and need not end
        // in a zero.
        s.drawEstimate = [this](const char* text, int32_t length) { estimates.emplace_back(text, length); };
        s.slider = [this](int32_t frames, int32_t position) { slider.push_back({frames, position}); };
        s.message = [this](const char* text) { messages.emplace_back(text); };
    }
    // Undoes everything that holds for the whole process. The dialog backend and the service
    // entries capture this fixture, so leaving them in place would let a later test call into a
    // destroyed object.
    void TearDown() override
    {
        setFileDialogBackend(previous);
        kv::output::resetWalkRecordServices();
        kv::output::setAviCodecChooser(nullptr);
        kvsys::setClockOverride(std::nullopt);
        // A fault set by a test would otherwise go on refusing file writes in the tests after it.
        kvsys::clearFileFault();
        // Closes a schedule video that a test left open by returning early. A close with nothing
        // open does no harm, which the schedule's own test relies on as well.
        b1VideoClose();
        kvtest::ViewWindows::TearDown();
    }
    // The stamped number of each recorded frame, read back from the file.
    std::vector<int32_t> framesOf(const std::string& path, AviInfo* info)
    {
        const Bytes b = slurp(path);
        std::vector<int32_t> out;
        // A file that cannot be read gives an empty list, and a frame that cannot be unpacked ends
        // the list there. Both show up as a mismatch in the caller's comparison.
        if (kv::output::readAvi(b.data(), b.size(), info) != AviStatus::ok) return out;
        for (size_t i = 0; i < info->frames.size(); ++i) {
            Bytes dib;
            if (kv::output::aviFrameDib(*info, b.data(), b.size(), i, &dib) != AviStatus::ok) break;
            // The pixels follow the 40-byte header in the order blue, green, red, so red is byte
            // 42. Level 110 divided by 20 gives 5, the integer division dropping the added 10.
            out.push_back(dib[40 + 2] / 20);  // red of the first pixel: number * 20 + 10
        }
        return out;
    }
    // Records frames first to last of window n at 24 frames a second, playing backwards when last
    // is below first. The result is the frame to stand at: one step beyond last after a full run,
    // one step before first when nothing was played, and the last frame written when the run was
    // cut short.
    int32_t record(const Walk& w, int32_t first, int32_t last, int32_t n = 1)
    {
        // The index has one entry more than there are frames, so its size less one is the frame
        // count.
        return awmvavi(n, static_cast<int32_t>(w.index.size()) - 1, first, last, w.index.data(), w.words.data(), 1, 24);
    }

    kvtest::TempDir dir;
    // The path the dialog gives back. It is empty for playing without a file.
    std::string answer;
    // Makes the dialog report that nothing was chosen, whatever path answer holds.
    bool cancel = false;
    int dialogs = 0;
    // The backend found in place at SetUp, put back at the end.
    FileDialogBackend previous;
    // The numbers of the frames in the order they were shown. The stop and several hooks work from
    // its length, so clearing it also starts their counting again.
    std::vector<int32_t> shown;
    // A count of frames shown, not a frame number. The two agree only when playback starts at
    // frame 1.
    int stopAt = -1;
    // Lets a test step in while a frame is on show, before it is captured, for example to move the
    // clock or make writing fail.
    std::function<void(int32_t)> onShow;
    std::vector<std::string> estimates, messages;
    // Pairs of the frame count and the position, one for each move of the slider.
    std::vector<std::pair<int32_t, int32_t>> slider;
};

// Going from 5 down to 0 ends one step further on, at -1, although that is no frame. The width is
// cut to a multiple of four, 803 to 800, which makes a row of three-byte pixels a whole number of
// four-byte units without padding. The height of 40 is kept.
TEST_F(WalkRecord, BackwardFramesAreWrittenInPlayingOrderAtAWidthOfWholeFours)
{
    ASSERT_EQ(open(1, 3, 6, 803, 40), 1);
    const Walk w(8);
    EXPECT_EQ(record(w, 5, 0), -1);
    EXPECT_EQ(shown, (std::vector<int32_t>{5, 4, 3, 2, 1, 0}));
    // The first number is the whole walk's frame count, not the six frames recorded. The position
    // follows the frames downwards.
    EXPECT_EQ(slider.front(), (std::pair<int32_t, int32_t>{8, 5}));
    EXPECT_EQ(slider.back(), (std::pair<int32_t, int32_t>{8, 0}));
    AviInfo info;
    EXPECT_EQ(framesOf(answer, &info), (std::vector<int32_t>{5, 4, 3, 2, 1, 0}));
    EXPECT_EQ(info.width, 800);
    EXPECT_EQ(info.height, 40);
    EXPECT_EQ(info.rate, 24u);
    EXPECT_TRUE(messages.empty());
    // The finished recording is the only entry in the folder, so no working file stays behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
}

// Equal ends still play one frame, and the result of 4 shows that the run counts as a forward one.
TEST_F(WalkRecord, OneFrameWhenStartIsEnd)
{
    ASSERT_EQ(open(1, 3, 6, 64, 32), 1);
    const Walk w(8);
    EXPECT_EQ(record(w, 3, 3), 4);
    AviInfo info;
    EXPECT_EQ(framesOf(answer, &info), (std::vector<int32_t>{3}));
}

// Playback starts at 1, so the third frame shown is frame 3. That frame is still written before
// the run ends, and the result is 3 itself, not the 4 that a run completed there would give.
TEST_F(WalkRecord, AStopPressEndsAtTheFrameShown)
{
    ASSERT_EQ(open(1, 3, 6, 64, 32), 1);
    const Walk w(8);
    stopAt = 3;  // the press comes while frame 3 is shown
    EXPECT_EQ(record(w, 1, 7), 3);
    AviInfo info;
    EXPECT_EQ(framesOf(answer, &info), (std::vector<int32_t>{1, 2, 3}));
}

// Ten frames in two seconds make 0.2 seconds a frame, and the 90 frames left need 18 seconds. The
// text says 19, and with nothing left it still says 1, so at both ends the figure shown is one
// above the calculated time.
TEST_F(WalkRecord, TheEstimateFollowsTheFirstSecond)
{
    ASSERT_EQ(open(1, 3, 6, 16, 8), 1);
    const Walk w(100);
    onShow = [this](int32_t) {
        // Two seconds have passed when the tenth frame is done.
        if (shown.size() == 10) kvsys::setClockOverride(kvsys::ClockOverride{1800000002, 0, 0});
    };
    EXPECT_EQ(record(w, 0, 99), 100);
    // No estimate appears while the clock stands still. It starts with the tenth frame and then
    // comes with every frame up to the hundredth: 100 - 10 + 1 = 91.
    ASSERT_EQ(estimates.size(), 91u);
    EXPECT_EQ(estimates.front(), "   19秒");
    EXPECT_EQ(estimates.back(), "    1秒");
}

// The dialog is confirmed but with an empty name, which is not a cancel. All four frames are
// shown, the result is that of a full run, and no file is made.
TEST_F(WalkRecord, AnEmptyNamePlaysWithoutRecording)
{
    ASSERT_EQ(open(1, 3, 6, 64, 32), 1);
    answer.clear();
    const Walk w(4);
    EXPECT_EQ(record(w, 0, 3), 4);
    EXPECT_EQ(shown, (std::vector<int32_t>{0, 1, 2, 3}));
    EXPECT_TRUE(fs::is_empty(dir.path()));
}

// A cancel in the file dialog or in the codec choice shows no frame and gives no message. From
// frame 4 the result is 3 going forwards and 5 going backwards, one step before the start in the
// playing direction.
TEST_F(WalkRecord, CancelsLeaveTheCurrentFrameAndTheOldFile)
{
    ASSERT_EQ(open(1, 3, 6, 64, 32), 1);
    const Walk w(8);
    cancel = true;
    EXPECT_EQ(record(w, 4, 7), 3);
    EXPECT_EQ(record(w, 4, 0), 5);
    EXPECT_TRUE(shown.empty());
    cancel = false;
    // The temporary stream closes at the end of the statement, so the old content is on disk
    // before the recording is tried.
    std::ofstream(answer) << "old walk";
    // The file name is accepted this time and only the codec is refused. The old file must survive
    // although it has already been named as the target.
    kv::output::setAviCodecChooser([](kvui::Hwnd, AviCodec*) { return false; });
    EXPECT_EQ(record(w, 4, 7), 3);
    EXPECT_TRUE(shown.empty());
    EXPECT_TRUE(messages.empty());
    const Bytes b = slurp(answer);
    EXPECT_EQ(std::string(b.begin(), b.end()), "old walk");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
}

// Window 2 exists but has no drawing area, and window 9 was not opened. Both give 1, the frame
// before the start at 2, without showing a frame or making a file.
TEST_F(WalkRecord, AWindowWithoutADrawingAreaRecordsNothing)
{
    ASSERT_EQ(fake(2, 3, 6), 2);
    const Walk w(8);
    EXPECT_EQ(record(w, 2, 5, 2), 1);
    EXPECT_EQ(record(w, 2, 5, 9), 1);
    EXPECT_TRUE(shown.empty());
    EXPECT_TRUE(fs::is_empty(dir.path()));
}

// The failure comes after one frame is already written. With no earlier file the shortened
// recording is kept and is a complete, readable video. Over an existing file the old content wins.
// Both runs return 0, the last frame written, and report one message.
TEST_F(WalkRecord, ARefusedFrameEndsTheRecording)
{
    ASSERT_EQ(open(1, 3, 6, 64, 32), 1);
    const Walk w(8);
    // Frame 2 (the second written) cannot be written: the file keeps the
    // first, playback stops at it.
    onShow = [this](int32_t) {
        // Set while the second frame is on show, so the first is already written and the very next
        // write is the one refused.
        if (shown.size() == 2) kvsys::setFileFault({kvsys::kFileWrite, dir.path().string(), 1});
    };
    EXPECT_EQ(record(w, 0, 7), 0);
    EXPECT_EQ(shown, (std::vector<int32_t>{0, 1}));
    EXPECT_EQ(messages, (std::vector<std::string>{"動画ファイルに書き込めません。"}));
    AviInfo info;
    EXPECT_EQ(framesOf(answer, &info), (std::vector<int32_t>{0}));
    // The header must count the frames really written, not the two shown or the eight asked for.
    EXPECT_EQ(info.totalFrames, 1u);
    // The same over an existing file leaves it as it was.
    std::ofstream(answer, std::ios::trunc) << "old walk";
    // Emptying shown also arms the fault again, since the hook waits for a length of exactly two.
    shown.clear(), messages.clear();
    EXPECT_EQ(record(w, 0, 7), 0);
    EXPECT_EQ(messages.size(), 1u);
    const Bytes b = slurp(answer);
    EXPECT_EQ(std::string(b.begin(), b.end()), "old walk");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
}

// Reaching the limit is an orderly end: the ten frames that fit are written along with their
// index, a message says why the recording stopped, and the result is 9, the last frame in the
// file.
TEST_F(WalkRecord, TheSizeLimitClosesTheFileComplete)
{
    ASSERT_EQ(open(1, 3, 6, 4, 2), 1);
    // A 4 by 2 frame has 24 bytes of pixels and an 8-byte chunk header, 32 in all. The headers
    // take 238 bytes, ten frames 320, the index header 8 and ten index entries 160, which makes
    // 726. An eleventh frame would need 48 more, 32 for itself and 16 for its index entry.
    kv::output::setAviSizeLimit(238 + 10 * 32 + 8 + 10 * 16);
    const Walk w(20);
    EXPECT_EQ(record(w, 0, 19), 9);
    // The limit was set by a call of its own and is not one of the service entries, so the test
    // puts it back to 0 itself.
    kv::output::setAviSizeLimit(0);
    EXPECT_EQ(messages, (std::vector<std::string>{"ファイルの大きさが上限に達したため録画を終了しました。"}));
    AviInfo info;
    EXPECT_EQ(framesOf(answer, &info).size(), 10u);
}

// The rectangle has the size the window was opened with, and the handle is that of its canvas. A
// window that is not open gives 1 and leaves the values passed in alone.
TEST_F(WalkRecord, TheImageRectOfAWindowIsItsDrawingArea)
{
    ASSERT_EQ(open(1, 3, 6, 120, 80), 1);
    kvui::Hwnd h = nullptr;
    int32_t l = -1, t = -1, r = -1, b = -1;
    ASSERT_EQ(awGetImageRect(1, &h, &l, &t, &r, &b), 0);
    EXPECT_EQ(h, kv::view::table().canvasWnd[0]);
    EXPECT_EQ(r - l, 120);
    EXPECT_EQ(b - t, 80);
    // A value no real rectangle here would give, so an output written on failure would be noticed.
    l = t = r = b = -7;
    EXPECT_EQ(awGetImageRect(55, &h, &l, &t, &r, &b), 1);
    EXPECT_EQ(l, -7);
}

// Window 3 is opened as a sub-view of sheet 2, so its picture is part of the sheet's canvas. The
// handle returned is the sheet's, and the rectangle is the placement as the sheet shows it, not
// the 64 by 64 the sub-view was opened with.
TEST_F(WalkRecord, ASheetSubViewTakesItsPlaceOnTheSheet)
{
    ASSERT_EQ(open(2, 1, 12, 200, 100), 2);
    ASSERT_EQ(open(3, 3, 1, 64, 64, 2), 3);
    auto& t = kv::view::table();
    // Two opposite corners in sheet coordinates, the lower left and then the upper right. Sub-view
    // 3 has index 2.
    t.subViewPlacement[2] = {-2000, -1000, 2000, 1000};
    kvui::Hwnd h = nullptr;
    int32_t l = 0, top = 0, r = 0, b = 0;
    ASSERT_EQ(awGetImageRect(3, &h, &l, &top, &r, &b), 0);
    EXPECT_EQ(h, t.canvasWnd[1]) << "the sheet's drawing area";
    // The sub-view's corners as the sheet shows them: the first gives left
    // and bottom, the second right and top.
    int32_t px[4] = {};
    const auto& a = t.subViewPlacement[2];
    // The conversion takes points of three values, so each corner gets a z of 0.
    const double corners[6] = {a[0], a[1], 0, a[2], a[3], 0};
    awViewToPixels(2, corners, 2, px);
    // The expected values come from the sheet's own conversion, so the check holds for whatever
    // scale the sheet opened with. The order is left, bottom, right, top because y is turned over
    // between sheet and pixels.
    EXPECT_EQ((std::vector<int32_t>{l, b, r, top}), (std::vector<int32_t>{px[0], px[1], px[2], px[3]}));
    EXPECT_GT(r, l);
    EXPECT_GT(b, top) << "pixel y grows downwards";
}

// The schedule's entries: a 4 x 2 DIB, bottom row red, top row green.
Bytes dib4x2()
{
    // A 40-byte header and two rows of 12 bytes. Four pixels of three bytes already fill whole
    // four-byte units, so the rows need no padding.
    Bytes d(40 + 24, 0);
    kvui::BITMAPINFOHEADER h{};
    h.biWidth = 4, h.biHeight = 2, h.biBitCount = 24, h.biSizeImage = 24;
    std::memcpy(d.data(), &h, 40);
    // Rows are stored from the bottom up, and pixels as blue, green, red. Offset 2 in the first
    // row is therefore red at the bottom, and offset 1 in the second row green at the top.
    for (int x = 0; x < 4; ++x) d[40 + 3 * x + 2] = 255, d[40 + 12 + 3 * x + 1] = 255;
    return d;
}

// Walks the three schedule calls through their order: a frame before any open is refused, an open
// that is cancelled in either dialog makes no file, and only then does a real open take frames.
// The finished file is then checked byte for byte against the layout.
TEST_F(WalkRecord, TheSchedulesVideoWritesThroughTheSameWriter)
{
    const Bytes d = dib4x2();
    EXPECT_EQ(b1VideoFrame(d.data(), static_cast<int32_t>(d.size())), 1) << "nothing open";
    cancel = true;
    EXPECT_EQ(b1VideoOpen(0, 6, 2, 24, 1), 1);
    cancel = false;
    kv::output::setAviCodecChooser([](kvui::Hwnd, AviCodec*) { return false; });
    EXPECT_EQ(b1VideoOpen(0, 6, 2, 24, 1), 1);
    EXPECT_TRUE(fs::is_empty(dir.path()));
    kv::output::setAviCodecChooser([](kvui::Hwnd, AviCodec* c) {
        *c = AviCodec::uncompressed;
        return true;
    });
    ASSERT_EQ(b1VideoOpen(0, 6, 2, 24, 1), 0);  // 6 wide: frames of 4
    for (int i = 0; i < 3; ++i) EXPECT_EQ(b1VideoFrame(d.data(), static_cast<int32_t>(d.size())), 0);
    // Thirty bytes do not even hold the 40-byte header. The refused frame must leave the open file
    // intact, and the size check further down still finds just three frames.
    EXPECT_EQ(b1VideoFrame(d.data(), 30), 1) << "a cut DIB is refused";
    // Taken before the first close, so that two closes in a row can be shown to release the writer
    // once.
    const int32_t releases = kv::output::AwAviWriter::releases();
    b1VideoClose();
    b1VideoClose();
    EXPECT_EQ(kv::output::AwAviWriter::releases(), releases + 1);
    const Bytes b = slurp(answer);
    // The headers take 238 bytes, three frames of 32 take 96, the index header 8 and three index
    // entries of 16 take 48: 390 in all.
    ASSERT_EQ(b.size(), 390u);
    AviInfo info;
    ASSERT_EQ(kv::output::readAvi(b.data(), b.size(), &info), AviStatus::ok);
    // Offsets count from the list's type code at the start of the frame data, whose four bytes put
    // the first frame at 4. Each next one is 32 further on, 8 bytes of chunk header and 24 of
    // pixels.
    EXPECT_EQ(info.indexOffsets, (std::vector<uint32_t>{4, 36, 68}));
    // The first frame's chunk starts at byte 238 and its pixels 8 bytes later. They must equal the
    // DIB's pixels unchanged, rows still bottom up.
    EXPECT_EQ(std::memcmp(b.data() + 238 + 8, d.data() + 40, 24), 0);
}

// The program's own stop press and estimate on the shipped walk-through
// panel: a press on the record pane's "XSTOP" is taken, one elsewhere is
// not; the estimate is drawn beside the buttons, inside the pane.
class RecordPane : public kvtest::ViewWindows {
protected:
    // Builds the real window 207 with its pane 5 from the window database, because the services
    // under test look at that pane. The steps depend on each other: the database is set before the
    // main frame and the window are opened, and the pane exists before its handle is asked for.
    // Without the database the tests are skipped.
    void SetUp() override
    {
        kvtest::ViewWindows::SetUp();
#ifdef KV_WINDOWS_SHIPPED
        mySetWindowServices(nullptr);
        bxSetFormsServices(nullptr);
        // Works on a copy, so nothing the tests do can change the shipped database.
        const auto db = dbs.openCopy(KV_WINDOWS_SHIPPED, "CONFIG.KLV");
        ASSERT_NE(db.id, 0);
        bxSetWindowDatabase(db.id);
        ASSERT_NE(mainFrame(), nullptr);
        bxInstallToolkitServices();
        bxUsePlainPictureRecords();
        // No entry is replaced afterwards, unlike in WalkRecord, since it is the program's own
        // stop test and estimate drawing that are tried here.
        kv::output::resetWalkRecordServices();
        ASSERT_EQ(bxhopn(207, 0), 0);
        ASSERT_EQ(bxCreatePaneWindow(207, 5), 0);
        bxPaneHandle(207, 5, &pane);
        ASSERT_NE(pane, nullptr);
        bxhdsp(207);
        // The first paints are carried out now. Otherwise they could fall between the two pictures
        // a test compares and count as changes.
        settle();
#else
        GTEST_SKIP() << "no shipped window database";
#endif
    }
    // Also runs when SetUp was skipped or failed part of the way, so it may be asked to close a
    // window 207 that was never opened.
    void TearDown() override
    {
        bxCloseWindow(207);
        kv::output::resetWalkRecordServices();
        kvtest::ViewWindows::TearDown();
    }
    // Pending paints done, the input left queued.
    static void settle()
    {
        kvui::Msg m;
        // Removes only paint messages, because a mouse press left in the queue is what the stop
        // test must find. The limit of 1000 ends the loop even if a window asks for a new paint
        // every time it is painted.
        for (int i = 0; i < 1000 && kvui::peekMessage(&m, nullptr, kvui::WM_PAINT, kvui::WM_PAINT, kvui::PM_REMOVE);
             ++i)
            kvui::dispatchMessage(&m);
    }
    // Takes a point inside the pane and turns it into screen coordinates, which the mouse input
    // uses. The press is not dispatched here, so it is still waiting when stopPressed is called.
    void press(int32_t x, int32_t y)
    {
        kvui::Point p{x, y};
        kvui::clientToScreen(pane, &p);
        kvui::headless::mouseDown(kvui::MouseButton::Left, p.x, p.y);
        kvui::headless::mouseUp(kvui::MouseButton::Left, p.x, p.y);
    }
    kvtest::ScratchDatabases dbs;
    kvui::Hwnd pane = nullptr;
};

// The buttons are 24 pixels wide and begin at x 2, and adding 12 hits the middle of one. XSTART is
// the second, at x 38, and XSTOP the fourth, at x 86. A press counts once: the second question
// after it must be answered with no.
TEST_F(RecordPane, OnlyAPressOnTheStopButtonStops)
{
    auto& s = kv::output::walkRecordServices();
    EXPECT_FALSE(s.stopPressed()) << "nothing queued";
    press(2 + 24 + 12, 12);  // "XSTART"
    EXPECT_FALSE(s.stopPressed());
    press(2 + 3 * 24 + 12, 12);  // "XSTOP"
    EXPECT_TRUE(s.stopPressed());
    EXPECT_FALSE(s.stopPressed()) << "the press was taken";
}

// Takes a picture of the pane before and after the estimate is drawn and compares them pixel by
// pixel. Enough pixels must change to be a text, and the leftmost of them must lie to the right of
// the buttons.
TEST_F(RecordPane, TheEstimateIsDrawnInsideThePane)
{
    kvui::Rect r{};
    ASSERT_TRUE(kvui::getClientRect(pane, &r));
    const kvui::Surface before = kvui::headless::composeWindow(pane);
    kv::output::walkRecordServices().drawEstimate("   19秒", 7);
    // Any paint still waiting is done first, so the second picture shows what stays visible after
    // it.
    settle();
    const kvui::Surface after = kvui::headless::composeWindow(pane);
    // The loops below use the size of the first picture for both, so a different width has to stop
    // the test here.
    ASSERT_EQ(before.width, after.width);
    // The left edge starts at the pane's right side and only moves down to a changed pixel. With
    // no change at all it would pass the position check, which is why the number of changed pixels
    // is checked as well.
    int32_t changed = 0, left = r.right;
    for (int32_t y = 0; y < before.height; ++y)
        for (int32_t x = 0; x < before.width; ++x)
            if (before.at(x, y) != after.at(x, y)) ++changed, left = std::min(left, x);
    EXPECT_GT(changed, 20);
    EXPECT_GE(left, 148) << "clear of the buttons";
}

}  // namespace walkrecord_test
