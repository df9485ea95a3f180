// Overlap check of elements: outlines made once for the element and per
// candidate, compared in three box stages before any contact test.
//
// Invariants
//  - The expansion options 6 and 26, the attribute mode and the read frame
//    of figure reading come back as they were on every exit of bgpchk.
//  - A failure of the element fails the call with the results untouched; a
//    failure of one candidate marks that candidate alone.
//  - The work buffers kept between checks serve one check at a time; a
//    check nested in another's geometry reading makes its own.
#include "view/overlap.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <new>
#include <vector>

#include "db/projection.h"
#include "db/readsettings.h"
#include "db/stream.h"
#include "graphics/agoptions.h"
#include "graphics/expand.h"
#include "hlwa4/record.h"
#include "hlwa6/tolerance.h"
#include "hlwaz/status.h"
#include "solid/contact.h"
#include "solid/kinds.h"
#include "view/geometry.h"

namespace {

constexpr int32_t kStreamWords = 100000;
constexpr int32_t kShapes = 7142;
constexpr int32_t kBoxWords = 42852;
constexpr int32_t kGeometryWords = 300000;

// Marks a kept work buffer in use for a scope.
class Busy {
public:
    explicit Busy(bool& flag) : flag_(flag), was_(flag) { flag_ = true; }
    ~Busy() { flag_ = was_; }
    Busy(const Busy&) = delete;
    Busy& operator=(const Busy&) = delete;

private:
    bool& flag_;
    bool was_;
};

int32_t displayPrimitives(int32_t mode, int32_t element, double* out, int32_t capacity, int32_t* len)
{
    *len = 0;
    // The geometry buffer is kept between calls: making it afresh costs more
    // than most outlines read into it. A nested call gets its own.
    thread_local std::vector<double> kept;
    thread_local bool busy = false;
    std::vector<double> own;
    std::vector<double>& geometry = busy ? own : kept;
    try {
        if (geometry.size() < size_t(kGeometryWords)) geometry.resize(kGeometryWords);
    } catch (const std::bad_alloc&) {
        return 10;
    }
    const Busy guard(busy);
    int32_t direct = 0;
    a7GetComposeDirect(&direct);
    a7SetComposeDirect(1);
    int32_t used = 0, state = 0, status = 0;
    do {
        int32_t key = 0, written = 0;
        const int32_t room = kGeometryWords - used;
        if (room <= 0 || aoElemGeomByView(element, -3, &key, geometry.data() + used, room, &written, &state) != 0) {
            status = 1;
            break;
        }
        used += std::clamp(written < 0 ? -written : written, 0, room);
    } while (state != 0);
    a7SetComposeDirect(direct);
    if (status != 0) return status;
    if (mode != 1) return agExpand(geometry.data(), used, out, capacity, len) == 0 ? 0 : 2;
    std::vector<double> expanded(size_t(capacity) * 14 / 10 + 1);
    int32_t words = 0;
    if (agExpand(geometry.data(), used, expanded.data(), int32_t(expanded.size()), &words) != 0) return 2;
    constexpr std::array<double, 12> kIdentity{0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1};
    return a7TransformStream(kIdentity.data(), expanded.data(), words, out, capacity, len) == 0 ? 0 : 3;
}

int32_t validRecord(int32_t element) { return m_a4vc(element); }

kvview::OverlapSource& source()
{
    static kvview::OverlapSource s{displayPrimitives, validRecord};
    return s;
}

struct Outline {
    std::vector<double> stream, boxes;
    std::vector<int32_t> starts;
    std::array<double, 7> total{};
    int32_t len = 0, count = 0;
    // Only what make writes is ever read, so buffers kept from an earlier
    // check serve as they are.
    bool allocate()
    {
        try {
            if (stream.size() < size_t(kStreamWords)) stream.assign(kStreamWords, 0.0);
            if (boxes.size() < size_t(kBoxWords)) boxes.assign(kBoxWords, 0.0);
            if (starts.size() < size_t(kShapes)) starts.assign(kShapes, 0);
        } catch (const std::bad_alloc&) {
            return false;
        }
        return true;
    }
    int32_t make(int32_t mode, int32_t element)
    {
        int32_t boxWords = 0;
        const int32_t r = bgczbh(mode, element, stream.data(), kStreamWords, &len, total.data(), starts.data(),
                                 boxes.data(), kBoxWords, &boxWords);
        count = boxWords / 6;
        return r;
    }
};

// The outline buffers of the checks, kept between calls: making them afresh
// costs more than most outlines made in them. A nested check makes its own.
struct KeptOutlines {
    Outline element, candidate;
    bool busy = false;
};
KeptOutlines& keptOutlines()
{
    thread_local KeptOutlines kept;
    return kept;
}

using Box = const double*;  // min xyz, max xyz

bool meets(Box a, Box b, double widen)
{
    for (int k = 0; k < 3; ++k)
        if (a[k] - widen > b[k + 3] || b[k] > a[k + 3] + widen) return false;
    return true;
}

double epsilon()
{
    double e = 0;
    m_a6z7eg(&e);
    return e;
}

int32_t codeAt(const double* s) { return kv::db::headerCode32(s); }

// The shape element at starts[i] as its own stream.
int32_t shapeWords(const double* stream, int32_t len, const int32_t* starts, int32_t count, int32_t i)
{
    const int32_t at = starts[i];
    const int64_t words = kv::db::elementWords(stream + at);
    const int32_t next = i + 1 < count ? starts[i + 1] : len;
    return int32_t(std::clamp<int64_t>(words, 1, std::max(1, std::min(next, len) - at)));
}

// The first point of a shape: after the format word of a face.
const double* firstPoint(const double* stream, int32_t at)
{
    const int32_t code = codeAt(stream + at);
    return stream + at + ((code == 25 || code == 26 || code == 65) ? 2 : 1);
}

// Only a polyhedron is a closed solid that can hold a point.
bool closedSolid(const double* stream, int32_t len)
{
    for (int32_t at = 0; at < len;) {
        const int32_t code = codeAt(stream + at);
        if (!kv::db::isAttributeCode(code)) return code == 39;
        const int64_t words = kv::db::elementWords(stream + at);
        if (words < 1) return false;
        at += int32_t(std::min<int64_t>(words, len - at));
    }
    return false;
}

struct Prepared {
    const double* stream;
    int32_t len;
    const double* total;  // the segment record: header, min, max
    const int32_t* starts;
    const double* boxes;
    int32_t count;
};

int32_t comparePrepared(const Prepared& e, const Prepared& c, int32_t* result)
{
    const double eps = epsilon();
    const Box eTotal = e.total + 1, cTotal = c.total + 1;
    *result = 0;
    if (e.count == 0 || c.count == 0 || !meets(eTotal, cTotal, eps)) return 0;
    // Stage 2: the candidate's shapes that meet the element's widened total box.
    std::vector<int32_t> kept;
    for (int32_t j = 0; j < c.count; ++j)
        if (meets(c.boxes + 6 * j, eTotal, eps)) kept.push_back(j);
    if (!kept.empty()) {
        for (int32_t i = 0; i < e.count; ++i) {
            const Box eb = e.boxes + 6 * i;
            if (!meets(eb, cTotal, eps)) continue;
            for (const int32_t j : kept) {
                if (!meets(c.boxes + 6 * j, eb, eps)) continue;
                int32_t touch = 0;
                const int32_t r =
                    a8ElemTouch(e.stream + e.starts[i], shapeWords(e.stream, e.len, e.starts, e.count, i),
                                c.stream + c.starts[j], shapeWords(c.stream, c.len, c.starts, c.count, j), &touch);
                if (r != 0) return kv::fail(5);
                if (touch == 1) {
                    *result = 1;
                    return 0;
                }
            }
        }
    }
    // Containment, in 3D only.
    if ((c.len > 0 && codeAt(c.stream) > 10000) || codeAt(e.stream + e.starts[0]) > 10000 ||
        codeAt(c.stream + c.starts[0]) > 10000)
        return 0;
    int32_t cls = 0;
    if (closedSolid(c.stream, c.len)) {
        if (a8chic(firstPoint(e.stream, e.starts[0]), c.stream, c.len, &cls) != 0) return kv::fail(5);
        if (cls == 1) {
            *result = 3;
            return 0;
        }
    }
    if (closedSolid(e.stream, e.len)) {
        if (a8chic(firstPoint(c.stream, c.starts[0]), e.stream, e.len, &cls) != 0) return kv::fail(5);
        if (cls == 1) *result = 2;
    }
    return 0;
}

// Expansion options, figure-read attribute mode and read frame, set for one check.
class CheckModes {
public:
    CheckModes() : opt6_(agOptions.ints[5]), opt26_(agOptions.ints[25])
    {
        a7GetAttrMode(&attrMode_);
        a7GetReadFrame(&frame_, &frameAttr_);
        agOptions.ints[5] = agOptions.ints[25] = 0;
        a7SetAttrMode(1);
    }
    ~CheckModes()
    {
        agOptions.ints[5] = opt6_;
        agOptions.ints[25] = opt26_;
        a7SetAttrMode(attrMode_);
        a7SetReadFrame(frame_, frameAttr_);
    }
    CheckModes(const CheckModes&) = delete;
    CheckModes& operator=(const CheckModes&) = delete;

private:
    int32_t opt6_, opt26_, attrMode_ = 0, frame_ = 0, frameAttr_ = 0;
};

}  // namespace

