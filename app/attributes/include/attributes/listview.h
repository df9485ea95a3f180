// The list table view's readers and writers: the value of a cell as the
// view and its export read it (linked files and pictures read whole,
// dates as text, the unset area and volume measured), and the rows of a
// table written as CSV. Linked files come from outside: only regular files
// are read, never more than the caller's buffer.
#pragma once
#include <stdint.h>

#include "hlwaz/export.h"

KV_BEGIN_C

// The value of occurrence n (1 the first, 0 or below the last) of the item
// on an attribute record, into buffer (bytes of room), *length its bytes
// (0: no value). Numbers as stored (4-byte integers for types 1, 13 and
// 22, singles for 2 and 14, doubles for 3 and 15), texts and stored bytes
// for 4, 6 and 17, the computed double for 18-20, a date (16) as the
// 14-byte text "YYYY年MM月DD日", type 5 the whole regular file the value
// names, type 7 the picture file it names (8 bytes a word read); an empty
// type-15 entry of an item named "面積" or "体積" the area (m²) or volume
// (m³) of the record's element. 0; 1 (azerr 1) the buffer is too small
// (*length then the bytes needed when known: stored values and files), the
// file is no regular file larger than the buffer, or the picture cannot be
// read; -2 (azerr -2) the linked file cannot be opened or read, or is no
// regular file; 2 (azerr 2) the record's entries are damaged.
KV_EXPORT int32_t arListValueGet(int32_t record, int32_t item, int32_t occurrence, void* buffer, int32_t bytes,
                                 int32_t* length);

// Writes the rows of a list table as CSV into the file at path (made or
// emptied): a header of the exported columns' headings in double quotes,
// cut after the last one that keeps the line within 256 bytes, then one
// line per row from its first record: the count column (item -1) the row's
// count, integers, reals with the column's decimals, texts in double
// quotes with quotes doubled, written whole; a missing value an empty
// field. Only the count column and types 1, 2, 3, 4 and 15 are exported.
// Lines end with CR LF. headings holds the n headings one after another
// (headingLengths bytes each); records the rows' records in row order,
// counts the records of each row. 0; 1 (azerr 1) when the file cannot be
// made or written, after message 3711.
KV_EXPORT int32_t arListCsvWrite(const char* path, int32_t n, const int32_t* items, const int32_t* types,
                                 const int32_t* headingLengths, const char* headings, const int32_t* decimals,
                                 const int32_t* records, const int32_t* counts, int32_t rows);

// The list table view of table (a table record id); link: minus the id of
// the item named as the table (linked mode), 0 for search mode. Runs until
// the user leaves it: 0 left (the event that ended it stays, -1 when the
// view ended it itself); 1 the definition is to be edited (event -1); 2 the
// table cannot be shown; 4 the point input failed; 10 no work arrays.
// azerr holds the same value.
KV_EXPORT int32_t arvohh(int32_t link, int32_t table, int32_t* window, int32_t* event);

KV_END_C

#ifdef __cplusplus
#include <string>
#include <vector>

namespace kv::attributes {

// A list table as its view reads it: the record's words with each
// column's item type (-1 the count column) and display width (the larger
// of the heading's length and the data width).
struct ListViewTable {
    int32_t id = 0;
    std::string name;
    int32_t n = 0, x = 0, y = 0, displayed = 0, rows = 0, e = 0, combination = 0, sort = 0;
    int32_t items[20] = {}, types[20] = {}, headingLengths[20] = {}, widths[20] = {}, decimals[20] = {};
    int32_t display[20] = {}, search[20] = {};
    std::string headings;  // one after another, headingLengths bytes each
    std::string heading(int32_t c) const;
};
// 0; 1 when the record is no table or has no columns.
int32_t listViewRead(int32_t table, ListViewTable* t);

// The rows of the view: records grouped by row, their counts.
struct ListViewRows {
    std::vector<int32_t> records, counts;
    int32_t rows = 0;
    bool cut = false;  // more records matched than the 80000 listed
};
enum { listViewRecordCap = 80000 };
// The rows anew. link: the item named as the table (linked mode), 0 in
// search mode; picked: the element picked in linked mode (0 none: no
// rows); area: the attribute records of the drawn area, null while none
// (an empty area lists nothing). Search mode lists the records holding any
// (combination 0) or all (1) of the search items; linked mode the
// attribute records of the key records that the picked element's 4-byte
// values of the link item name. 0; 10 when the work arrays cannot be had.
int32_t listViewRebuild(const ListViewTable& t, int32_t link, int32_t picked, const std::vector<int32_t>* area,
                        ListViewRows* rows, int32_t capacity = listViewRecordCap);

// What a data cell shows: text (aligned in a field of width characters) or
// the name of a window-database picture; both empty: the cell is cleared.
struct ListViewCell {
    std::string text, picture;
};
ListViewCell listViewCell(int32_t record, int32_t item, int32_t type, int32_t width, int32_t decimals);

// The table window of the view as sub-window `window`: the editor's grid
// of a heading pane and a data pane with the columns' x positions, 15
// pixels wider, and pane 3 holding the vertical scroll bar. 0; 1 when a
// part cannot be defined.
int32_t listViewWindowBuild(const ListViewTable& t, int32_t window);
// The columns' x positions of that grid (displayed + 1 values).
std::vector<int32_t> listViewColumnX(const ListViewTable& t);

}  // namespace kv::attributes
#endif
