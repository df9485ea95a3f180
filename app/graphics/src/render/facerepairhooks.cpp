// The engine's face repair and the planar loops' outline tracer behind the
// face drawer's seam, the real ones by default.
#include "graphics/facerepairhooks.h"

#include "graphics/faces.h"
#include "hlwaz/latebound.h"
#include "solid/outline.h"

namespace kv::graphics {
namespace {

void weld(void* stream, int32_t words) { agFaceWeldVertices(static_cast<double*>(stream), words); }
int32_t check(void* stream, int32_t capacity, int32_t* words)
{
    return agpchkEntry(static_cast<double*>(stream), capacity, words);
}

const FaceRepairHooks kRealRepair = {weld, check, a8gtl};
FaceRepairHooks gRepair = kRealRepair;

}  // namespace

const FaceRepairHooks& faceRepairHooks() { return gRepair; }

void setFaceRepairHooks(const FaceRepairHooks* hooks) { kv::lateInstall(gRepair, hooks, kRealRepair); }

}  // namespace kv::graphics
