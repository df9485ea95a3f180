// Member levels: the push that sets up a member's placement, parameters,
// representation and figure list, and the pop that undoes it.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_set>
#include <vector>

#include "convert_internal.h"
#include "db/attrstack.h"
#include "db/coordsys.h"
#include "db/partparams.h"
#include "db/readsettings.h"
#include "graphics/expand.h"
#include "graphics/repeat.h"
#include "hlwa4/relation.h"
#include "hlwa6/matrix.h"
#include "hlwaz/status.h"
#include "levels_internal.h"
#include "parts/api.h"
#include "view/boxes.h"
#include "view/convert.h"
#include "view/dispswitch.h"
#include "view/geometry.h"
#include "view/members.h"
#include "view/repr.h"
#include "view/services.h"

namespace kvview {

MemberLevelGuard::MemberLevelGuard() : depth_(memberStack().depth) {}
MemberLevelGuard::~MemberLevelGuard()
{
    if (keep_) return;
    while (memberStack().depth > depth_ && aoMemberPop() == 0) {
    }
}

}  // namespace kvview

namespace {

using kvview::Frame12;
using kvview::kIdentityFrame;
using kvview::memberStack;
using kvview::MemberLevel;
using kvview::MemberLevelStack;

constexpr int32_t kParamFlagBit = 0x100000;
constexpr int32_t kExpandStep = 10000;
// A member's expansion that does not fit 4M words is refused: a damaged
// repeat count would otherwise grow the buffer (and rerun the expansion)
// without end in sight.
constexpr int32_t kExpandLimit = 1 << 22;
// The figures one level lists, and the items of a split cut structure's
// repeat grid.
constexpr int32_t kListLimit = 1'000'000;
constexpr int64_t kCutItemLimit = 1'000'000;

bool isMemberCode(int32_t c) { return c == 100 || c == 115 || c == 159 || c == 132 || c == 133 || c == 134 || c == 158; }

int32_t byteOf(int32_t v, int k) { return (v >> (8 * k)) & 0xff; }

// The 3D layout of a point member (copied as it is when already 3D).
std::vector<double> pointMember3d(const double* m, int32_t words, bool twoD)
{
    if (!twoD) return std::vector<double>(m, m + words);
    // A 2D member shorter than its fixed words is damaged: refused by the size.
    if (words < 10) return {};
    std::vector<double> out(size_t(words) + 9, 0.0);
    aoMember2Dto3D(m, out.data());
    const int32_t c = kvview::count32(out.data());
    out.resize(size_t(std::clamp(c + 1, 1, words + 9)));
    return out;
}

// A point member's placement: its frame (world to part, as a coordinate
// system maps) with each axis divided by its scale factor (words 14-16), so
// that the part's figures come out that many times larger along it, as the
// line member's frame takes its scales; a factor that is missing, zero or
// not finite counts as 1.
Frame12 placementOf(const std::vector<double>& pm)
{
    Frame12 P = kIdentityFrame;
    std::copy(pm.begin() + 2, pm.begin() + 14, P.begin());
    if (pm.size() < 17) return P;
    for (size_t a = 0; a < 3; ++a) {
        const double scale = pm[14 + a];
        if (scale == 0 || !std::isfinite(scale)) continue;
        for (size_t k = 0; k < 3; ++k) P[3 + 3 * a + k] /= scale;
    }
    return P;
}

// The level's figure list: part keys of f and the member chains of the ids.
int32_t listFigures(MemberLevel& l, int32_t level, int32_t f, int32_t* viewFunc)
{
    int32_t vf2 = 0, rep = 0;
    const int32_t r = aoViewRepr(f, *viewFunc, &vf2, &rep);
    if (r == 0 && vf2 == *viewFunc) {
        l.figureCount = 1;
        l.figures = {f};
        return 0;
    }
    if (level == 0 && r == 3 && *viewFunc > 14 && *viewFunc <= 20) *viewFunc = 5;
    std::vector<int32_t> list;
    if (r != 3) list.push_back(f);
    std::vector<int32_t> batch(1000);
    // A listing that keeps reporting more without giving keys would not end.
    int32_t listCursor = 0;
    for (int32_t round = 0; round < 100000; ++round) {
        int32_t k = 0;
        const int32_t st = kv::parts::api().abgetk(f, batch.data(), 1000, &k, &listCursor);
        if (st != 0) return kv::failFrom(std::abs(st), 53);
        k = std::clamp(k, 0, 1000);
        list.insert(list.end(), batch.begin(), batch.begin() + k);
        if (list.size() > size_t(kListLimit)) return kv::fail(2);
        if (listCursor == 0 || k == 0) break;
    }
    const size_t c = list.size();
    for (size_t i = 0; i < c; ++i) {
        if (list[i] <= 0) continue;
        int32_t cursor = 0;
        // A damaged chain that leads back into itself would never end: a
        // batch that stops where an earlier one stopped refuses the member.
        std::unordered_set<int32_t> stops;
        do {
            int32_t got = 0;
            m_a4sbh(list[i], 4, batch.data(), 1000, 1, &got, &cursor);
            got = std::clamp(got, 0, 1000);
            list.insert(list.end(), batch.begin(), batch.begin() + got);
            if (list.size() > size_t(kListLimit)) return kv::fail(2);
            if (got == 0) break;
            if (cursor != 0 && !stops.insert(cursor).second) return kv::fail(2);
            for (int32_t k = 0; k < got; ++k)
                if (batch[size_t(k)] == list[i]) return kv::fail(2);
        } while (cursor != 0);
    }
    l.figureCount = int32_t(list.size());
    l.figures = std::move(list);
    return 0;
}

// Runs an expansion into a buffer grown while it reports a full one.
template <class F>
int32_t grow(std::vector<double>& buf, int32_t& written, F expand)
{
    // Doubling keeps the reruns of the expansion few.
    for (size_t size = kExpandStep;; size *= 2) {
        if (size > size_t(kExpandLimit)) return kv::fail(26);
        buf.assign(size, 0.0);
        written = 0;
        const int32_t st = expand(buf.data(), int32_t(size), &written);
        if (st != 1) return st;
    }
}

// Splits a stream into its elements, each bounded by the stream.
int32_t splitElements(const double* w, int32_t n, std::vector<std::vector<double>>& out, bool restWhole)
{
    int32_t i = 0;
    while (i < n) {
        const int32_t code = kvview::fold(kvview::code32(w + i)), count = kvview::count32(w + i);
        if (count < 0 || count > n - i - 1) return kv::fail(27);
        if (restWhole && code != 100) {
            out.emplace_back(w + i, w + n);
            return 0;
        }
        out.emplace_back(w + i, w + i + count + 1);
        i += count + 1;
    }
    return 0;
}

// Expansion results for members without a figure of their own.
int32_t expandMember(MemberLevel& l, int32_t code, const double* m, int32_t words)
{
    std::vector<double> buf;
    int32_t written = 0, st = 0;
    if (code == 133) {
        st = grow(buf, written, [&](double* o, int32_t cap, int32_t* wr) {
            return aoSetMemberExpand(m, words, o, cap, wr);
        });
    } else if (code == 134) {
        st = grow(buf, written, [&](double* o, int32_t cap, int32_t* wr) {
            const int32_t r = aoConvert(0, m, words, o, cap, wr);
            if (r == -1) {
                if (words > cap) return 1;
                std::memcpy(o, m, size_t(words) * 8);
                *wr = words;
                return 0;
            }
            return r;
        });
    } else if (code == 132) {
        st = grow(buf, written, [&](double* o, int32_t cap, int32_t* wr) { return agpmvj(0, m, o, cap, wr); });
    } else {
        return 0;
    }
    if (st == 26) return st;
    if (st != 0) return kv::fail(27);
    written = std::clamp(written, 0, int32_t(buf.size()));
    if (splitElements(buf.data(), written, l.temps, code == 134) != 0) return azerr;
    int32_t partPlace = 0;
    aoGetPartPlace(&partPlace);
    if (code == 132 && partPlace != 0) {
        // Parts shown by their boxes keep that form.
        for (auto& t : l.temps) {
            std::vector<double> box(1000, 0.0);
            int32_t n = 0;
            if (aoMemberBoxForm(t.data(), int32_t(t.size()), box.data(), 1000, &n) == 0 && n > 0 && n <= 1000)
                t.assign(box.begin(), box.begin() + n);
        }
    }
    l.figureCount = -int32_t(l.temps.size());
    return 0;
}

void initLevel(MemberLevel& l, MemberLevelStack& s)
{
    l = MemberLevel{};
    l.viewFuncSaved = s.viewFunc;
    l.sign = std::abs(s.dispFigure);
    l.paramOpen = a7PartParamOpen() == 0;
    l.optionPos = s.optionUsed;
    a7GetWorkFrameMatrix(&l.workFlag, 1, l.workFrame.data());
    l.accSaved = s.accFrame;
}

// Parameter values and representation code of a point member (3D layout).
void pointMemberSetup(const std::vector<double>& m, bool twoD, int32_t* viewFunc)
{
    MemberLevelStack& s = memberStack();
    const int32_t flag = kvview::count32(m.data() + 1);
    if (byteOf(flag, 0) == 1) {
        s.topFlags |= kParamFlagBit;
        const int32_t end = int32_t(m.size());
        for (int32_t i = twoD ? 10 : 17; i < end;) {
            const auto h = kvview::ints(m.data() + i);
            if (h[1] < 0 || h[1] > 8 * (end - i - 1)) break;  // a length past the element
            a7PartParamSet(h[0], h[0], m.data() + i + 1, h[1]);
            i += (h[1] + 7) / 8 + 1;
        }
    }
    if (const int32_t rc = byteOf(flag, 1); rc != 0) {
        const int32_t f = aoViewFuncOfCode(rc);
        if (f > 0) s.viewFunc = *viewFunc = f;
    }
}

void startAccumulated(int32_t level)
{
    MemberLevelStack& s = memberStack();
    if (s.accOwner != 0) return;
    s.accOwner = level + 1;
    a7GetAttrMode(&s.accAttrMode);
    s.accDispSetId = s.dispSetId;
    s.accFrame = kIdentityFrame;
}

int32_t pushLevel(const double* w, int32_t n, int32_t* viewFunc, int32_t* attrWords)
{
    MemberLevelStack& s = memberStack();
    if (s.depth + 1 > s.capacity) return kv::fail(20);
    int32_t L = s.depth++;
    MemberLevel* l = &s.levels[size_t(L)];
    initLevel(*l, s);
    if (L == 0) s.savedActive = l->workFlag;

    int32_t at = 0, code = 0, count = 0;
    bool twoD = false;
    if (n > 2) {
        for (;; at += count + 1) {
            if (at >= n) return kv::fail(2);
            const int32_t raw = kvview::code32(w + at);
            count = kvview::count32(w + at);
            if (count < 0 || count > n - at - 1) return kv::fail(2);
            code = kvview::fold(raw);
            if (code == 137 || code == 138 || (code >= 70 && code <= 99)) continue;
            if (!isMemberCode(code)) return kv::fail(2);
            twoD = raw >= 10000;
            break;
        }
        if ((code == 100 || code == 115) && count >= 1) {
            const double* pm = code == 115 ? w + at + 1 : w + at;
            if (byteOf(kvview::count32(pm + 1), 2) != 0) l->sign = -l->sign;
        }
        if (code == 115 && aoOptMemberPush(L, w + at) != 0) return azerr;
    }
    l->code = code;
    if (L == 0) s.placeTransformMode = (n > 2 && !twoD) ? 3 : 0;
    int32_t mode = 0;
    a7GetAttrMode(&mode);
    int32_t attr = mode == 1 ? 0 : at;
    if (attr > 0) {
        std::vector<int32_t> list(size_t(attr) * 2);
        std::memcpy(list.data(), w, size_t(attr) * 8);
        if (a7AttrPush(list.data(), 2 * attr) != 0) return kv::failFrom(azerr, 11);
        l->attrPushed = true;
    }
    l->attrWords = *attrWords = attr;

    Frame12 P = kIdentityFrame;
    int32_t f = 0;
    const double* m = w + at;
    if (n <= 2) {
        if (n >= 2) {
            f = kvview::code32(w + 1);
            const int32_t rc = byteOf(kvview::count32(w + 1), 1);
            if (rc != 0 && aoViewFuncOfCode(rc) > 0) s.viewFunc = aoViewFuncOfCode(rc);
        }
    } else if (code == 100 || code == 115) {
        if (code == 115) {
            s.topFlags |= kParamFlagBit;
            m = w + at + 1;
            if (kvview::count32(m) < 0 || kvview::count32(m) > count - 1) return kv::fail(2);
        }
        const std::vector<double> pm = pointMember3d(m, kvview::count32(m) + 1, twoD);
        if (pm.size() < 14) return kv::fail(2);
        pointMemberSetup(pm, twoD, viewFunc);
        if (code == 100 && byteOf(kvview::count32(m + 1), 0) == 1) {
            const int32_t fixed = twoD ? 10 : 17, end = kvview::count32(m) + 1;
            if (end > fixed) l->values.assign(m + fixed, m + end);
        }
        f = kvview::code32(pm.data() + 1);
        P = placementOf(pm);
    } else if (code == 159) {
        if (count < 18) return kv::fail(2);
        startAccumulated(L);
        l->memberCopy.assign(m, m + count + 1);
        f = kvview::code32(m + 3);
        Frame12 Q{};
        std::copy(m + 4, m + 7, Q.begin());
        for (int a = 0; a < 3; ++a) {
            const double scale = m[16 + a];
            for (int k = 0; k < 3; ++k) Q[size_t(3 + 3 * a + k)] = scale != 0 ? m[7 + 3 * a + k] / scale : m[7 + 3 * a + k];
        }
        m_a6tcm3(s.accFrame.data(), Q.data(), s.accFrame.data());
    } else if (code == 158) {
        const double* nested = m + 1;
        const int32_t nc = count >= 1 ? kvview::count32(nested) : -1;
        if (nc < 0 || nc > count - 1) return kv::fail(2);
        const std::vector<double> pm = pointMember3d(nested, nc + 1, twoD);
        if (pm.size() < 14) return kv::fail(2);
        if (aoCutNeedsLevel(m) == 1) {
            if (s.depth + 1 > s.capacity) return kv::fail(20);
            const auto reps = kvview::ints(m + count);
            const int64_t items = int64_t(reps[0]) * reps[1];
            if (reps[0] < 0 || reps[1] < 0 || items > kCutItemLimit) return kv::fail(2);
            l->code = -code;
            l->split = 1;
            l->figureCount = int32_t(items);
            double move[3] = {}, v1[3] = {}, v2[3] = {};
            agCutVectors(m, move, v1, v2);
            Frame12 C = kIdentityFrame;
            std::copy(move, move + 3, C.begin());
            l->memberCopy.assign(size_t(count) + 21, 0.0);
            kvview::setInts(&l->memberCopy[0], reps[0], reps[1]);
            std::copy(C.begin(), C.end(), l->memberCopy.begin() + 2);
            std::copy(v1, v1 + 3, l->memberCopy.begin() + 14);
            std::copy(v2, v2 + 3, l->memberCopy.begin() + 17);
            std::copy(m, m + count + 1, l->memberCopy.begin() + 20);
            Frame12 W = C;
            if (L > 0) m_a6tcm3(l->workFrame.data(), C.data(), W.data());
            a7SetWorkFrame(1, 1, W.data());
            L = s.depth++;
            l = &s.levels[size_t(L)];
            initLevel(*l, s);
            l->code = 100;
        } else {
            startAccumulated(L);
            l->memberCopy.assign(m, m + count + 1);
        }
        f = kvview::code32(pm.data() + 1);
        P = placementOf(pm);
    }

    l->placement = P;
    if (L > 0) m_a6tcm3(l->workFrame.data(), P.data(), P.data());
    a7SetWorkFrame(1, 1, P.data());

    if (f != 0) return listFigures(*l, L, f, viewFunc);
    if (n > 2) return expandMember(*l, code, m, count + 1);
    return 0;
}

}  // namespace

