// Editing the views on a sheet in the sheet's window (CWSYED): views are
// selected by click, Shift-click or box, moved by dragging, resized at the
// focus view's edges and deleted after a confirmation, each change one
// undoable operation; the command-language program "CWSYED" runs while the
// mode is active.
//
// Invariants
//  - A view's rectangle is its range frame on "ST.範囲枠" in the sheet's
//    coordinates; a frame without a closed 2D polyline inside what was read
//    has none and is never hit.
//  - Every way out puts back the input switches, the range-frame cell's
//    display state, the selection and the program stack.
//  - A deletion that fails midway keeps what it deleted and ends its step.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <vector>

#include "cmdlang/hostloop.h"
#include "cmdlang/programstack.h"
#include "db/readsettings.h"
#include "edit/api.h"
#include "forms/guidance.h"
#include "forms/messages.h"
#include "hlwaz/status.h"
#include "input/feedback.h"
#include "input/height.h"
#include "internal.h"
#include "layers/current.h"
#include "layers/model.h"
#include "layers/sheet.h"
#include "layers/sheetcommands.h"
#include "layers/sheetview.h"
#include "layers/table.h"
#include "layers/viewedit.h"
#include "layers/viewpanel.h"
#include "menus/menudb.h"
#include "menus/menuwin.h"
#include "../manager_internal.h"
#include "shell/driver.h"
#include "shell/undo.h"
#include "view/capture.h"
#include "view/dispoverlay.h"
#include "view/outline.h"
#include "view/placeswitch.h"
#include "view/projection.h"
#include "view/resize.h"
#include "view/sheetbind.h"
#include "view/subview.h"
#include "view/table.h"
#include "view/drawmode.h"
#include "view/fitzoom.h"
#include "view/tempdisp.h"
#include "view/winslots.h"
#include "window/events.h"
#include "window/modal.h"

extern "C" {
// Pick distance at a view scale of 1; ViewEdit::tolerance divides it by the sheet window's scale
// to get sheet units.
double PickTolerance = 1.0;
// Distance the pointer must travel before a press on free ground counts as a box and not a click.
// Moves and resizes use 1.0 instead.
double DragDistance = 3.5;
// While nonzero, events from this window go to the scale panel instead of ending the mode.
int32_t ViewPanelWin = 0;
// One focus exists at a time for the whole program: cwViewFocus closes the one recorded here
// before it sets another.
ViewFocusState ViewFocus = {};
int32_t ViewFocusTemp = 0;
}

