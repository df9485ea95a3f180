// The group display: one figure group in one target, member by member on a
// stack of at most 20 levels. The figures that members refer to and that
// the target does not hold yet are shown first, each on a level of its own,
// so that every figure a member places has its list before the member.
//
// Invariants
//  - Every switch the call changes is put back on every way out, and the
//    level stack is empty again (depth -1 while a call runs, 0 after).
//  - A list the call opens is closed before the call goes on or returns.
//  - A failure leaves the result untouched and no progress level open.
#include "parts/api.h"
#include "view/groupdisp.h"

#include <algorithm>
#include <array>
#include <cfloat>
#include <cstdint>
#include <cstring>
#include <vector>

#include "db/altsets.h"
#include "db/readsettings.h"
#include "graphics/render.h"
#include "hlwa4/namedset.h"
#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "hlwad/worklevel.h"
#include "hlwaz/status.h"
#include "view/dispjournal.h"
#include "view/dispoptions.h"
#include "view/dispswitch.h"
#include "view/elembox.h"
#include "view/geometry.h"
#include "view/keyset.h"
#include "view/listbuild.h"
#include "view/members.h"
#include "view/partial.h"
#include "view/register.h"
#include "view/repr.h"
#include "view/partlevels.h"
#include "view/services.h"
#include "view/table.h"
#include "view/targets.h"
#include "view/viewgeom.h"
#include "view/viewkind.h"
#include "window/glstate.h"
#include "view/winhooks.h"
#include "recwords.h"

