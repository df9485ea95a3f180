// View masks and the figure picking that makes them: faces picked on a
// sheet become masks of a view (their faces deleted), masks are deleted or
// reshaped under the pointer, and each view's synonym window clips its
// display with its masks' face streams.
//
// Invariants
//  - A stored outline is taken only from inside what was read: a mask or
//    face without a closed 2D polyline within its element counts has none.
//  - Every change of a window's masks is journalled as window operation 17,
//    so that undo restores its clipping.
//  - Every way out of a command clears the selection, removes its overlays
//    and highlight, shows the mask cell as it was shown and puts back the
//    input switches.
#include "edit/api.h"
#include "layers/viewmask.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <vector>

#include "db/figureread.h"
#include "db/figurewrite.h"
#include "db/readsettings.h"
#include "forms/guidance.h"
#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "hlwad/worklevel.h"
#include "hlwaz/status.h"
#include "input/height.h"
#include "internal.h"
#include "layers/lists.h"
#include "layers/model.h"
#include "layers/selectex.h"
#include "layers/sheet.h"
#include "layers/sheetview.h"
#include "layers/table.h"
#include "layers/viewedit.h"
#include "../manager_internal.h"
#include "menus/menudb.h"
#include "menus/menuwin.h"
#include "menus/paint.h"
#include "sheetsinternal.h"
#include "shell/undo.h"
#include "transform/api.h"
#include "view/dispoverlay.h"
#include "view/drawmode.h"
#include "view/hideregion.h"
#include "view/journal.h"
#include "view/placeswitch.h"
#include "view/projection.h"
#include "view/sheetbind.h"
#include "view/subview.h"
#include "view/table.h"
#include "view/tempdisp.h"
#include "window/events.h"

