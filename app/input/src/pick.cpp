// Element pick and the snap buffer.
//
// Invariants
//  - The snap buffer's words in use never exceed its capacity; a record is
//    reserved whole before anything is written into it, and given back
//    whole when its element is not hit.
//  - A record's count covers its header words, its copy and its hit
//    primitive only; the whole primitive hit follows it as an element of
//    its own.
//  - An element keeps its better hit: the lower kind, then the smaller
//    distance.
#include "input/pick.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <new>
#include <vector>

#include "db/helpers.h"
#include "graphics/agoptions.h"
#include "graphics/expand.h"
#include "graphics/picking.h"
#include "graphics/render.h"
#include "graphics/viewproject.h"
#include "hlwa4/record.h"
#include "hlwaz/status.h"
#include "input/driver.h"
#include "input/guidehooks.h"
#include "input/guides.h"
#include "input/pickhooks.h"
#include "input/snapsearch.h"
#include "internal.h"
#include "pickcache.h"
#include "view/boxcache.h"
#include "view/pickfeed.h"
#include "view/subview.h"
#include "view/inputsettings.h"
#include "view/members.h"
#include "view/subview.h"
#include "view/table.h"
#include "window/events.h"
#include "window/tables.h"

namespace kv::input {
namespace {

constexpr int32_t kGrowStep = 20000;
constexpr int32_t kGeometryWords = 200000;
constexpr int32_t kExpandWords = 800000;
// Beyond this many members the display is taken to answer without end.
constexpr int32_t kMostMembers = 100000;
// How far ahead of the candidate tested its entry is asked for, the stages
// of its kept shape, and the candidates between one stage and the next.
constexpr int32_t kEntryAhead = 16, kShapeStages = 4, kStageStep = 3;

SnapStream gBuffer;
bool gGrowFails = false;
int32_t gPolling = 0;

bool isCurve(int32_t code)
{
    switch (code % 10000) {
    case 10: case 11: case 12: case 13: case 16: case 17: case 55: return true;
    default: return false;
    }
}
bool isFace(int32_t code) { return code % 10000 == 25 || code % 10000 == 26; }
// Dimensions come from the display as their records: measured as drawn.
bool isDimension(int32_t code)
{
    const int32_t base = code % 10000;
    return (base >= 140 && base <= 143) || base == 149;
}
// Hatchings come as their records too: measured as drawn, boundary and lines.
bool isHatching(int32_t code)
{
    const int32_t base = code % 10000;
    return base == 130 || base == 134 || base == 136;
}
// Elements made by a generator (walls, prisms, polygons, members' bodies)
// come as their parameters: measured by the faces they expand into.
bool isGenerated(int32_t code)
{
    const int32_t base = code % 10000;
    return (base >= 104 && base <= 109) || (base >= 116 && base <= 128) || base == 160 || base == 161 ||
           (base >= 191 && base <= 212);
}
bool isContainer(int32_t code)
{
    return code == 22 || code == 23 || code == 35 || code == 38 || code == 39;
}

// An integer option of the expansion engine set for a scope and given back
// as it was.
class IntOptionScope {
public:
    IntOptionScope(int32_t number, int32_t value) : number_(number)
    {
        saved_ = agGetIntOption(number, &old_) == 0;
        if (saved_) agSetIntOption(number, value);
    }
    ~IntOptionScope()
    {
        if (saved_) agSetIntOption(number_, old_);
    }
    IntOptionScope(const IntOptionScope&) = delete;
    IntOptionScope& operator=(const IntOptionScope&) = delete;

private:
    int32_t number_, old_ = 0;
    bool saved_ = false;
};

// Whether key is a guide figure of the registry.
bool isGuide(int32_t key)
{
    if (key >= 0) return false;
    for (int32_t entry = 1;; ++entry) {
        int32_t id = 0, kind = 0;
        if (kv::input::guideHooks().guideEntry(entry, &id, &kind) != 0) return false;
        if (id == key) return true;
    }
}

// Whether the registry holds any guide figure.
bool anyGuide()
{
    int32_t id = 0, kind = 0;
    return kv::input::guideHooks().guideEntry(1, &id, &kind) == 0;
}

// The centre of a circle or arc in the current system, false for others.
bool curveCentre(const double* e, double* centre)
{
    const int32_t code = codeOf(e), count = countOf(e);
    const double* p = e + 1;
    if (code == 10 && count >= 6) std::memcpy(centre, p + 3, 3 * sizeof(double));
    else if (code == 11 && count >= 9) std::memcpy(centre, p + 6, 3 * sizeof(double));
    else if (code == 10010 && count >= 4) centre[0] = p[2], centre[1] = p[3], centre[2] = 0;
    else if (code == 10011 && count >= 6) centre[0] = p[4], centre[1] = p[5], centre[2] = 0;
    else return false;
    return true;
}

bool reserve(int32_t words)
{
    if (gBuffer.capacity - gBuffer.length >= words) return true;
    return aqSnapBufferGrow(std::max(kGrowStep, words - (gBuffer.capacity - gBuffer.length))) == 0 &&
           gBuffer.capacity - gBuffer.length >= words;
}

struct Hit {
    int32_t key = 0, kind = 0;
    double dist2 = 0;
};

// The hits of one test, each element once (its better hit: the lower kind,
// then the smaller distance), in the order they were first met. Gathered
// as they come and merged once through a table of keys: an element seen
// edge-on gives thousands, and only the first slots' worth are given.
class Hits {
public:
    void add(const Hit& h) { hits_.push_back(h); }
    void clear() { hits_.clear(); }
    void reserve(size_t n) { hits_.reserve(n); }
    // Writes at most capacity merged hits; returns how many.
    int32_t give(int32_t* keys, int32_t* kinds, double* dist2, int32_t capacity) const
    {
        if (hits_.empty() || capacity <= 0) return 0;
        static std::vector<int32_t> keyAt, outAt;  // open addressing; key 0 empty
        size_t size = 64;
        while (size < hits_.size() * 2) size *= 2;
        keyAt.assign(size, 0);
        outAt.resize(size);
        const size_t mask = size - 1;
        int32_t given = 0;
        for (const Hit& h : hits_) {
            size_t s = (static_cast<uint32_t>(h.key) * 2654435761u) & mask;
            while (keyAt[s] != 0 && keyAt[s] != h.key) s = (s + 1) & mask;
            if (keyAt[s] == 0) {
                // Met first once the slots are full: never given.
                if (given >= capacity) continue;
                keyAt[s] = h.key;
                outAt[s] = given;
                keys[given] = h.key;
                kinds[given] = h.kind;
                dist2[given] = h.dist2;
                ++given;
                continue;
            }
            const int32_t i = outAt[s];
            if (h.kind < kinds[i] || (h.kind == kinds[i] && h.dist2 < dist2[i])) {
                kinds[i] = h.kind;
                dist2[i] = h.dist2;
            }
        }
        return given;
    }

private:
    std::vector<Hit> hits_;
};

// The view primitives of one geometry element: expanded when a curve or a
// face, then projected into window's view. False when nothing usable.
bool viewPrimitives(int32_t window, const double* e, int32_t words, std::vector<double>& out)
{
    out.clear();
    const int32_t code = codeOf(e);
    if (isCurve(code) || isDimension(code) || isHatching(code)) {
        // One expansion area for every element: zeroing one per element
        // cost more than the measuring.
        static std::vector<double> expanded(kExpandWords);
        int32_t written = 0;
        if (agExpand(e, words, expanded.data(), kExpandWords, &written) != 0 || written <= 0) return false;
        out.assign(expanded.begin(), expanded.begin() + std::min(written, kExpandWords));
    } else {
        out.assign(e, e + words);
    }
    // Each element of the result into the view.
    double* p = out.data();
    double* end = p + out.size();
    while (p < end) {
        const int32_t n = elementWords(p, end);
        if (n == 0) return false;
        const int32_t c = codeOf(p);
        if (c == 137 || c == 138 || (c >= 70 && c <= 80) || c == 68) {
            p += n;
            continue;
        }
        if (c % 10000 == 154) {
            // A source text: its strokes follow its header and two vectors,
            // which the measuring steps over.
            p += 1 + (c > 10000 ? 4 : 6);
            continue;
        }
        if (!convertElement(window, p, true)) return false;
        p += n;
    }
    return !out.empty();
}

// The centre of a circle or arc as a point element of the primitives' form.
void appendCentre(int32_t window, const double* e, std::vector<double>& prims)
{
    double c[3];
    if (!curveCentre(e, c)) return;
    double pt[4] = {header(2, 3), c[0], c[1], c[2]};
    if (!convertElement(window, pt, true)) return;
    const bool flat = !prims.empty() && codeOf(prims.data()) > 10000;
    if (flat) {
        prims.push_back(header(10002, 2));
        prims.push_back(pt[1]);
        prims.push_back(pt[2]);
    } else {
        prims.insert(prims.end(), pt, pt + 4);
    }
}

// A single polyline of a circle or arc with its centre put in: a circle's
// closed polyline opens and ends at the centre, an arc's starts and ends there.
std::vector<double> centredCopy(const std::vector<double>& saved, const double* centre)
{
    if (saved.empty()) return saved;
    const int32_t n = elementWords(saved.data(), saved.data() + saved.size());
    if (n != static_cast<int32_t>(saved.size())) return saved;
    const int32_t code = codeOf(saved.data());
    const int32_t dim = code > 10000 ? 2 : 3;
    const int32_t base = code % 10000;
    if (base != 5 && base != 6 && base != 8) return saved;
    std::vector<double> out;
    out.push_back(0);
    if (base != 8) out.insert(out.end(), centre, centre + dim);
    out.insert(out.end(), saved.begin() + 1, saved.end());
    out.insert(out.end(), centre, centre + dim);
    out[0] = header(code > 10000 ? 10006 : 6, static_cast<int32_t>(out.size()) - 1);
    return out;
}

// One geometry element measured over its primitives in the window's view;
// a hit fills its record at the end of the buffer. Returns false when the
// buffer could not grow (the test stops).
bool measureViewed(int32_t window, const double* vp, double radius, int32_t key, float priority, const double* e,
                   int32_t words, const Member& member, const double* viewed, size_t viewedWords, Hit* hit)
{
    const int32_t code = codeOf(e);
    const bool copied = isCurve(code) || isFace(code);
    const int32_t copyWords = copied ? words : 0;
    if (!reserve(copyWords + kSnapRecordHead)) return false;
    const int32_t at = gBuffer.length;
    gBuffer.length += kSnapRecordHead + copyWords;
    std::vector<double> saved, prims;
    double viewCentre[3] = {};
    bool centred = false;
    if (SnapSettings[5] == 1 && (code % 10000 == 10 || code % 10000 == 11)) {
        prims.assign(viewed, viewed + viewedWords);
        saved = prims;
        const size_t before = prims.size();
        appendCentre(window, e, prims);
        centred = prims.size() > before;
        if (centred) std::memcpy(viewCentre, &prims[before + 1], 3 * sizeof(double));
        viewed = prims.data();
        viewedWords = prims.size();
    }
    int32_t kind = 0;
    double d2 = 0;
    if (aexnlx(vp, radius, nullptr, viewed, static_cast<int32_t>(viewedWords), &kind, &d2) != 0 || kind == 0 ||
        gBuffer.length <= at + kSnapRecordHead + copyWords) {
        gBuffer.length = at;
        return true;
    }
    double* r = gBuffer.words + at;
    const int32_t primAt = at + kSnapRecordHead + copyWords;
    const int32_t count = kind == 3 ? 15 + copyWords : 16 + copyWords + countOf(gBuffer.words + primAt);
    r[0] = header(kSnapRecordCode, count);
    r[1] = header(key, code);
    float pr[2];
    int32_t w0 = 0;
    std::memcpy(&pr[0], &w0, 4);
    pr[1] = priority;
    std::memcpy(&r[2], pr, 8);
    r[3] = header(member.subId, copyWords);
    std::memcpy(r + 4, member.frame, sizeof member.frame);
    if (copyWords > 0) std::memcpy(r + kSnapRecordHead, e, sizeof(double) * static_cast<size_t>(copyWords));
    if (centred) {
        // The curve's own primitives (with its centre) replace what the
        // measuring put behind the record.
        const int32_t behind = at + 1 + count;
        const int32_t dim = !saved.empty() && codeOf(saved.data()) > 10000 ? 2 : 3;
        double c[3] = {viewCentre[0], viewCentre[1], dim == 2 ? 0 : viewCentre[2]};
        if (dim == 2) c[1] = viewCentre[1];
        const std::vector<double> copy = centredCopy(saved, c);
        gBuffer.length = behind;
        if (reserve(static_cast<int32_t>(copy.size()))) {
            std::memcpy(gBuffer.words + behind, copy.data(), sizeof(double) * copy.size());
            gBuffer.length = behind + static_cast<int32_t>(copy.size());
        }
    }
    *hit = {key, kind, d2};
    return true;
}

// One geometry element measured: expanded and projected first (and so kept
// in shape when one is given).
bool measureElement(int32_t window, const double* vp, double radius, int32_t key, float priority, const double* e,
                    int32_t words, const Member& member, PickShape* shape, Hit* hit)
{
    // One area for every element: a vector per element cost more than the
    // measuring of a segment.
    static std::vector<double> prims;
    if (!viewPrimitives(window, e, words, prims)) return true;
    if (shape) shape->add(e, static_cast<size_t>(words), prims.data(), prims.size(), member);
    return measureViewed(window, vp, radius, key, priority, e, words, member, prims.data(), prims.size(), hit);
}

// Keeps the better of an element's hit and the best so far.
void better(const Hit& h, Hit* best, bool* hitAny)
{
    if (h.kind > 0 && (!*hitAny || h.kind < best->kind || (h.kind == best->kind && h.dist2 < best->dist2))) {
        *best = h;
        *hitAny = true;
    }
}

// The elements of a kept shape measured as measureStream measured them.
bool measureShape(int32_t window, const double* vp, double radius, int32_t key, const KeptShape& shape, Hit* best,
                  bool* hitAny)
{
    static const Member whole;
    for (size_t i = 0; i < shape.unitCount; ++i) {
        const PickShape::Unit& u = shape.units[i];
        const Member& member = u.member < 0 ? whole : shape.members[u.member];
        Hit h;
        if (!measureViewed(window, vp, radius, key, 0.0f, shape.words + u.element, static_cast<int32_t>(u.elementWords),
                           member, shape.words + u.prims, u.primWords, &h))
            return false;
        better(h, best, hitAny);
    }
    return true;
}

// Walks a geometry stream: containers entered, each element measured.
bool measureStream(int32_t window, const double* vp, double radius, int32_t key, float priority, const double* s,
                   int32_t words, const Member& member, Hit* best, bool* hitAny, PickShape* shape = nullptr)
{
    const double* p = s;
    const double* end = s + words;
    while (p < end) {
        const int32_t n = elementWords(p, end);
        if (n == 0) return true;
        const int32_t code = codeOf(p);
        if (isContainer(code)) {
            p += 1;  // its members follow
            continue;
        }
        if (code == 137 || code == 138 || (code >= 70 && code <= 80) || code == 68 || code == 100) {
            p += n;
            continue;
        }
        if (isGenerated(code)) {
            std::vector<double> faces(kExpandWords);
            int32_t written = 0;
            if (agExpand(p, n, faces.data(), kExpandWords, &written) == 0 && written > 0 &&
                !measureStream(window, vp, radius, key, priority, faces.data(), std::min(written, kExpandWords), member,
                               best, hitAny, shape))
                return false;
            p += n;
            continue;
        }
        Hit h;
        if (!measureElement(window, vp, radius, key, priority, p, n, member, shape, &h)) return false;
        better(h, best, hitAny);
        p += n;
    }
    return true;
}

// An element placed by point members is measured member by member, each
// record carrying the member's sub-id and frame; without members from the
// display it is measured as it came (its words alone, not the rest of the
// area it was read into). The display tells which elements begin with a
// point member: their geometry arrives placed, so the stream read whole
// cannot.
bool measureMembers(int32_t window, const double* vp, double radius, int32_t key, const double* whole,
                    int32_t wholeWords, Hit* best, bool* any, PickShape* shape)
{
    static std::vector<double> geometry(kGeometryWords);
    bool members = false;
    for (int32_t index = 0; index < kMostMembers; ++index) {
        int32_t words = 0;
        Member member;
        int32_t status = 0;
        {
            IntOptionScope conversion(8, 1028);
            status = pickHooks().aoElemMember(window, key, index, geometry.data(), kGeometryWords, &words,
                                              &member.subId, member.frame);
        }
        if (status != 0) break;
        members = true;
        if (words <= 0 || words > kGeometryWords) continue;
        if (!measureStream(window, vp, radius, key, 0.0f, geometry.data(), words, member, best, any, shape))
            return false;
    }
    if (members) return true;
    return measureStream(window, vp, radius, key, 0.0f, whole, wholeWords, Member{}, best, any, shape);
}

// The profile a solid element was made from, built from its display
// geometry s: its words in profile (none when it has none), valid until the
// next call.
int32_t profileOf(const double* s, int32_t words, const double** profile)
{
    static std::vector<double> built(kGeometryWords);
    *profile = built.data();
    int32_t profileWords = 0;
    const double* p = s;
    const double* end = s + words;
    while (p < end && profileWords == 0) {
        const int32_t n = elementWords(p, end);
        if (n == 0) break;
        const int32_t saved = azerr;
        if (a7BaseProfile(p, n, built.data(), kGeometryWords, &profileWords) != 0) profileWords = 0;
        azerr = saved;
        p += n;
    }
    return std::max(profileWords, 0);
}

// The profile a solid element was made from, measured with its own radius
// and priority; a hit's records go before the element's own (from mark on),
// so each polyline stays behind its record. False when the buffer could not
// grow.
bool measureProfile(int32_t window, const double* vp, double radius, int32_t key, const double* profile,
                    int32_t profileWords, int32_t mark, Hit* best)
{
    if (profileWords <= 0) return true;
    const float priority = (SnapSettings[6] & 2) != 0 ? 1.0f : 0.0f;
    const int32_t own = gBuffer.length;
    Hit h;
    bool hit = false;
    if (!measureStream(window, vp, radius, key, priority, profile, profileWords, Member{}, &h, &hit)) {
        gBuffer.length = own;
        return false;
    }
    if (!hit) {
        gBuffer.length = own;
        return true;
    }
    std::rotate(gBuffer.words + mark, gBuffer.words + own, gBuffer.words + gBuffer.length);
    if (h.kind < best->kind || (h.kind == best->kind && h.dist2 < best->dist2)) *best = h;
    return true;
}

float entryFloat(int32_t word)
{
    float f;
    std::memcpy(&f, &word, 4);
    return f;
}

// Converts what a sub-view pass appended from mark on into the sheet's view.
void toSheet(int32_t sub, int32_t sheet, int32_t mark)
{
    std::vector<double> out;
    const double* p = gBuffer.words + mark;
    const double* end = gBuffer.words + gBuffer.length;
    std::vector<double> tmp;
    while (p < end) {
        const int32_t n = elementWords(p, end);
        if (n == 0) break;
        if (codeOf(p) == kSnapRecordCode && n > kSnapRecordHead) {
            const int32_t copyWords = snapHigh(p[3]);
            const int32_t head = kSnapRecordHead + copyWords;
            if (head > n) break;
            const size_t start = out.size();
            out.insert(out.end(), p, p + head);
            out[start + 2] = snapWord(sub, snapHigh(p[2]));
            tmp.assign(static_cast<size_t>(n - head) + 64, 0.0);
            int32_t written = 0;
            if (n > head) aqztrss(sub, p + head, n - head, sheet, tmp.data(), static_cast<int32_t>(tmp.size()), &written);
            out.insert(out.end(), tmp.begin(), tmp.begin() + written);
            out[start] = header(kSnapRecordCode, head - 1 + written);
        } else {
            tmp.assign(static_cast<size_t>(n) + 64, 0.0);
            int32_t written = 0;
            aqztrss(sub, p, n, sheet, tmp.data(), static_cast<int32_t>(tmp.size()), &written);
            out.insert(out.end(), tmp.begin(), tmp.begin() + written);
        }
        p += n;
    }
    gBuffer.length = mark;
    if (reserve(static_cast<int32_t>(out.size()))) {
        // An empty vector's data may be null, which memcpy must not be given.
        if (!out.empty()) std::memcpy(gBuffer.words + mark, out.data(), sizeof(double) * out.size());
        gBuffer.length = mark + static_cast<int32_t>(out.size());
    }
}

bool scopeTests(int32_t key)
{
    const bool special = key == -1 || key == 1 || key == -5;
    if (PickScope == 0) return !special;
    if (PickScope == 1) return true;
    return special;
}

}  // namespace

void setSnapGrowFailure(bool on) { gGrowFails = on; }

void resetPick()
{
    std::free(gBuffer.words);
    gBuffer = SnapStream{};
    gGrowFails = false;
    gPolling = 0;
    resetPickShapes();
}

std::string dumpSnapBuffer(const double* words, int32_t length)
{
    std::string out;
    const double* p = words;
    const double* end = words + length;
    char line[256];
    while (p < end) {
        const int32_t n = elementWords(p, end);
        if (n == 0) {
            out += "damaged\n";
            break;
        }
        SnapRecordView r;
        if (codeOf(p) == kSnapRecordCode && aqReadSnapRecord(words, length, static_cast<int32_t>(p - words), &r) == 0) {
            std::snprintf(line, sizeof line, "record count %d key %d code %d window %d priority %g sub %d copy %d\n",
                          r.count, r.key, r.code, r.window, static_cast<double>(r.priority), r.subId, r.copyWords);
            out += line;
            const double* hit = p + kSnapRecordHead + r.copyWords;
            if (hit < p + n) {
                std::snprintf(line, sizeof line, "  hit %d|%d", codeOf(hit), countOf(hit));
                out += line;
                for (int32_t i = 1; i <= countOf(hit) && hit + i < p + n; ++i) {
                    std::snprintf(line, sizeof line, " %g", hit[i]);
                    out += line;
                }
                out += "\n";
            }
        } else {
            std::snprintf(line, sizeof line, "element %d|%d", codeOf(p), countOf(p));
            out += line;
            for (int32_t i = 1; i < n; ++i) {
                std::snprintf(line, sizeof line, " %g", p[i]);
                out += line;
            }
            out += "\n";
        }
        p += n;
    }
    return out;
}

}  // namespace kv::input

