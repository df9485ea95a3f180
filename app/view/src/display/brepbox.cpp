// Part representation boxes.
//
// Invariants
//  - The attribute mode and the read frame are as found on every way out.
//  - Records rewritten in earlier windows stay rewritten when a later
//    window fails.
#include "view/brepbox.h"

#include <algorithm>
#include <cfloat>
#include <cstring>
#include <new>
#include <vector>

#include "db/altsets.h"
#include "db/coordsys.h"
#include "db/fields.h"
#include "db/figureread.h"
#include "db/readsettings.h"
#include "db/stream.h"
#include "graphics/repeat.h"
#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "hlwa6/matrix.h"
#include "hlwad/worklevel.h"
#include "hlwaz/status.h"
#include "view/boxes.h"
#include "view/keyset.h"
#include "view/table.h"

namespace {

// Recomputes the bounding box and hidden bit of a display record, window by window, and puts the
// record back into its key set. aoBrepx drives this: it picks the keys, reads the figure once,
// then unites either the boxes of an element's members or those of a part placed by the figure.
// One placement goes through aoMemberPlacedBox; a pitch figure goes through aoBRepSubptz, which
// expands it into such placements first. A box is three minima then three maxima, kept as floats
// in words 1 to 6 of an 11-word record whose word 7 holds flags.
constexpr int32_t kRec = 11;

// Starts a box inverted, so that the first widen replaces every bound; a box that is never widened
// keeps its minima above its maxima.
void emptyBox(float* b)
{
    for (int k = 0; k < 3; ++k) {
        b[k] = FLT_MAX;
        b[3 + k] = -FLT_MAX;
    }
}
void widen(float* into, const float* b)
{
    for (int k = 0; k < 3; ++k) {
        into[k] = std::min(into[k], b[k]);
        into[3 + k] = std::max(into[3 + k], b[3 + k]);
    }
}

bool lookup(int32_t w, int32_t key, int32_t* e)
{
    int32_t found = 0;
    aoIdxLookup(w, key, e, &found);
    return found == 1 && e[4] != 0;
}

bool record(KeySetNo set, int32_t key, int32_t* rec)
{
    // A missing record is an ordinary answer, so the earlier status is put back and the caller
    // decides whether it is an error.
    const int32_t saved = azerr;
    const bool got = aoIdxGet(set, key, rec) == 0;
    azerr = saved;
    return got;
}

// Attribute mode 1 and the read frame, put back on every way out.
class ReadState {
public:
    ReadState()
    {
        // Both settings are read before mode 1 is set; otherwise the destructor would put back
        // mode 1 instead of the caller's mode.
        a7GetAttrMode(&mode_);
        a7GetReadFrame(&target_, &attr_);
        a7SetAttrMode(1);
    }
    ~ReadState()
    {
        a7SetAttrMode(mode_);
        a7SetReadFrame(target_, attr_);
    }
    ReadState(const ReadState&) = delete;
    ReadState& operator=(const ReadState&) = delete;

private:
    int32_t mode_ = 0, target_ = 0, attr_ = 0;
};

// The one part figure f refers to, 0 when it refers to none or several.
int32_t referredPart(int32_t f)
{
    // Room for two keys although one is wanted: a second reference shows as count 2, a non-zero
    // cursor means still more, and both give 0.
    int32_t keys[2] = {}, count = 0, cursor = 0;
    a7MemberRefs(f, keys, 2, &count, &cursor);
    return count == 1 && cursor == 0 ? keys[0] : 0;
}

}  // namespace