extern "C" {

int32_t bgczbh(int32_t mode, int32_t element, double* stream, int32_t capacity, int32_t* len, double* total,
               int32_t* starts, double* boxes, int32_t boxCapacity, int32_t* boxWords)
{
    *len = 0;
    *boxWords = 0;
    int32_t words = 0;
    if (const int32_t r = source().primitives(mode, element, stream, capacity, &words); r != 0) return kv::fail(r);
    words = std::clamp(words, 0, capacity);
    int32_t count = 0;
    if (a8RecordList(stream, words, starts, kShapes, &count) != 0) return kv::fail(5);
    int32_t written = 0;
    if (a8RecordBoxes(stream, words, boxes, boxCapacity, &written) != 0) return kv::fail(4);
    written -= written % 6;
    // The total box: the union of the shape boxes.
    std::array<double, 6> t{1e300, 1e300, 1e300, -1e300, -1e300, -1e300};
    for (int32_t i = 0; i + 6 <= written; i += 6)
        for (int k = 0; k < 3; ++k) {
            t[size_t(k)] = std::min(t[size_t(k)], boxes[i + k]);
            t[size_t(k) + 3] = std::max(t[size_t(k) + 3], boxes[i + 3 + k]);
        }
    total[0] = kv::db::makeHeader(5, 6);
    std::copy(t.begin(), t.end(), total + 1);
    *len = words;
    // Shapes and boxes are paired by position: the shorter list counts.
    *boxWords = std::min(written, 6 * count);
    return 0;
}

}  // extern "C"

