// The changes of the property window of the special tasks.
//
// Invariants
//  - Entries are found and written only through ckGetEntry and ckPutEntry;
//    a write of length 0 deletes the entry.
//  - A refused change writes nothing and opens no undo step.
#include "schedule/taskprops.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "db/stream.h"
#include "forms/cells.h"
#include "forms/defining.h"
#include "forms/events.h"
#include "forms/guidance.h"
#include "forms/keyin.h"
#include "forms/lists.h"
#include "forms/opening.h"
#include "forms/painting.h"
#include "forms/pool.h"
#include "forms/helpers.h"
#include "forms/messages.h"
#include "hlwa4/record.h"
#include "hlwa6/tolerance.h"
#include "hlwaz/sjis.h"
#include "hlwaz/textfield.h"
#include "menus/scripts.h"
#include "materials/pov.h"
#include "reftime.h"
#include "taskpickers.h"
#include "schedule/dialogs.h"
#include "schedule/lighttasks.h"
#include "schedule/records.h"
#include "schedule/taskops.h"
#include "schedule/window.h"
#include "schedule/viewpointedit.h"
#include "schedule/viewpointfile.h"
#include "schedule/viewpoints.h"
#include "shell/config.h"
#include "shell/dialogs.h"
#include "shell/undo.h"
#include "window/controls.h"
#include "window/events.h"
#include "window/modal.h"
#include "window/tables.h"
#include "view/orbit.h"
#include "view/viewkind.h"

