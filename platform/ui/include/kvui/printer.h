// Page devices: DCs over a page of the paper's pixels that hand the
// finished page to a sink instead of a printer driver.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "kvui/gdi.h"

namespace kvui {

constexpr int DT_RASPRINTER = 2;

// A page device draws into a page of the paper's pixels at dpi (each side
// millimetres / 25.4 x dpi, whole pixels); EndPage hands the finished page
// and the document's name to the sink. Null for a page of no pixels or of
// more than 2^28, or no sink. GetDeviceCaps answers the paper's HORZSIZE and
// VERTSIZE (mm), HORZRES and VERTRES (pixels), LOGPIXELSX/Y (dpi).
struct DOCINFOA {
    int cbSize = sizeof(DOCINFOA);
    const char* lpszDocName = nullptr;
    const char* lpszOutput = nullptr;
    const char* lpszDatatype = nullptr;
    uint32_t fwType = 0;
};
using PageSink = std::function<void(const Surface& page, const std::string& document)>;
HDC CreatePrinterDC(int widthMm, int heightMm, int dpi, PageSink sink);
// A job id above 0; 0 for a DC that is no page device or already in a document.
int StartDocA(HDC dc, const DOCINFOA* info);
// Above 0 once the page is white and ready; 0 outside a document or in a page.
int StartPage(HDC dc);
// Hands the page to the sink; 0 outside a page.
int EndPage(HDC dc);
int EndDoc(HDC dc);
// Ends the document; a page being drawn is handed to nobody.
int AbortDoc(HDC dc);

}  // namespace kvui
