// Fuzz entry point: a part's view text, as a parts database hands it over,
// run under the fitting program. The first byte picks the view, the rest is
// the text. The step cap is lowered so that a text that loops ends quickly.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "cmdlang/hostloop.h"
#include "cmdlang/programs.h"
#include "fittings/run.h"
#include "hlwa4/recmode.h"
#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "hlwad/stacks.h"
#include "scratch_drawing.h"

namespace {

bool ready()
{
    static const bool ok = [] {
        if (!fuzzsupport::openScratchDrawing("kvfuzz-fitrun-XXXXXX")) return false;
        m_adinit();
        if (actset(KV_FUZZ_PROGRAMS, -1) != 0) return false;
        kv::fittings::setRunStepLimit(200000);
        kv::fittings::setRunReporter([](const char*, int32_t, int32_t) { return 0; });
        return true;
    }();
    return ok;
}

void link(int32_t from, int32_t rel, int32_t to)
{
    int32_t lookup = 0, mode = 0;
    m_a4qmod(&lookup, &mode);
    m_a4smod(0, 2);
    m_a4l(from, rel, to, 0);
    m_a4smod(lookup, mode);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > 8192 || !ready()) return 0;
    const int32_t views[8] = {1, 13, -2, 2, 9, -5, 21, -11};
    const int32_t view = views[data[0] % 8];
    int32_t part = 0, text = 0;
    if (m_a4cd(&part) != 0 || m_a4cd(&text) != 0) return 0;
    m_a4pci1(part, 1);
    m_a4pci2(part, 48);
    if (size > 1 && m_a4pdcn(text, 1, static_cast<int32_t>(size - 1), reinterpret_cast<const char*>(data + 1)) != 0)
        return 0;
    // Bit 3 of the first byte: the text as the program primitive a view
    // shows the part by, its text from data word 5 (a short one has none).
    if ((data[0] & 8) != 0) {
        m_a4pci1(text, 1);
        m_a4pci2(text, 131);
    }
    for (const int32_t rel : {26, 29, 5, 13}) link(part, rel, text);
    std::vector<double> out(256);
    int32_t used = 0, count = 0;
    runPartProgram(part, view, &used, out.data(), static_cast<int32_t>(out.size()), &count);
    if (count < 0 || count > static_cast<int32_t>(out.size())) __builtin_trap();
    return 0;
}
