// The start of the shell: its answers in the tables of the libraries it
// links (the figure store, the graphics, the screen toolkit, the menus and
// the window layer) and in its own interface, and the tools it carries out.
#include "shell/start.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "db/services.h"
#include "forms/services.h"
#include "graphics/agoptions.h"
#include "graphics/expand.h"
#include "graphics/services.h"
#include "graphics/text.h"
#include "hlwaz/latebound.h"
#include "hlwaz/status.h"
#include "db/altsets.h"
#include "db/dbhelpers.h"
#include "db/fields.h"
#include "db/intfile.h"
#include "db/layoutcnv.h"
#include "db/kindstate.h"
#include "menus/layoutrec.h"
#include "menus/menudb.h"
#include "menus/menuwin.h"
#include "menus/native.h"
#include "menus/paint.h"
#include "menus/scripts.h"
#include "menus/services.h"
#include "menus/shortcuts.h"
#include "menus/winlayout.h"
#include "shell/api.h"
#include "shell/captions.h"
#include "shell/comments.h"
#include "shell/compact.h"
#include "shell/config.h"
#include "shell/dbversion.h"
#include "shell/dialogs.h"
#include "shell/displayfile.h"
#include "shell/drawfiles.h"
#include "shell/driver.h"
#include "shell/envrec.h"
#include "shell/hooks.h"
#include "shell/inputbox.h"
#include "shell/namedroots.h"
#include "shell/recent.h"
#include "shell/screeninfo.h"
#include "shell/screenlayout.h"
#include "shell/services.h"
#include "shell/slots.h"
#include "shell/statusbar.h"
#include "shell/timemarks.h"
#include "shell/toolrows.h"
#include "shell/undo.h"
#include "window/gditext.h"
#include "window/services.h"

