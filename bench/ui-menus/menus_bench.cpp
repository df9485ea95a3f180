// The menus on the headless window system: a refresh cycle with 50 open menu
// windows of 40 items (each repainted, and with nothing to do), 100,000 name
// lookups in the command registry, and painting a strip of 30 bitmap buttons.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "db/figurewrite.h"
#include "db/kindtables.h"
#include "forms/fonts.h"
#include "forms/install.h"
#include "forms/opening.h"
#include "forms/pool.h"
#include "hlwa4/record.h"
#include "hlwa4/recordlayer.h"
#include "hlwad/stacks.h"
#include "kvtest/scratchdb.h"
#include "kvtest/tablecolours.h"
#include "kvui/headless.h"
#include "menus/menudb.h"
#include "menus/menuwin.h"
#include "menus/paint.h"
#include "menus/services.h"
#include "menus/source.h"
#include "window/frames.h"
#include "window/gditext.h"
#include "window/tables.h"

namespace {

// A headless window system, a scratch window database, the toolkit, and a
// scratch menu database attached as the menu database.
struct Menus {
    // Members are destroyed after the destructor body, so the scratch databases still exist while
    // ~Menus closes and detaches them.
    kvtest::ScratchDatabases dbs;
    Menus()
    {
        m_adinit();
        kvui::headless::reset();
        myResetTables();
        myResetMainRefs();
        bxResetWindowPool();
        bxResetFonts();
        bxSetWindowDatabase(dbs.open("window").id);
        {
            // Sub-window numbers 1-500 free, as the shipped database has them.
            BxWindowDbScope scope;
            // The roots have to exist before the directory is read from them two lines down. The
            // scope ends with this block, before the classes and services are set up.
            bxEnsureWindowRoots();
            const std::vector<int32_t> none(kBxWindows, 0);
            m_a4pdn(bxWindowRoots().directory, 1, kBxWindows, none.data());
        }
        myRegisterClasses(1, 0, "", kvui::SW_SHOWNORMAL, nullptr);
        bxInstallToolkitServices();
        ajwSetPalette(1, "HYOCOL", &kvtest::kTableColours[0][0], 16);
        bxDefineFont(1, "12ＭＳ ゴシック", 15);
        bnSetMenusServices(nullptr);
        bnResetMenuState();
        bnOpenMenuDb(dbs.open("menu").id);
        a7ReadTypeTables(KV_KIND_TABLES, -1);
    }
    ~Menus()
    {
        // Undoes the constructor's attachments: the menu database is closed before the menu state
        // is reset, and the window database is detached before its pool is emptied.
        bnCloseMenuDb();
        bnResetMenuState();
        bxResetFonts();
        bxSetWindowDatabase(0);
        bxResetWindowPool();
        kvui::headless::reset();
    }
    // Registers the name and hands back the id that the other calls take as the menu's handle. The
    // 6 is the byte length of HYOCOL, the palette the constructor has set, so the two names must
    // stay alike.
    static int32_t menu(const std::string& name, int32_t kind)
    {
        int32_t id = 0;
        bnRegisterName(name.data(), static_cast<int32_t>(name.size()), &id);
        bnSetKind(id, kind);
        bnSetPaletteName(id, "HYOCOL", 6);
        return id;
    }
    static int32_t item(int32_t page, const std::string& name)
    {
        int32_t id = 0;
        bnAddNamedItem(page, name.data(), static_cast<int32_t>(name.size()), &id);
        return id;
    }
};

// A bitmap element of one colour, made as the builder makes picture faces.
std::vector<double> bitmap(int32_t width, int32_t height, uint32_t rgb)
{
    // Writes the picture as text: one line naming the colour of the letter a in decimal, then a
    // line of a's for each pixel row. 0x050709 gives "colour a 5 7 9". The red part is shifted but
    // not masked, so rgb must stay within 24 bits.
    std::string map = "colour a " + std::to_string(rgb >> 16) + " " + std::to_string((rgb >> 8) & 0xff) + " " +
                      std::to_string(rgb & 0xff) + "\n";
    for (int32_t y = 0; y < height; ++y) map += std::string(static_cast<size_t>(width), 'a') + "\n";
    std::vector<double> element;
    std::string error;
    bnPictureElement(map, &element, &error);
    return element;
}

// 50 menus of 40 text items, all open and shown.
void openFifty()
{
    for (int32_t k = 0; k < 50; ++k) {
        const int32_t m = Menus::menu("MENU" + std::to_string(k), 1);
        bnSetWindowRect(m, 20 * k, 10, 100, 800);
        int32_t page = 0;
        bnAddPage(m, 1, &page);
        for (int32_t i = 0; i < 40; ++i) {
            const std::string name = "ITEM" + std::to_string(i);
            const int32_t it = Menus::item(page, name);
            // 40 items at a pitch of 20 fill the window's height of 800 exactly, and each is as
            // wide as the window, 100.
            bnPutGeometry(1, it, 0, 20 * i, 100, 20);
            int32_t face = 0;
            // The item's text serves as its face here: the call fills face, and the link below
            // ties that face to the item.
            bncdpr(name.data(), static_cast<int32_t>(name.size()), 0, 0, &face);
            bnLinkItem(it, 0, face);
        }
        int32_t entry = 0;
        bnOpenMenuEntry(m, 0, 0, &entry);
    }
    // One cycle runs before any timing, so fiftyShown can look for the windows and the idle
    // benchmark doesn't measure the first showing.
    bnRefreshCycle();
}

// Entries are numbered from 1. One that is missing, or that has no window yet, fails the check, so
// a benchmark doesn't time menus that aren't on screen.
bool fiftyShown()
{
    for (int32_t i = 1; i <= 50; ++i)
        if (!bnMenuWindowEntry(i) || bnMenuWindowEntry(i)->window == 0) return false;
    return true;
}

void RefreshCycleRepaintingFiftyWindows(benchmark::State& state)
{
    Menus menus;
    openFifty();
    // No return is needed: after an error raised ahead of it, the benchmark loop runs zero passes.
    if (!fiftyShown()) state.SkipWithError("the menus are not shown");
    for (auto _ : state) {
        // The flag is set again before each cycle, on all the windows; without it the later passes
        // would measure the idle case of the next benchmark.
        for (int32_t i = 1; i <= bnMenuWindowCount(); ++i) bnMenuWindowEntry(i)->flags |= kMenuPageChanged;
        benchmark::DoNotOptimize(bnRefreshCycle());
    }
    // 50 windows of 40 items make 2000 items a pass; kIsRate divides the total by the elapsed
    // time.
    state.counters["items/s"] = benchmark::Counter(2000.0 * static_cast<double>(state.iterations()),
                                                   benchmark::Counter::kIsRate);
}
BENCHMARK(RefreshCycleRepaintingFiftyWindows)->Unit(benchmark::kMillisecond);

void RefreshCycleWithNothingToDo(benchmark::State& state)
{
    Menus menus;
    openFifty();
    if (!fiftyShown()) state.SkipWithError("the menus are not shown");
    for (auto _ : state) benchmark::DoNotOptimize(bnRefreshCycle());
}
BENCHMARK(RefreshCycleWithNothingToDo)->Unit(benchmark::kMicrosecond);

void HundredThousandNameLookups(benchmark::State& state)
{
    Menus menus;
    std::vector<std::string> names;
    for (int32_t k = 0; k < 2000; ++k) {
        // Names sharing their first 12 bytes in pairs, as long command names do.
        char key[16];
        // Three letters, four digits and five letters make 12 bytes, which with the terminator fit
        // key. Dividing k by 2 gives neighbours the same stem: k = 0 and 1 become CMD0000NAMEXA
        // and CMD0000NAMEXB, told apart by byte 13 alone.
        std::snprintf(key, sizeof key, "CMD%04dNAMEX", k / 2);
        names.push_back(std::string(key) + (k % 2 ? "B" : "A"));
        int32_t id = 0;
        bnRegisterName(names.back().data(), static_cast<int32_t>(names.back().size()), &id);
    }
    int64_t found = 0;
    for (auto _ : state) {
        for (int32_t n = 0; n < 100000; ++n) {
            // The 2000 names are taken in turn, so a pass goes through the whole list 50 times.
            const std::string& name = names[static_cast<size_t>(n) % names.size()];
            // Cleared for each lookup, so an id left by the previous hit can't be counted for a
            // miss.
            int32_t id = 0;
            bnFindCommand(name.data(), static_cast<int32_t>(name.size()), &id);
            found += id != 0;
        }
    }
    // Checked once after the loop, which keeps the test out of the timing; a single miss in any
    // pass fails the benchmark.
    if (found != 100000 * state.iterations()) state.SkipWithError("a name was not found");
}
BENCHMARK(HundredThousandNameLookups)->Unit(benchmark::kMillisecond);

void PaintStripOfThirtyBitmapButtons(benchmark::State& state)
{
    Menus menus;
    // A floating strip (no grip: a strip with one is docked).
    const int32_t strip = Menus::menu("STRIP", 5);
    bnSetWindowRect(strip, 10, 10, 0, 0);
    int32_t page = 0;
    bnAddPage(strip, 1, &page);
    std::vector<int32_t> items;
    for (int32_t i = 0; i < 30; ++i) {
        items.push_back(Menus::item(page, "B" + std::to_string(i)));
        int32_t previous = 0, face = 0;
        // previous is filled here and given back to m_a4svcb after the face is made, so the two
        // calls must stay paired around a7CheckStream.
        m_a2xvcb(bnMenuDbId(), &previous);
        // The factor i + 1 gives each button its own colour. The last is 0x050709 * 30 = 0x96D30E,
        // or 150, 211, 14, still within the 24 bits that bitmap needs.
        std::vector<double> element = bitmap(24, 16, 0x050709u * static_cast<uint32_t>(i + 1));
        a7CheckStream(&face, element.data(), static_cast<int32_t>(element.size()));
        m_a4svcb(previous);
        bnLinkItem(items.back(), 0, face);
    }
    int32_t entry = 0;
    bnOpenMenuEntry(strip, 0, 0, &entry);
    bnRefreshCycle();
    int32_t window = 0;
    bnMenuWindowOf(strip, &window);
    if (window == 0) state.SkipWithError("the strip is not shown");
    // One pass is 30 direct bnPaintItem calls, without a refresh cycle, so the time reported is
    // for the whole strip and not for one button.
    for (auto _ : state)
        for (int32_t it : items) benchmark::DoNotOptimize(bnPaintItem(strip, it));
}
BENCHMARK(PaintStripOfThirtyBitmapButtons)->Unit(benchmark::kMicrosecond);

}  // namespace
