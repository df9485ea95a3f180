// Attribute values and the display targets of view and sheet records.
//
// Invariants
//  - Drawing data is outside input: no read leaves a record's data words;
//    an entry with a negative length or one that runs past the record is
//    refused with 2, never followed.
//  - Entries are written by the attributes' writer (LayerServices.arpvlp);
//    an older sheet layout is converted whole or not at all, inside an undo
//    step (the caller's, else one of its own).
#include "attributes/api.h"
#include "edit/attrs.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <vector>

#include "db/altsets.h"
#include "edit/edithooks.h"
#include "edit/refmaint.h"
#include "edit/services.h"
#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "hlwaz/status.h"
#include "layers/layerhooks.h"
#include "layers/model.h"
#include "layers/services.h"
#include "shell/services.h"
#include "shell/undo.h"
#include "view/projection.h"
#include "view/register.h"

namespace {

// Attribute values live in a record's data words as a run of entries: item number, byte length,
// then the value padded to whole words. arGetAttrValueAt reads them through scan, and the clip and
// target functions build on it after finding the property record or attribute set of a view or
// sheet. Ordinary writes go through b0PutAttrValueAt; the conversion in b0SheetTargets rewrites
// the record's words itself. The display functions merge streams into per-element overrides, and
// the last few follow relations to cell members and groups.
constexpr int32_t kNamedSetType = 10000001;
constexpr int32_t kViewProps = 49011, kTargets = 49008, kTempTargets = 49009, kKerTargets = 49010;
// 1-based data word where a property record's entries begin; words 1 to 7 lie before them.
constexpr int32_t kPropsFirst = 8;

// The result is cut to the words really read, so its size can be trusted as the bound in scan.
std::vector<int32_t> dataWords(int32_t record)
{
    const int32_t n = m_a4gdsz(record);
    std::vector<int32_t> w(static_cast<size_t>(std::max(0, n)));
    if (n > 0) {
        int32_t got = 0;
        m_a4gdn(record, 1, n, w.data(), &got);
        w.resize(static_cast<size_t>(std::clamp(got, 0, n)));
    }
    return w;
}

// The size is set before the words are written, so a shorter list also drops the old tail. An
// empty list needs no write and succeeds.
bool writeWords(int32_t record, const std::vector<int32_t>& words)
{
    m_a4pdsz(record, static_cast<int32_t>(words.size()));
    return words.empty() || m_a4pdn(record, 1, static_cast<int32_t>(words.size()), words.data()) == 0;
}

struct Entry {
    size_t at;       // 0-based index of the id word
    int32_t length;  // value bytes
};

// Rounds up to whole words: 5 to 8 bytes take 2. The sum is done in 64 bits because a length near
// INT_MAX would overflow when 3 is added.
int32_t wordsOf(int32_t bytes) { return static_cast<int32_t>((int64_t{bytes} + 3) / 4); }

// The entries of the item from index start: 0, or 2 damaged.
int32_t scan(const std::vector<int32_t>& w, size_t start, int32_t item, std::vector<Entry>& found)
{
    found.clear();
    size_t at = start;
    // An entry needs its id and length words, so a single word left at the end is ignored and not
    // treated as damage.
    while (at + 1 < w.size()) {
        const int32_t length = w[at + 1];
        if (length < 0) return 2;
        // An entry at index 7 with length 6 has its value in words 9 and 10, and the next entry
        // starts at 11.
        const size_t next = at + 2 + static_cast<size_t>(wordsOf(length));
        if (next > w.size()) return 2;
        if (w[at] == item) found.push_back({at, length});
        at = next;
    }
    return 0;
}

// Returns the first live record linked by relation 6 whose m_a4gci1 is 0, or 0. anyRelated lets
// callers tell an empty slot from one that holds something else.
int32_t property(int32_t record, bool* anyRelated = nullptr)
{
    if (anyRelated) *anyRelated = false;
    if (record <= 0) return 0;
    int32_t ids[50], got = 0, cursor = 0;
    do {
        m_a4sf(record, 6, ids, 50, &got, &cursor);
        for (int32_t i = 0; i < got; ++i) {
            if (anyRelated) *anyRelated = true;
            if (m_a4vc(ids[i]) && m_a4gci1(ids[i]) == 0) return ids[i];
        }
        // Stops on an empty batch even if the cursor is still set.
        if (got <= 0) break;
    } while (cursor != 0);
    return 0;
}

// A computed item's value: 0 with the double, else 1.
int32_t compute(int32_t record, int32_t type, double* value)
{
    const int32_t element = m_a4gokk(record);
    if (element <= 0) return 1;
    int32_t figure = 0;
    b4FirstRelated(element, 5, &figure);
    if (figure <= 0) return 1;
    double values[6] = {}, outline[1] = {};
    int32_t words = 0;
    if (kv::attributes::api().bvgdet(0, figure, values, outline, 0, &words) != 0) return 1;
    *value = type == 18 ? values[0] : type == 19 ? values[1] : values[3];
    return 0;
}

}  // namespace

