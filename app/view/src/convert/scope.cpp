// Motion elements and motion records placed for the window scope.
//
// Invariants
//  - The guide path and a motion record's figure are read into fixed
//    1000-word buffers; one that does not fit or cannot be read counts as
//    no path (never an unfilled buffer handed to the path placement).
//  - The motion parameters are handed on in a zero-filled block of the size
//    the path placement reads, so a short element is never read past.
//  - Nothing is written past the element being moved: elements with fewer
//    data words than a move needs are left as they are.
#include "view/scope.h"

#include <array>
#include <cmath>
#include <cstring>
#include <vector>

#include "convert_internal.h"
#include "db/altsets.h"
#include "db/figureread.h"
#include "db/readsettings.h"
#include "graphics/guidepaths.h"
#include "hlwa4/record.h"
#include "hlwa6/matrix.h"
#include "hlwaz/status.h"
#include "schedule/api.h"
#include "view/checks.h"
#include "view/services.h"

namespace {

using kvview::code32;
using kvview::count32;

constexpr int32_t kReadWords = 1000;
constexpr int32_t kMotionBytes = 180;
constexpr int32_t kMotionWords = (kMotionBytes + 7) / 8;

int32_t gMark = 0;

// A figure read whole in attribute mode 1; empty when it does not fit or
// cannot be read.
std::vector<double> readWhole(int32_t figure)
{
    std::vector<double> out(kReadWords);
    if (figure <= 0 || m_a4vc(figure) == 0) return {};
    int32_t mode = 0;
    a7GetAttrMode(&mode);
    a7SetAttrMode(1);
    int32_t len = 0, cursor = 0;
    const int32_t r = a7ReadFigure(figure, out.data(), kReadWords, &len, &cursor);
    a7SetAttrMode(mode);
    if (r != 0 || cursor != 0 || len < 0 || len > kReadWords) return {};
    out.resize(size_t(len));
    return out;
}

struct Placement {
    std::array<double, 15> frame{};
    std::array<double, 3> attr{};  // header (code, count), then the values
    int32_t attrCode() const { return code32(attr.data()); }
};

// The path placement of a motion element's parameters (from its word 2) at
// fraction s along the path figure (0 none).
bool place(int32_t pathFigure, const double* elem, double s, Placement& p)
{
    std::vector<double> path;
    if (pathFigure != 0) path = readWhole(pathFigure);
    std::array<double, kMotionWords> params{};
    const int32_t have = count32(elem) - 1;
    if (have > 0) std::memcpy(params.data(), elem + 2, size_t(std::min(have, kMotionWords)) * 8);
    p.attr = {};
    return agkotm(path.empty() ? nullptr : path.data(), int32_t(path.size()), params.data(), s, p.frame.data(),
                  p.attr.data()) == 0;
}

struct Scope {
    int32_t v = 0, c = 0;
};
Scope currentScope()
{
    int32_t values[2] = {}, count = 0;
    awGetWinDbScope(0, values, &count);
    return Scope{values[0], count};
}

// A motion record's element and its placement for the scope.
bool readMotion(int32_t motion, const int32_t* range, const Scope& sc, std::vector<double>& element, Placement& g)
{
    element = readWhole(motion);
    if (element.empty() || code32(element.data()) != 103) return false;
    const int32_t count = count32(element.data());
    if (count < 1 || count + 1 > int32_t(element.size())) return false;
    element.resize(size_t(count) + 1);
    const double s = aoScopeFraction(range[0], range[1], sc.v, sc.c);
    return place(kvview::ints(element.data() + 1)[1], element.data(), s, g);
}

// The low 8 bits of the integer part of v, as an int32 conversion would give
// them; 0 for a value without one.
uint32_t lowByte(double v)
{
    if (!std::isfinite(v)) return 0;
    double m = std::fmod(std::trunc(v), 256.0);
    if (m < 0) m += 256.0;
    return uint32_t(m) & 0xFFu;
}

// Words 1-12 of a light-like element composed with a system; true when the
// element holds them.
bool compose(const double* system, double* target)
{
    if (count32(target) < 12) return false;
    double r[12];
    m_a6tcm3(system, target + 1, r);
    std::memcpy(target + 1, r, sizeof r);
    return true;
}

void applyColour(const Placement& a, double* target)
{
    if (a.attrCode() != 74) return;
    const auto rg = kvview::floats(&a.attr[1]);
    const auto ba = kvview::floats(&a.attr[2]);
    const int32_t code = code32(target), count = count32(target);
    auto triple = [&](int32_t w) {
        kvview::setInts(target + w, 0, 0);
        float r = rg[0];
        std::memcpy(reinterpret_cast<char*>(target + w) + 4, &r, 4);
        kvview::setFloats(target + w + 1, rg[1], ba[0]);
        target[w + 2] = ba[1];
    };
    if (code == 111) {
        if (count >= 22) {
            triple(17);
            triple(20);
        }
    } else if (count >= 3) {
        triple(1);
    }
}

}  // namespace

