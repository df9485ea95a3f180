// Representation lookup of view functions and the per-element helpers of the
// display conversion.
//
// Invariants
//  - aoReprRecord puts the caller's selection keys back on every way out.
//  - The attribute-override bracket is open at most once; while it is open
//    the attribute mode is 3 and one attribute level is pushed for it.
#include "view/displayhooks.h"
#include "view/repr.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "convert_internal.h"
#include "db/altsets.h"
#include "db/attrfilter.h"
#include "db/attrstack.h"
#include "db/readsettings.h"
#include "graphics/agoptions.h"
#include "graphics/outlines.h"
#include "graphics/texcoords.h"
#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "hlwa6/tolerance.h"
#include "hlwa6/vector.h"
#include "hlwaz/status.h"
#include "materials/api.h"
#include "view/checks.h"
#include "view/members.h"
#include "view/services.h"
#include "../display/batchfacts.h"

namespace kvview {

// Folds the code itself, so callers pass it raw. The last-resort record of aoReprRecord has folded
// code 100 or 115, so aoViewRepr answers 2 for it.
bool isReprMemberCode(int32_t code)
{
    switch (fold(code)) {
    case 100: case 115: case 132: case 133: case 134: case 158: case 159: case 180: case 181: return true;
    default: return false;
    }
}

}  // namespace kvview

namespace {

using kvview::fold;

// The selection keys replaced by the first open window's scope for a lookup.
class ScopeKeys {
public:
    // The caller's keys are saved before the window's scope replaces them. The window's count is
    // clamped to 0..2 because the key array holds two.
    ScopeKeys()
    {
        b4GetSelectKeys(saved_, 2, &count_);
        int32_t keys[2] = {}, n = 0;
        awGetWinDbScope(0, keys, &n);
        b4SetSelectKeys(keys, n < 0 ? 0 : n > 2 ? 2 : n);
    }
    ~ScopeKeys() { b4SetSelectKeys(saved_, count_); }
    // A copy would put the saved keys back a second time, possibly over keys set in between.
    ScopeKeys(const ScopeKeys&) = delete;
    ScopeKeys& operator=(const ScopeKeys&) = delete;

private:
    int32_t saved_[2] = {};
    int32_t count_ = 0;
};

// Gives the first record b4ksfFirst reports for the relation, or 0 if it stores none. The
// selection keys in force matter, so aoReprRecord calls it inside a ScopeKeys.
int32_t relatedThrough(int32_t elem, int32_t relation)
{
    int32_t range[2] = {}, keys[2] = {}, rec = 0;
    b4ksfFirst(elem, relation, range, keys, &rec);
    return rec;
}

// The part's own records of the cut views, through the relations the
// fitting run reads them by: -1 the opening element, -6 the product
// element. Neither falls back to another view.
int32_t cutViewRelation(int32_t f) { return f == -1 ? 14 : f == -6 ? 41 : 0; }

// mask and mode hold the attribute state found at opening. aoMemberAttrClose puts them back, so
// they mean something only while open is 1.
struct Bracket {
    int32_t open = 0;
    int32_t mask = 0;
    int32_t mode = 0;
};
Bracket gBracket;

int32_t intOption(int32_t n)
{
    int32_t v = 0;
    agGetIntOption(n, &v);
    return v;
}

}  // namespace

// Results of aoReprRecord: 0 for a record of the requested function, 1 for a substitute, 2 for
// none. *used names the function that supplied the record, and is 0 for the last resort and for
// failure.
KV_BEGIN_C

