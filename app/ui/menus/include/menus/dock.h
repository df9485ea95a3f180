// Docked windows on the four dock bars: listing the windows of a side,
// grouping them into rows, and the four layout operations (docking a dropped
// window, sliding a window along its row, taking one out or refitting around
// a resized one, refitting every row to a new bar length).
//
// Sides: 1 top, 2 bottom (horizontal rows), 3 left, 4 right (columns). On a
// row the along-axis is x on sides 1 and 2 and y on 3 and 4; the across-axis
// is the other. Coordinates are the bar's client coordinates.
//
// A row list is one array of signed entries, the rows one after another, and
// one count per row: +n a movable window n (a toolbar), -n a fixed one.
// Every operation returns a change list of signed window numbers: +n moved
// with its size kept, -n its length or size changed. A change list needs
// room for one entry per entry of the row list.
//
// Invariants
//  - Consecutive windows of a row are two edges apart and the first starts
//    one edge from the bar's start; fixed windows are never moved along.
//  - A window number appears at most once in a change list.
//  - An operation that fails changes nothing.
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <vector>

#include "hlwaz/export.h"

extern "C" {
// 0; 1 the buffer is too small (count + 1 would reach capacity; azerr).
KV_EXPORT int32_t bxdockList(int32_t side, int32_t* out, int32_t capacity, int32_t* count);
// 0; 2 more than 100 bands; 1 more bands than capacity (azerr).
KV_EXPORT int32_t bxdockRows(int32_t side, const int32_t* windows, int32_t n, int32_t* outWindows,
                             int32_t* outCounts, int32_t capacity, int32_t* rows);
// pointer (x, y), dropRect and result (x, y, width, height). 0; 1 it cannot
// be docked there (azerr).
KV_EXPORT int32_t bxdockInsert(int32_t side, const int32_t* rowWindows, const int32_t* rowCounts, int32_t rowCount,
                               const int32_t* pointer, const int32_t* dropRect, int32_t* result, int32_t* changes,
                               int32_t* changeCount);
// index: 1-based position in the row list. 0 handled in its row; -1 (azerr)
// it has to be docked anew.
KV_EXPORT int32_t bxdockMove(int32_t side, const int32_t* rowWindows, const int32_t* rowCounts, int32_t rowCount,
                             int32_t index, const int32_t* pointer, const int32_t* dropRect, int32_t* changes,
                             int32_t* changeCount);
// index: -position for a window leaving its row, +position for one whose
// natural length changed. Always 0.
KV_EXPORT int32_t bxdockRemove(int32_t side, const int32_t* rowWindows, const int32_t* rowCounts, int32_t rowCount,
                               int32_t index, int32_t* changes, int32_t* changeCount);
KV_EXPORT int32_t bxdockRefit(int32_t side, const int32_t* rowWindows, const int32_t* rowCounts, int32_t rowCount,
                              int32_t* changes, int32_t* changeCount);

// Other names of the same routines.
KV_EXPORT int32_t bxDockWindows(int32_t side, int32_t* out, int32_t capacity, int32_t* count);
KV_EXPORT int32_t bxDockRows(int32_t side, const int32_t* windows, int32_t n, int32_t* outWindows,
                             int32_t* outCounts, int32_t capacity, int32_t* rows);
KV_EXPORT int32_t bxDockInsert(int32_t side, const int32_t* rowWindows, const int32_t* rowCounts, int32_t rowCount,
                               const int32_t* pointer, const int32_t* dropRect, int32_t* result, int32_t* changes,
                               int32_t* changeCount);
KV_EXPORT int32_t bxdock(int32_t side, const int32_t* rowWindows, const int32_t* rowCounts, int32_t rowCount,
                         int32_t index, const int32_t* pointer, const int32_t* dropRect, int32_t* changes,
                         int32_t* changeCount);
KV_EXPORT int32_t bxDockRemove(int32_t side, const int32_t* rowWindows, const int32_t* rowCounts, int32_t rowCount,
                               int32_t index, int32_t* changes, int32_t* changeCount);
KV_EXPORT int32_t bxDockReflow(int32_t side, const int32_t* rowWindows, const int32_t* rowCounts, int32_t rowCount,
                               int32_t* changes, int32_t* changeCount);

// The outer cell of a button strip (cell plus both margins): 55 by 40 unless
// set otherwise; also the least length of a docked menu window along a
// horizontal and a vertical row.
KV_EXPORT void bnGetOuterCell(int32_t* width, int32_t* height);
KV_EXPORT void bnDockMinLengths(int32_t* minH, int32_t* minV);
}

