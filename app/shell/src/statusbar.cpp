// Rebuilding the status bar after its layout or the read-out mode changed.
#include "shell/statusbar.h"

#include "forms/guidance.h"
#include "forms/opening.h"
#include "shell/mainwin.h"
#include "window/tables.h"

namespace {

constexpr int32_t kStatusWindow = 152;
int32_t gRebuilding = 0;

bool statusWindowOpen()
{
    int32_t state = 0;
    bxWindowOpenState(kStatusWindow, &state);
    return state != 0;
}

}  // namespace

extern "C" {

void b1RebuildStatusBar(void)
{
    gRebuilding = 1;
    kvui::Hwnd native = nullptr;
    myStatusBar(&native);
    if (!native) {
        if (statusWindowOpen()) bxCloseWindow(kStatusWindow);
        b1OpenStatusBar();
        // Switched off, the bar stays closed and the guidance line keeps its text.
        if (statusWindowOpen()) {
            b1StatusCoordinates();
            azmGuideSet(0);
            azmGuideLine().changed = 1;
            azmGuideRefresh();
        }
    }
    gRebuilding = 0;
}

int32_t b1StatusBarRebuilding(void) { return gRebuilding; }

}  // extern "C"
