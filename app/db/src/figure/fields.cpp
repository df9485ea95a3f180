// Record fields of structured figures: reading and writing them by kind
// with links kept, reference lists, reversal, the field of a value, the
// part keys of member figures and the kind name.
//
// Invariants
//  - Field positions come from the kind's field walk only; a record's words
//    are read inside its data length (writes may grow it).
//  - The kernel's schema mode words are (0, 2) while fields are read or
//    written and are given back on every way out.
//  - A link target that loses its last owner is deleted only when it is
//    not among the values being written.
#include <algorithm>
#include <cstring>
#include <set>
#include <vector>

#include "db/delete.h"
#include "db/fields.h"
#include "db/kindtables.h"
#include "db/stream.h"
#include "hlwa4/recmode.h"
#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "hlwaz/status.h"
#include "hlwaz/textfield.h"

namespace kv::db {
namespace {

// Reads and writes the fields of figure records through the field tables of their kind. A figure's
// code selects a table slot, a walk over that slot yields the field positions, and the readers
// turn links into record ids while a7PutFields turns ids back into links and deletes targets left
// without an owner. The reference lists and the reversal are built on these two directions, guided
// by a per-kind rule that says which fields form the list or which record to go on to. The
// part-key functions work on fixed data words instead, after following member links to the figure
// that counts.
constexpr int32_t kReadFields = 500;
constexpr int32_t kReverseLimit = 100;
constexpr int32_t kDescentLimit = 100;

// Schema mode words (0, 2) for the life of the guard.
class FieldMode {
public:
    FieldMode()
    {
        m_a4qmod(&lookup_, &link_);
        m_a4smod(0, 2);
    }
    ~FieldMode() { m_a4smod(lookup_, link_); }
    FieldMode(const FieldMode&) = delete;
    FieldMode& operator=(const FieldMode&) = delete;

private:
    int32_t lookup_ = 0, link_ = 1;
};

bool valid(int32_t id) { return id > 0 && m_a4vc(id) != 0; }

// Class words 12-14 of a figure record; false when they cannot be read.
bool classWords(int32_t record, int32_t out[3])
{
    // Class 10 marks a figure record, and of the three words the second is its kind code. Fewer
    // than three words read counts as failure.
    if (!valid(record) || m_a4gcc(record) != 10) return false;
    int32_t got = 0;
    m_a4gcn(record, 12, 3, out, &got);
    return got >= 3;
}

// The records in a record's default relation, for the types that have one.
void defaultListing(int32_t record, int32_t* ids, int32_t room, int32_t* n, int32_t* cursor)
{
    *n = 0;
    const int32_t type = valid(record) ? m_a4gcc(record) : 0;
    // Other types give an empty, finished listing. A cursor that is not 0 after the call means
    // more records remain than the room allowed.
    if (type != 3 && type != 4 && type != 8 && type != 9 && type != 10) {
        *cursor = 0;
        return;
    }
    m_a4sf(record, 0, ids, room, n, cursor);
}

// The record a single link at data position `relation` leads to; a word
// that names no record (stored damage) leads nowhere.
int32_t related1(int32_t record, int32_t relation)
{
    if (relation > 0 && !valid(m_a4gdx(record, relation))) return 0;
    return m_a4sf1(record, relation);
}

int32_t firstOf(void (*lister)(int32_t, int32_t, int32_t*, int32_t, int32_t*, int32_t*), int32_t a, int32_t r)
{
    int32_t id = 0, n = 0, cursor = 0;
    lister(a, r, &id, 1, &n, &cursor);
    return n > 0 ? id : 0;
}

int32_t firstChainMember(int32_t a, int32_t r, int32_t partner)
{
    int32_t id = 0, n = 0, cursor = 0;
    m_a4sbh(a, r, &id, 1, partner, &n, &cursor);
    return n > 0 ? id : 0;
}

// The current target of a relation field.
int32_t fieldTarget(int32_t record, const FieldStep& f)
{
    switch (f.kind) {
    case 1: return related1(record, f.position);
    case 2: return firstOf(m_a4sbp, record, f.position);
    case 3: return firstChainMember(record, f.position, f.partner);
    default: return 0;
    }
}

struct Rule {
    int32_t slot = 0, rule = 0, first = 0, second = 0;
};
// Slot 0 means the code has no table entry. first and second are field numbers counted from 1, not
// data positions; a second below 1 makes the reference list run from first to the last field.
Rule ruleOf(int32_t code)
{
    Rule r;
    r.slot = a7CodeIndex(code);
    if (r.slot == 0) return r;
    const ElementKindTables& t = *a7KindTables();
    r.rule = t.reverseRule[r.slot - 1];
    r.first = t.reversePair[r.slot - 1][0];
    r.second = t.reversePair[r.slot - 1][1];
    return r;
}

// The record whose fields hold a reference list (rule 2 followed down),
// with its rule, code and integer fields.
struct RefHolder {
    int32_t record = 0, code = 0, count = 0;
    Rule rule;
    std::vector<int32_t> ints = std::vector<int32_t>(kReadFields);
};
// 0; 2 no kind slot, rule or pair, a rule other than 1-4, or a descent
// that does not end; 3 fields unreadable.
int32_t refListHolder(int32_t record, RefHolder& h)
{
    h.record = record;
    for (int32_t hops = 0; hops < kDescentLimit; ++hops) {
        int32_t w[3] = {};
        if (!classWords(h.record, w)) return 3;
        h.rule = ruleOf(w[1]);
        if (h.rule.slot == 0 || h.rule.rule == 0 || h.rule.first < 1 || h.rule.rule > 4) return 2;
        if (a7GetIntFields(h.record, &h.code, h.ints.data(), kReadFields, &h.count) != 0) return 3;
        // Rule 2 means the list lives elsewhere: field number first holds the id of the next
        // record to look at. Other rules end the descent, with h.record naming the actual holder.
        if (h.rule.rule != 2) return 0;
        if (h.rule.first > h.count) return 3;
        h.record = h.ints[size_t(h.rule.first - 1)];
    }
    return 2;
}

// Only 2D codes are reduced to their kind; any other code comes back unchanged.
int32_t baseCode(int32_t code) { return is2DCode(code) ? kindOf(code) : code; }

// The record whose data word 5 holds a member figure's part key, with the
// figure's code after following 103 and 115; 0 when it has none.
struct KeyHolder {
    int32_t figure = 0;   // after redirection
    int32_t code = 0;
    // Tells that the chain was followed to its end, so it is also true for a figure that needed no
    // redirection. It is false for an unreadable figure, a dead link or 100 hops without an end.
    bool redirected = true;
};
KeyHolder resolveMember(int32_t figure)
{
    KeyHolder k{figure, 0, true};
    for (int32_t hops = 0; hops < kDescentLimit; ++hops) {
        int32_t w[3] = {};
        if (!classWords(k.figure, w)) {
            k.redirected = false;
            return k;
        }
        k.code = baseCode(w[1]);
        if (k.code != EC::MemberLink && k.code != EC::OptionMember) return k;
        k.figure = related1(k.figure, k.code == EC::MemberLink ? 5 : 2);
        if (!valid(k.figure)) {
            k.redirected = false;
            return k;
        }
    }
    k.redirected = false;
    return k;
}

// The record whose data word 5 is the single part key of kind `code`, or
// -1 when the kind has none (set members are handled apart).
int32_t singleKeyRecord(int32_t figure, int32_t code)
{
    switch (code) {
    case EC::PointMember: case EC::UserHatching: case EC::Headed150: return figure;
    case EC::LineMember: case EC::PitchMember: return related1(figure, 7);
    case EC::CutStructure: return related1(figure, 5);
    default: return -1;
    }
}

bool hasTwoDForm(int32_t code) { return code != EC::LineMember; }

}  // namespace
}  // namespace kv::db

