// The window layout of a drawing's screen (block 1): every saved view window
// brought back into the window core's table, fitted to the main drawing
// area, brought up, sheet sub-views placed, and one window made current.
//
// The window entries belong to the view window core; the shell reaches them
// through its late-bound entries awWindowLayout (one window's fields) and
// awLayoutGlobals, which give nothing while no owner is bound.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "hlwaz/export.h"

// The fields of one window that the layout restore writes.
struct WindowLayout {
    int32_t drawingSlot = 0, csFigure = 0, csValue = 0;
    int32_t viewType = 0;
    std::array<int32_t, 9> options{};
    std::vector<int32_t> properties;  // the property item: m, then m words
    bool hasProperties = false;
    std::array<int32_t, 4> rect{};  // left, bottom, right, top
    std::array<double, 4> extents{};
    std::array<double, 12> frame{};
    double viewDouble = 0;
    std::array<double, 3> point{};
    std::array<double, 2> depth{};
    std::array<double, 16> matrix{};
    double scale = 0, displayFactor = 0, viewDouble2 = 0;
    int32_t minimised = 0, maximised = 0;
    std::array<double, 2> heightRange{};
    std::array<int32_t, 3> viewInts{};
    int32_t kind = 0;
    std::array<int32_t, 3> selectKeys{};
    int32_t stateBits = 0;
    int32_t sheetItem = 0, parent = 0, keep = 0;
    std::array<double, 4> rangeFrame{};
    std::array<double, 4> placement{};
    int32_t modeByte = 0;
    double drawScale = 1.0;
    int32_t clipKind = 0;
    std::array<int32_t, 8> clipData{};  // four doubles (kind 1) or four integers (kind 2)
    std::array<int32_t, 6> display{};   // four integers, a float's bits, an integer
    int32_t counter = 0;
    int32_t backKind = 0;                // the background image
    std::string backName;
    std::vector<int32_t> limitBoxes;     // 7 words a box: id and six floats' bits
};

// The window core's globals the layout restore sets.
struct LayoutGlobals {
    std::vector<int32_t> propKeys;  // the registered property keys (at most 10)
    int32_t partnerMaster = 0, partner = 0;
    std::array<int32_t, 20> option6{};  // per view type
    int32_t restoring = 0;              // set while the layout is restored
    int32_t restoreMode = 0;            // 1 while a window saved without properties is brought up
    std::array<int32_t, 6> display{};   // the current global display settings
};

// The property key stored as the four bytes "NAME".
int32_t b1NameKey();

extern "C" {
// Writes the screen information of the current drawing under the named set
// "ＣＡＤ環境" (the first member, its environment record, the version record
// of version 6 and the screen root, made when missing): blocks 1, 2, 4, 5,
// 6, 7 and 8 in this order, records reused in place. 0; the failing block's
// step code (100 .. 800) plus its code, also in azerr.
KV_EXPORT int32_t b1ScreenWriters(int32_t set);
// The block writers, each given the screen root: 0; 1 (azerr 1) a record
// could not be made; b1wsav 2 a record of a window no longer saved could not
// be deleted.
KV_EXPORT int32_t b1wsav(int32_t root);
KV_EXPORT int32_t b1SaveLayerSel(int32_t root);
KV_EXPORT int32_t b1SaveStoredViews(int32_t root);
KV_EXPORT int32_t b1SaveFuncDefaults(int32_t root);
KV_EXPORT int32_t b1SaveGridPlanes(int32_t root);
KV_EXPORT int32_t b1SaveViewPictures(int32_t root);
// Restores block 1 of the screen root. 0; 1 (azerr 1) an old layout without
// a master pair leaves no window number for the drawing master.
KV_EXPORT int32_t b1wrst(int32_t root);
}
