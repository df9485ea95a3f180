// Texture ids rewritten in figure streams and the element-to-texture links.
#include "internal.h"
#include "materials/texmap.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "db/figureread.h"
#include "db/figurewrite.h"
#include "db/readsettings.h"
#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "hlwaz/status.h"
#include "graphics/expand.h"
#include "hlwa6/box.h"
#include "hlwa6/coordsys.h"
#include "hlwa6/matrix.h"
#include "hlwa6/plane.h"
#include "hlwa6/tolerance.h"
#include "hlwa6/transform.h"
#include "materials/api.h"
#include "materials/attrsets.h"
#include "materials/texlib.h"
#include "view/geometry.h"

namespace {

constexpr int32_t kUsed = 21;   // element to texture
constexpr int32_t kUsers = 20;  // texture to element
constexpr int32_t kChunk = 300000;
constexpr int32_t kMaxLinks = 500;

void halves(int64_t w, int32_t* code, int32_t* count)
{
    int32_t v[2];
    std::memcpy(v, &w, sizeof v);
    *code = v[0];
    *count = v[1];
}

bool container(int32_t code) { return code == 35 || code == 38 || code == 39 || code == 48; }

// A figure's whole stream in its own system; false when it cannot be read.
bool readFigure(int32_t figure, std::vector<double>* out)
{
    int32_t room = kChunk;
    for (;;) {
        try {
            out->assign(static_cast<size_t>(room), 0.0);
        } catch (const std::bad_alloc&) {
            return false;
        }
        int32_t n = 0, cursor = 0;
        const int32_t r = a7ReadFigure(figure, out->data(), room, &n, &cursor);
        if (r == 0 && cursor == 0 && n >= 0 && n <= room) {
            out->resize(static_cast<size_t>(n));
            return true;
        }
        if (r != 1 && cursor == 0) return false;
        if (room > (1 << 26)) return false;
        room += kChunk;
    }
}

// The read frame cleared for the figure store's reads and writes.
class FrameScope {
public:
    FrameScope()
    {
        a7GetReadFrame(&frame_, &attr_);
        a7SetReadFrame(0, attr_);
    }
    ~FrameScope() { a7SetReadFrame(frame_, attr_); }
    FrameScope(const FrameScope&) = delete;
    FrameScope& operator=(const FrameScope&) = delete;

private:
    int32_t frame_ = 0, attr_ = 0;
};

}  // namespace

extern "C" {

int32_t* bcTexFitMode(void)
{
    static int32_t mode = 0;
    return &mode;
}

void bcRelinkTexIds(int64_t* stream, int32_t words, const int32_t* oldIds, const int32_t* newIds, int32_t table)
{
    int64_t at = 0;
    while (at < words) {
        int32_t code = 0, n = 0;
        halves(stream[at], &code, &n);
        if (code >= 10000) code -= 10000;
        if (container(code)) {
            ++at;
            continue;
        }
        if (code == 82 && n == 1 && at + 1 < words) {
            int32_t id[2];
            std::memcpy(id, stream + at + 1, sizeof id);
            for (int32_t i = table - 1; i >= 0; --i) {
                if (oldIds[i] != id[0]) continue;
                id[0] = newIds[i];
                std::memcpy(stream + at + 1, id, sizeof id);
                break;
            }
        }
        at += 1 + std::llabs(static_cast<int64_t>(n));
    }
}

int32_t bctkch(const int32_t* figures, int32_t count, const int32_t* oldIds, const int32_t* newIds, int32_t table)
{
    FrameScope frame;
    std::vector<double> s;
    for (int32_t i = 0; i < count; ++i) {
        int32_t figure = figures[i];
        if (!readFigure(figure, &s)) return kv::fail(1);
        bcRelinkTexIds(reinterpret_cast<int64_t*>(s.data()), static_cast<int32_t>(s.size()), oldIds, newIds, table);
        int32_t position = 0;
        if (s.empty() || a7WriteFigure(&figure, s.data(), static_cast<int32_t>(s.size()), &position) != 0)
            return kv::fail(1);
    }
    return 0;
}

int32_t bctkln(const int32_t* figures, int32_t count)
{
    FrameScope frame;
    std::vector<double> s;
    for (int32_t i = 0; i < count; ++i) {
        const int32_t element = m_a4gokk(figures[i]);
        if (element <= 0 || element == figures[i]) continue;
        std::vector<int32_t> linked = kv::materials::related(element, kUsed);
        if (linked.size() > static_cast<size_t>(kMaxLinks)) return kv::fail(1);
        linked.erase(std::remove_if(linked.begin(), linked.end(), [](int32_t r) { return bcIsTexRecord(r) == 0; }),
                     linked.end());
        if (!readFigure(figures[i], &s)) return kv::fail(1);
        std::vector<int32_t> used(kMaxLinks);
        int32_t n = 0;
        if (bcStreamTextureIds(reinterpret_cast<const int64_t*>(s.data()), static_cast<int32_t>(s.size()), used.data(),
                               kMaxLinks, &n) != 0)
            return kv::fail(1);
        used.resize(static_cast<size_t>(n));
        for (int32_t t : linked) {
            const auto hit = std::find(used.begin(), used.end(), t);
            if (hit == used.end()) m_a4d(element, kUsed, t, kUsers);
            else used.erase(hit);
        }
        for (int32_t t : used)
            if (bcIsTexRecord(t)) m_a4l(element, kUsed, t, kUsers);
    }
    return 0;
}

}  // extern "C"

