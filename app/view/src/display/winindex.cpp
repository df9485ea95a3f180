// The model box of a window's display, key lists drawn at once, the index
// size.
#include "view/displayhooks.h"
#include "view/winindex.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>
#include <vector>

#include "hlwaz/status.h"
#include "view/drawmode.h"
#include "view/edgeface.h"
#include "view/glbind.h"
#include "view/keyset.h"
#include "view/register.h"
#include "view/services.h"
#include "view/table.h"
#include "view/targets.h"
#include "view/tempdisp.h"
#include "window/glstate.h"
#include "recwords.h"

namespace {

constexpr int32_t kBatch = 4096;  // records per read

using kvview::asFloat;

}  // namespace

extern "C" {

// Two nested batch walks, over the entries of w and over the records of each entry's set, each
// running until its cursor is back at 0. The result is 0 even when no record counts; a solid
// window then keeps the starting values, minimum above maximum.
int32_t al3get(int32_t w, float* box)
{
    const bool solid = kv::view::exists(w) && kv::view::table().viewOptions[w - 1][kv::view::kOptDisplay] == 3;
    const float big = std::numeric_limits<float>::max();
    for (int k = 0; k < 3; ++k) {
        box[k] = big;
        box[3 + k] = -big;
    }
    std::vector<int32_t> entries, recs;
    try {
        entries.resize(5 * kBatch);
        recs.resize(11 * kBatch);
    } catch (const std::bad_alloc&) {
        return kv::fail(1);
    }
    const kv::view::ElementHooks& sv = kv::view::elementHooks();
    int32_t cursor = 0;
    do {
        int32_t count = 0;
        alesst(5, 0, w, entries.data(), kBatch, &count, &cursor);
        for (int32_t e = 0; e < count; ++e) {
            const int32_t* entry = &entries[5 * static_cast<size_t>(e)];
            const int32_t key = entry[0];
            // Left out are three of the pseudo keys, entries without flag 0x2 and entries that
            // have no set to read.
            if (key == -1 || key == -2 || key == -6 || !(entry[2] & 0x2) || entry[4] == 0) continue;
            int32_t at = 0;
            do {
                int32_t n = 0;
                aoIdxReadBatch(entry[4], recs.data(), kBatch, &n, &at);
                for (int32_t r = 0; r < n; ++r) {
                    const int32_t* rec = &recs[11 * static_cast<size_t>(r)];
                    if (rec[7] & 0x2000) continue;
                    float b[6];
                    for (int k = 0; k < 6; ++k) b[k] = asFloat(rec[1 + k]);
                    // For these records the hook's box replaces the stored one; if the hook fails,
                    // the stored box counts. Temporaries have negative ids and so keep their own
                    // box.
                    if ((rec[7] & 0x40) && rec[0] > 0) {
                        double d[6];
                        if (sv.elemBoxWin(w, key, rec[0], d) == 0)
                            for (int k = 0; k < 6; ++k) b[k] = static_cast<float>(d[k]);
                    }
                    if (b[0] > b[3]) continue;  // a record without a box
                    for (int k = 0; k < 3; ++k) {
                        box[k] = std::min(box[k], b[k]);
                        box[3 + k] = std::max(box[3 + k], b[3 + k]);
                    }
                }
            } while (at != 0);
        }
    } while (cursor != 0);
    if (!solid) {
        // 2D: min x, y, max x, y, then 0, 0.
        const float x0 = box[0], y0 = box[1], x1 = box[3], y1 = box[4];
        box[0] = x0;
        box[1] = y0;
        box[2] = x1;
        box[3] = y1;
        box[4] = box[5] = 0;
    }
    return 0;
}

// nWords counts words, not records: 25 words are two records of 11, and the last three are
// ignored.
void aoDrawKeyList(int32_t w, const int32_t* recs, int32_t nWords)
{
    if (!kv::view::exists(w) || !recs || nWords < 11) return;
    const int32_t n = nWords / 11;
    // Nothing is drawn in a minimised window. The view boxes are noted as damage instead, seven
    // words each: the record's key and six floats as bit patterns. A record whose view box cannot
    // be had is skipped.
    if (kv::view::table().minimised[w - 1]) {
        std::vector<int32_t> damage;
        for (int32_t i = 0; i < n; ++i) {
            float view[6];
            if (kv::view::elementHooks().elemViewBox(w, recs + 11 * i, view) != 0) continue;
            damage.push_back(recs[11 * i]);
            for (float f : view) {
                int32_t bits;
                std::memcpy(&bits, &f, 4);
                damage.push_back(bits);
            }
        }
        if (!damage.empty()) awAddDamageBoxes(w, 0, damage.data(), static_cast<int32_t>(damage.size()));
        return;
    }
    int32_t owner = w;
    // The lists must be called in the GL context that owns them: the window's own, or that of the
    // master for key -2 if there is one.
    if (!aoOwnLists(w)) {
        const int32_t master = aoMasterFor(w, -2);
        if (kv::view::exists(master)) owner = master;
    }
    awSelectGL(w, owner);
    aoEdgeFaceSetAll(w, 1);
    for (int32_t i = 0; i < n; ++i) ajwCallLists(&recs[11 * i], 1);
    float box[4];
    // 11 * n rather than nWords, so that an incomplete last record is not read.
    if (aoEntriesBox(w, recs, 11 * n, box) == 0) awSwapBox(w, box);
    aoEdgeFaceReset(w);
}

void aoIdxSizeOf(int32_t w, int32_t* out) { *out = aoIdxWinSize(w); }

}  // extern "C"
