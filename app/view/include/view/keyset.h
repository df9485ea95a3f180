// Per-window element indexes and display sets in process-wide key-set storage.
//
// A key set is a keyed list of the kernel (hlwa4/keylist.h) whose control
// block is a 64-word block of KeySetTable and whose nodes are chains of
// 16-word cells of KeySetCellPool. Both arrays are reserved once (address
// space) and committed 4,096 bytes at a time; they are never freed.
//
// KeySetNo is the 1-based word position of a set's control block (1, 65,
// 129, ...); 0 = none. alkput alone takes KeySetNo - 1.
//
// Invariants
//  - Control-block words 61-64 are never written by the kernel (the sets are
//    made with a 60-word block); 62-64 hold the reference count, the owner
//    window and the element key of a display set.
//  - Every write to a set bumps its listing generation, so a listing cursor
//    taken before the write restarts from the last key it delivered.
//  - At most one set is in bulk-append mode at a time.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "hlwaz/export.h"

extern "C" {

typedef int32_t KeySetNo;

// Storage limits: the cell and key-set counts the arrays are reserved for.
// Settable until the first reservation (the start-up doubles them on a large
// machine); later calls are ignored. 1 when too late, else 0.
KV_EXPORT int32_t aoKeySetLimits(int32_t cells, int32_t sets);
KV_EXPORT void aoKeySetLimitsGet(int32_t* cells, int32_t* sets);
// Reserves both arrays now (the start-up does this before any drawing opens;
// a refused reservation is a fatal stop).
KV_EXPORT void aoKeySetReserve(void);

// A free control block (zero-filled). 0; 1 (azerr 1) when the table is full.
KV_EXPORT int32_t alkga(KeySetNo* out);
// Gives a set's control block back after its records were deleted.
KV_EXPORT void alkfree(KeySetNo ks);
// Puts record under key in the set at 0-based word position ks0. Modes "TO",
// "INTO", "OVER"; a mode starting with 'c' rewrites the record the last get
// found. 0, else the kernel's code (8 key exists, 6 no cell) in azerr.
KV_EXPORT int32_t alkput(int32_t ks0, int32_t key, const int32_t* record, const char* mode);

// Set kinds: 1 window element index (5-word entries, 40-word nodes), 2
// element display set (11-word records, 66-word nodes). 0, else azerr.
KV_EXPORT int32_t aoIdxCreate(KeySetNo ks, int32_t kind);
// Deletes every record of a set and gives its block back; a held set is
// released only when its hold ends.
KV_EXPORT void aoIdxRelease(KeySetNo ks);
// Holds one set while its display lists are built (a second hold while one
// is held is ignored); the end of the hold gives back a release asked for
// meanwhile.
KV_EXPORT void aoIdxHold(KeySetNo ks);
KV_EXPORT void aoIdxUnhold(KeySetNo ks);
KV_EXPORT int32_t aoIdxDelete(KeySetNo ks, int32_t key);

// Bulk-append switch: puts append in key order without a search.
KV_EXPORT void aoIdxBulkBegin(KeySetNo ks);
KV_EXPORT void aoIdxBulkEnd(KeySetNo ks);
KV_EXPORT int32_t aoIdxBulkTest(KeySetNo ks);

// Per-window tables (windows 1-100; 104 slots).
KV_EXPORT KeySetNo aoIdxWinSet(int32_t w);
KV_EXPORT void aoIdxWinSetPut(int32_t w, KeySetNo ks);
KV_EXPORT int32_t aoIdxWinSize(int32_t w);
KV_EXPORT void aoIdxWinSizePut(int32_t w, int32_t size);
// The window's number of entries (size / 5).
KV_EXPORT int32_t aoIdxEntryCount(int32_t w);

// Display-set words kept in the control block.
KV_EXPORT void aoIdxCount(KeySetNo ks, int32_t* out);
KV_EXPORT void aoIdxCountPut(KeySetNo ks, int32_t count);
KV_EXPORT int32_t aoIdxOwner(KeySetNo ks);
KV_EXPORT void aoIdxOwnerPut(KeySetNo ks, int32_t owner);
KV_EXPORT int32_t aoIdxElemKey(KeySetNo ks);
KV_EXPORT void aoIdxElemKeyPut(KeySetNo ks, int32_t key);

KV_EXPORT void aoIdxLookup(int32_t w, int32_t key, int32_t rec[5], int32_t* found);
KV_EXPORT void aoIdxLookupAny(int32_t any, int32_t w, int32_t key, int32_t rec[5], int32_t* found);
KV_EXPORT int32_t aoIdxHiddenMark(KeySetNo ks, int32_t key, int32_t* hidden);
KV_EXPORT int32_t aoIdxGet(KeySetNo ks, int32_t key, int32_t rec[11]);
KV_EXPORT int32_t aoIdxPutOver(KeySetNo ks, int32_t* recs, int32_t n);
KV_EXPORT int32_t aoIdxSetWord(KeySetNo ks, int32_t key, int32_t word, int32_t value);
KV_EXPORT void aoIdxNext(KeySetNo ks, int32_t* n);
KV_EXPORT void aoIdxReadBatch(KeySetNo ks, int32_t* dst, int32_t max, int32_t* count, int32_t* cursor);

// Listings with a resumable cursor in words (0 = start; 0 again at the end).
// filter 0 every entry; else pseudo keys -100..1 skipped and 2 the rest, 3
// flags 0x2, 4 flags 0x3, 6 named-set records.
KV_EXPORT void alesst(int32_t nWords, int32_t filter, int32_t w, int32_t* dst, int32_t max, int32_t* count,
                      int32_t* cursor);
KV_EXPORT void alesstA(int32_t w, int32_t* dst, int32_t max, int32_t* count, int32_t* cursor);
KV_EXPORT void alesstB(int32_t w, int32_t* dst, int32_t max, int32_t* count, int32_t* cursor);
KV_EXPORT void alesstC(int32_t w, int32_t* dst, int32_t max, int32_t* count, int32_t* cursor);
KV_EXPORT void alkst2(KeySetNo ks, int32_t word, int32_t* dst, int32_t max, int32_t* count, int32_t* cursor);
KV_EXPORT void aoIdxListAll(KeySetNo ks, int32_t* dst, int32_t max, int32_t* count, int32_t* cursor);
// Reads whole leaf nodes from node cell *pos: *got words; *more = 1 with
// *pos at the node that did not fit in size words, else *pos = 0.
KV_EXPORT void aoIdxNodeRead(int32_t contCells, int32_t* pos, int32_t* dst, int32_t size, int32_t* got, int32_t* more);

// The reference point (3 doubles; z 0 for a 2D union) of the first screen-
// or scale-dependent union of a stream, as aoIdxPutList files it. 0; azerr
// 1 no union, 2 the stream is damaged.
KV_EXPORT int32_t aoUnionRefPoint(const double* s, int32_t nWords, double* point);
// The reference point of the first screen- or scale-dependent union (codes
// 49, 129; sets, code 35, are entered) of a stream of nWords 8-byte words,
// written OVER as record key of the display set of w's pseudo entry -6. 0;
// azerr 1 no union, 2 the stream is damaged, 3 w has no entry -6, 4 the put
// failed.
KV_EXPORT int32_t aoIdxPutList(int32_t w, int32_t key, const double* s, int32_t nWords);
// The union the last element display built for key (its 2D records when
// twoD, else its 3D ones; without a union there, the raw stream of rawWords)
// filed by aoIdxPutList; nothing for an element without one.
KV_EXPORT void aoIdxPutBuiltUnion(int32_t w, int32_t key, int32_t twoD, const double* built, const double* raw,
                                  int32_t rawWords);
// Named-set records (filter 6) of window w, or of every window (w 0: a key
// already listed is left out). *state 0 starts; out 1 more windows follow,
// 2 the current window has more, 0 done.
KV_EXPORT void alesstSets(int32_t w, int32_t* dst, int32_t max, int32_t* count, int32_t* state);
// alesstSets, keeping for w > 0 only the sets without a record through
// relation 7 or whose first such record owns one of the display keys of w's
// base figure group (-2); none when w has no such group.
KV_EXPORT void alesstSetsShown(int32_t w, int32_t* dst, int32_t max, int32_t* count, int32_t* state);

// The display's start flag (1 once the program has started).
KV_EXPORT void aoSetStartFlag(int32_t flag);
KV_EXPORT int32_t aoGetStartFlag(void);
// The element-index mode (2 while saved elements are registered again);
// the setter gives the previous mode.
KV_EXPORT int32_t aoSetElemIndexMode(int32_t mode);
KV_EXPORT int32_t aoGetElemIndexMode(void);
// The display value a window's saved contents carry.
KV_EXPORT void aoSetWinDisplayValue(int32_t w, int32_t value);
KV_EXPORT int32_t aoWinDisplayValue(int32_t w);

// Named-set test used by filter 6 (record type 10,000,000 or more); the
// start-up installs the database's; without it no key passes.
typedef int32_t (*AoNamedSetTest)(int32_t key);
KV_EXPORT void aoIdxSetNamedSetTest(AoNamedSetTest test);
}