namespace {

// The pair test with the candidate's outline made into buffers the caller keeps.
int32_t pairWith(Outline& c, int32_t mode, const double* stream, int32_t len, const double* total,
                 const int32_t* starts, const double* boxes, int32_t count, int32_t candidate, int32_t* result)
{
    if (const int32_t r = c.make(mode, candidate); r != 0) return r;
    const Prepared e{stream, len, total, starts, boxes, count};
    const Prepared p{c.stream.data(), c.len, c.total.data(), c.starts.data(), c.boxes.data(), c.count};
    int32_t out = 0;
    if (const int32_t r = comparePrepared(e, p, &out); r != 0) return r;
    *result = out;
    return 0;
}

}  // namespace

extern "C" {

int32_t bgOverlapPair(int32_t mode, const double* stream, int32_t len, const double* total, const int32_t* starts,
                      const double* boxes, int32_t count, int32_t candidate, int32_t* result)
{
    Outline c;
    if (!c.allocate()) return kv::fail(10);
    return pairWith(c, mode, stream, len, total, starts, boxes, count, candidate, result);
}

int32_t bgOverlapPairDefault(const double* stream, int32_t len, const double* total, const int32_t* starts,
                             const double* boxes, int32_t count, int32_t candidate, int32_t* result)
{
    return bgOverlapPair(0, stream, len, total, starts, boxes, count, candidate, result);
}

int32_t bgpchk(int32_t mode, int32_t element, const int32_t* candidates, int32_t n, int32_t* results)
{
    CheckModes modes;
    if (n < 1) return 0;
    if (source().valid(element) == 0) return kv::fail(1);
    KeptOutlines& kept = keptOutlines();
    Outline ownElement, ownCandidate;
    Outline& e = kept.busy ? ownElement : kept.element;
    Outline& c = kept.busy ? ownCandidate : kept.candidate;  // one set of candidate buffers for the whole call
    const Busy guard(kept.busy);
    if (!e.allocate()) return kv::fail(10);
    if (const int32_t r = e.make(mode, element); r != 0) return kv::fail(r * 1000 + 2);
    if (!c.allocate()) return kv::fail(10);
    std::vector<int32_t> out(size_t(n), 0);
    for (int32_t i = 0; i < n; ++i) {
        if (candidates[i] == element || source().valid(candidates[i]) == 0) continue;
        int32_t r = 0;
        const int32_t saved = azerr;
        if (pairWith(c, mode, e.stream.data(), e.len, e.total.data(), e.starts.data(), e.boxes.data(), e.count,
                     candidates[i], &r) != 0) {
            azerr = saved;
            r = -1;
        }
        out[size_t(i)] = r;
    }
    std::copy(out.begin(), out.end(), results);
    return 0;
}

int32_t bgpchkDefault(int32_t element, const int32_t* candidates, int32_t n, int32_t* results)
{
    return bgpchk(0, element, candidates, n, results);
}

int32_t bgOutlineBoxes(int32_t mode, const int32_t* elements, int32_t n, double* boxes, int32_t* statuses)
{
    CheckModes modes;
    if (n < 1) return 0;
    KeptOutlines& kept = keptOutlines();
    Outline own;
    Outline& o = kept.busy ? own : kept.candidate;  // one set of buffers for every element
    const Busy guard(kept.busy);
    if (!o.allocate()) return kv::fail(10);
    for (int32_t i = 0; i < n; ++i) {
        double* box = boxes + 6 * size_t(i);
        std::fill(box, box + 3, 1e300);
        std::fill(box + 3, box + 6, -1e300);
        if (source().valid(elements[i]) == 0) {
            statuses[i] = 1;
            continue;
        }
        const int32_t saved = azerr;
        if (const int32_t r = o.make(mode, elements[i]); r != 0) {
            azerr = saved;
            statuses[i] = r * 1000 + 2;
            continue;
        }
        statuses[i] = 0;
        if (o.count > 0) std::copy(o.total.begin() + 1, o.total.end(), box);
    }
    return 0;
}
}

namespace kvview {

void overlapSetSource(const OverlapSource* s)
{
    source() =
        OverlapSource{s && s->primitives ? s->primitives : displayPrimitives, s && s->valid ? s->valid : validRecord};
}

}  // namespace kvview
