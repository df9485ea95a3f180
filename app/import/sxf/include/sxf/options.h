// The SXF importer's switches: read and written by option type, changed in
// the option window and kept across sessions as settings record 20049. The
// nine typed ones are held by the importers' shared frame and reached only
// through its accessors (jww/frame.h: bkOptionGet, bkOptionSet), which
// SxfApi offers as its own; kept here is the one switch without a type.
// They live as long as the program; the library reset puts them back to
// their start values.
#pragma once
#include <cstdint>

namespace kv::sxf {

// The option types of the typed switches the dialog and the record hold.
enum SxfOptionType : int32_t {
    kSxfInteractive = 0,
    kSxfColourIndex = 1,
    kSxfOpenSheetWindow = 3,
    kSxfApplyBackground = 4,
    kSxfSheetNameFromFile = 5,
    kSxfExportSwitch1 = 11,
    kSxfExportSwitch2 = 12,
    kSxfExportSwitch4 = 13,
    kSxfExportSwitch3 = 14,
};

struct SxfImportOptions {
    int32_t importSwitch2 = 0;  // no type: kept and restored only
};

SxfImportOptions& bkiOptions();
// Every SXF switch back to its start value, the typed ones included.
void bkiOptionsReset();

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
