// The SXF importer's switches: read and written by option type, changed in
// the option window and kept across sessions as settings record 20049. They
// live as long as the program; the library reset puts them back to their
// start values.
#pragma once
#include <cstdint>

namespace kv::sxf {

struct SxfImportOptions {
    int32_t interactive = 1;                 // type 0: option dialog and on-screen result
    int32_t ColourIndexOption = 0;           // type 1: feature colours as palette indices
    int32_t openSheetWindow = 1;             // type 3: a window on the new sheet
    int32_t applyBackground = 0;             // type 4: the file's background becomes system colour 1
    int32_t sheetNameFromFile = 0;           // type 5: the sheet named after the file
    int32_t importSwitch2 = 0;               // no type: kept and restored only
    int32_t exportSwitch[4] = {0, 1, 0, 0};  // types 11, 12, 14, 13
};

SxfImportOptions& bkiOptions();
void bkiOptionsReset();

// The switch of an option type into *value; 0, or 1 for a type without one
// (or a null value), *value untouched.
int32_t bkOptionGet(int32_t type, int32_t* value);
// Sets the switch of an option type; 0, or 1 for a type without one.
int32_t bkOptionSet(int32_t type, int32_t value);

// The event wait of the option dialog (the point input, no pick or snap);
// null puts the point input back.
using DialogWait = int32_t (*)(int32_t* window, int32_t* event);
void bkiSetDialogWait(DialogWait wait);

}  // namespace kv::sxf

extern "C" {

// The option dialog of the import form (kind 1) or the export form (0): 0
// after O K, -1 after a cancel (the six switches of the record put back),
// 1 and azerr 1 when its windows cannot be opened or shown.
int32_t bkiOptionDlg(int32_t kind);

// Settings record 20049 into buffer (capacity in 8-byte words): 0 with
// *written 4, or 1 and azerr 1 with *written 0 when fewer than four fit.
int32_t bkPutSxfSettings(int64_t* buffer, int32_t capacity, int32_t* written);

// The switches back from a record 20049 of at least four words: 0, or 2
// and azerr 2 (every switch as before). The record is never changed.
int32_t bkLoadSxfSettings(const int64_t* record, int32_t words);
}
