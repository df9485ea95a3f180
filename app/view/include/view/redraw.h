// Redraw by element: elements whose geometry or attributes changed are
// taken off the screen, rebuilt in every window that shows them, their
// display records rewritten, drawn and presented.
#pragma once
#include <cstdint>

#include "hlwaz/export.h"

extern "C" {

// Over element records: aordd (removed first, only elements that keep a
// record are rebuilt), aorddB (removed first), aorddC (drawn over the
// picture), aorddw (one window: 0, or the status of the last failing
// build, as aordk0 gives it).
KV_EXPORT void aordd(const int32_t* elements, int32_t n);
KV_EXPORT void aorddB(const int32_t* elements, int32_t n);
KV_EXPORT void aorddC(const int32_t* elements, int32_t n);
KV_EXPORT int32_t aorddw(int32_t w, const int32_t* elements, int32_t n);
// Over element ids (the figure each represents under the first open
// window's selection keys): failures reported in failedOwners (*nFailed).
KV_EXPORT int32_t aordk(const int32_t* ids, int32_t n, int32_t* failedOwners, int32_t* nFailed);
KV_EXPORT void aordkWrap(const int32_t* ids, int32_t n);
KV_EXPORT void aordkw(int32_t w, const int32_t* ids, int32_t n);
// Rebuilds n elements (keys: their parents' display keys; keyElems: word
// 10 of their records; elems: the elements, also their list numbers;
// lists: the parents' list numbers) in window w (0 every window). mode 0
// keeps an existing record's 0x80 mark. failedOwners may be null. 0; 11
// the attribute stack cannot be saved; s x 1000 + 30 a record write; 9999
// GL memory; else the last failing build's status.
KV_EXPORT int32_t aordk0(int32_t w, int32_t mode, const int32_t* keys, const int32_t* keyElems,
                         const int32_t* elems, const int32_t* lists, int32_t n, int32_t* failedOwners,
                         int32_t* nFailed);

}

extern "C" {
// The redisplay of a record after a curve-tolerance change: the display
// keys its entry holds in the windows given (n of them) redrawn with aordd.
// Always 0.
KV_EXPORT int32_t aoRedisplayRecord(int32_t record, const int32_t* windows, int32_t n);
}

namespace kvview {
// While one lives, the redraws over element records (aordd, aorddB,
// aorddC, aorddw) work out the keys of a list once for calls over the same
// list, as a replay that changes no database record redraws the same
// figures window by window. Opened where nothing between those calls
// changes a figure's records.
class SameRecordsScope {
public:
    SameRecordsScope();
    ~SameRecordsScope();
    SameRecordsScope(const SameRecordsScope&) = delete;
    SameRecordsScope& operator=(const SameRecordsScope&) = delete;
};

// The lists a change replaced, kept for its undo. A redraw inside an open
// undo operation sets each figure's list aside with its display record
// before compiling the figure again; while a ShelfRestoreScope lives (a
// replay of a display journal), the undo's redraw of the record that
// operation wrote puts both back instead of compiling, provided no list has
// been compiled anywhere since, so that nothing a list is built from (the
// windows' options, views, attributes) can have changed. The lists it
// replaces go on the shelf in their turn for the redo of that record, and
// so on back and forth. What is left on the shelf is deleted when a replay
// ends, or when a redraw of another operation or after other compiles
// begins to fill it.
class ShelfRestoreScope {
public:
    explicit ShelfRestoreScope(bool undo);
    ~ShelfRestoreScope();
    ShelfRestoreScope(const ShelfRestoreScope&) = delete;
    ShelfRestoreScope& operator=(const ShelfRestoreScope&) = delete;

private:
    int32_t outer_ = 0;
};
// The lists on the shelf (for tests).
int32_t shelvedLists();
}  // namespace kvview
