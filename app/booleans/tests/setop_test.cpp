// The set operation's checks on a scratch drawing: what avzwa0 refuses
// before its mode opens, and what every refusal leaves as it was.
#include <limits>
#include <vector>

#include "booleans/commands.h"
#include "booleans/driver.h"
#include "booleans/start.h"
#include "db/attrstack.h"
#include "db/kindtables.h"
#include "graphics/agoptions.h"
#include "graphics/boxes.h"
#include "graphics/expand.h"
#include "graphics/shapes.h"
#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "hlwa6/tolerance.h"
#include "cell_fixture.h"
#include "kvtest/booleanfixtures.h"
#include "kvtest/layerfixture.h"
#include "layers/model.h"
#include "shell/undo.h"
#include "solid/services.h"
#include "window/modal.h"

namespace booleans_tests {
namespace {

using kvtest::BOX;
using kvtest::Words;

class SetOperation : public CellDrawing {
protected:
    int32_t fileFigure(Words w, int32_t kind = 0)
    {
        // The base class name is needed here: without it the call would find this method again and
        // recurse. Kind 0 leaves the figure with the kind the base filed it under.
        const int32_t figure = CellDrawing::fileFigure(std::move(w));
        // The figure's kind as a member or user hatching would be filed.
        if (kind != 0) m_a4pci2(figure, kind);
        return figure;
    }
    int32_t run(const std::vector<int32_t>& selection)
    {
        created_.assign(16, 0);
        deleted_.assign(16, 0);
        // The outputs start at values the tests do not expect back, so a 0 in made_ or gone_, a 0
        // in status_ or a -1 in event_ must have been written by avzwa0.
        made_ = gone_ = -1;
        status_ = -7;
        event_ = 0;
        return avzwa0(selection.data(), int32_t(selection.size()), created_.data(), int32_t(created_.size()), &made_,
                      deleted_.data(), &gone_, &status_, &event_);
    }

