// The filtered dispatch of messages taken from the queue while busy: the
// program's frames and pane windows are passed over, other windows are served.
#include "layer_fixture.h"
#include "window/controls.h"
#include "window/foreign.h"
#include "window/frames.h"
#include "window/winops.h"

namespace kvwin_foreign_test {
namespace {

using kvwin_test::LayerTest;
using namespace kvui;

class Foreign : public LayerTest {};

TEST_F(Foreign, OwnFramesAndPanesAreSkippedOthersServed)
{
    Hwnd frame = makeFrame(3);
    ASSERT_NE(frame, nullptr);
    Hwnd canvas = makeCanvas(frame, 1, 0);
    Hwnd panel = nullptr;
    myCreatePanel(frame, &panel, 0, 0, 100, 50);
    Hwnd control = nullptr;
    ajwCreateControl(panel, &control, 0, 0, 80, 20, 2, nullptr);
    ASSERT_TRUE(canvas && panel && control);
    struct Case {
        Hwnd window;
        bool served;
    };
    for (const Case& c : {Case{frame, false}, Case{canvas, false}, Case{panel, false}, Case{control, true}}) {
        setWindowText(c.window, "before");
        Msg m{};
        m.hwnd = c.window;
        m.message = WM_SETTEXT;
        m.lParam = reinterpret_cast<LParam>("after");
        myDispatchForeign(&m);
        char text[16] = {};
        ajwGetWindowText(c.window, text, int32_t(sizeof text));
        EXPECT_STREQ(text, c.served ? "after" : "before");
    }
    myDispatchForeign(nullptr);
}

}  // namespace
}  // namespace kvwin_foreign_test
