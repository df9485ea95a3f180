// The figure option element: its byte layout both ways, the defaults of
// older layouts, the effect test and the stores into the drawing.
//
// Invariants
//  - A decode never reads past the words it is given: fields an element's
//    version or length does not hold take their defaults.
//  - A store changes the link entry only once the element is written.
#include "schedule/options.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "db/figureread.h"
#include "db/figurewrite.h"
#include "db/keyededit.h"
#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "hlwaz/status.h"
#include "schedule/records.h"

namespace {

// Elements are arrays of 8-byte doubles, but the offsets in this file count bytes. The size must
// be at least 176, because putFields writes up to byte 175.
constexpr int32_t kBytes = kCkOptionWords * 8;
constexpr float kTwoPi = 6.2831855f;

// A byte image of one element. Copying with memcpy lets ints and floats share a double's space
// without alignment or aliasing trouble. The array starts zeroed, so any byte that is not put is
// written as 0. Callers keep their offsets within kBytes.
struct Bytes {
    std::array<unsigned char, kBytes> b{};
    int32_t i(int32_t at) const
    {
        int32_t v;
        std::memcpy(&v, &b[size_t(at)], 4);
        return v;
    }
    float f(int32_t at) const
    {
        float v;
        std::memcpy(&v, &b[size_t(at)], 4);
        return v;
    }
    double d(int32_t at) const
    {
        double v;
        std::memcpy(&v, &b[size_t(at)], 8);
        return v;
    }
    // The argument's type decides how many bytes are written: 4 for an int or float, 8 for a
    // double. Hence 1.0 and 1.0f are not interchangeable in the calls below.
    void put(int32_t at, int32_t v) { std::memcpy(&b[size_t(at)], &v, 4); }
    void put(int32_t at, float v) { std::memcpy(&b[size_t(at)], &v, 4); }
    void put(int32_t at, double v) { std::memcpy(&b[size_t(at)], &v, 8); }
};

// The first byte whose fields take defaults for a layout version.
int32_t defaultsFrom(int32_t version)
{
    // Each limit is the end of the last field that layout holds. Version 11 gives 116, so the laps
    // at 112 are still read and the scales from 116 on take their defaults.
    if (version <= 0) return 0;
    if (version <= 4) return 64;
    if (version <= 6) return 76;
    // Version 8 is tested alone: ckDecodeOption refuses 7 before asking here, and 9 and 10 go on
    // to the next test.
    if (version == 8) return 96;
    if (version <= 10) return 104;
    if (version <= 15) return 116;
    if (version <= 17) return 160;
    return kBytes;
}

// The element holds radians and the parameters hold degrees: 90 is stored as about 1.5708.
float toRadians(float degrees) { return degrees * kTwoPi / 360.0f; }
float toDegrees(float radians) { return radians * 360.0f / kTwoPi; }

// The fields of params into the element from byte 32 on (vector to bounce).
void putFields(const ckOptionParams& p, Bytes& e)
{
    for (int k = 0; k < 3; ++k) e.put(32 + 8 * k, p.vector[k]);
    // Byte 48 is the third vector component, just written by the loop, so this line has to follow
    // it. In mode 3 that component becomes 1.0 whatever the vector says.
    if (p.mode == 3) e.put(48, 1.0);
    e.put(56, p.speed[0]);
    e.put(60, p.speed[1]);
    for (int k = 0; k < 3; ++k) e.put(64 + 4 * k, toRadians(p.baseAngle[k]));
    for (int k = 0; k < 3; ++k) e.put(76 + 4 * k, toRadians(p.turn[k]));
    e.put(88, p.turnSpeed[0]);
    e.put(92, p.turnSpeed[1]);
    // Percent in the parameters, a fraction in the element: 50 is stored as 0.5.
    e.put(96, p.transparency[0] / 100.0f);
    e.put(100, p.transparency[1] / 100.0f);
    e.put(104, p.flash[0]);
    e.put(108, p.flash[1]);
    e.put(112, p.laps);
    for (int k = 0; k < 3; ++k) e.put(116 + 4 * k, p.scaleStart[k]);
    for (int k = 0; k < 3; ++k) e.put(128 + 4 * k, p.scaleEnd[k]);
    e.put(140, p.scaleCycles);
    e.put(144, p.swayAmplitude[0]);
    e.put(148, p.swayAmplitude[1]);
    e.put(152, p.swayFrequency[0]);
    e.put(156, p.swayFrequency[1]);
    e.put(160, p.bounceHeight);
    e.put(164, p.bounces);
    e.put(168, p.bounceDecay);
    // Fills the second half of the double that starts at byte 168.
    e.put(172, int32_t{0});
}

// Returns the words read, or an empty vector when the read failed or gave nothing. The status is
// passed back so that ckGetOption can put it in its error number.
std::vector<double> readFigure(int32_t figure, int32_t* status)
{
    std::vector<double> out(kCkOptionWords + 8);
    int32_t n = 0, cursor = 0;
    *status = a7ReadFigure(figure, out.data(), static_cast<int32_t>(out.size()), &n, &cursor);
    // A longer stream than an option element needs is read as far as it holds one.
    if (*status == 1) *status = 0, n = static_cast<int32_t>(out.size());
    if (*status != 0 || n < 1) return {};
    out.resize(size_t(n));
    return out;
}

}  // namespace

