// The shared contexts of a drawing slot, in which its three-dimensional
// windows draw lists too: set up with a window's context, they get the
// marker lists at once.
#include <gtest/gtest.h>

#include <cstdint>

#include "kvtest/viewwindow.h"
#include "kvui/gl.h"
#include "materials/colourlists.h"
#include "materials/glresources.h"
#include "view/glbind.h"
#include "view/services.h"
#include "view/table.h"

namespace {

int32_t rootIsTwo(int32_t which) { return which == 0 ? 2 : 0; }

class RootContexts : public kvtest::ViewWindows {
protected:
    void TearDown() override
    {
        awSetViewServices(nullptr);
        kvtest::ViewWindows::TearDown();
    }
};

TEST_F(RootContexts, AThreeDimensionalWindowsSlotContextsGetTheMarkerLists)
{
    ASSERT_EQ(open(1, 3, 1, 64, 48), 1);
    ASSERT_EQ(open(2, 3, 1, 64, 48), 2);
    ViewServices s = awViewServices();
    s.slotRootWindow = rootIsTwo;
    awSetViewServices(&s);
    awSelectGL(1, 1);
    const int32_t list = bcMarkerList(5);
    bcFlushGlLists();
    ASSERT_TRUE(kvui::gl::isList(uint32_t(list)));
    awReleaseGL(1, 2);
    ASSERT_FALSE(kvui::gl::isList(uint32_t(list))) << "the slot's context has not drawn yet";
    bcApplyBackColors(1);
    awReleaseGL(1, 2);
    EXPECT_TRUE(kvui::gl::isList(uint32_t(list)));
}

}  // namespace
