// Variable store: declarations, lookups, local levels, constants.
//
// Each area is a two-ended work area of the kernel (a0WorkArea): common
// entries are taken from the top end, locals from the low end in levels.
// The names area counts in entries of 12 bytes and keeps its levels in a
// table, as does the text area; the descriptor and numeric areas keep their
// level marks in the area itself.
//
// Invariants
//  - Common names (entries highFirst .. 10,000) and each local run are sorted
//    ascending by their 12 bytes; ClNameIndex entries move with their names.
//  - A failed declaration or level open leaves all four work areas exactly as
//    they were (their eight control words are restored).
#include <algorithm>
#include <array>
#include <bitset>
#include <cstring>
#include "cmdlang/varstore.h"
#include "hlwa4/area.h"
#include "hlwaz/diag.h"
#include "hlwaz/fatal.h"
#include "hlwaz/status.h"
#include "store_internal.h"
#include "state.h"

namespace kv::cl {
namespace {

// Work-area control words (0-based): next free low, first high, low limit,
// last low, level start, -, level-table capacity, open levels.
enum { kNextFree = 0, kHighFirst = 1, kLowLimit = 2, kLowLast = 3, kLevelStart = 4,
       kTableCap = 6, kOpenLevels = 7 };

VariableState& V() { return clState().variables; }

// Holds only the control words, not the contents of the areas. That is enough to undo a failed
// step because acDeclare moves names and writes descriptors only after every take has succeeded.
struct Snapshot {
    int32_t names[8], desc[8], num[8], text[8];
    Snapshot()
    {
        std::memcpy(names, V().nameWork, sizeof names);
        std::memcpy(desc, V().descWork, sizeof desc);
        std::memcpy(num, V().numWork, sizeof num);
        std::memcpy(text, V().textWork, sizeof text);
    }
    void restore() const
    {
        std::memcpy(V().nameWork, names, sizeof names);
        std::memcpy(V().descWork, desc, sizeof desc);
        std::memcpy(V().numWork, num, sizeof num);
        std::memcpy(V().textWork, text, sizeof text);
    }
};

// Folds scalars and arrays of one type together: kinds 3 and 8 both give 3 (REAL8), kinds 4 and 9
// both give 4 (text), and a label, kind 5, gives 0.
int32_t valueClass(int32_t kind) { return kind % 5; }

// Range of the common names; empty when low > high.
void commonRange(int32_t& low, int32_t& high)
{
    low = V().nameWork[kHighFirst];
    high = kClNameEntries;
}

// Range of the current local level.
void localRange(int32_t& low, int32_t& high)
{
    // With no level open the local run starts at entry 1. An open level without names has its
    // start one above the last entry, which the searches take as empty.
    low = V().nameWork[kOpenLevels] > 0 ? V().nameLevels[V().nameWork[kOpenLevels] - 1] : 1;
    high = V().nameWork[kLowLast];
}

// Start of the current level of a marked area (1 when none is open).
int32_t markedLevelStart(const int32_t* work) { return work[kLevelStart] > 0 ? work[kLevelStart] : 1; }
// The table holds one start per open level, so the current level's start is the last one in use.
int32_t tabledLevelStart(const int32_t* work, const int32_t* levels)
{
    return work[kOpenLevels] > 0 ? levels[work[kOpenLevels] - 1] : 1;
}

// Results 0 and 1 of acFindName both count as found, and only 2 is a miss. azerr is restored
// because the search writes it on a hit as well, and a lookup that succeeds must not change it.
bool findIn(int32_t low, int32_t high, const char* key, int32_t keyLength, int32_t& entry)
{
    if (low > high) return false;
    int32_t pos = 0;
    const int32_t saved = azerr;
    const int32_t r = acFindName(&V().names[0][0], kClNameWidth, low, high, key, keyLength, &pos);
    azerr = saved;
    if (r == 2) return false;
    entry = pos;
    return true;
}

// A padded name among the common names, then the current level's.
bool findVisible(const char* key, int32_t& entry)
{
    int32_t low, high;
    commonRange(low, high);
    if (findIn(low, high, key, 12, entry)) return true;
    // Only the innermost level is searched, so names of outer open levels are invisible until the
    // inner level closes.
    localRange(low, high);
    return findIn(low, high, key, 12, entry);
}

// First entry of low .. high that sorts after key (high + 1 when none).
int32_t insertionPoint(int32_t low, int32_t high, const char* key)
{
    // Halves the range until lo is the first entry greater than the key. With A, C and E in
    // entries 1 to 3, the key D ends at 3 and the key F at 4.
    int32_t lo = low, hi = high + 1;
    while (lo < hi) {
        const int32_t mid = lo + (hi - lo) / 2;
        if (std::memcmp(V().names[mid - 1], key, kClNameWidth) > 0)
            hi = mid;
        else
            lo = mid + 1;
    }
    return lo;
}

// One mark stands for the whole constant. A REAL8 constant is marked on the first of its two words
// only.
void markConstantWords(int32_t firstWord, bool on) { V().constWords[static_cast<size_t>(firstWord)] = on; }

// Clears constant marks of numeric words from .. to and text bytes from .. to.
void clearMarks(int32_t wordFrom, int32_t wordTo, int32_t textFrom, int32_t textTo)
{
    // The limits are cut to the area before the bitset is indexed, and an inverted range clears
    // nothing.
    for (int32_t w = std::max(wordFrom, 1); w <= std::min(wordTo, int32_t{kClNumericWords}); ++w)
        V().constWords[static_cast<size_t>(w)] = false;
    for (int32_t t = std::max(textFrom, 1); t <= std::min(textTo, int32_t{kClTextChars}); ++t)
        V().constText[static_cast<size_t>(t)] = false;
}

void initAreas()
{
    m_a0wic(V().nameWork, kClNameEntries);
    // The initialising call is given only the size of the area, so the capacity of the level table
    // is entered separately, here and for the text area.
    V().nameWork[kTableCap] = kClNameEntries;
    m_a0win(V().descWork, kClDescriptorWords);
    m_a0win(V().numWork, kClNumericWords);
    m_a0wic(V().textWork, kClTextChars);
    V().textWork[kTableCap] = kClNameEntries;
    V().constWords.reset();
    V().constText.reset();
}

int32_t findHost(const char* name, int32_t& descriptor)
{
    char key[12];
    // Reads a terminated name of at most 12 bytes; longer names are cut, just as padName cuts them
    // on declaration, so both meet on the same key.
    const int32_t length = static_cast<int32_t>(strnlen(name, 12));
    padName(name, length, key);
    int32_t entry = 0;
    const bool found = findVisible(key, entry);
    descriptor = 0;
    if (!found) return kv::fail(1);
    const int32_t d = V().nameIndex[entry - 1];
    const int32_t kind = V().desc[d - 1];
    // Labels and functions are visible names but have no value a host could address, so they are
    // told apart from a missing name by 3.
    if (kind == 5 || kind >= 10) return kv::fail(3);
    descriptor = d;
    return 0;
}

// The slot counts from 1 in units of the value's type. REAL8 slot 3 lies 16 bytes into the numeric
// area, which is words 5 and 6, while slot 3 of an integer is word 3.
void* valueAddress(int32_t d)
{
    const int32_t kind = V().desc[d - 1];
    const int32_t slot = V().desc[d];
    switch (valueClass(kind)) {
    case 3: return reinterpret_cast<char*>(V().num) + 8 * static_cast<size_t>(slot - 1);
    case 4: return V().text + (slot - 1);
    default: return V().num + (slot - 1);
    }
}

// Offset of an element from subscripts; -1 when one lies outside its extent.
int64_t elementOffset(const int32_t* dims, int32_t n, const int32_t* subscripts)
{
    int64_t offset = 0, stride = 1;
    for (int32_t i = 0; i < n; ++i) {
        if (subscripts[i] < 1 || subscripts[i] > dims[i]) return -1;
        // The first subscript varies fastest. For extents 3 and 4, the subscripts 2 and 3 give 1 +
        // 2 * 3 = 7, counted from 0.
        offset += (subscripts[i] - 1) * stride;
        stride *= dims[i];
    }
    return offset;
}

int32_t declareArray(const char* name, int32_t length, int32_t kind, int32_t elementLength,
                     int32_t n, const int32_t* dims, int32_t* descriptor)
{
    *descriptor = 0;
    if (n > 1000 || n < 1 || elementLength < 0) return kv::fail(4);
    // Room for the largest case: the element length, the number of dimensions and 1000 extents.
    std::array<int32_t, 1002> extra{};
    int32_t words = 0;
    if (kind == 9) extra[static_cast<size_t>(words++)] = elementLength;
    extra[static_cast<size_t>(words++)] = n;
    int64_t units = kind == 9 ? elementLength : 1;
    for (int32_t i = 0; i < n; ++i) {
        if (dims[i] < 1) return kv::fail(4);
        extra[static_cast<size_t>(words++)] = dims[i];
        units *= dims[i];
        // Cutting the product back after each factor keeps it from overflowing over many
        // dimensions, while the request stays too large for the area to grant.
        if (units > kClTextChars) units = kClTextChars + 1;  // larger than any area
    }
    char key[12];
    padName(name, length, key);
    // The two words added are the kind and the slot, which acDeclare fills in itself.
    return acDeclare(key, kind, extra.data(), words + 2, static_cast<int32_t>(units), descriptor);
}

}  // namespace

bool isConstantWord(int32_t word)
{
    // Argument cells lie above the limit and therefore never count as constants.
    return word >= 1 && word <= kClNumericWords && V().constWords[static_cast<size_t>(word)];
}
bool isConstantText(int32_t position)
{
    return position >= 1 && position <= kClTextChars && V().constText[static_cast<size_t>(position)];
}

}  // namespace kv::cl

