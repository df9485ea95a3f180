// Solids given a height (108) or a width and height (109), rewritten as the
// sweep records the sweep generators draw (32, 41), and the symbols of light
// sources (111): a marked point, a direction line and a wire body by kind.
//
// Invariants
//  - Every element word read lies inside the element's count.
//  - A record kept unexpanded (option 0 = 1) is written whole or not at all.
//  - agLightSymbol gives back options 17 and 12 on every exit.
#include <cmath>
#include <cstring>
#include <optional>
#include <vector>

#include "annot.h"
#include "db/counts.h"
#include "db/stream.h"
#include "dimshare.h"
#include "graphics/boxes.h"
#include "graphics/generators.h"
#include "graphics/outlines.h"
#include "graphics/paths.h"
#include "hlwa6/tolerance.h"
#include "hlwad/worklevel.h"
#include "hlwaz/status.h"

namespace kv::annot {
namespace {

using kv::db::intPair;
using kv::db::makeHeader;
using dimshare::IntOptionKept;

// Expands solids and light sources into drawable records. aghir and aghbr share sweepSolid:
// sweepRecord rebuilds the element as a sweep, which is handed to a generator from the
// agGenerators table or, when unexpanded output is asked for, copied out as it is. agLightSymbol
// writes its fixed part straight to out, builds a short record of the body on the stack and has a
// generator append the drawing behind it. The length in *written is set only once everything has
// succeeded.
constexpr double kPi = 3.14159265358979323846;

// A direction made unit when its length is off 1 by more than the
// tolerance; false for a zero vector.
bool unit(const double* v, double* u)
{
    double eps = 0;
    m_a6z7eg(&eps);
    const double l = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    if (!(l > eps)) return false;
    // A length already within eps of 1 leaves the vector bit for bit as it was; (0, 3, 4) has
    // length 5 and becomes (0, 0.6, 0.8).
    const double f = std::fabs(l - 1) > eps ? 1 / l : 1.0;
    for (int k = 0; k < 3; ++k) u[k] = v[k] * f;
    return true;
}

// A marker's body word in the layout agPointMarkFigure reads: the kind in the low half, the size
// as a float in the high half.
double intFloat(int32_t i, float f)
{
    double w = intPair(i, 0);
    kv::db::setHighFloat(&w, f);
    return w;
}

// The sweep record of a solid given a height or a width and height; 5 for
// a damaged element or a zero direction.
int32_t sweepRecord(const double* e, bool board, std::vector<double>& record)
{
    const int32_t count = kv::db::headerCount(e);
    if (count < 1) return 5;
    // One is added for the inner header itself, in 64 bits so that a count of INT32_MAX cannot
    // overflow.
    const int64_t inner = int64_t{kv::db::headerCount(e + 1)} + 1;
    if (inner < 2 || inner > count) return 5;
    const int32_t L = static_cast<int32_t>(inner);
    if (count < L + (board ? 9 : 4)) return 5;
    double P[3] = {0, 0, 0};
    if (const int32_t st = agrdGetS(e + 1, L, P, nullptr)) return st;
    const double* after = e + 1 + L;
    if (!board) {
        double v[3];
        if (!unit(after, v)) return 5;
        const double h = after[3];
        // Room for the sweep header, the L words of the outline and a 7-word path segment. With P
        // at the origin, v = (0, 0, 1) and h = 5, the path runs to (0, 0, 5).
        record.assign(static_cast<size_t>(L) + 8, 0.0);
        record[0] = makeHeader(32, L + 7);
        std::copy(e + 1, e + 1 + L, record.begin() + 1);
        double* path = record.data() + 1 + L;
        path[0] = makeHeader(5, 6);
        for (int k = 0; k < 3; ++k) path[1 + k] = P[k], path[4 + k] = P[k] + h * v[k];
        return 0;
    }
    double A[3], B[3];
    if (!unit(after, A) || !unit(after + 3, B)) return 5;
    const double w1 = after[6], w2 = after[7], h = after[8];
    // Three headers, 12 rectangle coordinates, the outline and the direction B: 3 + 12 + L + 3
    // words.
    record.assign(static_cast<size_t>(L) + 18, 0.0);
    record[0] = makeHeader(41, L + 17);
    record[1] = intPair(26, 13);
    record[2] = intPair(8, 12);
    double* Q = record.data() + 3;
    // The rectangle stands on a line through P along A and rises along B. With w1 = 3, w2 = 2 and
    // h = 4 its corners, measured from P along A and B, are (-2, 0), (3, 0), (3, 4) and (-2, 4),
    // in order round the edge.
    for (int k = 0; k < 3; ++k) {
        Q[k] = P[k] - w2 * A[k];
        Q[3 + k] = P[k] + w1 * A[k];
        Q[6 + k] = Q[3 + k] + h * B[k];
        Q[9 + k] = Q[k] + h * B[k];
    }
    std::copy(e + 1, e + 1 + L, record.begin() + 15);
    std::copy(B, B + 3, record.begin() + 15 + L);
    return 0;
}

int32_t sweepSolid(const double* element, bool board, double* out, int32_t capacity, int32_t* written)
{
    if (written) *written = 0;
    if (!element || !out || !written) return kv::fail(2);
    if (board && kv::db::headerCode16(element) != 109) return kv::fail(5);
    kv::WorkLevel level(board ? "aghbr" : "aghir");
    std::vector<double> record;
    if (const int32_t st = sweepRecord(element, board, record)) return kv::fail(st);
    const int32_t words = static_cast<int32_t>(record.size());
    if (intOpt(0) == 1) {
        if (capacity < words) return kv::fail(1);
        std::copy(record.begin(), record.end(), out);
        *written = words;
        return 0;
    }
    const AgGenerators& g = agGenerators();
    int32_t w = 0;
    if (const int32_t st = (board ? g.agsmv1 : g.agsmv)(record.data(), out, capacity, &w)) return kv::fail(st);
    if (w < 0 || w > capacity) return kv::fail(1);
    *written = w;
    return 0;
}

// A circle (10) of radius r about centre with normal D, starting at centre + r·B.
void circleRecord(const double* centre, const double* B, const double* D, double r, double control, double* c)
{
    c[0] = makeHeader(10, 11);
    for (int k = 0; k < 3; ++k) c[1 + k] = centre[k] + r * B[k], c[4 + k] = centre[k], c[8 + k] = D[k];
    c[7] = r;
    c[11] = control;
}

// A face of the circle with its normal, then the segment from → to: the
// body of a cylinder (32) or a cone (126).
void sweptCircle(int32_t code, const double* centre, const double* B, const double* D, double r, const double* from,
                 const double* to, double* record)
{
    // 23 words follow: the face (its header, a circle of 12 and a normal of 3) and the segment of
    // 7. With this header they just fill the record[24] of agLightSymbol.
    record[0] = makeHeader(code, 23);
    record[1] = makeHeader(25, 15);
    circleRecord(centre, B, D, r, 10.0, record + 2);
    for (int k = 0; k < 3; ++k) record[14 + k] = D[k];
    record[17] = makeHeader(5, 6);
    for (int k = 0; k < 3; ++k) record[18 + k] = from[k], record[21 + k] = to[k];
}

}  // namespace
}  // namespace kv::annot