namespace kv::shell {

namespace {

int32_t drawingName(char* buffer, int32_t capacity)
{
    int32_t length = 0;
    if (b1CurrentDrawingName(buffer, capacity, &length) != 0) return 0;
    return length;
}

// The shell's answers in the shapes the screen toolkit and the view core ask
// for. The toolkit terminates what it is given, so the dialog keeps a byte
// for the terminator: a path that would fill the buffer is refused, not cut.
int32_t formsOpenFileDialog(int32_t kind, int32_t flags, const char* folder, char* path, int32_t capacity,
                            int32_t* length)
{
    *length = 0;
    if (!path || capacity < 2) return 1;
    const int32_t s = openFileDialogDefault(kind, flags, folder, path, capacity - 1, length);
    if (s != 0) {
        *length = 0;
        return s;
    }
    path[*length] = '\0';
    return 0;
}

// A key's value, terminated; 1 for a key the table does not hold.
int32_t formsSlotCount() { return b1SlotTable().slotCount; }

// 1 with the drawing's file name and its open file number while the slot holds a drawing.
int32_t formsSlotFile(int32_t slot, char* name, int32_t capacity, int32_t* length, int32_t* file)
{
    *length = 0;
    *file = 0;
    if (b1SlotDbId(slot) == 0) return 0;
    const DrawingSlot& s = b1SlotTable().entries[slot - 1];
    const size_t full = strnlen(s.drawingPath, sizeof s.drawingPath);
    *length = static_cast<int32_t>(full);
    if (name && capacity > 0) std::memcpy(name, s.drawingPath, std::min(full, static_cast<size_t>(capacity)));
    *file = s.masterFile;
    return 1;
}

// The modal input box, with a guidance message or the caller's guidance text.
int32_t inputTextBox(int32_t x, int32_t y, int32_t guidance, const char* guideText, const char* prompt,
                     const char* defaultText, char* buffer, int32_t capacity, int32_t* length)
{
    const char* shown = defaultText ? defaultText : "";
    const int32_t defaultLength = *shown ? -1 : 0;
    if (guidance >= 0) return b1InputTextBoxMsg(x, y, guidance, prompt, shown, defaultLength, buffer, capacity, length);
    return b1InputTextBox(x, y, guideText ? guideText : prompt, prompt, shown, defaultLength, buffer, capacity, length);
}

// The tools the shell and the menus carry out.
int32_t shellTool(int32_t sub, int32_t* event, int32_t* pick, int32_t count, void** addresses, const int32_t* kinds)
{
    int32_t window = 0;
    switch (sub) {
    case 201: return bnRunBsmain();
    case 716: return bnShortcutDialog(&window, event);
    case 222: return bnFloatingMenuSwitch(&window, event);
    case 102: {
        // The drawing's settings and screen; the result goes to the first argument.
        const int32_t r = b1DrawingEnvTool();
        if (count >= 1 && kinds[0] == 1 && addresses[0]) *static_cast<int32_t*>(addresses[0]) = r;
        return r;
    }
    case 133: return atedit(pick, event);
    case 124: return b1EnvFileCommand(toolInteger(1, count, addresses, kinds), toolInteger(2, count, addresses, kinds));
    default: return 0;
    }
}

// The shell's answers in the tables of the libraries it links.
void bindLinked()
{
    WindowServices window = myWindowServices();
    KV_BIND(window, windowsVersion, [](int32_t* major, int32_t* minor) {
        int32_t a = 0, b = 0, c = 0;
        return b1WindowsVersion(major, minor, &a, &b, &c);
    });
    KV_BIND(window, programTitle, b1ProgramTitle);
    KV_BIND(window, hookWindowEnable, b1HookWindowEnable);
    KV_BIND(window, rebuildingStatusBar, b1StatusBarRebuilding);
    mySetWindowServices(&window);

    b1BindUndoServices();
    FigureServices figures = kv::db::figureServices();
    KV_BIND(figures, systemFilePath, system_file_path);
    // Entry 1 of the open databases is drawing slot 1's.
    KV_BIND(figures, openDbEntry, b1SlotDbId);
    kv::db::setFigureServices(&figures);

    GraphicsServices graphics = graphicsServices();
    KV_BIND(graphics, b1ConfigValueAt, b1ConfigValueAt);
    KV_BIND(graphics, b1ConfigWorkValue, b1ConfigValueAt);
    setGraphicsServices(&graphics);

    // The screen toolkit's dialogs, configuration and drawing slots.
    FormsServices forms = bxFormsServices();
    KV_BIND(forms, openFileDialog, formsOpenFileDialog);
    KV_BIND(forms, slotCount, formsSlotCount);
    KV_BIND(forms, slotFile, formsSlotFile);
    bxSetFormsServices(&forms);

    // The status bar's rebuild and read-out mode.
    StatusLineServices line = myStatusLineServices();
    KV_BIND(line, rebuildStatusBar, b1RebuildStatusBar);
    KV_BIND(line, coordMode, b1CoordMode);
    mySetStatusLineServices(&line);

    // The key setup program's input mode is the shell's; the shell's tools
    // 201, 716 and 222 are the menus' programs.
    MenusServices menus = bnMenusServices();
    KV_BIND(menus, inputMode, b1MenuMode);
    KV_BIND(menus, toggleInputMode, b1ToggleMenuMode);
    bnSetMenusServices(&menus);

    // The tool command's sub-commands go through the tools' table.
    for (const int32_t sub : {201, 716, 222, 102, 133, 124}) registerTool(sub, shellTool);

    b1BindDrawingFiles();
}

}  // namespace

void start()
{
    // The text display reads the settings' keys and the drawing's name.
    TextServices text{};
    KV_BIND(text, configKeyIndex, b1ConfigKeyIndex);
    KV_BIND(text, configValueAt, b1ConfigValueAt);
    KV_BIND(text, setConfigValueAt, b1SetConfigValueAt);
    KV_BIND(text, drawingFileName, drawingName);
    agSetTextServices(&text);

    // The configuration keys, for every library below the shell.
    ShellApi answers = kv::shell::api();
    KV_BIND(answers, configValue, system_file_path);
    KV_BIND(answers, setConfigValue, b1SetConfigValue);
    // The key-in line and the input box, which the headless script replaces.
    KV_BIND(answers, readKeyinLine, keyin_read_line);
    KV_BIND(answers, inputTextBox, inputTextBox);
    kv::lateTable<ShellApi>().install(&answers);
    bindLinked();
    startWindowEntries();
}

}  // namespace kv::shell