namespace {

// Runs the property window of one special task and turns its buttons, fields and file choices into
// writes to that task. ckOSO opens the window, shows the stored values and loops on events; the
// press handlers pass the change on, and step wraps the write in an undo step. One CkPropsSession
// carries the task and the undo state through an opening. Changes that touch part of an entry read
// it afresh from the task first, so what the viewpoint editor stored in between is kept.
constexpr char kRoutine[] = "ckOSO";
constexpr char kTimesCaption[] = "工程表特別タスク編集";
constexpr char kFlagsCaption[] = "工程表視点タスク編集";
constexpr char kLoadCaption[] = "工程表視点タスクファイル読み込み";
constexpr char kRecordCaption[] = "工程表視点タスクView記録";
constexpr char kDeleteCaption[] = "工程表視点タスクView削除";
constexpr char kSoundCaption[] = "工程表音声タスク編集";
constexpr int32_t kLoadedViewpoints = 50;
// Most bytes a sound entry may hold, the repeat mark included. ckSoundPath reads up to this many,
// so ckSetSoundPath refuses what could not be read back whole.
constexpr int32_t kSoundRead = 259;
constexpr int32_t kCameraWords = 7;

// Belongs to no session: the setting outlasts the window, and the viewpoint editor asks for it
// through ckViewLink.
int32_t gViewLink = 0;

// The change as one undo step, merged with the opening's earlier ones.
template <class Change>
void step(CkPropsSession* s, const char* caption, int32_t state, Change change)
{
    undo_begin(caption);
    change();
    // While merge is 0 the change closes as a step of its own. The states 1, 2 and 3 act alike
    // here: each makes the next change of the session merge.
    if (s->merge == 0) undo_end(caption);
    else undo_end_merge();
    s->merge = state;
}

// Reads the viewpoint entry as doubles. The task's data words are fetched first because the
// entry's length has to be known before a buffer can be sized. No data, no entry or a failed read
// all give an empty list, which callers take as "no viewpoints".
std::vector<double> listWords(int32_t task)
{
    const int32_t d = ckTaskData(task);
    const int32_t n = d ? m_a4gdsz(d) : 0;
    if (n <= 0) return {};
    std::vector<int32_t> words(static_cast<size_t>(n));
    int32_t got = 0, position = 0, length = -1;
    m_a4gdn(d, 1, n, words.data(), &got);
    if (ckFindEntryInWords(words.data(), got, kCkEntryViewpoints, &position, &length) != 0 || length <= 0) return {};
    // The length is in bytes and an incomplete last word is dropped: 60 bytes give 7 doubles, and
    // 56 bytes are copied.
    std::vector<double> out(static_cast<size_t>(length) / 8);
    std::vector<unsigned char> bytes(static_cast<size_t>(length));
    int32_t copied = 0;
    if (ckGetEntry(task, kCkEntryViewpoints, bytes.data(), length, &copied) < 0) return {};
    std::memcpy(out.data(), bytes.data(), out.size() * 8);
    return out;
}

void putList(int32_t task, const double* words, size_t count)
{
    ckPutEntry(task, kCkEntryViewpoints, words, static_cast<int32_t>(count * 8));
}

void putOptions(CkPropsSession* s, const signed char* before, signed char* bytes)
{
    // Byte 3 is written as 0. The callers clear it in before as well, so a leftover value there
    // does not count as a change and opens no undo step.
    bytes[3] = 0;
    if (std::memcmp(before, bytes, 4) == 0) return;
    step(s, kFlagsCaption, 1, [&] { ckPutEntry(s->task, kCkEntryFrameEffects, bytes, 4); });
}

void putSound(CkPropsSession* s, const std::string& path, bool repeat)
{
    // The repeat setting has no entry of its own: a leading '?' marks it, and ckSoundPath strips
    // it again. Without repeat an empty path has length 0, which deletes the entry.
    const std::string stored = (repeat ? "?" : "") + path;
    step(s, kSoundCaption, 2,
         [&] { ckPutEntry(s->task, kCkEntrySoundFile, stored.data(), static_cast<int32_t>(stored.size())); });
}

constexpr int32_t W = kCkTaskProps;
const char* const kEffectKinds[7] = {"なし",   "レリーフ",          "セピア", "グレー", "重ね合わせ",
                                     "グロー", "重ね合わせとグロー"};

kvui::Hwnd control(int32_t p, int32_t f)
{
    kvui::Hwnd h = nullptr;
    bxControlHandle(W, p, f, &h);
    return h;
}

std::string dbFolder()
{
    char folder[1025] = {};
    int32_t length = 0;
    // A failed lookup counts as length 0, and the clamp keeps the string inside the buffer.
    if (system_file_path("DBSERVER", 8, folder, 1024, &length) != 0) length = 0;
    return std::string(folder, size_t(std::clamp(length, 0, 1024)));
}

void check(int32_t p, int32_t f, bool on) { bxdspb(W, p, f, 1, 1, on ? "CHON" : "CHOF"); }

// The path as field 1 shows it: 42 bytes, 41 when the 42nd starts a
// double-byte character.
void showPath(int32_t task)
{
    char path[260];
    int32_t length = 0, repeat = 0;
    ckSoundPath(task, path, sizeof path, &length, &repeat);
    const int32_t shown = kv::sjis::wholeCharacters(std::string_view(path, size_t(length)), 42);
    bxCellTextBoxed(W, 5, 1, 1, 1, 0, path, shown, 1, 4, 2, 1);
}

bool ask(const char* text)
{
    // Starts at 0, so a box that sets no answer counts as a refusal.
    int32_t answer = 0;
    myMessageBox(text, -1, 3, 4, 1, &answer);
    return answer == 1;
}

void viewpointButton(CkPropsSession* s, int32_t f)
{
    const std::string folder = dbFolder();
    char path[1025] = {};
    int32_t length = 0;
    switch (f) {
    case 1:
        if (openFileDialogDefault(13, 0, folder.c_str(), path, 1024, &length) == 0 && length > 0)
            ckLoadViewpoints(s, std::string(path, size_t(length)).c_str());
        break;
    case 2:
        if (saveFileDialogDefault(13, 0, folder.c_str(), "", path, 1024, &length) == 0 && length > 0)
            ckSaveViewpoints(s, std::string(path, size_t(length)).c_str());
        break;
    case 3: ckRecordViewpoint(s); break;
    case 4: {
        // The cell stays inverted while figures are being picked; the same call after the pick
        // turns it back.
        bxInvertCell(W, 1, 4, 1, 1);
        // The question comes up only when there are viewpoints to lose.
        if (listWords(s->task).empty() || ask("この操作を行うと現在編集中の視点は全て削除されます。よろしいですか？")) {
            // Room for 20 viewpoints of 7 words. ckcv2l derives the number it makes from this
            // size, so changing the array changes how finely the figures are divided.
            double list[140];
            int32_t words = 0, window = 0, event = kEvNone;
            if (ckcv2l(&window, &event, list, 140, &words) == 0 && words > 0) ckStoreViewpoints(s, list, words);
        }
        bxInvertCell(W, 1, 4, 1, 1);
        break;
    }
    case 5:
        if (ask("現在編集中の視点を全て削除します。よろしいですか？")) ckDeleteViewpoints(s);
        break;
    case 6:
        ckSetViewLink(ckViewLink() == 0);
        // One inversion for one change of the link keeps the button in step with it;
        // ckShowTaskProps sets the starting look.
        bxInvertCell(W, 1, 6, 1, 1);
        break;
    default: break;
    }
}

void aviPress(CkPropsSession* s, int32_t f)
{
    // The box is drawn from the state the toggle returns, not from the press, so it stays off when
    // switching POV-Ray on is refused.
    if (f == 1 || f == 2) check(3, 1, ckToggleCanvasEffect(s) != 0);
    else if (f == 3 || f == 4) check(3, 3, ckTogglePovRay(s) != 0);
}

// The sound fields; true when an event the key-in ended on is to be
// dispatched (*window, *event).
bool soundPress(CkPropsSession* s, int32_t f, int32_t* window, int32_t* event)
{
    char path[261] = {};
    int32_t length = 0, repeat = 0;
    ckSoundPath(s->task, path, sizeof path, &length, &repeat);
    if (f == 1) {
        char typed[261] = {};
        int32_t n = 0, outN = 0, outCode = kEvNone;
        const int32_t r = bxKeyInCell(W, 5, 1, 1, 1, path, length, typed, 260, &n, &outN, &outCode);
        // The key-in ended without an event of its own, so the typed text is taken. An ending with
        // an event discards the text and hands the event back.
        if (r == 0 && (outCode == kEvNone || outCode == 0)) {
            ckSetSoundPath(s, typed, n);
        } else if (r == 0 || outCode != kEvNone) {
            showPath(s->task);
            if (outCode != kEvNone && outCode != 0) {
                *window = outN, *event = outCode;
                // The caller's loop handles this event in place of reading a new one; otherwise
                // the click that ended the typing would be lost.
                return true;
            }
        }
        // Drawn again from the stored entry, so a refused path gives way to the old one and an
        // accepted one appears as it was stored.
        showPath(s->task);
    } else if (f == 2) {
        const std::string folder = dbFolder();
        char chosen[1025] = {};
        int32_t n = 0;
        if (openFileDialogDefault(7, 0, folder.c_str(), chosen, 1024, &n) == 0 && n > 0) ckSetSoundPath(s, chosen, n);
        showPath(s->task);
    } else if (f == 3 || f == 4) {
        check(5, 3, ckToggleSoundRepeat(s) != 0);
    }
    return false;
}

void readEvent(int32_t* window, int32_t* event)
{
    azmGuideSet(3901);
    ckReadEvent(window, event);
    bnNoOpHook(*event, nullptr);
    bxEscapeAsCancel(*window, event);
}

}  // namespace

