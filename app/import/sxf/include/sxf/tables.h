// The lookup tables an SXF import builds from the file's seven tables
// before any figure is read: layers (with one sheet layer and cell each),
// colours, line types, line widths and fonts, keyed by the numbers the
// file uses. The set-up of an import empties them and writes the presets;
// the library reset frees them.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

namespace kv::sxf {

struct SxfLayerEntry {
    int32_t cell = 0;    // the layer-group cell of the layer in the new sheet
    int32_t number = 0;  // the SXF layer number
};
struct SxfLayerTable {
    std::vector<SxfLayerEntry> entries;  // capacity grows by 256 entries at a time
};

struct SxfColorEntry {
    int32_t number = 0;
    int32_t red = 0, green = 0, blue = 0;  // 0 to 255
};
struct SxfColorTable {
    static constexpr int32_t kMax = 256;
    SxfColorEntry entries[kMax];
    int32_t count = 0;
};

struct SxfLineTypeEntry {
    int32_t number = 0;       // the SXF number (the reserved preset starts as -16)
    int32_t drawingType = 0;  // the drawing's line type
    int32_t pitchCount = 0;
    int32_t firstPitch = 0;  // position in the pitch store
};
struct SxfLineTypeTable {
    static constexpr int32_t kMax = 32;
    static constexpr int32_t kFirstPitchRoom = 320;
    SxfLineTypeEntry entries[kMax];
    int32_t count = 0;
    std::vector<float> pitches;  // dash and gap lengths; size() is the store's room
    int32_t pitchesUsed = 0;
};

struct SxfWidthEntry {
    int32_t number = 0;
    double width = 0.0;
};
struct SxfWidthTable {
    static constexpr int32_t kMax = 16;
    SxfWidthEntry entries[kMax];
    int32_t count = 0;
};

struct SxfFontEntry {
    int32_t number = 0;
    std::unique_ptr<char[]> name;  // own zero-terminated copy
};
struct SxfFontTable {
    static constexpr int32_t kMax = 1024;
    std::vector<SxfFontEntry> entries;
};

struct SxfTables {
    SxfLayerTable layers;
    SxfColorTable colours;
    SxfLineTypeTable lineTypes;
    SxfWidthTable widths;
    SxfFontTable fonts;
};

// The tables of the current (or last) import.
SxfTables& bkiTables();
// Empties every table (the set-up then writes the presets).
void bkiTablesClear();

}  // namespace kv::sxf

extern "C" {

// The 16 predefined colours, numbered 1 to 16. 0.
int32_t bkiPresetColors(void);
// The 16 predefined line types with their drawing line types (entry 1
// solid, the others the nearest pattern of the same pitch count). 0.
int32_t bkiPresetLineTypes(void);

// Each reads one table of the open file through SXFread_table until its
// end flag: 0, or non-zero (also in azerr) when the table fails. An entry
// the library cannot serve is logged and its table stage noted; reading
// goes on.
int32_t bkiLayerTable(void);
int32_t bkiColorTable(void);
int32_t bkiLineTypeTable(void);
int32_t bkiWidthTable(void);
int32_t bkiFontTable(void);

// Appends (cell, SXF layer number) to the layer table. 0; 1 (azerr 1) out
// of memory.
int32_t bkiAddLayerEntry(int32_t cell, int32_t number);
// Enlarges the pitch store, keeping its contents. 0; 1 out of memory.
int32_t bkiGrowPitches(void);

// The cell a converted figure goes into: mode 0 for the sheet (cell 0: the
// cell of sheet layer "ST0", made when missing; 0 when that fails), mode 1
// for a part's figures.
int32_t bkiTargetCell(int32_t mode, int32_t cell);
}
