// The figure edit dialog: a modal loop over the pick, the selected-figure
// list and the panels of the figure commands.
//
// Invariants
//  - The dialog's elements are a subset of the ids last chosen, in the
//    order chosen; the caller's buffer receives them at the end.
//  - A change opens and closes its own undoable operation; merging only
//    ever joins steps of the same caption.
#include "edit/editdialog.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "db/figureread.h"
#include "db/figurewrite.h"
#include "db/stream.h"
#include "db/readsettings.h"
#include "edit/editcmd.h"
#include "edit/figchange.h"
#include "edit/inputhooks.h"
#include "edit/notice.h"
#include "edit/paramop.h"
#include "edit/selection.h"
#include "edit/seltable.h"
#include "edit/services.h"
#include "figset/params.h"
#include "figset/services.h"
#include "figset/settings.h"
#include "forms/events.h"
#include "forms/guidance.h"
#include "hlwa6/pointgroup.h"
#include "hlwad/takes.h"
#include "hlwad/worklevel.h"
#include "materials/api.h"
#include "hlwaz/numtext.h"
#include "hlwaz/status.h"
#include "input/driver.h"
#include "paramwork.h"
#include "parts/api.h"
#include "shell/undo.h"
#include "view/capture.h"
#include "view/table.h"

namespace {

using kv::edit::dialogHooks;

constexpr double kPi = 3.14159265358979323846;
constexpr int32_t kList = kSelListWindow, kInfo = kFigInfoWindow, kTextPanel = 283, kUnicodeTextPanel = 292;
constexpr int32_t kAngle = 234, kPartScale = 20, kMarkers = 170, kMarkerValues = 171, kTable = 290;
constexpr int32_t kMaterialPanel = 54;
constexpr const char* kChoose = "編集する図形を選択してください。";

// Replaceable through setDialogListInput. listChoice goes through this pointer, so a substitute
// must keep the same result codes: 2 ends the dialog, any other nonzero value changes nothing, and
// 0 means the marked ids and their count are filled in.
int32_t (*gListInput)(int32_t, int32_t, int32_t, int32_t*, int32_t, int32_t*) = c7SelListInput;

// The settings the panels overwrite.
struct SavedSettings {
    // There is one slot for the whole program, not a stack: a second c7SaveTextSettings before the
    // restore overwrites the first copy.
    TextSettingsRecord text;
    PartScaleRecord part;
} gSaved;

bool isMaterialPanel(int32_t n)
{
    return (n >= 54 && n <= 56) || (n >= 243 && n <= 246) || (n >= 286 && n <= 288) || n == 299;
}

// Decides the route of each input in loop(): these windows go to subWindow, everything else is
// treated as a pick. A panel whose input the dialog must handle has to be listed here as well as
// in subWindow.
bool namedWindow(int32_t n)
{
    return n == kList || n == kInfo || n == kTextPanel || n == kUnicodeTextPanel || n == kAngle || n == kPartScale ||
           n == kMarkers || n == kMarkerValues || n == kTable || isMaterialPanel(n);
}

// Lives for one c7EditDialog call and borrows the caller's window, event, id and count pointers.
// count_ and ids_ hold what was picked, while elements_ holds what the changes apply to. After a
// pick of several figures elements_ stays empty until the list narrows it down.
class Dialog {
public:
    // A negative capacity becomes 0 before the buffers are sized. Capacity 10 gives 10 slots for
    // the list's marks and 22 for the material values.
    Dialog(int32_t* window, int32_t* event, int32_t* ids, int32_t capacity, int32_t* count)
        : window_(window), event_(event), ids_(ids), capacity_(std::max(capacity, 0)), count_(count),
          marked_(static_cast<size_t>(capacity_)), material_(static_cast<size_t>(2 * capacity_) + 2)
    {
    }

    void run()
    {
        start();
        loop();
        finish();
    }

private:
    const EditServices& s() const { return b0EditServices(); }

