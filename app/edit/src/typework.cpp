// The record work of a change notice per type.
//
// Invariants
//  - Refusals (motion control, attribute and figure references from
//    outside) happen before any record changes.
//  - The selection keys set for a deletion or a re-filing are put back on
//    every path.
//  - Tables 1-3 of relations 8 and 47 switched off for the work hold their
//    previous values again when the step returns.
//  - The schema mode changed for re-filing is put back on every path.
#include "edit/edithooks.h"
#include "edit/typework.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <unordered_map>
#include <vector>

#include "db/altsets.h"
#include "db/copyops.h"
#include "db/delete.h"
#include "db/fields.h"
#include "db/figureread.h"
#include "db/figurewrite.h"
#include "db/readsettings.h"
#include "db/relations.h"
#include "db/sharedmembers.h"
#include "db/walls.h"
#include "edit/notice.h"
#include "edit/refmaint.h"
#include "edit/services.h"
#include "hlwa4/namedset.h"
#include "hlwa4/recmode.h"
#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "hlwa6/tolerance.h"
#include "hlwaz/status.h"
#include "layers/lists.h"
#include "notice_internal.h"
#include "schedule/api.h"
#include "view/checks.h"
#include "view/overlap.h"

namespace kv::edit {

namespace {

// Saves tables of relations 8 and 47, sets them to 0, and puts them back.
class AttachFlagsOff {
public:
    explicit AttachFlagsOff(std::initializer_list<int32_t> tables) : tables_(tables)
    {
        for (int32_t t : tables_) {
            for (int32_t i = 0; i < 2; ++i) {
                const int32_t r = i == 0 ? 8 : 47;
                int32_t v = 0;
                b4RelFlagGet(t, r, &v);
                saved_.push_back(v);
                b4RelFlagSet(t, r, 0);
            }
        }
    }
    ~AttachFlagsOff()
    {
        size_t k = 0;
        for (int32_t t : tables_) {
            b4RelFlagSet(t, 8, saved_[k++]);
            b4RelFlagSet(t, 47, saved_[k++]);
        }
    }
    AttachFlagsOff(const AttachFlagsOff&) = delete;
    AttachFlagsOff& operator=(const AttachFlagsOff&) = delete;

private:
    std::vector<int32_t> tables_;
    std::vector<int32_t> saved_;
};

// The scope of the first view window becomes the selection keys; the
// previous keys come back on the way out.
class ScopeKeys {
public:
    ScopeKeys()
    {
        b4GetSelectKeys(saved_, 2, &count_);
        int32_t keys[2] = {}, n = 0;
        awGetWinDbScope(0, keys, &n);
        b4SetSelectKeys(keys, std::clamp(n, 0, 2));
    }
    ~ScopeKeys() { b4SetSelectKeys(saved_, std::clamp(count_, 0, 2)); }
    ScopeKeys(const ScopeKeys&) = delete;
    ScopeKeys& operator=(const ScopeKeys&) = delete;

private:
    int32_t saved_[2] = {};
    int32_t count_ = 0;
};

class SchemaMode {
public:
    SchemaMode()
    {
        m_a4qmod(&lookup_, &link_);
        m_a4smod(0, 2);
    }
    ~SchemaMode() { m_a4smod(lookup_, link_); }
    SchemaMode(const SchemaMode&) = delete;
    SchemaMode& operator=(const SchemaMode&) = delete;

private:
    int32_t lookup_ = 0, link_ = 1;
};

// An element whose owner set's class name (less its first 2 bytes) is
// "開口".
bool isOpening(int32_t element)
{
    const int32_t set = m_a4gsop(element);
    if (set <= 0) return false;
    char name[41] = {};
    int32_t length = 0;
    const int32_t saved = azerr;
    m_a5inqs(set, name, 40, &length);
    azerr = saved;
    if (length <= 2) return false;
    char klass[41] = {};
    int32_t klassLength = 0;
    b0ClassName(name + 2, length - 2, klass, 41, &klassLength);
    azerr = saved;
    static const char kOpening[] = "開口";
    return klassLength == 4 && std::memcmp(klass, kOpening, 4) == 0;
}

// Adds the relation-42 partners (the elements referring to e) to the list.
bool addReferrers(Notice& n, KeyList& list, int32_t e)
{
    const std::vector<int32_t> r = partners(e, 42);
    return r.empty() || n.add(list, r.data(), static_cast<int32_t>(r.size()));
}

// The elements the keys hang from (relation 7) that are not keys: their
// display shows their attached elements (a wall its openings' holes), so a
// change of an attached element redraws them too.
std::vector<int32_t> attachParents(const Notice& n)
{
    std::vector<int32_t> out;
    for (int32_t i = 0; i < n.count; ++i)
        for (int32_t p : partners(n.keys[i], 7))
            if (p > 0 && !n.isKey(p)) out.push_back(p);
    return out;
}

bool addAll(Notice& n, KeyList& list, const std::vector<int32_t>& ids)
{
    return ids.empty() || n.add(list, ids.data(), static_cast<int32_t>(ids.size()));
}

int32_t refuseDeletion(Notice& n)
{
    if (kv::schedule::api().ckDeleteGuard(n.keys, n.count) != 0) return n.failWith(25, 4402);
    std::vector<int32_t> outside(static_cast<size_t>(std::max(1, n.count)));
    int32_t found = 0;
    const int32_t saved = azerr;
    if (b0AttrRefsOutside(n.keys, n.count, outside.data(), n.count, &found) != 0) azerr = saved;
    if (found > 0) return n.failWith(26, 4405);
    for (int32_t i = 0; i < n.count; ++i)
        for (int32_t r : partners(n.keys[i], 42))
            if (!n.isKey(r)) return n.failWith(27, 4406);
    return 0;
}

int32_t deleted(Notice& n)
{
    if (const int32_t r = refuseDeletion(n); r != 0) return r;
    ScopeKeys scope;
    AttachFlagsOff off({3});
    // Read before the links go with the elements.
    const std::vector<int32_t> parents = attachParents(n);
    switch (n.subType) {
    case 3:
        b4RestoreLinks(n.journal ? *n.journal : 0);
        if (!n.add(n.created, n.keys, n.count)) return 9;
        return addAll(n, n.redraw, attachParents(n)) ? 0 : 9;
    case 1:
        if (b4DeleteTree(n.keys, n.count) != 0) return n.failWith(16, 10044);
        return addAll(n, n.redraw, parents) ? 0 : 9;
    default: break;
    }
    if (!addAll(n, n.redraw, parents)) return 9;
    // 2 and 99: the figures' display goes; 99 takes the elements out of
    // their cells, 2 detaches them into a journal.
    std::vector<int32_t> figures;
    for (int32_t i = 0; i < n.count; ++i) {
        const int32_t e = n.keys[i];
        if (e <= 0) continue;
        if (const int32_t f = scopedFigure(e); f > 0) figures.push_back(f);
        if (static_cast<int32_t>(figures.size()) >= listCapacity()) {
            if (!n.add(n.undisplay, figures.data(), static_cast<int32_t>(figures.size()))) return 9;
            figures.clear();
        }
        if (n.subType == 99) {
            int32_t cells[2] = {}, got = 0, cursor = 0;
            m_a4sfp(e, 1, cells, 2, &got, &cursor);
            if (got == 0) continue;
            if (got != 1 || cursor != 0) return n.failWith(2, 10048);
            m_a4dh(cells[0], 4, e, 1);
        }
    }
    if (!figures.empty() && !n.add(n.undisplay, figures.data(), static_cast<int32_t>(figures.size()))) return 9;
    if (n.subType == 2) {
        int32_t journal = 0;
        if (b4CutLinks(n.keys, n.count, &journal) != 0) return n.failWith(16, 10044);
        if (n.journal) *n.journal = journal;
    }
    return 0;
}

int32_t maintainReferences(Notice& n, int32_t mode)
{
    int32_t found = 0;
    const int32_t saved = azerr;
    if (b0cesmnt(mode, n.transform, n.keys, n.count, n.scratch, listCapacity(), &found) != 0) {
        azerr = saved;
        return n.failWith(18, 10046);
    }
    return 0;
}

int32_t copied(Notice& n)
{
    {
        AttachFlagsOff off({1, 2});
        if (b4CopyThenPlace(n.subType, n.originals, n.count, n.system, n.transform, n.keys) != 0)
            return n.failWith(17, 10045);
        if (!n.add(n.created, n.keys, n.count)) return 9;
    }
    n.sortedKeys.assign(n.keys, n.keys + n.count);
    std::sort(n.sortedKeys.begin(), n.sortedKeys.end());
    kv::schedule::api().ckStripCopies(n.keys, n.count);
    return maintainReferences(n, n.subType - 1);
}

// A cell of a wall layer (its layer's name begins with "壁"), as the
// opening placement finds the walls it places into.
bool wallCell(int32_t cell)
{
    int32_t shared = 0;
    b4SharedRecord(cell, &shared);  // answers the set, not a status
    if (shared <= 0) return false;
    char name[13] = {};
    int32_t length = 0;
    const int32_t saved = azerr;
    m_a5iqsn(shared, name, 12, &length);
    azerr = saved;
    return kv::db::isWallSetName(name, length);
}

// The group of the element's sole cell; 0 without exactly one.
int32_t elementGroup(int32_t element)
{
    const int32_t cell = soleCell(element);
    const std::vector<int32_t> groups = cell > 0 ? partners(cell, 7) : std::vector<int32_t>{};
    return groups.size() == 1 ? groups[0] : 0;
}

// The wall elements of a group: the entries of its wall cells, and those of
// its other cells that the wall commands made.
std::vector<int32_t> groupWalls(int32_t group)
{
    std::vector<int32_t> out;
    std::vector<int32_t> ids(4096);
    for (int32_t c : partners(group, 8)) {
        if (!m_a4vc(c) || m_a4gcc(c) != 2 || m_a4gsop(c) <= 0) continue;
        const bool all = wallCell(c);
        int32_t got = 0, cursor = 0;
        do {
            m_a4sfh(c, 4, ids.data(), 4096, 1, &got, &cursor);
            for (int32_t i = 0; i < std::clamp(got, 0, 4096); ++i) {
                int32_t figure = 0;
                if (!all) b4FirstRelated(ids[size_t(i)], 5, &figure);
                if (all || kv::db::isWallFigure(figure)) out.push_back(ids[size_t(i)]);
            }
            if (got <= 0) break;
        } while (cursor != 0);
    }
    return out;
}

using Box = std::array<double, 6>;  // min xyz, max xyz

// The overlap check's first stage, the same comparisons in the same order:
// a candidate whose outline box misses the element's is never found in it.
bool boxesMeet(const Box& element, const Box& candidate, double widen)
{
    for (size_t k = 0; k < 3; ++k)
        if (element[k] - widen > candidate[k + 3] || candidate[k] > element[k + 3] + widen) return false;
    return true;
}

// Boxes filed once in a tree of halved extents and asked for the ones that
// meet a box: n log n to build, a query log n plus what it finds.
class BoxTree {
public:
    BoxTree() = default;
    explicit BoxTree(std::vector<Box> boxes) : boxes_(std::move(boxes)), order_(boxes_.size())
    {
        for (size_t i = 0; i < order_.size(); ++i) order_[i] = static_cast<int32_t>(i);
        if (!order_.empty()) build(0, order_.size());
    }
    // The positions of the boxes that meet the box, ascending.
    std::vector<int32_t> meeting(const Box& box, double widen) const
    {
        std::vector<int32_t> out;
        if (nodes_.empty()) return out;
        std::vector<size_t> stack{0};
        while (!stack.empty()) {
            const Node& node = nodes_[stack.back()];
            stack.pop_back();
            if (!boxesMeet(box, node.box, widen)) continue;
            if (node.left == 0) {
                for (size_t i = node.first; i < node.last; ++i)
                    if (boxesMeet(box, boxes_[size_t(order_[i])], widen)) out.push_back(order_[i]);
                continue;
            }
            stack.push_back(node.left);
            stack.push_back(node.right);
        }
        std::sort(out.begin(), out.end());
        return out;
    }

private:
    struct Node {
        Box box;
        size_t first, last, left = 0, right = 0;  // left 0: a leaf
    };
    static constexpr size_t kLeaf = 8;
    size_t build(size_t first, size_t last)
    {
        Box u{1e300, 1e300, 1e300, -1e300, -1e300, -1e300};
        for (size_t i = first; i < last; ++i)
            for (size_t k = 0; k < 3; ++k) {
                const Box& b = boxes_[size_t(order_[i])];
                u[k] = std::min(u[k], b[k]);
                u[k + 3] = std::max(u[k + 3], b[k + 3]);
            }
        const size_t at = nodes_.size();
        nodes_.push_back(Node{u, first, last});
        if (last - first <= kLeaf) return at;
        // Halved at the median of the centres along the widest extent.
        size_t axis = 0;
        for (size_t k = 1; k < 3; ++k)
            if (u[k + 3] - u[k] > u[axis + 3] - u[axis]) axis = k;
        const size_t mid = first + (last - first) / 2;
        std::nth_element(order_.begin() + std::ptrdiff_t(first), order_.begin() + std::ptrdiff_t(mid),
                         order_.begin() + std::ptrdiff_t(last), [&](int32_t a, int32_t b) {
                             const Box &p = boxes_[size_t(a)], &q = boxes_[size_t(b)];
                             return p[axis] + p[axis + 3] < q[axis] + q[axis + 3];
                         });
        const size_t left = build(first, mid);
        const size_t right = build(mid, last);
        nodes_[at].left = left;
        nodes_[at].right = right;
        return at;
    }
    std::vector<Box> boxes_;
    std::vector<int32_t> order_;
    std::vector<Node> nodes_;
};

// The outline boxes of the elements as the overlap check makes them; a
// failed one (or all, without work memory) is absent and meets everything.
void outlineBoxes(const std::vector<int32_t>& elements, std::vector<Box>& boxes, std::vector<char>& known)
{
    boxes.assign(elements.size(), Box{});
    known.assign(elements.size(), 0);
    if (elements.empty()) return;
    std::vector<int32_t> statuses(elements.size(), 1);
    const int32_t saved = azerr;
    const int32_t r = bgOutlineBoxes(0, elements.data(), static_cast<int32_t>(elements.size()), boxes.front().data(),
                                     statuses.data());
    azerr = saved;
    if (r != 0) return;
    for (size_t i = 0; i < elements.size(); ++i) known[i] = statuses[i] == 0;
}

// The walls of one group with their outline boxes, made once per notice.
class GroupWalls {
public:
    explicit GroupWalls(int32_t group) : walls_(groupWalls(group))
    {
        std::vector<Box> boxes;
        std::vector<char> known;
        outlineBoxes(walls_, boxes, known);
        std::vector<Box> filed;
        for (size_t i = 0; i < walls_.size(); ++i) {
            if (known[i]) {
                filed.push_back(boxes[i]);
                filedAt_.push_back(static_cast<int32_t>(i));
            } else {
                unboxed_.push_back(static_cast<int32_t>(i));
            }
        }
        tree_ = BoxTree(std::move(filed));
    }
    // The walls whose boxes meet the box (all without one), in their order.
    std::vector<int32_t> near(const Box* box, double widen) const
    {
        if (box == nullptr) return walls_;
        std::vector<int32_t> at = unboxed_;
        for (int32_t k : tree_.meeting(*box, widen)) at.push_back(filedAt_[size_t(k)]);
        std::sort(at.begin(), at.end());
        std::vector<int32_t> out;
        out.reserve(at.size());
        for (int32_t i : at) out.push_back(walls_[size_t(i)]);
        return out;
    }

private:
    std::vector<int32_t> walls_, filedAt_, unboxed_;  // filedAt_: the wall of each filed box
    BoxTree tree_;
};

// A moved opening element (one with a relation-14 figure) that now lies in a
// wall of its group it does not hang from is hung from it, as the placement
// links an opening into the wall it is placed in; the wall is redrawn with
// the hole. The links go with the move's undo step. The walls of a group and
// their boxes are made once for the notice, and only walls whose boxes meet
// an opening's go through the overlap check for it.
int32_t attachIntoWalls(Notice& n)
{
    const kv::edit::EditDisplayHooks& s = kv::edit::editDisplayHooks();
    std::vector<int32_t> openings;
    for (int32_t i = 0; i < n.count; ++i)
        if (n.keys[i] > 0 && m_a4sf1(n.keys[i], 14) > 0) openings.push_back(n.keys[i]);
    if (openings.empty()) return 0;
    std::vector<Box> openingBoxes;
    std::vector<char> boxed;
    outlineBoxes(openings, openingBoxes, boxed);
    double eps = 0;
    m_a6z7eg(&eps);
    std::unordered_map<int32_t, std::unique_ptr<GroupWalls>> groups;  // by group, made on first need
    for (size_t i = 0; i < openings.size(); ++i) {
        const int32_t e = openings[i];
        const int32_t group = elementGroup(e);
        if (group == 0) continue;
        std::unique_ptr<GroupWalls>& g = groups[group];
        if (!g) g = std::make_unique<GroupWalls>(group);
        const std::vector<int32_t> parents = partners(e, 7);
        std::vector<int32_t> walls;
        for (int32_t w : g->near(boxed[i] ? &openingBoxes[i] : nullptr, eps))
            if (w != e && std::find(parents.begin(), parents.end(), w) == parents.end()) walls.push_back(w);
        if (walls.empty()) continue;
        std::vector<int32_t> flags(walls.size(), 0);
        if (s.bgpchk(e, walls.data(), static_cast<int32_t>(walls.size()), 0, flags.data()) != 0) continue;
        std::vector<int32_t> linked;
        {
            SchemaMode mode;
            for (size_t k = 0; k < walls.size(); ++k) {
                if (flags[k] < 1) continue;
                m_a4l(e, 7, walls[k], 8);
                linked.push_back(walls[k]);
            }
        }
        if (!addAll(n, n.redraw, linked)) return 9;
    }
    return 0;
}

int32_t moved(Notice& n)
{
    std::vector<int32_t> parents(static_cast<size_t>(std::max(1, n.count)));
    int32_t nParents = 0;
    if (kv::schedule::api().ckMoveGuard(n.keys, n.count, parents.data(), n.count, &nParents) != 0)
        return n.failWith(25, 4402);
    AttachFlagsOff off({1, 2});
    if (b4PlaceOwnedOp(n.subType, n.keys, n.count, n.system, n.transform) != 0) return n.failWith(18, 10046);
    if (!n.add(n.redraw, n.keys, n.count)) return 9;
    if (nParents > 0 && !n.add(n.redraw, parents.data(), std::min(nParents, n.count))) return 9;
    {
        const int32_t saved = azerr;
        const int32_t r = b0SharedMemberElems(n.keys, n.count, n.redraw.keys, n.redraw.capacity, &n.redraw.count);
        if (r != 0) {
            azerr = saved;
            return n.failWith(r == 2 && n.redraw.count >= n.redraw.capacity ? 9 : 18,
                              r == 2 && n.redraw.count >= n.redraw.capacity ? 10042 : 10046);
        }
    }
    for (int32_t i = 0; i < n.count; ++i)
        if (!addReferrers(n, n.redraw, n.keys[i])) return 9;
    // The recheck below then drops an attachment the move took away.
    if (!addAll(n, n.redraw, attachParents(n))) return 9;
    if (const int32_t r = maintainReferences(n, n.subType - 1); r != 0) return r;
    b0AttachRecheck(n.redraw.keys, n.redraw.count);
    return attachIntoWalls(n);
}

int32_t refiled(Notice& n)
{
    if (n.subType == 1) {
        {
            SchemaMode mode;
            for (int32_t i = 0; i < n.count; ++i) {
                const int32_t e = n.keys[i];
                if (e <= 0 || !isOpening(e) || m_a4sf1(e, 14) > 0) continue;
                if (const int32_t f = firstFigure(e); f > 0) m_a4l(e, 14, f, 0);
            }
        }
        return n.add(n.created, n.keys, n.count) ? 0 : 9;
    }
    ScopeKeys scope;
    std::vector<int32_t> figures;
    {
        SchemaMode mode;
        for (int32_t i = 0; i < n.count; ++i) {
            const int32_t e = n.keys[i];
            if (e <= 0 || firstFigure(e) <= 0) continue;
            if (const int32_t f = scopedFigure(e); f > 0) figures.push_back(f);
            if (isOpening(e)) {
                const int32_t f = firstFigure(e);
                if (f > 0 && m_a4sf1(e, 14) == f) m_a4d(e, 14, f, 0);
            }
        }
    }
    if (!figures.empty() && !n.add(n.undisplay, figures.data(), static_cast<int32_t>(figures.size()))) return 9;
    b0MemberRefsUnshare(n.keys, n.count);
    return 0;
}

int32_t modified(Notice& n)
{
    if (n.subType == 2 && !n.add(n.redraw, n.keys, n.count)) return 9;
    for (int32_t i = 0; i < n.count; ++i)
        if (!addReferrers(n, n.redraw, n.keys[i])) return 9;
    if (!addAll(n, n.redraw, attachParents(n))) return 9;
    return maintainReferences(n, n.subType - 1);
}

}  // namespace

std::vector<int32_t> partners(int32_t a, int32_t r)
{
    std::vector<int32_t> out;
    if (a <= 0) return out;
    // Most records have a few partners: a small batch on the stack, left
    // unset (only the words read are used), costs nothing per call.
    int32_t batch[256];
    const int32_t size = std::clamp(listCapacity(), 1, 256);
    int32_t cursor = 0;
    do {
        int32_t got = 0;
        m_a4sf(a, r, batch, size, &got, &cursor);
        out.insert(out.end(), batch, batch + std::clamp(got, 0, size));
        if (got <= 0) break;
    } while (cursor != 0);
    return out;
}

int32_t soleCell(int32_t element)
{
    int32_t cells[2] = {}, got = 0, cursor = 0;
    m_a4sfp(element, 1, cells, 2, &got, &cursor);
    return got == 1 && cursor == 0 ? cells[0] : 0;
}

int32_t scopedFigure(int32_t element)
{
    int32_t range[2] = {}, keys[2] = {}, figure = 0;
    b4ksfFirst(element, 5, range, keys, &figure);
    return figure;
}

int32_t firstFigure(int32_t element)
{
    int32_t figure = 0;
    if (element > 0) b4FirstRelated(element, 5, &figure);
    return figure;
}

int32_t typeWork(Notice& n)
{
    switch (n.type) {
    case 1: return n.add(n.created, n.keys, n.count) ? 0 : 9;
    case 2: return deleted(n);
    case 3: return copied(n);
    case 4: return moved(n);
    case 5: return refiled(n);
    case 6: return modified(n);
    default: return n.failWith(2, 10048);
    }
}

}  // namespace kv::edit

