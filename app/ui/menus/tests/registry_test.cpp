// The name index and the enumeration of items by name.
#include "menus_fixture.h"
#include "window/winops.h"

namespace kvmenus_registry_test {
using kvmenus_test::MenusTest;

TEST_F(MenusTest, NamesSharingTwelveBytesAreFoundByTheirFullNames)
{
    int32_t twelve = 0, thirteen = 0, found = 0;
    ASSERT_EQ(bnRegisterName("ABCDEFGHIJKL", 12, &twelve), 0);
    ASSERT_EQ(bnRegisterName("ABCDEFGHIJKLM", 13, &thirteen), 0);
    EXPECT_NE(twelve, thirteen);
    bnFindCommand("ABCDEFGHIJKL", 12, &found);
    EXPECT_EQ(found, twelve);
    bnFindCommand("ABCDEFGHIJKLM", 13, &found);
    EXPECT_EQ(found, thirteen);
    bnFindCommand("ABCDEFGHIJKLN", 13, &found);
    EXPECT_EQ(found, 0);
    bnFindCommand("ABCDEFGHIJKL   ", 15, &found);  // trailing blanks do not count
    EXPECT_EQ(found, twelve);
    // A double-byte name whose 12th byte splits a character still decides by its full name.
    int32_t kanji = 0;
    ASSERT_EQ(bnRegisterName("基本補正ツールバ", 16, &kanji), 0);
    bnFindCommand("基本補正ツールバ", 16, &found);
    EXPECT_EQ(found, kanji);
}

TEST_F(MenusTest, RegistrationRefusesRepeatsAndBlanks)
{
    int32_t first = 0, again = 77;
    ASSERT_EQ(bnRegisterName("POPUNDO", 7, &first), 0);
    EXPECT_EQ(bnRegisterName("POPUNDO   ", 10, &again), 1);
    EXPECT_EQ(again, 77);
    EXPECT_EQ(azerr, 1);
    int32_t found = 0;
    bnFindCommand("POPUNDO", -1, &found);
    EXPECT_EQ(found, first);
    EXPECT_EQ(bnRegisterName("    ", 4, &again), 2);
    bnFindCommand("    ", 4, &found);
    EXPECT_EQ(found, 0);
}

TEST_F(MenusTest, ItemsByNameComeInPageAndItemOrderOnePerCall)
{
    const int32_t m = menu("TOOLS", 3);
    const int32_t p1 = page(m, 1), p2 = page(m, 2);
    const int32_t a = item(p1, "X"), b = item(p1, "Y"), c = item(p1, "X"), d = item(p2, "X");
    (void)b;
    std::vector<int32_t> got;
    int32_t ids[1], count = 0, more = 0;
    do {
        bnFindItemsByName(m, "X", 1, ids, 1, &count, &more);
        if (count) got.push_back(ids[0]);
    } while (more);
    EXPECT_EQ(got, (std::vector<int32_t>{a, c, d}));
    got.clear();
    int32_t all[10];
    more = 0;
    bnFindItemsByName(m, "*", 1, all, 10, &count, &more);
    EXPECT_EQ(count, 4);
    EXPECT_EQ(more, 0);
}

TEST_F(MenusTest, AContinuationOfAnotherSearchStartsThatSearchAfresh)
{
    const int32_t m = menu("TOOLS", 3);
    const int32_t p = page(m, 1);
    const int32_t a1 = item(p, "A"), a2 = item(p, "A"), b1 = item(p, "B");
    (void)a2;
    int32_t ids[1], count = 0, more = 0;
    bnFindItemsByName(m, "A", 1, ids, 1, &count, &more);
    ASSERT_EQ(ids[0], a1);
    ASSERT_EQ(more, 1);
    // A script that searches for B with "more" set must not get A's batch.
    bnFindItemsByName(m, "B", 1, ids, 1, &count, &more);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(ids[0], b1);
    EXPECT_EQ(more, 0);
}

// The first of several items named alike; the search is ended, so that a
// later search of the same name with "more" set starts from the first again.
TEST_F(MenusTest, TheFirstItemNamedEndsItsSearch)
{
    const int32_t m = menu("TOOLS", 3);
    const int32_t p = page(m, 1);
    const int32_t a1 = item(p, "A"), a2 = item(p, "A");
    (void)a2;
    EXPECT_EQ(bnFirstItemNamed(m, "A"), a1);
    int32_t ids[1], count = 0, more = 1;
    bnFindItemsByName(m, "A", 1, ids, 1, &count, &more);
    EXPECT_EQ(ids[0], a1);
    EXPECT_EQ(bnFirstItemNamed(m, "C"), 0);
    EXPECT_EQ(bnFirstItemNamed(0, "A"), 0);
}

TEST_F(MenusTest, ClassWordFieldsKeepEachOther)
{
    const int32_t m = menu("STRIP", 5);
    bnSetOrientation(m, 2);
    bnSetGripCode(m, -3);
    EXPECT_EQ(bnKind(m), 5);
    EXPECT_EQ(bnOrientation(m), 2);
    EXPECT_EQ(bnGripCode(m), -3);
    bnSetKind(m, -2);
    EXPECT_EQ(bnKind(m), -2);
    EXPECT_EQ(bnGripCode(m), -3);
    const int32_t it = item(page(m, 1), "I");
    bnSetItemGroup(it, -2);
    bnSetItemMenuFlag(it, 1);
    EXPECT_EQ(bnItemGroup(it), -2);
    EXPECT_EQ(bnItemMenuFlag(it), 1);
}

// Floating menus are stored for a frame of 18 + 18 + 1 and move by the
// window layer's frame metrics' difference from it; docked menus stay.
TEST_F(MenusTest, AttachingMovesFloatingMenusByTheFrameMetrics)
{
    const int32_t floating = menu("FLOAT", 0), docked = menu("DOCK", 5);
    bnSetGripCode(docked, 1);
    bnSetWindowRect(floating, 10, 100, 50, 60);
    bnSetWindowRect(docked, 10, 100, 50, 60);
    int32_t caption = 0, bar = 0, frame = 0;
    ajwFrameMetrics(&caption, &bar, nullptr, &frame);
    const int32_t shift = caption + bar + frame - 37;
    ASSERT_NE(shift, 0);  // else the move is not seen
    bnCloseMenuDb();
    ASSERT_EQ(bnOpenMenuDb(menuDb.id), 0);
    int32_t x = 0, y = 0, w = 0, h = 0;
    bnMenuGeometry(1, floating, &x, &y, &w, &h);
    EXPECT_EQ(y, 100 + shift);
    bnMenuGeometry(1, docked, &x, &y, &w, &h);
    EXPECT_EQ(y, 100);
}

// A drawing's database keeps type-2 records in named-slot mode, and the
// kernel carries that mode over to a database without a schema of its own:
// menu records must still show their pages, items and current page after a
// drawing was current, whether it was opened before or after the attach.
TEST_F(MenusTest, MenuRecordsKeepTheirRelationsAfterADrawingInSlotMode)
{
    auto drawing = dbs.open("drawing");
    auto touchDrawing = [&] {
        int32_t previous = 0;
        m_a2xvcb(drawing.id, &previous);
        m_a4srmod(1);
        EXPECT_EQ(m_a4qrmod(), 1);
        m_a4svcb(previous);
    };
    auto check = [&](const char* when) {
        SCOPED_TRACE(when);
        const int32_t strip = menu(std::string("STRIP") + when, 5);
        const int32_t first = page(strip, 1);
        const int32_t button = item(first, "B1");
        ASSERT_EQ(bnSetCurrentPage(strip, 0), 0);
        touchDrawing();
        int32_t current = 0;
        bnGetCurrentPage(strip, &current);
        EXPECT_EQ(current, first);
        int32_t ids[1] = {}, count = 0, more = 0;
        bnFindItemsByName(strip, "B1", 2, ids, 1, &count, &more);
        ASSERT_EQ(count, 1);
        EXPECT_EQ(ids[0], button);
        int32_t entry = 0;
        bnOpenMenuEntry(strip, 0, 0, &entry);
        EXPECT_NE(entry, 0);
    };
    check("attached first");
    // Attached while the drawing's mode is the kernel's.
    bnCloseMenuDb();
    touchDrawing();
    auto other = dbs.open("menu2");
    ASSERT_EQ(bnOpenMenuDb(other.id), 0);
    check("attached after");
}

}  // namespace kvmenus_registry_test

namespace kvmenus_registry_test {

// A drawing made current after the menu database addresses its type-2
// records by slot name; the menu database keeps reading its own plainly.
TEST_F(MenusTest, MenusStayReadableAfterADrawingWithNamedSlots)
{
    const int32_t m = menu("M", 2);
    const int32_t p = page(m, 1);
    const int32_t it = item(p, "I");
    const kvtest::ScratchDatabases::Db drawing = dbs.open("drawing");
    m_a4srmod(1);
    ASSERT_EQ(m_a4qrmod(), 1);
    int32_t found = 0, count = 0, more = 0;
    bnFindPage(m, 1, &found);
    EXPECT_EQ(found, p);
    bnFindItemsByName(m, "I", 1, &found, 1, &count, &more);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(found, it);
    int32_t current = 0;
    m_a4qvcb(&current);
    EXPECT_EQ(current, drawing.id) << "the caller's database given back";
}

}  // namespace kvmenus_registry_test