    // Everything changed here is first copied into a member or gSaved so that finish() can put it
    // back. A step added here that alters shared state needs its counterpart there.
    void start()
    {
        const ParamTableRecord t = apGetFigSetServices()->ParamTable();
        table_ = t;
        const auto n = static_cast<size_t>(std::max(t.count, 0));
        if (t.values) savedValues_.assign(t.values, t.values + n);
        if (t.ints) savedInts_.assign(t.ints, t.ints + n);
        // The states must be copied before entries 45 and 46 are forced to 1, or finish() would
        // restore the forced values. The count test keeps a shorter table from being written past
        // its end.
        if (t.states) {
            savedStates_.assign(t.states, t.states + n);
            for (const int32_t k : {45, 46})
                if (k < t.count) t.states[k] = 1;
        }
        // Taken before show() can open the material panel, so finish() closes it only if it was
        // not already open on entry.
        materialOpen_ = dialogHooks().windowShown(kMaterialPanel) != 0;
        savedOption_ = aqGetInputOption(2);
        aqSetInputOption(2, 1);
        s().B0ZHPZ(2, 0);
        azmGuideText(kChoose);
        int32_t kind = 0;
        if (awCurWin > 0) awGetWinKind(awCurWin, &kind);
        // Without a current window kind stays 0, which selects slot 1.
        kv::parts::api().abSelectDbSlot(kind == 1 || kind == 2 ? 4 : 1);
        c7SaveTextSettings();
        if (*count_ > 0) {
            choose(*count_);
        } else {
            c7sseltbl(nullptr, 0);
            listShown_ = c7SelListOpen(1) == 0;
        }
    }

    // Three things end the loop: event 999, event 3 from any window while nothing is chosen, and a
    // sub-window handler returning false.
    void loop()
    {
        for (;;) {
            int32_t n = 0;
            while (kv::edit::commandHooks().pickLoop(window_, event_, ids_, capacity_, &n) != 0) {
            }
            // n is later used as a length into ids_, so it is limited to the buffer before
            // anything reads it.
            n = std::clamp(n, 0, capacity_);
            bxEscapeAsCancel(*window_, event_);
            if (*event_ == 999) return;
            // With figures chosen, the first cancel only drops them: n becomes 0, and outside the
            // named windows pick(0) leads to choose(0), which empties elements_ and sets the count
            // to 0. A second cancel then finds the count at 0 and ends the dialog.
            if (*event_ == 3) {
                if (*count_ == 0) return;
                b0SelClear();
                n = 0;
            }
            const int32_t w = *window_;
            if (w < 0 || !namedWindow(w)) {
                pick(n);
                continue;
            }
            if (!subWindow(w)) return;
        }
    }

    // The handling of a named sub-window; false ends the dialog.
    bool subWindow(int32_t w)
    {
        if (w == kList) return listChoice();
        if (w == kInfo) return true;
        if (w == kAngle) return rotation();
        if (isMaterialPanel(w)) return materialChange();
        int32_t row = 0;
        bool change = false;
        if (w == kTextPanel || w == kUnicodeTextPanel) {
            dialogHooks().textPanelInput(window_, event_);
            if (*event_ == 999) return false;
            if (*event_ == 3 || *event_ == 9) return true;
            // Key 13 ends the dialog from a text panel; other keys keep it running without a
            // change.
            if (*event_ == 30) return kv::edit::inputHooks().eventKey() != 13;
            change = true;
        } else if (w == kPartScale) {
            kv::parts::api().absinp(window_, event_, &row);
            // A row of 0 keeps the previous lastRow_, which parameterChange later hands to c7pch1.
            lastRow_ = row != 0 ? row : lastRow_;
            change = row != 0;
        } else if (w == kMarkers || w == kMarkerValues) {
            int32_t flag = 0;
            const int32_t r = dialogHooks().markerPanelInput(w == kMarkerValues ? 1 : 0, window_, event_, &flag);
            if (*event_ == 999) return false;
            change = r == 0 && flag != 0;
        } else if (w == kTable) {
            kv::edit::commandHooks().guideSet(3601);
            int32_t more = 0;
            apGetFigSetServices()->APPMNT(*window_, event_, &row, &more);
            if (*event_ == 999) return false;
            if (*event_ == 3 || *event_ == 9) return true;
            if (*event_ == 30 && kv::edit::inputHooks().eventKey() == 13) return false;
            // The row is remembered even when the event is not 1, although only event 1 leads to a
            // change.
            if (row != 0) lastRow_ = row;
            change = row != 0 && *event_ == 1 && *window_ == kTable;
        }
        if (change) parameterChange();
        return true;
    }

