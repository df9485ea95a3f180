// Attribute records compared and listed: the line-type record of an old
// line-type number, the difference of two attribute lists, the changed
// attributes of the material panel, the picture file of a part or texture,
// and the revert of a material panel control.
//
// Invariants
//  - Every record read lies whole inside its list; a record that would run
//    past its list ends the walk.
//  - Output is written in whole records only, inside the given capacity.
#include "figset/attrs.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "db/figureread.h"
#include "figset/services.h"
#include "forms/events.h"
#include "forms/lists.h"
#include "forms/opening.h"
#include "hlwa4/relation.h"
#include "hlwaz/status.h"
#include "materials/api.h"
#include "window/controls.h"
#include "window/events.h"
#include "words.h"

using kv::figset::putFloat;
using kv::figset::putInts;

namespace {

// Counted in 8-byte words, so the largest buffer takes 8 MB. With steps of 10000 words the reader
// is called at most 100 times.
constexpr int32_t kBbtchkBound = 1000000;

// Leaves the status in azerr as well as returning it, so an error exit is a single return
// statement.
int32_t fail(int32_t status)
{
    azerr = status;
    return status;
}

// The first match wins when a number is listed twice. The result points into the list itself, so
// it is valid only as long as the list is.
const LineTypePattern* findIn(const LineTypeList& list, int32_t number)
{
    if (!list.numbers || !list.patterns) return nullptr;
    for (int32_t i = 0; i < list.count; ++i)
        if (list.numbers[i] == number) return &list.patterns[i];
    return nullptr;
}

// A record of a list: the 32-bit integer i (0 the code, 1 n) when the
// record holds it.
struct Rec {
    // Points into the caller's list, nothing is copied. n counts the words after the header word,
    // so the record takes n + 1 words.
    const double* w;
    int32_t n;
    // Two integers share a word and word 0 is the header. With n = 2, integer 5 lies in word 2 and
    // is held, while integer 6 would need word 3 and is not.
    bool has(int32_t i) const { return i >= 0 && i / 2 <= n; }
    // No range check here: callers ask has() first, except for integer 0, which lies in the
    // header. Integer 3 is read from word 1 at byte 4.
    int32_t i32(int32_t i) const { return kv::db::halfOf<int32_t>(w + i / 2, 4 * (i % 2)); }
    float f32(int32_t i) const { return kv::db::halfOf<float>(w + i / 2, 4 * (i % 2)); }
    double d(int32_t word) const { return w[word]; }
};

// An integer missing from either record counts as a difference, so a truncated record never passes
// as equal.
bool intsEqual(const Rec& a, const Rec& b, std::initializer_list<int32_t> which)
{
    for (int32_t i : which)
        if (!a.has(i) || !b.has(i) || a.i32(i) != b.i32(i)) return false;
    return true;
}

// Floats are compared by value without tolerance: a NaN differs even from itself, while 0 and -0
// are equal.
bool floatsEqual(const Rec& a, const Rec& b, std::initializer_list<int32_t> which)
{
    for (int32_t i : which)
        if (!a.has(i) || !b.has(i) || !(a.f32(i) == b.f32(i))) return false;
    return true;
}

bool doubleEqual(const Rec& a, const Rec& b, int32_t word)
{
    return a.n >= word && b.n >= word && a.d(word) == b.d(word);
}

// Either a set of ints equal (a chooser int 1) or three floats equal.
bool choice(const Rec& a, const Rec& b, int32_t chooser, int32_t first)
{
    // The chooser must agree before it decides how the value is read. For choice(a, b, 2, 3), a
    // chooser of 1 compares integer 3, and any other value compares floats 3, 4 and 5.
    if (!intsEqual(a, b, {chooser})) return false;
    if (a.i32(chooser) == 1) return intsEqual(a, b, {first});
    return floatsEqual(a, b, {first, first + 1, first + 2});
}

// Expects two records of the same code, since only a's is looked at. Where integer 1 is in the
// list, the word counts must match too.
bool sameAttr(const Rec& a, const Rec& b)
{
    switch (a.i32(0)) {
        case 71:
            return intsEqual(a, b, {2}) && floatsEqual(a, b, {3});
        case 72:
            if (!intsEqual(a, b, {2})) return false;
            // Integer 3 matters only while integer 2 is 2 or 3; otherwise records differing in it
            // still count as the same.
            if ((a.i32(2) == 2 || a.i32(2) == 3) && !intsEqual(a, b, {3})) return false;
            return intsEqual(a, b, {4});
        case 73:
            return intsEqual(a, b, {2});
        case 74:
            return intsEqual(a, b, {1, 2, 3, 4, 5});
        case 75:
            return doubleEqual(a, b, 1);
        case 76:
            return floatsEqual(a, b, {2});
        case 77:
        case 78:
        case 79:
        case 80:
            return intsEqual(a, b, {1}) && choice(a, b, 2, 3);
        case 81:
            return intsEqual(a, b, {1}) && doubleEqual(a, b, 1);
        case 82:
            return intsEqual(a, b, {1, 2});
        case 83:
            // Equal integers are not enough: unless integer 3 is 2, even two identical records
            // count as different.
            return intsEqual(a, b, {1, 2, 3}) && a.i32(3) == 2;
        case 84:
            return intsEqual(a, b, {1, 3, 4, 5, 6, 7}) && choice(a, b, 8, 9) && choice(a, b, 12, 13);
        case 86:
            // The equal counts checked first keep the byte comparison inside both records. Being
            // bytewise, it treats 0 and -0 as different, unlike the float comparisons.
            return intsEqual(a, b, {1}) &&
                   std::memcmp(a.w + 1, b.w + 1, static_cast<size_t>(std::max(a.n, 0)) * 8) == 0;
        case 87:
            return intsEqual(a, b, {1, 2, 3, 4, 5, 6});
        default:
            // A code without a case counts as unchanged whenever both lists hold it, whatever its
            // contents.
            return true;
    }
}

// The record at word `at` of a list of `length` words, when it lies whole
// inside it.
bool recordAt(const double* list, int32_t length, int32_t at, Rec* r)
{
    if (!list || at < 0 || at >= length) return false;
    const int32_t n = kv::db::headerCount(list + at);
    // Written as a subtraction so that a huge count cannot overflow. With length 10 and at 6, n
    // may be at most 3.
    if (n < 0 || n > length - at - 1) return false;
    *r = Rec{list + at, n};
    return true;
}

}  // namespace