namespace kv::layers {

namespace {

constexpr char kRoutine[] = "CWSYED";
constexpr char kRangeLayer[] = "ST.範囲枠";
// The right button's popup while views are selected; its item issues the
// program's command 1 (CLEAR).
constexpr char kPopup[] = "POPCWSYED";
// Codes found in the first int32 of a head word; the second int32 is the number of words that
// follow the head.
constexpr int32_t kPolyline2D = 8 + 10000, kFigureHead = 26 + 10000;
// Smallest width and height, in pixels, that a resized view may have.
constexpr int32_t kMinPixels = 50;
constexpr const char* kTooSmall = "シノニムウィンドウの領域が小さいので、もう少し大きく設定してください";
constexpr const char* kDeleteQuestion = "選択中のビューを削除します。よろしいですか？";
constexpr const char* kResizeCaption = "シート - ビューリサイズ";
constexpr const char* kMoveCaption = "シート - ビュー移動";
constexpr const char* kDeleteCaption = "シート - ビュー削除";

// The cursor over the focus view by edge code.
struct EdgeCursor {
    // code is a sum of edge bits: 1 for x1, 2 for y1, 4 for x2 and 8 for y2. A corner has two
    // bits, so 3 is the corner at x1 and y1.
    int32_t code, shape;
};
constexpr std::array<EdgeCursor, 8> kEdgeCursors = {
    {{1, 76}, {4, 76}, {2, 77}, {8, 77}, {3, 82}, {12, 82}, {6, 83}, {9, 83}}};
constexpr int32_t kOtherEdgeCursor = 81, kInsideCursor = 51, kPressedCursor = 52, kNoSelectionCursor = 81;

// Looked up on the first run and kept for later ones; 0 means not found yet.
int32_t gProgram = 0;

// Returns false when no menu has this name, which lets the caller clear the selection itself.
bool showPopup()
{
    int32_t menu = 0;
    bnFindCommand(kPopup, static_cast<int32_t>(std::strlen(kPopup)), &menu);
    if (menu == 0) return false;
    bnPopupMenu(menu, 0);
    return true;
}

}  // namespace

// Takes the code of viewHitTest: 0 for no hit, -1 for the inside, positive for edges. Only the
// inside has a separate shape while pressed.
int32_t viewEdgeCursor(int32_t code, bool pressed)
{
    if (code == 0) return 0;
    if (code == -1) return pressed ? kPressedCursor : kInsideCursor;
    for (const EdgeCursor& c : kEdgeCursors)
        if (c.code == code) return c.shape;
    return kOtherEdgeCursor;
}

// Finds the first usable 2D polyline. *first is the index of its head word and *length counts that
// head too, so four points give 9. Both outputs stay untouched when the result is false.
bool frameOutline(const double* words, int32_t n, int32_t* first, int32_t* length)
{
    // Two int32 values share one 8-byte word; memcpy reads them without treating the double as
    // another type.
    const auto head = [&](int32_t at) {
        int32_t h[2] = {};
        std::memcpy(h, &words[at], sizeof h);
        return std::pair<int32_t, int32_t>{h[0], h[1]};
    };
    int32_t at = 0, end = n;
    if (n > 0 && head(0).first == kFigureHead) {
        // A figure head or a 2D face holds its members inside its count.
        const int32_t count = head(0).second;
        // The count must fit behind the head: with n = 12 it may be at most 11. The walk then
        // covers the members alone and not what follows the figure.
        if (count < 1 || count > n - 1) return false;
        at = 1;
        end = 1 + count;
    }
    while (at < end) {
        const auto [code, count] = head(at);
        // Checked before the record is used or skipped, so the walk cannot leave the words. A
        // count of 0 still moves on by the head word.
        if (count < 0 || count > end - at - 1) return false;
        // Coordinates come in x, y pairs, so the count must be even; 6 is three points, the least
        // that encloses an area.
        if (code == kPolyline2D && count >= 6 && count % 2 == 0) {
            *first = at;
            *length = 1 + count;
            return true;
        }
        at += 1 + count;
    }
    return false;
}

bool frameRect(const double* words, int32_t n, ViewRect* rect)
{
    int32_t first = 0, length = 0;
    // A length of 9 is the head and four points, which the reads up to pts[7] below need; a
    // triangle is refused.
    if (!frameOutline(words, n, &first, &length) || length < 9) return false;
    const double* pts = words + first + 1;
    // The second and fourth points are opposite corners. Taking the minimum and maximum makes the
    // result independent of the direction in which the frame was drawn.
    const double x1 = std::min(pts[6], pts[2]), y1 = std::min(pts[7], pts[3]);
    const double x2 = std::max(pts[6], pts[2]), y2 = std::max(pts[7], pts[3]);
    *rect = ViewRect{x1, y1, x2, y2, 1};
    return true;
}

// Edges of all the views are tried before any inside, so an edge wins over the inside of an
// earlier view that covers it. Within each pass the first view in the list wins.
void viewHitTest(const double* p, const ViewRect* rects, int32_t n, double d, int32_t* code, int32_t* index)
{
    *code = 0;
    *index = -1;
    for (int32_t i = 0; i < n; ++i) {
        const ViewRect& r = rects[i];
        if (!r.valid) continue;
        int32_t c = 0;
        // The range is widened by d at both ends, so that a point near a corner gets a bit from
        // both pairs of edges: close to x1 and y1 the code is 3.
        if (p[1] > r.y1 - d && p[1] < r.y2 + d) {
            if (std::fabs(p[0] - r.x1) < d) c |= 1;
            if (std::fabs(p[0] - r.x2) < d) c |= 4;
        }
        if (p[0] > r.x1 - d && p[0] < r.x2 + d) {
            if (std::fabs(p[1] - r.y1) < d) c |= 2;
            if (std::fabs(p[1] - r.y2) < d) c |= 8;
        }
        // Both edges of a narrow view: only the nearer one counts.
        if ((c & 5) == 5) c &= std::fabs(p[0] - r.x2) > std::fabs(p[0] - r.x1) ? ~4 : ~1;
        // With y1 = 0, y2 = 1, d = 1 and the point at y = 0.3, both bits are set; y2 is farther
        // (0.7 against 0.3), so 8 is removed and 2 stays. At equal distance y2 stays.
        if ((c & 10) == 10) c &= std::fabs(p[1] - r.y2) > std::fabs(p[1] - r.y1) ? ~8 : ~2;
        if (c != 0) {
            *code = c;
            *index = i;
            return;
        }
    }
    for (int32_t i = 0; i < n; ++i) {
        const ViewRect& r = rects[i];
        if (r.valid && p[0] > r.x1 && p[0] < r.x2 && p[1] > r.y1 && p[1] < r.y2) {
            *code = -1;
            *index = i;
            return;
        }
    }
}

// Besides returning the window, it makes the parent the current window when the current one is a
// child. 0 means there is no current window.
int32_t currentSheetWindow()
{
    int32_t w = 0;
    awGetCurWin(&w);
    if (w <= 0) return 0;
    if (const int32_t parent = awGetParentWin(w); parent > 0 && parent != w) {
        awSwitchToWin(parent);
        w = parent;
    }
    return w;
}

namespace {

// The view list of one run.
struct ViewEntry {
    int32_t view = 0;
    // The window tagged with the view, looked up once in setUp; run matches its start argument
    // against it.
    int32_t window = 0;
    bool selected = false;
    ViewRect rect;
};

// Closed rectangles shown as an overlay of one window.
class FrameOverlay {
public:
    // Replaces what was shown before, so at most one overlay is held in id_. With no valid
    // rectangle nothing is added and id_ stays 0.
    void show(int32_t window, const std::vector<ViewRect>& rects, int32_t colour)
    {
        erase();
        std::vector<double> stream;
        for (const ViewRect& r : rects) {
            if (!r.valid) continue;
            if (colour != 0) {
                // The colour record is a head announcing two words, which hold a zero and the
                // three colour parts as floats. It stands before the outline it applies to.
                const int32_t head[2] = {74, 2}, zero = 0;
                const float rgb[3] = {colour == 1 ? 1.0f : 0.0f, 0.0f, colour == 2 ? 1.0f : 0.0f};
                stream.push_back(pack(&head[0], &head[1]));
                stream.push_back(pack(&zero, &rgb[0]));
                stream.push_back(pack(&rgb[1], &rgb[2]));
            }
            const int32_t head[2] = {kPolyline2D, 8};
            stream.push_back(pack(&head[0], &head[1]));
            for (double v : {r.x1, r.y1, r.x2, r.y1, r.x2, r.y2, r.x1, r.y2}) stream.push_back(v);
        }
        if (!stream.empty()) aoOverlayAddWin(window, stream.data(), static_cast<int32_t>(stream.size()), &id_);
    }
    void erase()
    {
        if (id_ != 0) aoOverlayErase(id_);
        id_ = 0;
    }

private:
    // Puts two 4-byte values side by side into one 8-byte word, the layout that the display stream
    // uses for heads and for pairs of small values.
    static double pack(const void* a, const void* b)
    {
        double w = 0;
        std::memcpy(&w, a, 4);
        std::memcpy(reinterpret_cast<char*>(&w) + 4, b, 4);
        return w;
    }
    int32_t id_ = 0;
};

// One object serves one run: setUp saves and changes the global switches, run alternates between
// waitLoop and commandLoop, and the destructor puts everything back, also when setUp stops
// halfway.
class ViewEdit {
public:
    ViewEdit(int32_t mode, int32_t* window, int32_t* event) : mode_(mode), window_(window), event_(event) {}
    ~ViewEdit();
    ViewEdit(const ViewEdit&) = delete;
    ViewEdit& operator=(const ViewEdit&) = delete;
    int32_t run(int32_t start);

private:
    int32_t setUp();
    bool waitLoop();
    int32_t commandLoop();
    void click(const double* p, bool shift, bool onFocusEdge);
    void drag(const ManagerEvent& pressEvent);
    void deleteSelected();
    void clearSelection();
    void setSelected(size_t i, bool on);
    void reloadRects();
    double tolerance() const;
    int32_t selectedCount() const
    {
        return static_cast<int32_t>(std::count_if(views_.begin(), views_.end(), [](const ViewEntry& v) { return v.selected; }));
    }
    void hit(const double* p, int32_t* code, int32_t* index) const;
    void giveFocus(int32_t index, bool keep);
    void dropFocus(bool keep);
    void showFrames(const std::vector<ViewRect>& rects);
    // The rectangles a drag from p0 to p shows: the focus view's with the
    // edges of code at p, else the selected views (the focus view alone
    // when there is one) moved by the displacement.
    std::vector<ViewRect> dragged(const double* p0, const double* p, int32_t code) const;
    // Remembers the last shape so that a stream of motion events does not set the same cursor
    // again and again.
    void setCursor(int32_t shape)
    {
        if (shape != cursor_) mySetCursorShape(shape);
        cursor_ = shape;
    }

