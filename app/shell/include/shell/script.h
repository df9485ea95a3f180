// The test script of a headless run: answers for modal boxes and prompts,
// and the input the program gets when it waits (key-in lines, picks, file
// dialog choices, dropped files). Format (one directive a line, UTF-8; "#"
// starts a comment line):
//   box N              answer N (1 OK, 2 Cancel, 6 Yes, 7 No, ...) for the next modal box
//   prompt N           answer N for the next prompt of a library
//   keyin TEXT         the line the program gets when it waits for a key-in line ("keyin" alone: an empty line)
//   type TEXT          the same typed into the key-in window and ended with Enter
//   pick EVENT STATUS  a pick when the program waits for one
//   key W VK [COUNT]   a key (virtual-key code) pressed COUNT times (default 1) while sub-window W
//                      is open, one press each time the program waits with nothing to do
//   text W TEXT        TEXT typed the same way (one wait for the whole text)
//   file PATH [INDEX]  the choice of the next file dialog (filter INDEX, default 1)
//   file-cancel        the next file dialog is cancelled
//   drop PATH          a file dropped on the main window, for command 110
//   snapshot PATH      a PNG picture of the main window, taken when the program next waits
//   menu TEXT          the entries of the main window's drop-down whose caption starts with TEXT, written
//                      as "menu CAPTION: entry|entry|-|~entry" when the program next waits ("-" a
//                      separator, "~" a greyed entry; "menu TEXT: none" without such a drop-down)
// When the program waits and the script has no more input for that wait,
// the input has ended and the run ends as command 107 ends it.
#pragma once
#include <string>

// Reads the script; false with a reason (the line) when it cannot be read or
// a line is not a directive. Installs the answers and the waits.
bool b1LoadTestScript(const std::string& nativePath, std::string* error);
// Installs the waits with an empty script (a headless run without one).
void b1InstallEmptyScript();
// Whether messages and boxes are traced to the debugger output ("message R N V", "box TEXT").
void b1SetTrace(bool on);
bool b1Trace();
