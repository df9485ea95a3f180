// The pieces of one element's figure: the piece list, the remainder area,
// the clipping of pieces by faces and the stream put together again.
#include "drawgen/clipping.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "db/stream.h"
#include "forms/target.h"
#include "graphics/agoptions.h"
#include "graphics/boxes.h"
#include "graphics/expand.h"
#include "hlwa4/area.h"
#include "hlwad/takes.h"
#include "hlwad/worklevel.h"
#include "hlwaz/libreset.h"
#include "hlwaz/status.h"
#include "output/api.h"
#include "solid/hidden.h"
#include "solid/occlusion.h"

// Values 0 and 3 make PieceWalk give length 0 to an edge-on face when the last Fill seen was 4.
// resetState puts it back to 1.
int32_t bzDisplayMode = 1;

namespace {

using kv::db::headerCode16;
using kv::db::headerCount;
using kv::db::lowInt;
using EC = kv::db::EC;

// Treated as a container whose nested elements begin after two words, see containerHead.
constexpr int32_t kConverted = 68;
// Shared limit of the fixed stacks in PieceWalk and Assembly and of the recursion in
// PrimitiveClip; deeper nesting fails with 12.
constexpr int32_t kMaxNesting = 20;
// Size of one remainder area cell in 4-byte words.
constexpr int32_t kCellWords = 40;
// Growth step of the remainder area in 4-byte words. It must stay a multiple of kCellWords, as
// bhRemainderReserve adds 5000 / 40 = 125 whole cells to the descriptor.
constexpr int32_t kAreaGrowth = 5000;
// Failure code that ends the clip as soon as a primitive of a dimension would be cut, so a
// dimension is never stored in part.
constexpr int32_t kDimensionCut = -9999;

// Called without a null test in bhin3 and bhPollInterrupt; bhSetInterruptPoll keeps it non-null by
// falling back to bxInterruptPoll.
BhInterruptPoll interruptPoll = bxInterruptPoll;

void resetState()
{
    bzDisplayMode = 1;
    interruptPoll = bxInterruptPoll;
}
const kv::LibraryResetRegistration kReset("kvdrawgen pieces", 6, &resetState);

// Polyhedra and polyfaces are entered like sets: their faces hide each other
// and what lies behind them, as the faces of a plain list do.
bool isContainer(int32_t code)
{
    return code == kConverted || code == EC::SourceText || code == EC::Set || code == EC::Polyface ||
           code == EC::Polyhedron;
}
// Words before a container's first nested element, its header included.
int32_t containerHead(int32_t code) { return code == kConverted ? 2 : code == EC::SourceText ? 7 : 1; }
// These records hold their boundary element from word 2 on. The piece list gives them two entries,
// a marker and the boundary.
bool isHatching(int32_t code)
{
    return code == EC::Hatching || code == EC::UserHatching || code == EC::PatternHatching || code == EC::Headed150;
}
bool isDimension(int32_t code)
{
    return (code >= EC::LinearDim && code <= EC::LinearDim + 3) || code == EC::DimExtension;
}
bool isTextOrDimension(int32_t code) { return code == EC::BoxedText || code == EC::Text || isDimension(code); }
bool isFace(int32_t code) { return code == EC::Face || code == EC::FaceNoNormal || code == EC::ConvexFace; }

// Boxes run xmin, ymin, zmin, xmax, ymax, zmax. Touching edges count as overlap, and depth is left
// to the clip itself.
bool overlapXY(const double* a, const double* b)
{
    return a[0] <= b[3] && b[0] <= a[3] && a[1] <= b[4] && b[1] <= a[4];
}

// A block of 8-byte words on the work stack that grows in place while it
// tops the stack, else moves into a larger block (the old one stays taken
// until its level closes).
bool growBlock(double** block, int32_t* capacity, int32_t used, int32_t more)
{
    if (more <= 0) return true;
    // Keeps the new capacity at or below INT32_MAX / 2, so doubling it into 4-byte words cannot
    // overflow.
    if (*capacity > INT32_MAX / 2 - more) return false;
    double* tail = nullptr;
    // Takes the extra words as a probe and looks where they land. A block of 1000 words that needs
    // 200 more becomes 1200 in place only if the probe starts at word 1000 of the block.
    if (*block != nullptr && m_adgwbd(more, &tail) == 0) {
        if (tail == *block + *capacity) {
            *capacity += more;
            return true;
        }
        // Something lies above the block, so the probe is given back. m_adfwb counts 4-byte words,
        // two for each 8-byte word.
        m_adfwb(2 * more);
    }
    double* fresh = nullptr;
    if (m_adgwbd(*capacity + more, &fresh) != 0) return false;
    // Only the used words move. Callers that refill the block from the start pass used as 0 and
    // lose the old content.
    if (used > 0) std::memcpy(fresh, *block, sizeof(double) * static_cast<size_t>(used));
    *block = fresh;
    *capacity += more;
    return true;
}

// ---- the piece list ----

class PieceWalk {
public:
    // The arrays belong to the caller and hold capacity entries, with six box values an entry.
    // eps2 is a squared tolerance; its root widens the boxes, and a negative value counts as 0
    // there.
    PieceWalk(const double* s, int32_t words, double eps2, const double** address, int32_t* length, double* box,
              int32_t capacity)
        : s_(s),
          words_(words),
          eps_(std::sqrt(std::max(eps2, 0.0))),
          eps2_(eps2),
          address_(address),
          length_(length),
          box_(box),
          capacity_(capacity)
    {
    }

    // Containers that reach the end of the stream are still open after the walk, so they are
    // closed here before the count is handed out. Count and flag are set on failure too.
    int32_t run(int32_t* count, int32_t* userHatching)
    {
        const int32_t r = walk();
        closeUpTo(words_);
        *count = n_;
        *userHatching = userHatching_;
        return r;
    }

private:
    struct Open {
        int32_t end;    // the word after the container
        int32_t entry;  // its entry
    };

