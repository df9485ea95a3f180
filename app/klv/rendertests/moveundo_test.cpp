// Select all, move all and undo in a plan window, through the bindings of
// start-up: the move compiles each moved figure's list once (it is not
// emptied first) and its undo puts back the lists the move replaced (its
// redo those the undo replaced), the records follow the figures there and
// back, and the repaint after the undo draws every figure from its list.
// An undo that is not the move's own, or comes after another list was
// compiled, compiles the figures again.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "cmdlang/programs.h"
#include "db/kindtables.h"
#include "edit/notice.h"
#include "edit/selection.h"
#include "edit/windows.h"
#include "kvtest/glrecorder.h"
#include "kvtest/viewwindow.h"
#include "layers/current.h"
#include "layers/lists.h"
#include "drawingwindows.h"
#include "services.h"
#include "shape/edits.h"
#include "shell/drawfiles.h"
#include "shell/slots.h"
#include "shell/undo.h"
#include "view/drawmode.h"
#include "view/fitzoom.h"
#include "view/keyset.h"
#include "view/redraw.h"
#include "view/removal.h"
#include "view/table.h"

namespace klv_moveundo_test {
namespace {

class MoveUndo : public klvrender::DrawingWindows {
protected:
    void bindSteps() override
    {
        ASSERT_EQ(a7ReadTypeTables(KV_KIND_TABLES_SHIPPED, -1), 0);
        ASSERT_EQ(acLoadProgramStore(KV_CMDLANG_STORE, -1), 0);
    }
    void SetUp() override
    {
        DrawingWindows::SetUp();
        ASSERT_EQ(b1NewDrawing(), 0);
        kvtest::GlRecorder::get().knowLists(1, 100000);
    }

    // A segment filed in the current cell; its key, -1 refused.
    static int32_t file(double x0, double y0, double x1, double y1)
    {
        double stream[7];
        const int32_t h[2] = {5, 6};
        std::memcpy(&stream[0], h, 8);
        const double a[6] = {x0, y0, 0, x1, y1, 0};
        std::memcpy(&stream[1], a, sizeof a);
        int32_t figure = 0;
        if (b0AddCurCellFigure(stream, 7, &figure) != 0) return -1;
        return figure;
    }
    void show()
    {
        ASSERT_EQ(open(1, 3, 1, 400, 300), 1);
        awCurWin = 1;
        b0SetLayerDispScope(0);
        ASSERT_EQ(B0SKHJ(1), 0);
        awFitView(1);
    }
    // The display records' boxes of the figures in window 1.
    static std::vector<std::array<float, 6>> boxes(const std::vector<int32_t>& figures)
    {
        std::vector<std::array<float, 6>> out;
        for (const int32_t f : figures) {
            int32_t parent = 0, sub = 0, entry[5] = {}, found = 0, rec[11] = {};
            aoElemKeys(f, &parent, &sub);
            aoIdxLookup(1, parent, entry, &found);
            std::array<float, 6> b{};
            if (found == 1 && aoIdxGet(entry[4], f, rec) == 0) std::memcpy(b.data(), rec + 1, sizeof b);
            else ADD_FAILURE() << "no record of figure " << f;
            out.push_back(b);
        }
        return out;
    }
    // Grids of segments in the current cell, and one more beside them.
    void fileGrid()
    {
        for (int32_t i = 0; i < 6; ++i) {
            figures.push_back(file(-1000, -500 + 200 * i, 0, -500 + 200 * i));
            figures.push_back(file(-1000 + 200 * i, -500, -1000 + 200 * i, 500));
        }
        still = file(1500, -500, 1500, 500);
        for (const int32_t f : figures) ASSERT_GT(f, 0);
        ASSERT_GT(still, 0);
        awFitView(1);
    }
    // Every figure moved by dx in an operation of its own; the compiles of
    // their lists, figure by figure.
    std::vector<int32_t> move(double dx)
    {
        const int32_t n = static_cast<int32_t>(figures.size());
        const double step[3] = {dx, 0, 0};
        kvtest::GlRecording rec;
        b0SelAddKeys(figures.data(), n);
        undo_begin("move");
        EXPECT_EQ(B0CEE4(figures.data(), n, 1, step), 0);
        undo_end_plain();
        b0SelClear();
        return compiles(rec->texts({"glNewList"}), figures);
    }
    // One step undone: the compiles of the figures' lists.
    std::vector<int32_t> undo()
    {
        kvtest::GlRecording rec;
        EXPECT_EQ(undo_back(1), 0);
        return compiles(rec->texts({"glNewList"}), figures);
    }
    std::vector<int32_t> each(int32_t times) const { return std::vector<int32_t>(figures.size(), times); }

