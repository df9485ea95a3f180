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
#include "edit/services.h"
#include "editcmd_fixture.h"
#include "hlwa4/relation.h"
#include "layers/current.h"
#include "layers/lists.h"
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
    if (f.segment) {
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
    ModelWindow()
    {
        kvview::keySetResetAll();
        ViewWinDesc desc;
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

}  // namespace
}  // namespace edittest
