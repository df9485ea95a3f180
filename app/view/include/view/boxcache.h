// Display boxes: the box buffer that holds one window's element index with
// the display records of its entries, each with its box in view coordinates,
// its fills in eight modes, its cache and the upkeep that the index writers
// do in place.
//
// Buffer layout (1-based word positions): words 1-400 the records of the
// entry of key -1 (main fill only); from the directory start (401) the
// window's index entries (5 words: key, position of the first kept record,
// flags, depth, record words kept), sorted by key, then the entries
// appended after the fill in the spare words (50, doubled as they are used
// up); then the records (11
// words: display key, six view-box floats, words 7-10) of each entry.
//
// Invariants
//  - BoxCacheWindow is 0 (nothing reusable), +w (the buffer holds window w's
//    mode-0 fill) or -w (it holds it, but the culling must be redone).
//  - A cache that cannot be kept exact is dropped, never overrun.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "hlwaz/export.h"

extern "C" {

// The cache key and its companion count of extra fills (always 0).
KV_EXPORT extern int32_t BoxCacheWindow;
KV_EXPORT extern int32_t aoBoxCacheExtra;
// Control record: capacity, directory start, directory words (sorted part),
// directory words with appended entries, first record position, position
// after the last record.
KV_EXPORT extern int32_t aoBoxCtl[6];
// The buffer (null before the first fill); aoBoxBuf[p - 1] is word p.
KV_EXPORT extern int32_t* aoBoxBuf;

// Allocates the buffer (2,560,000 words) or grows it by as many. 0; 1
// (azerr 1) when a growth is refused, the buffer as it was. A refused first
// allocation is a fatal stop.
KV_EXPORT int32_t almalc(void);

// Fills the buffer for window w in mode (0-7, -1, -2); modes 1 and 5 give
// the union box of the kept records in box (6 floats; may be null for the
// other modes). 0, else azerr with the cache key as it was.
KV_EXPORT int32_t aoGetDispBox(int32_t w, int32_t mode, float* box);
// The same, filled under the dimension (view option 2) of window dimWin.
KV_EXPORT int32_t aoGetDispBoxAs(int32_t w, int32_t dimWin, int32_t mode, float* box);
KV_EXPORT int32_t aoDispBoxFill(int32_t w);
// The element pick's form: azerr when the fill fails, else 0.
KV_EXPORT int32_t aoDispBoxFillChk(int32_t w, int32_t unused);
// The display keys (word 1) of the records the buffer holds under the
// directory entry of key (sorted part by binary search, appended entries
// after it), leaving out records whose flags (word 8) have bit 0x80; at most
// max into ids, *count of them. *cursor 0 starts; 0 again when the entry is
// done, else handed back for the next call. No such entry: *count 0. 0; 1
// (azerr 1) max below 1 or a cursor that is not the entry's.
KV_EXPORT int32_t aoCellElements(int32_t key, int32_t* ids, int32_t max, int32_t* count, int32_t* cursor);
// 0 clears the cache key; -w marks w's fill for re-culling; w clears it;
// another window's number does nothing.
KV_EXPORT void aoBoxCacheDrop(int32_t key);
// The fill itself, into buf under ctl from position start; only the main
// control record (aoBoxCtl) may grow its buffer.
KV_EXPORT int32_t aoBoxCollect(int32_t w, int32_t dimWin, int32_t mode, int32_t* ctl, int32_t* buf, int32_t start,
                               float* box);
KV_EXPORT int32_t aoEnsureBoxCache(int32_t w, int32_t dimWin, int32_t mode, int32_t* ctl, int32_t* buf, int32_t start,
                                   float* box);

// Upkeep by the index writers. A display record written into a set owned
// by owner for element elemKey (a record not cached yet takes a spare
// directory entry, else its place among its entry's records):
KV_EXPORT void aoBoxCachePut(int32_t owner, int32_t elemKey, const int32_t rec[11]);
// The cached records of n display keys of element elemKey leave the cache.
KV_EXPORT void aoBoxCacheDelete(int32_t elemKey, const int32_t* keys, int32_t n);
// The cached entry of elemKey takes words 2-3 (flags, depth) when w is cached.
KV_EXPORT void aoBoxCacheSetWords(int32_t w, int32_t elemKey, const int32_t words[2]);
// A cached record: 0; 1 (azerr 1) when it is not cached.
KV_EXPORT int32_t aoBoxCacheGet(int32_t elemKey, int32_t key, int32_t rec[11]);
// Saves the whole cache (control record, key, buffer words 1..end-1); *size
// = end + 7. Capacity too small: *size negated, 1 (azerr 1).
KV_EXPORT int32_t aoSelStateGet(int32_t* dst, int32_t capacity, int32_t* size);
// Puts a saved cache back; 1 (azerr 1) when size is not its saved end + 7.
KV_EXPORT int32_t aoSelStatePut(const int32_t* src, int32_t size);
}

