// The current hatch settings: the pattern of the next hatching (a table
// pattern, or an own pattern edited line by line), its scale and unit mode,
// the index over its lines, the five line edits, and the rebuild of a
// hatching element to these settings.
//
// patternBuffer: a header word (int32 table pattern number from 1, 0 for an
// own pattern | int32 unit mode), then lineWords words of line records of
// 7 + k words (figset/hatching.h). It grows with the pattern: it is never
// written past its end, whatever the size of a loaded or edited pattern.
#pragma once
#include <stdint.h>

#ifdef __cplusplus
#include <vector>

#include "hlwaz/export.h"

struct HatchSettingsRecord {
    std::vector<double> patternBuffer = std::vector<double>(800, 0.0);
    int32_t lineWords = 0;          // 1: the lines are still to come from the table
    int32_t patternIndex = 0;       // 0-based table index (0 also for an own pattern)
    float scale[2] = {0.0f, 0.0f};  // 0 reads as 1.0
    int32_t unitMode = 2;           // 2 measured (実測), 1 model (モデル)
    int32_t openedOnElement = 0;
    int32_t modified = 0;
    int32_t expanded = 0;
    int32_t firstPattern = 0;
    int32_t firstLine = 0;
    int32_t firstDash = 0;
    int32_t lineCount = 0;
    int32_t maxDashCount = 0;
    // Word offsets into patternBuffer: of each line's word 0, and (1-based
    // slots) of each line's word 6.
    std::vector<int32_t> lineIndex;
    std::vector<int32_t> dashIndex;
    // The remembered scale pair of each table pattern (two floats each),
    // taken from the table when first needed and written by the panel.
    std::vector<float> patternScale;
};

struct HatchPanelStateRecord {
    int32_t userPanelShown = 0;
    int32_t userHatchId = 0;
};

KV_EXPORT extern HatchSettingsRecord HatchSettings;
KV_EXPORT extern HatchPanelStateRecord HatchPanelState;

// Everything back to its start value.
KV_EXPORT void apHatchSettingsReset(void);
// Sets patternBuffer to a header and the given line words; lineWords
// follows.
KV_EXPORT void apHatchSettingsSetPattern(int32_t number, int32_t unitMode, const double* lines, int32_t words);
// Takes table pattern `index` (0-based) as the current pattern: buffer,
// lineWords, unitMode, patternIndex. 0, or 2 when the table has no such
// pattern (nothing changes).
KV_EXPORT int32_t apHatchSettingsTakeTable(int32_t index);

// The remembered scale pair of table pattern `index` (0-based; nothing
// for an index outside the table).
KV_EXPORT float* apHatchPatternScale(int32_t index);

// The line index: 0; 2 when lineWords is 0 (nothing done); the table's
// status when the lines cannot be taken from it. A line record that runs
// past the pattern ends the index at the last whole line.
KV_EXPORT int32_t aphtsettable(void);
// Edits the pattern (line from 1): 1 switch the line type, 2 add a dash
// value, 3 remove one, 4 add a line at the end, 5 delete the line. 0; 2
// for a bad line or kind or lineWords 1 or less (nothing changes). The
// caller rebuilds the index.
KV_EXPORT int32_t aphtbufedit(int32_t line, int32_t kind);

// The words apHatchRecordRebuild writes for a hatching element (codes 130,
// 136 and their 2D forms): 0; 1 another element (size 0).
KV_EXPORT int32_t apHatchRecordSize(const double* record, int32_t* size);
// The element rebuilt to the current settings into out: 0; 2 (azerr) no
// capacity or not a hatching element; 1 the output too small (words 0). The
// given record keeps its words unless the rebuild succeeds, when its code
// becomes the new one.
KV_EXPORT int32_t apHatchRecordRebuild(double* record, double* out, int32_t capacity, int32_t* words);
KV_EXPORT int32_t apHatchNewLength(const double* record, int32_t* size);
KV_EXPORT int32_t apHatchRebuild(double* record, double* out, int32_t capacity, int32_t* words);

// The unit direction in the plane of `direction` and window's work-plane
// normal, at right angles to `direction`: 0; 2 (azerr) when the direction
// lies along the normal or is zero (out untouched).
KV_EXPORT int32_t apPlaneCross(int32_t window, const double* direction, double* out);
#endif
