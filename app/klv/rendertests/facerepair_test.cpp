// The renderer's face repair as klv binds it: a face the tessellator
// rejects is welded, checked and split instead of failing with 101. Apart
// from klv_tests, since it draws into a GL window of its own.
#include <gtest/gtest.h>

#include <vector>

#include "graphics/facerepairhooks.h"
#include "graphics/render.h"
#include "hlwad/stacks.h"
#include "kvtest/elementtext.h"
#include "kvtest/glwindow.h"
#include "services.h"
#include "graphics/annotation.h"
#include "shell/start.h"

namespace klvrender {

// A hexagon whose edges cross twice, which the GLU tessellator refuses: the
// face repair splits it.
class FaceRepair : public kvtest::GlCanvas {
protected:
    void SetUp() override
    {
        kvtest::GlCanvas::SetUp();
        m_adinit();
        klvstart::start();
    }
    void TearDown() override
    {
        kv::graphics::setFaceRepairHooks(nullptr);
        kvtest::GlCanvas::TearDown();
    }
};

TEST_F(FaceRepair, AFaceTheTessellatorRejectsIsRepairedAndDrawn)
{
    const std::vector<double> tie =
        kvtest::ElementText::parse("( 25 i:8:18 2 2 0 30 30 0 60 2 0 60 30 0 30 2 0 2 30 0  0 0 1 )");
    int32_t used = -1;
    EXPECT_EQ(ajdpln(tie.data(), static_cast<int32_t>(tie.size()), &used), 0) << "the repair is called";
    EXPECT_EQ(used, static_cast<int32_t>(tie.size()));
    // Without the repair the face fails as the tessellator left it.
    kv::graphics::FaceRepairHooks none = kv::graphics::faceRepairHooks();
    none.agFaceWeldVertices = [](void*, int32_t) {};
    none.agpchkEntry = [](void*, int32_t, int32_t*) -> int32_t { return 1; };
    kv::graphics::setFaceRepairHooks(&none);
    EXPECT_EQ(ajdpln(tie.data(), static_cast<int32_t>(tie.size()), &used), 101);
}

}  // namespace klvrender
