// The shared pieces of the placing generators.
#include "inputs.h"

#include <cmath>

#include "figgen/hooks.h"

namespace kv::figgen {

// Erasing first keeps one overlay per object. If the add fails, id_ stays 0 and shown() answers
// false.
void Overlay::show(const double* record, int32_t words, int32_t modeAtStart)
{
    erase();
    int32_t id = 0;
    if (hooks().overlayAdd(record, words, &id) == 0) id_ = id;
    if (modeAtStart == 0) hooks().setOverlayMode(0);
}

void Overlay::erase()
{
    if (id_ != 0) hooks().overlayErase(id_);
    id_ = 0;
}

PlacementScope::PlacementScope()
{
    overlay_ = hooks().overlayMode();
    hold_ = hooks().holdFlag();
    buttonUp_ = hooks().buttonUpEvents();
    hooks().heightMode(1, nullptr);
}

PlacementScope::~PlacementScope()
{
    hooks().setHoldFlag(hold_);
    hooks().heightMode(1, nullptr);
    hooks().setOverlayMode(overlay_);
    hooks().setButtonUpEvents(buttonUp_);
    hooks().guideClear();
}

// The overlay mode is still on when this returns; a PlacementScope in the caller puts it back.
void askPoint(int32_t* source, int32_t* code, double* point)
{
    for (;;) {
        hooks().setOverlayMode(1);
        if (hooks().aqPointSnap(source, code, point) != 0 || *code == -1) continue;
        hooks().escapeAsCancel(*source, code);
        if (*code == 30) {
            hooks().setOverlayMode(0);
            continue;
        }
        return;
    }
}

// Each appmnt call gives at most one key, and more asks for another call. Key 0 is skipped. On 999
// the keys gathered so far stay in changed.
bool tableChanges(int32_t source, int32_t* code, std::vector<int32_t>& changed)
{
    changed.clear();
    for (;;) {
        int32_t key = 0, more = 0;
        hooks().appmnt(source, code, &key, &more);
        if (*code == 999) return false;
        if (key != 0) changed.push_back(key);
        if (!more) return true;
    }
}

// Rodrigues' rotation: v cos + (k x v) sin + k (k.v)(1 - cos). Both products are taken before the
// loop overwrites v. With k = (0,0,1), a quarter turn and v = (1,0,0), the result is (0,1,0).
void turnVector(const double* k, double angle, double* v)
{
    const double c = std::cos(angle), s = std::sin(angle);
    const double kv = k[0] * v[0] + k[1] * v[1] + k[2] * v[2];
    const double x[3] = {k[1] * v[2] - k[2] * v[1], k[2] * v[0] - k[0] * v[2], k[0] * v[1] - k[1] * v[0]};
    for (int i = 0; i < 3; ++i) v[i] = v[i] * c + x[i] * s + k[i] * kv * (1 - c);
}

void turnPoint(const double* p, const double* axis, double angle, double* point)
{
    double v[3] = {point[0] - p[0], point[1] - p[1], point[2] - p[2]};
    turnVector(axis, angle, v);
    for (int i = 0; i < 3; ++i) point[i] = p[i] + v[i];
}

bool planeCross(const double* plane, const double* d, double* out)
{
    const double* n = plane + 9;
    const double t[3] = {n[1] * d[2] - n[2] * d[1], n[2] * d[0] - n[0] * d[2], n[0] * d[1] - n[1] * d[0]};
    const double c[3] = {d[1] * t[2] - d[2] * t[1], d[2] * t[0] - d[0] * t[2], d[0] * t[1] - d[1] * t[0]};
    const double len = std::sqrt(c[0] * c[0] + c[1] * c[1] + c[2] * c[2]);
    const double dl = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
    // For a unit normal, len is |d| squared times the sine of the angle between d and the normal,
    // so the limit does not depend on d's length. A zero d or a NaN fails the negated test too. N
    // = (0,0,1) and d = (2,0,0) give c = (0,0,4), len 4 and out = (0,0,1).
    if (!(len > 1e-9 * dl) || !std::isfinite(len)) return false;
    for (int i = 0; i < 3; ++i) out[i] = c[i] / len;
    return true;
}

}  // namespace kv::figgen
