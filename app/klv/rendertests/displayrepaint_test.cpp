// Model display bound as at start-up draws a drawing: a line figure of a
// new drawing, registered in a plan window through the shell's entries, gets
// its display list and record, and the window repaints from that list.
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
#include "shell/config.h"
#include "shell/drawfiles.h"
#include "shell/screeninfo.h"
#include "shell/services.h"
#include "shell/slots.h"
#include "shell/viewrecord.h"
#include "view/displayhooks.h"
#include "view/glbind.h"
#include "view/keyset.h"
#include "view/register.h"
#include "view/services.h"
#include "view/table.h"
#include "view/targets.h"
#include "view/geometry.h"
#include "view/partial.h"
#include "view/dispoptions.h"
#include "view/targets.h"
#include "view/listbuild.h"
#include "window/glstate.h"

namespace klv_displayrepaint_test {
namespace {

using klvrender::ints;

class DisplayDraws : public klvrender::DrawingWindows {};

TEST_F(DisplayDraws, ARegisteredLineGetsItsListAndTheWindowRepaintsFromIt)
{
    // The entries this binding owns are bound.
    const auto shell = kv::lateNames(kv::unboundEntries(shellServices()));
    for (const char* name : {"aoDrawList", "aodpkd", "aoRedisplayRecord"})
        EXPECT_EQ(std::find(shell.begin(), shell.end(), std::string(name)), shell.end()) << name;
    EXPECT_NE(graphicsServices().aoVisibleBox, nullptr);

    // A plan window with its GL canvas.
    ASSERT_NO_FATAL_FAILURE(newDrawingWithPlan());

    // A line of length 1000 along X as a stored figure, under a data record.
    std::vector<double> line{ints(5, 6), 0, 0, 0, 1000, 0, 0};
    int32_t figure = 0, position = 0;
    ASSERT_EQ(a7WriteFigure(&figure, line.data(), static_cast<int32_t>(line.size()), &position), 0);
    int32_t parent = 0, element = 0;
    ASSERT_EQ(m_a4cd(&parent), 0);
    ASSERT_EQ(m_a4cd(&element), 0);
    aoOwnSetsForAll(1);
    int32_t entry[5] = {parent, 0, 3, 0, 0};
    ASSERT_EQ(shellServices().alect3(1, entry, 1), 0);
    aoOwnSetsForAll(0);
    int32_t found = 0;
    aoIdxLookup(1, parent, entry, &found);
    ASSERT_EQ(found, 1);

    {
        kvtest::GlRecording rec;
        ASSERT_EQ(shellServices().aoDrawList(entry, 1, 0), 0);
        // The shell hands elements with their figures: the figure is the
        // display key, the element its owner.
        shellServices().aodpkd(&element, &figure, 1);
        // The line is compiled into the figure's list.
        const auto texts = rec->texts({"glNewList", "glBegin", "glEndList"});
        const auto open =
            std::find(texts.begin(), texts.end(), "glNewList(" + std::to_string(figure) + ", GL_COMPILE)");
        ASSERT_NE(open, texts.end());
        ASSERT_NE(open + 1, texts.end());
        EXPECT_EQ(*(open + 1), "glBegin(GL_LINES)");
    }
    int32_t rec[11] = {};
    ASSERT_EQ(aoIdxGet(entry[4], figure, rec), 0);
    float box[6];
    std::memcpy(box, rec + 1, sizeof box);
    EXPECT_LE(box[0], 0.01f);
    EXPECT_GE(box[2], 999.0f);  // a 2D record keeps (x1, y1, x2, y2)
    EXPECT_EQ(rec[10], element);

    kvtest::GlRecording rec2;
    kv::view::displayListHooks().repaint(1);
    const auto calls = rec2->texts({"glCallList", "glCallLists"});
    const std::string listed = std::to_string(figure);
    EXPECT_TRUE(std::any_of(calls.begin(), calls.end(),
                            [&](const std::string& c) { return c.find(listed) != std::string::npos; }));
}

}  // namespace
}  // namespace klv_displayrepaint_test
