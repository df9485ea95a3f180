// Bounding boxes: the interpreter in box-only mode (aggbox, aggboxInit,
// aggboxc) and the cheap walks (agBoxElements3 / 2), all feeding AgRunningBox.
//
// Invariants
//  - A walk reads only inside its stream: every record it boxes lies inside
//    [0, n) with a count >= 0, else 5; curve records too short for their
//    data are passed over.
//  - A walk's box is set by its first boxed record and widened after;
//    records the interpreter boxes to nothing leave it (and the started flag)
//    as they were.
//  - aggbox and aggboxc put option 12 (and aggboxc its other options and the
//    running box) back on every path.
//  - Every kind the interpreter boxes by a walk of the element itself (point
//    lists, strips, curves, members) is boxed by the walk from its data, so
//    the walk never hands such a record back to the interpreter. Walks nest
//    at most kMaxWalkDepth deep (set members, and the interpreter boxing what
//    a generator made); deeper, the walk is refused and the outermost walk
//    returns 1.
//
// Word numbers in the walks are payload(e, k): word 0 is the first word
// after the header.
#include <vector>

#include "engine.h"
#include "hlwa6/arc.h"
#include "hlwa6/box.h"
#include "hlwa6/circle.h"
#include "hlwa6/ellipse.h"
#include "hlwad/takes.h"
#include "hlwad/worklevel.h"

namespace kv::engine {
namespace {

constexpr int32_t kBoxStart = 80000, kBoxGrowLimit = 64;
constexpr int kMaxFaces = 10;
constexpr int kMaxWalkDepth = 32;

int walkDepth = 0;
bool walkTooDeep = false;

// Widens box (dim 2: x, y in slots 0, 1, 3, 4) by points of a stride.
void widen(double* box, bool& started, const double* v, int64_t points, int stride, int dim)
{
    for (int64_t i = 0; i < points; ++i) {
        const double* q = v + i * stride;
        for (int c = 0; c < dim; ++c) {
            if (!started) box[c] = box[c + 3] = q[c];
            box[c] = std::min(box[c], q[c]);
            box[c + 3] = std::max(box[c + 3], q[c]);
        }
        started = true;
    }
}

// The interpreter-run box loop shared by aggbox and aggboxc: runs agpg0 in
// box mode 2 over the stream, growing its buffer while the run says full.
// Every run starts the stream again, so the buffer doubles: a run that asks
// for the largest buffer is tried a few times, not hundreds.
int32_t boxRun(const double* stream, int32_t n, double* record)
{
    double* buffer = nullptr;
    if (m_adgwbd(kBoxStart, &buffer)) return 10;
    int32_t capacity = kBoxStart;
    for (;;) {
        int32_t written = 0;
        const int32_t s = agpg0(stream, n, buffer, capacity, &written, record);
        if (s != 1) return s;
        if (capacity >= kBoxStart * kBoxGrowLimit) return 10;
        double* more = nullptr;
        if (m_adgwbd(capacity, &more)) return 10;
        capacity *= 2;
    }
}

struct Walk {
    double* box;
    int dim;
    bool started = false;

    void points(const double* v, int64_t values, int stride)
    {
        if (values >= stride) widen(box, started, v, values / stride, stride, dim);
    }
    // A record the interpreter boxes alone.
    void interpreter(const double* e, int64_t n)
    {
        double rec[7];
        rec[0] = header(5, 6);
        setEmptyBox(rec + 1);
        if (started) {
            for (int c = 0; c < dim; ++c) rec[1 + c] = box[c], rec[4 + c] = box[c + 3];
        }
        if (aggboxc(e, static_cast<int32_t>(n), rec) != 0) return;
        for (int c = 0; c < dim; ++c) box[c] = rec[1 + c], box[c + 3] = rec[4 + c];
        started = true;
    }
    // A kernel curve box (3D box of 6, or 2D box of 4).
    template <class F>
    void curve(F&& kernel)
    {
        if (dim == 3) {
            kernel(box, started ? 1 : 0);
        } else {
            double b2[4] = {box[0], box[1], box[3], box[4]};
            kernel(b2, started ? 1 : 0);
            box[0] = b2[0], box[1] = b2[1], box[3] = b2[2], box[4] = b2[3];
        }
        started = true;
    }
    void unite(const double* other)
    {
        if (!started) {
            std::copy(other, other + 6, box);
        } else {
            for (int c = 0; c < dim; ++c) {
                box[c] = std::min(box[c], other[c]);
                box[c + 3] = std::max(box[c + 3], other[c + 3]);
            }
        }
        started = true;
    }

