// The part-group walk: the member levels a member opens, walked one placed
// figure per call, each figure converted for display in the caller's buffer.
#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "convert_internal.h"
#include "db/altsets.h"
#include "db/attrfilter.h"
#include "db/attrstack.h"
#include "db/coordsys.h"
#include "db/figureread.h"
#include "db/readsettings.h"
#include "db/transform.h"
#include "graphics/agoptions.h"
#include "graphics/members.h"
#include "graphics/render.h"
#include "hlwa4/record.h"
#include "output/api.h"
#include "parts/api.h"
#include "view/register.h"
#include "hlwa4/relation.h"
#include "hlwa4/namedset.h"
#include "hlwa6/matrix.h"
#include "hlwaz/status.h"
#include "levels_internal.h"
#include "view/boxes.h"
#include "view/convert.h"
#include "view/dispswitch.h"
#include "view/geometry.h"
#include "view/members.h"
#include "view/repr.h"
#include "view/keyset.h"
#include "view/services.h"
#include "view/table.h"
#include "view/transform.h"
#include "window/tables.h"
#include "../display/batchfacts.h"

namespace {

using kvview::code32;
using kvview::count32;
using kvview::fold;
using kvview::kMemberLevels;
using kvview::memberStack;

struct Walk {
    std::array<int32_t, kMemberLevels + 4> position{};
    std::array<int32_t, kMemberLevels + 4> start{};
    // The figure whose read has more words, with its representing record.
    int32_t pendingFigure = 0, pendingRepr = 0, pendingCursor = 0, pendingLevel = 0;
    int32_t twoSlot = 0;
    int32_t hiddenPart = 0;
    // Region display.
    int32_t regionMode = 0, regionWindow = 0, regionPlan = 0, regionProjection = 0;
    KeySetNo regionSet = 0;
    double regionDistance = 0, regionFactor = 0, regionHalf = 0;
    std::array<double, 4> rect{};
    std::array<double, 2> pixel{};
    std::array<double, 3> centreModel{};
    bool pixelRead = false;
    std::array<double, 2> screenPixel{};
    // Parts read from another drawing slot.
    int32_t partsSlot = 0, displaySlot = 0;
    // A program primitive met on the walk, and the relation that leads from
    // a figure's owning set to its group.
    int32_t primitive = 0, memberRelation = 8;
};
Walk gW;

constexpr int32_t kFigureWords = 1 << 20;
// The display flag of an element whose parts lie in more than one range.
constexpr int32_t kRangedFlag = 0x8000;

// The group of a part: the first record its owning set leads to through
// the member relation.
int32_t partGroupOf(int32_t part)
{
    if (part <= 0 || m_a4vc(part) != 1) return 0;
    int32_t set = 0;
    m_a4ss(part, &set);
    if (set <= 0 || m_a4vc(set) != 1) return 0;
    int32_t g = 0, n = 0, cursor = 0;
    m_a4sf(set, gW.memberRelation, &g, 1, &n, &cursor);
    return n > 0 && m_a4vc(g) == 1 ? g : 0;
}

// Part-group registration of one figure shown in window: a group the
// window lacks is entered as a part group while an element is displayed;
// false when the window holds it hidden (without flag 0x2) and the figure
// is to be skipped.
bool registerPartGroup(int32_t window, int32_t fig)
{
    const int32_t g = partGroupOf(fig);
    if (g == 0) return true;
    const int32_t override = aoGetOverrideWin();
    const int32_t w = override != 0 ? override : window;
    int32_t entry[5] = {}, found = 0;
    aoIdxLookup(w, g, entry, &found);
    const int32_t kind = aoGetDispBuildKind();
    if (found != 1) {
        if (kind != 1) return true;
        int32_t root = 0;
        const int32_t saved = azerr;
        if (m_a5iqsi("部品ＤＢ群", 10, &root) != 0) root = 0;
        if (g != root) {
            float depth = 0.65f;
            int32_t e[4] = {g, 0, 7, 0};
            std::memcpy(&e[3], &depth, 4);
            int32_t sets[1] = {};
            alect2(w, e, sets, 1);
        }
        azerr = saved;
        return true;
    }
    if ((entry[2] & 0x2) != 0) return true;
    if (kind != 0) gW.hiddenPart = 1;
    int32_t partPlace = 0;
    aoGetPartPlace(&partPlace);
    if (partPlace == 0) return false;
    int32_t used = 0, rep = 0;
    const int32_t saved = azerr;
    aoViewRepr(fig, 0, &used, &rep);
    azerr = saved;
    return !(rep > 0 && fold(m_a4gci2(rep)) == 48);
}

// A figure read whole (or its first part: *more the read's cursor).
int32_t readFigure(int32_t figure, std::vector<double>& out, int32_t& words, int32_t& cursor)
{
    for (size_t size = 4096;; size *= 4) {
        out.assign(size, 0.0);
        words = 0;
        int32_t c = cursor;
        const int32_t st = a7ReadFigure(figure, out.data(), int32_t(size), &words, &c);
        if (st == 1 && size < size_t(kFigureWords)) continue;
        if (st != 0) return st;
        words = std::clamp(words, 0, int32_t(size));
        cursor = c;
        return 0;
    }
}

// The representation's stream of a figure: the hook's figure first, else
// the stored figure; converted for display into buf.
int32_t plainPiece(int32_t window, int32_t figure, int32_t repr, double* buf, int32_t room, int32_t* n, int32_t* more)
{
    *n = 0;
    std::vector<double> src;
    int32_t words = 0;
    bool fromHook = false;
    if (window > 0 && repr > 0) {
        src.assign(size_t(std::max(room, 1024)), 0.0);
        int32_t extra = 0;
        float f = 0;
        const int32_t h = aoPartBuild(figure, repr, window, &f, src.data(), int32_t(src.size()), &words, &extra);
        if (h == 0) {
            fromHook = true;
        } else if (h != -1 && h != 99) {
            return kv::failFrom(h, 22);
        }
    }
    if (!fromHook) {
        int32_t cursor = *more;
        const int32_t st = readFigure(repr > 0 ? repr : figure, src, words, cursor);
        if (st != 0) return st == 1 ? kv::fail(1) : kv::failFrom(st, 11);
        *more = cursor;
    } else {
        *more = 0;
    }
    int32_t w = 0;
    const int32_t c = aoConvert(figure, src.data(), words, buf, room, &w);
    if (c == -1) {
        if (words > room) return kv::fail(1);
        std::memcpy(buf, src.data(), size_t(words) * 8);
        w = words;
    } else if (c != 0) {
        return c == 1 ? kv::fail(1) : kv::failFrom(c, 12);
    }
    *n = w;
    return 0;
}

// The integer options of the expansion engine, saved around a part program.
class ExpansionOptions {
public:
    ExpansionOptions()
    {
        for (int32_t k = 0; k < int32_t(saved_.size()); ++k) agGetIntOption(k, &saved_[size_t(k)]);
    }
    ~ExpansionOptions()
    {
        for (int32_t k = 0; k < int32_t(saved_.size()); ++k) agSetIntOption(k, saved_[size_t(k)]);
    }
    ExpansionOptions(const ExpansionOptions&) = delete;
    ExpansionOptions& operator=(const ExpansionOptions&) = delete;

private:
    std::array<int32_t, 38> saved_{};
};

// The parameter words of the placement that shows level L's part: the
// innermost point member's own, none when it carries none.
const std::vector<double>* placedValues(int32_t L)
{
    const kvview::MemberLevelStack& s = memberStack();
    for (int32_t k = std::min(L, s.depth - 1); k >= 0; --k) {
        const kvview::MemberLevel& l = s.levels[size_t(k)];
        if (fold(std::abs(l.code)) != 100) continue;
        return l.values.empty() ? nullptr : &l.values;
    }
    return nullptr;
}

// A program primitive: its part program run into display input, converted
// into display records.
int32_t programPiece(int32_t L, int32_t figure, int32_t repr, int32_t vf, double* buf, int32_t room, int32_t* n,
                     int32_t* reprView)
{
    *n = 0;
    std::vector<double> src;
    int32_t words = 0, cursor = 0;
    if (const int32_t st = readFigure(repr, src, words, cursor); st != 0)
        return st == 1 ? kv::fail(1) : kv::failFrom(st, 11);
    // A placement with values of its own is drawn with them, not with the
    // values its part keeps.
    if (const std::vector<double>* values = placedValues(L)) {
        src = *values;
        words = int32_t(src.size());
    }
    std::vector<double> made(size_t(std::max(room, 1)), 0.0);
    int32_t len = 0;
    {
        ExpansionOptions keep;
        const int32_t st =
            kv::parts::api().abRunPartProgram(src.data(), words, figure, vf, reprView, made.data(), room, &len);
        if (st == 1) return kv::fail(1);
        if (st != 0) return kv::failFrom(st, 21);
    }
    len = std::clamp(len, 0, room);
    int32_t attrMode = 0;
    a7GetAttrMode(&attrMode);
    if (attrMode == 3 && len > 0) {
        std::vector<double> flat(size_t(room), 0.0);
        int32_t m = 0;
        if (const int32_t st = a7zdsmod2z(made.data(), len, flat.data(), room, &m); st != 0)
            return st == 1 ? kv::fail(1) : kv::failFrom(st, 21);
        made.swap(flat);
        len = std::clamp(m, 0, room);
    }
    int32_t w = 0;
    const int32_t c = aoConvert(figure, made.data(), len, buf, room, &w);
    if (c == -1) {
        std::memcpy(buf, made.data(), size_t(len) * 8);
        w = len;
    } else if (c != 0) {
        return c == 1 ? kv::fail(1) : kv::failFrom(c, 12);
    }
    int32_t convMode = 0, hatchConv = 0;
    aoGetConvMode(&convMode);
    aoGetHatchConv(&hatchConv);
    if (convMode == 0 && w > 0 && (kv::output::api().outputMode() != 0 || hatchConv == 3)) {
        // Parts classed as hatching are drawn by their shapes.
        std::vector<double> parts(size_t(room), 0.0);
        int32_t m = 0;
        const int32_t st = aoHatchPartExpand(buf, w, parts.data(), room, &m);
        if (st == 1) return kv::fail(1);
        if (st == 0 && m >= 0 && m <= room) {
            std::memcpy(buf, parts.data(), size_t(m) * 8);
            w = m;
        }
        azerr = 0;
    }
    if (w == 0 && aoGetDispBuildKind() != 0) gW.hiddenPart = 1;
    *n = w;
    return 0;
}

// The owner whose member attributes bracket a piece: below a user hatching
// the hatching level's top record.
int32_t bracketOwner(int32_t L, int32_t fig)
{
    const kvview::MemberLevelStack& s = memberStack();
    for (int32_t k = L; k >= 0; --k) {
        const kvview::MemberLevel& l = s.levels[size_t(k)];
        if (fold(std::abs(l.code)) != 134) continue;
        const int32_t sign = std::abs(l.sign);
        return sign > 0 && m_a4vc(sign) == 1 ? m_a4gokk(sign) : 0;
    }
    return fig;
}

// A piece read under a line member lies in the part's own frame; the sweep
// carries it from the path start, so it is put there first.
int32_t placeByLineMemberFrame(double* piece, int32_t capacity, int32_t& n)
{
    const kvview::MemberLevelStack& s = memberStack();
    if (s.accOwner == 0 || n <= 0 || s.accFrame == kvview::kIdentityFrame) return 0;
    kvview::Frame12 place{};
    if (m_a6tim3(s.accFrame.data(), place.data()) != 0) return kv::fail(2);
    int32_t m = n;
    if (const int32_t st = aotr(place.data(), piece, capacity, &m); st != 0) return st;
    if (m < 0 || m > capacity) return kv::fail(1);
    n = m;
    return 0;
}

// The pieces a line member or cut structure level collected, rebuilt
// through its member copy.
int32_t wrapLevel(int32_t L, double* buffer, int32_t capacity, int32_t& w)
{
    kvview::MemberLevel& l = memberStack().levels[size_t(L)];
    const int32_t from = std::clamp(gW.start[size_t(L)], 0, w);
    const int32_t n = w - from;
    // A split cut structure repeats its item itself, item by item.
    if (l.memberCopy.empty() || n <= 0 || l.split != 0) return 0;
    std::vector<double> pieces(buffer + from, buffer + w);
    const double* copy = l.memberCopy.data();
    const int32_t code = fold(code32(copy));
    const bool twoD = code32(copy) >= 10000;
    if (code == 159) {
        int32_t got = 0;
        const int32_t st = agWrapAsMembers(copy, pieces.data(), n, buffer + from, capacity - from, &got);
        if (st != 0) return kv::fail(1);
        w = from + got;
        return 0;
    }
    // A cut: the pieces (in a set unless they form one element) and the
    // cutting words. The pieces lie in the nested member's frame; the array
    // repeats its item in the cut's own, so the member's placement goes
    // into them first.
    {
        kvview::Frame12 place{};
        if (m_a6tim3(l.placement.data(), place.data()) != 0) return kv::fail(2);
        std::vector<double> moved(size_t(std::max(capacity - from, n)), 0.0);
        std::copy(pieces.begin(), pieces.end(), moved.begin());
        int32_t m = n;
        if (const int32_t st = aotr(place.data(), moved.data(), int32_t(moved.size()), &m); st != 0) return st;
        if (m < 0 || m > int32_t(moved.size())) return kv::fail(1);
        pieces.assign(moved.begin(), moved.begin() + m);
    }
    const int32_t n2 = int32_t(pieces.size());
    const int32_t nested = count32(copy + 1) + 1;
    const int32_t cutWords = int32_t(l.memberCopy.size()) - 1 - nested;
    const bool one = n2 > 0 && count32(pieces.data()) + 1 == n2;
    const int32_t total = 1 + (one ? 0 : 1) + n2 + std::max(cutWords, 0);
    if (from + total > capacity) return kv::fail(1);
    double* o = buffer + from;
    kvview::setHeader(o, twoD ? 10153 : 153, total - 1);
    int32_t k = 1;
    if (!one) kvview::setHeader(o + k++, twoD ? 10035 : 35, n2);
    std::memcpy(o + k, pieces.data(), size_t(n2) * 8);
    k += n2;
    if (cutWords > 0) std::memcpy(o + k, copy + 1 + nested, size_t(cutWords) * 8);
    w = from + total;
    return 0;
}

// The next item of a split cut structure's repeat grid, when level L (the
// item's own level) is done with one: with n items per row, item p (from 0)
// of row r = p / n lies at the cut's move plus (p mod n) item steps and r
// row steps; the item's level walks its figures again from that offset.
bool nextGridItem(int32_t L)
{
    kvview::MemberLevelStack& s = memberStack();
    if (L < 1 || L >= s.depth) return false;
    kvview::MemberLevel& grid = s.levels[size_t(L - 1)];
    if (grid.split == 0 || grid.memberCopy.size() < 20) return false;
    const int32_t items = std::abs(grid.figureCount);
    const int32_t p = ++gW.position[size_t(L - 1)];
    if (p >= items) return false;
    const auto reps = kvview::ints(grid.memberCopy.data());
    const int32_t perRow = std::max(reps[0], 1);
    const int32_t c = p % perRow, r = p / perRow;
    const double* copy = grid.memberCopy.data();
    kvview::Frame12 C = kvview::kIdentityFrame;
    for (int k = 0; k < 3; ++k) C[size_t(k)] = copy[2 + k] + c * copy[14 + k] + r * copy[17 + k];
    kvview::Frame12 W = C;
    if (L - 1 > 0) m_a6tcm3(grid.workFrame.data(), C.data(), W.data());
    kvview::MemberLevel& item = s.levels[size_t(L)];
    item.workFrame = W;
    kvview::Frame12 P = item.placement;
    m_a6tcm3(W.data(), P.data(), P.data());
    a7SetWorkFrame(1, 1, P.data());
    gW.position[size_t(L)] = 0;
    return true;
}

// Where the point member or cut structure of a stream starts, after its
// attribute records; -1 when the stream holds neither.
int32_t boxedMemberAt(const double* stream, int32_t n)
{
    for (int32_t p = 0; p < n;) {
        const int32_t c = fold(code32(stream + p)), k = count32(stream + p);
        if (k < 0 || k > n - p - 1) return -1;
        if (c == 100 || c == 158) return p;
        if (c != 137 && c != 138 && (c < 70 || c > 99)) return -1;
        p += k + 1;
    }
    return -1;
}

// The region display set's record of a figure: its box (min xyz, max xyz).
bool regionBox(int32_t fig, std::array<float, 6>& box)
{
    if (gW.regionMode == 0 || gW.regionSet == 0 || fig <= 0) return false;
    int32_t rec[11] = {};
    if (aoIdxGet(gW.regionSet, fig, rec) != 0 || rec[0] != fig) {
        azerr = 0;
        return false;
    }
    std::memcpy(box.data(), rec + 1, 24);
    return true;
}

// Whether a level-local box lies wholly outside the region rectangle once
// carried into the world and the region window's view.
bool outsideRegion(const std::array<float, 6>& local)
{
    double work[12], place[12];
    int32_t flag = 0;
    a7GetWorkFrameMatrix(&flag, 1, work);
    if (m_a6tim3(work, place) != 0) return false;
    float world[6], view[6];
    aoBoxToWorld(3, place, local.data(), world);
    const int slot = kv::view::slotOf(gW.regionWindow);
    if (slot < 0) return false;
    const auto& frame = kv::view::table().viewFrame[size_t(slot)];
    aoBoxTransform(3, gW.regionProjection == 2 ? 2 : 1, frame.data(), gW.regionDistance, world, view);
    return view[3] < gW.rect[0] || view[0] > gW.rect[2] || view[4] < gW.rect[1] || view[1] > gW.rect[3];
}

// A figure smaller than a pixel of the region: one point at its box centre.
bool subPixelPoint(int32_t fig, double* out, int32_t room, int32_t* n)
{
    if (gW.regionMode != 1 && gW.regionMode != 3) return false;
    const kvview::MemberLevelStack& s = memberStack();
    for (int32_t k = 0; k < s.depth; ++k)
        if (fold(std::abs(s.levels[size_t(k)].code)) == 158) return false;
    std::array<float, 6> b{};
    if (!regionBox(fig, b)) return false;
    if (!(b[3] - b[0] < gW.pixel[0] && b[4] - b[1] < gW.pixel[1])) return false;
    if (room < 4) return false;
    kvview::setHeader(out, 2, 3);
    out[1] = (double(b[0]) + b[3]) / 2;
    out[2] = (double(b[1]) + b[4]) / 2;
    out[3] = (double(b[2]) + b[5]) / 2;
    *n = 4;
    return true;
}

// In a plan region the arrays of a piece are clipped to the region, whose
// centre is carried into the piece's frame.
void carryRegionCentre()
{
    if (gW.regionMode == 0 || gW.regionPlan == 0) return;
    double W[12];
    int32_t flag = 0;
    a7GetWorkFrameMatrix(&flag, 1, W);
    double local[3] = {};
    for (int i = 0; i < 3; ++i)
        for (int k = 0; k < 3; ++k) local[i] += W[3 + 3 * i + k] * (gW.centreModel[size_t(k)] - W[k]);
    agSetArrayViewClip(1, local[0], local[1], gW.regionHalf);
}

// One call of the walk from level L (the caller's state restored around it).
int32_t walk(int32_t L, int32_t window, int32_t& vf, int32_t* figure, int32_t* repr, int32_t* reprView,
             int32_t* placement, double* buffer, int32_t capacity, int32_t& w, int32_t* cursor)
{
    kvview::MemberLevelStack& s = memberStack();
    int32_t convMode = 0, hatchConv = 0;
    aoGetConvMode(&convMode);
    aoGetHatchConv(&hatchConv);
    // The walk ends after a bounded number of steps even on damaged lists.
    for (int64_t guard = 0; guard < 50'000'000; ++guard) {
        if (L < 0 || L >= s.depth) {
            *placement = 2;
            *cursor = 0;
            aoMemberPopTo(0);
            return 0;
        }
        kvview::MemberLevel& l = s.levels[size_t(L)];
        const size_t li = size_t(L);
        // Parts deeper than the conversion mode asks are shown by their boxes.
        if (convMode < 0) aoSetPartPlace(L + 2 < -convMode ? 0 : 1);
        int32_t moved = 0;
        if (gW.regionMode == 1) ajMouseMovePending(&moved);
        if (moved != 0) {
            aoMemberPopTo(0);
            w = 0;
            *placement = 0;
            *cursor = 0;
            return 0;
        }
        const int32_t count = std::abs(l.figureCount);
        if (gW.position[li] >= count && nextGridItem(L)) continue;
        if (gW.position[li] >= count) {
            // The level is exhausted: wrap its pieces and close it.
            if (int32_t st = wrapLevel(L, buffer, capacity, w); st != 0) return st;
            aoMemberPop();
            --L;
            if (L < 0) {
                *placement = 2;
                *cursor = 0;
                aoMemberPopTo(0);
                return 0;
            }
            continue;
        }
        const int32_t p = gW.position[li]++;
        int32_t fig = 0;
        std::vector<double> temp;
        if (l.figureCount < 0) {
            int32_t tw = 0;
            const double* t = aoMemberTempFigure(L, p, &tw);
            if (t == nullptr || tw <= 0) continue;
            const int32_t tc = count32(t) < 0 || count32(t) >= tw ? 0 : fold(code32(t));
            if (tc == 100 || tc == 115 || tc == 132 || tc == 159) {
                // A placed copy (a pitch member's) shows its part in a level
                // of its own.
                const std::vector<double> copy(t, t + tw);
                int32_t attrWords = 0;
                const int32_t before = s.depth;
                if (const int32_t ps = aoppsh(copy.data(), tw, &vf, 0, &attrWords); ps != 0) return ps;
                L = s.depth - 1;
                for (int32_t k = before; k <= L; ++k) gW.position[size_t(k)] = 0, gW.start[size_t(k)] = w;
                if (tc == 115 || tc == 159) aoSetConvMode(convMode = 0);
                continue;
            }
            if (tw > capacity - w) return kv::fail(1);
            std::memcpy(buffer + w, t, size_t(tw) * 8);
            w += tw;
        } else {
            fig = l.figures.empty() ? 0 : l.figures[size_t(std::min<int32_t>(p, int32_t(l.figures.size()) - 1))];
            if (fig == 0) continue;
            if (window > 0 && aoGetDispSetId() != 0) {
                bool shown = registerPartGroup(window, fig);
                if (fold(std::abs(l.code)) == 159 && l.sign != 0) shown = registerPartGroup(window, l.sign) && shown;
                if (!shown) continue;
            }
            std::array<float, 6> rb{};
            if (s.accOwner == 0 && regionBox(fig, rb) && outsideRegion(rb)) continue;
            int32_t vfOut = 0, rep = 0;
            kvview::noteWindowBound();
            const int32_t r = aoViewRepr(fig, vf, &vfOut, &rep);
            if (r == 3 || rep <= 0 || m_a4gci1(rep) != 1) continue;
            const int32_t rcode = fold(m_a4gci2(rep));
            if (rcode == 180) {
                // A program primitive's group is found through relation 16.
                gW.primitive = 1;
                a7SetStoreMode(2);
                gW.memberRelation = 16;
            }
            const bool plain = r != 2 || convMode == 1 || (hatchConv == 1 && rcode == 134);
            bool boxed = false;
            int32_t words = 0;
            if (!plain) {
                // A member figure: its own level, walked next.
                int32_t c = 0;
                if (gW.partsSlot != 0 && gW.displaySlot == 0) {
                    // Two-slot mode: parts come from the parts slot from now on.
                    gW.displaySlot = awViewServices().switchDrawingSlot(gW.partsSlot);
                    if (gW.displaySlot == 0) gW.displaySlot = -1;
                }
                if (gW.displaySlot > 0) a7SetStoreMode(3);
                const int32_t st = readFigure(rep, temp, words, c);
                if (st != 0) return st == 1 ? kv::fail(1) : kv::failFrom(st, 11);
                int32_t shape = 0;
                aoGetPartPlace(&shape);
                const int32_t at = boxedMemberAt(temp.data(), words);
                boxed = shape == 1 && at >= 0;
                if (boxed) {
                    // Shown by its box: the box form and the part's name.
                    const double* m = temp.data() + at;
                    int32_t n = 0, k = 0;
                    int32_t r2 = aoMemberBoxForm(m, count32(m) + 1, buffer + w, capacity - w, &n);
                    if (r2 == 0) r2 = aoPartNameLabel(m, buffer + w, n, buffer + w + n, capacity - w - n, &k);
                    if (r2 != 0) return kv::fail(r2);
                    w += n + k;
                    *figure = fig, *repr = rep, *reprView = vfOut;
                }
            }
            if (!plain && !boxed) {
                aoSetDispFigure(rep);
                int32_t attrWords = 0;
                const int32_t before = s.depth;
                const int32_t ps = aoppsh(temp.data(), words, &vf, 0, &attrWords);
                if (ps != 0) return ps;
                L = s.depth - 1;
                for (int32_t k = before; k <= L; ++k) gW.position[size_t(k)] = 0, gW.start[size_t(k)] = w;
                const int32_t nc = fold(s.levels[size_t(L)].code);
                if (nc == 115 || nc == 159 || nc == 158) aoSetConvMode(convMode = 0);
                continue;
            }
            if (!boxed) {
                // Records in more than one range mark the element's display.
                int32_t range[8] = {}, st = 0;
                const int32_t saved = azerr;
                if (b4RangeOfRecord(rep, range, &st) >= 2) aoSetMemberTopFlags(aoGetMemberTopFlags() | kRangedFlag);
                azerr = saved;
                int32_t n = 0, more = 0;
                if (!subPixelPoint(fig, buffer + w, capacity - w, &n)) {
                    int32_t opened = 0;
                    if (aoGetDispBuildKind() != 0) {
                        const int32_t st =
                            aoMemberAttrOpen(window, bracketOwner(L, fig), rep, buffer + w, capacity - w, &opened);
                        if (st != 0) return st;
                        w += opened;
                    }
                    const int32_t st = rcode == 131
                                           ? programPiece(L, fig, rep, vf, buffer + w, capacity - w, &n, &vfOut)
                                           : plainPiece(window, fig, rep, buffer + w, capacity - w, &n, &more);
                    if (st != 0) return st;
                    if (const int32_t pl = placeByLineMemberFrame(buffer + w, capacity - w, n); pl != 0) return pl;
                    if (opened > 0) {
                        int32_t closed = 0;
                        if (const int32_t c = aoMemberAttrClose(buffer + w + n, capacity - w - n, &closed); c != 0)
                            return c;
                        n += closed;
                    }
                }
                w += n;
                *figure = fig, *repr = rep, *reprView = vfOut;
                if (more != 0) {
                    gW.pendingFigure = fig, gW.pendingRepr = rep, gW.pendingCursor = more, gW.pendingLevel = L;
                    *cursor = 1;
                    *placement = 1;
                    return 0;
                }
            }
        }
        // Levels that rebuild their pieces collect them all in this call.
        bool collecting = false;
        for (int32_t k = 0; k <= L; ++k) {
            const int32_t c = fold(std::abs(s.levels[size_t(k)].code));
            collecting |=
                (c == 159 || c == 158) && !s.levels[size_t(k)].memberCopy.empty() && s.levels[size_t(k)].split == 0;
        }
        if (collecting) continue;
        double frame[12];
        int32_t flag = 0;
        a7GetWorkFrameMatrix(&flag, 1, frame);
        // The work frame carries world into the level; its inverse places.
        double place[12];
        if (m_a6tim3(frame, place) != 0) return kv::fail(2);
        aoSetMemberPlaceFrame(place);
        *placement = 1;
        *cursor = ~L;
        return 0;
    }
    return kv::fail(2);
}

int32_t resolveView(int32_t view, int32_t* window)
{
    *window = 0;
    int32_t vf = view;
    if (vf >= 10001) {
        *window = vf - 10000;
        vf = awWinFunc(*window);
    }
    if (vf >= 1001) vf -= 1000;
    return vf;
}

}  // namespace

