// A rendered page handed to the print spooler as a PDF.
#pragma once
#include <cstdint>
#include <string>

#include "kvui/surface.h"

namespace kv::output {

struct PrintPageResult {
    int32_t status = 0;    // 0 handed on; 5 the print command could not start; 9 a failure
    int32_t exitCode = 0;  // the print command's exit code (status 9 after it ran)
    std::string error;     // the system's text (status 5)
};

// The page (paper index 0-21: A0-A10, JIS B0-B10, of pageWidth x
// pageHeight mm) written as a PDF into folder and run through the program
// of configuration key PRINTCOMMAND (default /usr/bin/lp) with destination
// (empty: the spooler's default), title and the paper's media name.
PrintPageResult brPrintPage(const kvui::Surface& page, int32_t paper, int32_t pageWidth, int32_t pageHeight,
                            const std::string& destination, const std::string& title, const std::string& folder);

}  // namespace kv::output
