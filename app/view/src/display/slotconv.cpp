// One element converted for the window of a display-target slot into
// display primitives, projected piece by piece when asked, and the box of a
// placed part or any other figure.
//
// Invariants
//  - The compose mode and the selected database are put back on every way
//    out of a conversion.
//  - A box starts empty (min above max) and only widens.
#include "parts/api.h"
#include "view/slotconv.h"

#include <algorithm>
#include <cfloat>
#include <cstring>
#include <new>
#include <vector>

#include "db/figureread.h"
#include "db/readsettings.h"
#include "db/stream.h"
#include "graphics/boxes.h"
#include "graphics/expand.h"
#include "hlwa4/record.h"
#include "hlwa4/recordlayer.h"
#include "hlwa6/transform.h"
#include "hlwad/worklevel.h"
#include "hlwaz/status.h"
#include "view/boxes.h"
#include "view/convert.h"
#include "view/geometry.h"
#include "view/services.h"
#include "view/table.h"
#include "view/targets.h"
#include "view/viewgeom.h"
#include "view/winhooks.h"

namespace {

// Turns one element into display primitives for a target slot's window, optionally projects them,
// and computes the box of a stored figure. aocdp2 gets the element's records, expands them with
// aogp2b and widens the caller's box; aocdp2Project repeats it until a pass gives output or
// nothing more is announced. gPlaced carries the placement flag of the latest aocdp2 call over to
// aocdp2Placed, so it must be read before the next conversion. abgbox and abgboxPart work on
// records instead of slots and share the reading helpers.
int32_t gPlaced = 0;

// The position of the first figure element behind the leading attribute
// records; -1 when there is none or a record runs past the stream.
int32_t firstFigureElement(const double* s, int32_t n)
{
    for (int32_t at = 0; at < n;) {
        const int32_t raw = kv::db::headerCode32(s + at), count = kv::db::headerCount(s + at);
        // Written as a subtraction so that a huge count cannot overflow the sum. With n = 10 and
        // at = 0, a count of 9 just fits and 10 gives -1.
        if (count < 0 || count > n - at - 1) return -1;
        // Codes come in two forms, plain and with 10000 added; both are reduced to the same
        // number, so 10070 is skipped just like 70.
        const int32_t code = raw >= 10000 ? raw - 10000 : raw;
        if (!((code >= 70 && code <= 99) || code == 137 || code == 138)) return at;
        at += count + 1;
    }
    return -1;
}

void widen(float* box, const double* s, int32_t n)
{
    if (n <= 0) return;
    double rec[8];
    // A failed or empty result leaves the box as it was. Minima sit in rec[1..3] and maxima in
    // rec[4..6].
    if (aggboxInit(s, n, rec) != 0 || rec[1] > rec[4]) return;
    for (int k = 0; k < 3; ++k) {
        // The lower bound is held at -FLT_MAX and the upper one at FLT_MAX, so that an extent open
        // in those directions stays finite as a float.
        box[k] = std::min(box[k], static_cast<float>(std::max(rec[1 + k], -double(FLT_MAX))));
        box[3 + k] = std::max(box[3 + k], static_cast<float>(std::min(rec[4 + k], double(FLT_MAX))));
    }
}

// Selects the temporary source database for a scope, when one is set.
class SourceDb {
public:
    SourceDb()
    {
        m_a4qvcb(&here_);
        if (aoGetTempSourceDb() != 0) m_a4svcb(aoGetTempSourceDb());
    }
    // Reselects the database found at construction, whether or not the constructor switched away
    // from it.
    ~SourceDb() { m_a4svcb(here_); }
    SourceDb(const SourceDb&) = delete;
    SourceDb& operator=(const SourceDb&) = delete;

private:
    int32_t here_ = 0;
};

void emptyBox(double* box)
{
    for (int k = 0; k < 3; ++k) box[k] = azdmax, box[3 + k] = azdmin;
}

// A figure read whole into buf (grown up to limit doubles while the reader
// reports it too small). 0, or the reader's status.
int32_t readWhole(int32_t rec, std::vector<double>& buf, int32_t* n, size_t limit)
{
    for (;;) {
        // Each try reads from the start again, as the buffer contents of a too-small read are not
        // kept. buf must not be empty, since doubling zero would never grow it.
        int32_t cursor = 0;
        *n = 0;
        const int32_t st = a7ReadFigure(rec, buf.data(), static_cast<int32_t>(buf.size()), n, &cursor);
        if (st == 1 && buf.size() < limit) {
            buf.resize(std::min(limit, buf.size() * 2));
            continue;
        }
        return st;
    }
}

// The part's stored box, made first when it has none. 0, 3 or 4.
int32_t partBox(int32_t part, double* box)
{
    // The stored box is asked for twice, with abgboxTwin in between to make it: 3 means making it
    // failed, 4 that it still could not be had afterwards.
    if (kv::view::drawingHooks().partViewBox(part, box) == 0) return 0;
    if (kv::parts::api().abgboxTwin(part) != 0) return 3;
    return kv::view::drawingHooks().partViewBox(part, box) == 0 ? 0 : 4;
}

// The box of the 8 corners of a part's box carried through a point
// member's placement. false when the placement is singular.
bool placedCorners(const double* m, const double* part, double* box)
{
    double place[12];
    if (aoMemberPlacement(m, place) != 0) return false;
    double corners[24];
    for (int c = 0; c < 8; ++c) {
        // Bits 0, 1 and 2 of c choose minimum or maximum for x, y and z: c = 5 takes part[3],
        // part[1], part[5]. All eight corners are needed because a rotation can make any of them
        // an extreme.
        corners[3 * c] = part[(c & 1) ? 3 : 0];
        corners[3 * c + 1] = part[(c & 2) ? 4 : 1];
        corners[3 * c + 2] = part[(c & 4) ? 5 : 2];
    }
    double moved[24];
    m_a6tr3n(place, corners, 8, moved);
    emptyBox(box);
    for (int c = 0; c < 8; ++c)
        for (int k = 0; k < 3; ++k) {
            box[k] = std::min(box[k], moved[3 * c + k]);
            box[3 + k] = std::max(box[3 + k], moved[3 * c + k]);
        }
    return true;
}

}  // namespace