using namespace kv::cl;

KV_BEGIN_C

int32_t* acNumericArea(void) { return V().num; }
char* acTextArea(void) { return V().text; }
int32_t* acDescriptorArea(void) { return V().desc; }
char* acNameTable(void) { return &V().names[0][0]; }
int32_t* acNameIndex(void) { return V().nameIndex; }
int32_t acLocalMode(void) { return V().localMode; }
int32_t acLocalLevelCount(void) { return V().nameWork[kOpenLevels]; }

// Binary search over sorted entries, compared as unsigned bytes over keyLength, which may be
// shorter than the entry. Returns 0 for one hit, 1 for several and 2 for none. The position is the
// first hit or, after a miss, the place where the key would be inserted.
int32_t acFindName(const char* table, int32_t width, int32_t low, int32_t high, const char* key,
                   int32_t keyLength, int32_t* position)
{
    *position = 1;
    if (low == 0 && high == 0) return kv::fail(2);
    // The search narrows low and high, so the original bounds are kept for looking at neighbours
    // without leaving the range.
    const int32_t lowBound = low, highBound = high;
    auto entry = [&](int32_t i) {
        return reinterpret_cast<const unsigned char*>(table) + static_cast<size_t>(i - 1) * width;
    };
    auto compare = [&](int32_t i) {
        return std::memcmp(entry(i), key, static_cast<size_t>(keyLength));
    };
    while (low <= high) {
        const int32_t mid = low + (high - low) / 2;
        const int c = compare(mid);
        if (c > 0) {
            high = mid - 1;
            *position = mid;
        } else if (c < 0) {
            low = mid + 1;
            *position = low;
        } else {
            // A neighbour above already proves the hit is not unique. The walk down then finds the
            // first of the equal entries, which is the one reported.
            int32_t result = (mid + 1 <= highBound && compare(mid + 1) == 0) ? 1 : 0;
            int32_t m = mid;
            while (m > lowBound && compare(m - 1) == 0) {
                --m;
                result = 1;
            }
            *position = m;
            azerr = result;
            return result;
        }
    }
    return kv::fail(2);
}

