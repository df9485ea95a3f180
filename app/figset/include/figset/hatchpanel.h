// The hatch panel, sub-window 52: the pattern variant (a strip of pattern
// pictures, the current pattern, its scales and unit mode, and the line
// table of the expanded panel) and the user-hatch variant (the registered
// user hatches of the parts library). Neither runs a loop of its own: the
// running command hands every event of its input loop to
// apHatchPanelEvent, which edits the hatch settings at once.
#pragma once
#include <stdint.h>

#include "hlwaz/export.h"

KV_BEGIN_C

// ---- pattern variant ----
// Opens the pattern variant: with a stream, on the pattern of its first
// hatching element (130, 136 or their 2D forms); without (or without such
// an element), on the table pattern at patternIndex. An open sub-window is
// only shown again. 0; 1 the sub-window cannot be opened; the status of
// aphtset when the pictures cannot be made.
KV_EXPORT int32_t apHatchPanelOpen(const double* stream, int32_t words);
// The user-hatch variant in mode 0 when it was the one shown, else the
// pattern variant without element.
KV_EXPORT int32_t apHatchPanelReopen(void);
KV_EXPORT void apHatchPanelClose(void);
// Forgets the user-hatch variant and closes the sub-window.
KV_EXPORT void apHatchPanelReset(void);
// Draws the pattern variant: 0; 1 the current pattern's picture is
// missing; 2 a picture of the strip is missing.
KV_EXPORT int32_t m_aphthset(void);
// One event of the command's loop to the variant shown; *changed 1 when
// the settings (or the user-hatch choice) changed. 1 the panel closed.
KV_EXPORT int32_t apHatchPanelEvent(int32_t* window, int32_t* event, int32_t* changed);
KV_EXPORT int32_t apHatchPanelInput(int32_t* window, int32_t* event, int32_t* changed);
// One event of the pattern variant: 1 it closed the panel, 2 a picture of
// the strip is missing, else 0.
KV_EXPORT int32_t m_aphtinp(int32_t* window, int32_t* event, int32_t* changed);
// The sample picture of every table pattern, registered by name
// ("zhatch" and its 3-digit number) in the window database: 0; 1 a
// picture cannot be made or numbered; 2 it cannot be stored or named.
KV_EXPORT int32_t aphtset(int32_t width, int32_t height);
// The words of the sample image buffer for a picture of width x height.
KV_EXPORT int32_t aphtsetImageWords(int32_t width, int32_t height);
// The line table of the expanded panel: 0; 2 no lines. Nothing while
// collapsed.
KV_EXPORT int32_t apHatchLineTableDraw(void);
KV_EXPORT void apHatchLineTableGrid(void);

// ---- user-hatch variant ----
enum { USER_HATCH_MAX = 1000 };
struct UserHatchListRecord {
    int32_t ids[USER_HATCH_MAX];
    int32_t count;
    int32_t selected;      // 1-based, 0 none
    int32_t markedColumn;  // 1-based list position shown inverted, 0 none
    int32_t firstColumn;   // 0-based
    double userHatchScale;
    int32_t userPanelMode;  // 0 hatching, 1 register, 2 edit an element, 3 delete
};
KV_EXPORT extern struct UserHatchListRecord UserHatchList;

// Mode above 3: 2. An open sub-window only takes the mode. Else the list
// is loaded and, in mode 2 with a stream, its first user-hatching element
// (134, 10134) chooses its hatch and scale; 0, 1 the sub-window cannot be
// opened.
KV_EXPORT int32_t apUserHatchPanelOpen(int32_t mode, const double* stream, int32_t words);
KV_EXPORT int32_t apUserHatchPanelOpenMode(int32_t mode);
KV_EXPORT void apUserHatchListLoad(void);
// The record ids of the members of class "ハッチング" of parts-database
// slot 3, at most capacity; none when the slot or class is missing.
KV_EXPORT void apUserHatchIds(int32_t* ids, int32_t capacity, int32_t* count, int32_t options);
KV_EXPORT int32_t apUserHatchPanelDraw(void);
// Column 1-4 of the list, or 0 the chosen hatch: 0; 1 no entry, name or
// picture.
KV_EXPORT int32_t m_apuhtlst(int32_t column);
KV_EXPORT void apUserHatchMark(int32_t position);
KV_EXPORT void apUserHatchUnmark(void);
// One event of the user-hatch variant; id and scale in (non-zero values
// taken over) and out. Returns (and stores in azerr) 1 for 999 or another
// window, 2 for 3, 9 and 15, else 0; *outcome 0 nothing, 1 a click
// without result (mode 1: the register button), 2 chosen or scaled, 3
// only redrawn.
KV_EXPORT int32_t apuhtinp(int32_t* window, int32_t* event, int32_t* id, double* scale, int32_t* outcome);

KV_END_C