    // A single pick of a figure already in elements_ takes it out and leaves the rest: with 7 and
    // 9 chosen, picking 9 leaves 7. Any other accepted pick replaces the whole choice.
    void pick(int32_t n)
    {
        const int32_t e = *event_;
        if ((e != 1 && e != 4 && e != 3) || n < 0) return;
        if (*count_ > 0) {
            if (!elements_.empty() && n == 1) {
                const auto at = std::find(elements_.begin(), elements_.end(), ids_[0]);
                if (at != elements_.end()) {
                    b0SelRemove(ids_[0]);
                    elements_.erase(at);
                    return;
                }
            }
            kv::edit::clearRows();
            b0SelClear();
            *count_ = 0;
        }
        choose(n);
    }

    // The ids at the front of the caller's buffer as a new choice.
    void choose(int32_t n)
    {
        *count_ = n;
        // Callers must have cleared the old highlight already, since this only adds to it.
        b0SelAddKeys(ids_, n);
        c7sseltbl(ids_, n);
        // The open call stands first so that it runs on each choice. The second operand keeps the
        // flag set if a later open fails, because finish() closes the list by it.
        listShown_ = c7SelListOpen(1) == 0 || listShown_;
        c7CloseTextPanel();
        closeShown(kAngle);
        c7CloseMarkerPanel();
        // One figure needs no selection from the list, so its panels open at once. With several,
        // or none, elements_ is emptied and the changes do nothing until the list supplies
        // figures.
        if (n == 1) {
            elements_.assign(ids_, ids_ + 1);
            show();
            return;
        }
        elements_.clear();
        if (figureShown_) c7FigInfoClose();
        azmGuideText(kChoose);
    }

    bool listChoice()
    {
        int32_t m = 0;
        const int32_t r = gListInput(1, *window_, *event_, marked_.data(), capacity_, &m);
        if (r == 2) return false;
        if (r != 0) return true;
        if (*count_ != 0) b0SelClear();
        if (m <= 0) return true;
        angle_ = 0.0;
        // The list's count is capped by the buffer size, so the copy cannot run past marked_.
        elements_.assign(marked_.begin(), marked_.begin() + std::min(m, capacity_));
        b0SelAddKeys(elements_.data(), static_cast<int32_t>(elements_.size()));
        show();
        return true;
    }

    void closeShown(int32_t n)
    {
        if (dialogHooks().windowShown(n)) dialogHooks().closeWindow(n);
    }

    // Rebuilds the panels around the first element; the others receive the same changes but do not
    // determine what is shown. Old rows and panels are cleared before c7paramop, which works for
    // the new figure.
    void show()
    {
        // The next change must start its own undo step, not join one made on the previous
        // elements.
        merge_ = false;
        kv::edit::clearRows();
        for (const int32_t n : {kAngle, kPartScale}) closeShown(n);
        c7CloseMarkerPanel();
        for (const int32_t n : {kMarkerValues, kMarkers}) closeShown(n);
        c7CloseTextPanel();
        const int32_t first = elements_.empty() ? 0 : elements_[0];
        s().B0ZHPZ(2, first);
        if (first != 0) c7paramop(first);
        // -1 matches no row count, so refreshPanel cannot return early.
        panelRows_ = -1;
        if (!dialogHooks().windowShown(kMaterialPanel)) {
            int32_t x = 0, y = 0, w = 0, h = 0;
            dialogHooks().windowRect(kList, &x, &y, &w, &h);
            // Placed against the list's right edge: a list at x 100 with width 300 puts the panel
            // at x 400.
            dialogHooks().moveWindow(kMaterialPanel, x + w, y);
            dialogHooks().openWindow(kMaterialPanel);
        }
        // The text panel was closed above, so it is shown here only if a call since then opened
        // it. The angle panel accompanies it and is drawn only if opening succeeds.
        if (dialogHooks().windowShown(kTextPanel)) {
            int32_t x = 0, y = 0, w = 0, h = 0;
            dialogHooks().windowRect(kTextPanel, &x, &y, &w, &h);
            dialogHooks().moveWindow(kAngle, x + w, y);
            if (dialogHooks().openWindow(kAngle) == 0) drawAngle(1);
        }
        figureShown_ = true;
        refreshPanel();
    }

