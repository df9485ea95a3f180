// The shared records of the transform mode and the view of its class table
// that the point input picks through.
#include "transform/state.h"

#include <algorithm>
#include <cstdlib>

#include "graphics/services.h"
#include "hlwaz/libreset.h"
#include "transform/classwalk.h"
#include "transform/highlight.h"
#include "words.h"

extern "C" {

// Holds the edit state and the selection of the transform mode and lends them out as one view for
// point picking. bqStructureTableView refills the same static view on each call and points it into
// the live class table, so a pointer kept from an earlier call shows the later contents.
// bqEditStateReset empties the state, and the library reset runs it before the mode's own records
// are cleared.
BqEditState bqEditState{nullptr, 0, kBqStreamCapacity, nullptr, 0, nullptr, 0, 0, 0, 0, 0};
int32_t selectedEntries[kClassTableEntries];
int32_t selectedCount = 0;

}  // extern "C"

namespace {

StructureTable gView;
int32_t gSelectedMirror[kClassTableEntries];

void resetTransform()
{
    bqEditStateReset();
    kv::transform::resetModeRecords();
}

}  // namespace

KV_LIBRARY_RESET(kvtransform, 12, resetTransform)

extern "C" {

const StructureTable* bqStructureTableView(void)
{
    const BqClassTable& t = bqClassTable;
    // A count outside 1 to kClassTableEntries is given out as an empty table, which also forces
    // mode to 0 below.
    const int32_t entries = t.count > 0 && t.count <= kClassTableEntries ? t.count : 0;
    const int32_t selected = std::min(std::abs(selectedCount), static_cast<int32_t>(kClassTableEntries));
    // The mirror is 1-based: a selected entry 0 is given out as 1.
    for (int32_t i = 0; i < selected; ++i) gSelectedMirror[i] = selectedEntries[i] + 1;
    gView.mode = bqEditState.editedRecord != 0 && entries > 0 ? bqEditState.inputState : 0;
    gView.filled = entries > 0 ? 1 : 0;
    gView.count = entries;
    gView.ids = t.pickIds;
    gView.offsets = t.words;
    gView.levels = t.levels;
    gView.codes = t.kinds;
    gView.selectedCount = selected;
    gView.selected = gSelectedMirror;
    gView.stream = bqEditState.stream;
    gView.streamLength = bqEditState.streamLength;
    return &gView;
}

void bqEditStateReset(void)
{
    bqEditState = BqEditState{nullptr, 0, kBqStreamCapacity, nullptr, 0, nullptr, 0, 0, 0, 0, 0};
    selectedCount = 0;
    bqClassTable.count = 0;
    gView = StructureTable{};
    frameOverlayId = selectOverlayId = materialViewId = 0;
    bqNoFaceCheck = 0;
    bqSetDisplay(nullptr);
    kv::transform::resetSelectionRecords();
}

}  // extern "C"
