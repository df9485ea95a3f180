// Settings records: the global save, the settings files and a drawing's
// "設定", and the dispatcher that applies a buffer of records.
#include "shell/envrec.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "db/sheetsettings.h"
#include "drawgen/api.h"
#include "forms/defining.h"
#include "forms/guidance.h"
#include "forms/opening.h"
#include "graphics/curves.h"
#include "hlwa4/fileio.h"
#include "hlwa4/fileutil.h"
#include "hlwa4/record.h"
#include "hlwa4/recmode.h"
#include "hlwa4/variable.h"
#include "hlwaz/latebound.h"
#include "hlwaz/status.h"
#include "materials/api.h"
#include "menus/layoutrec.h"
#include "menus/native.h"
#include "menus/winlayout.h"
#include "schedule/api.h"
#include "shell/config.h"
#include "shell/dialogs.h"
#include "shell/mainwin.h"
#include "shell/menusettingshooks.h"
#include "shell/services.h"
#include "sxf/api.h"
#include "window/frames.h"
#include "window/glstate.h"
#include "window/winops.h"

namespace {

// The menus' settings records. The shell hands buffers of 8-byte units and
// counts them in units; the menus take arrays of 32-bit words whose
// capacities count 8-byte words and loaders count 32-bit words. Both lay a
// record out alike (a tag and count pair, then pairs of 32-bit values), so
// the adapters only retype the buffer and double a loader's count.
int32_t* menuWords(int64_t* units) { return reinterpret_cast<int32_t*>(units); }
const int32_t* menuWords(const int64_t* units) { return reinterpret_cast<const int32_t*>(units); }

const kv::shell::ShellMenuSettingsHooks kRealMenuSettings = {
    [](int64_t* at, int32_t room, int32_t* written) { return bxWinLayoutSave(menuWords(at), room, written); },
    [](int64_t* at, int32_t room, int32_t* written) { return bnssav(menuWords(at), room, written); },
    [](int64_t* at, int32_t room, int32_t* written) { return bnSaveShortcuts(menuWords(at), room, written); },
    [](const int64_t* record, int32_t units) { bxWinLayoutLoad(menuWords(record), 2 * units); },
    [](int32_t selection, const int64_t* record, int32_t units) {
        bnLoadLayout(selection, menuWords(record), 2 * units);
    },
    [](const int64_t* record, int32_t units) { bnLoadShortcuts(menuWords(record), 2 * units); },
    // The loader takes the same buffer as 32-bit words with its capacity in 8-byte words.
    [](int64_t* buffer, int32_t capacity) {
        bxWinLayoutBuffer(reinterpret_cast<int32_t*>(buffer), buffer ? capacity : 0);
    },
    bxWinLayoutBufferUsed,
};
kv::shell::ShellMenuSettingsHooks gMenuSettings = kRealMenuSettings;

}  // namespace

namespace kv::shell {

const ShellMenuSettingsHooks& menuSettingsHooks() { return gMenuSettings; }

void setMenuSettingsHooks(const ShellMenuSettingsHooks* hooks)
{
    kv::lateInstall(gMenuSettings, hooks, kRealMenuSettings);
}

}  // namespace kv::shell

