// The screen restore at open: the path to the drawing's ScreenInfo, its
// version, the blocks in their fixed order with their step codes, one
// complete redraw, and the default environment for a drawing without one.
#include "shell/dbversion.h"
#include "shell/screeninfo.h"

#include <algorithm>
#include <cstring>
#include <string>

#include <sys/stat.h>

#include "drawfiles_internal.h"
#include "forms/guidance.h"
#include "hlwa4/namedset.h"
#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "db/altsets.h"
#include "hlwaz/latebound.h"
#include "hlwaz/status.h"
#include "schedule/api.h"
#include "shell/config.h"
#include "shell/envrec.h"
#include "shell/namedroots.h"
#include "screen_internal.h"
#include "shell/screenrecordhooks.h"
#include "shell/services.h"
#include "shell/slots.h"
#include "window/events.h"
#include "window/modal.h"

namespace {

int32_t gRestoreSwitch = 1;
constexpr int32_t kWindows = 100;

using kv::screen::linkOf;
using kv::screen::valid;
using kv::screen::wordOf;

bool shiftAndCtrl()
{
    int32_t shift = 0, ctrl = 0;
    myIsShiftDown(&shift);
    myIsCtrlDown(&ctrl);
    return shift != 0 && ctrl != 0;
}

// Version 5 kept the extras of blocks 1 and 7 in word 11; they move to word 101.
void moveVersionFiveExtras(int32_t root)
{
    for (int32_t block : {wordOf(root, 1), wordOf(root, 7)}) {
        const int32_t extras = wordOf(block, 11);
        if (!valid(extras) || (m_a4gdsz(block) >= 101 && m_a4gd(block, 101) != 0)) continue;
        m_a4d(block, 11, extras, 0);
        m_a4l(block, 101, extras, 0);
    }
}

// Every open view window's draw mode.
void drawModes(const ShellServices& s, int32_t mode)
{
    int32_t windows[kWindows] = {};
    const int32_t n = std::min(s.awOpenViewWindows(windows, kWindows), kWindows);
    for (int32_t k = 0; k < n; ++k) s.awSetDrawMode(windows[k], mode);
}

}  // namespace

namespace kv::shell {

namespace {

const ShellScreenRecordHooks kRealScreenRecordHooks = {
    b4SetRangedMode,
    b4GetRangedMode,
    [](int32_t count, const int32_t* keys) { b4SetSelectKeys(keys, count); },
    b1DeleteScreenInfo,
};
ShellScreenRecordHooks gScreenRecordHooks = kRealScreenRecordHooks;

}  // namespace

const ShellScreenRecordHooks& screenRecordHooks() { return gScreenRecordHooks; }

void setScreenRecordHooks(const ShellScreenRecordHooks* hooks)
{
    kv::lateInstall(gScreenRecordHooks, hooks, kRealScreenRecordHooks);
}

}  // namespace kv::shell

int32_t& b1ScreenRestoreSwitch() { return gRestoreSwitch; }

bool b1FindScreenPath(ScreenPath& p)
{
    p = ScreenPath{};
    static const char kSet[] = "ＣＡＤ環境";
    char name[20];
    std::memset(name, ' ', sizeof name);
    std::memcpy(name, kSet, sizeof kSet - 1);
    const int32_t saved = azerr;
    if (m_a5iqsi(name, static_cast<int32_t>(sizeof name), &p.set) != 0 || p.set == 0) {
        azerr = saved;
        return false;
    }
    int32_t n = 0, cursor = 0;
    m_a4sgf(p.set, &p.member, 1, &n, &cursor);
    if (n < 1) p.member = 0;
    p.environment = linkOf(p.member, 8);
    p.version = linkOf(p.environment, 4);
    if (!valid(p.version)) {
        p.version = 0;
        return false;
    }
    p.root = linkOf(p.version, 8);
    if (!valid(p.root)) p.root = 0;
    return true;
}

