// The attribute panel on the shipped windows: its rows from an element's
// own and inherited records, what a press, a double click and the empty
// row do, the pickers' handler with its structures, the values by type,
// the item list with its renames, and the sub-item panel's lists.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "attributes/api.h"
#include "attributes/cache.h"
#include "attributes/command.h"
#include "attributes/itemlist.h"
#include "attributes/items.h"
#include "attributes/panel.h"
#include "attributes/start.h"
#include "attributes/subitems.h"
#include "attributes/values.h"
#include "db/altsets.h"
#include "edit/attrs.h"
#include "forms/cells.h"
#include "forms/events.h"
#include "forms/lists.h"
#include "forms/opening.h"
#include "hlwa4/relation.h"
#include "hlwaz/latebound.h"
#include "hlwaz/status.h"
#include "kvtest/layerfixture.h"
#include "kvtest/shippedwindows.h"
#include "kvtest/tempdir.h"
#include "kvui/headless.h"
#include "layers/model.h"
#include "layers/services.h"
#include "mainframe.h"
#include "parts/api.h"
#include "window/controls.h"

namespace panel_test {

using kv::attributes::panelState;

// Drives the attribute windows with simulated clicks on the shipped window definitions: 9 is the
// panel, 10 the item list, 13 the item dialog and 59 the sub-item chooser. A test makes items,
// stores values in an element's record and opens the panel. It then turns a click into a window
// and an event code, passes these to the handler under test and looks at the item handed back and
// at panelState(). That state is shared by the windows and outlives a test, so teardown closes
// them, innermost first, before the windowing and the databases go.
class Panel : public kvtest::LayerDrawing {
protected:
    void SetUp() override
    {
        LayerDrawing::SetUp();
        kv::attributes::refuseKeyFiles(true);
        kv::attributes::start();
        // A fatal failure inside the helper only leaves the helper; the wrapper makes it end the
        // setup too.
        ASSERT_NO_FATAL_FAILURE(windows_.open(dir_, KV_WINDOWS_SHIPPED));
        ASSERT_EQ(attrtest::openWindowing(windows_.database, &frame_, true), 0);
        // Opening the window database moved away from the drawing, so the drawing is made current
        // again before items and records are made.
        m_a4svcb(db_->id());
    }
    void TearDown() override
    {
        arSubClose();
        arItemListClose();
        arPanelClose();
        // One test installs a parts table. Taking it out here, whatever the test, covers the case
        // where that test stops early.
        kv::lateTable<PartsApi>().install(nullptr);
        attrtest::closeWindowing(frame_);
        windows_.close();
        m_a4svcb(db_->id());
        arCloseKeyFiles(0);
        kv::attributes::refuseKeyFiles(false);
        kv::lateTable<AttributesApi>().install(nullptr);
        b0SetLayerServices(nullptr);
        LayerDrawing::TearDown();
    }
    static int32_t element() { return fileSegment(); }
    // Makes the record when the element has none, so an element meant to stay bare must not be
    // passed here.
    static int32_t recordOf(int32_t e)
    {
        int32_t r = 0;
        EXPECT_EQ(arGetOrMakeAttrRecord(e, &r), 0);
        return r;
    }
    static int32_t item(const std::string& name, int32_t type)
    {
        int32_t id = 0;
        EXPECT_EQ(artpvl(name.data(), int32_t(name.size()), type, &id), 0);
        return id;
    }
    // Every call adds one more occurrence of the item and overwrites none. A fatal failure leaves
    // only this helper, and the test goes on.
    static void put(int32_t record, int32_t id, const void* value, int32_t bytes)
    {
        ASSERT_EQ(arpvlp(record, 1, id, 0, value, bytes), 0);
    }
    static void putText(int32_t record, int32_t id, const std::string& text)
    {
        put(record, id, text.data(), int32_t(text.size()));
    }
    // A click on a cell, read back as the toolkit's event: (sub-window, code).
    static std::pair<int32_t, int32_t> click(int32_t n, int32_t p, int32_t f, int32_t row, bool twice = false)
    {
        kvui::Hwnd canvas = nullptr;
        int32_t l = 0, t = 0, r = 0, b = 0;
        kvui::HFONT font = nullptr;
        EXPECT_EQ(bxCellRectChecked(n, p, f, row, 1, &canvas, &l, &t, &r, &b, &font), 0) << n << " " << p << " " << f;
        // Time is moved on so that this press is not joined with the click before it into a double
        // click.
        kvui::headless::advance(1000);
        kvui::headless::clickAt(canvas, kvui::MouseButton::Left, (l + r) / 2, (t + b) / 2);
        if (twice) kvui::headless::clickAt(canvas, kvui::MouseButton::Left, (l + r) / 2, (t + b) / 2);
        int32_t source = 0, code = 0;
        // Other events may come first, and a double click also brings its first press. Eight tries
        // keep a missing event from holding the test up; the last event read is then returned, and
        // the caller's check of the code fails.
        for (int i = 0; i < 8; ++i) {
            bxWaitEvent(&source, &code);
            if (code == (twice ? 7 : 1)) break;
        }
        return {source, code};
    }
    static bool shown(int32_t n)
    {
        int32_t state = 0;
        bxWindowOpenState(n, &state);
        return state > 0;
    }
    kvtest::TempDir dir_;
    kvtest::ShippedWindows windows_;
    kvui::Hwnd frame_ = nullptr;
};

TEST_F(Panel, OwnEntriesWithTheirOccurrencesThenTheInheritedOnesNegative)
{
    const int32_t a = item("用途", 4), b = item("番号", 1);
    const int32_t placed = element(), part = element();
    const int32_t own = recordOf(placed), fromPart = recordOf(part);
    for (const char* v : {"一", "二", "三"}) putText(own, a, v);
    const int32_t seven = 7;
    put(fromPart, b, &seven, 4);
    // This relation makes the placed element inherit from the part, and with it the part's record.
    m_a4l(placed, 21, part, 20);
    PartsApi parts = kv::parts::api();
    // The other entries of the table stay real. This one reports no rows and a finished cursor, so
    // the inherited row comes from the relation above alone.
    parts.abgetk = [](int32_t, int32_t*, int32_t, int32_t* count, int32_t* cursor) {
        *count = 0;
        *cursor = 0;
        return int32_t{0};
    };
    kv::lateTable<PartsApi>().install(&parts);

    ASSERT_EQ(arPanelOpen(placed, own), 0);
    EXPECT_TRUE(shown(9));
    // A reference, so the later checks see the state after each call, including the panel emptied
    // at the end.
    const auto& s = panelState();
    ASSERT_EQ(s.panelCount, 4);
    // The owner carries the origin in its sign: the record number for own entries, its negative
    // for inherited ones. Three own values and one inherited make the four rows.
    EXPECT_EQ(std::vector<int32_t>(s.panelOwners.begin(), s.panelOwners.begin() + 4),
              std::vector<int32_t>({own, own, own, -fromPart}));
    EXPECT_EQ(std::vector<int32_t>(s.panelItems.begin(), s.panelItems.begin() + 4), std::vector<int32_t>({a, a, a, b}));
    // The third occurrence is the third row, the inherited one the fourth.
    ASSERT_EQ(arPanelSelect(own, a, 3), 0);
    EXPECT_EQ(s.panelHighlight, 3);
    ASSERT_EQ(arPanelSelect(-fromPart, b, 1), 0);
    EXPECT_EQ(s.panelHighlight, 4);
    EXPECT_EQ(kv::attributes::arPanelRowValue(own, a, 2).text, "二");
    EXPECT_EQ(kv::attributes::arPanelRowValue(-fromPart, b, 1).text, "7");
    // No element: an empty panel.
    ASSERT_EQ(arPanelOpen(0, 0), 0);
    EXPECT_EQ(s.panelCount, 0);
}

TEST_F(Panel, APressSelectsADoubleClickPicksAndTheEmptyRowOpensTheItemList)
{
    const int32_t a = item("用途", 4), b = item("番号", 1);
    const int32_t e = element(), r = recordOf(e);
    putText(r, a, "会議室");
    const int32_t one = 1;
    put(r, b, &one, 4);
    ASSERT_EQ(arPanelOpen(e, r), 0);
    int32_t picked = 0, occurrence = 0;
    // Row 2 holds the second item, as the rows follow the order in which the values were stored.
    auto [n, code] = click(9, 2, 1, 2);
    ASSERT_EQ(n, 9);
    ASSERT_EQ(code, 1);
    EXPECT_EQ(AR1PNT(n, code, nullptr, e, 0, r, &picked, &occurrence), 0);
    // The sign tells the two gestures apart: a press hands back the item negated, a double click
    // the item itself, as in the next check.
    EXPECT_EQ(picked, -b);
    EXPECT_EQ(occurrence, 1);
    EXPECT_EQ(panelState().panelHighlight, 2);
    std::tie(n, code) = click(9, 2, 2, 1, true);
    ASSERT_EQ(code, 7);
    EXPECT_EQ(AR1PNT(n, code, nullptr, e, 0, r, &picked, &occurrence), 0);
    EXPECT_EQ(picked, a);
    // Without an element a double click hands nothing to an editor.
    EXPECT_EQ(AR1PNT(n, code, nullptr, 0, 0, r, &picked, &occurrence), 0);
    EXPECT_EQ(picked, -a);
    // The headings only take the highlight away.
    std::tie(n, code) = click(9, 1, 1, 1);
    EXPECT_EQ(AR1PNT(n, code, nullptr, e, 0, r, &picked, &occurrence), 0);
    EXPECT_EQ(picked, 0);
    EXPECT_EQ(panelState().panelHighlight, 0);
    EXPECT_FALSE(shown(10));
    // A row below the list opens the item list and clears the current item.
    std::tie(n, code) = click(9, 2, 1, 5);
    EXPECT_EQ(AR1PNT(n, code, nullptr, e, 0, r, &picked, &occurrence), 0);
    EXPECT_EQ(picked, 0);
    EXPECT_TRUE(shown(10));
    EXPECT_EQ(panelState().item, 0);
    EXPECT_EQ(panelState().itemCount, 2);
    // A press on a name of the item list picks it.
    std::tie(n, code) = click(10, 1, 2, 2);
    int32_t listed = 0;
    EXPECT_EQ(AR2PNT(n, code, &listed), 1);
    EXPECT_EQ(listed, panelState().itemIds[1]);
}

TEST_F(Panel, AFullListKeepsTheFirst1199Rows)
{
    const int32_t a = item("番号", 1);
    const int32_t e = element(), r = recordOf(e);
    std::vector<int32_t> words;
    // Each entry is three words: the item, the length of 4 bytes and the value. Written in one go,
    // the 1200 entries are 3600 words.
    for (int32_t i = 0; i < 1200; ++i) words.insert(words.end(), {a, 4, i});
    ASSERT_EQ(m_a4pdn(r, 1, int32_t(words.size()), words.data()), 0);
    // One entry does not fit. The call reports 1, and what was read before it stays in the list.
    EXPECT_EQ(AR1SET(e, r), 1);
    EXPECT_EQ(azerr, 1);
    EXPECT_EQ(panelState().panelCount, 1199);
}

TEST_F(Panel, ThePickerRefusesAnEmptyValueAndGivesAStructuresSubItem)
{
    // The items made before the structure move its number up to 40005, which the reference checked
    // at the end depends on.
    item("一", 1);
    const int32_t text = item("名前", 4);
    item("三", 1);
    item("四", 1);
    const int32_t structure = item("寸法", 21);
    ASSERT_EQ(structure, 40005);
    int32_t number = 0;
    ASSERT_EQ(arstpv(structure, "幅", 2, 1, 4, &number), 0);
    ASSERT_EQ(arstpv(structure, "高さ", 4, 1, 4, &number), 0);
    const int32_t e = element(), r = recordOf(e);
    put(r, text, "", 0);
    const int32_t sizes[2] = {900, 2100};
    // One value holds both sub-items: 4 bytes for the first and 4 for the second.
    put(r, structure, sizes, 8);
    ASSERT_EQ(arPanelOpen(e, r), 0);
    int32_t reference = 0, occurrence = 0;
    auto [n, code] = click(9, 2, 1, 1);
    // A result of 1 means that nothing is picked yet and the caller goes on waiting. The row of
    // the empty value exists, but gives no reference.
    EXPECT_EQ(AR1PNTZ(&n, &code, e, r, &reference, &occurrence), 1);
    EXPECT_EQ(reference, 0);
    // The structure's row opens the sub-item chooser; sub-item 2 is taken.
    std::tie(n, code) = click(9, 2, 1, 2);
    EXPECT_EQ(AR1PNTZ(&n, &code, e, r, &reference, &occurrence), 1);
    ASSERT_TRUE(shown(59));
    EXPECT_EQ(panelState().subCount, 2);
    std::tie(n, code) = click(59, 2, 1, 2);
    ASSERT_EQ(n, 59);
    EXPECT_EQ(AR1PNTZ(&n, &code, e, r, &reference, &occurrence), 0);
    // The reference packs the sub-item above the item and negates the sum: 2 * 65536 + 40005 =
    // 171077.
    EXPECT_EQ(reference, -171077);
    EXPECT_EQ(occurrence, 1);
    EXPECT_TRUE(shown(59)) << "the chooser stays open";
    // The picker's reference is a usable one, as the figure commands ask.
    EXPECT_EQ(arRefUsable(reference), 0);
    EXPECT_EQ(kv::attributes::api().arItemTextable(reference), 1);
}

TEST_F(Panel, ValuesShowByType)
{
    const int32_t text = item("備考", 4), picture = item("写真", 6), date = item("竣工日", 16), area = item("面積", 15),
                  structure = item("寸法", 21);
    int32_t number = 0;
    ASSERT_EQ(arstpv(structure, "幅", 2, 1, 4, &number), 0);
    const int32_t e = element(), r = recordOf(e);
    putText(r, text, "12345678901234567890");
    putText(r, picture, "a.bmp");
    const int32_t zero = 0;
    put(r, date, &zero, 4);
    put(r, area, "", 0);
    put(r, structure, &zero, 4);
    // The panel shows at most 16 bytes of a text, so the last four digits are cut off.
    EXPECT_EQ(kv::attributes::arPanelRowValue(r, text, 1).text, "1234567890123456");
    // For a picture or a structure the row names a bitmap instead of showing the value as text.
    EXPECT_EQ(kv::attributes::arPanelRowValue(r, picture, 1).picture, "MBMP");
    EXPECT_EQ(kv::attributes::arPanelRowValue(r, picture, 1).text, "");
    EXPECT_EQ(kv::attributes::arPanelRowValue(r, structure, 1).picture, "MSTRUCT");
    // The stored 0 is shown as the first day of 1971, so it is not treated as an empty date.
    EXPECT_EQ(kv::attributes::arPanelRowValue(r, date, 1).text, "1971年01月01日");
    // A segment has no area: the unset area item shows nothing wrong.
    const std::string measured = kv::attributes::arPanelRowValue(r, area, 1).text;
    EXPECT_TRUE(measured.empty() || measured == "0.00") << measured;
    // Half a double-byte character is never shown.
    putText(r, text, "ああああああああ会");
    // Eight characters of two bytes fill the 16 bytes exactly, so the ninth is left out whole.
    EXPECT_EQ(kv::attributes::arPanelRowValue(r, text, 2).text, "ああああああああ");
    // Seven double-byte characters and one letter are 15 bytes, and the next character would
    // straddle the limit, so the text ends at 15. The literal is split before the letter because a
    // is a hexadecimal digit and would be read as part of the escape.
    const std::string sjis = "\x82\xa0\x82\xa0\x82\xa0\x82\xa0\x82\xa0\x82\xa0\x82\xa0"
                             "a\x82\xa0";
    putText(r, text, sjis);
    EXPECT_EQ(kv::attributes::arPanelRowValue(r, text, 3).text, sjis.substr(0, 15));
}

TEST_F(Panel, OnlyTheVisibleRowsLessOneAreDrawnTheRestByScrolling)
{
    const int32_t a = item("番号", 1);
    const int32_t e = element(), r = recordOf(e);
    for (int32_t i = 0; i < 30; ++i) put(r, a, &i, 4);
    ASSERT_EQ(arPanelOpen(e, r), 0);
    ASSERT_EQ(panelState().panelCount, 30);
    // The tenth grid row stays empty: a click on it opens the item list.
    int32_t picked = 0, occurrence = 0;
    // Row 9 is the last one drawn; the grid row after it stays blank although 30 entries are
    // there.
    auto [n, code] = click(9, 2, 1, 9);
    EXPECT_EQ(AR1PNT(n, code, nullptr, e, 0, r, &picked, &occurrence), 0);
    EXPECT_EQ(occurrence, 9);
    std::tie(n, code) = click(9, 2, 1, 10);
    EXPECT_EQ(AR1PNT(n, code, nullptr, e, 0, r, &picked, &occurrence), 0);
    EXPECT_EQ(picked, 0);
    EXPECT_TRUE(shown(10));
    // Scrolled, the first grid row is the scroll position's.
    panelState().panelScroll = 20;
    arPanelDraw(e, r);
    std::tie(n, code) = click(9, 2, 1, 1);
    EXPECT_EQ(AR1PNT(n, code, nullptr, e, 0, r, &picked, &occurrence), 0);
    EXPECT_EQ(occurrence, 21);
}

TEST_F(Panel, ARenameToAnotherItemsNameChangesNothingAndSharedKeysStayApart)
{
    // The two names agree in their first 20 bytes and differ in the character after them, so a key
    // of that length cannot tell them apart.
    const std::string longA = "12345678901234567890あ", longB = "12345678901234567890い";
    const int32_t a = item(longA, 4), b = item(longB, 4), c = item("備考", 1);
    // The name belongs to the third item, so the rename is refused with 2. The lookup below finds
    // the first item still under its old name.
    EXPECT_EQ(artrnm(a, "備考", 4), 2);
    const std::string builtin = "タイトル";
    EXPECT_EQ(artrnm(a, builtin.data(), int32_t(builtin.size())), 2) << "a built-in name";
    int32_t id = 0, type = 0;
    ASSERT_EQ(arFindItemByName(longA.data(), int32_t(longA.size()), &id, &type), 0);
    EXPECT_EQ(id, a);
    // Renaming one of two names that share their first 20 bytes keeps the
    // other's entry.
    ASSERT_EQ(artrnm(a, "新名", 4), 0);
    ASSERT_EQ(arFindItemByName(longB.data(), int32_t(longB.size()), &id, &type), 0);
    EXPECT_EQ(id, b);
    ASSERT_EQ(arFindItemByName("新名", 4, &id, &type), 0);
    EXPECT_EQ(id, a);
    arItemDeleteByName(longB.data(), int32_t(longB.size()));
    ASSERT_EQ(arFindItemByName(longB.data(), int32_t(longB.size()), &id, &type), 0);
    // A name that is not found is no error: the call returns 0 and the number is 0.
    EXPECT_EQ(id, 0);
    ASSERT_EQ(arFindItemByName("備考", 4, &id, &type), 0);
    // Neither the refused rename nor the deletion has touched the owner of this name.
    EXPECT_EQ(id, c);
}

TEST_F(Panel, TheSubItemListsGrowByFiftyKeepingEverySubItem)
{
    const int32_t structure = item("寸法", 21);
    int32_t number = 0;
    ASSERT_EQ(arstpv(structure, "s1", 2, 1, 4, &number), 0);
    const int32_t e = element(), r = recordOf(e);
    ASSERT_EQ(arSubOpen(0, 1, r, structure, 1), 0);
    // Room is made for the sub-items present plus fifty: 1 + 50 = 51.
    EXPECT_EQ(panelState().subCapacity, 51);
    for (int32_t i = 2; i <= 52; ++i) {
        const std::string name = "s" + std::to_string(i);
        ASSERT_EQ(arstpv(structure, name.data(), int32_t(name.size()), 1, 4, &number), 0);
    }
    // The 52 sub-items no longer fit in 51, so filling again enlarges the lists by 50 to 101, and
    // the earlier entries must survive it.
    ASSERT_EQ(arSubFill(1), 0);
    EXPECT_EQ(panelState().subCapacity, 101);
    ASSERT_EQ(panelState().subCount, 52);
    const auto& lists = kv::attributes::subPanelLists();
    for (int32_t i = 0; i < 52; ++i) {
        EXPECT_EQ(lists.numbers[size_t(i)], i + 1);
        // Every sub-item takes 4 bytes, so the offsets run 0, 4, 8 and the last is 204.
        EXPECT_EQ(lists.offsets[size_t(i)], 4 * i);
    }
    // A right press first clears the selection, a second ends the editing.
    arSubSelect(2);
    // The selection counts from zero while the call counts from one; -1 stands for none.
    EXPECT_EQ(panelState().subSelection, 1);
    int32_t none = 0;
    EXPECT_EQ(arSubEvent(59, 3, nullptr, nullptr, 0, &none), 0);
    EXPECT_EQ(panelState().subSelection, -1);
    EXPECT_EQ(arSubEvent(59, 3, nullptr, nullptr, 0, &none), -1);
    // Inherited: read only, a press chooses nothing.
    arSubClose();
    // A negative record marks the values as inherited here too, which gives the list style 2 and
    // no selection on a press.
    ASSERT_EQ(arSubOpen(0, 0, -r, structure, 1), 0);
    EXPECT_EQ(kv::attributes::subPanelLists().style, 2);
    auto [n, code] = click(59, 2, 1, 1);
    int32_t chosen = 0;
    EXPECT_EQ(arSubEvent(n, code, nullptr, nullptr, 0, &chosen), 0);
    EXPECT_EQ(chosen, 0);
    EXPECT_EQ(panelState().subSelection, -1);
}

TEST_F(Panel, TheItemDialogOffersItsTypesInTypeOrder)
{
    // The handle is asked for anew each time, since the window is closed and opened again and an
    // earlier handle would name a control that is gone.
    const auto combo = [] {
        kvui::Hwnd h = nullptr;
        bxControlHandle(13, 3, 1, &h);
        return h;
    };
    ASSERT_EQ(arItemNewWindowOpen(500, 200), 0);
    ASSERT_NE(combo(), nullptr);
    EXPECT_EQ(myComboCount(combo()), 15);
    char text[64] = {};
    int32_t length = 0;
    // Entry 14 is the last of the 15, counted from zero, and bears the name at index 20. Types
    // that are not offered are left out without upsetting the order.
    myComboGetText(combo(), 14, text, sizeof text, &length);
    EXPECT_EQ(std::string(text, size_t(length)), std::string(kv::attributes::arItemTypeNames[20]));
    bxCloseWindow(13);
    // The sub-item panel's four.
    auto& offered = kv::attributes::itemOfferTable();
    // The table is shared, so a copy is kept and put back once the four types have been counted.
    const auto saved = offered;
    offered.fill(0);
    for (size_t t = 0; t < 4; ++t) offered[t] = 1;
    ASSERT_EQ(arItemNewWindowOpen(-1, -1), 0);
    EXPECT_EQ(myComboCount(combo()), 4);
    offered = saved;
    bxCloseWindow(13);
}

TEST_F(Panel, TheBoundEntriesKeepTheirCallersSense)
{
    const AttributesApi& api = kv::attributes::api();
    const int32_t a = item("用途", 4);
    const int32_t bare = element(), e = element(), r = recordOf(e);
    putText(r, a, "会議室");
    // The result is a status and not a yes: 1 for an element without a record, 0 for one that has
    // it.
    EXPECT_EQ(api.arElemAttrRecord(bare), 1);
    EXPECT_EQ(api.arElemAttrRecord(e), 0);
    EXPECT_EQ(api.arAttrListOpen(e), 0);
    EXPECT_EQ(panelState().panelCount, 1);
    auto [n, code] = click(9, 2, 1, 1);
    int32_t picked = 0, index = 0;
    // This form takes neither element nor record; both come from the list opened just before.
    ASSERT_EQ(api.AR1PNTZ(&n, &code, &picked, &index), 0);
    // The negated item of a press is kept as it is and passed on to the calls below, which accept
    // it in that form.
    EXPECT_EQ(picked, -a);
    EXPECT_EQ(index, 1);
    EXPECT_EQ(api.arItemTextable(picked), 1);
    char text[64] = {};
    int32_t length = 0;
    ASSERT_EQ(api.ARGIDAT(e, picked, index, text, 64, &length), 0);
    EXPECT_EQ(std::string(text, size_t(length)), "会議室");
    // The leader keeps the figure the pick gave: it stands for its element.
    int32_t figure = 0;
    b4FirstRelated(e, 5, &figure);
    ASSERT_GT(figure, 0);
    // Cleared so that the length checked next is the one written by this call.
    length = 0;
    ASSERT_EQ(api.ARGIDAT(figure, picked, index, text, 64, &length), 0);
    EXPECT_EQ(std::string(text, size_t(length)), "会議室");
    EXPECT_EQ(api.arFollowsScheduleDate(), 0);
    api.arAttrListClose();
    EXPECT_FALSE(shown(9));
}

TEST_F(Panel, TheCsvTextQuotesNamesAndTextsEndsLinesWithCrLfAndLeavesOutEmptyEntries)
{
    const int32_t e = element(), r = recordOf(e);
    const int32_t width = item("幅", 1), height = item("高さ", 1), built = item("竣工", 16);
    const int32_t empty = item("備考", 4), quote = item("a\"b", 4), longText = item("仕様", 4);
    const int32_t w = 1200, h = 2400;
    put(r, width, &w, 4);
    put(r, height, &h, 4);
    const int32_t date[2] = {0, 0};
    put(r, built, date, 8);
    put(r, empty, "", 0);
    using kv::attributes::CsvRow;
    // Numbers stand bare, while names and dates are quoted. The fourth entry is empty and leaves
    // no line at all.
    EXPECT_EQ(kv::attributes::arCsvText({{r, width, 1}, {r, height, 1}, {r, built, 1}, {r, empty, 1}}),
              "\"NAME\",\"DATA\"\r\n\"幅\",1200\r\n\"高さ\",2400\r\n\"竣工\",\"1971年01月01日\"\r\n");
    // Quotes doubled; a text of 300 bytes written whole.
    putText(r, quote, "a\"b");
    // Far longer than the 16 bytes a panel row shows, so a text cut for the panel would be noticed
    // here.
    const std::string text(300, 'x');
    putText(r, longText, text);
    // The negative record, the panel's mark for an inherited entry, is read like the positive one.
    EXPECT_EQ(kv::attributes::arCsvText({{r, quote, 1}, {-r, longText, 1}}),
              "\"NAME\",\"DATA\"\r\n\"a\"\"b\",\"a\"\"b\"\r\n\"仕様\",\"" + text + "\"\r\n");
}

}  // namespace panel_test
