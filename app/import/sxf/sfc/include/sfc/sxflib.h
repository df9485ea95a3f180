// The SXF common library: nine functions that read one .sfc file at a time
// (sfc/README.md gives the grammar read). The calls run in the file's order:
// open; tables 1 to 7; the assemblies of type 3, 2 and 1, each followed by
// its features; close. A negative result is a failure code and leaves a
// message that SXFPopMsg hands out; records are laid out as sfc/records.h
// says and live until their delete call or the close.
#pragma once
#include <stdint.h>

#include "hlwaz/export.h"

KV_BEGIN_C

enum {
    SXF_NO_LAYER = -20041,         // the layer table holds no entry
    SXF_END_PRE_COLOURS = -20042,  // after the last entry of tables 2 to 7
    SXF_END_USER_COLOURS = -20043,
    SXF_END_PRE_LINE_TYPES = -20044,
    SXF_END_USER_LINE_TYPES = -20045,
    SXF_END_WIDTHS = -20046,
    SXF_END_FONTS = -20047,
    SXF_NO_ASSEMBLY = -20048,       // no assembly of the type left
    SXF_NOT_SXF = -20049,           // not an SXF file, unreadable or too large
    SXF_MALFORMED = -20050,         // a feature or table entry that cannot be read
    SXF_TEXT_TOO_LONG = -20051,     // a text longer than its 257-byte field
    SXF_OUT_OF_ORDER = -20053,      // no file open, a second open, a bad argument
    SXF_WRITE_NOT_OFFERED = -20054  // write mode
};

// Opens path for reading (mode 0). The tolerances, the two ints and the
// four 257-byte texts are the importer's and not needed here. 0, or a
// failure code: any other mode -20054, damage -20049, a file already open
// -20053.
KV_EXPORT int SXFopen_part21(const char* path, int mode, double tolerance1, double tolerance2, double angle, int level,
                             int flag, char* text1, char* text2, char* text3, char* text4);
// Writing is not offered: always -20054.
KV_EXPORT int SXFset_file_version_part21(char* version);
// Frees every record still alive and closes the file; -20053 when none is open.
KV_EXPORT int SXFclose_part21(void);
// The next entry of table type (1 layers, 2 predefined colours, 3 user
// colours, 4 predefined line types, 5 user line types, 6 widths, 7 fonts)
// into record (an SxfTableRecord): its number, or the table's end code.
KV_EXPORT int SXFread_table(int type, void* record, int* end_flag);
// The next assembly of type (1 sheet, 2 sub-figure, 3 composite curve):
// its instance number with a new record in *record, *end_flag 1 with the
// last of its type; -20048 when none is left. Its features are read next.
KV_EXPORT int SXFread_assembly_name(int type, void** record, int* end_flag);
KV_EXPORT int SXFdelete_assembly(int type, void* record);
// The next feature of the current assembly: its instance number, its kind
// name into kind (257 bytes) and a new record in *record; 0 with the end
// flag for an assembly without features.
KV_EXPORT int SXFread_next_feature(char* kind, void** record, int* end_flag);
KV_EXPORT int SXFdelete_feature(char* kind, void* record);
// The latest pending message: text1 emptied, its number into *number and
// its text into text2 (257 bytes each). 0, or 1 with number 0 when none
// is pending.
KV_EXPORT int SXFPopMsg(char* text1, int* number, char* text2);

// Records handed out and not yet deleted (tests).
KV_EXPORT int64_t kvSfcLiveRecords(void);

KV_END_C
