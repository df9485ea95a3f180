// Sheet upgrade steps of older drawings.
//
// Invariants
//  - Records read from the old drawing are tested before use; a sheet or
//    cell whose structure is not as expected is passed over.
//  - Only paper frames are deleted, and every sheet keeps one.
#include <algorithm>
#include <new>
#include <string>
#include <vector>

#include "db/delete.h"
#include "db/graphmove.h"
#include "db/sheetupgrade.h"
#include "hlwa4/namedset.h"
#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "hlwa4/variable.h"
#include "hlwaz/diag.h"
#include "hlwaz/status.h"
#include "sheetwalk_internal.h"

namespace {

using kv::db::cellLayer;
using kv::db::cellLayerName;

int32_t variable(const std::array<int32_t, 2>& key) { return kv::db::sheetVariable(key); }

template <class F>
void eachOne(int32_t a, int32_t rel, F f)
{
    kv::db::eachRelated(a, rel, f);
}

// The members of a cell's chain, oldest first.
std::vector<int32_t> cellMembers(int32_t cell)
{
    std::vector<int32_t> ids;
    if (!kv::db::validRecord(cell)) return ids;
    int32_t batch[100], n = 0, cursor = 0;
    do {
        m_a4sfh(cell, 4, batch, 100, 1, &n, &cursor);
        // The clamp guards the insert against a count outside the batch.
        ids.insert(ids.end(), batch, batch + std::clamp(n, 0, 100));
    } while (cursor != 0 && n > 0);
    return ids;
}

}  // namespace

extern "C" {

int32_t B0SheetVar12(void)
{
    const int32_t root = variable(kv::db::variableKey("SHEET   "));
    // Returning true goes on to the next sheet, so an unfit sheet does not end the walk; false
    // would.
    eachOne(root, 8, [](int32_t sheet) {
        if (!kv::db::validRecord(sheet)) return true;
        const int32_t r = m_a4sf1(sheet, 6);
        if (kv::db::recordType(r) == 0) return true;
        const int32_t w = m_a4gdx(r, 9);
        // The bound keeps the product within 32 bits; a larger word is reported and left as it is,
        // and zero or negative words stay untouched. Each run multiplies again (100, then 400,
        // then 1600), so a drawing must pass through this step only once.
        if (w > 0 && w <= INT32_MAX / 4) m_a4pd(r, 9, 4 * w);
        else if (w > 0) m_aziout1("B0SheetVar12 word 9 too large", r);
        return true;
    });
    return 0;
}

void B0SheetVar12Ex(int32_t* result) { *result = B0SheetVar12(); }

int32_t cwcnv15(void)
{
    const int32_t root = variable(kv::db::variableKey("SHEET   "));
    if (root == 0) return 0;
    int32_t paper = 0;
    const int32_t saved = azerr;
    // A drawing without this layer has nothing to convert, so the lookup's error status is taken
    // back and the result is 0.
    if (m_a5iqsi("ST.用紙枠", 9, &paper) != 0 || paper == 0) {
        azerr = saved;
        return 0;
    }
    try {
        eachOne(root, 8, [&](int32_t sheet) {
            eachOne(sheet, 8, [&](int32_t cell) {
                if (cellLayer(cell) != paper) return true;
                // The members are collected before any is deleted, so the deletion cannot disturb
                // the cursor of the member walk.
                const std::vector<int32_t> members = cellMembers(cell);
                // A paper-frame cell without members ends this sheet.
                if (members.empty()) return false;
                // The list runs oldest first and its last entry is left out, so the newest frame
                // stays: of three members the first two go.
                if (members.size() > 1) b4DeleteTree(members.data(), static_cast<int32_t>(members.size()) - 1);
                return true;
            });
            return true;
        });
    } catch (const std::bad_alloc&) {
        azerr = saved;
    }
    return 0;
}

void cwcnv15Ex(int32_t* result) { *result = cwcnv15(); }

void B0SheetFrames18(void)
{
    const int32_t root = variable(kv::db::variableKey("SHEET   "));
    const int32_t groups = variable(kv::db::variableKey("SGROUP  "));
    if (root == 0 || !kv::db::validRecord(groups) || m_a4gdsz(groups) == 0) return;
    eachOne(root, 8, [](int32_t sheet) {
        const int32_t cs = kv::db::groupCsFigure(sheet);
        if (cs == 0) return true;
        eachOne(sheet, 8, [cs](int32_t cell) {
            const std::string name = cellLayerName(cell, 256);
            // Cells without a layer name are handled like the three frame layers; cells on other
            // named layers are skipped.
            if (!name.empty() && name != "ST.用紙枠" && name != "ST.範囲枠" && name != "ST.図面枠") return true;
            int32_t member = 0, n = 0, cursor = 0;
            do {
                m_a4sfh(cell, 4, &member, 1, 1, &n, &cursor);
                if (n < 1) break;
                if (const int32_t f = kv::db::singleRelated(member, 5)) {
                    // Restoring azerr keeps a failure on one figure from showing up as the status
                    // of the whole step, and the walk goes on.
                    const int32_t saved = azerr;
                    A7CCC2(cs, f);
                    azerr = saved;
                }
            } while (cursor != 0);
            return true;
        });
        return true;
    });
}

void B0SheetFrames18Ex(void) { B0SheetFrames18(); }

}  // extern "C"