namespace kv::layers {

namespace {

constexpr char kMaskLayer[] = "ST.非表示枠";
constexpr char kRangeLayer[] = "ST.範囲枠";
constexpr int32_t kFace2d = 26 + 10000, kPolyline2d = 8 + 10000;
constexpr int32_t kViewToMasks = 8, kMaskToView = 7, kFigureRel = 5, kCellEntries = 4;
constexpr int32_t kClipJournal = 17;
// Capacity in doubles of the buffers used to read one mask or face. cwSynMskCreate skips a figure
// that does not fit in one read of this size.
constexpr int32_t kFigureWords = 60000;
constexpr int32_t kMaxMaskFaces = 1000;
// The fill element a new mask cell takes (4-byte words).
constexpr std::array<int32_t, 4> kMaskFill = {72, 1, 0, 0};

constexpr const char* kNoView = "ビューが見つかりません。";
constexpr const char* kCannotCreate = "マスク領域が生成できません";
constexpr const char* kNoMask = "MASK領域が見つかりません。";
constexpr const char* kDeleteFailed = "ビューMASKの削除に失敗しました";
constexpr const char* kEditFailed = "ビューMASKの編集に失敗しました";
constexpr const char* kRedisplayFailed = "ビューMASKの再表示に失敗しました";
constexpr const char* kPickView = "ビューを選択してください。";
constexpr const char* kPickFaces = "マスク領域にする面を選択してください。（Enterで確定）";
constexpr const char* kPickMask = "ビューMASKを選択してください。";
constexpr const char* kCreateCaption = "マスク領域生成";
constexpr const char* kDeleteCaption = "ビューMASK削除";
constexpr const char* kEditCaption = "ビューMASK編集";
constexpr int32_t kIconWarning = 1, kIconInfo = 2;

constexpr const char* kSelectMenu = "selectEX";
constexpr std::array<const char*, 4> kSelectItems = {"包含／干渉", "入力PICK", "入力Ｎ点", "入力線分"};

constexpr int32_t kPress = 1, kRightButton = 3, kDoubleClick = 7, kMouseMove = 10, kKeyEvent = 30,
                  kKeyMove = 31, kTextEnd = 999, kNothing = -1;

// One double of a stream read as two 32-bit integers: an element code and the number of doubles
// that follow the head. The struct must stay eight bytes, because headOf copies a whole word over
// it.
struct Head {
    int32_t code, count;
};
Head headOf(double word)
{
    Head h{};
    std::memcpy(&h, &word, sizeof h);
    return h;
}

// The sheet is the group half of the group and owner pair of the entry's cell. It starts at 0,
// which callers take as no sheet.
int32_t sheetOfEntry(int32_t entry)
{
    int32_t group = 0, owner = 0;
    b0CellGroupOwner(b0EntryCell(entry), &group, &owner);
    return group;
}

// The mask's outline read in its sheet's system (60 000 words).
bool readOutline(int32_t mask, std::vector<double>& words, int32_t* first, int32_t* length)
{
    words.assign(kFigureWords, 0);
    const int32_t sheet = sheetOfEntry(mask);
    if (sheet == 0) return false;
    // The frame lives until the function returns, so the read below happens in the sheet's system
    // and every return path ends it.
    SheetFrame frame(sheet);
    if (!frame.ok()) return false;
    int32_t n = 0;
    // The global error is put back after the read, so a mask that cannot be read counts as having
    // no outline and leaves no error behind for the caller's scan.
    const int32_t saved = azerr;
    const int32_t r = cwReadViewFrame(mask, words.data(), kFigureWords, &n);
    azerr = saved;
    if (r != 0) return false;
    // The reported count is clamped to the buffer, so the outline search cannot be led past the
    // words that exist.
    return frameOutline(words.data(), std::clamp(n, 0, kFigureWords), first, length);
}

// The point classified against the closed polygon: not outside (inside or
// on an edge within tolerance).
bool notOutside(const double* pts, int32_t points, const double* p)
{
    // The bounding box serves twice: its size scales the tolerance, and points clearly outside it
    // are turned away before the edge loop. The caller must pass at least one point; the outline
    // checks in this code demand three.
    double xmin = pts[0], xmax = pts[0], ymin = pts[1], ymax = pts[1];
    for (int32_t i = 1; i < points; ++i) {
        xmin = std::min(xmin, pts[2 * i]), xmax = std::max(xmax, pts[2 * i]);
        ymin = std::min(ymin, pts[2 * i + 1]), ymax = std::max(ymax, pts[2 * i + 1]);
    }
    // The tolerance follows the larger side but never drops below 1e-9. An outline of 500 by 200
    // gives 5e-7.
    const double eps = 1e-9 * std::max({1.0, xmax - xmin, ymax - ymin});
    if (p[0] < xmin - eps || p[0] > xmax + eps || p[1] < ymin - eps || p[1] > ymax + eps) return false;
    bool inside = false;
    // The edge from the last point to the first is included, so the outline may or may not repeat
    // its first point. A repeated point makes an edge of zero length, which the length test skips
    // and which toggles nothing below.
    for (int32_t i = 0, j = points - 1; i < points; j = i++) {
        const double xi = pts[2 * i], yi = pts[2 * i + 1], xj = pts[2 * j], yj = pts[2 * j + 1];
        // On the edge from j to i.
        const double dx = xi - xj, dy = yi - yj, len = std::hypot(dx, dy);
        if (len > 0) {
            // Cross divided by the length is the distance from the edge's line; along divided by
            // the length is the position on it. For the edge (0,0) to (10,0) and the point (4,0),
            // cross is 0 and along is 40, within 0 to 100, so the point counts as on the edge.
            const double cross = (p[0] - xj) * dy - (p[1] - yj) * dx;
            const double along = (p[0] - xj) * dx + (p[1] - yj) * dy;
            if (std::fabs(cross) / len <= eps && along >= -eps * len && along <= len * len + eps * len) return true;
        }
        // Even-odd test with a ray towards larger x. The two strict comparisons count a corner
        // shared by two edges consistently, and they also guarantee that yj and yi differ before
        // the division.
        if ((yi > p[1]) != (yj > p[1]) && p[0] < (xj - xi) * (p[1] - yi) / (yj - yi) + xi) inside = !inside;
    }
    return inside;
}

// The synonym window of a view and its clipping rebuilt, journalled.
int32_t rebuildClipping(int32_t view)
{
    // A view without a synonym window has no clipping to rebuild, and that counts as success.
    // Otherwise the regions are reloaded before the change is journalled, and the result of the
    // reload is returned.
    const int32_t w = awFindWinByTag(view);
    if (w == 0) return 0;
    const int32_t r = awLoadHideRegions(w);
    awJournal(kClipJournal, w);
    return r;
}

// The input switches, the mask cell's display state, the highlight and the
// guidance of one run of a command.
class MaskRun {
public:
    // Each switch is read before it is changed, because the destructor puts back exactly what was
    // found here. Window and event are preset so that an early return reports nothing pending.
    MaskRun(const char* name, bool buttonUp, int32_t* window, int32_t* event) : level_(name), buttonUp_(buttonUp)
    {
        *window = 0;
        *event = kNothing;
        aqGetHoldFlag(&hold_);
        aqSetHoldFlag(0);
        overlay_ = aosdmd(0);
        myGetMotionEvents(&motion_);
        mySetMotionEvents(1);
        // The button-up switch is only saved here, not changed; the destructor restores it after
        // whatever the run did to it.
        if (buttonUp_) myGetButtonUpEvents(&release_);
        // Presses over the views' synonym windows are the sheet's.
        place_ = awSetPlaceFlag(1);
    }
    // Runs on every return of a command, so the loops need no clean-up of their own. The drawn
    // items go first, then the cell's display state, then the input switches.
    ~MaskRun()
    {
        kv::edit::api().b0SelClear();
        clearOverlay();
        clearHighlight();
        if (cellChanged_) b0ShowInWindow(sheetWindow, &cell, 1, cellState_);
        aqSetHoldFlag(hold_);
        aosdmd(overlay_);
        mySetMotionEvents(motion_);
        if (buttonUp_) mySetButtonUpEvents(release_);
        awSetPlaceFlag(place_);
        azmGuideClear();
    }
    MaskRun(const MaskRun&) = delete;
    MaskRun& operator=(const MaskRun&) = delete;

