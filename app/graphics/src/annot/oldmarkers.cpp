// Terminators of older drawings: the conversion of their terminator records to
// and from line-end markers, and the old-form terminators the old dimension
// elements draw.
#include <cmath>
#include <cstring>

#include "db/stream.h"
#include "graphics/annotation.h"
#include "hlwa6/tolerance.h"
#include "hlwaz/status.h"

namespace kv::annot {
namespace {

// Kinds from 128 up are the mirrored forms of the kinds 128 lower. The switches below take the
// kind modulo 128, so both forms share one size rule.
constexpr int32_t kMirror = 128;
constexpr float kPi = 3.1415927f;
constexpr double kDegree = 3.14159265358979323846 / 180.0;

constexpr int16_t kFromOld[16] = {0, 17, 4, 14, 1, 16, 2, 6, 8, 11, 13, 7, 9, 15, 10, 12};
// Undoes kFromOld: an old kind taken there and back is unchanged. The other way two kinds fold
// together: 3 becomes old 6 and returns as 2, 5 becomes old 2 and returns as 4. Change the two
// tables together.
constexpr int16_t kToOld[18] = {0, 4, 6, 6, 2, 2, 7, 11, 8, 12, 14, 9, 15, 10, 3, 13, 5, 1};

struct Record {
    int16_t kind;
    uint16_t extension;
    float first, second;
};
// The converters copy whole records into raw caller memory, so a destination needs 12 writable
// bytes but no particular alignment.
static_assert(sizeof(Record) == 12);

Record recordOf(int32_t kindWord, float first, float second)
{
    Record r;
    // The split goes by memory order: the first two bytes of the word are the kind, the next two
    // the extension.
    std::memcpy(&r.kind, &kindWord, 2);
    std::memcpy(&r.extension, reinterpret_cast<const char*>(&kindWord) + 2, 2);
    r.first = first;
    r.second = second;
    return r;
}

// The kind through a table; a mirrored kind keeps its extension, a plain
// one drops it. false for a kind beyond the table.
bool convertKind(Record& r, const int16_t* table, int32_t size)
{
    const bool mirrored = r.kind >= kMirror;
    const int32_t k = mirrored ? r.kind - kMirror : r.kind;
    if (k < 0 || k >= size) return false;
    // Old kind 130 is mirrored 2; kFromOld[2] is 4, so it becomes 132.
    r.kind = static_cast<int16_t>(table[k] + (mirrored ? kMirror : 0));
    if (!mirrored) r.extension = 0;
    return true;
}

}  // namespace
}  // namespace kv::annot

using namespace kv::annot;

// The kind is converted first and the sizes are then worked out by the new kind, so the case
// labels are new numbers. A null record makes the call do nothing.
void agMarkerFromOld(int32_t kindWord, float first, float second, void* record)
{
    if (!record) return;
    Record r = recordOf(kindWord, first, second);
    // A kind beyond the table has no conversion: the record stays as given.
    if (!convertKind(r, kFromOld, 16)) {
        std::memcpy(record, &r, sizeof r);
        return;
    }
    // An angle in degrees and a length. They are read from the parameters, not from r, so setting
    // r.first cannot disturb r.second. For 45 and 3 the first group gives length 3 and full width
    // 2 * 3 * tan 45 = 6; kind 2 gives the half, 3.
    const double a = first, l = second;
    switch (r.kind % kMirror) {
    case 1: case 6: case 7: case 14: case 15: case 17:
        r.first = static_cast<float>(l), r.second = static_cast<float>(2 * l * std::tan(a * kDegree));
        break;
    case 2: case 3: r.first = static_cast<float>(l), r.second = static_cast<float>(l * std::tan(a * kDegree)); break;
    case 4: case 8: case 9: r.first = first; break;  // the third field left as it was
    case 10: case 13: r.first = second, r.second = first / 180.0f * kPi; break;
    case 11: case 12: case 16: r.first = first, r.second = first; break;
    // Kind 0 lands here, mirrored or not, and clears the whole record, extension included.
    default: r = Record{0, 0, 0, 0}; break;
    }
    std::memcpy(record, &r, sizeof r);
}