extern "C" {

// A negative srcWords means src already holds the element in -srcWords words, which is converted
// through a work buffer; otherwise src is a buffer of srcWords that aogp1 fills. box may be null
// and is widened, not reset, so the caller must start it empty.
int32_t aocdp2(int32_t slot, int32_t owner, int32_t elem, double* src, int32_t srcWords, double* dst, int32_t dstCap,
               int32_t* dstWords, float* box, int32_t* more)
{
    kv::WorkLevel level("aocdp2");
    *dstWords = 0;
    gPlaced = 0;
    if (slot < 1 || slot > DispTargetList::kSlots) return kv::fail(16);
    const int32_t w = aoDispTargets()->t[slot].window;
    if (!kv::view::exists(w) || dstCap <= 0) return kv::fail(16);
    const int32_t view = 10000 + w;
    int32_t keyOut = 0, recOut = 0, viewFunc = 0, place = 0, n = 0;
    std::vector<double> work;
    const double* records = nullptr;
    if (srcWords < 0) {
        if (src == nullptr || firstFigureElement(src, -srcWords) < 0) return kv::fail(2);
        try {
            work.resize(static_cast<size_t>(dstCap));
        } catch (const std::bad_alloc&) {
            return kv::fail(3);
        }
        const int32_t st =
            aogppzz(elem, src, -srcWords, view, &place, &keyOut, &recOut, &viewFunc, work.data(), dstCap, &n, more);
        if (st != 0) return kv::fail(st);
        records = work.data();
    } else {
        if (src == nullptr) return kv::fail(3);
        const int32_t st = aogp1(owner, elem, view, &keyOut, &recOut, &viewFunc, &place, src, srcWords, &n, more);
        if (st != 0) return kv::fail(st);
        records = src;
    }
    // The length can come back negative; its size is what counts. Zero is a success with no
    // primitives, and gPlaced stays 0.
    if (n < 0) n = -n;
    if (n == 0) return 0;
    // Built after the records are fetched, so the temporary source database is selected for the
    // expansion and not for that fetch.
    SourceDb db;
    int32_t st = aogp2b(0, records, n, dst, dstCap, dstWords);
    int32_t compose = 0;
    a7GetComposeDirect(&compose);
    // Only status 1 under compose mode 1 gets a second try, which starts again at the head of dst.
    // The mode is restored before the status is looked at, so a failed retry cannot leave mode 3
    // behind.
    if (st == 1 && compose == 1) {
        // Composites opened part by part come in smaller pieces.
        a7SetComposeDirect(3);
        st = aogp2b(0, records, n, dst, dstCap, dstWords);
        a7SetComposeDirect(compose);
    }
    if (st != 0) {
        *dstWords = 0;
        return kv::fail(st);
    }
    gPlaced = place != 0 ? 1 : 0;
    if (box) widen(box, dst, *dstWords);
    return 0;
}

int32_t aocdp2Placed(void) { return gPlaced; }

int32_t aocdp2Project(int32_t slot, int32_t owner, int32_t elem, double* src, int32_t srcWords, double* dst,
                      int32_t dstCap, double* out, int32_t outMax, int32_t* outWords, int32_t* more, int32_t* again)
{
    *outWords = 0;
    if (again) *again = 0;
    // A bad slot gives window 0, which is never projected with: aocdp2 refuses the same slot on
    // the first pass.
    const int32_t w = slot >= 1 && slot <= DispTargetList::kSlots ? aoDispTargets()->t[slot].window : 0;
    // A delivery that never finishes is not followed for ever.
    for (int32_t pass = 0; pass < 1000000; ++pass) {
        int32_t n = 0;
        float box[6] = {FLT_MAX, FLT_MAX, FLT_MAX, -FLT_MAX, -FLT_MAX, -FLT_MAX};
        const int32_t st = aocdp2(slot, owner, elem, src, srcWords, dst, dstCap, &n, box, more);
        if (st != 0) return st;
        if (n > 0) {
            int32_t target = 0, attr = 0;
            // The frame and the placed flag both belong to the conversion just made, so they are
            // fetched before another pass replaces them.
            a7GetReadFrame(&target, &attr);
            int32_t got = 0;
            const int32_t p = aogp3(w, aocdp2Placed(), target, dst, n, out, outMax, &got);
            if (p != 0) {
                *outWords = 0;
                // Status 1 passes through unchanged; others are folded into one number, so 2
                // becomes 2014.
                return kv::fail(p == 1 ? 1 : p * 1000 + 14);
            }
            *outWords = got;
        }
        if (*outWords > 0 || *more == 0) break;
        // Tells the caller that the first pass gave no output though more was announced, so
        // whatever is returned comes from a later pass.
        if (again && pass == 0) *again = 1;
    }
    return 0;
}

// Returns the part number held in a figure of code 100 or 158, and 0 for other records as well as
// for failed reads, without setting a status of its own.
int32_t abgboxPart(int32_t rec)
{
    if (rec <= 0 || m_a4vc(rec) != 1) return 0;
    const int32_t raw = m_a4gci2(rec);
    const int32_t code = raw >= 10000 ? raw - 10000 : raw;
    if (code != 100 && code != 158) return 0;
    std::vector<double> buf;
    try {
        buf.resize(300000);
    } catch (const std::bad_alloc&) {
        return 0;
    }
    int32_t n = 0;
    // The limit equals the current size, so the buffer does not grow here and a figure that does
    // not fit yields 0.
    if (readWhole(rec, buf, &n, buf.size()) != 0 || n < 2) return 0;
    const int32_t at = firstFigureElement(buf.data(), n);
    if (at < 0) return 0;
    const double* m = buf.data() + at;
    const int32_t mraw = kv::db::headerCode32(m);
    if ((mraw >= 10000 ? mraw - 10000 : mraw) != code) return 0;
    const int32_t count = kv::db::headerCount(m);
    // The part number sits in word 1 for code 100 and in word 2 for code 158. The count is checked
    // first so that the word surely belongs to the element.
    if (code == 100) return count >= (mraw >= 10000 ? 9 : 16) ? kv::db::lowInt(m + 1) : 0;
    return count >= 2 ? kv::db::lowInt(m + 2) : 0;
}

// Codes 100 and 158 derive their box from the part they refer to; other figures are measured piece
// by piece. Status 5 means there is no extent to give. A read failing midway returns 2 and can
// leave box covering just the earlier pieces.
int32_t abgbox(int32_t rec, double* box)
{
    kv::WorkLevel level("abgbox");
    emptyBox(box);
    if (rec <= 0 || m_a4vc(rec) != 1) return kv::fail(2);
    const int32_t raw = m_a4gci2(rec);
    const int32_t code = raw >= 10000 ? raw - 10000 : raw;
    if (code == 159 || code == 132 || code == 133) return kv::fail(5);
    std::vector<double> buf;
    try {
        buf.resize(code == 100 || code == 158 ? 300000 : 20000);
    } catch (const std::bad_alloc&) {
        return kv::fail(10);
    }
    if (code == 100 || code == 158) {
        int32_t n = 0;
        if (readWhole(rec, buf, &n, buf.size()) != 0 || n < 2) return kv::fail(2);
        const int32_t at = firstFigureElement(buf.data(), n);
        if (at < 0) return kv::fail(2);
        const double* m = buf.data() + at;
        const int32_t count = kv::db::headerCount(m);
        const int32_t raw = kv::db::headerCode32(m);
        const bool twoD = raw >= 10000;
        const int32_t mcode = twoD ? raw - 10000 : raw;
        if (mcode != code) return kv::fail(2);
        double part[6];
        if (code == 100) {
            if (count < (twoD ? 9 : 16)) return kv::fail(2);
            if (const int32_t st = partBox(kv::db::lowInt(m + 1), part); st != 0) return kv::fail(st);
            // An empty part box must stop here: carrying its swapped limits through the placement
            // would produce a huge box that looks valid.
            if (part[0] > part[3]) return kv::fail(5);
            if (!placedCorners(m, part, box)) return kv::fail(2);
        } else {
            if (count < 2) return kv::fail(2);
            if (const int32_t st = partBox(kv::db::lowInt(m + 2), part); st != 0) return kv::fail(st);
            if (part[0] > part[3]) return kv::fail(5);
            std::copy(part, part + 6, box);
            // The cut works on the copy in box and may leave nothing, which the final check turns
            // into status 5.
            agCutBox(m, box, twoD ? 2 : 3);
        }
    } else {
        // Read in pieces; a piece that does not fit grows the buffer.
        int32_t cursor = 0;
        for (int32_t pieces = 0; pieces < 1000000; ++pieces) {
            // The reader moves a copy of the cursor. When a piece does not fit, cursor still
            // points at it, so the larger buffer, 40000 after 20000, reads the same piece again.
            int32_t n = 0, c = cursor;
            const int32_t st = a7ReadFigure(rec, buf.data(), static_cast<int32_t>(buf.size()), &n, &c);
            if (st == 1 && buf.size() < (size_t(1) << 26)) {
                try {
                    buf.resize(buf.size() + 20000);
                } catch (const std::bad_alloc&) {
                    return kv::fail(10);
                }
                continue;
            }
            if (st != 0) return kv::fail(2);
            double r[8];
            if (n > 0 && aggboxInit(buf.data(), n, r) == 0 && r[1] <= r[4])
                for (int k = 0; k < 3; ++k) {
                    box[k] = std::min(box[k], r[1 + k]);
                    box[3 + k] = std::max(box[3 + k], r[4 + k]);
                }
            // Zero marks the end; an unchanged cursor means no progress and would otherwise read
            // the same piece over and over.
            if (c == 0 || c == cursor) break;
            cursor = c;
        }
    }
    // If no piece had an extent, box still has its starting minimum above its maximum.
    if (box[0] > box[3]) return kv::fail(5);
    return 0;
}

}  // extern "C"