KV_BEGIN_C

int32_t aoGetScheduleMark(void) { return gMark; }
void aoSetScheduleMark(int32_t mark) { gMark = mark; }

double aoScopeFraction(int32_t from, int32_t to, int32_t v, int32_t c)
{
    if (c == 0 || v < from) return 0.0;
    if (v > to) return 1.0;
    if (from == to) return v >= to ? 1.0 : 0.0;
    return double(int64_t(v) - from) / double(int64_t(to) - from);
}

int32_t aoPlaceByScope(int32_t rec, double* elem, double* out, int32_t cap, int32_t* n)
{
    *n = 0;
    int32_t entry[8] = {}, entryWords = 0;
    const int32_t kind = b4EntryOfRecord(rec, entry, &entryWords);
    int32_t from = 0, to = 0;
    if (kind != 0 && kind != 3 && entryWords >= 4) {
        from = entry[2];
        to = entry[3];
        // An open end (0 or the extreme, as a figure never hidden has) is
        // the end of the entry's key range: the motion runs over the task.
        if (from == 0 || from == azimin) from = entry[0];
        if (to == 0 || to == azimax) to = entry[1];
    }
    const Scope sc = currentScope();
    const double s = aoScopeFraction(from, to, sc.v, sc.c);
    const int32_t code = code32(elem), count = count32(elem);

    if (code != 103) {
        int32_t motion = 0, range[2] = {};
        if (b4MotionRecordAt(rec, sc.v, sc.c, &motion, range) == 0) return kv::fail(1);
        std::vector<double> e2;
        Placement g;
        if (!readMotion(motion, range, sc, e2, g)) return kv::fail(1);
        if (code == 100) {
            if (count >= 16) std::memcpy(elem + 2, g.frame.data(), 15 * 8);
        } else if (count >= 12) {
            const double p[3] = {elem[1], elem[2], elem[3]};
            compose(g.frame.data(), elem);
            for (int k = 0; k < 3; ++k) elem[1 + k] -= p[k];
        }
        return kv::fail(1);
    }

    if (count < 2) return kv::fail(1);
    const auto w1 = kvview::ints(elem + 1);
    const int32_t pathFigure = w1[1];
    Placement f;
    if (!place(pathFigure, elem, s, f)) return kv::fail(1);
    if (f.attrCode() == 75) gMark = int32_t(0x4002u | (lowByte(f.attr[1] * 100.0) << 24));
    // Word 3 (the motion kind and parameter level) is absent from a short element.
    const std::array<int32_t, 2> w3 = count >= 3 ? kvview::ints(elem + 3) : std::array<int32_t, 2>{};
    const int32_t motionKind = w3[0];
    const int32_t frameNo = kv::schedule::api().scheduleFrame();
    auto off = [&](const double* word) {
        const auto b = kvview::ints(word);
        if (b[0] == 0 || b[1] == 0) return false;
        const int64_t period = int64_t(b[0]) + b[1];
        if (period <= 0) return false;
        return int64_t(frameNo) % period >= b[0];
    };
    if (motionKind <= 3 && sc.c > 0 && from <= sc.v && sc.v <= to && count >= 13 && off(elem + 13)) gMark |= 0x80;

    int32_t len = 0, cursor = 0;
    if (w1[0] <= 0 || m_a4vc(w1[0]) == 0 || a7ReadFigure(w1[0], out, cap, &len, &cursor) != 0 || cursor != 0 || len < 0 || len > cap)
        return kv::fail(1);
    *n = len;
    double* target = nullptr;
    for (int32_t p = 0; p < len;) {
        const int32_t c = code32(out + p), k = count32(out + p);
        if (k < 0 || k > len - p - 1) break;
        if (c == 137 || c == 138) {
            p += 1;
            continue;
        }
        if (c >= 70 && c <= 99) {
            p += 1 + k;
            continue;
        }
        target = out + p;
        break;
    }
    if (!target) return 0;
    const int32_t tc = code32(target), tk = count32(target);
    const double* F = f.frame.data();
    const double* motionUsed = elem;
    std::vector<double> e2;
    if (pathFigure != 0) {
        if (tc == 100 && tk >= 16) {
            std::memcpy(target + 2, F, 12 * 8);
            for (int k = 0; k < 3; ++k) target[14 + k] *= F[12 + k];
        } else if (tc == 10100 && tk >= 9) {
            target[2] = F[0], target[3] = F[1];
            target[4] = F[3], target[5] = F[4];
            target[6] = F[6], target[7] = F[7];
            target[8] *= F[12];
            target[9] *= F[13];
        } else if (tc == 111 && tk >= 12) {
            target[1] = target[2] = target[3] = 0;
            compose(F, target);
        }
    } else {
        if (tc == 111) compose(F, target);
        int32_t motion = 0, range[2] = {};
        Placement g;
        if (b4MotionRecordAt(rec, sc.v, sc.c, &motion, range) != 0 && readMotion(motion, range, sc, e2, g)) {
            const double* G = g.frame.data();
            if (tc == 100 && tk >= 16) {
                std::memcpy(target + 2, G, 12 * 8);
                if (F[12] == 1 && F[13] == 1 && F[14] == 1)
                    for (int k = 0; k < 3; ++k) target[14 + k] *= G[12 + k];
            } else if (tc == 10100 && tk >= 9) {
                target[2] = G[0], target[3] = G[1];
                target[4] = G[3], target[5] = G[4];
                target[6] = G[6], target[7] = G[7];
                if (F[12] == 1 && F[13] == 1) target[8] *= G[12], target[9] *= G[13];
            } else if (tc == 111 && tk >= 12) {
                target[1] = target[2] = target[3] = 0;
                compose(G, target);
            }
            f.attr = g.attr;
            motionUsed = e2.data();
        }
        if (tc == 100 && tk >= 16) {
            double r[12];
            m_a6tcm3(target + 2, F, r);
            std::memcpy(target + 2, r, sizeof r);
            for (int k = 0; k < 3; ++k) target[14 + k] *= F[12 + k];
        } else if (tc == 10100 && tk >= 9) {
            double r[6];
            const double f2[6] = {F[0], F[1], F[3], F[4], F[6], F[7]};
            m_a6tcm2(target + 2, f2, r);
            std::memcpy(target + 2, r, sizeof r);
            target[8] *= F[12];
            target[9] *= F[13];
        }
    }
    applyColour(f, target);
    if (tc != 100 && tc != 10100 && tc == 111 && tk >= 23) {
        const int32_t mk = count32(motionUsed);
        const int32_t mlevel = mk >= 3 ? kvview::ints(motionUsed + 3)[1] : 0;
        if (mlevel > 17 && mk >= 21 && off(motionUsed + 21)) kvview::setSecond(target + 23, 0);
    }
    return 0;
}

KV_END_C
