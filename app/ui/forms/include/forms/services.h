// What the screen toolkit takes through its table from the subsystems above
// it (the drawing-database layer, the image output, the shell's
// dialogs, configuration, drawing slots and undo journal, the view commands
// and view-window core, the point-input driver, the menus, the construction
// schedule and the materials). Each is a function pointer
// installed by its owner at start-up; while one is missing the toolkit does
// what the entry says and claims nothing more.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "hlwaz/latebound.h"

struct FormsServices {
    // awViewCopying: non-zero while a view window is made as a copy; missing: 0.
    int32_t (*viewCopying)(void);
    // bxSetWindowStyleFull (the menus): words 7-11 of sub-window n with dock
    // side and event flags; missing: 1, nothing written.
    int32_t (*setWindowStyleFull)(int32_t n, int32_t kind, int32_t resizable, int32_t frameStyle,
                                  int32_t minimizeBox, int32_t maximizeBox, int32_t dockSide, int32_t eventFlags);
    // aqPoint: the next input event without picking (source sub-window, code);
    // missing: bxWaitEvent.
    int32_t (*pointWait)(int32_t* source, int32_t* code);
    // openFileDialogDefault: 0 when a file was chosen; missing: 1 (cancelled).
    int32_t (*openFileDialog)(int32_t kind, int32_t flags, const char* defaultName, char* path, int32_t capacity,
                              int32_t* length);
    // The check mark of the menu item "ガイダンスメッセージ" of the menu "表示"
    // (bnFindCommand, bnFindItemsByName, bnCheckItem); missing: nothing.
    void (*checkGuidanceItem)(int32_t state);

    // ---- the shell (configuration, drawing slots, undo journal) ----
    // The slot count; missing: 0 (no slots).
    int32_t (*slotCount)(void);
    // Drawing slot n: 1 in use with its file name (not terminated, at most
    // capacity bytes; *length its full length) and open file number; missing:
    // 0 (not in use).
    int32_t (*slotFile)(int32_t slot, char* name, int32_t capacity, int32_t* length, int32_t* file);
    // The undo journal: database id, recording switch (positive while
    // recording) and the current step's record (0 none); missing: all 0.
    void (*undoJournal)(int32_t* database, int32_t* recording, int32_t* step);

    // ---- the view-window core ----
    // awReadWinClick: the next event with its sub-window (negative view-window
    // numbers for the drawing pane of a view window); missing: bxWaitEventCore.
    void (*readWinClick)(int32_t* n, int32_t* code, double* point);
    // awGetKeyinFlag / awSetKeyinFlag; missing: 0 and nothing.
    int32_t (*getKeyinFlag)(void);
    void (*setKeyinFlag)(int32_t value);

    // ---- materials ----
};

// Installs the services (copied); nullptr removes them all.
void bxSetFormsServices(const FormsServices* services);
const FormsServices& bxFormsServices();
KV_LATE_TABLE_OF(FormsServices);
