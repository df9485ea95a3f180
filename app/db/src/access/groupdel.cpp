// Removal of keyed groups from a figure's group lists, walking the member
// figures it refers to through the layout of each kind.
//
// Invariants
//  - A group list is read and rewritten whole, however long it is.
//  - A list record is written only when a group was removed; one left
//    empty is unlinked and deleted.
#include <cstring>
#include <vector>

#include "db/attrchange.h"
#include "db/groupdel.h"
#include "db/kindtables.h"
#include "db/stream.h"
#include "hlwa4/recmode.h"
#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "hlwaz/status.h"

namespace kv::db {
namespace {

// Deletes keyed groups depth first through a figure and its member figures, with an explicit stack
// of open layout walks in place of recursion. Entering a figure pushes its walk, or hands a
// composite to a7zdez at once; a step of the walk then rewrites a group list or enters a member.
// The mode pair is changed for the whole walk and given back by the destructor of Schema.
constexpr int32_t kMaxMembers = 46;

struct Schema {
    int32_t lookup = 0, link = 0;
    Schema()
    {
        m_a4qmod(&lookup, &link);
        m_a4smod(0, 2);
    }
    ~Schema() { m_a4smod(lookup, link); }
};

// Removes the groups' keys from one list record.
void removeFromList(int32_t figure, int32_t pos, int32_t list, const int32_t* groups, int32_t n)
{
    const int32_t size = m_a4gdsz(list);
    std::vector<int32_t> w(static_cast<size_t>(size > 0 ? size : 0));
    int32_t got = 0;
    if (size > 0) m_a4gdn(list, 1, size, w.data(), &got);
    w.resize(static_cast<size_t>(got > 0 ? got : 0));
    bool removed = false;
    for (int64_t g = 0; g + 2 <= n;) {
        if (groups[g + 1] < 0) break;
        const int32_t key = groups[g];
        for (size_t i = 0; i + 2 <= w.size();) {
            // A group is a key, a count and two words per count, so a count of 3 spans 2 + 2 * 3 =
            // 8 words; groups has the same form. A negative count or a span past the end stops the
            // scan.
            const int64_t span = 2 + 2 * int64_t{w[i + 1]};
            if (w[i + 1] < 0 || i + span > w.size()) break;
            if (w[i] == key) {
                w.erase(w.begin() + static_cast<std::ptrdiff_t>(i), w.begin() + static_cast<std::ptrdiff_t>(i + span));
                removed = true;
                // One group goes per requested key; a second group with the same key stays unless
                // the key is listed again.
                break;
            }
            i += static_cast<size_t>(span);
        }
        g += 2 + 2 * int64_t{groups[g + 1]};
    }
    if (!removed) return;
    if (w.empty()) {
        m_a4d(figure, pos, list, 0);
        m_a4finf(list);
        return;
    }
    m_a4pdn(list, 1, static_cast<int32_t>(w.size()), w.data());
    // What is left is shorter than before, so the size is set once the words are rewritten.
    m_a4pdsz(list, static_cast<int32_t>(w.size()));
}

struct Open {
    int32_t figure, size;
    LayoutPositionWalk walk;
};

int32_t groupDel(int32_t figure, const int32_t* groups, int32_t n)
{
    if (n < 1 || figure < 1) return 1;
    const ElementKindTables& t = *a7KindTables();
    std::vector<Open> stack;
    auto enter = [&](int32_t f) -> int32_t {
        const int32_t code = m_a4gci2(f);
        const int32_t slot = a7CodeIndex(code);
        if (slot == 0) return 2;
        if (kindOf(code) == EC::Composite) return a7zdez(f, groups, n) == 0 ? 0 : 5;
        if (t.layoutRange[slot - 1][0] <= 0) return 2;
        stack.push_back(Open{f, m_a4gdsz(f), LayoutPositionWalk(t, slot)});
        return 0;
    };
    Schema schema;
    if (const int32_t r = enter(figure)) return r;
    while (!stack.empty()) {
        // enter may push and so move the stack's storage: o must not be used after that call.
        Open& o = stack.back();
        LayoutStep s{};
        if (!o.walk.next(s) || s.position < 1 || s.position > o.size || s.type == 16 || s.type == 24) {
            stack.pop_back();
            continue;
        }
        if (s.type < 1 || s.type > 26) return 3;
        if (s.type != 2 && s.type != 3 && s.type != 19) continue;
        int32_t ids[2], count = 0, cursor = 0;
        // Room for two ids makes a second one visible: the step is taken up when exactly one
        // record is found.
        m_a4sf(o.figure, s.position, ids, 2, &count, &cursor);
        if (count != 1 || cursor != 0) continue;
        if (s.type == 2) {
            removeFromList(o.figure, s.position, ids[0], groups, n);
        } else {
            // The first figure and 46 nested members may be open at once; figures that refer to
            // each other in a circle end here with 4.
            if (static_cast<int32_t>(stack.size()) > kMaxMembers) return 4;
            if (const int32_t r = enter(ids[0])) return r;
        }
    }
    return 0;
}

}  // namespace
}  // namespace kv::db

extern "C" KV_EXPORT int32_t a7zGroupDel(int32_t figure, const int32_t* groups, int32_t n)
{
    const int32_t r = kv::db::groupDel(figure, groups, n);
    return r ? kv::fail(r) : 0;
}
