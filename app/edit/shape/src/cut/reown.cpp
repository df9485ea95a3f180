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

extern "C" int32_t b0ReownNewFigure(int32_t oldFigure, int32_t newFigure, int32_t* entry)
{
    using namespace kv::shape;
    if (entry) *entry = 0;
    const int32_t old = oldFigure > 0 ? m_a4gokk(oldFigure) : 0;
    int32_t status = 1;
    int32_t copy = 0;
    if (old > 0) {
        const bool opening = holdsAlone(old, kOpening, oldFigure);
        const bool product = holdsAlone(old, kProduct, oldFigure);
        status = b4CopyWithOwned(&old, 1, &copy);
        if (status == 0 && copy > 0) {
            m_a4l(copy, kFigure, newFigure, 0);
            if (opening) linkAsFigure(copy, kOpening, newFigure);
            if (product) linkAsFigure(copy, kProduct, newFigure);
            if (entry) *entry = copy;
            return 0;
        }
        if (status == 0) status = 1;
    }
    b4DeleteTree(&newFigure, 1);
    azerr = status;
    return status;
}
