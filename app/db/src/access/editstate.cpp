// State shared with the edit commands: the selection list and its update,
// the attribute cache and the creation command's switch.
#include "db/editstate.h"

#include <algorithm>

#include "db/services.h"
#include "hlwaz/status.h"

extern "C" {

namespace {
int32_t gSelectionStart[kSelectionRoom];
}

SelectionListState SelectionList{kSelectionRoom, 0, gSelectionStart};
FigureAttrCacheState FigureAttrCache{kFigureAttrCacheRoom, 0, {}};
int32_t CreateKeepBase = 0;
int32_t CreateBaseCount = 0;

void b0SelectionList(int32_t** ids, int32_t** count)
{
    *ids = SelectionList.ids;
    *count = &SelectionList.count;
}

int32_t b0ech2(const int32_t* ids, int32_t n, int32_t mode)
{
    kv::db::serviceOverlayGraphics(1);
    SelectionListState& s = SelectionList;
    const int32_t capacity = s.ids ? std::max(s.capacity, 0) : 0;
    s.count = std::clamp(s.count, 0, capacity);
    if (mode == 0) {
        if (kv::db::serviceClearTemporarySelection() == 0) kv::db::serviceHighlight(s.ids, s.count, 0);
        s.count = 0;
    }
    int32_t status = 0;
    for (int32_t i = 0; i < n; ++i) {
        const int32_t id = ids[i];
        int32_t* end = s.ids + s.count;
        int32_t* at = std::find(s.ids, end, id);
        if (at != end) {
            if (mode == 0 || mode == 2) continue;
            // Toggle: the selected id leaves, the order of the rest kept.
            std::copy(at + 1, end, at);
            --s.count;
            kv::db::serviceHighlight(&id, 1, 0);
            continue;
        }
        if (s.count >= capacity) {
            status = azerr = 1;
            break;
        }
        s.ids[s.count++] = id;
        kv::db::serviceHighlight(&id, 1, 1);
    }
    kv::db::serviceOverlayGraphics(0);
    return status;
}

}  // extern "C"