namespace {

// The most figures that may be on the level stack at once. push() refuses one more with status 51
// before it resolves the figure.
constexpr int32_t kMaxLevels = kv::view::kShownPartLevels;
// Serves two uses: the records read per relation query, and the members replayed per ajwCallLists
// call while a group list is built.
constexpr int32_t kBatch = 1000;
constexpr int32_t kPendingMax = 1000;
constexpr int32_t kProgressFrom = 100;
// A closure of the member relation larger than this is a damaged drawing.
constexpr size_t kMemberLimit = 4'000'000;

constexpr int32_t kPlainMember = 0x1000;
constexpr int32_t kHidden = 0x2000;
constexpr int32_t kRanged = 0x8000;
constexpr int32_t kSizeDependent = 0x40;
// Two bits, 0x10 and 0x04. pass2() tests them together, so either one is enough for the element's
// data to be stored beside its record.
constexpr int32_t kStoredData = 0x14;

using Box = std::array<float, 6>;

// An inverted box: lows at FLT_MAX and highs at -FLT_MAX. valid() rejects it, and the first
// widen() replaces it outright: widening it by (1,2,0, 4,5,0) gives exactly that box, with no
// first-member case needed.
constexpr Box kEmpty{FLT_MAX, FLT_MAX, FLT_MAX, -FLT_MAX, -FLT_MAX, -FLT_MAX};

// One figure in progress. run() takes it through pass 1, which finds referred figures and may
// pause for them, then pass 2, which draws and records the members, and end() pops it. All the
// state needed to resume after a pause is kept here.
struct Level {
    int32_t figure = 0;
    // The records to show: the figure alone when push() finds a representation for it, otherwise
    // its member closure in ascending order. It may be empty, and then end() draws and journals
    // nothing.
    std::vector<int32_t> members;
    // Last member handled in the current pass.
    int32_t pos = 0;
    bool started = false, pass2 = false;
    int32_t flags = 0;
    // Allows group registration and stored box writes. It is copied from the level below at push
    // time, so a later change there does not reach levels that are already stacked.
    bool reg = true;
    bool visible = false;
    bool progress = false;
    Box box = kEmpty;
};

// Number of levels on the stack at its fullest: 1 when the group needed no other figure. aocdp3
// resets it, so it describes the latest call, including one that failed.
int32_t gDeepest = 0;

// Codes above 10000 count as their base code: 10159 becomes 159, while 10000 itself stays as it
// is.
int32_t fold(int32_t code) { return code > 10000 ? code - 10000 : code; }

using kvview::bitsOf;

// Equal corners pass, so a flat or single-point box is valid. A NaN in any place fails the test.
bool valid(const float* b) { return b[0] <= b[3] && b[1] <= b[4] && b[2] <= b[5]; }

void widen(Box& b, const float* e)
{
    for (size_t k = 0; k < 3; ++k) {
        b[k] = std::min(b[k], e[k]);
        b[3 + k] = std::max(b[3 + k], e[3 + k]);
    }
}

// Gives 0 when rec or the record found does not pass m_a4vc, so callers can treat 0 as "no such
// record" and need no check of their own.
int32_t firstRelated(int32_t rec, int32_t rel)
{
    if (rec <= 0 || m_a4vc(rec) != 1) return 0;
    int32_t id = 0, n = 0, cursor = 0;
    m_a4sf(rec, rel, &id, 1, &n, &cursor);
    return n > 0 && m_a4vc(id) == 1 ? id : 0;
}

// The group of a part: the first record its owning set leads to through
// the member relation.
int32_t groupOf(int32_t part)
{
    if (part <= 0 || m_a4vc(part) != 1) return 0;
    int32_t set = 0;
    m_a4ss(part, &set);
    return set > 0 ? firstRelated(set, 8) : 0;
}

// The transitive closure of the member relation from figure, ascending and
// without repeats. False when it grows past what a drawing can hold.
bool memberClosure(int32_t figure, std::vector<int32_t>& out)
{
    out.clear();
    std::vector<int32_t> batch(kBatch), seen;
    // out doubles as the queue of a breadth-first walk. Step 0 reads the figure itself, step k
    // reads out[k-1]. If figure 10 leads to 20 and 30, steps 0 to 2 read 10, 20 and 30, and step 3
    // ends the walk. The figure enters out only if a cycle leads back to it.
    for (size_t next = 0;; ++next) {
        if (next > out.size()) break;
        const int32_t from = next == 0 ? figure : out[next - 1];
        int32_t cursor = 0;
        do {
            int32_t n = 0;
            m_a4sf(from, 8, batch.data(), kBatch, &n, &cursor);
            n = std::clamp(n, 0, kBatch);
            for (int32_t k = 0; k < n; ++k) {
                const int32_t id = batch[size_t(k)];
                // A record met again (a cycle, a shared member) is walked once.
                const auto at = std::lower_bound(seen.begin(), seen.end(), id);
                if (at != seen.end() && *at == id) continue;
                // seen stays sorted for the binary search, while out keeps the order of discovery
                // that the walk depends on. Sorting out before the walk ends would make it skip or
                // repeat records.
                seen.insert(at, id);
                out.push_back(id);
            }
            if (out.size() > kMemberLimit) return false;
            // An empty batch ends the query even if the cursor is not zero, so a cursor that stops
            // advancing cannot hold the loop.
            if (n == 0) break;
        } while (cursor != 0);
    }
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return true;
}

// 1 when group's class (relation 15) is named exactly "ハッチング".
bool hatchingClass(int32_t group)
{
    const int32_t cls = firstRelated(group, 15);
    if (cls == 0) return false;
    char name[64] = {};
    int32_t length = 0;
    const int32_t saved = azerr;
    m_a5gnamx(cls, 1, name, 63, &length);
    azerr = saved;
    static const char kHatching[] = "ハッチング";
    // The length is compared first, so a longer name that merely begins with the same bytes does
    // not match. The terminator is left out on both sides.
    return length == int32_t(sizeof kHatching) - 1 && std::memcmp(name, kHatching, sizeof kHatching - 1) == 0;
}

// The window whose part group is shown, for the conversion's state readers.
class PartGroupWin {
public:
    explicit PartGroupWin(int32_t i) : saved_(aoDispStateOf(2))
    {
        const DispTargetList& list = *aoDispTargets();
        // aocdp3 builds this object before run() has checked i, so the index is tested here before
        // the slot is read. An index outside the slots selects window 0.
        aoSetPartGroupWin(i >= 1 && i <= DispTargetList::kSlots ? list.t[i].window : 0);
    }
    ~PartGroupWin() { aoSetPartGroupWin(saved_); }
    PartGroupWin(const PartGroupWin&) = delete;
    PartGroupWin& operator=(const PartGroupWin&) = delete;

private:
    int32_t saved_;
};

// Puts back what the call changes.
class Setup {
public:
    Setup()
    {
        kind_ = aoGetDispBuildKind();
        aoSetDispBuildKind(2);
        depth_ = ajwGetDrawDepth();
        ajwSetDrawDepth(1e-10);
        a7GetReadFrame(&frameTarget_, &frameAttr_);
        a7SetReadFrame(0, 0);
        // The attribute mode here and the display set below are saved but not changed yet. pass2()
        // switches them around each member, and the destructor then puts back the values from
        // before the call.
        a7GetAttrMode(&attrMode_);
        aoGetConvMode(&conv_);
        aoSetConvMode(1);
        aoGetHatchConv(&hatch_);
        aoSetHatchConv(0);
        setId_ = aoGetDispSetId();
    }
    // Restores in the reverse order of the constructor.
    ~Setup()
    {
        aoSetDispSetId(setId_);
        aoSetHatchConv(hatch_);
        aoSetConvMode(conv_);
        a7SetAttrMode(attrMode_);
        a7SetReadFrame(frameTarget_, frameAttr_);
        ajwSetDrawDepth(depth_);
        aoSetDispBuildKind(kind_);
    }
    Setup(const Setup&) = delete;
    Setup& operator=(const Setup&) = delete;

private:
    int32_t kind_ = 0, frameTarget_ = 0, frameAttr_ = 0, attrMode_ = 0, conv_ = 0, hatch_ = 0, setId_ = 0;
    double depth_ = 0;
};

class GroupCall {
public:
    GroupCall(int32_t kind, int32_t i, int32_t owner, int32_t group, int32_t repr, double* buf, int32_t bufLen,
              double* buf3, int32_t len3, double* buf2, int32_t len2)
        : kind_(kind), i_(i), owner_(owner), group_(group), repr_(repr), buf_(buf), bufLen_(bufLen), buf3_(buf3),
          len3_(len3), buf2_(buf2), len2_(len2)
    {
    }
    // Covers the failure path: levels still stacked when run() gives up may hold an open progress
    // display. end() closes its own level's display before the pop, so none is ended twice.
    ~GroupCall()
    {
        for (Level& l : levels_)
            if (l.progress) awViewServices().progressEnd();
    }
    GroupCall(const GroupCall&) = delete;
    GroupCall& operator=(const GroupCall&) = delete;

