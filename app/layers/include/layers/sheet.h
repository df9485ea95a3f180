// Sheets: the parameters and records of a sheet, its drawing scale, its
// name, and the sheet kernel that makes a sheet with its paper frame and
// drawing frame.
//
// Statuses: 1 a missing sheet, record, value or argument; 2 a failed read
// or write, or a damaged record; 10 a sheet of that name exists.
#pragma once
#include <stdint.h>

#include <vector>

#include "hlwaz/export.h"

KV_BEGIN_C

// The seven words of a sheet's parameters (record words 1-7).
struct SheetParams {
    int32_t scale;        // denominator of 1/n
    int32_t paper;        // 0-21: A0-A10, JIS B0-B10
    int32_t orientation;  // 1 short side along x, 2 long side along x
    int32_t top, left, bottom, right;  // margins in millimetres
};
// Item 49011 of a sheet record: the drawing scale, then the clip area of the
// sheet window (clip 0 none, 1 doubles, 2 int32). A value of 8 bytes holds
// the drawing scale alone.
struct SheetWindowInfo {
    double drawScale;
    int32_t clipKind;
    int32_t zero;
    double clip[4];
};
// What a view shows: an object, the relation to its elements (4 for a
// cell), a flag word, a display value and its element-index record in the
// source window (0 none).
struct DisplayTarget {
    int32_t id;
    int32_t relation;
    int32_t flags;
    float value;
    int32_t indexRecord;
};

KV_EXPORT extern int32_t SheetNoPaperFrame;

// ---- the sheet record ----
KV_EXPORT int32_t cwGetSheetRecord(int32_t sheet, int32_t* out, int32_t n, int32_t* count);
KV_EXPORT int32_t cwPutSheetRecord(int32_t sheet, const int32_t* words, int32_t n);
KV_EXPORT int32_t cwReadSheetView(int32_t sheet, int32_t* out);
KV_EXPORT int32_t cwSetSheetParams(int32_t sheet, const int32_t* params);
// The drawing scale (item 49011): 1 no record or value, 2 unreadable.
KV_EXPORT int32_t cwGetDrawScale(int32_t sheet, double* value);
KV_EXPORT int32_t cwSetDrawScale(int32_t withUndo, int32_t sheet, double scale);
KV_EXPORT int32_t cwSetDrawScaleUndo(int32_t sheet, double scale);
KV_EXPORT int32_t cwSetSheetDrawScale(int32_t sheet, double scale);

// The views placed on a sheet (entries of its "ST.範囲枠" cell) in batches
// of at most max from *cursor (0 starts; 0 on return at the end); none when
// the layer or the cell is missing. 0.
KV_EXPORT int32_t cwSheetViews(int32_t sheet, int32_t* out, int32_t max, int32_t* n, int32_t* cursor);

// ---- names ----
KV_EXPORT int32_t cwSheetName(int32_t sheet, char* out, int32_t length, int32_t* outLength);
KV_EXPORT int32_t cwgSheetNametoKer(const char* name, int32_t length, int32_t* sheet);
KV_EXPORT int32_t cwRenameSheet(int32_t sheet, const char* name, int32_t length);
KV_EXPORT int32_t b0FindSheetLayer(const char* name, int32_t length, int32_t* layer);
KV_EXPORT int32_t b0FindModelLayer(const char* name, int32_t length, int32_t* layer);
KV_EXPORT int32_t b0FindDrawLayer(const char* name, int32_t length, int32_t* layer);
KV_EXPORT int32_t b0SheetLayerListNext(int32_t* out, int32_t n, int32_t* got, int32_t* cursor);
KV_EXPORT int32_t b0ModelLayerListNext(int32_t* out, int32_t n, int32_t* got, int32_t* cursor);
KV_EXPORT int32_t b0DrawLayerListNext(int32_t* out, int32_t n, int32_t* got, int32_t* cursor);
// The name of a layer of the sheet, model or drawing kind (at most length
// bytes); 0, 1 (the edit commands' name lookup).
KV_EXPORT int32_t b0SheetLayerName(int32_t layer, char* out, int32_t length, int32_t* outLength);
KV_EXPORT int32_t b0ModelLayerName(int32_t layer, char* out, int32_t length, int32_t* outLength);
KV_EXPORT int32_t b0DrawLayerName(int32_t layer, char* out, int32_t length, int32_t* outLength);

