// The helpers of the tapering sweeps: a path cut to a length along it
// (the frustum's path), and a primitive stream scaled about a frame (the
// scaled end cap), texts and dimensions generated again at their new size.
//
// Invariants
//  - agPathCutAt changes the stream in place and never lengthens it.
//  - agsbs2 reads only inside the input and its elements' own counts,
//    writes the scaled stream into a work copy and only then over the
//    output, so an in-place call never reads what it wrote; option 17 is
//    back at its entry value on every exit.
#include <array>
#include <cstring>
#include <vector>

#include "graphics/expand.h"
#include "graphics/generators.h"
#include "graphics/pathsweep.h"
#include "hlwa6/arc.h"
#include "hlwa6/pointgroup.h"
#include "solid/kinds.h"
#include "gensupport.h"
#include "sweeprun.h"

using namespace kv::solidgen;

namespace {

// Point at fraction f from a to b.
void between(const double* a, const double* b, double f, double* out)
{
    // Each component is read before it is written, so out may be the same array as b, which the
    // path cut relies on.
    for (int c = 0; c < 3; ++c) out[c] = a[c] + (b[c] - a[c]) * f;
}

}  // namespace

// Walks the elements adding up their lengths, moves the end of the one that reaches h, and sets
// newWords just behind it, which drops all that follows. A path shorter than h stays as it is and
// still returns 0.
extern "C" KV_EXPORT int32_t agPathCutAt(double h, double* path, int32_t words, int32_t* newWords)
{
    *newWords = words;
    double sum = 0;
    for (int64_t at = 0; at < words;) {
        double* e = path + at;
        const int32_t code = code32(e);
        // Only the composite's header word is stepped over, so its members are measured as
        // ordinary elements.
        if (sweep::isComposite(code)) {
            ++at;
            continue;
        }
        const int64_t n = sweep::elementWords(path, at, words);
        if (n == 0) return kv::fail(5);
        const int32_t count = countOf(e);
        // A closed kind cut short is open.
        const auto cutHere = [&](int32_t newCount, int32_t openCode) {
            e[0] = header(openCode, newCount);
            *newWords = static_cast<int32_t>(at + 1 + newCount);
        };
        switch (code) {
            case 5: case 6: case 8: case 7: case 9: {
                // Kinds 7 and 9 carry a second triple after each point, so their points lie 6
                // doubles apart; lengths use the position alone.
                const int32_t stride = code == 7 || code == 9 ? 6 : 3;
                const int32_t m = count / stride;
                double* P = e + 1;
                for (int32_t i = 0; i + 1 < m; ++i) {
                    double* a = P + stride * i;
                    double* b = a + stride;
                    const double seg = std::sqrt(dist2(a, b));
                    // The test on seg keeps coinciding points from causing a division by zero.
                    if (sum + seg >= h && seg > 0) {
                        // For points (0,0,0), (4,0,0), (4,3,0) and one more with h = 5.5, the
                        // first segment leaves sum = 4 and the second gives f = 1.5 / 3 = 0.5. The
                        // third point becomes (4,1.5,0) and the count drops from 12 to 9.
                        const double f = (h - sum) / seg;
                        between(a, b, f, b);
                        if (stride == 6) {
                            between(a + 3, b + 3, f, b + 3);
                            // A blend of two unit vectors is shorter than 1, about 0.707 halfway
                            // between perpendicular ones, so it is brought back to unit length.
                            unit3(b + 3);
                        }
                        cutHere(stride * (i + 2), code == 8 ? 6 : code == 9 ? 7 : code);
                        return 0;
                    }
                    sum += seg;
                }
                break;
            }
            case 11: {
                // The code below reads start, end, centre, radius and axis, up to word 13.
                if (count < 13) return kv::fail(5);
                double sweepAngle = 0;
                if (const int32_t s = m_a6aagl(e + 1, &sweepAngle)) return kv::fail(s);
                const double* centre = e + 7;
                // The sweep angle can be negative, so its absolute value measures the length while
                // the signed angle is kept for the rotation. With radius 2 and angle 1.5 the
                // length is 3; at sum = 4 and h = 5.5 the new angle is 0.75.
                const double len = std::fabs(sweepAngle * e[10]);
                if (sum + len >= h && len > 0) {
                    // The end at the same fraction of the sweep, turned about
                    // the centre in the arc's plane.
                    double m[12];
                    m_a6bgrmpv(centre, e + 11, sweepAngle * (h - sum) / len, m);
                    // The new end is the start point turned by the reduced angle. The arc keeps
                    // its size, so its header needs no change.
                    m_a6bm33(e + 1, 1, m, e + 4);
                    *newWords = static_cast<int32_t>(at + n);
                    return 0;
                }
                sum += len;
                break;
            }
            // An element whose length cannot be measured here stops the walk; the stream is still
            // unchanged, as the only edits are made right before a successful return.
            default: return kv::fail(3);
        }
        at += n;
    }
    return 0;
}