KV_BEGIN_C

int32_t ckViewLink(void) { return gViewLink; }
void ckSetViewLink(int32_t on) { gViewLink = on != 0; }

int32_t ckSetSpecialTimes(CkPropsSession* s, int32_t start, int32_t end)
{
    // An empty span is refused as well: start 480 with end 480 fails. The nonzero result makes
    // ckOSO close the window.
    if (start >= end) {
        azmShowError(kRoutine, 32, 1);
        return 1;
    }
    const int32_t d = ckTaskData(s->task);
    if (d == 0 || m_a4gdsz(d) < 2) return 1;
    step(s, kTimesCaption, 3, [&] {
        // Words 1 and 2 are the ones showTaskTimes reads. The figures' times move within the same
        // undo step, so undoing cannot separate them from the task.
        const int32_t words[2] = {start, end};
        m_a4pdn(d, 1, 2, words);
        ckMoveFigureTimes(s->task, start, end);
        ckAfterTaskChange(s->task);
    });
    return 0;
}

int32_t ckLoadViewpoints(CkPropsSession* s, const char* path)
{
    CkViewpointList list;
    // A file that reads well but holds no words is refused too; writing its empty list would
    // delete the task's viewpoints.
    if (CKRVFL(path, kLoadedViewpoints, &list) != 0 || list.words <= 0) {
        azmShowError(kRoutine, 112, 1);
        return 1;
    }
    step(s, kLoadCaption, 1, [&] { putList(s->task, list.stream.data(), size_t(list.words)); });
    return 0;
}

int32_t ckSaveViewpoints(CkPropsSession* s, const char* path)
{
    // An empty list is not stopped here: the writer gets a count of 0 and its result decides.
    const std::vector<double> words = ckTaskData(s->task) ? listWords(s->task) : std::vector<double>{};
    if (ckWriteViewpointFile(path, words.data(), static_cast<int32_t>(words.size())) != 0) {
        azmShowError(kRoutine, 112, 1);
        return 1;
    }
    return 0;
}

