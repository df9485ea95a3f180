// The libraries of this program register one reset each, reset from the
// highest layer down, and the one call leaves no window behind.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hlwaz/libreset.h"
#include "kvtest/fresh.h"
#include "kvui/window.h"

TEST(LibraryResets, EachLibraryOfTheProgramIsResetFromTheTopLayerDown)
{
    // The provider tables (layer 0) put their doubles back last.
    const std::vector<std::string> expected = {"kvwindow", "hlwcn", "kvui", "GraphicsApi", "MaterialsApi", "OutputApi"};
    EXPECT_EQ(kv::registeredLibraries(), expected);

    kvui::WndClass c;
    c.className = "ResetProbe";
    c.wndProc = kvui::defWindowProc;
    kvui::registerClass(c);
    kvui::Hwnd w = kvui::createWindowEx(0, "ResetProbe", "", kvui::WS_OVERLAPPEDWINDOW, 0, 0, 10, 10, nullptr, 0, 0,
                                        nullptr);
    ASSERT_NE(w, nullptr);
    kvtest::resetAll();
    EXPECT_FALSE(kvui::isWindow(w));
}