// The reverse conversion; here the case labels are old numbers. An old record without an angle
// gets 0 as its second size, so a second value carried through agMarkerFromOld is not restored.
void agMarkerToOld(int32_t kindWord, float size, float width, void* record)
{
    if (!record) return;
    Record r = recordOf(kindWord, size, width);
    if (!convertKind(r, kToOld, 18)) {
        std::memcpy(record, &r, sizeof r);
        return;
    }
    const double s = size, w = width;
    switch (r.kind % kMirror) {
    case 1: case 3: case 4: case 7: case 11: case 13:
        // Length 3 and width 6 give atan2(3, 3), 45 degrees again. atan2 also takes a zero size,
        // where a quotient would divide by zero.
        r.first = static_cast<float>(std::atan2(w / 2, s) / kDegree), r.second = size;
        break;
    case 6: r.first = static_cast<float>(std::atan2(w, s) / kDegree), r.second = size; break;
    case 10: case 14: r.first = width * 180.0f / kPi, r.second = size; break;
    case 2: case 5: case 8: case 9: case 12: case 15: r.first = size, r.second = 0; break;
    default: r = Record{0, 0, 0, 0}; break;
    }
    std::memcpy(record, &r, sizeof r);
}

namespace {

using kv::db::intPair;
using kv::db::makeHeader;

// Output with the room rule of the old terminators: k words need more than
// k free words.
class OldOut {
public:
    OldOut(double* out, int32_t capacity) : out_(out), capacity_(capacity) {}
    // Strictly more, so one word stays spare: 12 words need a capacity of 13. put does not check,
    // so each group of puts must follow a fits for its full length.
    bool fits(int32_t k) const { return int64_t{capacity_} - used_ > k; }
    void put(double w) { out_[used_++] = w; }
    int32_t used() const { return used_; }

private:
    double* out_;
    int32_t capacity_;
    int32_t used_ = 0;
};

double intFloat(int32_t i, float f)
{
    double w;
    std::memcpy(&w, &i, 4);
    std::memcpy(reinterpret_cast<char*>(&w) + 4, &f, 4);
    return w;
}

bool filled(int32_t type) { return type >= 11 && type <= 17; }

// The corners of one end's mark (2D), count written in *n.
void corners(int32_t type, const double* p, const double* u, float a, float b, double* c, int32_t* n)
{
    switch (type) {
    case 1: case 3: case 4: case 6: case 11: case 13: case 14: case 16: {
        const double d[2] = {u[0] * b, u[1] * b};
        const double cs = std::cos(a * kDegree), sn = std::sin(a * kDegree);
        // The barb vector turned by +a and by -a, with the tip between them. With p at the origin,
        // u = (1, 0), a = 30 and b = 2 the points are (1.73, 1), (0, 0), (1.73, -1).
        c[0] = p[0] + d[0] * cs - d[1] * sn, c[1] = p[1] + d[0] * sn + d[1] * cs;
        c[2] = p[0], c[3] = p[1];
        c[4] = p[0] + d[0] * cs + d[1] * sn, c[5] = p[1] - d[0] * sn + d[1] * cs;
        // Turns the arrow round: the barbs move back level with p and the tip moves inward. The
        // example above becomes (0, 1), (1.73, 0), (0, -1).
        if (type == 3 || type == 13) {
            const double e[2] = {d[0] * cs, d[1] * cs};
            c[0] -= e[0], c[1] -= e[1], c[4] -= e[0], c[5] -= e[1];
            c[2] += e[0], c[3] += e[1];
        }
        *n = 3;
        break;
    }
    case 2: case 7: case 12: case 17: {
        const double r = a / 2.0;
        for (int32_t k = 0; k <= 16; ++k) {
            // The modulo makes point 16 exactly equal to point 0, which a cosine of the full turn
            // might miss by rounding.
            const double t = (k % 16) * 3.14159265358979323846 / 8;
            c[2 * k] = p[0] + r * std::cos(t), c[2 * k + 1] = p[1] + r * std::sin(t);
        }
        *n = 17;
        break;
    }
    default: {  // squares 5 and 15
        // The square is centred on p with its sides along and across the line.
        const double d[2] = {u[0] * a, u[1] * a}, nn[2] = {-d[1], d[0]};
        const double s[4][2] = {{1, 1}, {-1, 1}, {-1, -1}, {1, -1}};
        for (int32_t k = 0; k < 4; ++k) {
            c[2 * k] = p[0] + (s[k][0] * d[0] + s[k][1] * nn[0]) / 2;
            c[2 * k + 1] = p[1] + (s[k][0] * d[1] + s[k][1] * nn[1]) / 2;
        }
        *n = 4;
        break;
    }
    }
}

}  // namespace

