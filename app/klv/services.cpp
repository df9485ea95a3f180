// The composition root of klv: every binding of one library's routines into
// another library's late-bound table happens here, or in a start routine
// that start() calls from here (a library's own binds what it provides). A library never binds across libraries on
// its own, and no binding waits until a later moment of the run.
//
// Binding order (start()):
//   1. kv::graphics::start  the renderer's own drawers and the GL wrappers'
//                           renderer entries (graphics, window layer), then
//                           the shape-list dispatchers and the solid
//                           generators, the hatch entries, user hatching and
//                           work-plane grids, the 2D outline generators
//                           and the text geometry (graphics/start.h; the
//                           offset bands come with kv::figgen::start)
//   2. a8StartPlanarLoops   the planar-loop routines of the GL wrappers
//   3. bxInstallToolkitServices  the screen toolkit's entries of the window
//                           layer, the status line and the command language
//   4. azmInstallHostReporter    the catalogue's error reporter of the
//                           command language; then kv::materials::start
//                           (colours, hatching, lights: nothing bound yet);
//                           then kv::shell::start (the menus' native
//                           tables' release, the layout loader's buffer and
//                           the conversion's line-end markers in the shell's
//                           table, the settings and drawing name in the text
//                           display's, shell/start.h), kv::view::start (the
//                           view core's rows of the view commands' table,
//                           the group display, member references, panel
//                           fields and scroll bars, the movement panel's
//                           edits, the windows' snap, pan flags and cursor
//                           settings, the overlays and temporary figures,
//                           view/start.h) and kv::input::start (the rubber
//                           band, height state, input options and guide
//                           panel in the view core's table, the element
//                           pick's member reading and the overlays in its
//                           own, input/start.h)
//   5. bindServices         the figure store, engine, loops, renderer, toolkit
//                           and view core into one another's tables; calls
//                           bnInstallMenuControl (the menus' control of the
//                           command language)
//   6. bindShell            the shell's entries in the others' tables and
//                           theirs in the shell's; calls b1BindUndoServices,
//                           bindViewWindows (window creation, fitting and the
//                           window journal, viewbind.cpp), bindScreen
//                           (screenbind.cpp), bindViewMenus
//                           (viewmenus.cpp), b1BindDrawingFiles (with
//                           b1BindNamedRoots and b1BindRecent),
//                           b1BindCompaction, bindViewCursor (the cursor
//                           figure and the recorded-view panel, viewcursor.cpp)
//                           bindModelDisplay (element indexes and the
//                           display journal, displaybind.cpp), bindConversion
//                           (the display conversion, convertbind.cpp),
//                           bindViewCommands (titles, work planes, outlines,
//                           viewcmdbind.cpp), bindPointInput
//                           (the point input, inputbind.cpp) and bindWindowAccess
//                           (built routines for the entries that waited for
//                           them, windowaccess.cpp), bindNamedPlanes (the named planes in the
//                           shell's release and saved screen,
//                           namedplanes.cpp), bindViewSession (session
//                           records and accessors, viewsession.cpp),
//                           bindViewShell (the view core
//                           and the shell into each other's tables,
//                           viewshell.cpp)
//   7. bindFigsetShell      the figure settings' session records and hatch
//                           release in the shell's table and the shell's
//                           point input in theirs (figsetshell.cpp); then
//                           kv::figset::start (marker length, old-record
//                           converters, dimension mode, the text display's
//                           default face and the renderer's mode word,
//                           figset/start.h)
//   8. kv::edit::start     the edit commands' change notices and redraw
//                           switch, a sub-view's change notice, the
//                           overflowing selection's outline, the shared
//                           members, the edit commands, selection and element
//                           creation, the selected-figure list, the figure
//                           edit dialog and the attribute item reload
//                           (edit/start.h); tool 140, the figure-change
//                           tool, is a case of shellRunTool
//   9. kv::figgen::start   the figure command line, its generator slots and
//                           parameter table and panel, the points flag of
//                           the solid constructions (figgen/start.h)
//  10. kv::layers::start   the layer model's entries of the figure store and
//                           the shell, the layer panels' entries, the
//                           automatic box's switch, the sheet records, the
//                           views on sheets with their
//                           records, boxes and synonym windows, the sheet
//                           command CWMAIN and the sheet list, the grid-axis
//                           redraw, the window lights, the layer toolbars
//                           and the layer table with its command B0MAIN
//                           (layers/start.h); the edit commands' entries the
//                           sheets and the layer table take come with
//                           kv::edit::start
//  11. bindDisplayJournal   the display journal's replay, window rebuilds,
//                           limit boxes, registered temporaries, highlight
//                           removal and view-coordinate figures of model
//                           display (displayjournal.cpp)
//  12. bindDisplayPicks    the display's pick feed, the edit inputs'
//                           highlight, the element boxes, part groups and
//                           the display-record walk (displaypicks.cpp)
//  13. kv::shape::start    the edit command's curve-editing sub-commands,
//                           the clipboard copy and paste, face reversal and
//                           material pick-up (shape/start.h)
//  14. bindStoreDisplay    built routines for entries still on their
//                           defaults: the model display's element index,
//                           removals and overlay batching, the open
//                           databases and attribute values in the figure
//                           store's table, the image paste, and the
//                           target preparation in the layers' table
//                           (storedisplay.cpp)
//  15. bindRenderWords     the renderer's words of a bound window, frame
//                           borders and the menus' command mode in the view
//                           core's table; the mark-list switch, start flag,
//                           close and record-layout steps and script
//                           suspension in the shell's (renderwords.cpp)
//  16. kv::forms::start    the image file's size and picture element for the
//                           image paste from a file (forms/start.h)
//  17. the start routines of subsystems 32-46 but 35, by number (their
//      own tables, include/<name>/api.h)
// Each entry is bound once (KV_BIND), or wrapped by a later step that names
// it a chain (KV_CHAIN); each table is installed whole (null entries keep
// their defaults). The view commands go through one table (view/viewcmd.h)
// whose rows each subsystem registers from its start routine. What is left
// on a default after start() is listed by
// `klv --list-unbound`, what was bound where by `klv --list-bindings`.
#include "services.h"
#include "convertbind.h"
#include "displayrepaint.h"
#include "displayselection.h"
#include "displaypicks.h"
#include "displayoverlay.h"
#include "displayjournal.h"
#include "displaybind.h"
#include "windowaccess.h"
#include "storedisplay.h"
#include "renderwords.h"
#include "view/awmain.h"
#include "view/rendersettings.h"
#include "graphics/hatching.h"
#include "inputbind.h"
#include "figsetshell.h"
#include "viewcmdbind.h"
#include "namedplanes.h"
#include "viewsession.h"
#include "viewshell.h"
#include "viewbind.h"
#include "viewcursor.h"
#include "viewmenus.h"

