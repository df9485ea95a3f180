// Walk-throughs recorded as AVI files, and the schedule's video.
#include "output/walkrecord.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "forms/cells.h"
#include "forms/defining.h"
#include "forms/events.h"
#include "forms/opening.h"
#include "forms/scrolling.h"
#include "hlwad/stacks.h"
#include "hlwad/takes.h"
#include "hlwaz/date.h"
#include "hlwaz/numtext.h"
#include "kvui/gdi.h"
#include "kvui/winconst.h"
#include "output/avi.h"
#include "output/walkframe.h"
#include "shell/config.h"
#include "shell/dialogs.h"
#include "view/capture.h"
#include "view/table.h"
#include "view/transform.h"
#include "window/events.h"
#include "window/gditext.h"

namespace kv::output {

namespace {

// Records a walk-through to an AVI file frame by frame, and separately writes a schedule video
// from bitmaps its caller supplies. awmvavi shows, captures and writes each frame through a
// replaceable table of services, which also covers the slider, the stop click, the time estimate
// and messages. The b1Video functions share one static writer, so b1VideoOpen must succeed before
// b1VideoFrame can write, and b1VideoClose ends the file. Both routes finish a failed frame
// through endAfterFault.
constexpr int32_t kPanel = 207;
constexpr char kLevel[] = "awmvavi";
constexpr char kTitle[] = "動画作成";

// Polls for one left click without waiting, since the recording loop does not return to a message
// loop between frames. The click is taken off the queue even when it lies outside the stop cell.
bool defaultStop()
{
    myFlushButtonUp(0, 0);
    kvui::Msg msg;
    if (!kvui::peekMessage(&msg, nullptr, kvui::WM_LBUTTONDOWN, kvui::WM_LBUTTONDOWN, kvui::PM_REMOVE)) return false;
    // The low word is x and the high word y, both signed: 0xffff means -1, not 65535.
    const auto x = static_cast<int16_t>(msg.lParam & 0xffff), y = static_cast<int16_t>((msg.lParam >> 16) & 0xffff);
    int32_t n = 0, p = 0, f = 0, row = 0, column = 0;
    bxPointToCell(msg.hwnd, x, y, &n, &p, &f, &row, &column);
    return n == kPanel && p == 5 && f == 1 && row == 1 && column == 4;
}

// The record pane is 222 pixels wide, its buttons taking 2 to 146: the
// estimate goes in the free part beside them.
constexpr int32_t kEstimateX = 152, kEstimateY = 4;

void defaultEstimate(const char* text, int32_t length)
{
    int32_t font = 0;
    bxFieldFont(kPanel, 5, 1, &font);
    kvui::Hwnd pane = nullptr;
    bxPaneHandle(kPanel, 5, &pane);
    if (pane) bxDrawTextRotated(pane, kEstimateX, kEstimateY, 0, font, text, length, 0);
    bxhdsp(kPanel);
}

WalkRecordServices defaults()
{
    WalkRecordServices s;
    s.show = awShowWalkFrame;
    s.capture = [](int32_t n, int32_t w, int32_t h, void* out, int32_t capacity, int32_t* words) {
        return awReadPixelsDib(n, 0, 0, w, h, out, capacity, words);
    };
    s.stopPressed = defaultStop;
    s.drawEstimate = defaultEstimate;
    // The bar record is the frame total, a zero and the current position.
    s.slider = [](int32_t frames, int32_t position) {
        const int32_t record[3] = {frames, 0, position};
        bxDrawnBarPaintH(kPanel, 2, record);
    };
    s.message = [](const char* text) {
        kvui::messageBox(nullptr, text, kTitle, kvui::MB_OK | kvui::MB_ICONEXCLAMATION);
    };
    return s;
}

// The folder of "DBSERVER" and the save dialog of AVI files in it; false
// when cancelled. An empty name is a choice too.
bool askFile(std::string* name)
{
    char folder[260] = {};
    int32_t length = 0;
    // Without a configured folder the dialog still opens, just with an empty start folder.
    if (system_file_path("DBSERVER", 8, folder, 259, &length) != 0) length = 0;
    folder[std::clamp(length, 0, 259)] = '\0';
    char path[260] = {};
    length = 0;
    // On cancel the function leaves before *name is touched.
    if (saveFileDialogDefault(17, 0, folder, "*.avi", path, 259, &length) != 0) return false;
    path[std::clamp(length, 0, 259)] = '\0';
    *name = path;
    return true;
}

// A stat that fails for whatever reason counts as no file.
bool exists(const std::string& path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

// Today (years since 1900, month, day) and the seconds of the day, both of
// one reading of the clock.
int32_t secondsOfDay(int32_t* date)
{
    int32_t now[4] = {};
    const int32_t seconds = m_aaymdt(now);
    std::copy(now, now + 3, date);
    return seconds;
}

// Seconds since (date, seconds) of an earlier secondsOfDay.
int32_t elapsed(const int32_t* startDate, int32_t startSeconds)
{
    int32_t date[3] = {};
    const int32_t now = secondsOfDay(date);
    // The clock counts years from 1900, so 124 becomes 2024. Comparing full dates keeps the result
    // right across midnight: 23:59:50 to 00:00:10 is 20 seconds.
    const AzDateTime from{static_cast<int16_t>(startDate[0] + 1900), static_cast<int8_t>(startDate[1]),
                          static_cast<int8_t>(startDate[2]), startSeconds};
    const AzDateTime to{static_cast<int16_t>(date[0] + 1900), static_cast<int8_t>(date[1]),
                        static_cast<int8_t>(date[2]), now};
    int32_t out = 0;
    // Zero on failure makes awmvavi skip the estimate for that frame.
    if (m_aagmin(1, &from, &to, &out) != 0) return 0;
    return out;
}

// The one writer the schedule's entries share.
std::unique_ptr<AwAviWriter>& scheduleWriter()
{
    // An empty pointer means that no schedule video is in progress.
    static std::unique_ptr<AwAviWriter> writer;
    return writer;
}
// Set by b1VideoOpen before the file is opened and read by b1VideoFrame when a write fails.
bool scheduleReplaces = false;

// A failed frame: the file completed up to the frame before, or dropped
// when it would replace one that was there.
void endAfterFault(AwAviWriter& writer, bool replaces)
{
    if (replaces) writer.discardAvi();
    else writer.closeAvi();
}

}  // namespace

// Returns a reference, so a caller can swap single services; the change holds until
// resetWalkRecordServices.
WalkRecordServices& walkRecordServices()
{
    static WalkRecordServices s = defaults();
    return s;
}

void resetWalkRecordServices() { walkRecordServices() = defaults(); }

}  // namespace kv::output

using kv::output::AviFault;
using kv::output::AwAviWriter;
using kv::output::walkRecordServices;

// Gives the pixel rectangle of window n on the canvas that shows it and returns 0, or 1 when there
// is no such window or canvas. A sub view has its rectangle on its parent's canvas, so its two
// placement corners are converted with the parent's view.
KV_EXPORT int32_t awGetImageRect(int32_t n, kvui::Hwnd* window, int32_t* left, int32_t* top, int32_t* right,
                                 int32_t* bottom)
{
    const int slot = kv::view::slotOf(n);
    if (slot < 0 || !kv::view::table().frameWnd[slot]) return 1;
    auto& t = kv::view::table();
    const int32_t parent = t.parentWin[slot];
    const int ps = kv::view::slotOf(parent);
    const kvui::Hwnd canvas = ps >= 0 ? t.canvasWnd[ps] : t.canvasWnd[slot];
    *window = canvas;
    if (!canvas) return 1;
    if (ps >= 0) {
        const auto& a = t.subViewPlacement[slot];
        const double corners[6] = {a[0], a[1], 0, a[2], a[3], 0};
        int32_t px[4] = {};
        awViewToPixels(parent, corners, 2, px);
        *left = px[0], *bottom = px[1], *right = px[2], *top = px[3];
    } else {
        const auto& r = t.clientRect[slot];  // left, bottom, right, top
        *left = r[0], *bottom = r[1], *right = r[2], *top = r[3];
    }
    return 0;
}

// Returns a frame number telling how far it got. For frames 3 to 7, a full run gives 8, a stop
// after frame 5 gives 5, a failure at frame 5 gives 4, and a cancelled dialog or bad argument
// gives 2. With first above last the walk runs backwards and the offsets change sign.
KV_EXPORT int32_t awmvavi(int32_t n, int32_t frames, int32_t first, int32_t last, const int32_t* index,
                          const double* words, int32_t scale, int32_t rate)
{
    auto& s = walkRecordServices();
    const int32_t step = first <= last ? 1 : -1;
    int32_t result = first - step;
    std::string name;
    if (frames < 1 || !index || !words || first < 0 || last < 0 || first >= frames || last >= frames) return result;
    // Opens a level that done closes again, so any return below this line has to go through done.
    m_adowbn(kv::output::kLevel);
    std::unique_ptr<AwAviWriter> writer;
    bool replaces = false;
    int32_t width = 0, height = 0, capacity = 0;
    void* buffer = nullptr;
    std::vector<double> heap;
    // The common exit. It can follow an earlier closeAvi or discardAvi on the same writer, so
    // closeAvi has to accept a file that is already finished.
    const auto done = [&](int32_t r) {
        if (writer) writer->closeAvi();
        writer.reset();
        m_adcwbn(kv::output::kLevel);
        return r;
    };
    if (!kv::output::askFile(&name)) return done(result);
    // An empty name plays the walk without recording it.
    const bool recording = !name.empty();
    if (recording) {
        kvui::Hwnd canvas = nullptr;
        int32_t l = 0, t = 0, r = 0, b = 0;
        if (awGetImageRect(n, &canvas, &l, &t, &r, &b) != 0) return done(result);
        // Rounded down to a multiple of 4, so 643 becomes 640; a 24-bit row of 1920 bytes then
        // needs no padding.
        width = (r - l) / 4 * 4, height = b - t;
        int32_t bytes = 0;
        ajwDibSize(24, width, height, &bytes);
        // The buffer is measured in 8-byte words, rounded up: 100 bytes take 13.
        const int32_t units = (bytes + 7) / 8;
        double* taken = nullptr;
        if (units > 0 && m_adgwbd(units, &taken) == 0) {
            buffer = taken;
        } else {
            // Fallback when the work area cannot supply the block; at least one element keeps
            // data() usable.
            heap.resize(static_cast<size_t>(std::max(units, 1)));
            buffer = heap.data();
        }
        capacity = units;
        // Asked before openAvi, because afterwards the new file itself could be found.
        replaces = kv::output::exists(name);
        writer = std::make_unique<AwAviWriter>();
        if (!writer->openAvi(nullptr, width, height, name.c_str(), scale, rate)) return done(result);
    }
    int32_t startDate[3] = {};
    const int32_t startSeconds = kv::output::secondsOfDay(startDate);
    const int32_t count = std::abs(last - first) + 1;
    int32_t c = first;
    for (int32_t i = 1; i <= count; ++i, c += step) {
        s.slider(frames, c);
        // Frame c spans index[c] up to index[c + 1], so index needs frames + 1 entries.
        s.show(n, index[c], index[c + 1], words);
        if (recording) {
            int32_t got = 0;
            const bool captured = s.capture(n, width, height, buffer, capacity, &got) == 0;
            const auto* dib = static_cast<const uint8_t*>(buffer);
            kvui::BITMAPINFO info{};
            // The capture is a 40-byte bitmap header with the pixels directly behind it, hence dib
            // + 40 below.
            std::memcpy(&info.bmiHeader, dib, 40);
            if (captured)
                kvui::SetDIBitsToDevice(writer->memoryDc(), 0, 0, static_cast<kvui::DWORD>(width),
                                        static_cast<kvui::DWORD>(height), 0, 0, 0, static_cast<unsigned>(height),
                                        dib + 40, &info, kvui::DIB_RGB_COLORS);
            if (!captured || !writer->writeFrame()) {
                // A failed capture leaves no fault in the writer, so it is treated as a write
                // fault.
                const AviFault fault = captured ? writer->lastFault() : AviFault::write;
                const char* text = captured ? writer->faultMessage() : "画面を取り込めません。";
                // At the size limit the file is completed and kept even if it replaced an older
                // one, since the frames up to there are usable.
                kv::output::endAfterFault(*writer, replaces && fault != AviFault::sizeLimit);
                s.message(text);
                return done(c - step);
            }
        }
        // Checked after the frame is written, so the frame returned is already in the file.
        if (s.stopPressed()) return done(c);
        const int32_t seconds = kv::output::elapsed(startDate, startSeconds);
        if (seconds >= 1) {
            // Average time per frame times the frames left, plus one: 10 seconds after 5 of 20
            // frames gives 10 * 15 / 5 + 1 = 31. The 64-bit product cannot overflow.
            const int64_t remaining = int64_t{seconds} * (count - i) / i + 1;
            char text[8] = {};
            int32_t length = 0;
            // Capped at 99999 to fit the five-character field; two bytes for the unit bring the
            // text to 7.
            m_aaitoa2(static_cast<int32_t>(std::min<int64_t>(remaining, 99999)), 5, text, &length);
            std::memcpy(text + 5, "秒", 2);
            s.drawEstimate(text, 7);
        }
    }
    // Closed here rather than left to done, which ignores the result, so that a failure to finish
    // the file is reported.
    if (writer && !writer->closeAvi()) s.message(writer->faultMessage());
    return done(last + step);
}

// Returns 0 once the file is open and 1 otherwise. Here rate comes before scale, the reverse of
// awmvavi, and an empty name is refused.
KV_EXPORT int32_t b1VideoOpen(int32_t window, int32_t width, int32_t height, int32_t rate, int32_t scale)
{
    auto& writer = kv::output::scheduleWriter();
    // Any video still in progress is finished first, even if the user then cancels the dialog.
    b1VideoClose();
    std::string name;
    if (!kv::output::askFile(&name) || name.empty()) return 1;
    kv::output::AviCodec codec{};
    if (!kv::output::aviChooseCodec(nullptr, &codec)) return 1;
    (void)window;
    kv::output::scheduleReplaces = kv::output::exists(name);
    writer = std::make_unique<AwAviWriter>();
    if (!writer->openAviWith(codec, nullptr, width / 4 * 4, height, name.c_str(), scale, rate)) {
        writer.reset();
        return 1;
    }
    return 0;
}

// Returns 0 only when the frame was written. A bitmap that cannot be loaded leaves the video open
// for further frames, while a failed write ends it, and later calls return 1 until b1VideoOpen
// succeeds again.
KV_EXPORT int32_t b1VideoFrame(const void* dib, int32_t bytes)
{
    auto& writer = kv::output::scheduleWriter();
    if (!writer || !writer->isOpen() || bytes < 0) return 1;
    if (!writer->loadPackedDib(dib, static_cast<size_t>(bytes))) return 1;
    if (writer->writeFrame()) return 0;
    const AviFault fault = writer->lastFault();
    // Copied because the writer that owns the message is destroyed before it is shown.
    const std::string text = writer->faultMessage();
    kv::output::endAfterFault(*writer, kv::output::scheduleReplaces && fault != AviFault::sizeLimit);
    writer.reset();
    walkRecordServices().message(text.c_str());
    return 1;
}

// Does nothing when no video exists, so b1VideoOpen can call it unconditionally. A failure to
// finish the file is shown to the user, and the writer is released either way.
KV_EXPORT void b1VideoClose(void)
{
    auto& writer = kv::output::scheduleWriter();
    if (!writer) return;
    if (writer->isOpen() && !writer->closeAvi()) walkRecordServices().message(writer->faultMessage());
    writer.reset();
}