    // 0 edits; 1 deletes, where selecting a view leads straight to the question and the focus is
    // not displayed.
    int32_t mode_;
    int32_t* window_;
    int32_t* event_;
    std::vector<ViewEntry> views_;
    // Index into views_, or -1 for none. Unlike selected, it marks the single view whose edges can
    // be dragged.
    int32_t focus_ = -1;
    int32_t sheetWindow_ = 0, sheet_ = 0, rangeCell_ = 0, rangeState_ = 0;
    bool rangeChanged_ = false, pushed_ = false, ended_ = false;
    int32_t hold_ = 0, motion_ = 0, buttonUp_ = 0, overlay_ = 0, cursor_ = 0, place_ = 0;
    // Passed to kv::fail when the run ends; 0 stands for an ordinary end.
    int32_t result_ = 0;
    FrameOverlay preview_;
};

ViewEdit::~ViewEdit()
{
    if (cursor_ != 0) mySetCursorShape(0);
    dropFocus(false);
    preview_.erase();
    aqSetRubberBand(0, nullptr, 0);
    if (selectedCount() > 0) kv::edit::api().b0SelClear();
    // rangeChanged_ is set only after setUp has altered the display state, so a state that was
    // already fit for use is not written again.
    if (rangeChanged_ && rangeCell_ != 0) b0ShowInWindow(sheetWindow_, &rangeCell_, 1, rangeState_);
    // setUp stores these values before its first possible return, so they are the caller's own
    // settings even after a failed start.
    aqSetHoldFlag(hold_);
    mySetMotionEvents(motion_);
    mySetButtonUpEvents(buttonUp_);
    aosdmd(overlay_);
    awSetPlaceFlag(place_);
    azmGuideClear();
    if (pushed_ && pullProgram() != 0) azmShowError(kRoutine, 10023, 0);
}

// Turns the pick distance into sheet units so that it stays about the same on the screen: with
// PickTolerance 1.0 and a scale of 0.5 the result is 2.0. Without a usable scale the plain value
// is taken.
double ViewEdit::tolerance() const
{
    const double scale = sheetWindow_ > 0 ? awGetViewScale(sheetWindow_) : 0.0;
    return scale > 0 ? PickTolerance / scale : PickTolerance;
}

void ViewEdit::reloadRects()
{
    // The return value is not needed: cwViewRangeRect resets the rectangle before it reads, so a
    // view that fails does not keep its old one.
    for (ViewEntry& v : views_) cwViewRangeRect(v.view, &v.rect);
}

void ViewEdit::hit(const double* p, int32_t* code, int32_t* index) const
{
    std::vector<ViewRect> rects;
    // Views without a valid rectangle are passed along too, so that the index found is also the
    // index in views_.
    for (const ViewEntry& v : views_) rects.push_back(v.rect);
    viewHitTest(p, rects.data(), static_cast<int32_t>(rects.size()), tolerance(), code, index);
}

void ViewEdit::giveFocus(int32_t index, bool keep)
{
    if (index < 0 || index >= static_cast<int32_t>(views_.size())) return;
    if (focus_ >= 0 && focus_ != index) dropFocus(keep);
    focus_ = index;
    // keep true leaves the layer table's target alone, which is what a resize needs when it drops
    // the focus and gives it back.
    if (mode_ == 0) cwViewFocus(keep ? 1 : 0, views_[static_cast<size_t>(index)].view, views_[static_cast<size_t>(index)].window);
}

void ViewEdit::dropFocus(bool keep)
{
    if (focus_ < 0) return;
    const ViewEntry& v = views_[static_cast<size_t>(focus_)];
    // v stays usable after this, since it refers to the entry and not to focus_.
    focus_ = -1;
    if (mode_ == 0) cwViewUnfocus(keep ? 1 : 0, v.view, v.window);
}

void ViewEdit::showFrames(const std::vector<ViewRect>& rects) { preview_.show(sheetWindow_, rects, 2); }

std::vector<ViewRect> ViewEdit::dragged(const double* p0, const double* p, int32_t code) const
{
    std::vector<ViewRect> out;
    if (code > 0 && focus_ >= 0) {
        ViewRect r = views_[static_cast<size_t>(focus_)].rect;
        if (code & 1) r.x1 = p[0];
        if (code & 2) r.y1 = p[1];
        if (code & 4) r.x2 = p[0];
        if (code & 8) r.y2 = p[1];
        // Sorted again because an edge may be pulled past its opposite: x1 dragged from 0 to 50
        // with x2 at 30 gives 30 to 50.
        out.push_back(ViewRect{std::min(r.x1, r.x2), std::min(r.y1, r.y2), std::max(r.x1, r.x2), std::max(r.y1, r.y2), r.valid});
        return out;
    }
    const double dx = p[0] - p0[0], dy = p[1] - p0[1];
    for (size_t i = 0; i < views_.size(); ++i) {
        // The focus view moves alone even when others are selected. drag applies the same rule
        // when it carries out the move, so the preview matches the result.
        const bool take = focus_ >= 0 ? static_cast<int32_t>(i) == focus_ : views_[i].selected;
        if (!take) continue;
        ViewRect r = views_[i].rect;
        r.x1 += dx, r.x2 += dx, r.y1 += dy, r.y2 += dy;
        out.push_back(r);
    }
    return out;
}

// Keeps the flag and the program-wide selection in step. A flag that would not change returns
// early, so a view is not added or removed twice.
void ViewEdit::setSelected(size_t i, bool on)
{
    ViewEntry& v = views_[i];
    if (v.selected == on) return;
    v.selected = on;
    if (on) services().b0SelAddNums(&v.view, 1);
    else services().b0SelRemoveNum(v.view);
    // A view that leaves the selection cannot remain the focus.
    if (!on && focus_ == static_cast<int32_t>(i)) dropFocus(false);
}

void ViewEdit::clearSelection()
{
    for (size_t i = 0; i < views_.size(); ++i) views_[i].selected = false;
    dropFocus(false);
    kv::edit::api().b0SelClear();
}

// Returns 0 when ready, 1 without a sheet, 2 without a range-frame cell or views, and 3 when the
// command program cannot be started. Each switch is read before it is changed, for the
// destructor's sake.
int32_t ViewEdit::setUp()
{
    aqGetHoldFlag(&hold_);
    aqSetHoldFlag(0);
    overlay_ = aosdmd(0);
    myGetMotionEvents(&motion_);
    myGetButtonUpEvents(&buttonUp_);
    mySetMotionEvents(1);
    mySetButtonUpEvents(1);
    // Presses over the views' synonym windows are the sheet's while the
    // mode runs.
    place_ = awSetPlaceFlag(1);
    if (gProgram == 0) {
        // The lookup may set the global error value; it is put back so that the search leaves no
        // trace there.
        const int32_t before = azerr;
        findProgram(kRoutine, &gProgram);
        azerr = before;
    }
    if (gProgram == 0 || pushProgram(gProgram) != 0) return 3;
    // Set only after a successful push, because the destructor pulls a program from the stack on
    // the strength of it.
    pushed_ = true;
    sheetWindow_ = currentSheetWindow();
    sheet_ = sheetWindow_ > 0 ? awGetSheetNo(sheetWindow_) : 0;
    if (sheet_ == 0) return 1;
    int32_t layer = 0;
    b0FindSheetLayer(kRangeLayer, static_cast<int32_t>(std::strlen(kRangeLayer)), &layer);
    if (layer != 0) b0FindCell(kKindSheet, layer, sheet_, &rangeCell_);
    if (rangeCell_ == 0) return 2;
    std::vector<int32_t> ids(100);
    int32_t cursor = 0;
    do {
        int32_t n = 0;
        // Views arrive in batches of 100, and n is limited before it is used as a bound into ids.
        cwSheetViews(sheet_, ids.data(), 100, &n, &cursor);
        for (int32_t i = 0; i < std::clamp(n, 0, 100); ++i) {
            ViewEntry v;
            v.view = ids[static_cast<size_t>(i)];
            v.window = awFindWinByTag(v.view);
            views_.push_back(v);
        }
        if (n <= 0) break;
    } while (cursor != 0);
    if (views_.empty()) return 2;
    reloadRects();
    b0ElemStateInWin(sheetWindow_, rangeCell_, &rangeState_);
    // The frames have to be available in the window during the mode. State 3 is turned into 5, and
    // 0 or less into 2.
    if (rangeState_ <= 0 || rangeState_ == 3) {
        b0ShowInWindow(sheetWindow_, &rangeCell_, 1, rangeState_ == 3 ? 5 : 2);
        rangeChanged_ = true;
        // A negative state cannot be handed back as it is, so 0 is what the destructor restores.
        if (rangeState_ < 0) rangeState_ = 0;
    }
    return 0;
}

// start is the synonym window of a view to begin with, or 0 for none. When no view has that
// window, the command program is asked first instead of waiting for input.
int32_t ViewEdit::run(int32_t start)
{
    if (const int32_t r = setUp(); r != 0) return kv::fail(r);
    bool waiting = true;
    if (start != 0) {
        const auto at = std::find_if(views_.begin(), views_.end(), [&](const ViewEntry& v) { return v.window == start; });
        if (at == views_.end()) {
            waiting = false;
        } else if (at->rect.valid) {
            // Goes through the same path as a click by the user, so the view is selected and
            // focused, or in mode 1 put to the deletion question.
            const double centre[3] = {(at->rect.x1 + at->rect.x2) / 2, (at->rect.y1 + at->rect.y2) / 2, 0};
            click(centre, false, false);
        }
    }
    while (!ended_) {
        if (waiting) {
            waiting = false;
            // waiting is already false, so after a true result the next turn of the loop goes on
            // to commandLoop; its -1 sets waiting again.
            if (waitLoop()) continue;
        }
        if (ended_) break;
        const int32_t r = commandLoop();
        if (r < 0) waiting = true;
        else break;
    }
    return result_ != 0 ? kv::fail(result_) : 0;
}

// The wait loop; true when the program is to be asked (999), false when the
// mode ends.
bool ViewEdit::waitLoop()
{
    for (;;) {
        const int32_t selected = selectedCount();
        // Chosen anew for each event, since the previous one may have changed the focus or the
        // selection.
        azmGuideSet(focus_ >= 0 ? 5405 : selected > 0 ? 5404 : 5403);
        ManagerEvent e;
        readPointEvent(&e);
        *window_ = e.window;
        *event_ = e.code;
        if (e.code == 999) return true;
        if (e.code == -1 || e.code == 501) continue;
        // Steps back by state: a focus is dropped and the mode ends, a selection brings up the
        // popup and the mode goes on, and with neither the mode just ends.
        if (e.code == 3 || e.code == 9) {
            if (focus_ >= 0) {
                dropFocus(false);
                ended_ = true;
                return false;
            }
            if (selected > 0) {
                // The popup's pick comes back as the program's command; with
                // no popup the selection goes at once.
                if (!showPopup()) clearSelection();
                continue;
            }
            ended_ = true;
            return false;
        }
        // Motion and code 31 in another window are ignored. Other events there end the mode, and
        // since window_ and event_ already hold them, the caller can act on them.
        if (e.window > 0) {
            if (e.code == 10 || e.code == 31) continue;
            if (ViewPanelWin != 0 && e.window == ViewPanelWin) {
                // 0 means the panel dealt with the event and the mode goes on; 1 ends it with
                // result 1, and other values end it plainly.
                const int32_t r = scalePanelEvent(e.code);
                if (r == 0) continue;
                if (r == 1) result_ = 1;
                ended_ = true;
                return false;
            }
            ended_ = true;
            return false;
        }
        if (e.code == 30) {
            // Key value 127 is DEL. Without a selection the key does nothing.
            if (e.value == 127 && selected > 0) {
                deleteSelected();
                return false;
            }
            continue;
        }
        if (e.code == 10 || e.code == 31) {
            int32_t code = 0, index = -1;
            hit(e.point, &code, &index);
            // Edge shapes appear over the focus view alone; over other views the cursor depends on
            // whether anything is selected.
            setCursor(focus_ >= 0 && index == focus_ ? viewEdgeCursor(code, false) : selected == 0 ? kNoSelectionCursor : 0);
            // The view under the cursor is framed while no view has the focus.
            if (focus_ < 0 && index >= 0) showFrames({views_[static_cast<size_t>(index)].rect});
            else preview_.erase();
            continue;
        }
        if (e.code == 7) {
            int32_t list[10] = {}, n = 0, cursor = 0;
            awSubViewsAtPoint(sheetWindow_, e.point, list, 10, &n, &cursor);
            // Only the first sub-view at the point is considered. The mode ends just when its
            // resize has really begun; otherwise the event is dropped.
            if (n > 0 && awsdchk(list[0]) == 0 && awBeginSubViewResize(list[0]) == 0) {
                result_ = 1;
                ended_ = true;
                return false;
            }
            continue;
        }
        if (e.code == 1) {
            // drag reads events itself until the button is released or the action is cancelled, so
            // control returns here with the gesture finished.
            drag(e);
            if (ended_) return false;
        }
    }
}

void ViewEdit::click(const double* p, bool shift, bool onFocusEdge)
{
    // A plain click starts from an empty selection, so clicking a selected view selects it afresh.
    // With Shift, or on an edge of the focus view, the selection is kept, and the test below then
    // switches a selected view off.
    if ((focus_ < 0 || !onFocusEdge) && !shift) clearSelection();
    int32_t code = 0, index = -1;
    hit(p, &code, &index);
    if (index < 0) return;
    const auto i = static_cast<size_t>(index);
    if (views_[i].selected) {
        setSelected(i, false);
        return;
    }
    setSelected(i, true);
    if (mode_ == 1) {
        // Set directly and without the focus display, because the deletion question follows at
        // once.
        focus_ = index;
        deleteSelected();
        return;
    }
    giveFocus(index, false);
}

void ViewEdit::drag(const ManagerEvent& pressEvent)
{
    const double p0[3] = {pressEvent.point[0], pressEvent.point[1], pressEvent.point[2]};
    int32_t code = 0, index = -1;
    hit(p0, &code, &index);
    // The first hit decides the gesture for its whole length: an edge of the focus view resizes, a
    // selected view moves, and anything else draws a selection box.
    const bool edge = focus_ >= 0 && index == focus_ && code > 0;
    const bool moving = !edge && index >= 0 && views_[static_cast<size_t>(index)].selected;
    // A press away from the focus view takes the focus off before the gesture starts, so the move
    // below covers the selected views and not the old focus.
    if (!edge && index != focus_) dropFocus(false);
    if (!edge && !moving) aqSetRubberBand(3, p0, 1);
    if (edge) setCursor(viewEdgeCursor(code, true));
    for (;;) {
        ManagerEvent e;
        readPointEvent(&e);
        // Once the input has ended there will be no release, so the whole mode ends. The cancel
        // codes below give up this gesture alone, with no view changed.
        if (e.code == 999) {
            aqSetRubberBand(0, nullptr, 0);
            preview_.erase();
            ended_ = true;
            return;
        }
        if (e.code == 3 || e.code == 501) {
            aqSetRubberBand(0, nullptr, 0);
            preview_.erase();
            return;
        }
        if ((e.code == 10 || e.code == 31) && (edge || moving)) {
            showFrames(dragged(p0, e.point, edge ? code : 0));
            continue;
        }
        if (e.code != 4) continue;
        aqSetRubberBand(0, nullptr, 0);
        preview_.erase();
        const double points[6] = {p0[0], p0[1], p0[2], e.point[0], e.point[1], e.point[2]};
        int32_t apart = 0;
        // A press and release too close together count as a click, so a slight tremble of the hand
        // does not move or resize a view.
        awPointsApart(sheetWindow_, points, edge || moving ? 1.0 : DragDistance, &apart);
        if (apart == 0) {
            click(e.point, e.shift, edge);
            return;
        }
        if (edge) {
            ViewEntry& v = views_[static_cast<size_t>(focus_)];
            double r[4] = {v.rect.x1, v.rect.y1, v.rect.x2, v.rect.y2};
            if (code & 1) r[0] = e.point[0];
            if (code & 2) r[1] = e.point[1];
            if (code & 4) r[2] = e.point[0];
            if (code & 8) r[3] = e.point[1];
            const double rect[4] = {std::min(r[0], r[2]), std::min(r[1], r[3]), std::max(r[0], r[2]), std::max(r[1], r[3])};
            const double scale = awGetViewScale(sheetWindow_);
            const double zoom = awSheetDrawScale(sheetWindow_);  // the sheet window's zoom factor
            const double factor = zoom > 0 ? zoom : 1.0;
            // Sheet units times scale, divided by the zoom factor, give pixels: a width of 200 at
            // scale 0.5 and zoom 2 is 50 and passes, while 199 is refused. The test comes before
            // the undo step is opened.
            if ((rect[2] - rect[0]) * scale / factor < kMinPixels || (rect[3] - rect[1]) * scale / factor < kMinPixels) {
                refuse(kTooSmall, 1);
                return;
            }
            // dropFocus sets focus_ to -1, so the index is kept here to give the focus back to the
            // same view afterwards.
            const int32_t kept = focus_;
            dropFocus(true);
            undo_begin(kResizeCaption);
            if (cwResizeView(v.view, rect) == 0) undo_end_plain();
            else undo_abort();
            // Read again after success and failure alike, so that hit tests and the renewed focus
            // work with the rectangles as they are now.
            reloadRects();
            giveFocus(kept, true);
            return;
        }
        if (moving) {
            const double offset[2] = {e.point[0] - p0[0], e.point[1] - p0[1]};
            // All the moves share one undo step. The first failure stops the loop and aborts the
            // step, so the views do not end up moved in part.
            undo_begin(kMoveCaption);
            bool ok = true;
            for (size_t i = 0; i < views_.size() && ok; ++i) {
                const bool take = focus_ >= 0 ? static_cast<int32_t>(i) == focus_ : views_[i].selected;
                if (take) ok = cwMoveView(views_[i].view, offset) == 0;
            }
            if (ok) undo_end_plain();
            else undo_abort();
            reloadRects();
            return;
        }
        // A box: views wholly inside it are selected, the others not.
        const double d = tolerance();
        // Goes through setSelected for each view, which also removes views selected earlier that
        // lie outside the box. d lets a frame stick out by the pick tolerance.
        for (size_t i = 0; i < views_.size(); ++i) {
            const ViewRect& r = views_[i].rect;
            setSelected(i, r.valid && p0[0] <= r.x1 + d && p0[1] <= r.y1 + d && e.point[0] >= r.x2 - d &&
                               e.point[1] >= r.y2 - d);
        }
        if (mode_ == 1 && selectedCount() > 0) deleteSelected();
        return;
    }
}

void ViewEdit::deleteSelected()
{
    // Any answer but 1 keeps the views. The selection is cleared, and in mode 1, where there is
    // nothing else to do, the mode ends.
    if (ask(kDeleteQuestion, 2, 2) != 1) {
        clearSelection();
        if (mode_ == 1) ended_ = true;
        return;
    }
    undo_begin(kDeleteCaption);
    for (const ViewEntry& v : views_) {
        if (!v.selected) continue;
        // A failure stops the loop, yet the step is still ended and not aborted, so one undo
        // brings back the views deleted before it.
        if (cwsydel(v.view) != 0) break;
    }
    undo_end_plain();
    // The ids may now belong to deleted views. Clearing the flags directly avoids removing them
    // from the selection one at a time.
    for (ViewEntry& v : views_) v.selected = false;
    kv::edit::api().b0SelClear();
    dropFocus(false);
    ended_ = true;
}

// The program's commands: -1 back to the wait loop, 0 the end.
int32_t ViewEdit::commandLoop()
{
    for (;;) {
        int32_t number = 0, count = 0;
        void* at[50] = {};
        int32_t kinds[50] = {};
        const int32_t status = nextCommand(&number, &count, at, kinds);
        // Checked before the status is looked at; a command with more than 20 arguments ends the
        // run with result 3.
        if (count > 20) {
            result_ = 3;
            return 0;
        }
        if (status == 1) return 0;
        // Nothing queued once the input has ended: the wait would only be
        // told so again.
        if (status == 3) return b1InputEnded() ? 0 : -1;
        if (status == 5) continue;
        if (status == 2 || status == 4) {
            azmShowError(kRoutine, status == 2 ? 10018 : 10019, status);
            continue;
        }
        if (status != 0) {
            azmShowError(kRoutine, 0, status);
            continue;
        }
        // Command 1 clears the selection and goes back to waiting; with nothing selected it ends
        // the mode. Other numbers simply return to the wait loop.
        if (number == 1) {
            if (selectedCount() == 0) return 0;
            clearSelection();
        }
        return -1;
    }
}

}  // namespace

// Makes the next run look the command program up again.
void resetViewEdit() { gProgram = 0; }

}  // namespace kv::layers

