// The GDSII import's steps around the structure conversion.
#include "sxf/gdsimport.h"

#include <algorithm>
#include <new>
#include <vector>

#include "db/relations.h"
#include "hlwa4/relation.h"
#include "hlwad/worklevel.h"
#include "hlwaz/textfield.h"
#include "jww/frame.h"
#include "layers/current.h"
#include "layers/lists.h"
#include "layers/model.h"
#include "materials/api.h"
#include "parts/api.h"
#include "sxf/gdsconvert.h"
#include "sxf/gdsread.h"

namespace {

// Carries a GDSII import through the steps around the conversion: it resets the status, registers
// a part for each structure name, deletes parts that nothing refers to, finds or makes the target
// cell and places the top structures as part instances. Registration and placement both walk the
// table of blStructTable, where each entry states its own length in words. Parts are found again
// by name, so blRegisterParts has to run before blPlaceTops. blPlaceCell leaves its group in
// g_group, which blPlaceGroup then hands out.
constexpr int32_t kGrowth = 10000;
constexpr int32_t kOwnedSide = 8;    // "付属子"
constexpr int32_t kFigureChild = 5;  // "図形子"
constexpr int32_t kPartsDbOf = 20;   // "部品ＤＢ親"
constexpr int32_t kRelationFlags = 3;
constexpr int32_t kFollowDelete = 2;
constexpr int32_t kModel = 3, kSheet = 1;
constexpr int32_t kCellUnlisted = 2;  // not registered in the view windows

// Zero until blPlaceCell finds a group, and zero again when a later call finds none.
int32_t g_group = 0;

int32_t targetKind() { return blDimensionGet() == 3 ? kModel : kSheet; }

// The STRNAME text of the table entry at e.
bool structureName(const unsigned char* image, int32_t size, const int32_t* table, int32_t e, const char** text,
                   int32_t* length)
{
    // Word 4 of an entry is the image offset of its STRNAME record. Room for one value is enough
    // because a text record is returned as a pointer, not as values.
    int32_t pos = table[e + 4], type = 0, kind = 0, count = 0, values[1];
    if (blRecRead(image, size, &pos, &type, &kind, values, 1, &count, text, length) != 0) return false;
    return type == 6 && *text != nullptr;
}

bool members(int32_t cls, std::vector<int32_t>& ids)
{
    try {
        // A count equal to room cannot be told from a list cut short, so only a smaller count ends
        // the loop. With exactly 10000 members the first pass is full and a second one reads with
        // room for 20000.
        for (int32_t room = kGrowth;; room += kGrowth) {
            ids.assign(static_cast<size_t>(room), 0);
            int32_t n = 0;
            kv::parts::api().abGetOwnerSet(cls, ids.data(), room, &n, 0);
            if (n < room) {
                ids.resize(static_cast<size_t>(std::max(n, 0)));
                return true;
            }
        }
    } catch (const std::bad_alloc&) {
        return false;
    }
}

}  // namespace

