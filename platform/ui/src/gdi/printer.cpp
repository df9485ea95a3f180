// Page devices: a DC over a page of the paper's pixels whose finished page
// goes to a sink instead of a printer driver.
#include <cmath>
#include <memory>
#include <string>

#include "gdi/gdi_internal.h"
#include "kvui/gdi.h"
#include "kvui/printer.h"

namespace kvui {
namespace {

// A page of exactly 268,435,456 pixels still passes. A4 at 600 dpi is far below the limit: 210 mm
// gives floor(4960.6) = 4960 and 297 mm gives floor(7015.7) = 7015, about 34.8 million pixels.
constexpr long long kMaxPagePixels = 1LL << 28;

PrinterPage* pageOf(HDC dc) { return dc != nullptr && isLiveDC(dc) ? dc->printer.get() : nullptr; }

}  // namespace

HDC CreatePrinterDC(int widthMm, int heightMm, int dpi, PageSink sink) {
    if (widthMm <= 0 || heightMm <= 0 || dpi <= 0 || !sink) return nullptr;
    const long long w = static_cast<long long>(std::floor(widthMm / 25.4 * dpi));
    const long long h = static_cast<long long>(std::floor(heightMm / 25.4 * dpi));
    if (w <= 0 || h <= 0 || w * h > kMaxPagePixels) return nullptr;
    auto page = std::make_shared<PrinterPage>();
    page->widthMm = widthMm;
    page->heightMm = heightMm;
    page->dpi = dpi;
    page->sink = std::move(sink);
    page->page.resize(static_cast<int>(w), static_cast<int>(h), 0xFFFFFFu);
    HDC dc = CreateSurfaceDC(&page->page);
    if (dc == nullptr) return nullptr;
    // The DC draws on the surface inside this page, so it must own the page as well. Moving the
    // shared_ptr leaves the page at the same address, which keeps the pointer passed to
    // CreateSurfaceDC valid.
    dc->printer = std::move(page);
    return dc;
}

int StartDocA(HDC dc, const DOCINFOA* info) {
    PrinterPage* p = pageOf(dc);
    if (p == nullptr || p->inDocument) return 0;
    p->document = info != nullptr && info->lpszDocName != nullptr ? info->lpszDocName : "";
    p->inDocument = true;
    return ++p->jobs;
}

int StartPage(HDC dc) {
    PrinterPage* p = pageOf(dc);
    if (p == nullptr || !p->inDocument || p->inPage) return 0;
    // Whatever was drawn on the DC before this call is wiped to white.
    std::fill(p->page.pixels.begin(), p->page.pixels.end(), 0xFFFFFFu);
    p->inPage = true;
    return 1;
}

int EndPage(HDC dc) {
    PrinterPage* p = pageOf(dc);
    if (p == nullptr || !p->inPage) return 0;
    // Cleared before the sink runs, so a sink that calls EndPage on the same DC gets 0 back
    // instead of entering itself again.
    p->inPage = false;
    p->sink(p->page, p->document);
    return 1;
}

int EndDoc(HDC dc) {
    PrinterPage* p = pageOf(dc);
    if (p == nullptr || !p->inDocument) return 0;
    if (p->inPage) EndPage(dc);
    p->inDocument = false;
    return 1;
}

int AbortDoc(HDC dc) {
    PrinterPage* p = pageOf(dc);
    if (p == nullptr || !p->inDocument) return 0;
    // The open page is dropped without reaching the sink; pages already ended have been delivered.
    p->inPage = false;
    p->inDocument = false;
    return 1;
}

}  // namespace kvui
