// The windows' movement flags around a pan and the cursor figure's settings.

#include <algorithm>
#include <array>

#include "hlwaz/latebound.h"
#include "view/inputsettings.h"
#include "view/hooks.h"
#include "view/sheetmenu.h"
#include "view/table.h"
#include "view/winaccess.h"
#include "view/winsettings.h"

namespace kv::view {
namespace {

bool isSheetWindow(int32_t n) { return exists(n) && table().kind[n - 1] == 1; }

}  // namespace

// A sheet window's movement display follows its placed windows: its word is
// the largest of theirs.
int32_t panFlags(int32_t n)
{
    if (!exists(n)) return 0;
    if (!isSheetWindow(n)) return table().moveFlags[n - 1];
    int32_t flags = 0;
    for (int32_t a = 1; a <= kWindows; ++a)
        if (exists(a) && table().parentWin[a - 1] == n) flags = std::max(flags, table().moveFlags[a - 1]);
    return flags;
}

namespace {

// The words a sheet window's placed windows had before a clear, given back
// when the pan sets the word again.
struct HeldFlags {
    int32_t sheet = 0;
    std::array<int32_t, kWindows> words{};
};
HeldFlags gHeld;

}  // namespace

void setPanFlags(int32_t n, int32_t flags)
{
    if (!exists(n)) return;
    if (!isSheetWindow(n)) {
        table().moveFlags[n - 1] = flags;
        return;
    }
    // Clearing a sheet's word clears what it is made of; setting it again
    // after that clear gives each placed window its own word back, not the
    // largest one.
    if (flags == 0) {
        if (panFlags(n) == 0) return;
        gHeld.sheet = n;
        for (int32_t a = 1; a <= kWindows; ++a) {
            gHeld.words[static_cast<size_t>(a - 1)] = table().moveFlags[a - 1];
            if (exists(a) && table().parentWin[a - 1] == n) table().moveFlags[a - 1] = 0;
        }
        return;
    }
    if (gHeld.sheet != n) {
        table().moveFlags[n - 1] = flags;
        return;
    }
    gHeld.sheet = 0;
    for (int32_t a = 1; a <= kWindows; ++a)
        if (exists(a) && table().parentWin[a - 1] == n)
            table().moveFlags[a - 1] = gHeld.words[static_cast<size_t>(a - 1)];
}

namespace {

// The cursor figure takes its ruler from the input settings' overlay: the
// two lengths are the ruler pitches, the guide switch its ruler, the input
// angle its direction. Box and mark sizes, line type and width have no
// setting of their own and keep their start values.
void cursorSettings(ViewCursorSettings* settings)
{
    *settings = ViewCursorSettings{};
    settings->pitchX = awCursorSizeX;
    settings->pitchY = awCursorSizeY;
    for (int k = 0; k < 3; ++k) settings->rgb[k] = std::clamp(awCursorColour[k], 0, 255);
    settings->dirCos = awCursorDir[0];
    settings->dirSin = awCursorDir[1];
    settings->ruler = awCursorGuide != 0 ? 1 : 0;
}

const CursorHooks kRealCursor = {.cursorSettings = cursorSettings};
CursorHooks gCursor = kRealCursor;

}  // namespace

const CursorHooks& cursorHooks() { return gCursor; }

void setCursorHooks(const CursorHooks* hooks) { kv::lateInstall(gCursor, hooks, kRealCursor); }

}  // namespace kv::view