using namespace kv::db;

KV_BEGIN_C

int32_t a7FieldReader(int32_t mode, int32_t record, int32_t* code, int32_t* ints, int32_t intCapacity,
                      int32_t* intCount, double* doubles, int32_t doubleCapacity, int32_t* doubleCount)
{
    FieldMode modeWords;
    int32_t w[3] = {};
    if (record <= 0 || !classWords(record, w)) return kv::fail(1);
    *code = w[1];
    const int32_t slot = a7CodeIndex(w[1]);
    // A code without a table slot is no error: the code is reported and no fields are read.
    if (slot == 0) return 0;
    const ElementKindTables& t = *a7KindTables();
    const int32_t size = m_a4gdsz(record);
    if ((mode == 1 || mode == 2) && t.fieldRange[slot - 1][0] != 0) {
        FieldWalk walk(t, slot);
        FieldStep f{};
        while (*intCount < intCapacity && walk.next(f) && f.position <= size) {
            if (f.kind == 99) {
                // Kind 99 takes the rest of the record as plain words, as far as room allows:
                // position 15 in a record of 20 words gives 6 values, or 4 when only 4 places are
                // left.
                const int32_t n = std::min(intCapacity - *intCount, size - std::max(f.position, 1) + 1);
                int32_t got = 0;
                if (n > 0) m_a4gdn(record, f.position, n, ints + *intCount, &got);
                *intCount += std::max(got, 0);
                break;
            }
            // A field at position 0 has no data word but still takes up a place as 0. a7PutFields
            // likewise uses up a value for it, so the numbering agrees in both directions.
            ints[(*intCount)++] = f.position == 0 ? 0 : f.kind == 0 ? m_a4gdx(record, f.position) : fieldTarget(record, f);
        }
    }
    if ((mode == 1 || mode == 3) && t.realRange[slot - 1][0] != 0) {
        RealFieldWalk walk(t, slot);
        RealStep r{};
        while (*doubleCount < doubleCapacity && walk.next(r) && r.position >= 1 && r.position <= size)
            doubles[(*doubleCount)++] = m_a4gdd(record, r.position);
    }
    return 0;
}

