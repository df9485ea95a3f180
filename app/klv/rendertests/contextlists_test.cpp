// The lists a new view window's GL context gets as the view sets it up
// (bcApplyBackColors, as the view's window creation calls it): the point
// markers' lists are there at once, not compiled only by a later pass.
#include <gtest/gtest.h>

#include "drawingwindows.h"
#include "kvui/gl.h"
#include "materials/api.h"
#include "materials/glresources.h"
#include "view/glbind.h"
#include "view/table.h"

namespace klv_contextlists_test {
namespace {

class ContextLists : public klvrender::DrawingWindows {};

TEST_F(ContextLists, ANewWindowHasTheMarkerListsTakenBefore)
{
    ASSERT_EQ(b1NewDrawing(), 0);
    ASSERT_EQ(open(1, 3, 1, 80, 60), 1);
    awSelectGL(1, 0);
    const int32_t square = bcMarkerList(0);
    ASSERT_NE(square, 0);
    bcFlushGlLists();
    ASSERT_TRUE(kvui::gl::isList(static_cast<uint32_t>(square)));
    ASSERT_EQ(open(2, 3, 1, 80, 60), 2);
    ASSERT_NE(kv::view::table().hglrc[1], kv::view::table().hglrc[0]) << "a context of its own";
    kv::materials::api().bcApplyBackColors(2);
    awSelectGL(2, 0);
    EXPECT_TRUE(kvui::gl::isList(static_cast<uint32_t>(square)));
}

}  // namespace
}  // namespace klv_contextlists_test
