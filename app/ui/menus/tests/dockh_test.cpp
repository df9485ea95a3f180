// The toolbar contents editor on the shipped sub-window 65, driven by clicks
// on its cells, and the customisation of a strip's buttons through it.
#if defined(KV_KIND_TABLES_SHIPPED) && defined(KV_WINDOWS_SHIPPED)
#include <cstring>
#include <deque>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "forms/cells.h"
#include "kvui/backend.h"
#include "menus/outline.h"
#include "menus/strips.h"
#include "window_fixture.h"

namespace kvmenus_dockh_test {

using Ints = std::vector<int32_t>;
constexpr int32_t kEditor = 65;

class Editor : public kvmenus_test::ShippedWindowDb {
protected:
    std::deque<std::function<void()>> steps;
    std::string shown;

    void TearDown() override
    {
        kvui::headless::setIdleHandler(nullptr);
        ShippedWindowDb::TearDown();
    }
    static void clickAt(int32_t x, int32_t y)
    {
        kvui::headless::advance(1000);  // never a double click
        kvui::headless::clickAt(pane1(), kvui::MouseButton::Left, x, y);
    }
    static Hwnd pane1()
    {
        Hwnd h = nullptr;
        bxPaneHandle(kEditor, 1, &h);
        return h;
    }
    // Clicks on pane 1: the end buttons, the arrows (rows 1, 3, 5, 7), the
    // contents' lines (1-based), as sub-window 65 lays them out.
    void take() { steps.push_back([] { clickAt(150, 310); }); }
    void cancel() { steps.push_back([] { clickAt(220, 310); }); }
    void arrow(int32_t row) { steps.push_back([row] { clickAt(40, 75 + (row - 1) * 24 + 12); }); }
    void line(int32_t k) { steps.push_back([k] { clickAt(100, 24 + (k - 1) * 24 + 12); }); }
    void selectTree(int32_t row)
    {
        steps.push_back([row] {
            int32_t entries[1], selected = 0, first = 0, slot = 0;
            bndockhState(entries, 0, &selected, &first, &slot);
            olSelectRow(slot, row);
        });
    }
    void state(Ints* entries, int32_t* selected)
    {
        steps.push_back([entries, selected] {
            entries->assign(20, 0);
            int32_t first = 0, slot = 0;
            const int32_t n = bndockhState(entries->data(), 20, selected, &first, &slot);
            entries->resize(static_cast<size_t>(n));
        });
    }
    int32_t run(const std::vector<int32_t>& levels, const std::vector<const char*>& pictures,
                const std::vector<const char*>& texts, Ints* contents, int32_t capacity)
    {
        driveIdle(&steps, &shown);
        int32_t window = 0, event = 0;
        int32_t length = static_cast<int32_t>(contents->size());
        contents->resize(static_cast<size_t>(capacity));
        const int32_t r = bndockh(&window, &event, levels.data(), pictures.data(), texts.data(),
                                  static_cast<int32_t>(levels.size()), contents->data(), capacity, &length);
        contents->resize(static_cast<size_t>(length));
        kvui::headless::setIdleHandler(nullptr);
        EXPECT_TRUE(steps.empty()) << "the editor ended early";
        return r;
    }
};

const std::vector<int32_t> kLevels = {0, 1, 1, 1, 0, 1, 1};
const std::vector<const char*> kPictures = {"AYL00", "P1", "P2", "P3", "AYL00", "P5", "P6"};
const std::vector<const char*> kTexts = {"MENU A", "one", "two", "three", "MENU B", "five", "six"};

TEST_F(Editor, TakingAnUnchangedListAnswersMinusOne)
{
    Ints contents{1, 2, 5};
    take();
    EXPECT_EQ(run(kLevels, kPictures, kTexts, &contents, 7), -1);
    EXPECT_EQ(contents, (Ints{1, 2, 5}));
    int32_t open = 0;
    bxWindowOpenState(kEditor, &open);
    EXPECT_EQ(open, 0) << "closed";
}

// Adding while entry 3 is selected inserts before it and selects the first
// inserted; a row already present is skipped; taking rewrites the contents.
TEST_F(Editor, AddingInsertsBeforeTheSelectionAndSkipsPresentRows)
{
    Ints contents{1, 2, 5};
    Ints seen, again;
    int32_t selected = -2, selectedAgain = -2;
    line(3);
    selectTree(3);
    arrow(1);
    state(&seen, &selected);
    selectTree(2);
    arrow(1);
    state(&again, &selectedAgain);
    take();
    EXPECT_EQ(run(kLevels, kPictures, kTexts, &contents, 7), 0);
    EXPECT_EQ(seen, (Ints{1, 2, 3, 5}));
    EXPECT_EQ(selected, 2);
    EXPECT_EQ(again, seen) << "row 2 is there already";
    EXPECT_EQ(selectedAgain, 2);
    EXPECT_EQ(contents, (Ints{1, 2, 3, 5}));
}

// Without a selected entry the entry arrows are greyed and do nothing; an
// emptied toolbar cannot be taken (the message shows, the editor stays).
TEST_F(Editor, EntryArrowsNeedASelectionAndAnEmptyListIsRefused)
{
    Ints contents{1, 2};
    Ints seen;
    int32_t selected = -2;
    uint32_t grey = 0, lit = 0;
    const int32_t upY = 75 + 4 * 24 + 4;
    steps.push_back([&grey, upY] {
        grey = pixel(pane1(), 27, upY);
    });
    arrow(5);
    state(&seen, &selected);
    line(1);
    steps.push_back([&lit, upY] {
        lit = pixel(pane1(), 27, upY);
    });
    arrow(3);
    line(1);
    arrow(3);
    take();
    cancel();
    EXPECT_EQ(run(kLevels, kPictures, kTexts, &contents, 7), -1);
    EXPECT_EQ(seen, (Ints{1, 2})) << "\"↑\" without a selection";
    EXPECT_EQ(selected, -1);
    EXPECT_NE(grey, lit);
    EXPECT_FALSE(shown.empty()) << "the empty toolbar is reported";
    EXPECT_EQ(contents, (Ints{1, 2}));
}

// A larger client area: the tree widens in proportion, the contents take
// the rest up to the right margin, the margins and the end buttons' distance
// from the right edge stay, the arrows centre beside the contents.
TEST_F(Editor, LayoutForANewClientArea)
{
    ASSERT_EQ(bxLoadWindowDef(kEditor), 0);
    ASSERT_EQ(bndockhLayout(kEditor, 100, 100, 580, 430), 0);
    struct Pane {
        int32_t p, x, y, w, h;
    };
    // Tree 200 * (580 - 20 - 64) / (460 - 64) = 250; common height 430 - 24 - 36 = 370.
    const Pane panes[] = {{1, 250, 0, 330, 430}, {2, 0, 0, 250, 24},   {3, 0, 24, 250, 370},
                          {4, 250, 24, 16, 370}, {5, 0, 394, 250, 16}, {6, 560, 24, 16, 370}};
    for (const Pane& k : panes) {
        int32_t x = 0, y = 0, w = 0, h = 0;
        bxPaneFlags(kEditor, k.p, nullptr, &x, &y, &w, &h);
        EXPECT_EQ((Ints{x, y, w, h}), (Ints{k.x, k.y, k.w, k.h})) << "pane " << k.p;
    }
    struct Field {
        int32_t f, x, y, w, h;
    };
    const Field fields[] = {{3, 64, 24, 246, 370}, {2, 24, 24 + (370 - 168) / 2, 32, 168}, {1, 180, 400, 140, 22}};
    for (const Field& k : fields) {
        int32_t x = 0, y = 0, w = 0, h = 0;
        bxFieldRect(kEditor, 1, k.f, &x, &y, &w, &h);
        EXPECT_EQ((Ints{x, y, w, h}), (Ints{k.x, k.y, k.w, k.h})) << "field " << k.f;
    }
    int32_t x = 0, y = 0, w = 0, h = 0;
    bxWindowRect(kEditor, &x, &y, &w, &h);
    EXPECT_EQ((Ints{w, h}), (Ints{580, 430}));
}

// Resizing the editor while it runs lays its panes out again and keeps the
// working entries; the list keeps working afterwards.
TEST_F(Editor, ResizingWhileRunningKeepsTheEntries)
{
    Ints contents{1, 2, 5};
    int32_t barX = 0, common = 0;
    steps.push_back([] {
        Hwnd frame = nullptr;
        bxWindowHandle(kEditor, &frame);
        kvui::Rect outer{}, client{};
        kvui::getWindowRect(frame, &outer);
        kvui::getClientRect(frame, &client);
        // 100 pixels more of client area each way.
        kvui::setWindowPos(frame, nullptr, 0, 0, outer.width() + 100, outer.height() + 100,
                           kvui::SWP_NOMOVE | kvui::SWP_NOZORDER);
    });
    steps.push_back([&barX, &common] {
        int32_t y = 0, w = 0;
        bxPaneFlags(kEditor, 6, nullptr, &barX, &y, &w, &common);
    });
    line(1);
    // The arrows now centred beside the taller list, the end buttons lower.
    steps.push_back([] { clickAt(40, 125 + 6 * 24 + 12); });
    steps.push_back([] { clickAt(190, 410); });
    EXPECT_EQ(run(kLevels, kPictures, kTexts, &contents, 7), 0);
    EXPECT_EQ(barX, 560) << "the right margin kept";
    EXPECT_EQ(common, 370);
    EXPECT_EQ(contents, (Ints{2, 1, 5})) << "moved down after the resize";
}

// ---- customising a strip ----

class Customize : public Editor {
protected:
    int32_t source = 0, strip = 0;
    std::vector<int32_t> offered;  // the source's items

