// The display target list: for one element, the windows its lists are drawn
// in, whose GL context compiles them, which display set takes the records,
// and with which flags, depth and base set.
#pragma once
#include <cstdint>

#include "hlwaz/export.h"
#include "view/keyset.h"

struct DispTarget {
    int32_t window;
    // The window whose context compiles the lists; negative: another target
    // builds the shared set and this one only draws it.
    int32_t owner;
    KeySetNo set;
    int32_t flags;
    float depth;
    KeySetNo baseSet;
    int32_t reserved;
};

// Slots 1..last are the targets (slot 0 unused); 208 hold 104 targets with
// the master extras, slot 200 is the single-window slot of the temporaries.
struct DispTargetList {
    static constexpr int32_t kSlots = 208;
    static constexpr int32_t kAttrWords = 230;
    int32_t first;
    int32_t last;
    int32_t key;
    int32_t database;
    int32_t attrList;
    int32_t attrCount;  // in 8-byte words, as the attribute records count them
    int32_t attrs[kAttrWords];
    DispTarget t[kSlots + 1];
    // attrCount in the 32-bit units ajwSetMaterial takes, within attrs.
    int32_t attrUnits() const { return attrCount < 0 ? 0 : attrCount > kAttrWords / 2 ? kAttrWords : 2 * attrCount; }
};

extern "C" {

// The process-wide list the preparations fill.
KV_EXPORT DispTargetList* aoDispTargets(void);
// 0; 10 no window shows key.
KV_EXPORT int32_t aoDispPrepare(int32_t key);
// records: count x 5 words as aoIdxLookup gives them, one per window.
// 0; 1 more than 100 windows; 10 no target.
KV_EXPORT int32_t aoDrawList(const int32_t* records, const int32_t* windows, int32_t count);
// As aoDrawList with flags 3, the given depth and set per window.
KV_EXPORT int32_t aoDrawListKeyed(const int32_t* keyHolder, const int32_t* windows,
                                  const float* depths, const KeySetNo* sets, int32_t count);
// Every window whose index holds elem without flag 0x10; 0, or 1 when more
// than max windows qualify (count stays at max).
KV_EXPORT int32_t aoWinsShowing(int32_t elem, int32_t* windows, int32_t* records, int32_t max,
                                int32_t* count);
KV_EXPORT void aoIsIdxEntry(KeySetNo ks, int32_t key, int32_t* found);
// entries: 11 words each, nWords in all; box: xmin, ymin, xmax, ymax in view
// coordinates widened by 4 pixels. 0; 1 none projectable.
KV_EXPORT int32_t aoEntriesBox(int32_t w, const int32_t* entries, int32_t nWords, float* box);
// As aoEntriesBox over view boxes already found: n of them, xmin, ymin,
// xmax, ymax each.
KV_EXPORT int32_t aoViewBoxesBox(int32_t w, const float* boxes, int32_t n, float* box);
}
