// Per-step data kept in the slot records of a step record: restore
// callbacks (4), window journal (5), display journal (6), layer-state
// journal (7) and the saved memory blocks (8).
#include <cstring>
#include <vector>

#include "hlwa4/namedset.h"
#include "hlwa4/record.h"
#include "hlwa4/recordlayer.h"
#include "hlwaz/status.h"
#include "shell/services.h"
#include "shell/slots.h"
#include "undo_internal.h"

namespace kv::shell::undo {

namespace {

// Keeps what a step needs for undo and redo in separate slot records, whose ids stand in words 4
// to 8 of the step record. The append functions add entries to the slots of the open step, and the
// replay functions read a slot, hand its words to the subsystem concerned and, for windows and
// display, write changed words back for the next replay. Memory blocks take another path: they are
// registered first, copied into a shared snapshot, stored in slot 8 and later swapped with live
// memory. Slot records are reached with the undo database selected.
struct Registry {
    std::vector<uint8_t*> address;
    std::vector<int32_t> bytes;
    int32_t total = 0;
    std::vector<uint8_t> snapshot;  // rounded up to whole words
};
Registry gBlocks;

// Stand-ins of the per-step state blocks where `undoStateBlock` names no
// owner (the shell alone, as in its tests), in the sizes their owners keep: parts-database slots (4 x 4 + 4 x 4 bytes),
// light counts (8) and ids (512), the current user hatch and its index.
struct Placeholders {
    int32_t cacheSlots[4];
    int32_t keyFileSlots[4];
    int32_t lightCounts[2];
    int32_t lightIds[128];
    int32_t userHatch;
    int32_t userHatchIndex;
} gPlaceholders{};

// Set by the callback, window and display replays but not by the layer replay. Nothing here sets
// it back to 0; replayedFlag hands it out by reference.
int32_t gReplayed = 0;

std::vector<int32_t> readAll(int32_t record)
{
    std::vector<int32_t> words(static_cast<size_t>(m_a4gdsz(record)));
    int32_t got = 0;
    if (!words.empty()) m_a4gdn(record, 1, int32_t(words.size()), words.data(), &got);
    // Cut to the words really read, so a short read does not pass zeros off as entries.
    words.resize(size_t(got));
    return words;
}

// Slot record of a step record (the undo database selected); created when
// asked and missing; 0 when none or when it cannot be made.
int32_t slotOf(int32_t record, int32_t slot, bool create)
{
    int32_t s = m_a4gd(record, slot);
    if (s != 0 || !create) return s;
    if (m_a4cwk(&s) != 0 || s == 0) return 0;
    if (m_a4pd(record, slot, s) != 0) {
        // The new record is freed when its id cannot be stored in the step, since nothing would
        // refer to it any more.
        m_a4finf(s);
        return 0;
    }
    return s;
}

// The words of a step record's slot and the slot record's id (0: none).
std::vector<int32_t> readSlot(int32_t record, int32_t slot, int32_t* id)
{
    // The selection lasts only for this read, so the replay functions call the subsystems with the
    // caller's database selected again.
    UndoDbSelected selected;
    *id = slotOf(record, slot, false);
    return *id != 0 ? readAll(*id) : std::vector<int32_t>{};
}

// Writes kind, n, payload, n. Kind 3 with payload 7, 9 becomes 3 2 7 9 2, which is n + 3 words.
// With kNoKind just n and the payload are written.
int32_t appendEntry(int32_t slot, int32_t kind, const int32_t* payload, int32_t n)
{
    const Journal& j = journal();
    // Paused recording (-1) also stops here, and the caller gets 0 as if the entry had been
    // written.
    if (j.enable != 1) return 0;
    if (j.database == 0) return kv::fail(1);
    if (j.open == 0 || n < 0) return 0;
    UndoDbSelected selected;
    const int32_t s = slotOf(j.open, slot, true);
    if (s == 0) return kv::fail(2);
    // Kept between calls: a split journals thousands of entries, and a
    // fresh vector for each was an allocation per entry.
    static std::vector<int32_t> entry;
    entry.clear();
    if (kind != kNoKind) entry.push_back(kind);
    entry.push_back(n);
    entry.insert(entry.end(), payload, payload + n);
    if (kind != kNoKind) entry.push_back(n);
    // Record words count from 1, so size + 1 is the first word behind the existing entries.
    if (m_a4pdn(s, m_a4gdsz(s) + 1, int32_t(entry.size()), entry.data()) != 0) return kv::fail(2);
    return 0;
}

// Stores the raw pointer as two words, so the entry is usable only in the process that wrote it.
// The assertion stops the build where the type is not 8 bytes.
void storeFunction(std::vector<int32_t>& out, UndoStepFunction f)
{
    int32_t words[2];
    static_assert(sizeof f == sizeof words);
    std::memcpy(words, &f, sizeof words);
    out.insert(out.end(), words, words + 2);
}

UndoStepFunction loadFunction(const int32_t* words)
{
    UndoStepFunction f;
    // Copied bytewise because the words need not lie on an 8-byte boundary in memory.
    std::memcpy(&f, words, sizeof f);
    return f;
}

}  // namespace

int32_t& replayedFlag() { return gReplayed; }

int32_t blockTotal() { return gBlocks.total; }
int32_t blockCount() { return int32_t(gBlocks.address.size()); }

}  // namespace kv::shell::undo

