// The figure information rows and the write-back of an edited value.
//
// Invariants
//  - Every read of the stream is checked against the end of the element
//    (or container) that holds it, and that end against the stream.
//  - A failed build leaves the rows it made so far and the descriptors it
//    took; the caller closes the window.
//  - A group's rows, stride and count are those of the element that holds
//    it: nothing of one element's walk is taken for the next.
#include "edit/figinfo.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "db/kindtables.h"
#include "hlwaz/status.h"

namespace {

using State = FigInfoRowsState;

// Walks a stream of 8-byte words, each element a header (code, then count of words after it) and
// its data, and turns it into a flat table of rows with level, name, byte address and kind.
// Elements are walked in order, and the fields inside each follow the descriptors that the kind
// tables hold for its code. A repeating group is either written out in full or kept as one
// repetition with a descriptor, which a later choice uses to move or rebuild its rows. Label,
// value text and write-back work from a row's address and kind, so rows and stream must belong
// together: a write that changes a text's word count shifts both.
int32_t intAt(const unsigned char* b, int32_t at)
{
    int32_t v;
    std::memcpy(&v, b + at, 4);
    return v;
}

// Rounds an address up to the next multiple of 8: 41 gives 48, while 48 stays 48.
int32_t align8(int32_t at) { return (at + 7) & ~7; }

// The field types that begin on a word boundary. Both the row walk and the stride measurement ask
// here before reading a field, so the two agree on where each field lies.
bool aligned(int32_t code)
{
    switch (code) {
    case 3: case 16: case 4: case 8: case 5: case 7: case 18: case 10: case 11: case 14: case 24: case 26:
        return true;
    default: return false;
    }
}

// Table names have a fixed width and may fill it without a terminator, hence the bounded length.
// Blanks and zeros at the end are padding and are cut.
std::string trimmed(const char* s, size_t most)
{
    size_t n = strnlen(s, most);
    while (n > 0 && (s[n - 1] == ' ' || s[n - 1] == 0)) --n;
    return std::string(s, n);
}

std::string kindName(int32_t code)
{
    // Slots count from 1, so the table index is one less. A code without a slot is shown as its
    // number.
    const int32_t slot = a7CodeIndex(code);
    if (slot <= 0) return std::to_string(code);
    return trimmed(a7KindTables()->kindNames[slot - 1], kA7KindNameBytes);
}

// The descriptor index counts from 1 and must lie within the layout items; layoutOf checks the
// range before a walk starts.
std::string fieldName(int32_t index)
{
    return trimmed(a7KindTables()->layoutNames[index - 1], kA7ItemNameBytes);
}

// The slot's layout items (first, last), 0 0 when it has none.
void layoutOf(int32_t code, int32_t* first, int32_t* last)
{
    *first = *last = 0;
    const int32_t slot = a7CodeIndex(code);
    if (slot <= 0) return;
    const auto& t = *a7KindTables();
    const int32_t f = t.layoutRange[slot - 1][0], l = t.layoutRange[slot - 1][1];
    // A range that is empty, reversed or beyond the table counts as no layout, so the caller makes
    // the header row alone.
    if (f < 1 || l < f || l > kA7LayoutItems) return;
    *first = f;
    *last = l;
}

class Builder {
public:
    // The length comes in words and is kept in bytes, as are the addresses used here.
    Builder(State& s, const double* stream, int32_t words)
        : s_(s), b_(reinterpret_cast<const unsigned char*>(stream)), bytes_(8 * words)
    {
    }