extern "C" {

// A positive occurrence picks the n-th entry of the item, zero or less the last one. An absent
// record or entry returns 0 with length 0, so callers must look at length to know whether a value
// was found.
int32_t arGetAttrValueAt(int32_t record, int32_t first, int32_t item, int32_t occurrence, void* buffer,
                         int32_t bytes, int32_t* length)
{
    *length = 0;
    if (bytes < 0 || first < 1) return kv::fail(2);
    if (record <= 0 || !m_a4vc(record)) return 0;
    int32_t counter = occurrence > 0 ? occurrence : INT_MAX;
    int32_t type = 0;
    size_t start = static_cast<size_t>(first - 1);
    // In a named set the entries start one word later: first = 8 means index 8 instead of 7. Its
    // type stays 0, so its items are never computed.
    if (m_a4gcc(record) >= kNamedSetType) ++start;
    else arItemTypeGet(item, &type);
    const std::vector<int32_t> w = dataWords(record);
    std::vector<Entry> found;
    if (scan(w, start, item, found) != 0) return kv::fail(2);
    const Entry* e = nullptr;
    if (occurrence > 0 && static_cast<size_t>(counter) <= found.size()) e = &found[static_cast<size_t>(counter) - 1];
    if (occurrence <= 0 && !found.empty()) e = &found.back();
    if (!e) return 0;
    int32_t result = 0;
    // A computed item still needs an entry in the record. If the computation fails or the buffer
    // is under 8 bytes, the stored bytes are handed out instead, with result 1.
    if (type >= 18 && type <= 20) {
        double value = 0;
        if (bytes >= 8 && compute(record, type, &value) == 0) {
            std::memcpy(buffer, &value, 8);
            *length = 8;
            return 0;
        }
        result = 1;
    }
    *length = e->length;
    const int32_t n = std::min(e->length, bytes);
    // length reports the full stored size even when less is copied: 12 bytes read into a buffer of
    // 8 give 8 bytes, length 12 and result 1.
    if (n < e->length) result = 1;
    if (n > 0) std::memcpy(buffer, &w[e->at + 2], static_cast<size_t>(n));
    return result == 0 ? 0 : kv::fail(result);
}

int32_t arGetAttrValue(int32_t record, int32_t item, int32_t occurrence, void* buffer, int32_t bytes, int32_t* length)
{
    return arGetAttrValueAt(record, 1, item, occurrence, buffer, bytes, length);
}

int32_t b0PutAttrValueAt(int32_t record, int32_t first, int32_t item, int32_t occurrence, const void* value,
                         int32_t bytes)
{
    // One writer of entries: the attributes' own, which keeps the sets
    // that list the items in step.
    const int32_t r = b0LayerServices().arpvlp(record, first, item, occurrence, value, bytes);
    return r == 0 ? 0 : kv::fail(r);
}

int32_t b0GetViewClip(int32_t record, int32_t* kind, void* box)
{
    const int32_t prop = property(record);
    if (prop == 0) return kv::fail(1);
    // Layout of the 48 bytes: a double at 0, the kind at 8, a zeroed word at 12, the box at 16.
    unsigned char value[48] = {};
    int32_t length = 0;
    const int32_t r = arGetAttrValueAt(prop, kPropsFirst, kViewProps, 1, value, 48, &length);
    // Result 1 is let through, since a value longer than 48 bytes still fills everything read
    // here; the length check refuses shorter ones.
    if (r == 2) return kv::fail(2);
    if (length < 48) return kv::fail(1);
    std::memcpy(kind, value + 8, 4);
    // 32 bytes are copied whatever the kind, so box must have room for four doubles even when the
    // kind uses four ints.
    std::memcpy(box, value + 16, 32);
    return 0;
}

int32_t b0PutViewClip(int32_t abort, int32_t record, int32_t kind, const void* box)
{
    unsigned char ordered[32] = {};
    // The box is four doubles for kind 1 and four ints for kind 2, stored as minimum then maximum
    // corner: 9, 2, 3, 7 becomes 3, 2, 9, 7. For other kinds box is not read.
    if (kind == 1) {
        double b[4];
        std::memcpy(b, box, sizeof b);
        const double o[4] = {std::min(b[0], b[2]), std::min(b[1], b[3]), std::max(b[0], b[2]), std::max(b[1], b[3])};
        std::memcpy(ordered, o, sizeof o);
    } else if (kind == 2) {
        int32_t b[4];
        std::memcpy(b, box, sizeof b);
        const int32_t o[4] = {std::min(b[0], b[2]), std::min(b[1], b[3]), std::max(b[0], b[2]), std::max(b[1], b[3])};
        std::memcpy(ordered, o, sizeof o);
    }
    // Each failure leaves through here, so the caller's undo step is aborted exactly when the
    // caller asked for that.
    auto failed = [&] {
        if (abort) undo_abort();
        return kv::fail(2);
    };
    if (record <= 0 || !m_a4vc(record)) return failed();
    bool anyRelated = false;
    int32_t prop = property(record, &anyRelated);
    unsigned char value[48] = {};
    int32_t length = 0;
    if (prop == 0) {
        // The slot holds a record that is no property record: another
        // cannot be linked beside it.
        if (anyRelated) return failed();
        if (m_a4cd(&prop) != 0 || prop <= 0) return failed();
        m_a4l(record, 6, prop, 0);
    } else if (arGetAttrValueAt(prop, kPropsFirst, kViewProps, 1, value, 48, &length) == 2) {
        return failed();
    }
    // The reader may report more than 48 bytes, but no more than that were copied into value.
    length = std::min(length, 48);
    // With no earlier value the leading double starts as 1.0; otherwise the stored one is kept.
    if (length == 0) {
        const double one = 1.0;
        std::memcpy(value, &one, 8);
    }
    std::memcpy(value + 8, &kind, 4);
    std::memset(value + 12, 0, 4);
    // Only the part the kind uses is replaced: kind 2 rewrites 16 bytes and keeps the other 16,
    // and further kinds keep the old box.
    if (kind == 1) std::memcpy(value + 16, ordered, 32);
    if (kind == 2) std::memcpy(value + 16, ordered, 16);
    if (b0PutAttrValueAt(prop, kPropsFirst, kViewProps, 1, value, 48) != 0) return failed();
    return 0;
}

int32_t cwPutSheetClip(int32_t abort, int32_t record, int32_t kind, const void* box)
{
    return b0PutViewClip(abort, record, kind, box);
}

// Returns the target list of a sheet as ints. Result 1 means no property record or too small a
// buffer, 3 no related record or entries that cannot be read. This read can also write, since it
// converts an older layout.
int32_t b0SheetTargets(int32_t sheet, int32_t* buffer, int32_t capacity, int32_t* count)
{
    *count = 0;
    bool related = false;
    const int32_t prop = property(sheet, &related);
    if (!related) return kv::fail(3);
    if (prop == 0) return kv::fail(1);
    const int32_t size = m_a4gdsz(prop);
    int32_t head[2] = {}, got = 0;
    // Words 8 and 9 are the id and length of the first entry in the newer layout; that id decides
    // which layout is present.
    if (size >= 9) m_a4gdn(prop, 8, 2, head, &got);
    if (got < 2) return kv::fail(3);
    if (head[1] < 0) return kv::fail(3);
    int64_t room = int64_t{4} * std::max(0, capacity);
    if (head[0] == kViewProps || head[0] == kTargets) {
        if (head[0] == kTargets && head[1] > room) return kv::fail(1);
        if (head[1] == 0) return 0;
        int32_t length = 0;
        // The first entry may be the view properties, so the targets are searched by item from
        // word 8 on.
        const int32_t r = arGetAttrValueAt(prop, kPropsFirst, kTargets, 1, buffer, static_cast<int32_t>(room), &length);
        if (r == 1) return kv::fail(1);
        if (r != 0) return kv::fail(3);
        *count = length / 4;
        return 0;
    }
    // The older layout: the list among entries from data word 1, moved to
    // data word 8 once, as one undo step when no step is open.
    int32_t length = 0;
    const int32_t r = arGetAttrValueAt(prop, 1, kTargets, 1, buffer, static_cast<int32_t>(room), &length);
    // A buffer that is too small returns before anything is written, so the conversion waits for a
    // call with enough room.
    if (r == 1) return kv::fail(1);
    if (r != 0) return kv::fail(3);
    std::vector<int32_t> w = dataWords(prop);
    // Keeps words 1 to 7 and drops the rest. The list is already in buffer, so it can be added
    // again as an entry: 10 targets give length 40 and a record of 7 + 2 + 10 = 19 words.
    w.resize(7);
    if (length > 0) {
        w.push_back(kTargets);
        w.push_back(length);
        w.insert(w.end(), buffer, buffer + length / 4);
    }
    // When the caller has a step open, the conversion joins it, and ending or aborting that step
    // is left to the caller.
    const bool ownStep = undo_operation_open() == 0;
    if (ownStep) undo_begin("sheet targets");
    const bool ok = writeWords(prop, w);
    if (ownStep) {
        if (ok) undo_end_plain();
        else undo_abort();
    }
    if (!ok) return kv::fail(3);
    *count = length / 4;
    return 0;
}

// capacity and count are in units of the list: doubles of 8 bytes for list 2, ints of 4 bytes for
// lists 1 and 3.
int32_t b0ViewAttrList(int32_t list, int32_t view, void* buffer, int32_t capacity, int32_t* count)
{
    *count = 0;
    if (list < 1 || list > 3 || capacity < 0) return kv::fail(3);
    int32_t set = 0;
    if (kv::edit::editSheetHooks().arGetOrMakeSet(view, &set) != 0 || set <= 0) return kv::fail(2);
    const int32_t unit = list == 2 ? 8 : 4;
    const int32_t item = list == 1 ? kTargets : list == 2 ? kTempTargets : kKerTargets;
    int32_t length = 0;
    const int64_t room = int64_t{unit} * capacity;
    // The room is worked out in 64 bits and capped, as a large capacity times the unit can exceed
    // an int.
    const int32_t r = arGetAttrValue(set, item, 1, buffer, static_cast<int32_t>(std::min<int64_t>(room, INT_MAX)), &length);
    if (r == 1) return kv::fail(1);
    if (r != 0) return kv::fail(3);
    *count = length / unit;
    if (list == 1) {
        auto* ints = static_cast<int32_t*>(buffer);
        // The targets come in groups of five ints, and the third is cut to its low 16 bits:
        // 0x00030005 becomes 5. An incomplete last group is left as read.
        for (int32_t i = 0; i + 5 <= *count; i += 5) ints[i + 2] &= 0xFFFF;
    }
    return 0;
}

int32_t b0ViewTargets(int32_t window, int32_t* buffer, int32_t capacity, int32_t* count)
{
    *count = 0;
    const int32_t view = awGetViewRecord(window);
    return view > 0 ? b0ViewAttrList(1, view, buffer, capacity, count) : kv::fail(2);
}

int32_t b0ViewTempTargets(int32_t window, double* buffer, int32_t capacity, int32_t* count)
{
    *count = 0;
    const int32_t view = awGetViewRecord(window);
    return view > 0 ? b0ViewAttrList(2, view, buffer, capacity, count) : kv::fail(2);
}

int32_t b0ViewKerTargets(int32_t window, int32_t* buffer, int32_t capacity, int32_t* count)
{
    *count = 0;
    const int32_t view = awGetViewRecord(window);
    return view > 0 ? b0ViewAttrList(3, view, buffer, capacity, count) : kv::fail(2);
}

// An empty stream removes the elements' overrides. Otherwise the display elements with codes 72,
// 73, 74 and 76 are picked out and merged into what each element shows now.
void b0ApplyDispAttrs(int32_t window, const int32_t* elements, int32_t count, const int32_t* stream, int32_t length)
{
    if (count <= 0 || !elements) return;
    if (length <= 0 || !stream) {
        for (int32_t i = 0; i < count; ++i) aoSetOverride(window, elements[i], nullptr, 0);
        return;
    }
    // The taken elements, whole, in stream order (ints).
    constexpr int32_t kTakenWords = 200, kMergedWords = 100;
    std::vector<int32_t> taken;
    for (int32_t at = 0; at + 2 <= length;) {
        const int32_t code = stream[at], words = stream[at + 1];
        // Each element is a code, a count of doubles and the doubles as int pairs, so a count of 3
        // takes 8 ints. One that runs past the stream ends the reading; those taken before it
        // still apply.
        if (words < 0 || at + 2 + 2 * int64_t{words} > length) break;
        const int32_t size = 2 + 2 * words;
        if (code == 72 || code == 73 || code == 74 || code == 76) {
            // Collecting stops at the first element that would not fit, so none is cut in half.
            if (static_cast<int32_t>(taken.size()) + size > kTakenWords) break;
            taken.insert(taken.end(), stream + at, stream + at + size);
        }
        at += size;
    }
    // A stream with none of the four codes changes nothing, unlike an empty stream.
    if (taken.empty()) return;
    const kv::layers::LayerDisplayHooks& l = kv::layers::layerDisplayHooks();
    for (int32_t i = 0; i < count; ++i) {
        std::vector<int32_t> current(2 * kMergedWords, 0);
        int32_t n = 0;
        if (l.aoElemDispKeys(window, elements[i], current.data(), 2 * kMergedWords, &n) != 0 || n <= 0) {
            aoSetOverride(window, elements[i], taken.data(), static_cast<int32_t>(taken.size()));
            continue;
        }
        std::vector<double> merged(kMergedWords, 0.0), add(taken.size() / 2 + 1, 0.0);
        // Limited to the buffer and rounded down to an even number, since two ints make one
        // double: 7 becomes 6.
        n = std::min(n, 2 * kMergedWords) & ~1;
        std::memcpy(merged.data(), current.data(), static_cast<size_t>(n) * 4);
        std::memcpy(add.data(), taken.data(), taken.size() * 4);
        int32_t used = n / 2;
        // A failed merge ends the call; elements earlier in the list keep the overrides just set.
        if (b4MergeAttrs(merged.data(), kMergedWords, &used, add.data(), static_cast<int32_t>(taken.size() / 2)) != 0)
            return;
        std::vector<int32_t> out(static_cast<size_t>(used) * 2);
        std::memcpy(out.data(), merged.data(), out.size() * 4);
        aoSetOverride(window, elements[i], out.data(), static_cast<int32_t>(out.size()));
    }
}

int32_t b0SetTempAttrs(int32_t window, int32_t element, const int32_t* stream, int32_t length)
{
    b0ApplyDispAttrs(window, &element, 1, stream, length);
    return 0;
}

void b0CellMembersRev(int32_t cell, int32_t* ids, int32_t capacity, int32_t* count, int32_t* cursor)
{
    *count = 0;
    // The cursor is set to 0 so that a caller looping until 0 ends on bad arguments too.
    if (cell <= 0 || capacity < 1) {
        *cursor = 0;
        return;
    }
    m_a4sfh(cell, 4, ids, capacity, 1, count, cursor);
}

void b0CellElements(int32_t cell, int32_t* ids, int32_t capacity, int32_t* count, int32_t* cursor)
{
    b0CellMembersRev(cell, ids, capacity, count, cursor);
}

// Takes the first record found through relation 1 from the element, then follows relation 7 from
// it. Element 0 or one without such a record gives group 0 and success; a negative number is
// refused with 2.
int32_t b0ElemGroup(int32_t element, int32_t* group)
{
    *group = 0;
    if (element < 0) return kv::fail(2);
    if (element == 0) return 0;
    int32_t cells[1] = {}, got = 0, cursor = 0;
    m_a4sfp(element, 1, cells, 1, &got, &cursor);
    if (got < 1 || cells[0] <= 0) return 0;
    *group = m_a4sf1(cells[0], 7);
    return 0;
}

int32_t b0EntryGroup(int32_t element, int32_t* group) { return b0ElemGroup(element, group); }

}  // extern "C"