extern "C" {

int32_t CWSYED(int32_t mode, int32_t start, int32_t* window, int32_t* event)
{
    // Either pointer may be null. The locals then take its place, because the wait loop writes
    // through both without testing them.
    int32_t w = window ? *window : 0, e = event ? *event : 0;
    kv::layers::ViewEdit edit(mode, window ? window : &w, event ? event : &e);
    return edit.run(start);
}

int32_t cwViewEdit(int32_t start, int32_t* window, int32_t* event) { return CWSYED(0, start, window, event); }
int32_t cwViewDelete(int32_t start, int32_t* window, int32_t* event) { return CWSYED(1, start, window, event); }

// Draws the focus marks in the current window and opens the scale panel when the view has a
// window. With keep 1 the layer table stays on its present target.
void cwViewFocus(int32_t keep, int32_t view, int32_t window)
{
    // Closed with keep 1, so the layer table does not jump to the sheet's window in between.
    if (ViewFocus.active != 0) cwViewUnfocus(1, ViewFocus.view, ViewFocus.window);
    ViewFocus = ViewFocusState{1, view, window};
    const auto pack = [](const void* a, const void* b) {
        double w = 0;
        std::memcpy(&w, a, 4);
        std::memcpy(reinterpret_cast<char*>(&w) + 4, b, 4);
        return w;
    };
    const auto head = [&](int32_t code, int32_t count) { return pack(&code, &count); };
    const int32_t one = 1, zero = 0;
    const float two = 2.0f, width = 0.6f, red = 1.0f, none = 0.0f;
    std::vector<double> stream = {head(71, 1), pack(&one, &two), head(73, 1), pack(&one, &zero),
                                  head(76, 1), pack(&width, &zero), head(74, 2), pack(&zero, &red),
                                  pack(&none, &none)};
    // cwViewFrameStream takes a view only when its number is negative, hence the sign.
    const int32_t negated = -view;
    // 24 words hold exactly one uncoloured frame: it needs 9, and the function leaves 12 of the
    // capacity free.
    double frame[24] = {};
    int32_t words = 0;
    cwViewFrameStream(0, &negated, &window, 1, frame, 24, &words);
    stream.insert(stream.end(), frame, frame + std::clamp(words, 0, 24));
    ViewRect r{};
    if (cwViewRangeRect(view, &r) == 0)
        for (const auto& c : {std::array<double, 2>{r.x1, r.y1}, {r.x2, r.y1}, {r.x2, r.y2}, {r.x1, r.y2}}) {
            // A point record of two coordinates for each corner, which marks the places where the
            // view can be resized.
            stream.push_back(head(2 + 10000, 2));
            stream.push_back(c[0]);
            stream.push_back(c[1]);
        }
    int32_t current = 0;
    awGetCurWin(&current);
    if (current > 0 && aoTempShowWinB(current, stream.data(), static_cast<int32_t>(stream.size()), &ViewFocusTemp) != 0)
        ViewFocusTemp = 0;
    if (current > 0 && window > 0) kv::layers::openScalePanel(current, view, window);
    if (keep != 1 && window > 0) cwSetLayerTableTarget(window);
}

// Undoes cwViewFocus: the marks, the panel and the recorded focus go in both cases, and the
// current window is redrawn. The limit box and the layer table's target are handled only when keep
// is not 1.
void cwViewUnfocus(int32_t keep, int32_t view, int32_t window)
{
    (void)view;
    if (ViewFocusTemp != 0) aodelp(&ViewFocusTemp, 1);
    // Cleared so that a second call does not delete the same display again.
    ViewFocusTemp = 0;
    kv::layers::closeScalePanel();
    ViewFocus = ViewFocusState{};
    int32_t current = 0;
    awGetCurWin(&current);
    if (current > 0) awRedrawWin(current);
    if (keep == 1) return;
    if (window > 0) awRestoreLimitBox(window);
    if (current > 0) cwSetLayerTableTarget(current);
}

// Appends one closed outline to out for each negative entry of views; entries of 0 or more and
// views without a readable frame are skipped. *words counts the doubles written, and running out
// of room is not an error.
int32_t cwViewFrameStream(int32_t colourMode, const int32_t* views, const int32_t* windows, int32_t n,
                          double* out, int32_t capacity, int32_t* words)
{
    (void)windows;
    *words = 0;
    const auto pack = [](const void* a, const void* b) {
        double w = 0;
        std::memcpy(&w, a, 4);
        std::memcpy(reinterpret_cast<char*>(&w) + 4, b, 4);
        return w;
    };
    for (int32_t i = 0; i < n; ++i) {
        if (views[i] >= 0) continue;
        ViewRect r{};
        if (cwViewRangeRect(-views[i], &r) != 0) continue;
        // An outline takes 9 words, the head and four corners; colour modes 1 and 2 put 3 more in
        // front, which makes 12.
        const int32_t need = (colourMode == 1 || colourMode == 2 ? 3 : 0) + 9;
        // Tested before anything is written, so a frame is stored whole or not at all. With
        // capacity 24 the first 9 words fit the limit of 12, but a second frame would reach 18 and
        // ends the loop.
        if (*words + need > capacity - 12) break;
        double* at = out + *words;
        if (colourMode == 1 || colourMode == 2) {
            const int32_t head[2] = {74, 2}, zero = 0;
            const float rgb[3] = {colourMode == 1 ? 1.0f : 0.0f, 0.0f, colourMode == 2 ? 1.0f : 0.0f};
            at[0] = pack(&head[0], &head[1]);
            at[1] = pack(&zero, &rgb[0]);
            at[2] = pack(&rgb[1], &rgb[2]);
            at += 3;
        }
        const int32_t head[2] = {kv::layers::kPolyline2D, 8};
        at[0] = pack(&head[0], &head[1]);
        const double corners[8] = {r.x1, r.y1, r.x2, r.y1, r.x2, r.y2, r.x1, r.y2};
        std::copy(corners, corners + 8, at + 1);
        *words += need;
    }
    return 0;
}

// Returns 0 with the rectangle in the sheet's coordinates, else fails with 2. *rect is reset
// first, so a failure leaves no old values in it.
int32_t cwViewRangeRect(int32_t view, ViewRect* rect)
{
    *rect = ViewRect{};
    if (view <= 0) return kv::fail(2);
    // Read in the system of the sheet that holds the view.
    int32_t group = 0, owner = 0, cs = 0;
    b0CellGroupOwner(b0EntryCell(view), &group, &owner);
    // Without the sheet's coordinate system the numbers read would not be comparable with points
    // picked on the sheet, so the view counts as having no rectangle.
    if (group == 0 || b0GroupCoordSys(kKindSheet, group, &cs) != 0 || cs == 0) return kv::fail(2);
    int32_t target = 0, attributes = 0;
    a7GetReadFrame(&target, &attributes);
    a7SetReadFrame(cs, attributes);
    std::array<double, 1000> words{};
    int32_t n = 0;
    const int32_t read = cwReadViewFrame(view, words.data(), 1000, &n);
    // Put back before the result is tested, so that the failing return leaves the caller's frame
    // in place as well.
    a7SetReadFrame(target, attributes);
    if (read != 0) return kv::fail(2);
    // Keeps the count within the array. A polyline that runs past the words read is then refused
    // by frameOutline.
    n = std::clamp(n, 0, 1000);
    if (kv::layers::frameRect(words.data(), n, rect)) return 0;
    return kv::fail(2);
}

}  // extern "C"
