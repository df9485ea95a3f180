// The walks over what a part figure holds. The breadth-first listing marks
// each reached record in its own prefix word 4 instead of searching a set,
// so parts of tens of thousands of contents stay linear; the marks are
// written with the journal paused and always taken off again.
#include "parts/keys.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <vector>

#include "db/altsets.h"
#include "db/fields.h"
#include "db/readsettings.h"
#include "db/relations.h"
#include "fittings/api.h"
#include "graphics/boxes.h"
#include "hlwa4/journal.h"
#include "hlwa4/namedset.h"
#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "hlwa6/box.h"
#include "hlwad/takes.h"
#include "hlwad/worklevel.h"
#include "hlwaz/status.h"
#include "internal.h"
#include "parts/slots.h"
#include "view/elembox.h"
#include "view/geometry.h"
#include "view/members.h"
#include "view/slotconv.h"

namespace {

constexpr int32_t kContents = 8;
// Followed upwards, from a record to what holds it, where kContents leads down.
constexpr int32_t kContainer = 7;
// Leads from an element to the parts it uses; an element with nothing here is an ordinary one.
constexpr int32_t kPlaces = 21;
constexpr int32_t kFigure = 5;
constexpr int32_t kBoxFigure = 13;
constexpr int32_t kParams = 11;
constexpr int32_t kMarkSlot = 4;
// Also the limit in abgetkkn: a figure with more than 10,000 contents is not counted there but
// gives status 1.
constexpr int32_t kStep = 10000;
constexpr int32_t kPointMember = 100;
constexpr int32_t kOptionMember = 115;
constexpr int32_t kComposite = 48;
constexpr int32_t kCutStructure = 158;
constexpr int32_t kPlane2D = 10000;
// The mark of a slot that held 0: no marked slot holding v > 0 can be it.
constexpr int32_t kZeroMark = std::numeric_limits<int32_t>::min();

using kv::parts::live;

// The marks of one walk, each slot given back its old value, and the journal
// resumed when this walk paused it, on every path out.
class Marks {
public:
    Marks() { paused_ = m_a2upause(0) == 0; }
    ~Marks()
    {
        // Undoes take(): 7 was stored as -7 and comes back as 7, and 0 was stored as the smallest
        // integer. That value is tested first because negating it would overflow. The loop runs
        // before the journal resumes, so the restoring writes stay out of it as the marks did.
        for (const int32_t r : marked_) {
            const int32_t v = m_a4gc(r, kMarkSlot);
            m_a4pc(r, kMarkSlot, v == kZeroMark ? 0 : -v);
        }
        if (paused_) m_a2upause(1);
    }
    Marks(const Marks&) = delete;
    Marks& operator=(const Marks&) = delete;

