// The current part of the parts library and its parameters: a part picked
// in the parts list, registered, or placed and being edited becomes current;
// a variable-parameter part (a parameter record through relation 11, type
// field 3 not 1) has its record loaded as the variables of a command-language
// local level, written back when the next part is chosen; a figure-parameter
// part (type field 3 = 1) has the figure-parameter list built. Parameter
// records and placements are read as outside data: damage gives a status.
#pragma once
#include <cstdint>

#include "hlwaz/export.h"

namespace kv::parts {

inline constexpr int32_t kMaxPartParams = 100;
// The placement's own parameter values start at this data word.
inline constexpr int32_t kPlacementValues = 37;

// What is loaded for the current part.
enum class ParamLoad : int32_t { none = 0, variables = 1, figureList = 2 };

// The parameters of the current part as the parameter table shows them.
struct CurrentParams {
    ParamLoad load;
    int32_t count;
    char names[kMaxPartParams][12];
    int32_t descriptors[kMaxPartParams];  // the variable descriptors of the level
    int32_t keys[kMaxPartParams];         // 1 no key, 2 or 3 the two key states
};

CurrentParams& currentParams();

}  // namespace kv::parts

KV_BEGIN_C

// The current part: its id (negative a part of the slot's parts-database
// file, 0 none), its name (24 bytes, blank padded) and its parameter kind
// (0 plain, 1 variable-parameter, 2 figure-parameter).
KV_EXPORT extern int32_t abCurrentPart;
KV_EXPORT extern char abCurrentPartName[24];
KV_EXPORT extern int32_t abCurrentPartKind;
// 1 door, 2 window, 0 other: the class of the last part that loaded parameters.
KV_EXPORT extern int32_t DoorWindowKind;
// Placement points of doors and windows, then the width and height key states
// of doors (cells 3, 4) and of windows (5, 6); 7 and 8 unused.
KV_EXPORT extern int32_t DoorWindowKeys[8];

// Entry kind 1 a part id (0 only ends the previous part), 2 a placed-part
// record (below 1 only ends the previous part). 0; 13 no work memory; code
// times 1000 plus 11 (not one class), 12 (class not opened), 9 (parameter
// record not loaded; the level stays open for the next call to close); 6010
// more than 100 variables.
KV_EXPORT int32_t absc_(int32_t entryKind, int32_t part, int32_t placement);
KV_EXPORT int32_t abSelectPart(int32_t part);
KV_EXPORT int32_t abSelectPlacedPart(int32_t placement);
// The name the transform editor knows it by.
KV_EXPORT int32_t abParamsFromFigure(int32_t placement);
// Loads the record into the current local level, the numeric words and text
// bytes from the stored values where given (missing words from the record).
// 0; 1 declarations are not local; 2 no record; 3 a damaged header or
// descriptors; 4 no room in the level.
KV_EXPORT int32_t abLoadParamVars(const int32_t* stored, int32_t storedCount, int32_t record);
// Writes the level's numeric words and text bytes back into the part's record.
KV_EXPORT void abSaveParamVars(int32_t part);
// The current part's values as its variables now hold them written back
// into its record (a part loaded into variables only), its level kept open.
KV_EXPORT void abKeepCurrentValues(void);

KV_END_C
