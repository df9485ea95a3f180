// The parameter table window (290) showing a given list of keys, as the
// figure edit dialog shows the parameters of a chosen figure.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "figgen/params.h"
#include "forms/cells.h"
#include "forms/opening.h"
#include "hlwaz/status.h"

namespace {

constexpr int32_t kWindow = 290;

void drawRow(int32_t row, int32_t key)
{
    ParamTableRow r{};
    if (apParamRow(key, &r) != 0) return;
    const auto label = static_cast<int32_t>(strnlen(r.label, sizeof r.label));
    // A free key is marked so that the user sees it follows the input.
    char text[32];
    const int n = std::snprintf(text, sizeof text, "%s%.*s", r.state == 2 ? "*" : " ", label, r.label);
    bxCellText(kWindow, 1, 1, row, 1, 0, text, std::clamp(n, 0, 31), 1);
    char value[32];
    const int m = r.kind == 1 ? std::snprintf(value, sizeof value, "%d", r.intValue)
                              : std::snprintf(value, sizeof value, "%.2f", r.value);
    bxCellTextBoxed(kWindow, 1, 1, row, 2, 0, value, std::clamp(m, 0, 31), 1, 3, 4, 0);
}

}  // namespace

extern "C" int32_t apParamPanelShow(const int32_t* keys, int32_t count, int32_t rebuild)
{
    count = std::clamp(count, 0, static_cast<int32_t>(kApParamListMax));
    std::vector<int32_t> old(kApParamListMax);
    const int32_t had = std::min(apParamList(old.data(), kApParamListMax), static_cast<int32_t>(kApParamListMax));
    apParamRemove(old.data(), had);
    if (count > 0 && apParamAdd(keys, count) != 0) {
        apParamAdd(old.data(), had);
        return kv::fail(1);
    }
    if (count == 0) {
        bxCloseWindow(kWindow);
        return 0;
    }
    int32_t state = 0;
    bxWindowOpenState(kWindow, &state);
    if (state <= 0 && bxOpenWindow(kWindow) != 0) return kv::fail(1);
    const bool all = rebuild != 0 || state <= 0 || had != count;
    for (int32_t r = 1; r <= kApParamListMax; ++r) {
        if (r <= count) drawRow(r, keys[r - 1]);
        else if (all) {
            bxCellText(kWindow, 1, 1, r, 1, 0, " ", 1, 1);
            bxCellText(kWindow, 1, 1, r, 2, 0, " ", 1, 1);
        }
    }
    return bxhdsp(kWindow) != 0 ? kv::fail(1) : 0;
}