// On failure neither out nor *total is touched. A number with no pattern is no failure: it gives a
// two-word record of kind 0 without dash values.
extern "C" KV_EXPORT int32_t apLineTypeRecord(int32_t number, double* out, int32_t capacity, int32_t* total)
{
    if (number < 0 || capacity <= 1) return fail(2);
    // No lists while the materials have none: only the solid line type.
    const LineTypeListsRecord* lists = kv::materials::api().LineTypeLists();
    int32_t kind = 0;
    int32_t n = 0;
    const float* values = nullptr;
    if (number == 1) {
        if (lists && lists->plain)
            for (int32_t i = 0; i < lists->plainCount; ++i)
                if (lists->plain[i] == 1) kind = 1;
    } else if (lists && number >= 2 && number <= 20000) {
        const bool upper = number >= 10001;
        const LineTypePattern* p = findIn(upper ? lists->upper : lists->lower, number);
        if (p) {
            kind = upper ? -2 : -1;
            n = p->values ? std::max(p->m - 1, 0) : 0;
            values = p->values;
        }
    }
    // Header word, kind and count word, then two floats per word. A pattern with m = 4 has 3 dash
    // values and needs 2 + 2 = 4 words.
    const int32_t need = 2 + (n + 1) / 2;
    if (need > capacity) return fail(1);
    putInts(out, 73, need - 1);
    putInts(out + 1, kind, n);
    for (int32_t w = 0; w < (n + 1) / 2; ++w) {
        for (int half = 0; half < 2; ++half) {
            const int32_t i = 2 * w + half;
            // Gaps, at the odd positions, are stored negative, and an odd count is padded with 0.
            // Values 5, 2, 1 become 5, -2, 1, 0.
            const float v = i < n ? (i % 2 == 1 ? -values[i] : values[i]) : 0.0f;
            putFloat(out + 2 + w, half, v);
        }
    }
    *total = need;
    return 0;
}

// Writes the records of A that B lacks or holds with other values. Records found only in B are not
// reported.
extern "C" KV_EXPORT void apAttrDifference(const double* a, int32_t lengthA, const double* b, int32_t lengthB,
                                           double* out, int32_t capacity, int32_t* written)
{
    *written = 0;
    int32_t pos = 0;  // the position in B
    for (int32_t at = 0; at < lengthA;) {
        Rec ra{};
        if (!recordAt(a, lengthA, at, &ra)) break;
        const int32_t code = ra.i32(0);
        Rec rb{};
        int32_t partner = -1;
        // Lists in the same order pair up here without a search, and repeated codes pair in turn.
        // With A 71, 73, 74 and B 71, 74, the position stays at 74 while 73 finds no partner.
        if (recordAt(b, lengthB, pos, &rb) && rb.i32(0) == code) {
            partner = pos;
        } else {
            for (int32_t p = 0; recordAt(b, lengthB, p, &rb); p += rb.n + 1)
                if (rb.i32(0) == code) {
                    partner = p;
                    break;
                }
        }
        bool write = false;
        if (partner < 0) {
            // A bare header without a partner carries no value, so it is passed over.
            if (ra.n == 0) {
                at += 1;
                continue;
            }
            write = true;
        } else {
            write = !sameAttr(ra, rb);
            pos = partner + rb.n + 1;
        }
        // A record too long for the remaining room is left out and the walk goes on, so a later,
        // shorter one may still be written.
        if (write && ra.n + 1 <= capacity - *written) {
            std::copy(ra.w, ra.w + ra.n + 1, out + *written);
            *written += ra.n + 1;
        }
        at += ra.n + 1;
    }
}