namespace kvview {

// Typed key-set number: the one conversion to the 0-based form alkput takes.
struct KeySet {
    KeySetNo no = 0;
    int32_t wordPos() const { return no - 1; }
    static KeySet fromWordPos(int32_t ks0) { return KeySet{ks0 + 1}; }
};

// Empties the storage and all window tables and ends the reservations, so
// limits apply again (tests).
void keySetResetAll();
// Cells committed, never-used and free in the cell pool; blocks in use.
struct KeySetStats {
    int32_t cellsCommitted, cellsNeverUsed, cellsFree, setsCommitted;
};
KeySetStats keySetStats();
// The control block of a set (tests and the display's own readers).
int32_t* keySetBlock(KeySetNo ks);
// The cell pool's descriptor and array.
void keySetPool(int32_t** desc, int32_t** area);
// Commits 64 more pool cells; false at the limit or when refused.
bool keySetPoolGrow();
// Every record of a set, in key order, appended to out; false when the set
// is not one.
bool keySetRecords(KeySetNo ks, std::vector<int32_t>* out);
// The window whose index ks is, 0 when none.
int32_t keySetWindow(KeySetNo ks);
// aoIdxPutOver of one record whose view box in window w the caller has
// already projected (vb, the element box hook's answer): the box cache
// takes vb instead of projecting the record again.
int32_t idxPutOverKnown(KeySetNo ks, const int32_t rec[11], int32_t w, const float vb[6]);
// The records (11 words each, keys strictly ascending) put into the empty
// set ks at once, in full nodes, as n idxPutOverKnown (windows[i] and 6
// boxes words a record; a window of 0 has no box known) would put them:
// 0; 1 (nothing written) when the set is not empty or not in the plain
// form, a key is not above the one before, or the pool cannot hold them.
int32_t idxFillNew(KeySetNo ks, const int32_t* recs, int32_t n, const int32_t* windows, const float* boxes);
// n idxDeleteTaking of keys strictly ascending at once (the set rewritten
// whole when they are at least a quarter of what it holds): 0 with
// taken[i] 1 and recs[11 i..] the record of each key the set held (0 for
// a key it did not hold); 1 (the set as it was, taken all 0) when the keys
// are out of order or the pool cannot hold what is left.
int32_t idxDeleteMany(KeySetNo ks, const int32_t* keys, int32_t n, int32_t* recs, uint8_t* taken);
// The records (11 words each, keys strictly ascending) put into ks at once
// as n idxPutOverKnown would put them, a record in place of one of its key:
// the set rewritten whole in full nodes, when they are at least a quarter
// of what it holds (a split's pieces). 0; 1 (the set as it was) when they
// are fewer, a key is not above the one before, or the pool cannot hold
// them. cacheOrder, when given, holds the index in recs of each put in
// the order they were asked, which is the order the box cache takes them.
int32_t idxPutMany(KeySetNo ks, const int32_t* recs, int32_t n, const int32_t* windows, const float* boxes,
                   const int32_t* cacheOrder = nullptr);
// True when ks surely holds no record of key: the key is above every key
// put in the set since it was made. False says nothing.
bool keySetLacks(KeySetNo ks, int32_t key);
// aoIdxDelete that hands back the record it removed (as aoIdxGet reads it)
// from the one walk of the set's tree.
int32_t idxDeleteTaking(KeySetNo ks, int32_t key, int32_t rec[11]);

// How a display set's records hold their boxes for a reader: x0, y0 in
// words 1-2 and x1, y1 in words 4-5 (a 3D record), or in words 3-4 (the 2D
// records of a 2D window).
enum class SetBoxForm { ThreeD, TwoD };
// The records of display set ks (11 words each, in the set's order) and in
// ordinals, ascending, the places of those whose boxes in the given form
// may meet the rectangle (x0, y0, x1, y1, edges included): every record the
// plain test keeps is among them. The records stay valid until the set is
// next written; null when ks is not a set. Answered by the set's spatial
// index, read again after each write to the set.
const int32_t* keySetCandidates(KeySetNo ks, SetBoxForm form, const double* rect, std::vector<int32_t>* ordinals);
// The records of display set ks as keySetCandidates hands them, and in
// ordinals, ascending, the places of those whose view box in window w (the
// element box hook's) may meet one of the rectangles (nRect floats, four a
// rectangle: x0, y0, x1, y1 in w's view coordinates, edges included):
// every record the plain test keeps is among them. Null when the set cannot
// be asked so: no set, a view that is not parallel, a box hook other than
// aqElemViewBox, a rectangle that is not a number, or the indexes off.
const int32_t* keySetViewCandidates(KeySetNo ks, int32_t w, const float* rects, int32_t nRect,
                                    std::vector<int32_t>* ordinals);
// The view trees keySetViewCandidates built whole, and those it carried
// over from the listing before a write (for tests).
int64_t keySetViewTreesBuilt();
int64_t keySetViewTreesCarried();
// The records of display set ks as keySetRecords reads them, kept with the
// set's index and read again only after a write to the set: many readers
// of one unchanged set (a removal's lookups, its repaint and its rewrite)
// read it once. Valid until the set is next written; null when ks is not
// a set or cannot be read.
const std::vector<int32_t>* keySetRecordsShared(KeySetNo ks);
// keySetRecordsShared's records of ks when `looked` keys to look up are a
// large share of it (at least an eighth): one read of its leaves in place
// of a walk down the tree for each key. Null when they are fewer, the set
// is empty, in bulk or cannot be read whole, or its keys do not strictly
// ascend.
const std::vector<int32_t>* keySetRecordsForLookups(KeySetNo ks, int32_t looked);
// The record of key among records read whole (keys strictly ascending, 11
// words each), null when they hold none.
const int32_t* keySetRecordOf(const std::vector<int32_t>& recs, int32_t key);
// The same, for keys looked up mostly in ascending order: *from is where
// the last lookup ended (start it at 0) and is moved on to where this one
// ends.
const int32_t* keySetRecordOf(const std::vector<int32_t>& recs, int32_t key, std::size_t* from);
// Forgets the index of ks (0: of every set) when the set is made again,
// released or emptied without its generation moving.
void keySetIndexForget(KeySetNo ks);

}  // namespace kvview
