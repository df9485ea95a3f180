// The print and PDF commands of the File menu and their settings panel
// (sub-window 166).
#pragma once
#include <stdint.h>

#include <functional>
#include <string>

#include "hlwaz/export.h"
#include "kvui/surface.h"

extern "C" {

// PDFOUT: the current view window (argument 1: a rectangle of it picked by
// two corners) written as a one-page PDF file chosen in the save dialog.
// 0 written, cancelled or nothing to do; 1 failed (its message shown).
KV_EXPORT int32_t brPdfCommand(int32_t argument);
// PRINT: the same page rendered on a page device and handed to the print
// spooler as a PDF. 0, 1 as above.
KV_EXPORT int32_t brPrintCommand(int32_t argument);

}  // extern "C"

namespace kv::output {

// The panel's choices: the settings' paper, orientation, dpi, colour mode
// and white paper, and the printer (print only).
struct PrintChoice {
    std::string destination;
};

// Panel 166 over the session's settings: OK keeps what it shows in them
// (and in the configuration keys) and in *choice; false for Cancel. The
// printer combo lists the spooler's destinations, default first, and is
// disabled for the PDF command.
bool brPrintPanel(bool print, PrintChoice* choice);

// The page of the window's rectangle rendered on a page device at the
// settings' paper and dpi, written as a PDF in a job folder of its own and
// handed to the print command with the destination (empty: the spooler's
// default). 0 handed on or cancelled; 1 failed, its message shown (st 5 the
// command could not start, st 9 it failed, with its exit code).
int32_t brPrintWindow(int32_t window, const int32_t* rect, const std::string& destination);

// What the commands ask of the event queue and the dialogs, replaced by tests.
struct PrintCommandHooks {
    // The next event: its sub-window and code (999: another command).
    std::function<void(int32_t* window, int32_t* code)> event;
    // Two corners of a rectangle picked in the window, in its pixels.
    std::function<bool(int32_t window, int32_t* rect)> pickRectangle;
    // A page the page device handed on (print: before the spooler gets it).
    std::function<void(const kvui::Surface& page)> pageSeen;
};
PrintCommandHooks& printCommandHooks();
void resetPrintCommandHooks();

}  // namespace kv::output