KV_BEGIN_C

int32_t aoppsh(const double* s, int32_t n, int32_t* viewFunc, int32_t, int32_t* attrWords)
{
    *attrWords = 0;
    if (s == nullptr || n < 0) n = 0;
    return pushLevel(s, n, viewFunc, attrWords);
}

int32_t aoMemberPop(void)
{
    MemberLevelStack& s = memberStack();
    if (s.depth <= 0) return kv::fail(2);
    const int32_t L = --s.depth;
    MemberLevel& l = s.levels[size_t(L)];
    s.viewFunc = l.viewFuncSaved;
    if (l.attrPushed) {
        std::vector<int32_t> out(kA7AttrStoreWords);
        int32_t got = 0;
        a7AttrPop(out.data(), int32_t(out.size()), &got);
    }
    aoOptMemberPop(L);
    if (l.paramOpen) a7PartParamClose();
    if (s.accOwner == L + 1) {
        s.accOwner = 0;
        s.accFrame = kIdentityFrame;
        a7SetAttrMode(s.accAttrMode);
        s.dispSetId = s.accDispSetId;
    } else {
        s.accFrame = l.accSaved;
    }
    a7SetWorkFrame(L == 0 ? s.savedActive : l.workFlag, 1, l.workFrame.data());
    l = MemberLevel{};
    return L == 0 ? 1 : 0;
}

