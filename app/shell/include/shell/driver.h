// The program's spine: entry, start-up steps, the main command loop with its
// dispatch by command number, the tool and auxiliary command loops, the
// key-in line, numbered message boxes and the session end.
//
// Invariants
//  - The loop runs on the program's one thread; every wait for input goes
//    through the late-bound waits (ShellServices), which the headless test
//    script answers.
//  - Start-up failures end the run with exit code 1 after their diagnostic
//    lines; command 107 (or the end of input) ends it with 0.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "hlwaz/export.h"

// The command-line arguments after the program name (start-up step 1 reads them).
void b1SetCommandLine(const std::vector<std::string>& arguments);
// Asks the loop to end the run as command 107 does (the input has ended);
// every wait for input gives up once it is set.
void b1RequestEnd();
bool b1InputEnded();
// A warning box with OK (traced with the messages).
void b1Box(const char* text);
// Shows a catalogue message under a routine name through the message sink.
void b1Report(const char* routine, int32_t number, int32_t value);
// Where catalogue messages go (tests): default the message reporter.
void b1SetMessageSink(void (*sink)(const char* routine, int32_t number, int32_t value));
// The steps of the last session end that ran, in order (tests: every step ran).
const std::vector<std::string>& b1TermSteps();
// The fault guard: SIGSEGV, SIGBUS, SIGFPE and SIGILL write "例外コード" with
// the exception code in hex to klvdebug.dbg and standard error and end the run with 1.
void b1InstallFaultGuard();
// Called by keyin_read_line once its window is ready for typing, before it
// waits (the test script types there); null: nothing.
void b1SetKeyinTypist(void (*typist)(void));
// Shell state back to the start of a run (tests).
void b1ResetDriver();

// One HostCommand as nextCommand hands it over.
struct HostCommand {
    int32_t status = 0;
    int32_t number = 0;
    int32_t count = 0;
    void* addresses[56] = {};
    int32_t kinds[56] = {};
};

// Runs one command of the main dispatch with the loop's event and pick words;
// returns the loop status afterwards (tests drive the table through it).
int32_t b1Dispatch(HostCommand& command, int32_t status, int32_t* event, int32_t* pick);

extern "C" {
// Registers the window classes and runs the driver under the fault guard. The exit status.
KV_EXPORT int32_t b1WinMain(void);
// Start-up, loop and shutdown: 0 after command 107, 1 after a failed start.
KV_EXPORT int32_t mainDriver(void);
KV_EXPORT int32_t b1Init1(void);
KV_EXPORT int32_t b1Init2(void);
KV_EXPORT int32_t b1Init3(void);
KV_EXPORT int32_t b1RunInitFile(void);
// Runs the shortcut files (*.KEY, in name order) of the folder of key
// SHORTCUT; keys already bound keep their items. The count of files run.
KV_EXPORT int32_t b1LoadShortcutFiles(void);
KV_EXPORT void b1DisableAbsentMenus(void);
KV_EXPORT int32_t B1TERM(void);
KV_EXPORT int32_t b1MenuMode(void);
// A press that a menu-mode wait reads in a view window's drawing area (event
// -n) makes that window current, as a click activates a window on the
// desktop: the next menu pick works on it.
KV_EXPORT void b1MenuWaitPress(int32_t event, int32_t pick);
KV_EXPORT void b1ToggleMenuMode(void);
KV_EXPORT void b1IgnoreValue(int32_t value);
KV_EXPORT int32_t b1WindowsVersion(int32_t* major, int32_t* minor, int32_t* a, int32_t* b, int32_t* c);
// The configuration database's id, 0 while closed.
KV_EXPORT int32_t b1ConfigDb(void);

// Key-in line in sub-window 34. 0 with the line; 1 (azerr 1) no line.
KV_EXPORT int32_t keyin_read_line(const char* title, const char* prompt, const char* def, int32_t defLength,
                                  char* buffer, int32_t capacity, int32_t* length);
// A guidance-catalogue text in a message box; the number itself when it has no text.
KV_EXPORT void messageBoxByNumber(int32_t number, int32_t icon, int32_t buttons, int32_t defaultButton,
                                  int32_t* answer);
// Command 601. 0 normal end; 1 interpreter status 1; 2 no program B1TOOL;
// 3 it cannot be pushed; 4 more than 20 arguments.
KV_EXPORT int32_t B1TOOL(int32_t* event, int32_t* spare, int32_t* pick);
// Command 612: the program B1AUEX as a nested command loop.
KV_EXPORT void B1AUEX(int32_t* event, int32_t* pick);
// Command 633: the program has no STL import; a box says so.
KV_EXPORT int32_t b1StubImportStl(const char* name, int32_t length);
// Handed a figure buffer just drawn (display lists, palettes, layouts, the
// material panel) and its size in bytes; keeps nothing.
KV_EXPORT void drawFigureBufferStub(void* buffer, int32_t bytes);
}
