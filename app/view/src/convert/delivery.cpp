// Member-by-member delivery: an element's display records in pieces no
// larger than the caller's buffer, members through the part-group walk.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "convert_internal.h"
#include "db/attrstack.h"
#include "db/readsettings.h"
#include "hlwaz/status.h"
#include "kvsys/debugout.h"
#include "view/convert.h"
#include "view/dispswitch.h"
#include "view/geometry.h"
#include "view/members.h"
#include "view/scope.h"

namespace {

using kvview::code32;
using kvview::count32;
using kvview::fold;

// One element at a time: where the delivery stands in its source.
struct Delivery {
    // Word offset into the converted source at which the next call resumes. A pointer would not
    // survive, since the conversion is run again in each call and its buffer goes back to the
    // pool.
    int32_t position = 0;
    // Where the conversion itself left off. Nonzero at the end of a source, it makes the call
    // return state 3, and only a call in state 3 hands it back to the conversion.
    int32_t hatchResume = 0;
    // Levels put on the attribute stack here and not yet popped. It has to move in step with
    // a7AttrPush and a7AttrPop, as aoAttrPopAll relies on it to unwind.
    int32_t pushed = 0;
    // Progress of aobgp within the current member. Nonzero means more figures follow, and the next
    // call must return to the same member.
    int32_t memberCursor = 0;
    bool memberSeenMark = false;
    int32_t memberSeen = 0;
    int32_t explicitAttr = 0, attrMode1 = 0;
    int32_t buildKind = 0;
};
// Shared by all calls, so two elements cannot be delivered alternately: a call with state 0 resets
// the position and drops the levels of the one before.
Delivery gD;

// Tested after an attempt, so one size above the limit is still tried before the full status is
// handed back.
constexpr int32_t kConvertLimit = 1 << 24;

// Expects a folded code; a raw 2D code of 10000 or more would not match.
bool isAttr(int32_t code) { return code == 137 || code == 138 || (code >= 70 && code <= 99); }

// Tells from the sign of the determinant whether a placement reverses handedness. m points at the
// record's header, so index k needs a count of at least k; a shorter record counts as not
// mirrored.
bool mirrored(const double* m, int32_t count, bool twoD)
{
    if (twoD) {
        if (count < 7) return false;
        return m[4] * m[7] - m[5] * m[6] < 0;
    }
    if (count < 13) return false;
    const double* x = m + 5;
    const double* y = m + 8;
    const double* z = m + 11;
    const double c[3] = {x[1] * y[2] - x[2] * y[1], x[2] * y[0] - x[0] * y[2], x[0] * y[1] - x[1] * y[0]};
    // Triple product of the three axes. With x = (1,0,0), y = (0,1,0) and z = (0,0,-1) the cross
    // product is (0,0,1) and the result -1, hence mirrored.
    return c[0] * z[0] + c[1] * z[1] + c[2] * z[2] < 0;
}

// Whether the element at e is delivered as a member under the mode word.
bool isMember(const double* e, int32_t& convMode, int32_t storedForm)
{
    // The raw code is kept beside the folded one because 10000 and above marks the 2D form, which
    // mirrored reads at other indices.
    const int32_t raw = code32(e), code = fold(raw), count = count32(e);
    switch (code) {
    case 100: {
        if (convMode <= 0) return true;
        if (convMode == 1) return false;
        const int32_t flag = count >= 1 ? kvview::ints(e + 1)[1] : 0;
        const int32_t b0 = flag & 0xff, b1 = (flag >> 8) & 0xff, b2 = (flag >> 16) & 0xff;
        // The low three bytes of the flag are judged apart. A flag of 0x100 gives b1 = 1 and makes
        // a member in modes 2 and up; a flag of 1 gives only b0 and depends on the stored form
        // below.
        if (b1 != 0 || count > 16 || b2 != 0) return true;
        if (convMode == 3 && mirrored(e, count, raw >= 10000)) return true;
        if (b0 == 1 && storedForm == 0) {
            // The mark outlives the call while memberSeen does not: aogppzz restores memberSeen on
            // return, and deliver sets it again from the mark when it resumes this member.
            if (gD.buildKind != 0) gD.memberSeenMark = true, gD.memberSeen = 1;
            return true;
        }
        return false;
    }
    case 158: return convMode <= 0;
    case 115:
        if (convMode != 0 && convMode < 2) {
            if (storedForm != 0) return false;
            // Changes the caller's copy as well as the global mode, so point records later in the
            // same scan are judged under mode 0 and become members. aogppzz puts the global mode
            // back at the end.
            convMode = 0;
            aoSetConvMode(0);
        }
        return true;
    case 159:
    case 132: return storedForm == 0;
    default: return false;
    }
}

// A pull record (138, count 1, restoring words) with its restoring records.
int32_t writePull(const int32_t* restore, int32_t ints, double* out, int32_t room, int32_t* n)
{
    // Two ints fit in one word, rounded up: 5 ints take 3 words, and the record with its header
    // and length word takes 5.
    const int32_t words = (ints + 1) / 2;
    if (2 + words > room) return kv::fail(1);
    kvview::setHeader(out, 138, 1);
    kvview::setInts(out + 1, words, 0);
    // With an odd number of ints half of the last word is not covered by the copy, so it is
    // cleared first.
    std::memset(out + 2, 0, size_t(words) * 8);
    std::memcpy(out + 2, restore, size_t(ints) * 4);
    *n = 2 + words;
    return 0;
}

// Takes one level off the stack and, if write is set, emits the pull that restores the outer
// attributes. The level is gone even if the pull then finds no room; the failure makes aogppzz
// unwind the rest.
int32_t popOne(double* out, int32_t room, int32_t* n, bool write)
{
    *n = 0;
    std::vector<int32_t> restore(kA7AttrStoreWords);
    int32_t got = 0;
    if (a7AttrPop(restore.data(), int32_t(restore.size()), &got) != 0) return kv::fail(2);
    --gD.pushed;
    if (!write) return 0;
    return writePull(restore.data(), std::clamp(got, 0, int32_t(restore.size())), out, room, n);
}

// Whether out[0, n) holds a push and a pull, a non-attribute or a 2D record.
bool worthKeeping(const double* out, int32_t n)
{
    bool push = false, pull = false;
    for (int32_t p = 0; p < n;) {
        const int32_t raw = code32(out + p), code = fold(raw), count = count32(out + p);
        // The first record that is 2D or no attribute settles the answer. A run with a 137 alone
        // yields false, as does an empty one, and deliver then discards it.
        if (raw >= 10000 || !isAttr(code)) return true;
        push |= code == 137;
        pull |= code == 138;
        if (count < 0 || count > n - p - 1) break;
        p += count + 1;
    }
    return push && pull;
}

// Conversion buffers kept between elements (one per level of nesting): a
// fresh large block for every element displayed made the heap sort its
// freed small blocks each time. A very large one is let go.
class PooledBuffer {
public:
    PooledBuffer()
    {
        auto& p = pool();
        if (!p.empty()) {
            // The buffer still holds the words of its last use, so only the length reported by the
            // conversion says what is valid.
            v = std::move(p.back());
            p.pop_back();
        }
    }
    ~PooledBuffer()
    {
        // Returned on every exit from deliver, early failures included. The limit is 1048576
        // words, or 8 MB; a larger buffer is freed with the object.
        if (v.capacity() <= kKeep) pool().push_back(std::move(v));
    }
    PooledBuffer(const PooledBuffer&) = delete;
    PooledBuffer& operator=(const PooledBuffer&) = delete;
    std::vector<double> v;

private:
    static constexpr size_t kKeep = size_t(1) << 20;
    static std::vector<std::vector<double>>& pool()
    {
        // One pool per thread, so taking and returning buffers needs no lock.
        static thread_local std::vector<std::vector<double>> p;
        return p;
    }
};

// The conversion of the source, in a buffer grown while it reports full.
// Most sources need none: the buffer is then neither cleared nor read.
int32_t convertSource(int32_t window, int32_t record, const double* source, int32_t n, std::vector<double>& work,
                      int32_t& words, int32_t& resume)
{
    // For 1000 words the sizes tried are 3024, 6048, 12096 and so on.
    for (size_t size = size_t(n) * 2 + 1024;; size *= 2) {
        // Each attempt works on a copy of the resume point, so a retry after a full buffer starts
        // at the same place. The copy is kept only on success.
        int32_t r = resume;
        words = 0;
        const int32_t st = kvview::convertInto(window, 0, record, source, n, work, size, &words, &r);
        if (st != 1 || size > size_t(kConvertLimit)) {
            if (st == 0) resume = r;
            return st;
        }
    }
}

// Produces one piece per call. State on return: 0 finished, 1 the same member has more figures, 2
// go on at gD.position, 3 the conversion has more. The source must be the same in all calls for
// one element, as positions refer to its converted words.
int32_t deliver(int32_t record, const double* src0, int32_t n0, int32_t view, int32_t* place, int32_t* keyOut,
                int32_t* recOut, int32_t* vfOut, double* out, int32_t capacity, int32_t* written, int32_t* state)
{
    int32_t window = 0;
    if (view > 10000) window = view - 10000;
    if (aoGetProjectedFlag() != 2) aoSetProjectedFlag(0);
    int32_t attrMode = 0, convMode = 0, storedForm = 0;
    a7GetAttrMode(&attrMode);
    aoGetConvMode(&convMode);
    aoGetStoredForm(&storedForm);

    PooledBuffer pooled;
    std::vector<double>& work = pooled.v;
    int32_t words = 0;
    int32_t resume = *state == 3 ? gD.hatchResume : 0;
    const int32_t conv = convertSource(window, record, src0, n0, work, words, resume);
    // Above 0 is a failure, 0 means the words are in work, and below 0 means the source is used as
    // it stands.
    if (conv > 0) return conv;
    const double* src = src0;
    int32_t n = n0;
    if (conv == 0) {
        src = work.data();
        n = std::clamp(words, 0, int32_t(work.size()));
        gD.hatchResume = resume;
    } else {
        gD.hatchResume = 0;
    }

    int32_t w = 0;
    int32_t pos = *state == 0 ? 0 : gD.position;
    if (*state != 1) gD.memberSeenMark = false;
    if (pos < 0 || pos > n) return kv::fail(8);
    // State 1 skips the search: the position is that of the member itself, and its leading
    // attributes were already pushed and copied.
    bool atMember = *state == 1;
    if (atMember && gD.memberSeenMark) gD.memberSeen = 1;
    for (;;) {
        int32_t m = pos;
        if (!atMember) {
            bool geometry = false, found = false;
            for (int32_t p = pos; p < n;) {
                const int32_t code = fold(code32(src + p)), count = count32(src + p);
                // A record must end within the source. The later walks over the same range step by
                // count without this test and depend on it.
                if (count < 0 || count > n - p - 1) return kv::fail(8);
                if (isMember(src + p, convMode, storedForm)) {
                    m = p;
                    found = true;
                    break;
                }
                if ((code == 111 || code == 112) && record != 0) {
                    // Lights move in place: never in the caller's source.
                    if (src != work.data()) {
                        // After the copy src points into work, so a second light in the same scan
                        // finds the test false and the first one's new place is kept.
                        work.assign(src, src + n);
                        src = work.data();
                    }
                    int32_t dummy = 0;
                    aoPlaceByScope(std::abs(record), work.data() + p, nullptr, 0, &dummy);
                }
                // Lights count as geometry too, so they go out before the member and are not
                // scanned again.
                if (!isAttr(code)) geometry = true;
                p += count + 1;
            }
            if (!found) {
                // The rest is plain: copied, with pulls matched to earlier pushes.
                if (n - pos > capacity - w) return kv::fail(1);
                std::memcpy(out + w, src + pos, size_t(n - pos) * 8);
                // Only levels pushed in an earlier call or for an earlier member matter here. In a
                // run 138, 137, 138 with one level held, the first 138 pops it, while the second
                // only closes the 137 beside it.
                if (*state != 0 && attrMode != 1 && gD.pushed > 0) {
                    int32_t local = 0;
                    for (int32_t p = pos; p < n; p += count32(src + p) + 1) {
                        const int32_t code = fold(code32(src + p));
                        if (code == 137) ++local;
                        if (code == 138) {
                            if (local > 0) {
                                --local;
                            } else if (gD.pushed > 0) {
                                int32_t k = 0;
                                // Nothing is written, because the pull record itself was copied
                                // with the run.
                                if (popOne(nullptr, 0, &k, false) != 0) return azerr;
                            }
                        }
                    }
                }
                *written = w + n - pos;
                *state = gD.hatchResume != 0 ? 3 : 0;
                return 0;
            }
            // Plain geometry ends the call ahead of the member. The caller applies place to the
            // whole piece, so unplaced words must not share one with a placed figure.
            if (geometry) {
                if (m - pos > capacity - w) return kv::fail(1);
                std::memcpy(out + w, src + pos, size_t(m - pos) * 8);
                *written = w + m - pos;
                gD.position = m;
                *state = 2;
                return 0;
            }
            // Only attributes before the member: their pushes stay for it.
            for (int32_t p = pos; p < m;) {
                const int32_t code = fold(code32(src + p)), count = count32(src + p);
                if (code == 137 && count == 1 && attrMode != 1) {
                    const int32_t enclosed = kvview::ints(src + p + 1)[0];
                    // The enclosed length comes from the data, so it is held to the words before
                    // the member. A length of 3 gives a list of 5 words, or 10 ints.
                    const int32_t span = std::clamp(enclosed, 0, m - p - 2);
                    std::vector<int32_t> list(size_t(2 + span) * 2);
                    std::memcpy(list.data(), src + p, list.size() * 4);
                    if (a7AttrPush(list.data(), int32_t(list.size())) != 0) return kv::fail(2);
                    ++gD.pushed;
                }
                // Steps over the push header only; the enclosed records are then walked one by
                // one.
                p += count + 1;
            }
            // With explicit attributes the leading records are left out, as the current attribute
            // state is written around each figure instead.
            if (gD.explicitAttr == 0) {
                if (m - pos > capacity - w) return kv::fail(1);
                std::memcpy(out + w, src + pos, size_t(m - pos) * 8);
                w += m - pos;
            }
            gD.memberCursor = 0;
        }
        // The member: one placed figure of it per call.
        const int32_t mWords = count32(src + m) + 1;
        int32_t figure = 0, repr = 0, reprView = 0, placement = 0, mw = 0;
        const int32_t keepMode = attrMode;
        // Attribute mode 1 applies to the member walk alone. It is put back before the status is
        // looked at, so a failure restores it as well.
        if (gD.attrMode1 != 0) a7SetAttrMode(1);
        if (record != 0) aoSetDispFigure(record);
        std::vector<double> aside;
        double* target = out + w;
        int32_t room = capacity - w;
        if (gD.explicitAttr != 0) {
            // The figure goes to a side buffer because the push in front of it has a length known
            // only after the walk. At least one word is allocated, even with no room left.
            aside.assign(size_t(std::max(room, 1)), 0.0);
            target = aside.data();
        }
        const int32_t st =
            aobgp(src + m, mWords, view, &figure, &repr, &reprView, &placement, target, room, &mw, &gD.memberCursor);
        a7SetAttrMode(keepMode);
        if (st != 0) return st;
        mw = std::clamp(mw, 0, room);
        *keyOut = figure, *recOut = repr, *vfOut = reprView;
        // Only ever set here; aogppzz clears it at the start of each call.
        if (placement == 1) *place = 1;
        if (gD.explicitAttr != 0 && mw > 0) {
            std::vector<int32_t> cur(kA7AttrStoreWords);
            int32_t got = 0;
            if (a7AttrCurrent(cur.data(), int32_t(cur.size()), &got) != 0) got = 0;
            const int32_t stateWords = (std::clamp(got, 0, int32_t(cur.size())) + 1) / 2;
            // Push header and length word, the state, a closing pull of 2 words, and the figure. A
            // state of 5 ints and a figure of 10 words need 2 + 3 + 2 + 10 = 17. An empty state
            // writes no bracket.
            const int32_t need = (stateWords > 0 ? 2 + stateWords + 2 : 0) + mw;
            if (need > room) return kv::fail(1);
            double* o = out + w;
            if (stateWords > 0) {
                kvview::setHeader(o, 137, 1);
                kvview::setInts(o + 1, stateWords, 0);
                std::memset(o + 2, 0, size_t(stateWords) * 8);
                std::memcpy(o + 2, cur.data(), size_t(got) * 4);
                o += 2 + stateWords;
            }
            std::memcpy(o, aside.data(), size_t(mw) * 8);
            o += mw;
            if (stateWords > 0) {
                kvview::setHeader(o, 138, 1);
                kvview::setInts(o + 1, 0, 0);
            }
            mw = need;
        }
        w += mw;
        // The position stays on the member, and the pulls behind it wait until its last figure is
        // out, so its attributes hold for all of them.
        if (gD.memberCursor != 0) {
            gD.position = m;
            *written = w;
            *state = 1;
            return 0;
        }
        // The member is done: the pulls behind it give back its pushes.
        gD.memberSeenMark = false;
        pos = m + mWords;
        while (pos < n && fold(code32(src + pos)) == 138) {
            const int32_t count = count32(src + pos);
            if (count < 0 || count > n - pos - 1) return kv::fail(8);
            if (attrMode != 1 && gD.pushed > 0) {
                int32_t k = 0;
                // The source's own pull is not copied: the one written here carries the restoring
                // records from the stack. With explicit attributes the level is popped silently,
                // as each figure closed its own bracket.
                if (popOne(out + w, capacity - w, &k, gD.explicitAttr == 0) != 0) return azerr;
                w += k;
            }
            pos += count + 1;
        }
        // A member that gave nothing may leave only unpaired attributes, which are dropped so that
        // the caller gets no piece without content.
        if (mw == 0 && !worthKeeping(out, w)) w = 0;
        if (pos >= n) {
            *written = w;
            *state = gD.hatchResume != 0 ? 3 : 0;
            return 0;
        }
        if (w > 0) {
            gD.position = pos;
            *written = w;
            *state = 2;
            return 0;
        }
        // Nothing came of the member: go on with the rest in this call.
        atMember = false;
    }
}

}  // namespace

