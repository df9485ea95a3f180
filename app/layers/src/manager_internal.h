// The layer manager's mode state and the helpers its drops share.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "layers/manager.h"

namespace kv::layers {

// A block of cells has both ranges; a run of layer rows has layers only
// (groups 0); a run of group columns groups only (layers 0).
struct TableSelection {
    int32_t field = 0;
    int32_t firstLayer = 0, lastLayer = 0, firstGroup = 0, lastGroup = 0;
    int32_t anchorLayer = 0, anchorGroup = 0;
    bool any() const { return firstLayer > 0 || firstGroup > 0; }
    bool holds(int32_t layerNo, int32_t groupNo) const;
};

inline constexpr int32_t kMove = 1, kCopy = 2, kDel = 3;
inline constexpr int32_t kMaxPicked = 1000;
inline constexpr int32_t kDone = 0, kCancelled = 1, kFailed = 2;

void readManagerEvent(ManagerEvent* e);
// One event of the point input without picking (the same test reader).
void readPointEvent(ManagerEvent* e);
// The same with snapping (aqPointSnap).
void readPointEventSnap(ManagerEvent* e, bool snap);
// The display-attribute mode's attribute mode (1 default, 2 temporary),
// kept between runs.
int32_t layerAttrMode();
void setLayerAttrMode(int32_t mode);
// A layer of the current kind that moves and copies take (not excluded, not
// a sheet system layer, not grid axes, memo or comment).
bool layerTakesPart(int32_t n);
// A target layer no drop may fill (excluded, or a sheet system layer).
bool layerRefusesTarget(int32_t n);
int32_t cellAt(int32_t layerNo, int32_t groupNo);
bool holdsFigures(int32_t cell);
// A message box; the place of the button pressed.
int32_t ask(const std::string& text, int32_t icon, int32_t buttons);
void refuse(const char* text, int32_t icon = 1);
void markSelection(const TableSelection& s, int32_t on);
// The range from the anchor to (layerNo, groupNo) within the counts, the
// marks of the cells that leave or enter it redrawn.
void extendSelection(TableSelection* sel, int32_t layerNo, int32_t groupNo);
// The existing cells of a selection: a block; rows in every group; columns
// in every layer.
std::vector<int32_t> selectedCells(const TableSelection& s);

// The table's redraws held for a step unless they already were; resumed
// (or, after a failure, switched off without a redraw) once.
class TableRedrawHold {
public:
    TableRedrawHold();
    ~TableRedrawHold();
    TableRedrawHold(const TableRedrawHold&) = delete;
    TableRedrawHold& operator=(const TableRedrawHold&) = delete;
    void resume();
    void drop();

private:
    int32_t saved_;
    bool done_ = false;
};

// The wait cursor and back-buffer drawing for one step.
class WaitDrawing {
public:
    WaitDrawing();
    ~WaitDrawing();
    WaitDrawing(const WaitDrawing&) = delete;
    WaitDrawing& operator=(const WaitDrawing&) = delete;

private:
    int32_t cursor_ = 0;
};

class Manager {
public:
    Manager(int32_t* window, int32_t* event);
    ~Manager();
    Manager(const Manager&) = delete;
    Manager& operator=(const Manager&) = delete;
    int32_t run();

private:
    void step(const ManagerEvent& e);
    void tableEvent(const ManagerEvent& e);
    void viewEvent(const ManagerEvent& e);
    void boxEvent(const ManagerEvent& e);
    bool dragEvent(const ManagerEvent& e);
    void press(const ManagerEvent& e);
    void extendTo(int32_t layerNo, int32_t groupNo);
    bool at(const ManagerEvent& e, int32_t* layerNo, int32_t* groupNo) const;
    void remark();
    void guidance();
    void drawOperation();
    void setCursor(int32_t shape);
    void clearSelection();
    void clearPicked();
    void closeInfo();
    void leave(int32_t window, int32_t event);
    void takePicked(const std::vector<int32_t>& figures, bool toggle);

    void deleteSelection();
    int32_t question(bool figures, int32_t first, int32_t second, int32_t third, int32_t plain);
    int32_t deleteGroups(const TableSelection& s);
    int32_t deleteLayers(const TableSelection& s);
    int32_t deleteBlock(const TableSelection& s);

    // Drops and figures (managerdrops.cpp).
    void drop(int32_t layerNo, int32_t groupNo, bool ctrl);
    void reorder(int32_t target);
    void moveBlock(int32_t layerNo, int32_t groupNo);
    void copyColumns(int32_t groupNo);
    void copyRows(int32_t layerNo);
    void copyBlock(int32_t layerNo, int32_t groupNo);
    void figuresInto(int32_t layerNo, int32_t groupNo, bool ctrl);
    bool newTargets(int32_t* layerNo, int32_t* groupNo);
    void selectCell(int32_t layerNo, int32_t groupNo);

    int32_t* window_;
    int32_t* event_;
    int32_t op_ = kMove;
    int32_t selState_ = 0;
    TableSelection sel_;
    std::vector<int32_t> picked_;
    bool info_ = false;
    bool merge_ = false;
    int32_t drag_ = 0;
    int32_t cursor_ = 0;
    int32_t curWin_ = 0;
    bool raisedTarget_ = false;
    int32_t hold_ = 0, motion_ = 0, buttonUp_ = 0;
    double boxStart_[3] = {};
    std::vector<int32_t> boxKeys_;
    bool done_ = false;
};

}  // namespace kv::layers
