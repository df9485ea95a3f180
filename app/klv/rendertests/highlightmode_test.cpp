// Highlighting a selection of segments and a face in a plan window: the
// face's polygons are outlined, the segments' lists do not switch the
// polygon mode, and the pictures are those of the renderer before it left
// the highlight's fill to the figures that draw polygons.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <initializer_list>
#include <string>
#include <map>
#include <vector>

#include "cmdlang/programs.h"
#include "db/coordsys.h"
#include "db/kindtables.h"
#include "edit/notice.h"
#include "edit/selection.h"
#include "edit/windows.h"
#include "hlwa4/database.h"
#include "hlwa4/fileio.h"
#include "hlwa4/record.h"
#include "kvtest/glrecorder.h"
#include "kvtest/reference.h"
#include "kvtest/tempdir.h"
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
#include "view/erase.h"
#include "view/hlremove.h"
#include "view/fitzoom.h"
#include "view/glbind.h"
#include "view/keyset.h"
#include "view/removal.h"
#include "view/table.h"
#include "view/transform.h"

namespace klv_highlightmode_test {
namespace {

// The GL state a recorded call stream leaves, played with its lists: the
// polygon mode at every draw and how often the mode really changed.
struct PolygonModes {
    struct Draw {
        std::string primitive;  // GL_LINES, GL_POLYGON, ...
        std::string mode;       // the polygon mode it was drawn with
    };
    std::map<std::string, std::vector<kvtest::GlCall>> lists;
    std::string mode = "GL_FILL";
    int changes = 0;
    std::vector<Draw> draws;

