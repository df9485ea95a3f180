// The composite curve generators: picked curves chained end to end into one
// open or closed composite. The chain is built in the record buffer from
// word 1 (word 0 is kept for the header); a piece whose end meets the chain
// is reversed, and while the chain is one piece a piece meeting its start
// turns the chain round.
#include <vector>

#include "curvegen.h"
#include "db/readsettings.h"
#include "db/stream.h"
#include "figgen/curves.h"
#include "figgen/figgen.h"
#include "figgen/helpers.h"
#include "figgen/hooks.h"
#include "genframe.h"
#include "inputs.h"
#include "solid/kinds.h"

namespace {

using namespace kv::figgen::curves;
using kv::db::headerCode32;
using kv::db::headerCount;
using kv::db::makeHeader;
using kv::figgen::GenFrame;
using kv::figgen::Got;
using kv::figgen::hooks;
using kv::figgen::Overlay;

// Runs the pick dialogue and keeps the growing curve in Chain. composite() turns events into chain
// calls: take() reads a picked element and fits it on, dropLast() takes one back, and assemble()
// closes the curve where asked and writes the final header. Words below used_ hold accepted
// pieces, and those beyond are scratch space for the next candidate. SourceElementList runs beside
// the chain with the picked element numbers. assemble() must come last, since it shifts the words
// that the piece offsets refer to.
constexpr int32_t kCandidates = 10;
constexpr int32_t kEnter = 13;

bool acceptedKind(int32_t code, int32_t dims)
{
    // Two-dimensional codes lie 10000 higher, so 10005 is tested as 5. A code of the other
    // dimension falls outside the list: 5 in 2D becomes -9995.
    const int32_t k = dims == 2 ? code - 10000 : code;
    return k == 5 || k == 6 || k == 11 || k == 13 || k == 16 || k == 18 || k == 22;
}

bool inSources(int32_t key)
{
    for (int32_t i = 0; i < SourceElementList.count; ++i)
        if (SourceElementList.numbers[i] == key) return true;
    return false;
}

void letSourcesGo()
{
    for (int32_t i = 0; i < SourceElementList.count; ++i) hooks().redraw(SourceElementList.numbers[i]);
    SourceElementList.count = 0;
}

// Holds attribute mode 1 for one scope and then puts the earlier mode back. Copying is barred so
// that the saved mode is restored once.
class AttrModeOne {
public:
    AttrModeOne()
    {
        a7GetAttrMode(&saved_);
        a7SetAttrMode(1);
    }
    ~AttrModeOne() { a7SetAttrMode(saved_); }
    AttrModeOne(const AttrModeOne&) = delete;
    AttrModeOne& operator=(const AttrModeOne&) = delete;

private:
    int32_t saved_ = 0;
};

// starts_ holds the first word of each piece in order, and used_ is the next free word. start_ and
// end_ follow the chain's direction, so reversing the chain means swapping them.
class Chain {
public:
    Chain(double* buffer, int32_t capacity, bool closed)
        : b_(buffer), capacity_(capacity), closed_(closed), dims_(dimsNow())
    {
    }

    int32_t pieces() const { return int32_t(starts_.size()); }
    int32_t window() const { return window_; }

    // Reads the first candidate that joins the chain into the free words;
    // its size, 0 none. A press appends it.
    int32_t take(const std::vector<int32_t>& keys, int32_t window, bool press)
    {
        // A rejected candidate is simply overwritten by the next read. Without a press the
        // accepted one stays in the free words, where candidate() finds it until the next read; a
        // press moves used_ past it.
        for (const int32_t key : keys) {
            if (inSources(key)) continue;
            const int32_t w = read(key, window);
            if (w <= 0) continue;
            double* piece = b_ + used_;
            if (!joins(piece, w)) continue;
            if (press) append(key, w, window);
            return w;
        }
        return 0;
    }

    // The candidate just read, or the chain, and the closing segment.
    const double* candidate() const { return b_ + used_; }
    void showChain(int32_t modeAtStart)
    {
        if (starts_.empty())
            chainShown_.erase();
        else
            chainShown_.show(b_ + 1, used_ - 1, modeAtStart);
    }
    void showClosing(const double* from, int32_t modeAtStart)
    {
        closing_.erase();
        if (!closed_ || starts_.empty()) return;
        double seg[7];
        segmentRecord(from, start_, seg);
        closing_.show(seg, 7, modeAtStart);
    }
    void eraseClosing() { closing_.erase(); }
    const double* end() const { return end_; }