namespace kv::menus::dock {

struct Rect {
    int32_t x = 0, y = 0, width = 0, height = 0;
};

// What the operations know of one window: where it stands (resolved), its
// stored definition, and the size its contents need (0 for a fixed window).
struct Window {
    Rect rect;
    Rect defined;
    int32_t naturalWidth = 0, naturalHeight = 0;
    bool changed = false;  // rect or definition rewritten
};

// One side of the main window as the operations see it. The toolkit's entry
// points fill it from the open sub-windows and write the changed
// definitions back; tests fill it by hand.
class Side {
public:
    Side(int32_t side, int32_t barLength, int32_t edgeX, int32_t edgeY, int32_t minH, int32_t minV);

    int32_t side() const { return side_; }
    int32_t edge() const { return e_; }        // along the row
    int32_t crossEdge() const { return f_; }   // across
    int32_t barLength() const { return b_; }
    int32_t minLength() const { return min_; }
    int32_t squeezeUnit() const { return min_ + 2 * e_; }
    bool horizontal() const { return side_ <= 2; }

    std::map<int32_t, Window> windows;

    int32_t along(int32_t entry) const;
    int32_t length(int32_t entry) const;
    int32_t across(int32_t entry) const;
    int32_t thickness(int32_t entry) const;
    int32_t natural(int32_t entry) const;  // 0 for a fixed entry
    int32_t naturalThickness(int32_t entry) const;
    int32_t definedAlong(int32_t entry) const;

    int32_t alongOf(const Rect& r) const { return horizontal() ? r.x : r.y; }
    int32_t lengthOf(const Rect& r) const { return horizontal() ? r.width : r.height; }
    int32_t acrossOf(const Rect& r) const { return horizontal() ? r.y : r.x; }
    int32_t thicknessOf(const Rect& r) const { return horizontal() ? r.height : r.width; }
    Rect make(int32_t along, int32_t across, int32_t length, int32_t thickness) const;

    // Places a window along its row with a new length; true when anything changed.
    bool place(int32_t entry, int32_t along, int32_t length);
    void setThickness(int32_t entry, int32_t thickness);
    // Moves a window across, its definition with it.
    void shiftAcross(int32_t entry, int32_t delta);

private:
    Window& at(int32_t entry);
    const Window& at(int32_t entry) const;
    int32_t side_, e_, f_, b_, min_;
};

// A change list: +n moved, -n resized; one entry per window.
class Changes {
public:
    void moved(int32_t n);
    void resized(int32_t n);
    void append(int32_t signedEntry);  // as given, when n is not listed yet
    const std::vector<int32_t>& list() const { return list_; }

private:
    std::vector<int32_t> list_;
};

// The row list as the operations take it.
struct Rows {
    std::vector<int32_t> entries;
    std::vector<int32_t> counts;
};

int32_t listSide(int32_t side, const int32_t* stack, int32_t height, const std::function<int32_t(int32_t)>& sideOf,
                 int32_t* out, int32_t capacity, int32_t* count);
int32_t groupRows(const Side& s, const std::vector<int32_t>& windows, int32_t capacity, Rows* rows);
// pointer (x, y); result rect.
int32_t insert(Side& s, const Rows& rows, int32_t px, int32_t py, const Rect& drop, Rect* result, Changes* changes);
int32_t move(Side& s, const Rows& rows, int32_t index, int32_t px, int32_t py, const Rect& drop, Changes* changes);
int32_t remove(Side& s, const Rows& rows, int32_t index, Changes* changes);
int32_t refit(Side& s, const Rows& rows, Changes* changes);

}  // namespace kv::menus::dock
