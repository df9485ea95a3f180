// The window-definition script: command-language text whose command
// statements are those of the program "BXTSET", turned into the defining
// operations with a current sub-window and pane; saving every definition and
// the closing of every sub-window at the end of a run.
//
// Invariants
//  - On every way out of a run the program is pulled, the file closed, the
//    command text queued by the run dropped, the local variable level and the
//    declaration mode put back, the saved command value restored and the
//    caller's current database made current again.
//  - A run that ends early drops the sub-window it was defining from the
//    pool unwritten, so a half-defined tree never reaches the window database.
//  - A script is outside input: operands are checked before use, and a
//    statement that names a command of another program is not run.
#pragma once
#include <cstdint>
#include <functional>
#include <string_view>

#include "hlwaz/export.h"

// Where the run's diagnostic lines go besides the debug channel (null: only
// there); the build step counts them.
void bxSetScriptMessageSink(std::function<void(std::string_view)> sink);

extern "C" {
// Runs a script file (NUL-terminated path, '/' or '\' separated). 0 ran to
// its end; 1 a command failed or the script is malformed; 5 the file cannot
// be opened; 6 a read error; 7 a line could not be queued; the command
// language's status when the program cannot be pushed.
KV_EXPORT int32_t BXTSET(const char* path);
// Writes every loaded definition back and drops it, then stores the font
// definitions. 0; 2 at the first failure.
KV_EXPORT int32_t bxtsav(void);
// Closes the open sub-windows but the first one opened, then bxtsav.
KV_EXPORT int32_t bxCloseAllAndSave(void);
// The sink of the diagnostic lines.
KV_EXPORT void bxScriptMessage(const char* text, int32_t length);
}