KV_BEGIN_C

int32_t aoGetDispBuildKind(void) { return gD.buildKind; }
void aoSetDispBuildKind(int32_t kind) { gD.buildKind = kind; }
void aoSetExplicitAttr(int32_t on) { gD.explicitAttr = on; }
void aoSetAttrMode1(int32_t on) { gD.attrMode1 = on; }
int32_t aoAttrPushedLevels(void) { return gD.pushed; }

void aoAttrPopAll(void)
{
    // Called for every element displayed, mostly with nothing pushed.
    if (gD.pushed <= 0) {
        // Returns before the scratch vector is allocated.
        gD.pushed = 0;
        return;
    }
    std::vector<int32_t> scratch(kA7AttrStoreWords);
    for (; gD.pushed > 0; --gD.pushed) {
        int32_t got = 0;
        // A status of 1 ends the unwinding early; the count is zeroed below in either case.
        if (a7AttrPop(scratch.data(), int32_t(scratch.size()), &got) == 1) break;
    }
    gD.pushed = 0;
}

int32_t aogppzz(int32_t record, const double* source, int32_t nWords, int32_t view, int32_t* place, int32_t* keyOut,
                int32_t* recOut, int32_t* viewFuncOut, double* out, int32_t capacity, int32_t* written, int32_t* state)
{
    *written = 0;
    *place = 0;
    *keyOut = 0, *recOut = 0, *viewFuncOut = 0;
    if (*state < 0 || *state > 3) *state = 0;
    if (*state == 0) {
        // A new element abandons what an unfinished one still held.
        gD.position = 0, gD.memberCursor = 0;
        aoAttrPopAll();
    }
    // Saved with the conversion mode because deliver may change both, and neither change may reach
    // the next caller.
    const int32_t seenSaved = gD.memberSeen;
    int32_t attrMode = 0, convMode = 0;
    a7GetAttrMode(&attrMode);
    aoGetConvMode(&convMode);
    // A null source is taken as empty, whatever length came with it.
    if (source == nullptr || nWords < 0) nWords = 0;
    const int32_t st =
        deliver(record, source, nWords, view, place, keyOut, recOut, viewFuncOut, out, capacity, written, state);
    if (st != 0) {
        // A failure leaves nothing to resume: levels, temporary records and state are all cleared.
        // azerr is set after that, so the cleanup cannot replace the status reported.
        aoAttrPopAll();
        aoReleaseTempRecs();
        a7SetAttrMode(attrMode);
        *written = 0;
        *state = 0;
        gD.memberCursor = 0;
        azerr = st;
    } else if (*state == 0 && gD.pushed > 0) {
        // Levels left at the end mean the source had more pushes than pulls. They are reported and
        // popped, or they would colour the next element.
        kvsys::debugOutput("aogppzz: 矛盾 " + std::to_string(gD.pushed) + "\n");
        aoAttrPopAll();
    }
    aoSetConvMode(convMode);
    gD.memberSeen = seenSaved;
    return st;
}