    std::vector<int32_t> created_, deleted_;
    int32_t made_ = 0, gone_ = 0, status_ = 0, event_ = 0;
};

TEST_F(SetOperation, WhatItRefusesIsRefusedBeforeTheModeAndLeavesEverythingAsItWas)
{
    const int32_t a = fileFigure(BOX(0, 0, 0, 10, 10, 10));
    const int32_t b = fileFigure(BOX(5, 5, 5, 15, 15, 15));
    // Lies 90 units from a in x and y, so the two cannot meet and the pair is refused with -10,
    // though both kinds are acceptable.
    const int32_t far = fileFigure(BOX(100, 100, 0, 110, 110, 10));
    const int32_t point = fileFigure(BOX(2, 2, 2, 3, 3, 3), 100);
    const int32_t pitch = fileFigure(BOX(2, 2, 2, 3, 3, 3), 10132);
    const int32_t line = fileFigure(BOX(2, 2, 2, 3, 3, 3), 159);
    const int32_t option = fileFigure(BOX(2, 2, 2, 3, 3, 3), 115);
    const int32_t hatch = fileFigure(BOX(0, 0, 0, 10, 10, 1), 134);
    const int32_t hatch2 = fileFigure(BOX(0, 0, 0, 10, 10, 1), 10134);
    struct Case {
        std::vector<int32_t> selection;
        int32_t want;
        const char* what;
    };
    // Fewer than two figures give -50, figures apart -10, and a figure of an unsuitable kind -20
    // wherever it stands in the selection. A user hatching is refused when it comes second, even
    // after another hatching.
    const Case cases[] = {
        {{a}, -50, "one figure"},
        {{}, -50, "none"},
        {{a, far}, -10, "two figures apart"},
        {{a, point}, -20, "a point member"},
        {{pitch, a}, -20, "a pitch member (2D form) first"},
        {{a, b, line}, -20, "a line member among three"},
        {{a, option}, -20, "an option member"},
        {{a, hatch}, -20, "a user hatching second"},
        {{hatch, hatch2, a}, -20, "two user hatchings"},
    };
    // Undo step, cursor shape and attribute depth are taken once before the loop, so a change left
    // by one case also shows up in those after it.
    const int32_t step = undo_step_number();
    int32_t cursor = 0;
    myGetCursorShape(&cursor);
    const int32_t depth = a7AttrDepth();
    for (const Case& c : cases) {
        EXPECT_EQ(run(c.selection), c.want) << c.what;
        EXPECT_EQ(azerr, c.want) << c.what;
        EXPECT_EQ(made_, 0) << c.what;
        EXPECT_EQ(gone_, 0) << c.what;
        EXPECT_EQ(undo_step_number(), step) << c.what;
        EXPECT_EQ(a7AttrDepth(), depth) << c.what;
        int32_t now = -1;
        myGetCursorShape(&now);
        EXPECT_EQ(now, cursor) << c.what;
    }
    // The operator is preset at every use: a user hatching first or three
    // figures take difference, two others union.
    avCurrentOp = 3;
    // Only the preset operator matters in these runs, so their statuses are not checked.
    // avCurrentOp holds 3 beforehand, which shows that the 1 was set by the call and not left
    // over.
    run({a, b});
    EXPECT_EQ(avCurrentOp, 1);
    run({hatch, a});
    EXPECT_EQ(avCurrentOp, 2);
    // Set to 4 because the run before already left 2, which would hide a preset that did not
    // happen.
    avCurrentOp = 4;
    run({a, b, far});
    EXPECT_EQ(avCurrentOp, 2);
}

TEST_F(SetOperation, WithoutAViewWindowTheModeEndsAtOnceAndNothingIsStored)
{
    const int32_t a = fileFigure(BOX(0, 0, 0, 10, 10, 10));
    const int32_t b = fileFigure(BOX(5, 5, 5, 15, 15, 15));
    // Options 6 and 26 are read beforehand and compared afterwards, so the test holds whatever
    // values they had: the call has to restore them, not set them to fixed ones.
    int32_t six = 0, twentySix = 0;
    agGetIntOption(6, &six);
    agGetIntOption(26, &twentySix);
    const int32_t step = undo_step_number();
    // Unlike the refusals above, this selection passes the checks; the result is 3, with status 0
    // and event -1, and no undo step is added.
    EXPECT_EQ(run({a, b}), 3);
    EXPECT_EQ(status_, 0);
    EXPECT_EQ(event_, -1);
    EXPECT_EQ(made_, 0);
    EXPECT_EQ(gone_, 0);
    EXPECT_EQ(undo_step_number(), step);
    int32_t v = -1;
    agGetIntOption(6, &v);
    EXPECT_EQ(v, six);
    agGetIntOption(26, &v);
    EXPECT_EQ(v, twentySix);
}

TEST_F(SetOperation, TheFigureBoxStartsEmptyAndRefusesAFigureNoWindowShows)
{
    // Filled with ordinary numbers so that the reset by figure 0 is visible. The empty box is
    // inside out, lows at the largest double and highs at its negative, so the first point taken
    // in by minimum and maximum would set all four sides.
    double box[4] = {1, 2, 3, 4};
    EXPECT_EQ(avFigureBox(0, box), 0);
    EXPECT_EQ(box[0], std::numeric_limits<double>::max());
    EXPECT_EQ(box[1], std::numeric_limits<double>::max());
    EXPECT_EQ(box[2], -std::numeric_limits<double>::max());
    EXPECT_EQ(box[3], -std::numeric_limits<double>::max());
    const int32_t a = fileFigure(BOX(0, 0, 0, 10, 10, 10));
    // The box is still empty from the call above, so an unchanged high side shows that the refused
    // figure added nothing.
    EXPECT_EQ(avFigureBox(a, box), -1);
    EXPECT_EQ(box[2], -std::numeric_limits<double>::max()) << "a box not had leaves the box as it was";
}

}  // namespace
}  // namespace booleans_tests