    // Marks the record; false when it was marked already (or cannot be).
    bool take(int32_t r)
    {
        // A record too short to have word 4 cannot carry a mark, so it is left out of the listing
        // and its contents are not visited.
        if (!live(r) || m_a4gcsz(r) < kMarkSlot) return false;
        const int32_t v = m_a4gc(r, kMarkSlot);
        // A negative word means already reached. This rests on unmarked records holding zero or
        // more there.
        if (v < 0) return false;
        // Remembered before the word is changed, so that no mark exists which the destructor does
        // not know of.
        marked_.push_back(r);
        m_a4pc(r, kMarkSlot, v == 0 ? kZeroMark : -v);
        return true;
    }

private:
    std::vector<int32_t> marked_;
    bool paused_ = false;
};

// The contents of figure at any depth into a work-buffer list growing by
// kStep; *n its length. 2 when the list cannot grow.
int32_t walk(int32_t figure, int32_t** list, int32_t* n)
{
    *n = 0;
    // The list is result and queue in one: `read` trails behind while new contents are appended. A
    // figure holding A and B, with C inside A, gives A B C, and the walk ends when `read` catches
    // up with the length.
    int32_t room = 0;
    if (m_adgwbi(kStep, list) != 0) return 2;
    room = kStep;
    Marks marks;
    int32_t* keys = *list;
    int32_t current = figure;
    for (int32_t read = -1;;) {
        int32_t cursor = 0;
        do {
            if (*n == room) {
                // A further piece is of use only if it begins right where the last one ends, since
                // the keys are not copied and must stay one array.
                int32_t* more = nullptr;
                if (m_adgwbi(kStep, &more) != 0 || more != keys + room) return 2;
                room += kStep;
            }
            int32_t got = 0;
            m_a4sf(current, kContents, keys + *n, room - *n, &got, &cursor);
            got = std::clamp(got, 0, room - *n);
            // Records reached before are squeezed out in place. `kept` never passes `i`, so no
            // unread key is overwritten: 5 5 6 becomes 5 6.
            int32_t kept = *n;
            for (int32_t i = *n; i < *n + got; ++i)
                if (marks.take(keys[i])) keys[kept++] = keys[i];
            *n = kept;
        } while (cursor != 0);
        if (*n == 0) break;
        if (++read >= *n) break;
        current = keys[read];
    }
    return 0;
}

int32_t elementCode(int32_t figure)
{
    // Codes above 10000 are the 2D forms of the plain ones: 10158 gives 158, while 10000 itself
    // stays as it is.
    const int32_t code = m_a4gci2(figure);
    return code > kPlane2D ? code - kPlane2D : code;
}

void emptyBox(double* box)
{
    // Low corner at the largest value and high corner at the smallest, so the first box united
    // replaces both. Until then holds() is false, which is how an empty result is recognised.
    for (int k = 0; k < 3; ++k) box[k] = azdmax, box[3 + k] = azdmin;
}

bool holds(const double* box) { return box[0] <= box[3] && box[1] <= box[4] && box[2] <= box[5]; }

// The parts whose count is being made: a part met again inside itself.
std::vector<int32_t>& counting()
{
    static std::vector<int32_t> parts;
    return parts;
}
// Set at whatever depth a part is met inside itself and read by the outermost abgetkkn, because
// the nested calls' return values are not looked at.
bool gCycle = false;

}  // namespace