int32_t ckRecordViewpoint(CkPropsSession* s)
{
    const int32_t n = awPick3DWindow();
    double eye[3] = {}, target[3] = {};
    if (n == 0 || awGetEyeTarget(n, eye, target) != 0) {
        azmShowError(kRoutine, 110, 1);
        return 1;
    }
    // Appends the camera of the 3D view to the list, unless it equals the last recorded one. The
    // list is rewritten whole, with its other elements in place.
    std::vector<double> words = listWords(s->task);
    // The last eye/target element of the list, past any other elements.
    const double* last = nullptr;
    for (size_t at = 0; at < words.size();) {
        int32_t h[2];
        std::memcpy(h, &words[at], 8);
        // Each element is a header word holding code and count, followed by count words. A
        // negative count or one that runs past the end stops the walk, since the next header could
        // not be found: in 14 words, an element at 7 may have a count of at most 6.
        if (h[1] < 0 || at + 1 + size_t(h[1]) > words.size()) break;
        if (h[0] == kv::db::EC::EyeTarget && h[1] == 6) last = &words[at];
        at += 1 + size_t(h[1]);
    }
    if (last) {
        double eps = 0;
        m_a6z7eg(&eps);
        const double de = std::hypot(eye[0] - last[1], eye[1] - last[2], eye[2] - last[3]);
        const double dt = std::hypot(target[0] - last[4], target[1] - last[5], target[2] - last[6]);
        // The shifts of eye and target are added, so moving either one by the tolerance is enough
        // for a new viewpoint. Only the last one is compared; returning to an earlier camera is
        // allowed.
        if (de + dt < eps) {
            azmShowError(kRoutine, 113, 1);
            return 1;
        }
    }
    double element[kCameraWords] = {
        kv::db::makeHeader(kv::db::EC::EyeTarget, 6), eye[0], eye[1], eye[2], target[0], target[1], target[2]};
    // Inserting may move the vector's storage and leave last dangling, so the comparison has to
    // come before this.
    words.insert(words.end(), element, element + kCameraWords);
    step(s, kRecordCaption, 1, [&] { putList(s->task, words.data(), words.size()); });
    return 0;
}

int32_t ckStoreViewpoints(CkPropsSession* s, const double* words, int32_t count)
{
    // Nothing to store is no error and leaves the present list alone.
    if (!words || count <= 0) return 0;
    step(s, kRecordCaption, 1, [&] { putList(s->task, words, size_t(count)); });
    return 0;
}

int32_t ckDeleteViewpoints(CkPropsSession* s)
{
    // Without viewpoints no undo step is opened for a deletion that changes nothing.
    if (listWords(s->task).empty()) return 0;
    step(s, kDeleteCaption, 1, [&] { ckPutEntry(s->task, kCkEntryViewpoints, nullptr, 0); });
    return 0;
}

void ckFrameOptions(int32_t task, signed char* bytes)
{
    // Byte 0 is the effect kind, 1 the canvas effect and 2 POV-Ray. A task without the entry reads
    // as everything off, and an entry of 2 bytes leaves bytes 2 and 3 at 0.
    std::memset(bytes, 0, 4);
    int32_t length = 0;
    if (ckGetEntry(task, kCkEntryFrameEffects, bytes, 4, &length) < 0 || length < 4)
        std::memset(bytes + std::max(length, 0), 0, size_t(4 - std::clamp(length, 0, 4)));
}

int32_t ckToggleCanvasEffect(CkPropsSession* s)
{
    signed char before[4], bytes[4];
    ckFrameOptions(s->task, before);
    std::memcpy(bytes, before, 4);
    before[3] = 0;
    bytes[1] = bytes[1] ? 0 : 1;
    putOptions(s, before, bytes);
    return bytes[1];
}

int32_t ckTogglePovRay(CkPropsSession* s)
{
    signed char before[4], bytes[4];
    ckFrameOptions(s->task, before);
    std::memcpy(bytes, before, 4);
    before[3] = 0;
    if (bytes[2] == 0) {
        char path[260];
        int32_t length = 0;
        // The program must be found before the option can go on; switching it off needs no such
        // check. On failure nothing is written and 0 is returned, the state that still holds.
        if (bcFindPovRay(path, sizeof path, &length) != 0) {
            azmShowError(kRoutine, 2602, 1);
            return 0;
        }
        bytes[2] = 1;
    } else {
        bytes[2] = 0;
    }
    putOptions(s, before, bytes);
    return bytes[2];
}

