// The structural grid of a drawing (the line figures of the groups
// "Ｘ通り芯" and "Ｙ通り芯" as a view window shows them): its crossing points
// and the pieces of its lines inside a rectangle, less what figures already
// placed cover.
//
// Invariants
//  - The attribute mode of figure reading is put back as found on every exit
//    of B8GSLL and b8glpl.
//  - All intersections are made in the local 2D coordinates of the window's
//    work plane; results go back onto it in 3D.
//  - A grid line is a segment or an open polyline of exactly two points.
#include <algorithm>
#include <cstring>
#include <vector>

#include "../common/solid_internal.h"
#include "db/readsettings.h"
#include "hlwa4/relation.h"
#include "hlwa6/pointgroup.h"
#include "hlwa6/segset.h"
#include "hlwa6/transform.h"
#include "hlwad/worklevel.h"
#include "input/api.h"
#include "solid/construct.h"

namespace kv::solid {
namespace {

// Collects the lines of the two grid groups seen in a window, crosses or clips them in a
// rectangle, removes what a set of placed figures covers and returns the rest in 3D. B8GTPL checks
// the type, 1 for points and 2 for pieces, and hands over to gridPoints. That reads the lines
// through linesOfGroups and B8GSLL, and the placed figures through b8glpl. Both readers return 1
// when the buffer is full; the code calling them here then enlarges it and reads again from the
// start.
constexpr char kXGroup[] = "Ｘ通り芯";
constexpr char kYGroup[] = "Ｙ通り芯";
// Counted in bytes, not characters: four characters make 8 at two bytes each.
constexpr int32_t kGroupNameBytes = 8;
constexpr int32_t kOrdinaryRecordLimit = 10000000;
constexpr int32_t kEntryInts = 5;
constexpr int32_t kGeometryWords = 300000;

// The attribute mode of figure reading set to 1 for a call.
class AttrModeScope {
public:
    // The old mode has to be read before it is overwritten. The destructor then restores it on
    // early returns as well.
    AttrModeScope()
    {
        a7GetAttrMode(&saved_);
        a7SetAttrMode(1);
    }
    ~AttrModeScope() { a7SetAttrMode(saved_); }
    // A copy would restore the mode a second time, perhaps while another scope still needs it at
    // 1.
    AttrModeScope(const AttrModeScope&) = delete;
    AttrModeScope& operator=(const AttrModeScope&) = delete;

private:
    int32_t saved_ = 0;
};

// The two points of a grid line record: a segment, or an open polyline of
// two points.
bool gridLine(const double* h, int32_t words)
{
    // The length is tested first, so that no header is read from an empty or cut-off record.
    if (words < 7) return false;
    const int32_t code = codeAt(h);
    return (code == 5 || code == 6) && countAt(h) == 6;
}

// The grid lines of the groups of one name appended to lines (6 doubles
// each), growing the room by 1000 doubles while B8GSLL reports it full.
int32_t linesOfGroups(int32_t window, const char* name, std::vector<double>& lines)
{
    // At least one element, so the service gets a usable array even when the group count is 0.
    const int32_t groups = std::max(services().groupCount(), 1);
    std::vector<int32_t> numbers(size_t(groups), 0);
    int32_t found = 0;
    if (services().groupsByName(name, kGroupNameBytes, numbers.data(), groups, &found) != 0 || found <= 0)
        return kv::fail(2);
    found = std::min(found, groups);
    int64_t room = 4000;
    for (int32_t g = 0; g < found; ++g) {
        for (;;) {
            const size_t start = lines.size();
            // room is the size of the whole vector and carries over between groups, so a group is
            // offered room less start. In 4000 doubles 666 lines fit; one more needs 4002, so
            // B8GSLL returns 1, room becomes 5000 and the group is read again.
            lines.resize(size_t(std::max<int64_t>(room, int64_t(start))));
            int32_t doubles = 0;
            const int32_t st = B8GSLL(window, numbers[size_t(g)], lines.data() + start,
                                      static_cast<int32_t>(int64_t(lines.size()) - int64_t(start)), &doubles);
            // On failure the vector is cut back to start; otherwise the retry would append after
            // unused or partly filled doubles.
            lines.resize(st == 0 ? start + size_t(std::clamp(doubles, 0, int32_t(lines.size() - start))) : start);
            if (st == 0) break;
            if (st != 1) return st;
            room += 1000;
            // Ends the growth long before the int32 room passed to B8GSLL could overflow.
            if (room > INT32_MAX / 2) return kv::fail(10);
        }
    }
    return lines.empty() ? kv::fail(2) : 0;
}

// 3D points to the plane's local 2D coordinates.
std::vector<double> local2(const double* plane, const double* points, int32_t n)
{
    std::vector<double> out(size_t(2 * std::max(n, 0)));
    if (n > 0) m_a6tr32(plane, points, n, out.data());
    return out;
}

// capacity and count are in points for type 1 and in pieces for type 2, not in doubles; out takes
// 3 doubles for a point and 6 for a piece.
int32_t gridPoints(int32_t type, int32_t existing, int32_t window, const double* rectangle, double* out,
                   int32_t capacity, int32_t* count)
{
    double plane[12];
    services().awGetWorkPlane(window, plane);
    std::vector<double> x, y;
    if (const int32_t st = linesOfGroups(window, kXGroup, x); st != 0) return st;
    if (const int32_t st = linesOfGroups(window, kYGroup, y); st != 0) return st;
    const std::vector<double> xl = local2(plane, x.data(), int32_t(x.size() / 3));
    const std::vector<double> yl = local2(plane, y.data(), int32_t(y.size() / 3));
    // Placed after both group reads, so a call with capacity 0 can tell a grid that exists, 1,
    // from one that was not found, 2. out is not touched.
    if (capacity <= 0) return kv::fail(1);  // the grid exists

    double corners[6], c2[4];
    if (const int32_t st = kv::input::api().aqWorkPlanePoint(window, rectangle, 2, corners); st != 0)
        return kv::fail(st);
    m_a6tr32(plane, corners, 2, c2);
    // The rectangle's corners may come in either order: local corners (5,1) and (2,8) give the box
    // 2, 1, 5, 8.
    const double box[4] = {std::min(c2[0], c2[2]), std::min(c2[1], c2[3]), std::max(c2[0], c2[2]),
                           std::max(c2[1], c2[3])};

    const int32_t per = type == 1 ? 3 : 6;
    std::vector<double> present;
    if (existing != 0) {
        std::vector<double> got(500);
        for (;;) {
            int32_t n = 0;
            const int32_t st = b8glpl(type, existing, got.data(), int32_t(got.size()), &n);
            if (st == 0) {
                // n counts figures while got counts doubles. Cutting to n * per keeps the unused
                // tail from being taken for placed figures.
                got.resize(size_t(std::clamp(n, 0, int32_t(got.size() / per))) * size_t(per));
                break;
            }
            if (st != 1) return st;
            got.resize(got.size() + 100);
        }
        present = local2(plane, got.data(), int32_t(got.size() / 3));
    }
    // In local coordinates a point takes 2 doubles and a segment 4.
    const int32_t nPresent = int32_t(present.size()) / (type == 1 ? 2 : 4);

    std::vector<double> found, kept;
    int32_t n = 0;
    if (type == 1) {
        found.resize(size_t(2) * size_t(capacity));
        // The crossing call fills these two arrays, but nothing below reads them.
        std::vector<int32_t> offA(static_cast<size_t>(capacity)), offB(static_cast<size_t>(capacity));
        if (quiet([&] {
                return m_a6bcrb(box, yl.data(), int32_t(yl.size()), xl.data(), int32_t(xl.size()), found.data(),
                                offA.data(), offB.data(), capacity, &n);
            }) != 0)
            return kv::fail(1);
    } else {
        found.resize(size_t(4) * size_t(capacity));
        int32_t doubles = 0;
        if (quiet([&] {
                return m_a6bcrbl(box, xl.data(), int32_t(xl.size()), yl.data(), int32_t(yl.size()), found.data(),
                                 4 * capacity, &doubles);
            }) != 0)
            return kv::fail(1);
        // The clipping call reports doubles, four to a piece, so 12 doubles are 3 pieces.
        n = doubles / 4;
    }
    kept.resize(found.size() + 4);
    int32_t left = n;
    if (nPresent > 0) {
        const auto subtract = type == 1 ? m_a6bsubp : m_a6bsubl;
        if (const int32_t st = subtract(2, found.data(), n, present.data(), nPresent, kept.data(), &left); st != 0)
            return kv::fail(st);
    } else {
        std::copy(found.begin(), found.begin() + std::ptrdiff_t{n} * (type == 1 ? 2 : 4), kept.begin());
    }
    // A piece has two points to transform and a crossing point one: 3 pieces left are 6 points, or
    // 18 doubles in out.
    m_a6tri23(plane, kept.data(), left * (type == 1 ? 1 : 2), out);
    *count = left;
    return 0;
}

}  // namespace
}  // namespace kv::solid

