// The light options of the light tasks.
//
// Invariants
//  - A field is read only from the words its element's count holds: an
//    element shorter than its version's layout is refused, not read past.
//  - An element is rewritten in place with the three carried doubles it
//    had; a new one carries zeros.
#include "schedule/lightoptions.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "db/coordsys.h"
#include "db/figureread.h"
#include "db/figurewrite.h"
#include "db/readsettings.h"
#include "db/stream.h"
#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "hlwaz/status.h"
#include "schedule/options.h"
#include "schedule/records.h"
#include "state.h"

namespace {

// The read limit in words; a longer element is used as far as its first 1000.
constexpr int32_t kAmbient = kv::db::EC::AmbientLight, kReadWords = 1000;
// The single-precision 2 pi the stored turns were made with.
constexpr double kTwoPi = 6.2831855;

// Copies bytes rather than casting, since the element packs 4-byte values into its 8-byte words.
// It checks no bounds, so the caller must have verified the length.
template <class T>
T at(const unsigned char* b, int offset)
{
    T v{};
    std::memcpy(&v, b + offset, sizeof v);
    return v;
}
template <class T>
void put(unsigned char* b, int offset, T v)
{
    std::memcpy(b + offset, &v, sizeof v);
}

std::vector<double> readFigure(int32_t figure, int32_t* status)
{
    std::vector<double> out(kReadWords);
    int32_t n = 0, cursor = 0;
    *status = a7ReadFigure(figure, out.data(), kReadWords, &n, &cursor);
    // Status 1 is taken as a full buffer and reported to the caller as success.
    if (*status == 1) *status = 0, n = kReadWords;
    if (*status != 0 || n < 1) return {};
    out.resize(size_t(n));
    return out;
}

// The light read in the work frame.
std::vector<double> readInWorkFrame(int32_t figure, int32_t* status)
{
    int32_t frame = 0, saved = 0, attributes = 0;
    a7GetWorkFrame(&frame);
    a7GetReadFrame(&saved, &attributes);
    a7SetReadFrame(frame, 0);
    std::vector<double> e = readFigure(figure, status);
    // Restored whatever the read returned, so later reads keep the caller's frame.
    a7SetReadFrame(saved, attributes);
    return e;
}

// The tasks of the current schedule's light rows ("光源").
std::vector<int32_t> lightTasks()
{
    int32_t length = 0;
    const char* text = ckKindName(4, &length);
    const std::string wanted(text, static_cast<size_t>(length));
    std::vector<int32_t> out;
    const int32_t schedule = ckCurrentSchedule();
    if (schedule <= 0) return out;
    for (const int32_t row : kv::schedule::related(schedule, kCkRelChildren)) {
        // Light rows are recognised by their name alone, which must equal the name of kind 4.
        if (kv::schedule::nameOf(row, 64) != wanted) continue;
        // A row with task data is itself the task; otherwise its children are taken as the tasks.
        if (ckTaskData(row) != 0) out.push_back(row);
        else
            for (const int32_t task : kv::schedule::related(row, kCkRelChildren)) out.push_back(task);
    }
    return out;
}

}  // namespace

KV_BEGIN_C

int32_t ckDecodeLightOption(const double* element, int32_t n, ckLightOptionParams* p, int32_t* version, int32_t* light)
{
    *version = 0, *light = 0;
    if (!element || n < kCkLightOptionShortWords) return kv::fail(1);
    const auto* b = reinterpret_cast<const unsigned char*>(element);
    const int32_t count = at<int32_t>(b, 4), mode = at<int32_t>(b, 24), v = at<int32_t>(b, 28);
    // The element's count leaves out its header word, so 16 means 17 words. The smaller of that
    // and what was actually read limits the fields below.
    const int32_t words = std::min(n, count + 1);
    if (at<int32_t>(b, 0) != kCkOptionCode || mode < 4 || mode > 6 || words < kCkLightOptionShortWords ||
        (v > 13 && words < kCkLightOptionWords))
        return kv::fail(1);
    // Decoding goes into a local record, so a refused element leaves *p unchanged, with *version
    // and *light at 0.
    ckLightOptionParams r;
    r.guide = at<int32_t>(b, 12);
    r.fraction[0] = at<float>(b, 16), r.fraction[1] = at<float>(b, 20);
    r.mode = mode;
    for (int i = 0; i < 3; ++i) r.carried[i] = at<double>(b, 32 + 8 * i);
    r.speed[0] = at<float>(b, 56), r.speed[1] = at<float>(b, 60), r.laps = at<float>(b, 64);
    for (int i = 0; i < 3; ++i) r.axis[0][i] = at<double>(b, 72 + 8 * i), r.axis[1][i] = at<double>(b, 96 + 8 * i);
    // Turns are stored in radians and edited in degrees; the encoder uses the same constant, so
    // 180 comes back as 180 within rounding.
    r.turn = static_cast<float>(at<float>(b, 120) * 360 / kTwoPi);
    r.turnSpeed[0] = at<float>(b, 124), r.turnSpeed[1] = at<float>(b, 128);
    // Older layouts end before these fields, which then keep the defaults of ckLightOptionParams.
    if (v > 13) {
        for (int i = 0; i < 3; ++i)
            r.colour[0][i] = at<float>(b, 136 + 4 * i), r.colour[1][i] = at<float>(b, 148 + 4 * i);
        r.intensity[0] = at<float>(b, 160), r.intensity[1] = at<float>(b, 164);
        r.flash[0] = at<int32_t>(b, 168), r.flash[1] = at<int32_t>(b, 172);
    }
    *p = r;
    *version = v;
    *light = at<int32_t>(b, 8);
    return 0;
}