    // The elements in [at, end) at level; 0 or a failure.
    int32_t elements(int32_t at, int32_t end, int32_t level)
    {
        // A header takes 8 bytes, so a shorter remainder ends the walk.
        while (at + 8 <= end) {
            const int32_t code = intAt(b_, at), count = intAt(b_, at + 4);
            // The room is divided rather than the count multiplied, so a huge count cannot
            // overflow the test. A count that does not fit ends this level with the rows made so
            // far and no failure.
            if (count < 0 || count > (end - at - 8) / 8) return 0;
            const int32_t elementEnd = at + 8 + 8 * count;
            // Groups and repetition numbers belong to one element.
            marks_.clear();
            repeatFrom_ = 0;
            // Remembers the first code outside 70 to 99 that is neither 137 nor 138. Recursion
            // shares the state, so it may come from an enclosed element.
            if (s_.firstCode == 0 && !(code >= 70 && code <= 99) && code != 137 && code != 138) s_.firstCode = code;
            if (!addRow(level, kindName(code), at, 14, 0)) return kv::fail(1);
            // These two codes carry in their single data word the number of words that follow and
            // belong to them. With the header at 0 and 5 enclosed words, elementEnd is 16, the
            // children fill 16 to 56 and the walk goes on at 56. Zero or an oversized number is
            // treated as an ordinary element.
            if ((code == 137 || code == 138) && count == 1) {
                const int32_t enclosed = intAt(b_, at + 8);
                if (enclosed > 0 && enclosed <= (end - elementEnd) / 8) {
                    if (const int32_t r = elements(elementEnd, elementEnd + 8 * enclosed, level + 1); r != 0) return r;
                    at = elementEnd + 8 * enclosed;
                    continue;
                }
            }
            int32_t first = 0, last = 0;
            layoutOf(code, &first, &last);
            if (first > 0)
                if (const int32_t r = fields(code, at + 8, elementEnd, level + 1, first, last); r != 0) return r;
            // The next element starts where the header's count says, however much of the data the
            // descriptors used.
            at = elementEnd;
        }
        return 0;
    }

    // The fields of an element (code) from address at, descriptors first..last.
    int32_t fields(int32_t code, int32_t at, int32_t end, int32_t level, int32_t first, int32_t last)
    {
        const auto& t = *a7KindTables();
        // Codes above 10000 hold two coordinates per point, the others three.
        const int32_t d = code > 10000 ? 2 : 3;
        int32_t repetition = 0;  // expanded: the number given to the rows
        int32_t repeatedAt = -1;  // where the last repetition began
        // The walk stops at the last descriptor or when the data is used up, whichever comes
        // first.
        for (int32_t i = first; i <= last && at < end;) {
            const int32_t type = t.layoutType[i - 1];
            if (type < 0) {
                // A negative type is a jump back by that many descriptors: type -2 at index 5
                // repeats descriptors 3 and 4. A target outside the layout ends the walk.
                const int32_t start = i + type;
                if (start < first || start >= i) return 0;
                if (s_.expanded) {
                    // A repetition that takes no data would repeat for ever.
                    if (at == repeatedAt) return 0;
                    repeatedAt = at;
                    // The first pass was made before the repetition was known, so its rows, nested
                    // ones included, get their number 1 now. Later rows take theirs from
                    // repeatFrom_ as they are added.
                    if (repetition == 0) {
                        for (int32_t r = firstRowOf(start); r >= 0 && r < s_.count; ++r)
                            if (s_.level[r] >= level) s_.number[r] = 1;
                        repetition = 1;
                    }
                    ++repetition;
                    repeatFrom_ = repetition;
                    i = start;
                    continue;
                }
                // Collapsed: step over the remaining repetitions, counting them.
                const int32_t groupAt = groupAddress(start);
                // One repetition has been walked already, so counting starts at 1. With the group
                // at 16, the walk now at 40, the end at 112 and 24 bytes each, the loop steps to
                // 64, 88 and 112 and finds 4.
                int32_t reps = 1, strideKind = 1, stride = 0;
                for (int32_t a = at; a < end;) {
                    int32_t n = -1, k = 1;
                    c7FigInfoStride(d, reinterpret_cast<const double*>(b_), a, end, a7CodeIndex(code), start, i - 1,
                                    &n, &k);
                    // A repetition that does not fit gives -1, and one that takes no bytes would
                    // keep the loop where it is; both end the count.
                    if (n < 0 || n <= a) break;
                    // Any repetition holding a counted part makes the stride variable: -1 when the
                    // group begins with a nested element, -2 otherwise. Such a group cannot be
                    // moved by adding a fixed distance.
                    if (k != 1) strideKind = t.layoutType[start - 1] == 3 ? -1 : -2;
                    ++reps;
                    a = n;
                }
                if (groupAt >= 0) stride = ((at - groupAt) / 8) * 8;
                // Descriptor numbers count from 1, so 0 can mean that none is left and the negated
                // number can mark a row.
                const int32_t g = takeGroup();
                if (g == 0) return kv::fail(2);
                int32_t* D = s_.group[g - 1];
                // The slots hold, in order: stride kind, repetitions, fixed stride in bytes, the
                // repetition now shown, address of the first repetition, end of the data, first
                // descriptor of the group, and the index of the jump itself.
                D[0] = strideKind;
                D[1] = reps;
                D[2] = strideKind == 1 ? stride : 0;
                D[3] = 1;
                D[4] = groupAt;
                D[5] = end;
                D[6] = start;
                D[7] = i;
                // The group's first row carries the negated descriptor number, which is how
                // c7FigInfoRepeat finds the group from a row.
                const int32_t row = firstRowOf(start);
                if (row >= 0) s_.number[row] = -g;
                return 0;
            }
            // Alignment must come before markStart, since the remembered address is the base for
            // strides and rebuilding.
            if (aligned(type)) at = align8(at);
            markStart(i, at);
            // A result of -1 means the element's data or the row table ran out: the rows so far
            // stand and the caller sees success. Only other failures are passed on.
            if (const int32_t r = field(code, type, i, at, end, level, d); r != 0) return r < 0 ? 0 : r;
            ++i;
        }
        return 0;
    }

private:
    // Rows and addresses remembered per descriptor index, for groups.
    struct Mark {
        // The row is the one due to be added next when the field was reached, not necessarily one
        // that the field made.
        int32_t index, row, address;
    };
    std::vector<Mark> marks_;
    int32_t repeatFrom_ = 0;