// ---- the attribute set of a view ----
// The attribute record (relation 6, class 3) of a key record, made, linked
// and filed in its attribute set when missing (the database's figure
// services' attribute record): 0; 1 it cannot be made; 2 the record's first
// related record is of class 2.
KV_EXPORT int32_t arGetOrMakeSet(int32_t record, int32_t* set);

// ---- the sheet kernel ----
// Make a sheet from its name and parameters (n must be 7): 1 bad
// parameters or no sheet group, 2 the record, 3 the paper-frame layer, cell
// or coordinate system, 4 the paper-frame stream, 5 the paper frame cannot
// be written (cwCreateSheet: or no current layer can be set), 6 the drawing
// frame, 10 the name exists (*sheet that sheet).
KV_EXPORT int32_t cwSheetKernel_Create(const char* name, int32_t length, const int32_t* params, int32_t n,
                                       int32_t* sheet);
KV_EXPORT int32_t cwCreateSheet(const char* name, int32_t length, const int32_t* params, int32_t n, int32_t* sheet,
                                int32_t framePart);
// Changes an existing sheet's parameters, name, paper frame and drawing
// frame: 1 bad parameters, no sheet or no cell of the sheet, 4 no paper
// frame entry, 5 the paper frame cannot be rewritten, 6 the drawing frame,
// 10 another sheet has the name.
KV_EXPORT int32_t m_cwSheetKernel_update(const char* name, int32_t length, const int32_t* params, int32_t n,
                                         int32_t* sheet, int32_t framePart);
// The first entry of the sheet's drawing-frame cell: 1 (entry 0) none.
KV_EXPORT int32_t cwFindFrameEntry(int32_t sheet, int32_t* entry);
// Places (entry 0) or replaces the drawing frame part of a sheet.
KV_EXPORT int32_t cwSheetBuhin_Create(int32_t sheet, int32_t part, int32_t* entry);
KV_EXPORT void cwSetNoPaperFrame(int32_t value);

// ---- deleting a sheet ----
// Shows the sheet in its window (opened when none shows it) and asks: 0
// deleted, 1 cancelled, 2 sheet 0, 3 its window cannot be opened, else
// cwDeleteSheet's code.
KV_EXPORT int32_t cwDeleteSheetAsk(int32_t sheet);
// Its menu entries, its window and the sheet group with everything on it;
// 0 or the failing step's code.
KV_EXPORT int32_t cwDeleteSheet(int32_t sheet);
// Closes the sheet's window (a plan window instead while a window layout is
// active) and clears its binding: 0; 1 sheet 0; 2 no window shows it.
KV_EXPORT int32_t cwCloseSheetWin(int32_t sheet);
KV_EXPORT int32_t cwReleaseSheetWin(int32_t sheet);
KV_EXPORT int32_t cwDeleteSheetGroup(int32_t sheet);

KV_END_C

namespace kv::layers {
// The attribute entries of a record's words from index start (item, byte
// length, the value in whole words): the first value of the item into
// value; 0 found, 1 absent, 2 an entry leaves the words.
int32_t sheetItemRead(const std::vector<int32_t>& words, size_t start, int32_t item, std::vector<char>& value);
// Replaces the first value of the item or appends it; 0, 2 damaged words.
int32_t sheetItemWrite(std::vector<int32_t>& words, size_t start, int32_t item, const void* value, int32_t bytes);
}  // namespace kv::layers
