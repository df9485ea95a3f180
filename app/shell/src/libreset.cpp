// The shell's one reset: the driver, configuration table, drawing slots and
// files, recent drawings, display and kept settings, progress window,
// captions, undo menu items and automatic backup at the start of a run.
#include "hlwaz/libreset.h"
#include "shell/captions.h"
#include "shell/config.h"
#include "shell/displayfile.h"
#include "shell/drawfiles.h"
#include "shell/driver.h"
#include "shell/progress.h"
#include "shell/recent.h"
#include "shell/shellhooks.h"
#include "shell/slots.h"
#include "shell/toolcmds.h"
#include "shell/undo.h"

namespace kv::shell {

void resetLibrary()
{
    b1ResetDrawingFiles();
    b1AutoBackupReset();
    b1ResetSlots();
    b1ResetRecentList();
    b1ResetDisplaySettings();
    b1ResetKeptSettings();
    b1ResetProgress();
    b1ResetCaptions();
    b1UndoMenuReset();
    b1ResetConfigTable();
    b1ResetDriver();
    resetShellHooks();
}

}  // namespace kv::shell

KV_LIBRARY_RESET(kvshell, 8, kv::shell::resetLibrary)
