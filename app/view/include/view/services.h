// What the view window core takes through its table from the subsystems
// that sit above it or beside it (the renderer's state words, model display, the window
// creation share, the view commands' settings, the output, the shell's
// drawing slots). Each entry is a function pointer installed by its owner at
// start-up; while one is missing the core does what the entry says.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "hlwaz/latebound.h"
#include "kvui/window.h"

// One button of a view window's strip: its menu item, extent and item text
// (two prefix bytes, then the name).
struct ViewStripButton {
    int32_t item = 0;
    int32_t width = 0, height = 0;
    int32_t textLength = 0;
    char text[64] = {};
};

// The point input's settings that the camera dialogs change for a while.
struct ViewPointInput {
    int32_t hold = 0;
    int32_t heightMode = 1;  // 1 free, 2 held to height
    double height = 0.0;
    int32_t constraint = 0;
    int32_t rubber = 0;
};

// The figure settings of the cursor figure, with their start values.
struct ViewCursorSettings {
    int32_t pitchX = 1000, pitchY = 1000;  // ruler pitch
    int32_t rgb[3] = {255, 0, 0};          // ruler colour 0-255
    double dirCos = 1.0, dirSin = 0.0;     // grid direction
    double boxSize = 1.0;                  // cursor box size
    double markSize = 0.0;                 // 0: the box size
    int32_t lineType = 1;
    int32_t lineWidth = 1;
    int32_t ruler = 0;  // ruler switch
};

struct ViewServices {
    // ---- renderer state (the renderer and the window layer's stores) ----------
    // cwReapplyLights; missing: the default lights of a new drawing
    // (awApplyDefaultLights).
    void (*reapplyLights)(void);

    // ---- view settings, output and the shell ------------------------------------------
    // Makes a drawing slot current for a while and gives the previous one;
    // missing: nothing switched, 0.
    int32_t (*switchDrawingSlot)(int32_t slot);
    // b1SlotRoot: the context windows the current drawing slot keeps (which
    // 0 or 1); missing: 0 (none).
    int32_t (*slotRootWindow)(int32_t which);

    // ---- messages, menus and the command language ---------------------------------------
    // The eight import and export entries of the file menu (1 greyed);
    // missing: nothing.
    void (*greyFileImports)(int32_t grey);
    // The extension hook CurrentWindow_Change_After (old, new); missing: nothing.
    void (*windowChangeHook)(int32_t oldWin, int32_t newWin);

    // ---- window frames, layout and the rest of the window share --------------------------------
    // The sheet module: n is current; the drawing's layer display; the sheet
    // function label; missing: nothing.
    void (*sheetSetCurrent)(int32_t n);
    void (*refreshLayerDisplay)(void);
    void (*sheetFunctionLabel)(int32_t n);
    // The current layer's coordinate system made current and shown;
    // FigDimMode; missing: nothing.
    void (*showCurrentCs)(void);
    void (*setFigDimMode)(int32_t mode);
    // The wheel's zoom factor; missing: 1.2.
    double (*wheelFactor)(void);
    // The sheet item of a sub-view: store its view parameters in the view
    // record, refresh it, send the in-place change notice; missing: nothing.
    void (*storeSheetView)(int32_t n);
    void (*refreshSheetItem)(int32_t sheet, int32_t n);
    void (*changeNotice)(int32_t n);

    // ---- undoable operations (the shell's journal) --------------------------------------------
    // undo_pause (0 pauses); missing: 1 (no journal). Its steps open and
    // close through the shell's own table (shell/api.h).
    int32_t (*undoPause)(int32_t on);
    // Attaches a restore record (words) to the open step, replayed through
    // awRestorePlacement; missing: 1.
    int32_t (*undoRestoreRecord)(const int32_t* words, int32_t count);
    // awJournal (kind 2: old function and sheet); missing: nothing.
    void (*journalWindow)(int32_t kind, int32_t n, int32_t oldFunc, int32_t oldSheet);

    // ---- function change ----------------------------------------------------------------------------
    // Subsystem 25's redraw suspension: set, giving the previous value;
    // missing: nothing kept, 0.
    int32_t (*setRedrawSuspend)(int32_t value);
    // Detaches a sheet window's view and its sub-views from their sheet items;
    // missing: nothing.
    void (*detachSheetViews)(int32_t n);