// Takes space for the name, the descriptor and the value, then fills the descriptor and sorts the
// name in. An existing name gives 1 with its descriptor and no space gives 2. name12 must be
// padded to 12 bytes, and wordCount includes the kind and slot words.
int32_t acDeclare(const char* name12, int32_t kind, const int32_t* extraWords, int32_t wordCount,
                  int32_t valueUnits, int32_t* descriptor)
{
    *descriptor = 0;
    if (kind < 1 || kind > 14 || kind == 10 || wordCount < 2 || valueUnits < 0) return kv::fail(3);
    const bool local = V().localMode == 1;
    int32_t commonLow, commonHigh, localLow, localHigh, entry = 0;
    commonRange(commonLow, commonHigh);
    localRange(localLow, localHigh);
    // Own range first, then the other: a name is never both common and local.
    if (local) {
        if (findIn(localLow, localHigh, name12, 12, entry) ||
            findIn(commonLow, commonHigh, name12, 12, entry)) {
            *descriptor = V().nameIndex[entry - 1];
            // The existing descriptor goes back with the failure. A number constant declared a
            // second time finds its first copy this way and is not stored again.
            return kv::fail(1);
        }
    } else if (findIn(commonLow, commonHigh, name12, 12, entry) ||
               findIn(localLow, localHigh, name12, 12, entry)) {
        *descriptor = V().nameIndex[entry - 1];
        return kv::fail(1);
    }

    const int32_t cls = valueClass(kind);
    // A REAL8 value takes two words, and valueAt then counts in pairs of words, which is why REAL8
    // slots do too.
    const int32_t unit = cls == 3 ? 2 : 1;
    const Snapshot snapshot;
    auto take = [&](int32_t* work, int32_t u, int32_t n, int32_t& index) {
        return local ? m_a0wgcl(work, u, n, &index) : m_a0wgcc(work, u, n, &index);
    };
    const int32_t savedErr = azerr;
    int32_t nameAt = 0, descAt = 0, valueAt = 0;
    // The takes stop at the first failure, and those already made are undone through the snapshot.
    bool ok = take(V().nameWork, 1, 1, nameAt) == 0 && take(V().descWork, 1, wordCount, descAt) == 0;
    if (ok && valueUnits > 0)
        ok = take(cls == 4 ? V().textWork : V().numWork, cls == 4 ? 1 : unit, valueUnits, valueAt) == 0;
    azerr = savedErr;
    if (!ok) {
        snapshot.restore();
        return kv::fail(2);
    }

    // The areas hand out offsets from 0, while descriptors, slots and entries count from 1.
    const int32_t d = descAt + 1;
    *descriptor = d;
    int32_t* w = V().desc + (d - 1);
    w[0] = kind;
    if (valueUnits > 0) {
        w[1] = valueAt + 1;
        // Starts at 2 because the slot fills word 1, so extraWords may be null for a plain number,
        // whose descriptor has just two words.
        for (int32_t i = 2; i < wordCount; ++i) w[i] = extraWords[i - 2];
    } else if (kind == 4) {
        // An empty text owns no characters. Slot 0 marks that, and the length word still follows
        // in its usual place.
        w[1] = 0;
        for (int32_t i = 2; i < wordCount; ++i) w[i] = extraWords[i - 2];
    } else {
        for (int32_t i = 1; i < wordCount; ++i) w[i] = extraWords[i - 1];
    }

    const int32_t newEntry = nameAt + 1;
    if (local) {
        // The run grows by the entry after its last name; later names move up.
        const int32_t p = insertionPoint(localLow, newEntry - 1, name12);
        // With A and C in entries 1 and 2, B gets p = 2: one entry moves from 2 to 3 and B goes
        // into entry 2. The index moves along with the names, or they would point to each other's
        // descriptors.
        const size_t moved = static_cast<size_t>(newEntry - p);
        std::memmove(V().names[p], V().names[p - 1], moved * kClNameWidth);
        std::memmove(&V().nameIndex[p], &V().nameIndex[p - 1], moved * sizeof(int32_t));
        std::memcpy(V().names[p - 1], name12, kClNameWidth);
        V().nameIndex[p - 1] = d;
    } else {
        // The run grows by the entry below its lowest name; earlier names move down.
        const int32_t p = insertionPoint(newEntry + 1, kClNameEntries, name12);
        // With C alone in entry 10,000, adding D takes entry 9,999. The insertion point is 10,001,
        // so C moves down to 9,999 and D goes into 10,000.
        const size_t moved = static_cast<size_t>(p - 1 - newEntry);
        std::memmove(V().names[newEntry - 1], V().names[newEntry], moved * kClNameWidth);
        std::memmove(&V().nameIndex[newEntry - 1], &V().nameIndex[newEntry], moved * sizeof(int32_t));
        std::memcpy(V().names[p - 2], name12, kClNameWidth);
        V().nameIndex[p - 2] = d;
    }
    return 0;
}

