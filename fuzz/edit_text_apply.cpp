// Fuzz entry point: one text or marker panel setting carried into an
// arbitrary stream taken as a boxed text (c7MojSetApply) or a dimension
// (c7DimSetApply). Eight control bytes pick the routine (byte 0), the
// panel event (code, pane, field, row, window: bytes 1-5), the settings'
// switches (byte 6: Unicode, vector font, inward markers, extension lines,
// kept ratio) and the panel's font name length (byte 7); the rest is the
// stream. The stream may grow or shrink but never past its room, and the
// length reported stays inside it.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "edit/textapply.h"
#include "figset/services.h"
#include "figset/settings.h"
#include "graphics/api.h"
#include "hlwad/stacks.h"
#include "hlwaz/lateentry.h"

namespace {

bool setUp()
{
    m_adinit();
    kv::setLateEntry(&GraphicsApi::agmojnR, [](const double*, double* corners) {
        const double c[12] = {0, 0, 0, 500, 0, 0, 500, 200, 0, 0, 200, 0};
        std::memcpy(corners, c, sizeof c);
        return int32_t{0};
    });
    return true;
}

void settings(uint8_t switches, uint8_t fontLength)
{
    static const char kFont[65] = "MS Gothic UI - a font name long enough to fill the panel's field";
    const int32_t n = fontLength % 65;
    TextSettingsRecord& t = TextSettings;
    t.flags = (switches & 2 ? 2 : 1) | (switches & 1 ? 8 : 0);
    t.fontNameLength = n;
    std::memcpy(t.fontName, kFont, 64);
    t.charHeight = 350;
    t.boxAngle = 45;
    t.frontToggle = switches & 32 ? 1 : 0;
    t.autoBox = switches & 64 ? 1 : 0;
    DimSettingsRecord& d = DimSettings;
    d.flags = t.flags;
    d.fontNameLength = n;
    std::memcpy(d.fontName, kFont, 64);
    d.inward = switches & 4 ? 1 : 0;
    d.inwardLength = 2.5f;
    d.extLines = switches & 8 ? 3 : 0;
    d.extGap = 75;
    d.markerKind = 3;
    std::memcpy(d.diameterSuffix, "mm", 2);
    d.diameterSuffixLength = 2;
    std::memcpy(d.linearPrefix, "L=", 2);
    d.linearPrefixLength = 2;
    TextPanelRatio = switches & 16 ? 1.5 : 0.0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 16 || size > 200000) return 0;
    static const bool ready = setUp();
    if (!ready) return 0;
    static constexpr int32_t kCodes[6] = {1, 309, 301, 30, 999, 3};
    static constexpr int32_t kWindows[3] = {283, 170, 171};
    MarkerPanelEvent = MarkerPanelEventRecord{data[4] % 20, data[2] % 10, data[3] % 40, kCodes[data[1] % 6],
                                              kWindows[data[5] % 3]};
    settings(data[6], data[7]);
    const auto words = static_cast<int32_t>((size - 8) / 8);
    const int32_t room = words + 40;
    std::vector<double> s(static_cast<size_t>(room), 0.0);
    std::memcpy(s.data(), data + 8, static_cast<size_t>(words) * 8);
    int32_t length = words;
    const int32_t r = (data[0] & 1) ? c7DimSetApply(s.data(), room, &length) : c7MojSetApply(s.data(), room, &length);
    if (length < 0 || length > room || (r != 0 && length != 0)) std::abort();
    return 0;
}