    // The parameter panel follows the rows whenever their number changed
    // since it was last built.
    void refreshPanel()
    {
        if (panelRows_ == ParamShownKeys.count) return;
        // Its own place lies over the menu bar: below the list it leaves
        // the menus and the list free.
        const bool place = ParamShownKeys.count > 0 && !dialogHooks().windowShown(kTable);
        int32_t x = 0, y = 0, w = 0, h = 0;
        if (place) {
            dialogHooks().windowRect(kList, &x, &y, &w, &h);
            dialogHooks().moveWindow(kTable, 0, y + h);
        }
        s().apParamPanelShow(ParamShownKeys.keys, ParamShownKeys.count, 1);
        panelRows_ = ParamShownKeys.count;
        // Once open, its caption goes below the list's frame too.
        if (place) {
            int32_t listTop = 0, listBottom = 0, tableTop = 0, tableBottom = 0;
            dialogHooks().frameInsets(kList, &listTop, &listBottom);
            dialogHooks().frameInsets(kTable, &tableTop, &tableBottom);
            // The frame insets are read after the panel is shown. With the list at y 50 and height
            // 200 the first move goes to 250; insets of 4 and 24 then shift it to 278.
            if (listBottom + tableTop > 0) dialogHooks().moveWindow(kTable, 0, y + h + listBottom + tableTop);
        }
    }

    void drawAngle(int32_t align)
    {
        char text[64];
        // snprintf returns the full length even when it cuts the text, and a negative value on
        // error, so the length is clamped. 30 gives "30.000000" and 9, while a huge angle is
        // limited to 63.
        const int n = std::snprintf(text, sizeof text, "%.6f", angle_);
        dialogHooks().angleCell(text, std::clamp(n, 0, 63), align);
    }

    // Closes a change's operation, merging a repeat of the same kind.
    void close()
    {
        // After show() the first change ends plainly and later ones ask to merge: three rotations
        // of one choice make one plain end and two merging ones.
        if (merge_) undo_end_merge();
        else undo_end_plain();
        merge_ = true;
        b0SelAddKeys(elements_.data(), static_cast<int32_t>(elements_.size()));
    }

    // A click on cell 1, 1 asks for a number first; a click on another cell applies the current
    // angle directly. The angle is absolute, because c7ParamMoj overwrites the text's directions:
    // applying 30 twice still leaves 30.
    bool rotation()
    {
        if (*event_ != 1) return true;
        int32_t n = 0, p = 0, f = 0, row = 0, column = 0;
        const kv::edit::InputHooks& in = kv::edit::inputHooks();
        in.eventCell(&n, &p, &f, &row, &column);
        if (p == 1 && f == 1) {
            char shown[64];
            const int len = std::snprintf(shown, sizeof shown, "%.6f", angle_);
            char typed[16] = {};
            int32_t length = 0, outN = 0, outCode = 0;
            in.keyNumber(2, kAngle, 1, 1, 1, 1, shown, std::clamp(len, 0, 63), typed, 10, &length, &outN, &outCode);
            if (outCode == 999) {
                *event_ = 999;
                return false;
            }
            if (outCode == -1) {
                double v = 0;
                // Unreadable or non-finite input leaves before angle_ is set and before an undo
                // operation is opened.
                if (m_aaatof(typed, length, &v) != 0 || !std::isfinite(v)) return true;
                angle_ = v;
            }
            drawAngle(2);
        }
        if (elements_.empty()) return true;
        undo_begin("図形回転");
        for (const int32_t e : elements_) c7ParamMoj(e, angle_);
        B0CEE62(elements_.data(), static_cast<int32_t>(elements_.size()));
        close();
        return true;
    }