    // ---- clicks, panning and gestures -----------------------------------------------------------
    // bxReadEvent; missing: source 0, code 999 (input ended).
    void (*readEvent)(int32_t* source, int32_t* code);
    // bxEventPos: pane and position of the last mouse event; missing: pane 0.
    void (*eventPos)(int32_t source, int32_t* pane, int32_t* x, int32_t* y);
    // apDeferredClickWanted; missing: 0.
    int32_t (*deferredClickWanted)(void);

    // ---- the event reader ------------------------------------------------------------------------
    // TOOLBAR: may rewrite the event; missing: nothing.
    void (*toolbar)(int32_t* source, int32_t* code);
    // BSSINP (key, modifiers): 0 a shortcut was started, 1 none; missing: 1.
    int32_t (*shortcutKey)(int32_t key, int32_t modifiers);
    // One more left press for the automatic backup's click counter; missing: nothing.
    void (*countClick)(void);
    // Wheel entry k (1 forward, 2 backward) of the mouse-button table: mode
    // (0 zoom, 2 run the text) and its text; missing: mode 0, no text.
    void (*wheelEntry)(int32_t k, int32_t* mode, char* text, int32_t capacity, int32_t* length);

    // ---- the view input loop ------------------------------------------------------------------------
    // awJournalMarkMoved; missing: 0.
    int32_t (*journalMarkMoved)(void);
    // The extension hook Window_Close_Before (non-zero refuses); missing: 0.
    int32_t (*closeHook)(int32_t n);
    // cwsydel (the sheet view a lifted sub-view shows); missing: nothing.
    void (*deleteSheetView)(int32_t n);

    // ---- the rotation display and the view movement dialog -------------------------------------
    // aqPick: one point input that may pick elements (keys, at most capacity;
    // the point in the clicked window's frame system); 0. Missing: 1 (fails).
    int32_t (*pointPick)(int32_t* source, int32_t* event, double* point, int32_t* keys, int32_t capacity,
                         int32_t* count);
    // aqGetLastPointState (5 or 8: the input took points of the element) and
    // those points (at most capacity doubles); missing: 0, none.
    int32_t (*lastPointState)(void);
    void (*pickedPoints)(double* out, int32_t capacity, int32_t* words);
    // An integer of the display settings file: read (0 found) and write back;
    // missing: 1 (not found), nothing.
    int32_t (*settingInt)(const char* key, int32_t* value);
    void (*setSettingInt)(const char* key, int32_t value);
    // The folder of configuration key "TEMPORARY"; 0. Missing: 1 (the
    // system's temporary folder is used).
    int32_t (*temporaryFolder)(char* folder, int32_t capacity);
    // aqgpik: the elements under the cursor in window n at the event's model
    // point, nearest first (keys, at most capacity); missing: none.
    void (*pickElements)(int32_t n, const double* point, int32_t event, int32_t* keys, int32_t capacity,
                         int32_t* count);
    // The point input's settings: read and set; missing: the defaults, nothing.
    void (*getPointInput)(ViewPointInput* settings);
    void (*setPointInput)(const ViewPointInput* settings);
    // b1SlotAlias of the current drawing slot: the slot whose database it
    // shares, 0 none; missing: 0.
    int32_t (*currentSlotAlias)(void);
    // aqPointSnap: one point input with snapping (the point in the clicked
    // window's frame system); 0. Missing: 1 (fails).
    int32_t (*pointSnap)(int32_t* source, int32_t* event, double* point);

    // ---- View commands I: what the work planes, outlines and tripod reach ----
    // awGetScopeAll (1 every window of the drawing, 0 the current window
    // only) and b0RedrawCellFigures (the building figures of the model cells
    // in n); missing: 0, nothing.
    int32_t (*awGetScopeAll)(void);
    void (*b0RedrawCellFigures)(int32_t n);