int32_t ckSetEffectKind(CkPropsSession* s, int32_t kind)
{
    signed char bytes[4];
    ckFrameOptions(s->task, bytes);
    // ckOSO calls this on closing whether or not the list was used, so an unchanged kind must open
    // no undo step.
    if (bytes[0] == kind) return 0;
    bytes[0] = static_cast<signed char>(kind), bytes[3] = 0;
    step(s, kTimesCaption, 3, [&] { ckPutEntry(s->task, kCkEntryFrameEffects, bytes, 4); });
    return 0;
}

void ckSoundPath(int32_t task, char* path, int32_t capacity, int32_t* length, int32_t* repeat)
{
    char stored[kSoundRead + 1] = {};
    int32_t n = 0;
    // Gives the path without its mark: a stored "?a.wav" of 6 bytes returns length 5 and repeat 1.
    // The path gets no terminating zero, so callers must go by length.
    if (ckGetEntry(task, kCkEntrySoundFile, stored, kSoundRead, &n) < 0) n = 0;
    *repeat = n > 0 && stored[0] == '?';
    const int32_t from = *repeat ? 1 : 0;
    *length = std::clamp(n - from, 0, std::max(capacity, 0));
    if (*length > 0) std::memcpy(path, stored + from, size_t(*length));
}

int32_t ckSetSoundPath(CkPropsSession* s, const char* path, int32_t length)
{
    if (length < 0 || length > 260) return 1;
    char folder[300];
    int32_t folderLength = 0;
    b1ProgramFolder(folder, sizeof folder, &folderLength);
    std::string chosen(path, size_t(length));
    char relative[300];
    int32_t relativeLength = 0;
    // A path that can be expressed relative to the program folder is stored that way; if the
    // conversion fails, it is kept as given. An empty path skips this and clears the sound.
    if (length > 0 && folderLength > 0 && folderLength < int32_t(sizeof folder) &&
        m_aapa2r(folder, folderLength, chosen.c_str(), length, relative, sizeof relative, &relativeLength) == 0) {
        chosen.assign(relative, size_t(relativeLength));
        // Stored paths keep the separators of the drawings' own files.
        std::replace(chosen.begin(), chosen.end(), '/', '\\');
    }
    char shown[260];
    int32_t shownLength = 0, repeat = 0;
    // Read for its repeat setting alone, which a new path must carry over.
    ckSoundPath(s->task, shown, sizeof shown, &shownLength, &repeat);
    // The mark takes a byte of the limit: 259 bytes fit without repeat, 258 with it.
    if (chosen.size() + (repeat ? 1 : 0) > size_t(kSoundRead)) return 1;
    putSound(s, chosen, repeat != 0);
    return 0;
}

int32_t ckToggleSoundRepeat(CkPropsSession* s)
{
    char path[260];
    int32_t length = 0, repeat = 0;
    ckSoundPath(s->task, path, sizeof path, &length, &repeat);
    putSound(s, std::string(path, size_t(length)), repeat == 0);
    // The new state, for the check box.
    return repeat == 0;
}

void ckShowTaskProps(int32_t task, int32_t kind)
{
    kv::schedule::showTaskTimes(W, task);
    if (kind == 1) {
        static const char* const kButtons[6] = {"XFLOAD", "XFSAVE", "XCAMERA", "XDOUSEN", "XDELL", "XVLINK"};
        for (int32_t f = 1; f <= 6; ++f) bxdspb(W, 1, f, 1, 1, kButtons[f - 1]);
        // The freshly drawn button shows the link as off, so one inversion marks it as on.
        if (ckViewLink()) bxInvertCell(W, 1, 6, 1, 1);
    } else if (kind == 2) {
        signed char bytes[4];
        ckFrameOptions(task, bytes);
        // Byte 0 is an index into kEffectKinds; the clamp keeps an odd stored value from selecting
        // outside the seven entries.
        myComboSetSel(control(4, 1), std::clamp<int32_t>(bytes[0], 0, 6));
        check(3, 1, bytes[1] != 0);
        check(3, 3, bytes[2] != 0);
    } else if (kind == 3) {
        int32_t length = 0, repeat = 0;
        char path[260];
        ckSoundPath(task, path, sizeof path, &length, &repeat);
        showPath(task);
        bxdspb(W, 5, 2, 1, 1, "XFLOAD");
        check(5, 3, repeat != 0);
    }
}

