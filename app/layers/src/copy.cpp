// Copying cells, layers and groups by the record copy, and filing the
// copies in their destination cells.
//
// Invariants
//  - The copy flags of relations 8 and 47 (tables 1 and 4), the scalar
//    flag, the id record and the redraw switch are as they were on every
//    way out; a record copy that was begun is ended.
//  - The id list is read only inside its length: a block it lacks ends the
//    operation (6) before anything is filed from it.
#include "edit/api.h"
#include "layers/copy.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <new>
#include <optional>
#include <vector>

#include "db/coordedit.h"
#include "db/coordsys.h"
#include "db/copyqueue.h"
#include "db/figureread.h"
#include "db/recordcopy.h"
#include "db/relations.h"
#include "hlwaz/status.h"
#include "internal.h"
#include "layers/current.h"
#include "layers/deletes.h"
#include "layers/lists.h"
#include "layers/refile.h"
#include "layers/sheetview.h"
#include "shell/shellhooks.h"
#include "view/projection.h"
#include "view/sheetbind.h"
#include "view/subview.h"

using namespace kv::layers;

namespace {

constexpr int32_t kBatch = 10000;
constexpr int32_t kKeyFileNote = 1003;

int32_t done(int32_t status) { return status == 0 ? (azerr = 0) : kv::fail(status); }

// The flags and the id record of one record copy, and the copy itself.
class CopyScope {
public:
    // One scope is one record copy: construct it, add the roots, run it, then let it close. The
    // constructor keeps the four relation flags and clears them for the copy, and sets the scalar
    // flag before a5CopyBegin.
    CopyScope()
    {
        for (size_t i = 0; i < kSlots.size(); ++i) {
            b4RelFlagGet(kSlots[i][0], kSlots[i][1], &saved_[i]);
            b4RelFlagSet(kSlots[i][0], kSlots[i][1], 0);
        }
        b4RelFlagSet(0, 0, 1);
        a5CopySetDbs(0, 0);
        a5CopyBegin();
    }
    // Ends the copy if run did not get that far, then frees the id record and puts the flags back.
    // The ids must have been taken by run before this point.
    ~CopyScope()
    {
        finish();
        b4RelHandleFree(0, 0);
        b4RelFlagSet(0, 0, 0);
        for (size_t i = 0; i < kSlots.size(); ++i) b4RelFlagSet(kSlots[i][0], kSlots[i][1], saved_[i]);
    }
    CopyScope(const CopyScope&) = delete;
    CopyScope& operator=(const CopyScope&) = delete;

