// The light table under a schedule scope and the OpenGL lights.
//
// Invariants
//  - The selection keys and the figure store's reading target are given
//    back on every way out.
#include "db/lights.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "db/altsets.h"
#include "db/coordsys.h"
#include "db/figureread.h"
#include "db/readsettings.h"
#include "db/services.h"
#include "db/stream.h"
#include "hlwa4/record.h"

namespace {

constexpr int32_t kUpdateRoom = 30, kGlRoom = 50;

// Keeps the selection keys and the reading target, gives both back.
class LightScope {
public:
    LightScope()
    {
        b4GetSelectKeys(keys_, 2, &count_);
        a7GetReadFrame(&target_, &attributes_);
    }
    ~LightScope()
    {
        b4SetSelectKeys(keys_, count_);
        a7SetReadFrame(target_, attributes_);
    }
    LightScope(const LightScope&) = delete;
    LightScope& operator=(const LightScope&) = delete;

private:
    int32_t keys_[2] = {0, 0}, count_ = 0, target_ = 0, attributes_ = 0;
};

// The selection keys := the scope of the first open view window.
void useWindowScope()
{
    int32_t scope[2] = {0, 0}, count = 0;
    kv::db::serviceWinDbScope(0, scope, &count);
    b4SetSelectKeys(scope, count);
}

// The figure of a light record chosen under the scope of the keys (count
// -1: the first open window's), read in the document's work frame: a light
// held as a motion element in its display form, one out of its range with
// the high half of its state word cleared. Its status, *words the stream.
int32_t readLight(int32_t record, int32_t room, std::vector<double>& words, const int32_t* keys, int32_t count)
{
    // Only an element record holds the ranged figures; a figure is read as it is.
    const bool element = m_a4vc(record) == 1 && m_a4gcc(record) == 2;
    int32_t target = 0, attributes = 0, frame = 0;
    a7GetReadFrame(&target, &attributes);
    a7GetWorkFrame(&frame);
    a7SetReadFrame(frame, 0);
    words.assign(static_cast<size_t>(room), 0.0);
    int32_t length = 0, status = 0;
    if (element && kv::db::serviceReadFigScopedBound()) {
        status = kv::db::serviceReadFigScoped(record, keys, count, words.data(), room, &length);
    } else {
        int32_t range[2] = {0, 0}, chosen[2] = {0, 0}, figure = 0;
        if (element) b4ksfFirst(record, 5, range, chosen, &figure);
        if (figure == 0) figure = record;
        int32_t cursor = 0;
        status = a7ReadFigure(figure, words.data(), room, &length, &cursor);
    }
    a7SetReadFrame(target, attributes);
    words.resize(static_cast<size_t>(status == 0 ? std::clamp(length, 0, room) : 0));
    return status;
}

// Every numbered light of the window's scope handed to its OpenGL light
// with a positive on word cleared (wholeOnly: any on word, and a light too
// short to hold one left out; otherwise it is passed as read).
void configureLightsOff(bool wholeOnly)
{
    LightScope scope;
    useWindowScope();
    std::vector<double> words;
    const int32_t lights = kv::db::serviceLightCount();
    for (int32_t i = 0; i < lights; ++i) {
        int32_t record = 0, state = 0, gl = 0;
        if (kv::db::serviceLightEntry(i, &record, &state, &gl) != 0 || gl == 0) continue;
        if (readLight(record, kGlRoom, words, nullptr, -1) != 0) continue;
        if (words.size() <= 23) {
            if (wholeOnly) continue;
        } else if (wholeOnly || kv::db::highInt(&words[23]) > 0) {
            kv::db::setHighInt(&words[23], 0);
        }
        kv::db::serviceConfigureGlLight(gl - 1, words.data(), static_cast<int32_t>(words.size()));
    }
}

}  // namespace

extern "C" {

int32_t cjLightsUpdate(int32_t key, int32_t n)
{
    LightScope scope;
    if (n < 0) useWindowScope();
    else b4SetSelectKeys(&key, n);
    const int32_t* keys = n < 0 ? nullptr : &key;
    const int32_t count = n < 0 ? -1 : std::min(n, 1);
    std::vector<double> words;
    // Read off first, so that a light on wins an OpenGL light an off one kept.
    std::vector<std::pair<int32_t, std::vector<double>>> off, on;
    const int32_t lights = kv::db::serviceLightCount();
    for (int32_t i = 0; i < lights; ++i) {
        int32_t record = 0, state = 0, gl = 0;
        // Every light holding an OpenGL light, whatever its state: one a task
        // has switched off must be able to come back on.
        if (kv::db::serviceLightEntry(i, &record, &state, &gl) != 0 || gl == 0) continue;
        if (const int32_t r = readLight(record, kUpdateRoom, words, keys, count); r != 0) return r;
        double position[3] = {0, 0, 0}, second[3] = {0, 0, 0};
        if (words.size() >= 4) std::memcpy(position, &words[1], sizeof position);
        if (words.size() >= 13) std::memcpy(second, &words[10], sizeof second);
        const int32_t length = static_cast<int32_t>(words.size());
        kv::db::serviceDecodeLight(i, words.data(), length, position, second);
        const bool lit = words.size() > 23 && kv::db::highInt(&words[23]) == 1;
        (lit ? on : off).emplace_back(gl - 1, words);
    }
    // The views show what was read: on or off, placed and coloured.
    for (const auto* group : {&off, &on})
        for (const auto& [number, light] : *group)
            kv::db::serviceConfigureGlLight(number, light.data(), static_cast<int32_t>(light.size()));
    if (const int32_t ambient = kv::db::serviceAmbientLight(); ambient != 0) {
        if (const int32_t r = readLight(ambient, kUpdateRoom, words, keys, count); r != 0) return r;
        kv::db::serviceDecodeAmbient(words.data(), static_cast<int32_t>(words.size()));
    }
    return 0;
}

int32_t cjApplyLightsAtTime(int32_t t) { return cjLightsUpdate(t, 1); }

void cjSetGlLights(void)
{
    const double ambient[4] = {kv::db::makeHeader(112, 3), 0.0, 0.0, 1.0};
    kv::db::serviceSetAmbientModel(ambient, 4);
    configureLightsOff(false);
}

void b0LightsOff(void) { configureLightsOff(true); }

void cjLightsRestore(void) { cjSetGlLights(); }

}  // extern "C"