int32_t acDeclareNumber(const char* name, int32_t length, int32_t kind, int32_t* descriptor)
{
    *descriptor = 0;
    if (kind < 1 || kind > 3) return kv::fail(3);
    char key[12];
    padName(name, length, key);
    return acDeclare(key, kind, nullptr, 2, 1, descriptor);
}

int32_t acDeclareNumericArray(const char* name, int32_t length, int32_t kind, int32_t n,
                              const int32_t* dims, int32_t* descriptor)
{
    *descriptor = 0;
    if (kind < 6 || kind > 8) return kv::fail(3);
    return declareArray(name, length, kind, 1, n, dims, descriptor);
}

int32_t acDeclareText(const char* name, int32_t length, int32_t textLength, int32_t* descriptor)
{
    *descriptor = 0;
    if (textLength < 0) return kv::fail(4);
    char key[12];
    padName(name, length, key);
    // The length is passed twice: once as the descriptor's third word and once as the number of
    // characters to take.
    return acDeclare(key, 4, &textLength, 3, textLength, descriptor);
}

int32_t acDeclareTextArray(const char* name, int32_t length, int32_t elementLength, int32_t n,
                           const int32_t* dims, int32_t* descriptor)
{
    return declareArray(name, length, 9, elementLength, n, dims, descriptor);
}

int32_t acDeclareLabel(const char* name, int32_t length, int32_t* descriptor)
{
    char key[12];
    padName(name, length, key);
    // A label takes one numeric word like an integer, and acgood counts one word for it when it
    // lays out a level again.
    return acDeclare(key, 5, nullptr, 2, 1, descriptor);
}