    // Visits the stream in order. Attributes and brackets get one marker entry, containers get a
    // marker and are then entered, hatchings get a marker plus their boundary, and the rest become
    // pieces. Marker lengths are negative; the first box value tells the kinds apart, azrmin for
    // hatching and azrmax for the others.
    int32_t walk()
    {
        int32_t p = 0;
        while (p < words_) {
            // Must come before the size check below: a container that has just ended would
            // otherwise still set the limit for the element behind it.
            closeUpTo(p);
            // A nested element may not run past its container, so the ends on the stack never grow
            // towards the top.
            const int32_t end = depth_ > 0 ? stack_[depth_ - 1].end : words_;
            if (!kv::db::elementFits(s_, end, p)) return kv::fail(2);
            const double* h = s_ + p;
            const int32_t code = headerCode16(h);
            const int32_t words = headerCount(h) + 1;
            if (kv::db::isAttributeCode(code) || kv::db::isBracketCode(code)) {
                if (code == EC::Fill) lastFill_ = words > 1 ? lowInt(h + 1) : 0;
                if (!entry(h, -words, static_cast<double>(azrmax))) return kv::fail(1);
                p += words;
            } else if (isContainer(code)) {
                const int32_t head = containerHead(code);
                if (words < head) return kv::fail(2);
                if (depth_ >= kMaxNesting) return kv::fail(12);
                // The length is provisional; closeUpTo replaces it with the entry count once the
                // container ends.
                if (!entry(h, -words, static_cast<double>(azrmax))) return kv::fail(1);
                stack_[depth_++] = {p + words, n_ - 1};
                // Steps over the head only, so the next turn reads the first nested element. Leaf
                // elements are stepped over whole.
                p += head;
            } else if (isHatching(code)) {
                if (code == EC::UserHatching || code == EC::Headed150) userHatching_ = 1;
                if (words < 3) return kv::fail(2);
                // The boundary has to fit inside the hatching record, not merely inside the
                // stream.
                if (!kv::db::elementFits(s_, p + words, p + 2)) return kv::fail(2);
                // The azrmin marker promises that the very next entry is the boundary. skipEntry
                // and Assembly both rely on that pair.
                if (!entry(h, -words, static_cast<double>(azrmin))) return kv::fail(1);
                const double* boundary = h + 2;
                if (const int32_t r = piece(boundary, headerCount(boundary) + 1)) return r;
                p += words;
            } else {
                if (const int32_t r = drawable(h, code, words)) return r;
                p += words;
            }
        }
        return 0;
    }

    // Closes every open container whose last word lies before p.
    void closeUpTo(int32_t p)
    {
        while (depth_ > 0 && stack_[depth_ - 1].end <= p) {
            const Open& o = stack_[--depth_];
            // Stores minus the container's own entry and all entries nested in it, at any depth.
            // With the container at entry 4 and n_ at 8 this gives -(1 + 3) = -4, from which
            // Assembly reads three nested entries.
            length_[o.entry] = -(1 + (n_ - 1 - o.entry));
        }
    }

    // Adds a marker without extent; box value 0 carries its kind. False means the list is full,
    // which the walk turns into code 1 so that bhPieceListTake tries again with more room.
    bool entry(const double* at, int32_t length, double xmin)
    {
        if (n_ >= capacity_) return false;
        address_[n_] = at;
        length_[n_] = length;
        double* b = box_ + 6 * n_;
        b[0] = xmin;
        for (int k = 1; k < 6; ++k) b[k] = 0;
        ++n_;
        return true;
    }

    // Adds a clippable piece with positive length and its box. The address points into the
    // caller's stream, so the stream has to outlive the list.
    int32_t piece(const double* at, int32_t words)
    {
        if (n_ >= capacity_) return kv::fail(1);
        address_[n_] = at;
        length_[n_] = words;
        double* b = box_ + 6 * n_;
        // An inverted box, so the first point sets both ends. The negated test below also catches
        // a box that stayed inverted.
        b[0] = b[1] = b[2] = azdmax;
        b[3] = b[4] = b[5] = azdmin;
        if (agBoxElements3(at, words, b, 0) != 0 || !(b[0] <= b[3])) {
            // A piece without extent still takes part where it stands.
            b[0] = b[1] = b[2] = 0;
            b[3] = b[4] = b[5] = 0;
        }
        // Widening by the tolerance lets pieces that only just miss each other still meet in
        // overlapXY. A piece without extent becomes a box from -eps to +eps.
        for (int k = 0; k < 3; ++k) {
            b[k] -= eps_;
            b[3 + k] += eps_;
        }
        ++n_;
        return 0;
    }

    // Adds the element as one piece, except that a face seen edge-on is entered by its vertex list
    // alone.
    int32_t drawable(const double* h, int32_t code, int32_t words)
    {
        if (isFace(code) && words >= 2) {
            const double* vertices = h + 1;
            const int32_t values = headerCount(vertices);
            double plane[6] = {};
            if (values >= 0 && values <= words - 2 && faceNormal(h, code, plane)) {
                const double nz = plane[5];
                // The same as |nz| * 100 < eps without a root. With eps2 = 0.01, a normal with nz
                // = 0.0005 gives 0.0025 and counts as edge-on.
                if (nz * nz * 10000 < eps2_) {
                    // Seen edge-on: the vertex list read as a closed outline.
                    const bool wire = bzDisplayMode == 0 || bzDisplayMode == 3;
                    // The entry's address is the vertex list inside the face record, so Assembly
                    // later writes that list in place of the whole face.
                    if (const int32_t r = piece(vertices, values + 1)) return r;
                    // Length 0 keeps the entry in the count of its container, while clipping
                    // passes it by and Assembly writes nothing for it.
                    if (wire && lastFill_ == 4) length_[n_ - 1] = 0;
                    return 0;
                }
            }
        }
        return piece(h, words);
    }

