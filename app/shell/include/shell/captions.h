// The main window's caption texts (0 the program title, 1 the drawing's path
// in brackets, 2 and 3 group and layer, 4 and 5 free), the caption made of
// them, and the default name and file of a QVB export.
#pragma once
#include <cstdint>
#include <string>

#include "hlwaz/export.h"

// Caption text k as stored (empty when not set).
std::string b1CaptionText(int32_t k);
// All six texts emptied (tests).
void b1ResetCaptions();
// The caption as b1RefreshCaption makes it: the set texts in order, each followed by a blank.
std::string b1JoinedCaption();
// The window that takes the caption (tests: a double; default bxSetWindowTitle on the main sub-window).
void b1SetCaptionSink(void (*sink)(const char* caption));
// Whether the drawing of slot 1 has a name of its own (not an unsaved new
// drawing); the drawing files answer it once they exist. Default: no.
void b1SetNamedDrawingQuery(int32_t (*query)(void));

// The name of a sheet by its record id (the sheets answer it once they exist). Default: none.
void b1SetSheetNameQuery(int32_t (*query)(int32_t sheet, char* buffer, int32_t capacity, int32_t* length));

extern "C" {
// 0; 1 k outside 0 .. 5; 2 length 260 or more. length < 0: NUL-terminated.
KV_EXPORT int32_t b1SetCaptionText(int32_t k, const char* text, int32_t length);
// Start-up: caption text 0 is the program title, the colour display mode 0.
KV_EXPORT void b1SetTitle(void);
// The program title into buffer without terminator; 0, -1 when it does not fit.
KV_EXPORT int32_t b1ProgramTitle(char* buffer, int32_t capacity, int32_t* length);
// Joins the caption texts onto the main window (nothing when embedded).
KV_EXPORT void b1RefreshCaption(void);
KV_EXPORT void b1UpdateTitle(void);  // alias
KV_EXPORT void b1ShowCaptionLine(void);  // alias
// The default export name (no folder) of the current drawing, or of a sheet
// (its record id) when sheet is not 0. 0; 1 (azerr 1) longer than capacity.
KV_EXPORT int32_t b1DefaultExportName(int32_t sheet, char* buffer, int32_t capacity);
// Asks for the QVB file of an export in the folder of key DXSERVER. 0 with the
// path and its length (DXSERVER becomes its folder); 1 cancelled.
KV_EXPORT int32_t cefput(int32_t sheet, char* path, int32_t capacity, int32_t* length);
}