int32_t aoReprRecord(int32_t elem, int32_t f, int32_t* used, int32_t* rec)
{
    *used = f;
    *rec = 0;
    if (elem <= 0 || m_a4vc(elem) == 0) {
        *used = 0;
        return kv::fail(2);
    }
    const bool known = f >= 1 && f <= 20;
    if (known) {
        const kvview::ViewReprRow& row = kvview::ViewReprTable[static_cast<size_t>(f - 1)];
        ScopeKeys scope;
        // Tries f itself, then up to four substitutes, all from f's own row; a substitute's row is
        // never followed. If row 3 listed 1 and then 0, the order would be 3, 1, stop.
        for (int32_t n = 0;;) {
            const int32_t relation = kvview::ViewReprTable[static_cast<size_t>(*used - 1)].relation;
            *rec = relatedThrough(elem, relation);
            if (*rec != 0) return *used == f ? 0 : kv::fail(1);
            if (n >= 4 || row.next[static_cast<size_t>(n)] == 0) break;
            *used = row.next[static_cast<size_t>(n++)];
        }
    } else if (const int32_t relation = cutViewRelation(f); relation != 0) {
        // No substitute is tried here, so a hit is always the requested view and returns 0.
        ScopeKeys scope;
        *rec = relatedThrough(elem, relation);
        if (*rec != 0) return 0;
    }
    // Last resort, reached by unknown functions too. Both ScopeKeys blocks have ended, so this
    // lookup runs under the caller's own keys.
    int32_t member = 0;
    b4FirstRelated(elem, 5, &member);
    *used = 0;
    if (member > 0) {
        const int32_t code = fold(m_a4gci2(member));
        if (code == 100 || code == 115) {
            *rec = member;
            return kv::fail(1);
        }
    }
    *rec = 0;
    return kv::fail(2);
}

// Inverse of the table lookup: view functions count from 1, so a match at index 0 gives 1. The
// first matching row wins, and 0 means no row has the relation.
int32_t aoViewFuncOfCode(int32_t relation)
{
    for (size_t i = 0; i < kvview::ViewReprTable.size(); ++i)
        if (kvview::ViewReprTable[i].relation == relation) return static_cast<int32_t>(i) + 1;
    return 0;
}

// A substituted record still counts as success, so callers must compare *viewFuncOut with what
// they asked for. Returns 3 when nothing was found and 2 when the record is of a member kind; in
// the latter case *repr stays set.
int32_t aoViewRepr(int32_t elem, int32_t viewFunc, int32_t* viewFuncOut, int32_t* repr)
{
    int32_t used = 0, rec = 0;
    const int32_t r = aoReprRecord(elem, viewFunc, &used, &rec);
    *viewFuncOut = used;
    *repr = rec;
    if (r == 2 || rec == 0) {
        *repr = 0;
        return kv::fail(3);
    }
    if (kvview::isReprMemberCode(m_a4gci2(rec))) return kv::fail(2);
    return 0;
}

int32_t aoPartBuild(int32_t owner, int32_t elem, int32_t win, float* out, double* buf, int32_t capacity,
                    int32_t* nWords, int32_t* extra)
{
    *nWords = 0;
    *extra = 0;
    int32_t words = 0, more = 0;
    const int32_t r = awViewServices().dispGetZukei(win, owner, elem, buf, capacity, &words, &more);
    if (r != 0) return kv::fail(r);
    // A hook that claims more words than it was given is not believed.
    if (words < 0 || words > capacity) return kv::fail(21);
    *nWords = words;
    *extra = more;
    if (words <= 0) return 0;
    kvview::noteWindowBound();
    if (out) *out = 0.0f;
    int32_t mode = 0;
    a7GetAttrMode(&mode);
    // Only modes 1 and 3 rewrite the stream; in other modes it goes out as the hook built it. Mode
    // 3 is the one aoMemberAttrOpen sets.
    if (mode != 1 && mode != 3) return 0;
    // The filters write their result into buf, so they need a separate copy as input.
    std::vector<double> copy(buf, buf + words);
    int32_t m = 0;
    const int32_t f = mode == 1 ? a7AttrFilter(1, copy.data(), words, buf, capacity, &m)
                                : a7zdsmod2z(copy.data(), words, buf, capacity, &m);
    // After a failed filter the caller gets the unfiltered stream back, and *nWords still holds
    // its length although the result is 21.
    if (f != 0) {
        std::memcpy(buf, copy.data(), copy.size() * 8);
        return kv::fail(21);
    }
    *nWords = m;
    return 0;
}