    void dropLast(int32_t modeAtStart)
    {
        // Needs at least one piece. The source list stops growing when full, so its last entry
        // belongs to the last piece only while both counts agree.
        if (SourceElementList.count == pieces() && SourceElementList.count > 0)
            hooks().redraw(SourceElementList.numbers[--SourceElementList.count]);
        used_ = starts_.back();
        starts_.pop_back();
        if (!starts_.empty()) apCurveEndPt(b_ + starts_.back(), used_ - starts_.back(), end_);
        showChain(modeAtStart);
    }

    // The result at word 0; its size, or -1 when the closing segment does
    // not fit.
    int32_t assemble()
    {
        const double eps2 = kv::figgen::epsSquared();
        if (closed_) {
            // A gap gets a straight segment from end to start: a header and two points, 7 words in
            // 3D and 5 in 2D.
            if (dist2(end_, start_, dims_) >= eps2) {
                const int32_t n = dims_ == 3 ? 7 : 5;
                if (used_ + n > capacity_) return -1;
                double* seg = b_ + used_;
                seg[0] = makeHeader(codeFor(5, dims_), n - 1);
                putPoint(seg, 1, end_, dims_);
                putPoint(seg, 1 + dims_, start_, dims_);
                starts_.push_back(used_);
                used_ += n;
            } else {
                // Ends that meet within tolerance are made equal by moving the first piece's
                // start. Its size comes from the next offset: starts at 1 and 8 mean 7 words.
                apCurveSetStartPt(b_ + 1, starts_.size() > 1 ? starts_[1] - 1 : used_ - 1, end_);
            }
        }
        // Flattening waits until here because it moves words and leaves the offsets in starts_ out
        // of date.
        flatten();
        // A single piece with count n ends just before word n + 2, so a count of 6 matches used_ =
        // 8. It needs no composite header and moves down to word 0. A closed chain does this only
        // for a polyline, which changes to the closed code 8; other kinds are wrapped below.
        const int32_t lone = int32_t(headerCount(b_ + 1)) + 2;
        const int32_t code1 = headerCode32(b_ + 1);
        if (lone == used_ && (!closed_ || code1 == codeFor(6, dims_))) {
            for (int32_t i = 0; i + 1 < used_; ++i) b_[i] = b_[i + 1];
            if (closed_) b_[0] = makeHeader(codeFor(8, dims_), headerCount(b_));
            return used_ - 1;
        }
        b_[0] = makeHeader(codeFor(closed_ ? 23 : 22, dims_), used_ - 1);
        return used_;
    }

private:
    int32_t read(int32_t key, int32_t window)
    {
        const int32_t room = capacity_ - used_;
        if (room <= 0) return 0;
        int32_t written = 0, state = 0;
        int32_t st = 0;
        {
            AttrModeOne mode;
            st = hooks().elemGeom(key, window, b_ + used_, room, &written, &state);
        }
        if (st != 0 || state != 0 || written <= 0 || written > room) return 0;
        // Only the first record written is used, header included. The sum is done in 64 bits so
        // that a huge count cannot overflow before the range check.
        const int64_t own = int64_t{headerCount(b_ + used_)} + 1;
        if (own < 1 || own > written) return 0;
        if (!acceptedKind(headerCode32(b_ + used_), dims_)) return 0;
        return int32_t(own);
    }

    bool reverse(double* stream, int32_t words) const { return a8rvce(stream, words, stream) == 0; }

    bool joins(double* piece, int32_t w)
    {
        double s[3] = {}, e[3] = {};
        if (apCurveStartPt(piece, w, s) != 0 || apCurveEndPt(piece, w, e) != 0) return false;
        if (starts_.empty()) {
            copy3(s, candidateStart_);
            copy3(e, candidateEnd_);
            return true;
        }
        const double eps2 = kv::figgen::epsSquared();
        // The chain's end is tried before its start, and a piece already starting there needs no
        // change. The start counts only while there is one piece, since turning a longer chain
        // would mean reordering its pieces.
        if (dist2(s, end_, dims_) < eps2) {
        } else if (dist2(e, end_, dims_) < eps2) {
            if (!reverse(piece, w)) return false;
            std::swap(s, e);
        } else if (starts_.size() == 1 && dist2(s, start_, dims_) < eps2) {
            // For a chain A to B and a piece A to C, the chain becomes B to A and the piece
            // follows on. This happens on a mere hover too; the curve stays the same and only its
            // direction changes.
            if (!reverse(b_ + 1, used_ - 1)) return false;
            std::swap(start_, end_);
        } else if (starts_.size() == 1 && dist2(e, start_, dims_) < eps2) {
            if (!reverse(b_ + 1, used_ - 1) || !reverse(piece, w)) return false;
            std::swap(start_, end_);
            std::swap(s, e);
        } else {
            return false;
        }
        copy3(s, candidateStart_);
        copy3(e, candidateEnd_);
        return true;
    }

