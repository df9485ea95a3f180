// Fuzz entry point: shape lists as drawings deliver them (faces, polyfaces,
// sets, attributes, brackets, texts and surface elements) through the
// dispatchers agpln3 and agpln2, and path words through the sweep core.
// The first byte chooses the dispatcher and the engine's modes, the second
// the output capacity; the rest is the list. The generators that start
// routines outside the solid generators bind (ruled outlines, the sweep and
// text surfaces) are fakes that write one point; stored meshes (53, 54, 64) and sections go
// through their own generators, bit 0x80 asking for 64 records with normals. A list that is one whole sweep,
// revolution, sphere, move-rotate, vertex-list, ruled, width-solid, height-face or
// vertex-polyface element goes straight to its generator. Output buffers are
// exactly their capacity, so a write past one is caught by the sanitizers.
// Path words also go through the path sweeps, with a two-point profile.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "graphics/agoptions.h"
#include "graphics/generators.h"
#include "graphics/pathsweep.h"
#include "graphics/shapes.h"
#include "graphics/solids.h"
#include "graphics/sweepcore.h"
#include "hlwad/stacks.h"

namespace {

int32_t onePoint(const double*, double* out, int32_t room, int32_t* written)
{
    if (room < 4) return 1;
    const int32_t h[2] = {2, 3};
    std::memcpy(out, h, 8);
    out[1] = 1, out[2] = 2, out[3] = 3;
    *written = 4;
    return 0;
}
// A text: a source-text record of 7 words, then a point.
int32_t sourceText(const double*, double* out, int32_t room, int32_t* written)
{
    if (room < 11) return 1;
    const int32_t h[2] = {154, 6};
    std::memcpy(out, h, 8);
    for (int k = 1; k < 7; ++k) out[k] = k;
    return onePoint(nullptr, out + 7, room - 7, written) ? 1 : (*written += 7, 0);
}

bool setup()
{
    m_adinit();
    agStartSolidGenerators();
    agStartPathSweepGenerators();
    agStartBandGenerators();
    AgGenerators g = agGenerators();
    g.agmojn = sourceText;
    agSetGenerators(&g);
    ShapeGenerators s = agShapeGenerators();
    s.agfRuledOutline = s.agfSweepSurface = s.agfsr = s.agfsmj = s.agfbov = s.agfswim = s.agfsgfsv = onePoint;
    agSetShapeGenerators(&s);
    return true;
}

void paths(const std::vector<double>& in)
{
    const size_t capacity = 3 * in.size() + 64;
    std::vector<double> points(capacity), tangents(capacity);
    std::vector<int32_t> sizes(32), kinds(32);
    int32_t written = 0, pieces = 0;
    if (agPathToPoints(in.data(), static_cast<int32_t>(in.size()), points.data(), tangents.data(),
                       static_cast<int32_t>(capacity), &written, sizes.data(), kinds.data(),
                       static_cast<int32_t>(sizes.size()), &pieces) == 0)
        agrmsrlv(points.data(), tangents.data(), sizes.data(), kinds.data(), &written,
                 static_cast<int32_t>(sizes.size()), &pieces);
    // The path sweeps: the profile placed at the origin, tapered to half.
    double profile[6] = {0, -1, 0, 0, 1, 0}, ptan[6] = {0, 0, 1, 0, 0, 1}, axis[3] = {0, 0, 2};
    std::vector<double> normals(capacity);
    agsmnb(profile, ptan, 6, in.data(), static_cast<int32_t>(in.size()), axis, points.data(), normals.data(),
           static_cast<int32_t>(capacity), &written, sizes.data(), kinds.data(), static_cast<int32_t>(sizes.size()),
           &pieces);
    double again[6] = {0, -1, 0, 0, 1, 0};
    agsmnav(10, 0.5, again, ptan, 6, in.data(), static_cast<int32_t>(in.size()), points.data(), normals.data(),
            static_cast<int32_t>(capacity), &written, sizes.data(), kinds.data(), static_cast<int32_t>(sizes.size()),
            &pieces);
    std::vector<double> cut = in;
    int32_t words = 0;
    agPathCutAt(1.5, cut.data(), static_cast<int32_t>(cut.size()), &words);
}

// The generator of a list that is one whole element of those kinds.
AgGen direct(const std::vector<double>& in)
{
    if (in.empty()) return nullptr;
    int32_t h[2];
    std::memcpy(h, in.data(), 8);
    if (h[1] < 0 || size_t(h[1]) + 1 > in.size()) return nullptr;
    switch (h[0]) {
    case 28:
    case 32: return agsmv;
    case 29:
    case 33: return agsrv;
    case 27:
    case 31:
    case 160: return agslvn;
    case 104: return agshim;
    case 106: return agsgsp;
    case 107: return agswim;
    case 213: return agsgfsv;
    case 30: return agsmr;
    case 40:
    case 41: return agsmv1;
    case 105: return agsbv2;
    case 36:
    case 37:
    case 116:
    case 123:
    case 125:
    case 126:
    case 127: return agsmvj;
    case 34: return agsmrv;
    case 101: return agsmrc;
    case 128: return agsphe;
    case 214:
    case 215:
    case 216:
    case 217: return agsVertexList;
    default: return nullptr;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool ready = setup();
    if (!ready || size < 10 || size > 40000) return 0;
    const uint8_t modes = data[0];
    const int32_t capacity = 16 * data[1];
    std::vector<double> in((size - 2) / 8);
    std::memcpy(in.data(), data + 2, in.size() * 8);
    agResetEngine();
    agOptions.ints[12] = (modes >> 1) % 3;
    agOptions.ints[17] = (modes >> 3) & 1;
    agOptions.ints[26] = (modes >> 4) & 1;
    TextureMapState.on = (modes >> 4) & 1;
    agOptions.ints[18] = (modes >> 5) & 1;
    agOptions.ints[22] = (modes >> 7) & 1;
    agOptions.ints[6] = (modes >> 7) & 1;
    if (modes & 0x40) {
        paths(in);
        return 0;
    }
    std::vector<double> out(static_cast<size_t>(capacity));
    int32_t written = 0;
    if (const AgGen g = (modes & 1) ? nullptr : direct(in)) {
        g(in.data(), out.data(), capacity, &written);
        return 0;
    }
    (modes & 1 ? agpln2 : agpln3)(in.data(), static_cast<int32_t>(in.size()), out.data(), capacity, &written);
    return 0;
}
