// The join dialogue: two clicks join a pair (the result stays selected so
// that further clicks extend it), a dragged box or a selection of two or
// more joins every chain among them.
#include <algorithm>
#include <vector>

#include "db/locate.h"
#include "db/services.h"
#include "edit/outlines.h"
#include "graphics/boxes.h"
#include "edit/notice.h"
#include "edit/outline.h"
#include "edit/redraw.h"
#include "edit/selection.h"
#include "edits_internal.h"
#include "hlwa4/record.h"
#include "hlwad/worklevel.h"
#include "hlwaz/status.h"
#include "shape/edits.h"
#include "shell/undo.h"
#include "window/events.h"

namespace kv::shape::edits {
namespace {

// Runs an event loop that turns clicks and dragged boxes into joins, one undo step for a join.
// B0LNK collects figures in the caller's keys and count, and joinPair or joinAll consume them.
// After a plain success joinPair leaves the joined figure as the single entry, so the next click
// pairs with it, while joinAll leaves the list empty. Both hand the consumed figures to B0CEE2
// before the new ones to B0CEE1, and abort the undo step if either call fails.
constexpr int32_t kPicked = 10;
const char* const kCaption = "結合";

bool hasCurve(int32_t figure)
{
    int32_t kind = 0, main = 0, lead = 0, curve = 0;
    A7GJL1(figure, &kind, &main, &lead, &curve);
    return curve > 0;
}

// The box of the first selected figure's entry; until the point input
// gives element boxes, the box of the figure's own expansion.
int32_t firstBox(int32_t figure, double* box)
{
    const int32_t entry = m_a4gokk(figure);
    const auto elementBox = kv::db::figureServices().elementBox;
    // A missing elementBox service counts as failure 1, which leads to the figure's own expansion.
    // If that fails too, this first non-zero result is returned, so the caller knows that box was
    // not filled.
    const int32_t r = elementBox ? elementBox(entry, box) : 1;
    if (r == 0) return 0;
    std::vector<double> stream;
    if (!readFigure(figure, stream)) return r;
    double record[7] = {};
    if (aggboxInit(stream.data(), static_cast<int32_t>(stream.size()), record) != 0) return r;
    // Word 0 of the record is skipped; words 1 to 6 hold two opposite corners, three coordinates
    // each, as the centre in B0LNK expects.
    std::copy(record + 1, record + 7, box);
    return 0;
}

void selectOnly(int32_t* keys, int32_t* count, int32_t figure)
{
    keys[0] = figure;
    *count = 1;
    b0SelAddKeys(keys, 1);
}

// A pair of clicked figures joined as one step.
void joinPair(int32_t* keys, int32_t* count)
{
    WaitCursor wait;
    drawBracket(true);
    undo_begin(kCaption);
    b0SelClear();
    const int32_t a = keys[0], b = keys[1];
    int32_t made = 0;
    const int32_t r = B0LNK1(a, b, &made);
    // A refused pair keeps the second figure as the new start: after A and B fail, a click on C
    // tries B with C.
    if (r > 0) {
        undo_abort();
        selectOnly(keys, count, b);
    } else {
        const int32_t gone[2] = {a, b};
        // Two clicks on one figure give a equal to b, and it must be listed once, not handed over
        // twice.
        int32_t n = a == b ? 1 : 2;
        int32_t st = B0CEE2(gone, n);
        if (st == 0) st = B0CEE1(&made, 1);
        if (st != 0) {
            undo_abort();
            *count = 0;
        } else {
            // A negative r still completes the undo step but leaves nothing selected, so the next
            // click starts a new pair.
            if (r == 0) {
                selectOnly(keys, count, made);
                b0LayerCellsRefresh();
            } else {
                *count = 0;
            }
            undo_end_plain();
        }
    }
    drawBracket(false);
}

// Every chain among the selected figures joined as one step. 0, or 10.
int32_t joinAll(const double* reference, int32_t* keys, int32_t* count)
{
    if (*count <= 0) return 0;
    kv::WorkLevel level("B0LNK");
    // Both lists have room for as many figures as were selected, and nc and nd say how much of
    // each was filled.
    std::vector<int32_t> created(static_cast<size_t>(*count)), consumed(static_cast<size_t>(*count));
    undo_begin(kCaption);
    int32_t nc = 0, nd = 0;
    b0JoinChains(reference, keys, *count, created.data(), &nc, consumed.data(), &nd);
    int32_t st = nd > 0 ? B0CEE2(consumed.data(), nd) : 0;
    if (st == 0 && nc > 0) st = B0CEE1(created.data(), nc);
    // With nothing created the step is aborted, so a selection without a joinable chain leaves no
    // completed undo step.
    if (st == 0 && nc > 0) undo_end_plain();
    else undo_abort();
    *count = 0;
    return 0;
}

}  // namespace
}  // namespace kv::shape::edits