#include "attributes/command.h"
#include "attributes/listcommand.h"
#include "attributes/memos.h"
#include "attributes/start.h"
#include "edit/start.h"
#include "figgen/start.h"
#include "layers/start.h"
#include "view/start.h"
#include "shell/start.h"
#include "figset/dialogs.h"
#include "figset/start.h"
#include "input/start.h"
#include "shape/start.h"
#include "booleans/start.h"
#include "dimedit/start.h"
#include "drawgen/start.h"
#include "dxf/start.h"
#include "fittings/start.h"
#include "importfig/start.h"
#include "jww/start.h"
#include "output/start.h"
#include "parts/start.h"
#include "parts/switches.h"
#include "qvf/start.h"
#include "schedule/ckcomd.h"
#include "schedule/pending.h"
#include "schedule/start.h"
#include "sxf/start.h"
#include "transform/start.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "cmdlang/hostloop.h"
#include "cmdlang/levels.h"
#include "cmdlang/programstack.h"
#include "cmdlang/varstore.h"
#include "db/copyqueue.h"
#include "db/delete.h"
#include "db/figureread.h"
#include "db/figurewrite.h"
#include "db/kindstate.h"
#include "db/modelinit.h"
#include "db/services.h"
#include "edit/editcmd.h"
#include "forms/events.h"
#include "forms/guidance.h"
#include "forms/images.h"
#include "imgsrv/client.h"
#include "imgsrv/start.h"
#include "shell/script.h"
#include "forms/install.h"
#include "forms/lists.h"
#include "forms/messages.h"
#include "forms/plainfigures.h"
#include "forms/services.h"
#include "forms/start.h"
#include "graphics/agoptions.h"
#include "graphics/boxes.h"
#include "graphics/coordsys.h"
#include "graphics/curves.h"
#include "db/altsets.h"
#include "graphics/expand.h"
#include "input/coordkeyin.h"
#include "graphics/faces.h"
#include "graphics/generators.h"
#include "graphics/nurbs.h"
#include "graphics/outline2d.h"
#include "graphics/outlines.h"
#include "graphics/paths.h"
#include "graphics/render.h"
#include "graphics/services.h"
#include "graphics/start.h"
#include "graphics/textfont.h"
#include "graphics/viewexpand.h"
#include "graphics/viewproject.h"
#include "hlwaz/latebound.h"
#include "hlwaz/status.h"
#include "materials/api.h"
#include "menus/layoutrec.h"
#include "menus/menudb.h"
#include "menus/menuwin.h"
#include "menus/native.h"
#include "menus/paint.h"
#include "menus/scripts.h"
#include "menus/services.h"
#include "menus/shortcuts.h"
#include "menus/winlayout.h"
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
#include "shell/undo.h"
#include "shell/viewrecord.h"
#include "solid/clip.h"
#include "solid/construct.h"
#include "solid/faceclip.h"
#include "solid/kinds.h"
#include "solid/measure.h"
#include "solid/outline.h"
#include "solid/region.h"
#include "solid/services.h"
#include "solid/solidtables.h"
#include "solid/streamtools.h"
#include "layers/table.h"
#include "view/capture.h"
#include "view/checks.h"
#include "view/drawmode.h"
#include "view/gesture.h"
#include "view/glbind.h"
#include "view/griddialog.h"
#include "view/inputpanels.h"
#include "view/planecreate.h"
#include "view/planeinput.h"
#include "view/planeorigin.h"
#include "view/reader.h"
#include "view/resize.h"
#include "view/rotate.h"
#include "view/scaledialog.h"
#include "view/services.h"
#include "view/table.h"
#include "view/transform.h"
#include "window/gditext.h"
#include "window/glservices.h"
#include "window/modal.h"
#include "window/services.h"

