// An element's display records for a view function, piece by piece.
//
// Walk states: a walk starts at cursor 0 and keeps what it needs to go on
// (the representing record, the read position of an unfinished figure, the
// member stream and the member stack's cursor) until it hands back cursor
// 0. One walk runs at a time.
//
// Invariants
//  - Every return puts back the compose-direct flag and the read frame;
//    the work frame made the identity at a walk's start is put back when
//    the walk ends, completed or failed.
//  - A failed walk leaves no member level open above its base depth.
#include "parts/api.h"
#include "view/gpywalk.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "db/altsets.h"
#include "db/coordsys.h"
#include "db/figureread.h"
#include "db/readsettings.h"
#include "graphics/agoptions.h"
#include "graphics/render.h"
#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "hlwa6/matrix.h"
#include "hlwaz/status.h"
#include "view/geometry.h"
#include "view/members.h"
#include "view/repr.h"
#include "view/services.h"

namespace {

constexpr int32_t kMemberWords = 100;
constexpr int32_t kPrimitiveCode = 131;
constexpr int32_t kRelatedBatch = 10;

// None means no walk is open, Read that a figure is being read in pieces, Member that the member
// stack delivers the pieces.
enum class Stage { None, Read, Member };

// All that survives between two calls of aogpy. Assigning Walk{} makes it idle again, which also
// forgets the saved frame and the base depth, so both must be used before that.
struct Walk {
    Stage stage = Stage::None;
    int32_t element = 0, vf = 0, repr = 0;
    int32_t readPos = 0;
    int32_t memberCursor = 0;
    int32_t baseDepth = 0;
    std::vector<double> member;
    int32_t frameFlag = 0;
    double frame[12] = {};
    bool frameSaved = false;
};
Walk gWalk;

int32_t gInterrupt = 0;
double gConvValues[2] = {0, 0};

// Codes above 10000 count as their base code: 10131 folds to 131, while 10000 itself stays as it
// is.
int32_t fold(int32_t code) { return code > 10000 ? code - 10000 : code; }

// The work frame as the walk found it, put back when the walk ends.
void saveWorkFrame()
{
    // The old frame has to be read before the identity is set, since endWalk() restores from this
    // copy.
    a7GetWorkFrameMatrix(&gWalk.frameFlag, a7CurrentCoordSystem(), gWalk.frame);
    gWalk.frameSaved = true;
    double identity[12];
    m_a6tmi3(identity);
    a7SetWorkFrame(1, a7CurrentCoordSystem(), identity);
}

void endWalk()
{
    // A walk given up before saveWorkFrame() has no frame to put back; without this test the
    // zero-filled matrix would be set.
    if (gWalk.frameSaved) a7SetWorkFrame(gWalk.frameFlag, a7CurrentCoordSystem(), gWalk.frame);
    gWalk = Walk{};
}

// A failed walk: its levels closed, its frame put back, azerr code.
int32_t failWalk(int32_t code)
{
    // The levels go first: endWalk() resets baseDepth to 0, and popping afterwards would also
    // close levels that were open before the walk.
    aoMemberPopTo(gWalk.baseDepth);
    endWalk();
    return kv::fail(code);
}

// Settings every call saves and puts back.
class CallSettings {
public:
    CallSettings()
    {
        // Read before compose-direct is set to 2. The read frame is not changed here, but it is
        // saved as well so that changes made during the call do not outlast it.
        a7GetComposeDirect(&compose_);
        a7GetReadFrame(&frame_, &frameMode_);
        a7SetComposeDirect(2);
    }
    ~CallSettings()
    {
        a7SetReadFrame(frame_, frameMode_);
        a7SetComposeDirect(compose_);
    }
    CallSettings(const CallSettings&) = delete;
    CallSettings& operator=(const CallSettings&) = delete;

private:
    int32_t compose_ = 0, frame_ = 0, frameMode_ = 0;
};

// A program primitive's display records from its parameter words.
int32_t primitive(const double* params, int32_t words, double* buffer, int32_t capacity, int32_t* written)
{
    // step() passes the same array as params and buffer, so the parameters are copied before the
    // output can overwrite them. A negative count gives an empty copy.
    const std::vector<double> copy(params, params + std::max(words, 0));
    *written = 0;
    if (kv::parts::api().abProgramPrimitive(copy.data(), words, gWalk.element, gWalk.vf, buffer, capacity, written) !=
        0) {
        *written = 0;
        // An unset azerr counts as 1, so a failure never yields zero here: 0 gives 1021, 7 gives
        // 7021.
        return (azerr != 0 ? azerr : 1) * 1000 + 21;
    }
    *written = std::clamp(*written, 0, capacity);
    return 0;
}

// The representing record's data words from word 37 on, as 8-byte words.
std::vector<double> primitiveParams(int32_t repr)
{
    // The first 36 words are skipped, and the 4-byte words left are packed two to a double,
    // rounded up. A size of 41 leaves 5 words, which fill 3 doubles, the last half of the third
    // staying zero.
    const int32_t words = std::max(m_a4gdsz(repr) - 36, 0);
    std::vector<int32_t> raw(size_t(words) + 1, 0);
    int32_t got = 0;
    if (words > 0) m_a4gdn(repr, 37, words, raw.data(), &got);
    std::vector<double> out(size_t(got + 1) / 2, 0.0);
    if (!out.empty()) std::memcpy(out.data(), raw.data(), size_t(got) * 4);
    return out;
}

// Delivers one piece of the open walk. Cursor 1 asks the caller to come back; at cursor 0 the walk
// has already been ended and its frame restored.
int32_t step(double* buffer, int32_t capacity, int32_t* written, int32_t* cursor)
{
    if (gWalk.stage == Stage::Read) {
        int32_t length = 0;
        if (const int32_t s = a7ReadFigure(gWalk.repr, buffer, capacity, &length, &gWalk.readPos))
            return failWalk(s * 1000 + 11);
        *written = std::clamp(length, 0, capacity);
        // A read position other than 0 means the figure has more to give; it is kept in gWalk and
        // the next call reads on from there.
        if (gWalk.readPos != 0) {
            *cursor = 1;
            return 0;
        }
        endWalk();
        *cursor = 0;
        return 0;
    }
    // A member-type representation: one placed figure of the member stack
    // per call.
    int32_t figure = 0, repr = 0, reprView = 0, placement = 0, words = 0;
    const int32_t s = aobgp(gWalk.member.data(), static_cast<int32_t>(gWalk.member.size()), gWalk.vf, &figure, &repr,
                            &reprView, &placement, buffer, capacity, &words, &gWalk.memberCursor);
    if (s != 0) return failWalk(s);
    words = std::clamp(words, 0, capacity);
    // With placement -1 the buffer holds primitive parameters, not display records. They are
    // replaced in place first, because the member's frame below must be applied to the records.
    if (placement == -1 && words > 0) {
        if (const int32_t p = primitive(buffer, words, buffer, capacity, &words)) return failWalk(p);
    }
    if ((placement == 1 || placement == -1) && words > 0) {
        double frame[12];
        aoGetMemberPlaceFrame(frame);
        if (const int32_t t = aotr(frame, buffer, capacity, &words)) return failWalk(t);
    }
    *written = words;
    // Placement 2 ends the walk with this piece even when the member cursor is not 0; the pop
    // below then closes the levels still open.
    if (gWalk.memberCursor != 0 && placement != 2) {
        *cursor = 1;
        return 0;
    }
    aoMemberPopTo(gWalk.baseDepth);
    endWalk();
    *cursor = 0;
    return 0;
}

// The figures of record's relation 8 walked with view function vf, each
// into the buffer choose gives it.
template <typename Choose>
int32_t walkRelated(int32_t record, int32_t vf, bool interruptible, Choose choose)
{
    int32_t mode = 0;
    a7GetAttrMode(&mode);
    a7SetAttrMode(1);
    struct Back {
        int32_t mode;
        // Restores the attribute mode on every way out, including the early returns from inside
        // the loops.
        ~Back() { a7SetAttrMode(mode); }
    } back{mode};
    int32_t ids[kRelatedBatch], n = 0, cursor = 0;
    if (record <= 0 || m_a4vc(record) != 1) return 0;
    do {
        m_a4sf(record, 8, ids, kRelatedBatch, &n, &cursor);
        // n is capped at the size of ids, so a larger count cannot lead the loop past the array.
        for (int32_t i = 0; i < std::min(n, kRelatedBatch); ++i) {
            // Tested between figures only, when the previous figure's walk has run to its end, so
            // giving up here leaves no walk open.
            if (interruptible && gInterrupt != 0) {
                int32_t pending = 0;
                ajMouseMovePending(&pending);
                if (pending) return -1;
            }
            double* buffer = nullptr;
            int32_t* words = nullptr;
            int32_t capacity = 0;
            if (!choose(ids[i], &buffer, &capacity, &words)) continue;
            int32_t walk = 0, repr = 0;
            do {
                int32_t piece = 0;
                // Pieces are appended: with 300 of 1000 words used, the next one goes to buffer +
                // 300 with room for 700.
                if (const int32_t s = aogpy(ids[i], vf, &repr, buffer + *words, capacity - *words, &piece, &walk))
                    return s;
                *words += piece;
                // A piece that finds no room would be asked for again for ever.
                if (walk != 0 && piece == 0) {
                    // The walk is still open at this point, so its levels and frame are put back
                    // before leaving.
                    failWalk(1);
                    return 1;
                }
            } while (walk != 0);
        }
        if (n <= 0) break;
    } while (cursor != 0);
    return 0;
}

int32_t walkAll(int32_t record, int32_t vf, double* buffer, int32_t capacity, int32_t* words)
{
    *words = 0;
    // A pending mouse move comes back as -1 and is turned into success with no words, dropping the
    // figures gathered so far.
    const int32_t s = walkRelated(record, vf, true, [&](int32_t, double** b, int32_t* c, int32_t** w) {
        *b = buffer, *c = capacity, *w = words;
        return true;
    });
    if (s == -1) {
        *words = 0;
        return 0;
    }
    return s;
}

}  // namespace