int32_t a7GetFields(int32_t record, int32_t* code, int32_t* ints, int32_t intCapacity, int32_t* intCount,
                    double* doubles, int32_t doubleCapacity, int32_t* doubleCount)
{
    *intCount = *doubleCount = 0;
    return a7FieldReader(1, record, code, ints, intCapacity, intCount, doubles, doubleCapacity, doubleCount);
}

int32_t a7GetIntFields(int32_t record, int32_t* code, int32_t* ints, int32_t capacity, int32_t* count)
{
    int32_t none = 0;
    *count = 0;
    return a7FieldReader(2, record, code, ints, capacity, count, nullptr, 0, &none);
}

int32_t a7GetRealFields(int32_t record, int32_t* code, double* doubles, int32_t capacity, int32_t* count)
{
    int32_t none = 0;
    *count = 0;
    return a7FieldReader(3, record, code, nullptr, 0, &none, doubles, capacity, count);
}

// Here first is the 1-based index in values where the data starts; the walk itself begins at the
// kind's first field. After a failure the fields written so far stay changed.
int32_t a7PutFields(int32_t record, int32_t code, int32_t first, const int32_t* values, int32_t count)
{
    FieldMode modeWords;
    int32_t w[3] = {};
    if (!classWords(record, w) || w[1] != code) return kv::fail(1);
    const int32_t slot = a7CodeIndex(code);
    if (slot == 0 || count < 1) return 0;
    const ElementKindTables& t = *a7KindTables();
    const int32_t* v = values + (first - 1);
    // Holds all the values to be written, so that a record moving from one field to another is not
    // deleted when its old field lets go of it.
    const std::set<int32_t> incoming(v, v + count);
    FieldWalk walk(t, slot);
    FieldStep f{};
    bool wroteAfterRepeat = false;
    for (int32_t i = 0; i < count && walk.next(f); ++i) {
        if (f.position == 0) continue;
        if (walk.repeated()) wroteAfterRepeat = true;
        const int32_t value = v[i];
        if (f.kind == 99) {
            // The tail takes all remaining values at once: with count 10 and i 4, the six values
            // from v[4] on.
            m_a4pdn(record, f.position, count - i, v + i);
            break;
        }
        if (f.kind == 0) {
            m_a4pd(record, f.position, value);
            continue;
        }
        const int32_t old = fieldTarget(record, f);
        // An unchanged link is left in place, so writing back a full field list touches only the
        // links that differ.
        if (old == value) continue;
        if (old != 0) {
            // Ownership is asked before the link is cut, while the old target is still in its
            // original state.
            const bool unowned = a7IsUnowned(old) != 0;
            // Kinds 1 and 2 name the target first and this record second; kind 3 is the other way
            // round. The linking calls below keep the same order.
            if (f.kind == 1) m_a4d(old, f.partner, record, f.position);
            else if (f.kind == 2) m_a4dh(old, f.partner, record, f.position);
            else m_a4dh(record, f.position, old, f.partner);
            if (unowned && incoming.count(old) == 0 && b4DeleteTree(&old, 1) != 0) return kv::fail(2);
        }
        if (value == 0) continue;
        if (f.kind == 1) m_a4l(value, f.partner, record, f.position);
        else if (f.kind == 2) m_a4lh(value, f.partner, record, f.position);
        else m_a4lh(record, f.position, value, f.partner);
    }
    const int32_t base = baseCode(code);
    if (wroteAfterRepeat && (base <= EC::BicubicSurfaceGroup || base == EC::ScaleUnion)) {
        const int32_t last = t.fieldRange[slot - 1][1] != 0 ? t.fieldRange[slot - 1][1] : t.fieldRange[slot - 1][0];
        const int32_t s = t.fieldPosition[last - 1];
        const int32_t length = m_a4gdsz(record);
        if (s >= 0) {
            // Cuts empty groups of s + 1 words off the end, judging a group by its first word.
            // With length 20 and s = 1, a 0 in word 19 moves p to 17; if word 17 is not 0, the
            // record shrinks to 18 words.
            int32_t p = length - s;
            while (p > 0 && m_a4gdx(record, p) == 0) p -= s + 1;
            if (p + s != length) m_a4pdsz(record, std::max(p + s, 0));
        }
    }
    return 0;
}