void ckEncodeLightOption(const ckLightOptionParams* p, int32_t light, double* element, int32_t* words)
{
    // The first red component decides the layout: 0 or more gives version 18 with 22 words, a
    // negative one version 13 with 17 words and no colour, intensity or flash.
    const int32_t version = p->colour[0][0] >= 0 ? 18 : 13;
    *words = version + 4;
    // The buffer must have room for 22 words. Clearing it gives the gaps between fields, such as
    // bytes 68 to 71, a defined value.
    std::memset(element, 0, size_t(*words) * 8);
    auto* b = reinterpret_cast<unsigned char*>(element);
    put<int32_t>(b, 0, kCkOptionCode);
    put<int32_t>(b, 4, version + 3);
    put<int32_t>(b, 8, light);
    put<int32_t>(b, 12, p->guide);
    put<float>(b, 16, p->fraction[0]), put<float>(b, 20, p->fraction[1]);
    // A mode of 0 becomes 5, as the decoder refuses anything outside 4 to 6.
    put<int32_t>(b, 24, p->mode == 0 ? 5 : p->mode);
    put<int32_t>(b, 28, version);
    for (int i = 0; i < 3; ++i) put<double>(b, 32 + 8 * i, p->carried[i]);
    put<float>(b, 56, p->speed[0]), put<float>(b, 60, p->speed[1]), put<float>(b, 64, p->laps);
    for (int i = 0; i < 3; ++i) put<double>(b, 72 + 8 * i, p->axis[0][i]), put<double>(b, 96 + 8 * i, p->axis[1][i]);
    put<float>(b, 120, static_cast<float>(p->turn * kTwoPi / 360));
    put<float>(b, 124, p->turnSpeed[0]), put<float>(b, 128, p->turnSpeed[1]);
    if (version == 18) {
        for (int i = 0; i < 3; ++i)
            put<float>(b, 136 + 4 * i, p->colour[0][i]), put<float>(b, 148 + 4 * i, p->colour[1][i]);
        put<float>(b, 160, p->intensity[0]), put<float>(b, 164, p->intensity[1]);
        put<int32_t>(b, 168, p->flash[0]), put<int32_t>(b, 172, p->flash[1]);
    }
}

// An option record is decoded; a plain light gets default options with an axis made up from its
// position, so the dialog can start from either.
int32_t ckGetLightOption(int32_t figure, ckLightOptionParams* params)
{
    int32_t status = 0;
    if (ckIsOptionRecord(figure) != 0) {
        const std::vector<double> e = readFigure(figure, &status);
        int32_t version = 0, light = 0;
        // Failures carry the read status in the thousands: status 3 gives 3002.
        if (e.empty()) return kv::fail(2 + 1000 * status);
        return ckDecodeLightOption(e.data(), static_cast<int32_t>(e.size()), params, &version, &light) == 0
                   ? 0
                   : kv::fail(2 + 1000 * 3);
    }
    const std::vector<double> e = readInWorkFrame(figure, &status);
    if (e.empty()) return kv::fail(2 + 1000 * std::max(status, 1));
    ckLightOptionParams p;
    // An ambient light's words are not a position, so its axis keeps the default first point.
    if ((e.empty() ? 0 : kv::db::headerCode16(e.data())) != kAmbient && e.size() >= 4)
        std::copy(e.begin() + 1, e.begin() + 4, p.axis[0]);
    // The made-up axis points straight up, 1000 long.
    for (int i = 0; i < 3; ++i) p.axis[1][i] = p.axis[0][i] + (i == 2 ? 1000 : 0);
    *params = p;
    return 0;
}

