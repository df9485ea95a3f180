// The walk-through panel (awmvsc) and its entry from the input loop
// (awWalkScriptEntry): a modal panel over a view window that plays, steps,
// resamples, loads, saves and records the walk-through of the work file.
//
// Invariants
//  - While the panel is open the frame windows are disabled; closing, on
//    every path, ends the slider tracking, closes the panel and its
//    work-buffer level "awmvsc", enables the frames and pops the guidance.
//  - The walk-through held (index and words) always comes from one read of
//    the work file, resampled or not; position lies in 0..frames - 1 (0
//    with no frame).
//  - The settings stay in range: awWalkFrameCount 0 or 2..100000,
//    awWalkDelay 0..10000, awWalkFps above 0.
//  - A file copy replaces its target only by a rename of a complete copy
//    written beside it; a failed copy leaves both files as they were.
//
// States: closed → player (mode 1) ⇄ video panel (mode 5) → closed.
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <string>

#include "../internal.h"
#include "forms/guidance.h"
#include "forms/messages.h"
#include "forms/scrolling.h"
#include "hlwa4/fileio.h"
#include "hlwa4/fileutil.h"
#include "hlwad/stacks.h"
#include "hlwaz/status.h"
#include "kvui/window.h"
#include "output/api.h"
#include "shell/api.h"
#include "view/hooks.h"
#include "view/movedialog.h"
#include "view/reader.h"
#include "view/switch.h"
#include "view/toolkithooks.h"
#include "view/walkpanel.h"
#include "view/walkpath.h"
#include "window/events.h"
#include "window/modal.h"

using kv::view::exists;
using kv::view::S;
using kv::view::T;

int32_t awWalkFrameCount = 0;
int32_t awWalkDelay = 0;
int32_t awWalkTotalFrames = 0;
double awWalkFps = 24.0;