    // 0, or 10 when the roots cannot be queued.
    int32_t add(const int32_t* ids, int32_t n)
    {
        if (n < 1) return 0;
        return a5CopyAddRoots(ids, n) == 0 ? 0 : 10;
    }
    // Copies what was added and takes the id list: 0, 3, 4, 5.
    int32_t run(std::vector<int32_t>& ids)
    {
        // The order is fixed: walk the queue, copy the records, end the copy, and then read the id
        // list while the scope still holds it. A result of 4 is a failed walk, 5 a failed record
        // copy and 3 a missing list.
        const int32_t walk = b4CopyQueue(1);
        if (walk != 0 && walk != kKeyFileNote) return 4;
        if (copyRecordsByType() != 0) return 5;
        finish();
        int32_t list = 0;
        b4RelHandleGet(0, 0, &list);
        if (!valid(list)) return 3;
        const int32_t n = m_a4gdsz(list);
        ids.assign(static_cast<size_t>(std::max(n, 0)), 0);
        int32_t got = 0;
        if (n > 0) m_a4gdn(list, 1, n, ids.data(), &got);
        // The list is cut to the number of ids really read, so a short read shows up in locate as
        // 6 instead of passing zeros on as ids.
        ids.resize(static_cast<size_t>(std::clamp(got, 0, std::max(n, 0))));
        return 0;
    }

private:
    // open_ lets both run and the destructor call this while the copy is ended just once.
    void finish()
    {
        if (!open_) return;
        open_ = false;
        a5CopyUnmark();
        a5CopyEnd();
    }
    static constexpr std::array<std::array<int32_t, 2>, 4> kSlots = {{{1, 8}, {1, 47}, {4, 8}, {4, 47}}};
    std::array<int32_t, 4> saved_{};
    bool open_ = true;
};

// Redraws suspended for an operation that did not find them suspended.
class Suspend {
public:
    Suspend() : own_(!suspended())
    {
        if (own_) kv::edit::api().b0SetRedrawSuspend(1);
    }
    ~Suspend()
    {
        if (own_) kv::edit::api().b0SetRedrawSuspend(0);
    }
    Suspend(const Suspend&) = delete;
    Suspend& operator=(const Suspend&) = delete;

private:
    bool own_;
};

// Gathers the entries of a cell along relation 4, in the order m_a4sbh gives them. An empty batch
// ends the walk even when the cursor is still set.
std::vector<int32_t> chainOf(int32_t cell)
{
    std::vector<int32_t> out;
    std::vector<int32_t> batch(kBatch);
    int32_t n = 0, cursor = 0;
    do {
        m_a4sbh(cell, 4, batch.data(), kBatch, 1, &n, &cursor);
        out.insert(out.end(), batch.begin(), batch.begin() + std::clamp(n, 0, kBatch));
    } while (cursor != 0 && n > 0);
    return out;
}

// One source cell of a copy: its entries, whether the destination cell is
// made from its copy, and where its copies lie in the id list.
struct Piece {
    int32_t cell = 0;
    int32_t destination = 0;  // index of its destination
    bool makesDestination = false;
    std::vector<int32_t> entries;
    int32_t copiedCell = 0;
    size_t first = 0;  // position of its entries' copies in the id list
};

// Adds the pieces' roots in order: a cell that makes its destination, then
// every piece's entries. 0 or 10.
int32_t addRoots(CopyScope& copy, std::vector<Piece>& pieces)
{
    // The order in which roots are added here is the order in which locate expects their copies,
    // so the two loops must change together.
    for (Piece& p : pieces) {
        if (p.makesDestination && copy.add(&p.cell, 1) != 0) return 10;
        if (!p.entries.empty() && copy.add(p.entries.data(), static_cast<int32_t>(p.entries.size())) != 0) return 10;
    }
    return 0;
}

// Finds each piece's copies in the id list from position `from`; 6 when a
// block lies outside it.
int32_t locate(std::vector<Piece>& pieces, const std::vector<int32_t>& ids, size_t from)
{
    // Walks the list the way addRoots queued it. From position 0, a piece that makes its
    // destination and has 3 entries takes id 0 as its cell and 1 to 3 as entries, and the next
    // piece starts at 4.
    size_t at = from;
    for (Piece& p : pieces) {
        if (p.makesDestination) {
            if (at >= ids.size()) return 6;
            p.copiedCell = ids[at++];
        }
        // The position is no larger than the size at this point, so the unsigned subtraction
        // cannot wrap. The caller must see to that for the starting position.
        if (p.entries.size() > ids.size() - at) return 6;
        p.first = at;
        at += p.entries.size();
    }
    return 0;
}

// Files the pieces' copies: a made destination becomes the cell of layer
// and group (registered first unless noRegister), the others' copies move
// into their destination. destinations[i] is the cell of destination i (0
// until made). 0 or 7.
int32_t file(std::vector<Piece>& pieces, const std::vector<int32_t>& ids, int32_t kind, bool noRegister,
             std::vector<int32_t>& destinations, const std::vector<std::array<int32_t, 2>>& pairs,
             const std::vector<bool>& owned)
{
    // A piece that makes a destination has to come before the others that share it, because it
    // fills in destinations[d], which they file into. The planning loops of the callers keep that
    // order.
    for (Piece& p : pieces) {
        const size_t d = static_cast<size_t>(p.destination);
        if (p.makesDestination) {
            if (!valid(p.copiedCell)) return 7;
            if (!noRegister && b0RegisterCell(kind, p.copiedCell) != 0) return 7;
            // An owned cell came along with the copied group, so it is not linked again; the other
            // made cells are attached to their layer and group here.
            if (!owned[d] && b0xmvlkC(0, kind, pairs[d][0], pairs[d][1], &p.copiedCell, 1) != 0) return 7;
            destinations[d] = p.copiedCell;
            continue;
        }
        if (p.entries.empty()) continue;
        const int32_t* copies = ids.data() + p.first;
        if (b0FileEntriesChk(1, 0, 0, copies, static_cast<int32_t>(p.entries.size()), destinations[d], nullptr) != 0)
            return 7;
    }
    return 0;
}

// The notice of created elements for every piece's copied entries; 0 or 9.
int32_t announce(const std::vector<Piece>& pieces, const std::vector<int32_t>& ids)
{
    for (const Piece& p : pieces)
        if (!p.entries.empty() &&
            services().b0ceCreated(ids.data() + p.first, static_cast<int32_t>(p.entries.size())) != 0)
            return 9;
    return 0;
}

// Returns 0 for a missing cell. That is an ordinary answer here, so azerr is put back and the
// lookup leaves no error.
int32_t cellOf(int32_t kind, int32_t layer, int32_t group)
{
    int32_t cell = 0;
    const int32_t saved = azerr;
    b0FindCell(kind, layer, group, &cell);
    azerr = saved;
    return valid(cell) ? cell : 0;
}

std::vector<int32_t> kindList(int32_t kind, bool layers)
{
    std::vector<int32_t> out;
    int32_t batch[1000], got = 0, cursor = 0;
    do {
        if (layers)
            b0LayerListNext(kind, batch, 1000, &got, &cursor);
        else
            b0GroupListNext(kind, batch, 1000, &got, &cursor);
        out.insert(out.end(), batch, batch + std::clamp(got, 0, 1000));
    } while (cursor != 0 && got > 0);
    return out;
}

// The common run of a cell or layer copy over its pieces: 0 or a status.
int32_t copyPieces(std::vector<Piece>& pieces, int32_t kind, bool noRegister, std::vector<int32_t>& destinations,
                   const std::vector<std::array<int32_t, 2>>& pairs)
{
    std::vector<int32_t> ids;
    {
        // The inner block closes the scope before the copies are filed, so the relation flags have
        // their old values again when links are made. The ids are declared outside it to outlive
        // it.
        CopyScope copy;
        if (addRoots(copy, pieces) != 0) return 10;
        if (const int32_t r = copy.run(ids); r != 0) return r;
    }
    if (const int32_t r = locate(pieces, ids, 0); r != 0) return r;
    // No group is copied on this path, so no made cell arrives already linked and file attaches
    // each one.
    const std::vector<bool> owned(destinations.size(), false);
    if (const int32_t r = file(pieces, ids, kind, noRegister, destinations, pairs, owned); r != 0) return r;
    return announce(pieces, ids);
}

}  // namespace