using namespace kv::input;

SnapStream* aqSnapBuffer(void) { return &gBuffer; }

int32_t aqReadSnapRecord(const double* words, int32_t length, int32_t at, SnapRecordView* out)
{
    if (!words || at < 0 || at >= length) return 1;
    const double* p = words + at;
    const int32_t n = elementWords(p, words + length);
    if (n < kSnapRecordHead || codeOf(p) != kSnapRecordCode) return 1;
    out->count = countOf(p);
    out->key = snapLow(p[1]);
    out->code = snapHigh(p[1]);
    out->window = snapLow(p[2]);
    out->priority = snapHighFloat(p[2]);
    out->subId = snapLow(p[3]);
    out->copyWords = snapHigh(p[3]);
    if (out->copyWords < 0 || kSnapRecordHead + out->copyWords > n) return 1;
    return 0;
}

int32_t aqSnapBufferGrow(int32_t n)
{
    if (n <= 0) n = kGrowStep;
    if (gGrowFails || n > INT32_MAX / 2 - gBuffer.capacity) return 1;
    const int32_t capacity = gBuffer.capacity + n;
    auto* grown = static_cast<double*>(std::realloc(gBuffer.words, sizeof(double) * static_cast<size_t>(capacity)));
    if (!grown) return 1;
    gBuffer.words = grown;
    gBuffer.capacity = capacity;
    return 0;
}