namespace {

constexpr int32_t kPanel = kv::view::kWalkPanelSub;
constexpr int32_t kMaxFrames = 100000;
constexpr int32_t kMaxDelay = 10000;
constexpr const char* kRoutine = "awmvsc";

// The buttons: pane, field, column and picture.
struct Button {
    int32_t pane, field, column;
    const char* picture;
};
constexpr Button kPlayerButtons[] = {
    {1, 1, 1, "XREPEAT"}, {1, 1, 2, "XSTART"},  {1, 1, 3, "XPLAYR"}, {1, 1, 4, "XSTOP"},  {1, 1, 5, "XPLAY"},
    {1, 1, 6, "XEND"},    {1, 2, 1, "XFSAVE2"}, {1, 2, 2, "XFLOAD"}, {1, 2, 3, "XFSAVE"},
};
constexpr Button kVideoButtons[] = {
    {5, 1, 2, "XSTART"}, {5, 1, 3, "XRECPLAYR"}, {5, 1, 4, "XSTOP"}, {5, 1, 5, "XRECPLAY"}, {5, 1, 6, "XEND"},
};
constexpr Button kArrows[] = {{2, 2, 1, "XPLAYR"}, {2, 3, 1, "XPLAY"}};

// How a handled event goes on.
enum class Go { On, Close, Fail };

struct Panel {
    int32_t window = 0;
    int32_t mode = 1;
    bool levelOpen = false;
    int32_t* index = nullptr;
    double* words = nullptr;
    int32_t records = 0;  // camera records in the file
    int32_t frames = 0;
    int32_t position = 0;
    bool resampled = false;
    int32_t sliderField = 0;  // the slider part last pressed
    int32_t* source = nullptr;
    int32_t* event = nullptr;
};

int64_t clamp64(int64_t v, int64_t low, int64_t high) { return std::min(std::max(v, low), high); }

// A whole number of the field's text (spaces around allowed); false when it is none.
bool parseInt(const char* text, int32_t length, int64_t* out)
{
    std::string s(text, static_cast<size_t>(std::max(length, 0)));
    const size_t a = s.find_first_not_of(' '), b = s.find_last_not_of(' ');
    if (a == std::string::npos) return false;
    s = s.substr(a, b - a + 1);
    char* end = nullptr;
    errno = 0;
    const long long v = std::strtoll(s.c_str(), &end, 10);
    if (end == s.c_str() || *end != '\0' || errno == ERANGE) return false;
    *out = v;
    return true;
}

bool parseDouble(const char* text, int32_t length, double* out)
{
    std::string s(text, static_cast<size_t>(std::max(length, 0)));
    const size_t a = s.find_first_not_of(' '), b = s.find_last_not_of(' ');
    if (a == std::string::npos) return false;
    s = s.substr(a, b - a + 1);
    char* end = nullptr;
    const double v = std::strtod(s.c_str(), &end);
    if (end == s.c_str() || *end != '\0' || !std::isfinite(v)) return false;
    *out = v;
    return true;
}

void setText(int32_t pane, const char* format, double value, int32_t limit)
{
    char text[32];
    const int n = std::snprintf(text, sizeof text, format, value);
    kv::view::dialogHooks().editSetText(kPanel, pane, text, std::clamp(n, 0, static_cast<int>(sizeof text) - 1), limit);
}

void setInt(int32_t pane, const char* format, int64_t value, int32_t limit)
{
    char text[32];
    const int n = std::snprintf(text, sizeof text, format, static_cast<long long>(value));
    kv::view::dialogHooks().editSetText(kPanel, pane, text, std::clamp(n, 0, static_cast<int>(sizeof text) - 1), limit);
}

void refuse(int32_t pane)
{
    azmShowError(kRoutine, 32, 1);
    kv::view::dialogHooks().editSelect(kPanel, pane);
}

void drawButtons(const Button* buttons, size_t count)
{
    for (size_t k = 0; k < count; ++k) {
        const Button& b = buttons[k];
        kv::view::panelHooks().panelFrameCell(kPanel, b.pane, b.field, 1, b.column);
        kv::view::panelHooks().panelPicture(kPanel, b.pane, b.field, 1, b.column, b.picture);
    }
}

void drawSlider(const Panel& p)
{
    const int32_t record[3] = {p.frames, 0, p.position};
    kv::view::walkPanelHooks().walkSlider(record);
}

// The player shows a frame by its camera record alone: the records behind
// it (lights, times) are the video's.
void showFrame(const Panel& p, int32_t i)
{
    kv::output::api().awmvShowRecords(p.window, p.index[i], p.index[i] + 1, p.words);
}

void secondsFields(const Panel& p)
{
    int32_t total = 0, elapsed = 0, remaining = 0;
    awWalkSeconds(p.position, &total, &elapsed, &remaining);
    setInt(6, "%4lld", elapsed, 4);
    setInt(8, "%4lld", remaining, 4);
}

void playerFields()
{
    setInt(3, "%lld", awWalkDelay, 5);
    setInt(4, "%lld", awWalkFrameCount, 6);
}

void videoFields(const Panel& p)
{
    secondsFields(p);
    setText(7, "%.2f", awWalkFps, 6);
}

// The work file read (level "awmvsc" opened) and, with a wanted frame
// count, resampled. false when it cannot be read.
bool load(Panel& p, bool opening)
{
    m_adowbn(kRoutine);
    p.levelOpen = true;
    int32_t count = 0, other = 0;
    if (awmvReadWalk(&p.index, &p.words, awWalkFrameCount, &p.records, &count, &other) != 0) return false;
    p.frames = p.records;
    p.resampled = false;
    if (opening && other) awWalkFrameCount = 0;  // played as stored
    if (awWalkFrameCount > 0 && p.records > 0 &&
        awmvsb(p.index, p.words, p.records, awWalkFrameCount, opening ? 1 : 0) == 0) {
        p.frames = awWalkFrameCount;
        p.resampled = true;
    }
    return true;
}

void closeLevel(Panel& p)
{
    if (p.levelOpen) m_adcwbn(kRoutine);
    p.levelOpen = false;
}

// After a change of the frame count: read and resample again.
bool reload(Panel& p)
{
    closeLevel(p);
    if (!load(p, false)) return false;
    if (!(p.resampled && p.mode == 5)) p.position = 0;
    p.position = std::clamp(p.position, 0, std::max(p.frames - 1, 0));
    drawSlider(p);
    if (p.mode == 5) secondsFields(p);
    return true;
}

bool openPanes(std::initializer_list<int32_t> panes)
{
    for (int32_t pane : panes)
        if (kv::view::walkPanelHooks().walkPaneOpen(pane) != 0) return false;
    return true;
}

void closePanes(std::initializer_list<int32_t> panes)
{
    for (int32_t pane : panes) kv::view::walkPanelHooks().walkPaneClose(pane);
}

bool toPlayer(Panel& p)
{
    closePanes({5, 6, 7, 8});
    p.mode = 1;
    if (!openPanes({1, 3, 4})) return false;
    drawButtons(kPlayerButtons, std::size(kPlayerButtons));
    playerFields();
    return true;
}

bool toVideo(Panel& p)
{
    closePanes({1, 3, 4});
    p.mode = 5;
    if (!openPanes({5, 6, 7, 8})) return false;
    awWalkTotalFrames = awWalkFrameCount != 0 ? awWalkFrameCount : p.records;
    drawButtons(kVideoButtons, std::size(kVideoButtons));
    videoFields(p);
    return true;
}

// Plays frames from first towards last (step ±1; repeat: from 0 again
// without end) until the end or a press on the stop cell.
void play(Panel& p, int32_t first, int32_t last, int32_t step, bool repeat)
{
    if (p.frames <= 0) return;
    for (int32_t i = first;;) {
        if (step > 0 ? i > last : i < last) {
            if (!repeat) return;
            i = 0;
        }
        if (i < 0 || i >= p.frames) return;
        p.position = i;
        drawSlider(p);
        showFrame(p, i);
        if (kv::view::walkPanelHooks().walkPause(awWalkDelay) != 0) return;
        i += step;
    }
}

void goTo(Panel& p, int32_t position)
{
    p.position = position;
    drawSlider(p);
    showFrame(p, position);
    if (p.mode == 5) secondsFields(p);
}

// The delay field read before a playback; false when it is no number.
bool takeDelay()
{
    char text[16] = {};
    int32_t length = 0;
    if (kv::view::dialogHooks().editGetText(kPanel, 3, text, 9, &length) != 0) return true;
    int64_t v = 0;
    if (!parseInt(text, std::min(length, 8), &v)) {
        refuse(3);
        return false;
    }
    awWalkDelay = static_cast<int32_t>(clamp64(v, 0, kMaxDelay));
    return true;
}

void folderOf(const char* key, char* folder, int32_t capacity)
{
    // A key without a value is not configured.
    int32_t length = 0;
    if (capacity < 2 ||
        kv::shell::api().configValue(key, static_cast<int32_t>(std::strlen(key)), folder, capacity - 1, &length) != 0 ||
        length <= 0)
        folder[0] = '\0';
    else folder[length] = '\0';
}

Go fileButton(Panel& p, int32_t column)
{
    char folder[260] = {};
    folderOf("DBSERVER", folder, sizeof folder);
    char path[260] = {};
    int32_t length = 0;
    switch (column) {
    case 1:
        if (p.frames < 1) return Go::On;
        return toVideo(p) ? Go::On : Go::Fail;
    case 2:
        if (S().walkFileDialog(0, folder, "", path, sizeof path - 1, &length) != 0) return Go::On;
        path[std::clamp(length, 0, static_cast<int32_t>(sizeof path) - 1)] = '\0';
        if (awWalkCopyFile(path, walkWorkFile) != 0) {
            azmShowError(kRoutine, 10041, 1);
            return Go::On;
        }
        closeLevel(p);
        p.position = 0;
        p.mode = 1;
        if (!load(p, true)) return Go::Fail;
        drawSlider(p);
        playerFields();
        return Go::On;
    case 3:
        if (p.frames < 1) return Go::On;
        if (S().walkFileDialog(1, folder, "*.avb", path, sizeof path - 1, &length) != 0) return Go::On;
        path[std::clamp(length, 0, static_cast<int32_t>(sizeof path) - 1)] = '\0';
        if (std::strcmp(path, walkWorkFile) != 0 && awWalkCopyFile(walkWorkFile, path) != 0)
            azmShowError(kRoutine, 10041, 1);
        return Go::On;
    default: return Go::On;
    }
}

void playButton(Panel& p, int32_t column, bool video)
{
    if (p.frames < 1) return;
    if (!video && !takeDelay()) return;
    const int32_t lastFrame = p.frames - 1;
    switch (column) {
    case 1: play(p, p.position, lastFrame, 1, true); break;
    case 2: goTo(p, 0); break;
    case 3: play(p, p.position - 1, 0, -1, false); break;
    case 5: play(p, p.position + 1, lastFrame, 1, false); break;
    case 6: goTo(p, lastFrame); break;
    default: break;  // stop: only during a playback
    }
}

Go videoOutput(Panel& p, int32_t column)
{
    if (p.frames < 1) return Go::On;
    int32_t scale = 1, rate = 1;
    if (awWalkFps > 1.0) rate = static_cast<int32_t>(awWalkFps);
    else scale = static_cast<int32_t>(1.0 / awWalkFps);
    const bool forward = column == 5;
    const int32_t first = forward ? p.position + 1 : p.position - 1;
    const int32_t last = forward ? p.frames - 1 : 0;
    const auto video = kv::output::api().awmvavi;
    const int32_t reached = video ? video(p.window, p.frames, first, last, p.index, p.words, scale, rate) : first - 1;
    p.position = std::clamp(reached, 0, std::max(p.frames - 1, 0));
    drawSlider(p);
    return toPlayer(p) ? Go::On : Go::Fail;
}

// Enter or focus lost: the focused field's number taken.
Go commitField(Panel& p)
{
    const int32_t pane = kv::view::dialogHooks().editFocusPane(kPanel);
    if (pane == 0) return Go::On;
    char text[16] = {};
    int32_t length = 0;
    if (kv::view::dialogHooks().editGetText(kPanel, pane, text, 11, &length) != 0 || length <= 0) return Go::On;
    length = std::min(length, 10);
    const int32_t lastFrame = awWalkTotalFrames - 1;
    switch (pane) {
    case 4: {
        int64_t v = 0;
        if (!parseInt(text, length, &v)) return refuse(pane), Go::On;
        v = std::llabs(v);
        if (v == 1) v = 2;
        v = std::min<int64_t>(v, kMaxFrames);
        setInt(4, "%lld", v, 6);
        awWalkFrameCount = static_cast<int32_t>(v);
        return reload(p) ? Go::On : Go::Fail;
    }
    case 3: {
        int64_t v = 0;
        if (!parseInt(text, length, &v)) return refuse(pane), Go::On;
        awWalkDelay = static_cast<int32_t>(clamp64(v, 0, kMaxDelay));
        setInt(3, "%lld", awWalkDelay, 5);
        return Go::On;
    }
    case 7: {
        double v = 0;
        if (!parseDouble(text, length, &v) || v <= 0.0) {
            refuse(pane);
            setText(7, "%.2f", awWalkFps, 6);
            return Go::On;
        }
        awWalkFps = v;
        setText(7, "%.2f", awWalkFps, 6);
        secondsFields(p);
        return Go::On;
    }
    case 6:
    case 8: {
        int64_t v = 0;
        if (!parseInt(text, length, &v) || v < 0) return refuse(pane), Go::On;
        const int64_t total = awWalkTotalFrames, at = p.position;
        const bool empty = pane == 6 ? at == 0 : at >= lastFrame;
        if (v == 0) {
            if (!empty) refuse(pane);
            return Go::On;
        }
        if (empty) return refuse(pane), Go::On;
        setInt(pane, "%4lld", v, 4);
        const int64_t seconds = pane == 6 ? total * v / at : total * v / (total - at);
        int64_t count = clamp64(static_cast<int64_t>(awWalkFps * static_cast<double>(seconds)), 0, kMaxFrames);
        if (count == 1) count = 2;
        awWalkFrameCount = static_cast<int32_t>(count);
        p.position = total > 0 ? static_cast<int32_t>(at * count / total) : 0;
        awWalkTotalFrames = awWalkFrameCount;
        int64_t other = seconds - v;
        const bool otherSide = pane == 6 ? p.position != awWalkTotalFrames - 1 : p.position != 0;
        if (other == 0 && otherSide) other = 1;
        setInt(pane == 6 ? 8 : 6, "%4lld", other, 4);
        return reload(p) ? Go::On : Go::Fail;
    }
    default: return Go::On;
    }
}

Go panelEvent(Panel& p, int32_t e)
{
    if (e == 15) {
        if (p.mode == 5) return toPlayer(p) ? Go::On : Go::Fail;
        return Go::Close;
    }
    if (e == 300 || e == 311) return commitField(p);
    int32_t sub = 0, pane = 0, field = 0, row = 0, column = 0;
    kv::view::panelHooks().panelEventCell(&sub, &pane, &field, &row, &column);
    // The slider's presses, and the repeats and releases of a press on it.
    if (pane == 2 || (p.sliderField != 0 && (e == 18 || e == 4 || e == 10))) {
        if (p.frames < 1) return Go::On;
        if (pane == 2) p.sliderField = field;
        int32_t record[3] = {p.frames, 0, p.position};
        if (kv::view::walkPanelHooks().walkSliderTrack(p.sliderField, e, record) == 0) {
            const int32_t now = std::clamp(record[2], 0, p.frames - 1);
            if (now != p.position) {
                p.position = now;
                showFrame(p, now);
                if (p.mode == 5) secondsFields(p);
            }
        }
        return Go::On;
    }
    if (e == 10) return Go::On;
    if (pane == 1 && p.mode == 1) {
        if (field == 2) return fileButton(p, column);
        if (field == 1) playButton(p, column, false);
        return Go::On;
    }
    if (pane == 5 && p.mode == 5 && field == 1) {
        if (column == 2 || column == 6) playButton(p, column, true);
        else if (column == 3 || column == 5) return videoOutput(p, column);
    }
    return Go::On;
}

// Places and builds the panel in the player mode. false on failure.
bool build(Panel& p)
{
    kv::view::guideHooks().guideShow(3120);
    const int32_t i = p.window - 1;
    int32_t width = 0, height = 0;
    kv::view::panelHooks().panelSize(kPanel, &width, &height);
    kvui::Rect r{};
    kvui::Point at{0, 0};
    if (T().canvasWnd[i] && kvui::getClientRect(T().canvasWnd[i], &r)) {
        at = {0, r.bottom - r.top - height};
        kvui::clientToScreen(T().canvasWnd[i], &at);
    }
    if (kv::view::walkPanelHooks().walkPanelOpen(at.x, at.y) != 0) return false;
    if (!openPanes({1, 2, 3, 4})) return false;
    drawButtons(kArrows, std::size(kArrows));
    drawSlider(p);
    drawButtons(kPlayerButtons, std::size(kPlayerButtons));
    playerFields();
    return kv::view::panelHooks().panelShow(kPanel) == 0;
}

// Copies src to dst through a sibling temporary (dst's folder).
int32_t copyBeside(const char* src, const char* dst)
{
    std::string folder(dst);
    const size_t cut = folder.find_last_of("/\\");
    folder = cut == std::string::npos ? std::string() : folder.substr(0, cut + 1);
    char temp[300] = {};
    if (folder.size() >= 259 || m_aigtmp(folder.c_str(), temp) != 0) return 1;
    FILE* in = nullptr;
    FILE* out = nullptr;
    bool ok = m_aifopn(&in, src, "rb") == 0 && m_aifopn(&out, temp, "wb") == 0;
    char block[4096];
    while (ok) {
        const size_t n = std::fread(block, 1, sizeof block, in);
        if (n > 0 && std::fwrite(block, 1, n, out) != n) ok = false;
        if (n < sizeof block) {
            ok = ok && !std::ferror(in);
            break;
        }
    }
    if (in) m_aifcls(in);
    if (out && (m_aifcls(out) != 0)) ok = false;
    if (ok && m_aifren(temp, dst) == 0) return 0;
    m_aicdel(temp);
    return 1;
}

}  // namespace