    // ---- window creation, fitting and the window journal -----------------------------------------
    // awDropSlotLinks (the window's drawing-slot links); missing: nothing.
    void (*awDropSlotLinks)(int32_t n);
    // awMakePane / awMakeFreeWin of the layout commands are the core's; the
    // pane layout's window mode before panes (the saved preference); missing: 0.
    int32_t (*savedMultiMode)(void);
    // The shell's re-creation of windows from view records
    // (b1OpenViewsFromRecords); missing: 1.
    int32_t (*openViewsFromRecords)(int32_t target, int32_t parent, int32_t place, const int64_t* records,
                                    int32_t units);
    // B0SKHJ (the display objects of n's scope); missing: nothing.
    void (*B0SKHJ)(int32_t n);
    // Settings: the view-limit switch, keep the target centred on resize,
    // zoom about the cursor, the frame setting; missing: 0, 0, -1, 0. (Whether a sheet's scale follows its views is the
    // drawing's sheet unit mode, read directly.)
    int32_t (*viewLimitOn)(void);
    int32_t (*keepTargetCentred)(void);
    int32_t (*zoomAboutCursor)(void);
    int32_t (*frameSetting)(void);
    // undo_journal_window (kind, words, n) of the open step; missing: 1 (no journal).
    int32_t (*undoJournalWindow)(int32_t kind, const int32_t* words, int32_t n);
    // The extension hook Window_Open_After; missing: nothing.
    void (*openHook)(int32_t n);

    // ---- Model display I: the display's reach into the shell ----
    // undo_display_journal_append (kind, words, n) into slot 6 of the open
    // step; missing: 1 (no journal, nothing kept).
    int32_t (*displayJournalAppend)(int32_t kind, const int32_t* words, int32_t n);
    // undo_display_journal_size / _read / _write of the open step; missing:
    // 1 (no journal).
    int32_t (*displayJournalSize)(int32_t* n);
    int32_t (*displayJournalRead)(int32_t* buffer, int32_t capacity, int32_t* n);
    int32_t (*displayJournalWrite)(const int32_t* buffer, int32_t n);
    // undo_add_restore_callback: a record replayed through restore on undo
    // and redo; 0. Missing: 1 (no journal, nothing kept).
    int32_t (*addRestoreCallback)(int32_t (*restore)(const int32_t* words, int32_t n), const int32_t* words, int32_t n);
    // aqPoint: the next input event without picking or snapping (its window
    // and event: 999 input ended, 15 window closed, 3 right button); 0.
    // Missing: event 999.
    int32_t (*pointInput)(int32_t* window, int32_t* event, double* point);
    // A message number of the catalogue in a box (kind 1, one button);
    // missing: nothing shown.
    void (*messageBox)(int32_t number);
    // The display settings file rewritten for the keys of mask (0; 1 not
    // written). Missing: 1.
    int32_t (*saveDisplaySettings)(int32_t mask);

    // ---- Hatching and part display I: what the display conversion reaches ----
    // hook_Disp_GetZukei (view, element, record, buffer of capacity words,
    // *words, *extra); missing: the absent hook, -1 with 0 words.
    int32_t (*dispGetZukei)(int32_t view, int32_t element, int32_t record, double* buffer, int32_t capacity,
                            int32_t* words, int32_t* extra);
    // bcHatchListEntry: the line definitions of a hatch-list entry (8-byte
    // words, at most capacity); 0. Missing: 1 (absent).
    int32_t (*hatchListEntry)(int32_t entry, double* out, int32_t capacity, int32_t* words);
    // ---- view commands II -----------------------------------------------------------------------
    // arGetAttrValue (item of a record's attribute record into value, at
    // most capacity bytes, *length its size; 0 found, never making a record).
    // Missing: 1 (no value).
    int32_t (*arGetAttrValue)(int32_t record, int32_t item, void* value, int32_t capacity, int32_t* length);

    // ---- Model display II: the shell's progress ----
    // b1ProgressBegin (caption, length, min, max, flags), b1ProgressStep,
    // b1ProgressEnd; missing: no progress shown, 0.
    int32_t (*progressBegin)(const char* caption, int32_t length, int32_t rangeMin, int32_t rangeMax, int32_t flags);
    int32_t (*progressStep)(int32_t position);
    int32_t (*progressEnd)(void);
    // b1ProgressDepth and b1ProgressPosition; missing: 0 levels, 1 (unread).
    int32_t (*progressDepth)(void);
    int32_t (*progressPosition)(int32_t* position);

    // ---- View commands III: the view memory's pictures and sheet views ----
    // cwsprm: a sheet window attached to another stores its view in its
    // stored view record. Missing: nothing.
    void (*cwsprm)(int32_t n);
    // ---- View commands V: window numbers and tiling ----
    // Whether an open drawing reserves window number n in the drawing-slot
    // table; missing: n is a context window of the current slot.
    int32_t (*windowReserved)(int32_t n);