int32_t agOldTerminators(int32_t ends, const double* points, int32_t count, int32_t type, float a, float b, double* out,
                         int32_t capacity, int32_t* outWords)
{
    if (type < 0 || type > 17 || type == 8 || type == 9) return kv::fail(5);
    // Type 0 succeeds without output, before the pointer checks, so outWords may be null here
    // only.
    if (type == 0) {
        if (outWords) *outWords = 0;
        return 0;
    }
    if (!points || count < 2 || !out || !outWords) return kv::fail(12);
    double eps = 0;
    m_a6z7eg(&eps);
    OldOut o(out, capacity);
    if (type == 10) {
        // The five records below take 2 + 2 + 3 + 3 + 2 = 12 words. This type writes both end
        // points whatever ends says.
        if (!o.fits(12)) return kv::fail(1);
        const double* last = points + 2 * static_cast<int64_t>(count - 1);
        o.put(makeHeader(137, 1)), o.put(intPair(2, 0));
        o.put(makeHeader(71, 1)), o.put(intFloat(1, a));
        o.put(makeHeader(10002, 2)), o.put(points[0]), o.put(points[1]);
        o.put(makeHeader(10002, 2)), o.put(last[0]), o.put(last[1]);
        o.put(makeHeader(138, 1)), o.put(intPair(0, 0));
        *outWords = o.used();
        return 0;
    }
    if (filled(type)) {
        if (!o.fits(5)) return kv::fail(1);
        o.put(makeHeader(137, 1)), o.put(intPair(3, 0));
        o.put(makeHeader(72, 2)), o.put(intPair(1, 0)), o.put(intPair(1, 0));
    }
    for (int32_t end = 0; end < (ends == 1 ? 1 : 2); ++end) {
        const double* p = end ? points + 2 * static_cast<int64_t>(count - 1) : points;
        // The neighbour of the end point gives the direction; count >= 2 guarantees that it
        // exists.
        const double* q = end ? p - 2 : points + 2;
        const double len = std::hypot(q[0] - p[0], q[1] - p[1]);
        // Written as a negation so that a NaN length is refused too, before the division.
        if (!(len > eps)) return kv::fail(12);
        const double u[2] = {(q[0] - p[0]) / len, (q[1] - p[1]) / len};
        double c[34];
        int32_t n = 0;
        corners(type, p, u, a, b, c, &n);
        const bool face = filled(type);
        const bool open = type == 4;
        // A header and n points, plus the face header when filled: 7 or 8 words for an arrow, 35
        // or 36 for a circle, 9 or 10 for a square.
        const int32_t words = 1 + 2 * n + (face ? 1 : 0);
        if (!o.fits(words)) return kv::fail(1);
        // The face record encloses the outline, so its count takes in the inner header as well as
        // the coordinates.
        if (face) o.put(makeHeader(10026, 2 * n + 1));
        o.put(makeHeader(open ? 10006 : 10008, 2 * n));
        for (int32_t k = 0; k < 2 * n; ++k) o.put(c[k]);
    }
    if (filled(type)) {
        if (!o.fits(2)) return kv::fail(1);
        o.put(makeHeader(138, 1)), o.put(intPair(0, 0));
    }
    *outWords = o.used();
    return 0;
}