namespace {

// How Scaler treats an element code: copied whole, its points transformed, opened so that its
// contents are visited, or generated again.
enum class Kind : uint8_t { None, Copy, Points, Container, Face, FaceBare, Union, Source, Text, Dim, DimExt };

constexpr std::array<Kind, 200> makeKinds()
{
    std::array<Kind, 200> k{};
    // Copy is the default for every code from 1 to 199 and must be filled in first, since the
    // lines below override it. Code 0 stays None and is rejected.
    for (int c = 1; c < 200; ++c) k[size_t(c)] = Kind::Copy;
    for (int c : {2, 3, 4, 5, 6, 7, 8, 9, 14, 15}) k[size_t(c)] = Kind::Points;
    for (int c : {35, 36, 37, 38, 39, 48}) k[size_t(c)] = Kind::Container;
    k[25] = k[65] = Kind::Face;
    k[26] = Kind::FaceBare;
    k[129] = Kind::Union;
    k[154] = Kind::Source;
    k[47] = Kind::Text;
    for (int c = 140; c <= 143; ++c) k[size_t(c)] = Kind::Dim;
    k[149] = Kind::DimExt;
    return k;
}
constexpr std::array<Kind, 200> kKinds = makeKinds();
constexpr int32_t kMaxLevels = 100;

// Reads the input in one forward pass and builds the scaled stream in its own buffer. Nested
// elements are not handled by recursion: a stack of levels remembers where each open one ends and
// where its header went.
class Scaler {
public:
    Scaler(const double* record, const double* in, int32_t words, int32_t capacity)
        : rec_(record), in_(in), words_(words), capacity_(capacity)
    {
    }

