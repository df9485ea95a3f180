// The view record of a sheet view (settings tag 20036, item 49007 of the
// view's attribute set): its fixed part and the blocks from word 87, the one
// reader of the blocks every sheet routine uses, and the two builders of the
// record of a view placed on a sheet.
//
// Words are 8 bytes; a pair word holds two int32 (first in bytes 0-3).
// Statuses: 1 no value, no work memory or a buffer too small; 2 a damaged
// or unreadable record.
#pragma once
#include <stdint.h>

#include <cstring>
#include <vector>

#include "hlwaz/export.h"

KV_BEGIN_C

// Item 49007 of the view into buffer (capacity and *words in 8-byte words,
// the last one padded with zero bytes): 0 (*words 0 when there is none); 1
// the buffer is too small (*words the words needed, as many copied as fit);
// 2 the view's attribute set is damaged.
KV_EXPORT int32_t cwGetViewInfo(int32_t view, double* buffer, int32_t capacity, int32_t* words);
// Writes words 8-byte words as item 49007; 0, 1 not written.
KV_EXPORT int32_t cwPutViewInfo(int32_t view, const double* record, int32_t words);
// The record of a new view of function f (1..14) placed at rect (x1, y1,
// x2, y2 on the sheet) with display scale (above 0), from the function's
// defaults; the sheet is not used. 0; 1 bad arguments or not written.
KV_EXPORT int32_t cwsysav(int32_t sheet, const double* rect, int32_t function, double scale, int32_t view);
// The same copied from the open view window; the window showing the sheet
// gives the pixel rectangle (without one, the screen's pixel size does).
KV_EXPORT int32_t cwsysavTwin(int32_t sheet, const double* rect, int32_t window, double scale, int32_t view);

KV_END_C

namespace kv::layers {

// Word numbers of the fixed part (from the head, word 0).
enum ViewRecordWord : size_t {
    kVrHead = 0,        // tag 20036, count of the words that follow
    kVrFunction = 1,    // first half
    kVrPixels = 8,      // words 8-9: left, bottom, right, top
    kVrRange = 10,      // x1, y1, x2, y2
    kVrFrame = 14,      // origin and three axes
    kVrTarget = 26,
    kVrDepth = 29,      // near, far
    kVrDepth2 = 31,
    kVrDistance = 33,
    kVrPlanHeight = 34,
    kVrScale = 35,
    kVrTransform1 = 36,
    kVrTransform2 = 48,
    kVrWorkPlane = 60,
    kVrGrid = 72,       // x max, y max, x min, y min
    kVrPitch = 76,
    kVrGridColours = 77,
    kVrMaximised = 78,
    kVrCurrent = 79,
    kVrPartner = 80,
    kVrSheet = 81,      // sheet shown, parent sheet window
    kVrSubState = 82,   // sub-view state, window number
    kVrPlacement = 83,  // x1, y1, x2, y2 on the sheet
    kVrBlocks = 87,
};
inline constexpr int32_t kViewRecordTag = 20036;
inline constexpr int32_t kViewRecordItem = 49007;
// A record with a count below this has no box block and cannot take one.
inline constexpr int32_t kBoxRecordCount = 92;

// Where the blocks of a record lie (word numbers; 0 for an absent block).
struct ViewRecordBlocks {
    size_t words = 0;  // the record's count + 1
    bool hasBlocks = false;
    int32_t sheet = 0, parent = 0;
    size_t name = 0, scale = 0, kind = 0, subBox = 0;
    // The box block (0 none) and where it ends or would be put.
    size_t boxes = 0, boxesEnd = 0;
    int32_t boxCount = 0;
};
// The blocks of a record: 0; 2 damaged (tag, count, name block, sub-view
// box or box list outside the record). A record ending before its
// placement scale has no blocks.
int32_t viewRecordBlocks(const std::vector<int64_t>& record, ViewRecordBlocks& out);

// The int32 (half 0 or 1) and the double of word w.
inline int32_t vrHalf(const std::vector<int64_t>& r, size_t w, int half)
{
    int32_t v[2];
    std::memcpy(v, &r[w], 8);
    return v[half];
}
inline void vrSetPair(std::vector<int64_t>& r, size_t w, int32_t a, int32_t b)
{
    const int32_t v[2] = {a, b};
    std::memcpy(&r[w], v, 8);
}
inline double vrDouble(const std::vector<int64_t>& r, size_t w)
{
    double d;
    std::memcpy(&d, &r[w], 8);
    return d;
}
inline void vrSetDouble(std::vector<int64_t>& r, size_t w, double d) { std::memcpy(&r[w], &d, 8); }

// What cwsysav takes from each view function (1..14): its view options, its
// window kind, the default slot and the slot's target, distance and depth.
struct ViewFunctionDefaults {
    int32_t options[9];
    int32_t kind;
    int32_t slot;
    double target[3];
    double distance;
    double depth[2];
};
const ViewFunctionDefaults* viewFunctionDefaults(int32_t function);

}  // namespace kv::layers