    // The sheet of the current window and the cell of a layer there.
    bool find(const char* layerName)
    {
        sheetWindow = currentSheetWindow();
        sheet = sheetWindow > 0 ? awGetSheetNo(sheetWindow) : 0;
        if (sheet == 0) return false;
        int32_t layer = 0;
        const int32_t saved = azerr;
        b0FindSheetLayer(layerName, -1, &layer);
        if (layer != 0) b0FindCell(kKindSheet, layer, sheet, &cell);
        azerr = saved;
        if (cell == 0) return false;
        b0ElemStateInWin(sheetWindow, cell, &cellState_);
        // A cell in state 0, below 0 or 3 is switched for the run so that its figures can be
        // picked; other states are left alone. State 3 is shown with 5 and later given back as 3,
        // while -1 is shown with 2 and given back as 0.
        if (cellState_ <= 0 || cellState_ == 3) {
            b0ShowInWindow(sheetWindow, &cell, 1, cellState_ == 3 ? 5 : 2);
            cellChanged_ = true;
            if (cellState_ < 0) cellState_ = 0;
        }
        return true;
    }
    void showOverlay(const double* stream, int32_t words)
    {
        // The old overlay goes first, so one at most exists. A stream of zero words therefore just
        // erases, which the loops use when nothing is under the pointer.
        clearOverlay();
        if (words > 0) aoOverlayAddWin(sheetWindow, stream, words, &overlayId_);
    }
    void clearOverlay()
    {
        if (overlayId_ != 0) aoOverlayErase(overlayId_);
        overlayId_ = 0;
    }
    void highlight(const double* stream, int32_t words)
    {
        clearHighlight();
        // If the display call fails, the id is dropped so that clearHighlight does not delete
        // something that was never shown.
        if (words > 0 && aoTempShowWinB(sheetWindow, stream, words, &tempId_) != 0) tempId_ = 0;
    }
    void clearHighlight()
    {
        if (tempId_ != 0) aodelp(&tempId_, 1);
        tempId_ = 0;
    }