// Answers 1 only for a readable figure without an owner. An unreadable record gives 0, which keeps
// a7PutFields from deleting it.
int32_t a7IsUnowned(int32_t record)
{
    int32_t w[3] = {};
    if (record <= 0 || !classWords(record, w)) return 0;
    // A figure whose first two class words are both 1 never counts as unowned, whatever its owner
    // word says.
    if (w[0] == 1 && w[1] == 1) return 0;
    const int32_t owner = m_a4gc(record, 10);
    if (valid(owner)) {
        const int32_t type = m_a4gcc(owner);
        if (type == 2) return 0;
        // An owner of type 4 counts only if its word 11 points back to this record and it has more
        // than one data word.
        if (type == 4 && m_a4gc(owner, 11) == record && m_a4gdsz(owner) > 1) return 0;
    }
    return 1;
}

int32_t a7GetRefList(int32_t record, int32_t* ids, int32_t capacity, int32_t* count)
{
    *count = 0;
    RefHolder h;
    if (const int32_t r = refListHolder(record, h); r != 0) return kv::fail(r);
    std::vector<int32_t> list;
    if (h.rule.second < 1) {
        // With first 2 and a count of 5, fields 2 to 5 form the list. In the pair form a field
        // beyond the count is left out, so the list may hold one id or none.
        for (int32_t i = h.rule.first; i <= h.count; ++i) list.push_back(h.ints[size_t(i - 1)]);
    } else {
        if (h.rule.first <= h.count) list.push_back(h.ints[size_t(h.rule.first - 1)]);
        if (h.rule.second <= h.count) list.push_back(h.ints[size_t(h.rule.second - 1)]);
    }
    // Checked before copying, so on status 1 ids is untouched and the count stays 0.
    if (static_cast<int32_t>(list.size()) > capacity) return kv::fail(1);
    std::copy(list.begin(), list.end(), ids);
    *count = static_cast<int32_t>(list.size());
    return 0;
}

