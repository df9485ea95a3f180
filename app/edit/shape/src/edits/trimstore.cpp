// Trimming figures to a cutter and storing each as a new figure under a
// copy of its entry: the curve, a composite member by member with its
// neighbours kept joined, or a face edge.
//
// Invariants
//  - A figure that cannot be trimmed, checked, written or re-filed is left
//    as it was; nothing of it is half stored.
//  - The record-copy flags are put back on every way out.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "db/figurewrite.h"
#include "db/stream.h"
#include "db/streamcheck.h"
#include "edit/notice.h"
#include "edits_internal.h"
#include "hlwa6/plane.h"
#include "hlwad/worklevel.h"
#include "hlwaz/status.h"
#include "shape/cut.h"
#include "shape/edits.h"
#include "shape/trim.h"
#include "view/capture.h"

namespace kv::shape::edits {
namespace {

using kv::db::EC;

constexpr int32_t kNoneStored = 1;

int32_t kindAt(const double* h) { return kv::db::kindOf(kv::db::headerCode16(h)); }

// The cut plane of the cutter: for a guide line the plane through it that
// holds the third axis of the window's work plane.
void cutPlane(int32_t window, int32_t mode, const double* cutter, double* plane)
{
    std::copy(cutter, cutter + 6, plane);
    if (mode != -1) return;
    double wp[12] = {};
    awGetWorkPlane(window, wp);
    const double* axis = wp + 9;
    const double tri[9] = {cutter[0], cutter[1], cutter[2], cutter[3], cutter[4],
                           cutter[5], cutter[3] + axis[0], cutter[4] + axis[1], cutter[5] + axis[2]};
    double n[3] = {};
    std::copy(cutter, cutter + 3, plane);
    const double len = (m_a6par3(tri, 3, n) == 0) ? std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]) : 0;
    if (len > 0) {
        for (int k = 0; k < 3; ++k) plane[3 + k] = n[k] / len;
    } else {
        std::copy(axis, axis + 3, plane + 3);
    }
}

// The members of a composite as (offset, words) inside it.
std::vector<std::pair<int32_t, int32_t>> membersOf(const std::vector<double>& comp)
{
    std::vector<std::pair<int32_t, int32_t>> out;
    const int64_t end = static_cast<int64_t>(comp.size());
    for (int64_t pos = 1; pos < end;) {
        const int64_t start = pos;
        if (!kv::db::stepElement(comp.data(), end, pos)) return {};
        out.emplace_back(static_cast<int32_t>(start), static_cast<int32_t>(pos - start));
    }
    return out;
}

// Moves the start (first) or end of a composite's member to the point.
bool moveMemberEnd(double* m, int32_t words, bool first, const double* point)
{
    const int32_t code = kv::db::headerCode16(m), d = kv::db::dimOf(code);
    switch (kv::db::kindOf(code)) {
    case EC::Segment:
    case EC::OpenPolyline:
        if (words < 1 + 2 * d) return false;
        std::copy(point, point + d, first ? m + 1 : m + words - d);
        return true;
    case EC::OpenBezier:
        if (words < 3 + 2 * d) return false;
        std::copy(point, point + d, first ? m + 3 : m + words - d);
        return true;
    case EC::Arc: return bqArcMoveEnd(first ? 1 : 2, m, point) == 0;
    default: return false;
    }
}

// The position (header at 1) of a member's first and last point.
void endPositions(const double* m, int32_t words, int32_t* first, int32_t* last)
{
    const int32_t code = kv::db::headerCode16(m), d = kv::db::dimOf(code);
    *first = kindAt(m) == EC::OpenBezier ? 4 : 2;
    *last = kindAt(m) == EC::Arc ? d + 2 : words - d + 1;
}

