// The face-set services of the engines: near faces, plain faces, attribute
// context changes of the output, and the side of the faces left uncut.
//
// Invariants
//  - A routine that reorders faces swaps every table it is given in step.
//  - avAttrSwitch writes nothing of a push record that leaves no word of
//    the room free.
#include <algorithm>
#include <cstring>
#include <utility>

#include "booleans/faceset.h"
#include "db/attrstack.h"
#include "faces_internal.h"
#include "hlwa6/clip.h"
#include "hlwa6/transform.h"
#include "hlwad/takes.h"
#include "hlwad/worklevel.h"

namespace kv::booleans::faces {
namespace {

// Doubles a point of each point kind the plain copy reduces.
int32_t strideOf(int32_t kind)
{
    switch (kind) {
    case 9: return 6;
    case 14: return 5;
    case 15: return 8;
    default: return 3;
    }
}

template <class T>
void swapEntries(T** table, int32_t i, int32_t j)
{
    if (table) std::swap(table[i], table[j]);
}

constexpr double kFractions[5] = {0.5, 0.6, 0.4, 0.7, 0.3};

// 1 inside, 0 outside, -1 or -2 no answer; < -2 a failing classifier.
int32_t sampleClass(const double* q, avFaceSet* b, const double* const* bPlain, double* const* bBoxes, double** bFrames)
{
    int32_t cls = -2;
    const double* on = nullptr;
    if (avvcpt(q, b, bPlain, bBoxes, bFrames, &cls, &on) != 0) return -3;
    return cls;
}

// The side of face f against B: 1, 0, or -2 none found (-3 a failure).
int32_t faceSide(const double* f, avFaceSet* b, const double* const* bPlain, double* const* bBoxes, double** bFrames)
{
    const Face face = readFace(f);
    for (const double t : kFractions) {
        for (int32_t j = 0; j + 1 < face.n; ++j) {
            const double* u = face.points + 3 * j;
            const double* v = u + 3;
            const double q[3] = {(1 - t) * u[0] + t * v[0], (1 - t) * u[1] + t * v[1], (1 - t) * u[2] + t * v[2]};
            const int32_t c = sampleClass(q, b, bPlain, bBoxes, bFrames);
            if (c == 0 || c == 1 || c == -3) return c;
        }
    }
    // No edge sample decides: points inside the face at the same fractions.
    if (face.n < 3) return -2;
    kv::WorkLevel level("avinout");
    double* flat = nullptr;
    if (m_adgwbd(2 * face.n + 2, &flat) != 0) return -3;
    double frame[12];
    m_a6tmlz(face.points, face.n, face.normal, frame);
    m_a6tr32(frame, face.points, face.n, flat);
    for (const double t : kFractions) {
        double q2[3] = {0, 0, 0};
        {
            StatusKeeper keep;
            if (m_a6lgip(flat, face.n, t, q2) != 0) continue;
        }
        q2[2] = 0;
        double q[3];
        m_a6tri23(frame, q2, 1, q);
        const int32_t c = sampleClass(q, b, bPlain, bBoxes, bFrames);
        if (c == 0 || c == 1 || c == -3) return c;
    }
    return -2;
}

}  // namespace
}  // namespace kv::booleans::faces

using namespace kv::booleans::faces;

extern "C" KV_EXPORT void avNearFaces(avFaceSet* set, const double** faces, double** boxes, const double** third,
                                      const double* box)
{
    const double e = eps();
    double grown[6];
    for (int k = 0; k < 3; ++k) grown[k] = box[k] - e, grown[k + 3] = box[k + 3] + e;
    int32_t i = 0, j = std::max(set->faceCount, 0);
    while (i < j) {
        const double* b = boxes[i];
        bool far = false;
        for (int k = 0; k < 3; ++k)
            if (b[k] > grown[k + 3] || b[k + 3] < grown[k]) far = true;
        if (!far) {
            ++i;
            continue;
        }
        --j;
        swapEntries(faces, i, j);
        swapEntries(boxes, i, j);
        swapEntries(third, i, j);
    }
    set->nearEnd = j;
}

