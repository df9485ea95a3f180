// klvwindowscheck: the toolkit's shipped windows on a display, until the
// shell opens them itself at start.
//
//     klvwindowscheck <program folder> <screen.png> [settle milliseconds] [--pad]
//
// Opens the window database (CONFIG.KLV) and the message catalogue
// (MESSAGE.KLV) of the program folder, shows the main window (151) with its
// status line (152) and the guidance window (31) showing the catalogue text
// of guidance 316, grabs the screen once they have been up for the settle
// time, prints where the windows lie ("window N X Y W H", screen coordinates
// of their contents) and ends. The colour table "HYOCOL" is the test one
// (the check starts no materials); the pictures are read as plain records.
// With --pad it also shows a table dialog (sub-window 45) whose number cell
// is keyed in through the numeric pad: once the pad is up it prints where its
// pane lies ("pad X Y") and "ready", waits for the clicks, writes the result into the cell,
// and prints "result TEXT" and "cell X Y W H" (screen) before the grab.
// Status: 0; 2 usage; 3 a file does not open; 4 a window does not open; 5 no
// display; 6 the screen cannot be grabbed.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "forms/cells.h"
#include "forms/defining.h"
#include "forms/events.h"
#include "forms/guidance.h"
#include "forms/keyin.h"
#include "forms/services.h"
#include "forms/install.h"
#include "forms/messages.h"
#include "forms/opening.h"
#include "forms/plainfigures.h"
#include "forms/pool.h"
#include "hlwa4/fileio.h"
#include "hlwa4/recordlayer.h"
#include "hlwad/stacks.h"
#include "kvtest/tablecolours.h"
#include "kvui/desktop.h"
#include "kvui/window.h"
#include "window/events.h"
#include "window/frames.h"
#include "window/gditext.h"

