// The start-up binds the cursor overlays and the recorded-view panel.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "hlwaz/status.h"
#include "services.h"
#include "shell/services.h"
#include "view/cursor.h"
#include "hlwaz/latebound.h"
#include "view/services.h"
#include "view/table.h"
#include "view/start.h"
#include "viewshell.h"

namespace klv_view_panels_test {

TEST(KlvViewCursor, CursorAndPanelEntriesAreBound)
{
    // Both service tables are cleared first, so that an entry found bound later can only come from
    // the two start calls below.
    awSetViewServices(nullptr);
    // A copy of the table, put back at the end because the shell's services are shared by the
    // whole process.
    const ShellServices shellBefore = shellServices();
    setShellServices(nullptr);
    const ShellServices defaults = shellServices();
    kv::view::start();
    klvstart::bindViewShell();
    const std::vector<std::string> missing = kv::lateNames(kv::unboundEntries(awViewServices()));
    // A name in the missing list is an unbound entry, so reaching end() is the good outcome.
    for (const char* bound : {"cursorOverlayMove", "cursorOverlayOff", "rubberLine", "attachToolPanel"})
        EXPECT_EQ(std::find(missing.begin(), missing.end(), bound), missing.end()) << bound;
    EXPECT_NE(shellServices().awCursorOverlayMode, defaults.awCursorOverlayMode);

    // The settings dialog's entry sets the cursor figure's mode.
    shellServices().awCursorOverlayMode(2);
    // Starting at -1 exposes a getter that writes nothing.
    int32_t mode = -1;
    awGetCursorOverlayMode(&mode);
    EXPECT_EQ(mode, 2);
    shellServices().awCursorOverlayMode(0);
    awGetCursorOverlayMode(&mode);
    EXPECT_EQ(mode, 0);

    setShellServices(&shellBefore);
    awSetViewServices(nullptr);
    kv::view::resetAll();
}

}  // namespace klv_view_panels_test