using namespace kv::annot;

int32_t aghir(const double* element, double* out, int32_t capacity, int32_t* written)
{
    return sweepSolid(element, false, out, capacity, written);
}

int32_t aghbr(const double* element, double* out, int32_t capacity, int32_t* written)
{
    return sweepSolid(element, true, out, capacity, written);
}

int32_t agLightSymbol(const double* element, double* out, int32_t capacity, int32_t* written)
{
    if (written) *written = 0;
    if (!element || !out || !written) return kv::fail(2);
    const IntOptionKept boxMode(12);
    const IntOptionKept linesOnly(17);
    const double* e = element;
    const int32_t count = kv::db::headerCount(e);
    // The kind sits at word 23, so that word must exist before it is read; kinds 2 and 4 go on to
    // read words 24 and 31.
    if (count < 23) return kv::fail(5);
    const double* A = e + 1;
    const double* B = e + 4;
    const double* C = e + 7;
    const double* D = e + 10;
    const double s = e[13];
    const int32_t kind = kv::db::lowInt(e + 23);
    if ((kind == 2 && count < 24) || (kind == 4 && count < 31)) return kv::fail(5);
    setIntOpt(17, 1);
    int64_t need = 6 + (kind != 1 ? 7 : 0);
    int32_t nu = 0, nv = 0;
    if (kind == 4) {
        nu = kv::db::lowInt(e + 31), nv = kv::db::highInt(e + 31);
        if (nu < 0 || nv < 0) return kv::fail(5);
        // No points across one side is no points at all.
        if (nu == 0 || nv == 0) nu = nv = 0;
        const std::optional<int64_t> points = kv::counts::words(19, {4, nu, nv});
        if (!points || *points > capacity) return kv::fail(1);
        need += *points;
    }
    if (capacity < need) return kv::fail(1);
    int32_t used = 0;
    auto put = [&](double w) { out[used++] = w; };
    put(makeHeader(71, 1)), put(intFloat(3, 2.0f));
    put(makeHeader(2, 3)), put(A[0]), put(A[1]), put(A[2]);
    if (kind != 1) {
        put(makeHeader(5, 6));
        for (int k = 0; k < 3; ++k) put(A[k]);
        for (int k = 0; k < 3; ++k) put(A[k] + 2 * s * D[k]);
    }
    const AgGenerators& g = agGenerators();
    double eps = 0;
    m_a6z7eg(&eps);
    double record[24];
    int32_t w = 0, st = 0;
    switch (kind) {
    case 0:
    case 3: {
        const double r = kind == 0 ? s / 2 : s / 6, length = kind == 0 ? s : 1.5 * s;
        const double end[3] = {A[0] + length * D[0], A[1] + length * D[1], A[2] + length * D[2]};
        sweptCircle(32, A, B, D, r, A, end, record);
        st = g.agsmv(record, out + used, capacity - used, &w);
        break;
    }
    case 1: {
        const double r = s / 2;
        record[0] = makeHeader(128, 11);
        for (int k = 0; k < 3; ++k) record[1 + k] = A[k] + r * B[k], record[4 + k] = A[k], record[8 + k] = D[k];
        record[7] = r;
        record[11] = -8.0;
        st = g.agsphe(record, out + used, capacity - used, &w);
        break;
    }
    case 2: {
        // s is the length of the cone's side and the angle lies between side and axis: s = 10 at
        // 30 degrees gives a height of about 8.66 and a radius of 5.
        const double angle = e[24] * kPi / 180;
        const double height = s * std::cos(angle), r = s * std::sin(angle);
        // Without a radius there is no body and w stays 0, so only the mark and the line remain.
        if (!(r > eps)) break;
        // From 90 degrees on the cone has no height left, and a flat circle around A is drawn in
        // its place.
        if (!(height > eps)) {
            circleRecord(A, B, D, r, 10.0, record);
            st = agOutlineToPointElement(record, 12, out + used, capacity - used, &w);
            break;
        }
        const double base[3] = {A[0] + height * D[0], A[1] + height * D[1], A[2] + height * D[2]};
        sweptCircle(126, base, B, D, r, base, A, record);
        st = g.agsmvj(record, out + used, capacity - used, &w);
        break;
    }
    case 4: {
        const double W = e[29], H = e[30];
        put(makeHeader(71, 1)), put(intFloat(3, 0.9f));
        for (int32_t i = 0; i < nu; ++i)
            for (int32_t j = 0; j < nv; ++j) {
                // Dividing by nu + 1 keeps the points off the edges: W = 8 and nu = 3 give x = -2,
                // 0, 2.
                const double x = -W / 2 + (i + 1) * W / (nu + 1), y = -H / 2 + (j + 1) * H / (nv + 1);
                put(makeHeader(2, 3));
                for (int k = 0; k < 3; ++k) put(A[k] + x * B[k] + y * C[k]);
            }
        const double corners[4][2] = {{-1, 1}, {-1, -1}, {1, -1}, {1, 1}};
        put(makeHeader(8, 12));
        for (const auto& c : corners)
            for (int k = 0; k < 3; ++k) put(A[k] + c[0] * W / 2 * B[k] + c[1] * H / 2 * C[k]);
        break;
    }
    default:
        break;
    }
    if (st != 0 || w < 0 || w > capacity - used) return kv::fail(1);
    used += w;
    if (boxMode.value() > 0) {
        double box[6];
        if (const int32_t bs = agBoxElements3(out, used, box, 1)) return kv::fail(bs);
        // Mode 2 ends with the box alone: the words stay in out as scratch, and *written remains
        // 0.
        if (boxMode.value() == 2) return 0;
    }
    *written = used;
    return 0;
}
