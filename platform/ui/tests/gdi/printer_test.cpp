// Page devices: the paper's metrics, a page drawn and handed on at EndPage,
// nothing handed on by AbortDoc, the document steps out of order refused.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kvui/gdi.h"
#include "kvui/printer.h"

namespace printer_test {

using namespace kvui;

struct Kept {
    std::vector<Surface> pages;
    std::vector<std::string> names;
    PageSink sink() {
        return [this](const Surface& page, const std::string& name) {
            pages.push_back(page);
            names.push_back(name);
        };
    }
};

TEST(PageDevice, AnswersThePapersMetrics) {
    Kept kept;
    struct Case {
        int w, h, dpi, xres, yres;
    };
    // A3 landscape at 300 dpi: 420 / 25.4 x 300 = 4960.6, 297 / 25.4 x 300 = 3507.9.
    for (const Case& c : {Case{420, 297, 300, 4960, 3507}, Case{210, 297, 150, 1240, 1753}}) {
        HDC dc = CreatePrinterDC(c.w, c.h, c.dpi, kept.sink());
        ASSERT_NE(dc, nullptr);
        EXPECT_EQ(GetDeviceCaps(dc, HORZSIZE), c.w);
        EXPECT_EQ(GetDeviceCaps(dc, VERTSIZE), c.h);
        EXPECT_EQ(GetDeviceCaps(dc, HORZRES), c.xres);
        EXPECT_EQ(GetDeviceCaps(dc, VERTRES), c.yres);
        EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSX), c.dpi);
        EXPECT_EQ(GetDeviceCaps(dc, TECHNOLOGY), DT_RASPRINTER);
        EXPECT_EQ(DeleteDC(dc), 1);
    }
    // A0 at 2400 dpi is far above 2^28 pixels; no sink or no paper is no device.
    EXPECT_EQ(CreatePrinterDC(841, 1189, 2400, kept.sink()), nullptr);
    EXPECT_EQ(CreatePrinterDC(420, 297, 300, nullptr), nullptr);
    EXPECT_EQ(CreatePrinterDC(0, 297, 300, kept.sink()), nullptr);
}

TEST(PageDevice, APageGoesToTheSinkAtEndPageAndNotAfterAnAbort) {
    Kept kept;
    HDC dc = CreatePrinterDC(10, 10, 254, kept.sink());  // 100 x 100 pixels
    ASSERT_NE(dc, nullptr);
    EXPECT_EQ(StartPage(dc), 0);  // outside a document
    DOCINFOA info;
    info.lpszDocName = "plan";
    EXPECT_GT(StartDocA(dc, &info), 0);
    EXPECT_EQ(StartDocA(dc, &info), 0);  // already in one
    EXPECT_EQ(EndPage(dc), 0);           // outside a page
    ASSERT_GT(StartPage(dc), 0);
    SetPixel(dc, 3, 4, RGB(255, 0, 0));
    EXPECT_EQ(kept.pages.size(), 0u);
    ASSERT_GT(EndPage(dc), 0);
    ASSERT_EQ(kept.pages.size(), 1u);
    EXPECT_EQ(kept.names[0], "plan");
    EXPECT_EQ(kept.pages[0].width, 100);
    EXPECT_EQ(kept.pages[0].at(3, 4), 0xFF0000u);
    EXPECT_EQ(kept.pages[0].at(4, 4), 0xFFFFFFu);
    // The next page starts white again.
    ASSERT_GT(StartPage(dc), 0);
    EXPECT_EQ(GetPixel(dc, 3, 4), RGB(255, 255, 255));
    SetPixel(dc, 5, 5, RGB(0, 0, 255));
    EXPECT_GT(AbortDoc(dc), 0);
    EXPECT_EQ(kept.pages.size(), 1u);
    EXPECT_EQ(EndDoc(dc), 0);  // the document is over
    // A plain DC is no page device.
    HDC plain = CreateCompatibleDC(nullptr);
    EXPECT_EQ(StartDocA(plain, &info), 0);
    DeleteDC(plain);
    DeleteDC(dc);
}

}  // namespace printer_test
