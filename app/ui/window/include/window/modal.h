// The small services every part of the program calls: the modal message
// box, disabling the frames around modal dialogs, help, the About box, the
// mouse-cursor shapes, window timers and tool tips.
//
// Invariants
//  - While a message box or the About box is up every frame of the frame
//    table is disabled; afterwards only the frames of open sub-windows are
//    enabled again.
//  - The cursor table holds a cursor for a shape from the main frame's
//    creation to its destruction; a shape without one hides the cursor.
//  - Documents and the help browser are started with an argument vector,
//    never through a shell.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "hlwaz/export.h"
#include "kvui/window.h"

using kvui::Hwnd;

// The answer myMessageBox gives when no box could be shown.
inline constexpr int32_t kNoBoxAnswer = 0;
inline constexpr int kCursorShapes = 300;

// Starts a document or program: argv[0] is the program, found on the search
// path; returns 0 when it was started. Tests install their own.
using DocumentStarter = int32_t (*)(const std::vector<std::string>& argv);
void mySetDocumentStarter(DocumentStarter starter);  // null: the real one (posix_spawnp)
int32_t myStartDocument(const std::vector<std::string>& argv);
// The help index, relative to the current (program) folder.
inline constexpr const char* kHelpIndex = "help/index.html";

// The cursor of a shape as the table holds it (0 none); for tests and the pump.
kvui::Hcursor myCursorOfShape(int32_t shape);

extern "C" {
// Modal box owned by the main frame. length -1: text up to its terminator;
// otherwise at most 2048 bytes are shown. icon 1 warning, 2 information,
// 3 question, 4 stop; buttons 1 OK, 2 OK/Cancel, 3 Retry/Cancel, 4 Yes/No,
// 5 Yes/No/Cancel, 6 Abort/Retry/Ignore; defaultButton 1-3. *answer: the
// place (1-3) of the pressed button; closing counts as Cancel; kNoBoxAnswer
// when no box could be shown.
KV_EXPORT void myMessageBox(const char* text, int32_t length, int32_t icon, int32_t buttons,
                            int32_t defaultButton, int32_t* answer);
KV_EXPORT void myMessageBoxThunk(const char* text, int32_t length, int32_t icon, int32_t buttons,
                                 int32_t defaultButton, int32_t* answer);
// flag 0: disables every frame; 1: enables the frames of open sub-windows.
// Returns the extension hook's result.
KV_EXPORT int32_t myEnableFrames(int32_t flag);
KV_EXPORT void myShowHelp(void);
KV_EXPORT void myShowAbout(void);
// Shapes 0-299; others are ignored.
KV_EXPORT void mySetCursorShape(int32_t shape);
KV_EXPORT void myGetCursorShape(int32_t* shape);
KV_EXPORT void mySetCursorSet(int32_t on);
KV_EXPORT void myGetCursorSet(int32_t* on);
// 0 started, 1 no window or refused.
KV_EXPORT int32_t mySetTimer(Hwnd window, int32_t id, int32_t milliseconds);
// Tool tips on the one tool-tip window; nothing for a null window.
KV_EXPORT void myAddTipRect(Hwnd window, int32_t id, int32_t left, int32_t top, int32_t right, int32_t bottom,
                            const char* text);
KV_EXPORT void myAddTipWindow(Hwnd window, int32_t id, const char* text);
KV_EXPORT void mySetTipText(Hwnd window, int32_t id, const char* text);
KV_EXPORT void myDeleteTip(Hwnd window, int32_t id);
}
