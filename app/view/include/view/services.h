// What the view window core takes from subsystems that are not built yet or
// that sit above it (the renderer's state words, model display, the window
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
    // ajwSetDrawState; missing: nothing stored.
    void (*setDrawState)(int32_t state);
    // ajSetDisplayScale; missing: nothing.
    void (*setDisplayScale)(double scale);
    // cwReapplyLights; missing: the default lights of a new drawing
    // (awApplyDefaultLights).
    void (*reapplyLights)(void);
    // ajGetDrawFlags; missing: 0.
    int32_t (*drawFlags)(void);
    // ajPeekWheel: 1 when such a message waits; missing: 0.
    int32_t (*wheelPending)(void);

    // ---- model display ----------------------------------------------------------
    // aoRepaint: repaints a window from its display lists; missing: nothing repainted.
    void (*repaint)(int32_t window);
    // aorclr: the window's overlay items are no longer on screen; missing: nothing.
    void (*overlaysOffScreen)(int32_t window);
    // Marks the window's overlay items for redrawing; missing: nothing.
    void (*markOverlays)(int32_t window);
    // aqElemViewBox: an element box record projected into the view
    // coordinates of a window (6 floats); 0. Missing: 1 (cannot project).
    int32_t (*elemViewBox)(int32_t window, const int32_t* record, float* box);
    // aoTempShowWin: shows a stream as the window's temporary element *id
    // (replacing it); 0. Missing: 1.
    int32_t (*tempShow)(int32_t window, const double* stream, int32_t words, int32_t* id);
    // aodelt / aoDelTempAll: deletes temporary elements; missing: nothing.
    void (*tempDelete)(const int32_t* windows, const int32_t* ids, int32_t count);

    // ---- the window creation share --------------------------------------------------

    // ---- view settings, output and the shell ------------------------------------------
    // snapPixels; missing: 1.0.
    double (*snapPixels)(void);
    // Makes a drawing slot current for a while and gives the previous one;
    // missing: nothing switched, 0.
    int32_t (*switchDrawingSlot)(int32_t slot);
    // b1SlotRoot: the context windows the current drawing slot keeps (which
    // 0 or 1); missing: 0 (none).
    int32_t (*slotRootWindow)(int32_t which);

    // ---- messages, menus and the command language ---------------------------------------
    // BNACMD after a gesture's text was queued: non-zero when it ends the
    // input. Missing: 0.
    int32_t (*runMenuCommand)(void);
    // Stores an int32 in a command-language variable ("AWWID"); 0. Missing: 1.
    int32_t (*setIntVariable)(const char* name, int32_t value);
    // bnSetCommandMode, and the eight import and export entries of the file
    // menu (1 greyed); missing: nothing.
    void (*setCommandMode)(int32_t mode);
    void (*greyFileImports)(int32_t grey);
    // The extension hook CurrentWindow_Change_After (old, new); missing: nothing.
    void (*windowChangeHook)(int32_t oldWin, int32_t newWin);

    // ---- the button strip -----------------------------------------------------------------------
    // The strip pane (pane 1 of sub-window 400 + n): handle and size; 0. Missing: 1.
    int32_t (*stripPane)(int32_t n, kvui::Hwnd* pane, int32_t* width, int32_t* height);
    // Button index (0-based) of the submenu whose kind word is func under the
    // strip menu (synonym 1: "ｼﾉﾆﾑﾒﾆｭｰ", else "ﾎﾟｯﾌﾟｱｯﾌﾟﾒﾆｭｰ"); 0. Missing: 1 (none).
    int32_t (*stripButton)(int32_t synonym, int32_t func, int32_t index, ViewStripButton* out);
    // The item's own picture, or a state picture of the window database by
    // name, read as a figure (at most capacity words); 0. Missing: 1.
    int32_t (*itemPicture)(int32_t item, double* figure, int32_t capacity, int32_t* words);
    int32_t (*statePicture)(const char* name, double* figure, int32_t capacity, int32_t* words);

    // ---- window frames, layout and the rest of the window share --------------------------------
    // The main frame (sub-window 151) and whether view frames are its MDI
    // children; missing: none, 0.
    kvui::Hwnd (*mainFrame)(void);
    int32_t (*mainIsMdi)(void);
    // Maximise (on 1) or restore an MDI view frame by the maximise style; missing: nothing.
    void (*maximiseFrame)(kvui::Hwnd frame, int32_t on);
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
    // The window's element-index entries (5 int32 each, at most capacity
    // entries; count is how many there are); 0; 1 when more than capacity
    // exist; 10 when they cannot be read. Missing: 0 with none.
    int32_t (*readElemIndex)(int32_t n, int32_t* entries, int32_t capacity, int32_t* count);
    // alect3; missing: nothing.
    void (*registerElemIndex)(int32_t n, const int32_t* entries, int32_t count);
    // Detaches a sheet window's view and its sub-views from their sheet items;
    // missing: nothing.
    void (*detachSheetViews)(int32_t n);

    // ---- clicks, panning and gestures -----------------------------------------------------------
    // bxReadEvent; missing: source 0, code 999 (input ended).
    void (*readEvent)(int32_t* source, int32_t* code);
    // bxEventPos: pane and position of the last mouse event; missing: pane 0.
    void (*eventPos)(int32_t source, int32_t* pane, int32_t* x, int32_t* y);
    // awScrollPixels; missing: nothing.
    void (*scrollPixels)(int32_t n, int32_t dx, int32_t dy);
    // apDeferredClickWanted; missing: 0.
    int32_t (*deferredClickWanted)(void);

    // ---- the event reader ------------------------------------------------------------------------
    // TOOLBAR: may rewrite the event; missing: nothing.
    void (*toolbar)(int32_t* source, int32_t* code);
    // awStripButtonAt (screen position); awPopupMenu (0 nothing shown);
    // awMarkStripButton; missing: 1 (no button), 0, nothing.
    int32_t (*stripButtonAt)(int32_t n, int32_t x, int32_t y, int32_t* button);
    int32_t (*popupMenu)(int32_t n, int32_t button);
    void (*markStripButton)(int32_t n, int32_t button);
    // BSSINP (key, modifiers): 0 a shortcut was started, 1 none; missing: 1.
    int32_t (*shortcutKey)(int32_t key, int32_t modifiers);
    // One more left press for the automatic backup's click counter; missing: nothing.
    void (*countClick)(void);
    // Wheel entry k (1 forward, 2 backward) of the mouse-button table: mode
    // (0 zoom, 2 run the text) and its text; missing: mode 0, no text.
    void (*wheelEntry)(int32_t k, int32_t* mode, char* text, int32_t capacity, int32_t* length);

    // ---- the view input loop ------------------------------------------------------------------------
    // The command-language host: findProgram (0 with the index), pushProgram
    // (0 pushed), pullProgram, nextCommand (0 ready, 1 another program's,
    // 3 nothing queued, 2 and 4 errors; up to 20 arguments). Missing: 1, 1,
    // nothing, 1.
    int32_t (*hostFind)(const char* name, int32_t* index);
    int32_t (*hostPush)(int32_t index);
    void (*hostPull)(void);
    int32_t (*hostNext)(int32_t* number, int32_t* count, void** arguments, int32_t* kinds);
    // awJournalMarkMoved; missing: 0.
    int32_t (*journalMarkMoved)(void);
    // The extension hook Window_Close_Before (non-zero refuses); missing: 0.
    int32_t (*closeHook)(int32_t n);
    // cwsydel (the sheet view a lifted sub-view shows) and awwwdd; missing: nothing.
    void (*deleteSheetView)(int32_t n);
    void (*deleteWindow)(int32_t n);

    // ---- the work-plane record panel (sub-window 113) -------------------------------------------------
    // The toolkit's sub-windows: bxMoveWindow (0 moved), bxWindowRect size,
    // bxOpenWindow with bxhdsp (0 shown), bxCloseWindow. Missing: 1, 0 x 0, 1, nothing.
    int32_t (*panelMove)(int32_t sub, int32_t x, int32_t y);
    void (*panelSize)(int32_t sub, int32_t* width, int32_t* height);
    int32_t (*panelOpen)(int32_t sub);
    void (*panelClose)(int32_t sub);
    // A cell's text in a 3D frame (swapped 1: highlighted), a framed cell, an
    // inverted cell, a scroll bar {range, page, position}; missing: nothing.
    void (*panelCell)(int32_t sub, int32_t pane, int32_t field, int32_t row, int32_t column, int32_t swapped,
                      const char* text, int32_t length);
    void (*panelFrameCell)(int32_t sub, int32_t pane, int32_t field, int32_t row, int32_t column);
    void (*panelInvertCell)(int32_t sub, int32_t pane, int32_t field, int32_t row, int32_t column);
    void (*panelScrollBar)(int32_t sub, int32_t pane, int32_t field, int32_t range, int32_t page, int32_t position);
    // bxEventCell and bxScrollEvent of the last event; bxApplyScroll on
    // {range, page, position}; missing: sub-window 0, nothing.
    void (*panelEventCell)(int32_t* sub, int32_t* pane, int32_t* field, int32_t* row, int32_t* column);
    void (*panelScrollEvent)(int32_t* sub, int32_t* pane, int32_t* field, int32_t* code);
    void (*panelApplyScroll)(int32_t sub, int32_t pane, int32_t field, int32_t code, int32_t* scroll);
    // bxKeyInCell: the text typed in a cell; 0 with the ending event (-1
    // Enter); missing: 1 (failure).
    int32_t (*panelKeyIn)(int32_t sub, int32_t pane, int32_t field, int32_t row, int32_t column, const char* text,
                          int32_t length, char* out, int32_t capacity, int32_t* outLength, int32_t* source,
                          int32_t* event);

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
    // aoTempShowWinB (like tempShow); aoTempSymbol (window 0: every window, a
    // negative window: every window but that one; *id in/out, taken down by
    // tempDelete with the same window); missing: 1, nothing.
    int32_t (*tempShowB)(int32_t window, const double* stream, int32_t words, int32_t* id);
    void (*tempSymbol)(int32_t window, int32_t symbol, const double* point, int32_t* id);
    // The folder of configuration key "TEMPORARY"; 0. Missing: 1 (the
    // system's temporary folder is used).
    int32_t (*temporaryFolder)(char* folder, int32_t capacity);
    // The event pump's cursor shape; missing: nothing.
    void (*setCursorShape)(int32_t shape);
    // Points between window n's frame system and the document's work frame
    // (a7PointsBetween; toWork 1 into the work frame); missing: unchanged.
    void (*workFramePoints)(int32_t n, double* points, int32_t count, int32_t toWork);
    // The text of a panel's edit cell (bxGetCellText); 0. Missing: 1.
    int32_t (*panelCellText)(int32_t sub, int32_t field, int32_t cell, char* out, int32_t capacity, int32_t* length);
    // ajwArrangeFrames (1 cascade, 2 and 3 tile, 5 icons); missing: nothing.
    void (*arrangeFrames)(int32_t how);
    // azmGuideText (a text) and azmGuideSetShow (a guidance number); missing: nothing.
    void (*guideText)(const char* text);
    void (*guideShow)(int32_t number);
    // aqgpik: the elements under the cursor in window n at the event's model
    // point, nearest first (keys, at most capacity); missing: none.
    void (*pickElements)(int32_t n, const double* point, int32_t event, int32_t* keys, int32_t capacity,
                         int32_t* count);
    // The point input's settings: read and set; missing: the defaults, nothing.
    void (*getPointInput)(ViewPointInput* settings);
    void (*setPointInput)(const ViewPointInput* settings);
    // bwSwapForceProject and model display's overlay mode (each gives the
    // previous value), the element evaluator's projection flag; missing: 0, 0, nothing.
    int32_t (*swapForceProject)(int32_t on);
    int32_t (*setOverlayMode)(int32_t on);
    void (*setEvalProjection)(int32_t on);
    // b1SlotAlias of the current drawing slot: the slot whose database it
    // shares, 0 none; missing: 0.
    int32_t (*currentSlotAlias)(void);
    // awCopyWinSettings (from, to); missing: nothing.
    void (*copyWinSettings)(int32_t from, int32_t to);
    // bxSetFocusCell: the focus to an edit cell of a panel; missing: nothing.
    void (*panelFocusCell)(int32_t sub, int32_t field, int32_t cell);
    // AODPP1 (a stream as a temporary figure, *id in/out; 0) and
    // aoRebuildElems (taken down); missing: 1, nothing.
    int32_t (*tempFigure)(const double* stream, int32_t words, int32_t* id);
    void (*tempFigureDown)(int32_t id);
    // Whether the snap symbols are shown; missing: 0.
    int32_t (*snapSymbolsOn)(void);
    // aoOverlayAddWin (a stream as an overlay of the window, *id out; 0) and
    // aoOverlayErase; missing: 1, nothing.
    int32_t (*overlayAddWin)(int32_t window, const double* stream, int32_t words, int32_t* id);
    void (*overlayErase)(int32_t id);
    // aqPointSnap: one point input with snapping (the point in the clicked
    // window's frame system); 0. Missing: 1 (fails).
    int32_t (*pointSnap)(int32_t* source, int32_t* event, double* point);
    // bnFindCommand: a menu of the menu database by name (0 none);
    // awPrepareWinMenu: the window's function entry of its popup made current
    // and the window the next command's; bnTrackPopup (mode, menu, sub-window).
    // Missing: 0, nothing, 0.
    int32_t (*findMenu)(const char* name);
    void (*prepareWinMenu)(int32_t n);
    int32_t (*trackPopup)(int32_t mode, int32_t menu, int32_t sub);

    // ---- View commands I: what the work planes, outlines and tripod reach ----
    // awGetScopeAll (1 every window of the drawing, 0 the current window
    // only) and b0RedrawCellFigures (the building figures of the model cells
    // in n); missing: 0, nothing.
    int32_t (*awGetScopeAll)(void);
    void (*b0RedrawCellFigures)(int32_t n);
    // aodpt1: a record list (words 8-byte words) shown at once as the
    // temporary display item *key of n (a non-zero key reused), its view box
    // into box (10 words); 0, 10 when n's display could not be prepared.
    // Missing: nothing shown, *key kept, 0.
    int32_t (*aodpt1)(int32_t n, const double* records, int32_t words, int32_t zero, int32_t* key, int32_t* box);

    // ---- window creation, fitting and the window journal -----------------------------------------
    // Model display: aoIdxInitPseudo (the fixed pseudo entries of a new
    // window's index), aohlsw (selection highlight, mode 0 draws), aodet1
    // (drops the window's overlay items), aordw (rebuilds the window's
    // displays from its index); missing: nothing drawn.
    void (*aoIdxInitPseudo)(int32_t n);
    void (*aohlsw)(int32_t n, int32_t mode);
    void (*aodet1)(int32_t n);
    void (*aordw)(int32_t n);
    // al3get (the model box of what n displays) and aoGetDispBox (its display
    // box in view coordinates, mode 1): min xyz, max xyz; 0. Missing: 1 (empty).
    int32_t (*al3get)(int32_t n, double* box);
    int32_t (*aoGetDispBox)(int32_t n, int32_t mode, double* box);
    // aoDrawKeyList (display records of a grid slot, their words); aopstb
    // (the partial repaint of the damage boxes, 0 done); missing: nothing, 1
    // (repaint whole).
    void (*aoDrawKeyList)(int32_t n, const int32_t* records, int32_t words);
    int32_t (*aopstb)(int32_t n);
    // View commands: awDeleteSynonymWin (0 deleted), awdboxx (mode, n, 6
    // floats; mode 1 all kind-2 boxes, 2 every box, 3 the last box equal to
    // the given one); missing: 1, 1 (nothing changed).
    int32_t (*awDeleteSynonymWin)(int32_t n);
    int32_t (*awdboxx)(int32_t mode, int32_t n, const float* box);
    // awRefitPanes, awDropSlotLinks (the window's drawing-slot links);
    // missing: nothing.
    void (*awRefitPanes)(void);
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
    // The offscreen output set-up switch; missing: 0 (off).
    int32_t (*offscreenSetup)(void);
    // The frame of view window n (sub-window 400 + n with its strip and
    // drawing panes): opened at client pixels (x, y, width, height) with the
    // drawing child that carries the GL canvas; closed again. Missing: an
    // MDI child with a canvas of the window layer, destroyed again.
    int32_t (*openFrame)(int32_t n, int32_t x, int32_t y, int32_t width, int32_t height, kvui::Hwnd* frame,
                         kvui::Hwnd* canvas);
    void (*closeFrame)(int32_t n, kvui::Hwnd frame);
    // bxDefineWindow of 400 + n and its panes to a new size; missing: the frame moved.
    void (*placeFrame)(int32_t n, kvui::Hwnd frame, kvui::Hwnd canvas, int32_t x, int32_t y, int32_t width,
                       int32_t height, int32_t header);
    // undo_journal_window (kind, words, n) of the open step; missing: 1 (no journal).
    int32_t (*undoJournalWindow)(int32_t kind, const int32_t* words, int32_t n);
    // The extension hook Window_Open_After; missing: nothing.
    void (*openHook)(int32_t n);

    // ---- cursor-following overlays and the recorded-view panel -----------------------------------
    // The figure settings the cursor figure reads; missing: the start values
    // of ViewCursorSettings.
    void (*cursorSettings)(ViewCursorSettings* settings);
    // aoOverlayPut: files a ready-made item of the window (kind 0 a primitive
    // record list of words 8-byte words, 1 a preview block, screen back end a
    // screen record of words 4-byte words), *id out; 0. Missing: nothing filed,
    // *id 0, 0 (a cursor move is no failure while model display is missing).
    int32_t (*overlayPut)(int32_t window, const void* block, int32_t words, int32_t kind, int32_t* id);
    // The rotation display's running flag; missing: 0.
    int32_t (*rotationRunning)(void);
    // bxWindowOpenState (1 shown, -1 open and hidden, 0 closed) and bxhdsp
    // (0 shown); missing: 0, 1.
    int32_t (*panelState)(int32_t sub);
    int32_t (*panelShow)(int32_t sub);
    // bxdspa: a named picture of the window database into a cell; 0. Missing: 3.
    int32_t (*panelPicture)(int32_t sub, int32_t pane, int32_t field, int32_t row, int32_t column, const char* name);
    // A device-independent bitmap (header, colours, bits; bytes long) stretched
    // over a cell with a plain copy (myStretchDib); 0. Missing: 1.
    int32_t (*panelBitmap)(int32_t sub, int32_t pane, int32_t field, int32_t row, int32_t column, const void* dib,
                           int32_t bytes);

    // ---- Model display I: the display's reach into the shell ----
    // undo_display_journal_append (kind, words, n) into slot 6 of the open
    // step; missing: 1 (no journal, nothing kept).
    int32_t (*displayJournalAppend)(int32_t kind, const int32_t* words, int32_t n);
    // aoElemColour: the element's attribute-list number and at most capacity
    // words of attribute records; 0. Missing: 1 (no attribute record).
    int32_t (*aoElemColour)(int32_t key, int32_t* list, int32_t* records, int32_t capacity, int32_t* words);
    // aoClassShown (w, key): 1 the element's class is drawn per window; missing: 1.
    int32_t (*aoClassShown)(int32_t w, int32_t key);
    // undo_display_journal_size / _read / _write of the open step; missing:
    // 1 (no journal).
    int32_t (*displayJournalSize)(int32_t* n);
    int32_t (*displayJournalRead)(int32_t* buffer, int32_t capacity, int32_t* n);
    int32_t (*displayJournalWrite)(const int32_t* buffer, int32_t n);
    // aqElemBoxWin (w, owner, key): an element's box through its owner in
    // w's function (min xyz, max xyz); 0. Missing: 1 (none).
    int32_t (*elemBoxWin)(int32_t w, int32_t owner, int32_t key, double* box);
    // bgvbox: an element's box as shown in w, in view coordinates (6 floats);
    // 0. Missing: 1 (none).
    int32_t (*elemBoxShown)(int32_t w, int32_t key, float* box);
    // undo_add_restore_callback: a record replayed through restore on undo
    // and redo; 0. Missing: 1 (no journal, nothing kept).
    int32_t (*addRestoreCallback)(int32_t (*restore)(const int32_t* words, int32_t n), const int32_t* words, int32_t n);
    // aordd: the elements' displays rebuilt and drawn in every window;
    // missing: nothing drawn.
    void (*aordd)(const int32_t* elements, int32_t count);
    // aledst0: element entries (stride words apart) taken out of w's index
    // with their lists; missing: nothing removed.
    void (*aledst0)(int32_t w, const int32_t* entries, int32_t n, int32_t stride);
    // aoAttrSetStore: the override records among attrs kept as one set of the
    // attribute-set pool, its number in *number; 0. Missing: *number 0, 0.
    int32_t (*aoAttrSetStore)(int32_t* number, const int32_t* attrs, int32_t n);
    // aoSetAttrSet: the override number applied to key's entry in w,
    // journalled; 0. Missing: nothing applied, 0.
    int32_t (*aoSetAttrSet)(int32_t w, int32_t key, int32_t number);
    // aqPoint: the next input event without picking or snapping (its window
    // and event: 999 input ended, 15 window closed, 3 right button); 0.
    // Missing: event 999.
    int32_t (*pointInput)(int32_t* window, int32_t* event, double* point);
    // A warning box with an OK button; message number of the catalogue in a
    // box (kind 1, one button); missing: nothing shown.
    void (*warningBox)(const char* text, int32_t length);
    void (*messageBox)(int32_t number);
    // The display settings file rewritten for the keys of mask (0; 1 not
    // written). Missing: 1.
    int32_t (*saveDisplaySettings)(int32_t mask);
    // a7MemberRefs: the figures a member refers to (at most capacity, *more
    // 1 when there were more); missing: none.
    void (*memberRefs)(int32_t member, int32_t* out, int32_t capacity, int32_t* n, int32_t* more);
    // bgStoredBox: a figure's box from the part boxes stored with the parts it
    // places (min xyz, max xyz); 0 known. Missing: 1 (not known).
    int32_t (*storedBox)(int32_t figure, double* box);

    // ---- Hatching and part display I: what the display conversion reaches ----
    // hook_Disp_GetZukei (view, element, record, buffer of capacity words,
    // *words, *extra); missing: the absent hook, -1 with 0 words.
    int32_t (*dispGetZukei)(int32_t view, int32_t element, int32_t record, double* buffer, int32_t capacity,
                            int32_t* words, int32_t* extra);
    // aoAttrSetGet: the attribute-override number window w gives group (0
    // none); the override store's records of number (8-byte words, at most
    // capacity); 0, 1 more than capacity. Missing: 0; 2 (none stored).
    int32_t (*aoAttrSetGet)(int32_t w, int32_t group);
    int32_t (*attrSetRead)(int32_t number, double* out, int32_t capacity, int32_t* words);
    // bcHatchListEntry: the line definitions of a hatch-list entry (8-byte
    // words, at most capacity); 0. Missing: 1 (absent).
    int32_t (*hatchListEntry)(int32_t entry, double* out, int32_t capacity, int32_t* words);
    // userHatching: a user hatching expanded into lines (*resume in and out);
    // 0. Missing: 1.
    int32_t (*userHatching)(const double* element, double* out, int32_t capacity, int32_t* words, int32_t* resume);
    // bggbx0 (figure, mode): the figure's box (min xyz, max xyz); 0.
    // Missing: 1 (no box).
    int32_t (*bggbx0)(int32_t figure, int32_t mode, double* box);
    // aqPartBox: the point input's box of a part; 0. Missing: 1 (none).
    int32_t (*partViewBox)(int32_t part, double* box);
    // aoCutMembers / aoCutMembersB: the display of a cut group's members
    // with view code -6 / -1 (8-byte words); 0. Missing: 1 (none). (The
    // Boolean of the cut, avoprt, is the solid Booleans', booleans/api.h.)
    int32_t (*aoCutMembers)(int32_t group, double* out, int32_t capacity, int32_t* len);
    int32_t (*aoCutMembersB)(int32_t group, double* out, int32_t capacity, int32_t* len);
    // algwbo: the model box (min xyz, max xyz) of record rec of element key
    // as window w shows it; 0. Missing: -1 (no display records).
    int32_t (*algwbo)(int32_t w, int32_t key, int32_t rec, double* box);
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

    // ---- Model display II: highlight lists, damage collection, colours, temporaries ----
    // The selection highlight list of window w (0: the global list): entries
    // of 2 words (element id, code), at most capacity words, *n the list's
    // length; 0; 1 capacity is short. Missing: an empty list, 0.
    int32_t (*selHlList)(int32_t w, int32_t* words, int32_t capacity, int32_t* n);
    // aohls0 (draw 0: drawing only, the lists unchanged) over display keys
    // and element ids, and its pair form (2 words a pair); missing: nothing drawn.
    void (*aohls0)(int32_t draw, int32_t w, const int32_t* keys, const int32_t* ids, int32_t count);
    void (*aohls0Pairs)(int32_t draw, int32_t w, const int32_t* keys, const int32_t* pairs, int32_t count);
    // aoGetHighlightMode / aoSetHighlightMode; missing: 1, nothing.
    int32_t (*getHighlightMode)(void);
    void (*setHighlightMode)(int32_t mode);
    // The highlight overlay of element id in w (its display records through
    // aordp under the overlay id; type -1 replaces the item, 1 adds); missing: nothing.
    void (*hlOverlay)(int32_t w, int32_t id, int32_t overlay, int32_t type);
    // aoqdpr: the display records (11 words each) of a's display overlapping
    // the box (nBox floats), with the window to draw each in and its entry
    // flags, at most capacity; keys (nKeys > 0) limit them to those display
    // keys. 0; 1 the buffers are full. Missing: none, 0.
    int32_t (*aoqdpr)(int32_t a, const float* box, int32_t nBox, const int32_t* keys, int32_t nKeys, int32_t* records,
                      int32_t* windows, int32_t* flags, int32_t capacity, int32_t* n);
    // aoTempKeysOf (four 0: the keys -3 and -4; 1: all four temporary keys):
    // the parent key of each temporary id; 0. Missing: 1 (not found).
    int32_t (*tempKeysOf)(int32_t four, const int32_t* ids, int32_t n, int32_t* parents);
    // The temporary records ids and all they own deleted in the session's
    // work database (the marks stripped and put back); missing: nothing.
    void (*tempDrop)(const int32_t* ids, int32_t n);
    // ---- View commands III: the view memory's pictures and sheet views ----
    // cwsprm: a sheet window attached to another stores its view in its
    // stored view record. Missing: nothing.
    void (*cwsprm)(int32_t n);
    // ---- View commands V: window numbers and tiling ----
    // Whether a drawing is open (a current coordinate system) and whether an
    // open drawing reserves window number n in the drawing-slot table;
    // missing: a current coordinate system, n is a context window of the
    // current slot.
    int32_t (*drawingOpen)(void);
    int32_t (*windowReserved)(int32_t n);

    // ---- Model display III: overlays ----
    // ---- View commands IV: the gesture and the camera walks ----
    // aoOverlayAddXorWin: a stream as an XOR overlay of the window (*id
    // out; 0). Missing: 1 (none shown).
    int32_t (*overlayAddXorWin)(int32_t window, const double* stream, int32_t words, int32_t* id);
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
    // The status bar: its read-out mode (0 three values, 1 none, 2 two) and
    // a field's text (lit 1 highlighted); missing: 1, nothing.
    int32_t (*statusMode)(void);
    void (*statusField)(int32_t field, const char* text, int32_t length, int32_t lit);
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
    // Output: brPaperSize (paper a, orientation b: height and width in
    // millimetres; 0); missing: 1 (unknown paper).
    int32_t (*brPaperSize)(int32_t paper, int32_t orientation, double* size);
    // The shell: whether SYSDEF.DAT's settings are being applied; missing: 0.
    // (The current drawing slot is the figure store's, db/services.h.)
    int32_t (*sysdefLoading)(void);
    // The popup menus of the menu database by name (sheet entries): an item
    // keyed by key text added under the menu's item list with its label and
    // command (0 added; 1 no such menu), found (1), removed, checked, and an
    // item of a menu named by its name greyed (1) or enabled; missing: no
    // menus.
    int32_t (*menuItemAdd)(const char* menu, const char* key, const char* label, const char* command);
    int32_t (*menuItemFind)(const char* menu, const char* key);
    void (*menuItemRemove)(const char* menu, const char* key);
    void (*menuItemCheck)(const char* menu, const char* key, int32_t state);
    void (*menuItemGrey)(const char* menu, const char* name, int32_t grey);
    // The shell: updateSheetMenuEntries (type 1 add, 2 remove, 3 relabel, 4
    // check) and b1UndoJournalReset; missing: nothing.
    void (*updateSheetEntries)(int32_t type, int32_t window, int32_t sheet, int32_t state);
    void (*undoJournalReset)(void);

    // ---- View commands XI: walk-throughs (the panel is sub-window 207) ----
    // The open (save 0) or save (1, with the initial name) dialog of *.avb
    // files in a folder: 0 with the path (*length bytes, at most capacity).
    int32_t (*walkFileDialog)(int32_t save, const char* folder, const char* initial, char* path, int32_t capacity,
                              int32_t* length);
    // The panel opened without panes at screen (x, y) (0); its pane opened
    // and drawn (0) or closed; missing: 1, 1, nothing.
    int32_t (*walkPanelOpen)(int32_t x, int32_t y);
    int32_t (*walkPaneOpen)(int32_t pane);
    void (*walkPaneClose)(int32_t pane);
    // The slider of pane 2 {count, visible, position}: painted; tracked with
    // the last event on its field (0 the position may have changed).
    // Missing: nothing, 1.
    void (*walkSlider)(const int32_t* record);
    int32_t (*walkSliderTrack)(int32_t field, int32_t event, int32_t* record);
    // The edit of a pane: its text set (at most limit bytes), read (0, at
    // most capacity - 1 bytes), focused; the pane of the focused edit (0
    // none). Missing: nothing, 1, nothing, 0.
    void (*walkSetText)(int32_t pane, const char* text, int32_t length, int32_t limit);
    int32_t (*walkGetText)(int32_t pane, char* out, int32_t capacity, int32_t* length);
    void (*walkFocus)(int32_t pane);
    int32_t (*walkFocusPane)(void);
    // Between two played frames: waits the milliseconds, then takes one
    // pending left press; 1 when it lay on the stop cell. Missing: 0 at once.
    int32_t (*walkPause)(int32_t milliseconds);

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
    // The text of a panel's edit field (at most capacity - 1 bytes), set,
    // and focused with its text selected; missing: empty, nothing, nothing.
    void (*fieldText)(int32_t sub, int32_t pane, int32_t field, char* out, int32_t capacity, int32_t* length);
    void (*setFieldText)(int32_t sub, int32_t pane, int32_t field, const char* text, int32_t length);
    void (*selectFieldText)(int32_t sub, int32_t pane, int32_t field);
    // Entry n of the point input's option table (aqGetInputOption) and the
    // close of its guide panel, sub-window 50 (aqKeypadClose); missing: 0, nothing.
    int32_t (*inputOption)(int32_t n);
    void (*guidePanelClose)(void);
    // ---- View commands IX: settings dialogs ----
    // A modal box of text (icon 2 information, 3 question; buttons 1 OK, 4
    // Yes/No): the place (1-2) of the pressed button; missing: 0 (no box).
    int32_t (*askBox)(const char* text, int32_t length, int32_t icon, int32_t buttons);
    // The point input's eraser of automatic auxiliary lines of a kind (0-7),
    // slot 0 every slot; missing: nothing.
    void (*aqClearAux)(int32_t kind, int32_t slot);
    // The edit control (field 1) of a pane of a sub-window: its text set (at
    // most limit bytes), read (0, at most capacity - 1 bytes), focused with
    // its text selected; the pane of the focused edit of sub (0 none).
    // Missing: nothing, 1, nothing, 0.
    void (*editSetText)(int32_t sub, int32_t pane, const char* text, int32_t length, int32_t limit);
    int32_t (*editGetText)(int32_t sub, int32_t pane, char* out, int32_t capacity, int32_t* length);
    void (*editSelect)(int32_t sub, int32_t pane);
    int32_t (*editFocusPane)(int32_t sub);
    // bxEventPos of the last mouse event: its sub-window and position in the
    // pane; the defined position of a sub-window (bxWindowRect). Missing:
    // sub-window 0, (0, 0).
    void (*mouseEventPos)(int32_t* sub, int32_t* x, int32_t* y);
    void (*panelPosition)(int32_t sub, int32_t* x, int32_t* y);
    // ---- Model display II: the group display ----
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
    // The display side of a window's deletion (awReleaseWinDisplay), run by
    // awDeleteWin before the slot is freed, and the extension hook
    // Window_Close_After; missing: nothing.
    void (*releaseWinDisplay)(int32_t n);
    void (*closeAfterHook)(int32_t n);
    // The shell's input: the menu input mode (1 picks, 0 typed lines) and
    // its toggle; a line typed in the key-in window with title and prompt
    // (at most capacity bytes, *length of them; 0); whether the input has
    // ended (a script run out). Missing: 0, nothing, 1 (no line), 0.
    int32_t (*menuInputMode)(void);
    void (*toggleMenuInputMode)(void);
    int32_t (*keyinLine)(const char* title, const char* prompt, char* buffer, int32_t capacity, int32_t* length);
    int32_t (*inputEnded)(void);
    // ---- Model display III: what the display journal's replay takes from part display ----
    // aoGroupRedisplay: the deferred display of a group entry built for the
    // prepared targets; 0. Missing: 1 with nothing built.
    int32_t (*aoGroupRedisplay)(int32_t key);
    // ---- Model display III: window rebuilds and limit boxes ----
    // b0hgu2: the cells of n index entries (5 words each) registered again
    // in the windows by their database scope (0). b1IsCommentFig: 1 the
    // main figure of its comment, 0 another figure of it, 2 no comment
    // figure. Missing: 1 (nothing registered), 2.
    int32_t (*registerCells)(const int32_t* windows, int32_t nWindows, const int32_t* entries, int32_t n);
    int32_t (*isCommentFig)(int32_t figure);
    // ---- Hatching and part display I: program primitives and split cuts ----
    // aoCutMembersSplit: the display of a cut group's members split into the
    // members with a figure (relation 5, into first) and the others (into
    // second), 8-byte words; 0. Missing: 1 (none).
    int32_t (*aoCutMembersSplit)(int32_t group, double* first, int32_t firstCapacity, int32_t* firstLen, double* second,
                                 int32_t secondCapacity, int32_t* secondLen);
    // ---- Model display III: figures in view coordinates and part boxes ----
    // b0LayerClass (4, record): the class of the layer of a record's owner
    // (1 a grid-axis layer). Missing: 0.
    int32_t (*layerClass)(int32_t mode, int32_t record);
    // awSetupLights: the lights of the drawing configured in a context just
    // made current; missing: nothing.
    void (*setupLights)(void);
    // ---- View commands XII: the rendering settings ----
    // bxDefineWindow (a stored definition placed at x, y and sized; 0);
    // the caption and check state of a pane's check box and its state read
    // back (myButtonGetCheck on bxControlHandle); the sub-window, pane and
    // field of the control of the last button event (myEventControl,
    // bxFindControl). Missing: 1 (not defined), nothing, 0, sub-window 0.
    int32_t (*panelDefine)(int32_t sub, int32_t x, int32_t y, int32_t width, int32_t height);
    void (*checkBoxSet)(int32_t sub, int32_t pane, int32_t field, const char* caption, int32_t checked);
    int32_t (*checkBoxGet)(int32_t sub, int32_t pane, int32_t field);
    void (*eventControl)(int32_t* sub, int32_t* pane, int32_t* field);
    // ---- View commands XII: backgrounds ----
    // biImageInfo (width, height, bits per pixel, bytes per row and DIB
    // size of an image file) and biReadImage (its picture element, code
    // 110, *words long). Missing: 1 (no image), 1.
    int32_t (*biImageInfo)(const char* path, int32_t* width, int32_t* height, int32_t* bits, int32_t* rowBytes,
                           int32_t* dibBytes);
    int32_t (*biReadImage)(const char* path, double* element, int32_t capacity, int32_t* words);
    // The open-file dialog of kind 20 (image files) in a folder. Missing: 1
    // (cancelled).
    int32_t (*imageFileDialog)(const char* folder, char* path, int32_t capacity, int32_t* length);
    // Sub-window n of the screen toolkit (a panel, not a view window) moved
    // and sized to (x, y, width, height) in its parent's client pixels, its
    // definition kept in step. Missing: 1, nothing moved.
    int32_t (*subWinResize)(int32_t n, int32_t x, int32_t y, int32_t width, int32_t height);
    // ---- View commands XII: images of windows ----
    // A picture element (code 110 and its word count, then a packed 24-bit
    // DIB; words in all) saved as an image file: by the name's extension
    // (biSaveImageByExt: ".bmp", ".jpg", ".tif", ".png") or by type (bifsav:
    // 0 BMP, 1 JPEG, 2 TIFF, 3 PNG; save parameters, palette mode, key
    // indices and their count). 0 saved. Missing: 2 (not saved).
    int32_t (*biSaveImageByExt)(const char* name, const double* element, int32_t words, const void* info);
    int32_t (*bifsav)(int32_t type, const char* name, const double* element, int32_t words, const int32_t* parameters,
                      int32_t paletteMode, int32_t* keyIndices, int32_t* keyCount);
};

// Installs the services (copied; null entries take the defaults); nullptr
// restores every default.
void awSetViewServices(const ViewServices* services);
const ViewServices& awViewServices();
KV_LATE_TABLE_OF(ViewServices);
