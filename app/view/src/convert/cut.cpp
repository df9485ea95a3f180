// Cut conversion: an element stream expanded into primitive records and cut
// by the displays of a cut group's members, the intersection with one set
// and the difference with the other.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <vector>

#include "booleans/api.h"
#include "convert_internal.h"
#include "db/locate.h"
#include "graphics/agoptions.h"
#include "graphics/boxes.h"
#include "graphics/expand.h"
#include "graphics/viewexpand.h"
#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "hlwa6/matrix.h"
#include "hlwaz/status.h"
#include "levels_internal.h"
#include "view/displayhooks.h"
#include "view/geometry.h"
#include "view/members.h"
#include "view/services.h"

namespace {

using kvview::code32;
using kvview::count32;
using kvview::fold;

int32_t gCurrentCut = 0;
int32_t gPlanCut = 0;
// How far a plan's cut reaches above and below an opening's body.
constexpr double kPlanReach = 1.0e5;
int32_t gCutMode = 1;
constexpr int32_t kMemberWords = 10000;
constexpr int32_t kChildBatch = 100;

// The expansion area, kept between calls: a fresh large block each time
// made the heap sort its freed small blocks.
thread_local std::vector<double> gExpansion;

// A very large expansion area is let go once its words are copied out.
void releaseLargeExpansion()
{
    if (gExpansion.capacity() > (size_t(1) << 20)) std::vector<double>().swap(gExpansion);
}

// The expansion of a stream: *words is valid until the next call or
// releaseLargeExpansion(), *count words on success and none after a
// failure (no caller reads a failed expansion).
int32_t expandInPlace(const double* s, int32_t n, const double** words, int32_t* count)
{
    std::vector<double>& work = gExpansion;
    for (size_t size = size_t(n) * 4 + 1024;; size *= 2) {
        // The expansion writes every word it reports, so the area is not
        // cleared for it: that cost more than expanding a small figure.
        if (work.size() < size) work.resize(size);
        int32_t w = 0;
        const int32_t st = agExpand(s, n, work.data(), int32_t(size), &w);
        if (st == 1 && size < (size_t(1) << 24)) continue;
        *words = work.data();
        *count = st != 0 ? 0 : std::clamp(w, 0, int32_t(size));
        return st;
    }
}

int32_t expandAll(const double* s, int32_t n, std::vector<double>& out)
{
    const double* words = nullptr;
    int32_t count = 0;
    const int32_t st = expandInPlace(s, n, &words, &count);
    out.assign(words, words + count);
    releaseLargeExpansion();
    return st;
}

// The expansion settings the Boolean operations take their operands in:
// compound records expanded, faces with normals, no vertex vectors, solids
// as solids and meshes as faces.
class CutOptions {
public:
    CutOptions()
    {
        for (size_t k = 0; k < kSet.size(); ++k) {
            agGetIntOption(kSet[k].number, &saved_[k]);
            agSetIntOption(kSet[k].number, kSet[k].value);
        }
    }
    ~CutOptions()
    {
        for (size_t k = 0; k < kSet.size(); ++k) agSetIntOption(kSet[k].number, saved_[k]);
    }
    CutOptions(const CutOptions&) = delete;
    CutOptions& operator=(const CutOptions&) = delete;

private:
    struct Setting {
        int32_t number, value;
    };
    static constexpr std::array<Setting, 5> kSet = {{{0, 0}, {1, 1}, {6, 0}, {17, 0}, {22, 0}}};
    std::array<int32_t, 5> saved_{};
};

// A member display carried into the frame of the stream it cuts; nothing
// when no frame is given. False when it no longer fits.
bool placeMembers(const kvview::Frame12* frame, std::vector<double>& members, int32_t& m)
{
    if (frame == nullptr || m <= 0) return true;
    int32_t n = m;
    if (aotr(frame->data(), members.data(), int32_t(members.size()), &n) != 0) {
        azerr = 0;
        return false;
    }
    m = std::clamp(n, 0, int32_t(members.size()));
    return true;
}

// A member display still naming placed parts (an element whose figure is
// a composite around a point member is read as it is stored) turned into
// the records the parts draw for the cut view, placed in the model; false
// when the conversion fails or does not fit, the display then left alone.
bool holdsMember(const double* s, int32_t n)
{
    for (int32_t p = 0; p < n;) {
        const int32_t code = fold(code32(s + p)), count = count32(s + p);
        if (count < 0 || count > n - p - 1) return false;
        switch (code) {
        case 100:
        case 115:
        case 132:
        case 133:
        case 158:
        case 159: return true;
        case 35: ++p; continue;  // a set: its elements follow
        default: break;
        }
        p += count + 1;
    }
    return false;
}

// A plan's cut: each board-like body standing vertical reaches through
// any height (its reference outline lowered, its height raised).
void reachThroughHeight(std::vector<double>& members, int32_t m)
{
    for (int32_t p = 0; p < m;) {
        const int32_t code = fold(code32(members.data() + p)), count = count32(members.data() + p);
        if (count < 0 || count > m - p - 1) return;
        if (code == 35) {
            ++p;
            continue;
        }
        if (code == 105 && count >= 7) {
            double* e = members.data() + p + 1;
            double* dir = e + count - 3;
            const double len = std::sqrt(dir[0] * dir[0] + dir[1] * dir[1] + dir[2] * dir[2]);
            if (len > 0 && std::fabs(std::fabs(dir[2]) / len - 1) < 1e-9) {
                // The outline: its points (3D, after its own header) lowered.
                const int32_t oc = fold(code32(e)), on = count32(e);
                const int32_t stride = oc == 9 ? 6 : 3;
                if (on > 0 && on <= count - 6 && (oc == 5 || oc == 6 || oc == 8 || oc == 9)) {
                    for (int32_t k = 1; k + 2 <= on; k += stride) e[k + 2] -= kPlanReach * dir[2] / len;
                    e[count - 4] += 2 * kPlanReach;
                }
            }
        }
        p += count + 1;
    }
}

bool expandMembers(int32_t view, std::vector<double>& members, int32_t& m)
{
    if (m <= 0 || !holdsMember(members.data(), m)) return true;
    std::vector<double> out(members.size());
    int32_t used = 0, state = 0;
    do {
        int32_t n = 0;
        if (aoDispGeomClip(members.data(), m, view, out.data() + used, int32_t(out.size()) - used, &n, &state) != 0 ||
            n < 0 || (state != 0 && n == 0)) {
            azerr = 0;
            return false;
        }
        used += n;
    } while (state != 0 && used < int32_t(out.size()));
    if (state != 0) return false;
    std::copy(out.begin(), out.begin() + used, members.begin());
    m = used;
    return true;
}

// The top-level pieces of a member display (a set with what it holds, or
// one element), each the body of one member: [start, end) word ranges.
std::vector<std::pair<int32_t, int32_t>> bodies(const double* s, int32_t n)
{
    std::vector<std::pair<int32_t, int32_t>> out;
    for (int32_t p = 0; p < n;) {
        const int32_t count = count32(s + p);
        if (count < 0 || count > n - p - 1) break;
        const int32_t code = fold(code32(s + p));
        if (!(code >= 70 && code <= 99) && code != 137 && code != 138) out.emplace_back(p, p + count + 1);
        p += count + 1;
    }
    return out;
}

// One element less every body of the member display in turn, the pieces
// each body leaves going on to the next; a body that misses a piece (-10)
// leaves it as it is, and so does one the operation refuses unless strict.
// 0; 1 no room; 2 (strict) an operation refused.
int32_t subtractBodies(const double* e, int32_t span, const std::vector<double>& members, int32_t m,
                       std::vector<double>& result, int32_t capacity, bool strict)
{
    result.assign(e, e + span);
    std::vector<double> piece(size_t(std::max(capacity, 1)));
    for (const auto& [from, to] : bodies(members.data(), m)) {
        std::vector<double> next;
        for (int32_t p = 0; p < int32_t(result.size());) {
            const int32_t count = count32(result.data() + p);
            if (count < 0 || count > int32_t(result.size()) - p - 1) break;
            int32_t len = 0;
            const int32_t r = kv::booleans::api().avoprt(2, result.data() + p, count + 1, members.data() + from,
                                                         to - from, piece.data(), int32_t(piece.size()), &len);
            if (r != 0 && r != -10 && strict) return 2;
            if (r == 0)
                next.insert(next.end(), piece.begin(), piece.begin() + std::clamp(len, 0, int32_t(piece.size())));
            else next.insert(next.end(), result.begin() + p, result.begin() + p + count + 1);
            p += count + 1;
        }
        if (int32_t(next.size()) > capacity) return kv::fail(1);
        result = std::move(next);
    }
    return 0;
}

// The current stream combined element by element with a member display by
// the operation (3 intersection, 2 difference); a pair with nothing in
// common keeps the element when keepApart, else drops it. 0 (a failing
// operation leaves the stream as it was); 1 no room.
int32_t combine(int32_t op, bool keepApart, const std::vector<double>& members, int32_t m, std::vector<double>& cur,
                int32_t capacity, bool& changed)
{
    CutOptions options;
    std::vector<double> next(size_t(std::max(capacity, 1)));
    std::vector<double> piece(size_t(std::max(capacity, 1)));
    int32_t w = 0;
    const int32_t cn = int32_t(cur.size());
    for (int32_t p = 0; p < cn;) {
        const int32_t code = fold(code32(cur.data() + p)), count = count32(cur.data() + p);
        if (count < 0 || count > cn - p - 1) return kv::fail(8);
        int32_t span = count + 1;
        if ((code == 137 || code == 138) && count == 1) {
            span = 2 + std::clamp(kvview::ints(cur.data() + p + 1)[0], 0, cn - p - 2);
        }
        if (code == 137 || code == 138 || (code >= 70 && code <= 99)) {
            if (w + span > capacity) return kv::fail(1);
            std::memcpy(next.data() + w, cur.data() + p, size_t(span) * 8);
            w += span;
            p += span;
            continue;
        }
        if (op == 2) {
            // Each member's body in turn: the driver takes one solid a side.
            std::vector<double> rest;
            const int32_t r = subtractBodies(cur.data() + p, span, members, m, rest, capacity, true);
            if (r == 2) return 0;  // a failing operation stops the pass, the stream stays
            if (r != 0 || w + int32_t(rest.size()) > capacity) return kv::fail(1);
            std::memcpy(next.data() + w, rest.data(), rest.size() * 8);
            w += int32_t(rest.size());
            p += span;
            continue;
        }
        int32_t len = 0;
        const int32_t r = kv::booleans::api().avoprt(op, cur.data() + p, span, members.data(), m, piece.data(),
                                                     int32_t(piece.size()), &len);
        if (r == -10) {
            if (keepApart) {
                if (w + span > capacity) return kv::fail(1);
                std::memcpy(next.data() + w, cur.data() + p, size_t(span) * 8);
                w += span;
            }
        } else if (r != 0) {
            return 0;  // a failing operation stops the pass, the stream stays
        } else {
            len = std::clamp(len, 0, int32_t(piece.size()));
            if (w + len > capacity) return kv::fail(1);
            std::memcpy(next.data() + w, piece.data(), size_t(len) * 8);
            w += len;
        }
        p += span;
    }
    next.resize(size_t(w));
    cur = std::move(next);
    changed = true;
    return 0;
}

// One cut step with group g over cur (expanded at the first pass that has
// members), the member displays carried by frame. 0; 1 a result does not
// fit capacity; s x 1000 the expansion.
int32_t cutStep(int32_t g, const double* s, int32_t n, std::vector<double>& cur, bool& expanded, int32_t capacity,
                bool& changed, const kvview::Frame12* frame)
{
    const kv::view::CutHooks& cuts = kv::view::cutHooks();
    auto expand = [&]() -> int32_t {
        if (expanded) return 0;
        if (const int32_t st = expandAll(s, n, cur); st != 0) return st == 1 ? kv::fail(1) : kv::failFrom(st, 0);
        expanded = true;
        return 0;
    };
    if (gCutMode == 2) {
        // Subtract only: the members without a figure of their own.
        std::vector<double> first(kMemberWords), second(kMemberWords);
        int32_t a = 0, b = 0;
        if (cuts.aoCutMembersSplit(g, first.data(), kMemberWords, &a, second.data(), kMemberWords, &b) != 0 || b <= 0)
            return 0;
        b = std::min(b, kMemberWords);
        if (!expandMembers(-1, second, b) || b <= 0) return 0;
        if (!placeMembers(frame, second, b) || b <= 0) return 0;
        if (const int32_t st = expand(); st != 0) return st;
        return combine(2, true, second, b, cur, capacity, changed);
    }
    std::vector<double> members(kMemberWords);
    for (int32_t pass = 0; pass < 2; ++pass) {
        int32_t m = 0;
        const int32_t b = pass == 0 ? cuts.aoCutMembers(g, members.data(), kMemberWords, &m)
                                    : cuts.aoCutMembersB(g, members.data(), kMemberWords, &m);
        if (b != 0 || m <= 0) continue;
        m = std::min(m, kMemberWords);
        if (!expandMembers(pass == 0 ? -6 : -1, members, m) || m <= 0) continue;
        if (gPlanCut != 0 && pass == 1) reachThroughHeight(members, m);
        if (!placeMembers(frame, members, m) || m <= 0) continue;
        if (const int32_t st = expand(); st != 0) return st;
        if (const int32_t st = combine(pass == 0 ? 3 : 2, pass == 1, members, m, cur, capacity, changed); st != 0)
            return st;
    }
    return 0;
}

}  // namespace