extern "C" {

// Copies the contents of n cells into the one cell of layer and group, creating that cell if
// needed. Mode 1 skips the registration of a created cell. An empty source list counts as success,
// and cell is set once the copies have been filed.
int32_t b0xcplkC(int32_t mode, int32_t kind, int32_t layer, int32_t group, const int32_t* cells, int32_t n,
                 int32_t* cell)
{
    if (cell) *cell = 0;
    if (!cells || n < 1) return done(0);
    if (layer < 1 || group < 1) return kv::fail(1);
    const int32_t k = kindOf(kind);
    if (k == 0) return kv::fail(1);
    std::vector<Piece> pieces;
    try {
        pieces.reserve(static_cast<size_t>(n));
        for (int32_t i = 0; i < n; ++i) {
            Piece p;
            p.cell = cells[i];
            if (valid(p.cell)) p.entries = chainOf(p.cell);
            pieces.push_back(std::move(p));
        }
    } catch (const std::bad_alloc&) {
        return kv::fail(10);
    }
    std::vector<int32_t> destinations{cellOf(k, layer, group)};
    // With no cell at the destination, the copy of the first source becomes it. For cells A and B,
    // A's copy is filed as the cell and the copies of B's entries go into it.
    if (destinations[0] == 0) pieces[0].makesDestination = true;
    const std::vector<std::array<int32_t, 2>> pairs{{layer, group}};
    if (const int32_t r = copyPieces(pieces, k, mode == 1, destinations, pairs); r != 0)
        return kv::fail(r);
    if (cell) *cell = destinations[0];
    if (!suspended()) {
        int32_t i = 0, j = 0;
        b0glsi(k, layer, &i);
        b0ggki(k, group, &j);
        if (i == 0 || j == 0) return kv::fail(1);
        if (k == CurDocKind) {
            b0DrawCell(0, i, j);
            b0CrossLayerHook(1);
        }
    }
    return done(0);
}

int32_t b0xcplkCReg(int32_t kind, int32_t layer, int32_t group, const int32_t* cells, int32_t n, int32_t* cell)
{
    return b0xcplkC(0, kind, layer, group, cells, n, cell);
}
int32_t b0xcplkCNoReg(int32_t kind, int32_t layer, int32_t group, const int32_t* cells, int32_t n, int32_t* cell)
{
    return b0xcplkC(1, kind, layer, group, cells, n, cell);
}

// Copies one or more layers into the layer called name, so that each source cell goes to the cell
// of the same group. Excluded names, and system names for sheets, are refused with 11 before
// anything is created.
int32_t b0xcpls(int32_t mode, int32_t kind, const char* name, int32_t length, const int32_t* layers, int32_t n,
                int32_t* layer)
{
    if (layer) *layer = 0;
    const int32_t k = kindOf(kind);
    if (!layers || n < 1 || !name || k == 0) return kv::fail(1);
    if (b0IsExcludedName(name, length) != 0 || (k == kKindSheet && b0IsSheetSysName(name, length) != 0))
        return kv::fail(11);
    std::vector<int32_t> groups;
    try {
        // The group list is read before the layer is made, so running out of memory here leaves
        // nothing behind.
        groups = kindList(k, false);
    } catch (const std::bad_alloc&) {
        return kv::fail(10);
    }
    const Suspend hold;
    int32_t d = 0;
    const int32_t made = b0NewLayer(k, 0, name, length, &d);
    if (made == 11) return kv::fail(11);
    // Status 10 is accepted as well as 0: an existing layer of that name receives the copies, and
    // its cells are found below as ready destinations.
    if ((made != 0 && made != 10) || !isNamedSet(d)) return kv::fail(2);
    if (layer) *layer = d;
    const size_t g = groups.size();
    std::vector<int32_t> destinations(g, 0);
    std::vector<std::array<int32_t, 2>> pairs(g);
    for (size_t j = 0; j < g; ++j) {
        pairs[j] = {d, groups[j]};
        destinations[j] = cellOf(k, d, groups[j]);
    }
    std::vector<Piece> pieces;
    std::vector<bool> planned(g, false);
    for (int32_t i = 0; i < n; ++i)
        for (size_t j = 0; j < g; ++j) {
            const int32_t c = cellOf(k, layers[i], groups[j]);
            if (c == 0) continue;
            Piece p;
            p.cell = c;
            p.destination = static_cast<int32_t>(j);
            // The first source cell in a group without a destination makes it, and planned stops a
            // second from doing so. With L1 and L2 both present in group G, the copy of L1's cell
            // becomes the new cell and the copies of L2's entries join it.
            p.makesDestination = destinations[j] == 0 && !planned[j];
            planned[j] = planned[j] || p.makesDestination;
            p.entries = chainOf(c);
            pieces.push_back(std::move(p));
        }
    if (pieces.empty()) return done(0);
    const int32_t r = copyPieces(pieces, k, mode == 1, destinations, pairs);
    return r == 0 ? done(0) : kv::fail(r);
}

int32_t b0xcplsReg(int32_t kind, const char* name, int32_t length, const int32_t* layers, int32_t n, int32_t* layer)
{
    return b0xcpls(0, kind, name, length, layers, n, layer);
}
int32_t b0xcplsNoReg(int32_t kind, const char* name, int32_t length, const int32_t* layers, int32_t n,
                     int32_t* layer)
{
    return b0xcpls(1, kind, name, length, layers, n, layer);
}

// Copies groups into the group called name, layer by layer. A new name starts as a copy of the
// first group and the others are merged into it; an existing group receives the copies as it
// stands. Mode 0 registers made cells, 1 does not, and 2 does not either and also leaves out
// layers whose class is not 4.
int32_t b0xcplsGroups(int32_t mode, int32_t kind, const char* name, int32_t length, double height, double fl,
                      const int32_t* groups, int32_t n, int32_t* group)
{
    if (group) *group = 0;
    const int32_t k = kindOf(kind);
    if (!groups || n < 1 || !name || k == 0) return kv::fail(1);
    if (k == kKindSheet) {
        // A sheet is copied singly and under a new name. When the name is taken, its group id is
        // handed back along with status 1.
        int32_t existing = 0;
        b0ggni(k, name, length, &existing);
        if (n != 1 || existing != 0) {
            if (group) *group = existing;
            return kv::fail(1);
        }
        // A sheet that is open in a view slot has its views saved first, so that the copy starts
        // from saved records. A failed save ends with 8 before anything is copied.
        if (const int32_t w = awFindViewSlot(groups[0]); w > 0) {
            if (cwResolveViewWin(groups[0], w) != 0 || cwSaveSheetViews(groups[0]) != 0) return kv::fail(8);
            int32_t subs[100], count = 0, cursor = 0;
            do {
                awEnumSubViews(w, subs, 100, &count, &cursor);
                for (int32_t i = 0; i < std::clamp(count, 0, 100); ++i)
                    if (const int32_t view = awGetViewRecord(subs[i]); view != 0) cwsprmTwin(view, subs[i]);
            } while (cursor != 0 && count > 0);
        }
    }
    std::vector<int32_t> layerIds;
    try {
        layerIds = kindList(k, true);
    } catch (const std::bad_alloc&) {
        return kv::fail(10);
    }
    const Suspend hold;
    int32_t d = 0;
    b0ggni(k, name, length, &d);
    const bool fresh = d == 0;
    const size_t l = layerIds.size();
    std::vector<int32_t> destinations(l, 0);
    std::vector<std::array<int32_t, 2>> pairs(l);
    for (size_t i = 0; i < l; ++i) destinations[i] = fresh ? 0 : cellOf(k, layerIds[i], d);
    std::vector<Piece> pieces;
    std::vector<bool> planned(l, false), owned(l, false);
    for (int32_t j = 0; j < n; ++j)
        for (size_t i = 0; i < l; ++i) {
            if (mode == 2 && b0LayerClass(1, layerIds[i]) != 4) continue;
            const int32_t c = cellOf(k, layerIds[i], groups[j]);
            if (c == 0) continue;
            Piece p;
            p.cell = c;
            p.destination = static_cast<int32_t>(i);
            p.makesDestination = destinations[i] == 0 && !planned[i];
            planned[i] = planned[i] || p.makesDestination;
            // The copy of the first group brings its own cells along.
            owned[i] = owned[i] || (p.makesDestination && fresh && j == 0);
            p.entries = chainOf(c);
            pieces.push_back(std::move(p));
        }
    std::vector<int32_t> ids;
    // The new group is a copy of the first: named, placed and listed before
    // its cells are filed, so that they are filed under it.
    {
        std::vector<int32_t> copyIds;
        CopyScope copy;
        // The group goes in first, so its copy is ids[0] and the pieces start at 1. With an
        // existing group they start at 0; this is the offset given to locate.
        if (fresh && copy.add(&groups[0], 1) != 0) return kv::fail(10);
        if (addRoots(copy, pieces) != 0) return kv::fail(10);
        if (const int32_t r = copy.run(copyIds); r != 0) return kv::fail(r);
        ids.swap(copyIds);
    }
    if (fresh) {
        if (ids.empty() || typeOf(ids[0]) != 2) return kv::fail(6);
        d = ids[0];
        m_a5pnam(d, name, length < 0 ? static_cast<int32_t>(std::strlen(name)) : length);
        if (k == kKindModel) {
            const int32_t floor = floorRecord(d);
            if (floor == 0) return kv::fail(2);
            // Height goes to word 1 and FL to word 3, the same places floorChange uses. The origin
            // is moved too, so that the coordinate system agrees with the stored FL.
            m_a4pdd(floor, 1, height);
            m_a4pdd(floor, 3, fl);
            int32_t figure = 0, work = 0;
            b0GroupCoordSys(kKindModel, d, &figure);
            a7GetWorkFrame(&work);
            const double origin[3] = {0, 0, fl};
            if (figure > 0) a7MoveCoordOrigin(figure, work, origin);
        }
        if (b0AppendGroup(k, d) != 0) return kv::fail(2);
    }
    if (group) *group = d;
    // The pairs can be filled only now, since the id of a new group is not known until the copy
    // has run.
    for (size_t i = 0; i < l; ++i) pairs[i] = {layerIds[i], d};
    if (const int32_t r = locate(pieces, ids, fresh ? 1 : 0); r != 0) return kv::fail(r);
    if (const int32_t r = file(pieces, ids, k, mode != 0, destinations, pairs, owned); r != 0) return kv::fail(r);
    if (const int32_t r = announce(pieces, ids); r != 0) return kv::fail(r);
    if (k == kKindSheet && fresh) {
        kv::shell::shellFileMenuHooks().updateSheetEntries(1, 0, d, 0);
        // Both lists run parallel over the layers, with 0 where a sheet has no cell. They are
        // looked up after filing, when the new cells can be found.
        std::vector<int32_t> from(l, 0), to(l, 0);
        for (size_t i = 0; i < l; ++i) {
            from[i] = cellOf(k, layerIds[i], groups[0]);
            to[i] = cellOf(k, layerIds[i], d);
        }
        if (const int32_t r = b0xcpgk_SheetRes(mode, groups[0], d, from.data(), static_cast<int32_t>(l), to.data());
            r != 0)
            return kv::fail(r);
    }
    return done(0);
}

int32_t b0CopyGroupsReg(int32_t kind, const char* name, int32_t length, double height, double fl,
                        const int32_t* groups, int32_t n, int32_t* group)
{
    return b0xcplsGroups(0, kind, name, length, height, fl, groups, n, group);
}
int32_t b0CopyGroupsNoReg(int32_t kind, const char* name, int32_t length, double height, double fl,
                          const int32_t* groups, int32_t n, int32_t* group)
{
    return b0xcplsGroups(1, kind, name, length, height, fl, groups, n, group);
}
// Mode 2 restricts the copy to layers of class 4 and registers no cells. The zeros stand for
// height and FL, which are used for the model kind alone.
int32_t b0CopySheetFrames(const char* name, int32_t length, int32_t sheet, int32_t* copy)
{
    return b0xcplsGroups(2, kKindSheet, name, length, 0.0, 0.0, &sheet, 1, copy);
}

}  // extern "C"