// Always reports zero records and success; the buffer is left untouched.
int32_t aoExtraRecords(int32_t, int32_t, double*, int32_t, int32_t* found)
{
    *found = 0;
    return 0;
}

int32_t aoMemberAttrIsOpen(void) { return gBracket.open; }

// Writes a header of two words followed by the kept records. A result of 0 with *nWords 0 means no
// bracket was opened, which is the normal outcome for an element without overrides.
int32_t aoMemberAttrOpen(int32_t w, int32_t elem, int32_t repr, double* buf, int32_t capacity, int32_t* nWords)
{
    *nWords = 0;
    // Three words are the least that hold the header and one record word. The open test keeps
    // brackets from nesting, as gBracket can save only one state.
    if (gBracket.open || capacity < 3) return 0;
    const int32_t o35 = intOption(35), o36 = intOption(36);
    switch (fold(repr > 0 && m_a4vc(repr) ? m_a4gci2(repr) : 0)) {
    case 100: case 115: case 132: case 133: case 159: return 0;
    default: break;
    }
    int32_t owner = 0;
    if (elem <= 0 || m_a4vc(elem) == 0 || m_a4ss(elem, &owner) != 0 || owner <= 0) return 0;
    const int32_t group = m_a4sf1(owner, 8);
    if (group <= 0) return 0;
    const int32_t number = kv::view::overrideHooks().aoAttrSetGet(w, group);
    if (number <= 0) return 0;
    int32_t words = 0;
    // Read behind the two header words, so the records can be compacted in place and the header
    // filled in last.
    const int32_t r = aoReadIdxData(number, buf + 2, capacity - 2, &words);
    if (r != 0) return r;
    int32_t mask = 0;
    a7GetAttrMask(&mask);
    // Records the mask already suppresses stay out; the rest set the flags.
    int32_t flags = 0, kept = 0;
    double* records = buf + 2;
    for (int32_t p = 0; p < words;) {
        const int32_t code = kvview::code32(records + p), count = kvview::count32(records + p);
        // A count that is negative or runs past the data ends the walk; records kept so far are
        // still used.
        if (count < 0 || count > words - p - 1) break;
        // Codes 71 to 101 map to bits 0 to 30, so 74 gives 1 << 3 = 0x8. Other codes give 0: they
        // are kept but set no flag.
        const int32_t bit = code >= 71 && code < 71 + 31 ? 1 << (code - 71) : 0;
        if (bit != 0 && (mask & bit) != 0) {
            p += 1 + count;
            continue;
        }
        flags |= bit;
        // memmove, because the target lies at or before the source and the two may overlap.
        std::memmove(records + kept, records + p, static_cast<size_t>(1 + count) * 8);
        kept += 1 + count;
        p += 1 + count;
    }
    // A kept record of code 74 also sets bits 6 and 7, those of codes 77 and 78.
    if (flags & 0x8) flags |= 0xC0;
    flags |= mask;
    if (kept > 0) {
        // The push counts 32-bit integers, two to each 8-byte word. It comes before any state
        // changes, so a failure leaves the bracket closed.
        const int32_t pushed = a7AttrPush(reinterpret_cast<const int32_t*>(records), 2 * kept);
        if (pushed != 0) return kv::fail(pushed);
    } else {
        // An empty level is pushed even when no record was kept, so that the pop in
        // aoMemberAttrClose has its match.
        const int32_t empty[1] = {0};
        const int32_t pushed = a7AttrPush(empty, 0);
        if (pushed != 0) return kv::fail(pushed);
    }
    kvview::setHeader(buf, 137, 1);
    kvview::setInts(buf + 1, kept, 0);
    *nWords = kept + 2;
    gBracket.open = 1;
    gBracket.mask = mask;
    // The mode must be saved before the next line overwrites it.
    a7GetAttrMode(&gBracket.mode);
    a7SetAttrMode(3);
    a7SetAttrMask(flags);
    // Option 35 is left alone if it was 1 on entry, and option 36 if it was 7. flags includes the
    // earlier mask, so bits already set there count too.
    if (o35 != 1) agSetIntOption(35, (flags & 0x8) ? 2 : 0);
    if (o36 != 7) agSetIntOption(36, (flags & 0x20) ? 2 : 0);
    return 0;
}