    // A source menu whose items carry bitmap faces, and a strip whose
    // buttons are twins of some of them.
    void build(const std::vector<std::string>& names)
    {
        source = coloured("SRC", 1);
        const int32_t p = page(source, 1);
        const int32_t face = figure(bitmap(4, 4, 0x102030));
        for (const std::string& n : names) {
            const int32_t it = item(p, n);
            bnLinkItem(it, 0, face);
            offered.push_back(it);
        }
        strip = coloured("STRIP", 5);
        page(strip, 1);
    }
    int32_t button(int32_t twinOf)
    {
        int32_t p = 0;
        bnFindPage(strip, 1, &p);
        const int32_t it = item(p, "TMP");
        if (twinOf != 0) bnCopyItem(it, twinOf);
        return it;
    }
    std::vector<std::string> buttons()
    {
        int32_t p = 0;
        bnFindPage(strip, 1, &p);
        int32_t ids[50], count = 0, cursor = 0;
        bnSearchItems(p, ids, 50, &count, &cursor);
        std::vector<std::string> out;
        for (int32_t k = 0; k < count; ++k) {
            char name[40];
            int32_t length = 0;
            bnRecordName(ids[k], name, 40, &length);
            std::string s(name, static_cast<size_t>(length));
            s.erase(s.find_last_not_of(' ') + 1);
            out.push_back(s);
        }
        return out;
    }
    int32_t customize()
    {
        driveIdle(&steps, &shown);
        const int32_t r = bnCustomizeStrip(strip, &source, 1);
        kvui::headless::setIdleHandler(nullptr);
        return r;
    }
};

// Placeholders are not offered: the present button's place counts the
// header and A only; a button added from the tree becomes a copy of its item.
TEST_F(Customize, PlaceholdersAreLeftOutAndAddedButtonsCopyTheirItems)
{
    build({"DUMY", "A", "dumy", "B"});
    button(offered[1]);
    Ints seen;
    int32_t selected = 0;
    state(&seen, &selected);
    selectTree(2);
    arrow(1);
    take();
    EXPECT_EQ(customize(), 0);
    EXPECT_EQ(seen, (Ints{1})) << "header 0, A 1: the placeholders are gone";
    EXPECT_EQ(buttons(), (std::vector<std::string>{"A", "B"}));
    int32_t picture = 0;
    {
        BxWindowDbScope scope;
        const std::string name = "MENU" + std::to_string(offered[3]);
        bxFindPicture(name.data(), static_cast<int32_t>(name.size()), &picture);
    }
    EXPECT_NE(picture, 0) << "the offered face is a picture of the window database";
}

TEST_F(Customize, FailuresLeaveTheStripAsItWas)
{
    build({"A", "B"});
    const int32_t lone = button(0);
    EXPECT_EQ(customize(), 5) << "a button without twin";
    bnDeleteRecord(0, lone);
    button(offered[0]);
    EXPECT_EQ(bnCustomizeStrip(source, &source, 1), 2) << "not a button strip";
    // A text face cannot be offered.
    int32_t sp = 0;
    bnFindPage(source, 1, &sp);
    const int32_t text = item(sp, "T");
    bnLinkItem(text, 0, textFace("T"));
    EXPECT_EQ(customize(), 3);
    EXPECT_EQ(azerr, 3);
    EXPECT_EQ(buttons(), (std::vector<std::string>{"A"}));
}

TEST_F(Customize, TheSameButtonsLeaveTheRecordsUntouched)
{
    build({"A", "B"});
    const int32_t a = button(offered[0]);
    take();
    EXPECT_EQ(customize(), -1);
    int32_t p = 0;
    bnFindPage(strip, 1, &p);
    int32_t ids[4], count = 0, cursor = 0;
    bnSearchItems(p, ids, 4, &count, &cursor);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(ids[0], a);
}

#if defined(KV_MENUS_SHIPPED)
// ---- customising the shipped strips ----

// The shipped menu database, whose strips are among the 13 source menus of
// a right press and whose buttons are no twins of anything.
class ShippedStrips : public Customize {
protected:
    int32_t database = 0;

