// klvmenuscheck: shipped menus on a display, until the shell opens them
// itself at start.
//
//     klvmenuscheck <program folder> <before.png> <after.png> [run milliseconds]
//
// Opens the window database (CONFIG.KLV) and the menu database (MENU.KLV) of
// the program folder, compiles the program store (B1MAIN.SRC) and reads the
// element-kind tables (A7TBL.DAT). Shows the main window (151), the menu
// window "任意作業面設定" and the strip "基本補正t" floating (its grip taken
// away), grabs the screen (before.png), prints the screen centres of the
// items "作業面YZ" and "直交" ("item N X Y"), then "ready", and passes the
// events of the menu windows to the menus for the run time, a refresh cycle
// after each. Then it grabs the screen again (after.png) and prints both
// items' states and rectangles ("state N S X Y W H"). The colour table
// "HYOCOL" is the test one (the check starts no materials).
// Status: 0; 2 usage; 3 a file does not open; 4 a window does not open; 5 no
// display; 6 the screen cannot be grabbed.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "cmdlang/programs.h"
#include "db/kindtables.h"
#include "forms/events.h"
#include "forms/install.h"
#include "forms/opening.h"
#include "forms/plainfigures.h"
#include "forms/pool.h"
#include "hlwa4/fileio.h"
#include "hlwa4/recordlayer.h"
#include "hlwad/stacks.h"
#include "kvtest/tablecolours.h"
#include "kvui/desktop.h"
#include "kvui/window.h"
#include "menus/menudb.h"
#include "menus/menuwin.h"
#include "menus/paint.h"
#include "menus/scripts.h"
#include "window/frames.h"
#include "window/gditext.h"

namespace {

namespace fs = std::filesystem;

struct Opened {
    std::string copy, work;
    int32_t master = 0, workFile = 0, database = 0;
    bool open(const fs::path& from, const std::string& stem)
    {
        std::error_code ec;
        const fs::path temp = fs::temp_directory_path(ec);
        const std::string pid = std::to_string(getpid());
        copy = (temp / (stem + pid + ".KLV")).string();
        work = (temp / (stem + pid + ".TMP")).string();
        fs::copy_file(from, copy, fs::copy_options::overwrite_existing, ec);
        return !ec && m_aicopn(copy.c_str(), "I", "INTO", &master) == 0 &&
               m_aicopn(work.c_str(), "OI", "TO", &workFile) == 0 && m_a4init(&database, master, workFile) == 0 &&
               m_a4open(0) == 0;
    }
    void close()
    {
        if (database) {
            m_a4svcb(database);
            m_a4clos("CANCEL", nullptr, 0, nullptr);
            m_a4term(database);
        }
        if (master) m_aiccls0(master);
        if (workFile) m_aiccls0(workFile);
        std::error_code ec;
        fs::remove(copy, ec);
        fs::remove(work, ec);
    }
};

int32_t find(const char* name)
{
    int32_t id = 0;
    bnFindCommand(name, -1, &id);
    return id;
}

int32_t itemOf(int32_t menu, const char* name)
{
    int32_t ids[1] = {}, count = 0, more = 0;
    bnFindItemsByName(menu, name, -1, ids, 1, &count, &more);
    if (more) bnFindItemsByName(0, "", 0, ids, 1, &count, &(more = 0));
    return count > 0 ? ids[0] : 0;
}

// The item's rectangle on the screen.
void screenRect(int32_t menu, int32_t item, int32_t* x, int32_t* y, int32_t* w, int32_t* h)
{
    int32_t window = 0;
    bnMenuWindowOf(menu, &window);
    kvui::Hwnd pane = nullptr;
    bxPaneHandle(window, 1, &pane);
    bnItemRect(menu, item, x, y, w, h);
    kvui::Point at{*x, *y};
    kvui::clientToScreen(pane, &at);
    *x = at.x;
    *y = at.y;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: klvmenuscheck <program folder> <before.png> <after.png> [run milliseconds]\n");
        return 2;
    }
    const fs::path folder = argv[1];
    const int run = argc > 4 ? std::atoi(argv[4]) : 3000;
    if (!kvui::desktop::start(argc, argv)) {
        std::fprintf(stderr, "klvmenuscheck: no display\n");
        return 5;
    }
    m_adinit();
    Opened config, menus;
    if (!config.open(folder / "CONFIG.KLV", "KLVMCHK") || !menus.open(folder / "MENU.KLV", "KLVMCHKM") ||
        actset((folder / "B1MAIN.SRC").string().c_str(), -1) != 0 ||
        a7ReadTypeTables((folder / "A7TBL.DAT").string().c_str(), -1) != 0) {
        std::fprintf(stderr, "klvmenuscheck: the program's files do not open\n");
        return 3;
    }
    bxSetWindowDatabase(config.database);
    bxUsePlainPictureRecords();
    myRegisterClasses(1, 0, "", kvui::SW_SHOWNORMAL, nullptr);
    myRegisterDockBarClass();
    bxInstallToolkitServices();
    ajwSetPalette(1, "HYOCOL", &kvtest::kTableColours[0][0], 16);
    bnInstallMenuControl();

