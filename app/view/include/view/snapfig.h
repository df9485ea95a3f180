// The snap figure files: the marker figures drawn at snap points and in
// pop-up views, read at start-up from QVT files in the program folder
// ("snap1.qvt" ... "snap6.qvt", "popv1.qvt", "popv2.qvt"; slot = position,
// 1-based) and kept until shutdown.
#pragma once
#include <cstdint>
#include <string>

#include "hlwaz/export.h"

extern "C" {

enum { kSnapFigureSlots = 8, kSnapFigureWords = 10000 };

// Loads every figure through the QVT reader (QvfApi::CETIN; none while it is null). Always
// 0; azerr is left at 1 (no work buffer), 2 (no memory for a figure; the
// later slots are not loaded) or 3 (a file's text is bad or longer than
// 10,000 words; loading stops there). A missing file, or a path longer than
// 255 bytes, leaves its slot empty. Reloading frees the old figures first.
KV_EXPORT int32_t aoiset(void);
// Frees every loaded figure.
KV_EXPORT void aoisetFree(void);
// The words of slot (1-8) and their count; nullptr with *words 0 for an
// empty slot or one out of range. A file without records gives a non-null
// block of 0 words.
KV_EXPORT const double* aoSnapFigure(int32_t slot, int32_t* words);
// Expansion real options 112 and 105 as they were at the last aoiset.
KV_EXPORT double aoSnapSavedReal(int32_t option);

}  // extern "C"

namespace kvview {

// The folder the figures are read from (native path); empty: the program
// folder. Tests point it at their own files.
void setSnapFolder(const std::string& folder);

}  // namespace kvview