    void markStart(int32_t index, int32_t address)
    {
        for (Mark& m : marks_)
            if (m.index == index) return;
        // Only the first visit is kept. When an expanded group jumps back, its mark still points
        // to the first repetition.
        marks_.push_back({index, s_.count, address});
    }
    int32_t firstRowOf(int32_t index) const
    {
        // A mark taken before a field that made no row can point past the last row, and then
        // counts as none.
        for (const Mark& m : marks_)
            if (m.index == index) return m.row < s_.count ? m.row : -1;
        return -1;
    }
    int32_t groupAddress(int32_t index) const
    {
        for (const Mark& m : marks_)
            if (m.index == index) return m.address;
        return -1;
    }
    int32_t takeGroup()
    {
        for (int32_t g = 0; g < kFigInfoGroups; ++g)
            if (!s_.groupUsed[g]) {
                s_.groupUsed[g] = 1;
                // A descriptor may have served an earlier group, so its old values are cleared
                // before it is handed out.
                std::memset(s_.group[g], 0, sizeof s_.group[g]);
                return g + 1;
            }
        return 0;
    }

    bool addRow(int32_t level, const std::string& name, int32_t address, int32_t kind, int32_t number)
    {
        if (s_.count >= kFigInfoRows) return false;
        const int32_t r = s_.count++;
        s_.level[r] = level;
        std::memset(s_.name[r], 0, kFigInfoNameBytes);
        // The name is cut to leave at least one of the zero bytes just set, so the stored name
        // stays terminated.
        std::memcpy(s_.name[r], name.data(), std::min<size_t>(name.size(), kFigInfoNameBytes - 1));
        s_.address[r] = address;
        s_.kind[r] = kind;
        // An explicit number wins. Otherwise the row gets the current repetition, but only in an
        // expanded build.
        s_.number[r] = number != 0 ? number : (s_.expanded && repeatFrom_ > 0 ? repeatFrom_ : 0);
        return true;
    }

    // Rows for `count` components of one field; false when they do not fit.
    bool rows(int32_t level, const std::string& name, int32_t address, int32_t kind, int32_t count, int32_t step)
    {
        // The room for all components is checked first, so a point is not left with only some of
        // its rows. Kinds run upwards with the component: a base of 7 gives 7, 8 and 9.
        if (s_.count + count > kFigInfoRows) return false;
        for (int32_t k = 0; k < count; ++k) addRow(level, name, address + k * step, kind + k, 0);
        return true;
    }

    // Component names split at "/" into the name pool.
    std::vector<std::string> split(const std::string& name, size_t parts, bool* full)
    {
        std::vector<std::string> out;
        size_t from = 0;
        for (size_t k = 0; k < parts; ++k) {
            const size_t slash = name.find('/', from);
            out.push_back(name.substr(from, slash == std::string::npos ? std::string::npos : slash - from));
            // When slashes run out, the remaining parts become empty: "A/B" split into four gives
            // "A", "B" and two empty names.
            from = slash == std::string::npos ? name.size() : slash + 1;
        }
        // The pool is a budget of bytes, one extra per name for its end; the names themselves are
        // stored in the rows. "A/B" in four parts costs 2 + 2 + 1 + 1 = 6. A refused name leaves
        // the budget unchanged.
        size_t bytes = 0;
        for (const auto& p : out) bytes += p.size() + 1;
        if (s_.namePool + static_cast<int32_t>(bytes) > kFigInfoNamePool) *full = true;
        else s_.namePool += static_cast<int32_t>(bytes);
        return out;
    }