    int32_t run(float* result);

private:
    int32_t kind_, i_, owner_, group_, repr_;
    double* buf_;
    int32_t bufLen_;
    double* buf3_;
    int32_t len3_;
    double* buf2_;
    int32_t len2_;

    int32_t w_ = 0, viewFunc_ = 0;
    bool twoD_ = false;
    float scale_ = 1;
    KeySetNo set_ = 0;
    bool noCompile_ = false, reg_ = true;
    int32_t partsDb_ = 0;
    bool partsDbLooked_ = false;
    // Once a level pushed below the top has ended, the top level's members
    // are owned by its figure rather than by the caller's owner.
    bool pushEnded_ = false;
    int32_t steps_ = 0;
    std::vector<Level> levels_;
    // Figures still to be shown, shared by all levels. pass1() fills it and pushes the last one,
    // and run() takes the others from the back.
    std::vector<int32_t> pending_;

    int32_t depth() const { return int32_t(levels_.size()) - 1; }
    int32_t ownerOf(size_t L) const { return L == 0 && !pushEnded_ ? owner_ : levels_[L].figure; }

    bool held(int32_t key) const
    {
        int32_t rec[11] = {};
        const int32_t saved = azerr;
        const bool in = aoIdxGet(set_, key, rec) == 0;
        azerr = saved;
        return in;
    }

    int32_t partsRoot()
    {
        // The lookup runs once per call, and a failed one is remembered as 0. That 0 matches no
        // group, because registerGroupOf() has already turned away g == 0.
        if (!partsDbLooked_) {
            const int32_t saved = azerr;
            if (m_a5iqsi("部品ＤＢ群", 10, &partsDb_) != 0) partsDb_ = 0;
            azerr = saved;
            partsDbLooked_ = true;
        }
        return partsDb_;
    }

