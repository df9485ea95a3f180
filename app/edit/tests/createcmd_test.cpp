// The element-creation command B0PCRE with a scripted figure command line:
// passes as undo steps, new cells, opening layers, source elements, the
// behaviour program's undo command and the end of input.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "edit/create.h"
#include "db/figurewrite.h"
#include "db/kindtables.h"
#include "edit/services.h"
#include "forms/pool.h"
#include "hlwa4/namedset.h"
#include "hlwa4/record.h"
#include "editcmd_fixture.h"
#include "hlwa4/relation.h"
#include "layers/current.h"
#include "layers/lists.h"
#include "layers/model.h"
#include "parts/api.h"
#include "shell/undo.h"
#include "view/keyset.h"
#include "view/table.h"

namespace edittest {
namespace {

// One answer of the figure command line: a segment at x (none: no words)
// and the event code it leaves.
struct Figure {
    bool segment = true;
    double x = 0;
    int32_t code = 1;
    bool hatching = false;  // a user hatching (134) over a square instead
};

std::deque<Figure>& figuresOut()
{
    static std::deque<Figure> f;
    return f;
}

int32_t scriptedApip(double* buffer, int32_t, int32_t* words, int32_t* state, int32_t*, int32_t* code)
{
    *words = 0;
    *state = 0;
    if (figuresOut().empty()) {
        *code = 999;
        return 0;
    }
    const Figure f = figuresOut().front();
    figuresOut().pop_front();
    *code = f.code;
    if (f.hatching) {
        // The user hatch's part id, its boundary, origin, X axis and scale.
        const std::vector<double> w = {0, 0, 0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 1};
        const int32_t header[2] = {134, static_cast<int32_t>(w.size())}, part[2] = {7, 0}, loop[2] = {8, 12};
        std::memcpy(buffer, header, 8);
        std::memcpy(buffer + 1, w.data(), w.size() * sizeof(double));
        std::memcpy(buffer + 1, part, 8);
        std::memcpy(buffer + 2, loop, 8);
        *words = static_cast<int32_t>(w.size()) + 1;
    } else if (f.segment) {
        // A segment from (x, 0, 0) to (x + 50, 0, 0).
        const int32_t header[2] = {5, 6};
        std::memcpy(buffer, header, 8);
        const double points[6] = {f.x, 0, 0, f.x + 50, 0, 0};
        std::memcpy(buffer + 1, points, sizeof points);
        *words = 7;
    }
    return 0;
}

class CreateCommandTest : public EditCommandDrawing {
protected:
    void SetUp() override
    {
        EditCommandDrawing::SetUp();
        figuresOut().clear();
        EditServices e{};
        e.apip = scriptedApip;
        b0SetEditServices(&e);
        b0SetKeepSource(0);
    }
    static int32_t create(int32_t mode)
    {
        int32_t source = -1, code = 0;
        return B0PCRE(mode, &source, &code);
    }
    static int32_t currentCellCount()
    {
        int32_t layer = 0, group = 0, cell = 0;
        b0GetCurLayerId(3, &layer);
        b0GetCurGroupId(3, &group);
        b0FindCell(3, layer, group, &cell);
        if (cell <= 0) return -1;
        int32_t ids[64] = {}, n = 0, cursor = 0;
        m_a4sfh(cell, 4, ids, 64, 1, &n, &cursor);
        return n;
    }
};

TEST_F(CreateCommandTest, EachPassIsOneStepAndTheEndOfInputEndsAfterIt)
{
    ASSERT_EQ(b0SetCurrent(3, 1, 1), 0);
    ASSERT_EQ(currentCellCount(), -1);  // layer 1, group 1 has no cell yet
    Script& s = script();
    s.commands = {{3}, {3}, {3}};
    figuresOut() = {{true, 0, 1}, {true, 500, 999}, {true, 900, 1}};
    EXPECT_EQ(create(1), 0);
    EXPECT_EQ(currentCellCount(), 2);       // the cell was made for the first
    EXPECT_EQ(figuresOut().size(), 1u);      // 999 ended the input after its pass
    EXPECT_EQ(caption().rfind("図形入力 - ", 0), 0u);
    undo_back(1);
    EXPECT_EQ(currentCellCount(), 1);
}

// A plan window of the model, registered without a window behind it.
class ModelWindow {
public:
    explicit ModelWindow(int32_t drawingSlot = 1)
    {
        kvview::keySetResetAll();
        ViewWinDesc desc;
        desc.drawingSlot = drawingSlot;
        desc.width = 200;
        desc.height = 100;
        desc.frame = reinterpret_cast<kvui::Hwnd>(static_cast<uintptr_t>(0x1001));
        registered_ = awRegisterWin(1, &desc) == 0;
        awCurWin = 1;
    }
    ~ModelWindow()
    {
        awCurWin = 0;
        kvview::keySetResetAll();
    }
    ModelWindow(const ModelWindow&) = delete;
    ModelWindow& operator=(const ModelWindow&) = delete;
    bool registered() const { return registered_; }

private:
    bool registered_ = false;
};

// The cell made for the first figure is entered in the element index of the
// model's view windows, so the figures filed in it get display records.
TEST_F(CreateCommandTest, ANewCellIsEnteredInTheViewWindows)
{
    ModelWindow window;
    ASSERT_TRUE(window.registered());
    ASSERT_EQ(b0SetCurrent(3, 1, 1), 0);
    ASSERT_EQ(currentCellCount(), -1);
    script().commands = {{3}};
    figuresOut() = {{true, 0, 999}};
    EXPECT_EQ(create(1), 0);
    int32_t layer = 0, group = 0, cell = 0;
    b0GetCurLayerId(3, &layer);
    b0GetCurGroupId(3, &group);
    b0FindCell(3, layer, group, &cell);
    ASSERT_GT(cell, 0);
    int32_t entry[5] = {}, found = 0;
    aoIdxLookup(1, cell, entry, &found);
    EXPECT_EQ(found, 1);
}

TEST_F(CreateCommandTest, SourceElementsGoInTheSameStepUnlessKept)
{
    // The deleted source's figure leaves its group's frame by the kinds'
    // relation fields, so that the new figure can be linked there.
    ASSERT_EQ(a7ReadTypeTables(KV_KIND_TABLES_SHIPPED, -1), 0);
    ASSERT_EQ(b0SetCurrent(3, 2, 2), 0);
    const auto all = allElements();
    const size_t before = all.size();
    for (bool keep : {false, true}) {
        b0SetKeepSource(keep ? 1 : 0);
        SourceElementList.count = 1;
        SourceElementList.numbers[0] = figureOf(allElements()[0]);
        script().commands = {{3}};
        figuresOut() = {{true, 0, 999}};
        const size_t now = allElements().size();
        EXPECT_EQ(create(1), 0);
        EXPECT_EQ(allElements().size(), keep ? now + 1 : now) << keep;
        EXPECT_EQ(SourceElementList.count, 0);
    }
    undo_back(2);
    EXPECT_EQ(allElements().size(), before);
    kv::db::clearKindTables();
}

// The display of a new figure can fail (here its cell is shown by a window
// of another drawing, which cannot take it); the failed figure is deleted.
// The elements it was made from must still be there, also without an undo
// journal to roll the pass back.
TEST_F(CreateCommandTest, SourceElementsStayWhenTheNewFigureCannotBeShown)
{
    ModelWindow window(2);
    ASSERT_TRUE(window.registered());
    for (const bool journal : {true, false}) {
        if (!journal) undo_off();
        ASSERT_EQ(b0SetCurrent(3, 1, 1), 0);
        const auto before = allElements();
        ASSERT_FALSE(before.empty());
        SourceElementList.count = 1;
        SourceElementList.numbers[0] = figureOf(before[0]);
        script().commands = {{3}};
        figuresOut() = {{true, 0, 999}};
        EXPECT_EQ(create(1), 4) << journal;
        EXPECT_EQ(allElements(), before) << journal;
        EXPECT_EQ(SourceElementList.count, 0);
        ASSERT_FALSE(messages().empty());
        EXPECT_EQ(messages().back().number, 10096);
    }
    undo_on();
}

TEST_F(CreateCommandTest, UndoCommandOfTheBehaviourProgramStartsANewPass)
{
    ASSERT_EQ(b0SetCurrent(3, 2, 2), 0);
    const size_t before = allElements().size();
    script().commands = {{3}, {0, 102}, {3}};
    figuresOut() = {{true, 0, 1}, {true, 100, 1}, {true, 200, 999}};
    EXPECT_EQ(create(1), 0);
    // The first pass was made, the second rolled back by 102 undid the first,
    // the third made one.
    EXPECT_EQ(allElements().size(), before + 1);
}

TEST_F(CreateCommandTest, NegativeModeRunsOnePass)
{
    ASSERT_EQ(b0SetCurrent(3, 2, 2), 0);
    const size_t before = allElements().size();
    script().commands = {{3}, {3}};
    figuresOut() = {{true, 0, 1}, {true, 100, 1}};
    EXPECT_EQ(create(-1), 0);
    EXPECT_EQ(allElements().size(), before + 1);
    EXPECT_EQ(figuresOut().size(), 1u);
}

// A layer whose class (its name's part before the dot, a set of the
// configuration database) is "開口" files its figures as openings: the
// element reaches its figure through relation 14 as well.
TEST_F(CreateCommandTest, FiguresOnAnOpeningLayerAreLinkedAsOpenings)
{
    int32_t klass = 0;
    m_a5cs("開口", -1, 2, &klass);
    ASSERT_NE(klass, 0);
    bxSetWindowDatabase(db_->id());
    const char name[] = "開口.1";
    int32_t layer = 0, number = 0;
    ASSERT_EQ(b0NewLayer(3, 0, name, static_cast<int32_t>(sizeof name - 1), &layer), 0);
    for (int32_t n = 1; n <= 20 && number == 0; ++n)
        if (b0GetLayerId(3, n) == layer) number = n;
    ASSERT_GT(number, 0);
    const auto opening = [](int32_t element) {
        int32_t ids[2] = {}, n = 0, cursor = 0;
        m_a4sf(element, 14, ids, 2, &n, &cursor);
        return n > 0 ? ids[0] : 0;
    };
    for (const int32_t on : {number, 1}) {
        ASSERT_EQ(b0SetCurrent(3, on, 1), 0);
        script().commands = {{3}};
        figuresOut() = {{true, 0, 999}};
        ASSERT_EQ(create(1), 0);
        const auto now = elements(on, 1);
        ASSERT_FALSE(now.empty());
        const int32_t element = now.back();
        EXPECT_EQ(opening(element), on == number ? figureOf(element) : 0) << on;
    }
    bxSetWindowDatabase(0);
}

// A user hatching is stored whole, as a composite, whatever the store's
// switch for new figures says; the switch is left as it was.
TEST_F(CreateCommandTest, AUserHatchingIsStoredWholeAndTheStoreSwitchKept)
{
    // The store knows the user hatching's kind from the shipped tables.
    ASSERT_EQ(a7ReadTypeTables(KV_KIND_TABLES_SHIPPED, -1), 0);
    ASSERT_EQ(b0SetCurrent(3, 2, 2), 0);
    int32_t before = -1;
    a7GetSkipCheck(&before);
    a7SetSkipCheck(0);
    script().commands = {{3}};
    figuresOut() = {{false, 0, 999, true}};
    ASSERT_EQ(create(1), 0) << (messages().empty() ? 0 : messages().back().number);
    script().commands = {{3}};
    figuresOut() = {{true, 0, 999}};
    ASSERT_EQ(create(1), 0) << (messages().empty() ? 0 : messages().back().number);
    const auto now = elements(2, 2);
    ASSERT_GE(now.size(), 2u);
    EXPECT_EQ(m_a4gci2(figureOf(now[now.size() - 2])), 48);  // the hatching: whole
    EXPECT_NE(m_a4gci2(figureOf(now.back())), 48);           // the segment: structured
    int32_t after = -1;
    a7GetSkipCheck(&after);
    EXPECT_EQ(after, 0);
    a7SetSkipCheck(before);
    kv::db::clearKindTables();
}

// An opening placed into a wall hangs from it: the new element is the
// wall's attachment child (7 on its side, 8 on the wall's) and an opening
// element (its figure through relation 14), so that the wall's display cuts
// it; the pass's undo takes the links away again. An opening the placement
// found no wall for, or a figure of another command, hangs from nothing.
TEST_F(CreateCommandTest, AnOpeningPlacedIntoAWallIsAttachedToItInItsStep)
{
    struct Restore {
        PartsApi saved = kv::parts::api();
        ~Restore() { kv::lateTable<PartsApi>().install(&saved); }
    } restore;
    static int32_t wall = 0;
    PartsApi p = restore.saved;
    p.ABTIP2 = [](double* buffer, int32_t, int32_t* words, int32_t*, int32_t* code) -> int32_t {
        *code = 999;
        const int32_t header[2] = {5, 6};
        std::memcpy(buffer, header, 8);
        const double points[6] = {0, 0, 0, 50, 0, 0};
        std::memcpy(buffer + 1, points, sizeof points);
        *words = 7;
        return 0;
    };
    p.abOpeningWall = [] { return wall; };
    kv::lateTable<PartsApi>().install(&p);
    ASSERT_EQ(a7ReadTypeTables(KV_KIND_TABLES_SHIPPED, -1), 0);
    ASSERT_EQ(b0SetCurrent(3, 2, 2), 0);
    const auto linked = [](int32_t record, int32_t relation) {
        int32_t ids[4] = {}, n = 0, cursor = 0;
        m_a4sf(record, relation, ids, 4, &n, &cursor);
        return std::vector<int32_t>(ids, ids + n);
    };
    script().commands = {{3}};
    figuresOut() = {{true, 0, 999}};
    ASSERT_EQ(create(1), 0);
    wall = elements(2, 2).back();

    script().commands = {{3}};
    ASSERT_EQ(create(3), 0);
    const int32_t opening = elements(2, 2).back();
    ASSERT_NE(opening, wall);
    EXPECT_EQ(linked(opening, 7), std::vector<int32_t>{wall});
    EXPECT_EQ(linked(wall, 8), std::vector<int32_t>{opening});
    EXPECT_EQ(linked(opening, 14), std::vector<int32_t>{figureOf(opening)});
    undo_back(1);
    EXPECT_TRUE(linked(wall, 8).empty());

    // A figure command's figure, and an opening without a wall: no links.
    script().commands = {{3}};
    figuresOut() = {{true, 300, 999}};
    ASSERT_EQ(create(1), 0);
    EXPECT_TRUE(linked(elements(2, 2).back(), 7).empty());
    const int32_t kept = wall;
    wall = 0;
    script().commands = {{3}};
    ASSERT_EQ(create(3), 0);
    EXPECT_TRUE(linked(elements(2, 2).back(), 7).empty());
    EXPECT_TRUE(linked(elements(2, 2).back(), 14).empty());
    EXPECT_TRUE(linked(kept, 8).empty());
    kv::db::clearKindTables();
}

// A part placed from the parts list knows its placement: the element is
// linked to the part its figure places, as the parts library's own
// placements are, so the part's deletion and the clean-up of unplaced parts
// find it. A figure placing no live part is filed unlinked.
TEST_F(CreateCommandTest, APlacedPartIsLinkedToItsPlacement)
{
    struct Restore {
        PartsApi saved = kv::parts::api();
        ~Restore() { kv::lateTable<PartsApi>().install(&saved); }
    } restore;
    static int32_t placedPart = 0;
    PartsApi p = restore.saved;
    p.ABTIP1 = [](double* buffer, int32_t, int32_t* words, int32_t*, int32_t* code) -> int32_t {
        *code = 999;
        const int32_t header[2] = {5, 6};
        std::memcpy(buffer, header, 8);
        const double points[6] = {0, 0, 0, 50, 0, 0};
        std::memcpy(buffer + 1, points, sizeof points);
        *words = 7;
        return 0;
    };
    p.abPlacedPartId = [](int32_t) { return placedPart; };
    kv::lateTable<PartsApi>().install(&p);
    // The checked store knows the segment's kind from the shipped tables.
    ASSERT_EQ(a7ReadTypeTables(KV_KIND_TABLES_SHIPPED, -1), 0);
    ASSERT_EQ(b0SetCurrent(3, 2, 2), 0);
    int32_t part = 0;
    ASSERT_EQ(m_a4ck(&part), 0);
    const auto linked = [](int32_t record, int32_t relation) {
        int32_t ids[4] = {}, n = 0, cursor = 0;
        m_a4sf(record, relation, ids, 4, &n, &cursor);
        return std::vector<int32_t>(ids, ids + n);
    };
    placedPart = part;
    script().commands = {{3}};
    ASSERT_EQ(create(2), 0);
    const int32_t element = elements(2, 2).back();
    EXPECT_EQ(linked(element, 21), std::vector<int32_t>{part});
    EXPECT_EQ(linked(part, 20), std::vector<int32_t>{element});

    placedPart = 999999;  // no such record
    script().commands = {{3}};
    ASSERT_EQ(create(2), 0);
    EXPECT_TRUE(linked(elements(2, 2).back(), 21).empty());
    EXPECT_EQ(linked(part, 20).size(), 1u);
    kv::db::clearKindTables();
}

}  // namespace
}  // namespace edittest
