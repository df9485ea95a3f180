// The change notice B0CE0 and its entries.
//
// Invariants
//  - Nothing is changed before validation and the before-hooks have passed;
//    a refusal or a veto leaves records, windows and the interpreter as
//    they were.
//  - Every relation-follow flag the notice touches (tables 1-6 of relations
//    5, 8, 14, 18, 24 and 47) holds its entry value again when the notice
//    returns, on every path.
//  - The pending command, the program stack and the command value are put
//    back before the notice returns; an action level is left only when the
//    notice opened it.
//  - The work lists are sorted, unique and never exceed their capacity.
#include "edit/edithooks.h"
#include "edit/notice.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "cmdlang/levels.h"
#include "cmdlang/programstack.h"
#include "db/coordsys.h"
#include "db/copyqueue.h"
#include "db/relations.h"
#include "edit/redraw.h"
#include "edit/register.h"
#include "edit/services.h"
#include "edit/typework.h"
#include "editstate.h"
#include "forms/messages.h"
#include "hlwa4/record.h"
#include "hlwad/takes.h"
#include "hlwaz/diag.h"
#include "hlwad/worklevel.h"
#include "layers/deletes.h"
#include "hlwaz/status.h"
#include "kvsys/debugout.h"
#include "notice_internal.h"
#include "shell/hooks.h"
#include "shell/progress.h"
#include "shell/script.h"
#include "view/removal.h"

