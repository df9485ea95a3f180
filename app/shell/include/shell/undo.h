// Undoable operations: the undo journal (a private database of step records
// beside the drawing's database), the data other subsystems keep per step
// (window, display and layer journals, restore callbacks, saved memory
// blocks), and the undo and redo commands with their menu state.
//
// Statuses: 1 no journal; 2 no open operation where one is needed, or a step
// record cannot be made; 10 the kernel cannot start, commit or clear a step,
// or the saved blocks cannot be stored; 11 a step or continuation record
// cannot be made, or an abort finds a record of another depth. Errors 2, 10
// and 11 of begin, the ends and abort reset the journal (history lost).
#pragma once
#include <cstdint>

#include "hlwaz/export.h"

extern "C" {

// A restore or release function of a step: called with a copy of the saved
// words that lives only during the call.
typedef int32_t (*UndoStepFunction)(const int32_t* words, int32_t count);

// ---- operations ----
KV_EXPORT int32_t undo_begin(const char* caption);
KV_EXPORT int32_t undo_end(const char* caption);
KV_EXPORT int32_t undo_end_plain(void);
KV_EXPORT int32_t undo_end_merge(void);
KV_EXPORT int32_t undo_end_ex(int32_t merge);
KV_EXPORT int32_t undo_abort(void);
KV_EXPORT int32_t undo_begin_as_current(void);
// on 0 pauses, else resumes recording inside the open operation; -1 when
// already so; 1 without journal or open operation.
KV_EXPORT int32_t undo_pause(int32_t on);

// ---- the journal ----
// Recording on; a journal that was open is opened afresh on its drawing's
// database (the reset of errors 2, 10, 11); with none open, one is opened on
// the current drawing when a drawing is open.
KV_EXPORT void undo_on(void);
KV_EXPORT int32_t undo_off(void);
// Creates the journal for the current database: 1 already open, 2 and 3 a
// temporary file cannot be made, 4 the undo database cannot be made.
KV_EXPORT int32_t undo_open(void);
KV_EXPORT int32_t undo_close(void);
KV_EXPORT int32_t undo_clear(void);
KV_EXPORT int32_t undo_drop_redo(void);
KV_EXPORT void undo_state(int32_t* canUndo, int32_t* canRedo);
KV_EXPORT int32_t undo_current_step(void);
// The step of the last transform: flag 1 remembers the current step number,
// 0 forgets it; undo_marked_step gives it (0 none).
KV_EXPORT void undo_mark_step(int32_t flag);
KV_EXPORT int32_t undo_marked_step(void);
// Other names: undo_begin_same is undo_begin_as_current, undo_step_number
// undo_current_step.
KV_EXPORT int32_t undo_begin_same(void);
KV_EXPORT int32_t undo_step_number(void);
// The caption of the current step (at most capacity bytes, not
// terminated); its length, 0 without a step.
KV_EXPORT int32_t undo_step_caption(char* buffer, int32_t capacity);
KV_EXPORT int32_t undo_operation_open(void);
// The record an open operation writes to (0 when none is open or a replay
// runs), and the record whose slots a replay is putting back (0 outside
// one): a change kept aside under the first is the one the second undoes.
KV_EXPORT int32_t undo_open_record(void);
KV_EXPORT int32_t undo_replaying_record(void);
KV_EXPORT int32_t undo_depth(void);
KV_EXPORT void undo_watch_mark(int32_t on);
KV_EXPORT int32_t undo_watch_changed(void);

// ---- step data ----
KV_EXPORT int32_t undo_window_journal_append(int32_t kind, const int32_t* payload, int32_t n);
KV_EXPORT int32_t undo_display_journal_append(int32_t kind, const int32_t* payload, int32_t n);
KV_EXPORT int32_t undo_display_journal_size(int32_t* n);
KV_EXPORT int32_t undo_display_journal_read(int32_t* buffer, int32_t capacity, int32_t* n);
KV_EXPORT int32_t undo_display_journal_write(const int32_t* buffer, int32_t n);
KV_EXPORT int32_t undo_layer_journal_append(const int32_t* payload, int32_t n);
KV_EXPORT int32_t undo_add_restore_callback(UndoStepFunction restore, UndoStepFunction release,
                                            const int32_t* words, int32_t n);
KV_EXPORT void undo_register_block(void* address, int32_t bytes);
KV_EXPORT void undo_register_state_blocks(void);
KV_EXPORT void undo_release_state_blocks(void);
KV_EXPORT void undo_snapshot_blocks(void);
KV_EXPORT int32_t undo_store_snapshot(int32_t record);
KV_EXPORT void undo_swap_state_blocks(int32_t record);
// direction 1 undo, 2 redo
KV_EXPORT void undo_replay_window_journal(int32_t direction, int32_t record);
KV_EXPORT void undo_replay_display_journal(int32_t direction, int32_t record);
KV_EXPORT void undo_replay_layer_journal(int32_t direction, int32_t record);
// mode 1 undo, 2 redo, 3 release
KV_EXPORT void undo_run_restore_callbacks(int32_t mode, int32_t record);
KV_EXPORT void undo_free_step_record(int32_t record);

// ---- undo and redo commands ----
// 2 while an operation is open (history and operation kept).
KV_EXPORT int32_t undo_back(int32_t n);
KV_EXPORT int32_t undo_forward(int32_t n);
// mode 0 cleared or closed, 1 a step ended, 2 after undo, 3 after redo.
KV_EXPORT void undo_menu_refresh(int32_t mode);
// Rebuilds the history popups (bit 1 POPUNDO, bit 2 POPREDO): item i undoes
// or redoes i steps. 0; 1 no menus, or no journal or history (the popups emptied).
KV_EXPORT int32_t undo_popup_refresh(int32_t which);
}

// Binds the journal into the database access and screen toolkit tables.
void b1BindUndoServices();
// Forgets the Edit menu and tool-bar items found so far (a new menu database).
void b1UndoMenuReset();

namespace kv::shell {

struct UndoJournalState {
    int32_t enable, database, target, position, open, depth, replaying, watch;
};
UndoJournalState undoJournalState();
// The drawing's journal state went with a copy of its database (m_a4ngdb)
// from database from to database to: the journal now records there.
void undoFollowDatabase(int32_t from, int32_t to);
// Set by every window, display or callback replay since the last clear.
int32_t undoReplayedFlag();
void undoClearReplayed();
// The records of slot n (4-8) of a step record, read with the undo database
// selected; empty when the slot has none.
std::int32_t undoSlotRecord(int32_t record, int32_t slot);
void undoReadWords(int32_t record, int32_t first, int32_t n, int32_t* out, int32_t* got);
int32_t undoWordCount(int32_t record);
// Registered state blocks: count and total bytes.
int32_t undoBlockCount();
int32_t undoBlockBytes();

}  // namespace kv::shell
