// The parameter table window (290) showing a given list of keys, as the
// figure edit dialog and the transform editors show the parameters of the
// elements they work on. The table's own layout (materials) draws it.
#include <algorithm>
#include <cmath>
#include <vector>

#include "figgen/params.h"
#include "figgen/placement.h"
#include "figgen_internal.h"
#include "figset/params.h"
#include "hlwaz/status.h"
#include "materials/api.h"
#include "view/projection.h"
#include "view/table.h"

namespace {

int32_t shownVariant() { return -apParamGrid(); }

int32_t& gridChoice(int32_t variant) { return variant == 1 ? ParamAnchorPoint : apBeamAnchor; }

// The table brought to the list now, as the input loop does before a wait.
int32_t showTable()
{
    const int32_t saved = azerr;
    const int32_t st = kv::materials::api().apParamPanel();
    if (st == 0) azerr = saved;
    return st;
}

}  // namespace

double kv::figgen::paramDrawingScale()
{
    const double scale = awSheetDrawScale(awCurWin);
    return scale > 0 && std::isfinite(scale) ? scale : 1.0;
}

void kv::figgen::paramValuesShow()
{
    ParamPanelRefresh = 2;
    showTable();
}

void kv::figgen::paramPanelFollowList() { showTable(); }

extern "C" int32_t apParamGridPick(int32_t field)
{
    const int32_t variant = shownVariant();
    if (variant == 0 || field < 1 || field > 9) return 0;
    gridChoice(variant) = field;
    return -variant;
}

extern "C" int32_t apParamPanelShow(const int32_t* keys, int32_t count, int32_t rebuild)
{
    count = std::clamp(count, 0, static_cast<int32_t>(kApParamListMax));
    std::vector<int32_t> old(kApParamListMax);
    const int32_t had = std::min(apParamList(old.data(), kApParamListMax), static_cast<int32_t>(kApParamListMax));
    kv::figgen::paramListRemove(old.data(), had);
    if (count > 0 && apParamAdd(keys, count) != 0) {
        apParamAdd(old.data(), had);
        return kv::fail(1);
    }
    // Values that changed under unchanged keys are drawn again.
    if (rebuild != 0) ParamPanelRefresh = 1;
    return showTable() != 0 ? kv::fail(1) : 0;
}