// A composite trimmed at the member nearest the pick, its neighbours moved
// so the chain stays joined. False when nothing changed or a neighbour
// cannot follow.
bool trimComposite(int32_t mode, const double* cutter, const double* plane, const double* pick,
                   std::vector<double>& comp)
{
    auto members = membersOf(comp);
    if (members.empty()) return false;
    size_t nearest = members.size();
    double best = 0;
    for (size_t i = 0; i < members.size(); ++i) {
        double dist = 0;
        if (B0TRBD(comp.data() + members[i].first, pick, &dist) != 0) continue;
        if (nearest == members.size() || dist < best) {
            nearest = i;
            best = dist;
        }
    }
    if (nearest == members.size()) return false;
    const int32_t at = members[nearest].first, words = members[nearest].second;
    std::vector<double> m(comp.begin() + at, comp.begin() + at + words);
    m.resize(static_cast<size_t>(kFigureArea));
    int32_t size = words, position = 0;
    double moved[3] = {};
    B0TRM1(mode, cutter, plane, pick, 1, m.data(), kFigureArea, &size, moved, &position);
    if (position == 0 || size < 1) return false;
    int32_t firstPos = 0, lastPos = 0;
    endPositions(m.data(), size, &firstPos, &lastPos);
    if (static_cast<int64_t>(comp.size()) - words + size > kFigureArea) return false;
    comp.erase(comp.begin() + at, comp.begin() + at + words);
    comp.insert(comp.begin() + at, m.begin(), m.begin() + size);
    kv::db::setHeaderCount(comp.data(), static_cast<int32_t>(comp.size()) - 1);
    members = membersOf(comp);
    if (members.size() <= nearest) return false;

    const bool closed = kindAt(comp.data()) == EC::ClosedCompositeCurve;
    const size_t last = members.size() - 1;
    const auto member = [&](size_t i) { return comp.data() + members[i].first; };
    if (position == lastPos) {
        if (nearest < last) return moveMemberEnd(member(nearest + 1), members[nearest + 1].second, true, moved);
        if (closed) return moveMemberEnd(member(0), members[0].second, true, moved);
    } else if (position == firstPos) {
        if (nearest > 0) return moveMemberEnd(member(nearest - 1), members[nearest - 1].second, false, moved);
        if (closed) return moveMemberEnd(member(last), members[last].second, false, moved);
    }
    return true;
}

struct Stored {
    std::vector<int32_t> made, old;
};

// One figure trimmed and stored; false when it was skipped.
bool trimOne(int32_t entry, int32_t mode, const double* cutter, const double* plane, const double* pick,
             int32_t picked, int32_t key, Stored& out)
{
    std::vector<double> stream;
    if (!readFigure(key, stream)) return false;
    const Members m = locate(stream, 3);
    if (m.curve < 0) return false;
    const int32_t words = elementWordsAt(stream, m.curve);
    const int32_t kind = kindAt(stream.data() + m.curve);
    if (entry == 2) {
        const int32_t container = m.container >= 0 ? kv::db::headerCode16(stream.data() + m.container) : 0;
        if (container != EC::Face && container != EC::FaceNoNormal && container != EC::FaceNoNormal + EC::Plane2D)
            return false;
        if (kind != EC::ClosedPolyline && kind != EC::TexturedLoop) return false;
    }
    std::vector<double> curve(stream.begin() + m.curve, stream.begin() + m.curve + words);
    if (kind == EC::CompositeCurve || kind == EC::ClosedCompositeCurve) {
        if (picked != 1 || entry != 1) return false;
        if (!trimComposite(mode, cutter, plane, pick, curve)) return false;
    } else if (entry == 1) {
        curve.resize(static_cast<size_t>(kFigureArea));
        int32_t size = words, position = 0;
        double moved[3] = {};
        B0TRM1(mode, cutter, plane, pick, picked, curve.data(), kFigureArea, &size, moved, &position);
        if (position == 0 || size < 1) return false;
        curve.resize(static_cast<size_t>(size));
    } else {
        if (b0TrimFaceEdge(mode, cutter, plane, pick, curve.data(), words) != 0) return false;
    }
    const int32_t newWords = static_cast<int32_t>(curve.size());
    int32_t length = static_cast<int32_t>(stream.size());
    const int32_t expected = length + newWords - words;
    if (expected > kFigureArea) return false;
    stream.resize(static_cast<size_t>(kFigureArea));
    b0ReplaceFigureCurve(stream.data(), kFigureArea, &length, curve.data(), newWords, 1);
    if (length != expected) return false;
    int32_t condition = -1, offset = 0;
    if (a7StreamCheck(stream.data(), length, &condition, &offset) != 0 || condition != 0) return false;
    int32_t id = 0, position = 0, newEntry = 0;
    if (a7WriteFigure(&id, stream.data(), length, &position) != 0 || id <= 0) return false;
    if (b0ReownNewFigure(key, id, &newEntry) != 0) return false;
    out.made.push_back(id);
    out.old.push_back(key);
    return true;
}

}  // namespace
}  // namespace kv::shape::edits

extern "C" int32_t B0TRMX(int32_t entry, int32_t window, int32_t mode, const double* cutter, const double* pick,
                          int32_t picked, const int32_t* keys, int32_t n)
{
    using namespace kv::shape::edits;
    kv::WorkLevel level("B0TRMX");
    kv::shape::CopyFlagsOff flags;
    double plane[6] = {};
    cutPlane(window, mode, cutter, plane);
    Stored stored;
    for (int32_t i = 0; i < n; ++i) trimOne(entry, mode, cutter, plane, pick, picked, keys[i], stored);
    if (stored.made.empty()) {
        azerr = kNoneStored;
        return kNoneStored;
    }
    int32_t r = B0CEE2(stored.old.data(), static_cast<int32_t>(stored.old.size()));
    if (r == 0) r = B0CEE1(stored.made.data(), static_cast<int32_t>(stored.made.size()));
    if (r != 0) azerr = r;
    return r;
}
