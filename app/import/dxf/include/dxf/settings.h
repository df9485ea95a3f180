// The DXF import's settings file (configuration key "DDXFIN") and its
// layer dialog (sub-window 180, "ＤＸＦ入力").
//
// The file is text, one entry a line, in sections: "[R12_LINE_WIDTH]" rows
// of (ignored, DXF colour, width in millimetres) for R12 files, whose layers
// carry no weight, and "[FONT_INFO]" rows of (ignored, font file name, font
// to use). The line after a heading is the section's column heading; a
// heading met again fills its section from the first row again; unknown
// sections are passed over.
#pragma once
#include <stdint.h>

#include "hlwaz/export.h"

struct DxfLayerEntry;
struct R12WidthTable;
struct FontMap;

#ifdef __cplusplus
inline constexpr int32_t kDxfLayerDialogWindow = 180;
#endif

KV_BEGIN_C

// The file of key DDXFIN into the import state's width table and font map
// (both counts 0 first). 0 read; -1 no key, an empty one or no such file;
// 3 a section of more than 256 entries.
KV_EXPORT int32_t bdDdxfinRead(void);
// The same from a named file into the given tables.
KV_EXPORT int32_t bdDdxfinReadFile(const char* path, R12WidthTable* widths, FontMap* fonts);

// The layer dialog on the n entries: names edited, layers excluded ("×")
// or included ("○"), the options window a button away. 0 go on (the
// option offset's applyOffset set); -1 cancelled; -3 every layer excluded
// (message 2806); 1 the window cannot be opened or shown (azerr 1). O K
// refuses names that repeat or that the layers reserve with a box and the
// dialog stays.
KV_EXPORT int32_t bdthin(const char* name, int32_t length, DxfLayerEntry* layers, int32_t n);

KV_END_C