extern "C" {

int32_t b0ceDeleteFinal(const int32_t* keys, int32_t count, int32_t journal)
{
    // The flags a notice sets, saved and put back.
    constexpr std::pair<int32_t, int32_t> kFlags[] = {{5, 5}, {6, 5}, {5, 14}, {6, 14}, {5, 24}, {6, 24},
                                                      {1, 8}, {2, 8}, {3, 8},  {1, 47}, {2, 47}, {3, 47}};
    int32_t saved[std::size(kFlags)] = {};
    for (size_t i = 0; i < std::size(kFlags); ++i) {
        b4RelFlagGet(kFlags[i].first, kFlags[i].second, &saved[i]);
        b4RelFlagSet(kFlags[i].first, kFlags[i].second, i < 6 ? 1 : 0);
    }
    if (journal > 0) b4RestoreDelete(keys, count, journal);
    else b4DeleteTree(keys, count);
    for (int32_t r : {5, 14, 24}) {
        b4RelHandleFree(5, r);
        b4RelHandleFree(6, r);
    }
    for (size_t i = 0; i < std::size(kFlags); ++i) b4RelFlagSet(kFlags[i].first, kFlags[i].second, saved[i]);
    return 0;
}

int32_t b0AttrRefsOutside(const int32_t* keys, int32_t count, int32_t* out, int32_t capacity, int32_t* n)
{
    *n = 0;
    std::vector<int32_t> sorted(keys, keys + std::max(0, count));
    std::sort(sorted.begin(), sorted.end());
    for (int32_t i = 0; i < count; ++i) {
        for (int32_t p : kv::edit::partners(keys[i], 36)) {
            if (std::binary_search(sorted.begin(), sorted.end(), p)) continue;
            if (*n >= capacity) return kv::fail(1);
            out[(*n)++] = p;
            break;
        }
    }
    return 0;
}

int32_t b0SharedMemberElems(const int32_t* keys, int32_t count, int32_t* set, int32_t capacity, int32_t* n)
{
    constexpr int32_t kShared = 3000;
    std::vector<int32_t> shared(kShared);
    for (int32_t i = 0; i < count; ++i) {
        const int32_t e = keys[i];
        if (e <= 0) continue;
        int32_t figure = kv::edit::firstFigure(e);
        if (figure <= 0) figure = m_a4sf1(e, 14);
        if (figure <= 0) {
            const std::vector<int32_t> stacked = kv::edit::partners(e, 41);
            if (stacked.size() != 1) continue;
            figure = stacked[0];
        }
        int32_t got = 0;
        const int32_t r = a7SharedMembers(figure, shared.data(), kShared, &got);
        if (r == 1) continue;
        if (r == 2) return kv::fail(2);
        if (r != 0) return kv::fail(1);
        for (int32_t k = 0; k < got; ++k) {
            const int32_t owner = m_a4gokk(shared[static_cast<size_t>(k)]);
            if (owner <= 0) return kv::fail(3);
            if (b0KeySetAdd(set, capacity, n, &owner, 1) != 0) return kv::fail(2);
        }
    }
    return 0;
}

int32_t b0MemberRefsUnshare(const int32_t* keys, int32_t count)
{
    constexpr int32_t kMostRefs = 500;
    kv::db::ReadSettingsScope settings;
    a7SetReadFrame(0, 0);
    std::vector<double> stream(4096);
    for (int32_t i = 0; i < count; ++i) {
        const int32_t e = keys[i];
        if (e <= 0) continue;
        const std::vector<int32_t> children = kv::edit::partners(e, 5);
        if (children.size() != 1) continue;
        const int32_t member = children[0];
        std::vector<int32_t> refs(kMostRefs);
        int32_t got = 0, cursor = 0;
        a7MemberRefs(member, refs.data(), kMostRefs, &got, &cursor);
        refs.resize(static_cast<size_t>(std::clamp(got, 0, kMostRefs)));
        for (const int32_t ref : refs) {
            // A placed part's key is no figure and has no owners to count.
            if (ref <= 0 || m_a4vc(ref) <= 0 || m_a4gcc(ref) != 10) continue;
            // Owners one at a time: a second one makes the figure shared.
            int32_t owners = 0, owner = 0, n = 0, at = 0;
            do {
                m_a4sf(ref, 0, &owner, 1, &n, &at);
                owners += std::max(n, 0);
            } while (at != 0 && n > 0 && owners < 2);
            if (owners < 2) continue;
            int32_t length = 0, more = 0, r = 0;
            for (;;) {
                more = 0;
                r = a7ReadFigure(ref, stream.data(), static_cast<int32_t>(stream.size()), &length, &more);
                if (r != 1 && more == 0) break;
                if (stream.size() >= (size_t{1} << 24)) break;
                stream.resize(stream.size() * 4);
            }
            if (r != 0 || more != 0 || length < 1) return kv::fail(2);
            int32_t copy = 0, position = 0;
            if (a7WriteFigure(&copy, stream.data(), length, &position) != 0 || copy <= 0) return kv::fail(3);
            if (a7SetMemberRef(member, ref, copy) != 0) return kv::fail(4);
        }
    }
    return 0;
}

void b0AttachRecheck(const int32_t* keys, int32_t count)
{
    const kv::edit::EditDisplayHooks& s = kv::edit::editDisplayHooks();
    for (int32_t i = 0; i < count; ++i) {
        const int32_t e = keys[i];
        if (e <= 0) continue;
        for (int32_t p : kv::edit::partners(e, 12)) m_a4d(e, 12, p, 12);
        const std::vector<int32_t> attached = kv::edit::partners(e, 8);
        if (attached.empty()) continue;
        std::vector<int32_t> flags(attached.size(), 0);
        if (s.bgpchk(e, attached.data(), static_cast<int32_t>(attached.size()), 0, flags.data()) != 0) continue;
        for (size_t k = 0; k < attached.size(); ++k)
            if (flags[k] < 1) m_a4d(e, 8, attached[k], 7);
    }
}

}  // extern "C"