int32_t a7SetRefList(int32_t record, const int32_t* ids, int32_t count)
{
    RefHolder h;
    if (const int32_t r = refListHolder(record, h); r != 0) return kv::fail(r);
    const Rule& rule = h.rule;
    if (h.count < rule.first) return kv::fail(2);
    if (rule.second < 1) {
        // The length of the run is fixed by the record: surplus ids are ignored, and a shorter
        // list is not copied in at all.
        const int32_t run = h.count - rule.first + 1;
        if (count >= run) std::copy(ids, ids + run, h.ints.begin() + (rule.first - 1));
    } else {
        if (count != 2) return kv::fail(1);
        h.ints[size_t(rule.first - 1)] = ids[0];
        if (rule.second <= h.count) h.ints[size_t(rule.second - 1)] = ids[1];
    }
    // All fields are written back to the holder, which may be another record than the one passed
    // in. Only the changed links are touched there.
    return a7PutFields(h.record, h.code, 1, h.ints.data(), h.count) != 0 ? kv::fail(4) : 0;
}

// Finds the figures that share the references of record: it collects the reference fields, lists
// what is attached to each, and climbs from there to the topmost figure. Statuses: 1 for a rule,
// descent or listing that does not fit, 2 for no kind slot, 3 for unreadable fields, 4 for too
// little capacity.
int32_t a7RefEntities(int32_t record, int32_t* ids, int32_t capacity, int32_t* count)
{
    *count = 0;
    std::vector<int32_t> ints(kReadFields);
    std::vector<int32_t> fields;
    for (int32_t hops = 0, r = record;; ++hops) {
        if (hops >= kDescentLimit) return kv::fail(1);
        int32_t w[3] = {};
        if (!classWords(r, w)) return kv::fail(3);
        const Rule rule = ruleOf(w[1]);
        if (rule.slot == 0) return kv::fail(2);
        if (rule.rule < 1 || rule.rule > 4) return kv::fail(1);
        int32_t code = 0, ni = 0;
        if (a7GetIntFields(r, &code, ints.data(), kReadFields, &ni) != 0) return kv::fail(3);
        if (rule.rule == 2) {
            if (rule.first < 1 || rule.first > ni) return kv::fail(3);
            r = ints[size_t(rule.first - 1)];
            continue;
        }
        if (rule.second < 1) {
            for (int32_t i = std::max(rule.first, 1); i <= ni; ++i) fields.push_back(ints[size_t(i - 1)]);
        } else {
            if (rule.first >= 1 && rule.first <= ni) fields.push_back(ints[size_t(rule.first - 1)]);
            // Both numbers may name the same field, which is then taken once.
            if (rule.second != rule.first && rule.second <= ni) fields.push_back(ints[size_t(rule.second - 1)]);
        }
        break;
    }
    std::vector<int32_t> found;
    for (const int32_t value : fields) {
        if (!valid(value)) continue;
        int32_t listed[100], n = 0, cursor = 0;
        defaultListing(value, listed, 100, &n, &cursor);
        // More than 100 attached records is an error rather than a cut list.
        if (cursor != 0) return kv::fail(1);
        for (int32_t i = 0; i < n; ++i) {
            int32_t x = listed[i];
            if (x == record) continue;
            // Remembers the figures passed on the way up, so a ring of figures ends the climb
            // instead of looping forever.
            std::set<int32_t> passed{x};
            for (;;) {
                int32_t up[2] = {0, 0}, m = 0, c = 0;
                defaultListing(x, up, 2, &m, &c);
                // Each step up needs exactly one listed record; none or several leave the way
                // unclear and fail the call.
                if (m != 1 || c != 0) return kv::fail(1);
                if (!valid(up[0]) || m_a4gcc(up[0]) != 10 || !passed.insert(up[0]).second) break;
                x = up[0];
            }
            found.push_back(x);
            // Repeated entities count here because they are removed only afterwards: with a
            // capacity of 2, finding 7, 7, 9 already fails.
            if (static_cast<int32_t>(found.size()) > capacity) return kv::fail(4);
        }
    }
    // Each entity once, at its last occurrence.
    std::vector<int32_t> out;
    // An entry is kept if it does not occur again further on, so 7, 9, 7 becomes 9, 7.
    for (size_t i = 0; i < found.size(); ++i)
        if (std::find(found.begin() + std::ptrdiff_t(i) + 1, found.end(), found[i]) == found.end()) out.push_back(found[i]);
    std::copy(out.begin(), out.end(), ids);
    *count = static_cast<int32_t>(out.size());
    return 0;
}

