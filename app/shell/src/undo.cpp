// The undo journal: step records in a private database, the history with its
// position, nesting, merging, abort and the undo and redo replays.
//
// Step record data words: 1 next, 2 previous, 3 structure (0 simple step; the
// sub-step a compound step's next replay starts at; minus the nesting depth
// of a sub-step), 4-8 slot records, 9 caption length, 10 on caption bytes.
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "db/relations.h"
#include "edit/api.h"
#include "hlwa4/fileio.h"
#include "hlwa4/fileutil.h"
#include "hlwa4/journal.h"
#include "hlwa4/keyfile.h"
#include "hlwa4/record.h"
#include "hlwa4/recordlayer.h"
#include "hlwaz/status.h"
#include "materials/api.h"
#include "parts/api.h"
#include "shell/config.h"
#include "shell/services.h"
#include "shell/slots.h"
#include "undo_internal.h"
#include "window/modal.h"

namespace kv::shell::undo {

namespace {

// enable is 0 when off, 1 when recording and -1 when paused. position is the current step if
// positive; if negative, everything is undone and its absolute value is the first step to redo; 0
// is an empty history. open is the record being filled, and depth counts the nested operations.
Journal gJournal;

constexpr int32_t kCaptionWords = 9;  // the caption length's word
constexpr int32_t kCaptionRead = 400;
const char kAbortCaption[] = "処理を中断しています...";

// ---- record words (undo database selected inside) ----
int32_t word(int32_t record, int32_t i)
{
    UndoDbSelected selected;
    return m_a4gd(record, i);
}

void setWord(int32_t record, int32_t i, int32_t value)
{
    UndoDbSelected selected;
    m_a4pd(record, i, value);
}

// Words 1 and 2 change in pairs: a's next is c and c's previous is a.
void link(int32_t a, int32_t c)
{
    UndoDbSelected selected;
    m_a4pd(a, 1, c);
    m_a4pd(c, 2, a);
}

// Each side is cleared only if it still names the other, so a word that already points elsewhere
// is kept.
void unlink(int32_t a, int32_t c)
{
    UndoDbSelected selected;
    if (m_a4gd(a, 1) == c) m_a4pd(a, 1, 0);
    if (m_a4gd(c, 2) == a) m_a4pd(c, 2, 0);
}

// A new step record with its nine words; 0 when it cannot be made.
int32_t newRecord(int32_t structure)
{
    UndoDbSelected selected;
    int32_t r = 0;
    if (m_a4cwk(&r) != 0 || r == 0) return 0;
    int32_t words[kCaptionWords] = {};
    // Array index 2 is data word 3; the links, slot records and caption length start at 0.
    words[2] = structure;
    if (m_a4pdn(r, 1, kCaptionWords, words) != 0) {
        m_a4finf(r);
        return 0;
    }
    return r;
}

// length counts bytes. With length 0 the caption is not read, so undo_begin may pass a null one.
void writeCaption(int32_t record, const char* caption, int32_t length)
{
    UndoDbSelected selected;
    m_a4pdsz(record, kCaptionWords);
    m_a4pd(record, kCaptionWords, length);
    if (length > 0) m_a4pdcn(record, kCaptionWords + 1, length, caption);
}

std::string readCaption(int32_t record, int32_t limit)
{
    UndoDbSelected selected;
    // The clamp turns a negative stored length into 0 and cuts a long caption to the caller's
    // limit.
    const int32_t length = std::clamp(m_a4gd(record, kCaptionWords), 0, limit);
    std::string text(size_t(length), ' ');
    if (length > 0) m_a4gdcn(record, kCaptionWords + 1, length, text.data());
    return text;
}

int32_t firstRecord(int32_t record)
{
    // The guard of 1 << 24 turns stops the walk if the chain should be circular.
    for (int32_t guard = 0; guard < 1 << 24; ++guard) {
        const int32_t previous = word(record, 2);
        if (previous == 0) break;
        record = previous;
    }
    return record;
}

// The nesting depth of a sub-step: word 3 of -2 gives 2. A simple step gives 0.
int32_t mark(int32_t record) { return -word(record, 3); }

// ---- kernel steps on the drawing's database ----
int32_t kernelStart()
{
    DbSelected selected(gJournal.target);
    return m_a2ustart();
}
int32_t kernelEnd()
{
    DbSelected selected(gJournal.target);
    return m_a2uend();
}

// Reset on errors 2, 10 and 11: the history goes, recording stays on.
int32_t reset(int32_t code)
{
    // undo_on closes the journal and opens an empty one if it has a database to follow. Records
    // held by the caller are gone after this, so callers return the code at once.
    undo_on();
    return kv::fail(code);
}

// Opening and closing the open record's bracket of one database-level step.
int32_t openRecord()
{
    if (kernelStart() != 0) return 10;
    const ShellServices& s = shellServices();
    s.b0UndoLayerStateStart();
    undo_snapshot_blocks();
    s.aouRec(1);
    return 0;
}

int32_t closeRecord()
{
    const ShellServices& s = shellServices();
    // Recording goes off before the snapshot is stored, the reverse of openRecord, which switches
    // it on last. The snapshot goes into gJournal.open, so callers must close before they replace
    // that record.
    s.aouRec(0);
    if (undo_store_snapshot(gJournal.open) != 0) return 10;
    s.b0UndoLayerStateRecord();
    return 0;
}

// The preamble of begin, the ends and abort: -1 go on, else the result.
int32_t preamble()
{
    // During a replay begin, end and abort return 0 without doing anything, so operations that the
    // replay itself triggers do not enter the history.
    if (gJournal.enable == 0 || gJournal.replaying) return 0;
    if (gJournal.database == 0) return kv::fail(1);
    // A paused journal resumes here, so the step is begun, ended or aborted with recording on.
    if (gJournal.enable == -1) undo_pause(1);
    return -1;
}

// Releases and deletes a chain of records from first along word `along`.
void freeChain(int32_t first, int32_t along)
{
    for (int32_t r = first; r != 0;) {
        // The link must be read before the record is freed.
        const int32_t next = word(r, along);
        undo_run_restore_callbacks(3, r);
        undo_free_step_record(r);
        r = next;
    }
}

void freeStep(int32_t step, int32_t along)
{
    // Word 3 of a compound step names its last sub-step while the step can be undone and its first
    // once it has been undone. The direction must match: 2 for undoable steps, as in undo_clear,
    // and 1 for redoable ones, as in undo_drop_redo.
    const int32_t structure = word(step, 3);
    if (structure == 0) {
        undo_run_restore_callbacks(3, step);
    } else {
        freeChain(structure, along);
        setWord(step, 3, 0);
    }
    undo_free_step_record(step);
}

// Restores the screen after a replay.
struct Screen {
    int32_t cursor = 0;
    bool wasSuspended = false;
    void prepare()
    {
        const ShellServices& s = shellServices();
        myGetCursorShape(&cursor);
        mySetCursorShape(1);
        s.awSetDrawModeAll15(3);
        // Cleared here so that finish sees whether this replay set it and then redraws.
        replayedFlag() = 0;
        // If redrawing was already suspended by someone else, finish must not release it.
        wasSuspended = s.b0RedrawSuspended() != 0;
        if (!wasSuspended) kv::edit::api().b0SetRedrawSuspend(1);
    }
    void finish(bool panels, bool redraw)
    {
        const ShellServices& s = shellServices();
        if (!wasSuspended) kv::edit::api().b0SetRedrawSuspend(0);
        if (panels) kv::materials::api().bcRefreshPanels();
        else kv::materials::api().bcTexBrowserRefresh();
        s.awSetDrawModeAll15(-1);
        if (redraw || replayedFlag()) s.awRedrawAllC();
        mySetCursorShape(cursor);
    }
};

// The record whose slots are being replayed, or 0 outside a replay; undo_replaying_record hands it
// out.
int32_t gReplayingRecord = 0;

// Replays one record's slots (direction 1 undo, 2 redo).
void replaySlots(int32_t direction, int32_t record, bool drawModes, int32_t progressFrom)
{
    const ShellServices& s = shellServices();
    struct Replaying {
        int32_t outer = gReplayingRecord;
        // The destructor puts back the outer record, so the value is right again after a nested
        // replay.
        ~Replaying() { gReplayingRecord = outer; }
    } replaying;
    gReplayingRecord = record;
    undo_swap_state_blocks(record);
    kv::parts::api().abResetDbCaches();
    // progressFrom 0 shows no progress. abortLevel makes step 1 itself and passes 1, so the five
    // stages here report steps 2 to 6 of its six.
    if (progressFrom) s.b1ProgressStep(progressFrom + 1);
    undo_replay_window_journal(direction, record);
    if (drawModes) s.awSetDrawModeAll14(3);
    if (progressFrom) s.b1ProgressStep(progressFrom + 2);
    undo_replay_display_journal(direction, record);
    if (progressFrom) s.b1ProgressStep(progressFrom + 3);
    undo_replay_layer_journal(direction, record);
    if (progressFrom) s.b1ProgressStep(progressFrom + 4);
    undo_run_restore_callbacks(direction, record);
    if (progressFrom) s.b1ProgressStep(progressFrom + 5);
}

int32_t replayHistory(bool back, int32_t n)
{
    Journal& j = gJournal;
    if (j.enable == 0) {
        j.replaying = 0;
        return 0;
    }
    if (j.database == 0) return kv::fail(1);
    // Asked while an operation is open: both the history and the operation stay.
    if (j.depth != 0) return kv::fail(2);
    const ShellServices& s = shellServices();
    j.replaying = 1;
    s.b0ClearSavedSelection();
    Screen screen;
    screen.prepare();
    bool failed = false;
    for (int32_t i = 0; i < n && !failed; ++i) {
        int32_t step = 0;
        if (back) {
            // A position of 0 or less has nothing left to undo; asking for more steps than there
            // are just stops early.
            if (j.position <= 0) break;
            step = j.position;
        } else {
            if (j.position == 0) break;
            // After everything was undone, position -5 means that step 5 is redone first;
            // otherwise it is the step after the current one.
            step = j.position < 0 ? -j.position : word(j.position, 1);
            if (step == 0) break;
        }
        const int32_t structure = word(step, 3);
        // A simple step passes once with r equal to step. A compound step passes once for each
        // sub-step, and each pass replays one database step together with its record.
        for (int32_t r = structure != 0 ? structure : step; r != 0;) {
            int32_t status = 0;
            {
                DbSelected selected(j.target);
                status = back ? m_a2uundo() : m_a2uredo();
            }
            // A database step that cannot be replayed stops here, before the
            // windows and the other slots drift from the database.
            if (status != 0) {
                failed = true;
                break;
            }
            replaySlots(back ? 1 : 2, r, true, 0);
            if (r == step) break;
            const int32_t next = word(r, back ? 2 : 1);
            if (next == 0) {
                // The walk has reached the far end, which is where the opposite replay must start.
                // With sub-steps 11, 12 and 13, undo runs 13, 12, 11 and stores 11; redo then runs
                // 11, 12, 13 and stores 13.
                setWord(step, 3, r);
                break;
            }
            r = next;
        }
        if (failed) break;
        if (back) {
            const int32_t previous = word(step, 2);
            // Undoing the very first step keeps it as a negative position, so redo can still find
            // it. With steps 5 and 9, two undos take position from 9 to 5 and then to -5.
            j.position = previous != 0 ? previous : -step;
        } else {
            j.position = step;
        }
    }
    screen.finish(false, failed);
    j.replaying = 0;
    // The reset comes after the screen is restored and replaying is cleared; it discards the
    // history, since a partly replayed step no longer matches the database.
    if (failed) return reset(10);
    undo_menu_refresh(back ? 2 : 3);
    return 0;
}

// The steps of an operation opened at nesting depth `level` rolled back; see undo_abort.
int32_t abortLevel()
{
    Journal& j = gJournal;
    const ShellServices& s = shellServices();
    const int32_t d = mark(j.open);
    // The open record's depth must agree with the counter; 0 is an operation that was never split
    // by nesting.
    if (d != 0 && d != j.depth) return reset(11);
    j.depth -= 1;
    int32_t k = 0;
    // Counts the earlier records that belong to the aborted operation: those before the open one
    // down to the first with a smaller depth. With depths 1, 2, 1 and d = 1 both earlier records
    // count; with depths 1, 2 and d = 2 none does.
    for (int32_t r = word(j.open, 2); r != 0 && mark(r) >= d; r = word(r, 2)) ++k;
    bool progress = false;
    if (k > 0) progress = s.b1ProgressBegin(kAbortCaption, -1, 0, k + 1, 0) == 0;
    Screen screen;
    bool prepared = false;
    // The open record must be closed before the replay, which reads the slots stored in it.
    int32_t error = closeRecord();
    if (error == 0) {
        screen.prepare();
        prepared = true;
        bool first = true;
        int32_t done = 0;
        for (int32_t r = j.open; r != 0;) {
            const int32_t position = j.position;
            // position names the record being rolled back only while its slots are replayed; the
            // saved value returns afterwards, so an abort does not move the history.
            j.position = r;
            const bool inner = s.b1ProgressBegin(kAbortCaption, -1, 0, 6, 0) == 0;
            j.replaying = 1;
            {
                DbSelected selected(j.target);
                // The open record's database step has not been ended, so it is cancelled. Earlier
                // records were ended by kernelEnd and must be undone.
                if (first) m_a2ucan();
                else m_a2uundo();
            }
            first = false;
            s.b1ProgressStep(1);
            replaySlots(1, r, false, 1);
            if (inner) s.b1ProgressEnd();
            j.replaying = 0;
            j.position = position;
            if (progress) s.b1ProgressStep(++done);
            const int32_t p = word(r, 2);
            if (p != 0) unlink(p, r);
            undo_free_step_record(r);
            // The record has just been freed, so open must not name it any longer.
            j.open = 0;
            if (p != 0 && mark(p) >= d) {
                r = p;
                continue;
            }
            // The predecessor belongs to the enclosing operation, which goes on in a new record.
            // Aborting the inner one of depths 1 and 2 frees the second record and links a fresh
            // one of depth 1 after the first.
            if (p != 0) {
                if (j.depth <= 0) {
                    error = 11;
                    break;
                }
                const int32_t c = newRecord(-j.depth);
                if (c == 0) {
                    error = 11;
                    break;
                }
                link(p, c);
                j.open = c;
                if (openRecord() != 0) error = 10;
            } else if (j.depth > 0) {
                error = 10;
            }
            break;
        }
    }
    if (progress) s.b1ProgressEnd();
    if (prepared) screen.finish(error != 0, false);
    if (error != 0) return reset(error);
    return 0;
}

}  // namespace

Journal& journal() { return gJournal; }

}  // namespace kv::shell::undo

