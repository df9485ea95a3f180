// The model display bound as at start-up keeps an element in a window with
// display-limit boxes by the element's box there: a line inside a user box
// or the automatic box of a view gets its list, a line apart from every box
// none.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "db/figurewrite.h"
#include "graphics/render.h"
#include "graphics/services.h"
#include "hlwa4/record.h"
#include "hlwad/stacks.h"
#include "hlwaz/latebound.h"
#include "hlwaz/status.h"
#include "kvtest/glrecorder.h"
#include "kvtest/tempdir.h"
#include "kvtest/viewwindow.h"
#include "drawingwindows.h"
#include "services.h"
#include "edit/start.h"
#include "layers/start.h"
#include "view/start.h"
#include "shell/config.h"
#include "shell/drawfiles.h"
#include "shell/screeninfo.h"
#include "shell/services.h"
#include "shell/slots.h"
#include "shell/viewrecord.h"
#include "view/checks.h"
#include "view/glbind.h"
#include "view/keyset.h"
#include "view/register.h"
#include "view/services.h"
#include "view/table.h"
#include "view/targets.h"
#include "view/geometry.h"
#include "view/limits.h"
#include "view/partial.h"
#include "view/dispoptions.h"
#include "view/targets.h"
#include "view/listbuild.h"
#include "window/glstate.h"

namespace klv_limitbox_test {
namespace {

using klvrender::ints;

class LimitBoxes : public klvrender::DrawingWindows {
protected:
};

int32_t bits(float f)
{
    int32_t i = 0;
    std::memcpy(&i, &f, sizeof i);
    return i;
}

TEST_F(LimitBoxes, ALineIsShownOnlyWhenItsBoxPassesABox)
{
    struct Case {
        int32_t kind;
        float box[6];
        bool shown;
    };
    // The line runs from (0, 0, 0) to (1000, 0, 0).
    const Case cases[] = {
        {1, {-10, -10, -10, 10, 10, 10}, true},                  // a user box over one end
        {1, {2000, -10, -10, 3000, 10, 10}, false},              // apart
        {0, {-10, -10, -10, 1010, 10, 10}, true},                // inside a box of kind 0
        {0, {500, -10, -10, 1010, 10, 10}, false},               // across its border
        {2, {-9000, -6000, -300000, 9000, 6000, 100000}, true},  // a view's automatic box
    };
    for (const Case& c : cases) {
        kv::view::resetAll();
        kvview::keySetResetAll();
        if (b1SlotDbId(1) != 0) b1FXCLS(2);
        b1ResetDrawingFiles();
        ASSERT_NO_FATAL_FAILURE(newDrawingWithPlan());
        const int32_t limit[7] = {c.kind,         bits(c.box[0]), bits(c.box[1]), bits(c.box[2]),
                                  bits(c.box[3]), bits(c.box[4]), bits(c.box[5])};
        ASSERT_EQ(awAddLimitBox(1, 1, limit), 0);

        std::vector<double> line{ints(5, 6), 0, 0, 0, 1000, 0, 0};
        int32_t figure = 0, position = 0;
        ASSERT_EQ(a7WriteFigure(&figure, line.data(), static_cast<int32_t>(line.size()), &position), 0);
        const auto texts = klvrender::drawAsElement(figure, {"glNewList"});
        const bool listed = std::find(texts.begin(), texts.end(),
                                      "glNewList(" + std::to_string(figure) + ", GL_COMPILE)") != texts.end();
        EXPECT_EQ(listed, c.shown) << c.kind << " " << c.box[0];
    }
}

}  // namespace
}  // namespace klv_limitbox_test
