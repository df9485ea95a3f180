// The box of an element's display widened by the parts its members place.
#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "convert_internal.h"
#include "graphics/agoptions.h"
#include "graphics/boxes.h"
#include "hlwa4/record.h"
#include "kvsys/debugout.h"
#include "parts/api.h"
#include "view/boxes.h"
#include "view/geometry.h"
#include "view/keyset.h"
#include "view/repr.h"
#include "view/services.h"
#include "view/table.h"
#include "view/targets.h"
#include "view/winhooks.h"

namespace {

using kvview::code32;
using kvview::count32;
using kvview::fold;

// Finds the box that the placed parts among some display records cover. aoGBox walks the records,
// takes a part's box from the slot's key set or the part library, and passes it through placeBox
// into one running union. The missing-part mark and the box switch are shared state that a caller
// sets beforehand and that decides what happens to a part without a box. The mark also carries the
// answer back, since the number of a part that stopped the walk replaces it.
int32_t gMissingPart = 0;
const double* gMissingElem = nullptr;
int32_t gPartBoxSwitch = 0;
std::array<double, 6> gGroupViewBox{};

// The relation that represents parts in the function of the slot's window.
int32_t reprRelation(int32_t window)
{
    // 1003 becomes function 3 and reads row 2 of the table; a slot without a window or a function
    // outside 1 to 14 gets relation 5.
    int32_t f = window > 0 ? awWinFunc(window) : 0;
    if (f > 1000) f -= 1000;
    if (f < 1 || f > 14) return 5;
    return kvview::ViewReprTable[size_t(f - 1)].relation;
}

// A box through a member's placement; for a cut structure the box cut of
// its own words around it. Boxes are 6 doubles.
std::array<double, 6> placeBox(const double* elem, int32_t words, bool cut, std::array<double, 6> box)
{
    const double* member = cut ? elem + 1 : elem;
    double place[12];
    if (aoMemberPlacement(member, place) == 0) {
        const float in[6] = {float(box[0]), float(box[1]), float(box[2]), float(box[3]), float(box[4]), float(box[5])};
        float w[6];
        aoBoxToWorld(3, place, in, w);
        for (size_t i = 0; i < 6; ++i) box[i] = w[i];
    }
    if (!cut) return box;
    const bool twoD = code32(elem) >= 10000;
    const int32_t memberWords = count32(member) + 1;
    // A cut structure holds its own header, the whole member and then the cut's words: with a
    // count of 30 and a member count of 16, words is 31, memberWords 17 and rest 13.
    const int32_t rest = words - 1 - memberWords;
    if (rest < 0) return box;
    std::vector<double> c(1, 0.0);
    c.push_back(0);
    if (twoD) {
        kvview::setHeader(&c.back(), 10005, 4);
        c.insert(c.end(), {box[0], box[1], box[3], box[4]});
    } else {
        kvview::setHeader(&c.back(), 5, 6);
        c.insert(c.end(), box.begin(), box.end());
    }
    c.insert(c.end(), elem + 1 + memberWords, elem + 1 + memberWords + rest);
    kvview::setHeader(c.data(), twoD ? 10153 : 153, int32_t(c.size()) - 1);
    double record[7] = {};
    // A cut that fails or comes out with its low x above its high x keeps the uncut box.
    if (aggboxInit(c.data(), int32_t(c.size()), record) == 0 && record[1] <= record[4])
        std::memcpy(box.data(), record + 1, 48);
    return box;
}

}  // namespace

KV_BEGIN_C

int32_t aoGetMissingPart(void) { return gMissingPart; }
// Unless the box switch is 2, a positive mark stops aoGBox at the first part without a box, 0 lets
// it fall back to the member's own point, and a negative mark names an element that decides
// between the two. The element pointer is dropped because it points into the records of an earlier
// call.
void aoSetMissingPart(int32_t mark)
{
    gMissingPart = mark;
    gMissingElem = nullptr;
}
const double* aoGetMissingPartElem(void) { return gMissingElem; }
int32_t aoGetPartBoxSwitch(void) { return gPartBoxSwitch; }
void aoSetPartBoxSwitch(int32_t value) { gPartBoxSwitch = value; }
void aoGetGroupViewBox(double* box) { std::memcpy(box, gGroupViewBox.data(), 48); }