KV_BEGIN_C

int32_t ckOptionMode(const ckOptionParams* p)
{
    // Each line asks whether one effect is idle: the path needs a guide and a speed, the turn a
    // speed and an angle, the scaling cycles and a size other than 100, each sway an amplitude and
    // a frequency, the bounce a count. Transparency and flash do not count as movement.
    const bool none =
        (p->guide == 0 || (p->speed[0] == 0 && p->speed[1] == 0)) &&
        ((p->turnSpeed[0] == 0 && p->turnSpeed[1] == 0) || (p->turn[0] == 0 && p->turn[1] == 0 && p->turn[2] == 0)) &&
        (p->scaleCycles == 0 || (std::all_of(p->scaleStart, p->scaleStart + 3, [](int32_t s) { return s == 100; }) &&
                                 std::all_of(p->scaleEnd, p->scaleEnd + 3, [](int32_t s) { return s == 100; }))) &&
        (p->swayAmplitude[0] == 0 || p->swayFrequency[0] == 0) &&
        (p->swayAmplitude[1] == 0 || p->swayFrequency[1] == 0) && p->bounces == 0;
    if (none) return 0;
    // Something moves, so 0 would be wrong: it becomes 1, and any other mode is kept.
    return p->mode == 0 ? 1 : p->mode;
}

int32_t ckDecodeOption(const double* element, int32_t n, ckOptionParams* params, int32_t* version, int32_t* figure)
{
    Bytes e;
    int32_t code = 0, count = 0;
    // The first double holds two ints: the code in bytes 0 to 3 and the word count in bytes 4 to
    // 7.
    if (element && n >= 1) {
        std::memcpy(&code, element, 4);
        std::memcpy(&count, reinterpret_cast<const char*>(element) + 4, 4);
    }
    // Every output is set before the first return, so a caller that ignores the result still finds
    // defaults.
    const ckOptionParams defaults;
    *params = defaults;
    *version = 11;
    if (code != kCkOptionCode) {
        *figure = 0;
        return 0;
    }
    // The stored count leaves out the first word, hence the + 1: a count of 9 with n = 40 gives 10
    // words. The sum is made in 64 bits so the largest count cannot overflow, and a negative count
    // ends as 0.
    const auto words =
        static_cast<int32_t>(std::clamp<int64_t>(std::min<int64_t>(int64_t{count} + 1, n), 0, kCkOptionWords));
    std::memcpy(e.b.data(), element, size_t(words) * 8);
    // The version lies in the fourth word; a shorter element counts as version 0 and takes every
    // default.
    const int32_t v = words >= 4 ? e.i(28) : 0;
    *figure = words >= 2 ? e.i(8) : 0;
    // Refused only after the wrapped figure is set, which ckOptionFigure makes use of.
    if (v == 7) return kv::fail(1);
    *version = v;
    // Fields past the element's words take defaults as an older layout's do.
    const int32_t from = std::min(defaultsFrom(v), words * 8);
    ckOptionParams& p = *params;
    // A field is read only if all of it lies before the limit; values read as a group are taken
    // together or not at all.
    const auto have = [&](int32_t byte, int32_t size) { return byte + size <= from; };
    if (have(12, 4)) p.guide = e.i(12);
    if (have(16, 8)) p.fraction[0] = e.f(16), p.fraction[1] = e.f(20);
    if (have(24, 4)) p.mode = e.i(24);
    for (int k = 0; k < 3; ++k)
        if (have(32 + 8 * k, 8)) p.vector[k] = e.d(32 + 8 * k);
    if (have(56, 8)) p.speed[0] = e.f(56), p.speed[1] = e.f(60);
    for (int k = 0; k < 3; ++k)
        if (have(64 + 4 * k, 4)) p.baseAngle[k] = toDegrees(e.f(64 + 4 * k));
    for (int k = 0; k < 3; ++k)
        if (have(76 + 4 * k, 4)) p.turn[k] = toDegrees(e.f(76 + 4 * k));
    if (have(88, 8)) p.turnSpeed[0] = e.f(88), p.turnSpeed[1] = e.f(92);
    if (have(96, 8)) p.transparency[0] = e.f(96) * 100.0f, p.transparency[1] = e.f(100) * 100.0f;
    if (have(104, 8)) p.flash[0] = e.i(104), p.flash[1] = e.i(108);
    if (have(112, 4)) p.laps = e.f(112);
    for (int k = 0; k < 3; ++k)
        if (have(116 + 4 * k, 4)) p.scaleStart[k] = e.i(116 + 4 * k);
    for (int k = 0; k < 3; ++k)
        if (have(128 + 4 * k, 4)) p.scaleEnd[k] = e.i(128 + 4 * k);
    if (have(140, 4)) p.scaleCycles = e.i(140);
    if (have(144, 16)) {
        p.swayAmplitude[0] = e.i(144), p.swayAmplitude[1] = e.i(148);
        p.swayFrequency[0] = e.i(152), p.swayFrequency[1] = e.i(156);
    }
    if (have(160, 12)) p.bounceHeight = e.i(160), p.bounces = e.i(164), p.bounceDecay = e.i(168);
    // Has to come last, since it weighs the fields decoded above. A stored mode whose effects are
    // all idle becomes 0.
    p.mode = ckOptionMode(&p);
    return 0;
}