namespace kv::edit {

namespace {

// Carries one change of figures through validation, before-hooks, behaviour programs, type work,
// display update and after-hooks. B0CE0 packs its arguments into a Notice and runNotice drives the
// steps; the b0ce entries fix type and sub-type, and the B0CEE entries first turn element numbers
// into keys. The Notice carries the key lists that displayUpdate reads, kept sorted by
// b0KeySetAdd. Relation flags, the pushed program and the command put aside are shared with the
// surroundings, so runNotice saves them before the work and puts them back before it returns.
int32_t gListCapacity = kNoticeListCapacity;
// While this is null, messages go to azmShowError; a test that sets it receives them instead.
void (*gSink)(const char*, int32_t, int32_t) = nullptr;

// Saving and restoring both walk this list. A relation whose flags a notice starts to change must
// be added here, or its old values are lost.
constexpr std::array<int32_t, 6> kWatchedRelations = {5, 8, 14, 18, 24, 47};

// The flags a notice touches, saved on entry and put back on every path.
class FlagGuard {
public:
    FlagGuard()
    {
        for (size_t r = 0; r < kWatchedRelations.size(); ++r)
            for (int32_t t = 1; t <= 6; ++t) b4RelFlagGet(t, kWatchedRelations[r], &saved_[r][t - 1]);
    }
    // Covers the returns that do not restore by hand. Running after an explicit restoreAll does no
    // harm, as the same saved values are written again.
    ~FlagGuard() { restoreAll(); }
    // The table must be 1 to 6, as it is used as an index less one. A relation outside the list
    // reads as 0.
    int32_t saved(int32_t table, int32_t relation) const
    {
        for (size_t r = 0; r < kWatchedRelations.size(); ++r)
            if (kWatchedRelations[r] == relation) return saved_[r][table - 1];
        return 0;
    }
    void restore(int32_t table, int32_t relation) { b4RelFlagSet(table, relation, saved(table, relation)); }
    void restoreAll()
    {
        for (size_t r = 0; r < kWatchedRelations.size(); ++r)
            for (int32_t t = 1; t <= 6; ++t) b4RelFlagSet(t, kWatchedRelations[r], saved_[r][t - 1]);
    }
    FlagGuard(const FlagGuard&) = delete;
    FlagGuard& operator=(const FlagGuard&) = delete;

private:
    int32_t saved_[kWatchedRelations.size()][6] = {};
};

// The collecting flags of the frame: tables 5 and 6 of relation 24, table 6
// of relations 5 and 14, table 2 of relation 18.
void setCollectFlags(int32_t value)
{
    b4RelFlagSet(6, 5, value);
    b4RelFlagSet(6, 14, value);
    b4RelFlagSet(5, 24, value);
    b4RelFlagSet(6, 24, value);
    b4RelFlagSet(2, 18, value);
}

// Puts back the values found on entry rather than 0, since the flags may already have been on when
// the notice began. The pairs must match those in setCollectFlags.
void restoreCollectFlags(const FlagGuard& g)
{
    for (auto [t, r] : {std::pair{6, 5}, {6, 14}, {5, 24}, {6, 24}, {2, 18}}) b4RelFlagSet(t, r, g.saved(t, r));
}

// undisplayCollected works from whatever table 6 of relation 5 holds, so a list left behind could
// reach the display step of a later notice.
void releaseHandles()
{
    for (int32_t r : {5, 14, 24}) {
        b4RelHandleFree(5, r);
        b4RelHandleFree(6, r);
    }
}

// Hands figure records whose display goes to the point input, the model
// display and the sheets.
void undisplay(const int32_t* figures, int32_t n)
{
    if (n <= 0) return;
    const kv::edit::EditDisplayHooks& s = kv::edit::editDisplayHooks();
    s.aqRefElemsDeleted(figures, n);
    aoDelDispRecs(figures, n);
    cwsprmDropKer(figures, n);
}

// The figure records the database layer collected for relation 5 while
// deleting, copying or moving, in slices.
void undisplayCollected()
{
    int32_t list = 0;
    b4RelHandleGet(6, 5, &list);
    if (list > 0) {
        // Positions in the collected list count from 1. With 2500 words and a capacity of 1000,
        // the slices start at 1, 1001 and 2001 and take 1000, 1000 and 500 words.
        const int32_t words = m_a4gdsz(list);
        std::vector<int32_t> slice;
        for (int32_t at = 1; at <= words; at += listCapacity()) {
            const int32_t n = std::min(listCapacity(), words - at + 1);
            slice.assign(static_cast<size_t>(n), 0);
            int32_t got = 0;
            m_a4gdn(list, at, n, slice.data(), &got);
            // Only the words actually delivered are passed on; the rest of the slice is still
            // zero.
            undisplay(slice.data(), got);
        }
    }
    // Freed even when the list was empty, so that the same records are not taken off the display a
    // second time.
    b4RelHandleFree(6, 5);
    b4RelHandleFree(6, 14);
}

// Step 4: the display update; 0 or the display failure's code c.
int32_t displayUpdate(Notice& n, const FlagGuard& flags)
{
    // The collecting flags go back to their entry values while the collected list is read and
    // freed, so that taking records off the display does not collect into it. They are on again
    // for the redraw and creation that follow.
    restoreCollectFlags(flags);
    undisplay(n.undisplay.keys, n.undisplay.count);
    undisplayCollected();
    setCollectFlags(1);
    int32_t failure = 0;
    const kv::edit::EditDisplayHooks& s = kv::edit::editDisplayHooks();
    if (n.redraw.count > 0) {
        s.aqRefElemsChanged(n.redraw.keys, n.redraw.count);
        // The caller's list is handed to a step only while its count is 0. Once the redraw has put
        // something in it, the creation step sees a non-zero count and uses its own counter, so
        // the first entries are not overwritten.
        const bool collecting = n.collect == 1 && n.collectCount && *n.collectCount == 0;
        int32_t scratchCount = 0;
        const int32_t r = s.aordk(n.redraw.keys, n.redraw.count, collecting ? n.collectList : nullptr,
                                  collecting ? n.collectCount : &scratchCount);
        if (r != 0) failure = r;
    }
    if (n.created.count > 0) {
        const bool collecting = n.collect == 1 && n.collectCount && *n.collectCount == 0;
        int32_t failedCount = 0;
        const int32_t r = b0hcre(collecting ? 1 : 0, n.created.keys, n.created.count,
                                 collecting ? n.collectList : nullptr, collecting ? n.collectCount : &failedCount);
        // The creation runs even after a failed redraw, but the first failure is the one that is
        // returned.
        if (r != 0 && failure == 0) failure = r;
    }
    return failure;
}

// The progress window of a notice with two or more keys.
class Progress {
public:
    // With 4 keys the window is opened with 1 and 13, and the two advances of runNotice step it to
    // 5 and then 9. With fewer than two keys only the counter moves and no window is opened.
    explicit Progress(int32_t count) : open_(count >= 2)
    {
        if (open_) b1ProgressBegin("図形の処理中です...", -1, 1, count * 3 + 1, 0);
    }
    // Closing in the destructor also covers the error return inside the block of runNotice.
    ~Progress()
    {
        if (open_) b1ProgressEnd();
    }
    void advance(int32_t by)
    {
        position_ += by;
        if (open_) b1ProgressStep(position_);
    }
    Progress(const Progress&) = delete;
    Progress& operator=(const Progress&) = delete;

private:
    bool open_;
    int32_t position_ = 1;
};

// Validation and before-hooks: 0 go on, -1 vetoed (result 0), 2 refused.
int32_t validate(const Notice& n)
{
    // Decided before buffers, flags or the program stack are touched, so a refusal or a veto has
    // nothing to undo.
    switch (n.type) {
    case 1: return 0;
    case 2:
        if (n.subType == 1) {
            // The delete hook is asked only for sub-type 1, and only while its switch is on; the
            // other deletions go ahead without it.
            if (b0DeleteHookSwitch() != 0 && hook_Mono_Delete_Before(n.keys, n.count) != 0) return -1;
            return 0;
        }
        if (n.subType == 2) {
            // Cleared early, so that the caller finds 0 and not an old value if a later step
            // fails.
            if (n.journal) *n.journal = 0;
            return 0;
        }
        return n.subType == 3 || n.subType == 99 ? 0 : 2;
    case 3: return n.subType >= 1 && n.subType <= 4 ? 0 : 2;
    case 4:
        // The range is checked first, so the move hook is not called with an operation outside 1
        // to 4.
        if (n.subType < 1 || n.subType > 4) return 2;
        return hook_Mono_Move_Before(n.keys, n.count, n.subType, n.transform) != 0 ? -1 : 0;
    case 5:
    case 6: return n.subType == 1 || n.subType == 2 ? 0 : 2;
    default: return 2;
    }
}

// The keys are taken from the current work level, so a WorkLevel must be open and the list must
// not be used after it closes.
int32_t takeList(KeyList& list, int32_t capacity)
{
    list.capacity = capacity;
    list.count = 0;
    return m_adgwbi(capacity, &list.keys);
}

int32_t runNotice(Notice& n)
{
    // Cleared before the first possible refusal, so the caller's count reads 0 even when nothing
    // is done. displayUpdate also relies on this 0 to start collecting.
    if (n.collectCount) *n.collectCount = 0;
    // A count of 0 may come with null keys; only a positive count needs an array.
    if (n.count < 0 || (n.count > 0 && !n.keys)) {
        report("B0CE0", 10048, 2);
        return fail(2);
    }
    const int32_t v = validate(n);
    // To the caller a veto looks like success: the result is 0, with no message and no
    // after-hooks.
    if (v == -1) return 0;
    if (v == 2) {
        report("B0CE0", 10048, 2);
        return fail(2);
    }

    n.system = a7CurrentCoordSystem();
    WorkLevel level("B0CE0");
    int32_t* groups = nullptr;
    int32_t* parents = nullptr;
    // At least one word is requested, so a notice without keys does not ask for an empty buffer.
    const int32_t words = std::max(1, n.count);
    if (m_adgwbi(words, &groups) != 0 || m_adgwbi(words, &parents) != 0 || takeList(n.created, listCapacity()) != 0 ||
        takeList(n.redraw, listCapacity()) != 0 || takeList(n.undisplay, listCapacity()) != 0 ||
        m_adgwbi(listCapacity(), &n.scratch) != 0) {
        report("B0CE0", 12801, 10);
        return fail(10);
    }
    // A sorted copy, because isKey searches by halves while the caller's array must keep its
    // order.
    n.sortedKeys.assign(n.keys, n.keys + n.count);
    std::sort(n.sortedKeys.begin(), n.sortedKeys.end());

    a5CopySetDbs(0, 0);
    // The guard must be built before the flags are switched on; otherwise it would save the 1s as
    // the entry values.
    FlagGuard flags;
    setCollectFlags(1);

    // The behaviour programs run under "B0CEN2"; a command pending for an
    // outer loop is put aside until the notice ends.
    const int32_t asideStatus = acSaveCommand();
    auto& st = state();
    int32_t pushStatus = 0;
    // The index is kept in the edit state. A failed lookup sets it back to 0, so the next notice
    // tries again.
    if (st.cen2Index == 0 && findProgram("B0CEN2", &st.cen2Index) != 0) st.cen2Index = 0;
    if (st.cen2Index == 0) pushStatus = 10018;
    else if (pushProgram(st.cen2Index) != 0) pushStatus = 10023;
    // Undoes the setup in reverse: the program is pulled before the outer command returns. After a
    // failed push the argument is false, so that the outer program is not pulled by mistake, and
    // the command is restored only if saving it worked.
    auto endInterpreter = [&](bool pushed) {
        if (pushed && pullProgram() != 0) report("B0CE0", 10023, 1);
        if (asideStatus == 0) acRestoreCommand();
    };
    if (pushStatus != 0) {
        report("B0CE0", pushStatus, 0);
        releaseHandles();
        endInterpreter(false);
        return fail(23);
    }

    int32_t status = 0;
    {
        Progress progress(n.count);
        progress.advance(n.count);
        // A deletion runs its behaviour programs before the type work, while the figures are still
        // there. Sub-type 3 and the other types do their type work first, so the programs see the
        // finished change.
        const bool behaviourFirst = n.type == 2 && n.subType != 3;
        bool pendingEnd = false;
        auto behaviour = [&] {
            const int32_t b = behaviourWork(n);
            // Status 1 from behaviourWork is an early end and not an error: it becomes 0 with
            // pendingEnd set. A deletion then skips its type work.
            if (b == 1) pendingEnd = true;
            return b == 1 ? 0 : b;
        };
        if (behaviourFirst) {
            status = behaviour();
            if (status == 0 && !pendingEnd) status = typeWork(n);
        } else {
            status = typeWork(n);
            if (status == 0) status = behaviour();
        }
        progress.advance(n.count);

        if (status != 0) {
            // The one error path: report, update what the lists hold, put
            // everything back, no after-hooks.
            report("B0CE0", n.message ? n.message : 10019, n.message ? n.messageValue : status);
            if (n.levelOpen) acLeaveLevel();
            // The result is not looked at, because the status already reported is the one the
            // caller must get.
            displayUpdate(n, flags);
            releaseHandles();
            flags.restoreAll();
            endInterpreter(true);
            return fail(status);
        }
        if (pendingEnd && n.type == 2) {
            // Callers rely on the interrupted deletion deleting nothing;
            // the keys go to the diagnostic channel.
            m_aziout("B0CE0 kept", n.keys, n.count);
        }
        if (!pendingEnd) {
            if (const int32_t c = displayUpdate(n, flags); c != 0) {
                // Packs the display code into the result: code 3 gives 304.
                status = c * 100 + 4;
                report("B0CE0", 10096, status);
            }
        }
        releaseHandles();
        // Done by hand because the guard's destructor would run only after the after-hooks, which
        // must find the flags as they were on entry.
        flags.restoreAll();
        endInterpreter(true);
    }
    if (status != 0) return fail(status);
    // Reached only without an error, after the progress window has closed and the interpreter
    // state is back.
    if (n.type == 3) hook_Mono_Copy_After(n.keys, n.count, n.subType, n.transform, n.originals);
    if (n.type == 4) hook_Mono_Move_After(n.keys, n.count, n.subType, n.transform);
    return 0;
}

// For entries that need no journal and no transform: the journal value is dropped. Collecting is
// switched on by a non-null list, and without a counter a local one is used.
int32_t notice(int32_t type, int32_t subType, const int32_t* keys, int32_t count, int32_t* collectList = nullptr,
               int32_t* collectCount = nullptr)
{
    int32_t journal = 0, scratchCount = 0;
    return B0CE0(type, subType, const_cast<int32_t*>(keys), count, &journal, nullptr, nullptr, collectList ? 1 : 0,
                 collectList, collectCount ? collectCount : &scratchCount);
}

// Element numbers turned into keys in a work buffer of the entry's level.
template <class F>
int32_t byNumbers(const char* name, const int32_t* numbers, int32_t count, F call)
{
    // The keys last only as long as this level, so the call must be finished with them when it
    // returns.
    WorkLevel level(name);
    int32_t* keys = nullptr;
    if (count < 0 || m_adgwbi(std::max(1, count), &keys) != 0) return fail(10);
    // A number of 0 or less becomes key 0 instead of being left out, so each key keeps the
    // position of its number.
    for (int32_t i = 0; i < count; ++i) keys[i] = numbers[i] > 0 ? m_a4gokk(numbers[i]) : 0;
    return call(keys);
}

}  // namespace

// Searches by halves, so it is right only while the list is filled through b0KeySetAdd, which
// keeps it sorted.
bool KeyList::contains(int32_t key) const { return std::binary_search(keys, keys + count, key); }

bool Notice::isKey(int32_t id) const { return std::binary_search(sortedKeys.begin(), sortedKeys.end(), id); }

// A full list becomes status 9 with message 10042, and azerr returns to its earlier value. Keys
// placed before the list filled up stay in it.
bool Notice::add(KeyList& list, const int32_t* ids, int32_t n)
{
    const int32_t saved = azerr;
    if (b0KeySetAdd(list.keys, list.capacity, &list.count, ids, n) == 0) return true;
    azerr = saved;
    failWith(9, 10042);
    return false;
}

// Only the first failure sets the message, so later ones do not hide the cause. The status handed
// in is returned in either case.
int32_t Notice::failWith(int32_t status, int32_t number)
{
    if (message == 0) {
        message = number;
        messageValue = status;
    }
    return status;
}

int32_t listCapacity() { return gListCapacity; }
// A value of 0 or less brings back the normal capacity.
void setListCapacityForTest(int32_t capacity) { gListCapacity = capacity > 0 ? capacity : kNoticeListCapacity; }

void report(const char* routine, int32_t number, int32_t value)
{
    // A script sees the notice's refusals as it sees the shell's messages.
    if (b1Trace())
        kvsys::debugOutput(std::string("message ") + routine + " " + std::to_string(number) + " " +
                           std::to_string(value) + "\n");
    if (gSink) gSink(routine, number, value);
    else azmShowError(routine, number, value);
}

void setMessageSinkForTest(void (*sink)(const char*, int32_t, int32_t)) { gSink = sink; }

}  // namespace kv::edit