int32_t acDeclareFunction(const char* name, int32_t length, int32_t kind, int32_t value)
{
    if (kind < 11 || kind > 14) return kv::fail(3);
    char key[12];
    padName(name, length, key);
    int32_t d = 0;
    // No units are requested, so acDeclare puts the value itself into the word where variables
    // keep their slot.
    return acDeclare(key, kind, &value, 2, 0, &d);
}

// The record has the layout of a descriptor, kind first. On success its second word receives the
// new slot; for functions that word is input and stays as it is.
int32_t acDeclareFromTemplate(const char* name, int32_t length, int32_t* record)
{
    const int32_t kind = record[0];
    int32_t d = 0, r;
    switch (kind) {
    case 1: case 2: case 3: r = acDeclareNumber(name, length, kind, &d); break;
    case 4: r = acDeclareText(name, length, record[2], &d); break;
    case 5: r = acDeclareLabel(name, length, &d); break;
    case 6: case 7: case 8: r = acDeclareNumericArray(name, length, kind, record[2], record + 3, &d); break;
    case 9: r = acDeclareTextArray(name, length, record[2], record[3], record + 4, &d); break;
    case 11: case 12: case 13: case 14: return acDeclareFunction(name, length, kind, record[1]);
    default: return kv::fail(3);
    }
    // d counts from 1, so desc[d] is the second word of the descriptor, the slot.
    if (r == 0) record[1] = V().desc[d];
    return r;
}

// The value is part of the hidden name, so equal constants of one kind share a descriptor while
// they are visible. value8 must offer 8 readable bytes for every kind.
int32_t acDeclareNumberConstant(const void* value8, int32_t kind, int32_t* descriptor)
{
    *descriptor = 0;
    if (kind < 1 || kind > 3) return kv::fail(3);
    char key[12];
    key[0] = 0;
    key[1] = static_cast<char>(kind);
    std::memcpy(key + 2, value8, 8);
    // Integers and REAL4 values use 4 bytes. The other 4 are cleared, or leftovers behind the
    // value would make equal constants look different.
    if (kind != 3) std::memset(key + 6, 0, 4);
    key[10] = key[11] = ' ';
    const int32_t r = acDeclare(key, kind, nullptr, 2, 1, descriptor);
    if (r == 0) {
        const int32_t slot = V().desc[*descriptor];
        if (kind == 3) {
            std::memcpy(V().num + 2 * (slot - 1), value8, 8);
            // REAL8 slot 3 begins at word 5, and marks are kept by word.
            markConstantWords(2 * slot - 1, true);
        } else {
            std::memcpy(V().num + (slot - 1), value8, 4);
            markConstantWords(slot, true);
        }
    }
    return r;
}

int32_t acDeclareTextConstant(const char* text, int32_t length, int32_t* descriptor)
{
    *descriptor = 0;
    if (length < 0) return kv::fail(4);
    char key[12];
    std::memset(key, ' ', 12);
    // A short text fits in its own name and can be shared. The length byte keeps "AB" apart from
    // "AB " although the padding would make them equal.
    if (length <= 10) {
        key[0] = 1;
        key[1] = static_cast<char>(length);
        if (length > 0) std::memcpy(key + 2, text, static_cast<size_t>(length));
    } else {
        // A longer text is named by a running number, low byte first, so equal long texts are
        // stored separately. Resetting the store does not restart the number.
        const uint32_t serial = static_cast<uint32_t>(++V().serial);
        key[0] = 2;
        for (int i = 0; i < 4; ++i) key[1 + i] = static_cast<char>((serial >> (8 * i)) & 0xFF);
    }
    const int32_t r = acDeclare(key, 4, &length, 3, length, descriptor);
    if (r == 0 && length > 0) {
        const int32_t slot = V().desc[*descriptor];
        std::memcpy(V().text + (slot - 1), text, static_cast<size_t>(length));
        V().constText[static_cast<size_t>(slot)] = true;
    }
    return r;
}

int32_t acFindVariable(const char* name, int32_t length, int32_t* descriptor)
{
    char key[12];
    padName(name, length, key);
    int32_t entry = 0;
    if (!findVisible(key, entry)) {
        *descriptor = 0;
        return kv::fail(1);
    }
    *descriptor = V().nameIndex[entry - 1];
    // Only this lookup records usage; the lookups by host name go through findHost and leave the
    // trace alone.
    acNoteVariableUse(*descriptor);
    return 0;
}

int32_t acSetUsageTrace(int32_t on)
{
    V().trace = on != 0;
    // Turning the trace on with 1 starts an empty list, while another nonzero value continues the
    // old one. Turning it off keeps the list readable.
    if (on == 1) V().usedCount = 0;
    return on;
}

