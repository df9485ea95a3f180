// The print preparation and print drawing of a view window: the figures of
// the printed window compiled pass by pass into print display lists of the
// job's offscreen output windows (lists 2 and 3; 4 and 5 for the second
// half of a sheet), those lists called per tile with each pass's edge,
// face, lighting and smoothing state, and, for direct drawing (method 2),
// the window's records walked in depth order straight into the vector
// renderer. aowire draws one display record.
//
// Invariants
//  - Every display and expansion word aoprit (and aowire) changes is put
//    back in reverse order on every exit, an interruption (9999) included.
//  - Records whose flags have bit 128 or 8 are never printed; an element
//    entry without the shown bit 2, or of key -2, is skipped with its
//    records.
//  - The translucent count survives between calls of aoprit, so that
//    method 1 counts in its first pass and draws in its second.
//  - A record whose element cannot be read back is skipped and counted
//    (aoPrintSkippedRecords); the preparation goes on.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "hlwaz/export.h"

extern "C" {

// aoprit (source, clone, 0, 0) for methods 0 and 3; 0 and nothing else
// for methods 1 and 2, which prepare while they draw.
KV_EXPORT int32_t aoPrintPrepare(int32_t source, int32_t clone);
// Pass 0 all passes, k only pass k; half 0, -1 or -2 (the two halves of a
// sheet source). 0, or 9999 (also in azerr) when the user interrupted.
KV_EXPORT int32_t aoprit(int32_t source, int32_t output, int32_t pass, int32_t half);
// One tile: the output windows cleared and their lists called pass by pass
// (method 1 prepares each pass here, method 2 draws everything). 0.
KV_EXPORT int32_t aoPrintDraw(int32_t source, int32_t clone);
// One display record (11 words) of window drawn: into the list being
// compiled, or, during method 2, through the vector renderer. 0, else in
// azerr: 1 not converted, 2 not expanded, 3 not projected, 4 not drawn,
// 9999 the renderer ran out of memory.
KV_EXPORT int32_t aowire(int32_t window, const int32_t* record);
// Records skipped since the last reset because their element could not be
// read back (the job's report); aoPrintResetSkipped starts the count again.
KV_EXPORT int32_t aoPrintSkippedRecords(void);
KV_EXPORT void aoPrintResetSkipped(void);
// The translucent count of the last preparation (negative once counted).
KV_EXPORT int32_t aoPrintTranslucentCount(void);
}