KV_BEGIN_C

int32_t aoOpeningCutGroup(int32_t record)
{
    if (record <= 0 || m_a4vc(record) != 1) return 0;
    const int32_t element = m_a4gokk(record);
    if (element <= 0 || m_a4vc(element) != 1) return 0;
    const int32_t saved = azerr;
    int32_t ids[kChildBatch], n = 0, cursor = 0;
    int32_t group = 0;
    do {
        m_a4sf(element, 8, ids, kChildBatch, &n, &cursor);
        for (int32_t i = 0; i < std::min(n, kChildBatch) && group == 0; ++i)
            if (ids[i] > 0 && m_a4vc(ids[i]) == 1 && m_a4sf1(ids[i], 14) > 0) group = element;
    } while (group == 0 && n > 0 && cursor != 0);
    azerr = saved;
    return group;
}

int32_t aoCutOpenings2D(int32_t group, const double* frame, double eyeDistance, const DepthRange* range,
                        const ViewOptions* options, double scale, double* proj, int32_t capacity, int32_t* words)
{
    if (group == 0 || *words <= 0) return 0;
    std::vector<double> members(kMemberWords);
    int32_t m = 0;
    if (kv::view::cutHooks().aoCutMembersB(group, members.data(), kMemberWords, &m) != 0 || m <= 0) {
        azerr = 0;
        return 0;
    }
    m = std::min(m, kMemberWords);
    if (!expandMembers(-1, members, m) || m <= 0) return 0;
    std::vector<double> flat(size_t(std::max(m, 1)) * 4 + 1024);
    int32_t f = 0;
    if (aegp(frame, eyeDistance, range, options, scale, members.data(), m, flat.data(), int32_t(flat.size()), &f) !=
            0 ||
        f <= 0) {
        azerr = 0;
        return 0;
    }
    flat.resize(size_t(std::clamp(f, 0, int32_t(flat.size()))));
    std::vector<double> out;
    out.reserve(size_t(*words));
    const int32_t n = *words;
    // Open sets: where each one's source ends and where its header went.
    std::vector<std::pair<int32_t, size_t>> sets;
    auto closeSets = [&](int32_t p) {
        while (!sets.empty() && sets.back().first <= p) {
            int32_t halves[2];
            std::memcpy(halves, &out[sets.back().second], sizeof halves);
            halves[1] = int32_t(out.size() - sets.back().second - 1);
            std::memcpy(&out[sets.back().second], halves, sizeof halves);
            sets.pop_back();
        }
    };
    for (int32_t p = 0; p < n;) {
        closeSets(p);
        const int32_t code = fold(code32(proj + p)), count = count32(proj + p);
        if (count < 0 || count > n - p - 1) return kv::fail(8);
        int32_t span = count + 1;
        if ((code == 137 || code == 138) && count == 1)
            span = 2 + std::clamp(kvview::ints(proj + p + 1)[0], 0, n - p - 2);
        if (code == 35) {
            sets.emplace_back(p + span, out.size());
            out.push_back(proj[p]);
            ++p;
            continue;
        }
        if (code == 137 || code == 138 || (code >= 70 && code <= 99)) {
            out.insert(out.end(), proj + p, proj + p + span);
            p += span;
            continue;
        }
        std::vector<double> rest;
        if (subtractBodies(proj + p, span, flat, int32_t(flat.size()), rest, capacity, false) != 0) return kv::fail(1);
        out.insert(out.end(), rest.begin(), rest.end());
        p += span;
    }
    closeSets(n);
    if (int32_t(out.size()) > capacity) return kv::fail(1);
    std::memcpy(proj, out.data(), out.size() * 8);
    *words = int32_t(out.size());
    azerr = 0;
    return 0;
}