int32_t aoMemberAttrClose(double* buf, int32_t capacity, int32_t* nWords)
{
    *nWords = 0;
    if (!gBracket.open) return 0;
    // Cleared first, so a failing pop or a small buffer cannot leave the bracket marked open.
    gBracket.open = 0;
    a7SetAttrMode(gBracket.mode);
    a7SetAttrMask(gBracket.mask);
    agSetIntOption(35, (gBracket.mask & 0x8) ? 1 : 0);
    int32_t n = 0;
    // Room in 32-bit integers after the two header words; capacity 10 gives 16. The scratch keeps
    // at least two entries even when there is no room.
    const int32_t room = capacity > 2 ? 2 * (capacity - 2) : 0;
    std::vector<int32_t> scratch(static_cast<size_t>(room > 0 ? room : 2));
    const int32_t r = a7AttrPop(scratch.data(), room, &n);
    if (r != 0) return kv::fail(r);
    // Tested only after the pop, so the attribute level is gone even if the closing record cannot
    // be written.
    if (capacity < 2) return kv::fail(1);
    // Rounds up to whole words: 5 integers take 3 words.
    const int32_t m = (n + 1) / 2;
    if (m > 0) std::memcpy(buf + 2, scratch.data(), static_cast<size_t>(n) * 4);
    kvview::setHeader(buf, 138, 1);
    kvview::setInts(buf + 1, m, 0);
    *nWords = m + 2;
    return 0;
}

// The angle has one owner, the graphics library, whose generators read it.
double aoGetTexAngle(void)
{
    double degrees = 0;
    agGetTexAngle(&degrees);
    return degrees;
}
void aoSetTexAngle(double degrees) { agSetTexAngle(degrees); }

