// Binds the group display: the element display reaches it through its
// hooks, and it reaches the figure store's member references through the
// view services.
#include "disp65bind.h"

#include <cstdint>

#include "db/fields.h"
#include "view/groupdisp.h"
#include "view/partial.h"
#include "view/services.h"

namespace klvstart {

void bindGroupDisplay()
{
    AoDisplayHooks hooks{};
    aoGetDisplayHooks(&hooks);
    KV_BIND(hooks, groupDisplay, aoGroupDisplayHook);
    aoSetDisplayHooks(&hooks);

    ViewServices view = awViewServices();
    KV_BIND(view, memberRefs, [](int32_t member, int32_t* out, int32_t capacity, int32_t* n, int32_t* more) {
        int32_t cursor = 0;
        a7MemberRefs(member, out, capacity, n, &cursor);
        *more = cursor != 0 ? 1 : 0;
    });
    awSetViewServices(&view);
}

}  // namespace klvstart