void acNoteVariableUse(int32_t descriptor)
{
    if (!V().trace) return;
    for (int32_t i = 0; i < V().usedCount; ++i)
        if (V().used[i] == descriptor) return;
    // Each descriptor is noted once, and after 100 different ones further variables are dropped
    // silently.
    if (V().usedCount < 100) V().used[V().usedCount++] = descriptor;
}

int32_t acGetUsedVariables(int32_t* descriptors, int32_t capacity, int32_t* count)
{
    *count = V().usedCount;
    if (capacity < V().usedCount) return kv::fail(1);
    std::copy(V().used, V().used + V().usedCount, descriptors);
    return 0;
}

int32_t acLookupVariable(const char* name, int32_t* descriptor) { return findHost(name, *descriptor); }

int32_t acVariableDescriptor(const char* name, int32_t* slot)
{
    int32_t d = 0;
    *slot = 0;
    const int32_t r = findHost(name, d);
    if (r != 0) return r;
    *slot = V().desc[d];
    return 0;
}

int32_t acVariableAddress(const char* name, void** address)
{
    int32_t d = 0;
    *address = nullptr;
    const int32_t r = findHost(name, d);
    if (r != 0) return r;
    // Texts are refused here because their length would be lost; acTextVariableAddress returns
    // both.
    if (valueClass(V().desc[d - 1]) == 4) return kv::fail(1);
    *address = valueAddress(d);
    return 0;
}

int32_t acTextVariableSlot(const char* name, int32_t* slot, int32_t* length)
{
    int32_t d = 0;
    *slot = 0;
    *length = 0;
    const int32_t r = findHost(name, d);
    if (r != 0) return r;
    const int32_t kind = V().desc[d - 1];
    if (kind != 4 && kind != 9) return kv::fail(1);
    *slot = V().desc[d];
    *length = V().desc[d + 1];
    return 0;
}

int32_t acTextVariableAddress(const char* name, char** address, int32_t* length)
{
    int32_t slot = 0;
    *address = nullptr;
    const int32_t r = acTextVariableSlot(name, &slot, length);
    if (r != 0) return r;
    *address = V().text + (slot > 0 ? slot - 1 : 0);
    return 0;
}

int32_t acSlotAddress(int32_t descriptor, void** address)
{
    *address = valueAddress(descriptor);
    return 0;
}

int32_t acNumericElementSlot(const char* name, const int32_t* subscripts, int32_t* slot)
{
    int32_t d = 0;
    *slot = 0;
    const int32_t r = findHost(name, d);
    if (r != 0) return r;
    const int32_t* w = V().desc + (d - 1);
    if (w[0] < 6 || w[0] > 8) return kv::fail(2);
    const int64_t offset = elementOffset(w + 3, w[2], subscripts);
    if (offset < 0) return kv::fail(4);
    *slot = w[1] + static_cast<int32_t>(offset);
    return 0;
}

int32_t acTextElementSlot(const char* name, const int32_t* subscripts, int32_t* position,
                          int32_t* elementLength)
{
    int32_t d = 0;
    *position = 0;
    *elementLength = 0;
    const int32_t r = findHost(name, d);
    if (r != 0) return r;
    const int32_t* w = V().desc + (d - 1);
    if (w[0] != 9) return kv::fail(2);
    const int64_t offset = elementOffset(w + 4, w[3], subscripts);
    if (offset < 0) return kv::fail(4);
    *position = w[1] + static_cast<int32_t>(offset * w[2]);
    *elementLength = w[2];
    return 0;
}

// Copies the current level's descriptors in the order of their names. acgood walks them in that
// same order when it rebuilds a level, so the order must not change in between.
int32_t acgvi(int32_t* buffer, int32_t capacity, int32_t* count)
{
    int32_t low, high;
    localRange(low, high);
    int32_t total = 0;
    for (int32_t e = low; e <= high; ++e) {
        const int32_t len = descriptorLength(V().desc + (V().nameIndex[e - 1] - 1));
        if (len == 0) {
            m_azext3("acgvi", 5);
            m_azxxx();
        }
        // The full size is known before copying starts. If descriptors of 2 and 3 words meet a
        // capacity of 4, the count comes back as -5 and the buffer is only partly filled.
        total += len;
    }
    *count = 0;
    for (int32_t e = low; e <= high; ++e) {
        const int32_t* d = V().desc + (V().nameIndex[e - 1] - 1);
        const int32_t len = descriptorLength(d);
        if (*count + len > capacity) {
            *count = -total;
            return 0;
        }
        std::copy(d, d + len, buffer + *count);
        *count += len;
    }
    return 0;
}