    int32_t sheetWindow = 0, sheet = 0, cell = 0;

private:
    // Declared first and so destroyed last: the work level still holds while the destructor body
    // restores everything else.
    kv::WorkLevel level_;
    bool buttonUp_;
    int32_t hold_ = 0, overlay_ = 0, motion_ = 0, release_ = 0, cellState_ = 0, place_ = 0;
    bool cellChanged_ = false;
    int32_t overlayId_ = 0, tempId_ = 0;
};

// One event of this sheet window that counts (moves and presses), or the
// end: 1 event 999, 0 ended by the user, -1 go on.
int32_t readSheetEvent(const MaskRun& run, int32_t* window, int32_t* event, ManagerEvent* e)
{
    // Window and event are copied out before each test, so on a return the caller's variables
    // already describe the event that ended the wait.
    for (;;) {
        readPointEvent(e);
        *window = e->window;
        *event = e->code;
        if (e->code == kTextEnd) return 1;
        // These events end the command and are consumed: the event is reset so that the caller
        // does not act on it again.
        if (e->code == kRightButton || e->code == 9) {
            *event = kNothing;
            return 0;
        }
        // A positive window means that the event belongs elsewhere. It is handed back untouched,
        // and the command ends with result 0.
        if (e->window > 0) return 0;
        // Events over the sheet carry its window number negated: for sheet window 12 only -12
        // passes. Others are skipped and the wait goes on.
        if (e->window != -run.sheetWindow) continue;
        if (e->code == kMouseMove || e->code == kKeyMove || e->code == kPress) return -1;
    }
}

std::vector<int32_t> cellEntries(int32_t cell)
{
    std::vector<int32_t> all;
    std::vector<int32_t> batch(100);
    int32_t cursor = 0;
    do {
        int32_t n = 0;
        m_a4sfh(cell, kCellEntries, batch.data(), static_cast<int32_t>(batch.size()), 1, &n, &cursor);
        n = std::clamp(n, 0, static_cast<int32_t>(batch.size()));
        all.insert(all.end(), batch.begin(), batch.begin() + n);
        // An empty batch ends the loop even when the cursor is still set, as otherwise it could
        // turn for ever.
        if (n <= 0) break;
        // More were reported: the next batch doubles.
        if (cursor != 0 && batch.size() < 100000) batch.resize(batch.size() * 2);
    } while (cursor != 0);
    return all;
}

// The frame stream of one view for the overlay and the highlight.
std::vector<double> viewFrame(int32_t view, int32_t colour)
{
    // A frame has to fit in 64 words. The result is cut to the words reported, so a view that
    // yields none gives an empty vector, which the overlay and highlight calls treat as nothing to
    // draw.
    std::vector<double> out(64);
    const int32_t negated = -view, none = 0;
    int32_t words = 0;
    cwViewFrameStream(colour, &negated, &none, 1, out.data(), static_cast<int32_t>(out.size()), &words);
    out.resize(static_cast<size_t>(std::clamp(words, 0, 64)));
    return out;
}

// The view under a point of the sheet window, 0 none.
int32_t viewAtPoint(int32_t sheetWindow, const double* p)
{
    // Where views overlap, the first one listed is taken; the cursor for further ones is ignored.
    int32_t list[10] = {}, n = 0, cursor = 0;
    awSubViewsAtPoint(sheetWindow, p, list, 10, &n, &cursor);
    return n > 0 ? awGetViewRecord(list[0]) : 0;
}

// The pick-mode menu and its four items, looked up once.
struct SelectMenu {
    bool looked = false;
    int32_t menu = 0, page = 0;
    std::array<int32_t, 4> items{};
};
SelectMenu gMenu;

bool prepareMenu()
{
    if (!gMenu.looked) {
        // Set before the search, so a menu that was not found is not searched for again until
        // resetViewMasks clears the record.
        gMenu.looked = true;
        bnFindCommand(kSelectMenu, static_cast<int32_t>(std::strlen(kSelectMenu)), &gMenu.menu);
        if (gMenu.menu != 0) bnFindPage(gMenu.menu, 1, &gMenu.page);
        for (size_t i = 0; gMenu.menu != 0 && i < kSelectItems.size(); ++i) {
            int32_t ids[4] = {}, n = 0, more = 0;
            bnFindItemsByName(gMenu.menu, kSelectItems[i], static_cast<int32_t>(std::strlen(kSelectItems[i])), ids, 4,
                              &n, &more);
            // An item that was not found keeps 0, and the loops that enable, grey or paint items
            // skip it.
            gMenu.items[i] = n > 0 ? ids[0] : 0;
        }
    }
    if (gMenu.menu == 0) return false;
    for (int32_t item : gMenu.items)
        if (item != 0) bnSetItemDisabled(gMenu.menu, item, 0);
    int32_t entry = 0;
    if (gMenu.page != 0 && bnSelectItem(gMenu.menu, gMenu.page) == 0) bnOpenMenuEntry(gMenu.menu, 0, 0, &entry);
    return true;
}

void greyMenu()
{
    for (int32_t item : gMenu.items)
        if (item != 0) bnSetItemDisabled(gMenu.menu, item, 1);
}

}  // namespace

// Accepts a face head directly followed by a polyline head and gives the polyline's place, head
// included. With four points the polyline counts 8 and the face at least 9, so first is 1, length
// is 9 and the stream needs at least 10 words. A count below 6, meaning fewer than three points,
// or an odd count is refused. Both outputs stay untouched on failure.
bool maskFaceOutline(const double* stream, int32_t words, int32_t* first, int32_t* length)
{
    if (!stream || words < 2) return false;
    const Head f = headOf(stream[0]);
    if (f.code != kFace2d || f.count < 1 || f.count > words - 1) return false;
    const Head p = headOf(stream[1]);
    if (p.code != kPolyline2d || p.count < 6 || p.count % 2 != 0 || 1 + p.count > f.count) return false;
    *first = 1;
    *length = 1 + p.count;
    return true;
}

// The transform mode hands a mask's figure back in that form.
bool maskOutline(const double* stream, int32_t words, int32_t* first, int32_t* length)
{
    // The same polyline checks, but with the head at word 0: four points give first 0 and length
    // 9, and need 9 words.
    if (!stream || words < 1) return false;
    const Head p = headOf(stream[0]);
    if (p.code != kPolyline2d || p.count < 6 || p.count % 2 != 0 || p.count > words - 1) return false;
    *first = 0;
    *length = 1 + p.count;
    return true;
}

// Forgets the looked-up menu numbers, so the next prepareMenu searches again; the menu itself is
// not touched.
void resetViewMasks() { gMenu = SelectMenu{}; }

}  // namespace kv::layers