extern "C" {

// Start with cursor 0 and call again until it is 0. While a walk goes on, element and vf come from
// gWalk and the arguments are not used. A vf above 1000 loses 1000, so 1003 is walked as 3.
int32_t aogpy(int32_t element, int32_t vf, int32_t* repr, double* buffer, int32_t capacity, int32_t* written,
              int32_t* cursor)
{
    *written = 0;
    if (vf > 1000) vf -= 1000;
    CallSettings settings;
    if (*cursor == 0 || gWalk.stage == Stage::None) {
        // The frame of an unfinished walk must be put back before a new one starts; otherwise
        // saveWorkFrame() would record the identity as the frame to return to.
        if (gWalk.stage != Stage::None) endWalk();
        *repr = 0;
        gWalk.element = element;
        gWalk.vf = vf;
        // Taken before the walk opens a member level, so that popping to it leaves the caller's
        // levels alone.
        gWalk.baseDepth = aoMemberDepth();
        int32_t used = 0, rec = 0;
        const int32_t r = aoViewRepr(element, vf, &used, &rec);
        // Nothing to show is not an error: azerr is cleared and success returned with zero words.
        // The work frame has not been touched yet, so resetting gWalk is enough.
        if (r >= 3 || rec == 0 || m_a4vc(rec) != 1 || m_a4gcc(rec) != 10 || m_a4gci1(rec) != 1) {
            azerr = 0;
            gWalk = Walk{};
            *cursor = 0;
            return 0;
        }
        *repr = rec;
        gWalk.repr = rec;
        saveWorkFrame();
        if (r == 2) {
            gWalk.member.assign(kMemberWords, 0.0);
            int32_t length = 0, at = 0;
            if (const int32_t s = a7ReadFigure(rec, gWalk.member.data(), kMemberWords, &length, &at))
                return failWalk(s * 1000 + 11);
            gWalk.member.resize(size_t(std::clamp(length, 0, kMemberWords)));
            gWalk.stage = Stage::Member;
        } else if (fold(m_a4gci2(rec)) == kPrimitiveCode) {
            // A primitive is delivered whole within the starting call, so the walk ends here and
            // never reaches step().
            const std::vector<double> params = primitiveParams(rec);
            int32_t words = 0;
            if (const int32_t p = primitive(params.data(), static_cast<int32_t>(params.size()), buffer, capacity, &words))
                return failWalk(p);
            *written = words;
            endWalk();
            *cursor = 0;
            return 0;
        } else {
            gWalk.stage = Stage::Read;
        }
    } else {
        *repr = gWalk.repr;
    }
    return step(buffer, capacity, written, cursor);
}

int32_t aogpyAll(int32_t record, double* buffer, int32_t capacity, int32_t* words)
{
    return walkAll(record, -1, buffer, capacity, words);
}

int32_t aogpyAll6(int32_t record, double* buffer, int32_t capacity, int32_t* words)
{
    return walkAll(record, -6, buffer, capacity, words);
}

int32_t aogpySplit(int32_t record, double* buffer1, int32_t capacity1, int32_t* words1, double* buffer2,
                   int32_t capacity2, int32_t* words2)
{
    *words1 = *words2 = 0;
    // Both buffers fill independently, each with its own word count. This walk is not
    // interruptible, so gInterrupt has no effect on it.
    return walkRelated(record, -1, false, [&](int32_t figure, double** b, int32_t* c, int32_t** w) {
        if (figure <= 0) return false;
        int32_t first = 0;
        // A failed relation lookup just counts as no relation, so the error code it may set is
        // undone.
        const int32_t saved = azerr;
        if (b4FirstRelated(figure, 5, &first) != 0) first = 0;
        azerr = saved;
        if (first != 0) *b = buffer1, *c = capacity1, *w = words1;
        else *b = buffer2, *c = capacity2, *w = words2;
        return true;
    });
}

int32_t aogpyPop(double*, int32_t, int32_t* words)
{
    if (words) *words = 0;
    if (aoMemberDepth() <= 0) return kv::fail(2);
    return aoMemberPop() == 1 ? kv::fail(1) : 0;
}

int32_t aogpyRelTable(int32_t) { return 0; }

// Use in pairs on the same record: mode 1 stores the current expansion state there and sets a new
// one, any other mode sets the stored state again. The integers start at word 0 and the reals at
// word 12, counted in 4-byte words.
void aogpyOptions(int32_t mode, int32_t* record)
{
    AgExpansionState state{};
    if (mode == 1) {
        agGetExpansionState(&state);
        std::memcpy(record, state.ints, sizeof state.ints);
        std::memcpy(record + 12, state.reals, sizeof state.reals);
        AgExpansionState set{};
        set.ints[0] = 1;
        set.reals[0] = gConvValues[0];
        set.reals[1] = gConvValues[1];
        agSetExpansionState(&set);
        return;
    }
    std::memcpy(state.ints, record, sizeof state.ints);
    std::memcpy(state.reals, record + 12, sizeof state.reals);
    agSetExpansionState(&state);
}

void aoSetConvValues(double a, double b)
{
    // The values take effect at the next aogpyOptions() call with mode 1, not at once.
    gConvValues[0] = a;
    gConvValues[1] = b;
}

void aoSetConvInterrupt(int32_t on) { gInterrupt = on; }
int32_t aoGetConvInterrupt(void) { return gInterrupt; }

int32_t aoCutMembers(int32_t record, double* buffer, int32_t capacity, int32_t* words)
{
    return aogpyAll6(record, buffer, capacity, words);
}
int32_t aoCutMembersB(int32_t record, double* buffer, int32_t capacity, int32_t* words)
{
    return aogpyAll(record, buffer, capacity, words);
}
int32_t aoCutMembersSplit(int32_t record, double* buffer1, int32_t capacity1, int32_t* words1, double* buffer2,
                          int32_t capacity2, int32_t* words2)
{
    return aogpySplit(record, buffer1, capacity1, words1, buffer2, capacity2, words2);
}

}  // extern "C"