    // w's index entry of the group of part: 1 none, 0 held (flags out).
    bool groupEntry(int32_t g, int32_t* flags) const
    {
        int32_t entry[5] = {}, found = 0;
        aoIdxLookup(w_, g, entry, &found);
        *flags = entry[2];
        return found == 1;
    }

    void registerGroupOf(int32_t part)
    {
        const int32_t g = groupOf(part);
        int32_t flags = 0;
        if (g == 0 || groupEntry(g, &flags) || g == partsRoot()) return;
        // The fourth word carries the float 0.65 as its bit pattern, since the entry is an array
        // of integers.
        const int32_t e[4] = {g, 0, 7, bitsOf(0.65f)};
        int32_t sets[1] = {};
        const int32_t saved = azerr;
        alect2(w_, e, sets, 1);
        azerr = saved;
    }

    int32_t reprOf(int32_t m, size_t L, int32_t* used, bool override) const
    {
        *used = viewFunc_;
        // The representation given by the caller is used without a lookup. used then holds the
        // window's own function, which pass2() still tests before it writes a stored box.
        if (override) return repr_;
        int32_t rep = 0;
        const int32_t saved = azerr;
        const int32_t r = aoViewRepr(m, viewFunc_, used, &rep);
        azerr = saved;
        (void)L;
        return r == 3 ? 0 : rep;
    }

    void registration(const Level& l)
    {
        for (const int32_t m : l.members) {
            int32_t used = 0;
            const int32_t rep = reprOf(m, 0, &used, false);
            if (rep <= 0 || m_a4vc(rep) != 1) continue;
            // A member of any code but 159 registers the group of its own representation. A 159
            // member registers the groups of up to 100 parts found through its first reference.
            if (fold(m_a4gci2(rep)) != 159) {
                registerGroupOf(rep);
                continue;
            }
            // A line member: the parts placed in the figure it refers to.
            std::vector<int32_t> refs(kPendingMax);
            int32_t n = 0, more = 0;
            kv::view::drawingHooks().memberRefs(rep, refs.data(), kPendingMax, &n, &more);
            if (n <= 0) continue;
            int32_t parts[100] = {}, k = 0;
            more = 0;
            if (kv::parts::api().abgetk(refs[0], parts, 100, &k, &more) != 0) continue;
            for (int32_t p = 0; p < std::clamp(k, 0, 100); ++p) registerGroupOf(parts[p]);
        }
    }

    // 0 for a member shown as a plain element, else its member code.
    int32_t memberKind(int32_t rep) const
    {
        const int32_t code = fold(m_a4gci2(rep));
        if (code == 100) {
            // A 100 record is treated as a plain element when it is larger than 36, when bits 8 to
            // 15 of its word 6 are not all zero, or when placedPartTest answers 1.
            if (m_a4gdsz(rep) > 36 || ((m_a4gdx(rep, 6) >> 8) & 0xff) != 0) return 0;
            return kv::parts::api().placedPartTest(rep) == 1 ? 0 : 100;
        }
        if (code == 158) {
            int32_t partPlace = 0;
            aoGetPartPlace(&partPlace);
            // Both the part place setting and the cut check must be 0 for a 158 member to count as
            // plain. If either is set, it keeps its code.
            return partPlace == 0 && aoCutShowCheck(rep) == 0 ? 0 : 158;
        }
        return kvview::isReprMemberCode(code) ? code : 0;
    }

    int32_t openList(int32_t id) const
    {
        // Reports success without opening a list, so callers still run display() and its output
        // goes straight through. closeList() makes the same test, which keeps the two paired.
        if (noCompile_) return 0;
        const int32_t r = ajNewList(id);
        if (r == 0) return 0;
        const int32_t e = azerr != 0 ? azerr : r;
        return kv::fail(r == 9999 || e == 9999 ? 9999 : e * 1015);
    }
    void closeList() const
    {
        if (!noCompile_) ajEndList();
    }

    // The element display of the hooks (the build installs aoElemDisplay).
    int32_t display(int32_t m, int32_t rep, float* box, int32_t* flags) const
    {
        AoDisplayHooks hooks{};
        aoGetDisplayHooks(&hooks);
        return hooks.elemDisplay(i_, m, rep, buf_, bufLen_, buf3_, len3_, buf2_, len2_, box, flags);
    }