// Rewrites an option record in place or wraps a plain light in a new one, then brings the guide
// relations into line. *written stays 0 on failure.
int32_t ckPutLightOption(int32_t figure, const ckLightOptionParams* params, int32_t* written)
{
    *written = 0;
    const bool inPlace = ckIsOptionRecord(figure) != 0;
    int32_t wrapped = figure, stored = 0;
    ckLightOptionParams p = *params;
    // The old element supplies what the caller must not change: the wrapped light, the carried
    // doubles and the guide line linked so far.
    if (inPlace) {
        int32_t status = 0, version = 0;
        const std::vector<double> e = readFigure(figure, &status);
        ckLightOptionParams old;
        if (!e.empty() && ckDecodeLightOption(e.data(), static_cast<int32_t>(e.size()), &old, &version, &wrapped) == 0)
            stored = old.guide, std::copy(old.carried, old.carried + 3, p.carried);
        else if (e.size() >= 2) std::memcpy(&wrapped, reinterpret_cast<const char*>(e.data()) + 8, 4);
    } else {
        std::fill(p.carried, p.carried + 3, 0.0);
    }
    std::array<double, kCkLightOptionWords> element{};
    int32_t words = 0;
    ckEncodeLightOption(&p, wrapped, element.data(), &words);
    // A target of 0 has a new figure made, whose number comes back in target.
    int32_t target = inPlace ? figure : 0, position = 0;
    const int32_t r = a7WriteFigure(&target, element.data(), words, &position);
    if (r != 0 || target <= 0) return kv::fail(inPlace ? 2 + 1000 * r : 1);
    // Relations change only when the guide does, and after the element is written, so a failed
    // write leaves them alone. The old guide is unlinked before the new one is linked.
    if (p.guide != stored) {
        const int32_t owner = m_a4gokk(wrapped > 0 ? wrapped : target);
        if (owner > 0) {
            if (stored > 0 && m_a4vc(stored) != 0)
                if (const int32_t g = m_a4gokk(stored); g > 0) m_a4d(owner, kCkRelGuide, g, kCkRelFollowers);
            if (p.guide > 0 && m_a4vc(p.guide) != 0)
                if (const int32_t g = m_a4gokk(p.guide); g > 0) m_a4l(owner, kCkRelGuide, g, kCkRelFollowers);
        }
    }
    *written = target;
    return 0;
}

// Returns how many were found, which may exceed capacity; only the first capacity entries are
// filled, so callers must limit their index to both.
int32_t ckLightOptionsOf(int32_t light, int32_t* options, int32_t capacity)
{
    int32_t n = 0;
    if (light <= 0) return 0;
    for (const int32_t task : lightTasks())
        for (const int32_t element : kv::schedule::related(task, kCkRelElements)) {
            const int32_t shown = ckTaskFigure(task, element);
            // A task that shows the light directly has no option record for it and is passed over.
            if (shown <= 0 || shown == light || ckIsOptionRecord(shown) == 0) continue;
            ckLightOptionParams p;
            int32_t status = 0, version = 0, wrapped = 0;
            const std::vector<double> e = readFigure(shown, &status);
            if (e.empty() ||
                ckDecodeLightOption(e.data(), static_cast<int32_t>(e.size()), &p, &version, &wrapped) != 0 ||
                wrapped != light)
                continue;
            if (n < capacity) options[n] = shown;
            ++n;
        }
    return n;
}

int32_t ckLightTaskGet(int32_t option, double* position, double* aim)
{
    if (ckIsOptionRecord(option) == 0) return kv::fail(1);
    ckLightOptionParams p;
    if (ckGetLightOption(option, &p) != 0) return kv::fail(1);
    std::copy(p.axis[0], p.axis[0] + 3, position);
    std::copy(p.axis[1], p.axis[1] + 3, aim);
    return 0;
}

int32_t ckLightTaskPut(int32_t option, const double* position, const double* aim)
{
    ckLightOptionParams p;
    // The present options are read first, so that only the two axis points change and speed,
    // colour and the rest survive.
    if (ckIsOptionRecord(option) == 0 || ckGetLightOption(option, &p) != 0) return kv::fail(1);
    std::copy(position, position + 3, p.axis[0]);
    std::copy(aim, aim + 3, p.axis[1]);
    int32_t written = 0;
    return ckPutLightOption(option, &p, &written) == 0 ? 0 : kv::fail(1);
}

int32_t ckLightOptionWords(int32_t light, int32_t n, double* words, int32_t capacity, int32_t* length)
{
    *length = 0;
    std::vector<int32_t> options(64);
    const int32_t count = ckLightOptionsOf(light, options.data(), 64);
    // n counts from 0 and must lie among the 64 entries fetched, even when more exist.
    if (n < 0 || n >= std::min(count, 64)) return kv::fail(1);
    int32_t status = 0;
    const std::vector<double> e = readFigure(options[size_t(n)], &status);
    if (e.empty() || capacity < 1) return kv::fail(1);
    *length = std::min(capacity, static_cast<int32_t>(e.size()));
    std::copy(e.begin(), e.begin() + *length, words);
    return 0;
}

// The words are decoded and encoded again rather than copied, so malformed ones are refused. The
// carried doubles come from the stored element when that decodes, not from the words given.
int32_t ckPutLightOptionWords(int32_t light, int32_t n, const double* words, int32_t length)
{
    std::vector<int32_t> options(64);
    const int32_t count = ckLightOptionsOf(light, options.data(), 64);
    ckLightOptionParams p;
    int32_t version = 0, wrapped = 0;
    // Words that wrap another light are refused, so this call cannot move an option from one light
    // to another.
    if (n < 0 || n >= std::min(count, 64) || ckDecodeLightOption(words, length, &p, &version, &wrapped) != 0 ||
        wrapped != light)
        return kv::fail(1);
    int32_t written = 0;
    return ckPutLightOption(options[size_t(n)], &p, &written) == 0 ? 0 : kv::fail(1);
}

KV_END_C
