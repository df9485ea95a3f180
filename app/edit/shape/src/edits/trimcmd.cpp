// The trimming dialogue: choose a cutter (a guide line, a face of the
// model or a value row of the parameter window), then pick figures, drag a
// box over them or use the selection; each trimming is one undo step and
// the cutter stays for the next.
//
// States: A choosing the cutter (guidance 406), B choosing the figures
// (401 for a line or face cutter, 400 for a value). Right click in B goes
// back to A for a line or face and ends the command for a value.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "db/stream.h"
#include "edit/outlines.h"
#include "edit/outline.h"
#include "edit/selection.h"
#include "edits_internal.h"
#include "hlwa4/record.h"
#include "hlwa6/plane.h"
#include "hlwad/worklevel.h"
#include "hlwaz/status.h"
#include "input/height.h"
#include "shape/edits.h"
#include "shape/editstest.h"
#include "shell/undo.h"
#include "view/dispoverlay.h"
#include "view/planeinput.h"
#include "view/table.h"
#include "window/events.h"

namespace kv::shape::edits {
namespace {

using kv::db::EC;

// Runs an interactive loop that alternates between choosing a cutter and trimming figures with it,
// until an event or an error ends the command. A chosen cutter is kept as drawable elements or as
// a row value, and is turned into a six-double record for each trimming. The dialogue object works
// directly on the caller's window, event, key list and count, and the count is its signal: a list
// that isn't empty is trimmed at once, then emptied. Outlines and the parameter window are cleaned
// up when the object is destroyed.
constexpr int32_t kFaceWords = 6000;
constexpr int32_t kPicked = 10;
constexpr int32_t kParamWindow = 230;

// Value is meaningful only for a positive mode and highlight only for a negative one. The
// highlight is also the source of the geometry for the trimming, so its layout must match what
// cutterRecord reads.
struct Cutter {
    int32_t mode = 0;  // -1 line, -2 face, 1-4 a value row, 0 none
    double value = 0;
    std::vector<double> highlight;  // line-width attribute and the line or face
};

// These two words come before the element in every highlight; cutterRecord skips exactly two, so a
// change of length here must be made there too.
std::vector<double> highlightHead()
{
    double attr = kv::db::makeHeader(76, 1);
    double word = 0;
    kv::db::setLowFloat(&word, 2.0f);
    kv::db::setHighInt(&word, 0);
    return {attr, word};
}

// The cutter under a pick in a view window: a guide line or a model face.
bool cutterAt(int32_t window, int32_t key, const double* point, Cutter& c)
{
    double line[6] = {};
    // The guide line is tried first, so it wins over a face under the same point.
    if (guideLine()(window, key, line) == 0) {
        c.mode = -1;
        c.highlight = highlightHead();
        c.highlight.push_back(kv::db::makeHeader(EC::Line, 6));
        c.highlight.insert(c.highlight.end(), line, line + 6);
        return true;
    }
    int32_t kind = 0;
    awGetWinKind(window, &kind);
    if (kind != 3 && kind != 4) return false;
    std::vector<double> face(static_cast<size_t>(kFaceWords));
    int32_t words = 0;
    // The word count is checked against the buffer before it is used as the end of the copy below.
    if (aqPlaneAdjust(window, key, point, face.data(), kFaceWords, &words) != 0 || words < 1 || words > kFaceWords)
        return false;
    c.mode = -2;
    c.highlight = highlightHead();
    c.highlight.insert(c.highlight.end(), face.begin(), face.begin() + words);
    return true;
}

// The cutter record (6 doubles) from the chosen cutter; false drops it.
bool cutterRecord(const Cutter& c, double* record)
{
    // Words a mode does not fill stay zero: a value row uses only the first, a line stores its two
    // points, a face stores a vertex and its unit normal.
    std::fill(record, record + 6, 0.0);
    if (c.mode > 0) {
        record[0] = c.value;
        return true;
    }
    const double* el = c.highlight.data() + 2;
    const int64_t words = static_cast<int64_t>(c.highlight.size()) - 2;
    // A line highlight holds 2 + 7 = 9 words, which leaves 7 here: the header and six coordinates.
    if (words < 1 || !kv::db::elementFits(el, words, 0)) return false;
    if (c.mode == -1) {
        if (kv::db::headerCount(el) < 6) return false;
        std::copy(el + 1, el + 7, record);
        return true;
    }
    const int32_t code = kv::db::headerCode16(el);
    const int64_t faceWords = kv::db::elementWords(el);
    if (faceWords < 2 || !kv::db::elementFits(el, faceWords, 1)) return false;
    const double* poly = el + 1;
    if (kv::db::headerCode16(poly) != EC::ClosedPolyline) return false;
    // Three coordinates per vertex, so a header count of 12 gives 4 points.
    const int32_t points = kv::db::headerCount(poly) / 3;
    if (points < 1) return false;
    std::copy(poly + 1, poly + 4, record);
    double n[3] = {};
    if (code == EC::Face) {
        if (faceWords < 4) return false;
        // This face code carries its normal in the last three words; the other accepted code has
        // none, so it is computed from the vertices.
        std::copy(el + faceWords - 3, el + faceWords, n);
    } else if (code == EC::FaceNoNormal) {
        if (m_a6par3(poly + 1, points, n) != 0) return false;
    } else {
        return false;
    }
    const double len = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    // Written as a negation so that a NaN length is rejected along with zero. A normal of (0, 0,
    // 2) has length 2 and is stored as (0, 0, 1).
    if (!(len > 0)) return false;
    for (int k = 0; k < 3; ++k) record[3 + k] = n[k] / len;
    return true;
}

class TrimDialog {
public:
    // The caller's count is clamped in place, so figures already listed on entry survive and are
    // trimmed as soon as a line or face is chosen.
    TrimDialog(int32_t entry, int32_t* window, int32_t* keys, int32_t capacity, int32_t* count, int32_t* event)
        : entry_(entry), window_(window), keys_(keys), capacity_(std::max(capacity, 0)), count_(count),
          event_(event)
    {
        *count_ = std::clamp(*count_, 0, capacity_);
        awGetCurWin(&lastWindow_);
    }
    ~TrimDialog()
    {
        b0thinpClose();
        eraseHover();
        eraseShown();
        guideClear();
    }