    void parameterChange()
    {
        if (elements_.empty()) return;
        undo_begin("パラメーター変更");
        c7pch1(lastRow_, elements_.data(), static_cast<int32_t>(elements_.size()));
        close();
        // The rows are read again from the first element, as the change may have altered them.
        // Resetting panelRows_ rebuilds the panel even if the number of rows is the same.
        c7paramop(elements_[0]);
        panelRows_ = -1;
        refreshPanel();
    }

    bool materialChange()
    {
        int32_t m = 0;
        const int32_t r = kv::materials::api().bcPanelDispatch(window_, event_, material_.data(), capacity_, &m);
        if (*event_ == 999) return false;
        // Tested before undo_begin, so no operation is opened when there is nothing to apply.
        if (r != 0 || m == 0 || elements_.empty()) return true;
        undo_begin("材質変更");
        const int32_t count = static_cast<int32_t>(elements_.size());
        // A failure aborts the open operation in place of close(), then ends the dialog.
        if (kv::materials::api().BCZCHG(elements_.data(), count, material_.data(), m) != 0) {
            undo_abort();
            return false;
        }
        close();
        return true;
    }

    void finish()
    {
        c7RestoreTextSettings();
        aqSetInputOption(2, savedOption_);
        s().B0ZHPZ(1, 0);
        if (!materialOpen_) closeShown(kMaterialPanel);
        // With elements_ empty, the caller's ids and count are left as they stand, for example
        // after a pick of several figures with no choice from the list.
        if (!elements_.empty()) {
            const auto n = static_cast<int32_t>(std::min(elements_.size(), static_cast<size_t>(capacity_)));
            std::copy(elements_.begin(), elements_.begin() + n, ids_);
            *count_ = n;
        }
        for (const int32_t n : {kAngle, kPartScale}) closeShown(n);
        c7CloseMarkerPanel();
        for (const int32_t n : {kMarkerValues, kMarkers}) closeShown(n);
        c7CloseTextPanel();
        const ParamTableRecord& t = table_;
        // Written through the array pointers taken in start(), so those arrays must stay in place
        // while the dialog runs.
        if (t.values) std::copy(savedValues_.begin(), savedValues_.end(), t.values);
        if (t.ints) std::copy(savedInts_.begin(), savedInts_.end(), t.ints);
        if (t.states) std::copy(savedStates_.begin(), savedStates_.end(), t.states);
        kv::edit::clearRows();
        // The panel is built afresh by whoever shows it next.
        s().apParamPanelShow(ParamShownKeys.keys, 0, 1);
        if (listShown_) c7SelListClose();
        if (figureShown_) c7FigInfoClose();
    }

    int32_t* window_;
    int32_t* event_;
    int32_t* ids_;
    int32_t capacity_;
    int32_t* count_;
    std::vector<int32_t> elements_, marked_, material_;
    std::vector<double> savedValues_;
    std::vector<int32_t> savedInts_, savedStates_;
    ParamTableRecord table_{};
    double angle_ = 0.0;
    bool merge_ = false, materialOpen_ = false, listShown_ = false, figureShown_ = false;
    // panelRows_ is the row count the parameter panel was last built for; -1 forces a rebuild.
    int32_t savedOption_ = 0, lastRow_ = 0, panelRows_ = -1;
};

// The first top-level boxed text (3D form) of a stream.
int32_t firstBoxedText(const double* s, int32_t words)
{
    // Each record is a header word, with the code in its low half and the number of following
    // words n in its high half, so the next one is 1 + n further on. The 64-bit sum keeps a large
    // n from overflowing the bounds test.
    for (int32_t p = 0; p < words;) {
        const int32_t code = kv::db::lowInt(s + p), n = kv::db::highInt(s + p);
        if (n < 0 || static_cast<int64_t>(p) + n >= words) return -1;
        if (code == 44) return p;
        // These records enclose others, which are skipped whole so that a 44 inside is not taken
        // for a top-level one. At p 4 with 10 enclosed words the scan resumes at 16. A negative
        // length is refused because it could send the scan backwards.
        if ((code == 137 || code == 138) && n == 1) {
            const int32_t enclosed = kv::db::lowInt(s + p + 1);
            if (enclosed < 0) return -1;
            p += 2 + enclosed;
            continue;
        }
        p += 1 + n;
    }
    return -1;
}

}  // namespace