extern "C" {

int32_t blPrepare(void)
{
    blStatusSet(0);
    const bool sheet = bjImportTarget(kBjGds) == kSheet;
    // Texts and faces of the import may look up the texture library.
    kv::materials::api().bcSelectTexDb();
    kv::parts::api().abSetDbSlot(sheet ? 4 : 1);
    return blclr1() == 0 ? 0 : -1;
}

int32_t blRegisterParts(const unsigned char* image, int32_t size, const int32_t* table, int32_t totalWords)
{
    // An entry is 5 words plus 4 for each distinct target, so one with two targets steps e by 13.
    for (int32_t e = 0; e < totalWords; e += table[e + 1]) {
        if (table[e + 1] < 5) return 12;  // a damaged table would never end
        const char* text = nullptr;
        int32_t length = 0, id = 0;
        if (!structureName(image, size, table, e, &text, &length)) return 12;
        if (const int32_t r = kv::parts::api().abRegisterName(text, length, &id)) return r;
    }
    return 0;
}

// Deletes the parts of a class that have no relation 8 and no relation 5. Returns 0 on success, 1
// when the member list finds no memory, otherwise the id of the part whose deletion failed last.
int32_t blbudel(int32_t classId)
{
    kv::WorkLevel level("blbudel");
    std::vector<int32_t> ids;
    if (!members(classId, ids)) return 1;
    int32_t saved = 0;
    // The flag is changed only after the member list is read, so the return above needs no restore
    // and the one at the end covers the rest.
    b4RelFlagGet(kRelationFlags, kPartsDbOf, &saved);
    b4RelFlagSet(kRelationFlags, kPartsDbOf, kFollowDelete);
    int32_t failed = 0;
    // A deletion can leave another part unreferenced: passes until one
    // deletes nothing.
    for (bool deleted = true; deleted;) {
        deleted = false;
        // A part that could not be deleted stays in the list for the next pass. Another pass needs
        // at least one deletion, and each deletion shortens the list, so the loop ends.
        for (auto it = ids.begin(); it != ids.end();) {
            const int32_t part = *it;
            if (part <= 0 || m_a4sf1(part, kOwnedSide) != 0 || m_a4sf1(part, kFigureChild) != 0) {
                ++it;
                continue;
            }
            if (kv::parts::api().abDeleteKey(part) == 0) {
                deleted = true;
                it = ids.erase(it);
            } else {
                failed = part;
                ++it;
            }
        }
    }
    b4RelFlagSet(kRelationFlags, kPartsDbOf, saved);
    return failed;
}

// Returns 0 with the cell set, 1 without a group and 3 without a cell. A model import makes a new
// group on each call, while a sheet import uses the current one.
int32_t blPlaceCell(int32_t layer, int32_t* cell)
{
    *cell = 0;
    g_group = 0;
    const int32_t kind = targetKind();
    int32_t group = 0;
    if (kind == kModel) {
        const char* name = bjModelPrefix(kBjGds);
        const double floor[2] = {5000.0, 0.0};  // floor height, floor level
        const int32_t r = b0NewGroup(kModel, 0, name, m_aalen(name, 40), floor, &group);
        // Result 10 passes like 0 as long as an id came back.
        if ((r != 0 && r != 10) || group == 0) return 1;
        b0SetCurGroup(kModel, group);
    } else if (b0GetCurGroupId(kSheet, &group) != 0 || group == 0) {
        return 1;
    }
    g_group = group;
    b0FindCell(kind, layer, group, cell);
    if (*cell != 0) return 0;
    const int32_t r = b0FindOrNewCell(kind, kCellUnlisted, layer, group, cell);
    return (r == 0 || r == 10) && *cell != 0 ? 0 : 3;
}

int32_t blPlaceGroup(void) { return g_group; }

// Places top entries in batches; cursor starts at 0 and is 0 again when all are done. With 250
// tops, capacity 100 and no failed placement, three calls give 100, 100 and 50 ids.
int32_t blPlaceTops(int32_t* ids, int32_t capacity, int32_t* count, const unsigned char* image, int32_t size,
                    const int32_t* table, int32_t topWords, int32_t* cursor)
{
    *count = 0;
    // Without room for one id the cursor would stay at 0, which means finished.
    if (capacity < 1) return 1;
    const bool model = targetKind() == kModel;
    // Identity placements: origin, axes and scales 1.
    static constexpr double kFrame3[15] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 1, 1, 1};
    static constexpr double kFrame2[8] = {0, 0, 1, 0, 0, 1, 1, 1};
    int32_t e = *cursor;
    for (; e < topWords; e += table[e + 1]) {
        if (table[e + 1] < 5) return 12;
        if (*count >= capacity) {
            *cursor = e;
            return 0;
        }
        const char* text = nullptr;
        int32_t length = 0, part = 0, figure = 0;
        if (!structureName(image, size, table, e, &text, &length)) return 12;
        kv::parts::api().abFindName(text, length, &part);
        if (part == 0) {
            *count = 0;
            return 11;
        }
        const int32_t r = model ? kv::parts::api().abWritePartInstance(1, part, kFrame3, 15, &figure)
                                : kv::parts::api().abWritePartInstance(2, part, kFrame2, 8, &figure);
        // An instance that cannot be written is left out and the walk goes on, so count can be
        // lower than the number of entries passed.
        if (r == 0 && figure != 0) ids[(*count)++] = figure;
    }
    *cursor = 0;
    return 0;
}

}  // extern "C"

namespace kv::sxf {

// Gives each figure an entry of its own in the cell. The first failure ends the loop, and figures
// filed before it stay filed.
int32_t bdRelD(int32_t cell, const int32_t* ids, int32_t count)
{
    for (int32_t i = 0; i < count; ++i) {
        int32_t entry = 0;
        b0NewCellEntry(cell, &entry);
        if (entry == 0) return 10;
        if (const int32_t r = b0FileInCell(entry, ids[i])) return r;
    }
    return 0;
}

}  // namespace kv::sxf