    // Fills plane with a point and a normal. A convex face carries both in its record; the other
    // face kinds go through a8RecNormal.
    static bool faceNormal(const double* h, int32_t code, double* plane)
    {
        if (code == EC::ConvexFace) {
            const double* v = h + 1;
            const int32_t values = headerCount(v);
            // The count must cover the list header, the coordinates and three normal values. Four
            // vertices give 12 coordinates, so at least 1 + 12 + 3 = 16 words follow the header.
            if (values < 3 || headerCount(h) < values + 4) return false;
            for (int k = 0; k < 3; ++k) {
                plane[k] = v[1 + k];
                plane[3 + k] = v[1 + values + k];
            }
            return true;
        }
        return a8RecNormal(h, plane) == 0;
    }

    const double* s_;
    int32_t words_;
    double eps_, eps2_;
    const double** address_;
    int32_t* length_;
    double* box_;
    int32_t capacity_;
    int32_t n_ = 0;
    int32_t userHatching_ = 0;
    // Value of the last Fill met in stream order. It is not restored when a container closes, so a
    // Fill inside a set also governs the elements after the set.
    int32_t lastFill_ = 0;
    Open stack_[kMaxNesting];
    int32_t depth_ = 0;
};

// ---- the remainder area ----

int32_t freeCells(const BhRemainderArea& a) { return a.desc[1] + a.desc[2]; }

// A piece's current words: its remainder when it has one, else its own.
int32_t readPiece(BhRemainderArea* area, const BhPieceList& list, int32_t i, double* out)
{
    // out needs room for length[i] 8-byte words. Handle 0 means the piece was never cut and still
    // reads from the stream.
    const int32_t n = list.length[i];
    if (list.handle[i] == 0) {
        std::memcpy(out, list.address[i], sizeof(double) * static_cast<size_t>(n));
        return 0;
    }
    int32_t got = 0;
    // The area counts in 4-byte words from position 1, hence 2 * n. A short read means list and
    // area no longer agree.
    m_a0getn(area->desc, area->words, list.handle[i], 1, 2 * n, reinterpret_cast<int32_t*>(out), &got);
    return got == 2 * n ? 0 : kv::fail(2);
}

// Writes what stays of piece i back: nothing frees its item; otherwise a new
// item, or the old one cut behind its new end.
int32_t storePiece(BhRemainderArea* area, BhPieceList& list, int32_t i, const double* words, int32_t n)
{
    // A reference, so a new or cleared handle lands in the list at once.
    int32_t& handle = list.handle[i];
    if (n == 0) {
        // The item goes back to the area, and handle and length become 0 together, so later passes
        // skip the piece and do not touch a freed item.
        if (handle != 0) m_a0fa(area->desc, area->words, handle);
        handle = 0;
        list.length[i] = 0;
        return 0;
    }
    if (handle == 0) {
        if (m_a0ga(area->desc, area->words, &handle) != 0) {
            // A failed request must not leave a handle behind that readPiece would take for an
            // item.
            handle = 0;
            return kv::fail(1);
        }
    } else if (n < list.length[i]) {
        // Positions count from 1, so for n = 10 the words 1 to 20 stay and the cut begins at 21.
        // An equal or longer remainder needs no cut and is simply written over.
        m_a0cut(area->desc, area->words, handle, 2 * n + 1);
    }
    if (m_a0putn(area->desc, area->words, handle, 1, 2 * n, reinterpret_cast<const int32_t*>(words)) != 0)
        return kv::fail(1);
    // Set last, because the test for cutting above needs the old length, and a failed write must
    // leave it as it was.
    list.length[i] = n;
    return 0;
}

// ---- clipping ----

// The plane of an occluder: its first vertex and normal for 25 and 65, the
// fitted one for 26.
bool occluderPlane(const double* f, double* plane)
{
    // Layout of the first branch: header, vertex list header, coordinates, normal. A triangle has
    // 9 coordinates, so its normal sits in f[11] to f[13] and the count must be at least 13.
    const int32_t code = headerCode16(f);
    if (code == EC::ConvexFace || code == EC::Face) {
        const int32_t count = headerCount(f);
        if (count < 2) return false;
        const int32_t values = headerCount(f + 1);
        // The sum is taken in 64 bits so that a huge vertex count cannot wrap round and pass the
        // test.
        if (values < 3 || count < int64_t{values} + 4) return false;
        for (int k = 0; k < 3; ++k) {
            plane[k] = f[2 + k];
            plane[3 + k] = f[2 + values + k];
        }
        return true;
    }
    return a8RecNormal(f, plane) == 0;
}

// The words of a text's or dimension's primitives, clipped one by one
// inside their containers.
class PrimitiveClip {
public:
    // Keeps the pointers it is given, so plane, occluder, boxes and out must live as long as the
    // object. capacity is counted in 8-byte words.
    PrimitiveClip(const double* plane, const double* occluder, const double* box, const double* occPlane,
                  bool dimension, double* out, int32_t capacity)
        : plane_(plane),
          occluder_(occluder),
          box_(box),
          occPlane_(occPlane),
          dimension_(dimension),
          out_(out),
          capacity_(capacity)
    {
    }

    // scratch takes the output of one primitive at a time and is overwritten by the next. After a
    // failure the content of out is incomplete and must not be used.
    int32_t run(const double* s, int32_t words, double* scratch, int32_t scratchWords)
    {
        scratch_ = scratch;
        scratchWords_ = scratchWords;
        return walk(s, words, 0);
    }
    bool changed() const { return changed_; }
    int32_t written() const { return n_; }

private:
    // Copies each container head, clips what is inside by recursion and then corrects the head's
    // count. Only these two container kinds are entered; every other element goes to primitive as
    // it stands.
    int32_t walk(const double* s, int32_t words, int32_t depth)
    {
        for (int32_t p = 0; p < words;) {
            if (!kv::db::elementFits(s, words, p)) return kv::fail(2);
            const double* h = s + p;
            const int32_t code = headerCode16(h);
            const int32_t n = headerCount(h) + 1;
            if (code == kConverted || code == EC::SourceText) {
                const int32_t head = containerHead(code);
                if (n < head) return kv::fail(2);
                if (depth >= kMaxNesting) return kv::fail(12);
                if (!room(head)) return kv::fail(1);
                const int32_t at = n_;
                std::memcpy(out_ + n_, h, sizeof(double) * static_cast<size_t>(head));
                n_ += head;
                if (const int32_t r = walk(h + head, n - head, depth + 1)) return r;
                // Every nested primitive was hidden, so the head already written is taken back by
                // resetting n_.
                if (n_ == at + head) n_ = at;  // left empty
                else kv::db::setHeaderCount(out_ + at, n_ - at - 1);
            } else if (const int32_t r = primitive(h, n)) {
                return r;
            }
            p += n;
        }
        return 0;
    }

