// The attribute stack.
//
// Invariants
//  - levelWords == 24 x depth; level L's block is index[24(L-1) .. 24L-1];
//    word 0 of a block is the 1-based store position of the level's marker
//    (-99), words 1-23 the store positions of the records of kinds 71-93 the
//    level sets (0 when it sets none).
//  - Every position in the index names a whole record (or the marker)
//    inside the store's words in use; a level's records lie after its marker
//    and before the next level's marker.
//  - A failing push, a failed restore and a failed merge leave the stack as
//    it was; a pop closes its level even when its output is short.
#include <algorithm>
#include <cstring>

#include "db/attrstack.h"
#include "db/stream.h"
#include "hlwaz/status.h"

namespace kv::db {
namespace {

// A kind's slot in a block is its code less 70, so kind 71 sits in word 1 and kind 93 in word 23,
// which leaves word 0 for the marker.
constexpr int32_t kBlock = 24;
constexpr int32_t kMarker = -99;
constexpr int32_t kFirstSlotKind = 71;
constexpr int32_t kLastSlotKind = 93;
constexpr int32_t kPopScratch = 200;

// Plain data throughout, so a merge can keep and put back the whole state by assignment. Words
// beyond levelWords and storeWords are leftovers of closed levels and carry no meaning.
struct AttrStack {
    int32_t depth = 0;
    int32_t index[kA7AttrIndexWords] = {};
    int32_t levelWords = 0;
    int32_t store[kA7AttrStoreWords] = {};
    int32_t storeWords = 0;
};

AttrStack gStack;
// Moves on with every change of the stack (see a7AttrChanges).
uint64_t gChanges = 0;

// int32 word i of a caller's list, which may be held in doubles.
int32_t wordAt(const int32_t* list, int64_t i)
{
    int32_t v;
    // Copied bytewise because the list may really be doubles; i counts int32 words, two to each
    // 8-byte word.
    std::memcpy(&v, reinterpret_cast<const char*>(list) + 4 * i, 4);
    return v;
}
void putWords(int32_t* out, int64_t at, const int32_t* from, int32_t n)
{
    if (n > 0) std::memcpy(reinterpret_cast<char*>(out) + 4 * at, from, static_cast<size_t>(n) * 4);
}

bool slotKind(int32_t code) { return code >= kFirstSlotKind && code <= kLastSlotKind; }
int32_t blockOf(int32_t level) { return kBlock * (level - 1); }
// Words of the stored record at 1-based store position pos.
int32_t storedLength(int32_t pos) { return 2 * gStack.store[pos] + 2; }

// The innermost level at or below `from` that sets the kind; its record's
// store position, 0 when none does.
int32_t recordInForce(int32_t code, int32_t from)
{
    const int32_t slot = code - 70;
    // With kind 75 set at levels 1 and 3, a search from 3 finds level 3's record and one from 2
    // finds level 1's. A start at 0 finds nothing.
    for (int32_t level = from; level >= 1; --level) {
        const int32_t pos = gStack.index[blockOf(level) + slot];
        if (pos != 0) return pos;
    }
    return 0;
}

void closeTop()
{
    ++gChanges;
    // The marker is read while depth still names the closing level. Cutting the store just before
    // it drops the marker and all the level's records at once. The depth must be at least 1.
    const int32_t marker = gStack.index[blockOf(gStack.depth)];
    gStack.levelWords -= kBlock;
    gStack.storeWords = marker - 1;
    --gStack.depth;
}

// Writes the record at store position pos to out at *n; false when it does
// not fit.
bool copyRecord(int32_t pos, int32_t* out, int32_t capacity, int32_t& n)
{
    const int32_t len = storedLength(pos);
    // Tested before anything is written, so a record is copied whole or not at all and n stays put
    // on failure.
    if (len > capacity - n) return false;
    putWords(out, n, &gStack.store[pos - 1], len);
    n += len;
    return true;
}

// The checks a saved block passes before it is loaded.
bool validBlock(const int32_t* buf, int32_t n)
{
    // The layout is the one a7AttrSave writes: depth, levelWords, index, storeWords, store. One
    // level without records takes 28 words: 2, then 24 of index, the store count and the marker.
    if (n < 3) return false;
    const int32_t depth = wordAt(buf, 0), levelWords = wordAt(buf, 1);
    if (depth < 1 || depth > kA7AttrLevels || levelWords != kBlock * depth) return false;
    // Each size is checked before it is used to find the next word, and the sums are made in 64
    // bits so that a wild value cannot wrap past the test.
    if (int64_t{levelWords} + 3 > n) return false;
    const int32_t storeWords = wordAt(buf, levelWords + 2);
    if (storeWords < 1 || storeWords > kA7AttrStoreWords || int64_t{levelWords} + storeWords + 3 > n) return false;
    const int64_t storeAt = levelWords + 3;
    auto stored = [&](int32_t pos) { return wordAt(buf, storeAt + pos - 1); };
    int32_t previousMarker = 0;
    // Markers must rise strictly and lie in the store. The second pass depends on this, as it
    // takes the word before the next marker as the end of a level.
    for (int32_t level = 1; level <= depth; ++level) {
        const int32_t marker = wordAt(buf, 2 + blockOf(level));
        if (marker <= previousMarker || marker > storeWords || stored(marker) != kMarker) return false;
        previousMarker = marker;
    }
    for (int32_t level = 1; level <= depth; ++level) {
        const int32_t marker = wordAt(buf, 2 + blockOf(level));
        const int32_t end = level < depth ? wordAt(buf, 2 + blockOf(level + 1)) - 1 : storeWords;
        for (int32_t slot = 1; slot < kBlock; ++slot) {
            const int32_t pos = wordAt(buf, 2 + blockOf(level) + slot);
            if (pos == 0) continue;
            // The count word must lie inside the level before it is read below. A record at 2 with
            // count 1 then ends at position 5.
            if (pos <= marker || pos + 1 > end || stored(pos) != slot + 70) return false;
            const int32_t count = stored(pos + 1);
            if (count < 0 || int64_t{pos} + 2 * int64_t{count} + 1 > end) return false;
        }
    }
    return true;
}

}  // namespace
}  // namespace kv::db