void aoMemberPopTo(int32_t level)
{
    MemberLevelStack& s = memberStack();
    level = std::max(level, 0);
    while (s.depth > level && aoMemberPop() == 0) {
    }
    if (level == 0) {
        s.placeTransformMode = 0;
        a7PartParamReset();
        s.optionUsed = 0;
        s.accOwner = 0;
        s.accFrame = kIdentityFrame;
    }
}

void aoReleaseTempRecs(void)
{
    aoMemberPopTo(0);
    aoAttrPopAll();
}

void aoSetDispSetId(int32_t value) { memberStack().dispSetId = value; }
int32_t aoGetDispSetId(void) { return memberStack().dispSetId; }

const int32_t* aoMemberFigures(int32_t level, int32_t* count)
{
    *count = 0;
    if (level < 0 || level >= memberStack().depth) return nullptr;
    const MemberLevel& l = memberStack().levels[size_t(level)];
    *count = l.figureCount;
    return l.figures.empty() ? nullptr : l.figures.data();
}

const double* aoMemberTempFigure(int32_t level, int32_t i, int32_t* nWords)
{
    *nWords = 0;
    if (level < 0 || level >= memberStack().depth) return nullptr;
    const MemberLevel& l = memberStack().levels[size_t(level)];
    if (i < 0 || i >= int32_t(l.temps.size())) return nullptr;
    *nWords = int32_t(l.temps[size_t(i)].size());
    return l.temps[size_t(i)].data();
}