extern "C" {

// Lists the contents at any depth in pages. The walk is made anew at each call and the cursor is a
// position in it: 2500 contents at capacity 1000 give 1000, 1000 and 500, with the cursor at 1000,
// 2000 and 0. The figure must not change between pages, or the positions shift.
int32_t abgetk(int32_t figure, int32_t* keys, int32_t capacity, int32_t* count, int32_t* cursor)
{
    kv::WorkLevel level("abgetk");
    *count = 0;
    int32_t* list = nullptr;
    int32_t n = 0;
    // A figure that is not live counts as empty and not as an error.
    if (!live(figure)) {
        *cursor = 0;
        return 0;
    }
    if (walk(figure, &list, &n) != 0) return kv::fail(2);
    const int32_t from = std::clamp(*cursor, 0, n);
    int32_t c = n - from;
    // When contents remain and the capacity is zero or less, nothing is copied and the cursor does
    // not advance.
    if (c > capacity) {
        c = std::max(capacity, 0);
        *cursor = from + c;
    } else {
        *cursor = 0;
    }
    std::copy(list + from, list + from + c, keys);
    *count = c;
    azerr = 0;
    return 0;
}

int32_t abgetkPartsDb(int32_t figure, int32_t* keys, int32_t capacity, int32_t* count, int32_t* cursor)
{
    // Held for the whole call, so the walk reads the parts database of the current slot and the
    // previous one returns afterwards.
    kv::parts::DbScope scope(abGetDbSlotDb(abGetDbSlot()));
    return abgetk(figure, keys, capacity, count, cursor);
}

// Collects the parts a figure uses, directly or through other parts. *count must be set on entry:
// the list is appended to, and parts already in it are neither added nor entered. Returns 1 when
// the list is full, 3 when a listing fails.
int32_t abgetkkb(int32_t figure, int32_t* parts, int32_t capacity, int32_t* count)
{
    kv::WorkLevel level("abgetkkb");
    // Depth first, as the parts nest, on a stack of our own: a chain of any
    // length costs no level and no frame per part.
    struct Frame {
        std::vector<int32_t> uses;  // the parts the figure's members use, in order
        size_t next = 0;
    };
    auto usesOf = [](int32_t f, std::vector<int32_t>& out) {
        out.clear();
        std::vector<int32_t> list;
        for (int32_t cursor = 0;;) {
            std::vector<int32_t> batch(kStep);
            int32_t got = 0;
            if (abgetk(f, batch.data(), kStep, &got, &cursor) != 0) return false;
            list.insert(list.end(), batch.begin(), batch.begin() + std::clamp(got, 0, kStep));
            if (cursor == 0) break;
        }
        for (const int32_t r : list)
            for (const int32_t t : kv::parts::relatedAll(r, kPlaces)) out.push_back(t);
        return true;
    };
    std::vector<Frame> stack(1);
    if (!usesOf(figure, stack.back().uses)) return kv::fail(3);
    while (!stack.empty()) {
        Frame& f = stack.back();
        if (f.next >= f.uses.size()) {
            stack.pop_back();
            continue;
        }
        const int32_t t = f.uses[f.next++];
        // Checked before going down, so a part is entered once at most; this also ends the descent
        // when parts use each other in a circle.
        if (std::find(parts, parts + *count, t) != parts + *count) continue;
        if (*count >= capacity) return kv::fail(1);
        parts[(*count)++] = t;
        Frame inner;
        if (!usesOf(t, inner.uses)) return kv::fail(3);
        // Growing the stack may move its frames, so `f` is not used past this point; the next
        // round fetches it again.
        stack.push_back(std::move(inner));
    }
    azerr = 0;
    return 0;
}

// Counts elements with placed parts expanded. Three plain elements, two point members of a part of
// 10 and a 3 by 4 cut structure of that part give 3 + 20 + 120 = 143. An element that uses a part
// but has another code adds nothing.
int32_t abgetkkn(int32_t figure, int32_t* total)
{
    *total = 0;
    // An empty stack marks the outermost call, which alone resets gCycle and turns it into a
    // status at the end.
    const bool outer = counting().empty();
    if (outer) gCycle = false;
    auto& open = counting();
    if (std::find(open.begin(), open.end(), figure) != open.end()) {
        gCycle = true;
        return kv::fail(1);
    }
    open.push_back(figure);
    // Declared right after the push, so the figure leaves the stack on each return below, early
    // ones included.
    struct Pop {
        ~Pop() { counting().pop_back(); }
    } pop;

    kv::WorkLevel level("abgetkkn");
    int32_t* list = nullptr;
    if (m_adgwbi(kStep, &list) != 0) return kv::fail(10);
    int32_t n = 0, cursor = 0;
    const int32_t st = abgetk(figure, list, kStep, &n, &cursor);
    if (st != 0) return kv::fail(st);
    if (n == 0) return 0;
    if (cursor != 0) return kv::fail(1);
    // Two parallel arrays sorted by part key. A part is counted once for this figure, however many
    // elements place it, and its total is looked up afterwards.
    int32_t *parts = nullptr, *totals = nullptr;
    if (m_adgwbi(kStep, &parts) != 0 || m_adgwbi(kStep, &totals) != 0) return kv::fail(10);
    int32_t met = 0, status = 0;
    for (int32_t i = 0; i < n && status == 0; ++i) {
        const int32_t r = list[i];
        // Keys are read into the free tail behind the known parts; should they not fit there, the
        // cursor stays non-zero and the count stops with status 1.
        int32_t* free = parts + met;
        int32_t got = 0, c = 0;
        m_a4sf(r, kPlaces, free, kStep - met, &got, &c);
        if (c != 0) {
            status = 1;
            break;
        }
        got = std::clamp(got, 0, kStep - met);
        if (got == 0) {
            *total += 1;
            continue;
        }
        // The listing sits behind the part list; keep it apart before inserting.
        std::vector<int32_t> found(free, free + got);
        int32_t partTotal = 0;
        if (met == 0) {
            parts[0] = found[0];
            totals[0] = 0;
            abgetkkn(found[0], &totals[0]);
            met = 1;
            partTotal = totals[0];
        } else {
            for (const int32_t t : found) {
                int32_t* at = std::lower_bound(parts, parts + met, t);
                const auto k = at - parts;
                if (at == parts + met || *at != t) {
                    // Both arrays shift together to keep a key and its total at one index:
                    // inserting 5 into 3 9 gives k = 1, and 9 moves to index 2 with its total.
                    std::memmove(parts + k + 1, parts + k, size_t(met - k) * sizeof(int32_t));
                    std::memmove(totals + k + 1, totals + k, size_t(met - k) * sizeof(int32_t));
                    parts[k] = t;
                    totals[k] = 0;
                    ++met;
                    abgetkkn(t, &totals[k]);
                }
                partTotal = totals[k];
            }
        }
        int32_t f = 0, fc = 0, fn = 0;
        m_a4sf(r, kFigure, &f, 1, &fn, &fc);
        if (fn < 1 || !live(f)) continue;
        const int32_t code = elementCode(f);
        if (code == kPointMember) {
            *total += partTotal;
        } else if (code == kCutStructure) {
            // The two repeat counts start at word 23 in the 2D form and at word 31 otherwise. With
            // fewer than two words there the product cannot be formed, and the count ends with
            // status 2.
            const int32_t at = m_a4gci2(f) > kPlane2D ? 23 : 31;
            int32_t repeats[2] = {}, read = 0;
            m_a4gdn(f, at, 2, repeats, &read);
            if (read < 2) {
                status = 2;
                break;
            }
            *total += partTotal * repeats[0] * repeats[1];
        }
    }
    if (status == 0 && outer && gCycle) status = 1;
    azerr = status;
    return status;
}

}  // extern "C"