    // One field: rows and the address after it. 0, -1 the element ends, or a failure.
    int32_t field(int32_t code, int32_t type, int32_t index, int32_t& at, int32_t end, int32_t level, int32_t d)
    {
        const std::string name = fieldName(index);
        // Tests a size against the end of the holding element; it reads the address as it stands
        // at the call.
        auto need = [&](int32_t n) { return at + n <= end; };
        switch (type) {
        // These types make no row and take no bytes, so the walk goes on with the next descriptor
        // at the same address.
        case 1: case 2: case 9: case 12: case 13: case 15: case 19: return 0;
        case 16:
            // Type 16 is a nested element only in codes 49 and 10049, or others with that
            // remainder; elsewhere it takes no data.
            if ((code % 10000) != 49) return 0;
            [[fallthrough]];
        case 3: {
            if (!need(8)) return -1;
            const int32_t count = intAt(b_, at + 4);
            if (count < 0 || count > (end - at - 8) / 8) return -1;
            const int32_t nestedEnd = at + 8 + 8 * count;
            if (!addRow(level, name, at, 14, 0)) return -1;
            int32_t first = 0, last = 0;
            layoutOf(intAt(b_, at), &first, &last);
            if (first > 0) {
                // The nested element gets its own builder so that its marks, indexed by
                // descriptor, do not mix with those of the outer layout. It shares the rows, and
                // takes over the repetition number so that its rows are numbered with the outer
                // group.
                Builder nested(s_, nullptr, 0);
                nested.b_ = b_;
                nested.bytes_ = bytes_;
                nested.repeatFrom_ = repeatFrom_;
                if (const int32_t r = nested.fields(intAt(b_, at), at + 8, nestedEnd, level + 1, first, last); r != 0)
                    return r;
            }
            // The address follows the nested count even when the nested layout is missing or
            // stopped early.
            at = nestedEnd;
            return 0;
        }
        case 4: case 8:
            if (!need(8 * d)) return -1;
            if (!rows(level, name, at, 7, d, 8)) return -1;
            at += 8 * d;
            return 0;
        case 5:
            if (!need(8 * d)) return -1;
            if (!rows(level, name, at, 10, d, 8)) return -1;
            at += 8 * d;
            return 0;
        case 6: case 23:
            if (!need(4)) return -1;
            if (!addRow(level, name, at, type == 6 ? 3 : 13, 0)) return -1;
            at += 4;
            return 0;
        case 7: case 18:
            if (!need(8)) return -1;
            if (!addRow(level, name, at, 5, 0)) return -1;
            at += 8;
            return 0;
        case 10:
            if (!need(16 * d)) return -1;
            // Two sets of coordinates lie one after the other: in three dimensions kinds 7 to 9 at
            // offsets 0 to 16 and kinds 10 to 12 at 24 to 40.
            if (!rows(level, name, at, 7, d, 8) || !rows(level, name, at + 8 * d, 10, d, 8)) return -1;
            at += 16 * d;
            return 0;
        case 11:
            if (!need(4)) return -1;
            // Four bytes are passed over without a row.
            at += 4;
            return 0;
        case 14:
            if (!need(8 * d)) return -1;
            if (!rows(level, name, at, 18, d, 8)) return -1;
            at += 8 * d;
            return 0;
        case 17: case 22:
            if (!need(4)) return -1;
            if (!addRow(level, name, at, 4, 0)) return -1;
            at += 4;
            return 0;
        case 20: case 21: {
            if (!need(4)) return -1;
            // The same four bytes are shown as four single bytes or as two 16-bit values, each
            // under its own part of the name.
            const int32_t parts = type == 20 ? 4 : 2;
            bool full = false;
            const auto names = split(name, static_cast<size_t>(parts), &full);
            if (full) return kv::fail(3);
            if (s_.count + parts > kFigInfoRows) return -1;
            for (int32_t k = 0; k < parts; ++k)
                addRow(level, names[static_cast<size_t>(k)], at + k * (type == 20 ? 1 : 2), type == 20 ? 1 : 2, 0);
            at += 4;
            return 0;
        }
        case 24: {
            if (at < 4) return -1;
            // The text's length in bytes lies in the four bytes directly before it, so the row's
            // address alone is enough to find both.
            const int32_t length = intAt(b_, at - 4);
            // The length is checked against the words before it is rounded up.
            if (length <= 0 || length > end - at) return -1;
            // Texts fill whole words: a length of 13 takes 16 bytes.
            const int32_t padded = 8 * ((length + 7) / 8);
            if (!need(padded)) return -1;
            if (!addRow(level, name, at, 6, 0)) return -1;
            at += padded;
            return 0;
        }
        case 25:
            if (!need(12)) return -1;
            if (!rows(level, name, at, 15, 3, 4)) return -1;
            at += 12;
            return 0;
        case 26: {
            if (!need(16)) return -1;
            const int32_t count = intAt(b_, at + 4);
            if (count < 0 || count > (end - at - 8) / 8) return -1;
            // The count measures the whole part, so the walk resumes after it whatever the third
            // value says.
            const int32_t lineEnd = at + 8 + 8 * count;
            const int32_t third = intAt(b_, at + 8);
            if (third > 0) {
                if (!addRow(level, "線種コード", at + 8, 3, 0)) return -1;
            } else if (third == -1) {
                const int32_t dashes = intAt(b_, at + 12);
                // The dashes are 4-byte values that start 16 bytes in. With a count of 3 the part
                // is 32 bytes long and has room for (32 - 16) / 4 = 4 of them.
                if (dashes < 0 || dashes > (lineEnd - at - 16) / 4) return -1;
                if (s_.count + 1 + dashes > kFigInfoRows) return -1;
                // This heading has no value in the stream. Its address -1 keeps it out of value
                // display, writing, shifting and the search for an enclosing header.
                addRow(level, "線種情報", -1, 14, 0);
                for (int32_t k = 0; k < dashes; ++k) {
                    float v = 0;
                    std::memcpy(&v, b_ + at + 16 + 4 * k, 4);
                    // The sign picks the name, zero counting as not negative; the row's value
                    // keeps its sign.
                    addRow(level + 1, v >= 0 ? "実" : "空", at + 16 + 4 * k, 4, 0);
                }
            }
            at = lineEnd;
            return 0;
        }
        default: return 0;
        }
    }