int32_t ckCloseTaskProps(void)
{
    bxCloseWindow(W);
    return 0;
}

// Runs the window until an event ends it. Returns 0 with the closing event in *window and *event,
// or 1 when the task or kind does not suit or the times were refused.
int32_t ckOSO(int32_t task, int32_t kind, int32_t* window, int32_t* event)
{
    bxCloseWindow(W);
    // The light tasks have a window of their own.
    if (kind == 4) return CKOLOP(task, window, event) == 0 ? 0 : 1;
    if (kind < 1 || kind > 3) return 1;
    if (ckTaskData(task) == 0) return 1;
    bxLoadWindowDef(W);
    int32_t x = 0, y = 0, w = 0, h = 0;
    bxWindowRect(W, &x, &y, &w, &h);
    bxDefineWindow(W, x, y, w, kind == 3 ? 150 : 100);
    if (bxhopn(W, 0) != 0) return ckCloseTaskProps();
    // Panes by kind: viewpoint tasks get 1, picture tasks 3 and 4, sound tasks 5, besides the
    // common 10 and 11. Zeros fill the row and are skipped.
    static const int32_t kPanes[3][3] = {{1, 0, 0}, {3, 4, 0}, {5, 0, 0}};
    for (const int32_t p : {10, 11, kPanes[kind - 1][0], kPanes[kind - 1][1]}) {
        if (p == 0) continue;
        if (bxCreatePaneWindow(W, p) != 0) return ckCloseTaskProps();
        bxPaintPaneAndFields(W, p);
    }
    ajwDateSetFormat(control(11, 2), "tt hh':'mm");
    ajwDateSetFormat(control(11, 4), "tt hh':'mm");
    // The combo has to be filled before ckShowTaskProps selects an entry in it.
    if (kind == 2)
        for (const char* text : kEffectKinds) {
            int32_t index = 0;
            myComboAdd(control(4, 1), text, &index);
        }
    kv::schedule::placeBesideSchedule(W);
    if (bxhdsp(W) != 0) return ckCloseTaskProps();
    // Cells drawn before the window shows would be lost.
    for (const int32_t p : {10, 11, kPanes[kind - 1][0], kPanes[kind - 1][1]})
        if (p != 0) bxRedrawPane(W, p);
    ckShowTaskProps(task, kind);
    CkPropsSession s;
    s.task = task;
    const auto leave = [&](int32_t source, int32_t code) {
        // The effect kind is stored on leaving, not on selection, and must be read while the
        // control still exists.
        if (kind == 2) {
            int32_t selection = 0;
            if (myComboGetSel(control(4, 1), &selection) == 0 && selection >= 0) ckSetEffectKind(&s, selection);
        }
        *window = source, *event = source == W ? kEvNone : code;
        return ckCloseTaskProps();
    };
    int32_t source = 0, code = kEvNone;
    bool pending = false;
    for (;;) {
        // The viewpoints are edited in the views first; the window waits
        // itself only when there is nothing to edit.
        if (!pending && (kind != 1 || CKEDVI(task, &source, &code) != 0)) readEvent(&source, &code);
        pending = false;
        if (code == 999 || source != W || code == kEvClose) return leave(source, code);
        if (code == kEvRightDown) {
            *window = W, *event = kEvNone;
            return ckCloseTaskProps();
        }
        if (code == kEvDateChanged) {
            // Both ends are read together whichever picker changed, since the check compares them.
            if (ckSetSpecialTimes(&s, kv::schedule::pickedTaskTime(W, 0), kv::schedule::pickedTaskTime(W, 1)) != 0) {
                *window = W, *event = kEvNone;
                ckCloseTaskProps();
                return 1;
            }
            continue;
        }
        if (code != kEvLeftDown) continue;
        int32_t n = 0, p = 0, f = 0, row = 0, column = 0;
        bxEventCell(&n, &p, &f, &row, &column);
        // Panes 1 and 2 are handled alike; the field number alone picks the action. The other
        // kinds pair 3 with 4 and 5 with 6.
        if (kind == 1 && (p == 1 || p == 2)) viewpointButton(&s, f);
        else if (kind == 2 && (p == 3 || p == 4)) aviPress(&s, f);
        else if (kind == 3 && (p == 5 || p == 6)) pending = soundPress(&s, f, &source, &code);
    }
}

KV_END_C
