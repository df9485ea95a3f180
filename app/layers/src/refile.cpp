// Moving and copying entries between cells, the re-expression of their
// figures in the destination group's system, cells made from another cell's
// attributes, and cells registered and shown in the view windows.
//
// Invariants
//  - The copy flags of relations 8 and 47 (tables 1 and 4) are cleared for a
//    copy and put back on every path out.
//  - An entry that cannot be filed stays where it was; a failed copy leaves
//    no copy behind.
//  - Figures keep their appearance: when the cells' attribute records
//    differ, the old cell's attributes go into the figures.
#include "layers/layerhooks.h"
#include "layers/refile.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <new>
#include <optional>
#include <vector>

#include "db/altsets.h"
#include "db/attrchange.h"
#include "db/copyops.h"
#include "db/delete.h"
#include "db/fields.h"
#include "db/graphmove.h"
#include "db/relations.h"
#include "hlwaz/status.h"
#include "internal.h"
#include "layers/current.h"
#include "layers/lists.h"
#include "materials/api.h"
#include "parts/api.h"
#include "view/drawmode.h"
#include "view/keyset.h"
#include "view/register.h"
#include "view/table.h"

using namespace kv::layers;

namespace {

// Attribute records are compared on their first 100 words at most, a new cell takes over at most
// 50, and b0plk0 works through a chain 10000 entries at a time.
constexpr int32_t kCompareWords = 100, kCopyWords = 50, kBatch = 10000;

// Clears the copy flags of relations 8 and 47 in tables 1 and 4 for a copy
// and puts them back when it ends.
class CopyFlags {
public:
    CopyFlags()
    {
        // Each flag is read before it is cleared. An instance made while another is alive
        // therefore saves zeros and puts zeros back, and the outer one still restores the real
        // values.
        for (size_t i = 0; i < kSlots.size(); ++i) {
            b4RelFlagGet(kSlots[i][0], kSlots[i][1], &saved_[i]);
            b4RelFlagSet(kSlots[i][0], kSlots[i][1], 0);
        }
    }
    ~CopyFlags()
    {
        for (size_t i = 0; i < kSlots.size(); ++i) b4RelFlagSet(kSlots[i][0], kSlots[i][1], saved_[i]);
    }
    // A copied instance would write the saved flags back a second time, at the end of its own
    // life.
    CopyFlags(const CopyFlags&) = delete;
    CopyFlags& operator=(const CopyFlags&) = delete;

private:
    static constexpr std::array<std::array<int32_t, 2>, 4> kSlots = {{{1, 8}, {1, 47}, {4, 8}, {4, 47}}};
    std::array<int32_t, 4> saved_{};
};

// The one record a reaches through rel, 0 when there is none or more.
int32_t onlyRelated(int32_t a, int32_t rel)
{
    if (typeOf(a) != 2 && !isNamedSet(a)) return 0;
    // Room for two, so that a second partner shows up as n == 2 instead of being cut off
    // unnoticed.
    int32_t ids[2] = {}, n = 0, cursor = 0;
    m_a4sf(a, rel, ids, 2, &n, &cursor);
    return n == 1 && cursor == 0 && valid(ids[0]) ? ids[0] : 0;
}

// The words of a cell's one attribute record (at most max); false when the
// cell has none or more than one.
bool cellAttributes(int32_t cell, int32_t max, std::vector<int32_t>& words)
{
    // Cleared before the lookup, so a false return leaves an empty list. b0FileEntries relies on
    // this: it ignores the result and compares a cell without a record as an empty one.
    words.clear();
    const int32_t record = onlyRelated(cell, 17);
    if (record == 0) return false;
    const int32_t n = std::clamp(m_a4gdsz(record), 0, max);
    words.resize(static_cast<size_t>(n));
    int32_t got = 0;
    if (n > 0) m_a4gdn(record, 1, n, words.data(), &got);
    words.resize(static_cast<size_t>(std::clamp(got, 0, n)));
    return true;
}

// The figures of an entry (relation 5).
std::vector<int32_t> figuresOf(int32_t entry)
{
    std::vector<int32_t> out;
    int32_t batch[100], n = 0, cursor = 0;
    // The cursor carries the search from one batch of 100 to the next and is 0 at the end; the
    // test of n stops a search that returns nothing but leaves its cursor set.
    do {
        b4SearchRel(entry, 5, batch, 100, &n, &cursor);
        for (int32_t i = 0; i < std::clamp(n, 0, 100); ++i)
            if (valid(batch[i])) out.push_back(batch[i]);
    } while (cursor != 0 && n > 0);
    return out;
}

// Point and option members keep their own attributes unless the entry
// holds a placed part.
bool takesAttributes(int32_t entry, int32_t figure)
{
    int32_t code = 0, ints[64], count = 0;
    a7GetIntFields(figure, &code, ints, 64, &count);
    // Only the last four digits decide, so 100 and 10100 are treated alike.
    const int32_t plain = code % 10000;
    if (plain != 100 && plain != 115) return true;
    return kv::parts::api().abPlacedPartId(entry) != 0;
}

// The old cell's attributes into the figures of an entry; false when one
// could not take them (the entry's other figures are then left).
bool carryAttributes(int32_t entry, const std::vector<int32_t>& attrs)
{
    // An old cell without attributes has nothing to hand on.
    if (attrs.empty()) return true;
    // Figures handled before a failure keep the attributes they were given; nothing is rolled back
    // here.
    for (const int32_t figure : figuresOf(entry)) {
        if (!takesAttributes(entry, figure)) continue;
        if (a7zadd(figure, attrs.data(), static_cast<int32_t>(attrs.size())) != 0) return false;
        kv::materials::api().bctkln(&figure, 1);
    }
    return true;
}

// The chain of a cell, read from its head.
int32_t chainBatch(int32_t cell, int32_t* ids, int32_t max, int32_t* cursor)
{
    // The caller starts with a cursor of 0 and passes it back unchanged for the next batch.
    int32_t n = 0;
    m_a4sbh(cell, 4, ids, max, 1, &n, cursor);
    return std::clamp(n, 0, max);
}

std::vector<int32_t> chainAll(int32_t cell)
{
    std::vector<int32_t> out;
    int32_t batch[1000], cursor = 0, n = 0;
    do {
        n = chainBatch(cell, batch, 1000, &cursor);
        out.insert(out.end(), batch, batch + n);
    } while (cursor != 0 && n > 0);
    return out;
}

// Success also clears azerr, so an error left by an earlier lookup is not mistaken for the result
// of this operation.
int32_t done(int32_t status) { return status == 0 ? (azerr = 0) : kv::fail(status); }

}  // namespace

