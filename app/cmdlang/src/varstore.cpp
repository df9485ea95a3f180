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

namespace kv::cl {
namespace {

// Work-area control words (0-based): next free low, first high, low limit,
// last low, level start, -, level-table capacity, open levels.
enum { kNextFree = 0, kHighFirst = 1, kLowLimit = 2, kLowLast = 3, kLevelStart = 4,
       kTableCap = 6, kOpenLevels = 7 };

struct Store {
    char names[kClNameEntries][kClNameWidth];
    int32_t nameIndex[kClNameEntries];
    int32_t nameLevels[kClNameEntries];
    int32_t nameWork[8] = {1, kClNameEntries + 1, kClNameEntries, 0, 0, 0, kClNameEntries, 0};
    int32_t desc[kClDescriptorWords];
    int32_t descWork[8] = {1, kClDescriptorWords + 1, kClDescriptorWords, 0, 0, 0, 0, 0};
    alignas(8) int32_t num[kNumericTotalWords];
    int32_t numWork[8] = {1, kClNumericWords + 1, kClNumericWords, 0, 0, 0, 0, 0};
    char text[kTextTotalChars];
    int32_t textLevels[kClNameEntries];
    int32_t textWork[8] = {1, kClTextChars + 1, kClTextChars, 0, 0, 0, kClNameEntries, 0};
    int32_t localMode = 0;
    int32_t serial = 0;
    std::bitset<kClNumericWords + 1> constWords;
    std::bitset<kClTextChars + 1> constText;
    int32_t partsLock = 58293047;
    bool trace = false;
    int32_t used[100];
    int32_t usedCount = 0;
};

Store g;

struct Snapshot {
    int32_t names[8], desc[8], num[8], text[8];
    Snapshot()
    {
        std::memcpy(names, g.nameWork, sizeof names);
        std::memcpy(desc, g.descWork, sizeof desc);
        std::memcpy(num, g.numWork, sizeof num);
        std::memcpy(text, g.textWork, sizeof text);
    }
    void restore() const
    {
        std::memcpy(g.nameWork, names, sizeof names);
        std::memcpy(g.descWork, desc, sizeof desc);
        std::memcpy(g.numWork, num, sizeof num);
        std::memcpy(g.textWork, text, sizeof text);
    }
};

int32_t valueClass(int32_t kind) { return kind % 5; }

// Range of the common names; empty when low > high.
void commonRange(int32_t& low, int32_t& high)
{
    low = g.nameWork[kHighFirst];
    high = kClNameEntries;
}

// Range of the current local level.
void localRange(int32_t& low, int32_t& high)
{
    low = g.nameWork[kOpenLevels] > 0 ? g.nameLevels[g.nameWork[kOpenLevels] - 1] : 1;
    high = g.nameWork[kLowLast];
}

// Start of the current level of a marked area (1 when none is open).
int32_t markedLevelStart(const int32_t* work) { return work[kLevelStart] > 0 ? work[kLevelStart] : 1; }
int32_t tabledLevelStart(const int32_t* work, const int32_t* levels)
{
    return work[kOpenLevels] > 0 ? levels[work[kOpenLevels] - 1] : 1;
}

bool findIn(int32_t low, int32_t high, const char* key, int32_t keyLength, int32_t& entry)
{
    if (low > high) return false;
    int32_t pos = 0;
    const int32_t saved = azerr;
    const int32_t r = acFindName(&g.names[0][0], kClNameWidth, low, high, key, keyLength, &pos);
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
    localRange(low, high);
    return findIn(low, high, key, 12, entry);
}

// First entry of low .. high that sorts after key (high + 1 when none).
int32_t insertionPoint(int32_t low, int32_t high, const char* key)
{
    int32_t lo = low, hi = high + 1;
    while (lo < hi) {
        const int32_t mid = lo + (hi - lo) / 2;
        if (std::memcmp(g.names[mid - 1], key, kClNameWidth) > 0)
            hi = mid;
        else
            lo = mid + 1;
    }
    return lo;
}

void markConstantWords(int32_t firstWord, bool on) { g.constWords[static_cast<size_t>(firstWord)] = on; }

// Clears constant marks of numeric words from .. to and text bytes from .. to.
void clearMarks(int32_t wordFrom, int32_t wordTo, int32_t textFrom, int32_t textTo)
{
    for (int32_t w = std::max(wordFrom, 1); w <= std::min(wordTo, int32_t{kClNumericWords}); ++w)
        g.constWords[static_cast<size_t>(w)] = false;
    for (int32_t t = std::max(textFrom, 1); t <= std::min(textTo, int32_t{kClTextChars}); ++t)
        g.constText[static_cast<size_t>(t)] = false;
}

void initAreas()
{
    m_a0wic(g.nameWork, kClNameEntries);
    g.nameWork[kTableCap] = kClNameEntries;
    m_a0win(g.descWork, kClDescriptorWords);
    m_a0win(g.numWork, kClNumericWords);
    m_a0wic(g.textWork, kClTextChars);
    g.textWork[kTableCap] = kClNameEntries;
    g.constWords.reset();
    g.constText.reset();
}

int32_t findHost(const char* name, int32_t& descriptor)
{
    char key[12];
    const int32_t length = static_cast<int32_t>(strnlen(name, 12));
    padName(name, length, key);
    int32_t entry = 0;
    const bool found = findVisible(key, entry);
    descriptor = 0;
    if (!found) return kv::fail(1);
    const int32_t d = g.nameIndex[entry - 1];
    const int32_t kind = g.desc[d - 1];
    if (kind == 5 || kind >= 10) return kv::fail(3);
    descriptor = d;
    return 0;
}

void* valueAddress(int32_t d)
{
    const int32_t kind = g.desc[d - 1];
    const int32_t slot = g.desc[d];
    switch (valueClass(kind)) {
    case 3: return reinterpret_cast<char*>(g.num) + 8 * static_cast<size_t>(slot - 1);
    case 4: return g.text + (slot - 1);
    default: return g.num + (slot - 1);
    }
}

// Offset of an element from subscripts; -1 when one lies outside its extent.
int64_t elementOffset(const int32_t* dims, int32_t n, const int32_t* subscripts)
{
    int64_t offset = 0, stride = 1;
    for (int32_t i = 0; i < n; ++i) {
        if (subscripts[i] < 1 || subscripts[i] > dims[i]) return -1;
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
    std::array<int32_t, 1002> extra{};
    int32_t words = 0;
    if (kind == 9) extra[static_cast<size_t>(words++)] = elementLength;
    extra[static_cast<size_t>(words++)] = n;
    int64_t units = kind == 9 ? elementLength : 1;
    for (int32_t i = 0; i < n; ++i) {
        if (dims[i] < 1) return kv::fail(4);
        extra[static_cast<size_t>(words++)] = dims[i];
        units *= dims[i];
        if (units > kClTextChars) units = kClTextChars + 1;  // larger than any area
    }
    char key[12];
    padName(name, length, key);
    return acDeclare(key, kind, extra.data(), words + 2, static_cast<int32_t>(units), descriptor);
}

}  // namespace

bool isConstantWord(int32_t word)
{
    return word >= 1 && word <= kClNumericWords && g.constWords[static_cast<size_t>(word)];
}
bool isConstantText(int32_t position)
{
    return position >= 1 && position <= kClTextChars && g.constText[static_cast<size_t>(position)];
}

}  // namespace kv::cl

using namespace kv::cl;

KV_BEGIN_C

int32_t* acNumericArea(void) { return g.num; }
char* acTextArea(void) { return g.text; }
int32_t* acDescriptorArea(void) { return g.desc; }
char* acNameTable(void) { return &g.names[0][0]; }
int32_t* acNameIndex(void) { return g.nameIndex; }
int32_t acLocalMode(void) { return g.localMode; }
int32_t acLocalLevelCount(void) { return g.nameWork[kOpenLevels]; }

int32_t acFindName(const char* table, int32_t width, int32_t low, int32_t high, const char* key,
                   int32_t keyLength, int32_t* position)
{
    *position = 1;
    if (low == 0 && high == 0) return kv::fail(2);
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

int32_t acDeclare(const char* name12, int32_t kind, const int32_t* extraWords, int32_t wordCount,
                  int32_t valueUnits, int32_t* descriptor)
{
    *descriptor = 0;
    if (kind < 1 || kind > 14 || kind == 10 || wordCount < 2 || valueUnits < 0) return kv::fail(3);
    const bool local = g.localMode == 1;
    int32_t commonLow, commonHigh, localLow, localHigh, entry = 0;
    commonRange(commonLow, commonHigh);
    localRange(localLow, localHigh);
    // Own range first, then the other: a name is never both common and local.
    if (local) {
        if (findIn(localLow, localHigh, name12, 12, entry) ||
            findIn(commonLow, commonHigh, name12, 12, entry)) {
            *descriptor = g.nameIndex[entry - 1];
            return kv::fail(1);
        }
    } else if (findIn(commonLow, commonHigh, name12, 12, entry) ||
               findIn(localLow, localHigh, name12, 12, entry)) {
        *descriptor = g.nameIndex[entry - 1];
        return kv::fail(1);
    }

    const int32_t cls = valueClass(kind);
    const int32_t unit = cls == 3 ? 2 : 1;
    const Snapshot snapshot;
    auto take = [&](int32_t* work, int32_t u, int32_t n, int32_t& index) {
        return local ? m_a0wgcl(work, u, n, &index) : m_a0wgcc(work, u, n, &index);
    };
    const int32_t savedErr = azerr;
    int32_t nameAt = 0, descAt = 0, valueAt = 0;
    bool ok = take(g.nameWork, 1, 1, nameAt) == 0 && take(g.descWork, 1, wordCount, descAt) == 0;
    if (ok && valueUnits > 0)
        ok = take(cls == 4 ? g.textWork : g.numWork, cls == 4 ? 1 : unit, valueUnits, valueAt) == 0;
    azerr = savedErr;
    if (!ok) {
        snapshot.restore();
        return kv::fail(2);
    }

    const int32_t d = descAt + 1;
    *descriptor = d;
    int32_t* w = g.desc + (d - 1);
    w[0] = kind;
    if (valueUnits > 0) {
        w[1] = valueAt + 1;
        for (int32_t i = 2; i < wordCount; ++i) w[i] = extraWords[i - 2];
    } else if (kind == 4) {
        w[1] = 0;
        for (int32_t i = 2; i < wordCount; ++i) w[i] = extraWords[i - 2];
    } else {
        for (int32_t i = 1; i < wordCount; ++i) w[i] = extraWords[i - 1];
    }

    const int32_t newEntry = nameAt + 1;
    if (local) {
        // The run grows by the entry after its last name; later names move up.
        const int32_t p = insertionPoint(localLow, newEntry - 1, name12);
        const size_t moved = static_cast<size_t>(newEntry - p);
        std::memmove(g.names[p], g.names[p - 1], moved * kClNameWidth);
        std::memmove(&g.nameIndex[p], &g.nameIndex[p - 1], moved * sizeof(int32_t));
        std::memcpy(g.names[p - 1], name12, kClNameWidth);
        g.nameIndex[p - 1] = d;
    } else {
        // The run grows by the entry below its lowest name; earlier names move down.
        const int32_t p = insertionPoint(newEntry + 1, kClNameEntries, name12);
        const size_t moved = static_cast<size_t>(p - 1 - newEntry);
        std::memmove(g.names[newEntry - 1], g.names[newEntry], moved * kClNameWidth);
        std::memmove(&g.nameIndex[newEntry - 1], &g.nameIndex[newEntry], moved * sizeof(int32_t));
        std::memcpy(g.names[p - 2], name12, kClNameWidth);
        g.nameIndex[p - 2] = d;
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
    return acDeclare(key, 5, nullptr, 2, 1, descriptor);
}

int32_t acDeclareFunction(const char* name, int32_t length, int32_t kind, int32_t value)
{
    if (kind < 11 || kind > 14) return kv::fail(3);
    char key[12];
    padName(name, length, key);
    int32_t d = 0;
    return acDeclare(key, kind, &value, 2, 0, &d);
}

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
    if (r == 0) record[1] = g.desc[d];
    return r;
}

int32_t acDeclareNumberConstant(const void* value8, int32_t kind, int32_t* descriptor)
{
    *descriptor = 0;
    if (kind < 1 || kind > 3) return kv::fail(3);
    char key[12];
    key[0] = 0;
    key[1] = static_cast<char>(kind);
    std::memcpy(key + 2, value8, 8);
    if (kind != 3) std::memset(key + 6, 0, 4);
    key[10] = key[11] = ' ';
    const int32_t r = acDeclare(key, kind, nullptr, 2, 1, descriptor);
    if (r == 0) {
        const int32_t slot = g.desc[*descriptor];
        if (kind == 3) {
            std::memcpy(g.num + 2 * (slot - 1), value8, 8);
            markConstantWords(2 * slot - 1, true);
        } else {
            std::memcpy(g.num + (slot - 1), value8, 4);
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
    if (length <= 10) {
        key[0] = 1;
        key[1] = static_cast<char>(length);
        if (length > 0) std::memcpy(key + 2, text, static_cast<size_t>(length));
    } else {
        const uint32_t serial = static_cast<uint32_t>(++g.serial);
        key[0] = 2;
        for (int i = 0; i < 4; ++i) key[1 + i] = static_cast<char>((serial >> (8 * i)) & 0xFF);
    }
    const int32_t r = acDeclare(key, 4, &length, 3, length, descriptor);
    if (r == 0 && length > 0) {
        const int32_t slot = g.desc[*descriptor];
        std::memcpy(g.text + (slot - 1), text, static_cast<size_t>(length));
        g.constText[static_cast<size_t>(slot)] = true;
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
    *descriptor = g.nameIndex[entry - 1];
    acNoteVariableUse(*descriptor);
    return 0;
}

int32_t acSetUsageTrace(int32_t on)
{
    g.trace = on != 0;
    if (on == 1) g.usedCount = 0;
    return on;
}

void acNoteVariableUse(int32_t descriptor)
{
    if (!g.trace) return;
    for (int32_t i = 0; i < g.usedCount; ++i)
        if (g.used[i] == descriptor) return;
    if (g.usedCount < 100) g.used[g.usedCount++] = descriptor;
}

int32_t acGetUsedVariables(int32_t* descriptors, int32_t capacity, int32_t* count)
{
    *count = g.usedCount;
    if (capacity < g.usedCount) return kv::fail(1);
    std::copy(g.used, g.used + g.usedCount, descriptors);
    return 0;
}

int32_t acLookupVariable(const char* name, int32_t* descriptor) { return findHost(name, *descriptor); }

int32_t acVariableDescriptor(const char* name, int32_t* slot)
{
    int32_t d = 0;
    *slot = 0;
    const int32_t r = findHost(name, d);
    if (r != 0) return r;
    *slot = g.desc[d];
    return 0;
}

int32_t acVariableAddress(const char* name, void** address)
{
    int32_t d = 0;
    *address = nullptr;
    const int32_t r = findHost(name, d);
    if (r != 0) return r;
    if (valueClass(g.desc[d - 1]) == 4) return kv::fail(1);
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
    const int32_t kind = g.desc[d - 1];
    if (kind != 4 && kind != 9) return kv::fail(1);
    *slot = g.desc[d];
    *length = g.desc[d + 1];
    return 0;
}

int32_t acTextVariableAddress(const char* name, char** address, int32_t* length)
{
    int32_t slot = 0;
    *address = nullptr;
    const int32_t r = acTextVariableSlot(name, &slot, length);
    if (r != 0) return r;
    *address = g.text + (slot > 0 ? slot - 1 : 0);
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
    const int32_t* w = g.desc + (d - 1);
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
    const int32_t* w = g.desc + (d - 1);
    if (w[0] != 9) return kv::fail(2);
    const int64_t offset = elementOffset(w + 4, w[3], subscripts);
    if (offset < 0) return kv::fail(4);
    *position = w[1] + static_cast<int32_t>(offset * w[2]);
    *elementLength = w[2];
    return 0;
}

int32_t acgvi(int32_t* buffer, int32_t capacity, int32_t* count)
{
    int32_t low, high;
    localRange(low, high);
    int32_t total = 0;
    for (int32_t e = low; e <= high; ++e) {
        const int32_t len = descriptorLength(g.desc + (g.nameIndex[e - 1] - 1));
        if (len == 0) {
            m_azext3("acgvi", 5);
            m_azxxx();
        }
        total += len;
    }
    *count = 0;
    for (int32_t e = low; e <= high; ++e) {
        const int32_t* d = g.desc + (g.nameIndex[e - 1] - 1);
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
    const int32_t* d = g.desc + (descriptor - 1);
    const int32_t len = descriptorLength(d);
    if (len == 0) {
        m_azext3("acgvi3", 5);
        m_azxxx();
    }
    *count = 0;
    if (len > capacity) return 0;
    std::copy(d, d + len, buffer);
    *count = len;
    return 0;
}

int32_t acLocalLevelExtent(int32_t* extent)
{
    int32_t low, high;
    localRange(low, high);
    extent[0] = low;
    extent[1] = high - low + 1;
    const int32_t descStart = markedLevelStart(g.descWork);
    const int32_t numStart = markedLevelStart(g.numWork);
    const int32_t textStart = tabledLevelStart(g.textWork, g.textLevels);
    extent[2] = descStart;
    extent[3] = g.descWork[kLowLast] - descStart + 1;
    extent[4] = numStart;
    extent[5] = g.numWork[kLowLast] - numStart + 1;
    extent[6] = textStart;
    extent[7] = g.textWork[kLowLast] - textStart + 1;
    return 0;
}

int32_t acFreeSpace(int32_t* free)
{
    free[0] = g.nameWork[kLowLimit] - g.nameWork[kLowLast];
    free[1] = g.descWork[kLowLimit] - g.descWork[kLowLast];
    free[2] = g.numWork[kLowLimit] - g.numWork[kLowLast];
    free[3] = g.textWork[kLowLimit] - g.textWork[kLowLast];
    return 0;
}

int32_t acgood(int32_t firstName, int32_t count)
{
    int32_t low, high;
    localRange(low, high);
    if (firstName != low) {
        m_azext3("acgood", 1);
        m_azxxx();
    }
    int32_t d = markedLevelStart(g.descWork);
    int32_t m = markedLevelStart(g.numWork);
    int32_t t = tabledLevelStart(g.textWork, g.textLevels);
    auto product = [](const int32_t* dims, int32_t n) {
        int64_t p = 1;
        for (int32_t i = 0; i < n; ++i) p *= dims[i];
        return p;
    };
    for (int32_t i = 0; i < count; ++i) {
        g.nameIndex[firstName + i - 1] = d;
        int32_t* w = g.desc + (d - 1);
        switch (w[0]) {
        case 1: case 2: case 5: w[1] = m; m += 1; d += 2; break;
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
        case 11: case 12: case 13: case 14: d += 2; break;
        default: m_azext3("acgood", 2); m_azxxx();
        }
        // A hidden constant brought back is a constant again (its name begins below the blank).
        const auto first = static_cast<unsigned char>(g.names[firstName + i - 1][0]);
        if (first < ' ' && w[0] >= 1 && w[0] <= 4) {
            if (w[0] == 4)
                g.constText[static_cast<size_t>(std::clamp(w[1], 0, int32_t{kClTextChars}))] = w[2] > 0;
            else
                markConstantWords(std::clamp(w[0] == 3 ? 2 * w[1] - 1 : w[1], 0, int32_t{kClNumericWords}), true);
        }
    }
    const int32_t lastName = firstName + count - 1;
    if (lastName > g.nameWork[kLowLimit] || d - 1 > g.descWork[kLowLimit] ||
        m - 1 > g.numWork[kLowLimit] || t - 1 > g.textWork[kLowLimit]) {
        m_azext3("acgood", 3);
        m_azxxx();
    }
    auto setEnd = [](int32_t* work, int32_t last) {
        work[kLowLast] = last;
        work[kNextFree] = last + 1;
    };
    setEnd(g.nameWork, lastName);
    setEnd(g.descWork, d - 1);
    setEnd(g.numWork, m - 1);
    setEnd(g.textWork, t - 1);
    return 0;
}

int32_t acResetVariables(void)
{
    initAreas();
    return 0;
}

int32_t acTermVariables(void)
{
    initAreas();
    g.localMode = 0;
    return 0;
}

int32_t acClearValues(int32_t firstSlot, int32_t count, int32_t firstBlock, int32_t blockCount)
{
    const int32_t from = std::max(firstSlot, 1);
    const int32_t to = std::min(firstSlot + count - 1, int32_t{kClNumericWords});
    for (int32_t w = from; w <= to; ++w) g.num[w - 1] = 0;
    const int64_t textFrom = std::max<int64_t>(int64_t{firstBlock - 1} * 1000 + 1, 1);
    const int64_t textTo = std::min<int64_t>(int64_t{firstBlock + blockCount - 1} * 1000, kClTextChars);
    for (int64_t c = textFrom; c <= textTo; ++c) g.text[c - 1] = ' ';
    return 0;
}

int32_t acPartsLockOpen(void)
{
    int32_t d = 0;
    const int32_t saved = azerr;
    const int32_t r = findHost("PASSW", d);
    azerr = saved;
    if (r != 0 || g.desc[d - 1] != 1) return 0;
    return g.num[g.desc[d] - 1] == g.partsLock ? 1 : 0;
}

void acSetPartsLockValue(int32_t value) { g.partsLock = value; }
int32_t acPartsLockValue(void) { return g.partsLock; }

int32_t acOpenLocalLevel(void)
{
    const Snapshot snapshot;
    const int32_t saved = azerr;
    const bool ok = m_a0woc(g.nameWork, g.nameLevels) == 0 && m_a0won(g.descWork, g.desc) == 0 &&
                    m_a0won(g.numWork, g.num) == 0 && m_a0woc(g.textWork, g.textLevels) == 0;
    azerr = saved;
    if (!ok) {
        snapshot.restore();
        return kv::fail(1);
    }
    return 0;
}

int32_t acCloseLocalLevel(void)
{
    const int32_t numLast = g.numWork[kLowLast], textLast = g.textWork[kLowLast];
    m_a0wcc(g.nameWork, g.nameLevels);
    m_a0wcn(g.descWork, g.desc);
    m_a0wcn(g.numWork, g.num);
    m_a0wcc(g.textWork, g.textLevels);
    clearMarks(g.numWork[kLowLast] + 1, numLast, g.textWork[kLowLast] + 1, textLast);
    return 0;
}

namespace {
bool roomForMode()
{
    return g.nameWork[kLowLimit] - g.nameWork[kLowLast] >= 1 &&
           g.descWork[kLowLimit] - g.descWork[kLowLast] >= 1 &&
           (g.textWork[kLowLimit] - g.textWork[kLowLast] >= 1 ||
            g.numWork[kLowLimit] - g.numWork[kLowLast] >= 1);
}
}  // namespace

int32_t acDeclareLocal(void)
{
    if (!roomForMode()) return kv::fail(1);
    g.localMode = 1;
    return 0;
}

int32_t acDeclareCommon(void)
{
    if (!roomForMode()) return kv::fail(1);
    g.localMode = 0;
    return 0;
}

KV_END_C