    int status = 0;
    int32_t planes = 0, strip = 0, yz = 0, ortho = 0;
    if (bxOpenWindow(151) != 0 || bxhdsp(151) != 0) {
        std::fprintf(stderr, "klvmenuscheck: the main window does not open\n");
        status = 4;
    } else if (bnOpenMenuDb(menus.database) != 0) {
        std::fprintf(stderr, "klvmenuscheck: the menu database does not attach\n");
        status = 4;
    } else {
        planes = find("任意作業面設定");
        strip = find("基本補正t");
        yz = itemOf(planes, "作業面YZ");
        ortho = itemOf(strip, "直交");
        if (yz == 0 || ortho == 0) {
            std::fprintf(stderr, "klvmenuscheck: the shipped menus are not there\n");
            status = 4;
        }
    }
    if (status == 0) {
        int32_t x = 0, y = 0, w = 0, h = 0;
        bnMenuExtent(planes, &x, &y, &w, &h);
        bnSetWindowRect(planes, 200, 200, w, h);
        bnSetGripCode(strip, 0);
        bnSetWindowRect(strip, 500, 200, 0, 0);
        int32_t entry = 0;
        bnOpenMenuEntry(planes, 0, 0, &entry);
        bnOpenMenuEntry(strip, 0, 0, &entry);
        if (const int32_t r = bnRefreshCycle(); r != 0) {
            std::fprintf(stderr, "klvmenuscheck: the menus are not shown (%d)\n", r);
            status = 4;
        }
    }
    kvui::Hwnd main = nullptr;
    bxWindowHandle(151, &main);
    constexpr uintptr_t kSettleTimer = 0x4B5A, kEndTimer = 0x4B5B;
    auto waitTimer = [&](uintptr_t id, int ms, bool dispatch) {
        kvui::setTimer(main, id, static_cast<uint32_t>(ms), nullptr);
        for (;;) {
            int32_t n = 0, code = 0;
            bxWaitEvent(&n, &code);
            if (code == 18 && n == 151) break;
            if (code == 15 && n == 151) {
                status = 4;
                break;
            }
            if (dispatch && n != 0 && code > 0) {
                bnMenuEvent(&n, &code);
                bnRefreshCycle();
                bnFlushItemRepaints();
            }
        }
        kvui::killTimer(main, id);
    };
    if (status == 0) {
        waitTimer(kSettleTimer, 800, false);
        kvui::desktop::present();
        if (!kvui::desktop::screenshot(argv[2])) status = 6;
    }
    if (status == 0) {
        for (auto [menu, item] : {std::pair{planes, yz}, std::pair{strip, ortho}}) {
            int32_t x = 0, y = 0, w = 0, h = 0;
            screenRect(menu, item, &x, &y, &w, &h);
            std::printf("item %d %d %d\n", item, x + w / 2, y + h / 2);
        }
        std::printf("ready\n");
        std::fflush(stdout);
        waitTimer(kEndTimer, run, true);
        kvui::desktop::present();
        if (!kvui::desktop::screenshot(argv[3])) status = 6;
        for (auto [menu, item] : {std::pair{planes, yz}, std::pair{strip, ortho}}) {
            int32_t x = 0, y = 0, w = 0, h = 0;
            screenRect(menu, item, &x, &y, &w, &h);
            std::printf("state %d %d %d %d %d %d\n", item, bnClassWord1(item), x, y, w, h);
        }
        std::fflush(stdout);
    }
    bnCloseMenuDb();
    bxCloseWindow(151);
    bxSetWindowDatabase(0);
    menus.close();
    config.close();
    kvui::desktop::stop();
    return status;
}
