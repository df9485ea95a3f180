// The File menu's PDF and print commands: the current view window, its
// settings panel (sub-window 166), the save dialog or the page device, the
// job, and the finished page handed to the print spooler.
#include "output/printcmd.h"

#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "forms/cells.h"
#include "forms/defining.h"
#include "forms/events.h"
#include "forms/lists.h"
#include "forms/messages.h"
#include "forms/opening.h"
#include "input/driver.h"
#include "input/feedback.h"
#include "kvsys/printing.h"
#include "kvui/printer.h"
#include "output/jobfolder.h"
#include "output/printjob.h"
#include "output/printpage.h"
#include "output/printsettings.h"
#include "kvsys/debugout.h"
#include "shell/config.h"
#include "shell/script.h"
#include "shell/dialogs.h"
#include "view/paperframe.h"
#include "view/table.h"
#include "view/transform.h"
#include "db/coordsys.h"
#include "window/controls.h"
#include "window/events.h"
#include "window/modal.h"

namespace kv::output {
namespace {

// Runs the PDF and print commands from the choice of window to the finished output. Both first
// settle the window and rectangle, then show the settings panel, which changes the shared print
// settings only on OK. The PDF command asks for a file, sets its path and lets brPrintArea draw
// without a device. The print command draws on a printer device, catches the page and hands it to
// the spooler from a temporary job folder. Events, rectangle picking and a look at the finished
// page go through replaceable hooks.
constexpr int32_t kPanel = 166;
constexpr const char* kDpi[] = {"150", "300", "600"};
constexpr int32_t kDpiValues[] = {150, 300, 600};
constexpr const char* kColours[] = {"カラー", "白黒", "グレー"};

PrintCommandHooks defaultHooks()
{
    PrintCommandHooks h;
    h.event = [](int32_t* window, int32_t* code) {
        double point[3] = {};
        // A failed read becomes 999, the code that ends the panel's loop; otherwise a lasting
        // failure would keep it spinning.
        if (aqPoint(window, code, point) != 0) *code = 999;
    };
    h.pickRectangle = [](int32_t window, int32_t* rect) {
        // Two clicks in the window, a rectangle on the screen following the
        // cursor from the first: its corners in the window's pixels.
        int32_t corner[4] = {};
        struct Band {
            // The destructor takes the rubber band off the screen on each way out, cancelled picks
            // included.
            ~Band() { aqSetRubberBand(0, nullptr, 0); }
        } band;
        for (int k = 0; k < 2; ++k) {
            int32_t source = 0, code = 0;
            double point[3] = {};
            for (;;) {
                // A right click, the end code or a failed read gives up the whole pick, even after
                // the first corner.
                if (aqPoint(&source, &code, point) != 0 || code == 999 || code == kEvRightDown) return false;
                // A point of a view window (source -1) lies in the current one.
                if (code != kEvLeftDown || source != -1) continue;
                double v[3] = {};
                // A point that cannot be brought into the view is ignored, and the same corner is
                // waited for again.
                if (awModelToView(a7CurrentCoordSystem(), point, 1, window, v) != 0) continue;
                // The first click fills corner[0] and corner[1], the second corner[2] and
                // corner[3].
                awViewToPixels(window, v, 1, &corner[2 * k]);
                if (k == 0) aqSetRubberBand(3, point, 1);
                break;
            }
        }
        // The corners may be clicked in any order: (300, 80) and then (100, 200) give left 100,
        // top 80, width 200, height 120. Two clicks on one row or column enclose nothing and count
        // as no rectangle.
        rect[0] = std::min(corner[0], corner[2]);
        rect[1] = std::min(corner[1], corner[3]);
        rect[2] = std::abs(corner[2] - corner[0]);
        rect[3] = std::abs(corner[3] - corner[1]);
        return rect[2] > 0 && rect[3] > 0;
    };
    return h;
}

kvui::Hwnd control(int32_t p, int32_t f)
{
    kvui::Hwnd h = nullptr;
    bxControlHandle(kPanel, p, f, &h);
    return h;
}

// Indexes 0-10 are A0 to A10 and 11-21 are B0 to B10, so 13 gives B2.
std::string paperName(int32_t i) { return i <= 10 ? "A" + std::to_string(i) : "B" + std::to_string(i - 11); }

void setKey(const char* key, int32_t value)
{
    const std::string v = std::to_string(value);
    b1SetConfigValue(key, static_cast<int32_t>(std::strlen(key)), v.c_str(), static_cast<int32_t>(v.size()));
}

// The window and the rectangle of it the job prints; false (message shown
// for no window) when there is none.
bool target(int32_t argument, int32_t* window, int32_t* rect)
{
    int32_t w = 0;
    awGetCurWin(&w);
    // Window numbers start at 1 while the frame table starts at 0, so the test for w <= 0 must
    // come before the lookup.
    if (w <= 0 || kv::view::slotOf(w) < 0 || kv::view::table().frameWnd[static_cast<size_t>(w - 1)] == nullptr) {
        if (b1Trace()) kvsys::debugOutput("message brPdfCommand 10144 0\n");
        azmShowError("brPdfCommand", 10144, 0);
        return false;
    }
    *window = w;
    // The window is already stored at this point, which lets the callers tell an abandoned pick
    // (window set, result 0) from having no window (window 0, result 1).
    if (argument == 1) return printCommandHooks().pickRectangle(w, rect);
    rect[0] = rect[1] = 0;
    rect[2] = kv::view::clientWidth(w);
    rect[3] = kv::view::clientHeight(w);
    return rect[2] > 0 && rect[3] > 0;
}

}  // namespace

PrintCommandHooks& printCommandHooks()
{
    // Built on first use and returned by reference, so a hook assigned by a caller stays in force
    // until resetPrintCommandHooks.
    static PrintCommandHooks h = defaultHooks();
    return h;
}

void resetPrintCommandHooks() { printCommandHooks() = defaultHooks(); }

// Shows the panel and runs its own event loop until it is confirmed or dismissed. Returns true
// only for OK; otherwise the settings and choice keep their values. With print false the printer
// list stays empty and disabled, and choice->destination is not changed.
bool brPrintPanel(bool print, PrintChoice* choice)
{
    BrPrintSettings& s = *brPrintSettings();
    // The panel opens over the middle of the screen, not over the menu bar.
    if (bxLoadWindowDef(kPanel) != 0 || bxCentreWindow(kPanel) != 0 || bxOpenWindow(kPanel) != 0) {
        bxCloseWindow(kPanel);
        return false;
    }
    bxCellTextBoxed(kPanel, 1, 1, 1, 1, 0, "  OK  ", 6, 1, 3, 4, 0);
    bxCellTextBoxed(kPanel, 1, 1, 1, 2, 0, "キャンセル", 10, 1, 3, 4, 0);
    const char* labels[] = {"プリンタ", "用紙", "向き", "解像度(dpi)", "色", "用紙の色"};
    for (int32_t r = 0; r < 6; ++r)
        bxCellTextBoxed(kPanel, 2, 1, r + 1, 1, 0, labels[r], static_cast<int32_t>(std::strlen(labels[r])), 1, 1, 4, 0);

    kvui::Hwnd printer = control(3, 1), paper = control(3, 2), portrait = control(3, 3), landscape = control(3, 4),
               dpi = control(3, 5), colour = control(3, 6), white = control(3, 7);
    std::vector<std::string> names;
    myComboClear(printer);
    if (print) {
        names = kvsys::printerDestinations().names;
        for (const std::string& n : names) {
            int32_t at = 0;
            myComboAdd(printer, n.c_str(), &at);
        }
        // If the remembered printer is no longer listed, the first one is selected; -1 leaves no
        // selection when there are none.
        int32_t at = 0;
        for (size_t i = 0; i < names.size(); ++i)
            if (names[i] == choice->destination) at = static_cast<int32_t>(i);
        myComboSetSel(printer, names.empty() ? -1 : at);
    }
    myEnableWindow(printer, print && !names.empty() ? 1 : 0);
    myComboClear(paper);
    // Entries are added in index order, because the list position itself is what gets stored as
    // brPaperIndex. The colour list depends on its order in the same way.
    for (int32_t i = 0; i < 22; ++i) {
        int32_t at = 0;
        myComboAdd(paper, paperName(i).c_str(), &at);
    }
    myComboSetSel(paper, s.brPaperIndex);
    mySetWindowText(portrait, "縦");
    mySetWindowText(landscape, "横");
    myButtonSetCheck(portrait, s.brPaperOrientation == 1 ? 1 : 0);
    myButtonSetCheck(landscape, s.brPaperOrientation == 2 ? 1 : 0);
    myComboClear(dpi);
    // A stored resolution that is not in the list falls back to entry 1, 300 dpi.
    int32_t dpiAt = 1;
    for (int32_t i = 0; i < 3; ++i) {
        int32_t at = 0;
        myComboAdd(dpi, kDpi[i], &at);
        if (kDpiValues[i] == s.brPdfDpi) dpiAt = i;
    }
    myComboSetSel(dpi, dpiAt);
    myComboClear(colour);
    for (const char* c : kColours) {
        int32_t at = 0;
        myComboAdd(colour, c, &at);
    }
    myComboSetSel(colour, s.brColourMode);
    mySetWindowText(white, "白い用紙");
    myButtonSetCheck(white, s.brWhitePaper != 0 ? 1 : 0);
    if (bxhdsp(kPanel) != 0) {
        bxCloseWindow(kPanel);
        return false;
    }

    bool ok = false;
    for (;;) {
        int32_t source = 0, code = -1;
        printCommandHooks().event(&source, &code);
        bxEscapeAsCancel(source, &code);
        // Tested before the source window is compared, so the end code closes the panel wherever
        // it comes from.
        if (code == 999) break;
        if (code == kEvNone || code == kEvMouseMove || source != kPanel) continue;
        if (code == kEvClose || code == kEvRightDown) break;
        int32_t value = 0;
        if (code == kEvKey || code == kEvControlKey) bxEventValue(&value);
        // Enter can arrive as an event of its own or as a key event carrying its value; both
        // confirm the panel.
        if (code == kEvEnter || ((code == kEvKey || code == kEvControlKey) && value == kKeyEnter)) {
            ok = true;
            break;
        }
        if (code == kEvLeftDown) {
            int32_t n = 0, p = 0, f = 0, row = 0, column = 0;
            bxEventCell(&n, &p, &f, &row, &column);
            // Only the two button cells of part 1 end the loop: column 1 is OK, column 2 cancel.
            // Clicks elsewhere leave it running.
            if (n == kPanel && p == 1 && f == 1 && (column == 1 || column == 2)) {
                ok = column == 1;
                break;
            }
        }
    }
    if (ok) {
        int32_t at = -1;
        // Each list is read back only if the call succeeds and the position is in range, so a list
        // without a selection leaves the old setting alone.
        if (myComboGetSel(paper, &at) == 0 && at >= 0 && at < 22) s.brPaperIndex = at;
        int32_t checked = 0;
        myButtonGetCheck(portrait, &checked);
        // Only the portrait button is read; anything else is stored as landscape, 2.
        s.brPaperOrientation = checked != 0 ? 1 : 2;
        if (myComboGetSel(dpi, &at) == 0 && at >= 0 && at < 3) s.brPdfDpi = kDpiValues[at];
        if (myComboGetSel(colour, &at) == 0 && at >= 0 && at < 3) s.brColourMode = at;
        myButtonGetCheck(white, &checked);
        s.brWhitePaper = checked != 0 ? 1 : 0;
        // names was filled in the same order as the list, so the position finds the printer's
        // name.
        if (print && myComboGetSel(printer, &at) == 0 && at >= 0 && at < static_cast<int32_t>(names.size()))
            choice->destination = names[static_cast<size_t>(at)];
        // The values are stored as they now stand, including those a failed read left unchanged.
        setKey("PDFPAPER", s.brPaperIndex);
        setKey("PDFORIENT", s.brPaperOrientation);
        setKey("PDFDPI", s.brPdfDpi);
        setKey("PRINTCOLOR", s.brColourMode);
        setKey("PRINTWHITE", s.brWhitePaper);
    }
    bxCloseWindow(kPanel);
    return ok;
}

// Draws the window's rectangle on one page and spools it. Returns 0 when the page was sent or the
// job was cancelled, 1 on failure.
int32_t brPrintWindow(int32_t window, const int32_t* rect, const std::string& destination)
{
    const BrPrintSettings& s = *brPrintSettings();
    double size[2] = {0, 0};
    if (brPaperSize(s.brPaperIndex, s.brPaperOrientation, size) != 0) return 1;
    // brPaperSize puts the height first and the width second. The cast drops any fraction of a
    // millimetre.
    const auto widthMm = static_cast<int32_t>(size[1]), heightMm = static_cast<int32_t>(size[0]);
    std::optional<kvui::Surface> page;
    // The callback copies the page into a local variable that it holds by reference, so the device
    // must be deleted before this function returns.
    kvui::HDC dc = kvui::CreatePrinterDC(widthMm, heightMm, s.brPdfDpi,
                                         [&page](const kvui::Surface& p, const std::string&) { page = p; });
    if (!dc) {
        printJobHooks().message("印刷イメージ領域を獲得できません。印刷に失敗しました。st = 3");
        return 1;
    }
    const int32_t r = brPrintArea(window, dc, rect);
    // The device is released whatever the result, and page is examined only afterwards.
    kvui::DeleteDC(dc);
    // A cancel, or a job that found no window slot (message 10035 shown),
    // leaves no page and nothing more to report.
    if (r == 10 || (r == 0 && !page)) return 0;
    if (r != 0) return 1;
    if (printCommandHooks().pageSeen) printCommandHooks().pageSeen(*page);
    // The page goes to the spooler from a job folder of its own.
    std::string tmp = printConfigValue("TEMPORARY");
    std::error_code ec;
    // With no folder configured the system's temporary one is used. The error_code form reports
    // failure without throwing.
    if (tmp.empty()) tmp = std::filesystem::temp_directory_path(ec).string();
    // The object stays alive until the function returns, so its path is still in use by a living
    // owner while brPrintPage works.
    JobFolder folder(tmp);
    if (!folder.ok()) {
        printJobHooks().message("印刷でエラー。印刷に失敗しました。st = 9");
        return 1;
    }
    const PrintPageResult sent =
        brPrintPage(*page, s.brPaperIndex, widthMm, heightMm, destination, printDocName(), folder.path());
    // Status 5 has its own message with the spooler's error text; other failures share one, with
    // the exit code added when it is not zero.
    if (sent.status == 5) {
        printJobHooks().message("印刷エラー(StartDoc)。印刷に失敗しました。st = 5\n" + sent.error);
        return 1;
    }
    if (sent.status != 0) {
        std::string text = "印刷でエラー。印刷に失敗しました。st = 9";
        if (sent.exitCode != 0) text += "\n(LastError:" + std::to_string(sent.exitCode) + ")";
        printJobHooks().message(text);
        return 1;
    }
    return 0;
}

}  // namespace kv::output

