// The end of a run's parts class: block parts that nothing places and that
// hold nothing, and anonymous dimension blocks nothing references, leave the
// parts library again.
#include <cstring>
#include <new>
#include <vector>

#include "db/relations.h"
#include "dxf/filing.h"
#include "hlwa4/relation.h"
#include "hlwad/worklevel.h"
#include "parts/api.h"

namespace {

constexpr int32_t kGrowth = 10000;
constexpr int32_t kPlacedBy = 8;    // 付属子
constexpr int32_t kFigureOf = 5;    // 図形子
constexpr int32_t kPartsDbOf = 20;  // 部品ＤＢ親
constexpr int32_t kRelationFlags = 3;

// The members of a class, the list grown until it holds them all. false:
// no work memory.
bool members(int32_t cls, std::vector<int32_t>& ids)
{
    try {
        for (int32_t room = kGrowth;; room += kGrowth) {
            ids.assign(static_cast<size_t>(room), 0);
            int32_t n = 0;
            kv::parts::api().abGetOwnerSet(cls, ids.data(), room, &n, 0);
            if (n < room) {
                ids.resize(static_cast<size_t>(n < 0 ? 0 : n));
                return true;
            }
        }
    } catch (const std::bad_alloc&) {
        return false;
    }
}

// Removes the key of every member drop accepts, with the parts records'
// delete-follow switched on for the time: 0; 1 no work memory; else the last
// part whose key stayed.
template <class Drop>
int32_t removeMembers(int32_t cls, Drop drop)
{
    std::vector<int32_t> ids;
    if (!members(cls, ids)) return 1;
    int32_t saved = 0;
    b4RelFlagGet(kRelationFlags, kPartsDbOf, &saved);
    b4RelFlagSet(kRelationFlags, kPartsDbOf, 2);
    int32_t kept = 0;
    for (const int32_t id : ids)
        if (id > 0 && drop(id) && kv::parts::api().abDeleteKey(id) != 0) kept = id;
    b4RelFlagSet(kRelationFlags, kPartsDbOf, saved);
    return kept;
}

}  // namespace

KV_BEGIN_C

KV_EXPORT int32_t bdbudel(int32_t cls)
{
    kv::WorkLevel level("bdbudel");
    // A placement filed in the model names its part through 部品ＤＢ親, not
    // among the part's contents: a part so placed stays, empty or not, or
    // the placement would name a record that is gone.
    return removeMembers(cls, [](int32_t part) {
        return m_a4sf1(part, kPlacedBy) == 0 && m_a4sf1(part, kFigureOf) == 0 && m_a4sf1(part, kPartsDbOf) == 0;
    });
}

KV_EXPORT int32_t bdbudelD(int32_t cls)
{
    kv::WorkLevel level("bdbudelD");
    return removeMembers(cls, [](int32_t part) {
        char name[260] = {};
        int32_t length = 0;
        if (kv::parts::api().abGetItemName(part, name, 256, &length) != 0 || length < 2) return false;
        return std::strncmp(name, "*D", 2) == 0 && m_a4sf1(part, kPartsDbOf) == 0;
    });
}

KV_END_C
