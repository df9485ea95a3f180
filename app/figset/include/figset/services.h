// What the figure settings take from subsystems built elsewhere or later:
// the text measure and the default face of the text display, the display
// conversion of records, and the element colour and its dialog.
//
// Each entry starts on a neutral default (stated per entry); the owners
// fill theirs at start-up through apSetFigSetServices, tests install
// doubles and reset with a null table.
#pragma once
#include <stdint.h>

#ifdef __cplusplus
#include <vector>

#include "hlwaz/latebound.h"
#endif

#include "hlwaz/export.h"

KV_BEGIN_C

struct HatchPatternTable;

struct FigSetServices {
    // agmojnR: the four corners of a text element's frame (12 doubles 3D, 8
    // 2D); 0. Default: 1 (the text cannot be measured).
    int32_t (*agmojnR)(const double* text, double* corners);
    // TextDefaultFace: the default TrueType face, a NUL-padded 64-byte
    // Shift-JIS field. Default: "ＭＳ ゴシック".
    const char* (*TextDefaultFace)(void);
    // aoConvert: element records as display records (attribute references
    // resolved) into buffer (capacity words), *written words; 0, -1 nothing
    // to convert (the records stand as they are), else a failure code.
    // Default: -1.
    int32_t (*aoConvert)(const double* records, int32_t words, double* buffer, int32_t capacity, int32_t* written);
    // bcGetElemColor: the current element colour, three floats 0 to 1.
    // Default: black.
    void (*bcGetElemColor)(float* rgb);
    // bcColorCreate: the colour-creation dialog at x, y for a target (1 the
    // element colour); 0 when it ran. Default: 1, no dialog.
    int32_t (*bcColorCreate)(int32_t x, int32_t y, int32_t target, int32_t options);
    // aqPoint: the next event of the point input, its window (-n view window
    // n, a sub-window number, 0 none) and code; 0, or a failure of the wait.
    // Default: 0 with event 999 (the input has ended), so a dialog closes.
    int32_t (*aqPoint)(int32_t* window, int32_t* event);
    // HatchPatternTable: the hatch pattern table (figset/hatching.h).
    // Default: the table read at start-up from HATCHING.DAT.
    const struct HatchPatternTable* (*HatchPatternTable)(void);
    // bcHatchPatternLines: the words of pattern `number` (from 1) without
    // its header; 0, 2 a number outside the table, 1 the output too small.
    // Default: from the table read at start-up.
    int32_t (*bcHatchPatternLines)(int32_t number, double* out, int32_t capacity, int32_t* count);
};

KV_EXPORT void apSetFigSetServices(const struct FigSetServices* services);
KV_EXPORT const struct FigSetServices* apGetFigSetServices(void);

KV_END_C

#ifdef __cplusplus
namespace kv {
std::vector<LateEntry> unboundEntries(const FigSetServices& table);
}
#endif
