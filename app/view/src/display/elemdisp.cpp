// The element display for one target of the display-list build: limit
// boxes, member show mode, group parts, the element's list with the
// parent's attribute prefix, the range check and a missing part; and the
// part-representation boxes refreshed level by level.
//
// Invariants
//  - Every switch and option aopdsp changes is put back on every way out.
//  - A list aopdsp opens is closed before it returns.
#include "materials/api.h"
#include "parts/api.h"
#include "view/geometry.h"
#include "view/groupdisp.h"
#include "view/listbuild.h"
#include "view/partial.h"
#include "view/register.h"

#include <algorithm>
#include <array>
#include <cfloat>
#include <cstring>
#include <memory>
#include <vector>

#include "graphics/agoptions.h"
#include "graphics/render.h"
#include "graphics/services.h"
#include "hlwa4/namedset.h"
#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "hlwa6/matrix.h"
#include "hlwa6/tolerance.h"
#include "db/altsets.h"
#include "hlwaz/latebound.h"
#include "hlwaz/status.h"
#include "view/boxes.h"
#include "view/brepbox.h"
#include "view/checks.h"
#include "view/dispoptions.h"
#include "view/dispswitch.h"
#include "view/members.h"
#include "view/services.h"
#include "view/table.h"
#include "view/targets.h"
#include "view/viewkind.h"
#include "window/gllight.h"
#include "window/glstate.h"
#include "window/tables.h"
#include "view/winhooks.h"
#include "batchfacts.h"
#include "pixelchord.h"
#include "recwords.h"

namespace {

constexpr int32_t kLimitStart = 700;
constexpr int32_t kBatch = 1000;
constexpr int32_t kRefBatch = 100;

int32_t gBuildMode = 0;
bool gLastPlain = false;
bool gLastOwnOnly = false;
bool gPartsShown = false;
bool gLastScaleFree = false;

// A parent without attributes leaves its elements' colour to whatever the
// context last drew: they take the foreground colour, through its state list
// so that they follow the window's colours.
void foregroundColour()
{
    const int32_t record[6] = {74, 2, 1, kv::materials::api().bcForegroundColourNo(), 0, 0};
    ajSetMaterialColour(record);
}

// Whether attribute records set a colour; one switched off sets none.
bool setsColour(const int32_t* records, int32_t words)
{
    for (int32_t at = 0; at < words;) {
        const int32_t code = records[2 * at], count = records[2 * at + 1];
        if (count < 0 || count > words - at - 1) return false;
        if ((code == 74 || code == 10074) && count >= 1) return true;
        at += 1 + count;
    }
    return false;
}

// A figure's list without target attributes is compiled from the plain
// line (one pixel, solid) as the renderer remembers it: what its own records
// put back (a text's width around its faces) is then the figure's, not what
// the renderer played last (a temporary figure's pen), so it draws as the
// same figure compiled in a session that opened the drawing. Nothing goes
// into the list: a highlight still draws the figure with its own width.
void plainLine()
{
    GlAttrState& a = ajwAttrState();
    a.lineWidth = 0;
    a.lineType = 0;
}

const AoDisplayHooks kRealHooks{aoElemDisplayHook, aoGroupDisplayHook, aoLastMissingPart, aoBrepx};
AoDisplayHooks gHooks = kRealHooks;

const AoDisplayHooks& displayHooks() { return gHooks; }

using kvview::asFloat;

// The limit boxes of w (7 words each), the buffer doubled while too small.
std::vector<int32_t> limitBoxes(int32_t w)
{
    // Asked for every element displayed, and mostly empty: the probe is
    // kept between calls (a fresh one each time, a large block, made the
    // heap sort its freed small blocks for every element). It is not
    // cleared: only the boxes the read reports, which it wrote, are taken.
    static thread_local std::vector<int32_t> boxes;
    for (int32_t capacity = kLimitStart / 7; capacity < 1 << 20; capacity *= 2) {
        if (boxes.size() < static_cast<size_t>(7 * capacity)) boxes.resize(static_cast<size_t>(7 * capacity));
        int32_t count = 0;
        const int32_t saved = azerr;
        const int32_t r = awGetLimitBoxes(w, boxes.data(), capacity, &count);
        azerr = saved;
        if (r == 1) continue;
        const size_t n = r == 0 ? static_cast<size_t>(7 * std::max(count, 0)) : 0;
        std::vector<int32_t> out(boxes.begin(), boxes.begin() + static_cast<std::ptrdiff_t>(std::min(n, boxes.size())));
        out.resize(n);
        return out;
    }
    return {};
}

// A limit box of kind 0 takes elements inside it, others those that
// overlap it, both widened by the length tolerance.
bool accepted(const std::vector<int32_t>& boxes, const float* e)
{
    double t = 0;
    m_a6z7eg(&t);
    for (size_t b = 0; b + 7 <= boxes.size(); b += 7) {
        float lo[3], hi[3];
        for (int k = 0; k < 3; ++k) {
            lo[k] = asFloat(boxes[b + 1 + k]) - static_cast<float>(t);
            hi[k] = asFloat(boxes[b + 4 + k]) + static_cast<float>(t);
        }
        bool ok = true;
        for (int k = 0; k < 3 && ok; ++k)
            ok = boxes[b] == 0 ? e[k] >= lo[k] && e[3 + k] <= hi[k] : e[3 + k] >= lo[k] && e[k] <= hi[k];
        if (ok) return true;
    }
    return false;
}

// Puts every switch aopdsp changes back on the way out.
class DisplayScope {
public:
    DisplayScope()
    {
        savedKind_ = aoGetDispBuildKind();
        aoSetDispBuildKind(1);
        aoGetConvMode(&savedConv_);
        aoGetHatchConv(&savedHatch_);
        aoSetHatchConv(0);
        agGetIntOption(12, &savedBoxMode_);
    }
    ~DisplayScope()
    {
        if (materials_) agDropMaterials();
        agSetIntOption(12, savedBoxMode_);
        aoSetHatchConv(savedHatch_);
        aoSetConvMode(savedConv_);
        aoSetDispBuildKind(savedKind_);
    }
    DisplayScope(const DisplayScope&) = delete;
    DisplayScope& operator=(const DisplayScope&) = delete;
    // units: 32-bit units, two to a record word.
    void takeMaterials(const int32_t* words, int32_t units)
    {
        // Taken for every figure displayed, mostly a few records: those go
        // through the stack, not the heap.
        const size_t count = static_cast<size_t>(std::max(units / 2, 0));
        std::array<double, 64> small;
        std::vector<double> large;
        double* records = small.data();
        if (count > small.size()) {
            large.resize(count);
            records = large.data();
        }
        std::memcpy(records, words, count * sizeof(double));
        materials_ = agTakeMaterials(records, static_cast<int32_t>(count)) == 0;
    }

private:
    int32_t savedKind_ = 0, savedConv_ = 0, savedHatch_ = 0, savedBoxMode_ = 0;
    bool materials_ = false;
};

std::vector<int32_t> related(int32_t rec, int32_t rel)
{
    // Asked for every element displayed: the batch is not zeroed (only the
    // words read are used) and kept between calls.
    static thread_local std::unique_ptr<int32_t[]> batch(new int32_t[kBatch]);
    std::vector<int32_t> out;
    int32_t cursor = 0;
    do {
        int32_t n = 0;
        m_a4sf(rec, rel, batch.get(), kBatch, &n, &cursor);
        out.insert(out.end(), batch.get(), batch.get() + std::clamp(n, 0, kBatch));
        if (n <= 0) break;
    } while (cursor != 0);
    return out;
}

}  // namespace