    static std::string listName(const kvtest::GlCall& c)
    {
        const std::string& t = c.text;
        const size_t open = t.find('('), end = t.find_first_of(",)", open);
        return t.substr(open + 1, end - open - 1);
    }
    void run(const std::vector<kvtest::GlCall>& calls, int depth = 0)
    {
        for (size_t i = 0; i < calls.size(); ++i) {
            const kvtest::GlCall& c = calls[i];
            if (c.name == "glNewList") {
                std::vector<kvtest::GlCall>& body = lists[listName(c)];
                body.clear();
                for (++i; i < calls.size() && calls[i].name != "glEndList"; ++i) body.push_back(calls[i]);
            } else if (c.name == "glCallList" && depth < 16) {
                const auto it = lists.find(listName(c));
                if (it != lists.end()) run(it->second, depth + 1);
            } else if (c.name == "glPolygonMode") {
                const std::string m = c.text.substr(c.text.rfind(' ') + 1, std::string::npos);
                const std::string now = m.substr(0, m.size() - 1);
                if (now != mode) ++changes;
                mode = now;
            } else if (c.name == "glDrawArrays" || c.name == "glDrawElements" || c.name == "glBegin") {
                const size_t open = c.text.find('('), end = c.text.find_first_of(",)", open);
                draws.push_back({c.text.substr(open + 1, end - open - 1), mode});
            }
        }
    }
    static bool polygon(const std::string& p) { return p != "GL_POINTS" && p.rfind("GL_LINE", 0) != 0; }
    // The modes polygons were drawn with, in order.
    std::vector<std::string> polygonModes() const
    {
        std::vector<std::string> out;
        for (const Draw& d : draws)
            if (polygon(d.primitive)) out.push_back(d.mode);
        return out;
    }
};

class HighlightMode : public klvrender::DrawingWindows {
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
    static int32_t file(std::vector<double> stream)
    {
        int32_t figure = 0;
        if (b0AddCurCellFigure(stream.data(), static_cast<int32_t>(stream.size()), &figure) != 0) return -1;
        return figure;
    }
    static int32_t segment(double x0, double y0, double x1, double y1)
    {
        return file({klvrender::ints(5, 6), x0, y0, 0, x1, y1, 0});
    }
    // A square face with its corner at (x, y).
    static int32_t face(double x, double y, double side)
    {
        return file({klvrender::ints(25, 16), klvrender::ints(8, 12), x, y, 0, x + side, y, 0, x + side, y + side, 0, x,
                     y + side, 0, 0, 0, 1});
    }
    // Eight segments, a square face and eight segments more: lines drawn
    // after the face as well as before it.
    void fileDrawing(bool doubleBuffered = false)
    {
        ASSERT_EQ(open(1, 3, 1, 400, 300, 0, doubleBuffered), 1);
        awCurWin = 1;
        b0SetLayerDispScope(0);
        ASSERT_EQ(B0SKHJ(1), 0);
        for (int32_t i = 0; i < 8; ++i) figures.push_back(segment(-1000, -500 + 100 * i, 0, -500 + 100 * i));
        figures.push_back(face(200, -400, 600));
        for (int32_t i = 0; i < 8; ++i) figures.push_back(segment(-1000 + 100 * i, 100, -1000 + 100 * i, 500));
        for (const int32_t f : figures) ASSERT_GT(f, 0);
        awFitView(1);
    }
    std::vector<int32_t> figures;
};

// Selected, the face is outlined like the segments while the segments'
// lists leave the polygon mode alone: the mode changes a few times for the
// whole highlight, not twice a figure. Cleared, the face is drawn as before
// it was selected: no list's mode is left behind for the repaint.
TEST_F(HighlightMode, TheFaceIsOutlinedAndTheSegmentsLeaveThePolygonModeAlone)
{
    PolygonModes gl;
    {
        kvtest::GlRecording rec;
        ASSERT_NO_FATAL_FAILURE(fileDrawing());
        gl.run(rec->calls());
    }
    const std::vector<std::string> shown = gl.polygonModes();
    ASSERT_FALSE(shown.empty()) << "the face was not drawn";

    const int32_t n = static_cast<int32_t>(figures.size());
    gl.draws.clear();
    gl.changes = 0;
    {
        kvtest::GlRecording rec;
        b0SelAddKeys(figures.data(), n);
        gl.run(rec->calls());
    }
    const std::vector<std::string> selected = gl.polygonModes();
    ASSERT_FALSE(selected.empty()) << "the face was not highlighted";
    EXPECT_EQ(selected, std::vector<std::string>(selected.size(), "GL_LINE"));
    EXPECT_GE(gl.draws.size(), figures.size());
    EXPECT_LE(gl.changes, 4) << "the polygon mode changed for " << figures.size() << " figures";

    gl.draws.clear();
    {
        kvtest::GlRecording rec;
        b0SelClear();
        gl.run(rec->calls());
    }
    const std::vector<std::string> cleared = gl.polygonModes();
    ASSERT_FALSE(cleared.empty()) << "the face was not drawn again";
    EXPECT_EQ(cleared, std::vector<std::string>(cleared.size(), shown.front()));
}

// The pictures of the drawing selected (the face outlined over its fill)
// and cleared again are those the renderer drew when the highlight's fill
// was set in every figure's list.
TEST_F(HighlightMode, ThePicturesOfTheHighlightAreAsBefore)
{
    ASSERT_NO_FATAL_FAILURE(fileDrawing());
    b0SelAddKeys(figures.data(), static_cast<int32_t>(figures.size()));
    EXPECT_TRUE(kvtest::matchesReference(picture(1), KV_TEST_DATA "/highlight-selected.png", 0, 0));
    b0SelClear();
    EXPECT_TRUE(kvtest::matchesReference(picture(1), KV_TEST_DATA "/highlight-cleared.png", 0, 0));
}

// In a double-buffered window (the program's) a selection's highlight
// keeps what lay under it, and taking it off puts that back instead of
// repainting its box, but only while nothing could have changed there: the
// drawing, the back's pixels, the figure's own plain picture. (The pictures
// of both ways are compared in the klv cases: this fixture's windows do not
// draw a double-buffered repaint as the program does.)
class HighlightUnder : public HighlightMode {
protected:
    void SetUp() override
    {
        HighlightMode::SetUp();
        ASSERT_NO_FATAL_FAILURE(fileDrawing(true));
        awRedrawWin(1);
    }
    // Whether clearing the selection of keys, after what happens in
    // between, puts back what lay under its highlight.
    template <class Between>
    static bool putBack(const std::vector<int32_t>& keys, Between between)
    {
        b0SelAddKeys(keys.data(), static_cast<int32_t>(keys.size()));
        between();
        const int64_t before = kvview::highlightUndersPutBack();
        b0SelClear();
        return kvview::highlightUndersPutBack() == before + 1;
    }
    std::vector<int32_t> keysOf(std::initializer_list<size_t> at) const
    {
        std::vector<int32_t> keys;
        for (const size_t i : at) keys.push_back(figures[i]);
        return keys;
    }
};

TEST_F(HighlightUnder, ASelectionTakenOffPutsBackWhatLayUnderIt)
{
    const auto nothing = [] {};
    EXPECT_TRUE(putBack(keysOf({2}), nothing)) << "a segment";
    EXPECT_TRUE(putBack(keysOf({8}), nothing)) << "the face";
    EXPECT_TRUE(putBack(keysOf({5, 8, 12}), nothing)) << "three figures";
    // A full redraw between leaves the back drawn from the lists: the
    // highlight is drawn again there, and the box is repainted.
    EXPECT_FALSE(putBack(keysOf({2}), [] { awRedrawWin(1); }));
}

TEST_F(HighlightUnder, AChangeOfTheDrawingHasTheBoxRepainted)
{
    // A figure filed across the selected one.
    EXPECT_FALSE(putBack(keysOf({2}), [] { ASSERT_GT(segment(-500, -500, -500, 0), 0); }));
    // Filed and selected with no redraw of the whole window between: what
    // lies under its highlight is not known to show it drawn plain (a copy
    // is taken into the selection drawn in its highlight alone).
    const int32_t filed = segment(-800, -450, -200, -450);
    ASSERT_GT(filed, 0);
    EXPECT_FALSE(putBack({filed}, [] {}));
    awRedrawWin(1);
    EXPECT_TRUE(putBack({filed}, [] {}));
}

TEST_F(HighlightUnder, PixelsDrawnOverTheHighlightHaveTheBoxRepainted)
{
    EXPECT_FALSE(putBack(keysOf({2}), [] {
        awMakeCurrent(1, 0);
        glDisable(GL_SCISSOR_TEST);
        glClearColor(0, 0, 1, 1);
        glClear(GL_COLOR_BUFFER_BIT);
    }));
    awRedrawWin(1);
    EXPECT_TRUE(putBack(keysOf({2}), [] {}));
}

// A database other than the drawing's (the window database, written when a
// window opens) changes nothing the windows show: a write to it keeps what
// lay under the highlight, whether it comes between the highlight and its
// removal or between the window's whole drawing and the highlight.
TEST_F(HighlightUnder, AWriteToAnotherDatabaseLeavesWhatLayUnderIt)
{
    const kvtest::TempDir dir;
    int32_t master = 0, work = 0, other = 0, drawing = 0, previous = 0;
    ASSERT_EQ(m_aicopn0(dir.file("other.mst").c_str(), "OI", "INTO", &master), 0);
    ASSERT_EQ(m_aicopn0(dir.file("other.wrk").c_str(), "OI", "INTO", &work), 0);
    ASSERT_EQ(m_a2init(&other, master, work), 0);
    m_a2qvcb(&drawing);
    ASSERT_EQ(m_a2open(other, "M", 0), 0);
    m_a2xvcb(drawing, &previous);
    const auto write = [&] {
        const uint64_t before = a2WriteStamp(0);
        m_a2xvcb(other, &previous);
        int32_t record = 0;
        EXPECT_EQ(m_a4cwk(&record), 0);
        m_a2xvcb(drawing, &previous);
        EXPECT_NE(a2WriteStamp(0), before);
    };
    EXPECT_TRUE(putBack(keysOf({2}), write)) << "written between";
    write();
    EXPECT_TRUE(putBack(keysOf({2}), [] {})) << "written since the whole drawing";
    // The drawing's own writes still have the box repainted.
    EXPECT_FALSE(putBack(keysOf({2}), [] { ASSERT_GT(segment(-500, -500, -500, 0), 0); }));
    m_a2xvcb(other, &previous);
    EXPECT_EQ(m_a2clos(other, "CANCEL", nullptr, 0, nullptr), 0);
    m_a2xvcb(drawing, &previous);
    m_a2term(other);
    m_aiccls0(master);
    m_aiccls0(work);
}

// A highlight drawn again over itself, or over one left shown when its
// list was emptied, must not take the highlighted pixels for what lies
// under it.
TEST_F(HighlightUnder, AHighlightOverAHighlightIsRepaintedAway)
{
    const std::vector<int32_t> keys = keysOf({2});
    EXPECT_FALSE(putBack(keys, [&] { b0SelAddKeys(keys.data(), 1); }));
    EXPECT_FALSE(putBack(keys, [&] {
        aohlr0(1);  // off the list, still shown
        b0SelAddKeys(keys.data(), 1);
    }));
    // Until the window is drawn whole again.
    EXPECT_FALSE(putBack(keys, [] {}));
    awRedrawWin(1);
    EXPECT_TRUE(putBack(keys, [] {}));
}

// A split and its undo change the drawing: the box is repainted until the
// window is drawn whole again (the undo draws it whole). The undone split is discarded when the next
// step ends, which frees only cells no figure holds any more: what lay
// under the highlight is still put back, whether that comes between the
// highlight and its removal or between the whole drawing and the highlight.
TEST_F(HighlightUnder, AfterASplitAndItsUndoTheWindowDrawnWholePutsBackAgain)
{
    const double model[6] = {-1200, -700, 0, 1000, 700, 0};
    double view[6];
    awModelToView(a7CurrentCoordSystem(), model, 2, 1, view);
    const double box[6] = {std::min(view[0], view[3]), std::min(view[1], view[4]), std::min(view[2], view[5]),
                           std::max(view[0], view[3]), std::max(view[1], view[4]), std::max(view[2], view[5])};
    std::vector<int32_t> all = figures;
    const auto split = [&] {
        undo_begin("split");
        EXPECT_EQ(b0cut2(1, box, all.data(), static_cast<int32_t>(all.size())), 0);
        undo_end_plain();
    };
    const auto nextStep = [] {
        undo_begin("next");
        undo_end_plain();
    };
    // Figure 2 crosses nothing: the split leaves it as it is.
    const std::vector<int32_t> keys = keysOf({2});
    for (const bool discardBetween : {true, false}) {
        SCOPED_TRACE(discardBetween ? "discarded between" : "discarded before");
        EXPECT_FALSE(putBack(keys, split)) << "the split";
        EXPECT_FALSE(putBack(keys, [] {})) << "not drawn whole since the split";
        awRedrawWin(1);
        EXPECT_TRUE(putBack(keys, [] {})) << "drawn whole after the split";
        EXPECT_FALSE(putBack(keys, [] { EXPECT_EQ(undo_back(1), 0); })) << "its undo";
        EXPECT_TRUE(putBack(keys, [] {})) << "the undo drew the window whole";
        if (discardBetween) {
            EXPECT_TRUE(putBack(keys, nextStep));
        } else {
            nextStep();
            EXPECT_TRUE(putBack(keys, [] {}));
        }
    }
    // A figure filed across it still has the box repainted.
    EXPECT_FALSE(putBack(keys, [] { ASSERT_GT(segment(-500, -500, -500, 0), 0); }));
}

}  // namespace
}  // namespace klv_highlightmode_test