void aoSetInputPolling(int32_t on) { gPolling = on; }
int32_t aoGetInputPolling(void) { return gPolling; }

int32_t aqztrss(int32_t sub, const double* stream, int32_t words, int32_t sheet, double* out, int32_t capacity,
                int32_t* outWords)
{
    *outWords = 0;
    if (words > capacity) return kv::fail(1);
    std::memcpy(out, stream, sizeof(double) * static_cast<size_t>(words));
    *outWords = words;
    if (sub == sheet) return 0;
    // Each element's points: into the sub-view's model frame and from the
    // sheet's placement of it into the sheet's view.
    double* p = out;
    double* end = out + words;
    while (p < end) {
        const int32_t n = elementWords(p, end);
        if (n == 0) break;
        const int32_t code = codeOf(p), count = countOf(p);
        const int32_t dim = code > 10000 ? 2 : 3;
        int32_t first = 1, points = 0;
        switch (code % 10000) {
        case 2: points = 1; break;
        case 4: case 5: points = 2; break;
        case 6: case 8: points = count / dim; break;
        case 25: case 26:
            first = 2;
            points = count >= 1 ? countOf(p + 1) / dim : 0;
            break;
        default: break;
        }
        for (int32_t i = 0; i < points && first + dim * (i + 1) <= n; ++i) {
            double q[3] = {p[first + dim * i], p[first + dim * i + 1], dim == 3 ? p[first + dim * i + 2] : 0.0};
            if (awSubViewToSheetPts(sub, q, 1, q) != 0) continue;
            for (int32_t k = 0; k < dim; ++k) p[first + dim * i + k] = q[k];
        }
        p += n;
    }
    return 0;
}

