// The figure-parameter list of the current figure-parameter part: its
// parameter records read (header, limits, choices), the figure that uses
// each found and the value read out of it, kept in the four pools that
// abValueBuffersAlloc gives.
#include <algorithm>
#include <cstring>
#include <vector>

#include "hlwa4/namedset.h"
#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "hlwad/worklevel.h"
#include "hlwaz/status.h"
#include "internal.h"
#include "parts/params.h"
#include "parts/slots.h"
#include "paramstream.h"

using namespace kv::parts;

namespace {

// Collects what a part says about its figure parameters into one static list whose entries point
// into shared byte pools. abParamListBuild drives the path: it pages through the numbers, then for
// each one reads the header, finds a figure that uses it, copies the value out of that figure's
// element stream and adds an entry. Range, attribute and choices come after the add, because the
// setters look an entry up by its number. Pool space is handed out forwards and comes back with
// abParamListClear, so pointers taken from the list before a clear must not be used after it.
constexpr int32_t kContents = 8;
constexpr int32_t kTextLimit = kTextPool;

FigureParamList& list()
{
    static FigureParamList l{};
    return l;
}

using kv::parts::live;

// Looks through the first count entries, so what a clear left behind further on is not seen. Null
// means the number is not listed, which abParamListAdd needs and the setters report as an error.
FigureParamEntry* entryOf(int32_t number)
{
    FigureParamList& l = list();
    for (int32_t i = 0; i < l.count; ++i)
        if (l.entries[i].number == number) return &l.entries[i];
    return nullptr;
}

// Byte boundary on which a value of this kind starts in its pool. Text, kind 24, falls to the
// default 1 and is packed without gaps.
int32_t alignment(int32_t kind)
{
    switch (kind) {
    case 4:
    case 5:
    case 7: return 8;
    case 6:
    case 22:
    case 25: return 4;
    case 21: return 2;
    default: return 1;
    }
}

// Bytes of one choice, which can differ from the size of the value itself: kind 25 has a 12-byte
// value in paramValueSize but 4-byte choices here.
int32_t choiceSize(int32_t kind)
{
    switch (kind) {
    case 4:
    case 5:
    case 7: return 8;
    case 20:
    case 24: return 1;
    case 21: return 2;
    default: return 4;
    }
}

// Number of elements a value of length bytes holds. Kinds 20 and 21 depend on the length, so 6
// bytes of kind 21 are 3 elements, while a text counts as one whatever its length.
int32_t elementCount(int32_t kind, int32_t length)
{
    switch (kind) {
    case 4:
    case 5:
    case 25: return 3;
    case 20: return length;
    case 21: return length / 2;
    default: return 1;
    }
}

// Every place a figure using a parameter may hang from, in search order:
// each data-side slot of the part, of the records it contains, and of the
// records those contain.
struct Place {
    int32_t holder;
    int32_t slot;
};

std::vector<int32_t> contained(int32_t record)
{
    std::vector<int32_t> out;
    for (const int32_t r : relatedAll(record, kContents))
        if (live(r)) out.push_back(r);
    return out;
}

// The order must come out the same on each call for an unchanged part, because abParamFindUse
// hands its caller an index into this list. A part with two slots holding one record with one slot
// gives (part,1), (part,2), (record,1). A record reached by two ways is listed twice.
std::vector<Place> places(int32_t part)
{
    std::vector<Place> out;
    auto slotsOf = [&](int32_t h) {
        // A record in named-slot mode (a registered part) names its slots.
        int32_t names[200], n = 0, cursor = 0;
        // A result of 0 means the names were delivered, and one batch of up to 200 is taken.
        // Sorting makes the search run in ascending slot order, and the count is clamped because
        // it bounds the pointers into names.
        if (m_a4rsf(h, names, 200, &n, &cursor) == 0) {
            std::sort(names, names + std::clamp(n, 0, 200));
            for (int32_t i = 0; i < std::clamp(n, 0, 200); ++i)
                if (names[i] > 0) out.push_back({h, names[i]});
            return;
        }
        n = std::min(m_a4gdsz(h), 200);
        for (int32_t s = 1; s <= n; ++s) out.push_back({h, s});
    };
    slotsOf(part);
    for (const int32_t c : contained(part)) {
        slotsOf(c);
        for (const int32_t d : contained(c)) slotsOf(d);
    }
    return out;
}

// The pair of the first reference element in figure naming the number:
// the attribute element's position and the pair's offset.
bool usesParam(int32_t figure, int32_t number, int32_t* position, int32_t* offset)
{
    if (!isParamComposite(figure)) return false;
    ParamStream s;
    std::vector<StreamElement> e;
    if (!readParamStream(figure, s) || !streamElements(s, e)) return false;
    int32_t before = 0;
    for (const StreamElement& x : e) {
        // A reference element describes the element right after it, so just the others are
        // counted. In the stream reference, A, reference, B, a hit in the second reference finds
        // before at 1 and gives position 2, which is B.
        if (s.code(x.start) != kParamRefCode) {
            ++before;
            continue;
        }
        // The first pair of a reference element is the one compared, the place where abAddParamRef
        // puts a new pair. The count is tested first because an element may consist of its header
        // alone.
        if (x.count >= 1 && s.code(x.start + 1) == number) {
            *position = before + 1;
            *offset = s.count(x.start + 1);
            return true;
        }
    }
    return false;
}

}  // namespace