namespace {

int32_t gDrawingScope = 0;
int32_t gBeep = 0;
std::string gEnvFolder;  // the folder last used for environment files

constexpr int32_t kFileChunk = 20000;    // units a settings file's buffer grows by
constexpr int32_t kDrawingUnits = 2000;  // room of a drawing's copy
// A settings file larger than this is not a settings file.
constexpr int32_t kMaxFileBytes = 64 << 20;
constexpr int32_t kScheduleWindow = 202;

int32_t word(const int64_t* record, int32_t k)
{
    int32_t w = 0;
    std::memcpy(&w, reinterpret_cast<const char*>(record) + 4 * static_cast<size_t>(k), 4);
    return w;
}

using Writer = int32_t (*)(int64_t* at, int32_t room, int32_t* written);

int32_t curveFactorWriter(int64_t* at, int32_t room, int32_t* written)
{
    return agPutCurveFactor(reinterpret_cast<double*>(at), room, written);
}

// The writers in save order; drawingSkip: left out while the drawing's copy is written.
struct WriterSlot {
    Writer (*get)();
    bool drawingSkip;
};

const WriterSlot kWriters[] = {
    {[]() -> Writer { return cwssav; }, true},
    {[]() -> Writer { return kv::shell::menuSettingsHooks().bxWinLayoutSave; }, false},
    {[]() -> Writer { return kv::shell::menuSettingsHooks().bnssav; }, true},
    {[]() -> Writer { return shellServices().awInputSettingsSave; }, false},
    {[]() -> Writer { return shellServices().awViewTableSave; }, false},
    {[]() -> Writer { return shellServices().awWindowsSave; }, false},
    {[]() -> Writer { return cwsEnvSave; }, false},
    {[]() -> Writer { return shellServices().apFigureSettingsSave; }, false},
    {[]() -> Writer { return shellServices().aoDisplaySettingsSave; }, false},
    {[]() -> Writer { return kv::materials::api().bcPutColorTables; }, false},
    {[]() -> Writer { return kv::shell::menuSettingsHooks().bnMenuItemsSave; }, true},
    {[]() -> Writer { return ajwSaveGlSettings; }, false},
    {[]() -> Writer { return ajwSaveLineWidthMode; }, true},
    {[]() -> Writer { return kv::drawgen::api().bhSettingsSave; }, false},
    {[]() -> Writer { return b1PutSoundRecord; }, false},
    {[]() -> Writer { return curveFactorWriter; }, false},
    {[]() -> Writer { return kv::materials::api().cvSavePovSettings; }, false},
    {[]() -> Writer { return kv::materials::api().cvSavePovExtra1; }, false},
    {[]() -> Writer { return kv::materials::api().cvSavePovExtra2; }, false},
    {[]() -> Writer { return kv::materials::api().cvSavePovExtra3; }, false},
    {[]() -> Writer { return kv::sxf::api().bkPutSxfSettings; }, false},
    {[]() -> Writer { return kv::materials::api().cvSavePovExtra4; }, false},
};

bool hostWindow() { return ajwGetHostWindow() != kvui::Hwnd{}; }

int32_t mainWindowNumber()
{
    int32_t n = 0;
    bxMainWindowNumber(&n);
    return n;
}

int32_t windowState(int32_t n)
{
    int32_t state = 0;
    if (n > 0) bxWindowOpenState(n, &state);
    return state;
}

void ensureMainWindow()
{
    if (windowState(mainWindowNumber()) == 0) b1OpenMainWindow();
}

// Reads a whole settings file into units; 0, or the status to report.
int32_t readSettingsFile(const char* path, std::vector<int64_t>& units)
{
    if (!path) return kv::fail(1);
    const int32_t size = m_aiqfsz(path);
    if (size <= 0 || size > kMaxFileBytes) return kv::fail(1);
    units.assign((static_cast<size_t>(size) + 7) / 8, 0);
    m_aiinit();
    int32_t number = 0;
    if (const int32_t r = m_aicopn0(path, "I", "INTO", &number); r != 0) return kv::fail(10000 + std::abs(r));
    int32_t got = 0;
    const int32_t r = m_aicrd(number, units.data(), size, &got);
    if (const int32_t c = m_aiccls0(number); c != 0 && r == 0 && got > 0) return kv::fail(40000 + std::abs(c));
    if (r != 0 || got <= 0) return kv::fail(1);
    // Trailing bytes of a part unit are read but never interpreted.
    units.resize(static_cast<size_t>(got) / 8);
    return 0;
}

int32_t loadFile(const char* path, int32_t mode)
{
    std::vector<int64_t> units;
    if (const int32_t r = readSettingsFile(path, units); r != 0) return r;
    b1svl0(mode, units.data(), static_cast<int32_t>(units.size()));
    azerr = 0;
    return 0;
}

const int32_t* settingsKey(int32_t* length)
{
    // "設定" is a key of one word (its four bytes), as every reader looks it up.
    static int32_t key[2] = {};
    static const bool made = [] {
        static const char name[] = "設定";
        std::memcpy(key, name, sizeof name - 1);
        return true;
    }();
    (void)made;
    *length = 1;
    return key;
}

// The record holding the drawing's settings, or 0.
int32_t settingsRecord()
{
    int32_t keyLength = 0, value = 0, length = 0;
    const int32_t* key = settingsKey(&keyLength);
    const int32_t saved = azerr;
    if (m_a4gvlp(1, 0, key, keyLength, &value, 1, &length) != 0 || length != 1) {
        azerr = saved;
        return 0;
    }
    if (value <= 0 || m_a4vc(value) != 1) return 0;
    return value;
}

}  // namespace