extern "C" int32_t B0LNK(int32_t* window, int32_t* keys, int32_t capacity, int32_t* count, int32_t* event)
{
    using namespace kv::shape::edits;
    // Declared before guideOff and so destroyed after it: on each return the guidance is cleared
    // first.
    SavedInputState saved;
    mySetMotionEvents(1);
    mySetButtonUpEvents(1);
    aosdmd(0);
    struct GuideOff {
        ~GuideOff() { guideClear(); }
    } guideOff;
    *count = std::clamp(*count, 0, std::max(capacity, 0));

    // A single figure passed in skips this block and stays in keys as the first of a pair, so one
    // click is enough to join it.
    if (*count >= 2) {
        WaitCursor wait;
        drawBracket(true);
        b0SelClear();
        double box[6] = {};
        if (const int32_t r = firstBox(keys[0], box); r != 0) {
            drawBracket(false);
            return r;
        }
        // The reference point is the middle of the first figure's box: corners (0, 0, 0) and (10,
        // 4, 0) give (5, 2, 0).
        const double centre[3] = {(box[0] + box[3]) / 2, (box[1] + box[4]) / 2, (box[2] + box[5]) / 2};
        joinAll(centre, keys, count);
        drawBracket(false);
    }

    for (;;) {
        guide(390);
        int32_t picked[kPicked] = {}, n = 0;
        double point[3] = {};
        if (const int32_t st = pick(window, event, point, picked, kPicked, &n); st != 0) return st;
        const int32_t e = *event;
        if (e == 999) return 0;
        if (e == 3) {
            // Event 3 works in two stages: it first drops the waiting figure, and with none
            // waiting it ends the command.
            if (*count == 0) return 0;
            b0SelClear();
            *count = 0;
            continue;
        }
        if (e != 1) continue;
        // Only a negative or zero window goes on to the drag; the box search below takes the
        // window number with its sign reversed.
        if (*window > 0) return 0;

        double second[3] = {};
        int32_t status = 0;
        const DragEnd end = trackDrag(window, event, point, second, &status);
        if (end == DragEnd::Failed) return status;
        if (end == DragEnd::Ended) return 0;
        if (end == DragEnd::Cancelled || end == DragEnd::Lost) continue;
        if (end == DragEnd::Box) {
            WaitCursor wait;
            drawBracket(true);
            b0SelClear();
            *count = 0;
            const double corners[6] = {point[0], point[1], point[2], second[0], second[1], second[2]};
            std::vector<int32_t> inside(static_cast<size_t>(std::max(capacity, 1)));
            int32_t found = 0;
            b0AreaPick(-*window, corners, inside.data(), capacity, &found);
            found = std::clamp(found, 0, capacity);
            // The count restarted at 0 and found is at most capacity, so keys cannot overflow.
            // Figures without a curve are left out.
            for (int32_t i = 0; i < found; ++i)
                if (hasCurve(inside[static_cast<size_t>(i)])) keys[(*count)++] = inside[static_cast<size_t>(i)];
            const double centre[3] = {(point[0] + second[0]) / 2, (point[1] + second[1]) / 2,
                                      (point[2] + second[2]) / 2};
            // An empty list returns at once, before any undo step is begun.
            joinAll(centre, keys, count);
            drawBracket(false);
            continue;
        }
        // A click.
        if (n < 1 || picked[0] <= 0 || m_a4vc(picked[0]) != 1 || *count >= capacity) continue;
        keys[(*count)++] = picked[0];
        if (*count == 1) {
            b0SelAddKeys(keys, 1);
            continue;
        }
        if (*count > 2) {
            keys[0] = keys[*count - 2];
            keys[1] = keys[*count - 1];
            *count = 2;
        }
        joinPair(keys, count);
    }
}
