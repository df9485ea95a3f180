// The text-font state of the text geometry and its start and stop around
// the main frame window: the TrueType memory DC with its font, and the
// vector font (a raw file, or a font database opened through a temporary
// copy named by the VECFONT key's work value).
#pragma once
#include <cstdint>

#include "hlwaz/export.h"
#include "kvui/gdi.h"

// Owned by the text geometry; started and stopped here.
struct TextFontState {
    int32_t fontKind = 0;        // 1 TrueType outlines, 2 vector font
    int32_t openMode = 0;        // vector font: 0 undecided, 1 raw file, 2 font database
    int32_t handle = 0;          // raw: the file number; database: VECFONT entry index + 1; 0 none
    kvui::HDC fontDc = nullptr;  // memory DC holding the current TrueType font
    char faceName[64] = {};
    int32_t faceNameLength = 0;  // 0: no face selected yet
};
KV_EXPORT extern TextFontState agTextFontState;

// What start and stop release things through: kvui and the libraries by
// default, doubles in tests.
struct TextFontLayers {
    kvui::BOOL (*deleteDc)(kvui::HDC dc);
    kvui::HGDIOBJ (*currentFont)(kvui::HDC dc);
    kvui::BOOL (*deleteObject)(kvui::HGDIOBJ object);
    int32_t (*closeFontFile)(int32_t number);
    int32_t (*closeFontDatabase)(int32_t save, int32_t free);
    int32_t (*deleteFiles)(const char* pattern);
};
// Installs the layers (copied; null entries keep the defaults); null restores them all.
void agSetTextFontLayers(const TextFontLayers* layers);

KV_BEGIN_C
// Resets the state and selects the face "ＭＳ ゴシック", not italic, not bold,
// through the text geometry's face selection.
KV_EXPORT void agTextFontStart(void);
// Closes the vector font (a temporary database copy is deleted only when it
// is a plain file name inside the TEMPORARY folder), deletes the DC and its
// font. Safe to call when nothing is open.
KV_EXPORT void agTextFontStop(void);
KV_EXPORT void agFontStart(void);
KV_EXPORT void agFontStop(void);
KV_END_C