namespace {

constexpr int32_t kExpandFirst = 100000, kExpandStep = 300000, kMemberRoom = 300000, kMaxStreams = 100;

// An expansion into a buffer grown while it reports too small. 0, 1 no
// memory, 2 the expansion failed.
int32_t expand(const double* in, int32_t n, std::vector<double>* out)
{
    int64_t room = kExpandFirst;
    for (;;) {
        try {
            out->assign(static_cast<size_t>(room), 0.0);
        } catch (const std::bad_alloc&) {
            return 1;
        }
        int32_t written = 0;
        const int32_t saved = azerr;
        const int32_t r = agExpand(in, n, out->data(), static_cast<int32_t>(room), &written);
        azerr = saved;
        if (r == 0 && written >= 0 && written <= room) {
            out->resize(static_cast<size_t>(written));
            return 0;
        }
        if (r != 1 || room > (int64_t{1} << 26)) return r == 1 ? 1 : 2;
        room += kExpandStep;
    }
}

// A member built for display (view function 5) and expanded. 0, 1, 2.
int32_t buildMember(const double* at, int32_t n, std::vector<double>* out)
{
    std::vector<double> built, piece;
    try {
        piece.assign(kMemberRoom, 0.0);
    } catch (const std::bad_alloc&) {
        return 1;
    }
    int32_t cursor = 0;
    for (int32_t round = 0; round < 10000; ++round) {
        int32_t figure = 0, repr = 0, reprView = 0, placement = 0, written = 0;
        const int32_t saved = azerr;
        const int32_t r =
            aobgp(at, n, 5, &figure, &repr, &reprView, &placement, piece.data(), kMemberRoom, &written, &cursor);
        azerr = saved;
        if (r != 0) return 2;
        if (placement == 2) break;
        if (written > 0 && written <= kMemberRoom) built.insert(built.end(), piece.begin(), piece.begin() + written);
        if (cursor == 0) break;
    }
    return expand(built.data(), static_cast<int32_t>(built.size()), out);
}

struct Candidate {
    std::vector<double> face;  // the face element's words
    double measure = 0.0;
};

// The measure of a face: the squared length of its area vector, or the
// squared signed area in 2D; false for a format it cannot measure.
bool measure(const double* at, int32_t words, int32_t code, double* m)
{
    int32_t kind = 0, values = 0;
    kv::materials::texHalves(at[1], &kind, &values);
    const int32_t stride = kind == 8 ? 3 : kind == 9 ? 6 : kind == 10008 ? 2 : 0;
    const bool normal = code == 25 || code == 65;
    if (stride == 0 || values < 3 * stride || 2 + values + (normal ? 3 : 0) > words) return false;
    const int32_t n = values / stride;
    double v[3] = {};
    if (kind == 8) m_a6par3(at + 2, n, v);
    else if (kind == 9) m_a6par6(at + 2, n, v);
    else m_a6par(at + 2, n, v);
    *m = kind == 10008 ? v[0] * v[0] : v[0] * v[0] + v[1] * v[1] + v[2] * v[2];
    return true;
}

// The face frame of the best face (12 doubles).
void faceFrame(const Candidate& c, double* frame)
{
    const double* at = c.face.data();
    int32_t code = 0, count = 0, kind = 0, values = 0;
    kv::materials::texHalves(at[0], &code, &count);
    if (code >= 10000) code -= 10000;
    kv::materials::texHalves(at[1], &kind, &values);
    const double* p = at + 2;
    if (kind == 10008) {
        const int32_t n = values / 2;
        double area = 0;
        m_a6par(p, n, &area);
        const double o[3] = {p[0], p[1], 0}, q[3] = {p[2], p[3], 0}, z[3] = {0, 0, area >= 0 ? 1.0 : -1.0};
        m_a6tm3z(o, q, z, frame);
        return;
    }
    const int32_t stride = kind == 8 ? 3 : 6, n = values / stride;
    double z[3] = {};
    if (code == 25 || code == 65) std::memcpy(z, p + values, sizeof z);
    else m_a6pnrx(p, n, stride, z);
    int32_t low = 0;
    for (int32_t i = 1; i < n; ++i)
        if (p[i * stride + 2] < p[low * stride + 2]) low = i;
    const int32_t next = (low + 1) % n;
    m_a6tm3z(p + low * stride, p + next * stride, z, frame);
}

}  // namespace

