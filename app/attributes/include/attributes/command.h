// The attribute command: the user picks elements in the views and edits
// their attribute entries in the panel (sub-window 9) and the item list
// (sub-window 10), makes memos, writes an element's entries as CSV. Its
// sub-commands come as the words of the program "ARCOMD" from the items
// of the popups "POPMEMO0" .. "POPMEMO2".
#pragma once
#include <stdint.h>

#include "hlwaz/export.h"

KV_BEGIN_C

// Tool rows 119 (memo creation) and 122 (attribute setting): the mode set,
// then ARCOMD.
KV_EXPORT int32_t arCmdMemo(int32_t* window, int32_t* event);
KV_EXPORT int32_t arCmdAttr(int32_t* window, int32_t* event);
// Runs until the user ends it: 0; 1 after a failure (azerr 1). The event
// variables hold the last event (999 when input ended).
KV_EXPORT int32_t ARCOMD(int32_t* window, int32_t* event);
// The element the next run starts on as if clicked (a memo the transform
// editor edits); 0 clears.
KV_EXPORT void arCmdSetTarget(int32_t element);
// Drops the element's part, attribute-reference and figure-reference links
// and checks the links of its figures again: 0, or the check's failure
// (azerr); 1 the element is not positive.
KV_EXPORT int32_t arDetachRefs(int32_t element);
// Deletes the occurrence of the item from the record after asking, and
// its row from the panel; the first entry of a memo's item also takes its
// display boxes. 0 deleted or nothing to do; 1 a figure shows the entry
// (message 3710) or the user cancelled.
KV_EXPORT int32_t ARDKMD(int32_t element, int32_t memo, int32_t record, int32_t item, int32_t occurrence);

KV_END_C

#ifdef __cplusplus
#include <cstdint>
#include <string>
#include <vector>

namespace kv::attributes {
// One panel row for the CSV writer: the record holding the entry, its item
// and occurrence.
struct CsvRow {
    int32_t owner = 0, item = 0, occurrence = 0;
};
// The CSV text of the rows: a header line "NAME","DATA", then one line per
// row with a value (names and texts quoted, inner quotes doubled), every
// line ended by CR LF.
std::string arCsvText(const std::vector<CsvRow>& rows);
}  // namespace kv::attributes
#endif