extern "C" {

int32_t aoMemberPlacedBox(int32_t w, const double* m, float* box)
{
    const int32_t code = kv::db::headerCode32(m);
    if (code != 100 && code != 10100) return kv::fail(2);
    const bool flat = code == 10100;
    if (kv::db::headerCount(m) < (flat ? 9 : 16)) return kv::fail(2);
    int32_t e[5];
    if (!lookup(w, -2, e)) return kv::fail(2);
    int32_t rec[kRec];
    // Result 4 stands for a part with no visible record in this window, and below for a frame that
    // cannot be inverted; malformed members give 2. aoBrepx hides the element on 4 from a pitch
    // figure but stops on other failures.
    if (!record(e[4], kv::db::lowInt(m + 1), rec) || (rec[7] & 0x2000) != 0) return kv::fail(4);
    double frame[12];
    if (flat) {
        const double sx = m[8] != 0 ? m[8] : 1, sy = m[9] != 0 ? m[9] : 1;
        // Lifts the plane frame to three dimensions with z axis (0, 0, 1). Each axis is divided by
        // its scale, 0 counting as 1: axis (2, 0) with scale 2 becomes (1, 0).
        const double f[12] = {m[2], m[3], 0, m[4] / sx, m[5] / sx, 0, m[6] / sy, m[7] / sy, 0, 0, 0, 1};
        std::copy(f, f + 12, frame);
    } else {
        std::copy(m + 2, m + 5, frame);
        for (int a = 0; a < 3; ++a) {
            const double s = m[14 + a] != 0 ? m[14 + a] : 1;
            // For a = 1 this divides words 8 to 10 by word 15 and stores them in frame[6] to
            // frame[8], behind the origin and the first axis.
            for (int k = 0; k < 3; ++k) frame[3 + 3 * a + k] = m[5 + 3 * a + k] / s;
        }
    }
    double inverse[12];
    if (m_a6tim3(frame, inverse) != 0) return kv::fail(4);
    float part[6];
    std::memcpy(part, &rec[1], sizeof part);
    aoBoxToWorld(3, inverse, part, box);
    return 0;
}

// Expands figure f into placed members and unites their boxes. The first member that fails ends
// the call, so box may hold a partial union and is meaningful only after 0.
int32_t aoBRepSubptz(int32_t w, int32_t f, float* box)
{
    kv::WorkLevel level("aoBRepSu");
    std::vector<double> figure, copies;
    try {
        figure.resize(300000);
        copies.resize(300000);
    } catch (const std::bad_alloc&) {
        return kv::fail(10);
    }
    int32_t n = 0, cursor = 0;
    if (a7ReadFigure(f, figure.data(), 300000, &n, &cursor) != 0 || n <= 0) return kv::fail(2);
    int32_t m = 0;
    if (agpmvj(0, figure.data(), copies.data(), 300000, &m) != 0 || m <= 0) return kv::fail(3);
    emptyBox(box);
    for (int32_t at = 0; at < m;) {
        const int32_t words = kv::db::headerCount(&copies[size_t(at)]);
        if (words < 0 || at + 1 + words > m) break;
        float b[6];
        const int32_t st = aoMemberPlacedBox(w, &copies[size_t(at)], b);
        if (st == 4) return kv::fail(4);
        if (st != 0) return kv::fail(2);
        widen(box, b);
        at += 1 + words;
    }
    return 0;
}

// Window 0 stands for all enumerated windows. Kinds 1 and 2 take the box from the figure related
// to e, and kind 2 also swaps both keys for the pair found from e; otherwise the members of e are
// united.
int32_t aoBrepx(int32_t a, int32_t e, int32_t kind)
{
    ReadState state;
    int32_t entryKey = -2, displayKey = e, f = 0;
    if (kind == 1 || kind == 2) {
        const int32_t saved = azerr;
        b4FirstRelated(e, 5, &f);
        azerr = saved;
    }
    if (kind == 2) {
        int32_t pair[2] = {}, n = 0, cursor = 0;
        m_a4sfp(e, 1, pair, 1, &n, &cursor);
        if (n <= 0) return kv::fail(2);
        entryKey = pair[0];
        displayKey = pair[1];
    }
    std::vector<int32_t> windows;
    if (a != 0) {
        windows.push_back(a);
    } else {
        std::vector<int32_t> list(100);
        int32_t count = 0, cursor = 0;
        do {
            awEnumWins10(list.data(), 100, &count, &cursor);
            windows.insert(windows.end(), list.begin(), list.begin() + std::max(count, 0));
        } while (cursor != 0 && count > 0);
    }
    // The figure, read once in the frame its kind asks for.
    std::vector<double> fig;
    int32_t fc = 0;
    if (kind == 1 || kind == 2) {
        int32_t frame = 0;
        if (kind == 2) a7GetWorkFrame(&frame);
        a7SetReadFrame(frame, 0);
        try {
            fig.resize(300000);
        } catch (const std::bad_alloc&) {
            return kv::fail(3);
        }
        int32_t got = 0, cursor = 0;
        // Only status 1 is an error. With no figure, or any other non-zero status, fig ends up
        // empty and fc is 0, so the loop below leaves the records unchanged.
        const int32_t st = f != 0 ? a7ReadFigure(f, fig.data(), int32_t(fig.size()), &got, &cursor) : 2;
        if (st == 1) return kv::fail(3);
        fig.resize(size_t(st == 0 ? std::max(got, 0) : 0));
        fc = fig.empty() ? 0 : kv::db::headerCode32(fig.data());
    }
    bool held = false;
    for (const int32_t w : windows) {
        const int s = kv::view::slotOf(w);
        if (s < 0) continue;
        const auto& t = kv::view::table();
        const bool flat = t.viewOptions[size_t(s)][kv::view::kOptDisplay] == 2;
        int32_t entry[5];
        if (!lookup(w, entryKey, entry)) continue;
        int32_t rec[kRec];
        if (!record(entry[4], displayKey, rec)) continue;
        const int32_t depth = rec[6];
        // Set before the figure's code is tested, so a window skipped for its figure still counts
        // as holding the record and the call does not end in 1.
        held = true;
        float box[6];
        emptyBox(box);
        int32_t count = 0;
        if (kind == 1 || kind == 2) {
            const bool point = fc == 100 || fc == 10100, pitch = fc == 132 || fc == 10132;
            if (!point && !pitch) continue;  // any other figure leaves the window as it is
            const int32_t part = referredPart(f);
            int32_t base[5], partRec[kRec];
            if (part == 0 || !lookup(w, -2, base) || !record(base[4], part, partRec)) return kv::fail(4);
            float pbox[6];
            std::memcpy(pbox, &partRec[1], sizeof pbox);
            // A hidden part, or one whose box is still inverted, adds nothing; count stays 0 and
            // the element's record gets hidden.
            if (point && (partRec[7] & 0x2000) == 0 && pbox[0] <= pbox[3]) {
                if (fig.empty()) return kv::fail(4);
                for (size_t at = 0; at < fig.size();) {
                    const int32_t words = kv::db::headerCount(&fig[at]);
                    if (words < 0 || at + 1 + size_t(words) > fig.size()) break;
                    const int32_t c = kv::db::headerCode32(&fig[at]);
                    if (c == 100 || c == 10100) {
                        float b[6];
                        if (aoMemberPlacedBox(w, &fig[at], b) != 0) return kv::fail(4);
                        widen(box, b);
                        ++count;
                    }
                    at += 1 + size_t(words);
                }
            } else if (pitch && (partRec[7] & 0x2000) == 0) {
                float b[6];
                const int32_t st = aoBRepSubptz(w, f, b);
                if (st == 0) {
                    widen(box, b);
                    ++count;
                } else if (st != 4) {
                    return kv::fail(4);
                }
            }
            if (kind == 2 && flat && count > 0) {
                // Flat records pack x and y only: {1, 2, 0, 5, 6, 0} becomes {1, 2, 5, 6, 0, 0}.
                const float b2[6] = {box[0], box[1], box[3], box[4], 0, 0};
                std::copy(b2, b2 + 6, box);
            }
        } else {
            int32_t member = 0, n = 0, cursor = 0;
            do {
                m_a4sf(e, 8, &member, 1, &n, &cursor);
                if (n <= 0) break;
                int32_t mrec[kRec];
                if (record(entry[4], member, mrec) && (mrec[7] & 0x2000) == 0) {
                    float b[6];
                    std::memcpy(b, &mrec[1], sizeof b);
                    widen(box, b);
                    ++count;
                }
            } while (cursor != 0);
        }
        // The hidden bit.
        if (count == 0) {
            rec[7] |= 0x2000;
        } else if (kind == 0) {
            rec[7] &= ~0x2000;
        } else if (kind == 1) {
            const int32_t set = m_a4gsop(e);
            const int32_t group = set != 0 ? m_a4sf1(set, 8) : 0;
            int32_t ge[5];
            if (set == 0 || group == 0 || !lookup(w, group, ge)) return kv::fail(4);
            // With the group's 0x2 flag off the bit is not touched, so the record keeps whichever
            // hidden state it had.
            if ((ge[2] & 0x2) != 0) rec[7] &= ~0x2000;
        } else {
            int32_t pe[5] = {}, found = 0;
            aoIdxLookup(w, entryKey, pe, &found);
            if (found == 1 && (pe[2] & 0x2) != 0) rec[7] &= ~0x2000;
        }
        std::memcpy(&rec[1], box, sizeof box);
        // The box copy has just overwritten word 6, which lies beyond the four bounds of a flat
        // record; for table kind 1 the value read earlier goes back there.
        if (kind == 2 && flat && t.kind[size_t(s)] == 1) rec[6] = depth;
        if (aoIdxPutOver(entry[4], rec, 1) != 0) return kv::fail(5);
    }
    if (!held) return kv::fail(1);
    return 0;
}

}  // extern "C"