    // Clips one element and appends the outcome. The behind flag is not passed on, so a text or
    // dimension never reports its occluder as lying behind it.
    int32_t primitive(const double* h, int32_t n)
    {
        int32_t written = 0, changed = 0, behind = 0;
        const int32_t r =
            a8zc3zx(h, n, plane_, occluder_, box_, occPlane_, scratch_, scratchWords_, &written, &changed, &behind);
        if (r != 0) return r;
        // An untouched primitive is copied from the input; the content of scratch does not count
        // in this case.
        if (changed == 0) {
            if (!room(n)) return kv::fail(1);
            std::memcpy(out_ + n_, h, sizeof(double) * static_cast<size_t>(n));
            n_ += n;
            return 0;
        }
        if (dimension_) return kv::fail(kDimensionCut);
        changed_ = true;
        // Zero written words are valid and mean that the primitive is wholly hidden.
        if (written < 0 || written > scratchWords_ || !room(written)) return kv::fail(1);
        std::memcpy(out_ + n_, scratch_, sizeof(double) * static_cast<size_t>(written));
        n_ += written;
        return 0;
    }

    bool room(int32_t more) const { return more <= capacity_ - n_; }

    const double *plane_, *occluder_, *box_, *occPlane_;
    bool dimension_;
    double* out_;
    int32_t capacity_;
    int32_t n_ = 0;
    bool changed_ = false;
    double* scratch_ = nullptr;
    int32_t scratchWords_ = 0;
};

// Option 16 of the expansion engine at -1 for a text's expansion, unless an
// output job runs.
class Option16Scope {
public:
    // Must enclose the agExpand calls, as the destructor puts the old value back.
    Option16Scope()
    {
        if (kv::output::api().outputMode() != 0) return;
        // set_ is true only if the old value was read and the new one accepted, so the destructor
        // never writes back a value it did not get.
        set_ = agGetIntOption(16, &saved_) == 0 && agSetIntOption(16, -1) == 0;
    }
    ~Option16Scope()
    {
        if (set_) agSetIntOption(16, saved_);
    }
    Option16Scope(const Option16Scope&) = delete;
    Option16Scope& operator=(const Option16Scope&) = delete;

private:
    int32_t saved_ = 0;
    bool set_ = false;
};

// Expands the text or dimension into primitives and clips these one by one. The outputs are set
// only if something was cut; otherwise they keep the zeros bhClipPiece gave them.
int32_t clipText(const double* piece, int32_t words, const double* plane, const double* occluder, const double* box,
                 const double* occPlane, double* out, int32_t capacity, int32_t* outWords, int32_t* changed)
{
    // Holds the expansion and scratch blocks until return. The result goes to out, which belongs
    // to the caller and outlives this level.
    kv::WorkLevel level("bhclpt");
    constexpr int32_t kStep = 10000;
    double* expanded = nullptr;
    int32_t room = 0, n = 0;
    {
        Option16Scope option;
        for (;;) {
            // The first turn takes the block and each further turn adds 10000 words. Nothing is
            // kept between turns, because agExpand starts again from the beginning.
            if (!growBlock(&expanded, &room, 0, kStep)) return kv::fail(11);
            const int32_t r = agExpand(piece, words, expanded, room, &n);
            if (r == 0) break;
            // Result 1 asks for more room; any other nonzero result ends the clip.
            if (r != 1) return kv::fail(11);
        }
    }
    if (n < 0 || n > room) return kv::fail(11);
    // Each primitive's visible pieces come out through a scratch block.
    double* scratch = nullptr;
    int32_t scratchWords = 0;
    // Cutting can split a primitive into several parts, so scratch gets four times the expansion
    // and at least 1000 words: 100 expanded words give 1000, 500 give 2000.
    if (!growBlock(&scratch, &scratchWords, 0, std::max(4 * n, 1000))) return kv::fail(3);
    PrimitiveClip clip(plane, occluder, box, occPlane, isDimension(headerCode16(piece)), out, capacity);
    if (const int32_t r = clip.run(expanded, n, scratch, scratchWords)) return r;
    // out now holds the expanded primitives, but with changed at 0 the caller ignores them and
    // keeps the text in its unexpanded form.
    if (!clip.changed()) return 0;
    *changed = 1;
    *outWords = clip.written();
    return 0;
}

// ---- the two alternating piece buffers of bhin3 and the buffer of bhSelfHide ----

class PieceBuffers {
public:
    // half_ stays 0 until ready succeeds, so no buffer may be used before that.
    explicit PieceBuffers(int32_t half) : half_(0), want_(half) {}
    bool ready() { return ensure(want_); }
    double* current() { return block_ + (flip_ ? half_ : 0); }
    double* other() { return block_ + (flip_ ? 0 : half_); }
    int32_t half() const { return half_; }
    // After a clip the output half becomes the input of the next clip, which saves copying the
    // words back.
    void swap() { flip_ = !flip_; }
    // Both halves at least `words` large, the current piece's words kept.
    bool ensure(int32_t words, int32_t keep = 0)
    {
        if (words <= half_) return true;
        double* fresh = nullptr;
        if (words > INT32_MAX / 4 || m_adgwbd(2 * words, &fresh) != 0) return false;
        // The copy must come before block_, half_ and flip_ change, since current() is worked out
        // from all three. Without keep the old content is dropped.
        if (keep > 0) std::memcpy(fresh, current(), sizeof(double) * static_cast<size_t>(keep));
        block_ = fresh;
        half_ = words;
        // The kept words were copied to the start of the new block, so the first half has to be
        // the current one.
        flip_ = false;
        return true;
    }

private:
    double* block_ = nullptr;
    int32_t half_;
    int32_t want_;
    bool flip_ = false;
};

// The size a buffer half must have before a clip: piece + occluder + 200,
// and 1000 more when that leaves less than 1000 over the present half.
int32_t clipRoom(int32_t pieceWords, int32_t occluderWords, int32_t half)
{
    // With a half of 15000, a piece of 9000 and an occluder of 6000 need 15200; that is only 200
    // more, so 16200 is returned. A need of 17000 is 2000 more and is returned as it is.
    const int64_t need = int64_t{pieceWords} + occluderWords + 200;
    if (need <= half) return half;
    return static_cast<int32_t>(std::min<int64_t>(need - half < 1000 ? need + 1000 : need, INT32_MAX / 4));
}

// Tells whether entry j cannot occlude. For a hatching marker it also moves j on to the boundary,
// so the caller's own ++j steps past both: marker 5 leads on to entry 7. The boundary itself has a
// positive length and would otherwise be taken for an occluder.
bool skipEntry(const BhPieceList& list, int32_t& j)
{
    if (list.length[j] >= 1) return false;
    if (list.box[6 * j] == static_cast<double>(azrmin)) ++j;  // the hatching boundary
    return true;
}

int32_t clipOne(const BhPieceList& element, int32_t i, const double* plane, const double* cur, int32_t curWords,
                const double* occluder, const double* occBox, double* out, int32_t capacity, int32_t* outWords,
                int32_t* changed, int32_t* behind)
{
    // The kind is read from the original record, because the current words of a text cut earlier
    // are already expanded primitives.
    const int32_t text = isTextOrDimension(headerCode16(element.address[i])) ? 1 : 0;
    return bhClipPiece(cur, curWords, text, plane, occluder, occBox, out, capacity, outWords, changed, behind);
}

// ---- assembly ----

class Assembly {
public:
    // Appends to *out from word 0 and may move the block, so the caller has to read *out and
    // *capacity again afterwards.
    Assembly(BhRemainderArea* area, double** out, int32_t* capacity) : area_(area), out_(out), capacity_(capacity) {}

