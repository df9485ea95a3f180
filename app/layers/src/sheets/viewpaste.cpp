// Pasting views onto a sheet: the user picks a view kind or an open view
// window in the view chooser and places its rectangle in the sheet window;
// between placements the views already there are edited (CWSYED).
//
// Invariants
//  - Every way out of a placement removes its preview, unmarks the chooser
//    and puts back the overlay mode, the input switches and the placement
//    switches of the view windows.
//  - A placement that fails leaves nothing of it behind: its undoable
//    operation is aborted.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "db/sheetunits.h"
#include "forms/guidance.h"
#include "hlwaz/status.h"
#include "internal.h"
#include "layers/sheet.h"
#include "layers/sheetcommands.h"
#include "layers/sheetview.h"
#include "layers/viewedit.h"
#include "../manager_internal.h"
#include "shell/undo.h"
#include "view/dispoverlay.h"
#include "view/drawmode.h"
#include "view/paperframe.h"
#include "view/placeswitch.h"
#include "view/sheetbind.h"
#include "view/table.h"
#include "window/events.h"

namespace kv::layers {

namespace {

constexpr char kPasteCaption[] = "シート - ビュー貼付";
constexpr int32_t kChooserWindow = 28;
constexpr int32_t kSheetKind = 1;
constexpr int32_t kClosedPolyline = 8;
constexpr int32_t kPressEvent = 1, kRightEvent = 3, kCloseEvent = 15, kMoveEvent = 10, kMoveEvent2 = 31, kTextEvent = 999, kNoEvent = -1;

int32_t windowKind(int32_t n)
{
    int32_t kind = 0;
    if (n > 0) awGetWinKind(n, &kind);
    return kind;
}

double packHeader(int32_t code, int32_t count)
{
    const int32_t head[2] = {code, count};
    double word = 0;
    std::memcpy(&word, head, sizeof word);
    return word;
}

// The preview rectangle as an overlay of one window, moved with the cursor.
class Preview {
public:
    Preview(double halfWidth, double halfHeight) : hw_(halfWidth), hh_(halfHeight) {}
    ~Preview() { remove(); }
    Preview(const Preview&) = delete;
    Preview& operator=(const Preview&) = delete;
    void follow(int32_t window, const double* p)
    {
        if (id_ != 0 && window != window_) remove();
        if (id_ == 0) {
            base_[0] = p[0], base_[1] = p[1], base_[2] = p[2];
            const double x1 = p[0] - hw_, x2 = p[0] + hw_, y1 = p[1] - hh_, y2 = p[1] + hh_;
            stream_ = {packHeader(kClosedPolyline, 12), x1, y1, p[2], x2, y1, p[2], x2, y2, p[2], x1, y2, p[2]};
            window_ = window;
            aoOverlayAddWin(window, stream_.data(), static_cast<int32_t>(stream_.size()), &id_);
            at_[0] = p[0], at_[1] = p[1], at_[2] = p[2];
            return;
        }
        const double step[3] = {p[0] - at_[0], p[1] - at_[1], 0};
        if (aormv(id_, step) != 0) {
            const double total[3] = {p[0] - base_[0], p[1] - base_[1], 0};
            aordp2(stream_.data(), static_cast<int32_t>(stream_.size()), id_, total);
        }
        at_[0] = p[0], at_[1] = p[1], at_[2] = p[2];
    }
    void remove()
    {
        if (id_ != 0) aoOverlayErase(id_);
        id_ = 0;
    }

private:
    double hw_, hh_;
    int32_t id_ = 0, window_ = 0;
    double base_[3] = {}, at_[3] = {};
    std::array<double, 13> stream_{};
};

// The switches a placement sets, put back on every exit.
class PlacementSwitches {
public:
    PlacementSwitches()
    {
        aoGetOverlayMode(&overlay_);
        myGetMotionEvents(&motion_);
        myGetButtonUpEvents(&buttonUp_);
        mySetMotionEvents(1);
        aosdmd(1);
        nav_ = awSetNavOff(1);
        place_ = awSetPlaceFlag(1);
    }
    ~PlacementSwitches()
    {
        cwViewChooserUnmark();
        awSetNavOff(nav_);
        awSetPlaceFlag(place_);
        aosdmd(overlay_);
        mySetMotionEvents(motion_);
        mySetButtonUpEvents(buttonUp_);
        awSetDrawModeCur(0);
    }
    PlacementSwitches(const PlacementSwitches&) = delete;
    PlacementSwitches& operator=(const PlacementSwitches&) = delete;

private:
    int32_t overlay_ = 0, motion_ = 0, buttonUp_ = 0, nav_ = 0, place_ = 0;
};

// Places the view of the chooser's value centred on p in sheet window w.
int32_t place(int32_t w, const double* p, double hw, double hh, int32_t chosen)
{
    const double rect[4] = {p[0] - hw, p[1] - hh, p[0] + hw, p[1] + hh};
    undo_begin(kPasteCaption);
    int32_t view = 0;
    {
        WaitDrawing wait;
        const int32_t sheet = awGetSheetNo(w);
        if (sheet == 0 || cwPlaceView(sheet, chosen < 0 ? -chosen : 0, chosen > 0 ? chosen : 0, rect, &view) != 0 ||
            view == 0) {
            undo_abort();
            return 2;
        }
        const int32_t synonym = awFindWinByTag(view);
        if (synonym == 0 || cwsprmTwin(view, synonym) != 0) {
            undo_abort();
            return 2;
        }
    }
    undo_end_plain();
    cwViewChooserUnmark();
    awRedrawWin(w);
    return 0;
}

}  // namespace

bool viewPasteHalfSize(int32_t paper, int32_t orientation, int32_t scaledUnits, int32_t scale, double* halfWidth,
                       double* halfHeight)
{
    double size[2] = {};
    if (brPaperSize(paper, orientation, size) != 0) return false;
    const int64_t m = scaledUnits == 1 && scale > 0 ? scale : 1;
    // The paper's sides are whole millimetres; the division by 4 drops the
    // fraction before the factor.
    const auto quarter = [m](double side) { return static_cast<double>((std::llround(side) * m) / 4); };
    *halfWidth = 0.9 * quarter(size[1]);
    *halfHeight = 0.9 * quarter(size[0]);
    return true;
}

}  // namespace kv::layers

