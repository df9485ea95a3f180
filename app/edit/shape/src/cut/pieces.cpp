// Cutting a figure's curve member into pieces, each written as a new
// figure that is the old one with its curve replaced by the piece.
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

#include "cut_internal.h"
#include "db/delete.h"
#include "db/figurewrite.h"
#include "db/stream.h"
#include "shape/cut.h"

namespace kv::shape::cut {
namespace {

// Head room above the figure's length for a longer piece.
constexpr int32_t kHeadRoom = 1000;

// The pieces of one element as a list of (position, words) in `area`.
// The area is not cleared: the cut writes every word it reports and only
// those are read.
struct PieceList {
    std::unique_ptr<double[]> area;
    int32_t room = 0;
    std::vector<std::pair<int32_t, int32_t>> at;

    bool cut(const double* element, const int32_t* offsets, const double* points, int32_t n, int32_t capacity)
    {
        if (capacity > room) {
            area = std::make_unique_for_overwrite<double[]>(static_cast<size_t>(capacity));
            room = capacity;
        }
        at.clear();
        int32_t w = 0;
        b0pcrs(element, offsets, points, n, area.get(), capacity, &w);
        int64_t pos = 0;
        while (pos < w) {
            const int64_t start = pos;
            if (!kv::db::stepElement(area.get(), w, pos)) return false;
            at.emplace_back(static_cast<int32_t>(start), static_cast<int32_t>(pos - start));
        }
        return !at.empty();
    }
    const double* piece(size_t i) const { return area.get() + at[i].first; }
    int32_t words(size_t i) const { return at[i].second; }
};

// The working copy, the copy handed to the writer and the piece list,
// kept from cut to cut: a box split cuts thousands of figures, and fresh
// buffers a figure and a piece cost more than writing the piece's words. A
// cut that runs while another holds them (a writer that cuts) takes its
// own.
struct WrittenScratch {
    std::vector<double> work, copy;
    PieceList pieces;
    bool busy = false;
};
WrittenScratch& writtenScratch()
{
    static WrittenScratch s;
    return s;
}

// New figures written for one cut; all of them are taken back unless the
// cut completes, so nothing of the curve is lost.
class Written {
public:
    // The head room is left uncleared: the curve replacement reads only the
    // figure's own words and writes every word of its new length.
    Written(const double* stream, int32_t length, int32_t* ids, int32_t capacity)
        : room_(length + kHeadRoom), length_(length), ids_(ids), capacity_(capacity)
    {
        WrittenScratch& shared = writtenScratch();
        scratch_ = shared.busy ? &own_ : &shared;
        scratch_->busy = true;
        // The pieces join their system's chain together: each of its words
        // written once, not once a piece.
        if (figureWriter() == a7WriteFigure) links_.emplace();
        if (scratch_->work.size() < static_cast<size_t>(room_)) scratch_->work.resize(static_cast<size_t>(room_));
        std::memcpy(scratch_->work.data(), stream, sizeof(double) * static_cast<size_t>(length));
    }
    ~Written()
    {
        links_.reset();
        if (!kept_ && count_ > 0) b4DeleteTree(ids_, count_);
        scratch_->busy = false;
    }
    Written(const Written&) = delete;
    Written& operator=(const Written&) = delete;