    // Goes through the entries in list order and keeps a stack of open containers, each with the
    // number of entries it still awaits. Left entries are counted, not words, because cutting
    // changes the words but not the entries.
    int32_t run(const double* stream, int32_t words, const BhPieceList& list)
    {
        Open stack[kMaxNesting + 1];
        int32_t depth = 0;
        // An entry lies in every open container at once, as the length of an outer container also
        // counts what its inner ones hold.
        const auto enclosed = [&](int32_t entries) {
            for (int32_t d = 0; d < depth; ++d) stack[d].left -= entries;
        };
        for (int32_t k = 0; k < list.count; ++k) {
            const double* a = list.address[k];
            if (a < stream || a >= stream + words) return kv::fail(2);
            const int32_t avail = static_cast<int32_t>(stream + words - a);
            const int32_t code = headerCode16(a);
            const int32_t len = list.length[k];
            const double xmin = list.box[6 * k];
            if (len < 0 && isContainer(code) && xmin == static_cast<double>(azrmax)) {
                const int32_t head = containerHead(code);
                if (head > avail) return kv::fail(2);
                if (depth >= kMaxNesting) return kv::fail(12);
                // Counted for the outer containers before the new one is pushed, since left does
                // not include the container's own entry.
                enclosed(1);
                const int32_t at = n_;
                if (!put(a, head)) return kv::fail(1);
                // Reverses the length set by closeUpTo: -4 gives 3 nested entries. A container
                // without nested entries starts at 0 and is closed in the same turn.
                stack[depth++] = {at, head, -len - 1};
            } else if (len < 0 && xmin == static_cast<double>(azrmin)) {
                if (k + 1 >= list.count) return kv::fail(2);
                if (const int32_t r = hatching(a, -len, avail, list, k + 1)) return r;
                // The boundary was written by hatching, so it is passed over here and the pair
                // counts as two entries.
                ++k;
                enclosed(2);
            } else {
                if (len < 0) {
                    // Attributes and brackets hold minus their word count and are copied unchanged
                    // from the stream.
                    if (-len > avail) return kv::fail(2);
                    if (!put(a, -len)) return kv::fail(1);
                } else if (len > 0) {
                    if (const int32_t r = piece(a, len, avail, list.handle[k])) return r;
                }
                // Entries of length 0 are left out.
                enclosed(1);
            }
            while (depth > 0 && stack[depth - 1].left <= 0) close(stack[--depth]);
        }
        while (depth > 0) close(stack[--depth]);
        return 0;
    }
    int32_t written() const { return n_; }

private:
    struct Open {
        int32_t at, head, left;
    };
    // A container closed after its last entry; one left empty is taken out.
    void close(const Open& o)
    {
        // Only the head was written, so the container disappears. One that still holds an
        // attribute stays, even if all its drawable pieces are gone.
        if (n_ - o.at == o.head) n_ = o.at;
        else kv::db::setHeaderCount(*out_ + o.at, n_ - o.at - 1);
    }

    bool reserve(int32_t more)
    {
        if (more <= *capacity_ - n_) return true;
        const int32_t need = more - (*capacity_ - n_);
        // Grows by the shortfall when that is large, plus a reserve: 60000 missing words give a
        // step of 110000, while 100 give 50000.
        const int32_t step = need > 50000 ? need + 50000 : 50000;
        return growBlock(out_, capacity_, n_, step);
    }
    bool put(const double* w, int32_t n)
    {
        // *out_ may change here, so the target address is worked out only afterwards.
        if (!reserve(n)) return false;
        std::memcpy(*out_ + n_, w, sizeof(double) * static_cast<size_t>(n));
        n_ += n;
        return true;
    }