using namespace kv::layers;

extern "C" {

int32_t cwViewPasteAt(int32_t* window, int32_t* event, int32_t chosen)
{
    const int32_t current = currentSheetWindow();
    if (windowKind(current) != kSheetKind) return kv::fail(2);
    SheetParams params{};
    const int32_t sheet = awGetSheetNo(current);
    if (sheet == 0 || cwReadSheetView(sheet, reinterpret_cast<int32_t*>(&params)) != 0) return kv::fail(2);
    double hw = 0, hh = 0;
    if (!viewPasteHalfSize(params.paper, params.orientation, SheetUnitMode, params.scale, &hw, &hh))
        return kv::fail(2);
    PlacementSwitches switches;
    Preview preview(hw, hh);
    for (;;) {
        ManagerEvent e;
        readPointEventSnap(&e, true);
        *window = e.window;
        *event = e.code;
        if (e.code == kTextEvent || (e.window == kChooserWindow && e.code == kCloseEvent)) {
            preview.remove();
            cwViewChooserClose();
            return kv::fail(1);
        }
        if (e.code == kNoEvent) continue;
        if (e.code == kRightEvent || (e.code == kPressEvent && e.window == kChooserWindow)) return kv::fail(1);
        if (e.window >= 0) continue;
        const int32_t w = -e.window;
        const bool sheetWindow = windowKind(w) == kSheetKind;
        if ((e.code == kMoveEvent || e.code == kMoveEvent2) && sheetWindow) {
            preview.follow(w, e.point);
            continue;
        }
        if (e.code != kPressEvent) continue;
        if (!sheetWindow) return kv::fail(1);
        preview.remove();
        const int32_t r = place(w, e.point, hw, hh, chosen);
        return r != 0 ? kv::fail(r) : 0;
    }
}

int32_t cwViewPaste(int32_t* window, int32_t* event)
{
    struct GuideClear {
        ~GuideClear() { azmGuideClear(); }
    } guide;
    cwViewChooserOpen();
    int32_t last = 0;
    for (;;) {
        azmGuideSet(5402);
        // A kind of view is no window to start from.
        const int32_t edit = cwViewEdit(last > 0 ? last : 0, window, event);
        if (edit == 1 || *event == kNoEvent) return kv::fail(1);
        // The editing ended for another command (its text queued): so does
        // the paste, which would otherwise start it again on the same event.
        if (edit == 0 && *window != kChooserWindow && *event != kRightEvent) return kv::fail(1);
        if (edit != 0) {
            ManagerEvent e;
            readPointEvent(&e);
            *window = e.window;
            *event = e.code;
            if (e.code == kTextEvent) return kv::fail(1);
        }
        for (;;) {
            int32_t entry = 0;
            // A closed chooser leaves nothing to paste from.
            if (cwViewChooserEvent(*window, *event, &entry) != 0) return kv::fail(1);
            if (entry == 0) break;
            azmGuideSet(5401);
            last = entry;
            const int32_t r = cwViewPasteAt(window, event, entry);
            if (r == 2) return kv::fail(2);
            if (*event == kTextEvent) return r != 0 ? kv::fail(r) : 0;
            if (!(*event == kPressEvent && *window == kChooserWindow)) break;
        }
    }
}

}  // extern "C"
