// What the shell calls through its table of the subsystems above it (drawing
// files, edit commands, views, imports, settings, undo, parts, rendering) and of
// the waits that tests and the headless test script answer. One late-bound
// table: each entry keeps the signature its caller relies on and starts on a
// neutral default (the absent value where one is defined, else 0 and no
// effect). Owners fill their entries at start-up; tests put doubles in.
#pragma once
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "hlwaz/latebound.h"
#include "shell/toolcmds.h"

struct ViewRecordFields;
struct ViewMemoryTable;
struct WorkAreaTable;
struct WindowWorkPlane;
struct GlobalWorkPlane;
struct WindowLayout;
struct LayoutGlobals;
struct WinContents;

// X(result, name, (parameters), absent value, owner: the number of the
// subsystem that fills it (docs/SUBSYSTEMS.md), "none: why", or "" where the
// absent value is the shell's own routine). void entries give void().
#define KV_SHELL_ENTRIES(X)                                                                                           \
    /* ---- drawing files (open, save, close) ---- */                                                                 \
    /* ---- settings and environment ---- */                                                                          \
    X(void, b1FreeExternalLibraries, (void), ccReleaseLibraries(), "")                                                \
    X(int32_t, b1ExternalCommandEntries, (const char* a, int32_t aLength, const char* b, int32_t bLength),            \
      b1AddExternalMenuItem(a, aLength, b, bLength), "")                                                              \
    X(int32_t, b1CoordMode, (void), b1CoordMode(), "")                                                                \
    /* ---- undo ---- */                                                                                              \
    X(void, b1UndoRegisterSlots, (void), undo_register_state_blocks(), "")                                            \
    X(void, b1UndoReleaseSlots, (void), undo_release_state_blocks(), "")                                              \
    X(int32_t, undo_back, (int32_t steps), undo_back(steps), "")                                                      \
    X(int32_t, undo_forward, (int32_t steps), undo_forward(steps), "")                                                \
    X(void, b1UndoOn, (void), undo_on(), "")                                                                          \
    X(void, b1UndoOff, (void), (void)undo_off(), "")                                                                  \
    /* what undo steps replay or keep of other subsystems (direction 1 undo, 0 redo) */                               \
    X(void, aouRec, (int32_t on), void(), 21)                                                                         \
    X(void, b0UndoLayerStateStart, (void), void(), 30)                                                                \
    X(void, b0UndoLayerStateRecord, (void), void(), 30)                                                               \
    X(void, b0UndoLayerStateReplay, (int32_t direction, const int32_t* words, int32_t n), void(), 30)                 \
    X(void, awundo, (int32_t direction, int32_t * words, int32_t n), void(), 20)                                      \
    X(void, aoundo, (int32_t direction, int32_t * words, int32_t n), void(), 21)                                      \
    X(void, awSetDrawModeAll15, (int32_t mode), void(), 20)                                                           \
    X(void, awSetDrawModeAll14, (int32_t mode), void(), 20)                                                           \
    X(int32_t, b0RedrawSuspended, (void), 0, 25)                                                                      \
    X(void, awRedrawAllC, (void), void(), 20)                                                                         \
    X(void, b0ClearSavedSelection, (void), void(), 25)                                                                \
    X(void, awSetToolButtonEnabled, (int32_t button, int32_t enabled), void(), 29)                                    \
    /* block n (1-12) of the saved per-step state; absent: the shell's placeholder */                                 \
    X(void*, undoStateBlock, (int32_t n), nullptr, KV_OWNERS(33, 35))                                                 \
    X(int32_t, b1ProgressBegin,                                                                                       \
      (const char* caption, int32_t length, int32_t rangeMin, int32_t rangeMax, int32_t cancellable),                 \
      b1ProgressBegin(caption, length, rangeMin, rangeMax, cancellable), "")                                          \
    X(int32_t, b1ProgressStep, (int32_t position), b1ProgressStep(position), "")                                      \
    X(int32_t, b1ProgressEnd, (void), b1ProgressEnd(), "")                                                            \
    /* ---- edit commands, layers, sheets ---- */                                                                     \
    X(int32_t, B0MAIN, (int32_t * event, int32_t * pick), 0, 30)                                                      \
    X(int32_t, B0SUB, (int32_t * event, int32_t * pick), 0, 25)                                                       \
    X(int32_t, B0PCRE, (int32_t mode, int32_t * event, int32_t * pick), 0, 25)                                        \
    X(int32_t, B0EDIT, (int32_t a, int32_t b, int32_t * event, int32_t * pick, int32_t * work), 0, 25)                \
    X(int32_t, b0del, (int32_t * event, int32_t * pick), 0, 25)                                                       \
    X(int32_t, CWMAIN, (int32_t * event, int32_t * pick), 0, 30)                                                      \
    X(void, b0SelectionInit, (void), void(), 25)                                                                      \
    X(void, b0SelectionFree, (void), void(), 25)                                                                      \
    /* ---- views and display ---- */                                                                                 \
    X(void, awEndSubViewResize, (void), void(), 20)                                                                   \
    X(int32_t, awGetCurWin, (void), 0, 20)                                                                            \
    X(int32_t, awWinFunc, (int32_t window), 0, 20)                                                                    \
    X(int32_t, awWinKind, (int32_t window), 0, 20)                                                                    \
    X(int32_t, awWinSheet, (int32_t window), 0, 20)                                                                   \
    X(void, awRefreshWinState, (void), void(), 20)                                                                    \
    X(int32_t, awChangeWinFunc, (int32_t window, int32_t function, int32_t mode), 0, 20)                              \
    X(int32_t, awWheelZoom, (int32_t delta, int32_t x, int32_t y), 0, 20)                                             \
    X(void, awSetStartFlag, (int32_t flag), void(), 20)                                                               \
    X(void, aoSetStartFlag, (int32_t flag), void(), 21)                                                               \
    X(void, awSetViewMode, (int32_t mode), void(), "none: nothing reads the view mode flag")                          \
    X(void, awUpdateClientRect, (void), void(), 29)                                                                   \
    X(void, awEnd, (void), void(), 29)                                                                                \
    X(void, aoSizeBuffers, (void), void(), 21)                                                                        \
    X(int32_t, aoiset, (void), 0, 21)                                                                                 \
    X(void, aoFreeSnapFigures, (void), void(), 21)                                                                    \
    X(void, aoFreeDisplayBuffers, (void), void(), 21)                                                                 \
    /* ---- point input ---- */                                                                                       \
    X(void, aqSnapBufferInit, (void), void(), 23)                                                                     \
    X(void, aqSnapBufferFree, (void), void(), 23)                                                                     \
    X(void, aqToggleOption, (int32_t option, int32_t value), void(), 23)                                              \
    X(void, aqInputNewCommand, (void), void(), 23)                                                                    \
    X(int32_t, aqInterferenceCheck, (int32_t * event, int32_t * pick), 0, 23)                                         \
    /* ---- parts, schedule, colours, hatches, memos, attributes ---- */                                              \
    X(int32_t, apInitHatches, (void), 0, 35)                                                                          \
    X(void, apFreeHatches, (void), void(), 24)                                                                        \
    /* ---- imports and exports ---- */                                                                               \
    /* ---- menus: named-menu operations not offered by the menus yet ---- */                                         \
    /* the menu database is closed with CANCEL right after, so nothing it would write survives */                     \
    X(void, bnSaveToolbars, (void), void(), "none: the layout is kept by bnssav in the settings")                     \
    /* ---- tools of B1TOOL owned by other subsystems (sub-command, words, arguments) ---- */                         \
    X(void, elementInfo, (int32_t element), void(), "none: the element information is an absent feature")             \
    /* ---- waits and windows the headless test script answers ---- */                                                \
    X(void, myClearClipboardState, (void), void(), "none: the window layer keeps no clipboard state")                 \
    /* ---- menu operations the menus do not offer yet ---- */                                                        \
    X(void, bnSetItemSubmenu, (int32_t item, int32_t flag), bnSetItemMenuFlag(item, flag), "")                        \
    /* ---- what the drawing files call of others (open set-up, save, close) ---- */                                  \
    X(int32_t, B0INIT, (void), 0, 30)                                                                                 \
    X(int32_t, b1CheckOldDbVersion, (void), (b1CheckOldDbVersion(), 0), "")                                           \
    X(int32_t, awSheetsBeforeSave, (void), 0, 29)                                                                     \
    X(void, awRefreshAllPopups, (void), void(), 29)                                                                   \
    X(int32_t, bwInitViewDefaults, (int32_t window, int32_t kind), 0, 29)                                             \
    X(int32_t, awgwid, (int32_t * window), (*window = 0, 1), 29)                                                      \
    X(void, bwResetInputSwitches, (void), void(), 29)                                                                 \
    X(void, awRebuildSheetEntries, (void), void(), 20)                                                                \
    X(int32_t, alSubstSave, (int32_t flags), 0, 43)                                                                   \
    /* what the resets on close call of others */                                                                     \
    X(void, bwCloseSlotWindows, (int32_t slot), void(), 29)                                                           \
    X(void, aleadt, (int32_t mode), void(), 21)                                                                       \
    X(void, aoReleaseTempRecs, (void), void(), 21)                                                                    \
    X(void, cwResetSheetState, (void), void(), 30)                                                                    \
    X(void, bwResetInputSettings, (void), void(), 29)                                                                 \
    X(void, awFreeNamedPlanes, (void), void(), 29)                                                                    \
    X(void, bwFreeCaptureBlocks, (void), void(), 29)                                                                  \
    X(void, awEnableSheetMenu, (void), void(), 29)                                                                    \
    X(void, b0FreeEditBuffer, (void), void(), 25)                                                                     \
    X(int32_t, awSubViewResizing, (void), 0, 29)                                                                      \
    /* a database switch: the ids that name the old database now name the new one */                                  \
    X(void, b1ReplaceDbIds, (int32_t oldDb, int32_t newDb), void(), 33)                                               \
    /* the start-up windows: coordinate read-out, highlight lists */                                                  \
    X(void, bwOpenCoordPanel, (void), void(), 29)                                                                     \
    X(void, aoSetHlSwitch, (int32_t on), void(), 21)                                                                  \
    /* the settings writers of the view commands, the figure settings and model display (absent: nothing written) */  \
    X(int32_t, awInputSettingsSave, (int64_t * at, int32_t room, int32_t * written), (*written = 0, 0), 29)           \
    X(int32_t, awViewTableSave, (int64_t * at, int32_t room, int32_t * written), (*written = 0, 0), 29)               \
    X(int32_t, awWindowsSave, (int64_t * at, int32_t room, int32_t * written), (*written = 0, 0), 29)                 \
    X(int32_t, apFigureSettingsSave, (int64_t * at, int32_t room, int32_t * written), (*written = 0, 0), 24)          \
    X(int32_t, aoDisplaySettingsSave, (int64_t * at, int32_t room, int32_t * written), (*written = 0, 0), 21)         \
    /* their loaders (absent: nothing applied) */                                                                     \
    X(void, awViewTableLoad, (const int64_t* record, int32_t units), void(), 29)                                      \
    X(void, awInputSettingsLoad, (const int64_t* record, int32_t units), void(), 29)                                  \
    X(void, apFigureSettingsLoad, (const int64_t* record, int32_t units), void(), 24)                                 \
    X(void, aoDisplaySettingsLoad, (const int64_t* record, int32_t units), void(), 21)                                \
    X(void, awWindowSettingsLoad, (int32_t mode, const int64_t* record, int32_t units), void(), 29)                   \
    /* the main window and view windows around a settings load */                                                     \
    X(void, awMainFrameEvent, (int32_t event), void(), 29)                                                            \
    X(int32_t, awEnumWins15, (void), 0, 20)                                                                           \
    X(int32_t, b1RestoreViews, (const int64_t* records, int32_t units), 0, 7)                                         \
    /* the schedule window (its deferred placement) */                                                                \
    /* ---- what the settings dialogs and the measuring and layer tools call of others ---- */                        \
    /* a setting of dialog window (item as in the dialog); absent: the shell keeps it */                              \
    X(double, b1EnvSetting, (int32_t window, int32_t item), b1KeptSetting(window, item), "")                          \
    X(void, b1SetEnvSetting, (int32_t window, int32_t item, double value), b1KeepSetting(window, item, value), "")    \
    X(void, awSetDrawModeCur, (int32_t mode), void(), 20)                                                             \
    X(void, awGetCurGL, (void), void(), 20)                                                                           \
    /* view windows of the current database (at most capacity); their count */                                        \
    X(int32_t, awEnumWins14, (int32_t * windows, int32_t capacity), 0, 20)                                            \
    X(int32_t, awGetParentWin, (int32_t window), 0, 20)                                                               \
    X(void, awRedrawWin, (int32_t window), void(), 20)                                                                \
    /* the redisplay after a curve-tolerance change: the displayed members of a record (absent: none) */              \
    X(int32_t, aoRedisplayRecord, (int32_t record, const int32_t* indexes, int32_t count), 0, 21)                     \
    X(int32_t, b0TopEntries, (int32_t * cursor, int32_t * records, int32_t room, int32_t * n), (*n = 0, 0), 30)       \
    X(void, awSetCoordMode, (int32_t mode), b1KeepSetting(36, 8, mode), 29)                                           \
    X(void, awCursorOverlayMode, (int32_t on), b1KeepSetting(36, 11, on), 20)                                         \
    X(void, awSetInputAngle, (double degrees), b1KeepSetting(36, 15, degrees), 29)                                    \
    X(int32_t*, awCursorOverlayColour, (void), b1KeptOverlayColour(), 29)                                             \
    /* point input with snapping and picks (absent: the plain wait, with no point and nothing picked) */              \
    X(int32_t, aqPointSnap, (int32_t * window, int32_t * event, double* point),                                       \
      (point[0] = point[1] = point[2] = 0.0, b1PointWait(window, event)), 23)                                         \
    X(int32_t, aqPick, (int32_t * window, int32_t * event, double* point, int32_t* key, int32_t room, int32_t* n),    \
      (point[0] = point[1] = point[2] = 0.0, *key = 0, *n = 0, b1PointWait(window, event)), 23)                       \
    X(void, aqSetRubberBand, (int32_t type, const double* anchor), void(), 23)                                        \
    X(double, awGetDrawScale, (int32_t window), 1.0, 20)                                                              \
    X(int32_t, awModelToView, (int32_t window, const double* model, double* view),                                    \
      (view[0] = model[0], view[1] = model[1], view[2] = model[2], 0), 20)                                            \
    X(int32_t, bwGetTempLinePoints, (int32_t window, int32_t key, double* points), 1, 29)                             \
    /* overlays: 0 with the id; absent: not registered */                                                             \
    X(int32_t, aoOverlayAdd, (const double* words, int32_t n, int32_t* id), 1, 21)                                    \
    X(int32_t, aoOverlayAddWin, (int32_t window, const double* words, int32_t n, int32_t* id), 1, 21)                 \
    X(void, aoOverlayErase, (int32_t id), void(), 21)                                                                 \
    X(void, aosdmd, (int32_t mode), void(), 21)                                                                       \
    /* the part-structure window: the current sheet and its element index */                                          \
    X(int32_t, cwCurrentSheet, (void), 0, 30)                                                                         \
    X(int32_t, b1CurDocKind, (void), 3, 30)                                                                           \
    X(int32_t, aoIdxPartLayers,                                                                                       \
      (int32_t sheet, int32_t start, int32_t * entries, int32_t room, int32_t * n, int32_t * more),                   \
      (*n = 0, *more = 0, 0), 21)                                                                                     \
    X(int32_t, aoIdxPutAll, (int32_t sheet, const int32_t* entries, int32_t n), 0, 21)                                \
    X(void, aoPartGroupsRefresh, (int32_t sheet, const int32_t* entries, int32_t n), void(), 21)                      \
    X(int32_t, awGetDrawMode, (int32_t window), 0, 20)                                                                \
    X(void, awSetDrawMode, (int32_t window, int32_t mode), void(), 20)                                                \
    X(int32_t, awgvlp, (int32_t window, const char* name, char* buffer, int32_t capacity, int32_t* length),           \
      (*length = 0, 1), 20)                                                                                           \
    /* the material panel of the temporary materials */                                                               \
    X(int32_t, b0SetTempAttrs, (int32_t window, int32_t layer, const int32_t* stream, int32_t n), 0, 25)              \
    X(int32_t, b0LayerSample, (int32_t window, int32_t layer, int32_t * rgb, int32_t * lineType), 1, 30)              \
    X(void, awRedrawAllB, (void), void(), 20)                                                                         \
    X(int32_t, bwGetInputOption, (int32_t option), 0, 29)                                                             \
    X(void, aqSetInputOption, (int32_t option, int32_t value), void(), 23)                                            \
    X(int32_t, aqGetHoldFlag, (void), 0, 23)                                                                          \
    X(void, aqSetHoldFlag, (int32_t on), void(), 23)                                                                  \
    /* the layer table */                                                                                             \
    X(int32_t, b0LayerTable, (int32_t kind, int32_t * record, int32_t * count), 1, 30)                                \
    X(int32_t, b0GetCurLayerId, (void), 0, 30)                                                                        \
    X(void, b0SetCurLayer, (int32_t layer), void(), 30)                                                               \
    X(int32_t, b0LayerPanelOpen, (void), 0, 30)                                                                       \
    X(void, b0LayerToolbar, (void), void(), 30)                                                                       \
    X(void, b0LayerTableToolbar, (void), void(), 30)                                                                  \
    X(void, cwSetCurrentSheet, (int32_t window), void(), 30)                                                          \
    /* the sheet popup entries of the sheet commands and the sheets they list */                                      \
    X(int32_t, awAddSheetEntry, (const char* command, const char* text, int32_t entryNo, int32_t sheetNo), 0, 29)     \
    X(void, awSetSheetEntryState, (const char* command, int32_t sheetNo, int32_t state), void(), 29)                  \
    X(void, awRemoveSheetEntry, (const char* command, int32_t sheetNo), void(), 29)                                   \
    X(void, awRenameSheetEntry,                                                                                       \
      (int32_t windowNo, const char* name, int32_t length, const char* command, int32_t sheetNo), void(), 29)         \
    X(void, awSetSheetWinTitle, (int32_t windowNo), void(), 29)                                                       \
    X(void, awDisableSheetMenu, (void), void(), 29)                                                                   \
    X(int32_t, awSheetEntryUndo, (const int32_t* words, int32_t n), 0, 29)                                            \
    X(int32_t, b0SheetName, (int32_t sheetNo, char* buffer, int32_t capacity, int32_t* length), (*length = 0, 0), 30) \
    X(int32_t, b0SheetNumbers, (int32_t * numbers, int32_t capacity, int32_t * count), (*count = 0, 0), 30)           \
    /* the rotation speed of the view windows (display settings file) */                                              \
    X(int32_t, awRoundSpeed, (void), 300, 20)                                                                         \
    X(void, awSetRoundSpeed, (int32_t speed), void(), 20)                                                             \
    /* view windows from view records: a free window number (0 none; the finder reports */                            \
    /* its message), the record's fields into the window's entry, the bring-up steps */                               \
    X(int32_t, awFreeWinSlot, (void), 0, 20)                                                                          \
    X(void, awViewRecordStore, (int32_t window, const ViewRecordFields* fields), void(), 20)                          \
    X(void, awViewWinStep, (int32_t window, int32_t step, int32_t value), void(), 20)                                 \
    X(int32_t, cwSheetByName, (const char* name, int32_t length), 0, 30)                                              \
    X(void, awLoadViewFromSheet, (int32_t sheet, int32_t window), void(), 29)                                         \
    X(void, awAddLimitBox, (int32_t undoable, int32_t window, const int32_t* box), void(), 29)                        \
    X(void, awWindowJournal, (int32_t on), void(), 29)                                                                \
    X(void, awSetWorkFrame, (const double* frame), void(), 20)                                                        \
    X(void, awSetPartnerPair, (int32_t master, int32_t partner), void(), 20)                                          \
    X(void, b0NewSheetLayer, (void), void(), 30)                                                                      \
    X(void, awActivateWin, (int32_t window), void(), 20)                                                              \
    /* the screen restore at open: the data version, the drawing's screen information and */                          \
    /* its block restorers (0 when nothing was restored), the open view windows */                                    \
    X(int32_t, b1RestoreViewImages, (int32_t root), b1RestoreViewImages(root), "")                                    \
    X(int32_t, b1RestoreWorkAreas, (int32_t root), b1RestoreWorkAreas(root), "")                                      \
    X(int32_t, b1wrst, (int32_t root), b1wrst(root), "")                                                              \
    X(int32_t, b1RestoreViewMemory, (int32_t root), b1RestoreViewMemory(root), "")                                    \
    X(int32_t, b1mrst, (int32_t root), b1mrst(root), "")                                                              \
    X(int32_t, B1HRST, (int32_t root), B1HRST(root), "")                                                              \
    X(int32_t, b1RestoreCurLayers, (int32_t root), b1RestoreCurLayers(root), "")                                      \
    X(int32_t, awOpenViewWindows, (int32_t * windows, int32_t capacity), 0, 20)                                       \
    X(void, awSelectGL, (int32_t window, int32_t mode), void(), 20)                                                   \
    X(int32_t, awWinShown, (int32_t window), 1, 20)                                                                   \
    X(int32_t, awRefitLayout, (void), -1, 29)                                                                         \
    X(void, aoSetDragFlag, (int32_t flag), void(), 21)                                                                \
    X(int32_t, aoGetDragFlag, (void), 0, 21)                                                                          \
    /* the state the smaller screen blocks fill (nothing while no owner is bound) */                                  \
    X(ViewMemoryTable*, awViewMemoryTable, (void), nullptr, 29)                                                       \
    X(WorkAreaTable*, awWorkAreaTable, (void), nullptr, 29)                                                           \
    X(WindowWorkPlane*, awWindowWorkPlane, (int32_t window), nullptr, 20)                                             \
    X(GlobalWorkPlane*, awGlobalWorkPlane, (void), nullptr, 20)                                                       \
    X(void, awShowGrid, (int32_t window), void(), 29)                                                                 \
    X(void, awShowAxes, (int32_t window), void(), 20)                                                                 \
    X(void, awtdsp, (int32_t window), void(), 20)                                                                     \
    X(void, b0SetLayerKind, (int32_t kind), void(), 30)                                                               \
    X(int32_t, b0ModelCurGroupSet, (int32_t layer, int32_t group), 0, 30)                                             \
    X(int32_t, b0SetCurLayerGroup, (int32_t kind, int32_t layer, int32_t group), 0, 30)                               \
    X(int32_t, b0KindLayerCount, (int32_t kind), 0, 30)                                                               \
    /* the window contents restore: a window's element index (entries of 5 words, */                                  \
    /* members of 11), its display lists, marks and highlights */                                                     \
    X(void, aoSetWinDisplayValue, (int32_t window, int32_t value), void(), 21)                                        \
    X(int32_t, alect3, (int32_t window, const int32_t* entry, int32_t mode), 0, 21)                                   \
    X(int32_t, aoIdxPutOver, (int32_t window, const int32_t* entry, const int32_t* member, int32_t mode), 0, 21)      \
    X(int32_t, aoDrawList, (const int32_t* entry, int32_t window, int32_t mode), 0, 21)                               \
    X(void, aodpkd, (const int32_t* elements, const int32_t* figures, int32_t count), void(), 21)                     \
    X(void, aoIdxMark, (int32_t window, const int32_t* entry, int32_t element, int32_t mark), void(), 21)             \
    X(void, aoSetPreviewFlag, (int32_t on), void(), 21)                                                               \
    X(void, aoSetHighlight, (int32_t window, int32_t key, const double* data, int32_t count), void(), 21)             \
    X(int32_t, b0LayerClass, (int32_t mode, int32_t key), 0, 30)                                                      \
    /* the window layout restore: one window's fields, the core's globals, the main drawing */                        \
    /* area (left, top, right, bottom; nothing fitted while it is empty) */                                           \
    X(WindowLayout*, awWindowLayout, (int32_t window), nullptr, 20)                                                   \
    X(LayoutGlobals*, awLayoutGlobals, (void), nullptr, 20)                                                           \
    X(void, awMainArea, (int32_t * left, int32_t * top, int32_t * right, int32_t * bottom),                           \
      (*left = *top = *right = *bottom = 0, void()), 29)                                                              \
    X(void, awSetBackImage, (int32_t window, int32_t kind, const char* name, int32_t length), void(), 29)             \
    X(void, cwSheetRangeFrame, (int32_t sheet, double* frame), void(), 30)                                            \
    X(int32_t, awSwitchToWin, (int32_t window), 0, 20)                                                                \
    /* the screen save: the current layers and groups (7 words as block 2 holds them) */                              \
    X(void, b0CurrentLayers, (int32_t * words), (std::fill(words, words + 7, 0), void()), 30)                         \
    X(int32_t, aoWinContents, (int32_t window, WinContents * contents), 0, 21)                                        \
    /* data-version steps of the parts library, materials, annotation and sheets (absent: nothing done; */            \
    /* a table set counts as found, a marker as not converted, a sheet view as missing) */                            \
    /* comment delete: the pick loop, the delete notice, the windows' element indexes (absent: */                     \
    /* the picks end at once, a delete fails, no window shows anything) */                                            \
    X(void, b0SetPendingName, (int32_t flag, const char* name, int32_t length, int32_t mode), void(), 25)             \
    X(void, awEnumWins10, (int32_t * list, int32_t capacity, int32_t * count, int32_t * cursor),                      \
      (*count = 0, *cursor = 0, void()), 20)                                                                          \
    X(int32_t, aoIdxLookup, (int32_t window, int32_t key, int32_t * entry, int32_t * found), (*found = 0, 0), 21)

struct ShellServices {
#define KV_SHELL_FIELD(R, name, params, absent, owner) R(*name) params;
    KV_SHELL_ENTRIES(KV_SHELL_FIELD)
#undef KV_SHELL_FIELD
};

// The installed table (defaults until set).
const ShellServices& shellServices();
// Installs entries (copied); null entries keep or restore the defaults, a null table restores all.
void setShellServices(const ShellServices* services);
// The table with every entry on its default.
ShellServices defaultShellServices();
// The next event of the point input (InputApi.aqPoint) for the shell's
// waits, without its point; where the input cannot go on (unbound, no
// input, no program) the run ends: the end code 999 and a request to end.
int32_t b1PointWait(int32_t* source, int32_t* code);
// The wait between commands: b1PointWait with the projection guide lines of
// the last command's point and of a click in a view off the views and the
// axis locks typed for its points released, as no command takes a point
// there.
int32_t b1MenuPointWait(int32_t* source, int32_t* code);
// The edit commands' pick loop (EditApi.b0PickLoop); until they start, the
// shell's point input answers with nothing picked.
int32_t shellPickLoop(int32_t* window, int32_t* event, int32_t* keys, int32_t room, int32_t* n);
KV_LATE_TABLE_OF(ShellServices);