    std::vector<int32_t> figures;
    int32_t still = 0;

    // How often each figure's list was compiled.
    static std::vector<int32_t> compiles(const std::vector<std::string>& texts, const std::vector<int32_t>& figures)
    {
        std::vector<int32_t> out;
        for (const int32_t f : figures)
            out.push_back(static_cast<int32_t>(
                std::count(texts.begin(), texts.end(), "glNewList(" + std::to_string(f) + ", GL_COMPILE)")));
        return out;
    }
};

TEST_F(MoveUndo, EachMovedFigureIsCompiledOnceAndItsUndoAndRedoPutTheListsBack)
{
    ASSERT_NO_FATAL_FAILURE(show());
    ASSERT_NO_FATAL_FAILURE(fileGrid());
    const std::vector<std::array<float, 6>> first = boxes(figures);

    const int32_t n = static_cast<int32_t>(figures.size());
    b0SelAddKeys(figures.data(), n);
    const double step[3] = {1200, 0, 0};
    {
        kvtest::GlRecording rec;
        undo_begin("move");
        ASSERT_EQ(B0CEE4(figures.data(), n, 1, step), 0);
        undo_end_plain();
        EXPECT_EQ(compiles(rec->texts({"glNewList"}), figures), each(1));
        EXPECT_EQ(compiles(rec->texts({"glNewList"}), {still}), std::vector<int32_t>{0});
    }
    const std::vector<std::array<float, 6>> moved = boxes(figures);
    for (size_t i = 0; i < figures.size(); ++i) {
        EXPECT_NEAR(moved[i][0], first[i][0] + 1200, 1e-3) << "figure " << figures[i];
        EXPECT_NEAR(moved[i][1], first[i][1], 1e-3) << "figure " << figures[i];
    }
    EXPECT_EQ(kvview::shelvedLists(), n);
    b0SelClear();
    {
        kvtest::GlRecording rec;
        undo_back(1);
        EXPECT_EQ(compiles(rec->texts({"glNewList"}), figures), each(0));
        // The repaint after the replay draws every figure from its list.
        const auto calls = rec->texts({"glCallList"});
        for (const int32_t f : figures)
            EXPECT_GE(std::count(calls.begin(), calls.end(), "glCallList(" + std::to_string(f) + ")"), 1) << f;
    }
    EXPECT_EQ(boxes(figures), first);
    // The lists the undo replaced serve its redo.
    EXPECT_EQ(kvview::shelvedLists(), n);
    {
        kvtest::GlRecording rec;
        ASSERT_EQ(undo_forward(1), 0);
        EXPECT_EQ(compiles(rec->texts({"glNewList"}), figures), each(0));
    }
    EXPECT_EQ(boxes(figures), moved);
    // Back and forth while nothing else is compiled.
    EXPECT_EQ(undo(), each(0));
    EXPECT_EQ(boxes(figures), first);
    EXPECT_EQ(kvview::shelvedLists(), n);
}

TEST_F(MoveUndo, AnUndoAfterAnotherCompileBuildsTheFiguresAgain)
{
    ASSERT_NO_FATAL_FAILURE(show());
    ASSERT_NO_FATAL_FAILURE(fileGrid());
    const std::vector<std::array<float, 6>> first = boxes(figures);
    EXPECT_EQ(move(1200), each(1));
    // A figure the move left alone drawn again: its list is compiled, so a
    // list set aside may no longer be what a build would give.
    aorddC(&still, 1);
    EXPECT_EQ(undo(), each(1));
    EXPECT_EQ(boxes(figures), first);
    EXPECT_EQ(kvview::shelvedLists(), 0);
}

TEST_F(MoveUndo, OnlyTheLastMovesListsArePutBack)
{
    ASSERT_NO_FATAL_FAILURE(show());
    ASSERT_NO_FATAL_FAILURE(fileGrid());
    const std::vector<std::array<float, 6>> first = boxes(figures);
    EXPECT_EQ(move(400), each(1));
    const std::vector<std::array<float, 6>> once = boxes(figures);
    EXPECT_EQ(move(400), each(1));
    EXPECT_EQ(kvview::shelvedLists(), static_cast<int32_t>(figures.size()));
    // The second move's undo gives back the lists of the first move's
    // figures; the first's own went when the second began.
    EXPECT_EQ(undo(), each(0));
    EXPECT_EQ(boxes(figures), once);
    EXPECT_EQ(undo(), each(1));
    EXPECT_EQ(boxes(figures), first);
}

}  // namespace
}  // namespace klv_moveundo_test