namespace {

// Whether the environment file of key KANKYOU is there to give a drawing
// without a screen its windows: without it the restore would load the
// system defaults over the session's settings and open nothing.
bool defaultEnvironmentThere()
{
    char buffer[400] = {};
    int32_t length = 0;
    if (system_file_path("KANKYOU", 7, buffer, 399, &length) != 0 || length <= 0) return false;
    struct stat st {};
    return ::stat(std::string(buffer, static_cast<size_t>(length)).c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
           st.st_size > 0;
}

// Whether a drawing's screen lists a window in its layout block (block 1
// of the root, one link a window); a screen saved without one has none to
// bring back.
bool savedWithWindows(const ScreenPath& path)
{
    using namespace kv::screen;
    const std::vector<int32_t> block = words(wordOf(path.root, 1), 101);
    const int32_t n = block.size() < 100 ? 30 : 100;
    for (int32_t w = 1; w <= n; ++w)
        if (valid(at(block, w))) return true;
    return false;
}

}  // namespace

extern "C" {

int32_t b1ShowSchedule(void)
{
    kv::schedule::api().ckOpenWindow();
    kv::schedule::api().ckRefresh();
    return 0;
}

int32_t b1RestoreScreenInfo(void)
{
    const ShellServices& s = shellServices();
    B1DBVE(0);
    azerr = 0;
    if (b1CurrentSlot() != 1 || s.awEnumWins15() != 0) return 0;

    ScreenPath path;
    bool useDefault = !b1FindScreenPath(path);
    bool versionRead = false;
    int32_t version = 0;
    if (!useDefault) {
        if (gRestoreSwitch == 0) {
            kv::shell::screenRecordHooks().b1DeleteScreenInfo();
            s.cwSetCurrentSheet(0);
            azerr = 0;
            return 0;
        }
        if (shiftAndCtrl()) {
            if (kvdraw::askText("画面情報を削除しますか？", 1, 4, 1) == 1) {
                kv::shell::screenRecordHooks().b1DeleteScreenInfo();
                s.cwSetCurrentSheet(0);
                azerr = 0;
                return 0;
            }
        } else {
            version = m_a4gci1(path.version);
            versionRead = true;
            if (version < 5) {
                kv::shell::screenRecordHooks().b1DeleteScreenInfo();
                useDefault = true;
            }
        }
    }
    const int32_t root = useDefault ? 0 : path.root;
    if (!useDefault && root == 0) useDefault = true;

    bool changed = false;
    int32_t shape = 0;
    auto restoreLook = [&] {
        if (!changed) return;
        mySetCursorShape(shape);
        azmGuideClearShow();
    };
    auto failure = [&](int32_t code) {
        azerr = code;
        drawModes(s, 0);
        restoreLook();
        return azerr;
    };

    if (useDefault) {
        if (const int32_t r = b1EnvFileCommand(2, 1); r != 0) return failure(900 + r);
    } else {
        if (versionRead && version == 5) moveVersionFiveExtras(root);
        myGetCursorShape(&shape);
        mySetCursorShape(1);
        azmGuideSetShow(317);
        changed = true;
        struct Step {
            int32_t (*ShellServices::*routine)(int32_t);
            int32_t code;
        };
        const Step before[] = {{&ShellServices::b1RestoreViewImages, 800},
                               {&ShellServices::b1RestoreWorkAreas, 600},
                               {&ShellServices::b1wrst, 100},
                               {&ShellServices::b1RestoreViewMemory, 500}};
        for (const Step& step : before)
            if (const int32_t r = (s.*step.routine)(root); r != 0) return failure(r + step.code);
        drawModes(s, 3);
        if (const int32_t r = s.b1mrst(root); r != 0) return failure(r + 700);
        s.awSelectGL(0, 0);
        if (const int32_t r = s.B1HRST(root); r != 0) return failure(r + 400);
        if (const int32_t r = s.b1RestoreCurLayers(root); r != 0) return failure(r + 200);
        int32_t windows[kWindows] = {};
        const int32_t n = std::min(s.awOpenViewWindows(windows, kWindows), kWindows);
        for (int32_t k = 0; k < n; ++k) s.awSetDrawMode(windows[k], -1);
        for (int32_t k = 0; k < n; ++k)
            if (s.awWinShown(windows[k]) != 0) s.awRedrawWin(windows[k]);
    }
    if (s.awRefitLayout() != -1) b1ShowSchedule();
    restoreLook();
    azerr = 0;
    return 0;
}

int32_t b1RestoreScreen(void) { return b1RestoreScreenInfo(); }

int32_t b1ScreenAfterOpen(void)
{
    if (b1CurrentSlot() != 1 || shellServices().awEnumWins15() != 0) return 0;
    ScreenPath path;
    if (b1FindScreenPath(path) ? !savedWithWindows(path) : !defaultEnvironmentThere()) return 0;
    return b1DrawingEnvTool();
}

int32_t b1DrawingEnvTool(void)
{
    const ShellServices& s = shellServices();
    // The upgrade rewrites the stored settings (the markers of an older
    // drawing): loaded before it, the session would hold the old ones and
    // write them back over the converted record at the next save. Quiet
    // here: the restore below runs it again and reports what it cannot do.
    B1DBVE(1);
    if (!shiftAndCtrl()) b1sdld();
    // The restore's own drawing is never cut short; the flag goes back as it
    // was, since a drag flag left set makes every later repaint give way to
    // pending input and stop part drawn.
    const int32_t drag = s.aoGetDragFlag();
    s.aoSetDragFlag(-1);
    const int32_t r = b1RestoreScreenInfo();
    s.aoSetDragFlag(drag);
    return r;
}

}  // extern "C"