using namespace kv::db;

KV_BEGIN_C

int32_t a7AttrPush(const int32_t* list, int32_t n)
{
    if (n < 0) n = 0;
    // The extra word is the marker. The whole list is counted here, before any change, so the
    // copying below needs no further test against the store's size.
    if (gStack.levelWords + kBlock > kA7AttrIndexWords || int64_t{gStack.storeWords} + n + 1 > kA7AttrStoreWords)
        return kv::fail(1);
    ++gChanges;
    const int32_t marker = gStack.storeWords + 1;
    gStack.store[marker - 1] = kMarker;
    const int32_t block = gStack.levelWords;
    // Closing a level leaves its index words behind, so a reused block must be cleared or old
    // positions would look like records.
    std::fill_n(&gStack.index[block], kBlock, 0);
    gStack.index[block] = marker;
    gStack.levelWords += kBlock;
    gStack.storeWords += 1;
    ++gStack.depth;

    int64_t i = 0;
    // A list may start with its bracket's two 8-byte words, which are four int32 words; the
    // records follow them.
    if (n >= 4 && isBracketCode(wordAt(list, 0))) i = 4;
    while (i < n) {
        // A single word left at the end gets count -1 and so fails the check below instead of
        // being read as half a record.
        const int32_t code = i + 1 < n ? wordAt(list, i) : 0;
        const int32_t count = i + 1 < n ? wordAt(list, i + 1) : -1;
        const int64_t len = 2 * int64_t{count} + 2;
        if (!isAttributeCode(code) || count < 0 || len > n - i) {
            // Undoes the level together with the records already copied, since they all lie after
            // its marker.
            closeTop();
            return kv::fail(2);
        }
        const int32_t pos = gStack.storeWords + 1;
        for (int64_t k = 0; k < len; ++k) gStack.store[pos - 1 + k] = wordAt(list, i + k);
        // When a kind occurs twice in the list the later record wins; the earlier one stays in the
        // store but no slot points to it.
        if (slotKind(code)) gStack.index[block + code - 70] = pos;
        gStack.storeWords += static_cast<int32_t>(len);
        i += len;
    }
    return 0;
}

