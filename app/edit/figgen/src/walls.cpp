// The wall and board converters: a picked line figure's display geometry
// raised along the work plane's Z axis by a height (104, 108) or thickened
// to both sides (106), one picked element a call while apip's pending list
// holds more; and a wall of two widths along a polyline drawn on the path
// input (109).
#include <utility>
#include <vector>

#include "curvegen.h"
#include "db/readsettings.h"
#include "db/stream.h"
#include "figgen/annotate.h"
#include "figgen/figgen.h"
#include "figgen/hooks.h"
#include "figgen/params.h"
#include "figgen/services.h"
#include "genframe.h"
#include "graphics/expand.h"
#include "hlwa6/tolerance.h"
#include "hlwad/takes.h"
#include "hlwad/worklevel.h"
#include "hlwaz/status.h"

namespace {

using namespace kv::figgen::curves;
using kv::db::headerCode32;
using kv::db::headerCount;
using kv::db::makeHeader;
using kv::figgen::hooks;

// Builds wall and board elements as a header, a copy of a line figure from word 1 on, and trailing
// words for direction and sizes. Three entries share convert, which serves one pending key a call
// and picks new ones when the list is empty; the fourth takes a drawn path and checks its first
// segment before adding a side direction. Sizes are read from the global parameter values, whose
// rows stay added while the call runs. Picked keys go into the global source list.
constexpr int32_t kExpandWords = 300000;

// Holds parameter rows for the length of a scope, so that every return path takes them out again.
// Rows that could not be added are not removed.
class Rows {
public:
    explicit Rows(std::vector<int32_t> keys) : keys_(std::move(keys))
    {
        added_ = apParamAdd(keys_.data(), int32_t(keys_.size())) == 0;
    }
    ~Rows()
    {
        if (added_) apParamRemove(keys_.data(), int32_t(keys_.size()));
    }
    // A copy would remove the same rows a second time.
    Rows(const Rows&) = delete;
    Rows& operator=(const Rows&) = delete;

private:
    std::vector<int32_t> keys_;
    bool added_ = false;
};

enum class Kind { Height, Height2, Thick };

int32_t convert(Kind kind, int32_t* source, int32_t* event, double* buffer, int32_t capacity, int32_t* words,
                int32_t* pending, int32_t pendingCapacity, int32_t* pendingCount)
{
    *words = 0;
    Rows rows(kind == Kind::Thick ? std::vector<int32_t>{24, 25} : std::vector<int32_t>{13});
    if (FigDimMode != 3) {
        *event = -1;
        return m_azerr(6);
    }
    int32_t window = kv::figgen::lastViewWindow();
    if (*pendingCount <= 0) {
        *pendingCount = 0;
        for (;;) {
            int32_t n = 0;
            // The first height form picks with mode 2, the second one and the thick board with
            // mode 3.
            const int32_t st = apgtid(kind == Kind::Height ? 2 : 3, source, event, pending, pendingCapacity, &n);
            if (st != 0) return m_azerr(st);
            const int32_t e = *event;
            if (e == 999 || e == 3 || e == 9 || (*source > 0 && e != 31 && n == 0)) return 0;
            if (n <= 0) continue;
            *pendingCount = n;
            window = kv::figgen::inputWindow(*source);
            break;
        }
    } else if (*source < 0) {
        window = kv::figgen::inputWindow(*source);
    }
    double t = 0;
    m_a6z7eg(&t);
    while (*pendingCount > 0) {
        const int32_t key = pending[--*pendingCount];
        // Seven words are kept back for what surrounds the geometry. The longest form adds five,
        // so capacity 100 allows 93 words of geometry and at most 98 in all.
        const int32_t room = capacity - 7;
        if (room < 1) return m_azerr(1);
        int32_t g = 0, more = 0;
        const int32_t st = kv::figgen::elemGeomShown(key, window, buffer + 1, room, &g, &more);
        // A key whose geometry cannot be read whole is dropped and the next one tried; if none is
        // left the call returns 0 with no words.
        if (st != 0 || g <= 0 || g > room || more != 0) continue;
        double plane[12];
        kv::figgen::workPlaneOf(window, plane);
        if (kind == Kind::Thick) {
            const double sum = apParamValuesD[24] + apParamValuesD[25];
            // Squares are compared so that the sign of the sum does not matter: 100 and -100 sum
            // to 0 and fail, 100 and 0 pass. The key has already left the list at this point.
            if (sum * sum < t * t) return m_azerr(3);
            buffer[0] = makeHeader(106, g + 2);
            buffer[1 + g] = apParamValuesD[24];
            buffer[2 + g] = apParamValuesD[25];
            *words = g + 3;
        } else {
            // The count covers the geometry, three words of Z axis and the height. A segment of 7
            // words gives count 11 and 12 words in all.
            buffer[0] = makeHeader(kind == Kind::Height ? 104 : 108, g + 4);
            copy3(plane + 9, buffer + 1 + g);
            buffer[4 + g] = apParamValuesD[13];
            *words = g + 5;
        }
        // An element whose source cannot be noted is withdrawn, so *words goes back to 0.
        if (apSourceAdd(key) != 0) {
            *words = 0;
            return m_azerr(5);
        }
        return 0;
    }
    return 0;
}

}  // namespace