namespace kvview {

// The cache key under its other name.
inline int32_t& aoBoxCacheWin = BoxCacheWindow;

// Frees the buffer and clears the cache (tests and the session end).
void boxCacheReset();
// Fills that read a window's index since the last reset (tests).
int32_t boxCacheReads();
// Tests: the next growths of the buffer are refused.
void boxCacheRefuseGrowth(bool refuse);

// The records of the buffer, read from the directory's entries, whose x-y
// boxes (words 1-2 and 4-5 of a record) may meet the rectangle (x0, y0, x1,
// y1, edges included): their word positions, ascending, each once. Every
// record that the plain test (min x above x1, min y above y1, max x below
// x0 or max y below y0 leave it out) keeps is among them; each caller still
// tests the ones it is given. Answered by the buffer's spatial index.
void boxCacheCandidates(const double* rect, std::vector<int32_t>* positions);
// The positions of every record of the directory's entries, ascending, each
// once: what boxCacheCandidates gives for a rectangle that takes them all
// in, walked from the words without the index (nor a build of it).
void boxCacheAllPositions(std::vector<int32_t>* positions);
// The element pick's copy of window w's mode-0 fill, its directory first
// with the positions counted from the copy's start (the pick reads its
// entries from word 0); made again only when the buffer changed. 0; 1 when
// the fill fails or does not hold w.
int32_t boxCachePickCopy(int32_t w, const int32_t** words, int32_t* length, int32_t* topWords);
// The sorted directory entries that hold records, in directory order: the
// position of each one's first record, the position after its last, and
// its own position. False (and no ranges) when their records do not lie in
// the directory's order, each entry's apart; a reader then walks every
// entry. Valid until the buffer next changes.
struct SortedEntryRanges {
    const int32_t* first = nullptr;
    const int32_t* end = nullptr;
    const int32_t* entry = nullptr;
    std::size_t count = 0;
};
bool boxCacheSortedRanges(SortedEntryRanges* out);
// The directory entries appended since the fill (past the sorted ones,
// one per record filed) that hold any of positions: their positions,
// ascending. A reader that walks the sorted entries whole and of the
// appended ones only these meets every one of positions, in directory
// order, without walking every record filed since the fill.
void boxCacheAppendedHolding(const std::vector<int32_t>& positions, std::vector<int32_t>* entries);
// boxCacheCandidates with positions counted in that copy, *sortedWords the
// words of the copy's sorted directory entries and appended the offsets of
// its appended entries that hold a candidate (boxCacheAppendedHolding);
// false when words is not the current copy (the caller then tests every
// record of every entry).
bool boxCachePickCandidates(const int32_t* words, const double* rect, std::vector<int32_t>* positions,
                            int32_t* sortedWords, std::vector<int32_t>* appended);
// aoBoxCachePut with the record's view box in window w already known (the
// element box hook's answer for rec in w: a rebuild that has projected the
// record for its cull); it serves only when w is the cached window, else
// (or with known null) the hook is asked as aoBoxCachePut does.
void boxCachePutKnown(int32_t owner, int32_t elemKey, const int32_t rec[11], int32_t w, const float* known);
// The window whose view box boxCachePutKnown would take for rec of a set
// of owner and elemKey (the cached window), 0 when it takes none.
int32_t boxCacheProjectsInto(int32_t owner, int32_t elemKey, const int32_t rec[11]);
// While one is alive, the display records the key sets delete leave the
// buffer together when the last one ends, in one pass per entry, instead of
// one move of the entry's tail per record. Only for runs of deletions that
// read nothing of the buffer meanwhile (a removal's pass over its records).
class BoxCacheDeleteBatch {
public:
    BoxCacheDeleteBatch();
    ~BoxCacheDeleteBatch();
    BoxCacheDeleteBatch(const BoxCacheDeleteBatch&) = delete;
    BoxCacheDeleteBatch& operator=(const BoxCacheDeleteBatch&) = delete;
};
// Within a batch: the record (entry key, display key) is taken out when the
// batch ends; true. Outside one: false, nothing done.
bool boxCacheDeferDelete(int32_t elemKey, int32_t key);
// A key set leaves the store (released, or its records all deleted): the
// cache is dropped only when the cached window reads it, as its index or
// through one of its entries. No other set's records are in the buffer.
void boxCacheSetGone(int32_t ks);
// Entry key left window w's index: when w is cached, the entry and its
// records leave the buffer and its index, the directory then what a fill of
// w reads; the cache is dropped only where that cannot be done exactly.
void boxCacheEntryGone(int32_t w, int32_t key);
// Tests: with the switch on, the spatial indexes of the view core (and the
// box split's pairing) hand out every record, as the plain scans met them:
// the old paths, kept as the oracle of the indexed ones.
void spatialIndexOff(bool off);
bool spatialIndexIsOff();

}  // namespace kvview