    State& s_;
    const unsigned char* b_;
    int32_t bytes_;
};

}  // namespace

extern "C" {

// Sorts kinds by how their value is stored: 1 integers, 2 floats, 3 doubles, 4 text. Kinds 13 and
// 14 fall to 0, so c7FigInfoPut refuses them although they can be displayed.
int32_t c7FigInfoClass(int32_t kind)
{
    switch (kind) {
    case 1: case 2: case 3: return 1;
    case 4: case 15: case 16: case 17: return 2;
    case 5: case 7: case 8: case 9: case 10: case 11: case 12: case 18: case 19: case 20: return 3;
    case 6: return 4;
    default: return 0;
    }
}

int32_t c7FigInfoValueBytes(int32_t kind)
{
    switch (c7FigInfoClass(kind)) {
    case 1: return kind == 1 ? 1 : kind == 2 ? 2 : 4;
    case 2: return 4;
    case 3: return 8;
    // A text has no fixed size; its length is read from the stream, so it gives 0 here like the
    // kinds without a value.
    default: return 0;
    }
}

int32_t c7FigInfoRows(int32_t expanded, const double* stream, int32_t words, FigInfoRowsState* rows)
{
    rows->count = 0;
    rows->firstCode = 0;
    rows->namePool = 0;
    rows->expanded = expanded != 0 ? 1 : 0;
    // Marking the descriptors unused is enough, since takeGroup clears each one when it is taken.
    std::memset(rows->groupUsed, 0, sizeof rows->groupUsed);
    // No stream is not a failure: the table is left empty.
    if (!stream || words <= 0) return 0;
    Builder b(*rows, stream, words);
    return b.elements(0, 8 * words, 1);
}

// Measures one repetition of descriptors first to last without making rows. The address after it
// is stored only when everything fits before end, otherwise next stays -1. Three coordinates of
// type 4 from address 16 give 40.
void c7FigInfoStride(int32_t dimension, const double* stream, int32_t address, int32_t end, int32_t slot, int32_t first,
                     int32_t last, int32_t* next, int32_t* kind)
{
    *next = -1;
    *kind = 1;
    if (slot <= 0 || first < 1 || last > kA7LayoutItems) return;
    const auto& t = *a7KindTables();
    const auto* b = reinterpret_cast<const unsigned char*>(stream);
    int32_t at = address;
    const int32_t d = dimension == 2 ? 2 : 3;
    for (int32_t i = first; i <= last; ++i) {
        const int32_t type = t.layoutType[i - 1];
        // Jumps take no data, and following one would measure more than a single repetition.
        if (type < 0) continue;
        if (aligned(type)) at = align8(at);
        int32_t size = 0;
        switch (type) {
        case 3: case 16: case 26: {
            if (at + 8 > end) return;
            const int32_t count = intAt(b, at + 4);
            if (count < 0 || count > (end - at - 8) / 8) return;
            // A counted part takes its header word plus the counted words, so its size depends on
            // the data; kind reports this to the caller.
            size = 8 + 8 * count;
            *kind = type == 26 ? -2 : -1;
            break;
        }
        case 6: case 11: case 17: case 20: case 21: case 22: case 23: size = 4; break;
        case 7: case 18: size = 8; break;
        case 4: case 5: case 8: case 14: size = 8 * d; break;
        case 10: size = 16 * d; break;
        case 25: size = 12; break;
        default: size = 0; break;
        }
        if (at + size > end) return;
        at += size;
    }
    *next = at;
}

int32_t c7FigInfoRepeat(const double* stream, int32_t words, FigInfoRowsState* rows, int32_t row, int32_t chosen)
{
    // Only the first row of a collapsed group has a negative number; any other row is refused.
    if (row < 0 || row >= rows->count || rows->number[row] >= 0) return kv::fail(4);
    const int32_t g = -rows->number[row];
    if (g < 1 || g > kFigInfoGroups || !rows->groupUsed[g - 1]) return kv::fail(4);
    int32_t* D = rows->group[g - 1];
    if (chosen < 1 || chosen > D[1]) return kv::fail(4);
    if (chosen == D[3]) return 0;
    const int32_t level = rows->level[row];
    // The group's rows run on while the level does not drop below that of its first row and no
    // other group begins.
    int32_t last = row + 1;
    while (last < rows->count && rows->level[last] >= level && rows->number[last] >= 0) ++last;
    if (D[0] == 1) {
        // With a stride of 24, going from repetition 2 to 5 moves the addresses by 72. The shift
        // is relative to the repetition shown, so D[3] must be updated with it.
        const int32_t shift = D[2] * (chosen - D[3]);
        for (int32_t r = row; r < last; ++r)
            if (rows->address[r] >= 0) rows->address[r] += shift;
        D[3] = chosen;
        return 0;
    }
    // Variable stride: the chosen repetition's rows built again in place.
    int32_t at = D[4];
    const int32_t end = D[5];
    int32_t code = 0;
    // The layout depends on the code of the element that holds the group. That is the nearest row
    // above with a lower level, kind 14 and an address.
    for (int32_t r = row; r >= 0; --r)
        if (rows->kind[r] == 14 && rows->level[r] < level && rows->address[r] >= 0) {
            std::memcpy(&code, reinterpret_cast<const unsigned char*>(stream) + rows->address[r], 4);
            break;
        }
    const int32_t d = code > 10000 ? 2 : 3;
    // Repetitions differ in size, so the chosen one is reached by measuring those before it: the
    // third needs two steps from the group's start.
    for (int32_t k = 1; k < chosen; ++k) {
        int32_t next = -1, kind = 1;
        c7FigInfoStride(d, stream, at, end, a7CodeIndex(code), D[6], D[7] - 1, &next, &kind);
        if (next < 0 || next <= at) return kv::fail(4);
        at = next;
    }
    // Park the rows after the group, rebuild, put them back; the groups of
    // the rows taken out are freed.
    const int32_t parked = rows->count - last;
    // The rebuild works on a copy, so a failure on the way leaves the caller's rows as they were.
    std::unique_ptr<FigInfoRowsState> work = std::make_unique<FigInfoRowsState>(*rows);
    for (int32_t k = row + 1; k < last; ++k)
        if (const int32_t nested = -rows->number[k]; nested >= 1 && nested <= kFigInfoGroups)
            work->groupUsed[nested - 1] = 0;
    work->count = row;
    Builder b(*work, stream, words);
    // The last descriptor is the one before the jump, so one repetition is built and no new
    // descriptor is taken.
    const int32_t r = b.fields(code, at, end, level, D[6], D[7] - 1);
    if (r != 0 || work->count + parked > kFigInfoRows) return r != 0 ? r : kv::fail(1);
    // The rebuilt first row has lost its mark and gets it back, so the group can be chosen again.
    if (work->count > row) work->number[row] = -g;
    for (int32_t k = 0; k < parked; ++k) {
        // Parked rows are read from the untouched original, so it does not matter whether the new
        // repetition has more or fewer rows than the old one.
        const int32_t src = last + k, dst = work->count + k;
        work->level[dst] = rows->level[src];
        std::memcpy(work->name[dst], rows->name[src], kFigInfoNameBytes);
        work->address[dst] = rows->address[src];
        work->kind[dst] = rows->kind[src];
        work->number[dst] = rows->number[src];
    }
    work->count += parked;
    work->group[g - 1][3] = chosen;
    *rows = *work;
    return 0;
}

void c7FigInfoLabel(const FigInfoRowsState* rows, int32_t row, char* text, int32_t capacity)
{
    if (capacity < 1) return;
    text[0] = 0;
    if (row < 0 || row >= rows->count) return;
    std::string s = rows->name[row];
    const int32_t number = rows->number[row];
    const int32_t kind = rows->kind[row];
    // Only repetition numbers are shown; a negative number refers to a group descriptor. The width
    // of 3 sets the number off from the name.
    if (number > 0) {
        char n[16];
        std::snprintf(n, sizeof n, "%3d", number);
        s += n;
    }
    static const char* const kAxes[3] = {"ｘ", " ｙ", " ｚ"};
    static const char* const kColours[3] = {"(R)", "(G)", "(B)"};
    // Kinds 7 to 9 and 10 to 12 are two sets with the same axes: kind 11 gives (11 - 7) % 3 = 1,
    // the second axis.
    if (kind >= 7 && kind <= 12) s += kAxes[(kind - 7) % 3];
    if (kind >= 18 && kind <= 20) s += kAxes[kind - 18];
    if (kind >= 15 && kind <= 17) s += kColours[kind - 15];
    const size_t n = std::min(s.size(), static_cast<size_t>(capacity - 1));
    std::memcpy(text, s.data(), n);
    text[n] = 0;
}

void c7FigInfoValueText(const FigInfoRowsState* rows, const double* stream, int32_t words, int32_t row,
                        int32_t decimals, char* text, int32_t capacity)
{
    if (capacity < 1) return;
    text[0] = 0;
    if (row < 0 || row >= rows->count) return;
    const int32_t a = rows->address[row], kind = rows->kind[row];
    const int32_t bytes = 8 * words;
    const auto* b = reinterpret_cast<const unsigned char*>(stream);
    if (a < 0) return;
    // Kind 13 is not editable and has no size of its own, so its 4 bytes are added here. A text is
    // given 0, as its length is checked when it is read.
    const int32_t size = kind == 6 ? 0 : kind == 14 ? 8 : std::max(c7FigInfoValueBytes(kind), kind == 13 ? 4 : 0);
    if (a + size > bytes) return;
    std::string s;
    char n[64] = {};
    decimals = std::clamp(decimals, 0, 20);
    switch (kind) {
    // The byte is taken as signed: 200 in the stream shows as -56.
    case 1: std::snprintf(n, sizeof n, "%d", static_cast<int>(static_cast<signed char>(b[a]))); break;
    case 2: {
        int16_t v;
        std::memcpy(&v, b + a, 2);
        std::snprintf(n, sizeof n, "%d", v);
        break;
    }
    case 3: case 13: std::snprintf(n, sizeof n, "%d", intAt(b, a)); break;
    case 4: case 15: case 16: case 17: {
        float v;
        std::memcpy(&v, b + a, 4);
        std::snprintf(n, sizeof n, "%.*f", decimals, static_cast<double>(v));
        break;
    }
    case 6: {
        if (a < 4) return;
        const int32_t length = intAt(b, a - 4);
        if (length <= 0 || length > bytes - a) return;
        s.assign(reinterpret_cast<const char*>(b + a), static_cast<size_t>(length));
        break;
    }
    case 14: {
        const std::string other = kindName(intAt(b, a));
        // A top-level row is already named after its kind. A nested one is named after its field,
        // so the kind is added as its value unless the two are the same.
        if (rows->level[row] > 1 && other != rows->name[row]) s = other;
        break;
    }
    default: {
        double v;
        std::memcpy(&v, b + a, 8);
        std::snprintf(n, sizeof n, "%.*f", decimals, v);
        break;
    }
    }
    // Kinds that formatted a number left s empty; for a header with nothing to add both are empty,
    // and so is the result.
    if (s.empty()) s = n;
    const size_t m = std::min(s.size(), static_cast<size_t>(capacity - 1));
    std::memcpy(text, s.data(), m);
    text[m] = 0;
}

// Writes a value through its row. On success from and to give the range of words touched, but both
// stay -1 when a text changed its word count, as everything after it has moved too. The text value
// is read after the stream was shifted and cleared, so it must not lie inside the stream.
int32_t c7FigInfoPut(FigInfoRowsState* rows, double* stream, int32_t* words, int32_t room, int32_t row,
                     const void* value, int32_t bytes, int32_t* from, int32_t* to)
{
    *from = *to = -1;
    if (row < 0 || row >= rows->count) return kv::fail(1);
    const int32_t kind = rows->kind[row], klass = c7FigInfoClass(kind);
    const int32_t a = rows->address[row];
    auto* b = reinterpret_cast<unsigned char*>(stream);
    const int32_t total = 8 * *words;
    if (klass == 0 || a < 0) return kv::fail(1);
    if (klass != 4) {
        const int32_t size = c7FigInfoValueBytes(kind);
        // The size must match exactly; there is no conversion between the stored types.
        if (bytes != size) return kv::fail(1);
        // The range reported below ends with the word of the last byte: 4 bytes at 44 give words 5
        // to 5, 8 bytes at 40 give 4 to 5.
        if (a + size > total) return kv::fail(3);
        std::memcpy(b + a, value, static_cast<size_t>(size));
        *from = std::max(0, (a + 7) / 8 - 1);
        *to = (a + size - 1) / 8;
        return 0;
    }
    // A text: its length is the int before it, padded to 8-byte words.
    if (a < 4 || a % 8 != 0 || bytes < 0) return kv::fail(1);
    const int32_t old = intAt(b, a - 4);
    if (old < 0 || old > total - a) return kv::fail(3);
    // Only whole words matter for the layout: going from 13 to 20 bytes is 2 words to 3, a delta
    // of 1, while 13 to 16 moves nothing.
    const int32_t w = (old + 7) / 8, w2 = (bytes + 7) / 8;
    const int32_t delta = w2 - w;
    if (a + 8 * w > total) return kv::fail(3);
    // The room is checked before anything is written, so a refusal leaves stream and rows
    // unchanged.
    if (*words + delta > room) return kv::fail(2);
    if (delta != 0) {
        const int32_t tail = total - (a + 8 * w);
        // Source and target overlap, so memmove is needed. It must run before the text is written,
        // or a longer text would overwrite what follows.
        std::memmove(b + a + 8 * w2, b + a + 8 * w, static_cast<size_t>(tail));
        // Every header whose element holds the text grows with it.
        for (int32_t r = 0; r < row; ++r) {
            if (rows->kind[r] != 14 || rows->address[r] < 0) continue;
            const int32_t h = rows->address[r];
            if (h + 8 > total) continue;
            const int32_t count = intAt(b, h + 4);
            // A header's span is tested with its count as it was before the change. A header at 0
            // with count 5 covers bytes up to 48, so it holds a text at 32. The 64-bit arithmetic
            // keeps large counts from overflowing.
            if (h < a && a < h + 8 + 8 * int64_t{count} && int64_t{count} + delta <= INT32_MAX) {
                const int32_t grown = count + delta;
                std::memcpy(b + h + 4, &grown, 4);
            }
        }
        for (int32_t r = row + 1; r < rows->count; ++r)
            if (rows->address[r] > a) rows->address[r] += 8 * delta;
        *words += delta;
    }
    // Clearing comes first, so the padding is zero and nothing of a longer old text remains.
    std::memset(b + a, 0, static_cast<size_t>(8 * w2));
    std::memcpy(b + a, value, static_cast<size_t>(bytes));
    std::memcpy(b + a - 4, &bytes, 4);
    if (delta == 0) {
        // From the word that holds the length to the text's last word.
        *from = std::max(0, (a - 4 + 7) / 8 - 1);
        *to = std::max(*from, (a + 8 * w2 - 1) / 8);
    }
    return 0;
}

}  // extern "C"
