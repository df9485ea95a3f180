// Fuzz entry point: the face records of a result handed to the separation
// into connected parts, and a point tested against the faces of the words.
// The first byte steers the group code (3D or 2D form) and the tolerance;
// the words after it are the stream, the first three of them also the
// point. Output areas have exact sizes, so a read past a count or a write
// past a room is caught by the sanitizers.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "booleans/faceset.h"
#include "db/attrstack.h"
#include "graphics/agoptions.h"
#include "graphics/api.h"
#include "graphics/boxes.h"
#include "graphics/shapes.h"
#include "hlwa6/tolerance.h"
#include "hlwad/stacks.h"
#include "hlwaz/lateentry.h"
#include "solid/kinds.h"
#include "solid/services.h"

namespace {

using Words = std::vector<double>;

void installServices()
{
    SolidServices s{};
    kv::setLateEntry(&GraphicsApi::agBoxElements2, agBoxElements2);
    kv::setLateEntry(&GraphicsApi::agBoxElements3, agBoxElements3);
    a8SetSolidServices(&s);
    agStartSolidGenerators();
}

void run(const Words& s, uint8_t steer)
{
    const int32_t n = static_cast<int32_t>(s.size());
    m_a6z7es(steer & 4 ? 0.1 : 0.001);
    Words out(size_t(n) * 4 + 64);
    int32_t written = 0;
    avsepax(s.data(), n, steer & 1 ? 10038 : 38, out.data(), static_cast<int32_t>(out.size()), &written);
    a7AttrReset();
    std::vector<const double*> faces(size_t(n / 4) + 1);
    int32_t count = 0;
    if (a8FaceTable(s.data(), n, faces.data(), static_cast<int32_t>(faces.size()), &count) == 0 && count > 0 &&
        n >= 3) {
        int32_t cls = 0;
        const double* on = nullptr;
        avPointFaceList(s.data(), faces.data(), count, &cls, &on);
        avmcpt0(s.data(), faces.data(), count, &cls, &on);
    }
    m_a6z7es(0.001);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > (1u << 13)) return 0;
    m_adinit();
    static const bool installed = (installServices(), true);
    (void)installed;
    agResetEngine();
    Words words((size - 1) / 8);
    if (!words.empty()) std::memcpy(words.data(), data + 1, words.size() * 8);
    run(words, data[0]);
    return 0;
}