void ckEncodeOption(const ckOptionParams* params, int32_t figure, double* element)
{
    // The caller's buffer must hold kCkOptionWords doubles; all of them are written.
    Bytes e;
    e.put(0, int32_t{kCkOptionCode});
    // The count leaves out the first word, as ckDecodeOption expects.
    e.put(4, int32_t{kCkOptionWords - 1});
    e.put(8, figure);
    e.put(12, params->guide);
    e.put(16, params->fraction[0]);
    e.put(20, params->fraction[1]);
    e.put(24, ckOptionMode(params));
    e.put(28, int32_t{kCkOptionVersion});
    putFields(*params, e);
    std::memcpy(element, e.b.data(), kBytes);
}

void ckEncodeShortOption(int32_t figure, const float* transparencyPercent, const int32_t* flash, double* element)
{
    Bytes e;
    e.put(0, int32_t{kCkOptionCode});
    e.put(4, int32_t{kCkOptionShortWords - 1});
    e.put(8, figure);
    // Marked as version 11, so a decode stops at byte 116 and gives the scales, sway and bounce
    // their defaults.
    e.put(28, int32_t{11});
    // The speeds lie before byte 116 and are therefore read back, not defaulted; left out they
    // would decode as 0. The guide and the turns stay 0, so these speeds move nothing.
    e.put(56, 1.0f);
    e.put(60, 1.0f);
    e.put(88, 1.0f);
    e.put(92, 1.0f);
    e.put(96, transparencyPercent[0] / 100.0f);
    e.put(100, transparencyPercent[1] / 100.0f);
    e.put(104, flash[0]);
    e.put(108, flash[1]);
    e.put(112, 1.0f);
    std::memcpy(element, e.b.data(), kCkOptionShortWords * 8);
}

int32_t ckIsOptionRecord(int32_t figure)
{
    if (figure <= 0 || m_a4vc(figure) == 0 || m_a4gcc(figure) != 10) return 0;
    // The quick answer; only if it says no is the start of the record itself read.
    if (m_a4gci2(figure) == kCkOptionCode) return 1;
    double first[kCkOptionWords + 8] = {};
    int32_t n = 0, cursor = 0;
    // This is just a question, so a failing read must not change the error the caller sees.
    const int32_t saved = azerr;
    const int32_t r = a7ReadFigure(figure, first, kCkOptionWords + 8, &n, &cursor);
    azerr = saved;
    int32_t code = 0;
    std::memcpy(&code, first, 4);
    // A status of 1 is accepted as in readFigure: the stream was longer than the buffer, but its
    // first word is there.
    return (r == 0 || r == 1) && n >= 1 && code == kCkOptionCode ? 1 : 0;
}

int32_t ckOptionFigure(int32_t record)
{
    if (record <= 0 || ckIsOptionRecord(record) == 0) return 0;
    int32_t status = 0;
    const std::vector<double> e = readFigure(record, &status);
    if (e.empty()) return 0;
    ckOptionParams p;
    int32_t version = 0, wrapped = 0;
    // Only a result above 1 gives up, because the wrapped figure is already set when a decode
    // refuses the version.
    if (ckDecodeOption(e.data(), static_cast<int32_t>(e.size()), &p, &version, &wrapped) > 1) return 0;
    // A wrapped number whose record is gone is reported as 0.
    return wrapped > 0 && m_a4vc(wrapped) != 0 ? wrapped : 0;
}

