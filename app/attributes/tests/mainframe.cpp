/*
 * Brings up the windowing a test needs and takes it down again. The services are cleared and the
 * database chosen before window definitions or the frame are touched; teardown resets the window
 * pool before it destroys the frame, then puts the database back to 0 and the services to null.
 */
#include "mainframe.h"

#include <vector>

#include "forms/fonts.h"
#include "forms/install.h"
#include "forms/pool.h"
#include "forms/services.h"
#include "hlwa4/record.h"
#include "kvui/headless.h"
#include "kvui/winconst.h"
#include "window/frames.h"
#include "window/services.h"

namespace attrtest {

int openWindowing(int database, kvui::Hwnd* frame, bool keepDefinitions)
{
    mySetWindowServices(nullptr);
    bxSetFormsServices(nullptr);
    bxSetWindowDatabase(database);
    if (!keepDefinitions) {
        BxWindowDbScope scope;
        if (bxEnsureWindowRoots() != 0) return 1;
        const std::vector<int32_t> none(kBxWindows, 0);
        if (m_a4pdn(bxWindowRoots().directory, 1, kBxWindows, none.data()) != 0) return 1;
    }
    if (myRegisterClasses(1, 0, "", kvui::SW_SHOWNORMAL, nullptr) != 1) return 1;
    myCreateFrame(frame, 0, 0, 1280, 1024, -1, 1, 1, 1, 1, 0, 0);
    if (!*frame) return 1;
    kvui::showWindow(*frame, kvui::SW_SHOWNORMAL);
    bxInstallToolkitServices();
    // Whatever nonzero status the font definition gives, the caller gets 1.
    return bxDefineFont(3, "12ＭＳ ゴシック", 15) == 0 ? 0 : 1;
}

void closeWindowing(kvui::Hwnd frame)
{
    bxResetWindowPool();
    if (frame) kvui::destroyWindow(frame);
    bxSetWindowDatabase(0);
    bxSetFormsServices(nullptr);
    mySetWindowServices(nullptr);
}

}  // namespace attrtest