using namespace kv::solid;

extern "C" KV_EXPORT int32_t B8GTPL(int32_t type, int32_t existing, int32_t window, const double* rectangle,
                                    double* out, int32_t capacity, int32_t* count)
{
    kv::WorkLevel level("B8GTPL");
    *count = 0;
    if (type != 1 && type != 2) return kv::fail(2);
    return gridPoints(type, existing, window, rectangle, out, capacity, count);
}

extern "C" KV_EXPORT int32_t B8GSLL(int32_t window, int32_t group, double* buffer, int32_t room, int32_t* doubles)
{
    kv::WorkLevel level("B8GSLL");
    AttrModeScope mode;
    *doubles = 0;
    const SolidServices& s = services();
    int32_t w = 0;
    std::vector<int32_t> entries(size_t(kEntryInts) * 200), elements(1000);
    int32_t cursor = 0;
    // The listing starts with cursor 0 and goes on, up to 200 entries at a time, until the service
    // leaves 0 in it.
    do {
        int32_t n = 0;
        if (const int32_t st = s.alesst(5, 4, window, entries.data(), 200, &n, &cursor); st != 0) return kv::fail(st);
        for (int32_t e = 0; e < std::clamp(n, 0, 200); ++e) {
            const int32_t* entry = &entries[size_t(kEntryInts) * size_t(e)];
            if (entry[1] >= kOrdinaryRecordLimit || entry[0] <= 1 || entry[2] != group) continue;
            // Starts at 0 for the entry, so its element list is read from the beginning.
            int32_t listCursor = 0;
            do {
                int32_t m = 0;
                if (const int32_t st = s.aoIdxListAll(entry[4], elements.data(), int32_t(elements.size()), &m,
                                                      &listCursor);
                    st != 0)
                    return kv::fail(st);
                for (int32_t k = 0; k < std::clamp(m, 0, int32_t(elements.size())); ++k) {
                    // Seven words hold the header and two 3D points. An element that cannot be
                    // read, or is not a grid line, is passed over without failing the call.
                    double record[7];
                    if (s.aoElemRecordByView(entry[0], elements[size_t(k)], window + 10000, record, 7) != 0 ||
                        !gridLine(record, 7))
                        continue;
                    // Tested before the copy, so buffer holds whole lines. On this exit doubles
                    // stays 0, although buffer may already be partly filled.
                    if (w + 6 > room) return kv::fail(1);
                    std::copy(record + 1, record + 7, buffer + w);
                    w += 6;
                }
            } while (listCursor != 0);
        }
    } while (cursor != 0);
    *doubles = w;
    return 0;
}