extern "C" KV_EXPORT int32_t avPlainFaces(const double* const* faces, int32_t n, double* buffer, const double** plain,
                                          int32_t* used)
{
    int64_t w = 0;
    for (int32_t i = 0; i < n; ++i) {
        const double* f = faces[i];
        const int32_t code = headerCode16(f);
        const int32_t kind = kv::db::lowInt(f + 1);
        const int32_t values = valuesOf(f);
        const bool flat = code >= 10000;
        const int32_t stride = flat ? (kind == 10014 ? 4 : 2) : strideOf(kind);
        if (stride == 3 || stride == 2) {
            plain[i] = f;
            continue;
        }
        const int dim = flat ? 2 : 3;
        const int32_t m = values / stride;
        double* out = buffer + w;
        plain[i] = out;
        out[1] = kv::db::intPair(flat ? 10008 : 8, dim * m);
        double* p = out + 2;
        for (int32_t k = 0; k < m; ++k)
            for (int c = 0; c < dim; ++c) *p++ = f[2 + int64_t{k} * stride + c];
        // A record without room for its normal gets none in the copy either:
        // a copy is never longer than its record.
        if (!flat && code != 26 && values + 3 <= headerCount(f) - 1) {
            std::memcpy(p, f + 2 + values, 3 * sizeof(double));
            p += 3;
        }
        const int32_t words = static_cast<int32_t>(p - out);
        out[0] = kv::db::makeHeaderKeepingTag(f, code, words - 1);
        w += words;
    }
    *used = static_cast<int32_t>(w);
    return 0;
}

extern "C" KV_EXPORT int32_t avAttrSwitch(const double** current, const double* next, double* out, int32_t room,
                                          int32_t* written)
{
    *written = 0;
    if (*current == next) return 0;
    int32_t w = 0;
    if (*current) {
        int32_t units = 0;
        const int32_t capacity = std::max(room - 2, 0) * 2;
        if (const int32_t st = a7AttrPop(reinterpret_cast<int32_t*>(out + 2), capacity, &units); st != 0)
            return kv::fail(st);
        if (units > 0) {
            out[0] = kv::db::makeHeader(EC::AttrPull, 1);
            out[1] = kv::db::intPair(units / 2, 0);
            w = units / 2 + 2;
        }
    }
    *current = next;
    if (!next) {
        *written = w;
        return 0;
    }
    const int32_t k = std::max(kv::db::lowInt(next + 1), 0);
    // A push that cannot be made leaves no context current: the stack
    // holds what the pull left.
    if (w + k + 2 >= room) {
        *current = nullptr;
        *written = w;
        return kv::fail(1);
    }
    std::memcpy(out + w, next, size_t(k + 2) * sizeof(double));
    if (const int32_t st = a7AttrPush(reinterpret_cast<const int32_t*>(next + 2), 2 * k); st != 0) {
        *current = nullptr;
        *written = w;
        return kv::fail(st);
    }
    *written = w + k + 2;
    return 0;
}

extern "C" KV_EXPORT int32_t avInOutFaces(avFaceSet* a, const double** aFaces, const double** aPlain, double** aBoxes,
                                          const double** aContexts, double** aFrames, avFaceSet* b,
                                          const double* const* bPlain, double* const* bBoxes, double** bFrames)
{
    // Every uncut face is sampled against B: through a grid of B's boxes.
    const FaceBoxIndex index(b, bPlain, bBoxes);
    int32_t i = a->firstUnsettled;
    while (i < a->nearEnd) {
        const int32_t side = faceSide(aPlain[i], b, bPlain, bBoxes, bFrames);
        if (side == 1) {
            ++i;
            continue;
        }
        if (side != 0) return kv::fail(-2);
        --a->nearEnd;
        const int32_t j = a->nearEnd;
        swapEntries(aFaces, i, j);
        swapEntries(aPlain, i, j);
        swapEntries(aBoxes, i, j);
        swapEntries(aContexts, i, j);
        swapEntries(aFrames, i, j);
    }
    return 0;
}
