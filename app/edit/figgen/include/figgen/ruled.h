// The two-input figure commands driven by the command-language program
// "APIPS" (the solid's "APIPV") and a menu of their own: ruled surfaces
// and solids between a bottom and a top outline, and move-rotate copies of
// a parent figure about an axis. Either input may come first and may be
// given again; after one the menu item of the other is performed, which
// queues that input's command.
#pragma once
#include <stdint.h>

#include "hlwaz/export.h"

KV_BEGIN_C

// While 1, the outline inputs may take a point element (code 2) as an
// outline. The ruled commands set it around each outline input.
KV_EXPORT extern int32_t PointPickAllowed;
#define apPointPickSwitch PointPickAllowed

// Command 22 (and APIPM's 3): a ruled surface (27; 2D 10027) between two
// outlines of the path input, menu "線形構造面" (items "ＢＯＴＴＯＭ",
// "ＴＯＰ"), program commands 101 (bottom) and 102 (top): header (27,
// b + t), the bottom outline, the top outline; a pair that does not expand
// is tried once reversed. Command 31: the ruled solid (31, 3D only) between
// two sides of the surface input (apipm), menu "線形構造立体". 0 (words 0
// when ended; event -1 without the menu, or with message 12 when the
// expansion ran out of room); 1 (azerr 1) the element does not fit; 2 it
// does not expand, or the program cannot be pushed (10023); 6 aplnv in 2D
// (event -1); 10 no work arrays; the input's status. The face planarity
// option is set while the element is tested and put back on every exit.
KV_EXPORT int32_t aplns(int32_t* source, int32_t* event, double* buffer, int32_t capacity, int32_t* words);
KV_EXPORT int32_t aplnv(int32_t* source, int32_t* event, double* buffer, int32_t capacity, int32_t* words);

// Command 62: a move-rotate copy (101) of a parent of the surface input
// (program command 101, menu item "母要素") about an axis (command 103,
// item "回転軸": a segment in 3D, a point in 2D), lifted by row 52 along
// the work plane's Z from the parent's first point (the plane's origin
// when it has none), turned by row 10 degrees, row 51 copies. 3D: header
// (101, f + 8), parent, lift segment, the axis's two points, the angle in
// radians, (copies, 0); 2D: (101, f + 4), parent, lift, the centre's x, y,
// angle, (copies, 0). Results as aplns.
KV_EXPORT int32_t apmrcp(int32_t* source, int32_t* event, double* buffer, int32_t capacity, int32_t* words);

KV_END_C

namespace kv::figgen {
// The calls of these commands tests script: a menu by name (0 none), the
// first item of a menu bound to a name (0 none), an item performed (0
// done), and the expansion that tests the element made (agExpand).
struct TwoInputCalls {
    int32_t (*findMenu)(const char* name, int32_t length);
    int32_t (*findItem)(int32_t menu, const char* name, int32_t length);
    int32_t (*itemAction)(int32_t menu, int32_t item);
    int32_t (*expand)(const double* in, int32_t n, double* out, int32_t capacity, int32_t* written);
};
// Null: the real ones.
void setTwoInputCalls(const TwoInputCalls* calls);
}  // namespace kv::figgen