void aoSetPlanCut(int32_t on) { gPlanCut = on != 0 ? 1 : 0; }
int32_t aoGetPlanCut(void) { return gPlanCut; }

int32_t aoGetCurrentCut(void) { return gCurrentCut; }
void aoSetCurrentCut(int32_t group) { gCurrentCut = group; }

int32_t aoGetCutMode(void) { return gCutMode; }
void aoSetCutMode(int32_t mode) { gCutMode = mode == 2 ? 2 : 1; }

int32_t aogp2b(int32_t group, const double* stream, int32_t nWords, double* out, int32_t capacity, int32_t* written)
{
    *written = 0;
    if (stream == nullptr || nWords < 0) nWords = 0;
    std::vector<double> cur;
    bool expanded = false, changed = false;
    int32_t lastGroup = 0;
    auto fail = [&](int32_t st) {
        gCurrentCut = std::abs(gCurrentCut);
        azerr = st;
        return st;
    };
    // The groups of member levels with negative signs, innermost first, each
    // with the inverse of its level's saved work frame; then the caller's
    // group once, its members carried by the line-member frame in force.
    struct Cut {
        int32_t group;
        kvview::Frame12 frame;
        bool framed;
    };
    std::vector<Cut> cuts;
    const kvview::MemberLevelStack& s = kvview::memberStack();
    for (int32_t L = s.depth - 1; L >= 0; --L) {
        const kvview::MemberLevel& l = s.levels[size_t(L)];
        if (l.sign >= 0) continue;
        const int32_t g = m_a4vc(-l.sign) != 0 ? m_a4gokk(-l.sign) : 0;
        if (g == 0 || g == group) continue;
        if (std::any_of(cuts.begin(), cuts.end(), [g](const Cut& c) { return c.group == g; })) continue;
        Cut c{g, {}, true};
        if (m_a6tim3(l.workFrame.data(), c.frame.data()) != 0) c.framed = false;
        cuts.push_back(c);
    }
    if (group != 0) cuts.push_back(Cut{group, s.accFrame, s.accOwner != 0});
    // A stream that is a point member is drawn through its parts, not cut.
    const bool member = nWords > 0 && fold(a7FirstElement(stream, nWords)) == 100;
    for (const Cut& c : member ? std::vector<Cut>{} : cuts) {
        const int32_t st =
            cutStep(c.group, stream, nWords, cur, expanded, capacity, changed, c.framed ? &c.frame : nullptr);
        if (st != 0) return fail(st);
        lastGroup = c.group;
    }
    // Nothing cut: the expansion goes to the caller's buffer as it stands.
    const double* result = cur.data();
    int32_t words = int32_t(cur.size());
    if (!expanded) {
        const int32_t st = expandInPlace(stream, nWords, &result, &words);
        if (st != 0 || words > capacity) {
            releaseLargeExpansion();
            return fail(st == 0 ? kv::fail(1) : st == 1 ? 1 : st);
        }
    } else if (words > capacity) {
        return fail(kv::fail(1));
    }
    if (words > 0) std::memcpy(out, result, size_t(words) * 8);
    if (!expanded) releaseLargeExpansion();
    *written = words;
    int32_t boxMode = 0;
    agGetIntOption(12, &boxMode);
    if (changed && boxMode == 1 && *written > 0) {
        // The box the expansion collected no longer fits the cut result.
        double rec[8];
        aggboxInit(out, *written, rec);
        azerr = 0;
    }
    gCurrentCut = group != 0 ? std::abs(group) : (changed ? lastGroup : gCurrentCut);
    return 0;
}

KV_END_C
