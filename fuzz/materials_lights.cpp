// Fuzz entry point: a drawing's light sources loaded from its light group
// when the drawing opens, and the table read again from the figures (a
// drawing file is outside data). The input is split into up to eight light
// figures (byte 0 % 8 + 1 of them) stored as composites of arbitrary words
// in the light group's chain beside the ambient and default lights; the
// set-up, the refresh and the lights handed to the (absent) views must
// refuse what they cannot read. The figures are taken out again after each
// run so that every input starts from the same drawing.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "db/kindtables.h"
#include "hlwa4/namedset.h"
#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "hlwad/stacks.h"
#include "materials/lights.h"
#include "scratch_drawing.h"

namespace {

bool setUp()
{
    m_adinit();
    if (a7ReadTypeTables(KV_KIND_TABLES, -1) != 0) return false;
    if (!fuzzsupport::openScratchDrawing("kvfuzz-lights-XXXXXX")) return false;
    cjSetupLights();
    return kv::materials::lightTable().group > 0;
}

// A composite figure holding the words as they stand; 0 when refused.
int32_t storeWords(const uint8_t* bytes, size_t words)
{
    std::vector<int32_t> data(4 + 2 * words, 0);
    if (words > 0) std::memcpy(data.data() + 4, bytes, words * 8);
    int32_t id = 0;
    if (m_a4cd(&id) != 0) return 0;
    m_a4pci1(id, 1);
    m_a4pci2(id, 48);
    m_a4pdn(id, 1, static_cast<int32_t>(data.size()), data.data());
    return id;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 9 || size > 40000) return 0;
    static const bool ready = setUp();
    if (!ready) return 0;
    const int32_t group = kv::materials::lightTable().group;
    int32_t set = 0;
    if (m_a5iqsi("@@光源", -1, &set) != 0 || set == 0) return 0;
    const size_t n = 1 + data[0] % 8, words = (size - 1) / 8, each = words / n;
    std::vector<int32_t> members, figures;
    for (size_t i = 0; i < n; ++i) {
        const int32_t figure = storeWords(data + 1 + 8 * each * i, each);
        int32_t member = 0;
        if (figure == 0 || m_a4ci(set, &member) != 0 || member == 0) break;
        m_a4lh(group, 4, member, 1);
        m_a4l(member, 5, figure, 0);
        members.push_back(member);
        figures.push_back(figure);
    }
    kv::materials::resetLightTable();
    cjSetupLights();
    cjReloadTable();
    const LightTable& t = kv::materials::lightTable();
    for (int32_t i = -1; i < t.count; ++i) cjApplyLight(i);
    for (size_t i = 0; i < members.size(); ++i) {
        m_a4d(members[i], 5, figures[i], 0);
        m_a4dh(group, 4, members[i], 1);
        m_a4finf(members[i]);
        m_a4finf(figures[i]);
    }
    return 0;
}