// Delivers up to two pieces per call, each already moved by its own placement frame. Record 0 is
// passed, so lights stay where they are and no display figure is set.
int32_t aoDispGeomClip(const double* source, int32_t nWords, int32_t view, double* out, int32_t capacity,
                       int32_t* written, int32_t* state)
{
    *written = 0;
    int32_t place = 0, key = 0, rec = 0, vf = 0, n = 0;
    int32_t st = aogppzz(0, source, nWords, view, &place, &key, &rec, &vf, out, capacity, &n, state);
    if (st != 0) return st;
    double frame[12];
    if (place != 0 && n > 0) {
        aoGetMemberPlaceFrame(frame);
        // aotr gets n by address, so the length is taken from it afterwards and the second piece
        // starts behind the moved words.
        if ((st = aotr(frame, out, capacity, &n)) != 0) return st;
    }
    *written = n;
    if (*state == 0) return 0;
    // A placed piece of a member whose level still has figures to give ends
    // the call: the next piece may need another placement.
    if (place != 0 && aoGetGroupSwitch() == 0) {
        const int32_t depth = aoMemberDepth();
        if (depth == 0) return 0;
        int32_t count = 0;
        aoMemberFigures(depth - 1, &count);
        if (aoMemberWalkPosition(depth - 1) <= std::abs(count)) return 0;
    }
    int32_t place2 = 0, n2 = 0;
    // The second piece is appended: after 40 words in a buffer of 100 it gets the remaining 60.
    // Its frame is fetched anew and applied from out + n on, leaving the first piece untouched.
    st = aogppzz(0, source, nWords, view, &place2, &key, &rec, &vf, out + n, capacity - n, &n2, state);
    if (st != 0) return st;
    if (place2 != 0 && n2 > 0) {
        aoGetMemberPlaceFrame(frame);
        if ((st = aotr(frame, out + n, capacity - n, &n2)) != 0) return st;
    }
    *written = n + n2;
    return 0;
}

KV_END_C