    int32_t push(int32_t figure);
    int32_t pass1(Level& l, int32_t m, bool& paused);
    int32_t pass2(Level& l, size_t L, int32_t m);
    int32_t end(float* result, bool& done);
};

int32_t GroupCall::push(int32_t figure)
{
    // Figures waiting their turn are stacked too, so they count towards this limit along with true
    // nesting.
    if (depth() + 1 >= kMaxLevels) return kv::fail(51);
    Level l;
    l.figure = figure;
    l.reg = levels_.empty() ? reg_ : levels_.back().reg;
    int32_t used = 0, rep = 0;
    const int32_t saved = azerr;
    const int32_t r = aoViewRepr(figure, viewFunc_, &used, &rep);
    azerr = saved;
    // A figure that has a representation is its own single member. Otherwise it is shown through
    // the records its member relation reaches.
    if (r < 3) {
        l.members = {figure};
    } else if (!memberClosure(figure, l.members)) {
        return kv::fail(2);
    }
    // The level is added only once its members are known, so a failed push leaves the stack as it
    // was.
    levels_.push_back(std::move(l));
    gDeepest = std::max(gDeepest, int32_t(levels_.size()));
    return 0;
}

// Pass 1: the figures the member refers to that the target lacks become
// the pending list; the last is pushed and the walk pauses.
int32_t GroupCall::pass1(Level& l, int32_t m, bool& paused)
{
    const size_t L = levels_.size() - 1;
    const bool override = L == 0 && m == group_ && repr_ != 0;
    // With a representation imposed by the caller, this level writes no stored boxes in pass 2,
    // and figures pushed from here on inherit that. The level's groups were registered earlier,
    // when it started.
    if (override) l.reg = false;
    int32_t used = 0;
    const int32_t rep = reprOf(m, L, &used, override);
    if (rep <= 0 || m_a4vc(rep) != 1) return 0;
    const int32_t kind = memberKind(rep);
    if (kind == 0 || kind == 159) return 0;
    std::vector<int32_t> refs(kPendingMax);
    int32_t n = 0, more = 0;
    kv::view::drawingHooks().memberRefs(rep, refs.data(), kPendingMax, &n, &more);
    n = std::clamp(n, 0, kPendingMax);
    pending_.clear();
    for (int32_t k = 0; k < n; ++k) {
        const int32_t f = refs[size_t(k)];
        // Drops null references, figures the target's set already holds, and repeats. With refs 5,
        // 7, 5, 9 and 7 held, pending_ becomes 5, 9: figure 9 is pushed now and 5 waits.
        if (f <= 0 || held(f) || std::find(pending_.begin(), pending_.end(), f) != pending_.end()) continue;
        pending_.push_back(f);
    }
    if (pending_.empty()) return 0;
    const int32_t f = pending_.back();
    pending_.pop_back();
    paused = true;
    return push(f);
}

int32_t GroupCall::pass2(Level& l, size_t L, int32_t m)
{
    const bool override = L == 0 && m == group_ && repr_ != 0;
    int32_t used = 0;
    const int32_t rep = reprOf(m, L, &used, override);
    if (rep <= 0 || m_a4vc(rep) != 1) return 0;
    const int32_t kind = memberKind(rep);
    // end() compiles the group list under the figure's own id. A figure that is its own member
    // therefore puts its geometry under rep, or the two lists would share one id.
    const int32_t listId = m == l.figure && m_a4gdx(l.figure, 7) == 0 ? rep : m;
    float box[6] = {FLT_MAX, FLT_MAX, FLT_MAX, -FLT_MAX, -FLT_MAX, -FLT_MAX};
    int32_t flags = 0;
    if (kind == 100 || kind == 132 || kind == 158) {
        int32_t attr = 0;
        a7GetAttrMode(&attr);
        a7SetAttrMode(1);
        int32_t st = openList(listId);
        if (st == 0) {
            st = display(m, rep, box, &flags);
            closeList();
        }
        a7SetAttrMode(attr);
        // A status of -1 skips the member: no record, no box and no failure. The list is closed
        // and the switches are restored before this test, so every exit below leaves them in
        // order.
        if (st == -1) return 0;
        if (st != 0) return kv::fail(st);
        l.flags |= flags;
    } else if (m_a4gci1(rep) == 2) {
        // Nothing drawn: the record only.
        flags = kHidden | kRanged;
    } else {
        const bool asSet = kind == 159 || kind == 133 || kind == 0;
        const int32_t setId = aoGetDispSetId();
        int32_t conv = 0;
        aoGetConvMode(&conv);
        if (asSet) aoSetDispSetId(2);
        // Setup turned conversion on for the whole call. Plain elements are displayed with it off,
        // and the saved mode returns before the status is examined.
        if (kind == 0) aoSetConvMode(0);
        int32_t st = openList(listId);
        if (st == 0) {
            st = display(m, rep, box, &flags);
            closeList();
        }
        aoSetConvMode(conv);
        aoSetDispSetId(setId);
        if (st == -1) return 0;
        if (st != 0) return kv::fail(st);
        // Size dependence of these members stays in their own records and is kept out of the
        // group's flags, unlike in the branch for 100, 132 and 158.
        l.flags |= flags & ~kSizeDependent;
    }

    if (kind == 159 || kind == 133 || kind == 0) flags |= kPlainMember;
    const int32_t g = groupOf(rep);
    int32_t entryFlags = 0;
    // Set after l.flags was updated, so a member hidden through its group marks its own record but
    // not the level. The level's hidden state comes from l.visible instead.
    if (g != 0 && groupEntry(g, &entryFlags) && (entryFlags & 0x2) == 0) flags |= kHidden;
    {
        int32_t range[8] = {}, st = 0;
        const int32_t saved = azerr;
        if (b4RangeOfRecord(rep, range, &st) > 1) flags |= kRanged;
        azerr = saved;
    }
    float fb[6];
    std::copy(box, box + 6, fb);
    if ((flags & kStoredData) != 0) {
        int32_t recsWords = 0, projWords = 0;
        // The word counts belong to the element just displayed, so they are read before another
        // display can replace them. They are clamped to the caller's buffer lengths below.
        aoElemDisplayWords(&recsWords, &projWords);
        const int32_t saved = azerr;
        if (twoD_)
            aoIdxPutList(w_, listId, buf2_, std::clamp(projWords, 0, len2_));
        else
            aoIdxPutList(w_, listId, buf3_, std::clamp(recsWords, 0, len3_));
        azerr = saved;
    }
    int32_t rec[11] = {listId};
    if (twoD_) {
        // 2D records keep (x1, y1, x2, y2).
        const float b2[6] = {fb[0], fb[1], fb[3], fb[4], 0, 0};
        for (int k = 0; k < 6; ++k) rec[1 + k] = bitsOf(b2[k]);
    } else {
        for (int k = 0; k < 6; ++k) rec[1 + k] = bitsOf(fb[k]);
    }
    rec[7] = flags;
    rec[8] = ownerOf(L);
    rec[9] = bitsOf(scale_);
    rec[10] = rep;
    if (aoGetRecordLock() == 0) {
        const int32_t saved = azerr;
        aoIdxPutOver(set_, rec, 1);
        azerr = saved;
    }
    if ((used == 5 || used == 6) && l.reg && valid(fb)) {
        const double part[6] = {fb[0], fb[1], fb[2], fb[3], fb[4], fb[5]};
        aqStoredBoxWrite(m, part);
    }
    // A shown member with no valid box still makes the level visible but leaves its box alone. A
    // hidden member affects neither.
    if ((flags & kHidden) == 0 && valid(fb)) {
        l.visible = true;
        widen(l.box, fb);
    } else if ((flags & kHidden) == 0) {
        l.visible = true;
    }
    return 0;
}

// The level's group list, record and journal record, then the pop.
int32_t GroupCall::end(float* result, bool& done)
{
    Level& l = levels_.back();
    const size_t L = levels_.size() - 1;
    // The members' hidden and ranged bits do not carry over. The group is hidden only when none of
    // its members was visible.
    const int32_t groupFlags = (l.flags & ~(kHidden | kRanged)) | (l.visible ? 0 : kHidden);
    if (!l.members.empty()) {
        // A figure with a related record under 7 gets no list or record of its own, but it is
        // still journaled below.
        if (m_a4sf1(l.figure, 7) <= 0) {
            if (int32_t st = openList(l.figure); st != 0) return st;
            std::vector<int32_t> calls;
            for (const int32_t m : l.members) {
                int32_t used = 0;
                const int32_t rep = reprOf(m, L, &used, L == 0 && m == group_ && repr_ != 0);
                const int32_t g = groupOf(rep > 0 ? rep : m);
                int32_t entryFlags = 0;
                if (g == 0 || (groupEntry(g, &entryFlags) && (entryFlags & 0x2) == 0)) continue;
                // Must name the same list that pass2() compiled. For a figure that is its own
                // member this is rep, since calling l.figure here would make the list call itself.
                calls.push_back(m == l.figure && rep > 0 ? rep : m);
                // Sends full batches as they fill: 2500 members go out as 1000, 1000 and 500.
                if (int32_t(calls.size()) == kBatch) {
                    if (!noCompile_) ajwCallLists(calls.data(), kBatch);
                    calls.clear();
                }
            }
            if (!calls.empty() && !noCompile_) ajwCallLists(calls.data(), int32_t(calls.size()));
            closeList();
            int32_t rec[11] = {l.figure};
            const Box& b = l.visible ? l.box : kEmpty;
            if (twoD_) {
                const float b2[6] = {b[0], b[1], b[3], b[4], 0, 0};
                for (int k = 0; k < 6; ++k) rec[1 + k] = bitsOf(b2[k]);
            } else {
                for (size_t k = 0; k < 6; ++k) rec[1 + k] = bitsOf(b[k]);
            }
            rec[7] = groupFlags;
            rec[8] = 0;
            rec[9] = INT32_MIN;
            rec[10] = 0;
            if (aoGetRecordLock() == 0) {
                const int32_t saved = azerr;
                aoIdxPutOver(set_, rec, 1);
                azerr = saved;
            }
        }
        const int32_t j[5] = {l.figure, w_, 0, L == 0 ? repr_ : 0, ownerOf(L)};
        const int32_t saved = azerr;
        aoJournalRec(L == 0 ? kind_ : 6, j, 5);
        azerr = saved;
    }
    if (l.progress) awViewServices().progressEnd();
    l.progress = false;
    // Copied out because pop_back() destroys the level that l refers to.
    const Box box = l.visible ? l.box : kEmpty;
    const int32_t flags = l.flags;
    const bool hadMembers = !l.members.empty();
    levels_.pop_back();
    if (levels_.empty()) {
        if (hadMembers) {
            for (size_t k = 0; k < 6; ++k) result[k] = box[k];
            // The seventh float carries the flag bits unconverted, so the caller must read it back
            // as an integer. A group without members returns seven zeros.
            std::memcpy(&result[6], &groupFlags, sizeof groupFlags);
        } else {
            std::fill(result, result + 7, 0.0f);
        }
        done = true;
        return 0;
    }
    pushEnded_ = true;
    // What a referred figure found while drawing also applies to the figure that refers to it, so
    // its flags pass down the stack.
    levels_.back().flags |= flags;
    return 0;
}

int32_t GroupCall::run(float* result)
{
    const DispTargetList& list = *aoDispTargets();
    // The range is tested before list.t is indexed below. Both bounds of the current target list
    // apply.
    if (i_ < 1 || i_ < list.first || i_ > list.last) return kv::fail(16);
    w_ = list.t[i_].window;
    set_ = list.t[i_].set;
    const int s = kv::view::slotOf(w_);
    if (s < 0) return kv::fail(16);
    viewFunc_ = awWinFunc(w_);
    // Function numbers above 1000 are reduced to their base, so 1005 is looked up as 5.
    if (viewFunc_ > 1000) viewFunc_ -= 1000;
    int32_t opts[9] = {};
    awGetViewOptions(w_, opts);
    twoD_ = opts[1] == 2;
    const double vs = kv::view::table().viewScale[size_t(s)];
    scale_ = float(vs > 0 ? vs : 1.0);
    noCompile_ = (AoDisplayMode & 0x1) != 0;
    reg_ = !hatchingClass(group_);

    // Levels never move: the walk keeps references to them across pushes.
    levels_.reserve(size_t(kMaxLevels) + 1);
    if (int32_t st = push(group_); st != 0) return st;
    for (int64_t guard = 0; guard < 100'000'000; ++guard) {
        Level& l = levels_.back();
        if (!l.started) {
            l.started = true;
            if (l.members.empty()) {
                bool done = false;
                if (int32_t st = end(result, done); st != 0) return st;
                if (done) return 0;
                continue;
            }
            // Opened only when no progress display is running anywhere, so a nested figure does
            // not start a second one over its parent's.
            if (int32_t(l.members.size()) >= kProgressFrom && awViewServices().progressDepth() == 0) {
                awViewServices().progressBegin("表示しています...", 17, 0, int32_t(l.members.size()), 0);
                l.progress = true;
            }
            if (l.reg) registration(l);
            // Drains the waiting figures before this level looks at its own members. With A, B, C
            // pending, C is pushed first, B goes on top as C starts, then A on top of B, so A is
            // finished first.
            if (!pending_.empty()) {
                const int32_t f = pending_.back();
                pending_.pop_back();
                if (int32_t st = push(f); st != 0) return st;
                continue;
            }
        }
        const int32_t n = int32_t(l.members.size());
        bool paused = false;
        while (!paused && !l.pass2 && l.pos < n) {
            // pos moves on before the member is handled. When pass 1 pauses for a pushed figure,
            // the walk resumes at the next member instead of looking at this one again.
            const int32_t m = l.members[size_t(l.pos++)];
            if (int32_t st = pass1(l, m, paused); st != 0) return st;
        }
        if (paused) continue;
        // Pass 2 starts from the first member once pass 1 has gone through them all. The flag
        // keeps a resumed level from repeating pass 1.
        if (!l.pass2) l.pass2 = true, l.pos = 0;
        const size_t L = levels_.size() - 1;
        while (l.pos < n) {
            const int32_t m = l.members[size_t(l.pos++)];
            if (int32_t st = pass2(l, L, m); st != 0) return st;
            bool open = false;
            for (const Level& k : levels_) open |= k.progress;
            if (open) awViewServices().progressStep(++steps_);
        }
        bool done = false;
        if (int32_t st = end(result, done); st != 0) return st;
        if (done) return 0;
        if (!pending_.empty()) {
            const int32_t f = pending_.back();
            pending_.pop_back();
            if (int32_t st = push(f); st != 0) return st;
        }
    }
    // Reached only if the step limit runs out, which turns an endless walk into a failure.
    return kv::fail(2);
}

}  // namespace

