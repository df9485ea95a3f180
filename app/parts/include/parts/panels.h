// The placement option panels: the pitch panel (56) over the generators'
// pitch keys, the scale panel (20) over the placement record the figure
// edit commands share (PartScale: frame and scale factors, mirror flags,
// uniform switch, sizes instead of factors), and the list opener of the
// placements.
#pragma once
#include <cstdint>

#include "hlwaz/export.h"

KV_BEGIN_C

// Views of the generators' keys, indexed 1-3: pitch, start and end offsets
// (keys 53-55); the copies at the start, at the end and equal division
// (56-58); the member's element code (59, 32 or 41).
KV_EXPORT double* abPitchValues(void);
KV_EXPORT int32_t* abPitchFlags(void);
KV_EXPORT int32_t* abSweepKind(void);

// Opens and fills the pitch panel: mode 2 the pitch values at the drawing
// scale, else only the kind row. 0, or the open status.
KV_EXPORT int32_t abPitchPanel(int32_t mode);
// An event of the pitch panel: 0 (*changed 1 when a setting changed); 1
// (azerr 1) not open or not its event, or closed by it.
KV_EXPORT int32_t abpthpt(int32_t window, int32_t event, int32_t* changed);
KV_EXPORT void abPitchPanelClose(void);
// The scale panel drawn (flag 0) or its angle only (flag non-zero).
KV_EXPORT void abScalePanelRefresh(int32_t flag);
// The name the transform editor knows it by.
KV_EXPORT void abScalePanelShow(int32_t flag);
// An event of the scale panel, or *event 0 draws it and -10 its angle.
// *row: 0 nothing, 1-3 that factor, 4-6 a mirror flag, 10 the angle, -1
// all factors or the input ended.
KV_EXPORT void absinp(int32_t* window, int32_t* event, int32_t* row);

// Opens the parts list for a placement (listMode 8 for placements) with
// the parts kind of source (0 chooses: slot 1 without its own parts of an
// ordinary class takes the parts-database file). Without that file open,
// the one BUHIN names, else one the user chooses; cancelled, the slot's
// own parts. 0, or azerr.
KV_EXPORT int32_t abOpenPartsList(int32_t window, int32_t source, int32_t listMode);

KV_END_C

namespace kv::parts {

// The pitch panel's row r (1-3) at the drawing scale, 10 characters with 2 decimals.
void pitchText(int32_t r, double scale, char* text, int32_t size);
// A value typed into row r: 0 stored; 4001 (reported, value 1) not a
// number or outside the row's range, the value kept.
int32_t pitchTyped(int32_t r, const char* text, int32_t length, double scale);
// The scale panel's value row r: a factor with 3 decimals, or a size with 2.
void scaleText(int32_t r, double scale, char* text, int32_t size);
// 0 row r can be keyed; 22 (reported) the part has no extent along it.
int32_t scaleEditable(int32_t r);
// A value typed into row r: 0 with *changed r, or -1 for all three under
// uniform scaling; 10047 (reported) a value not above the tolerance.
int32_t scaleTyped(int32_t r, const char* text, int32_t length, double scale, int32_t* changed);
// The angle typed in degrees: 0 (*changed 10 when it changed); 10047 (reported) outside 0-360.
int32_t angleTyped(const char* text, int32_t length, int32_t* changed);
// The uniform box: ticked while independent makes Y and Z equal to X
// (*changed -1); cleared makes the factors independent.
void setUniform(bool on, int32_t* changed);

}  // namespace kv::parts