    void SetUp() override
    {
        Customize::SetUp();
        bnCloseMenuDb();
        database = dbs.openCopy(KV_MENUS_SHIPPED, "MENU.KLV").id;
        ASSERT_NE(database, 0);
        ASSERT_EQ(bnOpenMenuDb(database), 0);
    }
    static int32_t find(const char* name)
    {
        int32_t id = 0;
        bnFindCommand(name, -1, &id);
        return id;
    }
    static Ints itemsOf(int32_t menu)
    {
        int32_t p = 0;
        bnFindPage(menu, 1, &p);
        int32_t ids[50], count = 0, cursor = 0;
        bnSearchItems(p, ids, 50, &count, &cursor);
        return Ints(ids, ids + count);
    }
    static int32_t faceOf(int32_t item)
    {
        int32_t face = 0;
        bnItemFace(item, 0, &face);
        return face;
    }
    static bool readable(int32_t item)
    {
        std::vector<double> face(4000);
        int32_t words = 0;
        bnReadItemFace(item, 0, face.data(), 4000, &words);
        int32_t head[2] = {};
        if (words > 1) std::memcpy(head, face.data(), sizeof head);
        return head[0] == 110;
    }
    // The editor row of an item in the n-th round of the sources (0-based),
    // as the sources stand now.
    static int32_t row(int32_t item, int32_t round = 0)
    {
        int32_t sources[13] = {};
        bnStripSourceMenus(sources);
        Ints rows;
        for (const int32_t m : sources) {
            rows.push_back(-m);
            for (const int32_t it : itemsOf(m)) rows.push_back(it);
            if (bnKind(m) == 5)
                for (const int32_t it : kv::menus::stripSpareButtons(m)) rows.push_back(it);
        }
        for (size_t k = 0; k < rows.size(); ++k)
            if (rows[k] == item && round-- == 0) return static_cast<int32_t>(k);
        ADD_FAILURE() << "no row " << item;
        return 0;
    }
    // A right press on the strip's grip runs the customisation.
    void rightPress()
    {
        int32_t n = 0;
        bnMenuWindowOf(strip, &n);
        ASSERT_NE(n, 0);
        driveIdle(&steps, &shown);
        mouse(pane(strip), 3, 5, 10);
        int32_t e = 3;
        bnMenuEvent(&n, &e);
        kvui::headless::setIdleHandler(nullptr);
        EXPECT_EQ(e, -1);
        EXPECT_TRUE(steps.empty()) << "the editor ended early";
        EXPECT_EQ(bnRefreshCycle(), 0);
    }
};

// The shipped strip 基本補正t is customised by right presses: unchanged,
// then two buttons swapped, one removed, one added from 補助線t, and its
// own buttons taken from a later round of the sources. Buttons that stay are
// the same records (moved, not copied over one another), an added one shares
// its item's face, and what is removed leaves every other strip's buttons
// and faces as they were.
TEST_F(ShippedStrips, RightPressesCustomiseTheShippedStrip)
{
    strip = find("基本補正t");
    const int32_t guide = find("補助線t");
    ASSERT_NE(strip, 0);
    ASSERT_NE(guide, 0);
    show(strip);
    const Ints start = itemsOf(strip), guides = itemsOf(guide), tools = itemsOf(find("TOOLBAR"));
    ASSERT_EQ(start.size(), 5u);
    std::vector<int32_t> startFaces;
    for (const int32_t it : start) startFaces.push_back(faceOf(it));
    using Names = std::vector<std::string>;
    const Names shipped = buttons();
    ASSERT_EQ(shipped, (Names{"直交", "端点", "中点", "交点", "解除"}));
    // Unchanged: the editor opens and answers -1 (no failure 5), nothing moves.
    Ints seen;
    int32_t selected = 0;
    state(&seen, &selected);
    take();
    azerr = 0;
    rightPress();
    EXPECT_EQ(azerr, -1);
    EXPECT_EQ(seen, (Ints{row(start[0]), row(start[1]), row(start[2]), row(start[3]), row(start[4])}));
    EXPECT_EQ(itemsOf(strip), start);

    struct Case {
        const char* what;
        std::function<void()> edit;
        Names names;
    };
    const Case cases[] = {
        {"swap the first two", [&] { line(1), arrow(7), take(); }, {"端点", "直交", "中点", "交点", "解除"}},
        {"remove 中点", [&] { line(3), arrow(3), take(); }, {"端点", "直交", "交点", "解除"}},
        {"add 水平／垂直１ in front",
         [&] { line(1), selectTree(row(guides[0])), arrow(1), take(); },
         {"水平／垂直１", "端点", "直交", "交点", "解除"}},
        {"直交 and 端点 again from the second round",
         [&] {
             // Added with nothing selected, 直交 ends the list and stays
             // selected: 端点 goes in before it.
             line(3), arrow(3), selectTree(row(start[0], 1)), arrow(1);
             selectTree(row(start[1], 1)), arrow(1), take();
         },
         {"水平／垂直１", "端点", "交点", "解除", "端点", "直交"}},
    };
    // What the strip's window shows in a cell.
    auto cell = [this](int32_t k) {
        const Hwnd shown = pane(strip);
        Ints seen;
        for (int32_t y = 2; y < 20; y += 3)
            for (int32_t x = 2; x < 35; x += 3) seen.push_back(static_cast<int32_t>(pixel(shown, 10 + 35 * k + x, y)));
        return seen;
    };
    const Ints first = cell(0), second = cell(1);
    ASSERT_NE(first, second);
    for (const Case& c : cases) {
        c.edit();
        rightPress();
        EXPECT_EQ(buttons(), c.names) << c.what;
        if (&c == &cases[0]) {
            EXPECT_EQ(cell(0), second) << "shown swapped";
            EXPECT_EQ(cell(1), first);
        }
    }
    const Ints now = itemsOf(strip);
    ASSERT_EQ(now.size(), 6u);
    EXPECT_EQ(now[1], start[1]) << "端点 kept its record";
    EXPECT_EQ(now[2], start[3]);
    EXPECT_EQ(now[3], start[4]);
    EXPECT_EQ(now[5], start[0]) << "直交 moved from the second round, not copied";
    EXPECT_NE(now[4], start[1]) << "the second 端点 is a copy";
    EXPECT_EQ(faceOf(now[4]), startFaces[1]);
    EXPECT_EQ(faceOf(now[5]), startFaces[0]);
    EXPECT_EQ(faceOf(now[0]), faceOf(guides[0])) << "the added button shares its item's face";
    for (const int32_t it : now) EXPECT_TRUE(readable(it));
    // The other strips and the tool bar lost nothing.
    EXPECT_EQ(itemsOf(guide), guides);
    EXPECT_EQ(itemsOf(find("TOOLBAR")), tools);
    for (const int32_t it : guides) EXPECT_TRUE(readable(it));
    for (const int32_t it : tools) EXPECT_TRUE(readable(it));

    // The copies are twins: the strip can be customised again.
    take();
    azerr = 0;
    rightPress();
    EXPECT_EQ(azerr, -1);
    EXPECT_EQ(itemsOf(strip), now);

    // Removing the added copy deletes it alone: the item it copies keeps
    // the tip and face they shared.
    auto tip = [](int32_t item) {
        char text[100];
        int32_t n = 0;
        bnReadItemTip(item, text, 100, &n);
        return std::string(text, static_cast<size_t>(std::max(n, 0)));
    };
    const std::string guideTip = tip(guides[0]);
    ASSERT_EQ(guideTip, "水平／垂直１");
    EXPECT_EQ(tip(now[0]), guideTip);
    line(1), arrow(3), take();
    rightPress();
    EXPECT_EQ(itemsOf(strip), Ints(now.begin() + 1, now.end()));
    EXPECT_EQ(itemsOf(guide), guides);
    EXPECT_EQ(tip(guides[0]), guideTip);
    EXPECT_TRUE(readable(guides[0]));
    int32_t window = 0;
    bnMenuWindowOf(strip, &window);
    EXPECT_NE(window, 0) << "still shown";
}

// A button removed from a shipped strip, which nothing else holds, is offered
// again and comes back as the same record with its face; removed twice over
// it is still offered once.
TEST_F(ShippedStrips, AButtonRemovedFromAShippedStripCanBeAddedBack)
{
    strip = find("基本補正t");
    ASSERT_NE(strip, 0);
    show(strip);
    const Ints start = itemsOf(strip);
    ASSERT_EQ(start.size(), 5u);
    const int32_t middle = start[2], face = faceOf(middle);
    using Names = std::vector<std::string>;
    line(3), arrow(3), take();
    rightPress();
    ASSERT_EQ(buttons(), (Names{"直交", "端点", "交点", "解除"}));
    EXPECT_EQ(kv::menus::stripSpareButtons(strip), (Ints{middle}));

    // Added back in front of 解除.
    line(4), selectTree(row(middle)), arrow(1), take();
    rightPress();
    EXPECT_EQ(buttons(), (Names{"直交", "端点", "交点", "中点", "解除"}));
    EXPECT_EQ(itemsOf(strip)[3], middle) << "the same record";
    EXPECT_EQ(faceOf(middle), face);
    EXPECT_TRUE(readable(middle));
    EXPECT_TRUE(kv::menus::stripSpareButtons(strip).empty());

    // Removed again and the strip customised unchanged: still offered.
    line(4), arrow(3), take();
    rightPress();
    take();
    rightPress();
    EXPECT_EQ(kv::menus::stripSpareButtons(strip), (Ints{middle}));
    EXPECT_EQ(buttons(), (Names{"直交", "端点", "交点", "解除"}));
}
#endif

}  // namespace kvmenus_dockh_test
#endif