    // The current words of a piece into scratch (remainder or its own).
    int32_t words(const double* a, int32_t len, int32_t avail, int32_t handle, const double** from)
    {
        if (handle == 0) {
            if (len > avail) return kv::fail(2);
            *from = a;
            return 0;
        }
        // A zero or negative difference leaves the block alone, so scratch only ever grows. The
        // words returned through from last until the next call that reads a remainder.
        if (!growBlock(&scratch_, &scratchRoom_, 0, len - scratchRoom_)) return kv::fail(1);
        int32_t got = 0;
        m_a0getn(area_->desc, area_->words, handle, 1, 2 * len, reinterpret_cast<int32_t*>(scratch_), &got);
        if (got != 2 * len) return kv::fail(2);
        *from = scratch_;
        return 0;
    }

    int32_t piece(const double* a, int32_t len, int32_t avail, int32_t handle)
    {
        const double* w = nullptr;
        if (const int32_t r = words(a, len, avail, handle, &w)) return r;
        // Looks at the original record's code. Remainders of other kinds, convex faces among them,
        // are written just as the clip left them.
        if (handle != 0 && headerCode16(a) == EC::Face) {
            // A cut face is rebuilt into as few faces as its visible pieces make.
            for (int tries = 0; tries < 64; ++tries) {
                int32_t written = 0;
                // Writes straight into the free end of the output. Result 1 means too little room,
                // so the output grows by 50000 words and the face is built anew; n_ moves only on
                // success.
                const int32_t r = a8pc3zafter(w, len, *out_ + n_, *capacity_ - n_, &written);
                if (r == 0) {
                    if (written < 0 || written > *capacity_ - n_) return kv::fail(8);
                    n_ += written;
                    return 0;
                }
                if (r != 1) return kv::fail(8);
                if (!growBlock(out_, capacity_, n_, 50000)) return kv::fail(1);
            }
            return kv::fail(8);
        }
        return put(w, len) ? 0 : kv::fail(1);
    }

    // A hatching record around its boundary: whole while the boundary is
    // untouched, else one record (head, element, tail) an element left.
    int32_t hatching(const double* a, int32_t words, int32_t avail, const BhPieceList& list, int32_t b)
    {
        if (words > avail || words < 3) return kv::fail(2);
        const double* boundary = list.address[b];
        // The boundary has to be the one inside this very record, otherwise the tail computed from
        // it would be wrong.
        if (boundary != a + 2) return kv::fail(2);
        const int32_t own = headerCount(boundary) + 1;
        if (own > words - 2) return kv::fail(2);
        const double* tail = boundary + own;
        // A record of 30 words with a boundary of 13 has 30 - 2 - 13 = 15 tail words.
        const int32_t tailWords = words - 2 - own;
        const int32_t len = list.length[b];
        // With the boundary wholly hidden the record is dropped as well, head and tail included.
        if (len == 0) return 0;
        if (list.handle[b] == 0) return put(a, words) ? 0 : kv::fail(1);
        const double* w = nullptr;
        if (const int32_t r = this->words(boundary, len, len, list.handle[b], &w)) return r;
        for (int32_t p = 0; p < len;) {
            if (!kv::db::elementFits(w, len, p)) return kv::fail(2);
            const int32_t e = headerCount(w + p) + 1;
            const int32_t at = n_;
            // The tail is read from the stream each time, so every part of the boundary gets the
            // full hatching data. The copied head still has the old count until the next step
            // corrects it.
            if (!put(a, 2) || !put(w + p, e) || !put(tail, tailWords)) return kv::fail(1);
            kv::db::setHeaderCount(*out_ + at, n_ - at - 1);
            p += e;
        }
        return 0;
    }

    BhRemainderArea* area_;
    double** out_;
    int32_t* capacity_;
    int32_t n_ = 0;
    double* scratch_ = nullptr;
    int32_t scratchRoom_ = 0;
};

}  // namespace

KV_BEGIN_C

int32_t bhPieceCapacity(int32_t words)
{
    // Estimates one entry for 17 words, rounded up, then goes up to the next full thousand: 17000
    // words give 1000 entries, 17001 give 2000. Dense streams can need more, which bhPieceListTake
    // handles.
    const int32_t need = std::max(words, 0) / 17 + (std::max(words, 0) % 17 != 0 ? 1 : 0);
    return std::max(1000, (need + 999) / 1000 * 1000);
}

// Fills arrays provided by the caller. Code 1 means that capacity was too small, 2 a malformed
// stream and 12 too deep nesting.
int32_t bhPieceList(const double* stream, int32_t words, double eps2, const double** address, int32_t* length,
                    double* box, int32_t capacity, int32_t* count, int32_t* userHatching)
{
    *count = 0;
    *userHatching = 0;
    if (words < 0 || (words > 0 && !stream)) return kv::fail(2);
    PieceWalk walk(stream, words, eps2, address, length, box, capacity);
    return walk.run(count, userHatching);
}

int32_t bhPieceListTake(const double* stream, int32_t words, double eps2, BhPieceList* list)
{
    *list = BhPieceList{};
    // No work level is opened here, because the blocks must outlive the call; the caller's level
    // releases them, those of failed tries included.
    for (int32_t capacity = bhPieceCapacity(words);; capacity += 1000) {
        double* slots = nullptr;
        int32_t *length = nullptr, *handle = nullptr;
        double* box = nullptr;
        if (m_adgwbd(capacity, &slots) != 0 || m_adgwbl(capacity, &length) != 0 || m_adgwbl(capacity, &handle) != 0 ||
            m_adgwbd(6 * capacity, &box) != 0)
            return kv::fail(3);
        // Address slots hold the piece addresses as the list's own type.
        static_assert(sizeof(const double*) == sizeof(double));
        const double** address = static_cast<const double**>(static_cast<void*>(slots));
        int32_t count = 0, user = 0;
        const int32_t r = bhPieceList(stream, words, eps2, address, length, box, capacity, &count, &user);
        // A full list is the only failure worth another try; each one starts over with 1000
        // entries more.
        if (r == 1) continue;
        if (r != 0) return r;
        // Handle 0 marks every piece as uncut, so readPiece takes its words from the stream.
        std::fill(handle, handle + capacity, 0);
        *list = BhPieceList{address, length, handle, box, capacity, count, user};
        return 0;
    }
}