int32_t apHeightWall(int32_t* source, int32_t* event, double* buffer, int32_t capacity, int32_t* words,
                     int32_t* pending, int32_t pendingCapacity, int32_t* pendingCount)
{
    return convert(Kind::Height, source, event, buffer, capacity, words, pending, pendingCapacity, pendingCount);
}

int32_t apHeightWall2(int32_t* source, int32_t* event, double* buffer, int32_t capacity, int32_t* words,
                      int32_t* pending, int32_t pendingCapacity, int32_t* pendingCount)
{
    return convert(Kind::Height2, source, event, buffer, capacity, words, pending, pendingCapacity, pendingCount);
}

int32_t apThickBoard(int32_t* source, int32_t* event, double* buffer, int32_t capacity, int32_t* words,
                     int32_t* pending, int32_t pendingCapacity, int32_t* pendingCount)
{
    return convert(Kind::Thick, source, event, buffer, capacity, words, pending, pendingCapacity, pendingCount);
}

int32_t aphbr(int32_t* source, int32_t* event, double* buffer, int32_t capacity, int32_t* words)
{
    *words = 0;
    kv::WorkLevel level("aphbr");
    Rows rows({22, 23, 14});
    // Common exit for failures: the source list is emptied after redrawing its first element, and
    // no words are reported.
    const auto failed = [&](int32_t status) {
        if (SourceElementList.count > 0) hooks().redraw(SourceElementList.numbers[0]);
        SourceElementList.count = 0;
        *words = 0;
        return m_azerr(status);
    };
    if (FigDimMode != 3) {
        *event = -1;
        return failed(6);
    }
    if (capacity < 10) return failed(1);
    int32_t p = 0;
    // The path is written from word 1, and ten words are kept back: the header in front and nine
    // values behind.
    const int32_t st = apFigGenServices().apipl(source, event, buffer + 1, capacity - 10, &p);
    if (st != 0) return failed(st);
    if (*event == 3 || *event == 9 || p <= 0) return 0;
    if (p > capacity - 10) return failed(1);
    double t = 0;
    m_a6z7eg(&t);
    double plane[12];
    kv::figgen::workPlaneOf(kv::figgen::inputWindow(*source), plane);
    double* expanded = nullptr;
    if (m_adgwbd(kExpandWords, &expanded) != 0) return failed(3);
    int32_t written = 0;
    // The expansion may set azerr; the old value is put back so that the status given by failed()
    // is the one that counts.
    const int32_t saved = azerr;
    const int32_t ex = agExpand(buffer + 1, p, expanded, kExpandWords, &written);
    azerr = saved;
    // Seven words are a header and two points in space, the least that gives a direction.
    if (ex != 0 || written < 7) return failed(2);
    const int32_t code = headerCode32(expanded);
    if ((code != 5 && code != 6 && code != 8) || headerCount(expanded) < 6) return failed(2);
    double d[3];
    sub3(expanded + 4, expanded + 1, d);
    if (dot3(d, d) < t * t) return failed(2);
    unit3(d);
    double side[3];
    // The side direction is at right angles to both the first segment and the plane's Z axis. A
    // segment running along that axis gives a zero vector and is refused.
    cross3(d, plane + 9, side);
    if (dot3(side, side) < t) return failed(2);
    // Nine words follow the path: side, Z axis and three values. A path of 7 words gives count 16
    // and 17 words in all.
    buffer[0] = makeHeader(109, p + 9);
    copy3(side, buffer + 1 + p);
    copy3(plane + 9, buffer + 4 + p);
    buffer[7 + p] = apParamValuesD[22];
    buffer[8 + p] = apParamValuesD[23];
    buffer[9 + p] = apParamValuesD[14];
    *words = p + 10;
    return 0;
}
