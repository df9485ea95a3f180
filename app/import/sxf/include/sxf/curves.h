// SXF composite curves: numbered outlines kept as figures of the work
// database while the file is read, handed to the fill areas as oriented
// faces, and drawn at the end where a fill area used them when their
// display flag is set.
#pragma once
#include <cstdint>

namespace kv::sxf {

// The key file over the curves: key the curve number, then the curve's
// figure and its work record (three words an entry).
struct SxfCurveIndex {
    int32_t id = 0;        // the open key file, 0 none
    int32_t control = 0;   // its control record
    int32_t database = 0;  // the work database it lives in
};

// The six data words of a curve's work record.
struct SxfCurveRecord {
    int32_t layer = 0;  // the first feature's layer cell, then the layer number of the fill area using it
    int32_t colour = 0, lineType = 0, width = 0;
    int32_t shown = 0;  // the display flag
    int32_t use = 0;    // 0 not used, 1 on the sheet, else the assembly target that used it
};

SxfCurveIndex& bkiCurveIndex();
// Closes the index (the import's tear-down).
void bkiCurveIndexClose();

}  // namespace kv::sxf

extern "C" {

// Reads every composite curve of the open file into the work database. 0,
// or 1 no stream buffer, 2 the index not made or opened, 3 a figure or an
// index entry not written.
int32_t bkiCurveStore(void);

// The outline of a curve (reference > 0 its number, else the negated id of
// a curve figure) into stream: for a number, a 2D face (10026) around the
// outline turned so that sign x its signed area is positive, and the use
// noted (layer non-zero: the user's layer number). 0 with *written words,
// or 1 no room, 2 no such curve, 3 unreadable, 4 a single figure that is no
// polyline or Bezier curve, 5 no area, 6 no index.
int32_t bkiCurveOutline(int32_t sign, int32_t reference, int32_t layer, double* stream, int32_t capacity,
                        int32_t* written);

// Draws every used curve whose display flag is set, where it was last used.
// 0, or 1 no room, 2 no stream buffer, 3 the index not positioned, 4 the
// attributes failed, 5 a figure not written, or the outline's failure.
int32_t bkoScv(void);
}