int32_t acgvi3(int32_t descriptor, int32_t* buffer, int32_t capacity, int32_t* count)
{
    const int32_t* d = V().desc + (descriptor - 1);
    const int32_t len = descriptorLength(d);
    if (len == 0) {
        m_azext3("acgvi3", 5);
        m_azxxx();
    }
    *count = 0;
    // A buffer that is too small is reported by a count of 0, not by the result.
    if (len > capacity) return 0;
    std::copy(d, d + len, buffer);
    *count = len;
    return 0;
}

// Fills four pairs of start and count, for names, descriptor words, numeric words and characters.
// An empty level gives counts of 0.
int32_t acLocalLevelExtent(int32_t* extent)
{
    int32_t low, high;
    localRange(low, high);
    extent[0] = low;
    extent[1] = high - low + 1;
    const int32_t descStart = markedLevelStart(V().descWork);
    const int32_t numStart = markedLevelStart(V().numWork);
    const int32_t textStart = tabledLevelStart(V().textWork, V().textLevels);
    extent[2] = descStart;
    extent[3] = V().descWork[kLowLast] - descStart + 1;
    extent[4] = numStart;
    extent[5] = V().numWork[kLowLast] - numStart + 1;
    extent[6] = textStart;
    extent[7] = V().textWork[kLowLast] - textStart + 1;
    return 0;
}

int32_t acFreeSpace(int32_t* free)
{
    free[0] = V().nameWork[kLowLimit] - V().nameWork[kLowLast];
    free[1] = V().descWork[kLowLimit] - V().descWork[kLowLast];
    free[2] = V().numWork[kLowLimit] - V().numWork[kLowLast];
    free[3] = V().textWork[kLowLimit] - V().textWork[kLowLast];
    return 0;
}

// Rebuilds the current level after its names and descriptors were put back in place: it walks the
// descriptors one after another and gives each a new index and slot. Names must start at the
// level's first entry, and descriptors must lie without gaps in name order.
int32_t acgood(int32_t firstName, int32_t count)
{
    int32_t low, high;
    localRange(low, high);
    if (firstName != low) {
        m_azext3("acgood", 1);
        m_azxxx();
    }
    int32_t d = markedLevelStart(V().descWork);
    int32_t m = markedLevelStart(V().numWork);
    int32_t t = tabledLevelStart(V().textWork, V().textLevels);
    auto product = [](const int32_t* dims, int32_t n) {
        int64_t p = 1;
        for (int32_t i = 0; i < n; ++i) p *= dims[i];
        return p;
    };
    for (int32_t i = 0; i < count; ++i) {
        V().nameIndex[firstName + i - 1] = d;
        int32_t* w = V().desc + (d - 1);
        switch (w[0]) {
        case 1: case 2: case 5: w[1] = m; m += 1; d += 2; break;
        // REAL8 values start on an odd word. With m at 4, word 4 is skipped, the slot becomes (5 +
        // 1) / 2 = 3 and the next free word is 7.
        case 3: if (m % 2 == 0) ++m; w[1] = (m + 1) / 2; m += 2; d += 2; break;
        case 4: w[1] = t; t += w[2]; d += 3; break;
        case 6: case 7: w[1] = m; m += static_cast<int32_t>(product(w + 3, w[2])); d += w[2] + 3; break;
        case 8:
            if (m % 2 == 0) ++m;
            w[1] = (m + 1) / 2;
            m += static_cast<int32_t>(2 * product(w + 3, w[2]));
            d += w[2] + 3;
            break;
        case 9: w[1] = t; t += static_cast<int32_t>(w[2] * product(w + 4, w[3])); d += w[3] + 4; break;
        // Functions own no storage, and their second word is the value itself, so it must not be
        // overwritten with a slot.
        case 11: case 12: case 13: case 14: d += 2; break;
        default: m_azext3("acgood", 2); m_azxxx();
        }
        // A hidden constant brought back is a constant again (its name begins below the blank).
        const auto first = static_cast<unsigned char>(V().names[firstName + i - 1][0]);
        if (first < ' ' && w[0] >= 1 && w[0] <= 4) {
            if (w[0] == 4)
                V().constText[static_cast<size_t>(std::clamp(w[1], 0, int32_t{kClTextChars}))] = w[2] > 0;
            else
                markConstantWords(std::clamp(w[0] == 3 ? 2 * w[1] - 1 : w[1], 0, int32_t{kClNumericWords}), true);
        }
    }
    const int32_t lastName = firstName + count - 1;
    if (lastName > V().nameWork[kLowLimit] || d - 1 > V().descWork[kLowLimit] ||
        m - 1 > V().numWork[kLowLimit] || t - 1 > V().textWork[kLowLimit]) {
        m_azext3("acgood", 3);
        m_azxxx();
    }
    // The last used position and the next free one must move together, or the next declaration
    // would start inside or beyond the rebuilt level.
    auto setEnd = [](int32_t* work, int32_t last) {
        work[kLowLast] = last;
        work[kNextFree] = last + 1;
    };
    setEnd(V().nameWork, lastName);
    setEnd(V().descWork, d - 1);
    setEnd(V().numWork, m - 1);
    setEnd(V().textWork, t - 1);
    return 0;
}