extern "C" KV_EXPORT int32_t b8glpl(int32_t type, int32_t set, double* out, int32_t capacity, int32_t* count)
{
    kv::WorkLevel level("b8glpl");
    *count = 0;
    if (set == 0) return kv::fail(2);
    AttrModeScope mode;
    int32_t* members = nullptr;
    double* geometry = nullptr;
    // capacity also sets how many members are fetched at a time. The minimum of 1 lets a call with
    // capacity 0 still walk the set, and it returns 1 only when there is something to store.
    if (takeInts(std::max(capacity, 1), &members) || takeDoubles(kGeometryWords, &geometry)) return kv::fail(10);
    const int32_t per = type == 1 ? 3 : 6;
    const int32_t jumpCode = type == 1 ? 125 : 37;
    int32_t w = 0, cursor = 0;
    do {
        int32_t n = 0;
        m_a4sfh(set, 4, members, std::max(capacity, 1), 1, &n, &cursor);
        for (int32_t m = 0; m < n; ++m) {
            int32_t words = 0;
            if (services().aoElemGeomByView(members[m], -3, geometry, kGeometryWords, &words) != 0) continue;
            words = std::clamp(words, 0, kGeometryWords);
            for (int64_t pos = 0; pos < words;) {
                // A record reaching past the words read ends the walk through this element; the
                // next member is still handled.
                if (!fits(geometry, words, pos)) break;
                const double* h = geometry + pos;
                if (codeAt(h) == jumpCode && countAt(h) >= 1) {
                    // The step covers the inner words plus the header and the word holding their
                    // count: an inner count of 14 moves pos by 16. A negative count could move pos
                    // backwards and repeat records, so it ends this element.
                    const int32_t inner = kv::db::highInt(h + 1);
                    if (inner < 0) break;
                    pos += int64_t(inner) + 2;
                    continue;
                }
                if (gridLine(h, int32_t(std::min<int64_t>(words - pos, 7)))) {
                    // count is still 0 on this exit, and a new call begins again at the first
                    // member. gridPoints therefore enlarges its buffer by 100 doubles and discards
                    // what it had.
                    if (w + per > capacity) return kv::fail(1);
                    std::copy(h + 1, h + 1 + per, out + w);
                    w += per;
                }
                pos += recordWords(h);
            }
        }
    } while (cursor != 0);
    *count = w / per;
    return 0;
}
