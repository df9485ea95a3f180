// The edit command B0EDIT (select, then move, copy, delete, cut, paste,
// re-material or reshape), the delete command b0del, the keyword
// sub-commands B0SUB with the material files, and the edit command's
// helpers: its popups, the auxiliary selection and its window, the layer
// table's jump to the selection and the memo dispatch.
#pragma once
#include <stdint.h>

#include "hlwaz/export.h"

KV_BEGIN_C

enum { kEditSelectionRoom = 100000 };

// The edit command's own selection: element numbers in selection order,
// none twice; the SelectionList mirrors it for the highlight.
typedef struct EditSelectionRecord {
    int32_t count;
    int32_t numbers[kEditSelectionRoom];
} EditSelectionRecord;
KV_EXPORT extern EditSelectionRecord EditSelection;

// The auxiliary-selection switch (付属物の自動選択): 1 on (start), 0 off.
KV_EXPORT extern int32_t AuxSelectSwitch;

// Command 303: mode, sub-mode, the shared window and event (the point input's
// source and code). 0 on a normal end, else azerr; 9999 after the fatal stop.
KV_EXPORT int32_t B0EDIT(int32_t mode, int32_t subMode, int32_t* window, int32_t* event);
// Command 305: collect by click and box, delete with Delete, Enter or a
// double click. 0, or azerr when a work array or the pick loop fails.
KV_EXPORT int32_t b0del(int32_t* window, int32_t* event);
// Command 203: the keyword sub-commands. 0, or azerr after a report.
KV_EXPORT int32_t B0SUB(int32_t* window, int32_t* event);
// Applies the material file name (".zai" under the material folder) to the
// element keys. 0; nothing for a count of 0 or a path of 256 bytes or more;
// 1 when the file cannot be read (after its message box).
KV_EXPORT int32_t b0smat(const int32_t* keys, int32_t count, const char* name, int32_t length);
// Loads the material file as the panel's current material; as b0smat.
KV_EXPORT int32_t b0slmat(const char* name, int32_t length);

// The popup of edit mode 0-3 ("POPE1"-"POPE4") with its entries enabled or
// greyed; 0 when it ran, else azerr (1: no such menu record).
KV_EXPORT int32_t b0EditPopup(int32_t mode);
// The on/off window of the auxiliary selection (sub-window 300); 0, or
// azerr x 1000 + step (1 window, 2 point input).
KV_EXPORT int32_t b0AuxSelWindow(int32_t* window, int32_t* event);
// The n numbers followed by the elements attached to them for the operation
// kind (1 select or copy, 2 move, 3 delete) into out (capacity); 0 or azerr.
KV_EXPORT int32_t b0gked(int32_t kind, const int32_t* numbers, int32_t n, int32_t* out, int32_t capacity,
                         int32_t* count);
// Keeps in place the numbers whose element's cell is shown in the view
// window (elements without a cell stay); *count the kept.
KV_EXPORT void b0AuxFilter(int32_t window, int32_t* numbers, int32_t n, int32_t* count);
// The layer table shows and makes current the first selected element's
// cell; 0, else 1 (azerr 1).
KV_EXPORT int32_t b0LayerJumpToSel(void);
// A click on a memo figure (view window, number) or an event of a memo
// window: 0 shown, -1 not a memo, other values from the viewers.
KV_EXPORT int32_t b0mci(int32_t* window, int32_t* event, const double* point, int32_t number);
// The memo windows: one more opened (at most 20 kept), all closed.
KV_EXPORT void b0MemoWinAdd(int32_t window, int32_t item, int32_t record);
KV_EXPORT void b0MemoWinCloseAll(void);
KV_EXPORT int32_t b0MemoWinCount(void);
// Forgets the memo windows without closing them (library reset).
KV_EXPORT void b0MemoWinReset(void);

KV_END_C

namespace kv::edit {

// The calls the edit, delete and keyword commands wait on, gathered so that
// tests can script them. They start on the real ones; null entries in a
// given set keep those.
struct CommandHooks {
    int32_t (*findProgram)(const char* name, int32_t* index);
    int32_t (*pushProgram)(int32_t index);
    int32_t (*pullProgram)();
    int32_t (*nextCommand)(int32_t* number, int32_t* count, void** addresses, int32_t* kinds);
    int32_t (*queueText)(const char* text, int32_t length);
    // 1 menu input, 0 key-in.
    int32_t (*menuInputMode)();
    int32_t (*keyinLine)(const char* title, const char* prompt, char* buffer, int32_t capacity, int32_t* length);
    int32_t (*aqPoint)(int32_t* source, int32_t* code, double* point);
    int32_t (*aqPointSnap)(int32_t* source, int32_t* code, double* point);
    void (*showError)(const char* routine, int32_t number, int32_t value);
    void (*guideSet)(int32_t number);
    void (*guideClear)();
    // The fatal stop (m_azext3).
    void (*fatalStop)(const char* name, int32_t code);
    // A numbered question; the answer (1, 2, ...).
    int32_t (*question)(int32_t number, int32_t icon, int32_t buttons, int32_t defaultButton);
    // An error box with an OK button.
    void (*errorBox)(const char* text);
    // Input kind 0-4 of the edit point inputs (kind 0: mode 1 the reference
    // points, else the vector with rotation); the inputs' result code.
    int32_t (*editInput)(int32_t kind, int32_t mode, int32_t hint, int32_t* window, int32_t* event, double* point,
                         double* parameters, const int32_t* numbers, int32_t count, int32_t* picked,
                         int32_t capacity, int32_t* pickedCount);
    int32_t (*pickLoop)(int32_t* window, int32_t* event, int32_t* buffer, int32_t capacity, int32_t* count);
    // bnPopupMenu(menu, 0): 0 when it ran.
    int32_t (*popupMenu)(int32_t menu);
    void (*beep)(int32_t hertz, int32_t milliseconds);
};

const CommandHooks& commandHooks();
// Null: the real ones.
void setCommandHooks(const CommandHooks* hooks);
// The command state back to its start (library reset).
void resetEditCommands();
void resetKeywordCommands();
void resetCreateCommand();

}  // namespace kv::edit
