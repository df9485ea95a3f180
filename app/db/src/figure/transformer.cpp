// Stream transformer: one pass in lockstep over source and destination
// (elements keep their sizes), driven by the layouts of the kind tables.
//
// Invariants
//  - Word w of the destination is written only from word w of the source,
//    so the transform may run in place.
//  - No word outside [0, wordCount) is read or written: every element must
//    fit inside the element that holds it and inside the stream, else the
//    call is abandoned.
//  - An abandoned call leaves a second buffer an exact copy of the source;
//    in place, what was transformed before stays transformed.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "db/kindtables.h"
#include "db/stream.h"
#include "db/transform.h"
#include "hlwa6/matrix.h"
#include "hlwaz/status.h"
#include "hlwa6/transform.h"
#include "layoutwalk.h"
#include "nestedwalk_internal.h"

namespace kv::db {
namespace {

int32_t KeepTextSize = 0;
int32_t PlanScaling = 0;
int32_t MemberScalingSwitch = 1;  // also the text-size scaling switch

constexpr int32_t kMaxOpen = 21;  // the top element and 20 saved outer ones

double dot3(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
double handedness(const double* x, const double* y, const double* z)
{
    const double c[3] = {x[1] * y[2] - x[2] * y[1], x[2] * y[0] - x[0] * y[2], x[0] * y[1] - x[1] * y[0]};
    return dot3(c, z);
}

// The operation with its 3D and derived 2D parameters.
struct Op {
    int32_t kind = 0;  // 1-5; 13 runs as 3 with hatch
    bool hatch = false;
    bool mirror = false;
    double p[12] = {};
    double unit[12] = {};   // op 1: axes of unit length
    double frame2[6] = {};  // op 1, 2D: origin, X, Y (x, y parts)
    double unit2[6] = {};
    double line[4] = {};    // op 4, 2D: point, normal
    double factor = 1;

    void point(double* q, int32_t dim) const
    {
        if (dim == 3) {
            switch (kind) {
            case 1: {
                const double d[3] = {q[0] - p[0], q[1] - p[1], q[2] - p[2]};
                q[0] = dot3(p + 3, d);
                q[1] = dot3(p + 6, d);
                q[2] = dot3(p + 9, d);
                break;
            }
            case 2: q[0] += p[0]; q[1] += p[1]; q[2] += p[2]; break;
            case 3:
                q[0] = p[0] + factor * (q[0] - p[0]);
                q[1] = p[1] + factor * (q[1] - p[1]);
                if (PlanScaling == 0) q[2] = p[2] + factor * (q[2] - p[2]);
                break;
            case 4: m_a6mirr(p, q, 1, q); break;
            case 5: {
                const double r[3] = {q[0] * p[0] + q[1] * p[3] + q[2] * p[6] + p[9],
                                     q[0] * p[1] + q[1] * p[4] + q[2] * p[7] + p[10],
                                     q[0] * p[2] + q[1] * p[5] + q[2] * p[8] + p[11]};
                q[0] = r[0]; q[1] = r[1]; q[2] = r[2];
                break;
            }
            default: break;
            }
            return;
        }
        switch (kind) {
        case 1: m_a6tr2n(frame2, q, 1, q); break;
        case 2: q[0] += p[0]; q[1] += p[1]; break;
        case 3:
            q[0] = p[0] + factor * (q[0] - p[0]);
            q[1] = p[1] + factor * (q[1] - p[1]);
            break;
        case 4: m_a6mir2(line, q, 1, q); break;
        case 5: {
            const double x = q[0] * p[0] + q[1] * p[3] + p[9];
            const double y = q[0] * p[1] + q[1] * p[4] + p[10];
            q[0] = x; q[1] = y;
            break;
        }
        default: break;
        }
    }

    // Scaling about the centre in all three coordinates, whatever PlanScaling says.
    void scaleFully(double* q) const
    {
        for (int i = 0; i < 3; ++i) q[i] = p[i] + factor * (q[i] - p[i]);
    }

    void vector(double* v, int32_t dim) const
    {
        if (dim == 3) {
            switch (kind) {
            case 1: {
                const double r[3] = {dot3(unit + 3, v), dot3(unit + 6, v), dot3(unit + 9, v)};
                v[0] = r[0]; v[1] = r[1]; v[2] = r[2];
                break;
            }
            case 4: m_a6mirv(p, v, v); break;
            case 5: {
                const double r[3] = {v[0] * p[0] + v[1] * p[3] + v[2] * p[6], v[0] * p[1] + v[1] * p[4] + v[2] * p[7],
                                     v[0] * p[2] + v[1] * p[5] + v[2] * p[8]};
                v[0] = r[0]; v[1] = r[1]; v[2] = r[2];
                break;
            }
            default: break;
            }
            return;
        }
        switch (kind) {
        case 1: m_a6tr2v(unit2, v, 1, v); break;
        case 4: m_a6miv2(line, v, v); break;
        case 5: {
            const double x = v[0] * p[0] + v[1] * p[3];
            const double y = v[0] * p[1] + v[1] * p[4];
            v[0] = x; v[1] = y;
            break;
        }
        default: break;
        }
    }

    bool scaling() const { return kind == 3; }
};

bool allZero(const double* p, int n)
{
    for (int i = 0; i < n; ++i)
        if (p[i] != 0) return false;
    return true;
}

// Operation set-up: false when the call is a plain copy (unknown operation,
// identity, all-zero parameters).
bool setUp(int32_t operation, const double* params, Op& op)
{
    int n = 0;
    switch (operation) {
    case 1: case 5: n = 12; break;
    case 2: n = 3; break;
    case 3: case 13: n = 4; break;
    case 4: n = 6; break;
    default: return false;
    }
    std::copy(params, params + n, op.p);
    static constexpr double kIdentityFrame[12] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1};
    static constexpr double kIdentityRows[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
    if (operation == 1 && std::equal(op.p, op.p + 12, kIdentityFrame)) return false;
    if (operation == 2 && allZero(op.p, 3)) return false;
    if ((operation == 3 || operation == 13) && op.p[3] == 1.0) return false;
    if (operation == 5 && std::equal(op.p, op.p + 12, kIdentityRows)) return false;
    if (allZero(op.p, n)) return false;
    op.kind = operation == 13 ? 3 : operation;
    op.hatch = operation == 13;
    op.factor = op.kind == 3 ? op.p[3] : 1.0;
    if (op.kind == 1) {
        m_a6tnrm(op.p, op.unit);
        const double f2[6] = {op.p[0], op.p[1], op.p[3], op.p[4], op.p[6], op.p[7]};
        const double u2[6] = {op.unit[0], op.unit[1], op.unit[3], op.unit[4], op.unit[6], op.unit[7]};
        std::copy(f2, f2 + 6, op.frame2);
        std::copy(u2, u2 + 6, op.unit2);
    }
    if (op.kind == 4) {
        const double l[4] = {op.p[0], op.p[1], op.p[3], op.p[4]};
        std::copy(l, l + 4, op.line);
    }
    op.mirror = op.kind == 4 || (op.kind == 1 && handedness(op.p + 3, op.p + 6, op.p + 9) < 0) ||
                (op.kind == 5 && handedness(op.p, op.p + 3, op.p + 6) < 0);
    return true;
}

// Mark size in the upper 16 bits of the arrow word of a dimension line.
void scaleDimMarks(double* e, double factor)
{
    const int64_t count = headerCount(e);
    const int32_t code = headerCode16(e);
    const bool flat = is2DCode(code);
    const int32_t kind = kindOf(code);
    int64_t w = 0;
    const int64_t s = count >= 1 ? highInt(e + 1) : 0;
    switch (kind) {
    case EC::LinearDim: case EC::AngularDim: w = s + (flat ? 10 : 16); break;
    case EC::DiameterDim: case EC::RadiusDim: w = s + (flat ? 9 : 15); break;
    case EC::OldLinearDim: case EC::OldAngularDim: w = flat ? 10 : 12; break;
    case EC::OldDiameterDim: w = flat ? 9 : 11; break;
    default: return;
    }
    if (count < 1 || s < 0 || w < 1 || w > count) return;
    const uint32_t arrow = static_cast<uint32_t>(lowInt(e + w));
    const uint32_t size = arrow >> 16;
    if (size == 0) return;
    const float product = static_cast<float>(size) * static_cast<float>(factor);
    const double clamped = std::clamp(static_cast<double>(std::trunc(product)), 0.0, 65535.0);
    const uint32_t scaled = static_cast<uint32_t>(clamped);
    setLowInt(e + w, static_cast<int32_t>((scaled << 16) | (arrow & 0xFFFFu)));
}

// The two single-precision pattern values of a hatching, after its region.
void scaleHatchPattern(double* e, double factor)
{
    const int32_t code = headerCode16(e);
    if (kindOf(code) != EC::Hatching) return;
    const int64_t end = int64_t{headerCount(e)} + 1;
    if (end < 2 || highInt(e + 1) != 1) return;
    int64_t w = 2;
    while (w < end) {
        const int32_t c = headerCode16(e + w);
        if (isBracketCode(c)) {
            if (w + 1 >= end) return;
            w += int64_t{lowInt(e + w + 1)} + 2;
        } else if (isAttributeCode(c)) {
            w += int64_t{headerCount(e + w)} + 1;
        } else {
            w += int64_t{headerCount(e + w)} + 1;
            break;
        }
        if (w < 0) return;
    }
    w += 2 * dimOf(code);
    if (w < 2 || w >= end) return;
    const float f = static_cast<float>(factor);
    for (int half = 0; half < 2; ++half) {
        float v = half == 0 ? lowFloat(e + w) : highFloat(e + w);
        v = v == 0.0f ? f : v * f;
        if (half == 0) setLowFloat(e + w, v);
        else setHighFloat(e + w, v);
    }
}

struct TransformLevel {
    int32_t code, dim, item, first, last;
    int64_t start, end, lastRepeatAt;
};

class Transformer : public NestedWalk<Transformer, TransformLevel, kMaxOpen> {
public:
    Transformer(const Op& op, const double* src, int64_t n, double* dst)
        : op_(op), t_(*a7KindTables()), src_(src), n_(n), dst_(dst)
    {
    }

    // False when the walk had to stop.
    bool run() { return walk(n_) == 0; }

private:
    friend class NestedWalk<Transformer, TransformLevel, kMaxOpen>;
    using Level = TransformLevel;

    int32_t atEnd() { return 0; }
    bool levelDone(const Level& l, int64_t p) const { return l.item > l.last || p >= l.end; }
    int32_t close(Level& l, int64_t& p)
    {
        copy(p, l.end);
        p = l.end;
        finish(l.start);
        return 0;
    }
    // Every nested item advanced before its element began.
    void nestedDone(Level&) {}
    int32_t element(int64_t& p, int64_t limit) { return begin(p, limit) ? 0 : 1; }
    int32_t step(Level& l, int64_t& p) { return item(l, t_.layoutType[l.item - 1], p) ? 0 : 1; }

    void copy(int64_t from, int64_t to)
    {
        if (to > from && dst_ != src_) std::memcpy(dst_ + from, src_ + from, static_cast<size_t>(to - from) * 8);
    }

    // After-steps of a finished element, on its output.
    void finish(int64_t start)
    {
        double* e = dst_ + start;
        const int32_t words = headerCount(e) + 1;
        if (op_.mirror) a7RepairOrientation(e, words);
        if (op_.scaling()) scaleDimMarks(e, op_.factor);
        if (op_.hatch) scaleHatchPattern(e, op_.factor);
    }

    // Opens the element at p, which must lie inside [p, limit).
    bool begin(int64_t& p, int64_t limit)
    {
        if (!elementFits(src_, limit, p)) return false;
        const double* h = src_ + p;
        const int32_t code = headerCode16(h);
        const int64_t words = elementWords(h);
        if (code == EC::Grid && op_.kind == 1) {
            a7TransformGrid(op_.p, h, dst_ + p);
            finish(p);
            p += words;
            return true;
        }
        const KindLayout k = kindLayout(code);
        if (!k.usable()) return false;
        if (code == EC::TextureCoords) {
            textureCoords(p, words);
            finish(p);
            p += words;
            return true;
        }
        if (full()) return false;
        dst_[p] = *h;
        int64_t q = p + 1;
        if (k.headForm != 1) {
            if (words < 2) return false;
            dst_[q] = src_[q];
            ++q;
        }
        open(Level{code, dimOf(code), k.first, k.first, k.last, p, p + words, -1});
        p = q;
        return true;
    }

    void textureCoords(int64_t p, int64_t words)
    {
        copy(p, p + words);
        if (words <= 12) return;
        const int64_t count = words - 1;
        double* e = dst_ + p;
        const int64_t vectors = (count - 5) / 3;
        switch (op_.kind) {
        case 1: case 5:
            op_.point(e + 4, 3);
            for (int64_t i = 0; i < vectors; ++i) op_.vector(e + 7 + 3 * i, 3);
            break;
        case 2: op_.point(e + 4, 3); break;
        case 3:
            e[2] *= op_.factor;
            e[3] *= op_.factor;
            op_.scaleFully(e + 4);
            break;
        case 4:
            op_.point(e + 4, 3);
            op_.vector(e + 7, 3);
            op_.vector(e + 10, 3);
            if (count >= 15) op_.vector(e + 13, 3);
            break;
        default: break;
        }
    }

    // Words of the element left from p.
    static int64_t left(const Level& l, int64_t p) { return l.end - p; }

    // A sweep along a path carries, in a display stream, its path element
    // between the profile and the item after it (the axis, the scale or the
    // cut), which the stored record's layout does not list.
    static bool sweptAlongPath(int32_t code)
    {
        switch (kindOf(code)) {
        case 40:
        case 41:
        case 116:
        case 123:
        case 127: return true;
        default: return false;
        }
    }

    bool item(Level& l, int32_t type, int64_t& p)
    {
        const int32_t dim = l.dim;
        if (sweptAlongPath(l.code) && (type == 5 || type == 7 || type == 18) && l.item > l.first &&
            t_.layoutType[l.item - 2] == 3) {
            const int64_t own = type == 5 ? dim : 1;
            if (left(l, p) > own && elementFits(src_, l.end, p) && elementWords(src_ + p) <= left(l, p) - own)
                return begin(p, l.end);
        }
        auto words = [&](int64_t n) {
            if (left(l, p) < n) {  // an item cut short: the rest goes as it is
                copy(p, l.end);
                p = l.end;
                return false;
            }
            copy(p, p + n);
            return true;
        };
        switch (type) {
        case 1: case 2: case 12: case 13: ++l.item; return true;
        case 3:
            ++l.item;
            return begin(p, l.end);
        case 15: return begin(p, l.end);
        case 4: case 8:
            if (words(dim)) {
                op_.point(dst_ + p, dim);
                p += dim;
            }
            ++l.item;
            return true;
        case 5:
            if (words(dim)) {
                op_.vector(dst_ + p, dim);
                p += dim;
            }
            ++l.item;
            return true;
        case 10:
            if (words(2 * dim)) {
                op_.point(dst_ + p, dim);
                op_.vector(dst_ + p + dim, dim);
                p += 2 * dim;
            }
            ++l.item;
            return true;
        case 6: case 11: case 17: case 19: case 20: case 21: case 22: case 23: case 25: {
            if (!words(1)) {
                ++l.item;
                return true;
            }
            if (type == 17 && op_.scaling()) setLowFloat(dst_ + p, lowFloat(dst_ + p) * static_cast<float>(op_.factor));
            ++p;
            ++l.item;
            if (l.item <= l.last) {
                const int32_t next = t_.layoutType[l.item - 1];
                if (halfWordType(next)) {
                    if (next == 17 && op_.scaling())
                        setHighFloat(dst_ + p - 1, highFloat(dst_ + p - 1) * static_cast<float>(op_.factor));
                    ++l.item;
                } else if (next == 25) {
                    if (words(1)) ++p;
                    ++l.item;
                }
            }
            return true;
        }
        case 7:
            if (words(1)) ++p;
            ++l.item;
            return true;
        case 9:
            if (words(12)) p += 12;
            ++l.item;
            return true;
        case 14:
            if (words(dim)) {
                if (op_.scaling() && MemberScalingSwitch != 0 && KeepTextSize == 0)
                    for (int32_t i = 0; i < dim; ++i) dst_[p + i] *= op_.factor;
                p += dim;
            }
            ++l.item;
            return true;
        case 16: case 24:
            copy(p, l.end);
            p = l.end;
            l.item = l.last + 1;
            return true;
        case 18:
            if (words(1)) {
                if (op_.scaling()) dst_[p] *= sizeFactor(l.code, op_.factor);
                ++p;
            }
            ++l.item;
            return true;
        case 26: {
            if (!elementFits(src_, l.end, p) || headerCode16(src_ + p) != EC::LineType) return false;
            const int64_t n = elementWords(src_ + p);
            copy(p, p + n);
            p += n;
            ++l.item;
            return true;
        }
        default:
            if (type < 0) return takeRepeat(l.item, l.first, type, p, l.lastRepeatAt);
            return false;
        }
    }

    const Op& op_;
    const ElementKindTables& t_;
    const double* src_;
    int64_t n_;
    double* dst_;
};

}  // namespace
}  // namespace kv::db

using namespace kv::db;

KV_BEGIN_C

void a7StreamTransform(int32_t operation, const double* parameters, const double* source, int32_t wordCount,
                       double* destination)
{
    if (wordCount <= 0) return;
    const size_t bytes = static_cast<size_t>(wordCount) * 8;
    Op op;
    if (!setUp(operation, parameters, op)) {
        if (destination != source) std::memmove(destination, source, bytes);
        return;
    }
    Transformer walk(op, source, wordCount, destination);
    if (!walk.run() && destination != source) std::memmove(destination, source, bytes);
}

void a7TransformMatrix(const double* f, const double* s, int32_t n, double* d) { a7StreamTransform(1, f, s, n, d); }

int32_t a7TransformRecords(int32_t mode, const double* f, const double* s, int32_t n, double* d, int32_t capacity,
                           int32_t* written)
{
    if (n > capacity) return kv::fail(1);
    for (int32_t p = 0; p < n;) {
        int32_t head[2];
        std::memcpy(head, s + p, 8);
        if (head[1] < 0 || head[1] > n - p - 1) return kv::fail(2);
        a7StreamTransform(mode == 1 ? 1 : mode, f, s + p, head[1] + 1, d + p);
        p += head[1] + 1;
    }
    *written = n;
    return 0;
}
void a7Translate(const double* v, const double* s, int32_t n, double* d) { a7StreamTransform(2, v, s, n, d); }
void a7Scale(const double* c, const double* s, int32_t n, double* d) { a7StreamTransform(3, c, s, n, d); }
void a7Mirror(const double* p, const double* s, int32_t n, double* d) { a7StreamTransform(4, p, s, n, d); }
void a7TransformRows(const double* r, const double* s, int32_t n, double* d) { a7StreamTransform(5, r, s, n, d); }
void a7ScaleWithPatterns(const double* c, const double* s, int32_t n, double* d) { a7StreamTransform(13, c, s, n, d); }

void a7ScaleKeepText(const double* c, const double* s, int32_t n, double* d)
{
    const int32_t saved = a7SetKeepTextSize(1);
    a7Scale(c, s, n, d);
    a7SetKeepTextSize(saved);
}

int32_t a7SetKeepTextSize(int32_t on)
{
    const int32_t previous = KeepTextSize;
    KeepTextSize = on;
    return previous;
}
int32_t a7GetPlanScaling(void) { return PlanScaling; }
void a7SetPlanScaling(int32_t on) { PlanScaling = on; }
int32_t a7StreamScaleZGet(void) { return PlanScaling == 0 ? 1 : 0; }
void a7StreamScaleZSet(int32_t flag) { PlanScaling = flag == 0 ? 1 : 0; }
int32_t a7GetMemberScaling(void) { return MemberScalingSwitch; }
void a7SetMemberScaling(int32_t value) { MemberScalingSwitch = value; }
int32_t cwGetTextScaling(void) { return MemberScalingSwitch; }
void cwSetTextScaling(int32_t value) { MemberScalingSwitch = value; }

void a7TransformGrid(const double* frame, const double* element, double* out)
{
    const int64_t words = elementWords(element);
    if (out != element) std::memmove(out, element, static_cast<size_t>(words) * 8);
    if (words < 3) return;
    const int64_t n = int64_t{lowInt(element + 1)} * highInt(element + 1);
    if (n <= 0) return;
    double unit[12];
    m_a6tnrm(frame, unit);
    int64_t w = 3;
    for (int64_t i = 0; i < n && w + 3 <= words; ++i, w += 3) m_a6tr3(frame, out + w, out + w);
    const unsigned char flag = reinterpret_cast<const unsigned char*>(element + 2)[3];
    if (flag == 0) return;
    for (int64_t i = 0; i < n && w + 3 <= words; ++i, w += 3) m_a6tr3v(unit, out + w, 1, out + w);
}

KV_END_C
