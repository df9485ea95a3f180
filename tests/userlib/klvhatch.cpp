// A user library for the end-to-end runs of the hatch panel (sub-window 52)
// until the hatching command opens it: a command that opens the panel and
// hands it the events of the point input as a command's loop does, and a
// stand-in for the materials' hatch sample images, which are not drawn yet.
// Every argument comes by address.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "figset/hatchpanel.h"
#include "figset/hatchset.h"
#include "figset/services.h"
#include "input/api.h"
#include "materials/api.h"

#define EXPORT extern "C" __attribute__((visibility("default")))

namespace {

int32_t intHalf(const double* w, int half)
{
    int32_t v;
    std::memcpy(&v, reinterpret_cast<const char*>(w) + 4 * half, 4);
    return v;
}
float floatHalf(const double* w, int half)
{
    float v;
    std::memcpy(&v, reinterpret_cast<const char*>(w) + 4 * half, 4);
    return v;
}

// Whether the line family of the record at l draws the point (x, y) in mm.
bool drawn(const double* l, double x, double y, double pixel)
{
    const double a = l[0], shift = l[3], spacing = l[4];
    if (!(spacing > 0)) return false;
    const double d[2] = {std::cos(a), std::sin(a)}, n[2] = {-d[1], d[0]};
    const double px = x - l[1], py = y - l[2];
    const double s = px * n[0] + py * n[1];
    const double k = std::round(s / spacing);
    if (std::fabs(s - k * spacing) > pixel / 2) return false;
    if (intHalf(l + 7, 0) != -1) return true;
    // Dashes along the line, each line started shift further on.
    const int32_t count = std::max(intHalf(l + 7, 1), 0);
    double period = 0;
    for (int32_t j = 0; j < count; ++j) period += std::fabs(floatHalf(l + 8 + j / 2, j % 2));
    if (!(period > 0)) return true;
    double t = std::fmod(px * d[0] + py * d[1] - k * shift, period);
    if (t < 0) t += period;
    for (int32_t j = 0; j < count; ++j) {
        const float v = floatHalf(l + 8 + j / 2, j % 2);
        if (t < std::fabs(v)) return v > 0;
        t -= std::fabs(v);
    }
    return false;
}

// The pattern's lines in black on white, 4 pixels a millimetre, as a
// bitmap element (code 110) of a 24-bit DIB.
int32_t sampleImage(const double* pattern, int32_t words, int32_t width, int32_t height, double* out, int32_t capacity,
                    int32_t* info)
{
    if (info) *info = 0;
    const int32_t row = (width * 3 + 3) / 4 * 4;
    const int32_t dibWords = (40 + row * height + 7) / 8;
    if (dibWords + 1 > capacity || words < 1) return 1;
    std::memset(out, 0, static_cast<size_t>(dibWords + 1) * 8);
    const int32_t head[2] = {110, dibWords};
    std::memcpy(out, head, 8);
    unsigned char* b = reinterpret_cast<unsigned char*>(out + 1);
    const int32_t size[3] = {40, width, height};
    std::memcpy(b, size, 12);
    const int16_t planes = 1, bits = 24;
    std::memcpy(b + 12, &planes, 2);
    std::memcpy(b + 14, &bits, 2);
    std::vector<const double*> lines;
    for (int32_t at = 1; at + 7 < words;) {
        const int32_t k = intHalf(pattern + at + 6, 1);
        if (k < 1 || at + 7 + k > words) break;
        lines.push_back(pattern + at);
        at += 7 + k;
    }
    const double pixel = 0.25;
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) {
            bool ink = false;
            for (const double* l : lines) ink = ink || drawn(l, (x + 0.5) * pixel, (y + 0.5) * pixel, pixel);
            std::memset(b + 40 + y * row + x * 3, ink ? 0x00 : 0xFF, 3);
        }
    return 0;
}

// The point input's next event, as the figure settings' dialogs wait: the
// input table is found by name among the registered tables, the input's
// end read as the end code.
int32_t nextEvent(int32_t* window, int32_t* event)
{
    for (const kv::LateTableBase* t : kv::lateTables()) {
        if (t->name() != "InputApi") continue;
        double point[3];
        const int32_t r = static_cast<const kv::LateTable<InputApi>*>(t)->get().aqPoint(window, event, point);
        if (r != 2 && r != 4) return r;
        *window = 0;
        *event = 999;
        return 0;
    }
    *event = 999;
    return 0;
}

}  // namespace

// HATCHPIC: the sample images drawn by the stand-in from now on.
EXPORT int kvhatchPictures()
{
    // The library sees only what the program exports: the materials table
    // is found by name among the registered tables.
    for (const kv::LateTableBase* t : kv::lateTables()) {
        if (t->name() != "MaterialsApi") continue;
        auto* table = const_cast<kv::LateTable<MaterialsApi>*>(static_cast<const kv::LateTable<MaterialsApi>*>(t));
        MaterialsApi m = table->get();
        m.bchtimg = sampleImage;
        table->install(&m);
        return 0;
    }
    return 1;
}

// HATCHPNL events, status, pattern: opens the pattern panel and hands it
// the events of the point input, as a command's loop does, until it has
// handled that many of the panel's events, the panel closes or the input
// ends; then closes it. The status of the opening and the pattern number of
// the settings then (0 an own pattern).
EXPORT int kvhatchPanel(int* events, int* status, int* pattern)
{
    *status = apHatchPanelOpen(nullptr, 0);
    for (int32_t handled = 0; *status == 0 && handled < *events;) {
        int32_t window = 0, event = 0, changed = 0;
        if (nextEvent(&window, &event) != 0 || event == 999) break;
        if (event == -1 || (window != 52 && window != -52)) continue;
        ++handled;
        if (apHatchPanelEvent(&window, &event, &changed) == 1) break;
    }
    apHatchPanelClose();
    int32_t number = 0;
    std::memcpy(&number, HatchSettings.patternBuffer.data(), 4);
    *pattern = number;
    return 0;
}
