// The test script of a headless run: answers for modal boxes and prompts,
// and the input the program gets when it waits (key-in lines, picks, file
// dialog choices, dropped files). Format (one directive a line, UTF-8; "#"
// starts a comment line):
//   box N              answer N (1 OK, 2 Cancel, 6 Yes, 7 No, ...) for the next modal box
//   prompt N           answer N for the next prompt of a library
//   keyin TEXT         the line the program gets when it waits for a key-in line ("keyin" alone: an empty line)
//   type TEXT          the same typed into the key-in window and ended with Enter
//   pick EVENT STATUS  a pick when the program waits for one (answered before any click or move)
//   click SUB[:PANE] X Y [left|right|middle]  a press and release at pixel (X, Y) of pane PANE
//                      (default 2, the drawing pane; view window n is 400 + n) of sub-window SUB
//                      when the point input or a view command waits
//   move SUB[:PANE] X Y  a cursor move there, the same way
//   press SUB[:PANE] X Y [left|right|middle] [shift] [ctrl]  a press alone, Shift and Ctrl held
//                      until the next release; release SUB[:PANE] X Y [button] the release
//   wait MS            the virtual clock moved on by MS milliseconds at that point of the input
//   queue TEXT         command text queued at the next wait
//   press KEY          a key pressed in the main window ("^Z"), at its place among the lines of input
//   strict             a command the script leaves waiting for a point fails the run, and so does
//                      a queue line while a command waits for a point
//   key W VK [COUNT]   a key (virtual-key code) pressed COUNT times (default 1) while sub-window W
//                      is open, one press each time the program waits with nothing to do
//   text W TEXT        TEXT typed the same way (one wait for the whole text)
//   file PATH [INDEX]  the choice of the next file dialog (filter INDEX, default 1), read as a name
//                      typed into it: "~/..." under the home folder, a relative name under its folder
//   file-cancel        the next file dialog is cancelled
//   drop PATH          a file dropped on the main window, for command 110
//   snapshot PATH      a PNG picture of the main window, taken when the program next waits after every
//                      line of input above it has gone in
//   menu TEXT          the entries of the main window's drop-down whose caption starts with TEXT, written
//                      as "menu CAPTION: entry|entry|-|~entry" when the program next waits ("-" a
//                      separator, "~" a greyed entry; "menu TEXT: none" without such a drop-down);
//                      "A|B" lists the submenu B of A
//   choose A|B[|C]     the entry B of the bar's drop-down A (C of submenu B) picked as a click picks it,
//                      at the next wait after the clicks above it; entries matched whole, else by start
//   drag SUB X1 Y1 X2 Y2 [ctrl|shift]  a press, four moves and the release
//   caption            the main window's caption, written at its place among the lines of input
// Lines of input (mouse actions, keys and texts for windows, queue, choose
// and press lines) go in in the script's order. When the program waits and
// the script has no more input for that wait, the input has ended and the
// run ends as command 107 ends it; a command still waiting for a point is
// given Esc first. A line that never went in (its window never opened)
// fails the run: b1ScriptExitStatus() is 4.
#pragma once
#include <cstdint>
#include <string>

// Reads the script; false with a reason (the line) when it cannot be read or
// a line is not a directive. Installs the answers and the waits.
bool b1LoadTestScript(const std::string& nativePath, std::string* error);
// The point input's turn before it reads an event: 1 with (source, code)
// when the script answers the wait (a queued pick; 999 when nothing is
// queued, and the run ends); 0 when it is to read the window layer, into
// which the script's clicks and moves go while it waits. Always 0 without a
// script (on a display).
int32_t b1ScriptPointTurn(int32_t* source, int32_t* code);
// True once when the point input's wait found nothing more in the script:
// the reader then ends the input instead of waiting.
bool b1ScriptWaitExhausted();
// Set around every read of the view reader (reading): queued command text
// goes in there; on while a view command reads the window layer in a wait
// of its own (the view reader while a view command is busy): the script's
// clicks, moves and window keys go in there too, and with nothing left the
// wait is exhausted.
void b1ScriptViewWait(bool on, bool reading = false);
// True once when a wait on the window layer queued a queue line's command
// text: the reader then ends the wait (999) so that the loop fetches it.
bool b1ScriptQueuedWait();
// Installs the waits with an empty script (a headless run without one).
void b1InstallEmptyScript();
// The run's exit status from its script: 0, or 4 when the script could not
// be carried out (a line of input that never went in, a strict script's
// command left waiting); the reason was written out then.
int32_t b1ScriptExitStatus();
// Set around the shell's own waits between commands (the main loop's and
// the tool loop's), so that the end of the input tells a command waiting
// for a point from the program waiting for the next command. Nests.
void b1ScriptBetweenCommands(bool on);
// The guard of such a wait.
class ScriptBetweenCommands {
public:
    ScriptBetweenCommands() { b1ScriptBetweenCommands(true); }
    ~ScriptBetweenCommands() { b1ScriptBetweenCommands(false); }
    ScriptBetweenCommands(const ScriptBetweenCommands&) = delete;
    ScriptBetweenCommands& operator=(const ScriptBetweenCommands&) = delete;
};
// Whether messages and boxes are traced to the debugger output ("message R N V", "box TEXT").
void b1SetTrace(bool on);
bool b1Trace();