namespace {

// The parts whose boxes abgboxTwin is making, outermost first, and those it
// found no box for, until the outermost call is done.
std::vector<int32_t>& boxesInMaking()
{
    static std::vector<int32_t> parts;
    return parts;
}
std::vector<int32_t>& boxesNotMade()
{
    static std::vector<int32_t> parts;
    return parts;
}

// The parts the members of a part place, each once.
std::vector<int32_t> placedParts(int32_t part)
{
    std::vector<int32_t> keys, out;
    for (int32_t cursor = 0;;) {
        std::vector<int32_t> batch(1000);
        int32_t got = 0;
        // A listing that fails gives an empty result, so the caller treats the part as placing
        // nothing.
        if (abgetk(part, batch.data(), 1000, &got, &cursor) != 0) return out;
        keys.insert(keys.end(), batch.begin(), batch.begin() + std::clamp(got, 0, 1000));
        if (cursor == 0) break;
    }
    // Drops zero keys and repeats, because the same part may turn up both on the relation and
    // through the element's figure.
    auto add = [&](int32_t q) {
        if (q > 0 && std::find(out.begin(), out.end(), q) == out.end()) out.push_back(q);
    };
    for (const int32_t k : keys) {
        for (const int32_t q : kv::parts::relatedAll(k, kPlaces)) add(q);
        add(abgboxPart(m_a4sf1(k, kFigure)));
    }
    return out;
}

// A part's box from its members' figures (those placing parts through the
// parts' stored boxes), stored with it. 0; 1 none can be made.
int32_t storeBox(int32_t part)
{
    // A part with a record on this relation gets no box here, whatever its members are.
    if (m_a4sf1(part, kParams) != 0) return 1;
    std::vector<int32_t> list;
    for (int32_t cursor = 0;;) {
        std::vector<int32_t> batch(1000);
        int32_t got = 0;
        if (abgetk(part, batch.data(), 1000, &got, &cursor) != 0) return 1;
        list.insert(list.end(), batch.begin(), batch.begin() + std::clamp(got, 0, 1000));
        if (cursor == 0) break;
    }
    double united[6];
    emptyBox(united);
    for (const int32_t k : list) {
        double b[6];
        // The member's stored box is preferred, and its figure is measured if there is none
        // usable. A member that gives no box either way is skipped and does not fail the part.
        if (aqStoredBox(0, k, b) == 0 && holds(b)) {
            m_a6box3set(b, united);
            continue;
        }
        const int32_t f = m_a4sf1(k, kFigure);
        if (live(f) && abgbox(f, b) == 0 && holds(b)) m_a6box3set(b, united);
    }
    // An inverted box, meaning no member contributed, is not stored.
    return holds(united) && aqStoredBoxWrite(part, united) == 0 ? 0 : 1;
}

}  // namespace

