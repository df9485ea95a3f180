// The figure settings' one reset: every setting at its start value and the
// late-bound table on its defaults.
#include "hlwaz/libreset.h"
#include "figset/hatchset.h"
#include "figset/services.h"
#include "settings_internal.h"

namespace kv::figset {

void resetLibrary()
{
    resetSettings();
    apHatchSettingsReset();
    apSetFigSetServices(nullptr);
}

}  // namespace kv::figset

KV_LIBRARY_RESET(kvfigset, 7, kv::figset::resetLibrary)