using namespace kv::output;

namespace {
PrintChoice gChoice;  // the printer chosen last, for the session
}

extern "C" {

// Returns 1 when there is no window or brPrintArea returns 1. Leaving the pick, the panel or the
// file dialog gives 0, as does any other result of the job.
int32_t brPdfCommand(int32_t argument)
{
    int32_t window = 0, rect[4] = {};
    if (!target(argument, &window, rect)) return window == 0 ? 1 : 0;
    if (!brPrintPanel(false, &gChoice)) return 0;
    std::string folder = printConfigValue("PDFFILE");
    std::error_code ec;
    // The remembered folder is created again if it has gone, before the dialog is pointed at it.
    // An error is not fatal and lands in ec.
    if (!folder.empty()) std::filesystem::create_directories(folder, ec);
    const std::string initial = printDocName() + ".pdf";
    char chosen[1024] = {};
    int32_t length = 0;
    // One byte less than the buffer is offered, so the zero-filled array keeps its terminator. A
    // length of 0 is treated like a cancel.
    if (saveFileDialogDefault(29, 0, folder.empty() ? nullptr : folder.c_str(), initial.c_str(), chosen,
                              sizeof chosen - 1, &length) != 0 ||
        length <= 0)
        return 0;
    const std::string path(chosen, static_cast<size_t>(length));
    // The path has to be set before brPrintArea, which gets no device here and so no other word of
    // the file from this function.
    brSetPdfPath(path.c_str());
    const int32_t r = brPrintArea(window, nullptr, rect);
    // The folder of the file is offered next time.
    const std::string parent = std::filesystem::absolute(path, ec).parent_path().string() + "/";
    b1SetConfigValue("PDFFILE", 7, parent.c_str(), static_cast<int32_t>(parent.size()));
    return r == 1 ? 1 : 0;
}

int32_t brPrintCommand(int32_t argument)
{
    int32_t window = 0, rect[4] = {};
    if (!target(argument, &window, rect)) return window == 0 ? 1 : 0;
    // The default printer is filled in only while nothing has been chosen; after that the
    // session's choice is offered again.
    if (gChoice.destination.empty()) gChoice.destination = kvsys::printerDestinations().defaultName;
    if (!brPrintPanel(true, &gChoice)) return 0;
    return kv::output::brPrintWindow(window, rect, gChoice.destination);
}

}  // extern "C"