int32_t a7AttrPop(int32_t* out, int32_t capacity, int32_t* n)
{
    if (gStack.depth == 0) {
        a7AttrReset();
        return kv::fail(1);
    }
    const int32_t top = gStack.depth;
    int32_t written = 0;
    bool fits = true;
    // Only kinds the closing level sets are written, each with what holds again below it. If level
    // 2 sets 71 and 75 and level 1 only 71, the output is level 1's record of 71 and then the pair
    // 75, 0.
    for (int32_t code = kFirstSlotKind; code <= kLastSlotKind && fits; ++code) {
        if (gStack.index[blockOf(top) + code - 70] == 0) continue;
        if (const int32_t pos = recordInForce(code, top - 1)) {
            fits = copyRecord(pos, out, capacity, written);
        } else if (capacity - written >= 2) {
            const int32_t header[2] = {code, 0};
            putWords(out, written, header, 2);
            written += 2;
        } else {
            fits = false;
        }
    }
    // Must come after the loop, which still reads the top block. It runs for a short buffer too,
    // and then *n is not set.
    closeTop();
    if (!fits) return kv::fail(2);
    *n = written;
    return 0;
}

int32_t a7AttrCurrent(int32_t* out, int32_t capacity, int32_t* n)
{
    int32_t written = 0;
    // Records come out in rising order of kind, whatever order they were pushed in; kinds set
    // nowhere are left out.
    for (int32_t code = kFirstSlotKind; code <= kLastSlotKind; ++code) {
        const int32_t pos = recordInForce(code, gStack.depth);
        if (pos != 0 && !copyRecord(pos, out, capacity, written)) return kv::fail(2);
    }
    *n = written;
    return 0;
}

int32_t a7AttrCurrentKind(int32_t code, int32_t* out, int32_t capacity, int32_t* n)
{
    if (!isAttributeCode(code)) return kv::fail(1);
    int32_t written = 0;
    // An attribute code outside 71-93 has no slot, so the call succeeds with no words.
    if (slotKind(code)) {
        const int32_t pos = recordInForce(code, gStack.depth);
        if (pos != 0 && !copyRecord(pos, out, capacity, written)) return kv::fail(2);
    }
    *n = written;
    return 0;
}

int32_t a7AttrSave(int32_t* buf, int32_t capacity, int32_t* n)
{
    // An empty stack is saved as no words at all, which a7AttrRestore takes as a reset.
    if (gStack.depth == 0) {
        *n = 0;
        return 0;
    }
    const int32_t head[2] = {gStack.depth, gStack.levelWords};
    if (capacity < 2) return kv::fail(1);
    putWords(buf, 0, head, 2);
    if (capacity - 2 < gStack.levelWords) return kv::fail(1);
    putWords(buf, 2, gStack.index, gStack.levelWords);
    const int32_t at = 2 + gStack.levelWords;
    // The extra word holds storeWords itself. A failure here can leave the buffer partly filled,
    // with *n not set.
    if (capacity - at < gStack.storeWords + 1) return kv::fail(1);
    putWords(buf, at, &gStack.storeWords, 1);
    putWords(buf, at + 1, gStack.store, gStack.storeWords);
    *n = at + 1 + gStack.storeWords;
    return 0;
}

int32_t a7AttrRestore(const int32_t* buf, int32_t n)
{
    if (n == 0) {
        a7AttrReset();
        return 0;
    }
    // The whole block is checked before the first assignment, which is what keeps the old stack on
    // failure.
    if (n < 0 || !validBlock(buf, n)) return kv::fail(1);
    ++gChanges;
    gStack.depth = wordAt(buf, 0);
    // Set ahead of the copies because it bounds the index loop and gives the offset of the store.
    gStack.levelWords = wordAt(buf, 1);
    for (int32_t i = 0; i < gStack.levelWords; ++i) gStack.index[i] = wordAt(buf, 2 + i);
    gStack.storeWords = wordAt(buf, 2 + gStack.levelWords);
    for (int32_t i = 0; i < gStack.storeWords; ++i) gStack.store[i] = wordAt(buf, 3 + gStack.levelWords + i);
    return 0;
}

void a7AttrReset(void)
{
    // Counts as a change even when the stack was already empty.
    ++gChanges;
    gStack.depth = 0;
    gStack.levelWords = 0;
    gStack.storeWords = 0;
}

int32_t a7AttrTruncate(int32_t d)
{
    if (d < 0 || d > gStack.depth) return kv::fail(1);
    if (d == gStack.depth) return 0;
    if (d == 0) {
        a7AttrReset();
        return 0;
    }
    ++gChanges;
    // The first dropped level's marker shows where the kept store ends. For d = 2 it is index word
    // 48.
    gStack.storeWords = gStack.index[blockOf(d + 1)] - 1;
    gStack.depth = d;
    gStack.levelWords = kBlock * d;
    return 0;
}