extern "C" {

// The set must arrive sorted and without duplicates, and stays so. New keys may come in any order
// and may repeat or already be held.
int32_t b0KeySetAdd(int32_t* set, int32_t capacity, int32_t* count, const int32_t* keys, int32_t n)
{
    // Many keys at once (a split's pieces, the figures of a move): merged in
    // one pass from the end, as one by one leaves them; each insertion moved
    // the set's tail, a set of thousands moved for every key.
    if (n > 8) {
        // Kept per thread, so that its memory is reused from call to call.
        static thread_local std::vector<int32_t> fresh;
        fresh.assign(keys, keys + n);
        std::sort(fresh.begin(), fresh.end());
        fresh.erase(std::unique(fresh.begin(), fresh.end()), fresh.end());
        int32_t* const held = set + *count;
        // Keys already held are removed first, so m is the exact growth of the set and can be
        // compared with the free room.
        std::erase_if(fresh, [&](int32_t k) { return std::binary_search(set, held, k); });
        const auto m = static_cast<int32_t>(fresh.size());
        // A set that cannot take them all fills one by one, as it did, to the
        // key that does not fit.
        if (m <= capacity - *count) {
            // Fills from the new end downwards, so no held key is overwritten before it has moved.
            // With 2, 5, 9 held and 4, 7 fresh, 9 goes to index 4, 7 to 3, 5 to 2 and 4 to 1. Once
            // the fresh keys run out, the remaining held keys are already in place.
            int32_t i = *count - 1, j = m - 1, k = *count + m - 1;
            while (j >= 0) {
                const int32_t next = fresh[static_cast<size_t>(j)];
                if (i >= 0 && set[i] > next) {
                    set[k--] = set[i--];
                } else {
                    set[k--] = next;
                    --j;
                }
            }
            *count += m;
            return 0;
        }
    }
    for (int32_t i = 0; i < n; ++i) {
        int32_t* end = set + *count;
        int32_t* at = std::lower_bound(set, end, keys[i]);
        // Tested before the room, so a key that is already held is accepted even by a full set.
        if (at != end && *at == keys[i]) continue;
        if (*count >= capacity) return kv::fail(1);
        std::memmove(at + 1, at, static_cast<size_t>(end - at) * sizeof(int32_t));
        *at = keys[i];
        ++*count;
    }
    return 0;
}

// The Notice keeps the caller's pointers and not copies, so the arrays must stay valid for the
// whole call.
int32_t B0CE0(int32_t type, int32_t subType, int32_t* keys, int32_t count, int32_t* journal, const double* transform,
              const int32_t* originals, int32_t collect, int32_t* collectList, int32_t* collectCount)
{
    kv::edit::Notice n;
    n.type = type;
    n.subType = subType;
    n.keys = keys;
    n.count = count;
    n.journal = journal;
    n.transform = transform;
    n.originals = originals;
    n.collect = collect;
    n.collectList = collectList;
    n.collectCount = collectCount;
    return kv::edit::runNotice(n);
}

int32_t b0ceCreated(const int32_t* keys, int32_t count) { return kv::edit::notice(1, 0, keys, count); }
int32_t b0ceCreatedCollect(const int32_t* keys, int32_t count, int32_t* list, int32_t* n)
{
    return kv::edit::notice(1, 0, keys, count, list, n);
}
int32_t b0ceDeleted(const int32_t* keys, int32_t count) { return kv::edit::notice(2, 1, keys, count); }
int32_t b0ceDeletedL(const int32_t* keys, int32_t count, int32_t* journal)
{
    int32_t scratch = 0;
    return B0CE0(2, 2, const_cast<int32_t*>(keys), count, journal, nullptr, nullptr, 0, nullptr, &scratch);
}
// The journal goes in by value; anything the notice writes to it is lost on return.
int32_t b0ceDeletedR(const int32_t* keys, int32_t count, int32_t journal)
{
    int32_t scratch = 0;
    return B0CE0(2, 3, const_cast<int32_t*>(keys), count, &journal, nullptr, nullptr, 0, nullptr, &scratch);
}
int32_t b0ceDeletedB(const int32_t* keys, int32_t count) { return kv::edit::notice(2, 99, keys, count); }
// The copies take the place of the keys, and the originals travel in their own argument.
int32_t b0ceCopied(const int32_t* originals, int32_t count, int32_t operation, const double* transform, int32_t* copies)
{
    int32_t journal = 0, scratch = 0;
    return B0CE0(3, operation, copies, count, &journal, transform, originals, 0, nullptr, &scratch);
}
int32_t b0ceMoved(const int32_t* keys, int32_t count, int32_t operation, const double* transform)
{
    int32_t journal = 0, scratch = 0;
    return B0CE0(4, operation, const_cast<int32_t*>(keys), count, &journal, transform, nullptr, 0, nullptr, &scratch);
}
int32_t b0ceRelinkS(const int32_t* keys, int32_t count) { return kv::edit::notice(5, 1, keys, count); }
int32_t b0ceRelinkD(const int32_t* keys, int32_t count) { return kv::edit::notice(5, 2, keys, count); }
int32_t b0ceModified1(const int32_t* keys, int32_t count) { return kv::edit::notice(6, 1, keys, count); }
int32_t b0ceModified(const int32_t* keys, int32_t count) { return kv::edit::notice(6, 2, keys, count); }
int32_t b0ceModifiedCollect(const int32_t* keys, int32_t count, int32_t* list, int32_t* n)
{
    return kv::edit::notice(6, 2, keys, count, list, n);
}

int32_t B0CEE1(const int32_t* numbers, int32_t count)
{
    return kv::edit::byNumbers("B0CEE1", numbers, count, [&](int32_t* k) { return b0ceCreated(k, count); });
}
int32_t B0CEE2(const int32_t* numbers, int32_t count)
{
    return kv::edit::byNumbers("B0CEE2", numbers, count, [&](int32_t* k) { return b0ceDeleted(k, count); });
}
int32_t B0CEE2L(const int32_t* numbers, int32_t count, int32_t* journal)
{
    return kv::edit::byNumbers("B0CEE2L", numbers, count, [&](int32_t* k) { return b0ceDeletedL(k, count, journal); });
}
int32_t B0CEE2R(const int32_t* numbers, int32_t count, int32_t journal)
{
    return kv::edit::byNumbers("B0CEE2R", numbers, count, [&](int32_t* k) { return b0ceDeletedR(k, count, journal); });
}
int32_t B0CEE2B(const int32_t* numbers, int32_t count)
{
    return kv::edit::byNumbers("B0CEE2B", numbers, count, [&](int32_t* k) { return b0ceDeletedB(k, count); });
}
int32_t B0CEE2D(const int32_t* numbers, int32_t count, int32_t journal)
{
    // Goes to b0ceDeleteFinal, unlike the other deletion entries, which end in B0CE0.
    return kv::edit::byNumbers("B0CEE2D", numbers, count,
                               [&](int32_t* k) { return b0ceDeleteFinal(k, count, journal); });
}
int32_t B0CEE3(const int32_t* numbers, int32_t count, int32_t operation, const double* transform, int32_t* copies)
{
    // Opens its own level because it needs two buffers, one for the originals and one for the
    // copies, where byNumbers provides only one.
    kv::WorkLevel level("B0CEE3");
    int32_t* keys = nullptr;
    int32_t* made = nullptr;
    if (count < 0 || m_adgwbi(std::max(1, count), &keys) != 0 || m_adgwbi(std::max(1, count), &made) != 0)
        return kv::fail(10);
    for (int32_t i = 0; i < count; ++i) keys[i] = numbers[i] > 0 ? m_a4gokk(numbers[i]) : 0;
    const int32_t r = b0ceCopied(keys, count, operation, transform, made);
    if (r != 0) return r;
    // Reached only on success, so after a failure the caller's array is untouched. Each copy is
    // handed back as its first figure and not as its key.
    for (int32_t i = 0; i < count; ++i) copies[i] = kv::edit::firstFigure(made[i]);
    return 0;
}
int32_t B0CEE4(const int32_t* numbers, int32_t count, int32_t operation, const double* transform)
{
    return kv::edit::byNumbers("B0CEE4", numbers, count,
                               [&](int32_t* k) { return b0ceMoved(k, count, operation, transform); });
}
int32_t B0CEE5D(const int32_t* numbers, int32_t count)
{
    return kv::edit::byNumbers("B0CEE5D", numbers, count, [&](int32_t* k) { return b0ceRelinkD(k, count); });
}
int32_t B0CEE5S(const int32_t* numbers, int32_t count)
{
    return kv::edit::byNumbers("B0CEE5S", numbers, count, [&](int32_t* k) { return b0ceRelinkS(k, count); });
}
int32_t B0CEE6(const int32_t* numbers, int32_t count)
{
    return kv::edit::byNumbers("B0CEE6", numbers, count, [&](int32_t* k) { return b0ceModified1(k, count); });
}
int32_t B0CEE62(const int32_t* numbers, int32_t count)
{
    return kv::edit::byNumbers("B0CEE62", numbers, count, [&](int32_t* k) { return b0ceModified(k, count); });
}

}  // extern "C"