    int32_t run()
    {
        // The work buffer is as large as the caller's output, so one capacity check covers both.
        if (out_.takeRaw(size_t(std::max<int64_t>(capacity_, 1)))) return 10;
        int64_t pos = 0;
        for (;;) {
            // Several levels can end at the same word, and closing a face moves pos on by 3, so
            // the test is repeated until the innermost level still has input. It runs before the
            // end test so that levels closing at the last word are finished too.
            while (!levels_.empty() && levels_.back().inEnd <= pos)
                if (const int32_t s = closeLevel(&pos)) return s;
            if (pos >= words_) break;
            // An element must end inside the level around it, not just inside the stream.
            const int64_t limit = levels_.empty() ? words_ : levels_.back().inEnd;
            const double* e = in_ + pos;
            const int32_t code = code32(e);
            const int32_t count = countOf(e);
            if (code < 1 || code > 199 || kKinds[size_t(code)] == Kind::None) return 5;
            if (count < 0 || pos + 1 + int64_t{count} > limit) return 5;
            const int64_t n = int64_t{count} + 1;
            switch (kKinds[size_t(code)]) {
                case Kind::Copy:
                    if (const int32_t s = copy(e, n)) return s;
                    pos += n;
                    break;
                case Kind::Points:
                    if (const int32_t s = points(e, n)) return s;
                    pos += n;
                    break;
                case Kind::Container:
                case Kind::Face: {
                    const bool face = kKinds[size_t(code)] == Kind::Face;
                    int64_t end = pos + n;
                    if (face) {
                        // The level covers the point list; its normal follows.
                        const int64_t list = sweep::elementWords(in_, pos + 1, pos + n);
                        // A face must be exactly a point list and three more words. A list of 4
                        // points takes 13 words, so the face count must be 16, and the level ends
                        // 14 words after the face header.
                        if (list == 0 || list + 3 != n - 1) return 5;
                        end = pos + 1 + list;
                    }
                    if (int32_t(levels_.size()) >= kMaxLevels) return 2;
                    if (const int32_t s = copy(e, 1)) return s;
                    // Only the header has been copied, so w_ - 1 is its place in the output,
                    // needed when the level closes.
                    levels_.push_back({end, w_ - 1, face});
                    pos += 1;
                    break;
                }
                // No level is opened here; the words after the header are read as ordinary
                // elements.
                case Kind::FaceBare:
                    if (const int32_t s = copy(e, 1)) return s;
                    pos += 1;
                    break;
                case Kind::Union: {
                    if (n < 5) return 5;
                    // The fifth word ends a point that has to be transformed, which is done on the
                    // copy. Whatever follows these 5 words is visited next.
                    if (const int32_t s = copy(e, 5)) return s;
                    m_a6bbai(3, out_.data() + w_ - 3, 1, rec_, out_.data() + w_ - 3);
                    pos += 5;
                    break;
                }
                case Kind::Source:
                    if (n < 7) return 5;
                    if (const int32_t s = copy(e, 7)) return s;
                    pos += 7;
                    break;
                case Kind::Text:
                case Kind::Dim:
                case Kind::DimExt:
                    if (const int32_t s = regenerate(code, e, n)) return s;
                    pos += n;
                    break;
                case Kind::None: return 5;
            }
        }
        return 0;
    }
    const double* data() { return out_.data(); }
    int64_t written() const { return w_; }

private:
    struct Level {
        int64_t inEnd;
        int64_t outHeader;
        bool face;
    };

