// Fuzz entry point: the face routines over streams that came from drawings
// and imports. The first byte chooses the routine (triangulation, the check
// and repair under each option 18, the 2D plan check, polygon validity, averaged normals, plain
// faces, normal refresh and welding, defining curves to Bezier form, surface
// meshing and the curve form conversions); the
// rest is the stream. Output buffers are exactly their capacity, so a write
// past one is caught by the sanitizers.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "graphics/agoptions.h"
#include "graphics/curves.h"
#include "graphics/faces.h"
#include "hlwad/stacks.h"

namespace {

bool setup()
{
    m_adinit();
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool ready = setup();
    if (!ready || size < 9 || size > 40000) return 0;
    const uint8_t which = data[0];
    std::vector<double> in((size - 1) / 8);
    std::memcpy(in.data(), data + 1, in.size() * 8);
    const int32_t words = static_cast<int32_t>(in.size());
    agResetEngine();
    std::vector<double> out(4096);
    int32_t written = 0;
    switch (which % 8) {
    case 0:
        agztd3(in.data(), words, out.data(), static_cast<int32_t>(out.size()), &written);
        break;
    case 1: {
        std::vector<double> stream(in);
        stream.resize(in.size() + 512);
        int32_t length = words;
        agOptions.ints[18] = 1 + (which >> 3) % 2;
        if (which & 0x80) agpchk(stream.data(), static_cast<int32_t>(stream.size()), &length);
        else if (which & 0x40) agpchkDrop(stream.data(), static_cast<int32_t>(stream.size()), &length);
        else agpchkEntry(stream.data(), static_cast<int32_t>(stream.size()), &length);
        break;
    }
    case 2:
        agchek(in.data(), words);
        break;
    case 3:
        agampv(in.data(), words, out.data(), static_cast<int32_t>(out.size()), &written);
        break;
    case 4:
        agPlainFaces(in.data(), words, out.data(), static_cast<int32_t>(out.size()), &written);
        break;
    case 5: {
        std::vector<double> stream(in);
        agFaceNormals(stream.data(), words);
        agFaceWeldVertices(stream.data(), words);
        agFaceDropRepeats(stream.data(), words, stream.data(), &written);
        break;
    }
    case 6:
        if (which & 0x40) ammsrf(nullptr, in.data(), words, out.data(), static_cast<int32_t>(out.size()), &written);
        else amsPrepSurface(in.data(), words, out.data(), static_cast<int32_t>(out.size()), &written);
        break;
    case 7:
        if (which & 0x40) {
            std::vector<double> back(in.size() + 64);
            if (amsToWorkForm(in.data(), words, out.data(), static_cast<int32_t>(out.size()), &written) == 0)
                amsToStoreForm(out.data(), written, back.data(), static_cast<int32_t>(back.size()), &written);
        } else {
            amsCurvesToBezier(in.data(), words, out.data(), static_cast<int32_t>(out.size()), &written);
        }
        break;
    }
    return 0;
}