int32_t aoMemberLevelCode(int32_t level)
{
    return level >= 0 && level < memberStack().depth ? memberStack().levels[size_t(level)].code : 0;
}
int32_t aoMemberLevelSign(int32_t level)
{
    return level >= 0 && level < memberStack().depth ? memberStack().levels[size_t(level)].sign : 0;
}
const double* aoMemberLevelCopy(int32_t level, int32_t* nWords)
{
    *nWords = 0;
    if (level < 0 || level >= memberStack().depth) return nullptr;
    const auto& c = memberStack().levels[size_t(level)].memberCopy;
    *nWords = int32_t(c.size());
    return c.empty() ? nullptr : c.data();
}
int32_t aoGetMemberViewFunc(void) { return memberStack().viewFunc; }
void aoSetMemberViewFunc(int32_t f) { memberStack().viewFunc = f; }
int32_t aoGetDispFigure(void) { return memberStack().dispFigure; }
void aoSetDispFigure(int32_t figure) { memberStack().dispFigure = figure; }
int32_t aoGetMemberTopFlags(void) { return memberStack().topFlags; }
void aoSetMemberTopFlags(int32_t flags) { memberStack().topFlags = flags; }
void aoGetLineMemberFrame(double* frame) { std::memcpy(frame, memberStack().accFrame.data(), 96); }

KV_END_C