    // Either all n words fit or nothing is written and status 1 is returned, so w_ stays on a
    // complete copy.
    int32_t copy(const double* src, int64_t n)
    {
        if (w_ + n > capacity_) return 1;
        std::memcpy(out_.data() + w_, src, sizeof(double) * size_t(n));
        w_ += n;
        return 0;
    }
    int32_t points(const double* e, int64_t n)
    {
        int32_t dim = 0, stride = 0;
        if (a8StrideOf(code32(e), &dim, &stride) != 0 || stride <= 0) return 5;
        if (const int32_t s = copy(e, n)) return s;
        const int32_t m = static_cast<int32_t>((n - 1) / stride);
        // After the copy w_ lies behind the element, so stepping back n words finds its header and
        // one more the first vertex.
        double* v = out_.data() + w_ - n + 1;
        m_a6bbai(stride, v, m, rec_, v);
        return 0;
    }
    int32_t closeLevel(int64_t* pos)
    {
        const Level l = levels_.back();
        levels_.pop_back();
        // The three words after the list are copied unscaled, and the face header stays as it was
        // copied.
        if (l.face) {
            if (*pos + 3 > words_) return 5;
            if (const int32_t s = copy(in_ + *pos, 3)) return s;
            *pos += 3;
            return 0;
        }
        double* h = out_.data() + l.outHeader;
        *h = header(code32(h), static_cast<int32_t>(w_ - l.outHeader - 1));
        return 0;
    }
    // Text and dimensions: sizes scaled in a scratch copy, generated again.
    int32_t regenerate(int32_t code, const double* e, int64_t n)
    {
        const int64_t firstByte = code == 149 ? 28 : 20;
        // Four floats of 4 bytes must fit, which takes at least 5 words normally and 6 for code
        // 149.
        if (n * 8 < firstByte + 16) return 5;
        // Asking for the whole input length at the first use means later elements fit as well,
        // since none is longer than the input.
        if (scratch_.size() < size_t(n) && scratch_.takeRaw(size_t(std::max<int64_t>(n, words_)))) return 10;
        double* r = scratch_.data();
        std::memcpy(r, e, sizeof(double) * size_t(n));
        const double sx = rec_[12], sy = rec_[13];
        const double factors[4] = {sy, sx, sx, sy};
        auto* bytes = reinterpret_cast<unsigned char*>(r);
        for (int i = 0; i < 4; ++i) {
            // The floats are packed two to a word and start in the middle of one, so they are
            // moved bytewise rather than read as doubles.
            float f = 0;
            std::memcpy(&f, bytes + firstByte + 4 * i, 4);
            f = static_cast<float>(f * factors[i]);
            std::memcpy(bytes + firstByte + 4 * i, &f, 4);
        }
        const AgGenerators& g = agGenerators();
        int32_t w = 0, s = 0;
        const int32_t room = static_cast<int32_t>(capacity_ - w_);
        double* out = out_.data() + w_;
        switch (code) {
            case 47: {
                const int64_t at = int64_t{highInt(r + 1)} + 2;
                // The position of the text's point is derived from a count stored in the record,
                // so it is checked before the point is transformed.
                if (at < 1 || at + 3 > n) return 5;
                m_a6bbai(3, r + at, 1, rec_, r + at);
                // A generator missing from the table gives status 5 instead of a call through a
                // null pointer.
                s = g.agmojn ? g.agmojn(r, out, room, &w) : 5;
                break;
            }
            case 140: s = g.agDimLinear ? g.agDimLinear(r, out, room, &w) : 5; break;
            case 141: s = g.aghsua ? g.aghsua(r, out, room, &w) : 5; break;
            case 142: case 143: s = g.agDimCircle ? g.agDimCircle(r, out, room, &w) : 5; break;
            default: {
                // Code 149 ends up here. Option 17 is changed from 2 to 1 for this expansion only,
                // and the inner guard puts it back before the next element.
                kv::engine::KeepOption keep(17);
                if (opt(17) == 2) opt(17) = 1;
                s = agExpand(r, static_cast<int32_t>(n), out, room, &w);
            }
        }
        if (s != 0) return s;
        // The fill level moves only after success, so a failed generation does not count as
        // written.
        w_ += w;
        return 0;
    }

    // The frame used for points, with the scale factors for text and dimension sizes at words 12
    // and 13. Like in_ it is borrowed and must outlive the Scaler.
    const double* rec_;
    const double* in_;
    int64_t words_;
    int64_t capacity_;
    WorkArray out_, scratch_;
    std::vector<Level> levels_;
    int64_t w_ = 0;
};

}  // namespace

// Runs a Scaler over the input and copies its buffer to out at the end.
extern "C" KV_EXPORT int32_t agsbs2(const double* record, const double* in, int32_t words, double* out,
                                    int32_t capacity, int32_t* written)
{
    *written = 0;
    if (words < 0 || capacity < 0) return kv::fail(5);
    kv::WorkLevel level("agsbs2");
    kv::engine::KeepOption keep(17);
    Scaler s(record, in, words, capacity);
    // On failure written stays 0 although the finished words are copied to out. Containers still
    // open at that point carry the counts of the input.
    if (const int32_t st = s.run()) {
        // What was written so far, as the contract says.
        std::memmove(out, s.data(), sizeof(double) * size_t(std::min<int64_t>(s.written(), capacity)));
        return kv::fail(st);
    }
    std::memmove(out, s.data(), sizeof(double) * size_t(s.written()));
    *written = static_cast<int32_t>(s.written());
    return 0;
}