    int32_t run()
    {
        mySetMotionEvents(1);
        // Without the window the line and face cutters still work.
        b0thinpOpen(entry_);
        for (;;) {
            const int32_t r = chooseCutter();
            if (r != kGoOn) return r;
            const int32_t b = chooseFigures();
            if (b != kGoOn) return b;
        }
    }

private:
    // Zero already means a normal end, so moving between the two states needs a value of its own;
    // run passes everything else to the caller.
    static constexpr int32_t kGoOn = -100;

    // State A; kGoOn with a cutter chosen, else the command's result.
    int32_t chooseCutter()
    {
        eraseHover();
        eraseShown();
        // Must precede the reset below, which forgets that the cutter came from a value row.
        if (cutter_.mode > 0) b0thinpSet(0, 0);
        cutter_ = Cutter{};
        for (;;) {
            guide(406);
            mySetButtonUpEvents(0);
            int32_t picked[kPicked] = {}, n = 0;
            if (const int32_t st = pick(window_, event_, point_, picked, kPicked, &n); st != 0) return st;
            const int32_t e = *event_;
            if (e == 999 || e == 3) return 0;
            if (e == -1) continue;
            // View windows arrive as negative numbers; the sign is removed before the number is
            // used.
            if (*window_ < 0) {
                lastWindow_ = -*window_;
                // Events 10 and 31 only highlight what lies under the cursor, while event 1 takes
                // it as the cutter.
                if ((e != 10 && e != 31 && e != 1) || n < 1) continue;
                Cutter c;
                if (!cutterAt(-*window_, picked[0], point_, c)) continue;
                if (e == 1) {
                    eraseHover();
                    cutter_ = std::move(c);
                    return kGoOn;
                }
                // The old highlight goes first, because the call below overwrites the only id by
                // which it could be erased.
                eraseHover();
                aoOverlayAddXor(c.highlight.data(), static_cast<int32_t>(c.highlight.size()), &hover_);
                continue;
            }
            if (*window_ == kParamWindow) {
                int32_t changed = 0;
                const int32_t r = b0thinp(window_, event_, &changed);
                if (r == 2) return 0;
                if (r == 1) {
                    if (*window_ < 0 || *event_ == 10 || *event_ == -1) continue;
                    return 0;
                }
                if (!changed) continue;
                int32_t row = 0;
                double value = 0;
                b0thinpGet(&row, &value);
                if (row == 0) continue;
                // A value cutter discards the figures listed so far, so the next state waits for a
                // pick instead of trimming them at once.
                if (*count_ > 0) {
                    show("B0TRM", 4410, 0);
                    drawBracket(true);
                    b0SelClear();
                    drawBracket(false);
                    *count_ = 0;
                }
                cutter_.mode = row;
                cutter_.value = value;
                return kGoOn;
            }
            if (e == 10) continue;
            return 0;
        }
    }

