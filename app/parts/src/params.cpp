// Parameter records of parts and the parameter-reference elements that tie
// a parameter to the bytes of an attribute element, as the exchange reader
// rebuilds them; the class of an entry and the slot's indexes made current.
#include "parts/params.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>
#include <vector>

#include "hlwa4/namedset.h"
#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "hlwad/worklevel.h"
#include "hlwaz/status.h"
#include "internal.h"
#include "parts/slots.h"
#include "paramstream.h"

using namespace kv::parts;

namespace {

using kv::parts::live;

// Creates and finds the parameter records of a part and edits the reference elements that bind a
// parameter number to a byte offset in a figure's stream. The record must exist before a reference
// to it can be added, and a reference always goes right before the element it describes. Edits
// read the whole stream, change it in memory and write it back as the last step, so a refusal
// leaves the figure as it was. Positions count the elements other than references, from 1. The
// last functions look up an entry's class and copy a slot's cached indexes into the current
// directory.
int32_t low16(int32_t w) { return static_cast<int16_t>(w & 0xFFFF); }
// The halves are signed: 0xFFFE0001 gives -2 here and 1 from low16.
int32_t high16(int32_t w) { return static_cast<int16_t>((w >> 16) & 0xFFFF); }
// Works on unsigned values and masks the low half, because the sign bits of a negative lo would
// otherwise overwrite hi. pack(3, 7) is 0x00070003.
int32_t pack(int32_t lo, int32_t hi) { return int32_t((uint32_t(hi) << 16) | (uint32_t(lo) & 0xFFFFu)); }

std::vector<int32_t> paramRecords(int32_t part)
{
    std::vector<int32_t> out;
    if (!live(part)) return out;
    for (const int32_t r : relatedAll(part, kParamRelation))
        if (live(r)) out.push_back(r);
    return out;
}

bool sameName(int32_t record, const char* name, int32_t length)
{
    char buffer[256];
    int32_t got = 0;
    m_a5gnamx(record, 1, buffer, int32_t(sizeof buffer), &got);
    // Equal lengths are required first, so a name that merely begins with the other does not
    // match. The bytes must agree exactly.
    return got == length && std::memcmp(buffer, name, size_t(length)) == 0;
}

// The reference element standing right before element i, -1 none.
int32_t refBefore(const ParamStream& s, const std::vector<StreamElement>& e, size_t i)
{
    return i > 0 && s.code(e[i - 1].start) == kParamRefCode ? int32_t(i - 1) : -1;
}

}  // namespace

// Two results are not sizes: -1 marks text, whose length stands in the stream, and 0 a kind that
// has no size here. Callers must sort these out before using the result as a byte count or a
// divisor.
int32_t kv::parts::paramValueSize(int32_t kind)
{
    switch (kind) {
    case 6:
    case 17:
    case 22: return 4;
    case 7:
    case 18: return 8;
    case 20: return 1;
    case 21: return 2;
    case 24: return -1;
    case 25: return 12;
    default: return 0;
    }
}