namespace kvview {
int32_t memberWalkPosition(int32_t level)
{
    return level >= 0 && level < kMemberLevels ? gW.position[size_t(level)] : 0;
}
}  // namespace kvview

KV_BEGIN_C

int32_t aoMemberWalkPosition(int32_t level) { return kvview::memberWalkPosition(level); }
int32_t aoGetHiddenPartFlag(void) { return gW.hiddenPart; }
void aoSetHiddenPartFlag(int32_t on) { gW.hiddenPart = on; }
int32_t aoGetGroupSwitch(void) { return gW.twoSlot; }
int32_t aoGetTwoSlot(void) { return gW.twoSlot; }

int32_t aobgp(const double* stream, int32_t nWords, int32_t viewFunc, int32_t* figure, int32_t* repr, int32_t* reprView,
              int32_t* placement, double* buffer, int32_t capacity, int32_t* written, int32_t* cursor)
{
    *written = 0, *figure = 0, *repr = 0, *reprView = 0, *placement = 0;
    int32_t window = 0;
    int32_t vf = resolveView(viewFunc, &window);
    int32_t readTarget = 0, readAttr = 0, attrMode = 0, convMode = 0, partPlace = 0;
    a7GetReadFrame(&readTarget, &readAttr);
    a7GetAttrMode(&attrMode);
    aoGetConvMode(&convMode);
    aoGetPartPlace(&partPlace);
    int32_t workFlag = 0, storeMode = 0;
    double workFrame[12];
    a7GetWorkFrameMatrix(&workFlag, 1, workFrame);
    a7GetStoreMode(&storeMode);
    const bool bare = nWords < 3;
    auto restore = [&] {
        // Two-slot mode: the display slot is current between calls.
        if (gW.displaySlot > 0) awViewServices().switchDrawingSlot(gW.displaySlot);
        a7SetReadFrame(readTarget, readAttr);
        a7SetAttrMode(attrMode);
        a7SetStoreMode(storeMode);
        aoSetConvMode(convMode);
        aoSetPartPlace(partPlace);
        if (bare) a7SetWorkFrame(workFlag, 1, workFrame);
    };
    // A failure closes a bracket its piece opened before the levels go.
    auto fail = [&](int32_t st) {
        if (aoMemberAttrIsOpen() != 0) {
            double scratch[kA7AttrStoreWords / 2 + 4];
            int32_t n = 0;
            aoMemberAttrClose(scratch, int32_t(std::size(scratch)), &n);
        }
        aoReleaseTempRecs();
        restore();
        *cursor = 0;
        *written = 0;
        return kv::fail(st);
    };
    if (stream == nullptr || nWords < 1) {
        *cursor = 0;
        return kv::fail(2);
    }
    // The member of the stream: its code and dimension.
    const int32_t memberAt = bare ? -1 : boxedMemberAt(stream, nWords);
    if (convMode == -1) aoSetPartPlace(1);
    a7SetReadFrame(0, readAttr);
    int32_t shapeSwitch = 0;
    aoGetPartPlace(&shapeSwitch);

    int32_t w = 0;
    int32_t st = 0;
    int32_t L = 0;
    kvview::MemberLevelStack& s = memberStack();
    // An option member makes its figures plain and, while an element is
    // being displayed, registers their part groups.
    auto optionLevel = [&] {
        aoSetConvMode(0);
        if (aoGetDispBuildKind() != 0) aoSetDispSetId(1);
    };
    if (*cursor == 0) {
        gW.pendingFigure = gW.pendingRepr = gW.pendingCursor = 0;
        gW.displaySlot = 0;
        gW.primitive = 0;
        gW.memberRelation = 8;
        aoMemberPopTo(0);
        if (nWords > capacity) {
            restore();
            return kv::fail(1);
        }
        // A stream read into another frame is carried into the work frame.
        const double* src = stream;
        std::vector<double> carried;
        int32_t work = 0;
        a7GetWorkFrame(&work);
        double frame[12];
        if (!bare && readTarget != 0 && readTarget != work && a7FrameTransform(readTarget, work, frame) == 0) {
            carried.assign(size_t(nWords), 0.0);
            a7TransformMatrix(frame, stream, nWords, carried.data());
            src = carried.data();
        }
        azerr = 0;
        if (memberAt >= 0 && shapeSwitch == 1 && (gW.regionMode == 0 || convMode < 0)) {
            // Shown by its box: the box form and the part's name.
            const double* m = src + memberAt;
            const int32_t mw = count32(m) + 1;
            int32_t n = 0, k = 0;
            st = aoMemberBoxForm(m, mw, buffer, capacity, &n);
            if (st == 0) st = aoPartNameLabel(m, buffer, n, buffer + n, capacity - n, &k);
            restore();
            if (st != 0) return kv::fail(st);
            *written = n + k;
            *figure = kvview::ints(m + (fold(code32(m)) == 100 ? 1 : 2))[0];
            *placement = 2;
            *cursor = 0;
            return 0;
        }
        int32_t attrWords = 0;
        st = aoppsh(src, nWords, &vf, 0, &attrWords);
        if (st != 0) return fail(st);
        for (int32_t k = 0; k < s.depth; ++k) gW.position[size_t(k)] = 0, gW.start[size_t(k)] = 0;
        L = s.depth - 1;
        const int32_t top = fold(std::abs(s.levels[size_t(L)].code));
        if (top == 115) optionLevel();
        if (top == 159 || top == 158) aoSetConvMode(0);
    } else {
        if (gW.displaySlot > 0) {
            awViewServices().switchDrawingSlot(gW.partsSlot);
            a7SetStoreMode(3);
        }
        if (gW.primitive != 0) a7SetStoreMode(2);
        for (int32_t k = 0; k < s.depth; ++k)
            if (fold(std::abs(s.levels[size_t(k)].code)) == 115) optionLevel();
        if (*cursor > 0) {
            // The figure last handed out goes on.
            int32_t n = 0, more = gW.pendingCursor;
            st = plainPiece(window, gW.pendingFigure, gW.pendingRepr, buffer, capacity, &n, &more);
            if (st != 0) return fail(st);
            *written = n;
            *figure = gW.pendingFigure, *repr = gW.pendingRepr, *reprView = vf;
            *placement = 1;
            gW.pendingCursor = more;
            *cursor = more != 0 ? 1 : ~gW.pendingLevel;
            carryRegionCentre();
            restore();
            return 0;
        }
        L = ~*cursor;
    }
    st = walk(L, window, vf, figure, repr, reprView, placement, buffer, capacity, w, cursor);
    if (st != 0) return fail(st);
    *written = w;
    *figure = std::abs(*figure);
    if (*cursor != 0) carryRegionCentre();
    restore();
    return 0;
}

