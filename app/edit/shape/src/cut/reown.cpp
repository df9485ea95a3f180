// Filing a new figure under a copy of its old figure's entry.
#include <array>
#include <cstddef>

#include "db/copyops.h"
#include "db/delete.h"
#include "db/relations.h"
#include "hlwa4/recmode.h"
#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "hlwaz/status.h"
#include "shape/cut.h"

namespace kv::shape {
namespace {

// Relations a figure's entry holds it through, and what copies must leave.
constexpr int32_t kFigure = 5, kOpening = 14, kProduct = 41;
constexpr std::array<std::array<int32_t, 2>, 10> kCopyFlags = {
    {{1, 8}, {1, 47}, {1, 5}, {1, 14}, {1, 41}, {1, 34}, {4, 5}, {4, 14}, {4, 41}, {4, 34}}};

// Whether the entry holds exactly one record through rel, and it is figure.
bool holdsAlone(int32_t entry, int32_t rel, int32_t figure)
{
    int32_t ids[1] = {0}, n = 0, cursor = 0;
    m_a4sf(entry, rel, ids, 1, &n, &cursor);
    return n == 1 && cursor == 0 && ids[0] == figure;
}

// A link made with the schema modes a figure's own side takes.
void linkAsFigure(int32_t entry, int32_t rel, int32_t figure)
{
    int32_t lookup = 0, mode = 0;
    m_a4qmod(&lookup, &mode);
    m_a4smod(0, 2);
    m_a4l(entry, rel, figure, 0);
    m_a4smod(lookup, mode);
}

}  // namespace

CopyFlagsOff::CopyFlagsOff()
{
    for (std::size_t i = 0; i < kCopyFlags.size(); ++i) {
        b4RelFlagGet(kCopyFlags[i][0], kCopyFlags[i][1], &saved_[i]);
        b4RelFlagSet(kCopyFlags[i][0], kCopyFlags[i][1], 0);
    }
}

CopyFlagsOff::~CopyFlagsOff()
{
    for (std::size_t i = 0; i < kCopyFlags.size(); ++i) b4RelFlagSet(kCopyFlags[i][0], kCopyFlags[i][1], saved_[i]);
}

}  // namespace kv::shape

namespace kv::shape {
namespace {

// What b0ReownNewFigure reads of the old figure's entry.
struct OldEntry {
    int32_t entry = 0;
    bool opening = false, product = false;
};

OldEntry oldEntryOf(int32_t oldFigure)
{
    OldEntry o;
    o.entry = oldFigure > 0 ? m_a4gokk(oldFigure) : 0;
    if (o.entry > 0) {
        o.opening = holdsAlone(o.entry, kOpening, oldFigure);
        o.product = holdsAlone(o.entry, kProduct, oldFigure);
    }
    return o;
}

int32_t reown(const OldEntry& old, int32_t newFigure, int32_t* entry)
{
    if (entry) *entry = 0;
    int32_t status = 1;
    if (old.entry > 0) {
        int32_t copy = 0;
        status = b4CopyWithOwned(&old.entry, 1, &copy);
        if (status == 0 && copy > 0) {
            m_a4l(copy, kFigure, newFigure, 0);
            if (old.opening) linkAsFigure(copy, kOpening, newFigure);
            if (old.product) linkAsFigure(copy, kProduct, newFigure);
            if (entry) *entry = copy;
            return 0;
        }
        if (status == 0) status = 1;
    }
    b4DeleteTree(&newFigure, 1);
    azerr = status;
    return status;
}

}  // namespace
}  // namespace kv::shape

extern "C" int32_t b0ReownNewFigure(int32_t oldFigure, int32_t newFigure, int32_t* entry)
{
    using namespace kv::shape;
    return reown(oldEntryOf(oldFigure), newFigure, entry);
}

extern "C" int32_t b0ReownNewFigures(int32_t oldFigure, const int32_t* newFigures, int32_t n, int32_t* entries,
                                     int32_t* filed)
{
    using namespace kv::shape;
    *filed = 0;
    if (n < 1) return 0;
    // The copies leave the old entry's links as they were: read once.
    const OldEntry old = oldEntryOf(oldFigure);
    for (int32_t k = 0; k < n; ++k) {
        if (const int32_t r = reown(old, newFigures[k], &entries[k]); r != 0) return r;
        ++*filed;
    }
    return 0;
}