int32_t awWalkCopyFile(const char* source, const char* target)
{
    if (!source || !target || source[0] == '\0' || target[0] == '\0') return kv::fail(1);
    return copyBeside(source, target) == 0 ? 0 : kv::fail(1);
}

void awWalkSeconds(int32_t position, int32_t* total, int32_t* elapsed, int32_t* remaining)
{
    const int64_t frames = awWalkTotalFrames;
    const double fps = awWalkFps > 0.0 ? awWalkFps : 24.0;
    const int64_t s = std::max<int64_t>(1, static_cast<int64_t>(static_cast<double>(frames) / fps));
    int64_t e = static_cast<int64_t>(position / fps);
    if (e == 0 && position != 0) e = 1;
    if (position >= frames - 1) e = s;
    int64_t r = s - e;
    if (r == 0 && position < frames - 1) r = 1;
    *total = static_cast<int32_t>(clamp64(s, 0, INT32_MAX));
    *elapsed = static_cast<int32_t>(clamp64(e, 0, INT32_MAX));
    *remaining = static_cast<int32_t>(clamp64(r, 0, INT32_MAX));
}

void awWalkReset(void)
{
    awWalkFrameCount = 0;
    awWalkDelay = 0;
    awWalkTotalFrames = 0;
    awWalkFps = 24.0;
}