extern "C" {

int32_t bctzch(int32_t order, int32_t* attrs, int32_t attrWords, const double* figure, int32_t figureWords)
{
    if (!attrs || !figure) return 0;
    // 1. The texture-coordinate record.
    int64_t* a = reinterpret_cast<int64_t*>(attrs);
    int32_t at = 0, code = 0, count = 0;
    for (; at < attrWords; at += 1 + std::abs(count)) {
        halves(a[at], &code, &count);
        if (code == 83) break;
    }
    if (at >= attrWords || code != 83 || count == 0) return 0;
    if (count < 15 || at + 1 + 15 > attrWords) return 0;
    double* rec = reinterpret_cast<double*>(a + at + 1);
    int32_t mode = 0, fit = 0;
    kv::materials::texHalves(rec[0], &mode, &fit);
    if (mode == 2) return 0;
    // 2. Leading brackets and attribute records stepped over.
    int32_t f = 0;
    while (f < figureWords) {
        int32_t c = 0, n = 0;
        kv::materials::texHalves(figure[f], &c, &n);
        if (c == 137) {
            int32_t inner = 0, dummy = 0;
            if (f + 1 < figureWords) kv::materials::texHalves(figure[f + 1], &inner, &dummy);
            f += std::max(inner, 0) + 2;
        } else if (c >= 70 && c <= 99) {
            f += 1 + std::abs(n);
        } else {
            break;
        }
    }
    if (f >= figureWords) return 0;
    double frame[12] = {};
    Candidate best;
    bool haveFrame = false;
    std::vector<std::vector<double>> streams;
    int32_t first = 0, firstCount = 0;
    kv::materials::texHalves(figure[f], &first, &firstCount);
    if (first >= 10000) first -= 10000;
    if (first == 188) {
        if (firstCount < 13 || f + 1 + 13 > figureWords) return kv::fail(3);
        std::memcpy(frame, figure + f + 2, sizeof frame);
        haveFrame = true;
    } else if (first == 38 || first == 39) {
        streams.emplace_back(figure + f + 1, figure + figureWords);
    } else {
        std::vector<double> e;
        if (const int32_t r = expand(figure + f, figureWords - f, &e)) return kv::fail(r);
        streams.push_back(std::move(e));
    }
    // 4. The walk for the largest face.
    while (!haveFrame && !streams.empty()) {
        const std::vector<double> s = std::move(streams.back());
        streams.pop_back();
        const int32_t n = static_cast<int32_t>(s.size());
        for (int32_t i = 0; i < n;) {
            int32_t c = 0, k = 0;
            kv::materials::texHalves(s[i], &c, &k);
            if (c >= 10000) c -= 10000;
            if (k < 0 || i + 1 + int64_t{k} > n) break;
            if (c == 25 || c == 26 || c == 65) {
                double m = 0;
                if (k < 1 || !measure(s.data() + i, k + 1, c, &m)) return kv::fail(3);
                if (m > best.measure + 1.0) {
                    best.measure = m;
                    best.face.assign(s.begin() + i, s.begin() + i + k + 1);
                }
                i += k + 1;
            } else if (container(c)) {
                ++i;
            } else if (c == 154) {
                i += 7;
            } else if (c == 100 || c == 115 || c == 132 || c == 159) {
                std::vector<double> built;
                if (const int32_t r = buildMember(s.data() + i, k + 1, &built)) return kv::fail(r);
                if (static_cast<int32_t>(streams.size()) < kMaxStreams) streams.push_back(std::move(built));
                i += k + 1;
            } else {
                i += k + 1;
            }
        }
    }
    if (!haveFrame) {
        if (best.face.empty()) return 0;
        faceFrame(best, frame);
    }
    // 6. A vertical X axis turned so that the wall's vertical is the texture's Y.
    double e = 0.001;
    m_a6z7eg(&e);
    double* x = frame + 3;
    double* y = frame + 6;
    if (std::abs(x[2] - 1.0) < e) {
        const double ox[3] = {x[0], x[1], x[2]};
        for (int i = 0; i < 3; ++i) {
            x[i] = -y[i];
            y[i] = ox[i];
        }
    } else if (std::abs(x[2] + 1.0) < e) {
        const double ox[3] = {x[0], x[1], x[2]};
        for (int i = 0; i < 3; ++i) {
            x[i] = y[i];
            y[i] = -ox[i];
        }
    }
    // 7. Combined with the stored placement.
    double k[12];
    std::memcpy(k, rec + 3, sizeof k);
    if (fit != 0) {
        for (int i = 0; i < 3; ++i) k[i] = frame[i] - k[i];
    } else {
        double inv[12];
        if (m_a6tim3(k, inv) != 0) return 0;
        if (order == 0) m_a6tcm3(frame, inv, k);
        else m_a6tcm3(inv, frame, k);
    }
    // 8. Fitting: the face measured in its own frame.
    const int32_t fitMode = *bcTexFitMode();
    const bool fitting = fitMode < 0 || (bcCurrentAttrSet() == 1 && fitMode != 0 && order == 0);
    double size[2] = {rec[1], rec[2]};
    if (fitting && !best.face.empty()) {
        int32_t kind = 0, values = 0;
        kv::materials::texHalves(best.face[1], &kind, &values);
        const double* p = best.face.data() + 2;
        std::vector<double> local;
        int32_t n = 0;
        if (kind == 8) {
            n = values / 3;
            local.resize(size_t(n) * 2);
            m_a6tr32(frame, p, n, local.data());
        } else if (kind == 9) {
            n = values / 6;
            local.resize(size_t(n) * 2);
            m_a6tr62(frame, p, n, local.data());
        } else {
            n = values / 2;
            local.resize(size_t(n) * 2);
            // The frame reduced to 2D: origin and the X and Y axes' x, y.
            const double f2[6] = {frame[0], frame[1], frame[3], frame[4], frame[6], frame[7]};
            m_a6tr2n(f2, p, n, local.data());
        }
        double box[4] = {};
        m_a6lsq(local.data(), n, box);
        size[0] = box[2] - box[0];
        size[1] = box[3] - box[1];
    }
    rec[1] = size[0];
    rec[2] = size[1];
    std::memcpy(rec + 3, k, sizeof k);
    return 0;
}

int32_t bcTexMapCoords(int32_t* attrs, int32_t attrWords, const double* figure, int32_t figureWords)
{
    return bctzch(1, attrs, attrWords, figure, figureWords);
}

int32_t bcTexMapCoordsB(int32_t* attrs, int32_t attrWords, const double* figure, int32_t figureWords)
{
    return bctzch(0, attrs, attrWords, figure, figureWords);
}

}  // extern "C"