using namespace kv::layers;

extern "C" {

// Stores the face's outline as a mask entry in the sheet's mask cell, relates it to the view and,
// if the view has a window, clips that window. The codes name the stage that failed: 2 the stream,
// 3 the sheet or layer, 4 the cell, 5 the entry, 6 and 7 the clipping. The mask output is 0 up to
// code 5 but holds the new entry with 6 and 7, so a caller has to undo in those cases.
int32_t cwMaskFromFace(int32_t view, const double* stream, int32_t words, int32_t* mask)
{
    *mask = 0;
    int32_t first = 0, length = 0;
    if (!maskFaceOutline(stream, words, &first, &length)) return kv::fail(2);
    const int32_t sheet = sheetOfEntry(view);
    if (sheet == 0) return kv::fail(3);
    int32_t layer = 0;
    const int32_t saved = azerr;
    b0FindSheetLayer(kMaskLayer, -1, &layer);
    azerr = saved;
    if (layer == 0) {
        const int32_t r = b0NewLayer(kKindSheet, 0, kMaskLayer, -1, &layer);
        // Result 10 is accepted as well as 0, provided that a layer number came back; the cell
        // below is treated alike.
        if ((r != 0 && r != 10) || layer == 0) return kv::fail(3);
    }
    int32_t cell = 0;
    b0FindCell(kKindSheet, layer, sheet, &cell);
    if (cell == 0) {
        const int32_t r = b0FindOrNewCell(kKindSheet, 0, layer, sheet, &cell);
        if ((r != 0 && r != 10) || cell == 0) return kv::fail(4);
        // The fill is merged only on this path, so a mask cell that already exists keeps the
        // attributes it has.
        b0MergeCellAttrs(cell, kMaskFill.data(), static_cast<int32_t>(kMaskFill.size()));
    }
    std::vector<double> outline(stream + first, stream + first + length);
    {
        // The entry is made in the sheet's system, and the block ends the frame before any window
        // is touched.
        SheetFrame frame(sheet);
        if (!frame.ok()) return kv::fail(5);
        int32_t entry = 0;
        if (b0cokl(cell, outline.data(), length, &entry) != 0 || entry == 0) return kv::fail(5);
        *mask = entry;
    }
    // Relates view and mask in both directions. Deleting and reshaping find the view through the
    // mask's side, and refuse a mask without it.
    m_a4l(view, kViewToMasks, *mask, kMaskToView);
    if (const int32_t w = awFindWinByTag(view); w != 0) {
        // The window gets the whole face stream, face head included, while the cell holds only the
        // polyline. The journal entry comes last, once both the region and the creation notice
        // have succeeded.
        if (awAddHideRegion(w, stream) != 0) return kv::fail(6);
        if (services().b0ceCreated(mask, 1) != 0) return kv::fail(7);
        awJournal(kClipJournal, w);
    }
    return 0;
}

int32_t cwMaskDelete(int32_t mask)
{
    // The view is looked up before the deletion, because the clipping is rebuilt for it after the
    // mask is gone.
    const int32_t view = mask > 0 ? firstRelated(mask, kMaskToView) : 0;
    if (view == 0) return kv::fail(2);
    if (kv::edit::api().b0ceDeleted(&mask, 1) != 0) return kv::fail(3);
    rebuildClipping(view);
    return 0;
}

// Gives the first mask in list order that contains the point. Finding none is not a failure: the
// result is 0 with index -1. A capacity of 0 asks for the index alone. With a buffer that is too
// small the result is 1, though the index is already set.
int32_t cwMaskAtPoint(const int32_t* masks, int32_t n, const double* point, int32_t* index, double* out,
                      int32_t capacity, int32_t* words)
{
    *index = -1;
    if (words) *words = 0;
    std::vector<double> read;
    for (int32_t i = 0; i < n; ++i) {
        int32_t first = 0, length = 0;
        if (!readOutline(masks[i], read, &first, &length)) continue;
        // The polygon starts one word after the polyline head. A length of 9 leaves 8 coordinates,
        // hence 4 points.
        if (!notOutside(&read[static_cast<size_t>(first + 1)], (length - 1) / 2, point)) continue;
        *index = i;
        if (capacity > 0) {
            if (length > capacity) return kv::fail(1);
            std::copy(read.begin() + first, read.begin() + first + length, out);
            if (words) *words = length;
        }
        return 0;
    }
    return 0;
}

int32_t cwMaskReshape(int32_t mask, const double* stream, int32_t words)
{
    int32_t first = 0, length = 0;
    // Both forms are accepted: a face as it is read from a sheet, and the bare polyline that the
    // transform mode returns. Either way only the polyline is written back.
    if (!maskFaceOutline(stream, words, &first, &length) && !maskOutline(stream, words, &first, &length))
        return kv::fail(2);
    int32_t figure = mask > 0 ? firstRelated(mask, kFigureRel) : 0;
    const int32_t view = mask > 0 ? firstRelated(mask, kMaskToView) : 0;
    if (figure == 0 || view == 0) return kv::fail(2);
    std::vector<double> outline(stream + first, stream + first + length);
    {
        // The figure is rewritten in place in the sheet's system, so the mask keeps its entry and
        // its relation to the view. The frame ends before the clipping is rebuilt.
        SheetFrame frame(sheetOfEntry(mask));
        int32_t position = 0;
        const int32_t saved = azerr;
        if (!frame.ok() || a7WriteFigure(&figure, outline.data(), length, &position) != 0) {
            azerr = saved;
            return kv::fail(4);
        }
    }
    if (awFindWinByTag(view) != 0) {
        services().b0ceModified(&mask, 1);
        rebuildClipping(view);
    }
    return 0;
}

// Collects picks into the list until an event ends the selection, and keeps the displayed
// selection in step with it. Result 0 covers every normal end, so callers must look at the event
// and the count to tell them apart. Result 1 means that the list is full, 4 that the input failed.
int32_t b0select(int32_t* window, int32_t* event, int32_t* list, int32_t max, int32_t* count)
{
    if (*count >= max) return kv::fail(1);
    *count = std::max(*count, 0);
    std::vector<int32_t> taken(static_cast<size_t>(max));
    int32_t motion = 0;
    myGetMotionEvents(&motion);
    const bool menu = b0SelectExGet() != 0 && prepareMenu();
    // Greys the pick items again on every return, failures included, but only if the menu was
    // prepared.
    struct Grey {
        bool on;
        ~Grey()
        {
            if (on) greyMenu();
        }
    } grey{menu};
    const auto clearList = [&] {
        kv::edit::api().b0SelClear();
        *count = 0;
    };
    for (;;) {
        if (menu && gMenu.items[1] != 0) bnPaintItemState(gMenu.menu, gMenu.items[1]);
        int32_t n = 0, shape = 0;
        if (b0SelectInput(window, event, taken.data(), max, &n, &shape) != 0) return kv::fail(4);
        n = std::clamp(n, 0, max);
        const int32_t e = *event;
        if (e == kTextEnd) return 0;
        if (e == kKeyEvent || e == kKeyMove) {
            const int32_t key = selectKeyValue();
            // Enter accepts the list as it stands. Escape (27) and Backspace (8) fall through to
            // the cancel step below, and other keys are ignored.
            if (key == 13) {
                *event = kNothing;
                return 0;
            }
            if (key != 27 && key != 8) continue;
        }
        if (e == kRightButton || e == kKeyEvent || e == kKeyMove) {
            // Cancelling works in two steps: with figures listed it only empties the list, and
            // with an empty list it ends the selection and leaves the event for the caller to see.
            if (*count == 0) return 0;
            clearList();
            continue;
        }
        if (*window > 0) return 0;
        if (e == kMouseMove) {
            // Movement is handed back only if the motion switch was on at entry; otherwise it is
            // swallowed here.
            if (motion != 0) return 0;
            continue;
        }
        if (e == kDoubleClick) {
            *event = kNothing;
            return 0;
        }
        // Only the event value for nothing marks a finished pick whose figures are in the taken
        // array.
        if (e != kNothing) continue;
        // Without Shift a new pick replaces the list, even when it caught nothing; with Shift it
        // adds to it.
        if (!selectShiftDown()) clearList();
        for (int32_t i = 0; i < n; ++i) {
            const int32_t key = taken[static_cast<size_t>(i)];
            int32_t* end = list + *count;
            int32_t* at = std::find(list, end, key);
            if (at != end) {
                // A single pick takes a listed figure off; a region keeps it.
                if (shape == 0) {
                    // The last key fills the gap, so the order is not kept: taking 5 off {5, 7, 9}
                    // leaves {9, 7}.
                    kv::edit::api().b0SelRemove(key);
                    *at = list[*count - 1];
                    --*count;
                }
                continue;
            }
            if (*count >= max) return kv::fail(1);
            list[(*count)++] = key;
            kv::edit::api().b0SelAddKeys(&key, 1);
        }
    }
}

int32_t cwSynMskCreate(int32_t* window, int32_t* event)
{
    MaskRun run("cwSynMskCreate", false, window, event);
    if (!run.find(kRangeLayer)) return kv::fail(2);
    // Two slots are enough, since the command only needs to know whether there is one view or
    // several. A cursor left set also means more.
    int32_t views[2] = {}, n = 0, cursor = 0;
    cwSheetViews(run.sheet, views, 2, &n, &cursor);
    if (n < 1) {
        refuse(kNoView, kIconInfo);
        return kv::fail(2);
    }
    const bool several = n > 1 || cursor != 0;
    std::vector<int32_t> picked(kMaxMaskFaces);
    for (;;) {
        // The view the masks are for.
        int32_t view = views[0];
        if (several) {
            view = 0;
            azmGuideText(kPickView);
            while (view == 0) {
                ManagerEvent e;
                const int32_t r = readSheetEvent(run, window, event, &e);
                if (r >= 0) return r != 0 ? kv::fail(r) : 0;
                // A press outside every view leaves 0, so the wait continues. On a move there, the
                // empty frame erases the overlay.
                const int32_t under = viewAtPoint(run.sheetWindow, e.point);
                if (e.code == kPress) {
                    view = under;
                    continue;
                }
                const std::vector<double> frame = under != 0 ? viewFrame(under, 2) : std::vector<double>{};
                run.showOverlay(frame.data(), static_cast<int32_t>(frame.size()));
            }
            run.clearOverlay();
        }
        // With a single view the picking repeats until the user ends it. With several, one round
        // of masks is made and the outer loop asks for a view again.
        for (bool again = true; again;) {
            const std::vector<double> frame = viewFrame(view, 1);
            run.highlight(frame.data(), static_cast<int32_t>(frame.size()));
            azmGuideText(kPickFaces);
            int32_t count = 0;
            // A full list is not tested for here, so a pick of more than kMaxMaskFaces figures
            // goes on with those that fitted.
            if (const int32_t r = b0select(window, event, picked.data(), kMaxMaskFaces, &count); r == 3 || r == 4)
                return 0;
            if (*event == kTextEnd) return kv::fail(1);
            // The right button arrives here only with an empty list. It steps back to the choice
            // of view, or ends the command when there is just one.
            if (*event == kRightButton) {
                if (several) break;
                return 0;
            }
            if (count == 0) return 0;
            run.clearHighlight();
            kv::edit::api().b0SelClear();
            // The attribute mode is switched for reading the faces and making the masks, and put
            // back before the faces are deleted.
            int32_t attrMode = 0;
            a7GetAttrMode(&attrMode);
            a7SetAttrMode(1);
            undo_begin(kCreateCaption);
            std::vector<int32_t> sources;
            std::vector<double> read(kFigureWords);
            for (int32_t i = 0; i < count; ++i) {
                const int32_t key = picked[static_cast<size_t>(i)];
                const int32_t related = firstRelated(key, kFigureRel);
                // A key with a related figure is replaced by that figure; a key without one is
                // taken as the figure itself.
                const int32_t figure = related != 0 ? related : key;
                int32_t length = 0, next = 0;
                const int32_t saved = azerr;
                const int32_t r = a7ReadFigure(figure, read.data(), kFigureWords, &length, &next);
                azerr = saved;
                if (r != 0 || next != 0 || length < 1 || length > kFigureWords) continue;
                int32_t mask = 0;
                if (cwMaskFromFace(view, read.data(), length, &mask) != 0) {
                    // A figure that makes no mask is passed over with the error restored, so one
                    // unsuitable pick does not stop the others. Its source is not listed and
                    // therefore not deleted.
                    azerr = saved;
                    continue;
                }
                sources.push_back(m_a4gokk(figure));
            }
            a7SetAttrMode(attrMode);
            // The sources are deleted together after the loop. If no mask was made, or that
            // deletion fails, the whole undo step is rolled back, so faces and masks change
            // together or not at all.
            if (sources.empty() ||
                kv::edit::api().b0ceDeleted(sources.data(), static_cast<int32_t>(sources.size())) != 0) {
                undo_abort();
                refuse(kCannotCreate, kIconWarning);
            } else {
                kv::edit::api().b0LayerCellsRefresh();
                undo_end_plain();
                // The view shows its new clipping.
                awRedrawWin(run.sheetWindow);
            }
            again = !several;
            if (several) break;
        }
    }
}

namespace {

// Shared loop of the delete and edit commands: moves outline the mask under the pointer, and a
// press acts on it. The inner loop keeps the list of masks until a deletion makes it stale.
int32_t maskLoop(bool editing, int32_t* window, int32_t* event)
{
    MaskRun run(editing ? "cwSynMskEdit" : "cwSynMskDelete", true, window, event);
    if (!run.find(kMaskLayer)) return kv::fail(2);
    for (;;) {
        // Read again after each deletion. Deleting the last mask therefore ends the command with
        // the message that there is none.
        const std::vector<int32_t> masks = cellEntries(run.cell);
        if (masks.empty()) {
            refuse(kNoMask, kIconInfo);
            return kv::fail(2);
        }
        azmGuideText(kPickMask);
        for (bool relist = false; !relist;) {
            ManagerEvent e;
            const int32_t r = readSheetEvent(run, window, event, &e);
            if (r >= 0) return r != 0 ? kv::fail(r) : 0;
            int32_t index = -1, words = 0;
            // The outline is read afresh for each event, so a mask just reshaped is shown and hit
            // in its new form without a new list.
            std::vector<double> outline(kFigureWords);
            cwMaskAtPoint(masks.data(), static_cast<int32_t>(masks.size()), e.point, &index, outline.data(),
                          kFigureWords, &words);
            if (e.code != kPress) {
                run.showOverlay(outline.data(), index >= 0 ? words : 0);
                continue;
            }
            if (index < 0) continue;
            run.clearOverlay();
            const int32_t mask = masks[static_cast<size_t>(index)];
            if (!editing) {
                undo_begin(kDeleteCaption);
                if (cwMaskDelete(mask) != 0) {
                    undo_abort();
                    refuse(kDeleteFailed, kIconWarning);
                    *event = kNothing;
                    return 0;
                }
                undo_end_merge();
                awRedrawWin(run.sheetWindow);
                relist = true;
                continue;
            }
            const int32_t figure = firstRelated(mask, kFigureRel);
            std::vector<double> edited(kFigureWords);
            int32_t length = 0;
            // Nothing has been written yet, so an edit that fails or returns no words simply goes
            // back to picking. The undo step opens only after the interactive part is over.
            if (figure == 0 ||
                kv::transform::api().bqeditD(figure, e.point, edited.data(), kFigureWords, &length) != 0 || length < 1)
                continue;
            length = std::min(length, kFigureWords);
            undo_begin(kEditCaption);
            if (cwMaskReshape(mask, edited.data(), length) != 0) {
                undo_abort();
                refuse(kEditFailed, kIconWarning);
                continue;
            }
            // cwMaskReshape gives notice only when the view has a window; this call covers a mask
            // without one too, and its failure rolls the new shape back.
            if (services().b0ceModified(&mask, 1) != 0) {
                undo_abort();
                refuse(kRedisplayFailed, kIconWarning);
                continue;
            }
            undo_end_plain();
            awRedrawWin(run.sheetWindow);
        }
    }
}

}  // namespace

int32_t cwSynMskDelete(int32_t* window, int32_t* event) { return maskLoop(false, window, event); }

int32_t cwSynMskEdit(int32_t* window, int32_t* event) { return maskLoop(true, window, event); }

}  // extern "C"