int32_t bhRemainderTake(BhRemainderArea* area, int32_t words)
{
    // Room for the whole stream in 4-byte words, at least 255000. That minimum makes 6375 cells; a
    // stream of 200000 words gives 400000, or 10000 cells.
    const int64_t size = std::max<int64_t>(255000, 2 * int64_t{std::max(words, 0)});
    const int32_t cells = static_cast<int32_t>(std::min<int64_t>(size, INT32_MAX / 2) / kCellWords);
    int32_t* block = nullptr;
    if (m_adgwbl(cells * kCellWords, &block) != 0) return kv::fail(3);
    *area = BhRemainderArea{{cells, cells, 0, kCellWords, 2, 1, 0, 0}, block, cells * kCellWords};
    return 0;
}

int32_t bhRemainderFree(const BhRemainderArea* area) { return freeCells(*area); }

// Makes sure that at least ten cells are free, adding 125 if there are fewer. area->words may
// move, so no pointer into the area may be kept across this call.
int32_t bhRemainderReserve(BhRemainderArea* area)
{
    if (freeCells(*area) >= 10) return 0;
    if (area->size > INT32_MAX / 2) return kv::fail(3);
    int32_t* tail = nullptr;
    if (m_adgwbl(kAreaGrowth, &tail) == 0) {
        // As in growBlock, the area grows in place only if the new words start right behind it.
        if (tail != area->words + area->size) {
            m_adfwb(kAreaGrowth);
            int32_t* fresh = nullptr;
            if (m_adgwbl(area->size + kAreaGrowth, &fresh) != 0) return kv::fail(3);
            // The whole area is copied, not just the used part, so that every item keeps its
            // position.
            std::memcpy(fresh, area->words, sizeof(int32_t) * static_cast<size_t>(area->size));
            area->words = fresh;
        }
    } else {
        return kv::fail(3);
    }
    area->size += kAreaGrowth;
    area->desc[0] += kAreaGrowth / kCellWords;
    area->desc[1] += kAreaGrowth / kCellWords;
    return 0;
}

// Clips one piece by one face. out counts only if *changed is 1; then *outWords of 0 means the
// piece is wholly hidden. With *changed at 0 the caller goes on using its own words.
int32_t bhClipPiece(const double* piece, int32_t words, int32_t text, const double* plane, const double* occluder,
                    const double* occluderBox, double* out, int32_t capacity, int32_t* outWords, int32_t* changed,
                    int32_t* occluderBehind)
{
    *outWords = 0;
    *changed = 0;
    *occluderBehind = 0;
    const int32_t code = headerCode16(occluder);
    // Lines, texts and other elements hide nothing, so the piece is reported as unchanged.
    if (code != EC::Face && code != EC::ConvexFace && code != EC::FaceNoNormal) return 0;
    if (headerCount(occluder) < 1) return kv::fail(2);
    double occPlane[6] = {};
    if (!occluderPlane(occluder, occPlane)) return 0;
    // The section service knows faces 25 and 26; a convex face is read as 25.
    kv::WorkLevel level("bhclip");
    const double* occ = occluder;
    if (code == EC::ConvexFace) {
        double* copy = nullptr;
        const int32_t n = headerCount(occluder) + 1;
        if (m_adgwbd(n, &copy) != 0) return kv::fail(3);
        std::memcpy(copy, occluder, sizeof(double) * static_cast<size_t>(n));
        // Only the code in the header changes and the words behind it stay as they are. The work
        // is done on a copy because the occluder still belongs to the caller's stream.
        copy[0] = kv::db::makeHeader(EC::Face, n - 1);
        occ = copy;
    }
    if (text != 0) return clipText(piece, words, plane, occ, occluderBox, occPlane, out, capacity, outWords, changed);
    int32_t written = 0, ch = 0, behind = 0;
    const int32_t r = a8zc3zx(piece, words, plane, occ, occluderBox, occPlane, out, capacity, &written, &ch, &behind);
    if (r != 0) return r;
    // An occluder behind the piece cannot cut it, so *changed stays 0 on this path.
    if (behind != 0) {
        *occluderBehind = 1;
        return 0;
    }
    if (ch != 0) {
        if (written < 0 || written > capacity) return kv::fail(1);
        *changed = 1;
        *outWords = written;
    }
    return 0;
}

// Clips each piece by all other faces of the same list and stores the remainders in the area.
// Occluders are read from their original records, so a face cut earlier in the pass still hides
// with its full outline.
int32_t bhSelfHide(BhPieceList* list, BhRemainderArea* area, int32_t* changed)
{
    *changed = 0;
    kv::WorkLevel level("bhself");
    // A face reported behind a piece occludes nothing more in this call; it
    // stays in the figure, since what it shows beside the piece is visible.
    int32_t* retired = nullptr;
    if (m_adgwbl(std::max(list->count, 1), &retired) != 0) return kv::fail(3);
    std::fill(retired, retired + list->count, 0);
    PieceBuffers buffers(20000);
    if (!buffers.ready()) return kv::fail(3);
    for (int32_t i = 0; i < list->count; ++i) {
        if (list->length[i] <= 0) continue;
        int32_t cur = list->length[i];
        // Leaves 10000 words beyond the piece for what the clips add, and never asks for less than
        // the present half.
        if (!buffers.ensure(std::max(cur + 10000, buffers.half()))) return kv::fail(3);
        if (const int32_t r = readPiece(area, *list, i, buffers.current())) return r;
        double plane[6] = {};
        // The plane comes from the original record, not from the cut words, so it stays the same
        // through all clips of this piece.
        a8RecNormal(list->address[i], plane);
        bool touched = false;
        for (int32_t j = 0; j < list->count && cur > 0; ++j) {
            // A piece hidden completely earlier in the pass has length 0 and is skipped as an
            // occluder too.
            if (j == i || skipEntry(*list, j) || retired[j] != 0) continue;
            if (!overlapXY(list->box + 6 * i, list->box + 6 * j)) continue;
            const int32_t occWords = list->length[j];
            // Passing cur keeps the piece's present words when the buffers move between two clips.
            if (occWords + cur + 200 > buffers.half() &&
                !buffers.ensure(std::max(occWords + cur + 200, buffers.half() + 10000), cur))
                return kv::fail(3);
            int32_t written = 0, ch = 0, behind = 0;
            const int32_t r = clipOne(*list, i, plane, buffers.current(), cur, list->address[j], list->box + 6 * j,
                                      buffers.other(), buffers.half(), &written, &ch, &behind);
            if (r != 0) return r;
            if (ch != 0) {
                buffers.swap();
                cur = written;
                touched = true;
            }
            if (behind != 0) retired[j] = 1;
        }
        if (!touched) continue;
        *changed = 1;
        // Stored once after all occluders, so the area holds only the final remainder and not each
        // step.
        if (const int32_t r = storePiece(area, *list, i, buffers.current(), cur)) return r;
    }
    return 0;
}

