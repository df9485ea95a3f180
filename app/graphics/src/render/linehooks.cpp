// The engine's, the annotation geometry's and the hatch generators' routines
// behind the renderer's line seam, the real ones by default.
#include "graphics/linehooks.h"

#include "graphics/annotation.h"
#include "graphics/boxes.h"
#include "graphics/curves.h"
#include "graphics/hatching.h"
#include "graphics/outlines.h"
#include "graphics/text.h"
#include "hlwaz/latebound.h"

namespace kv::graphics {
namespace {

// The stride comes in by value, but agstol0 takes it by address, so a local copy is passed and the
// caller's stride stays as it was.
int32_t flattenFixedWidth(const double* s, int32_t n, int32_t stride, double* out, int32_t capacity, int32_t* written)
{
    int32_t width = stride;
    return agstol0(s, n, &width, out, capacity, written);
}
int32_t textBackground(const void* element, void* out, int32_t room, int32_t* written)
{
    return agmojnH(static_cast<const double*>(element), static_cast<double*>(out), room, written);
}
int32_t userHatching(const void* record, void* buffer, int32_t capacity, int32_t* words, int32_t* cell)
{
    // Stands in for the resume cell when the caller passes null: the walk starts at cell 0 and the
    // place it stopped at is dropped, so only a caller with its own cell, such as ajdhatTwin, can
    // fetch further batches.
    int32_t none = 0;
    return agdhatu(static_cast<const double*>(record), static_cast<double*>(buffer), capacity, words,
                   cell ? cell : &none);
}

// Filled by position, so the order here must follow the member order of LineDrawHooks.
const LineDrawHooks kRealLines = {agMarkerExtent,  agPolyCutLength,   agArrowShape,   agSetCurveTol, agBezMidSpeed,
                                  agBoxAddPoints3, flattenFixedWidth, textBackground, userHatching};
LineDrawHooks gLines = kRealLines;

}  // namespace

// Returns a reference to the live table, not a copy, so a caller that keeps it sees later changes
// to gLines.
const LineDrawHooks& lineDrawHooks() { return gLines; }

void setLineDrawHooks(const LineDrawHooks* hooks) { kv::lateInstall(gLines, hooks, kRealLines); }

}  // namespace kv::graphics