extern "C" KV_EXPORT void apChangedAttrs(double* out, int32_t capacity, int32_t* written)
{
    *written = 0;
    const MaterialsApi& s = kv::materials::api();
    // Each set is listed into a list that grows until it holds the set.
    auto list = [](int32_t (*fill)(double*, int32_t, int32_t*), std::vector<double>* into) {
        // Tries rooms of 200, 800, 3200 and so on up to 819200 words. Any non-zero status leads to
        // the next size, and after the last the list is left empty.
        for (int32_t room = 200; room <= (1 << 20); room *= 4) {
            into->assign(static_cast<size_t>(room), 0.0);
            int32_t words = 0;
            if (fill(into->data(), room, &words) == 0) {
                into->resize(static_cast<size_t>(std::clamp(words, 0, room)));
                return;
            }
        }
        into->clear();
    };
    std::vector<double> base, mode1;
    list(s.bcAttrListBase, &base);
    list(s.bcAttrListMode1, &mode1);
    // The mode 1 list goes first, so its values are the ones written. If the base list is empty,
    // every mode 1 record with contents counts as changed.
    apAttrDifference(mode1.data(), static_cast<int32_t>(mode1.size()), base.data(), static_cast<int32_t>(base.size()),
                     out, capacity, written);
}

extern "C" KV_EXPORT int32_t apCurrentAttrs(double* out, int32_t capacity, int32_t* written)
{
    apChangedAttrs(out, capacity, written);
    return *written;
}

extern "C" KV_EXPORT void BBTCHK(int32_t record, int32_t* number)
{
    *number = 0;
    int32_t id = 0, n = 0, cursor = 0;
    m_a4sf(record, 5, &id, 1, &n, &cursor);
    if (n < 1 || id == 0) return;
    apPictureFileNumber(id, number, a7ReadFigure);
}

extern "C" KV_EXPORT void apPictureFileNumber(int32_t id, int32_t* number, BbtchkReader read)
{
    *number = 0;
    // A figure that never reads to its end (damage) stops growing the
    // buffer at the bound.
    std::vector<double> buffer;
    // Each round starts again with a cleared buffer and resume at 0, so the figure is read from
    // its beginning and never pieced together.
    for (int32_t room = 10000; room <= kBbtchkBound; room += 10000) {
        buffer.assign(static_cast<size_t>(room), 0.0);
        int32_t length = 0;
        int32_t resume = 0;
        if (read(id, buffer.data(), room, &length, &resume) != 0) return;
        if (resume != 0) continue;
        if (length < 4 || kv::db::headerCode32(buffer.data()) != 110) return;
        // The header's count is capped by the words really read, so the byte checks below hold
        // even when the header claims more.
        const int32_t count = std::min(kv::db::headerCount(buffer.data()), length - 1);
        const auto* bytes = kv::figset::bytesOf(buffer.data() + 1);
        const int64_t available = static_cast<int64_t>(count) * 8;
        int32_t header = 0, kind = 0;
        if (available < 20) return;
        std::memcpy(&header, bytes, 4);
        std::memcpy(&kind, bytes + 16, 4);
        // header is a byte offset from the first word after the record's head. At its minimum of
        // 20 the number lies at bytes 28 to 31, so 32 bytes must be available. The 64-bit sum
        // keeps a huge offset from overflowing.
        if (kind != -5 || header < 20 || static_cast<int64_t>(header) + 12 > available) return;
        std::memcpy(number, bytes + header + 8, 4);
        return;
    }
}

extern "C" KV_EXPORT void apMaterialPanelRevert(int32_t window, int32_t event)
{
    if (event != 301 && event != 309) return;
    Hwnd control = nullptr;
    // The control comes from the event being handled, not from the arguments, so this must run
    // during that event.
    myEventControl(&control);
    if (!control) return;
    int32_t n = 0, p = 0, f = 0;
    bxFindControl(control, &n, &p, &f);
    if (n != window) return;
    int32_t state = 0;
    bxWindowOpenState(n, &state);
    if (state != 1) return;
    const MaterialsApi& s = kv::materials::api();
    Hwnd handle = nullptr;
    // The controls are set back from the materials' own state, so whatever the user just changed
    // in them is dropped.
    if (n == 54 && p == 5 && f == 2) {
        bxControlHandle(n, p, f, &handle);
        if (handle) myButtonSetCheck(handle, s.bcAttrPresent(82) == 1 ? 1 : 0);
    } else if (n == 54 && p == 2 && f == 2) {
        bxControlHandle(n, p, f, &handle);
        if (handle) myComboSetSel(handle, s.MaterialPanelFileSel());
    } else if (n == 246 && p == 4 && (f == 1 || f == 2)) {
        bxControlHandle(n, p, f, &handle);
        if (!handle) return;
        if (f == 1) {
            // Both selections are fetched together, but only the first belongs to this control.
            int32_t first = -1, second = -1;
            s.bcTexParamSel(&first, &second);
            myComboSetSel(handle, first);
        } else {
            myComboSetSel(handle, s.TexBrowserListSel());
        }
    }
}

extern "C" KV_EXPORT void bcPanelRevert(int32_t window, int32_t event) { apMaterialPanelRevert(window, event); }