    // State B; kGoOn back to state A, else the command's result.
    int32_t chooseFigures()
    {
        for (;;) {
            showCutter();
            // trim empties the list, so the next pass goes on to wait for input with the same
            // cutter.
            if (*count_ > 0) {
                if (trim(0)) continue;
                return kGoOn;
            }
            guide(cutter_.mode < 0 ? 401 : 400);
            mySetButtonUpEvents(1);
            int32_t picked[kPicked] = {}, n = 0;
            if (const int32_t st = pick(window_, event_, point_, picked, kPicked, &n); st != 0) return st;
            const int32_t e = *event_;
            if (e == 999) return 0;
            if (e == -1) continue;
            if (e == 3) {
                if (cutter_.mode > 0) return 0;
                return kGoOn;
            }
            if (*window_ < 0) {
                if (e != 1) continue;
                lastWindow_ = -*window_;
                // Dragging a box is offered only for a line or face cutter with entry 1; otherwise
                // the press is handled directly as a pick.
                if (cutter_.mode < 0 && entry_ == 1) {
                    double second[3] = {};
                    int32_t status = 0;
                    const double press[3] = {point_[0], point_[1], point_[2]};
                    const DragEnd end = trackDrag(window_, event_, press, second, &status);
                    if (end == DragEnd::Failed) return status;
                    if (end == DragEnd::Ended) return 0;
                    if (end == DragEnd::Cancelled || end == DragEnd::Lost) continue;
                    if (end == DragEnd::Box) {
                        drawBracket(true);
                        b0SelClear();
                        *count_ = 0;
                        const double corners[6] = {press[0], press[1], press[2], second[0], second[1], second[2]};
                        int32_t found = 0;
                        b0AreaPick(-*window_, corners, keys_, capacity_, &found);
                        *count_ = std::clamp(found, 0, capacity_);
                        if (*count_ > 0) b0SelAddKeys(keys_, *count_);
                        drawBracket(false);
                        if (*count_ == 0) continue;
                        if (!trim(0)) return kGoOn;
                        continue;
                    }
                    // No box was drawn, so the press point is restored and the event continues as
                    // a single pick.
                    std::copy(press, press + 3, point_);
                }
                if (n < 1 || picked[0] <= 0 || m_a4vc(picked[0]) < 1) {
                    if (*count_ > 0) {
                        b0SelClear();
                        *count_ = 0;
                    }
                    continue;
                }
                if (*count_ >= capacity_) continue;
                keys_[(*count_)++] = picked[0];
                if (!trim(1)) return kGoOn;
                continue;
            }
            if (*window_ == kParamWindow) {
                int32_t changed = 0;
                const int32_t r = b0thinp(window_, event_, &changed);
                if (r == 2) return 0;
                if (r == 1) {
                    if (*window_ < 0 || *event_ == 10 || *event_ == -1) continue;
                    return 0;
                }
                if (!changed) continue;
                int32_t row = 0;
                double value = 0;
                b0thinpGet(&row, &value);
                // A new row replaces the cutter in place, even a line or face, without returning
                // to the first state.
                if (row > 0) {
                    eraseShown();
                    cutter_ = Cutter{};
                    cutter_.mode = row;
                    cutter_.value = value;
                    continue;
                }
                // With the row cleared, a value cutter is gone and a new one must be chosen; a
                // line or face cutter is unaffected.
                if (cutter_.mode > 0) return kGoOn;
                continue;
            }
            if (e == 10) continue;
            return 0;
        }
    }

    // One trimming step on the listed figures; false when the cutter was
    // dropped (back to choosing one).
    bool trim(int32_t picked)
    {
        double record[6] = {};
        // Checked before the undo step is opened, so a dropped cutter leaves no step behind.
        if (!cutterRecord(cutter_, record)) {
            *count_ = 0;
            return false;
        }
        WaitCursor wait;
        drawBracket(true);
        b0SelClear();
        undo_begin("トリミング");
        const int32_t r = B0TRMX(entry_, lastWindow_, cutter_.mode, record, point_, picked, keys_, *count_);
        // A failed trimming aborts its undo step but still returns true below, so the cutter stays
        // for another try.
        if (r != 0) undo_abort();
        else undo_end_plain();
        *count_ = 0;
        drawBracket(false);
        return true;
    }

    void showCutter()
    {
        if (cutter_.mode > 0) {
            eraseShown();
            return;
        }
        // A nonzero id means the outline is already displayed, so calling this on every pass adds
        // it only once.
        if (shown_ != 0) return;
        b0OutlineAdd(cutter_.highlight.data(), static_cast<int32_t>(cutter_.highlight.size()), &shown_);
    }
    void eraseShown()
    {
        if (shown_ != 0) b0OutlineErase(shown_);
        shown_ = 0;
    }
    void eraseHover()
    {
        if (hover_ != 0) b0OutlineErase(hover_);
        hover_ = 0;
    }

    int32_t entry_;
    int32_t* window_;
    int32_t* keys_;
    int32_t capacity_;
    int32_t* count_;
    int32_t* event_;
    // The view window last used, handed to the trimming call; it starts from the current window
    // and follows events in the views.
    int32_t lastWindow_ = 1;
    double point_[3] = {};
    Cutter cutter_;
    int32_t hover_ = 0, shown_ = 0;
};

}  // namespace
}  // namespace kv::shape::edits

extern "C" int32_t B0TRM(int32_t entry, int32_t* window, int32_t* keys, int32_t capacity, int32_t* count,
                         int32_t* event)
{
    using namespace kv::shape::edits;
    SavedInputState saved;
    kv::WorkLevel level("B0TRM");
    // Declared last, so it is destroyed first: its outlines and parameter window are gone before
    // level and saved end.
    TrimDialog dialog(entry, window, keys, capacity, count, event);
    const int32_t r = dialog.run();
    // The shared status is written only on failure; a normal end leaves its earlier value.
    if (r != 0) azerr = r;
    return r;
}
