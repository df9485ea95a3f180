// The partner pick of the view commands.
#include "view/funcpanel.h"

#include "../internal.h"
#include "view/history.h"
#include "view/props.h"
#include "view/reader.h"
#include "view/table.h"

namespace kv::view {
namespace {

constexpr int32_t kSheetFunction = 12;

// A model view that is neither attached, a sheet window nor the master.
bool partnerCandidate(int32_t w)
{
    if (!exists(w) || w == partnerMaster || w == awPartnerPair[0]) return false;
    const WindowTable& t = T();
    return (t.kind[w - 1] == 3 || t.kind[w - 1] == 4) && t.parentWin[w - 1] == 0 &&
           t.func[w - 1] % 1000 != kSheetFunction;
}

}  // namespace
}  // namespace kv::view

using namespace kv::view;

void awPickPartnerWin(int32_t* source, int32_t* event, double* point)
{
    viewBusy = 1;
    awPartnerPair[3] = 1;
    S().guideShow(5201);
    int32_t picked = 0;
    for (;;) {
        awMenuInput(source, event, point);
        const int32_t e = *event;
        if (e == 999) break;
        if (e == 3) {
            *event = -1;
            break;
        }
        if ((e == 1 || e == 7) && *source < 0 && partnerCandidate(-*source)) {
            picked = -*source;
            break;
        }
    }
    if (picked != 0) {
        awPartnerPair[1] = picked;
        const int32_t master = awPartnerPair[0] != 0 ? awPartnerPair[0] : partnerMaster;
        if (master != 0) {
            awShowPartnerRect(master);
            awRefreshWinTitle(master);
        }
        *event = -1;
    }
    S().guideClear();
    viewBusy = 0;
    awPartnerPair[3] = 0;
}