    // The working copy with its curve replaced by the piece, written as a
    // new figure from a copy (the writer may change the words it is given).
    bool write(const double* piece, int32_t words, int32_t carry)
    {
        if (count_ >= capacity_) return false;
        double* work = scratch_->work.data();
        b0ReplaceFigureCurve(work, room_, &length_, piece, words, carry);
        std::vector<double>& copy = scratch_->copy;
        copy.assign(work, work + length_);
        int32_t id = 0, position = 0;
        if (figureWriter()(&id, copy.data(), length_, &position) != 0 || id <= 0) return false;
        ids_[count_++] = id;
        return true;
    }
    int32_t keep()
    {
        links_.reset();
        kept_ = true;
        return count_;
    }
    PieceList& pieces() { return scratch_->pieces; }

private:
    int32_t room_;
    WrittenScratch own_;
    WrittenScratch* scratch_ = nullptr;
    std::optional<kv::db::SystemLinksDeferred> links_;
    int32_t length_;
    int32_t* ids_;
    int32_t capacity_;
    int32_t count_ = 0;
    bool kept_ = false;
};

// A composite piece built across sub-element joints: a header word and
// the sub-elements behind it.
class Assembly {
public:
    explicit Assembly(int32_t code2d) : code_(code2d ? 10022 : 22) { clear(); }
    bool empty() const { return members_ == 0; }
    void append(const double* element, int32_t words)
    {
        words_.insert(words_.end(), element, element + words);
        ++members_;
    }
    // The piece the assembly makes (one member: that member alone).
    bool emit(Written& out, int32_t& carry)
    {
        if (empty()) return true;
        bool ok;
        if (members_ == 1) {
            ok = out.write(words_.data() + 1, static_cast<int32_t>(words_.size()) - 1, carry);
        } else {
            words_[0] = kv::db::makeHeader(code_, static_cast<int32_t>(words_.size()) - 1);
            ok = out.write(words_.data(), static_cast<int32_t>(words_.size()), carry);
        }
        carry = 1;
        clear();
        return ok;
    }

private:
    void clear()
    {
        words_.assign(1, 0.0);
        members_ = 0;
    }
    int32_t code_;
    std::vector<double> words_;
    int32_t members_ = 0;
};

struct Sub {
    int32_t offset;  // from the composite's header
    int32_t words;
};

bool cutComposite(const double* comp, int32_t capacity, const int32_t* offsets, const double* points, int32_t n,
                  Written& out)
{
    const int32_t code = kv::db::headerCode16(comp);
    const int32_t dim = kv::db::dimOf(code);
    const bool closed = kv::db::kindOf(code) == 23;
    const int32_t total = kv::db::headerCount(comp) + 1;
    std::vector<Sub> subs;
    for (int64_t pos = 1; pos < total;) {
        const int64_t start = pos;
        if (!kv::db::stepElement(comp, total, pos)) return false;
        subs.push_back({static_cast<int32_t>(start), static_cast<int32_t>(pos - start)});
    }
    if (subs.empty() || n < 1) return false;
    const double e = eps();
    auto holds = [&](const Sub& s, int32_t off) { return off >= s.offset && off < s.offset + s.words; };
    auto point = [&](int32_t j) { return points + static_cast<int64_t>(j) * dim; };
    Assembly assembly(dim == 2);
    int32_t carry = closed ? 1 : 0;
    PieceList pieces;
    size_t lastSub = subs.size();

    if (closed) {
        // The piece through the composite's joint begins behind the last cut.
        for (size_t k = 0; k < subs.size(); ++k)
            if (holds(subs[k], offsets[n - 1])) lastSub = k;
        if (lastSub == subs.size()) return false;
        const Sub& s = subs[lastSub];
        const int32_t rel = offsets[n - 1] - s.offset;
        if (!pieces.cut(comp + s.offset, &rel, point(n - 1), 1, capacity)) return false;
        if (pieces.at.size() >= 2) {
            assembly.append(pieces.piece(1), pieces.words(1));
        } else {
            double start[3], end[3];
            if (b0gsep(comp + s.offset, start, end) == 0 && coincide(start, point(n - 1), dim, e))
                assembly.append(comp + s.offset, s.words);
        }
        for (size_t k = lastSub + 1; k < subs.size(); ++k) assembly.append(comp + subs[k].offset, subs[k].words);
    }

    int32_t j = 0;
    for (size_t k = 0; k < subs.size(); ++k) {
        const Sub& s = subs[k];
        const double* sub = comp + s.offset;
        std::vector<int32_t> rel;
        const int32_t first = j;
        while (j < n && holds(s, offsets[j])) rel.push_back(offsets[j++] - s.offset);
        if (rel.empty()) {
            assembly.append(sub, s.words);
            continue;
        }
        const int32_t m = static_cast<int32_t>(rel.size());
        double start[3] = {0, 0, 0}, end[3] = {0, 0, 0};
        const bool ends = b0gsep(sub, start, end) == 0;
        const bool startAtCut = ends && coincide(start, point(first), dim, e);
        const bool endAtCut = ends && coincide(end, point(first + m - 1), dim, e);
        if (!assembly.empty() && startAtCut && !assembly.emit(out, carry)) return false;
        if (!pieces.cut(sub, rel.data(), point(first), m, capacity)) return false;
        const size_t count = pieces.at.size();
        const bool finalSub = closed && j >= n;
        for (size_t i = 0; i < count; ++i) {
            if (i == 0 && !assembly.empty()) {
                // The first piece closes the piece running in from before.
                if (!startAtCut) assembly.append(pieces.piece(0), pieces.words(0));
                if (!assembly.emit(out, carry)) return false;
                if (!startAtCut) continue;
            }
            if (i + 1 == count) {
                if (finalSub) {
                    // Behind the last cut the curve is already in the piece
                    // through the joint, unless the cut lies at this end.
                    if (endAtCut) {
                        assembly.append(pieces.piece(i), pieces.words(i));
                        if (!assembly.emit(out, carry)) return false;
                    }
                    break;
                }
                if (!endAtCut) {
                    assembly.append(pieces.piece(i), pieces.words(i));
                    break;
                }
            }
            if (!out.write(pieces.piece(i), pieces.words(i), carry)) return false;
            carry = 1;
        }
        if (finalSub) return true;
    }
    return assembly.emit(out, carry);
}

}  // namespace

PieceLinksHeld::PieceLinksHeld()
{
    if (figureWriter() == a7WriteFigure) links_ = std::make_unique<kv::db::SystemLinksDeferred>();
}
PieceLinksHeld::~PieceLinksHeld() = default;

}  // namespace kv::shape::cut

using namespace kv::shape::cut;

extern "C" void b0pcrc(const double* stream, int32_t length, int32_t curveAt, const int32_t* offsets,
                       const double* points, int32_t n, int32_t* ids, int32_t capacity, int32_t* count)
{
    if (!count) return;
    *count = 0;
    if (!stream || !ids || length < 1 || capacity < 1 || n < 1 || !offsets || !points) return;
    if (curveAt < 0 || !kv::db::elementFits(stream, length, curveAt)) return;
    const double* curve = stream + curveAt;
    const int32_t kind = kv::db::kindOf(kv::db::headerCode16(curve));
    const int32_t room = length + kHeadRoom;
    Written out(stream, length, ids, capacity);
    if (kind == 22 || kind == 23) {
        if (cutComposite(curve, room, offsets, points, n, out)) *count = out.keep();
        return;
    }
    PieceList& pieces = out.pieces();
    if (!pieces.cut(curve, offsets, points, n, room)) return;
    int32_t carry = kind == 8 || kind == 10 || kind == 17 ? 1 : 0;
    for (size_t i = 0; i < pieces.at.size(); ++i) {
        if (!out.write(pieces.piece(i), pieces.words(i), carry)) return;
        carry = 1;
    }
    *count = out.keep();
}