extern "C" {

// Unites the boxes of the element's geometry. Bit 2 of the mode reads from the parts database of
// the current slot and bit 4 takes geometry of any view; without it, pieces of other views are
// passed over. If nothing qualifies the result is still 0 and the box comes back inverted, so
// callers must check it.
int32_t abgboxView(int32_t mode, int32_t element, int32_t viewFunc, double* box)
{
    kv::WorkLevel level("abgbox");
    // 300,000 doubles are about 2.4 MB, hence on the heap and not on the stack.
    std::vector<double> buffer(300000);
    int32_t target = 0, attrs = 0;
    a7GetReadFrame(&target, &attrs);
    // Geometry is read with the frame at 0, 0; the guard below puts the caller's frame back on
    // error returns as well.
    a7SetReadFrame(0, 0);
    struct Frame {
        int32_t t, a;
        ~Frame() { a7SetReadFrame(t, a); }
    } frame{target, attrs};
    // View 1003 is compared as 3, though the geometry call still receives the number as given.
    const int32_t slot = viewFunc > 1000 && viewFunc <= 10000 ? viewFunc - 1000 : viewFunc;
    double united[6];
    emptyBox(united);
    kv::parts::DbScope scope((mode & 2) != 0 ? abGetDbSlotDb(abGetDbSlot()) : 0);
    int32_t state = 0;
    do {
        int32_t vf = 0, key = 0, written = 0;
        const int32_t st = aoElemGeomNeg(element, viewFunc, &vf, &key, buffer.data(), 300000, &written, &state);
        if (st != 0) return kv::failFrom(st, 11);
        written = std::clamp(std::abs(written), 0, 300000);
        if (written > 0 && ((mode & 4) != 0 || vf == slot)) {
            double record[7] = {};
            const int32_t bs = aggbox(buffer.data(), written, record);
            // In this do loop `continue` goes to the test of `state`, so status 15 skips one piece
            // and the next is still fetched.
            if (bs == 15) continue;
            if (bs != 0) return kv::failFrom(bs, 12);
            // The box starts at the second entry of the record; the first is not part of it.
            if (holds(record + 1)) m_a6box3set(record + 1, united);
        }
    } while (state != 0);
    std::copy(united, united + 6, box);
    azerr = 0;
    return 0;
}

int32_t abgboxViewPlain(int32_t element, int32_t viewFunc, double* box)
{
    return abgboxView(1, element, viewFunc, box);
}
int32_t abgboxViewPartsDb(int32_t element, int32_t viewFunc, double* box)
{
    return abgboxView(2, element, viewFunc, box);
}
int32_t abgboxViewAny(int32_t element, int32_t viewFunc, double* box) { return abgboxView(5, element, viewFunc, box); }

// Makes sure the figure has a stored box, first making those of the parts nested in it. If A
// places B and B places C, the stack grows to A B C and boxes are made for C, B, then A, so each
// can build on those below.
int32_t abgboxTwin(int32_t figure)
{
    kv::WorkLevel level("abgbox");
    int32_t target = 0, attrs = 0, attrMode = 0;
    a7GetReadFrame(&target, &attrs);
    a7GetAttrMode(&attrMode);
    a7SetReadFrame(0, 0);
    a7SetAttrMode(1);
    struct Restore {
        int32_t t, a, m;
        ~Restore()
        {
            a7SetAttrMode(m);
            a7SetReadFrame(t, a);
        }
    } restore{target, attrs, attrMode};
    if (!live(figure)) return kv::fail(1);
    double box[6];
    if (aqStoredBox(0, figure, box) == 0) return azerr = 0;
    // A part asked for again while its own box is being made places itself.
    auto& making = boxesInMaking();
    if (std::find(making.begin(), making.end(), figure) != making.end() ||
        std::find(boxesNotMade().begin(), boxesNotMade().end(), figure) != boxesNotMade().end())
        return kv::fail(1);
    // The parts placed inside come first, deepest first, on a stack of our
    // own: a nesting of any depth costs no level and no frame per part.
    std::vector<int32_t> stack{figure};
    std::vector<int32_t>& given = boxesNotMade();
    // Cuts the shared list back to its length on entry, removing what this call added. The
    // failures are forgotten just when the outermost call ends, so a later request tries those
    // parts again.
    struct Unmark {
        std::vector<int32_t>& making;
        std::vector<int32_t>& given;
        size_t size;
        ~Unmark()
        {
            making.resize(size);
            if (size == 0) given.clear();
        }
    } unmark{making, given, making.size()};
    making.push_back(figure);
    while (!stack.empty()) {
        const int32_t part = stack.back();
        int32_t inner = 0;
        // Looked through again whenever the part returns to the top. This comes to an end because
        // a finished part either has a stored box by then or stands in `given`, and both are
        // passed over.
        for (const int32_t q : placedParts(part)) {
            if (!live(q) || aqStoredBox(0, q, box) == 0 || std::find(given.begin(), given.end(), q) != given.end())
                continue;
            if (std::find(making.begin(), making.end(), q) != making.end()) continue;  // a cycle: no box
            inner = q;
            break;
        }
        if (inner != 0) {
            stack.push_back(inner);
            making.push_back(inner);
            continue;
        }
        if (storeBox(part) != 0) given.push_back(part);
        stack.pop_back();
        making.erase(std::find(making.begin(), making.end(), part));
    }
    if (aqStoredBox(0, figure, box) != 0) return kv::fail(1);
    azerr = 0;
    return 0;
}

int32_t abgboxStored(int32_t figure, double* box)
{
    if (!live(figure)) return kv::fail(3);
    int32_t boxFigure = m_a4sf1(figure, kBoxFigure);
    if (boxFigure == 0) {
        // The result is not needed: the relation is read once more, and without a live box figure
        // the call fails with 3.
        abgboxTwin(figure);
        boxFigure = m_a4sf1(figure, kBoxFigure);
    }
    if (!live(boxFigure)) return kv::fail(3);
    // Twelve words of 4 bytes are the six doubles of the box, 48 bytes. They are copied as bytes
    // because an int32_t array need not be aligned for doubles.
    int32_t words[12] = {}, got = 0;
    m_a4gdn(boxFigure, 7, 12, words, &got);
    if (got < 12) return kv::fail(3);
    std::memcpy(box, words, sizeof words);
    azerr = 0;
    return 0;
}

// Looks for a relation entry on anything contained in the figures that refer to the member, and
// stops at the first match. *found stays 0 with status 0 when there is none.
int32_t abqinfbkcc(int32_t key, int32_t first, int32_t second, int32_t /*unused*/, int32_t member, int32_t* found)
{
    *found = 0;
    kv::WorkLevel level("abqinfb");
    std::vector<int32_t> relations(size_t(std::max(b4RelInUseCount(), 1)));
    int32_t nr = 0;
    b4RelSelect(0, relations.data(), int32_t(relations.size()), &nr);
    nr = std::clamp(nr, 0, int32_t(relations.size()));
    std::vector<int32_t> refs(100), contents(1000);
    int32_t lists[100], keys[100], ids[100];
    int32_t refCursor = 0;
    do {
        int32_t nref = 0;
        a7MemberRefs(member, refs.data(), 100, &nref, &refCursor);
        for (int32_t i = 0; i < std::clamp(nref, 0, 100); ++i) {
            int32_t n = 0;
            // Status 1 is taken as a list too short: it grows by 1000 and the listing is repeated.
            // The larger list is kept for later references, and growth stops with status 2 past
            // 100 million entries.
            for (;;) {
                const int32_t st =
                    kv::fittings::api().abgetkknTwin(refs[size_t(i)], contents.data(), int32_t(contents.size()), &n);
                if (st == 0) break;
                if (st != 1) return kv::fail(100 + st);
                if (contents.size() > 100u * 1000u * 1000u) return kv::fail(2);
                contents.resize(contents.size() + 1000);
            }
            for (int32_t c = 0; c < std::clamp(n, 0, int32_t(contents.size())); ++c) {
                for (int32_t q = 0; q < nr; ++q) {
                    int32_t cursor = 0;
                    do {
                        int32_t got = 0;
                        // A failed read gives up this relation for this record, and the search
                        // goes on with the next one.
                        if (b4FirstRelatedKeyed(contents[size_t(c)], relations[size_t(q)], lists, keys, ids, 100, &got,
                                                &cursor) != 0)
                            break;
                        for (int32_t e = 0; e < std::clamp(got, 0, 100); ++e) {
                            // Key 0 accepts any entry. Otherwise the key must agree, and the list
                            // must be one of the two given unless both are -1: key 7 with lists 3
                            // and 4 takes an entry of key 7 in list 4 but not in list 5.
                            const bool match =
                                key == 0 || (keys[e] == key && ((first == -1 && second == -1) || lists[e] == first ||
                                                                lists[e] == second));
                            if (match) {
                                *found = 1;
                                return azerr = 0;
                            }
                        }
                    } while (cursor != 0);
                }
            }
        }
    } while (refCursor != 0);
    return azerr = 0;
}

int32_t abSwapDisplayView(int32_t viewFunc, int32_t* previous)
{
    *previous = aoGetMemberViewFunc();
    // View 1002 is set as 2. The earlier view is handed back first, so the caller can restore it
    // with a second call.
    aoSetMemberViewFunc(viewFunc > 1000 ? viewFunc - 1000 : viewFunc);
    return 0;
}

int32_t abInPartsDb(int32_t record)
{
    if (!live(record)) return 0;
    int32_t top = record;
    // Climbs to the outermost holder. The limit of 1000 steps ends the climb if records hold each
    // other in a ring that does not lead back to the start.
    for (int32_t depth = 0; depth < 1000; ++depth) {
        const int32_t up = m_a4sf1(top, kContainer);
        if (!live(up) || up == record) break;
        top = up;
    }
    static const char kSet[] = "部品ＤＢ";
    int32_t set = 0;
    if (m_a5iqsi(kSet, int32_t(sizeof kSet - 1), &set) != 0 || set == 0) return 0;
    // The set owner is asked of the outermost holder, so an element deep inside a part is
    // recognised although it is no direct member of the set.
    return m_a4gsop(top) == set ? 1 : 0;
}

int32_t abPartFigureKind(int32_t figure)
{
    if (abInPartsDb(figure) == 0) return 0;
    // The tests run in this order, so 3 needs both values to be non-zero, and 1 is given without
    // looking at the second.
    if (m_a4gds(figure, 11) == 0) return 1;
    if (m_a4gci3(figure) == 0) return 2;
    return 3;
}

int32_t abPlacedPartId(int32_t entry)
{
    if (!live(entry)) return 0;
    const int32_t f = m_a4sf1(entry, kFigure);
    if (!live(f) || m_a4vc(f) != 1) return 0;
    const int32_t code = elementCode(f);
    if (code == kComposite) {
        // A figure filed from a stream: its first element's header at word
        // 5, the member's part at word 7.
        if (m_a4gdsz(f) < 7) return 0;
        const int32_t inner = m_a4gd(f, 5);
        // The first element's code is reduced like elementCode: 10100 and 100 both count as a
        // point member, and any other first element gives 0.
        return (inner > kPlane2D ? inner - kPlane2D : inner) == kPointMember ? m_a4gd(f, 7) : 0;
    }
    if (code != kPointMember && code != kOptionMember) return 0;
    return m_a4gd(f, 5);
}

int32_t abHasSubParts(int32_t content) { return live(content) && m_a4sf1(content, kPlaces) != 0 ? 1 : 0; }

int32_t abInRangeTest(int32_t /*figure*/, int32_t* /*found*/) { return 1; }

}  // extern "C"