    // ---- Layers and sheets III ----
    // The layer table's target moves off window n before n goes. Missing:
    // nothing.
    void (*dropLayerTarget)(int32_t n);

    // ---- View commands VIII: point input, sheets and output for the session and accessors ----
    // Point input: the resets of bwResetInputState (key-in state, the three
    // switches, reference, shown point and relative origin, snap marks, hover
    // timer, auxiliary-line words, the key-in table when open, the driver);
    // the coordinate toolbar rebuilt; bwInputDefaults' six switches; input
    // aid kind (0..6) of slot (0..1) removed; missing: nothing.
    void (*inputResetState)(void);
    void (*coordToolbarRebuild)(void);
    void (*inputSwitches)(const int32_t* six);
    void (*removeInputAid)(int32_t kind, int32_t slot);
    // The two in-use flags of the input-aid slots (read and cleared); missing: none.
    void (*inputAidFlags)(int32_t* flags);
    void (*clearInputAidFlags)(void);
    // The coordinate toolbar: 1 open; its mode cell (0) or an axis's label
    // (1..3) and value (4..6) set to text; missing: 0, nothing.
    int32_t (*coordToolbarOpen)(void);
    void (*coordToolbarCell)(int32_t cell, const char* text, int32_t length);
    // The last reference point (in the current work frame), the shown point
    // and the relative origin, 3 doubles each; the shown point set; missing:
    // zeros, nothing.
    void (*inputPoints)(double* reference, double* shown, double* origin);
    void (*setShownPoint)(const double* shown);
    // The status bar's read-out mode (0 three values, 1 none, 2 two); missing: 1.
    int32_t (*statusMode)(void);
    // A sheet view record's name (at most capacity bytes, *length its size);
    // 0. Missing: 1 (not read).
    int32_t (*sheetViewName)(int32_t sheet, char* name, int32_t capacity, int32_t* length);
    // Sheets: cwEnumSheets (the current drawing's sheets from *cursor, at
    // most capacity; *cursor 0 at the end; 0), cwSheetMemberViews (at
    // most capacity; their count), cwAddMemberSubView (member view into
    // window n; 0), cwReleaseSheetWin, the sheet's name (at most capacity
    // bytes; its length) and drawing scale (element 49011); missing: none
    // (cursor 0), none, 1, nothing, 0 (empty), 1.
    int32_t (*cwEnumSheets)(int32_t* list, int32_t capacity, int32_t* count, int32_t* cursor);
    int32_t (*cwSheetMemberViews)(int32_t sheet, int32_t* list, int32_t capacity);
    int32_t (*cwAddMemberSubView)(int32_t member, int32_t n);
    void (*cwReleaseSheetWin)(int32_t sheet);
    int32_t (*sheetName)(int32_t sheet, char* name, int32_t capacity);
    double (*sheetDrawScale49011)(int32_t sheet);
    // The shell: whether SYSDEF.DAT's settings are being applied; missing: 0.
    // (The current drawing slot is the figure store's, db/services.h.)
    int32_t (*sysdefLoading)(void);
    // The shell: updateSheetMenuEntries (type 1 add, 2 remove, 3 relabel, 4
    // check) and b1UndoJournalReset; missing: nothing.
    void (*updateSheetEntries)(int32_t type, int32_t window, int32_t sheet, int32_t state);
    void (*undoJournalReset)(void);

    // ---- View commands XI: walk-throughs (the panel is sub-window 207) ----
    // The open (save 0) or save (1, with the initial name) dialog of *.avb
    // files in a folder: 0 with the path (*length bytes, at most capacity).
    int32_t (*walkFileDialog)(int32_t save, const char* folder, const char* initial, char* path, int32_t capacity,
                              int32_t* length);