// Clips the figure in list by the faces of another element. *state becomes 0 for untouched, 1 for
// cut and 2 when no piece is left; *candidateBehind becomes 1 if no piece of the candidate is left
// that could lie in front.
int32_t bhin3(int32_t counter, double eps2, BhPieceList* list, BhRemainderArea* area, const double* candidate,
              int32_t words, const float* candidateBox, int32_t* state, int32_t* candidateBehind)
{
    *state = 0;
    *candidateBehind = 0;
    kv::WorkLevel level("bhin3");
    BhPieceList cand{};
    // The candidate's list lives in this call's work level and vanishes with it, while remainders
    // of the figure go to the caller's area.
    if (const int32_t r = bhPieceListTake(candidate, words, eps2, &cand)) return r;
    PieceBuffers buffers(15000);
    if (!buffers.ready()) return kv::fail(3);
    double candBox[6];
    for (int k = 0; k < 6; ++k) candBox[k] = candidateBox[k];
    int32_t clips = 0;
    bool anyChanged = false;
    for (int32_t i = 0; i < list->count; ++i) {
        // Tests against the candidate's overall box first, before any words are read.
        if (list->length[i] <= 0 || !overlapXY(list->box + 6 * i, candBox)) continue;
        int32_t cur = list->length[i];
        if (cur + 1000 > buffers.half() && !buffers.ensure(cur + 1000)) return kv::fail(3);
        if (const int32_t r = readPiece(area, *list, i, buffers.current())) return r;
        double plane[6] = {};
        a8RecNormal(list->address[i], plane);
        bool touched = false;
        for (int32_t j = 0; j < cand.count && cur > 0; ++j) {
            if (skipEntry(cand, j)) continue;
            if (!overlapXY(list->box + 6 * i, cand.box + 6 * j)) continue;
            const int32_t room = clipRoom(cur, cand.length[j], buffers.half());
            if (!buffers.ensure(room, cur)) return kv::fail(3);
            // Polls at every tenth clip. Stopping with 9999 leaves the pieces already stored in
            // their cut state, so the list is then only partly clipped.
            if (++clips % 10 == 0 && interruptPoll(counter) != 0) return kv::fail(9999);
            int32_t written = 0, ch = 0, behind = 0;
            const int32_t r = clipOne(*list, i, plane, buffers.current(), cur, cand.address[j], cand.box + 6 * j,
                                      buffers.other(), buffers.half(), &written, &ch, &behind);
            if (r != 0) return r;
            if (ch != 0) {
                buffers.swap();
                cur = written;
                touched = true;
            }
            // Length 0 takes this piece out of the remaining clips and also out of the count for
            // *candidateBehind below.
            if (behind != 0) cand.length[j] = 0;
        }
        if (!touched) continue;
        anyChanged = true;
        if (const int32_t r = storePiece(area, *list, i, buffers.current(), cur)) return r;
    }
    if (anyChanged) {
        *state = 1;
        bool left = false;
        for (int32_t i = 0; i < list->count && !left; ++i) left = list->length[i] > 0;
        if (!left) *state = 2;
    }
    bool front = false;
    // A candidate piece that was not reported behind counts as in front, even if it never
    // overlapped the figure.
    for (int32_t j = 0; j < cand.count && !front; ++j) front = cand.length[j] > 0;
    *candidateBehind = front ? 0 : 1;
    return 0;
}

// Builds the new stream from list and area. *out may be null, and it may be replaced by a larger
// block, which stays on the caller's work level.
int32_t bhAssemble(int32_t state, const double* stream, int32_t words, const BhPieceList* list, BhRemainderArea* area,
                   double** out, int32_t* capacity, int32_t* outWords)
{
    *outWords = 0;
    // State 0 from bhin3 means nothing was cut, so no stream is written and the caller goes on
    // with the old one.
    if (state < 1) return 0;
    if (*out == nullptr) *capacity = 0;
    Assembly a(area, out, capacity);
    const int32_t r = a.run(stream, words, *list);
    *outWords = r == 0 ? a.written() : 0;
    return r;
}

int32_t bhReadPiece(BhRemainderArea* area, const BhPieceList* list, int32_t i, double* out, int32_t capacity)
{
    // Markers have negative lengths and no words of their own to read, so they are refused. A
    // hidden piece has length 0 and yields no words.
    if (i < 0 || i >= list->count || list->length[i] < 0) return kv::fail(2);
    if (list->length[i] > capacity) return kv::fail(1);
    return readPiece(area, *list, i, out);
}

int32_t bhFacePlane(const double* face, double* plane) { return occluderPlane(face, plane) ? 0 : kv::fail(2); }

// Turns any nonzero answer of the poll routine into 1.
int32_t bhPollInterrupt(int32_t count) { return interruptPoll(count) != 0 ? 1 : 0; }

// Passing null restores the standard poll routine, which keeps the pointer callable.
void bhSetInterruptPoll(BhInterruptPoll poll) { interruptPoll = poll ? poll : bxInterruptPoll; }

KV_END_C