void aoSetPartsSlot(int32_t slot) { gW.partsSlot = slot; }

int32_t aoRegionSet(int32_t mode, int32_t window, const double* centre, double halfSize)
{
    (void)halfSize;  // the caller's half-size gives way to one view unit
    if (mode == 0) {
        gW.regionMode = 0;
        agSetArrayViewClip(0, 0, 0, 0);
        return 0;
    }
    const int slot = kv::view::slotOf(window);
    if (slot < 0 || !kv::view::exists(window)) return kv::fail(1);
    kv::view::WindowTable& t = kv::view::table();
    double scale = t.viewScale[size_t(slot)];
    if (!(scale > 0)) scale = 1;
    double c[3] = {0, 0, 0}, h = 1.0 / scale;
    if (mode == 3) {
        const auto& e = t.viewExtents[size_t(slot)];
        c[0] = (e[0] + e[2]) / 2, c[1] = (e[1] + e[3]) / 2;
        h = std::max(e[2] - e[0], e[3] - e[1]) / 2;
        if (!gW.pixelRead) {
            myPixelSize(&gW.screenPixel[0], &gW.screenPixel[1]);
            gW.pixelRead = true;
        }
        gW.pixel = {gW.screenPixel[0] / scale, gW.screenPixel[1] / scale};
        if (gW.regionFactor == 0) gW.regionFactor = 2;
    } else if (centre != nullptr) {
        c[0] = centre[0], c[1] = centre[1];
    }
    gW.rect = {c[0] - h, c[1] - h, c[0] + h, c[1] + h};
    double model[3] = {};
    awViewToModel(window, c, 1, 0, model);
    gW.centreModel = {model[0], model[1], model[2]};
    int32_t f = awWinFunc(window);
    if (f > 1000) f -= 1000;
    gW.regionPlan = f == 1 || f == 12 ? 1 : 0;
    gW.regionHalf = h;
    int32_t entry[5] = {}, found = 0;
    aoIdxLookup(window, -2, entry, &found);
    gW.regionSet = found ? entry[4] : 0;
    gW.regionProjection = awGetProjection(window);
    gW.regionDistance = gW.regionProjection == 2 ? t.perspDistance[size_t(slot)] : 0;
    gW.regionMode = mode;
    gW.regionWindow = window;
    return 0;
}

int32_t aoRegionGet(double* rect, double* pixel)
{
    if (rect) std::memcpy(rect, gW.rect.data(), 32);
    if (pixel) std::memcpy(pixel, gW.pixel.data(), 16);
    return gW.regionMode;
}

KV_END_C