// Works through a growing list instead of recursing: composite kinds append their members, and
// each is reversed in its turn. Nothing is undone on failure, so records handled earlier stay
// reversed. A ring of records ends with status 1 once the list holds 100.
int32_t a7ReverseFigure(int32_t record)
{
    std::vector<int32_t> work{record};
    int32_t skip = 1;
    std::vector<int32_t> ints(kReverseLimit);
    // The size is read anew on each round and entries are reached by index, because the body
    // appends to work.
    for (size_t k = 0; k < work.size(); ++k) {
        const int32_t r = work[k];
        int32_t w[3] = {};
        if (!classWords(r, w)) return kv::fail(2);
        const int32_t code = w[1];
        if (code == 0) continue;
        const int32_t base = baseCode(code);
        if (base == EC::Arc || base == EC::EllipticArc) {
            const int32_t size = m_a4gdsz(r);
            // Arcs turn round by a change of sign in the double at word 9, elliptic arcs also in
            // the one at word 11. A double takes two words, hence the size test against at + 1.
            for (int32_t at : {9, 11}) {
                if (at == 11 && base != EC::EllipticArc) break;
                if (size < at + 1) return 0;
                m_a4pdd(r, at, -m_a4gdd(r, at));
            }
        }
        const Rule rule = ruleOf(code);
        if (rule.slot == 0 || rule.rule == 0) continue;
        auto readInts = [&](int32_t* n) {
            int32_t c = 0;
            *n = 0;
            return a7GetIntFields(r, &c, ints.data(), kReverseLimit, n) == 0;
        };
        auto enqueue = [&](int32_t id) {
            if (static_cast<int32_t>(work.size()) >= kReverseLimit) return false;
            work.push_back(id);
            return true;
        };
        int32_t n = 0;
        if (rule.rule == 1 || rule.rule == 3 || rule.rule == 4) {
            if (!readInts(&n)) return kv::fail(2);
            if (rule.second < 0) {
                // skip is 1 until a rule 5 record has been handled, so the first field of the run
                // keeps its place. With first 2 and n 5, fields 3 to 5 are reversed; after a rule
                // 5 record it is fields 2 to 5.
                const int32_t from = rule.first + skip;
                if (from >= 1 && from <= n) std::reverse(ints.begin() + (from - 1), ints.begin() + n);
            } else if (rule.first >= 1 && rule.first <= n && rule.second >= 1 && rule.second <= n) {
                std::swap(ints[size_t(rule.first - 1)], ints[size_t(rule.second - 1)]);
            }
            if (n > 0 && a7PutFields(r, code, 1, ints.data(), n) != 0) return kv::fail(3);
        } else if (rule.rule == 2) {
            if (!readInts(&n)) return kv::fail(2);
            if (rule.first >= 1 && rule.first <= n && ints[size_t(rule.first - 1)] != 0 &&
                !enqueue(ints[size_t(rule.first - 1)]))
                return kv::fail(1);
        } else if (rule.rule == 5) {
            if (!readInts(&n)) return kv::fail(2);
            if (rule.first >= 1 && rule.first <= n) {
                // The order of the members is reversed here, and queueing them makes each member
                // turn round as well. Empty fields are passed over.
                std::reverse(ints.begin() + (rule.first - 1), ints.begin() + n);
                if (a7PutFields(r, code, 1, ints.data(), n) != 0) return kv::fail(3);
                for (int32_t i = rule.first; i <= n; ++i)
                    if (ints[size_t(i - 1)] != 0 && !enqueue(ints[size_t(i - 1)])) return kv::fail(1);
            }
            skip = 0;
        }
    }
    return 0;
}

