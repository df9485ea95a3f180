/*
 * Turns one page surface into a PDF in the job's folder and hands that file to the system print
 * command, passing the submission's status, exit code and error text back to the caller.
 */
#include "output/printpage.h"

#include <cstring>

#include "shell/config.h"
#include "kvsys/printing.h"
#include "output/bandplay.h"

namespace kv::output {
namespace {

std::string printCommand()
{
    char text[1025] = {};
    int32_t length = 0;
    const char* key = "PRINTCOMMAND";
    // A failed lookup, an empty setting or one made of blanks falls back to /usr/bin/lp.
    if (system_file_path(key, static_cast<int32_t>(std::strlen(key)), text, 1024, &length) != 0 || length <= 0)
        return "/usr/bin/lp";
    std::string s(text, static_cast<size_t>(length));
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s.empty() ? "/usr/bin/lp" : s;
}

}  // namespace

PrintPageResult brPrintPage(const kvui::Surface& page, int32_t paper, int32_t pageWidth, int32_t pageHeight,
                            const std::string& destination, const std::string& title, const std::string& folder)
{
    PrintPageResult out;
    const std::string pdf = folder + "/page.pdf";
    if (brPdfFromPage(page, pageWidth, pageHeight, pdf) != 0) {
        out.status = 9;
        return out;
    }
    // Paper numbers 0 to 10 are the A sizes and 11 upwards the B sizes: 4 gives A4, 15 gives B4.
    const std::string media =
        paper >= 0 && paper <= 10 ? kvsys::pwgMediaName('A', paper) : kvsys::pwgMediaName('B', paper - 11);
    const kvsys::PrintSubmission s = kvsys::submitPrintFile(printCommand(), destination, title, media, pdf);
    out.status = s.status;
    out.exitCode = s.exitCode;
    out.error = s.error;
    return out;
}

}  // namespace kv::output