extern "C" {

void abParamTypeInfo(int32_t type, int32_t* code, int32_t* offset, int32_t* kind)
{
    *code = *offset = *kind = 0;
    if (type > 7) return;
    // A type below 1 is read as type 2, while one above 7 leaves the three outputs at 0.
    const ParamType& t = kParamTypes[size_t((type < 1 ? 2 : type) - 1)];
    *code = t.code;
    *offset = t.offset;
    *kind = t.kind;
}

void abParamTypeOf(int32_t code, int32_t offset, int32_t* type)
{
    *type = 0;
    for (int32_t i = 0; i < 7; ++i)
        if (kParamTypes[i].code == code && kParamTypes[i].offset == offset) {
            *type = i + 1;
            return;
        }
}

int32_t abParamRecord(int32_t part, int32_t number)
{
    for (const int32_t r : paramRecords(part))
        if (low16(m_a4gd(r, 1)) == number) return r;
    return 0;
}

// Number 0 tells the caller that nothing was found, which abAddParam relies on for its test of a
// name already taken. With equal names the first record wins.
void abFindParamByName(int32_t part, const char* name, int32_t length, int32_t* number, int32_t* kind, int32_t* code,
                       int32_t* offset)
{
    *number = *kind = *code = *offset = 0;
    if (length < 0) return;
    for (const int32_t r : paramRecords(part)) {
        if (!sameName(r, name, length)) continue;
        const int32_t w1 = m_a4gd(r, 1), w2 = m_a4gd(r, 2);
        *number = low16(w1);
        *kind = high16(w1);
        *code = low16(w2);
        *offset = high16(w2);
        return;
    }
}

int32_t abAddParam(int32_t part, const char* name, int32_t length, int32_t kind, int32_t code, int32_t offset,
                   int32_t* number)
{
    // The limit of 255 keeps a name within the 256-byte buffer that sameName reads into.
    if (!live(part) || length < 0 || length > 255) return kv::fail(2);
    int32_t found = 0, k = 0, c = 0, o = 0;
    abFindParamByName(part, name, length, &found, &k, &c, &o);
    if (found != 0) return kv::fail(1);
    if (*number == 0) {
        std::array<bool, 256> used{};
        for (const int32_t r : paramRecords(part)) {
            const int32_t n = low16(m_a4gd(r, 1));
            if (n >= 1 && n <= 255) used[size_t(n)] = true;
        }
        int32_t free = 0;
        // Takes the lowest free number: with 1, 2 and 4 in use it is 3. When 1 to 255 are all
        // taken the call fails with 2 before any record is created.
        for (int32_t n = 1; n <= 255 && free == 0; ++n)
            if (!used[size_t(n)]) free = n;
        if (free == 0) return kv::fail(2);
        *number = free;
    }
    // The first parameter prepares the part: it sets the mark that abParamListBuild tests and
    // readies the relation slot before the record is linked through it.
    if (m_a4gci3(part) == 0) {
        m_a4pci3(part, 1);
        m_a4psof2(part, kParamRelation);
    }
    int32_t record = 0;
    if (m_a4cd(&record) != 0 || record == 0) return kv::fail(2);
    m_a5pnam(record, name, length);
    const int32_t words[2] = {pack(*number, kind), pack(code, offset)};
    if (m_a4pdn(record, 1, 2, words) != 0) return kv::fail(2);
    // Linked last, so the part does not come to hold a record whose name and words are still
    // unwritten.
    m_a4l(part, kParamRelation, record, 0);
    return azerr = 0;
}

int32_t abAddParamAuto(int32_t part, const char* name, int32_t length, int32_t kind, int32_t code, int32_t offset,
                       int32_t* number)
{
    *number = 0;
    return abAddParam(part, name, length, kind, code, offset, number);
}

// Fails with 1 for a figure or stream that cannot be used, 2 for a number without a record, 3 for
// a pair already there, 4 for an offset outside the element and 5 for a position that does not
// exist.
int32_t abAddParamRef(int32_t part, int32_t figure, int32_t number, int32_t position, int32_t offset)
{
    if (!isParamComposite(figure)) return kv::fail(1);
    if (abParamRecord(part, number) == 0) return kv::fail(2);
    ParamStream s;
    std::vector<StreamElement> e;
    if (!readParamStream(figure, s) || !streamElements(s, e)) return kv::fail(1);
    size_t target = e.size();
    for (size_t i = 0, seen = 0; i < e.size(); ++i) {
        if (s.code(e[i].start) == kParamRefCode) continue;
        if (++seen == size_t(position)) {
            target = i;
            break;
        }
    }
    if (position < 1 || target == e.size()) return kv::fail(5);
    const int32_t ref = refBefore(s, e, target);
    if (ref >= 0) {
        const StreamElement& r = e[size_t(ref)];
        // Number and offset together make a duplicate, so one parameter may refer to several
        // offsets of the same element.
        for (int32_t p = 1; p <= r.count; ++p)
            if (s.code(r.start + p) == number && s.count(r.start + p) == offset) return kv::fail(3);
    }
    if (offset < 0 || offset > 8 * (e[target].count + 1)) return kv::fail(4);
    // The reference element gains the pair first in its list, or a new one stands before the target.
    const int32_t at = ref >= 0 ? e[size_t(ref)].start : e[target].start;
    const int32_t oldPairs = ref >= 0 ? e[size_t(ref)].count : 0;
    // With (3,16) already in the reference, adding (5,8) gives a header with count 2 followed by
    // 5, 8, 3, 16. The count must match the pairs, since streamElements finds the next element by
    // it.
    std::vector<int32_t> insert = {kParamRefCode, oldPairs + 1, number, offset};
    const auto from = s.words.begin() + 2 * at;
    if (ref >= 0) {
        // The old pairs are copied out before the erase. The erase makes from invalid, so the
        // insert below works out its place again from at.
        insert.insert(insert.end(), from + 2, from + 2 + 2 * oldPairs);
        s.words.erase(from, from + 2 + 2 * oldPairs);
    }
    s.words.insert(s.words.begin() + 2 * at, insert.begin(), insert.end());
    if (!writeParamStream(figure, s)) return kv::fail(1);
    return azerr = 0;
}

// Position 0 stands for every element and then the offset is ignored; with a position given,
// offset 0 matches any offset. Finding nothing to remove is success.
int32_t abRemoveParamRefs(int32_t figure, int32_t number, int32_t position, int32_t offset)
{
    if (figure <= 0 || m_a4vc(figure) == 0 || m_a4gci1(figure) != 1) return kv::fail(1);
    if (m_a4gci2(figure) != kCompositeCode) return kv::fail(2);
    ParamStream s;
    std::vector<StreamElement> e;
    if (!readParamStream(figure, s) || !streamElements(s, e)) return kv::fail(1);
    ParamStream out;
    out.words.reserve(s.words.size());
    int32_t before = 0;  // elements other than references so far
    for (size_t i = 0; i < e.size(); ++i) {
        const auto first = s.words.begin() + 2 * e[i].start;
        const auto last = first + 2 * (e[i].count + 1);
        if (s.code(e[i].start) != kParamRefCode) {
            ++before;
            out.words.insert(out.words.end(), first, last);
            continue;
        }
        if (position != 0 && position != before + 1) {
            out.words.insert(out.words.end(), first, last);
            continue;
        }
        std::vector<int32_t> kept;
        for (int32_t p = 1; p <= e[i].count; ++p) {
            const int32_t n = s.code(e[i].start + p), o = s.count(e[i].start + p);
            // For a given position and offset 16, number 3 taken out of (3,8), (3,16), (5,8)
            // leaves (3,8), (5,8).
            const bool match = n == number && (position == 0 || offset == 0 || o == offset);
            if (!match) kept.insert(kept.end(), {n, o});
        }
        // A reference without pairs would serve nothing, so its header goes too.
        if (kept.empty()) continue;
        out.words.insert(out.words.end(), {kParamRefCode, int32_t(kept.size() / 2)});
        out.words.insert(out.words.end(), kept.begin(), kept.end());
    }
    // Removal can only shorten the stream, so a smaller size is enough to tell that something
    // changed and must be written.
    if (out.words.size() < s.words.size() && !writeParamStream(figure, out)) return kv::fail(1);
    return azerr = 0;
}

// Turns the occurrence of an element code into the position the two editing functions expect, then
// adds in mode 0 and removes in any other. In A, B, A the second A is position 3. An occurrence
// below 1 counts as the first.
int32_t abpgidTwin(int32_t mode, int32_t part, int32_t figure, int32_t number, int32_t code, int32_t occurrence,
                   int32_t offset)
{
    kv::WorkLevel level("abpgid");
    if (!isParamComposite(figure)) return kv::fail(1);
    if (mode == 0 && abParamRecord(part, number) == 0) return kv::fail(2);
    ParamStream s;
    std::vector<StreamElement> e;
    if (!readParamStream(figure, s) || !streamElements(s, e)) return kv::fail(1);
    int32_t position = 0, met = 0;
    bool found = false;
    for (const StreamElement& x : e) {
        if (s.code(x.start) == kParamRefCode) continue;
        ++position;
        if (s.code(x.start) == code && ++met >= std::max(occurrence, 1)) {
            found = true;
            break;
        }
    }
    if (!found) return kv::fail(5);
    return mode == 0 ? abAddParamRef(part, figure, number, position, offset)
                     : abRemoveParamRefs(figure, number, position, offset);
}

int32_t abActivateKind1(void) { return kv::parts::activateKind(1); }
int32_t abActivateKind2(void) { return kv::parts::activateKind(2); }

int32_t abClassOfEntry(int32_t entry) { return live(entry) ? m_a4sf1(entry, kContains) : 0; }

int32_t abClassOfDbEntry(int32_t entry)
{
    const PartsDirCache* c = dirCache(2, abGetDbSlot());
    // The scope lives until the return, so the lookup runs under the database of the slot's kind 2
    // cache, or under 0 when there is no cache.
    DbScope scope(c ? c->database : 0);
    return abClassOfEntry(entry);
}

int32_t abClassOfEntryIn(int32_t kind, int32_t entry)
{
    return kind == 1 ? abClassOfEntry(entry) : abClassOfDbEntry(entry);
}

}  // extern "C"

// Without a cache or a current directory it returns 0 and changes nothing; otherwise the current
// directory takes over the slot's indexes and open item, and that item is the result.
int32_t kv::parts::activateKind(int32_t kind)
{
    const int32_t slot = abGetDbSlot();
    const PartsDirCache* c = dirCache(kind, slot);
    CurrentPartsDir* d = currentDir(kind);
    if (!c || !d) return 0;
    d->currentIndex = c->openItemIndex;
    d->globalIndex = c->globalIndex;
    d->openItem = c->openItem;
    return c->openItem;
}
