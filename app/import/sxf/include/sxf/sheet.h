// The sheet of an SXF file: read once before anything is created (its name,
// paper, orientation, scale and where the main drawing sits on it), then
// again after the sub-figures to store its own figures. Also the classes of
// sub-figure names that stand for images, a background colour or attribute
// holders rather than drawings.
#pragma once
#include <cstdint>

namespace kv::sxf {

struct SxfSheetPlacement {
    int32_t mode = 0;       // 0 none, 1 transform by frame, -1 identity
    double frame[12] = {};  // the inverted placement: origin and three axes
    char name[257] = {};    // the placed sub-figure
};

// The placement found by the last sheet pass.
SxfSheetPlacement& bkiPlacement();
// The coordinate-system figure of the import's sheet (the current sheet
// until the import made its own), the target frame of sheet figures; 0 none.
int32_t bkiSheetFrame();
// The sheet's scale: the first word of its view record, 0 when unreadable.
int32_t bkiSheetScale();

inline constexpr int32_t kSheetNameMax = 38;

}  // namespace kv::sxf

extern "C" {

// Reads and discards the tables and the curve and sub-figure assemblies of
// the open file, up to its sheet. Results are ignored.
void bkiSkipToSheet(void);

// Reads the open file up to and through its sheet: the sheet's free name
// into name (at least 39 bytes; *length bytes, NUL-terminated), record
// words 0 (scale, 0 none), 1 (paper index) and 2 (orientation 1 or 2), and
// bkiPlacement(). 0, or 2 (azerr 2) when the sheet cannot be read or a
// sheet name cannot be looked up. path: the file, for the name option.
int32_t bkiSheetPass(const char* path, char* name, int32_t* length, int32_t* record);

// Stores the sheet's own figures (every feature but attributes and the
// placements of sub-figures) into the sheet's cells. A figure that cannot
// be stored is logged and noted as stage code 3 = 30. 0.
int32_t bkiSheetFigures(void);

// The class of a sub-figure name: 0 plain, 1 an image (value: its file),
// 2 a background colour (value: "r_g_b"), 3 and 4 attribute holders. 0, or
// 1 (azerr 1) when the value is longer than capacity - 1 bytes (*cls then
// untouched). value is NUL-terminated, *length bytes.
int32_t bkiNameClass(const char* name, int32_t* cls, char* value, int32_t capacity, int32_t* length);
}