extern "C" {

int32_t b1DrawingScope(void) { return gDrawingScope; }
void b1SetDrawingScope(int32_t scope) { gDrawingScope = scope; }
int32_t b1BeepSwitch(void) { return gBeep; }
void b1SetBeepSwitch(int32_t on) { gBeep = on; }

int32_t b1PutSoundRecord(int64_t* at, int32_t room, int32_t* written)
{
    *written = 0;
    if (room < 2) return kv::fail(1);
    const int32_t words[4] = {20037, 1, gBeep, 0};
    std::memcpy(at, words, sizeof words);
    *written = 2;
    return 0;
}

void b1LoadSoundRecord(const int64_t* records, int32_t units)
{
    for (int32_t at = 0; at < units;) {
        const int32_t n = word(records + at, 1);
        if (n < 0 || n > units - at - 1) return;
        if (word(records + at, 0) == 20037 && n >= 1) gBeep = word(records + at, 2);
        at += n + 1;
    }
}

namespace {

// The global save; *roomShort tells a writer that ran out of room (status 1)
// from one that failed otherwise, so a caller grows its buffer only when
// more room can help.
int32_t globalSave(int64_t* buffer, int32_t capacity, int32_t* count, bool* roomShort)
{
    *count = 0;
    *roomShort = false;
    int32_t position = 0;
    for (const WriterSlot& slot : kWriters) {
        if (gDrawingScope == 1 && slot.drawingSkip) continue;
        const int32_t room = capacity - position;
        int32_t written = 0;
        if (const int32_t r = slot.get()(buffer + position, room, &written); r != 0) {
            *roomShort = r == 1;
            return kv::fail(1);
        }
        // A writer that claims more than its room has overrun it.
        if (written < 0 || written > room) return kv::fail(1);
        position += written;
    }
    *count = position;
    return 0;
}

}  // namespace

int32_t b1GlobalSave(int64_t* buffer, int32_t capacity, int32_t* count)
{
    bool roomShort = false;
    return globalSave(buffer, capacity, count, &roomShort);
}

int32_t b1CollectSettings(int64_t* buffer, int32_t capacity, int32_t* count)
{
    return b1GlobalSave(buffer, capacity, count);
}

int32_t b1svsv(const char* path)
{
    if (shellServices().awSubViewResizing() != 0) return kv::fail(2);
    if (!path || !*path) return kv::fail(20000 + 3);
    std::vector<int64_t> units;
    int32_t count = 0;
    for (;;) {
        try {
            units.resize(units.size() + kFileChunk);
        } catch (...) {
            return kv::fail(1);
        }
        if (units.size() > static_cast<size_t>(kMaxFileBytes / 8)) return kv::fail(1);
        bool roomShort = false;
        if (globalSave(units.data(), static_cast<int32_t>(units.size()), &count, &roomShort) == 0) break;
        if (!roomShort) return kv::fail(1);
    }
    // Written beside the file and renamed over it: a failed save keeps the old file.
    const std::string temporary = std::string(path) + ".tmp";
    m_aiinit();
    int32_t number = 0;
    if (const int32_t r = m_aicopn0(temporary.c_str(), "O", "OVER", &number); r != 0)
        return kv::fail(20000 + std::abs(r));
    const int32_t w = count > 0 ? m_aicwr(number, units.data(), count * 8) : 0;
    const int32_t c = m_aiccls0(number);
    if (w != 0 || c != 0) {
        std::remove(temporary.c_str());
        return w != 0 ? kv::fail(30000 + std::abs(w)) : kv::fail(40000 + std::abs(c));
    }
    if (m_aifren(temporary.c_str(), path) != 0) {
        std::remove(temporary.c_str());
        return kv::fail(40000 + 1);
    }
    return 0;
}

int32_t b1SaveSysdef(const char* path) { return b1svsv(path); }

int32_t b1svld(const char* path)
{
    const int32_t r = loadFile(path, 0);
    if (r != 0) {
        ensureMainWindow();
        azerr = r;
    }
    return r;
}

int32_t b1svld2(const char* path)
{
    if (hostWindow()) return kv::fail(1);
    return loadFile(path, 2);
}

int32_t b1sdld(void)
{
    const int32_t record = settingsRecord();
    if (record == 0) return 0;
    const int32_t size = m_a4gdsz(record);
    if (size < 2) return 0;
    std::vector<int64_t> units(static_cast<size_t>(size) / 2);
    int32_t got = 0;
    m_a4gdn(record, 1, static_cast<int32_t>(units.size()) * 2, reinterpret_cast<int32_t*>(units.data()), &got);
    const int32_t saved = gDrawingScope;
    gDrawingScope = 1;
    b1svl0(1, units.data(), std::max(0, got) / 2);
    gDrawingScope = saved;
    azerr = 0;
    return 0;
}

int32_t b1LoadDrawingSettings(void) { return b1sdld(); }

int32_t b1SaveDrawingSettings(void)
{
    std::vector<int64_t> units(kDrawingUnits);
    int32_t count = 0;
    const int32_t saved = gDrawingScope;
    gDrawingScope = 1;
    const int32_t r = b1GlobalSave(units.data(), kDrawingUnits, &count);
    gDrawingScope = saved;
    if (r != 0) return kv::fail(1);
    int32_t keyLength = 0;
    const int32_t* key = settingsKey(&keyLength);
    int32_t record = settingsRecord();
    if (count == 0) {
        if (record != 0) {
            m_a4dvlp(1, 0, key, keyLength);
            m_a4finf(record);
        }
        return 0;
    }
    if (record == 0) {
        if (m_a4cuk(&record) != 0 || record == 0) return kv::fail(2);
        m_a4pvlp(1, 0, key, keyLength, &record, 1);
    }
    m_a4pdsz(record, 2 * count);
    m_a4pdn(record, 1, 2 * count, reinterpret_cast<const int32_t*>(units.data()));
    return 0;
}

int32_t b1svl0(int32_t mode, const int64_t* records, int32_t units)
{
    const ShellServices& s = shellServices();
    if (!records) units = 0;
    std::vector<int64_t> deferred(static_cast<size_t>(std::max(units, 1)));
    const int32_t maximisedBefore = bxMainMaximised();
    const bool host = hostWindow();
    const int32_t mainNo = host ? 0 : mainWindowNumber();
    const int32_t state = host ? 0 : windowState(mainNo);
    const bool mainShown = state == 1;
    bool mainOpen = state != 0, createdHere = false;

    int32_t end = 0;
    const bool damaged = b1EnvRecordExtent(records, units, &end) != 0;

    if (!host && !(mainShown && (mode == 0 || mode == 2))) {
        if (!mainOpen) {
            for (int32_t at = 0; at < end; at += word(records + at, 1) + 1) {
                if (word(records + at, 0) == 20001 && word(records + at, 1) >= 2 && word(records + at, 3) == mainNo) {
                    kv::shell::menuSettingsHooks().bxWinLayoutLoad(records + at, word(records + at, 1) + 1);
                    b1MainWinFlags() = 1;
                    break;
                }
            }
            if (b1OpenMainWindow() != 0) return kv::fail(70000 + azerr);
            mainOpen = createdHere = true;
        }
    }
    kv::shell::menuSettingsHooks().bnWinDeferBegin(deferred.data(), static_cast<int32_t>(deferred.size()));
    // The buffer dies with this call: the loader must not keep it on any
    // way out, or a later load would set records aside into freed memory.
    struct TakeBack {
        ~TakeBack() { kv::shell::menuSettingsHooks().bnWinDeferBegin(nullptr, 0); }
    } takeBack;

    bool seen = false;
    for (int32_t at = 0; at < end;) {
        const int64_t* r = records + at;
        const int32_t tag = word(r, 0), n = word(r, 1), size = n + 1;
        at += size;
        switch (tag) {
        case 20001:
        case 20038: {
            const int32_t window = tag == 20001 && n >= 2 ? word(r, 3) : -1;
            if (tag == 20001 && mainShown && mode == 0 && (window == mainNo || window == kScheduleWindow)) break;
            if (tag == 20001 && createdHere && window == mainNo) break;
            seen = true;
            if (mode != 2) kv::shell::menuSettingsHooks().bxWinLayoutLoad(r, size);
            break;
        }
        case 20002:
        case 20023:
        case 20043:
            if (gDrawingScope != 1) {
                kv::shell::menuSettingsHooks().bnMenuLayoutLoad(0, r, size);
                seen = true;
            }
            break;
        case 20025:
            if (gDrawingScope != 1 && b1SysDefLoading() == 0) {
                kv::shell::menuSettingsHooks().bnMenuItemsLoad(r, size);
                seen = true;
            }
            break;
        case 20017:
        case 20024:
            if (tag == 20017 && mode == 1) kv::materials::api().bcPaletteMarks(-1);
            kv::materials::api().bcLoadColorTables(r, size);
            if (tag == 20017 && mode == 1) kv::materials::api().bcPaletteMarks(1);
            seen = true;
            break;
        case 20044:
            if (mode == 0) {
                ajwLoadGlSettings(r, size);
                seen = true;
            }
            break;
        case 20026:
            ajwLoadGlSettings(r, size);
            seen = true;
            break;
        case 20042:
            if (mode == 2 && mainShown && !host) {
                cwssavTwin(r, size);
                seen = true;
            }
            break;
        case 20014:
        case 20015:
        case 20030:
            s.awWindowSettingsLoad(mode, r, size);
            seen = true;
            break;
        case 20003: case 20004: case 20005: case 20006: case 20007:
            s.awViewTableLoad(r, size);
            seen = true;
            break;
        case 20008: case 20009: case 20010: case 20011: case 20012: case 20013: case 20045:
            s.awInputSettingsLoad(r, size);
            seen = true;
            break;
        case 20018: case 20019: case 20020: case 20028:
            cwsEnvLoad(r, size);
            seen = true;
            break;
        case 20021: case 20029: case 20031: case 20032: case 20033: case 20034: case 20035:
            s.apFigureSettingsLoad(r, size);
            seen = true;
            break;
        case 20016:
        case 20022:
            s.aoDisplaySettingsLoad(r, size);
            seen = true;
            break;
        case 20027:
            kv::drawgen::api().bhSettingsLoad(r, size);
            seen = true;
            break;
        case 20037:
            b1LoadSoundRecord(r, size);
            seen = true;
            break;
        case 20039:
            agLoadCurveFactor(reinterpret_cast<const double*>(r), size);
            seen = true;
            break;
        case 20040:
        case 20041:
            kv::materials::api().cvLoadPovSettings(r, size);
            seen = true;
            break;
        case 20046:
            kv::materials::api().cvLoadPovExtra1(r, size);
            seen = true;
            break;
        case 20047:
            kv::materials::api().cvLoadPovExtra2(r, size);
            seen = true;
            break;
        case 20048:
            kv::materials::api().cvLoadPovExtra3(r, size);
            seen = true;
            break;
        case 20050:
            kv::materials::api().cvLoadPovExtra4(r, size);
            seen = true;
            break;
        case 20049:
            kv::sxf::api().bkLoadSxfSettings(r, size);
            seen = true;
            break;
        default:  // 20036 and unknown tags
            break;
        }
    }
    if (!seen) {
        if (!mainOpen) b1OpenMainWindow();
        return kv::fail(6);
    }
    if (!(mainShown && mode == 0) && !host) {
        const int32_t maximised = bxMainMaximised();
        if (maximised == 1 || maximised != maximisedBefore) {
            ajwShowMaximized(myMainFrame(), maximised == 1 ? 1 : 0);
            if (kvui::Hwnd bar = bnToolBarWindow()) ajwShowToolBar(bar, 1);
            s.awMainFrameEvent(maximised == 1 ? 12 : 11);
        }
        if (mode == 2 && mainShown && s.awEnumWins15() == 0) {
            const int64_t* settings = nullptr;
            int32_t runStart = -1;
            for (int32_t at = 0; at < end; at += word(records + at, 1) + 1) {
                const int32_t tag = word(records + at, 0);
                if (tag == 20036) {
                    if (runStart < 0) runStart = at;
                    continue;
                }
                if (runStart >= 0) {
                    if (settings) s.awWindowSettingsLoad(1, settings, word(settings, 1) + 1);
                    s.b1RestoreViews(records + runStart, at - runStart);
                    break;
                }
                if (tag == 20030) settings = records + at;
            }
        }
    }
    if (const int32_t words = kv::shell::menuSettingsHooks().bnWinDeferredWords(); words > 0) {
        kv::shell::menuSettingsHooks().bnWinDeferBegin(nullptr, 0);
        b1ApplyDeferredWindows(deferred.data(), std::min(words, static_cast<int32_t>(deferred.size())));
    }
    if (damaged) return kv::fail(6);
    return 0;
}

void b1ApplyDeferredWindows(const int64_t* records, int32_t units)
{
    int32_t end = 0;
    b1EnvRecordExtent(records, units, &end);
    for (int32_t at = 0; at < end; at += word(records + at, 1) + 1) {
        const int64_t* r = records + at;
        const int32_t n = word(r, 1);
        if (word(r, 0) != 20001 || n < 3) continue;
        if (word(r, 3) != kScheduleWindow) {
            // Another resizable window the loader set aside: placed now that
            // the views are open, by the loader itself with no buffer lent,
            // so that a saved place is not lost.
            kv::shell::menuSettingsHooks().bxWinLayoutLoad(r, n + 1);
            continue;
        }
        bxDefineWindow(kScheduleWindow, word(r, 4), word(r, 5), word(r, 6), word(r, 7));
        if (n > 3) {
            int32_t kind = 0, resizable = 0, frame = 0, minBox = 0, maxBox = 0;
            bxWindowStyle(kScheduleWindow, &kind, &resizable, &frame, &minBox, &maxBox);
            bxSetWindowStyle(kScheduleWindow, word(r, 8), word(r, 9), frame, minBox, maxBox);
        }
        const bool open = windowState(kScheduleWindow) != 0, wanted = word(r, 2) != 0;
        if (open && wanted) {
            // Closed and opened again, so that it takes the new placement.
            bxCloseWindow(kScheduleWindow);
            kv::schedule::api().ckOpenWindow();
            kv::schedule::api().ckRefresh();
        } else if (open) {
            kv::schedule::api().ckCloseWindow();
        } else if (wanted) {
            kv::schedule::api().ckOpenWindow();
            kv::schedule::api().ckRefresh();
        }
    }
}

int32_t b1EnvRecordExtent(const int64_t* records, int32_t units, int32_t* end)
{
    int32_t at = 0;
    while (at < units) {
        const int32_t n = word(records + at, 1);
        if (n < 0 || n > units - at - 1) break;
        at += n + 1;
    }
    *end = at;
    return at < units ? 6 : 0;
}

int32_t b1EnvFileCommand(int32_t operation, int32_t keyFile)
{
    if (keyFile != 0) keyFile = 1;
    std::string path;
    if (keyFile == 1 || gEnvFolder.empty()) {
        char buffer[400] = {};
        int32_t length = 0;
        if (system_file_path("KANKYOU", 7, buffer, 399, &length) != 0) return kv::fail(1);
        path.assign(buffer, static_cast<size_t>(std::max(0, length)));
        if (gEnvFolder.empty()) {
            const size_t cut = path.find_last_of("\\/");
            if (cut != std::string::npos) gEnvFolder = path.substr(0, cut + 1);
        }
    }
    if (keyFile == 0) {
        azmGuideSetShow(505);
        char buffer[400] = {};
        int32_t length = 0;
        const int32_t r = operation == 0
                              ? saveFileDialogDefault(10, 0, gEnvFolder.c_str(), "*.env", buffer, 399, &length)
                              : openFileDialogDefault(10, 0, gEnvFolder.c_str(), buffer, 399, &length);
        azmGuideClear();
        if (r != 0) return kv::fail(1);
        path.assign(buffer, static_cast<size_t>(std::max(0, length)));
        const size_t cut = path.find_last_of("\\/");
        if (cut != std::string::npos) gEnvFolder = path.substr(0, cut + 1);
    }
    if (path.empty()) return kv::fail(2);
    int32_t r = 0;
    if (operation == 0) {
        r = b1svsv(path.c_str());
    } else if (operation == 1) {
        m_a4hflg(1);
        r = b1svld(path.c_str());
    } else {
        r = b1svld2(path.c_str());
        if (r != 0) {
            // The system defaults instead; their loader reports 2 once it has read them.
            const int32_t d = b1SysDefFile(2);
            if (d == 0 || d == 2) r = 0;
        }
    }
    return r != 0 ? kv::fail(2) : 0;
}

}  // extern "C"