void aoGBox(int32_t slot, int32_t dim, const double* s, int32_t n, float* box, int32_t* flags)
{
    const DispTargetList* list = aoDispTargets();
    const bool slotOk = slot >= 1 && slot <= DispTargetList::kSlots;
    const KeySetNo ks = slotOk ? list->t[slot].set : 0;
    const int32_t window = slotOk ? list->t[slot].window : 0;
    // aggbox overwrites the engine's running box: keep the caller's.
    double saved[6];
    std::memcpy(saved, AgRunningBox, sizeof saved);
    bool first = true;
    const int32_t boxWords = dim == 3 ? 6 : 4;
    for (int32_t p = 0; s != nullptr && p < n;) {
        const int32_t raw = code32(s + p), code = fold(raw), count = count32(s + p);
        if (count < 0 || count > n - p - 1) break;
        if (code == 35) {
            ++p;
            continue;
        }
        if (code != 100 && code != 158) {
            p += count + 1;
            continue;
        }
        const double* elem = s + p;
        const bool cut = code == 158;
        const double* member = cut ? elem + 1 : elem;
        const int32_t memberCount = cut ? (count >= 1 ? count32(member) : -1) : count;
        const int32_t need = raw >= 10000 ? 9 : 16;
        if (memberCount < need || (cut && memberCount > count - 1)) {
            p += count + 1;
            continue;
        }
        const int32_t r = kvview::ints(member + 1)[0];
        int32_t rec[11] = {};
        std::array<double, 6> b{};
        int32_t got = 0;
        bool haveBox = false;
        // The entry must name the part itself; words 1 to 6 then hold its box as floats and word 7
        // the flags.
        if (ks != 0 && aoIdxGet(ks, r, rec) == 0 && rec[0] == r) {
            float f[6];
            std::memcpy(f, rec + 1, sizeof f);
            for (size_t i = 0; i < 6; ++i) b[i] = f[i];
            got = rec[7];
            haveBox = true;
        } else if (gPartBoxSwitch == 2) {
            double lib[6] = {};
            const bool valid = kv::parts::api().abgboxView(r, reprRelation(window), lib) == 0 && lib[0] <= lib[3] &&
                               lib[1] <= lib[4] && lib[2] <= lib[5];
            if (!valid) {
                if (gMissingPart > 0) {
                    gMissingPart = r;
                    gMissingElem = elem;
                }
                // There is no fallback in this branch: the walk ends here and box holds the parts
                // met so far.
                break;
            }
            std::copy(lib, lib + 6, b.begin());
            got = 0x20;
            haveBox = true;
        } else {
            const int32_t named = -gMissingPart;
            const bool plainFigure = named > 0 && m_a4vc(named) != 0 && m_a4gcc(named) == 1 && m_a4gci1(named) == 1;
            if (gMissingPart > 0 || (gMissingPart < 0 && !plainFigure)) {
                // The number overwrites the mark, so the mark has to be set again before the next
                // call.
                gMissingPart = r;
                gMissingElem = elem;
                break;
            }
            kvsys::debugOutput("aoGBox: err " + std::to_string(r) + "\n");
            // A 2D member may have as few as 9 words after its header, while a 3D one needs 17 in
            // all; the 9 added make 18.
            std::vector<double> m3(size_t(memberCount) + 9, 0.0);
            const double* m = member;
            if (code32(member) >= 10000) {
                aoMember2Dto3D(member, m3.data());
                m = m3.data();
            }
            // This point box is used as it stands: haveBox stays false, so it is neither placed
            // nor cut and adds no flags.
            b = {m[2], m[3], m[4], m[2], m[3], m[4]};
        }
        if (haveBox) {
            const std::array<double, 6> placed = placeBox(elem, count + 1, cut, b);
            if (aoGetDispBuildKind() == 2 && dim == 3) {
                double q[6];
                // The last part with a view box wins; earlier ones are not joined to it.
                if (kv::view::drawingHooks().partViewBox(r, q) == 0)
                    gGroupViewBox = placeBox(elem, count + 1, cut, {q[0], q[1], q[2], q[3], q[4], q[5]});
            }
            b = placed;
            *flags |= got;
        }
        float out[6];
        if (dim == 3) {
            for (size_t i = 0; i < 6; ++i) out[i] = float(b[i]);
        } else {
            out[0] = float(b[0]), out[1] = float(b[1]), out[2] = float(b[3]), out[3] = float(b[4]);
        }
        const int32_t half = boxWords / 2;
        for (int32_t i = 0; i < half; ++i) {
            // The first part replaces whatever box held on entry. In 2D, (0, 0, 2, 1) followed by
            // (1, -1, 3, 0) gives (0, -1, 3, 1).
            if (first || out[i] < box[i]) box[i] = out[i];
            if (first || out[i + half] > box[i + half]) box[i + half] = out[i + half];
        }
        first = false;
        p += count + 1;
    }
    // The loop is left by break rather than return so that this line is reached.
    std::memcpy(AgRunningBox, saved, sizeof saved);
}

KV_END_C