extern "C" {

int32_t aocdp3(int32_t kind, int32_t i, int32_t owner, int32_t group, int32_t repr, double* buf, int32_t bufLen,
               double* buf3, int32_t len3, double* buf2, int32_t len2, float* result)
{
    kv::WorkLevel level("aocdp3");
    gDeepest = 0;
    // Destruction runs in reverse: call ends any open progress display, shown restores the part
    // group window, then setup restores the switches.
    Setup setup;
    PartGroupWin shown(i);
    float out[7] = {};
    GroupCall call(kind, i, owner, group, repr, buf, bufLen, buf3, len3, buf2, len2);
    const int32_t st = call.run(out);
    if (st != 0) return kv::fail(st);
    // The caller's result is written here only, after success, so a failure leaves it untouched.
    std::copy(out, out + 7, result);
    return 0;
}

int32_t aoGroupDisplayHook(int32_t mode, int32_t i, int32_t group, int32_t owner, double* raw, int32_t rawCap,
                           double* recs, int32_t recsCap, double* proj, int32_t projCap, float* out)
{
    // The hook passes group before owner, while aocdp3 takes owner first. A repr of 0 means no
    // representation is imposed.
    return aocdp3(mode, i, owner, group, 0, raw, rawCap, recs, recsCap, proj, projCap, out);
}

int32_t aocdp3Depth(void) { return gDeepest; }

}  // extern "C"