    int32_t run(const double* s, int64_t n);
    int32_t nested(const double* e, int64_t n, int64_t at);
};

int32_t Walk::nested(const double* e, int64_t n, int64_t at)
{
    if (!fits(e, at, n)) return 5;
    double inner[6];
    const int32_t words = countOf(e + at) + 1;
    const int32_t st = dim == 3 ? agBoxElements3(e + at, words, inner, started ? 1 : 0)
                                : agBoxElements2(e + at, words, inner, started ? 1 : 0);
    bool boxed = !boxEmpty(inner) && st == 0;
    if (st != 0 && dim == 3) return st;
    if (boxed) unite(inner);
    return 0;
}

int32_t Walk::run(const double* s, int64_t n)
{
    int64_t faceEnd[kMaxFaces];
    int faces = 0;
    for (int64_t p = 0; p < n;) {
        if (faces > 0 && p >= faceEnd[faces - 1]) {
            p = faceEnd[--faces] + 3;
            continue;
        }
        const double* e = s + p;
        const int32_t count = countOf(e);
        if (count <= 0) {
            p += 1;
            continue;
        }
        if (!fits(s, p, faces > 0 ? faceEnd[faces - 1] : n)) return 5;
        const int64_t words = int64_t{count} + 1;
        const int32_t code = codeOf(e);
        const int32_t k = kv::db::kindOf(code);
        const double* w = payload(e, 0);
        const bool d3 = dim == 3;
        int64_t next = p + words;
        // Plain codes of attribute records and pushes in both forms.
        if (code >= 70 && code <= 99) {
            p = next;
            continue;
        }
        if (code == 137 || code == 138) {
            const int64_t skip = int64_t{lowInt(w)} + count + 1;
            if (lowInt(w) < 0 || p + skip > n) return 5;
            p += skip;
            continue;
        }
        if (d3 != !kv::db::is2DCode(code)) {  // a record of the other form
            interpreter(e, words);
            p = next;
            continue;
        }
        switch (k) {
        case 2: points(w, count, dim); break;
        case 5: case 6: case 8: points(w, count, dim); break;
        case 3: case 7: case 9:
            if (d3) points(w, count, 6);
            else interpreter(e, words);
            break;
        case 66: points(w, count, d3 ? 6 : 4); break;
        case 10:
            if (d3 && count >= 10) curve([&](double* b, int32_t f) { m_a6cbox3(w + 3, b, f); });
            if (!d3 && count >= 5) curve([&](double* b, int32_t f) { m_a6cbox(w + 2, b, f); });
            break;
        case 11:
            if (d3 && count >= 13) curve([&](double* b, int32_t f) { m_a6abox3(w, b, f); });
            if (!d3 && count >= 7) curve([&](double* b, int32_t f) { m_a6abox(w, b, f); });
            break;
        case 12:
            if (d3 && count >= 14) curve([&](double* b, int32_t f) { m_a6ebox3(w + 3, b, f); });
            if (!d3 && count >= 8) curve([&](double* b, int32_t f) { m_a6ebox(w + 2, b, f); });
            break;
        case 13:
            if (d3 && count >= 17) curve([&](double* b, int32_t f) { m_a6obox3(w, b, f); });
            if (!d3 && count >= 10) curve([&](double* b, int32_t f) { m_a6obox(w, b, f); });
            break;
        case 14: points(w, count, d3 ? 5 : 4); break;
        case 15:
            if (d3) points(w, count, 8);
            else interpreter(e, words);
            break;
        case 16: case 17: {
            const int per = d3 ? 12 : 8;
            for (int64_t q = 2; q + per <= count; q += per)
                curve([&](double* b, int32_t f) { d3 ? m_a6bzbox3(w + q, b, f) : m_a6bzbox(w + q, b, f); });
            break;
        }
        case 18: case 19:
            if (count >= 2) {
                const int64_t pts = std::min<int64_t>(std::max(highInt(w + 1), 0) / dim, (count - 2) / dim);
                points(w + 2, pts * dim, dim);
            }
            break;
        case 22: case 23: case 26: case 35: case 38: case 39: case 48: case 156: case 157:
            next = p + 1;
            break;
        case 25: case 65:
            if (!d3) {
                interpreter(e, words);
                break;
            }
            if (count < 3) return 5;
            if (faces >= kMaxFaces) return 1;
            faceEnd[faces++] = p + words - 3;
            next = p + 1;
            break;
        case 44: case 47: {
            double t[6];
            if (gen().agTextBox(e, t) == 0) points(t, 2 * 3, 3), started = true;
            break;
        }
        case 53:
            if (!d3) interpreter(e, words);
            else if (count >= 3) points(w + 2, std::min<int64_t>(count, count - 2) / 3 * 3, 3);
            break;
        case 54:
            if (!d3) interpreter(e, words);
            else if (count >= 6) points(w + 1, (count - 1) / 6 * 6, 6);
            break;
        case 64:
            if (!d3) {
                interpreter(e, words);
            } else if (count >= 2) {
                const int64_t want = int64_t{lowInt(w)} * highInt(w);
                const int64_t pts = std::min<int64_t>(std::max<int64_t>(want, 0), (count - 2) / 3);
                points(w + 2, pts * 3, 3);
            }
            break;
        case 68:
            if (!d3) interpreter(e, words);
            else next = p + 2;
            break;
        case 100:
            if (!d3 && count >= 3) points(w + 1, 2, 2);
            break;
        case 115:
            if (!d3 && count >= 4) points(w + 2, 2, 2);
            break;
        case 124:
            if (d3) {
                interpreter(e, words);
            } else if (count >= 6) {
                const double nd = w[5];
                if (nd >= 3 && nd <= 65536) {
                    const int64_t m = static_cast<int64_t>(nd);
                    std::vector<double> scratch(static_cast<size_t>(2 * m + 2));
                    int32_t got = 0;
                    if (own().agstol2d(e, static_cast<int32_t>(words), scratch.data(),
                                       static_cast<int32_t>(scratch.size()), &got) == 0 &&
                        got > 0 && got <= static_cast<int32_t>(scratch.size()))
                        points(scratch.data(), got, 2);
                }
            }
            break;
        case 132: case 159:
            if (k == 159 && !d3) {
                interpreter(e, words);
                break;
            }
            if (count < 2) return d3 ? 5 : 0;
            if (const int32_t st = nested(e, words, 3 + int64_t{highInt(w + 1)})) return st;
            break;
        case 133:
            if (!d3) interpreter(e, words);
            else if (const int32_t st = nested(e, words, 1)) return st;  // the record right after the header
            break;
        case 154:
            if (d3) interpreter(e, words);
            else if (count >= 4) next = p + 5;
            break;
        case 214: points(w, count, d3 ? 3 : 2); break;
        case 216: points(w, count, d3 ? 4 : 3); break;
        case 215: case 217:
            if (d3) points(w, count, k == 215 ? 6 : 7);
            else interpreter(e, words);
            break;
        default:
            interpreter(e, words);
            break;
        }
        p = next;
    }
    return 0;
}

// Runs a walk one level deeper. Past the limit the walk is refused; the
// refusal may be dropped by the interpreter in between, so the outermost
// walk reports it.
int32_t runNested(Walk& walk, const double* s, int64_t n)
{
    if (walkDepth >= kMaxWalkDepth) {
        walkTooDeep = true;
        return 1;
    }
    ++walkDepth;
    int32_t st = walk.run(s, n);
    if (--walkDepth == 0 && walkTooDeep) {
        walkTooDeep = false;
        st = 1;
    }
    return st;
}

}  // namespace
}  // namespace kv::engine

