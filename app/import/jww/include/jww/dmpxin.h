// The settings file of the MPX import (key DMPXIN): program line types in
// place of the ones matched to MPX line types ([LINE_TYPE]) and the font
// map of MPX texts ([FONT_INFO]). Lines end in CR LF; a section line's
// next line is a caption; data lines are comma-separated, field 1 unread.
#pragma once
#include <stdint.h>

#include "hlwaz/export.h"
#include "jww/mpxread.h"

KV_BEGIN_C

// From-name (an MPX font name, or "txt" for texts without one) to the font
// name to use, up to 255 bytes each; count the entries in use.
struct MpxFontMap {
    int32_t count;
    char from[256][256];
    char to[256][256];
};

// Reads the file the key DMPXIN names into the line-type map of the tables
// and the font map. 0; -1 no key, an empty path or no such file (nothing
// changed); 3 more than 256 lines in a [FONT_INFO] section.
KV_EXPORT int32_t bjmReadSettings(MpxTables* tables, MpxFontMap* fonts);
// The same from a path.
KV_EXPORT int32_t bjmReadSettingsFile(const char* path, MpxTables* tables, MpxFontMap* fonts);

KV_END_C