namespace klvstart {
namespace {

// The toolkit hands over a stream it keeps; the store may transform the
// words it is given, so it gets a copy.
int32_t checkStreamCopy(int32_t* record, const double* stream, int32_t length)
{
    if (length < 1) return a7CheckStream(record, nullptr, length);
    std::vector<double> copy(stream, stream + length);
    return a7CheckStream(record, copy.data(), length);
}

int32_t deleteOneTree(int32_t record) { return b4DeleteTree(&record, 1); }

// The figure store asks for the words of a bitmap element as a result.
int32_t dibWords(int32_t bitDepth, int32_t width, int32_t height)
{
    int32_t words = 0;
    bxDibWords(bitDepth, width, height, &words);
    return words;
}

// The engine's options in the forms its callers' tables speak.
double realOption(int32_t number)
{
    double value = 0;
    agGetRealOption(number, &value);
    return value;
}
void setRealOption(int32_t number, double value) { agSetRealOption(number, value); }
void setDimValue(float value) { agSetDimAttrValue(300, value); }
int32_t expandWords(const void* in, int32_t n, void* out, int32_t capacity, int32_t* written)
{
    return agExpand(static_cast<const double*>(in), n, static_cast<double*>(out), capacity, written);
}
int32_t hatchMode() { return agHatchMode; }
void dropEmptyLevels(const double* stream, int32_t words, double* out, int32_t* wordsOut)
{
    a8TidyStream(0, stream, words, out, wordsOut);
}
void setHatchMode(int32_t mode) { agHatchMode = mode; }

// The window layer counts in 32-bit units.
int32_t glIntOption(int32_t number, int32_t set, int32_t value)
{
    if (set) agSetIntOption(number, value);
    int32_t now = 0;
    agGetIntOption(number, &now);
    return now;
}
double glRealOption(int32_t number, int32_t set, double value)
{
    if (set) agSetRealOption(number, value);
    return realOption(number);
}
int32_t glExpand(const int32_t* elements, int32_t length, int32_t* out, int32_t room, int32_t* outLength)
{
    int32_t words = 0;
    const int32_t s = agExpand(reinterpret_cast<const double*>(elements), length / 2, reinterpret_cast<double*>(out),
                               room / 2, &words);
    if (s == 0 && outLength) *outLength = 2 * words;
    return s;
}

// The renderer's state words and the expansion options as the view core asks for them.
int32_t renderDrawFlags()
{
    int32_t flags = 0;
    ajGetDrawFlags(&flags);
    return flags;
}
int32_t renderMouseMovePending()
{
    int32_t pending = 0;
    ajMouseMovePending(&pending);
    return pending;
}
int32_t viewIntOption(int32_t number)
{
    int32_t value = 0;
    agGetIntOption(number, &value);
    return value;
}
// The flattener in the shapes its callers' tables speak: a width fixed by
// the caller, and counts in points where a table asks for points.
int32_t flattenFixedWidth(const double* s, int32_t n, int32_t stride, double* out, int32_t capacity, int32_t* written)
{
    int32_t width = stride;
    return agstol0(s, n, &width, out, capacity, written);
}
int32_t flattenCountingPoints(const double* s, int32_t n, int32_t* stride, double* out, int32_t capacity,
                              int32_t* count)
{
    int32_t width = *stride, doubles = 0;
    if (const int32_t st = agstol0(s, n, &width, out, capacity, &doubles)) return st;
    *stride = width;
    *count = width > 0 ? doubles / width : 0;
    return 0;
}
int32_t flatten2dCountingPoints(const double* s, int32_t n, double* out, int32_t capacity, int32_t* count)
{
    int32_t doubles = 0;
    if (const int32_t st = agstol2d(s, n, out, capacity, &doubles)) return st;
    *count = doubles / 2;
    return 0;
}
int32_t pathEnds2d(const double* s, int32_t n, double* start, double* startDirection, double* end, double* endDirection)
{
    return agrdGetSETwin(s, n, start, startDirection, end, endDirection, nullptr);
}
int32_t polygonToPoints(const double* s, int32_t n, double* out, int32_t capacity, int32_t* written)
{
    int32_t width = 0;
    return agPolygonToPoints(s, n, &width, out, capacity, written);
}

// The solid kernels speak of the projection's depth range as two singles
// (lower, upper) and of its options as words; the first four are the view
// options.
int32_t projectForSolid(const double* system, double d, const float* range, const int32_t* options, double displayScale,
                        const double* stream, int32_t words, double* out, int32_t capacity, int32_t* written)
{
    const DepthRange depth{range[1], range[0]};
    const ViewOptions view{options[0], options[1], options[2], options[3]};
    return aegp(system, d, &depth, &view, displayScale, stream, words, out, capacity, written);
}

// The view core hands out list numbers as a first number of a run; the
// renderer's tables take the whole run, 0s when it cannot be had.
void spreadIds(void (*take)(int32_t*, int32_t), int32_t* numbers, int32_t n)
{
    if (!numbers || n <= 0) return;
    int32_t first = 0;
    take(&first, n);
    for (int32_t k = 0; k < n; ++k)
        numbers[k] = first == 0 ? 0 : static_cast<int32_t>(static_cast<uint32_t>(first) + static_cast<uint32_t>(k));
}
void viewFixedIds(int32_t* numbers, int32_t n) { spreadIds(awAllocFixedIds, numbers, n); }
void viewRingIds(int32_t* numbers, int32_t n) { spreadIds(awAllocRingIds, numbers, n); }
int32_t viewFixedId()
{
    int32_t first = 0;
    awAllocFixedIds(&first, 1);
    return first;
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
int32_t formsConfigValue(const char* key, char* value, int32_t capacity, int32_t* length)
{
    *length = 0;
    if (!key || !value || capacity < 1) return 1;
    const int32_t index = b1ConfigKeyIndex(key, static_cast<int32_t>(strnlen(key, 17)));
    if (index < 0) return 1;
    if (const int32_t s = b1ConfigValueAt(index, 0, value, capacity - 1, length)) return s;
    value[*length] = '\0';
    return 0;
}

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

// The toolkit's input box; without a title the prompt goes on the guidance line.
void formsInputTextBox(int32_t x, int32_t y, const char* prompt, const char* defaultText, const char* title, int32_t,
                       char* text, int32_t maximum, int32_t* length)
{
    const char* guide = title && *title ? title : prompt;
    b1InputTextBox(x, y, guide, prompt, defaultText, -1, text, maximum, length);
}

// A popup made for an entry of a shown native menu (the external commands'
// under "ツール"): the entries named after it, which carry the drop-down
// flag by now, are painted again so that they open it.
int32_t showNewPopup(int32_t popup)
{
    char name[64];
    int32_t length = 0;
    bnRecordName(popup, name, static_cast<int32_t>(sizeof name), &length);
    if (length <= 0) return 0;
    const int32_t saved = azerr;
    for (int32_t index = 1; index <= bnMenuBarCount(); ++index) {
        int32_t menu = 0;
        uintptr_t handle = 0;
        if (bnMenuBarEntry(index, &menu, nullptr, &handle, nullptr) != 0 || handle == 0) continue;
        menu = std::abs(menu);
        std::vector<int32_t> openers;
        int32_t found[10], count = 0, more = 0;
        do {
            bnFindItemsByName(menu, name, length, found, 10, &count, &more);
            openers.insert(openers.end(), found, found + count);
        } while (more != 0);
        for (const int32_t item : openers)
            if (bnItemMenuFlag(item) == 1) bnPaintItem(menu, item);
    }
    azerr = saved;
    return 0;
}

// The check mark of "ガイダンスメッセージ" in "表示" follows the guidance
// window. The item's own on/off state follows too, without its scripts, so
// that its next pick runs the script that flips the window back.
void checkGuidanceItem(int32_t state)
{
    static constexpr char kMenu[] = "表示", kItem[] = "ガイダンスメッセージ";
    int32_t menu = 0, item = 0, count = 0, more = 0;
    bnFindCommand(kMenu, static_cast<int32_t>(sizeof kMenu - 1), &menu);
    if (menu == 0) return;
    bnFindItemsByName(menu, kItem, static_cast<int32_t>(sizeof kItem - 1), &item, 1, &count, &more);
    if (count != 1) return;
    const int32_t saved = azerr;
    bnCheckItem(menu, item, state);
    if (state != 0) bnSwitchOnByName(menu, kItem, static_cast<int32_t>(sizeof kItem - 1));
    else bnReleaseByName(menu, kItem, static_cast<int32_t>(sizeof kItem - 1));
    azerr = saved;
}

int32_t viewSwitchSlot(int32_t slot)
{
    int32_t previous = 0;
    b1SwitchSlot(slot, &previous);
    return previous;
}

// No current drawing is no failure here: the view core just finds no window.
int32_t viewSlotRoot(int32_t which)
{
    const int32_t saved = azerr;
    int32_t window = 0;
    if (b1SlotRoot(b1CurrentSlot(), which, &window) != 0) window = 0;
    azerr = saved;
    return window;
}

// The menus' settings records. The shell hands buffers of 8-byte units and
// counts them in units; the menus take arrays of 32-bit words whose
// capacities count 8-byte words and loaders count 32-bit words. Both lay a
// record out alike (a tag and count pair, then pairs of 32-bit values), so
// the adapters only retype the buffer and double a loader's count.
int32_t* menuWords(int64_t* units) { return reinterpret_cast<int32_t*>(units); }
const int32_t* menuWords(const int64_t* units) { return reinterpret_cast<const int32_t*>(units); }

// The main program's menu commands 703-719 are the menu program's by-name
// operations under other numbers (703 is its operation 3, and so on).
// The scripts they queue start in the menu program, as a pick's do.
int32_t menuItemsByName(int32_t command, int32_t menu, const char* name, int32_t length)
{
    int32_t r = 0;
    switch (command) {
    case 703: r = bnActivateByName(menu, name, length); break;
    case 705: r = bnReleaseByNameEx(menu, name, length); break;
    case 708: r = bnReleaseRunByName(menu, name, length); break;
    case 717: return bnSwitchOnByName(menu, name, length);
    case 718: return bnReleaseByName(menu, name, length);
    case 719: r = bnPressByName(menu, name, length); break;
    default: return kv::fail(1);
    }
    if (r == 0) BNACMD();
    return r;
}

void bindMenuCommands(ShellServices& shell)
{
    KV_BIND(shell, bnItemsOp, menuItemsByName);
    KV_BIND(shell, bnItemsOp710, bnMoveMenu);
    KV_BIND(shell, bnWindowOp711, [](int32_t menu) {
        bnRefreshMenuWindow(menu);
        return int32_t{0};
    });
    KV_BIND(shell, bnItemsOp714, [](int32_t, int32_t item, int32_t, int32_t other, int32_t which) {
        if (item != 0 && other != 0) bnShareFace(item, which, other);
        return int32_t{0};
    });
    KV_BIND(shell, bnFindChildOfKind, [](int32_t menu, int32_t kind) {
        int32_t page = 0;
        bnFindPage(menu, kind, &page);
        return page;
    });
    KV_BIND(shell, bnItemValue, bnClassWord1);
    // Start-up takes items off a native menu by their names.
    KV_BIND(shell, bnDeleteMenuItem, [](const char* menuName, const char* itemName) {
        int32_t menu = 0, item = 0, found = 0, cursor = 0;
        bnFindCommand(menuName, static_cast<int32_t>(std::strlen(menuName)), &menu);
        if (menu == 0) return int32_t{0};
        bnFindItemsByName(menu, itemName, static_cast<int32_t>(std::strlen(itemName)), &item, 1, &found, &cursor);
        if (found == 1) bnDeleteMenuItem(menu, item);
        return int32_t{0};
    });
}

void bindMenuSettings(ShellServices& shell)
{
    KV_BIND(shell, bxWinLayoutSave,
            [](int64_t* at, int32_t room, int32_t* written) { return bxWinLayoutSave(menuWords(at), room, written); });
    KV_BIND(shell, bnssav,
            [](int64_t* at, int32_t room, int32_t* written) { return bnssav(menuWords(at), room, written); });
    KV_BIND(shell, bnMenuItemsSave,
            [](int64_t* at, int32_t room, int32_t* written) { return bnSaveShortcuts(menuWords(at), room, written); });
    KV_BIND(shell, bxWinLayoutLoad,
            [](const int64_t* record, int32_t units) { bxWinLayoutLoad(menuWords(record), 2 * units); });
    KV_BIND(shell, bnMenuLayoutLoad, [](int32_t selection, const int64_t* record, int32_t units) {
        bnLoadLayout(selection, menuWords(record), 2 * units);
    });
    KV_BIND(shell, bnMenuItemsLoad,
            [](const int64_t* record, int32_t units) { bnLoadShortcuts(menuWords(record), 2 * units); });
    KV_BIND(shell, bnMainMaximized, bxMainMaximised);
}

}  // namespace

void start()
{
    const kv::LateComposition composition;
    kv::graphics::start();
    a8StartPlanarLoops();
    bxInstallToolkitServices();
    kv::imgsrv::start();
    kv::imgsrv::setTraceSource(b1Trace);
    azmInstallHostReporter();
    kv::materials::start();
    kv::shell::start();
    kv::view::start();
    kv::input::start();
    bindServices();
    bindShell();
    bindFigsetShell();
    kv::figset::start();
    kv::edit::start();
    kv::figgen::start();
    kv::layers::start();
    bindDisplayJournal();
    bindDisplayPicks();
    kv::shape::start();
    bindStoreDisplay();
    bindRenderWords();
    kv::forms::start();
    // The subsystems still to come, by number: each installs what it has
    // built into its own table (nothing yet).
    kv::transform::start();
    kv::parts::start();
    kv::fittings::start();
    kv::schedule::start();
    kv::booleans::start();
    kv::importfig::start();
    kv::dimedit::start();
    kv::drawgen::start();
    kv::output::start();
    kv::qvf::start();
    kv::attributes::start();
    kv::dxf::start();
    kv::jww::start();
    kv::sxf::start();
}

// Tools of B1TOOL that the menus own; the others are not built yet.
int32_t shellRunTool(int32_t sub, int32_t* event, int32_t* pick, int32_t count, void** addresses, const int32_t* kinds)
{
    int32_t window = 0;
    const auto integer = [&](int32_t k) {
        return k <= count && kinds[k - 1] == 1 && addresses[k - 1] ? *static_cast<int32_t*>(addresses[k - 1]) : 0;
    };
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
    // The memos: a text or a linked file placed in the drawing.
    case 119: return arCmdMemo(&window, event);
    case 122: return arCmdAttr(&window, event);
    case 123: return arListTableCommand(&window, event);
    case 145: return arMemoText(&window, event);
    case 146: return arMemoFile(&window, event);
    case 124: return b1EnvFileCommand(integer(1), integer(2));
    case 225: return accelTool(event);
    // The parts switches: the fittings' second outline and making registered elements a placement.
    case 112: {
        int32_t result = 0;
        return abFittingOutlinePanel(&window, event, &result);
    }
    case 221: return abMakeIntoPartPanel(&window, event);
    // The figure settings: the sweep pick switch, the fitting text options
    // and the line-end marker settings.
    case 117: return apOnOffSwitch(pick, event);
    case 118: return apmcop();
    case 234: return aphpra(pick, event);
    // The view commands' settings dialogs and input panels.
    case 214: return awsper(&window, event);
    case 217: return bwKeyinTableOpen();
    case 108: {
        // The work-plane creation dialog; the pick's window comes back in pick.
        int32_t source = pick ? *pick : 0, e = event ? *event : 0;
        const int32_t r = bwtcre(&source, &e);
        if (pick) *pick = source;
        if (event) *event = e;
        return r;
    }
    case 717: return awScaleDialog(&window, event);
    case 219: return bwnspr(&window, event);
    case 224: return bwAuxLinePanel(&window, event);
    case 226: return bwCoordModePanel(&window, event);
    case 227: return bwSnapSoundPanel(&window, event);
    case 228: return bwProjectPanel(&window, event);
    case 236: return bwjspr(pick, event);
    case 223: return awrpra(pick, event);
    case 144: {
        // A work plane by point input of the type given first; the pick's
        // window comes back in pick.
        int32_t source = pick ? *pick : 0, e = event ? *event : 0;
        const int32_t r = bwPlaneInput(integer(1), 0, &source, &e);
        if (pick) *pick = source;
        if (event) *event = e;
        return r;
    }
    case 232: b0LayerTableOpen(); return 0;
    case 109: kv::materials::api().bcColorSettings(); return 0;
    // The light command: the drawing's lights listed, edited and dragged.
    case 111: return kv::materials::api().cjeditTwin(pick, event);
    // The schedule: its tool commands, its window opened and refreshed, toggled.
    case 139: return CKCOMD();
    case 237:
        if (ckOpenWindow() == 0) ckRefresh();
        return 0;
    case 238: return ckToggleWindow();
    case 140: return kv::edit::figureChangeTool(pick, event);
    case 229: {
        // The automatic selection of attachments, on or off; placed by the
        // pick's window.
        int32_t source = pick ? *pick : 0;
        const int32_t r = b0AuxSelWindow(&source, event);
        if (pick) *pick = source;
        return r;
    }
    case 101: {
        // The view key-in loop; its pick wait reports through pick and event.
        int32_t source = pick ? *pick : 0, value = 0;
        const int32_t r = AWMAIN(&source, &value, event);
        if (pick) *pick = source;
        return r;
    }
    default: return 0;
    }
}

void bindServices()
{
    FigureServices figures = kv::db::figureServices();
    KV_BIND(figures, deleteTree, b4DeleteTree);
    KV_BIND(figures, markedOwner, b4MarkedOwner);
    KV_BIND(figures, outlineArea2d, a6lgs2);
    KV_BIND(figures, outlineArea3d, a6lgs3);
    KV_BIND(figures, planeCheck, a8PlChk);
    KV_BIND(figures, expand, agExpand);
    KV_BIND(figures, intOption, agGetIntOption);
    KV_BIND(figures, dibWords, dibWords);
    // The view window core's frames.
    KV_BIND(figures, viewFrame, awGetViewFrame);
    KV_BIND(figures, dropViewMatrices, awDropMatrixCache);
    kv::db::setFigureServices(&figures);

    GraphicsServices graphics = graphicsServices();
    KV_BIND(graphics, a8StrideOf, a8StrideOf);
    KV_BIND(graphics, a8ampvv, a8ampvv);
    KV_BIND(graphics, a8gtl, a8gtl);
    KV_BIND(graphics, a8lglp2, a8lglp2);
    KV_BIND(graphics, agExpand, expandWords);
    // Outline walks widen the engine's own running box.
    KV_BIND(graphics, agBoxAddPoints3, agBoxAddPoints3);
    KV_BIND(graphics, agGetIntOption, agGetIntOption);
    KV_BIND(graphics, agSetIntOption, agSetIntOption);
    KV_BIND(graphics, agGetRealOption, realOption);
    KV_BIND(graphics, agSetRealOption, setRealOption);
    KV_BIND(graphics, agSetDimAttrValue, setDimValue);
    KV_BIND(graphics, agSetVectorOption, agSetVectorOption);
    KV_BIND(graphics, aegstn, aegstn);
    KV_BIND(graphics, aeMidPoint, aeMidPoint);
    KV_BIND(graphics, agBoxElements2, agBoxElements2);
    KV_BIND(graphics, agBoxElements3, agBoxElements3);
    KV_BIND(graphics, a8lTr2b, a8lTr2b);
    KV_BIND(graphics, a8lTr32b, a8lTr32b);
    KV_BIND(graphics, a8ClipSegment, a8ClipSegment);
    KV_BIND(graphics, agSetCurveTol, agSetCurveTol);
    KV_BIND(graphics, agBezMidSpeed, agBezMidSpeed);
    KV_BIND(graphics, agOutlineToPolyline, agOutlineToPolyline);
    KV_BIND(graphics, agOutlineToPolyline2d, agOutlineToPolyline2d);
    KV_BIND(graphics, flattenOutlineWords, flattenFixedWidth);
    KV_BIND(graphics, flattenOutline2dPoints, flatten2dCountingPoints);
    KV_BIND(graphics, a8FaceToView, a8FaceToFrame);
    KV_BIND(graphics, a8DropEmptyLevels, dropEmptyLevels);
    KV_BIND(graphics, a8StreamBox, a8StreamBox3);
    KV_BIND(graphics, a8clen, a8clen);
    // The face repair of the curve tessellation, for faces the tessellator rejects.
    KV_BIND(graphics, agFaceWeldVertices,
            [](void* stream, int32_t words) { agFaceWeldVertices(static_cast<double*>(stream), words); });
    KV_BIND(graphics, agpchkEntry, [](void* stream, int32_t capacity, int32_t* words) {
        return agpchkEntry(static_cast<double*>(stream), capacity, words);
    });
    KV_BIND(graphics, awAllocFixedIds, viewFixedIds);
    KV_BIND(graphics, awAllocRingIds, viewRingIds);
    setGraphicsServices(&graphics);

    // The expansion engine's own outline converters.
    AgGenerators generators = agGenerators();
    KV_BIND(generators, agOutlineToPointElement, agOutlineToPointElement);
    KV_BIND(generators, agOutlineToPointElement2d, agOutlineToPointElement2d);
    KV_BIND(generators, agPolygonToPoints, polygonToPoints);
    KV_BIND(generators, agstol2d, agstol2d);
    KV_BIND(generators, agCoordSysAxes3, agCoordSysAxes3);
    KV_BIND(generators, agCoordSysAxes2, agCoordSysAxes2);
    KV_BIND(generators, agHatchRegion, agHatchRegion);
    KV_BIND(generators, agBoxBitmap2, agBoxBitmapElement2);
    KV_BIND(generators, agTextureAttr, agTextureAttr);
    agSetGenerators(&generators);

    SolidServices solid = kv::solid::services();
    KV_BIND(solid, agExpand, agExpand);
    KV_BIND(solid, agBoxElements2, agBoxElements2);
    KV_BIND(solid, agBoxElements3, agBoxElements3);
    KV_BIND(solid, agGetIntOption, agGetIntOption);
    KV_BIND(solid, agSetIntOption, agSetIntOption);
    KV_BIND(solid, agGetRealOption, realOption);
    KV_BIND(solid, agSetRealOption, setRealOption);
    KV_BIND(solid, agGetHatchMode, hatchMode);
    KV_BIND(solid, agSetHatchMode, setHatchMode);
    // The region clippers cut faces through the loop kernel's face clips.
    KV_BIND(solid, a8lGPILTwin, a8lGPILTwin);
    KV_BIND(solid, a8lGPIL, a8lGPIL);
    KV_BIND(solid, agOutlineToPolyline, agOutlineToPolyline);
    KV_BIND(solid, agOutlineToPolyline2d, agOutlineToPolyline2d);
    KV_BIND(solid, agOutlineToPointElement2d, agOutlineToPointElement2d);
    KV_BIND(solid, agstol2d, agstol2d);
    KV_BIND(solid, flattenOutlinePoints, flattenCountingPoints);
    KV_BIND(solid, agrdGetSETwin, pathEnds2d);
    // NURBS reversal and Bezier lengths for the loops.
    KV_BIND(solid, agNurbsRev, agNurbsElemReverse);
    KV_BIND(solid, agBezElemLength, agBezElemLength);
    // Averaged vertex normals of the terrain surfaces.
    KV_BIND(solid, agampv, agampv);
    // The element evaluator's projection for the facing and silhouette areas.
    KV_BIND(solid, aegp, projectForSolid);
    KV_BIND(solid, aeSetProjFlag, aeSetProjFlag);
    // The structural grid lies on the view window's work plane.
    KV_BIND(solid, awGetWorkPlane, awGetWorkPlane);
    a8SetSolidServices(&solid);

    GlServices gl = ajwGlServices();
    // The renderer's list numbers already come from the view core's ranges
    // (through the graphics table's allocator); a start without it takes them
    // here.
    if (!gl.allocFixedId) KV_BIND(gl, allocFixedId, viewFixedId);
    KV_BIND(gl, intOption, glIntOption);
    KV_BIND(gl, realOption, glRealOption);
    KV_BIND(gl, expand, glExpand);
    ajwSetGlServices(&gl);

    FormsServices forms = bxFormsServices();
    // The shipped window database keeps its pictures as plain records, which
    // the figure store reads as no figure: those are read plainly.
    KV_BIND(forms, readFigure, [](int32_t record, double* stream, int32_t capacity, int32_t* length, int32_t* status) {
        const int32_t r = a7ReadFigure(record, stream, capacity, length, status);
        if (r != 0 || *length > 0) return r;
        const int32_t saved = azerr;
        const int32_t plain = bxReadPlainPicture(record, stream, capacity, length, status);
        azerr = saved;
        return plain == 0 ? 0 : r;
    });
    KV_BIND(forms, checkStream, checkStreamCopy);
    KV_BIND(forms, replaceStream, A7CPU);
    KV_BIND(forms, deleteRecordTree, deleteOneTree);
    KV_BIND(forms, setWindowStyleFull, bxSetWindowStyleFull);
    // The key-in waits read through the view core, which names a view
    // window's drawing pane and keeps its key-in flag.
    KV_BIND(forms, readWinClick, awReadWinClick);
    KV_BIND(forms, getKeyinFlag, awGetKeyinFlag);
    KV_BIND(forms, setKeyinFlag, awSetKeyinFlag);
    bxSetFormsServices(&forms);

    bnInstallMenuControl();

    // The main frame's text fonts, strip dragging and the view core's swap.
    WindowServices window = myWindowServices();
    KV_BIND(window, textFontStart, agTextFontStart);
    KV_BIND(window, textFontStop, agTextFontStop);
    KV_BIND(window, stripDrag, bnStripDrag);
    KV_BIND(window, swapRect, awSwapRect);
    mySetWindowServices(&window);

    // The renderer state the view window core hands on.
    ViewServices view = awViewServices();
    KV_BIND(view, setDisplayScale, ajSetDisplayScale);
    KV_BIND(view, drawFlags, renderDrawFlags);
    KV_BIND(view, mouseMovePending, renderMouseMovePending);
    KV_BIND(view, setRealOption, setRealOption);
    KV_BIND(view, intOption, viewIntOption);
    KV_BIND(view, setEvalProjection, aeSetProjFlag);
    // The view core's event reader is the toolkit's.
    KV_BIND(view, readEvent, [](int32_t* source, int32_t* code) { bxWaitEventCore(0, source, code); });
    KV_BIND(view, eventPos, [](int32_t, int32_t* pane, int32_t* x, int32_t* y) {
        int32_t n = 0;
        bxEventPos(&n, pane, x, y);
    });
    awSetViewServices(&view);
}

void bindShell()
{
    WindowServices window = myWindowServices();
    KV_BIND(window, windowsVersion, [](int32_t* major, int32_t* minor) {
        int32_t a = 0, b = 0, c = 0;
        return b1WindowsVersion(major, minor, &a, &b, &c);
    });
    KV_BIND(window, variableAddress, [](const char* name) -> int32_t* {
        void* address = nullptr;
        return acVariableAddress(name, &address) == 0 ? static_cast<int32_t*>(address) : nullptr;
    });
    KV_BIND(window, programTitle, b1ProgramTitle);
    KV_BIND(window, hookWindowEnable, b1HookWindowEnable);
    KV_BIND(window, rebuildingStatusBar, b1StatusBarRebuilding);
    // The window layer keeps the view tracker's held-button marks around nested input.
    KV_BIND(window, getDragMarks, awGetMouseFlags);
    KV_BIND(window, setDragMarks, awSetMouseFlags);
    mySetWindowServices(&window);

    b1BindUndoServices();
    FigureServices figures = kv::db::figureServices();
    KV_BIND(figures, systemFilePath, system_file_path);
    KV_BIND(figures, fieldGrid, bxFieldGrid);
    kv::db::setFigureServices(&figures);

    GraphicsServices graphics = graphicsServices();
    KV_BIND(graphics, b1ConfigValueAt, b1ConfigValueAt);
    KV_BIND(graphics, b1ConfigWorkValue, b1ConfigValueAt);
    setGraphicsServices(&graphics);

    // The screen toolkit's dialogs, configuration, drawing slots and input box.
    FormsServices forms = bxFormsServices();
    KV_BIND(forms, openFileDialog, formsOpenFileDialog);
    KV_BIND(forms, configValue, formsConfigValue);
    KV_BIND(forms, setConfigValue, b1SetConfigValue);
    KV_BIND(forms, slotCount, formsSlotCount);
    KV_BIND(forms, slotFile, formsSlotFile);
    KV_BIND(forms, inputTextBox, formsInputTextBox);
    KV_BIND(forms, checkGuidanceItem, checkGuidanceItem);
    bxSetFormsServices(&forms);

    ViewServices view = awViewServices();
    KV_BIND(view, switchDrawingSlot, viewSwitchSlot);
    KV_BIND(view, slotRootWindow, viewSlotRoot);
    // The view core's undo steps, messages and command-language variables.
    KV_BIND(view, undoBegin, undo_begin);
    KV_BIND(view, undoEnd, undo_end_plain);
    KV_BIND(view, undoAbort, undo_abort);
    KV_BIND(view, undoPause, undo_pause);
    KV_BIND(view, undoRestoreRecord, [](const int32_t* words, int32_t n) {
        return undo_add_restore_callback(awRestorePlacement, nullptr, words, n);
    });
    KV_BIND(view, showError,
            [](const char* routine, int32_t code, int32_t value) { azmShowError(routine, code, value); });
    KV_BIND(view, setIntVariable, [](const char* name, int32_t value) -> int32_t {
        void* address = nullptr;
        if (acVariableAddress(name, &address) != 0 || !address) return 1;
        std::memcpy(address, &value, sizeof value);
        return 0;
    });
    // The input loop's command host and the menus it runs.
    KV_BIND(view, hostFind, findProgram);
    KV_BIND(view, hostPush, pushProgram);
    KV_BIND(view, hostPull, [] { pullProgram(); });
    KV_BIND(view, hostNext, nextCommand);
    KV_BIND(view, queueCommand, acQueueCommandText);
    KV_BIND(view, runMenuCommand, BNACMD);
    // Left-button presses in the view windows count towards the automatic backup.
    KV_BIND(view, countClick, b1BackupClick);
    KV_BIND(view, guideText, azmGuideText);
    KV_BIND(view, guideShow, azmGuideSetShow);
    KV_BIND(view, setCursorShape, mySetCursorShape);
    KV_BIND(view, temporaryFolder, [](char* folder, int32_t capacity) -> int32_t {
        int32_t length = 0;
        if (capacity < 2 || system_file_path("TEMPORARY", 9, folder, capacity - 1, &length) != 0 || length <= 0)
            return 1;
        folder[length] = '\0';
        return 0;
    });
    bindViewMenus(view);
    awSetViewServices(&view);

    // The status bar's rebuild and read-out mode.
    StatusLineServices line = myStatusLineServices();
    KV_BIND(line, rebuildStatusBar, b1RebuildStatusBar);
    KV_BIND(line, coordMode, b1CoordMode);
    mySetStatusLineServices(&line);

    // The key setup program's key-in line, picks and input mode are the
    // shell's; the shell's tools 201, 716 and 222 are the menus' programs.
    MenusServices menus = bnMenusServices();
    KV_BIND(menus, readKeyinLine,
            [](const char* title, const char* prompt, const char* def, int32_t defLength, char* buffer,
               int32_t capacity, int32_t* length) {
                return shellServices().readKeyinLine(title, prompt, def, defLength, buffer, capacity, length);
            });
    KV_BIND(menus, aqPoint, [](int32_t* event, int32_t* pick) { return shellServices().aqPoint(event, pick); });
    KV_BIND(menus, inputMode, b1MenuMode);
    KV_BIND(menus, toggleInputMode, b1ToggleMenuMode);
    bnSetMenusServices(&menus);
    ShellServices shell = shellServices();
    KV_BIND(shell, runTool, shellRunTool);
    // The start-up shows the guidance window (its menu item checked).
    KV_BIND(shell, bxOpenGuidanceWindow, azmGuideWindowShow);
    KV_BIND(shell, cwSheetMenus, cwSheetMenus);
    // The start-up's "BSINIT" step is the list of menus whose items take
    // shortcut keys; the session end frees it with the key table.
    KV_BIND(shell, bnBuildMenuBar, bnInitFunctionList);
    KV_BIND(shell, bnFreeKeyTables, bnFreeKeyTables);
    // The main window's menu bar, the tool bar and the docked strips.
    KV_BIND(shell, bnRegisterMenu, [](int32_t id, int32_t parent, int32_t) {
        int32_t index = 0;
        bnAddMenuBarEntry(id, parent, &index);
        return index != 0 ? 0 : 1;
    });
    KV_BIND(shell, bnBuildMenus, bnBuildMenus);
    KV_BIND(shell, bnShowStartMenus, bnShowStartMenus);
    // The recent drawings' entries in the shown file menu.
    KV_BIND(shell, bndtrwi, bndtrwi);
    KV_BIND(shell, bnDeleteWinItem, [](int32_t menu, int32_t item) { bnDeleteMenuItem(menu, item); });
    KV_BIND(shell, bnDeleteWinItemBefore, bnDeleteWinItemBefore);
    // The external commands' entries, shown in the native menus as they are made.
    KV_BIND(shell, bnTreeWindowOff, [](int32_t menu, int32_t item) { bnPaintItem(menu, item); });
    KV_BIND(shell, bnRegisterPopup, showNewPopup);
    // The undo buttons' pictures and the history popups' item style.
    KV_BIND(shell, bnFindPicture, [](const char* name, int32_t length) {
        const int32_t saved = azerr;
        int32_t picture = 0;
        if (bnFindPicture(name, length, &picture) != 0) picture = 0;
        azerr = saved;
        return picture;
    });
    KV_BIND(shell, bnSetItemStyle, bnSetItemGroup);
    bindMenuSettings(shell);
    bindMenuCommands(shell);
    // The settings files of the start-up.
    KV_BIND(shell, b1SaveSysdef, b1svsv);
    KV_BIND(shell, b1svld, b1svld);
    KV_BIND(shell, b1svld2, b1svld2);
    // What the settings dialogs and the measuring and layer tools take of the view windows.
    KV_BIND(shell, awGetDrawScale, [](int32_t) { return awGetDrawScale(); });
    KV_BIND(shell, awRedrawWin, awRedrawWin);
    KV_BIND(shell, awRedrawAllB, awRedrawAllB);
    KV_BIND(shell, awSetDrawModeCur, awSetDrawModeCur);
    KV_BIND(shell, awSetDrawMode, [](int32_t window, int32_t mode) { awSetDrawMode(window, mode); });
    KV_BIND(shell, awGetDrawMode, [](int32_t window) {
        int32_t mode = 0;
        awGetDrawMode(window, &mode);
        return mode;
    });
    KV_BIND(shell, awEnumWins14, [](int32_t* windows, int32_t capacity) {
        int32_t count = 0, cursor = 0;
        awEnumWins14(windows, capacity, &count, &cursor);
        return count;
    });
    KV_BIND(shell, awGetCurGL, [] {
        int32_t window = 0, owner = 0;
        awGetCurGL(&window, &owner);
    });
    // The display settings file of the start-up and the session end.
    KV_BIND(shell, b1ReadDisplaySettings, b1LoadDisplaySettings);
    KV_BIND(shell, b1DisplaySizeFixed, b1DisplaySizeFixed);
    KV_BIND(shell, b1AskAccelerator, b1AskAccelerator);
    KV_BIND(shell, b1SaveDisplaySettings, [](int32_t mask) { b1SaveDisplaySettings(mask); });
    KV_BIND(shell, awRoundSpeed, [] { return rotateSpeed; });
    KV_BIND(shell, awSetRoundSpeed, [](int32_t speed) { rotateSpeed = speed; });
    // Saving drawing slot 1 writes its screen information.
    KV_BIND(shell, b1EnvWriters, b1ScreenWriters);
    // The shell's own routines behind entries that the screen restore and the
    // version steps reach through the table (tests put doubles there).
    KV_BIND(shell, B1DBVE, B1DBVE);
    KV_BIND(shell, b1CellPlace, b1CellPlace);
    KV_BIND(shell, b1DeleteScreenInfo, b1DeleteScreenInfo);
    KV_BIND(shell, updateSheetMenuEntries, updateSheetMenuEntries);
    KV_BIND(shell, b1DBcnv20, b1DBcnv20);
    KV_BIND(shell, b1RestoreScreen, b1RestoreScreenInfo);
    // The comment delete's windows.
    KV_BIND(shell, awEnumWins10, awEnumWins10);
    // The pixel-format choice decides the start-up view mode; the engine's
    // work buffer goes at the session end.
    KV_BIND(shell, ajGetDrawFlags, [] {
        int32_t flags = 0;
        ajGetDrawFlags(&flags);
        return flags;
    });
    KV_BIND(shell, agFreeBuffer, agFreeBuffer);
    // The open's key selection for ranged reads (count first in the table).
    KV_BIND(shell, b4SetSelectKeys, [](int32_t count, const int32_t* keys) { b4SetSelectKeys(keys, count); });
    bindViewWindows(shell);
    bindScreen(shell);
    setShellServices(&shell);

    b1BindDrawingFiles();
    b1BindCompaction();
    bindViewCursor();
    bindModelDisplay();
    bindDisplayRepaint();
    bindDisplayOverlay();
    bindDisplaySelection();
    bindConversion();
    bindViewCommands();
    bindPointInput();
    bindWindowAccess();
    bindNamedPlanes();
    bindViewSession();
    bindViewShell();
}

}  // namespace klvstart