using namespace kv::shell::undo;

extern "C" {

int32_t undo_window_journal_append(int32_t kind, const int32_t* payload, int32_t n)
{
    return appendEntry(5, kind, payload, n);
}

int32_t undo_display_journal_append(int32_t kind, const int32_t* payload, int32_t n)
{
    return appendEntry(6, kind, payload, n);
}

int32_t undo_layer_journal_append(const int32_t* payload, int32_t n) { return appendEntry(7, kNoKind, payload, n); }

// Works while recording is paused too, as only enable 0 is turned away. Asking for the size does
// not create the slot.
int32_t undo_display_journal_size(int32_t* n)
{
    *n = 0;
    const Journal& j = journal();
    if (j.enable == 0) return 0;
    if (j.database == 0) return kv::fail(1);
    if (j.open == 0) return 0;
    UndoDbSelected selected;
    if (const int32_t s = slotOf(j.open, 6, false)) *n = m_a4gdsz(s);
    return 0;
}

// A buffer that is too small is still filled: with 10 words stored and capacity 4, the first 4 are
// read and the call ends in kv::fail(2). Comparing with undo_display_journal_size beforehand
// avoids this.
int32_t undo_display_journal_read(int32_t* buffer, int32_t capacity, int32_t* n)
{
    *n = 0;
    const Journal& j = journal();
    if (j.enable == 0) return 0;
    if (j.database == 0) return kv::fail(1);
    if (j.open == 0) return 0;
    UndoDbSelected selected;
    const int32_t s = slotOf(j.open, 6, false);
    if (s == 0) return 0;
    const int32_t size = m_a4gdsz(s);
    const int32_t take = std::min(size, std::max(capacity, 0));
    if (take > 0) m_a4gdn(s, 1, take, buffer, n);
    return size > capacity ? kv::fail(2) : 0;
}

// Replaces the whole display journal of the open step instead of appending to it.
int32_t undo_display_journal_write(const int32_t* buffer, int32_t n)
{
    const Journal& j = journal();
    if (j.enable == 0) return 0;
    if (j.database == 0) return kv::fail(1);
    if (j.open == 0 || n < 0) return 0;
    UndoDbSelected selected;
    const int32_t s = slotOf(j.open, 6, true);
    if (s == 0) return kv::fail(2);
    if (n > 0 && m_a4pdn(s, 1, n, buffer) != 0) return kv::fail(2);
    // Setting the size after writing drops the old tail: 8 words written over 12 leave 8. With n 0
    // the journal becomes empty but the slot record stays.
    m_a4pdsz(s, n);
    return 0;
}

int32_t undo_add_restore_callback(UndoStepFunction restore, UndoStepFunction release, const int32_t* words,
                                  int32_t n)
{
    const Journal& j = journal();
    if (j.enable != 1) return 0;
    if (j.database == 0) return kv::fail(1);
    if (j.open == 0 || n < 0) return 0;
    int32_t current = 0, drawing = 0;
    m_a4qvcb(&current);
    b1SlotDb(1, &drawing);
    // Changes made while another database is current are not recorded, and this is not an error.
    if (current != drawing) return 0;
    UndoDbSelected selected;
    const int32_t s = slotOf(j.open, 4, true);
    if (s == 0) return kv::fail(2);
    const int32_t at = m_a4gdsz(s) + 1;
    // The layout must match the backward walk in undo_run_restore_callbacks. In an empty slot with
    // n 3, the words take 1 to 3, padding 4, n 5, a zero 6, release 7 and 8, restore 9 and 10.
    // Each entry has an even length, so the next one starts on an odd word again.
    std::vector<int32_t> entry(words, words + n);
    // The functions start on an 8-byte boundary of the record.
    if ((at + n) % 2 == 0) entry.push_back(0);
    entry.push_back(n);
    entry.push_back(0);
    storeFunction(entry, release);
    storeFunction(entry, restore);
    if (m_a4pdn(s, at, int32_t(entry.size()), entry.data()) != 0) return kv::fail(2);
    return 0;
}

// Mode 3 discards a step: only release functions run and the slot stays for undo_free_step_record.
// In the other modes the restore function runs, or the release function when there is no restore
// function.
void undo_run_restore_callbacks(int32_t mode, int32_t record)
{
    Journal& j = journal();
    if (j.enable == 0 || record == 0) return;
    std::vector<int32_t> words;
    {
        UndoDbSelected selected;
        const int32_t s = slotOf(record, 4, false);
        if (s == 0) return;
        words = readAll(s);
        if (mode != 3) {
            // The slot is detached and freed before any callback runs; the walk uses the copy in
            // words. Entries the callbacks add then go into a new slot and do not mix with the old
            // ones.
            m_a4pd(record, 4, 0);
            m_a4finf(s);
        }
    }
    const int32_t realOpen = j.open;
    // The replayed step becomes the open one, so callbacks that record their own reversal put it
    // into this same step. The real open step is put back after the walk.
    if (mode != 3) j.open = record;
    gReplayed = 1;
    // Entries are walked newest first: [words, padding, n, kind, release, restore].
    int32_t end = int32_t(words.size());
    while (end >= 6) {
        const int32_t* tail = words.data() + end - 6;
        const int32_t n = tail[0];
        if (n < 0) break;
        // Must give the length that undo_add_restore_callback wrote: n 3 gives 3 + 6 + 1 = 10, n 4
        // gives 4 + 6 + 0 = 10.
        const int32_t length = n + 6 + (n % 2);
        // An entry claiming more words than are left ends the walk, which keeps the copy below
        // inside the vector.
        if (length > end) break;
        const UndoStepFunction release = loadFunction(tail + 2);
        const UndoStepFunction restore = loadFunction(tail + 4);
        const std::vector<int32_t> saved(words.begin() + (end - length), words.begin() + (end - length) + n);
        if (mode == 3) {
            if (release) release(saved.data(), n);
        } else if (restore) {
            restore(saved.data(), n);
        } else if (release) {
            release(saved.data(), n);
        }
        end -= length;
    }
    if (mode != 3) j.open = realOpen;
}

// Hands the whole window journal to awundo, then stores the words it may have changed in the same
// places, so the record keeps its size.
void undo_replay_window_journal(int32_t direction, int32_t record)
{
    if (journal().enable == 0 || record == 0) return;
    int32_t s = 0;
    std::vector<int32_t> words = readSlot(record, 5, &s);
    if (s == 0) return;
    shellServices().awundo(direction == 1 ? 1 : 0, words.data(), int32_t(words.size()));
    gReplayed = 1;
    UndoDbSelected selected;
    const int32_t size = int32_t(words.size());
    for (int32_t at = 0; at + 2 <= size;) {
        const int32_t kind = words[size_t(at)], n = words[size_t(at) + 1];
        // An entry takes n + 3 words. A negative count or an entry reaching past the end stops the
        // loop before anything is written for it.
        if (n < 0 || at + n + 3 > size) break;
        // Entries of kind 14 or with fewer than two payload words go back whole, the others only
        // in their first five words. For n 6 these are kind, n and three payload words; for n 2
        // they are the whole entry, so five never runs into the next one.
        const int32_t count = (n < 2 || kind == 14) ? n + 3 : 5;
        m_a4pdn(s, at + 1, count, words.data() + at);
        at += n + 3;
    }
}

// Works like the window replay, but writes back either the payload or the kind word, depending on
// the kind.
void undo_replay_display_journal(int32_t direction, int32_t record)
{
    if (journal().enable == 0 || record == 0) return;
    int32_t s = 0;
    std::vector<int32_t> words = readSlot(record, 6, &s);
    if (words.empty()) return;
    shellServices().aoundo(direction == 1 ? 1 : 0, words.data(), int32_t(words.size()));
    gReplayed = 1;
    UndoDbSelected selected;
    const int32_t size = int32_t(words.size());
    for (int32_t at = 0; at + 2 <= size;) {
        const int32_t kind = words[size_t(at)], n = words[size_t(at) + 1];
        if (n < 0 || at + n + 3 > size) break;
        if (kind == 17 || kind == 18 || kind == 20 || kind == 28) {
            // Index at + 2 in the vector is record word at + 3, as record words count from 1. The
            // kind and count stay untouched.
            if (n > 0) m_a4pdn(s, at + 3, n, words.data() + at + 2);
        } else {
            m_a4pd(s, at + 1, kind);
        }
        at += n + 3;
    }
}

// The layer words are only handed over; the slot record is not rewritten afterwards.
void undo_replay_layer_journal(int32_t direction, int32_t record)
{
    if (journal().enable == 0 || record == 0) return;
    int32_t s = 0;
    std::vector<int32_t> words = readSlot(record, 7, &s);
    if (s == 0) return;
    shellServices().b0UndoLayerStateReplay(direction == 1 ? 1 : 0, words.data(), int32_t(words.size()));
}

void undo_register_block(void* address, int32_t bytes)
{
    if (journal().enable == 0 || address == nullptr || bytes <= 0) return;
    // The snapshot buffer keeps the size it had at the first snapshot.
    if (!gBlocks.snapshot.empty()) return;
    // Only the address is kept, so the block must stay in place until undo_release_state_blocks.
    // The order of registration fixes its offset in the snapshot and in stored records.
    gBlocks.address.push_back(static_cast<uint8_t*>(address));
    gBlocks.bytes.push_back(bytes);
    gBlocks.total += bytes;
}

void undo_register_state_blocks(void)
{
    Placeholders& p = gPlaceholders;
    struct Block {
        void* placeholder;
        int32_t bytes;
    };
    // The order is the numbering that undoStateBlock uses, starting at 1, and each size must match
    // the owner's block. Reordering would pair a block with another one's size.
    const Block blocks[12] = {
        {&p.cacheSlots[0], 4},   {&p.cacheSlots[1], 4},   {&p.cacheSlots[2], 4}, {&p.cacheSlots[3], 4},
        {&p.keyFileSlots[0], 4}, {&p.keyFileSlots[1], 4}, {&p.keyFileSlots[2], 4}, {&p.keyFileSlots[3], 4},
        {p.lightCounts, 8},      {p.lightIds, 512},       {&p.userHatch, 4},     {&p.userHatchIndex, 4},
    };
    // Together these blocks take 560 bytes, or 140 words in slot 8.
    for (int32_t i = 0; i < 12; ++i) {
        void* owned = shellServices().undoStateBlock(i + 1);
        undo_register_block(owned ? owned : blocks[i].placeholder, blocks[i].bytes);
    }
}

// Dropping the snapshot as well is what lets blocks be registered again.
void undo_release_state_blocks(void) { gBlocks = Registry{}; }

void undo_snapshot_blocks(void)
{
    if (journal().enable == 0 || gBlocks.total == 0) return;
    // Rounded up to whole words, as records hold words: 10 bytes take 12. The buffer is allocated
    // once and later snapshots overwrite it.
    if (gBlocks.snapshot.empty()) gBlocks.snapshot.assign(size_t(gBlocks.total + 3) / 4 * 4, 0);
    size_t at = 0;
    for (size_t i = 0; i < gBlocks.address.size(); ++i) {
        std::memcpy(gBlocks.snapshot.data() + at, gBlocks.address[i], size_t(gBlocks.bytes[i]));
        at += size_t(gBlocks.bytes[i]);
    }
}

// Stores the values of the last snapshot, not those now in memory. A snapshot is taken here only
// when there is none yet.
int32_t undo_store_snapshot(int32_t record)
{
    if (journal().enable == 0 || gBlocks.total == 0) return 0;
    if (gBlocks.snapshot.empty()) undo_snapshot_blocks();
    UndoDbSelected selected;
    const int32_t s = slotOf(record, 8, true);
    if (s == 0) return kv::fail(1);
    const int32_t words = (gBlocks.total + 3) / 4;
    std::vector<int32_t> buffer(static_cast<size_t>(words));
    std::memcpy(buffer.data(), gBlocks.snapshot.data(), size_t(words) * 4);
    if (m_a4pdn(s, 1, words, buffer.data()) != 0) return kv::fail(1);
    return 0;
}

// Exchanges live memory with the stored values, so running it again on the same record brings the
// former state back.
void undo_swap_state_blocks(int32_t record)
{
    if (journal().enable == 0 || gBlocks.total == 0 || record == 0) return;
    UndoDbSelected selected;
    const int32_t s = slotOf(record, 8, false);
    if (s == 0) return;
    const std::vector<int32_t> saved = readAll(s);
    if (gBlocks.snapshot.empty()) gBlocks.snapshot.assign(size_t(gBlocks.total + 3) / 4 * 4, 0);
    const size_t savedBytes = saved.size() * 4;
    const auto* from = reinterpret_cast<const uint8_t*>(saved.data());
    size_t at = 0;
    for (size_t i = 0; i < gBlocks.address.size(); ++i) {
        const size_t n = size_t(gBlocks.bytes[i]);
        // The live value must be saved before the next copy overwrites it, as it goes into the
        // record afterwards.
        std::memcpy(gBlocks.snapshot.data() + at, gBlocks.address[i], n);
        // A short record (never expected) leaves the rest of the blocks as they are.
        if (at + n <= savedBytes) std::memcpy(gBlocks.address[i], from + at, n);
        at += n;
    }
    if (!saved.empty()) {
        // The record is written back in its own size, even when that differs from the snapshot's.
        std::vector<int32_t> back(saved.size());
        std::memcpy(back.data(), gBlocks.snapshot.data(), std::min(savedBytes, gBlocks.snapshot.size()));
        m_a4pdn(s, 1, int32_t(back.size()), back.data());
    }
}

// Frees the slot records before the step, because the step holds their ids. Release functions are
// not called here; that takes undo_run_restore_callbacks with mode 3 beforehand.
void undo_free_step_record(int32_t record)
{
    if (journal().enable == 0 || record == 0) return;
    UndoDbSelected selected;
    for (int32_t slot = 4; slot <= 8; ++slot) {
        if (const int32_t s = m_a4gd(record, slot)) m_a4finf(s);
    }
    m_a4finf(record);
}

}  // extern "C"
