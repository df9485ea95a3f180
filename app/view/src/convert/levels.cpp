// The member level stack's state shared by the conversion routines.
#include "levels_internal.h"

#include <cstring>

#include "view/members.h"

namespace kvview {

MemberLevelStack& memberStack()
{
    static MemberLevelStack s;
    return s;
}

}  // namespace kvview

KV_BEGIN_C

int32_t aoMemberDepth(void) { return kvview::memberStack().depth; }
void aoGetMemberPlaceFrame(double* frame) { std::memcpy(frame, kvview::memberStack().placeFrame.data(), 96); }
void aoSetMemberPlaceFrame(const double* frame) { std::memcpy(kvview::memberStack().placeFrame.data(), frame, 96); }
int32_t aoGetPlaceTransformMode(void) { return kvview::memberStack().placeTransformMode; }
void aoSetPlaceTransformMode(int32_t mode) { kvview::memberStack().placeTransformMode = mode; }

KV_END_C
