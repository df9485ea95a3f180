// Fuzz entry point: a stroke-font database as it comes from disk (the file
// VECFONT names), opened as the text geometry opens it (a fresh work file,
// mode "I", disposition "INTO"), and its glyphs read as the text geometry
// reads them: every single-byte character, the missing-glyph slot and the
// double-byte characters of rows 1 to 8 and the first kanji rows (the seeds
// hold glyphs there, so mutated index entries and records are met), each
// through the store's fetch with too small and with ample buffers, through
// the glyph source with buffers of the callers' sizes and with too small
// ones, and through the overlap test. Nothing here may end the process: a
// damaged font gives a status at the open or a glyph that is refused.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "dbkernel_support.h"
#include "graphics/text.h"
#include "graphics/textfont.h"
#include "hlwa4/cache.h"
#include "hlwa4/database.h"
#include "hlwa4/fileio.h"
#include "hlwad/stacks.h"
#include "hlwaz/status.h"
#include "hlwcn/vecfont.h"

namespace {

const std::string& folder()
{
    static const std::string dir = fuzzsupport::scratchFolder("kvfuzz-font-XXXXXX");
    return dir;
}

std::vector<std::string> characters()
{
    std::vector<std::string> out{std::string()};  // code 0: the missing-glyph box
    for (int b = 1; b <= 0xFF; ++b) out.push_back(std::string(1, char(b)));
    for (int lead : {0x81, 0x82, 0x83, 0x84, 0x88, 0x89, 0x8A, 0x8B, 0x9F, 0xEA})
        for (int trail = 0x40; trail <= 0xFC; ++trail)
            if (trail != 0x7F) out.push_back(std::string{char(lead), char(trail)});
    return out;
}

void readGlyph(const std::string& c)
{
    // The store: a buffer too small for any glyph, then one as large as the
    // glyph claims to be (bounded, as a reader would).
    int32_t count = 0;
    double one = 0;
    azerr = 0;
    if (m_bemget(c.c_str(), &one, 1, &count) == 1 && count > 1 && count <= 4000) {
        std::vector<double> g(static_cast<size_t>(count));
        int32_t again = 0;
        if (m_bemget(c.c_str(), g.data(), count, &again) == 0 && again == count) {
            int32_t overlaps = 0;
            m_beOverlapCheck(g.data(), count, &overlaps);
        }
    }
    // The glyph source: the text generator's buffers, then tight ones.
    struct Room {
        int32_t points, counts;
    };
    for (const Room r : {Room{2500, 100}, Room{5000, 50}, Room{16, 2}, Room{0, 0}}) {
        std::vector<double> points(static_cast<size_t>(r.points));
        std::vector<int32_t> counts(static_cast<size_t>(r.counts));
        int32_t values = 0, contours = 0;
        agGlyphContours(c.c_str(), points.data(), r.points, &values, counts.data(), r.counts, &contours);
        if (values > r.points || contours > r.counts) abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzsupport::quietDebugOutput();
    static const std::vector<std::string> chars = [] {
        m_adinit();
        return characters();
    }();
    if (size > (1u << 20)) return 0;
    const std::string font = folder() + "/kanji12.vfd", work = folder() + "/kanji12.wrk";
    fuzzsupport::writeFile(font, data, size);
    fuzzsupport::writeFile(work, nullptr, 0);

    m_a1SetSlotCount(60);  // a small cache, so that pages come and go
    m_a2sdbver(1);
    azerr = 0;
    if (m_befopn(font.c_str(), work.c_str(), "I", "INTO") == 0) {
        agTextFontState.fontKind = 2;
        agTextFontState.openMode = 2;
        agTextFontState.handle = 1;
        for (const std::string& c : chars) readGlyph(c);
        agTextFontState = TextFontState{};
        m_befcls(0, 0);
    }
    m_befcls(0, 1);
    m_aiterm();
    m_a1term();
    return 0;
}