extern "C" {

// Gathers the figures of the entries and the records they reach through relations 14 and 41, and
// has A7CCC2 re-express each against figure. With perFigure set this happens while gathering;
// otherwise it starts only once the list is complete, so running out of memory then leaves all of
// them unconverted.
int32_t b0cprs_RepC(int32_t perFigure, int32_t figure, const int32_t* entries, int32_t n)
{
    std::vector<int32_t> list;
    try {
        list.reserve(static_cast<size_t>(std::max(n, 0)));
    } catch (const std::bad_alloc&) {
        return kv::fail(3);
    }
    // A record that fails does not stop the others: the rest are still re-expressed and the call
    // ends with status 2.
    int32_t last = 0;
    auto add = [&](int32_t record) -> bool {
        try {
            if (list.size() == list.capacity()) list.reserve(list.size() + 200);
            list.push_back(record);
        } catch (const std::bad_alloc&) {
            return false;
        }
        if (perFigure != 0) {
            if (const int32_t r = A7CCC2(figure, record); r != 0) last = r;
        }
        return true;
    };
    for (int32_t i = 0; i < n; ++i) {
        const int32_t entry = entries[i];
        if (typeOf(entry) != 2) continue;
        // Marks where this entry's records begin. A record reached both as a figure and through 14
        // or 41 is thus taken once for the entry, without searching the records of earlier
        // entries.
        const size_t first = list.size();
        for (const int32_t f : figuresOf(entry))
            if (!add(f)) return kv::fail(3);
        for (const int32_t rel : {14, 41}) {
            for (const int32_t r : relatedAll(entry, rel)) {
                if (std::find(list.begin() + static_cast<std::ptrdiff_t>(first), list.end(), r) != list.end())
                    continue;
                if (!add(r)) return kv::fail(3);
            }
        }
    }
    // The whole list is re-expressed record by record too: a takeover of
    // chain memberships alone would leave the local coordinates and move
    // the figures in the model.
    if (perFigure == 0)
        for (const int32_t record : list)
            if (const int32_t r = A7CCC2(figure, record); r != 0) last = r;
    return done(last != 0 ? 2 : 0);
}

// Moves entries into destination: out of their old set and chain, into the entry set of the
// destination's layer and the destination's chain, then into its group's system. Nothing to move
// counts as success. The entries must all lie in the cell of the first one, since the loop passes
// over others while the re-expression takes the whole list.
int32_t b0RefileEntries(int32_t perFigure, const int32_t* entries, int32_t n, int32_t destination)
{
    if (!entries || n < 1 || destination < 1) return done(0);
    const int32_t oldCell = b0EntryCell(entries[0]);
    const int32_t layer = setOwner(destination);
    const int32_t entrySet = layer ? onlyRelated(layer, 7) : 0;
    // Tested before the first link is touched, so status 1 means that every entry is still where
    // it was.
    if (oldCell == 0 || layer == 0 || !isNamedSet(entrySet)) return kv::fail(1);
    for (int32_t i = 0; i < n; ++i) {
        const int32_t entry = entries[i];
        if (typeOf(entry) != 2 || b0EntryCell(entry) != oldCell) continue;
        // An entry belongs to a set and to its cell's chain; both must change together, and each
        // old membership is dropped before the new one is made.
        m_a4ds(entry);
        m_a4ls(entrySet, entry);
        m_a4dh(oldCell, 4, entry, 1);
        m_a4lh(destination, 4, entry, 1);
    }
    // The reference figure is reached from the cell through its group (7), the group's coordinate
    // entry (10) and that entry's figure (5). If a link is missing the entries stay filed and keep
    // their figures as they are.
    const int32_t group = onlyRelated(destination, 7);
    const int32_t coordEntry = group ? onlyRelated(group, 10) : 0;
    const int32_t figure = coordEntry ? onlyRelated(coordEntry, 5) : 0;
    if (figure == 0) return done(0);
    return b0cprs_RepC(perFigure, figure, entries, n);
}

// Type 1 moves and type 2 copies, one entry at a time, so that a failure skips that entry and the
// rest go on; status 2 then reports that something was left out. Unlike b0RefileEntries it accepts
// entries from different cells, because each entry's old cell is looked up on its own. Without a
// valid cell a copy is made but not refiled.
int32_t b0FileEntries(int32_t type, int32_t perFigure, int32_t notify, int32_t check, const int32_t* entries,
                      int32_t n, int32_t cell, int32_t* out)
{
    if (type == 1 && cell < 1) return done(0);
    if (type != 1 && type != 2) return done(0);
    if (!entries || n < 1) return done(0);
    // Held for the whole function, so the flags come back on each return; a move never touches
    // them.
    std::optional<CopyFlags> flags;
    if (type == 2) flags.emplace();

    std::vector<int32_t> target, old, filed;
    const bool checking = check != 0 && cell > 0;
    if (checking) cellAttributes(cell, kCompareWords, target);
    bool skipped = false;
    for (int32_t i = 0; i < n; ++i) {
        int32_t entry = entries[i];
        // Zeroed first, so the caller can match results by position: if the second of three
        // entries cannot be copied, out holds a copy, 0 and a copy.
        if (out && type == 2) out[i] = 0;
        const int32_t oldCell = b0EntryCell(entry);
        if (oldCell == 0) {
            skipped = true;
            continue;
        }
        bool differ = false;
        if (checking) {
            // Read before the move, because afterwards b0EntryCell would give the new cell.
            cellAttributes(oldCell, kCompareWords, old);
            differ = old != target;
        }
        if (type == 1) {
            // The relink pair brackets the move: b0ceRelinkD runs while the entry is still in its
            // old cell, and a refusal leaves it there; b0ceRelinkS follows once it is filed.
            if (notify != 0 && services().b0ceRelinkD(&entry, 1) != 0) {
                skipped = true;
                continue;
            }
        } else {
            int32_t copy = 0;
            if (b4CopyWithOwned(&entry, 1, &copy) != 0 || copy == 0) {
                skipped = true;
                continue;
            }
            entry = copy;
            if (out) out[i] = copy;
        }
        if (cell > 0 && b0RefileEntries(perFigure, &entry, 1, cell) != 0) {
            skipped = true;
            continue;
        }
        // A failure here is reported, but the entry has already moved and still counts as filed.
        if (differ && !carryAttributes(entry, old)) skipped = true;
        if (notify != 0) services().b0ceRelinkS(&entry, 1);
        filed.push_back(entry);
    }
    // Done once for all entries that arrived, so skipped ones are not converted.
    if (!filed.empty()) b0ConvertEntryAttrs(filed.data(), static_cast<int32_t>(filed.size()));
    return done(skipped ? 2 : 0);
}

int32_t b0FileEntriesChk(int32_t type, int32_t perFigure, int32_t notify, const int32_t* entries, int32_t n,
                         int32_t cell, int32_t* out)
{
    return b0FileEntries(type, perFigure, notify, 1, entries, n, cell, out);
}

// Runs without the attribute comparison, so the old cell's attributes are not written into the
// figures; b0FileEntriesChk is the way to have that done.
int32_t b0MoveEntries(const int32_t* entries, int32_t n, int32_t cell)
{
    return b0FileEntries(1, 1, 1, 0, entries, n, cell, nullptr);
}

int32_t b0CopyEntries(const int32_t* entries, int32_t n, int32_t cell, int32_t* out)
{
    return b0FileEntries(2, 1, 1, 0, entries, n, cell, out);
}

// For callers with no use for the numbers of the copies; they go into a local list that ends with
// the call.
int32_t b0CopyEntriesTmp(const int32_t* entries, int32_t n, int32_t cell)
{
    std::vector<int32_t> out(static_cast<size_t>(std::max(n, 0)));
    return b0CopyEntries(entries, n, cell, out.data());
}

// Mode 2 moves the source's whole chain; any other mode copies it. Both cells must have exactly
// one attribute record, or nothing is changed.
int32_t b0plk0(int32_t mode, int32_t source, int32_t destination)
{
    std::vector<int32_t> batch, copies;
    try {
        batch.resize(kBatch);
        copies.resize(kBatch);
    } catch (const std::bad_alloc&) {
        return kv::fail(10);
    }
    CopyFlags flags;
    std::vector<int32_t> from, to;
    if (!cellAttributes(source, kCompareWords, from) || !cellAttributes(destination, kCompareWords, to))
        return kv::fail(1);
    const bool differ = from != to;
    const bool move = mode == 2;
    int32_t cursor = 0;
    for (;;) {
        // Moved entries leave the source's chain, so the next batch is again at its head, while a
        // copy walks on with the cursor. Moving 25000 entries takes batches of 10000, 10000 and
        // 5000, and a fourth read that finds none ends the loop.
        if (move) cursor = 0;
        const int32_t n = chainBatch(source, batch.data(), kBatch, &cursor);
        if (n == 0) break;
        int32_t* work = batch.data();
        if (move) {
            if (services().b0ceRelinkD(work, n) != 0) return kv::fail(2);
        } else {
            if (b4CopyWithOwned(work, n, copies.data()) != 0) return kv::fail(2);
            // From here on the copies are the ones refiled and given attributes; the originals
            // stay in the source.
            work = copies.data();
        }
        if (b0RefileEntries(0, work, n, destination) != 0) return kv::fail(2);
        if (differ) {
            for (int32_t i = 0; i < n; ++i)
                if (!carryAttributes(work[i], from)) return kv::fail(3);
        }
        if (services().b0ceRelinkS(work, n) != 0) return kv::fail(2);
        b0ConvertEntryAttrs(work, n);
        // A move that left its batch in the source would read it forever.
        if (move && b0EntryCell(batch[0]) == source) return kv::fail(2);
        if (!move && cursor == 0) break;
    }
    return done(0);
}

int32_t b0plk0Move(int32_t source, int32_t destination) { return b0plk0(2, source, destination); }
int32_t b0plk0Copy(int32_t source, int32_t destination) { return b0plk0(1, source, destination); }

// Brings cells under one layer and group. If that pair already has a cell, the entries of all the
// cells are filed into it. Otherwise the first cell itself is linked over, keeping its number and
// attribute record, and the entries of the others are filed into it.
int32_t b0xmvlkC(int32_t notify, int32_t kind, int32_t layer, int32_t group, const int32_t* cells, int32_t n)
{
    if (!cells || n < 1) return done(0);
    if (layer < 1 || group < 1) return kv::fail(1);
    const int32_t k = kindOf(kind);
    if (k == 0) return kv::fail(1);
    const int32_t entrySet = onlyRelated(layer, 7);
    const int32_t coordEntry = onlyRelated(group, 10);
    const int32_t figure = coordEntry ? onlyRelated(coordEntry, 5) : 0;
    if (!isNamedSet(layer) || !isNamedSet(entrySet) || figure == 0) return kv::fail(2);

    auto moveInto = [&](int32_t target, int32_t from) -> int32_t {
        for (int32_t i = from; i < n; ++i) {
            // The target may itself be among the cells; filing its entries into itself would be
            // pointless.
            if (cells[i] == target || typeOf(cells[i]) != 2) continue;
            const std::vector<int32_t> entries = chainAll(cells[i]);
            if (entries.empty()) continue;
            // The checking variant is used, so entries from a cell with other attributes take
            // those attributes along in their figures.
            if (b0FileEntriesChk(1, 0, notify, entries.data(), static_cast<int32_t>(entries.size()), target,
                                 nullptr) != 0)
                return kv::fail(7);
        }
        return done(0);
    };
    int32_t existing = 0;
    b0FindCell(k, layer, group, &existing);
    if (existing != 0) return moveInto(existing, 0);

    const int32_t first = cells[0];
    const int32_t oldLayer = setOwner(first);
    const int32_t oldSet = oldLayer ? onlyRelated(oldLayer, 7) : 0;
    const int32_t oldGroup = onlyRelated(first, 7);
    const int32_t oldCoord = oldGroup ? onlyRelated(oldGroup, 10) : 0;
    const int32_t oldFigure = oldCoord ? onlyRelated(oldCoord, 5) : 0;
    // The old links are verified before any is cut, so a first cell with an incomplete structure
    // is refused unchanged.
    if (oldLayer == 0 || !isNamedSet(oldSet) || oldGroup == 0 || oldFigure == 0) return kv::fail(2);
    const std::vector<int32_t> entries = chainAll(first);
    const int32_t count = static_cast<int32_t>(entries.size());
    const bool layerChanges = oldLayer != layer;
    if (layerChanges) {
        if (count > 0 && notify != 0 && services().b0ceRelinkD(entries.data(), count) != 0) return kv::fail(3);
        // The cell and its entries sit in different sets, the layer's own and its entry set, so
        // both have to be moved. The chain needs no change because the entries stay in the same
        // cell.
        m_a4ds(first);
        m_a4ls(layer, first);
        for (const int32_t e : entries) {
            m_a4ds(e);
            m_a4ls(entrySet, e);
        }
    }
    if (oldGroup != group) {
        // The link is filed as 7 on the cell's side and 8 on the group's, so the two numbers swap
        // with the order of the arguments.
        m_a4d(first, 7, oldGroup, 8);
        m_a4l(group, 8, first, 7);
        // Only a new group calls for new coordinates; a change of layer alone leaves the figures
        // as they are.
        if (b0cprs_RepC(0, figure, entries.data(), count) != 0) return kv::fail(3);
    }
    if (count > 0) {
        if (notify != 0 && services().b0ceRelinkS(entries.data(), count) != 0) return kv::fail(3);
        if (layerChanges) b0ConvertEntryAttrs(entries.data(), count);
    }
    // Starts at 1, as cells[0] has become the target.
    return moveInto(first, 1);
}

int32_t b0NewCellFrom(int32_t noRegister, int32_t kind, int32_t layer, int32_t group, int32_t source, int32_t* cell)
{
    if (cell) *cell = 0;
    if (!cell || layer < 1 || group < 1) return kv::fail(1);
    const int32_t k = kindOf(kind);
    int32_t i = 0, j = 0;
    b0glsi(k, layer, &i);
    b0ggki(k, group, &j);
    // Looked up first, so that a refused pair leaves no cell behind.
    if (k == 0 || i == 0 || j == 0 || !isNamedSet(layer) || typeOf(group) != 2) return kv::fail(5);
    std::vector<int32_t> attrs;
    // Read before the cell is made, so a source without exactly one attribute record leaves
    // nothing to undo.
    if (!cellAttributes(source, kCopyWords, attrs)) return kv::fail(1);
    int32_t made = 0;
    if (m_a4ci(layer, &made) != 0 || made == 0) return kv::fail(2);
    m_a4l(group, 8, made, 7);
    const int32_t record = storeAttributes(attrs.data(), static_cast<int32_t>(attrs.size()));
    if (record == 0) {
        // The group's link is taken off before the unfinished cell is removed, so the group does
        // not keep a link to it.
        m_a4d(group, 8, made, 7);
        m_a4finf(made);
        return kv::fail(2);
    }
    m_a4l(made, 17, record, 0);
    *cell = made;
    // *cell is already set here: after status 3 the cell exists and the caller holds its number,
    // though it is not registered.
    if (noRegister == 0 && registerCell(k, layer, group, made) != 0) return kv::fail(3);
    // Drawn only if its kind is the one on show and redraw is not suspended, whether or not it was
    // registered.
    if (!suspended() && k == CurDocKind) {
        b0DrawCell(0, i, j);
        b0CrossLayerHook(1);
    }
    return done(0);
}

int32_t b0NewCellFromReg(int32_t kind, int32_t layer, int32_t group, int32_t source, int32_t* cell)
{
    return b0NewCellFrom(0, kind, layer, group, source, cell);
}

int32_t b0NewCellFromNoReg(int32_t kind, int32_t layer, int32_t group, int32_t source, int32_t* cell)
{
    return b0NewCellFrom(1, kind, layer, group, source, cell);
}

int32_t b0RegisterCell(int32_t kind, int32_t cell)
{
    if (cell < 1 || typeOf(cell) != 2) return kv::fail(1);
    const int32_t k = kindOf(kind);
    const int32_t group = onlyRelated(cell, 7);
    if (k == kKindSheet && group == 0) return kv::fail(1);
    // A cell of the drawing kind is accepted without being registered, so callers need not single
    // it out.
    if (k == kKindDrawing) return done(0);
    return done(registerCell(k, setOwner(cell), group, cell) != 0 ? 2 : 0);
}

int32_t b0ShowCellInWin(int32_t window, int32_t cell)
{
    if (window < 1 || cell == 0) return kv::fail(1);
    int32_t record[5] = {}, found = 0;
    aoIdxLookup(window, cell, record, &found);
    if (found == 0) {
        // A new entry has five words; the depth 0.65 is stored by its bits in the fourth, not
        // converted to an integer.
        int32_t entry[5] = {cell, 4, 7, 0, 0};
        const float depth = 0.65f;
        std::memcpy(&entry[3], &depth, 4);
        alect3(window, entry, 1);
    }
    int32_t mode = 0;
    // The window's own draw mode is kept and set again after drawing, since mode 1 is meant for
    // this cell only.
    awGetDrawMode(window, &mode);
    awSetDrawMode(window, 1);
    // found still tells of the state before the entry was added, so a cell new to the window goes
    // to b0hgu2, as does one whose fourth record word is 0. Otherwise its chain is drawn in
    // batches of 200.
    if (found != 0 && record[3] != 0) {
        int32_t keys[200], cursor = 0, n = 0;
        do {
            n = chainBatch(cell, keys, 200, &cursor);
            if (n > 0) kv::layers::layerDisplayHooks().aordkWrap(window, keys, n);
        } while (cursor != 0 && n > 0);
    } else {
        services().b0hgu2(window, cell);
    }
    awSetDrawMode(window, mode);
    return done(0);
}

}  // extern "C"