int32_t a7FindFieldPos(int32_t record, int32_t value, int32_t* position)
{
    *position = 0;
    int32_t w[3] = {};
    if (!classWords(record, w)) return 0;
    const int32_t slot = a7CodeIndex(w[1]);
    if (slot == 0) return kv::fail(2);
    const int32_t size = m_a4gdsz(record);
    FieldWalk walk(*a7KindTables(), slot);
    FieldStep f{};
    while (walk.next(f)) {
        if (f.kind == 99 || f.position > size) break;
        // Compares the stored data word itself and follows no link, unlike the readers. The search
        // stops at a kind 99 tail, so values in the tail are not found.
        if (f.position >= 1 && m_a4gdx(record, f.position) == value) {
            *position = f.position;
            return 0;
        }
    }
    return kv::fail(2);
}

int32_t a7FieldOfRecord(int32_t record, int32_t value, int32_t* position)
{
    return a7FindFieldPos(record, value, position);
}

// Lists part keys in portions. Start with *cursor 0 and call again while it comes back nonzero; it
// is cleared at the start, so every early return ends the loop.
void a7MemberRefs(int32_t figure, int32_t* keys, int32_t capacity, int32_t* count, int32_t* cursor)
{
    *count = 0;
    const int32_t start = *cursor;
    *cursor = 0;
    if (figure <= 0 || capacity < 1) return;
    const KeyHolder k = resolveMember(figure);
    if (!k.redirected) return;
    int32_t w[3] = {};
    classWords(k.figure, w);
    if (is2DCode(w[1]) && !hasTwoDForm(k.code)) return;
    if (k.code == EC::SetMember) {
        const int32_t size = m_a4gdsz(k.figure);
        // Members lie 12 words apart from word 13, each with its link 4 words further on. With a
        // capacity of 2, the members at 13 and 25 are delivered and the cursor returns 37 if the
        // record reaches that far.
        for (int32_t p = start == 0 ? 13 : start; p <= size; p += 12) {
            if (*count >= capacity) {
                *cursor = p;
                return;
            }
            const int32_t base = related1(k.figure, p + 4);
            const int32_t key = valid(base) ? m_a4gdx(base, 5) : 0;
            // One member without a valid key voids the whole portion, including the keys already
            // placed in the array.
            if (key <= 0) {
                *count = 0;
                *cursor = 0;
                return;
            }
            keys[(*count)++] = key;
        }
        return;
    }
    // A placement filed from a stream keeps its point member inside a
    // composite: the part's key follows the member's header.
    const bool composite = k.code == EC::Composite && baseCode(m_a4gdx(k.figure, 5)) == EC::PointMember;
    const int32_t holder = composite ? k.figure : singleKeyRecord(k.figure, k.code);
    if (holder <= 0 || !valid(holder)) return;
    const int32_t key = m_a4gdx(holder, composite ? 7 : 5);
    if (key > 0) {
        keys[0] = key;
        *count = 1;
    }
}