namespace kv::edit {
void setDialogListInput(int32_t (*input)(int32_t, int32_t, int32_t, int32_t*, int32_t, int32_t*))
{
    // Null puts the standard list input back.
    gListInput = input ? input : c7SelListInput;
}
}  // namespace kv::edit

extern "C" {

int32_t c7EditDialog(int32_t* window, int32_t* event, int32_t* ids, int32_t capacity, int32_t* count)
{
    if (!window || !event || !ids || !count) return kv::fail(1);
    *count = std::clamp(*count, 0, std::max(capacity, 0));
    Dialog(window, event, ids, capacity, count).run();
    return 0;
}

void c7SaveTextSettings(void)
{
    gSaved.text = TextSettings;
    gSaved.part = PartScale;
}

void c7RestoreTextSettings(void)
{
    TextSettings = gSaved.text;
    PartScale = gSaved.part;
}

int32_t c7ParamMoj(int32_t figure, double angle)
{
    // Sets the direction of the figure's first top-level boxed text to the given angle about the
    // work plane's axis, keeping its origin. The result is 0 on every path, so a caller cannot
    // tell a figure that was skipped from one that was written.
    kv::WorkLevel level("c7ParamMoj");
    double* stream = nullptr;
    if (m_adgwbd(kParamStreamWords, &stream) != 0 || !stream) return 0;
    int32_t words = 0;
    const int32_t read = kv::edit::readForEdit(figure, 0, stream, kParamStreamWords, &words);
    // Cleared before the result is tested, so rows are not left behind after a failed read either.
    kv::edit::clearRows();
    if (read != 0) return 0;
    const int32_t at = firstBoxedText(stream, words);
    if (at < 0 || awCurWin <= 0) return 0;
    const int32_t n = kv::db::highInt(stream + at), nested = n >= 1 ? kv::db::highInt(stream + at + 1) : -1;
    const int32_t place = at + 2 + nested;
    // The nested record is followed by 12 words, an origin and nine direction values, which must
    // fit inside the outer record. With at 0 and nested 5 they occupy words 7 to 18, so n must be
    // at least 18.
    if (nested < 0 || place + 12 > at + n + 1) return 0;
    double plane[12] = {};
    awGetWorkPlane(awCurWin, plane);
    double* origin = stream + place;
    // Two points give the axis: the text's origin and a point 100 along the plane direction.
    // Origin (10, 20, 0) with direction (0, 0, 1) gives (10, 20, 100). A zero direction would make
    // both points equal, hence the test below.
    const double axis[6] = {origin[0], origin[1], origin[2], origin[0] + 100 * plane[9], origin[1] + 100 * plane[10],
                            origin[2] + 100 * plane[11]};
    if (plane[9] == 0 && plane[10] == 0 && plane[11] == 0) return 0;
    double m[12] = {};
    // The shared error value is zeroed so that a nonzero one afterwards can only come from this
    // calculation, then the earlier value is put back.
    const int32_t saved = azerr;
    azerr = 0;
    m_a6bgrm(axis, angle * kPi / 180.0, m);
    const bool ok = azerr == 0;
    azerr = saved;
    if (!ok) return 0;
    // Only the nine direction values are replaced, so the stream keeps its length and is written
    // back with the same word count.
    std::copy(m, m + 9, origin + 3);
    kv::db::ReadSettingsScope settings;
    a7SetReadFrame(0, 0);
    int32_t flag = 0;
    a7WriteFigure(&figure, stream, words, &flag);
    return 0;
}

}  // extern "C"
