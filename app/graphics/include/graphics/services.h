// What the graphics subsystems take through their tables from the
// subsystems above them (the view core, the colour tables and attribute list
// cache, the hatching and part-group display, the shell, the text geometry,
// the figure settings, the point input, the transform editor) and from the
// renderer's drawers.
//
// Each entry is a function pointer with a neutral default: the absent value
// the caller expects, else a failure status and no effect (stated per entry).
// Owners install theirs at start-up, tests install doubles; an entry left
// null in what is installed keeps its default, so callers never meet a null.
//
// Streams are arrays of 8-byte words (header: int32 code, int32 count of the
// words that follow); lengths and capacities count 8-byte words.
#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

#include "hlwaz/latebound.h"

// The words of the simplified array display, set before a window's elements
// are drawn (ArraySimplifyMode, ArrayPixelLength) and per array element
// (ArrayListNo, cleared by ajEndList).
struct ArrayDisplayWords {
    int32_t ArraySimplifyMode = 0;
    double ArrayPixelLength = 0;
    int32_t ArrayListNo = 0;
};

// One line type of the attribute list cache: its stipple (factor, 16-bit
// pattern) and the display list that holds it, 0 until the renderer numbers
// the lists on its first scale change. Entry k - 1 is line type k.
struct LineTypeStipple {
    int32_t factor = 1;
    int32_t pattern = 0xFFFF;
    int32_t list = 0;
};

// One cached line width of the attribute list cache and its display list.
struct CachedWidth {
    float width = 0;
    int32_t list = 0;
};

// A drawer of a run of elements: draws the elements it handles from the
// first on, stops at the first it does not, and writes the words consumed.
// 0, or a status also left in azerr.
using AjRunDrawer = int32_t (*)(const void* stream, int32_t words, int32_t* consumed);
// A drawer of one element (or record); 0 or a status also left in azerr.
using AjElementDrawer = int32_t (*)(const void* element);

// A generator of one element into primitives (the text box's background).
using AjGenerator = int32_t (*)(const void* element, void* buffer, int32_t capacity, int32_t* wordsOut);

// The point input's growable snap stream: groups opened by marker records
// (144) whose word 1 holds in its low half the id of the element the group
// belongs to. length and capacity in words.
struct SnapStream {
    double* words = nullptr;
    int32_t capacity = 0;
    int32_t length = 0;
};

// The transform editor's structure table (read only). Entry i (0-based
// arrays, entry numbers 1-based) describes one element of the edited
// stream: its id (0 for members without an id of their own), the word
// offset of its element, its nesting level (1 for top-level entries and
// group heads) and its code (signed; the absolute value is the code).
struct StructureTable {
    int32_t mode = 0;     // 1 or 3 while the editor is active
    int32_t filled = 0;   // non-zero once the table is filled
    int32_t count = 0;    // entries
    const int32_t* ids = nullptr;
    const int32_t* offsets = nullptr;
    const int32_t* levels = nullptr;
    const int32_t* codes = nullptr;
    int32_t selectedCount = 0;
    const int32_t* selected = nullptr;  // entry numbers, 1-based
    const double* stream = nullptr;     // the edited stream
    int32_t streamLength = 0;           // its words
};

// The print job's state that hatch lines drawn on the print device read:
// the print scale (sizes on paper are divided by it), the colour mode (3:
// white lines print black), the output mode (3: grey, lines print black)
// and the current pen's width and colour.
struct GraphicsServices {
    // ---- figure settings ------------------------------------------------------------
    // apMarkerLength: the line-end marker length setting. Default: 0 (off).
    double (*apMarkerLength)(void);

    // ---- point input and the transform editor -----------------------------------------
    // The snap stream; default: the library's own, empty. Growing it by n
    // words (0: 20000) keeping its contents: 0, or 1 (capacity and contents
    // unchanged); default: 1.
    SnapStream* (*aqSnapStream)(void);
    int32_t (*aqGrowSnapStream)(int32_t n);

    // ---- view window core ---------------------------------------------------
    // n consecutive display-list numbers of the permanent / recyclable range
    // (0s when exhausted). Default: one sequence from 2000000001 up for both.
    void (*awAllocFixedIds)(int32_t* numbers, int32_t n);
    void (*awAllocRingIds)(int32_t* numbers, int32_t n);

    // ---- hatching and part-group display --------------------------------------
    // The array display words; default: the library's own record, all 0.
    ArrayDisplayWords* (*arrayDisplayWords)(void);

    // ---- application shell ------------------------------------------------------
    // drawFigureBufferStub: receives a figure buffer (bytes long, a
    // texture's image record as loaded) and does nothing.
    void (*drawFigureBufferStub)(void* buffer, int32_t bytes);

    // ---- lines, marks, curves, texts, hatching and arrays of the renderer ------------
    // The visible area (x, y, z min, x, y, z max) of the window being drawn.
    // Default: an empty box.
    const double* (*aoVisibleBox)(void);
    // ---- application shell: configuration keys ----------------------------------------
    // The value (which 0) or work value (other) of configuration entry index,
    // blank-trimmed, into buffer (capacity bytes, not terminated) and its
    // length; 5 and length 0 when it does not fit. b1ConfigValueAt and
    // b1ConfigWorkValue answer alike. Default: no value (length 0), 5.
    int32_t (*b1ConfigValueAt)(int32_t index, int32_t which, char* buffer, int32_t capacity, int32_t* length);
    int32_t (*b1ConfigWorkValue)(int32_t index, int32_t which, char* buffer, int32_t capacity, int32_t* length);

    // ---- view window core and print output: hatch lines on the print device ----
    // awzstop: drawing records into device records (kind, count of
    // integers, coordinates) clipped to the window; *written integers; 0 or
    // a status. Default: 2, nothing written.
    int32_t (*awzstop)(const double* records, int32_t words, int32_t* out, int32_t capacity, int32_t* written);
    // awGdiPolyline: count device points (x, y pairs) drawn with a pen of
    // the width and colour (R, G, B). Default: nothing drawn.
    void (*awGdiPolyline)(int32_t kind, const int32_t* points, int32_t count, int32_t width, const int32_t* rgb);
};

// Installs the entries (copied); null entries, or a null table, keep or
// restore the defaults.
void setGraphicsServices(const GraphicsServices* services);
// The installed entries, every one callable.
const GraphicsServices& graphicsServices();
KV_LATE_TABLE_OF(GraphicsServices);