int32_t a7AttrDepth(void) { return gStack.depth; }

uint64_t a7AttrChanges(void) { return gChanges; }

int32_t a7AttrMerge(const double* src, int32_t nsrc, double* dst, int32_t cap, int32_t* n)
{
    // The merge pushes and pops on the live stack, so a copy is needed to return to when it fails.
    const AttrStack saved = gStack;
    const int32_t savedAzerr = azerr;
    int64_t written = 0;
    // The state in force as a push bracket's content at dst + at; false when
    // it does not fit.
    auto writeState = [&](int64_t at) -> bool {
        if (at + 2 > cap) return false;
        int32_t words = 0;
        // Room is in int32 words, two for each 8-byte word left after the bracket's header and
        // count word.
        const int64_t room = 2 * (cap - at - 2);
        if (a7AttrCurrent(reinterpret_cast<int32_t*>(dst + at + 2), static_cast<int32_t>(std::min<int64_t>(room, INT32_MAX)),
                          &words) != 0)
            return false;
        dst[at] = makeHeader(EC::AttrPush, 1);
        dst[at + 1] = intPair(words / 2, 0);
        written = at + 2 + words / 2;
        return true;
    };
    auto merge = [&]() -> bool {
        bool owedPull = false;
        // A stream that does not open with a push gets the state in force in front and a matching
        // pull at its end. This pair exists only in the output and is not pushed on the stack.
        if (nsrc < 1 || headerCode16(src) != EC::AttrPush) {
            if (!writeState(written)) return false;
            owedPull = true;
        }
        int32_t pushedHere = 0;
        int64_t p = 0;
        while (p < nsrc) {
            const double* h = src + p;
            const int32_t code = headerCode16(h);
            if (isBracketCode(code)) {
                const int64_t span = bracketSpan(h, nsrc - p);
                if (span < 1 || span > nsrc - p) return false;
                const int64_t enclosed = span >= 2 ? span - 2 : 0;
                if (code == EC::AttrPush) {
                    if (a7AttrPush(reinterpret_cast<const int32_t*>(h + 2), static_cast<int32_t>(2 * enclosed)) != 0)
                        return false;
                    ++pushedHere;
                    // The output bracket holds the full state after the push, not just the records
                    // the source bracket listed.
                    if (!writeState(written)) return false;
                } else {
                    // A pull may close only a level this stream opened, so the caller's levels are
                    // never popped.
                    if (pushedHere == 0) return false;
                    int32_t scratch[kPopScratch];
                    int32_t got = 0;
                    // What the pop restores is discarded and the pull is written empty; the call
                    // is needed to close the level.
                    if (a7AttrPop(scratch, kPopScratch, &got) != 0) return false;
                    --pushedHere;
                    if (written + 2 > cap) return false;
                    dst[written] = makeHeader(EC::AttrPull, 1);
                    dst[written + 1] = intPair(0, 0);
                    written += 2;
                }
                p += span;
                continue;
            }
            int64_t q = p;
            if (!stepElement(src, nsrc, q)) return false;
            if (written + (q - p) > cap) return false;
            std::memmove(dst + written, h, static_cast<size_t>(q - p) * 8);
            written += q - p;
            p = q;
        }
        // Pushes left open by the stream make the merge fail.
        if (gStack.depth != saved.depth) return false;
        if (owedPull) {
            if (written + 2 > cap) return false;
            dst[written] = makeHeader(EC::AttrPull, 1);
            dst[written + 1] = intPair(0, 0);
            written += 2;
        }
        return true;
    };
    if (!merge()) {
        // The counter is not part of the saved copy, so it moves forward here too and never
        // returns to an earlier value.
        ++gChanges;
        gStack = saved;
        azerr = savedAzerr;
        written = 0;
        // A failed merge hands back the source unchanged if it fits, otherwise a length of 0.
        if (cap >= nsrc && nsrc > 0) {
            if (dst != src) std::memmove(dst, src, static_cast<size_t>(nsrc) * 8);
            written = nsrc;
        }
    }
    *n = static_cast<int32_t>(written);
    return *n;
}

KV_END_C
