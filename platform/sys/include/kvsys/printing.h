// Handing a finished page to the print spooler.
//
// Printing goes through CUPS: the destinations are listed by libcups when it
// can be loaded and the server answers (none otherwise), and a file is
// printed by running the spooler's command line program (lp) on it, never
// through a shell.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "kvsys/api.h"

namespace kvsys {

struct PrinterDestinations {
    std::vector<std::string> names;  // the default one first
    std::string defaultName;         // empty when the spooler names none
};

// The spooler's destinations; empty when CUPS is not installed or reachable.
KVSYS_API PrinterDestinations printerDestinations();
// Tests put a double in; an empty function brings libcups back.
KVSYS_API void setPrinterDestinationsSource(std::function<PrinterDestinations()> source);

// The PWG media name of a paper of series 'A' (ISO) or 'B' (JIS) and size
// 0-10, as "iso_a3_297x420mm"; empty for any other paper.
KVSYS_API std::string pwgMediaName(char series, int size);

struct PrintSubmission {
    int status = 0;     // 0 printed; 5 the program could not be started; 9 it ended with a failure
    int exitCode = 0;   // the program's exit code (status 9)
    std::string error;  // the system's text for status 5
};

// Runs program (an absolute path) as: -d destination (when not empty),
// -t title, -o media=media (when not empty), -o fit-to-page, path; and waits
// for it to end.
KVSYS_API PrintSubmission submitPrintFile(const std::string& program, const std::string& destination,
                                          const std::string& title, const std::string& media, const std::string& path);

}  // namespace kvsys
