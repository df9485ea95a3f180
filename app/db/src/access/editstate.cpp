// State shared with the edit commands: the selection list and its update,
// the attribute cache and the creation command's switch.
#include "db/editstate.h"

extern "C" {

SelectionListState SelectionList{};
FigureAttrCacheState FigureAttrCache{kFigureAttrCacheRoom, 0, {}};
int32_t CreateKeepBase = 0;
int32_t CreateBaseCount = 0;

void b0SelectionList(int32_t** ids, int32_t** count)
{
    *ids = SelectionList.ids;
    *count = &SelectionList.count;
}

}  // extern "C"