// Sets the library's angle from the stream. Every early return leaves the previous angle in force.
void aoTexAngle(const double* stream, int32_t n)
{
    if (!stream || n <= 0) return;
    // The first mapping record with data, then the first figure after it.
    int32_t p = 0, map = -1;
    for (; p < n;) {
        const int32_t code = kvview::code32(stream + p), count = kvview::count32(stream + p);
        if (count < 0 || count > n - p - 1) return;
        if (code == 83 && count > 0) {
            map = p;
            p += 1 + count;
            break;
        }
        p += 1 + count;
    }
    if (map < 0) return;
    const int32_t mapWords = kvview::count32(stream + map);
    int32_t fig = -1;
    while (p < n) {
        const int32_t code = kvview::code32(stream + p), count = kvview::count32(stream + p);
        if (count < 0 || count > n - p - 1) return;
        if (code == 137 || code == 138) {
            p += 1;  // the bracket's records are walked as elements
            continue;
        }
        // Attribute records, later mapping records of code 83 included, are skipped whole until a
        // figure appears.
        if (code >= 70 && code <= 99) {
            p += 1 + count;
            continue;
        }
        fig = p;
        break;
    }
    if (fig < 0) return;
    const double* m = stream + map;
    const double* e = stream + fig;
    const int32_t figWords = kvview::count32(e);
    const int32_t kind = kvview::ints(m + 1)[1];
    const int32_t code = kvview::code32(e);
    // The attributes' count, the input's: past the figure it names nothing,
    // and a figure of its header alone has none to read.
    int32_t k = figWords >= 1 ? kvview::ints(e + 1)[1] : -1;
    if (k > figWords) k = -1;
    double eps = 0.0;
    m_a6z7eg(&eps);
    // Three consecutive values starting at word w, or null if they would pass the figure's end.
    // With figWords 10 the figure has 11 words, so word(8) is the last valid start.
    auto word = [&](int32_t w) -> const double* { return w >= 0 && w + 3 <= figWords + 1 ? e + w : nullptr; };
    // Fifteen data words are needed because the normal occupies words 13 to 15. Kind 0 takes its
    // direction d from the figure itself where the code allows it.
    if (kind == 0 && mapWords >= 15) {
        const double* normal = m + 13;
        const double* u = m + 7;
        double d[3] = {}, tmp[3] = {};
        bool have = false;
        if (code == 128 && word(8)) {
            m_a6vep3(e + 8, normal, d);
            // Two points follow the attributes, six words in all; word() covers only the first,
            // hence the extra length test.
            have = true;
        } else if ((code == 29 || code == 33) && k >= 0 && word(2 + k) && 2 + k + 6 <= figWords + 1) {
            const double* q = e + 2 + k;
            const double diff[3] = {q[0] - q[3], q[1] - q[4], q[2] - q[5]};
            m_a6vep3(diff, normal, d);
            have = true;
        } else if ((code == 28 || code == 32 || code == 36 || code == 37 || code == 40 || code == 41) && k >= 0 &&
                   2 + k < figWords + 1) {
            std::vector<double> pts(30000);
            int32_t width = 3, written = 0;
            const int32_t pathWords = figWords + 1 - (2 + k);
            // The direction comes from the path's first two points, so at least two full points of
            // three or more coordinates are required.
            if (agstol0(e + 2 + k, pathWords, &width, pts.data(), 30000, &written) == 0 && written >= 2 * width &&
                width >= 3) {
                const double s[3] = {pts[size_t(width)] - pts[0], pts[size_t(width) + 1] - pts[1],
                                     pts[size_t(width) + 2] - pts[2]};
                m_a6vep3(normal, s, tmp);
                m_a6vep3(tmp, normal, d);
                have = true;
            }
        } else if (code == 105 && k >= 0 && word(5 + k)) {
            m_a6vep3(e + 5 + k, normal, d);
            have = true;
        }
        if (have) {
            double a = 0.0;
            if (m_a6vag3v(u, d, normal, &a) == 0) {
                double deg = a * 180.0 / M_PI;
                // Brings negative angles into the positive turn: -90 becomes 270.
                if (deg < 0) deg += 360.0;
                agSetTexAngle(deg);
            }
            // Returns even when no angle could be computed; the general method below is only for
            // figures that gave no direction.
            return;
        }
    }
    // The mapping computes the placement frame into a copy of the record:
    // its X axis row (words 7-9) is the U axis, its Z axis row (13-15) the normal.
    if (mapWords < 15) return;
    std::vector<double> record(m, m + 1 + mapWords);
    int32_t* attrs = reinterpret_cast<int32_t*>(record.data());
    if (kv::materials::api().bcTexMapCoords(attrs, 1 + mapWords, e, figWords + 1) != 0) return;
    const double* u = record.data() + 7;
    const double* normal = record.data() + 13;
    // The reference is the X axis. For other kinds than 0, a normal along X within eps takes Y
    // instead, since X would then be parallel to it, and a normal along Y takes -X.
    double ref[3] = {1, 0, 0};
    if (kind != 0) {
        if (std::fabs(normal[0]) > 1 - eps) ref[0] = 0, ref[1] = 1;
        else if (std::fabs(normal[1]) > 1 - eps) ref[0] = -1;
    }
    double a = 0.0;
    if (m_a6vag3v(ref, u, normal, &a) != 0) return;
    double deg = a * 180.0 / M_PI;
    // Kind 0 turns the other way and is kept non-negative: 30 becomes -30, then 330. Other kinds
    // pass their sign on unchanged.
    if (kind == 0) {
        deg = -deg;
        if (deg < 0) deg += 360.0;
    }
    agSetTexAngle(deg);
}

KV_END_C