namespace kv::output {

// The display store a preparation walks: the box buffer's words (word p at
// words[p - 1]), its directory of 5-word element entries and its 11-word
// display records.
struct PrintStore {
    int32_t* words = nullptr;
    int32_t dirStart = 0;  // first word of the directory
    int32_t dirWords = 0;  // its words, appended entries included
    int32_t recStart = 0;  // first word of the record area
    int32_t recEnd = 0;    // the word after the last record
};

// The current box buffer as a PrintStore.
PrintStore boxBufferStore();

// The expansion scale of the second expansion at paper scale: millimetres
// per pixel / the window's display scale, for a parallel view while
// expansion option 2 is set; 0 when no second expansion is due.
double printPaperScale(int32_t window);

// The sheet record list: the 1-based numbers of the records (11-word steps
// from the record area's start) of every shown element entry with display
// words, each record's words 8 and 9 set to the element key and flags,
// sorted by depth (word 6). capacity starts at 1000 entries (a capacity of
// 0 is taken as that) and grows by 1000 while full. 0; 2 (azerr 2) when
// the room cannot be had.
int32_t aoSheetPrintList(PrintStore& store, std::vector<int32_t>& list, int32_t& capacity, int32_t& count);

// The direct-drawing orders. For each entry i: positions[i] the record's
// word position in the store (a figure of the work drawing: the negated id
// of its figure record), entries[i] the element entry's number (1-based)
// and drawOrder the entries' indices (1-based) in drawing order.
struct DirectOrder {
    std::vector<int32_t> positions;
    std::vector<int32_t> entries;
    std::vector<int32_t> drawOrder;
    std::vector<float> depths;
    int32_t count = 0;
    int32_t workDb = 0;  // the work drawing holding the figures, 0 none
};
// The records of the shown entries of the element order (1-based entry
// numbers) sorted by depth, records of equal depth in element order.
void aoDirectOrderPlain(const PrintStore& store, const std::vector<int32_t>& order, DirectOrder& out);
// As the plain order, with each element of member kind 100, 132 or 133
// expanded again into one figure of the work drawing workDb, an entry at
// the depth of its first printable record (its other records get none).
// No record is split along the depth. 0; the first failing member's status
// x 1000 + 2 (that member then stays a plain record entry).
int32_t aoDirectOrderSplit(int32_t window, const PrintStore& store, const std::vector<int32_t>& order, int32_t workDb,
                           DirectOrder& out);

// The hidden-line order of display style 3: the shown elements with a key
// above 1, their entry numbers and the names of their sets (39 bytes at
// most), after the hidden-line pass ran on a clone of the window.
struct HiddenOrder {
    int32_t clone = 0;
    int32_t workDb = 0;
    int32_t openedDb = 0;  // 1 when the start opened the work drawing
    std::vector<int32_t> keys;
    std::vector<int32_t> entries;
    std::vector<std::string> names;
    std::vector<int32_t> rowRecords;
};
// 0, or the failure of the hidden-line start: 1 busy, 2 no database, 3 no
// window slot, 4 the pass failed.
int32_t aoDirectHiddenLines(int32_t window, const PrintStore& store, const std::vector<int32_t>& order,
                            HiddenOrder& out);
// Releases the clone's display data and closes the work drawing when the
// start opened it.
void aoDirectHiddenEnd(HiddenOrder& order);

// What the preparation calls outside itself; tests put recording doubles
// in. Each starts as the program's own service.
struct PrintServices {
    std::function<int32_t(int32_t source, int32_t output, int32_t selector)> buildStore;
    std::function<PrintStore()> store;
    std::function<std::vector<int32_t>(int32_t window)> subViews;
    std::function<int32_t(int32_t list)> newList;
    std::function<void()> endList;
    std::function<void(int32_t list)> callList;
    std::function<void(int32_t window)> selectGL;
    std::function<void(int32_t window, int32_t key)> drawElement;  // aoIdxLookup, aoDrawList
    std::function<int32_t(int32_t window, const int32_t* record)> wire;
    std::function<int32_t(const char* caption, int32_t steps)> progressBegin;
    std::function<int32_t(int32_t position)> progressStep;  // 1 interrupted
    std::function<void()> progressEnd;
    std::function<void(int32_t window, int32_t cls, int32_t value)> edgeFaceState;
    std::function<void(int32_t window, int32_t mode)> clear;  // 0 colour and depth, 1 depth only
    std::function<void(bool on)> smoothLines;
    std::function<void(bool on)> dither;
    std::function<void(int32_t window)> greyList;  // list 1 recompiled with colour 0
    // A sheet sub-view's hide regions into the depth buffer only: 1 when the
    // depth test went on for the rows (endViewMask after them).
    std::function<int32_t(int32_t window)> viewMask;
    std::function<void()> endViewMask;
    // The source's background (kind, file or texture name, fit) copied to
    // the output window and built in its context; nothing without one.
    std::function<void(int32_t source, int32_t output)> copyBackground;
    std::function<void(int32_t window, int32_t translucent, int32_t texture, int32_t lighting)> renderFlags;
    // A display record's box in window's view coordinates (aqElemViewBox:
    // 6 floats, minimum x, y, z then maximum). 0, else none can be had.
    std::function<int32_t(int32_t window, const int32_t* record, float* box)> viewBox;
    // aowire's stages: the element's display records, their expansion, the
    // two projections, the cut, the play into the list and the vector draw.
    // convert's last word: in, 1 when the call goes on with the element's
    // next part (0 starts it); out, bit 1 more to come, bit 2 to be cut
    // (the records wait for their member's placement, which cut applies),
    // bit 4 a figure other than the one asked for was read, bit 8 the
    // records came from a projected view.
    std::function<int32_t(int32_t key, int32_t owner, int32_t window, double* out, int32_t capacity, int32_t* words,
                          int32_t* more)>
        convert;
    std::function<int32_t(const double* in, int32_t words, double* out, int32_t capacity, int32_t* written)> expand;
    std::function<int32_t(int32_t window, bool twoD, const double* in, int32_t words, double* out, int32_t capacity,
                          int32_t* written)>
        project;
    std::function<int32_t(int32_t window, double* records, int32_t capacity, int32_t* words)> cut;
    std::function<int32_t(const double* stream, int32_t words)> play;
    std::function<int32_t(int32_t window, const double* stream, int32_t words)> vector;
    // The box of a projected stream (x min, y min, x max, y max); 0.
    std::function<int32_t(const double* stream, int32_t words, double* box)> streamBox;
    // The element code of a record of the drawing (m_a4gci2).
    std::function<int32_t(int32_t key)> elementCode;
    // A 2D stream through a 12-double frame (a7Transform2d).
    std::function<int32_t(const double* frame, const double* in, int32_t words, double* out, int32_t capacity,
                          int32_t* written)>
        transform2d;
    // The texture angle of a part's records (aoTexAngle).
    std::function<void(const double* records, int32_t words)> texAngle;
    // Makes db the current drawing and answers the one it replaced.
    std::function<int32_t(int32_t db)> switchDb;
    std::function<void(const char* routine, int32_t number)> report;
    std::function<int32_t()> reportsOn;
    std::function<int32_t(int32_t* db)> openWorkDb;
    std::function<void()> closeWorkDb;
    std::function<int32_t(int32_t window, HiddenOrder& order)> hiddenPass;
    std::function<void(int32_t clone)> releaseClone;
    // The name of the named set an element belongs to (39 bytes at most).
    std::function<std::string(int32_t key)> setName;
    // A work figure of a hidden-line or split order: its box (4 floats) and
    // stream; 0, else the element is left out.
    std::function<int32_t(int32_t db, int32_t figure, float* box, std::vector<double>& stream)> readWorkFigure;
    std::function<int32_t(int32_t db, int32_t rowRecord, std::vector<int32_t>& figures)> workFigures;
    // A member element (kinds 100, 132, 133) converted and expanded again
    // for window, under its own colour attributes, and stored as a new
    // figure of the work drawing db with its box (a 2D segment) linked as
    // relation 13. 0 with *figure, 0 when nothing geometric came out; else
    // the failing stage's status.
    std::function<int32_t(int32_t window, int32_t key, int32_t db, int32_t* figure)> memberFigure;
    // An element deep enough to be split: converted and expanded again for
    // window and stored as one figure of the work drawing db a piece
    // (splitDepthPieces), each with its box, *pieces (figure, depth) in
    // stream order; none when it gives fewer than two. 0, else the failing
    // stage's status.
    std::function<int32_t(int32_t window, int32_t key, int32_t db, std::vector<std::pair<int32_t, float>>* pieces)>
        depthPieces;
};

// A piece of an expanded stream: one element (a face, a line, a point; the
// members of sets, polyfaces and polyhedra each on their own) behind the
// attribute records in force at it, and its depth, the largest z of its
// points, as a display record's box has it.
struct DepthPiece {
    std::vector<double> stream;
    float depth = 0;
};
std::vector<DepthPiece> splitDepthPieces(const double* stream, int32_t words);

PrintServices& printServices();
// The program's own services back.
void resetPrintServices();

// What the last aoPrintPrepare compiled for the tiles, as the view boxes
// (minimum x, y, maximum x, y) of its records in the job's GL window at the
// window's present scale, for the job to pass over tiles that none comes
// near. False, boxes empty, when a tile's drawing may hold more than those
// records or a record has no box: the tiles draw sub-views, a sheet's
// halves or a background picture, the last preparation was not of (source,
// clone) through brGlWindow, or it drew no record at all.
bool aoPrintDrawnBoxes(int32_t source, int32_t clone, std::vector<std::array<float, 4>>& boxes);

}  // namespace kv::output