int32_t aqSubViewStreamToSheet(int32_t sub, const double* stream, int32_t words, int32_t sheet, double* out,
                               int32_t capacity, int32_t* outWords)
{
    return aqztrss(sub, stream, words, sheet, out, capacity, outWords);
}

namespace kv::input {
namespace {

// The hit test of bgxchk over the entries numbered in which (ascending;
// null: all n). Entries left out are those whose boxes miss the square of
// the larger of the two tolerances around the point, which the test itself
// would pass over.
// shapes: the window's kept shapes (null: every element read afresh).
int32_t hitTest(int32_t window, const double* point, double aperture, int32_t event, const int32_t* entries, int32_t n,
                const int32_t* which, int32_t nWhich, int32_t* keys, int32_t* kinds, double* dist2, int32_t capacity,
                int32_t* hits, PickShapes* shapes)
{
    *hits = 0;
    const double guideTol = bwSnapAperture / displayScale(window);
    aoSetPickPoint(event == kEvMouseMove ? 1 : 2, window, point, aperture);
    Hits found;
    found.reserve(static_cast<size_t>(std::clamp(which ? nWhich : n, 0, 4096)));
    static std::vector<double> geometry(kGeometryWords);
    // Hovered references count moves: a waiting move must not cut them short.
    bool hovering = false;
    if (bwAuxLineMode == 0)
        for (int32_t k = 0; k < kGuideKinds; ++k) hovering = hovering || aqGuideModes()[k] != 0;
    int32_t status = 0;
    // Elements drawn at screen size are expanded at the screen's scale in a
    // parallel window; the options go back to their values at entry.
    double option112 = 0, option105 = 0;
    const bool options = agGetRealOption(112, &option112) == 0 && agGetRealOption(105, &option105) == 0;
    const bool parallel = kv::view::exists(window) && kv::view::table().viewOptions[window - 1][0] == 1;
    double pixelX = 0, pixelY = 0;
    myPixelSize(&pixelX, &pixelY);
    const int32_t tested = which ? nWhich : n;
    const auto entryAt = [&](int32_t t) -> const int32_t* {
        const int32_t i = which ? which[t] : t;
        return i < 0 || i >= n ? nullptr : entries + 11 * i;
    };
    for (int32_t t = 0; t < tested; ++t) {
        // The candidates lie scattered over the buffer and the kept shapes,
        // and each would wait for memory in turn: later ones are asked for
        // ahead, link by link (its entry, its key's slot, its shape).
        if (const int32_t* later = t + kEntryAhead < tested ? entryAt(t + kEntryAhead) : nullptr) {
            __builtin_prefetch(later);
            __builtin_prefetch(later + 10);
        }
        if (shapes)
            for (int stage = 0; stage < kShapeStages; ++stage) {
                const int32_t ahead = t + kEntryAhead - kStageStep * (stage + 1);
                if (ahead < tested)
                    if (const int32_t* later = entryAt(ahead)) shapes->prefetch(later[0], stage);
            }
        const int32_t* e = entryAt(t);
        if (!e) continue;
        const int32_t key = e[0], flags = e[7];
        if (key == 0 || (flags & 0x80)) continue;
        const bool guide = isGuide(key);
        const double a = guide ? guideTol : aperture;
        float box[6];
        std::memcpy(box, e + 1, sizeof box);
        if (box[3] < point[0] - a || box[4] < point[1] - a || box[0] > point[0] + a || box[1] > point[1] + a) continue;
        // A shape is kept only for an element record, and read at the
        // scale it was read at (an element drawn at screen size is
        // expanded at the screen's).
        const bool screenSize = options && parallel && (flags & 0x40);
        KeptShape shape;
        const bool kept = shapes && shapes->find(key, &shape) && shape.screenSize == screenSize;
        // Only element records are measured (looked at behind the cheap box test).
        if (!kept && key > 0 && m_a4vct(key) != 10) continue;
        if (IS().b0DropMoving(key)) continue;
        if (event == 10 && !hovering) {
            int32_t pending = 0;
            ajMouseMovePending(&pending);
            if (pending) {
                found.clear();
                gBuffer.length = 0;
                aoReleaseTempRecs();
                status = 2;
                break;
            }
        }
        Hit best;
        bool any = false;
        bool grown = true;
        int32_t mark = gBuffer.length;
        // What the profile pass measures of a solid.
        bool solidClass = false;
        const double* profile = nullptr;
        int32_t profileWords = 0;
        if (kept) {
            grown = measureShape(window, point, a, key, shape, &best, &any);
            solidClass = shape.solidClass;
            profile = shape.profile;
            profileWords = static_cast<int32_t>(shape.profileWords);
        } else {
            if (screenSize) {
                agSetRealOption(112, pixelX / displayScale(window));
                agSetRealOption(105, 1.0);
            } else if (options) {
                agSetRealOption(112, option112);
                agSetRealOption(105, option105);
            }
            int32_t words = 0;
            {
                // The display records become a stream with the conversion's own mode.
                IntOptionScope conversion(8, 1028);
                aoSetPickRecord(window, e);
                const int32_t read = pickHooks().aoElemGeometry(window, key, geometry.data(), kGeometryWords, &words);
                aoSetPickRecord(0, nullptr);
                if (read != 0 || words <= 0) continue;
            }
            mark = gBuffer.length;
            if (key > 0) {
                static PickShape fresh;
                fresh.clear();
                grown = measureMembers(window, point, a, key, geometry.data(), words, &best, &any,
                                       shapes ? &fresh : nullptr);
                // Kept with what a later pick's profile pass reads of the element.
                solidClass = m_a4gci1(key) == 1;
                if (solidClass && ((grown && any && (SnapSettings[6] & 1) != 0) || shapes))
                    profileWords = profileOf(geometry.data(), words, &profile);
                if (shapes && grown) {
                    fresh.screenSize = screenSize;
                    fresh.solidClass = solidClass;
                    fresh.profile.assign(profile, profile + profileWords);
                    shapes->keep(key, fresh);
                }
            } else {
                grown = measureStream(window, point, a, key, 0.0f, geometry.data(), words, Member{}, &best, &any);
            }
        }
        if (grown && any && (SnapSettings[6] & 1) != 0 && solidClass) {
            const double radius = (SnapSettings[6] & 3) == 3 ? (box[3] - box[0]) + (box[4] - box[1]) : a;
            grown = measureProfile(window, point, radius, key, profile, profileWords, mark, &best);
        }
        if (any) found.add(best);
        if (!grown) {
            aoReleaseTempRecs();
            status = 1;
            break;
        }
    }
    if (options) {
        agSetRealOption(112, option112);
        agSetRealOption(105, option105);
    }
    aoSetPickPoint(0, window, point, 0.0);
    *hits = found.give(keys, kinds, dist2, capacity);
    return status;
}

}  // namespace
}  // namespace kv::input

