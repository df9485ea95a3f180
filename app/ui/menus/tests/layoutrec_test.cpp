// The menu layout records (20002, 20023, 20043), the shortcut-key record
// (20025) in its three forms, and the table of native menus.
#include <cstring>
#include <string>
#include <vector>

#include "menus/layoutrec.h"
#include "menus/native.h"
#include "menus/shortcuts.h"
#include "menus_fixture.h"

namespace kvmenus_layoutrec_test {

// A record's 32-bit words: tag, count, then the payload.
using Words = std::vector<int32_t>;

// Reads names packed into the words as plain bytes. n counts bytes, not words, and must stay
// within the buffer.
std::string bytesAt(const int32_t* from, size_t n) { return std::string(reinterpret_cast<const char*>(from), n); }

// The records of a save, split by tag (in order).
std::vector<Words> records(const Words& buffer, int32_t written)
{
    // Positions and counts are in units of 8 bytes, two words each. The count leaves out the unit
    // holding tag and count, so a record with count 5 takes 6 units: words 0 to 11, and the next
    // one starts at word 12. The counts are followed as they stand, so this suits buffers that
    // bnssav has filled.
    std::vector<Words> out;
    for (int32_t at = 0; at < written;) {
        const int32_t n = buffer[static_cast<size_t>(2 * at + 1)];
        out.emplace_back(buffer.begin() + 2 * at, buffer.begin() + 2 * (at + n + 1));
        at += n + 1;
    }
    return out;
}

// Helpers shared by the layout tests: save gives the words bnssav wrote, strip and buttons make
// and list a strip's buttons, and name tells which item a button is a twin of.
class LayoutRecords : public kvmenus_test::MenusTest {
protected:
    Words save(int32_t capacity = 400)
    {
        // Capacity is in 8-byte units, hence twice as many words. The filler 0x55 makes a word
        // that bnssav left unwritten show up in the comparisons.
        Words buffer(static_cast<size_t>(2 * capacity), 0x55);
        int32_t written = -1;
        EXPECT_EQ(bnssav(buffer.data(), capacity, &written), 0);
        buffer.resize(static_cast<size_t>(2 * written));
        return buffer;
    }
    // A button strip whose buttons are twins of the given items.
    int32_t strip(const std::string& name, const std::vector<int32_t>& sources)
    {
        const int32_t s = menu(name, 5);
        const int32_t p = page(s, 1);
        // Copying the source over the new button makes it a twin, and from then on it carries the
        // source's name instead of "B0" or "B1".
        for (size_t i = 0; i < sources.size(); ++i) bnCopyItem(item(p, "B" + std::to_string(i)), sources[i]);
        bnSetCurrentPage(s, p);
        return s;
    }
    std::vector<int32_t> buttons(int32_t s)
    {
        int32_t p = 0;
        bnGetCurrentPage(s, &p);
        // Several tests set the current page to 0, so the page numbered 1 is taken when none is
        // current.
        if (p == 0) bnFindPage(s, 1, &p);
        std::vector<int32_t> out;
        int32_t ids[32], count = 0, cursor = 0;
        do {
            // Each call gives at most 32 ids and leaves the cursor non-zero while more remain. The
            // cursor has to start at 0, and the ids are collected before the next call overwrites
            // them.
            bnSearchItems(p, ids, 32, &count, &cursor);
            out.insert(out.end(), ids, ids + count);
        } while (cursor != 0);
        return out;
    }
    std::string name(int32_t id)
    {
        char buffer[64];
        int32_t length = 0;
        bnRecordName(id, buffer, 64, &length);
        // The string is built from the length the call gives, without relying on a closing zero.
        return std::string(buffer, static_cast<size_t>(length));
    }
};

TEST_F(LayoutRecords, NamesTakeWholeWordsAndTheFloatingWordEndsTheSave)
{
    struct Case {
        std::string name;
        int32_t count;  // N + 4
    };
    // N is the name length in 8-byte units, rounded up: 8 bytes give 1 and 9 give 2. The four
    // Japanese characters take two bytes each here, so they also make 8 bytes and N = 1.
    const std::vector<Case> cases = {{"ABCDEFGH", 5}, {"ABCDEFGHI", 6}, {"メニュー", 5}};
    for (const Case& c : cases) {
        const int32_t m = menu(c.name, 0);
        page(m, 3);
        // No page is current, yet the record's last word is still 3, the number of the menu's one
        // page.
        bnSetCurrentPage(m, 0);
        bnSetWindowRect(m, 10, 20, 30, 40);
        bnSetGripCode(m, -2);
        // A closed menu gets its record because its change was noted; the later tests show that
        // closed menus without this are left out.
        bnNoteLayoutChange(m);
    }
    FloatingMenuWord = 1;
    const Words buffer = save();
    // In ascending id order, as the menus were made.
    const std::vector<Words> r = records(buffer, static_cast<int32_t>(buffer.size() / 2));
    ASSERT_EQ(r.size(), cases.size() + 1);
    for (size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        const Words& w = r[i];
        EXPECT_EQ(w[0], kLayoutMenuTag);
        ASSERT_EQ(w[1], c.count) << c.name;
        EXPECT_EQ(w[2], 0) << "closed";
        EXPECT_EQ(w[3], static_cast<int32_t>(c.name.size()));
        const std::string padded = bytesAt(&w[4], 8 * static_cast<size_t>(c.count - 4));
        EXPECT_EQ(padded, c.name + std::string(padded.size() - c.name.size(), ' '));
        // The name starts at word 4 and takes 2 * N words, so the place follows at 2 * (count -
        // 2): word 6 for a count of 5, word 8 for 6. Six words end the record: x, y, width,
        // height, grip code and page number.
        const auto k = static_cast<long>(2 * (c.count - 2));
        EXPECT_EQ(Words(w.begin() + k, w.end()), (Words{10, 20, 30, 40, -2, 3}));
    }
    // The floating word comes last, as a record of two units: tag and count, then the word and a
    // zero.
    EXPECT_EQ(r.back(), (Words{kLayoutFloatingTag, 1, 1, 0}));
}

TEST_F(LayoutRecords, AStripListsItsButtonsTwinsByMenuAndItemNamesPacked)
{
    const int32_t a = menu("A", 0), bb = menu("BB", 0);
    const int32_t pa = page(a, 1), pb = page(bb, 1);
    const int32_t x = item(pa, "x"), yy = item(pa, "yy"), zzz = item(pb, "zzz");
    // The buttons take items from both menus in mixed order, so the record shows that the order of
    // the buttons counts, not that of the menus.
    const int32_t s = strip("S", {x, zzz, yy});
    bnSetOrientation(s, 2);
    bnSetCurrentPage(s, 0);
    bnNoteLayoutChange(s);
    const Words buffer = save();
    const std::vector<Words> r = records(buffer, static_cast<int32_t>(buffer.size() / 2));
    // One record for the strip and one for the floating word. Menus A and BB are neither open nor
    // noted and get none.
    ASSERT_EQ(r.size(), 2u);
    const Words& w = r[0];
    // N = 1, M = 3, the names 1+1, 2+3, 1+2 bytes = 10: B = 2.
    ASSERT_EQ(w[1], 1 + 4 + 3 + 2 + 1);
    // The button list follows the tag unit and the N + 4 = 5 units of the plain record, so it
    // starts at word 12. It holds the number of buttons, the orientation, and a pair of lengths
    // (menu name, item name) for each button.
    const size_t ext = 2 * 6;
    EXPECT_EQ(Words(w.begin() + ext, w.begin() + ext + 8), (Words{3, 2, 1, 1, 2, 3, 1, 2}));
    // The names stand without separators, so the lengths alone divide them: "A" "x", "BB" "zzz",
    // "A" "yy". Spaces fill the 10 bytes up to two whole units.
    EXPECT_EQ(bytesAt(&w[ext + 8], 16), std::string("AxBBzzzAyy") + std::string(6, ' '));

    // A strip with a button of its own has no buttons to make again: its place alone is kept.
    const int32_t t = menu("T", 5);
    item(page(t, 1), "own");
    bnSetCurrentPage(t, 0);
    bnNoteLayoutChange(t);
    const Words again = save();
    const std::vector<Words> r2 = records(again, static_cast<int32_t>(again.size() / 2));
    // Saving did not clear the mark on S: it is written again, followed by T and the floating
    // record.
    ASSERT_EQ(r2.size(), 3u);
    // N + 4 with N = 1, so the record ends after the place and no button list follows.
    EXPECT_EQ(r2[1][1], 5);
}

TEST_F(LayoutRecords, ASaveThatDoesNotFitAnswersOneAndLeavesTheCount)
{
    const int32_t m = menu("LONGMENUNAME", 0);
    page(m, 1);
    bnNoteLayoutChange(m);
    // The name takes two words: the record 7, the floating word 2.
    for (int32_t capacity : {0, 3, 8}) {
        // Capacity 3 breaks off inside the menu's record, and 8 holds that record but one unit of
        // the floating word's two. The spare words keep the buffer from being empty at capacity 0.
        Words buffer(static_cast<size_t>(2 * capacity + 2), 0);
        int32_t written = -7;
        azerr = 0;
        EXPECT_EQ(bnssav(buffer.data(), capacity, &written), 1) << capacity;
        EXPECT_EQ(azerr, 1);
        // A failed save does not touch the count, so a caller must look at the result before using
        // it.
        EXPECT_EQ(written, -7);
    }
    // 7 + 2 = 9 units fit exactly, so a capacity equal to the need is enough.
    Words buffer(2 * 9, 0);
    int32_t written = 0;
    EXPECT_EQ(bnssav(buffer.data(), 9, &written), 0);
    EXPECT_EQ(written, 9);
}

TEST_F(LayoutRecords, FlagsChooseBetweenMenusAndStrips)
{
    const int32_t src = menu("SRC", 0);
    const int32_t sp = page(src, 1);
    const int32_t one = item(sp, "one");
    const int32_t m = menu("PLAIN", 0), s = strip("STRIP", {one});
    page(m, 1);
    // The strip shortened by its dock (negative grip): its own size counts.
    for (int32_t id : {m, s}) {
        bnSetWindowRect(id, 100, 200, 50, 60);
        bnSetGripCode(id, id == s ? -1 : 1);
        bnNoteLayoutChange(id);
    }
    FloatingMenuWord = 1;
    const Words saved = save();

    struct Case {
        int32_t flags;
        bool menuBack, stripBack, floatingBack;
    };
    for (const Case& c : {Case{0, true, true, true}, Case{kLayoutNoStrips, true, false, true},
                          Case{kLayoutOnlyStrips, false, true, false}}) {
        for (int32_t id : {m, s}) {
            // Both menus are moved before each load, so the old values can come back from the
            // record alone.
            bnSetWindowRect(id, 1, 2, 70, 80);
            bnSetGripCode(id, 3);
        }
        FloatingMenuWord = 0;
        // The length here is in 32-bit words, whereas bnssav counts its capacity and result in
        // units of two words.
        bnLoadLayout(c.flags, saved.data(), static_cast<int32_t>(saved.size()));
        int32_t x = 0, y = 0, w = 0, h = 0;
        bnMenuExtent(m, &x, &y, &w, &h);
        EXPECT_EQ(x == 100 && y == 200 && bnGripCode(m) == 1, c.menuBack) << c.flags;
        // The record holds width 50, but for a plain menu the load takes the place and grip code
        // and leaves the size at 70.
        EXPECT_EQ(w, 70) << "a plain menu keeps its present size";
        bnMenuExtent(s, &x, &y, &w, &h);
        // For the strip the saved size comes back too: 50 by 60 in place of 70 by 80.
        EXPECT_EQ(x == 100 && w == 50 && h == 60 && bnGripCode(s) == -1, c.stripBack) << c.flags;
        EXPECT_EQ(FloatingMenuWord == 1, c.floatingBack) << c.flags;
    }
}

TEST_F(LayoutRecords, OpenFlagsOpenAndCloseMenusAndAPageComesBack)
{
    const int32_t m = menu("PAGED", 0);
    const int32_t p1 = page(m, 1), p2 = page(m, 2);
    item(p1, "a");
    item(p2, "b");
    bnSetCurrentPage(m, p2);
    int32_t entry = 0;
    bnOpenSubmenu(m, 0, nullptr, 0, &entry);
    ASSERT_GT(entry, 0);
    // The menu was never noted as changed; being open is enough to get a record.
    const Words openOnPage2 = save();

    bnCloseMenuWindow(entry);
    // Page 1 is made current so that page 2 can be current again only through the load.
    bnSetCurrentPage(m, p1);
    bnLoadLayout(0, openOnPage2.data(), static_cast<int32_t>(openOnPage2.size()));
    int32_t index = 0, current = 0;
    bnWindowIndex(m, &index);
    bnGetCurrentPage(m, &current);
    EXPECT_NE(index, 0) << "stored open: opened";
    EXPECT_EQ(current, p2);

    // Stored closed while open now: marked for closing.
    Words closed = openOnPage2;
    // Word 2 of the record is the open flag.
    closed[2] = 0;
    bnLoadLayout(0, closed.data(), static_cast<int32_t>(closed.size()));
    // The load sets a flag and leaves the window's entry in place, so the entry index can still be
    // used here.
    EXPECT_TRUE(bnMenuWindowEntry(index)->flags & kMenuClose);

    // A strip opened by the load is kept and waits for its dock layout.
    const int32_t src = menu("SRC", 0);
    const int32_t s = strip("STRIP", {item(page(src, 1), "one")});
    bnSetCurrentPage(s, 0);
    bnOpenSubmenu(s, 0, nullptr, 0, &entry);
    const Words stripOpen = save();
    // The strip is closed again so that the load is what opens it.
    bnCloseMenuWindow(entry);
    bnLoadLayout(0, stripOpen.data(), static_cast<int32_t>(stripOpen.size()));
    bnWindowIndex(s, &index);
    ASSERT_NE(index, 0);
    EXPECT_TRUE(bnMenuWindowEntry(index)->flags & kMenuKeep);
    int32_t order[4] = {9, 9, 9, 9}, pending = 0;
    bnDockRequest(order, &pending);
    EXPECT_EQ(pending & 2, 2);
}

TEST_F(LayoutRecords, SavedButtonsAreMadeAgainAndMissingOnesAddedAsTmp)
{
    const int32_t src = menu("SRC", 0);
    const int32_t sp = page(src, 1);
    const int32_t a = item(sp, "a"), b = item(sp, "b"), c = item(sp, "c");
    const int32_t s = strip("STRIP", {a, b, c});
    bnSetCurrentPage(s, 0);
    bnNoteLayoutChange(s);
    const Words three = save();
    const size_t ext = 2 * (1 + 4 + 1);  // the strip's record begins the save

    // Two buttons now, twins of c and a: the saved order comes back with a third button.
    const std::vector<int32_t> before = buttons(s);
    // The buttons are now twins of c and b. The load has to turn the first back into a and add a
    // third for c.
    bnDeleteRecord(0, before[2]);
    bnCopyItem(before[0], c);
    int32_t changed = 0;
    // The words given may run on past the button list: the floating record is still behind it
    // here. The list's own counts tell where it ends.
    ASSERT_EQ(bnLoadStripItems(s, three.data() + ext, static_cast<int32_t>(three.size() - ext), &changed), 0);
    EXPECT_EQ(changed, 1);
    std::vector<int32_t> now = buttons(s);
    ASSERT_EQ(now.size(), 3u);
    EXPECT_EQ(name(now[0]), "a");
    EXPECT_EQ(name(now[1]), "b");
    EXPECT_EQ(name(now[2]), "c") << "the added \"TMP\" button became the twin of c";

    // Four buttons now: the fourth stays as it is.
    int32_t p = 0;
    bnGetCurrentPage(s, &p);
    if (p == 0) bnFindPage(s, 1, &p);
    const int32_t extra = item(p, "EXTRA");
    // The extra button must be a twin as well, since a strip with a button of its own is refused.
    bnCopyItem(extra, a);
    ASSERT_EQ(bnLoadStripItems(s, three.data() + ext, static_cast<int32_t>(three.size() - ext), &changed), 0);
    // The first three buttons already match the saved list, yet changed is 1 again; just the
    // number of buttons differs.
    EXPECT_EQ(changed, 1);
    now = buttons(s);
    ASSERT_EQ(now.size(), 4u);
    EXPECT_EQ(now[3], extra);
}

TEST_F(LayoutRecords, StripButtonsAreRefusedForWhatCannotBeFound)
{
    const int32_t src = menu("SRC", 0);
    const int32_t a = item(page(src, 1), "a");
    const int32_t s = strip("STRIP", {a});
    const int32_t plain = menu("PLAIN", 0);
    // The one button of this strip is no twin of another item, which leads to answer 3 below.
    const int32_t own = menu("OWN", 5);
    item(page(own, 1), "x");
    // M 1, orientation 1, lengths, names.
    auto extension = [](const std::string& menuName, const std::string& itemName) {
        // The two names share the last four words, so together they may take at most 16 bytes.
        Words w = {1, 1, static_cast<int32_t>(menuName.size()), static_cast<int32_t>(itemName.size()), 0, 0, 0, 0};
        std::memcpy(&w[4], (menuName + itemName).data(), menuName.size() + itemName.size());
        return w;
    };
    struct Case {
        int32_t strip;
        Words ext;
        int32_t words;
        int32_t result;
    };
    const Words good = extension("SRC", "a");
    // Each answer has its own cause: 2 for a menu that is no strip, 3 for a strip with a button of
    // its own, 4 for an unknown menu, 5 for an unknown item, 6 for a list that is cut short or has
    // a negative number of buttons. The last case is the good list, which shows that the strip
    // itself was not the cause of the refusals.
    for (const Case& c : {Case{plain, good, 8, 2}, Case{own, good, 8, 3}, Case{s, extension("NOMENU", "a"), 8, 4},
                          Case{s, extension("SRC", "zz"), 8, 5}, Case{s, good, 4, 6},
                          Case{s, Words{-1, 1, 0, 0, 0, 0, 0, 0}, 8, 6}, Case{s, good, 8, 0}}) {
        int32_t changed = -1;
        EXPECT_EQ(bnLoadStripItems(c.strip, c.ext.data(), c.words, &changed), c.result) << c.result;
    }
}

TEST_F(LayoutRecords, DamagedRecordsAreSkippedWithoutReadingPastThem)
{
    const int32_t m = menu("M", 0);
    page(m, 1);
    bnSetWindowRect(m, 5, 6, 7, 8);
    bnNoteLayoutChange(m);
    const Words good = save();
    struct Case {
        const char* what;
        Words words;
    };
    // Each copy gets one defect. With the one-unit name, word 3 is the name length, words 6 to 9
    // are x, y, width and height, and word 10 is the grip code.
    Words shortName = good, hugeLength = good, cutShort = good, negativeSize = good, badGrip = good;
    shortName[3] = 0;
    hugeLength[3] = 1 << 30;
    cutShort.resize(10);  // count says 5 words, 4 given
    negativeSize[2 * 4] = -1;
    badGrip[2 * 5] = 9;
    for (const Case& c : {Case{"no name", shortName}, Case{"name past the count", hugeLength},
                          Case{"cut short", cutShort}, Case{"negative width", negativeSize}, Case{"grip", badGrip}}) {
        Words moved = c.words;
        // Every copy also asks for x = 77, so a record that was accepted in spite of its defect
        // would move the menu away from 5.
        moved[2 * 3] = 77;  // x
        bnLoadLayout(0, moved.data(), static_cast<int32_t>(moved.size()));
        int32_t x = 0, y = 0, w = 0, h = 0;
        bnMenuExtent(m, &x, &y, &w, &h);
        EXPECT_EQ(x, 5) << c.what;
    }
    // A dock order naming a side twice, or no side, is refused.
    for (const Words& order : {Words{kLayoutDockOrderTag, 2, 1, 1, 0, 0}, Words{kLayoutDockOrderTag, 2, 5, 0, 0, 0},
                               Words{kLayoutDockOrderTag, 2, 3, 1, 0, 0}}) {
        // The third order, 3 then 1, is valid. It must take effect after the two refused ones, and
        // the check below finds exactly that order.
        bnLoadLayout(0, order.data(), 6);
    }
    int32_t order[4] = {}, pending = 0;
    bnDockRequest(order, &pending);
    EXPECT_EQ(Words(order, order + 4), (Words{3, 1, 0, 0}));
}

// ---- shortcut keys ----

class ShortcutRecord : public kvmenus_test::MenusTest {
protected:
    int32_t file = 0, open = 0, save = 0, edit = 0, undo = 0;
    // Two menus with items of known names: the newest record form stores names and the older forms
    // store ids, so the tests need both.
    void SetUp() override
    {
        MenusTest::SetUp();
        file = menu("ファイル", 2);
        const int32_t p = page(file, 1);
        open = item(p, "OPEN");
        save = item(p, "SAVE");
        edit = menu("編集", 2);
        undo = item(page(edit, 1), "UNDO");
    }
    static std::string key(int mod, int k) { return std::string{static_cast<char>(mod), static_cast<char>(k)}; }
    // Every entry as "mod key command item".
    std::vector<std::string> table()
    {
        std::vector<std::string> out;
        // Two bytes for each of up to 32 entries, without a closing zero.
        char keys[64];
        int32_t commands[32], items[32], count = 0;
        bnListShortcuts(keys, commands, items, 32, &count);
        for (int32_t i = 0; i < count; ++i)
            out.push_back(std::to_string(keys[2 * i]) + " " + std::to_string(keys[2 * i + 1]) + " " +
                          std::to_string(commands[i]) + " " + std::to_string(items[i]));
        return out;
    }
    std::string entry(int mod, int k, int32_t command, int32_t item)
    {
        return std::to_string(mod) + " " + std::to_string(k) + " " + std::to_string(command) + " " + std::to_string(item);
    }
    // Builds a record of the older forms: the given leading words, then an id and two key bytes
    // for each pair. The key sits in the first two bytes of its word and the rest stay zero. first
    // must have an even number of words, or the count, which is in units of two, would miss the
    // last one.
    static Words slots(const Words& first, const std::vector<std::pair<int32_t, std::string>>& pairs)
    {
        Words w = {kLayoutShortcutTag, 0};
        w.insert(w.end(), first.begin(), first.end());
        for (const auto& [id, text] : pairs) {
            int32_t bytes = 0;
            std::memcpy(&bytes, text.data(), 2);
            w.push_back(id);
            w.push_back(bytes);
        }
        w[1] = static_cast<int32_t>(w.size() / 2) - 1;
        return w;
    }
};

TEST_F(ShortcutRecord, SavedKeysComeBackInTheirOrderAndTextEntriesStayOut)
{
    ASSERT_EQ(bnShortcutAddItem(file, save, key(1, 'S').data()), 0);
    // This text entry stands between the two item entries, so leaving it out must not disturb
    // their order.
    ASSERT_EQ(bnShortcutAddText(1, "LINE;", 5, key(1, 'L').data()), 0);
    ASSERT_EQ(bnShortcutAddItem(edit, undo, key(' ', 0x70).data()), 0);
    Words buffer(2 * 40, 0x55);
    int32_t written = 0;
    ASSERT_EQ(bnSaveShortcuts(buffer.data(), 40, &written), 0);
    // Header, two zero words; per entry kind, key, "ファイル" (8 bytes) and "SAVE", "編集" (4) and "UNDO".
    // Header, two zero words, then in 4-byte units: kind, key, "ファイル" as 1 + 2 and "SAVE" as
    // 1 + 1 (7); kind, key, "編集" and "UNDO" as 1 + 1 each (6); one unit of padding.
    ASSERT_EQ(written, 1 + 2 + (7 + 6 + 1) / 2);
    EXPECT_EQ(buffer[0], kLayoutShortcutTag);
    EXPECT_EQ(buffer[1], written - 1);
    EXPECT_EQ(Words(buffer.begin() + 2, buffer.begin() + 6), (Words{0, 0, 0, 0}));
    // Kind 0 marks an item entry. Its key is in word 7, the length of the menu name in word 8 and
    // the name itself in words 9 and 10.
    EXPECT_EQ(buffer[6], 0);
    EXPECT_EQ(bytesAt(&buffer[7], 2), key(1, 'S'));
    EXPECT_EQ(buffer[8], 8);
    EXPECT_EQ(bytesAt(&buffer[9], 8), "ファイル");

    // The table is emptied first, so what is found afterwards came from the record.
    bnFreeShortcutTable();
    bnLoadShortcuts(buffer.data(), 2 * written);
    EXPECT_EQ(table(), (std::vector<std::string>{entry(1, 'S', file, save), entry(' ', 0x70, edit, undo)}));

    // Too little room: 1, nothing counted.
    written = -1;
    EXPECT_EQ(bnSaveShortcuts(buffer.data(), 6, &written), 1);
    // Unlike bnssav, a save that fails here sets the count to 0.
    EXPECT_EQ(written, 0);
    EXPECT_EQ(bnMenuItemsSave(buffer.data(), 2, &written), 1);
}

TEST_F(ShortcutRecord, OlderFormsGiveTheirKeysThroughTheItems)
{
    struct Case {
        std::string text;
        int mod;
    };
    // The oldest form: key texts from word 1 on.
    for (const Case& c : {Case{"^a", 1}, Case{" a", ' '}, Case{" A", 2}, Case{"^A", 3}}) {
        // With no leading zero words the first id stands directly after the tag and count. The
        // middle form has one unit of zeros there and the newest has two.
        const Words w = slots({}, {{open, c.text}});
        bnLoadShortcuts(w.data(), static_cast<int32_t>(w.size()));
        // The mark and the case of the letter together give the modifier, and the key itself is
        // stored as a capital: "^a" becomes 1 and 'A', "^A" becomes 3 and 'A'.
        EXPECT_EQ(table(), (std::vector<std::string>{entry(c.mod, 'A', file, open)})) << c.text;
    }
    // The middle form: keys as they are, from word 2 on; a key already given
    // and an id that names no item are passed over.
    const Words middle = slots({0, 0}, {{undo, key(1, 'Z')}, {open, key(1, 'Z')}, {987654, key(1, 'Q')}, {open, key(2, 'O')}});
    bnLoadShortcuts(middle.data(), static_cast<int32_t>(middle.size()));
    // UNDO takes Ctrl+Z first, so OPEN's claim to it is dropped, but OPEN still gets the later
    // pair 2 and 'O'.
    EXPECT_EQ(table(), (std::vector<std::string>{entry(1, 'Z', edit, undo), entry(2, 'O', file, open)}));
}

TEST_F(ShortcutRecord, ACommandTextEntryIsSteppedOverAndAMissingItemEndsTheRecord)
{
    auto text = [](Words& w, const std::string& s) {
        w.push_back(static_cast<int32_t>(s.size()));
        const size_t at = w.size();
        // Texts fill whole 4-byte words: the 7 bytes of "CIRCLE;" take two, and an empty text is
        // its length alone.
        w.resize(at + (s.size() + 3) / 4, 0);
        std::memcpy(&w[at], s.data(), s.size());
    };
    auto code = [](int mod, int k) {
        int32_t v = 0;
        const char bytes[2] = {static_cast<char>(mod), static_cast<char>(k)};
        // Copied as bytes, so the modifier comes first in memory, as it does in a key string.
        std::memcpy(&v, bytes, 2);
        return v;
    };
    Words w = {kLayoutShortcutTag, 0, 0, 0, 0, 0};
    // A command-text entry laid out as the reader expects it: two names, four words, the text.
    w.insert(w.end(), {1, code(1, 'T')});
    text(w, "");
    text(w, "");
    w.insert(w.end(), {0, 0, 0, 0});
    text(w, "CIRCLE;");
    w.insert(w.end(), {0, code(1, 'O')});
    text(w, "ファイル");
    text(w, "OPEN");
    // This entry names an item the menu does not have. Reading stops here, so the valid entry for
    // SAVE behind it is not taken either.
    w.insert(w.end(), {0, code(1, 'X')});
    text(w, "ファイル");
    text(w, "GONE");
    w.insert(w.end(), {0, code(1, 'S')});
    text(w, "ファイル");
    text(w, "SAVE");
    // Counts are in units of two words, so an odd number of words is filled up before the count is
    // worked out.
    if (w.size() % 2) w.push_back(0);
    w[1] = static_cast<int32_t>(w.size() / 2) - 1;
    bnLoadShortcuts(w.data(), static_cast<int32_t>(w.size()));
    EXPECT_EQ(table(), (std::vector<std::string>{entry(1, 'O', file, open)}));

    // A name length past the record, and a record cut short, are read no further.
    Words past = {kLayoutShortcutTag, 4, 0, 0, 0, 0, 0, code(1, 'O'), 1000, 0};
    bnLoadShortcuts(past.data(), static_cast<int32_t>(past.size()));
    // The entry loaded before is gone as well: a load empties the table even when its record gives
    // nothing.
    EXPECT_TRUE(table().empty());
    // Two words fewer make one unit less than the count claims. The record is then refused as a
    // whole, including the entry for OPEN that was read a moment ago.
    bnLoadShortcuts(w.data(), static_cast<int32_t>(w.size()) - 2);
    EXPECT_TRUE(table().empty()) << "the count runs past the words given";
}

// ---- the native menu table ----

TEST_F(LayoutRecords, NativeMenusAreEnteredWithTheirPageAndOnlyStaleOnesRebuilt)
{
    // Kinds -1 and -2 are native ones, and kind 0 is not. EMPTY has a native kind but no page, so
    // it is turned away for a different reason than PLAIN.
    const int32_t bar = menu("BAR", -1), plain = menu("PLAIN", 0), empty = menu("EMPTY", -2);
    const int32_t p1 = page(bar, 2);
    page(bar, 5);
    page(plain, 1);
    int32_t index = -1;
    bnAddMenuBarEntry(plain, 0, &index);
    EXPECT_EQ(index, 0) << "not a native kind";
    bnAddMenuBarEntry(empty, 0, &index);
    EXPECT_EQ(index, 0) << "no page";
    bnAddMenuBarEntry(bar, 7, &index);
    ASSERT_EQ(index, 1);
    int32_t m = 0, pg = 0, parent = 0;
    uintptr_t handle = 0;
    ASSERT_EQ(bnMenuBarEntry(1, &m, &pg, &handle, &parent), 0);
    EXPECT_EQ(m, bar);
    EXPECT_EQ(pg, p1) << "the lowest-numbered page when none is current";
    EXPECT_EQ(parent, 7);
    // The same menu may be entered again and again; each call gives a new entry, so 150 more after
    // the first end at 151.
    for (int32_t i = 0; i < 150; ++i) bnAddMenuBarEntry(bar, 0, &index);
    EXPECT_EQ(index, 151) << "the table grows";

    // Nothing stale: nothing built, 0.
    for (int32_t i = 1; i <= bnMenuBarCount(); ++i) bnSetMenuBarEntry(i, bar, p1, 1, 0);
    EXPECT_EQ(bnRefreshMenuBar(), 0);
    bnMenuBarEntry(2, nullptr, nullptr, &handle, nullptr);
    EXPECT_EQ(handle, 1u) << "left alone";
    // A page marked negative is stale: made positive and built again.
    bnSetMenuBarEntry(3, bar, -p1, 1, 0);
    const int32_t r = bnRefreshMenuBar();
    bnMenuBarEntry(3, nullptr, &pg, nullptr, nullptr);
    EXPECT_EQ(pg, p1);
    // The builder is called once more for the same entry and its answer compared, so the test does
    // not depend on whether native menus can be built where it runs.
    EXPECT_EQ(r, bnBuildNativeMenu(3)) << "the builder's answer";
}

}  // namespace kvmenus_layoutrec_test