int32_t awmvsc(int32_t window, const char* fileName, int32_t nameLength, int32_t* sourceOut, int32_t* eventOut)
{
    if (!exists(window) || !sourceOut || !eventOut) return kv::fail(1);
    azmGuidePush();
    myEnableFrames(0);
    // The file named becomes the work file's content (a failed copy keeps it).
    std::string name(fileName ? fileName : "", static_cast<size_t>(std::clamp(nameLength, 0, 259)));
    if (!name.empty() && name != walkWorkFile && awWalkCopyFile(name.c_str(), walkWorkFile) != 0)
        azmShowError(kRoutine, 10041, 1);
    Panel p;
    p.window = window;
    p.source = sourceOut;
    p.event = eventOut;
    bool built = false;
    Go go = load(p, true) ? Go::On : Go::Fail;
    if (go == Go::On) {
        built = build(p);
        if (!built) go = Go::Fail;
    }
    while (go == Go::On) {
        double point[3] = {};
        awMenuInput(sourceOut, eventOut, point);
        int32_t e = *eventOut;
        const int32_t src = *sourceOut;
        if ((e == 30 || e == 307) && src == kPanel) {
            int32_t key = 0;
            myEventValue(&key);
            if (key == 27) e = *eventOut = 3;
        }
        if (e == 999 || e == 3) break;
        if (e == 7) e = 1;
        if (src < 0) continue;
        if (src != kPanel) {
            if (e == 10 || e == 31 || e == -1) continue;
            break;  // the caller's
        }
        go = panelEvent(p, e);
    }
    bxDrawnBarStop();
    if (built || go == Go::Fail) kv::view::panelHooks().panelClose(kPanel);
    closeLevel(p);
    myEnableFrames(1);
    azmGuidePop();
    return go == Go::Fail ? kv::fail(1) : 0;
}

void awWalkScriptEntry(const char* fileName, int32_t nameLength, int32_t* sourceOut, int32_t* eventOut)
{
    const int32_t window = awCurWin;
    if (!exists(window)) return;
    if (walkWorkFile[0] == '\0') {
        char folder[260] = {};
        if (S().temporaryFolder(folder, sizeof folder) != 0) folder[0] = '\0';
        folder[259] = '\0';
        char made[300] = {};
        if (m_aigtmp(folder, made) == 0 && std::strlen(made) < sizeof walkWorkFile)
            std::memcpy(walkWorkFile, made, std::strlen(made) + 1);
    }
    char chosen[260] = {};
    if (nameLength <= 0) {
        char folder[260] = {};
        folderOf("DBSERVER", folder, sizeof folder);
        int32_t length = 0;
        if (S().walkFileDialog(0, folder, "", chosen, sizeof chosen - 1, &length) != 0) return;
        length = std::clamp(length, 0, static_cast<int32_t>(sizeof chosen) - 1);
        chosen[length] = '\0';
        fileName = chosen;
        nameLength = length;
    }
    awmvsc(window, fileName, nameLength, sourceOut, eventOut);
}