int32_t bgxchk(int32_t window, const double* point, double aperture, int32_t event, const int32_t* entries, int32_t n,
               int32_t* keys, int32_t* kinds, double* dist2, int32_t capacity, int32_t* hits)
{
    return hitTest(window, point, aperture, event, entries, n, nullptr, 0, keys, kinds, dist2, capacity, hits, nullptr);
}

void aqgpik(int32_t n, const double* point, int32_t event, int32_t count, int32_t* keys, int32_t* found)
{
    *found = 0;
    const int32_t slots = std::max(count, 10);
    struct Taken {
        int32_t key, kind;
        double dist2;
        float order;
    };
    std::vector<Taken> taken;
    try {
        taken.reserve(static_cast<size_t>(slots));
    } catch (const std::bad_alloc&) {
        gBuffer.length = 0;
        kv::fail(10);
        return;
    }
    aoSetInputPolling(event == 1 ? 0 : 1);
    // Texts are measured as drawn, and option 1 off, for the whole pick.
    aeSetExpandTextFlag(1);
    struct TextsBack {
        ~TextsBack() { aeSetExpandTextFlag(0); }
    } textsBack;
    IntOptionScope optionOne(1, 0);
    // The window itself, then each sub-view of a sheet under the point.
    struct Pass {
        int32_t window;
        double point[3];
    };
    std::vector<Pass> passes{{n, {point[0], point[1], point[2]}}};
    if (windowKind(n) == 1) {
        int32_t list[100], listed = 0, cursor = 0;
        do {
            awSubViewsAtPoint(n, point, list, 100, &listed, &cursor);
            for (int32_t i = 0; i < listed; ++i) {
                Pass p{list[i], {}};
                if (awSheetToSubView(n, point, 1, list[i], p.point) == 0) passes.push_back(p);
            }
        } while (cursor != 0);
    }
    std::vector<int32_t> hitKeys(static_cast<size_t>(slots)), hitKinds(static_cast<size_t>(slots));
    std::vector<double> hitDist(static_cast<size_t>(slots));
    for (const Pass& pass : passes) {
        const int32_t* words = nullptr;
        int32_t length = 0, top = 0;
        if (pickHooks().aoBoxBuffer(pass.window, &words, &length, &top) != 0 || !words) continue;
        const double aperture = bwPickAperture / displayScale(pass.window);
        // The view core's index gives the records near the point when the
        // buffer is its copy; each entry then tests those alone, in order.
        // Only guide figures are measured with the wider tolerance: without
        // any the square is the aperture's (an elevation seen edge-on has
        // thousands of records within the guides' reach).
        const double reach = anyGuide() ? std::max(aperture, bwSnapAperture / displayScale(pass.window)) : aperture;
        const double square[4] = {pass.point[0] - reach, pass.point[1] - reach, pass.point[0] + reach,
                                  pass.point[1] + reach};
        std::vector<int32_t> near, which, appended;
        int32_t sortedTop = top;
        const bool indexed = kvview::boxCachePickCandidates(words, square, &near, &sortedTop, &appended);
        PickShapes* shapes = pickShapesFor(pass.window);
        int32_t guideEntry = -1;
        auto test = [&](int32_t at) {
            const int32_t* t = words + at;
            const int32_t first = t[1] - 1, len = t[4];
            if (first < 0 || len <= 0 || first + len > length) return;
            if (indexed) {
                // Positions are 1-based words of the copy.
                which.clear();
                auto p = std::lower_bound(near.begin(), near.end(), first + 1);
                for (; p != near.end() && *p <= first + len; ++p)
                    if ((*p - 1 - first) % 11 == 0) which.push_back((*p - 1 - first) / 11);
                if (which.empty()) return;
            }
            const int32_t mark = gBuffer.length;
            int32_t hits = 0;
            hitTest(pass.window, pass.point, aperture, event, words + first, len / 11, indexed ? which.data() : nullptr,
                    static_cast<int32_t>(which.size()), hitKeys.data(), hitKinds.data(), hitDist.data(), slots, &hits,
                    shapes);
            if (pass.window != n) toSheet(pass.window, n, mark);
            const float order = std::fabs(entryFloat(t[3]));
            for (int32_t i = 0; i < hits && static_cast<int32_t>(taken.size()) < slots; ++i)
                taken.push_back({hitKeys[static_cast<size_t>(i)], hitKinds[static_cast<size_t>(i)],
                                 hitDist[static_cast<size_t>(i)], order});
        };
        auto visit = [&](int32_t at) {
            const int32_t* t = words + at;
            const int32_t key = t[0];
            if (key == 0 || key == -2 || key == -3 || key == -4 || t[4] == 0 || (t[2] & 5) == 0) return;
            if (!scopeTests(key)) return;
            if (key == -1) {
                if (aqGetGuidePick() != 0 && guideEntry < 0) guideEntry = at;
                return;
            }
            test(at);
        };
        // Of the entries filed since the fill (one a record) only those
        // holding a candidate: the others would test nothing.
        const int32_t walked = indexed ? std::min(sortedTop, top) : top;
        for (int32_t at = 0; at + 5 <= walked && at + 5 <= length; at += 5) visit(at);
        if (indexed)
            for (const int32_t at : appended)
                if (at >= walked && at + 5 <= top && at + 5 <= length) visit(at);
        if (guideEntry >= 0) test(guideEntry);
    }
    aoSetInputPolling(0);
    std::stable_sort(taken.begin(), taken.end(), [](const Taken& a, const Taken& b) {
        if (a.order != b.order) return a.order > b.order;
        if (a.kind != b.kind) return a.kind < b.kind;
        return a.dist2 < b.dist2;
    });
    const int32_t give = std::min(static_cast<int32_t>(taken.size()), count);
    for (int32_t i = 0; i < give; ++i) keys[i] = taken[static_cast<size_t>(i)].key;
    *found = std::max(give, 0);
}