// Replaces a part key. An oldKey of 0 accepts whatever key is there, except for a set member,
// where it is needed to pick the entry. Status 1 means that the old key did not match, 2 that no
// key word was found.
int32_t a7SetMemberRef(int32_t figure, int32_t oldKey, int32_t newKey)
{
    if (figure <= 0) return kv::fail(2);
    const KeyHolder k = resolveMember(figure);
    if (!k.redirected) return kv::fail(2);
    if (k.code == EC::SetMember) {
        if (oldKey == 0) return kv::fail(1);
        const int32_t size = m_a4gdsz(k.figure);
        // Starts directly at the links, word 17 being 13 + 4 in the count of a7MemberRefs. Only
        // the first member whose key matches is changed.
        for (int32_t r = 17; r < size; r += 12) {
            const int32_t base = related1(k.figure, r);
            if (!valid(base)) return kv::fail(2);
            if (m_a4gdx(base, 5) == oldKey) {
                m_a4pd(base, 5, newKey);
                return 0;
            }
        }
        return kv::fail(1);
    }
    int32_t holder = singleKeyRecord(k.figure, k.code), at = 5;
    if (k.code == EC::Composite) {
        const int32_t inner = m_a4gdx(k.figure, 5);
        if (inner != EC::BitmapRef && baseCode(inner) != EC::PointMember) return kv::fail(2);
        holder = k.figure;
        // In a composite the element's header starts at word 5, which moves the key from word 5 to
        // word 7.
        at = 7;
    }
    if (holder < 0) return kv::fail(2);
    if (!valid(holder)) return kv::fail(2);
    if (oldKey != 0 && m_a4gdx(holder, at) != oldKey) return kv::fail(1);
    m_a4pd(holder, at, newKey);
    return 0;
}

void a7FigureKindName(int32_t figure, char* text, int32_t capacity, int32_t* length)
{
    *length = 0;
    int32_t w[3] = {};
    if (!classWords(figure, w)) return;
    int32_t code = w[1];
    // A composite is named after its first element that is not an attribute; if there is none, it
    // keeps its own name.
    if (baseCode(code) == EC::Composite) {
        const int32_t size = m_a4gdsz(figure);
        std::vector<int32_t> s(size_t(std::max(0, size - 4)));
        int32_t got = 0;
        if (!s.empty()) m_a4gdn(figure, 5, static_cast<int32_t>(s.size()), s.data(), &got);
        // The element data starts at data word 5 and is read as pairs of integers, the first
        // holding the code in its low 16 bits and the second the length.
        const size_t words = size_t(std::max(got, 0)) / 2;   // 8-byte words
        for (size_t p = 0; p < words;) {
            const int32_t c = static_cast<int16_t>(s[2 * p] & 0xFFFF);
            const int32_t n = s[2 * p + 1];
            const int32_t kind = kindOf(c);
            if (kind == EC::AttrPush || kind == EC::AttrPull) {
                p += n == 1 ? 2 : 1;
            } else if (kind >= EC::AttrFirst && kind <= EC::AttrLast) {
                if (n < 0) break;
                // Steps over the header and its n words: a record at p = 0 with n = 3 puts the
                // next header at p = 4. A negative n would lead backwards, so it ends the search.
                p += size_t(n) + 1;
            } else {
                code = c;
                break;
            }
        }
    }
    const int32_t slot = a7CodeIndex(code);
    if (slot == 0) return;
    const char* name = a7KindTables()->kindNames[slot - 1];
    // The name is cut to the capacity and no terminating zero is written; the caller has to rely
    // on the length.
    const int32_t n = std::min(m_aalen(name, kA7KindNameBytes), std::max(capacity, 0));
    if (n > 0) std::memcpy(text, name, size_t(n));
    *length = n;
}

KV_END_C