const FigureParamList& kv::parts::figureParamList() { return list(); }

extern "C" {

void abParamListClear(void)
{
    // The fill marks go back to 0 but the pools stay allocated and keep their old bytes until
    // later adds write over them.
    list().count = 0;
    list().nameBytes = list().valueBytes = list().textBytes = list().choiceUnits = 0;
}

// Returns 2 when the number is already listed and 1 when something does not fit or the pools
// cannot be had. The checks stand before the copying, so a refused add leaves entries and fill
// marks as they were.
int32_t abParamListAdd(int32_t number, int32_t kind, const char* name, int32_t nameLength, const void* value,
                       int32_t valueLength)
{
    if (entryOf(number)) return kv::fail(2);
    FigureParamList& l = list();
    if (nameLength < 0 || valueLength < 0 || l.count >= kListEntries) return kv::fail(1);
    if (abValueBuffersAlloc() != 0) return kv::fail(1);
    unsigned char* names = valueBuffer(0);
    const bool text = kind == 24;
    unsigned char* pool = text ? valueBuffer(1) : valueBuffer(2);
    const int32_t limit = text ? kTextLimit : kValuePool;
    // A reference to the fill mark of the chosen pool, so that the update after the copy moves the
    // right one of the two.
    int32_t& used = text ? l.textBytes : l.valueBytes;
    const int32_t a = alignment(kind);
    // Rounds the fill mark up to the kind's boundary: with 13 bytes used and alignment 8, (13 + 7)
    // / 8 * 8 puts the value at 16. The skipped bytes count against the pool limit as well.
    const int32_t at = (used + a - 1) / a * a;
    if (l.nameBytes + nameLength > kNamePool || at + valueLength > limit) return kv::fail(1);
    std::memcpy(names + l.nameBytes, name, size_t(nameLength));
    if (valueLength > 0) std::memcpy(pool + at, value, size_t(valueLength));
    FigureParamEntry& e = l.entries[l.count];
    // After a clear this place may still hold an earlier parameter's range, attribute and choices,
    // so it is reset before the new fields go in.
    e = FigureParamEntry{};
    e.number = number;
    e.kind = kind;
    // The name is stored without a terminator and the next name follows directly, so readers must
    // go by nameLength.
    e.name = reinterpret_cast<const char*>(names + l.nameBytes);
    e.nameLength = nameLength;
    e.value = pool + at;
    e.valueLength = valueLength;
    e.elements = elementCount(kind, valueLength);
    l.nameBytes += nameLength;
    used = at + valueLength;
    ++l.count;
    return azerr = 0;
}

// Copies 8 raw bytes for each limit whatever the kind, so both pointers must give 8 readable
// bytes.
int32_t abParamListSetRange(int32_t number, const void* lower, const void* upper)
{
    FigureParamEntry* e = entryOf(number);
    if (!e) return kv::fail(1);
    std::memcpy(e->lower, lower, 8);
    std::memcpy(e->upper, upper, 8);
    return azerr = 0;
}

int32_t abParamListSetInt(int32_t number, int32_t value)
{
    FigureParamEntry* e = entryOf(number);
    if (!e) return kv::fail(1);
    e->attribute = value;
    return azerr = 0;
}

int32_t abParamListSetValue(int32_t number, const void* value, int32_t length)
{
    FigureParamEntry* e = entryOf(number);
    if (!e) return kv::fail(2);
    if (length < 0) return kv::fail(1);
    // Room is judged by the present length, not by the space first taken: a value cut from 8 bytes
    // to 4 is written anew when 6 bytes come next. memmove allows the source to overlap the
    // entry's own bytes.
    if (length <= e->valueLength) {
        std::memmove(e->value, value, size_t(length));
        e->valueLength = length;
    } else {
        // The pools need no allocating here, since an entry exists only after abParamListAdd has
        // had them allocated. The bytes the value leaves behind are not given back.
        FigureParamList& l = list();
        if (l.textBytes + length > kTextLimit) return kv::fail(1);
        unsigned char* at = valueBuffer(1) + l.textBytes;
        std::memcpy(at, value, size_t(length));
        l.textBytes += length;
        e->value = at;
        e->valueLength = length;
    }
    e->elements = elementCount(e->kind, e->valueLength);
    return azerr = 0;
}

int32_t abParamListSetChoices(int32_t number, const void* values, int32_t count)
{
    FigureParamEntry* e = entryOf(number);
    if (!e) return kv::fail(2);
    if (count < 0) return kv::fail(1);
    FigureParamList& l = list();
    const int32_t bytes = count * choiceSize(e->kind);
    // Choices are handed out in 8-byte units, so each list starts on an 8-byte boundary of its
    // pool: three 4-byte choices are 12 bytes and take 2 units. Setting choices again for the same
    // number takes fresh units.
    const int32_t units = (bytes + 7) / 8;
    if (l.choiceUnits + units > kChoiceUnits) return kv::fail(1);
    unsigned char* at = valueBuffer(3) + 8 * l.choiceUnits;
    if (bytes > 0) std::memcpy(at, values, size_t(bytes));
    l.choiceUnits += units;
    e->choices = at;
    e->choiceBytes = bytes;
    return azerr = 0;
}

// Gives one batch and is called again while the cursor is not 0. A batch can be empty with the
// cursor still set, since dead records are dropped after reading, so the cursor and not the count
// ends the loop.
void abParamNumbers(int32_t part, int32_t* numbers, int32_t capacity, int32_t* count, int32_t* cursor)
{
    *count = 0;
    if (!live(part) || capacity < 1) {
        *cursor = 0;
        return;
    }
    std::vector<int32_t> records(static_cast<size_t>(capacity));
    int32_t got = 0;
    m_a4sf(part, kParamRelation, records.data(), capacity, &got, cursor);
    for (int32_t i = 0; i < std::clamp(got, 0, capacity); ++i)
        if (live(records[size_t(i)]))
            numbers[(*count)++] = static_cast<int16_t>(m_a4gd(records[size_t(i)], 1) & 0xFFFF);
}

// A number without a record is no error here: the result is 0 and the outputs are all 0, with name
// left untouched.
int32_t abParamHeader(int32_t part, int32_t number, char* name, int32_t capacity, int32_t* nameLength, int32_t* kind,
                      int32_t* code, int32_t* offset)
{
    *nameLength = *kind = *code = *offset = 0;
    const int32_t r = abParamRecord(part, number);
    if (r == 0) return azerr = 0;
    // Each word carries two signed 16-bit halves: word 1 has the number low and the kind high,
    // word 2 the code low and the offset high. A first word of 0x00070003 is parameter 3 of kind
    // 7.
    const int32_t w1 = m_a4gd(r, 1), w2 = m_a4gd(r, 2);
    *kind = static_cast<int16_t>((w1 >> 16) & 0xFFFF);
    *code = static_cast<int16_t>(w2 & 0xFFFF);
    *offset = static_cast<int16_t>((w2 >> 16) & 0xFFFF);
    int32_t length = 0;
    const int32_t st = m_a5gnamx(r, 1, name, capacity, &length);
    *nameLength = std::abs(length);
    return azerr = st;
}

int32_t abParamRange(int32_t part, int32_t number, int32_t* attribute, void* lower, void* upper)
{
    const int32_t r = abParamRecord(part, number);
    if (r == 0) return kv::fail(1);
    int32_t w[6] = {}, got = 0;
    m_a4gdn(r, 3, 6, w, &got);
    // The six words are data words 3 to 8: attribute, a word where -1 stands for no range, then
    // two words for each limit. On failure the outputs are not written.
    if (got < 6 || w[1] == -1) return kv::fail(1);
    *attribute = w[0];
    std::memcpy(lower, w + 2, 8);
    std::memcpy(upper, w + 4, 8);
    return azerr = 0;
}

int32_t abParamChoices(int32_t part, int32_t number, void* values, int32_t capacity, int32_t* count)
{
    *count = 0;
    const int32_t r = abParamRecord(part, number);
    if (r == 0) return kv::fail(1);
    const int32_t n = m_a4gd(r, 9);
    if (n <= 0) return azerr = 0;
    // Capacity counts choices, not bytes. Too many are refused with 2 rather than cut off, and
    // count stays 0.
    if (n > capacity) return kv::fail(2);
    const int32_t kind = static_cast<int16_t>((m_a4gd(r, 1) >> 16) & 0xFFFF);
    const int32_t bytes = n * choiceSize(kind);
    // Choices are packed in 32-bit words from data word 11, so the byte count is rounded up: three
    // 2-byte choices are 6 bytes and need 2 words.
    const int32_t words = (bytes + 3) / 4;
    std::vector<int32_t> w(static_cast<size_t>(words));
    int32_t got = 0;
    m_a4gdn(r, 11, words, w.data(), &got);
    if (got < words) return kv::fail(1);
    std::memcpy(values, w.data(), size_t(bytes));
    *count = n;
    return azerr = 0;
}

int32_t abParamFindUse(int32_t part, int32_t number, int32_t /*flag*/, int32_t* figure, int32_t* slot, int32_t* element,
                       int32_t* offset, int32_t* state)
{
    *figure = *slot = *element = *offset = 0;
    if (!live(part) || *state < 0) {
        *state = 0;
        return azerr = 0;
    }
    // The state counts the places already searched; it is the caller's.
    const std::vector<Place> all = places(part);
    // A hit returns the index of the place after it, so a repeated call goes on from there and at
    // most one figure is reported for each place. When the search runs out, figure and state are
    // both 0.
    for (size_t i = size_t(*state); i < all.size(); ++i) {
        const Place& p = all[i];
        const int32_t word = m_a4gds(p.holder, p.slot);
        if (!live(word)) continue;
        int32_t batch[100], cursor = 0;
        do {
            int32_t got = 0;
            m_a4sf(p.holder, p.slot, batch, 100, &got, &cursor);
            for (int32_t k = 0; k < std::clamp(got, 0, 100); ++k) {
                int32_t position = 0, at = 0;
                if (!live(batch[k]) || !usesParam(batch[k], number, &position, &at)) continue;
                *figure = batch[k];
                *slot = p.slot;
                *element = position;
                *offset = at;
                *state = int32_t(i + 1);
                return azerr = 0;
            }
        } while (cursor != 0);
    }
    *state = 0;
    return azerr = 0;
}

// Takes the first use found, as the search state starts at 0. An unused parameter gives success
// with length 0, so callers tell it by the length. Failures are 2 for an unreadable stream, 3 for
// a reference that does not fit, 4 for a kind without a size and 1 for a length that is refused.
int32_t abpgdv(int32_t part, int32_t number, int32_t kind, void* value, int32_t capacity, int32_t* length)
{
    kv::WorkLevel level("abpgdv");
    *length = 0;
    int32_t figure = 0, slot = 0, position = 0, offset = 0, state = 0;
    abParamFindUse(part, number, 0, &figure, &slot, &position, &offset, &state);
    if (figure == 0) return azerr = 0;
    ParamStream s;
    std::vector<StreamElement> e;
    if (!readParamStream(figure, s) || !streamElements(s, e)) return kv::fail(2);
    const StreamElement* target = nullptr;
    for (int32_t i = 0, seen = 0; i < int32_t(e.size()); ++i) {
        if (s.code(e[size_t(i)].start) == kParamRefCode) continue;
        if (++seen == position) {
            target = &e[size_t(i)];
            break;
        }
    }
    if (!target) return kv::fail(3);
    const int32_t size = paramValueSize(kind);
    if (size == 0) return kv::fail(4);
    const auto* bytes = reinterpret_cast<const unsigned char*>(s.words.data());
    // Offsets run from the element's header, whose own 8 bytes are included. That is why an
    // element with count 2 spans 8 * (2 + 1) = 24 bytes and an 8-byte value may start at offset 16
    // at the latest.
    const int32_t start = 8 * target->start;
    const int32_t end = 8 * s.size();
    int32_t n = size;
    // A text at offset 12 has its length in bytes 8 to 11, so an offset below 4 would read before
    // the element. The sum is taken in 64 bits because the offset comes from the record and could
    // overflow 32.
    if (size < 0) {
        // A text keeps its length in the 32-bit word before it.
        if (offset < 4 || int64_t{start} + offset > end) return kv::fail(3);
        std::memcpy(&n, bytes + start + offset - 4, 4);
        // A length from the file is refused past the stream or the text pool.
        if (n < 0 || n > kTextLimit || n > end - (start + offset)) return kv::fail(1);
    } else if (offset < 0 || int64_t{offset} + size > 8 * (int64_t{target->count} + 1)) {
        return kv::fail(3);
    }
    if (n > capacity) return kv::fail(1);
    std::memcpy(value, bytes + start + offset, size_t(n));
    *length = n;
    return azerr = 0;
}

int32_t abParamListBuild(int32_t part)
{
    // abAddParam sets this mark to 1 with a part's first parameter, so a part without it has
    // nothing to list and that counts as success.
    if (!live(part) || m_a4gci3(part) != 1) return azerr = 0;
    std::vector<int32_t> numbers;
    int32_t batch[100], cursor = 0;
    do {
        int32_t got = 0;
        abParamNumbers(part, batch, 100, &got, &cursor);
        numbers.insert(numbers.end(), batch, batch + std::clamp(got, 0, 100));
    } while (cursor != 0);
    for (const int32_t number : numbers) {
        char name[100];
        int32_t nameLength = 0, kind = 0, code = 0, offset = 0;
        if (abParamHeader(part, number, name, 100, &nameLength, &kind, &code, &offset) != 0) return kv::fail(2);
        int32_t figure = 0, slot = 0, element = 0, at = 0, state = 0;
        abParamFindUse(part, number, 0, &figure, &slot, &element, &at, &state);
        // A parameter no figure uses has no value to show and is left out without an error.
        if (figure == 0) continue;
        unsigned char value[100];
        int32_t length = 0;
        if (abpgdv(part, number, kind, value, 100, &length) != 0) return kv::fail(3);
        // A number already listed, or one that finds no room, is passed over and the rest go on.
        // The list is not cleared here, so entries from before the call stay.
        if (abParamListAdd(number, kind, name, std::min(nameLength, 100), value, length) != 0) continue;
        int32_t attribute = 0;
        unsigned char lower[8], upper[8];
        if (abParamRange(part, number, &attribute, lower, upper) == 0) {
            abParamListSetRange(number, lower, upper);
            abParamListSetInt(number, attribute);
        }
        const int32_t size = paramValueSize(kind);
        if (size > 0) {
            unsigned char choices[800];
            int32_t count = 0;
            // The capacity keeps the copy inside the 800 bytes: kind 7 allows 100 choices of 8
            // bytes, kind 25 allows 66 of 4. Texts and kinds of unknown size do not get this far.
            if (abParamChoices(part, number, choices, 800 / size, &count) == 0 && count > 0)
                abParamListSetChoices(number, choices, count);
        }
    }
    // Also wipes the error code that a parameter without a range or with a refused add has left.
    return azerr = 0;
}

}  // extern "C"