bool kvview::lastBuildPlain() { return gLastPlain; }
bool kvview::lastBuildOwnOnly() { return gLastOwnOnly; }
void kvview::noteBuildScaleFree(bool free) { gLastScaleFree = free; }
bool kvview::lastBuildScaleFree() { return gLastScaleFree; }

extern "C" {

void aoSetDisplayHooks(const AoDisplayHooks* hooks) { kv::lateInstall(gHooks, hooks, kRealHooks); }

void aoGetDisplayHooks(AoDisplayHooks* hooks) { *hooks = gHooks; }

int32_t aoGroupDisplay(int32_t mode, int32_t i, int32_t group, int32_t key, double* raw, int32_t rawCap, double* recs,
                       int32_t recsCap, double* proj, int32_t projCap, float* out)
{
    return displayHooks().groupDisplay(mode, i, group, key, raw, rawCap, recs, recsCap, proj, projCap, out);
}

int32_t aoPlayAttrRecords(const int32_t* records, int32_t words, int32_t* flags)
{
    if (!setsColour(records, words)) foregroundColour();
    return ajdcrt(records, words, flags);
}

void aoSetBuildMode(int32_t mode) { gBuildMode = mode; }
int32_t aoGetBuildMode(void) { return gBuildMode; }

int32_t aopdsp(int32_t i, int32_t owner, int32_t key, double* raw, int32_t rawCap, double* recs, int32_t recsCap,
               double* proj, int32_t projCap, float out[7])
{
    gLastPlain = false;
    gLastOwnOnly = false;
    gPartsShown = false;
    gLastScaleFree = false;
    const DispTargetList& list = *aoDispTargets();
    if (i < list.first || i > list.last || i < 1) return kv::fail(16);
    const int32_t w = list.t[i].window;
    int32_t opts[9] = {};
    awGetViewOptions(w, opts);
    const bool twoD = opts[1] == 2;
    int32_t kind = 0;
    awGetWinKind(w, &kind);
    DisplayScope scope;

    const bool restore = WinRestoreMode != 0;
    int32_t conv = 0;
    aoGetConvMode(&conv);
    if (restore) {
        conv = twoD && kind >= 3 ? 0 : 2;
        aoSetConvMode(conv);
    } else if ((AoDisplayMode & 0x2) == 0 && conv >= 0) {
        aoMemberShowMode(w, owner, key);
    }
    agSetIntOption(12, 1);
    agSetIntOption(3, 0);

    const std::vector<int32_t> boxes = limitBoxes(w);
    if (!boxes.empty()) {
        double b[6] = {};
        aoSetConvMode(0);
        const int32_t r = algwbo(w, list.key, key, b);
        aoSetConvMode(conv);
        float e[6];
        for (int k = 0; k < 6; ++k) e[k] = static_cast<float>(b[k]);
        if (r == -1) return kv::fail(-1);
        if (r != 0) return kv::fail(16);
        if (!accepted(boxes, e)) return kv::fail(-1);
    }

    if (conv == 1) {
        aopchk(0, i, owner, key, raw, rawCap, recs, recsCap, proj, projCap);
    } else {
        aopchk(1, i, owner, key, raw, rawCap, recs, recsCap, proj, projCap);
        if (key > 0) aorbal(w, key);
    }
    if (gBuildMode == 2) return 0;

    float box[6] = {FLT_MAX, FLT_MAX, FLT_MAX, -FLT_MAX, -FLT_MAX, -FLT_MAX};
    if (twoD) box[2] = box[5] = 0;
    const bool ownList = key > 0 && !restore && (AoDisplayMode & 0x1) == 0 && gBuildMode == 0;
    if (key > 0) {
        if (ownList) {
            const int32_t r = ajNewList(key);
            if (r != 0) return kv::fail(r == 9999 ? 9999 : 15);
        }
        if (!restore && list.attrList != 0) {
            if ((AoDisplayMode & 0x4) != 0) {
                int32_t flags = 0;
                aoPlayAttrRecords(list.attrs, list.attrCount, &flags);
            } else {
                ajwCallLists(&list.attrList, 1);
                ajwSetMaterial(list.attrs, list.attrUnits());
            }
        } else if (!restore && list.attrCount == 0) {
            foregroundColour();
            plainLine();
        }
        if (list.attrCount > 0) scope.takeMaterials(list.attrs, list.attrUnits());
    }
    int32_t flags = 0;
    int32_t status = 0;
    {
        kvview::PixelChord chord(w);
        status = displayHooks().elemDisplay(i, owner, key, raw, rawCap, recs, recsCap, proj, projCap, box, &flags);
    }
    if (ownList) ajEndList();
    if (status != 0) return kv::fail(status);

    const int32_t memberFlags = aoMemberFlags();
    if (key > 0 && owner > 0 && (flags & 0x2000) != 0 && (flags & 0x8000) == 0 && (memberFlags & 0x1000) != 0) {
        std::vector<int32_t> refs(kRefBatch);
        int32_t n = 0, more = 0;
        kv::view::drawingHooks().memberRefs(key, refs.data(), kRefBatch, &n, &more);
        for (int32_t k = 0; k < std::clamp(n, 0, kRefBatch); ++k) {
            int32_t found = 0;
            const int32_t r = kv::parts::api().partInRange(refs[static_cast<size_t>(k)], &found);
            if (r == 1 || (r == 0 && found == 1)) {
                flags |= 0x8000;
                break;
            }
        }
    }

    std::array<double, 64> part{};
    int32_t partWords = 0;
    const int32_t mark = displayHooks().missingPart(part.data(), static_cast<int32_t>(part.size()), &partWords);
    if (mark <= 0) {
        flags |= memberFlags;
        std::copy(box, box + 6, out);
        std::memcpy(&out[6], &flags, sizeof flags);
        const kvview::ElementFacts* known = kvview::BatchFacts::current();
        gLastPlain =
            ownList && boxes.empty() && (owner <= 0 || (known && known->owner == owner && known->noParts == 1));
        gLastOwnOnly = ownList && boxes.empty() && !gPartsShown;
        return 0;
    }
    std::copy(box, box + 6, out);
    std::memcpy(&out[6], &flags, sizeof flags);
    if (gBuildMode != 0) return 0;
    // A placed part w does not show yet: displayed in its member's frame.
    // Words 2-4 the origin, 5-13 the axes scaled by words 14-16; a 2D member
    // (origin, axes and scales in words 2-9) in its 3D layout first.
    int32_t code = 0;
    std::memcpy(&code, part.data(), sizeof code);
    if (partWords < (code >= 10000 ? 10 : 17)) return 0;
    double inverse[12] = {};
    if (aoMemberPlacement(part.data(), inverse) != 0) return kv::fail(16);
    float partOut[7] = {};
    const int32_t r = displayHooks().groupDisplay(6, i, mark, mark, raw, rawCap, recs, recsCap, proj, projCap, partOut);
    if (r != 0) return kv::fail(r);
    aoBoxToWorld(twoD ? 2 : 3, inverse, partOut, out);
    int32_t partFlags = 0;
    std::memcpy(&partFlags, &partOut[6], sizeof partFlags);
    flags |= partFlags;
    std::memcpy(&out[6], &flags, sizeof flags);
    return 0;
}

int32_t aopchk(int32_t mode, int32_t i, int32_t owner, int32_t key, double* raw, int32_t rawCap, double* recs,
               int32_t recsCap, double* proj, int32_t projCap)
{
    const DispTargetList& list = *aoDispTargets();
    if (owner <= 0 || i < list.first || i > list.last || i < 1) return 0;
    // An owner without parts is walked once a batch, not once a window.
    kvview::ElementFacts* known = kvview::BatchFacts::current();
    if (known && known->owner != owner) known = nullptr;
    // Most elements of a batch share a few owners (their layers).
    if (known && known->noParts < 0) known->noParts = kvview::BatchFacts::ownerNoParts(owner);
    if (known && known->noParts == 1) return 0;
    // Asked for every figure displayed, and most have no parts: the owner
    // is walked without a list, which holds only the nested parts met.
    bool anyRelated = false;
    std::vector<int32_t> taken;
    std::vector<int32_t> nestedOwners;
    const int32_t saved = azerr;
    for (size_t o = 0; o <= nestedOwners.size() && o < 1000; ++o) {
        const int32_t current = o == 0 ? owner : nestedOwners[o - 1];
        if (m_a4vc(current) != 1) continue;
        for (const int32_t p : related(current, 21)) {
            anyRelated = true;
            const int32_t cls = kv::parts::api().partClass(p);
            const bool nested = kv::parts::api().hasSubParts(p) != 0;
            if (mode == 1) {
                if (nested) {
                    nestedOwners.push_back(p);
                    continue;
                }
                if (cls != 4) continue;
            } else if (cls == 3 || nested) {
                continue;
            }
            int32_t held = 0;
            aoIsIdxEntry(list.t[i].set, p, &held);
            if (held == 0 && std::find(taken.begin(), taken.end(), p) == taken.end()) taken.push_back(p);
        }
    }
    azerr = saved;
    if (known) {
        known->noParts = anyRelated ? 0 : 1;
        kvview::BatchFacts::noteOwnerNoParts(owner, !anyRelated);
    }
    int32_t result = 0;
    if (!taken.empty()) gPartsShown = true;
    for (auto it = taken.rbegin(); it != taken.rend(); ++it) {
        float out[7] = {};
        const int32_t r = displayHooks().groupDisplay(6, i, *it, *it, raw, rawCap, recs, recsCap, proj, projCap, out);
        if (r != 0 && r != -1) result = 1;
    }
    (void)key;
    return result != 0 ? kv::fail(1) : 0;
}

int32_t aoBRepALBox(int32_t a, const int32_t* recs, int32_t n)
{
    int32_t parts = 0;
    const int32_t saved = azerr;
    if (m_a5iqsi("部品ＤＢ", -1, &parts) != 0 || parts == 0) {
        azerr = saved;
        return kv::fail(3);
    }
    std::vector<int32_t> level(recs, recs + std::max(n, 0)), next;
    for (int depth = 0; !level.empty() && depth < 1000; ++depth) {
        next.clear();
        for (const int32_t r : level) {
            if (m_a4vc(r) != 1) continue;
            const int32_t rel = m_a4gsop(r) == parts ? 20 : 7;
            for (const int32_t e : related(r, rel)) {
                if (std::find(next.begin(), next.end(), e) != next.end()) continue;
                int32_t kind = 0;
                if (m_a4gsop(e) != parts) {
                    int32_t target = 0;
                    b4FirstRelated(e, 5, &target);
                    if (target == 0 || m_a4vc(target) != 1) continue;
                    int32_t pid = 0, got = 0, cursor = 0;
                    m_a4sfp(e, 1, &pid, 1, &got, &cursor);
                    kind = got > 0 ? 2 : 1;
                    if (rel == 7) {
                        next.push_back(e);
                        continue;
                    }
                }
                const int32_t r2 = displayHooks().brepx(a, e, kind);
                if (r2 == 1) continue;
                if (r2 != 0) return kv::fail(r2);
                if (kind == 2) continue;
                next.push_back(e);
            }
        }
        level.swap(next);
    }
    azerr = saved;
    return 0;
}

}  // extern "C"