    void append(int32_t key, int32_t w, int32_t window)
    {
        // Later pieces have their start moved exactly onto the chain's end, so joints that met
        // only within tolerance leave no gap.
        if (starts_.empty())
            copy3(candidateStart_, start_);
        else
            apCurveSetStartPt(b_ + used_, w, end_);
        starts_.push_back(used_);
        used_ += w;
        copy3(candidateEnd_, end_);
        window_ = window;
        if (SourceElementList.count < kApSourceElements) apSourceAdd(key);
    }

    // Composite pieces give up their header so their children stand as
    // pieces.
    void flatten()
    {
        // w never passes r, so copying forward within the buffer overwrites no unread word.
        // Skipping only a composite's header lets its children be read next, nested composites
        // included. A count that runs past used_ stops the walk.
        int32_t r = 1, w = 1;
        while (r < used_) {
            const int32_t code = headerCode32(b_ + r);
            const int64_t n = int64_t{headerCount(b_ + r)} + 1;
            if (n < 1 || r + n > used_) break;
            if (code == codeFor(22, dims_)) {
                ++r;
                continue;
            }
            for (int64_t i = 0; i < n; ++i) b_[w + i] = b_[r + i];
            r += int32_t(n);
            w += int32_t(n);
        }
        used_ = w;
    }

    double* b_;
    int32_t capacity_;
    bool closed_;
    int32_t dims_;
    int32_t used_ = 1;
    int32_t window_ = 1;
    std::vector<int32_t> starts_;
    double start_[3] = {}, end_[3] = {};
    double candidateStart_[3] = {}, candidateEnd_[3] = {};
    Overlay chainShown_, closing_;
};

int32_t composite(bool closed, int32_t* source, int32_t* event, double* buffer, int32_t capacity, int32_t* words)
{
    *words = 0;
    GenFrame frame(nullptr, 0, true);
    if (capacity < 1) return tooSmall();
    const int32_t mode = hooks().overlayMode();
    frame.picking(kCandidates);
    frame.reportKeys();
    Chain chain(buffer, capacity, closed);
    // With true, *source is set to the window of the last piece added; a double click passes false
    // and keeps the window it came with.
    const auto finish = [&](bool toChainWindow) -> int32_t {
        if (toChainWindow) *source = -chain.window();
        chain.eraseClosing();
        const int32_t n = chain.assemble();
        if (n < 0) return tooSmall();
        *words = n;
        return 0;
    };
    double p[3] = {};
    for (;;) {
        frame.guide(87);
        const Got got = frame.wait(source, event, p);
        chain.eraseClosing();
        bool shownCandidate = false;
        if (got == Got::End) {
            // Event 999 from the table or from a source of zero or less completes a started chain.
            // Any other end drops the chain, redraws its sources and returns no words.
            const bool ownEnd = *event == 999 && (*source <= 0 || *source == kv::figgen::kTableWindow);
            if (ownEnd && chain.pieces() > 0) return finish(true);
            letSourcesGo();
            return 0;
        }
        if (got == Got::Cancel) {
            // Cancel takes back one piece at a time and leaves the generator only when none is
            // left.
            if (chain.pieces() == 0) return 0;
            chain.dropLast(mode);
        } else if (got == Got::Double) {
            if (chain.pieces() > 0) return finish(false);
        } else if (got == Got::Key) {
            if (frame.key() == kEnter && chain.pieces() > 0) return finish(true);
        } else if (got == Got::Point) {
            const bool press = *event == 1;
            const int32_t w = chain.take(frame.picked(), frame.window(), press);
            if (w > 0 && press) {
                chain.showChain(mode);
            } else if (w > 0) {
                frame.preview(chain.candidate(), w);
                double e[3] = {};
                apCurveEndPt(chain.candidate(), w, e);
                chain.showClosing(e, mode);
                shownCandidate = true;
            }
        }
        // With no candidate shown, the closing line runs from the chain's own end, replacing the
        // one erased after the wait.
        if (!shownCandidate && chain.pieces() > 0) chain.showClosing(chain.end(), mode);
    }
}

}  // namespace

int32_t apcmpo(int32_t* s, int32_t* e, double* b, int32_t c, int32_t* w) { return composite(false, s, e, b, c, w); }
int32_t apcmpc(int32_t* s, int32_t* e, double* b, int32_t c, int32_t* w) { return composite(true, s, e, b, c, w); }
int32_t apGenTraceOpen(int32_t* s, int32_t* e, double* b, int32_t c, int32_t* w) { return apcmpo(s, e, b, c, w); }
int32_t apGenTraceClosed(int32_t* s, int32_t* e, double* b, int32_t c, int32_t* w) { return apcmpc(s, e, b, c, w); }