using namespace kv::engine;

extern "C" {

KV_EXPORT void agBoxAddPoints3(const double* points, int32_t n)
{
    for (int32_t i = 0; i < n; ++i)
        for (int c = 0; c < 3; ++c) {
            AgRunningBox[c] = std::min(AgRunningBox[c], points[3 * i + c]);
            AgRunningBox[c + 3] = std::max(AgRunningBox[c + 3], points[3 * i + c]);
        }
}

KV_EXPORT void agBox2Widen(const double* points, int32_t n)
{
    for (int32_t i = 0; i < n; ++i)
        for (int c = 0; c < 2; ++c) {
            AgRunningBox[c] = std::min(AgRunningBox[c], points[2 * i + c]);
            AgRunningBox[c + 3] = std::max(AgRunningBox[c + 3], points[2 * i + c]);
        }
}

KV_EXPORT int32_t agBoxElements3(const double* stream, int32_t n, double* box, int32_t feed)
{
    if (n <= 0 || !stream) {
        setEmptyBox(box);
        return 0;
    }
    if (codeOf(stream) > 10000) return agBoxElements2(stream, n, box, feed);
    setEmptyBox(box);
    Walk walk{box, 3};
    const int32_t s = runNested(walk, stream, n);
    if (s) return kv::fail(s);
    if (walk.started && feed == 1) agBoxAddPoints3(box, 2);
    if (!walk.started) setEmptyBox(box);
    return 0;
}

KV_EXPORT int32_t agBoxElements2(const double* stream, int32_t n, double* box, int32_t feed)
{
    setEmptyBox(box);
    if (n <= 0 || !stream) return 0;
    Walk walk{box, 2};
    const int32_t s = runNested(walk, stream, n);
    if (s) return kv::fail(s);
    if (walk.started) {
        box[2] = box[5] = 0;
        if (feed == 1) {
            const double corners[4] = {box[0], box[1], box[3], box[4]};
            agBox2Widen(corners, 2);
        }
    } else {
        setEmptyBox(box);
    }
    return 0;
}

KV_EXPORT int32_t aggbox(const double* stream, int32_t n, double* record)
{
    kv::WorkLevel level("aggbox");
    KeepOption k12(12, 2);
    std::copy(record + 1, record + 7, AgRunningBox);
    int32_t s = boxRun(stream, n, record);
    if (s == 0 && boxEmpty(AgRunningBox)) s = 15;
    return s ? kv::fail(s) : 0;
}

KV_EXPORT int32_t aggboxInit(const double* stream, int32_t n, double* record)
{
    record[0] = header(5, 6);
    setEmptyBox(record + 1);
    return aggbox(stream, n, record);
}

KV_EXPORT int32_t aggboxc(const double* stream, int32_t n, double* record)
{
    kv::WorkLevel level("aggboxc");
    double running[6];
    std::copy(AgRunningBox, AgRunningBox + 6, running);
    int32_t s;
    {
        KeepOption k12(12, 2), k16(16, -1), k0(0, 0), k6(6, 0);
        std::copy(record + 1, record + 7, AgRunningBox);
        s = boxRun(stream, n, record);
        if (s != 0 && s != 10) s = 15;
        if (s == 0 && record[1] > record[4]) s = 15;
    }
    std::copy(running, running + 6, AgRunningBox);
    return s ? kv::fail(s) : 0;
}

}  // extern "C"
