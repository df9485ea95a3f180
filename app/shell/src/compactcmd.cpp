// Commands 112 (compact save with its dialog, sub-window 107) and 113 (a copy
// for older programs through the save dialog).
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>

#include "drawfiles_internal.h"
#include "roots_internal.h"
#include "forms/events.h"
#include "forms/guidance.h"
#include "forms/opening.h"
#include "forms/painting.h"
#include "hlwaz/status.h"
#include "kvsys/path.h"
#include "shell/compact.h"
#include "shell/dialogs.h"
#include "shell/drawfiles.h"
#include "shell/services.h"
#include "shell/slots.h"
#include "window/events.h"

using namespace kvdraw;

namespace {

// Asks where and how to save a drawing, then hands the path to the compact save or the
// older-format save. b1CompactCmd fills in a starting path and the remembered options,
// b1CompactDialog lets the user edit them in an event loop, and b1CompactReopen does the work.
// b1SaveOldFormatCmd uses the save dialog instead and repeats it while the drawing's own file is
// chosen. Giving up in either command returns 0, so it does not count as a failure.
constexpr int32_t kWindow = 107;
constexpr int32_t kEndEvent = 999;
// Counts waits without an event in a row; any real event starts the count again.
constexpr int32_t kNoEventLimit = 100000;

bool endsWith(const std::string& text, std::string_view end)
{
    // The size test must come first, or the subtraction would wrap for a text shorter than the
    // ending.
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

std::string folderOf(const std::string& path)
{
    const size_t cut = path.find_last_of("/\\");
    // The separator stays with the folder, so callers get the file name by skipping folder.size()
    // characters: "d/a.klv3" splits into "d/" and "a.klv3".
    return cut == std::string::npos ? std::string() : path.substr(0, cut + 1);
}

void drawSwitch(int32_t position, bool on) { bxdspb(kWindow, 1, 4, 1, position, on ? "CHON" : "CHOF"); }

// The guidance line pushed for the life of the dialog.
class Guidance {
public:
    explicit Guidance(int32_t number)
    {
        azmGuidePush();
        azmGuideSet(number);
    }
    ~Guidance() { azmGuidePop(); }
    // A copy would pop the guidance a second time.
    Guidance(const Guidance&) = delete;
    Guidance& operator=(const Guidance&) = delete;
};

// The browse button: the save dialog on the field's folder and name.
void browse(const std::string& field, const std::string& server)
{
    std::string folder = folderOf(field), name = field.substr(folder.size());
    if (folder.empty()) folder = server;
    char chosen[261] = {};
    int32_t length = 0;
    if (saveFileDialogTitled(1, "データベース  最適化して保存", 0, folder.c_str(), name.c_str(), chosen, 260,
                             &length) == 0)
        bxSetFieldValue(kWindow, 2, 1, chosen, length);
}

}  // namespace

extern "C" {

int32_t b1CompactDialog(int32_t* options, char* path, int32_t capacity, int32_t* length, int32_t* window,
                        int32_t* event)
{
    *window = kWindow;
    // Every exit after the window has opened goes through here, so the window is closed and the
    // event reset. Code 0 means accepted, 1 given up; failures pass through kv::fail.
    auto finish = [&](int32_t code) {
        bxCloseWindow(kWindow);
        *event = -1;
        return code;
    };
    std::string initial(path, static_cast<size_t>(std::clamp(*length, 0, capacity)));
    // The save check below accepts only ".klv3", so "plan.klv" is offered as "plan.klv3".
    if (endsWith(initial, ".klv")) initial += "3";
    if (bxOpenWindow(kWindow) != 0) {
        *event = -1;
        return kv::fail(2);
    }
    // 405 is the layer dialog's guidance.
    Guidance guidance(2023);
    bxSetFieldValue(kWindow, 2, 1, initial.data(), static_cast<int32_t>(initial.size()));
    // Bit k belongs to switch k + 1: options 5 shows switches 1 and 3 on. Bits above the lowest
    // four are dropped and do not return to the caller.
    int32_t bits = *options & 15;
    for (int32_t k = 0; k < 4; ++k) drawSwitch(k + 1, (bits & (1 << k)) != 0);
    if (bxhdsp(kWindow) != 0) return finish(kv::fail(4));
    bxFocusControl(kWindow, 2, 1, 1);

    std::vector<char> text(static_cast<size_t>(std::max(capacity, 1)) + 1);
    for (int32_t idle = 0;;) {
        int32_t source = 0, code = 0;
        bxWaitEvent(&source, &code);
        // A wait that only ever gives no event has no input left (a scripted run that ended).
        if (code == -1) {
            if (++idle == kNoEventLimit) return finish(1);
            continue;
        }
        idle = 0;
        if (code == kEndEvent || code == 3 || (source == kWindow && code == kEvClose)) return finish(1);
        // These stay 0 unless the event is a left press, so the p and f tests below match clicks
        // only. With p 1, f 1 saves, 2 gives up, 3 browses and 4 holds the switches.
        int32_t n = 0, p = 0, f = 0, row = 0, column = 0;
        if (code == kEvLeftDown) bxEventCell(&n, &p, &f, &row, &column);
        int32_t value = 0;
        if (code == kEvKey) bxEventValue(&value);
        const bool save = code == kEvEnter || (code == kEvKey && value == 13) || (p == 1 && f == 1);
        if (p == 1 && f == 2) return finish(1);
        if (p == 1 && f == 4 && column >= 1 && column <= 4) {
            // Column 3 flips bit value 4, so 5 becomes 1 and the switch is redrawn off.
            bits ^= 1 << (column - 1);
            drawSwitch(column, (bits & (1 << (column - 1))) != 0);
            continue;
        }
        std::string server;
        if (p == 1 && f == 3) {
            if (!keyValue("DBSERVER", server)) return finish(kv::fail(5));
            int32_t got = 0;
            bxGetControlText(kWindow, 2, 1, text.data(), static_cast<int32_t>(text.size()), &got);
            browse(std::string(text.data(), static_cast<size_t>(got)), server);
            continue;
        }
        if (!save) continue;
        int32_t got = 0;
        bxGetControlText(kWindow, 2, 1, text.data(), static_cast<int32_t>(text.size()), &got);
        std::string chosen(text.data(), static_cast<size_t>(got));
        while (!chosen.empty() && chosen.back() == ' ') chosen.pop_back();
        // ".klv3" alone is 5 characters long and is refused for having no name before the ending.
        if (chosen.size() <= 5 || !endsWith(chosen, ".klv3")) {
            askText("保存先ファイル名が不正です。", 1, 1, 1);
            continue;
        }
        if (chosen.find_first_of("/\\") == std::string::npos) {
            if (!keyValue("DBSERVER", server)) return finish(kv::fail(5));
            // The separator is added only when needed: "D:\data" and "a.klv3" give
            // "D:\data\a.klv3". An empty server value leaves the bare name.
            if (!server.empty() && server.back() != '\\' && server.back() != '/') server += '\\';
            chosen = server + chosen;
        }
        // The length must stay below capacity to leave room for the closing null: capacity 260
        // allows 259 characters.
        if (static_cast<int32_t>(chosen.size()) >= capacity) {
            askText("保存先ファイル名が不正です。", 1, 1, 1);
            continue;
        }
        // A typed target that exists and is not the drawing's own file is asked about, as the save dialog does.
        const DrawingSlot* e = slotEntry(b1CurrentSlot());
        const std::string own = e ? fieldText(e->drawingPath) : std::string();
        if (fileExists(chosen) && !kvroots::samePath(chosen, own)) {
            const std::string name = chosen.substr(folderOf(chosen).size());
            if (askText(name + " は既に存在します。\n上書きしますか？", 1, 4, 2) != 1) continue;
        }
        // The caller's path and options change only here, after every check, so giving up leaves
        // both as they were.
        std::memcpy(path, chosen.data(), chosen.size());
        path[chosen.size()] = '\0';
        *length = static_cast<int32_t>(chosen.size());
        *options = bits;
        return finish(0);
    }
}

int32_t b1CompactCmd(void)
{
    const DrawingSlot* e = slotEntry(b1CurrentSlot());
    if (!e || e->db == 0) return kv::fail(1);
    char path[261] = {};
    int32_t length = 0;
    // Starts at 2 so that the path is filled in only when the call reports 1; otherwise the dialog
    // opens with an empty field.
    int32_t named = 2;
    b1IsFreshDrawing(b1CurrentSlot(), &named);
    if (named == 1) {
        const std::string own = fieldText(e->drawingPath);
        length = static_cast<int32_t>(std::min<size_t>(own.size(), 259));
        std::memcpy(path, own.data(), static_cast<size_t>(length));
    }
    int32_t options = b1CompactOptions(), window = 0, event = 0;
    const int32_t r = b1CompactDialog(&options, path, 260, &length, &window, &event);
    if (r == 1) return 0;
    if (r != 0 || length <= 0) return kv::fail(1);
    // Remembered once the dialog is accepted and before the save runs, so the choice is kept even
    // if the save fails.
    b1CompactOptions() = options;
    return b1CompactReopen(options, path) == 0 ? 0 : kv::fail(2);
}

int32_t b1SaveOldFormatCmd(void)
{
    const DrawingSlot* e = slotEntry(b1CurrentSlot());
    if (!e || e->db == 0) return kv::fail(1);
    std::string folder, name;
    int32_t named = 2;
    b1IsFreshDrawing(b1CurrentSlot(), &named);
    const std::string own = fieldText(e->drawingPath);
    if (named == 1) {
        std::string suggested = own;
        // The copy is offered under the older ending: "plan.klv3" becomes "plan.klv".
        if (endsWith(suggested, "3")) suggested.pop_back();
        folder = folderOf(suggested);
        name = suggested.substr(folder.size());
    } else if (!keyValue("DBSERVER", folder)) {
        return kv::fail(2);
    }
    for (;;) {
        char chosen[261] = {};
        int32_t length = 0, filter = 0;
        if (saveFileDialog(30, nullptr, 0, folder.c_str(), name.c_str(), chosen, 260, &length, &filter) != 0) return 0;
        if (length <= 0) return kv::fail(1);
        const std::string path(chosen, static_cast<size_t>(length));
        // b1SaveOldFormat refuses the drawing's own path too; testing it here lets the user choose
        // again instead of ending the command with a failure.
        if (kvroots::samePath(path, own)) {
            askText("このファイル名は現在使用中です。別のファイル名を指定して下さい。", 2, 1, 1);
            continue;
        }
        return b1SaveOldFormat(path.c_str()) == 0 ? 0 : kv::fail(2);
    }
}

}  // extern "C"