namespace {

namespace fs = std::filesystem;

void report(int32_t n) {
    kvui::Hwnd frame = nullptr;
    bxWindowHandle(n, &frame);
    kvui::Rect client;
    kvui::getClientRect(frame, &client);
    kvui::Point at{0, 0};
    kvui::clientToScreen(frame, &at);
    std::printf("window %d %d %d %d %d\n", n, at.x, at.y, client.width(), client.height());
}

constexpr int32_t kTable = 45;

// The pad's wait: tells where the pad is before the first wait.
void padWait(int32_t* n, int32_t* code, double*) {
    static bool told = false;
    if (!told) {
        kvui::Hwnd pane = nullptr;
        bxPaneHandle(60, 1, &pane);
        kvui::Point at{0, 0};
        kvui::clientToScreen(pane, &at);
        std::printf("pad %d %d\n", at.x, at.y);
        std::printf("ready\n");
        std::fflush(stdout);
        told = true;
    }
    bxWaitEventCore(0, n, code);
}

// A table dialog with a number cell "7", keyed in through the pad.
int keyInThroughThePad() {
    if (bxDefineWindow(kTable, 200, 200, 240, 60) != 0 || bxSetWindowStyle(kTable, 3, 0, 1, 0, 0) != 0 ||
        bxDefinePane(kTable, 1, 1, 0, 0, 240, 60) != 0 ||
        bxDefineField(kTable, 1, 1, 10, 10, 200, 24, 1, 2, 0, 0, 100, 24, 1) != 0 ||
        bxSetFieldTextOffset(kTable, 1, 1, 6, 4) != 0 || bxhdsp(kTable) != 0)
        return 4;
    bxCellText(kTable, 1, 1, 1, 1, 0, "7", 1, 1);
    FormsServices services = bxFormsServices();
    services.readWinClick = padWait;
    bxSetFormsServices(&services);
    char text[24] = {};
    int32_t length = 0, n = 0, code = 0;
    if (bxKeyNumberInCell(1, kTable, 1, 1, 1, 1, "7", 1, text, 23, &length, &n, &code) != 0) return 4;
    bxCellText(kTable, 1, 1, 1, 1, 0, text, length, 1);
    std::printf("result %.*s\n", length, text);
    kvui::Hwnd canvas = nullptr;
    int32_t l = 0, t = 0, r = 0, b = 0;
    bxCellRectChecked(kTable, 1, 1, 1, 1, &canvas, &l, &t, &r, &b, nullptr);
    kvui::Point at{l, t};
    kvui::clientToScreen(canvas, &at);
    std::printf("cell %d %d %d %d\n", at.x, at.y, r - l, b - t);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: klvwindowscheck <program folder> <screen.png> [settle milliseconds]\n");
        return 2;
    }
    const fs::path folder = argv[1];
    const std::string shot = argv[2];
    const int settle = argc > 3 ? std::atoi(argv[3]) : 1200;
    const bool pad = argc > 4 && std::string(argv[4]) == "--pad";
    if (!kvui::desktop::start(argc, argv)) {
        std::fprintf(stderr, "klvwindowscheck: no display\n");
        return 5;
    }
    m_adinit();
    std::error_code ec;
    const fs::path temp = fs::temp_directory_path(ec);
    const std::string pid = std::to_string(getpid());
    const std::string configCopy = (temp / ("KLVCHECK" + pid + ".KLV")).string();
    const std::string configWork = (temp / ("KLVCHECK" + pid + ".TMP")).string();
    fs::copy_file(folder / "CONFIG.KLV", configCopy, fs::copy_options::overwrite_existing, ec);
    int32_t master = 0, work = 0, database = 0;
    if (ec || m_aicopn(configCopy.c_str(), "I", "INTO", &master) != 0 ||
        m_aicopn(configWork.c_str(), "OI", "TO", &work) != 0 || m_a4init(&database, master, work) != 0 ||
        m_a4open(0) != 0) {
        std::fprintf(stderr, "klvwindowscheck: the window database does not open\n");
        return 3;
    }
    const std::string catalogue = (folder / "MESSAGE.KLV").string();
    const std::string catalogueWork = (temp / ("KLVCHECKMSG" + pid + ".TMP")).string();
    azmSetFiles(catalogue.c_str(), 0, catalogueWork.c_str(), 0);
    if (azmOpen() != 0) {
        std::fprintf(stderr, "klvwindowscheck: the message catalogue does not open\n");
        return 3;
    }
    bxSetWindowDatabase(database);
    bxUsePlainPictureRecords();
    myRegisterClasses(1, 0, "", kvui::SW_SHOWNORMAL, nullptr);
    myRegisterDockBarClass();
    bxInstallToolkitServices();
    ajwSetPalette(1, "HYOCOL", &kvtest::kTableColours[0][0], 16);

    int status = 0;
    if (bxOpenWindow(151) != 0 || bxhdsp(151) != 0 || bxOpenWindow(152) != 0 || bxhdsp(152) != 0) status = 4;
    if (status == 0) {
        ajwStatusText(0, 0, "Kelvane", -1);
        azmGuideWindowShow();
        azmGuideSetShow(316);
        if (pad) status = keyInThroughThePad();
        kvui::Hwnd main = nullptr;
        bxWindowHandle(151, &main);
        constexpr uintptr_t kShotTimer = 0x4B59;
        kvui::setTimer(main, kShotTimer, static_cast<uint32_t>(settle), nullptr);
        for (;;) {
            kvui::Hwnd window = nullptr;
            int32_t code = 0;
            myEventWait(&window, &code);
            if (code == 18 && window == main) break;
            if (code == 15 && window == main) {
                status = 4;
                break;
            }
        }
        kvui::killTimer(main, kShotTimer);
        kvui::desktop::present();
        if (!kvui::desktop::screenshot(shot)) status = 6;
        for (int32_t n : {151, 152, 31}) report(n);
        std::fflush(stdout);
    }
    bxCloseWindow(kTable);
    bxCloseWindow(31);
    bxCloseWindow(152);
    bxCloseWindow(151);
    bxSetWindowDatabase(0);
    azmClose("CANCEL");
    m_a4svcb(database);
    m_a4clos("CANCEL", nullptr, 0, nullptr);
    m_a4term(database);
    m_aiccls0(master);
    m_aiccls0(work);
    fs::remove(configCopy, ec);
    fs::remove(configWork, ec);
    kvui::desktop::stop();
    return status;
}