using namespace kv::shell::undo;

namespace kv::shell {

UndoJournalState undoJournalState()
{
    const Journal& j = gJournal;
    return {j.enable, j.database, j.target, j.position, j.open, j.depth, j.replaying, j.watch};
}
// Lets the journal go on under a new database id; a journal that follows another database is left
// alone.
void undoFollowDatabase(int32_t from, int32_t to)
{
    Journal& j = gJournal;
    if (j.database != 0 && j.target == from) j.target = to;
}
int32_t undoReplayedFlag() { return replayedFlag(); }
void undoClearReplayed() { replayedFlag() = 0; }
int32_t undoSlotRecord(int32_t record, int32_t slot) { return word(record, slot); }
void undoReadWords(int32_t record, int32_t first, int32_t n, int32_t* out, int32_t* got)
{
    UndoDbSelected selected;
    *got = 0;
    if (n > 0) m_a4gdn(record, first, n, out, got);
}
int32_t undoWordCount(int32_t record)
{
    UndoDbSelected selected;
    return m_a4gdsz(record);
}
int32_t undoBlockCount() { return blockCount(); }
int32_t undoBlockBytes() { return blockTotal(); }

}  // namespace kv::shell

extern "C" {

// Opens an operation, or a nested one inside it, whose caption is then ignored. Begin, begin, end,
// end makes sub-steps A, B and C of depths 1, 2 and 1, and the last end adds a compound step D
// whose word 3 names C.
int32_t undo_begin(const char* caption)
{
    Journal& j = gJournal;
    if (const int32_t st = preamble(); st >= 0) return st;
    if (j.depth == 0) {
        const int32_t r = newRecord(0);
        if (r == 0) return reset(2);
        const int32_t length = caption ? int32_t(std::strlen(caption)) : 0;
        writeCaption(r, caption, length);
        j.open = r;
    } else {
        // Redo steps go here because nesting ends a database step. An outermost begin leaves them,
        // so aborting an operation without nesting keeps them.
        if (undo_drop_redo() == 0) undo_menu_refresh(1);
        if (closeRecord() != 0) return reset(10);
        if (kernelEnd() != 0) return reset(10);
        // The first nesting turns the simple record into a sub-step of depth 1.
        if (j.depth == 1) setWord(j.open, 3, -1);
        const int32_t r = newRecord(-(j.depth + 1));
        if (r == 0) return reset(2);
        link(j.open, r);
        j.open = r;
    }
    if (openRecord() != 0) return reset(10);
    j.depth += 1;
    return 0;
}

int32_t undo_end(const char* caption)
{
    Journal& j = gJournal;
    if (const int32_t st = preamble(); st >= 0) return st;
    if (j.open == 0 || j.depth <= 0) return reset(2);
    j.depth -= 1;
    if (closeRecord() != 0) return reset(10);
    if (kernelEnd() != 0) return reset(10);
    const int32_t closed = j.open;
    const bool dropped = j.position != 0 && undo_drop_redo() == 0;
    if (j.depth > 0) {
        // The enclosing operation goes on in a new record, because the closed one belongs to a
        // database step that has ended.
        const int32_t r = newRecord(-j.depth);
        if (r == 0) return reset(11);
        link(closed, r);
        j.open = r;
        if (openRecord() != 0) return reset(10);
        if (dropped) undo_menu_refresh(1);
        return 0;
    }
    const int32_t length = caption ? int32_t(std::strlen(caption)) : 0;
    int32_t step = closed;
    // A predecessor means that nesting split the operation, so its chain gets a compound step
    // pointing at the last sub-step. Without one the record itself is the step.
    if (word(closed, 2) != 0) {
        step = newRecord(closed);
        if (step == 0) return reset(11);
        if (length > 0) {
            writeCaption(step, caption, length);
        } else {
            // With no caption given, the one from the outermost begin is used; it is stored in the
            // first sub-step.
            const std::string first = readCaption(firstRecord(closed), kCaptionRead);
            writeCaption(step, first.data(), int32_t(first.size()));
        }
    } else if (length > 0) {
        writeCaption(closed, caption, length);
    }
    // A negative position has become 0 in undo_drop_redo, so there is a predecessor only when it
    // is positive.
    if (j.position > 0) link(j.position, step);
    j.position = step;
    j.open = 0;
    undo_menu_refresh(1);
    return 0;
}

int32_t undo_end_plain(void) { return undo_end(""); }

int32_t undo_end_merge(void)
{
    Journal& j = gJournal;
    if (const int32_t st = preamble(); st >= 0) return st;
    if (j.open == 0 || j.depth <= 0) return reset(2);
    // Merging needs the outermost end and a current step that is not undone; otherwise the
    // operation becomes a step of its own.
    if (j.depth > 1 || j.position <= 0) return undo_end_plain();
    const int32_t first = firstRecord(j.open);
    const std::string current = readCaption(j.position, kCaptionRead);
    if (readCaption(first, kCaptionRead) != current) return undo_end_plain();
    j.depth = 0;
    if (closeRecord() != 0) return reset(10);
    if (kernelEnd() != 0) return reset(10);
    const bool dropped = undo_drop_redo() == 0;
    int32_t w = word(j.position, 3);
    // A simple current step is first wrapped: with step 5 current and record 8 open, a new record
    // 9 takes the place of 5 in the history, 5 is linked to 8, and word 3 of 9 names 8.
    if (w == 0) {
        const int32_t old = j.position;
        const int32_t t = newRecord(0);
        if (t == 0) return reset(11);
        if (const int32_t previous = word(old, 2)) {
            // The old step becomes the first sub-step, so its word 2 must be 0; otherwise undo
            // would walk on into the previous step.
            unlink(previous, old);
            link(previous, t);
        }
        setWord(old, 3, -1);
        writeCaption(t, current.data(), int32_t(current.size()));
        j.position = t;
        w = old;
    }
    link(w, first);
    setWord(j.position, 3, j.open);
    j.open = 0;
    if (dropped) undo_menu_refresh(1);
    return 0;
}

int32_t undo_end_ex(int32_t merge) { return merge ? undo_end_merge() : undo_end_plain(); }

int32_t undo_abort(void)
{
    Journal& j = gJournal;
    if (const int32_t st = preamble(); st >= 0) return st;
    if (j.open == 0 || j.depth <= 0) return reset(2);
    return abortLevel();
}

int32_t undo_begin_as_current(void)
{
    Journal& j = gJournal;
    if (const int32_t st = preamble(); st >= 0) return st;
    if (j.position <= 0) return reset(2);
    // The same caption lets undo_end_merge join the new operation to the current step.
    const std::string caption = readCaption(j.position, kCaptionRead);
    return undo_begin(caption.c_str());
}

// 0 pauses and any other value resumes. The result is -1 if the journal is already in that state,
// and resuming too needs an open record.
int32_t undo_pause(int32_t on)
{
    Journal& j = gJournal;
    if (j.enable == 0) return 0;
    if (j.database == 0 || j.open == 0) return kv::fail(1);
    DbSelected selected(j.target);
    if (on == 0) {
        if (j.enable == -1) return -1;
        j.enable = -1;
        m_a2upause(0);
    } else {
        if (j.enable == 1) return -1;
        j.enable = 1;
        m_a2upause(1);
    }
    return 0;
}

void undo_on(void)
{
    Journal& j = gJournal;
    j.replaying = 0;
    // Saved first, because undo_close sets the target to 0.
    int32_t target = j.target;
    if (j.database != 0) undo_close();
    j.enable = 1;
    if (target == 0) target = b1SlotDbId(b1CurrentSlot());
    if (target == 0) return;
    // undo_open journals whichever database is selected, so the target must be selected before the
    // call.
    DbSelected selected(target);
    undo_open();
}

int32_t undo_off(void)
{
    // Closing must come first, since undo_close does nothing once enable is 0.
    if (gJournal.database != 0) undo_close();
    gJournal.enable = 0;
    return 0;
}

int32_t undo_open(void)
{
    Journal& j = gJournal;
    if (j.enable == 0) return 0;
    if (j.database != 0) return kv::fail(1);
    if (j.enable == -1) j.enable = 1;
    char folder[261] = {};
    int32_t length = 0;
    if (system_file_path("TEMPORARY", 9, folder, 260, &length) != 0) length = 0;
    folder[std::clamp(length, 0, 260)] = '\0';
    // Undoes whatever has been made so far; each file and name is tested because a failure can
    // come at any stage. The journal's own database must already be terminated by the failing
    // step.
    auto fail = [&](int32_t code) {
        if (j.masterFile) m_aiccls0(j.masterFile);
        if (j.workFile) m_aiccls0(j.workFile);
        if (j.masterName[0]) m_aicdel(j.masterName);
        if (j.workName[0]) m_aicdel(j.workName);
        j.database = j.masterFile = j.workFile = 0;
        j.masterName[0] = j.workName[0] = '\0';
        return kv::fail(code);
    };
    // Both names are created exclusively; the files hold addresses of this
    // process, so nobody else may read them.
    if (m_aigtmp(folder, j.masterName) != 0) return fail(2);
    if (m_aigtmp(folder, j.workName) != 0) return fail(3);
    chmod(j.masterName, 0600);
    chmod(j.workName, 0600);
    if (m_aicopn0(j.masterName, "OI", "OVER", &j.masterFile) != 0) return fail(2);
    if (m_aicopn0(j.workName, "OI", "OVER", &j.workFile) != 0) return fail(3);
    int32_t current = 0;
    m_a4qvcb(&current);
    int32_t id = 0;
    {
        DbSelected keep(current);
        if (m_a4init(&id, j.masterFile, j.workFile) != 0 || id == 0) return fail(4);
        if (m_a4open(0) != 0) {
            m_a4term(id);
            return fail(4);
        }
        b4DbInit();
    }
    // A database the kernel still counts as journaled would go on recording
    // into the journal it names, not into this one.
    if (m_a2usvcb(id) != 0) {
        {
            DbSelected selected(id);
            b4DbTerm();
            m_a4clos("CANCEL", nullptr, 0, nullptr);
        }
        m_a4term(id);
        return fail(4);
    }
    // Set only when everything above has succeeded, so a nonzero database means a complete
    // journal.
    j.database = id;
    j.target = current;
    j.position = j.open = j.depth = j.replaying = 0;
    m_k4writ2(current, 0);
    return 0;
}

int32_t undo_close(void)
{
    Journal& j = gJournal;
    if (j.enable == 0) return 0;
    if (j.database == 0) return kv::fail(1);
    // Must come before open is zeroed, because undo_pause refuses to resume without an open
    // record.
    if (j.enable == -1) undo_pause(1);
    j.position = j.depth = j.replaying = j.open = 0;
    {
        // The drawing's database is handled before the journal's own database is terminated, and
        // the files go last, after the database that uses them.
        DbSelected selected(j.target);
        m_a2ucls(0);
    }
    {
        UndoDbSelected selected;
        b4DbTerm();
        m_a4clos("CANCEL", nullptr, 0, nullptr);
        m_a4term(j.database);
    }
    m_aiccls0(j.masterFile);
    m_aiccls0(j.workFile);
    m_aicdel(j.masterName);
    m_aicdel(j.workName);
    j.database = j.target = j.masterFile = j.workFile = 0;
    j.masterName[0] = j.workName[0] = '\0';
    undo_menu_refresh(0);
    return 0;
}

// Empties the history but keeps the journal open. If an operation was open it is ended first, and
// the result is then kv::fail(2) even though the history was cleared.
int32_t undo_clear(void)
{
    Journal& j = gJournal;
    if (j.enable == 0) return 0;
    if (j.database == 0) return kv::fail(1);
    bool ended = false;
    if (j.open != 0) {
        if (const int32_t st = undo_end_plain(); st != 0) return st;
        ended = true;
    }
    if (j.position == 0) return ended ? kv::fail(2) : 0;
    undo_drop_redo();
    // Walks back from the current step; after undo_drop_redo the position is 0 if everything had
    // been undone, and the loop does not run.
    for (int32_t step = j.position; step > 0;) {
        const int32_t previous = word(step, 2);
        freeStep(step, 2);
        step = previous;
    }
    j.position = 0;
    {
        DbSelected selected(j.target);
        if (m_a2uclr(3) != 0) return kv::fail(10);
    }
    undo_menu_refresh(0);
    return ended ? kv::fail(2) : 0;
}

// Returns 0 when at least one step was dropped, -1 when there was none or undo is off, so callers
// refresh the menu only on 0.
int32_t undo_drop_redo(void)
{
    Journal& j = gJournal;
    if (j.enable == 0) return -1;
    if (j.database == 0) return kv::fail(1);
    if (j.position == 0) return -1;
    int32_t first = 0;
    // Everything had been undone: with position -5 the chain from step 5 on is freed and the
    // history is empty.
    if (j.position < 0) {
        first = -j.position;
        j.position = 0;
    } else {
        first = word(j.position, 1);
        if (first != 0) unlink(j.position, first);
    }
    int32_t count = 0;
    for (int32_t step = first; step != 0; ++count) {
        const int32_t next = word(step, 1);
        freeStep(step, 1);
        step = next;
    }
    return count > 0 ? 0 : -1;
}

// *canRedo is not a plain 1 but the record of the step to redo: position -5 gives *canUndo 0 and
// *canRedo 5.
void undo_state(int32_t* canUndo, int32_t* canRedo)
{
    const Journal& j = gJournal;
    *canUndo = *canRedo = 0;
    if (j.enable == 0 || j.database == 0 || j.position == 0) return;
    *canUndo = j.position > 0 ? 1 : 0;
    *canRedo = j.position < 0 ? -j.position : word(j.position, 1);
}

// Can be negative when everything is undone, so callers must not take a nonzero value for a
// current step.
int32_t undo_current_step(void) { return gJournal.position; }

namespace {
int32_t gMarkedStep = 0;
}

void undo_mark_step(int32_t flag) { gMarkedStep = flag != 0 ? gJournal.position : 0; }

int32_t undo_marked_step(void) { return gMarkedStep; }

int32_t undo_begin_same(void) { return undo_begin_as_current(); }

int32_t undo_step_number(void) { return undo_current_step(); }

// Copies at most capacity bytes without a terminator; the caller must go by the returned length.
int32_t undo_step_caption(char* buffer, int32_t capacity)
{
    const Journal& j = gJournal;
    if (j.enable == 0 || j.database == 0 || j.position <= 0 || capacity <= 0) return 0;
    const std::string caption = readCaption(j.position, capacity);
    std::memcpy(buffer, caption.data(), caption.size());
    return int32_t(caption.size());
}

int32_t undo_operation_open(void)
{
    const Journal& j = gJournal;
    return j.enable != 0 && j.database != 0 && !j.replaying && j.open != 0 ? 1 : 0;
}

int32_t undo_open_record(void) { return undo_operation_open() != 0 ? gJournal.open : 0; }

int32_t undo_replaying_record(void) { return gReplayingRecord; }

int32_t undo_depth(void) { return gJournal.depth; }

// Marked at 7, an undo to 5 reads as changed and a redo to 7 as unchanged. Marked on an empty
// history, watch is 0 and no change is reported.
void undo_watch_mark(int32_t on) { gJournal.watch = on ? gJournal.position : 0; }

int32_t undo_watch_changed(void) { return gJournal.watch != 0 && gJournal.watch != gJournal.position ? 1 : 0; }

int32_t undo_back(int32_t n) { return replayHistory(true, n); }

int32_t undo_forward(int32_t n) { return replayHistory(false, n); }

}  // extern "C"