int32_t ckGetOption(int32_t figure, ckOptionParams* params)
{
    *params = ckOptionParams{};
    // Being no option element is no error: the caller gets 0 and the defaults, and asks
    // ckIsOptionRecord if the difference matters.
    if (ckIsOptionRecord(figure) == 0) return 0;
    int32_t status = 0;
    const std::vector<double> e = readFigure(figure, &status);
    // The read's status goes into the thousands: status 3 gives 3002.
    if (e.empty()) return kv::fail(2 + 1000 * status);
    int32_t version = 0, wrapped = 0;
    return ckDecodeOption(e.data(), static_cast<int32_t>(e.size()), params, &version, &wrapped);
}

int32_t ckPutOption(int32_t figure, const ckOptionParams* params, int32_t* written)
{
    *written = 0;
    const bool inPlace = ckIsOptionRecord(figure) != 0;
    // For a plain figure the new element wraps that figure. For an existing element the number is
    // replaced below by the one it already wraps, so elements do not nest.
    int32_t stored = 0, wrapped = figure;
    if (inPlace) {
        int32_t status = 0;
        const std::vector<double> e = readFigure(figure, &status);
        ckOptionParams old;
        int32_t version = 0;
        // The old guide is needed to see whether the link changes. If the decode refuses, stored
        // stays 0 and the wrapped number is taken directly from byte 8.
        if (!e.empty() && ckDecodeOption(e.data(), static_cast<int32_t>(e.size()), &old, &version, &wrapped) == 0)
            stored = old.guide;
        else if (!e.empty()) std::memcpy(&wrapped, reinterpret_cast<const char*>(e.data()) + 8, 4);
    }
    std::array<double, kCkOptionWords> element{};
    ckEncodeOption(params, wrapped, element.data());
    // A target of 0 asks for a new record, whose number comes back in target.
    int32_t target = inPlace ? figure : 0, position = 0;
    const int32_t r = a7WriteFigure(&target, element.data(), kCkOptionWords, &position);
    if (r != 0 || target <= 0) return kv::fail(inPlace ? 2 + 1000 * r : 1);
    // The guide is also kept as a relation between the owners of the two figures. It is changed
    // only after the element is written, and only if the guide is a different one.
    if (params->guide != stored) {
        const int32_t owner = m_a4gokk(wrapped > 0 ? wrapped : target);
        if (owner > 0) {
            // The old relation goes first: if both guides have the same owner, the reverse order
            // would remove the one just made. Guides whose record is gone are passed over.
            if (stored > 0 && m_a4vc(stored) != 0) {
                const int32_t g = m_a4gokk(stored);
                if (g > 0) m_a4d(owner, kCkRelGuide, g, kCkRelFollowers);
            }
            if (params->guide > 0 && m_a4vc(params->guide) != 0) {
                const int32_t g = m_a4gokk(params->guide);
                if (g > 0) m_a4l(owner, kCkRelGuide, g, kCkRelFollowers);
            }
        }
    }
    *written = target;
    return 0;
}

int32_t ckStoreShortOption(int32_t figure, const float* transparencyPercent, const int32_t* flash, int32_t* written)
{
    *written = 0;
    std::array<double, kCkOptionShortWords> element{};
    ckEncodeShortOption(figure, transparencyPercent, flash, element.data());
    // A new element is made each time and the figure itself is not changed; pointing the task at
    // it is left to the caller.
    int32_t target = 0, position = 0;
    if (a7WriteFigure(&target, element.data(), kCkOptionShortWords, &position) != 0 || target <= 0) return kv::fail(1);
    *written = target;
    return 0;
}

int32_t ckTaskFigure(int32_t task, int32_t element)
{
    // Stays 0 when the task has no entry in the range, which callers take as no figure.
    int32_t shown = 0, entry[5] = {};
    b4RangeFind(element, kCkRelFigure, task, &shown, entry);
    return shown;
}

int32_t ckPointTaskAt(int32_t task, int32_t element, int32_t figure)
{
    int32_t shown = 0, entry[5] = {};
    // Looked up again because the put needs the words of the entry as well as the task.
    b4RangeFind(element, kCkRelFigure, task, &shown, entry);
    // Only an existing entry is changed; none is added for a task that has none.
    if (shown == 0) return kv::fail(1);
    return b4RangePut(element, kCkRelFigure, entry, figure, 0) == 0 ? 0 : kv::fail(1);
}

KV_END_C