int32_t acResetVariables(void)
{
    initAreas();
    return 0;
}

// Unlike acResetVariables this also returns to common mode.
int32_t acTermVariables(void)
{
    initAreas();
    V().localMode = 0;
    return 0;
}

// Clears words by slot and text by blocks of 1000 characters: block 2 alone covers characters 1001
// to 2000. Both ranges are cut to the fixed areas, so argument cells keep their contents.
int32_t acClearValues(int32_t firstSlot, int32_t count, int32_t firstBlock, int32_t blockCount)
{
    const int32_t from = std::max(firstSlot, 1);
    const int32_t to = std::min(firstSlot + count - 1, int32_t{kClNumericWords});
    for (int32_t w = from; w <= to; ++w) V().num[w - 1] = 0;
    const int64_t textFrom = std::max<int64_t>(int64_t{firstBlock - 1} * 1000 + 1, 1);
    const int64_t textTo = std::min<int64_t>(int64_t{firstBlock + blockCount - 1} * 1000, kClTextChars);
    for (int64_t c = textFrom; c <= textTo; ++c) V().text[c - 1] = ' ';
    return 0;
}

int32_t acPartsLockOpen(void)
{
    int32_t d = 0;
    const int32_t saved = azerr;
    const int32_t r = findHost("PASSW", d);
    azerr = saved;
    // Only a visible integer variable, kind 1, can open the lock. A missing one or one of another
    // kind reads as closed, and azerr is restored so that asking leaves no error behind.
    if (r != 0 || V().desc[d - 1] != 1) return 0;
    return V().num[V().desc[d] - 1] == V().partsLock ? 1 : 0;
}

void acSetPartsLockValue(int32_t value) { V().partsLock = value; }
int32_t acPartsLockValue(void) { return V().partsLock; }

// The four areas open their levels together or not at all. If one has no room, the control words
// of those already opened are put back.
int32_t acOpenLocalLevel(void)
{
    const Snapshot snapshot;
    const int32_t saved = azerr;
    const bool ok = m_a0woc(V().nameWork, V().nameLevels) == 0 && m_a0won(V().descWork, V().desc) == 0 &&
                    m_a0won(V().numWork, V().num) == 0 && m_a0woc(V().textWork, V().textLevels) == 0;
    azerr = saved;
    if (!ok) {
        snapshot.restore();
        return kv::fail(1);
    }
    return 0;
}

int32_t acCloseLocalLevel(void)
{
    // The old ends must be read before the close moves them back. What lies between the new and
    // old ends is the released space, whose constant marks would otherwise make later variables
    // there look like constants.
    const int32_t numLast = V().numWork[kLowLast], textLast = V().textWork[kLowLast];
    m_a0wcc(V().nameWork, V().nameLevels);
    m_a0wcn(V().descWork, V().desc);
    m_a0wcn(V().numWork, V().num);
    m_a0wcc(V().textWork, V().textLevels);
    clearMarks(V().numWork[kLowLast] + 1, numLast, V().textWork[kLowLast] + 1, textLast);
    return 0;
}

namespace {
bool roomForMode()
{
    // A declaration needs a name and a descriptor, but its value goes to only one of the two value
    // areas, so room in either is enough.
    return V().nameWork[kLowLimit] - V().nameWork[kLowLast] >= 1 &&
           V().descWork[kLowLimit] - V().descWork[kLowLast] >= 1 &&
           (V().textWork[kLowLimit] - V().textWork[kLowLast] >= 1 ||
            V().numWork[kLowLimit] - V().numWork[kLowLast] >= 1);
}
}  // namespace

int32_t acDeclareLocal(void)
{
    // On failure the mode in force stays, so a later acDeclare still works on the earlier side.
    if (!roomForMode()) return kv::fail(1);
    V().localMode = 1;
    return 0;
}

int32_t acDeclareCommon(void)
{
    if (!roomForMode()) return kv::fail(1);
    V().localMode = 0;
    return 0;
}

KV_END_C