    // ---- View commands X: views by picked points and the section depth ----
    // aqSetRubberBand (type 0 off, 1 lines from the anchors; anchors in the
    // current system) and the band as last set (its type, at most max
    // anchors back in the current system, their count); missing: nothing,
    // off with no anchors.
    void (*setRubberBand)(int32_t type, const double* anchors, int32_t n);
    void (*rubberBand)(int32_t* type, double* anchors, int32_t max, int32_t* count);
    // The point input's height state (1 none) with its record (point and
    // vector, 6 doubles) read and set; missing: 1, nothing.
    int32_t (*heightState)(double* record);
    void (*setHeightState)(int32_t state, const double* record);
    // Entry n of the point input's option table (aqGetInputOption) and the
    // close of its guide panel, sub-window 50 (aqKeypadClose); missing: 0, nothing.
    int32_t (*inputOption)(int32_t n);
    void (*guidePanelClose)(void);
    // ---- View commands IX: settings dialogs ----
    // The point input's eraser of automatic auxiliary lines of a kind (0-7),
    // slot 0 every slot; missing: nothing.
    void (*aqClearAux)(int32_t kind, int32_t slot);
    // ---- View commands IX and X: the drawing scale, the key-in table, faces and guides ----
    // cwSetSheetDrawScale: a sheet's drawing-scale factor stored as one undo
    // step "作図縮尺設定"; 0. Missing: 2 (not stored).
    int32_t (*cwSetSheetDrawScale)(int32_t sheet, double factor);
    // bwKeyinTableClose: the key-in table closed when shown, its switch 0
    // and its menu item unchecked; missing: nothing.
    void (*keyinTableClose)(void);
    // The point input's snap stream (element records in view coordinates):
    // its words and *length of them; missing: none.
    void (*snapStream)(const double** words, int32_t* length);
    // aqPlaneAdjust: the face record of element key at a point of the
    // current system, vertices in model coordinates, into buffer (at most
    // capacity words, *length of them, 0 when the element has none); 0; 1
    // no room. Missing: *length 0, 0.
    int32_t (*planeAdjust)(int32_t w, int32_t key, const double* point, double* buffer, int32_t capacity,
                           int32_t* length);
    // The coordinate key-in toolbar shown (aqCoordToolbar), closed
    // (aqCoordToolbarHide) and its overlay marker erased; missing: nothing.
    void (*coordToolbarShow)(void);
    void (*coordToolbarHide)(void);
    void (*coordMarkErase)(void);
    // ---- View commands VI: tiling, the function panel and the key-in window ----
    // The extension hook MasterResize with the main frame's event; missing:
    // nothing. cwSheetListWindow: the user picks a sheet view from the sheet
    // list window (*sheet 0 none picked), the last event in (source, event);
    // 0. Missing: 1 (the panel's sheet item does nothing).
    void (*masterResizeHook)(int32_t event);
    int32_t (*cwSheetListWindow)(int32_t* source, int32_t* event, int32_t* sheet);
    // The extension hook Window_Close_After; missing: nothing.
    void (*closeAfterHook)(int32_t n);
    // The shell's input: the menu input mode (1 picks, 0 typed lines) and
    // its toggle; a line typed in the key-in window with title and prompt
    // (at most capacity bytes, *length of them; 0); whether the input has
    // ended (a script run out). Missing: 0, nothing, 1 (no line), 0.
    int32_t (*menuInputMode)(void);
    void (*toggleMenuInputMode)(void);
    int32_t (*keyinLine)(const char* title, const char* prompt, char* buffer, int32_t capacity, int32_t* length);
    int32_t (*inputEnded)(void);
    // ---- Model display III: window rebuilds and limit boxes ----
    // b0hgu2: the cells of n index entries (5 words each) registered again
    // in the windows by their database scope (0). b1IsCommentFig: 1 the
    // main figure of its comment, 0 another figure of it, 2 no comment
    // figure. Missing: 1 (nothing registered), 2.
    int32_t (*registerCells)(const int32_t* windows, int32_t nWindows, const int32_t* entries, int32_t n);
    int32_t (*isCommentFig)(int32_t figure);
    // ---- Model display III: figures in view coordinates and part boxes ----
    // b0LayerClass (4, record): the class of the layer of a record's owner
    // (1 a grid-axis layer). Missing: 0.
    int32_t (*layerClass)(int32_t mode, int32_t record);
    // awSetupLights: the lights of the drawing configured in a context just
    // made current; missing: nothing.
    void (*setupLights)(void);
    // ---- View commands XII: backgrounds ----
    // The open-file dialog of kind 20 (image files) in a folder. Missing: 1
    // (cancelled).
    int32_t (*imageFileDialog)(const char* folder, char* path, int32_t capacity, int32_t* length);
};

// Installs the services (copied; null entries take the defaults); nullptr
// restores every default.
void awSetViewServices(const ViewServices* services);
const ViewServices& awViewServices();
KV_LATE_TABLE_OF(ViewServices);
