// The occlusion pass: an x-sorted sweep over the window's box buffer that
// clips each element by the faces of the elements in front of it and stores
// what stays visible as the owner's new figure.
#include "drawgen/pass.h"

#include <algorithm>
#include <cstdint>
#include <new>
#include <unordered_map>
#include <vector>

#include "db/delete.h"
#include "db/figureread.h"
#include "db/figurewrite.h"
#include "db/relations.h"
#include "db/stream.h"
#include "drawgen/project2d.h"
#include "driver_internal.h"
#include "graphics/agoptions.h"
#include "graphics/boxes.h"
#include "graphics/expand.h"
#include "graphics/groupoutput.h"
#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "hlwa4/sort.h"
#include "hlwa6/tolerance.h"
#include "hlwad/worklevel.h"
#include "hlwaz/libreset.h"
#include "hlwaz/status.h"
#include "shell/progress.h"
#include "solid/contact.h"
#include "view/boxcache.h"

// Removes hidden parts from the elements listed in the box buffer. bhin0 saves the settings it may
// disturb and runs one Pass, which gathers the records, sorts the two x limits of each and sweeps
// them with a list of the elements currently open. Each element is read, clipped by its
// candidates, projected if its group asks for it, and stored as a further figure of its owner. Old
// figures are replaced after the sweep, so clipping works on the originals throughout. A record
// whose first word is 0 counts as gone everywhere.
int32_t bzProgressOn = 0;
// Moved on by the sweep and passed to the progress step; poll calls that step only while
// bzProgressOn is not 0.
int32_t bzProgressPos = 0;

namespace {

using kv::drawgen::DeleteFollowGuard;
using kv::drawgen::EpsGuard;
using kv::drawgen::readWhole;
using Words = std::vector<double>;

constexpr int32_t kGroupWords = 5;
// Words of a record: 0 the figure id, 1 to 6 the box as floats (three minima, then three maxima),
// 10 the offset of its group, written by collect.
constexpr int32_t kRecordWords = 11;
constexpr int32_t kFigureStart = 150000;
constexpr int32_t kFigureGrowth = 50000;
constexpr int32_t kFigureChild = 5;
constexpr int32_t kBoxChild = 13;
constexpr int32_t kOpeningElement = 14;
constexpr int32_t kOption16 = 16;
constexpr int32_t kInterrupted = 9999;
constexpr int32_t kElementsRemoved = 9990;
constexpr int32_t kDimensionCut = -9999;
constexpr int32_t kSegment2D = 10005;

int32_t outputMode = 0;
BhProgressStep progressStep = b1ProgressStep;
BhCandidateClip candidateClip = bhin3;

// Brings every process-wide setting of the pass back to its initial value, hooks included.
void resetState()
{
    bzProgressOn = 0;
    bzProgressPos = 0;
    outputMode = 0;
    progressStep = b1ProgressStep;
    candidateClip = bhin3;
}
const kv::LibraryResetRegistration kReset("kvdrawgen pass", 6, &resetState);

// One guard per saved setting, each put back on every exit.
class SkipCheckGuard {
public:
    // The saved value is also handed to the pass, which puts it back after each figure it writes.
    SkipCheckGuard() { a7GetSkipCheck(&saved_); }
    ~SkipCheckGuard() { a7SetSkipCheck(saved_); }
    int32_t saved() const { return saved_; }

private:
    int32_t saved_ = 0;
};
class Option16Guard {
public:
    // If the option cannot be read, got_ stays false and the destructor writes nothing back.
    Option16Guard() { got_ = agGetIntOption(kOption16, &saved_) == 0; }
    ~Option16Guard()
    {
        if (got_) agSetIntOption(kOption16, saved_);
    }

private:
    int32_t saved_ = 0;
    bool got_ = false;
};
class GroupingGuard {
public:
    GroupingGuard() : saved_(aeGetGroupOutput()) {}
    ~GroupingGuard() { aeSetGroupOutput(saved_); }

private:
    int32_t saved_;
};

// Elements with these codes are stepped over when looking for something to draw.
bool isAttribute(int32_t code) { return (code >= 70 && code <= 99) || code == 137 || code == 138; }

// The first drawable element has a 2D code.
bool first2D(const double* s, int32_t n)
{
    // Attributes are skipped and the first other element decides: 10005 counts as 2D, a code of
    // 10000 or less does not. A stream of attributes alone gives false.
    for (int64_t p = 0; p < n;) {
        const int32_t c = kv::db::headerCode16(s + p);
        if (!isAttribute(c)) return c > 10000;
        p += kv::db::elementWords(s + p);
    }
    return false;
}

// An id of 0 or less means there is nothing to delete and counts as success.
int32_t deleteRecord(int32_t id) { return id > 0 ? b4DeleteTree(&id, 1) : 0; }

// A view of one record inside the box buffer, not a copy; writing through it changes the buffer.
struct Element {
    int32_t* rec;
    float* box() const { return reinterpret_cast<float*>(rec + 1); }
};

class Pass {
public:
    Pass(int32_t mode, double eps, int32_t skipCheck) : mode_(mode), eps_(eps), skipCheck_(skipCheck) {}

    // Returns 0, 3 when memory or the sort fails, 9999 when interrupted, or 9990 when the sweep
    // finished but elements had to be dropped. Errors of a called routine come as its code times
    // 1000 plus 4 for writing, 5 for projecting and 6 for deleting, so 2006 is deletion error 2.
    int32_t run()
    {
        if (aoBoxBuf == nullptr) return 0;
        if (const int32_t r = collect()) return r;
        const int32_t count = static_cast<int32_t>(elements_.size());
        if (count == 0) return 0;
        try {
            keys_.resize(2 * static_cast<size_t>(count));
            addr_.resize(2 * static_cast<size_t>(count));
            stack_.resize(std::max<size_t>(256, 2 * static_cast<size_t>(count)));
            made_.assign(static_cast<size_t>(count), Made{});
        } catch (const std::bad_alloc&) {
            return 3;
        }
        for (int32_t i = 0; i < count; ++i) {
            const float* b = elements_[i].box();
            // Each element gives two events, both widened by the tolerance: x from 10 to 20 with
            // 0.5 gives 9.5 and 20.5. Both carry the record's address.
            keys_[2 * i] = static_cast<double>(b[0]) - eps_;
            keys_[2 * i + 1] = static_cast<double>(b[3]) + eps_;
            addr_[2 * i] = addr_[2 * i + 1] = elements_[i].rec;
        }
        const int32_t events = 2 * count;
        if (m_k0qsd1a(keys_.data(), addr_.data(), events, stack_.data(), static_cast<int32_t>(stack_.size())) != 0)
            return 3;
        // With 100 elements there are 200 events and a step of 25, so the position moves 8 times.
        // Below 8 events the step is 1, which also avoids a division by zero.
        step_ = std::max(1, events / 8);
        for (int32_t e = 0; e < events; ++e) {
            if (poll()) return kInterrupted;
            if (++seen_ % step_ == 0) ++bzProgressPos;
            int32_t* rec = static_cast<int32_t*>(addr_[e]);
            if (isEnd(e, rec)) {
                active_.erase(std::remove(active_.begin(), active_.end(), rec), active_.end());
                continue;
            }
            // Entered before it is processed, so the element meets itself among the active ones;
            // isCandidate drops it there.
            active_.push_back(rec);
            // Already removed as wholly hidden behind an earlier element.
            if (rec[0] == 0) continue;
            const int32_t r = process(e, rec);
            if (r != 0) return r;
        }
        // Every element that got a new figure takes it in place of the old.
        for (size_t i = 0; i < elements_.size(); ++i) {
            int32_t* rec = elements_[i].rec;
            // Elements that are gone took their new figure with the owner; those without a new
            // figure, such as 2D ones, keep the old.
            if (rec[0] == 0 || made_[i].figure == 0) continue;
            const Made& m = made_[i];
            // Here the old figure can go, since no later element needs it for clipping any more.
            if (const int32_t r = deleteRecord(m.old)) return r * 1000 + 6;
            rec[0] = m.figure;
        }
        return failed_ ? kElementsRemoved : 0;
    }

private:
    // One entry per element, by its index in elements_; a figure of 0 means none was stored.
    struct Made {
        int32_t old = 0, figure = 0;
    };

    bool poll()
    {
        // With progress off the step is not called, so the pass cannot be interrupted.
        if (bzProgressOn == 0) return false;
        return progressStep(bzProgressPos) != 0;
    }

    // Walks the group list: group offsets into the key words, the elements.
    int32_t collect()
    {
        const int32_t capacity = aoBoxCtl[0];
        const int32_t start = aoBoxCtl[1];
        const int32_t listWords = std::max(aoBoxCtl[2], aoBoxCtl[3]);
        // Offsets in the buffer count from 1. The sum is taken in 64 bits so that a large length
        // cannot wrap round past the check. A list that does not fit gives no elements and no
        // error.
        if (start < 1 || listWords < 0 || start - 1 + int64_t{listWords} > capacity) return 0;
        dirStart_ = start;
        for (int32_t g = 0; g + kGroupWords <= listWords; g += kGroupWords) {
            const int32_t* group = aoBoxBuf + start - 1 + g;
            const int32_t first = group[1], words = group[4];
            // A group reaching outside the buffer is passed over; the others are still collected.
            if (first < 1 || words < 0 || first - 1 + int64_t{words} > capacity) continue;
            // A tail shorter than a record is ignored: 25 words hold two records, at 0 and 11.
            for (int32_t k = 0; k + kRecordWords <= words; k += kRecordWords) {
                int32_t* rec = aoBoxBuf + first - 1 + k;
                // Lets groupOf find the group from the record alone. The record addresses are kept
                // for the whole run, so the buffer must not move meanwhile.
                rec[10] = g;
                try {
                    index_.emplace(rec, elements_.size());
                    elements_.push_back(Element{rec});
                } catch (const std::bad_alloc&) {
                    return 3;
                }
            }
        }
        return 0;
    }
    const int32_t* groupOf(const int32_t* rec) const { return aoBoxBuf + dirStart_ - 1 + rec[10]; }
    // Records of one group are contiguous, groups in list order, but a
    // group's records need not follow the previous group's: looked up.
    size_t indexOf(const int32_t* rec) const
    {
        const auto it = index_.find(rec);
        return it != index_.end() ? it->second : 0;
    }
    bool isEnd(int32_t e, const int32_t* rec) const
    {
        const float* b = reinterpret_cast<const float*>(rec + 1);
        // Events carry no kind; an end is known by its key. The comparison is exact, so this
        // expression must stay the same as the one that filled the keys in run.
        return keys_[e] == static_cast<double>(b[3]) + eps_;
    }

    // The owner goes with everything it owns; the element is gone.
    int32_t removeElement(int32_t* rec, int32_t owner)
    {
        // Cleared so that later events and candidate tests pass the record over.
        rec[0] = 0;
        if (const int32_t r = deleteRecord(owner)) return r * 1000 + 6;
        return 0;
    }
    int32_t failElement(int32_t* rec, int32_t owner)
    {
        // The sweep carries on without the element, and run reports the loss at its end.
        failed_ = true;
        return removeElement(rec, owner);
    }

    int32_t process(int32_t e, int32_t* rec)
    {
        const float* b = reinterpret_cast<const float*>(rec + 1);
        const float fe = static_cast<float>(eps_);
        // Widened by the tolerance on five sides; the upper depth is left alone because neither
        // isCandidate nor boxChild reads it.
        float box[6] = {b[0] - fe, b[1] - fe, b[2] - fe, b[3] + fe, b[4] + fe, b[5]};
        const int32_t old = rec[0];
        const int32_t owner = m_a4gokk(old);
        int32_t words = 0;
        // An element without an owner is treated like an unreadable one: its record is cleared and
        // there is no owner to delete.
        const int32_t read = owner > 0 ? readWhole(old, figure_, &words) : 2;
        // This code ends the whole pass as out of memory, while other read errors cost just this
        // element.
        if (read == -3) return 3;
        if (read != 0) return removeElement(rec, owner);
        // Already flat, so it is neither clipped nor rewritten; with a mode other than 0 it still
        // gets its box child.
        if (first2D(figure_.data(), words)) {
            met2D_ = true;
            return mode_ != 0 ? boxChild(owner, box, 0) : 0;
        }
        const int32_t* group = groupOf(rec);
        Words expanded;
        bool reexpanded = false;
        // At most two rounds: the figure as stored, then its expansion into primitives. Candidates
        // found hidden in the first round stay gone in the second.
        for (;;) {
            const double* stream = reexpanded ? expanded.data() : figure_.data();
            const int32_t n = reexpanded ? static_cast<int32_t>(expanded.size()) : words;
            const int32_t r = clipAndStore(e, rec, owner, group, box, stream, n);
            if (r != kDimensionCut) return r;
            // A dimension would be cut: once more from its primitives. A
            // second refusal cannot be mended by expanding again.
            if (reexpanded) return failElement(rec, owner);
            const int32_t x = expand(stream, n, expanded);
            if (x == 3) return 3;
            if (x != 0) return failElement(rec, owner);
            reexpanded = true;
        }
    }

    // The stream expanded into primitives (option 16 and grouping by the
    // output mode); the heap copy lives in its own holder.
    int32_t expand(const double* stream, int32_t n, Words& out)
    {
        try {
            const Words copy(stream, stream + n);
            // Set for this expansion alone; the guards put both settings back before the next
            // clipping.
            Option16Guard option;
            GroupingGuard grouping;
            if (bzGetOutputMode() < 0) {
                agSetIntOption(kOption16, 0);
                aeSetGroupOutput(1);
            } else {
                agSetIntOption(kOption16, -1);
            }
            Words buf(kFigureStart);
            for (;;) {
                int32_t written = 0;
                const int32_t r = agExpand(copy.data(), n, buf.data(), static_cast<int32_t>(buf.size()), &written);
                if (r == 0) {
                    buf.resize(static_cast<size_t>(written));
                    out.swap(buf);
                    return 0;
                }
                // Result 1 means the buffer was too small: 150000 words, then 200000, 250000 and
                // so on until it fits. Any other code goes back to process.
                if (r != 1) return r;
                buf.resize(buf.size() + kFigureGrowth);
            }
        } catch (const std::bad_alloc&) {
            return 3;
        }
    }

    // Clips one stream by the candidates and stores what stays visible;
    // kDimensionCut asks for a re-expansion.
    int32_t clipAndStore(int32_t e, int32_t* rec, int32_t owner, const int32_t* group, const float* box,
                         const double* stream, int32_t n)
    {
        kv::WorkLevel level("bhin0el");
        const double eps2 = eps_ * eps_;
        bool changed = false;
        BhPieceList list{};
        BhRemainderArea area{};
        // A group with 0 here skips all clipping, and its figures go straight to projection or
        // storing.
        const bool clipped = group[2] != 0;
        if (clipped) {
            if (bhPieceListTake(stream, n, eps2, &list) != 0) return failElement(rec, owner);
            if (bhRemainderTake(&area, n) != 0) return failElement(rec, owner);
            if (m_a4gci1(owner) == 0 && rec[8] > 1) {
                int32_t ch = 0;
                const int32_t r = bhSelfHide(&list, &area, &ch);
                if (r == kInterrupted) return kInterrupted;
                if (r != 0) return failElement(rec, owner);
                changed = changed || ch != 0;
            }
            // The events after this one while they may overlap in x, then
            // the active list.
            std::vector<int32_t*> candidates;
            // The keys are sorted, so the first one beyond the element's right side ends the
            // search. End events are left out because their elements either started earlier and
            // are active, or were met at their start.
            for (size_t k = static_cast<size_t>(e) + 1; k < keys_.size() && keys_[k] <= box[3]; ++k) {
                if (poll()) return kInterrupted;
                int32_t* c = static_cast<int32_t*>(addr_[k]);
                if (!isEnd(static_cast<int32_t>(k), c)) candidates.push_back(c);
            }
            const size_t later = candidates.size();
            candidates.insert(candidates.end(), active_.begin(), active_.end());
            for (size_t k = 0; k < candidates.size(); ++k) {
                // The later events were polled while being gathered, so polling here starts with
                // the active part.
                if (k >= later && poll()) return kInterrupted;
                int32_t* c = candidates[k];
                if (!isCandidate(rec, c, box)) continue;
                if (bhRemainderReserve(&area) != 0) return failElement(rec, owner);
                int32_t cw = 0;
                // Read into its own buffer, since stream may still point into figure_.
                const int32_t cr = readWhole(c[0], candidate_, &cw);
                if (cr == -3) return 3;
                // A candidate that cannot be read hides nothing here; it is dealt with at its own
                // event.
                if (cr != 0) continue;
                if (standInEachOther(rec, stream, n, c, candidate_.data(), cw)) continue;
                int32_t state = 0, behind = 0;
                const int32_t r = candidateClip(++clips_, eps2, &list, &area, candidate_.data(), cw,
                                                reinterpret_cast<const float*>(c + 1), &state, &behind);
                // Hands the element back to process, which expands it and starts this clipping
                // afresh.
                if (r == kDimensionCut) return kDimensionCut;
                if (r == kInterrupted) return kInterrupted;
                if (r != 0) return failElement(rec, owner);
                // Every piece of the candidate hidden by this element: it goes.
                if (behind != 0) {
                    const int32_t hidden = m_a4gokk(c[0]);
                    c[0] = 0;
                    // A candidate of the same owner loses its record only: deleting the owner
                    // would take the element now being worked on with it.
                    if (hidden > 0 && hidden != owner)
                        if (const int32_t d = deleteRecord(hidden)) return d * 1000 + 6;
                }
                // State 2 leaves nothing of this element visible, so the remaining candidates need
                // no look.
                if (state == 2) return removeElement(rec, owner);
                if (state == 1) changed = true;
            }
        }
        Words result;
        const double* out = stream;
        int32_t outWords = n;
        if (clipped && changed) {
            double* assembled = nullptr;
            int32_t capacity = 0, written = 0;
            if (bhAssemble(1, stream, n, &list, &area, &assembled, &capacity, &written) != 0)
                return failElement(rec, owner);
            // When nothing was assembled, the incoming stream is stored as it is.
            if (written > 0) {
                out = assembled;
                outWords = written;
            }
        }
        m_a4pci1(owner, 1);
        try {
            // A copy, because the steps below turn faces in place and the stream is read-only.
            result.assign(out, out + outWords);
        } catch (const std::bad_alloc&) {
            return 3;
        }
        int32_t stored = 0;
        // Not 0 keeps the figure in three dimensions with its faces turned; 0 flattens it first.
        if (group[3] != 0) {
            bhFaceCcw(result.data(), outWords);
        } else {
            // The projection buffer is kept from element to element.
            Words& projected = projected_;
            int32_t pw = 0;
            try {
                // Starts with room to spare, 80000 words for a stream of 30000, and grows by 50000
                // whenever the projection reports 1.
                const size_t want = static_cast<size_t>(outWords) + kFigureGrowth;
                if (projected.size() < want) projected.resize(want);
                for (;;) {
                    const int32_t r = bhProject2D(result.data(), outWords, projected.data(),
                                                  static_cast<int32_t>(projected.size()), &pw);
                    if (r == 0) break;
                    if (r != 1) return r * 1000 + 5;
                    projected.resize(projected.size() + kFigureGrowth);
                }
            } catch (const std::bad_alloc&) {
                return 3;
            }
            // Projection can leave nothing, or attributes alone; such an element is removed rather
            // than stored empty.
            if (pw == 0 || !drawable(projected.data(), pw)) return removeElement(rec, owner);
            bhFaceCcw(projected.data(), pw);
            result.assign(projected.begin(), projected.begin() + pw);
        }
        // User and unnamed hatching want the store's structure check.
        if (list.userHatching != 0) a7SetSkipCheck(0);
        int32_t position = 0;
        const int32_t w = a7WriteFigure(&stored, result.data(), static_cast<int32_t>(result.size()), &position);
        // Put back before the result is tested, so a failed write does not leave the check
        // switched on for what follows.
        a7SetSkipCheck(skipCheck_);
        if (w != 0) return w * 1000 + 4;
        m_a4l(owner, kFigureChild, stored, 0);
        // The record keeps its old id, so later elements are still clipped by the whole original;
        // run swaps the figures at the end.
        made_[indexOf(rec)] = Made{rec[0], stored};
        if (mode_ != 0) return boxChild(owner, box, changed ? stored : 0);
        return 0;
    }

    static bool drawable(const double* s, int32_t n)
    {
        for (int64_t p = 0; p < n; p += kv::db::elementWords(s + p))
            if (!isAttribute(kv::db::headerCode16(s + p))) return true;
        return false;
    }

    // Whether the element record holds a wall: of a wall row, or of a figure
    // the wall commands made.
    bool isWall(const int32_t* rec) const
    {
        return bzRowTable().wall(groupOf(rec)[0]) || bzRowTable().wallElement(m_a4gokk(rec[0]));
    }

    // The opening figure of an owner (relation 14), read once; null without.
    const Words* openingOf(int32_t owner)
    {
        if (owner <= 0) return nullptr;
        // An empty entry records that the owner has no opening, so the lookup is not repeated.
        // Later insertions do not move map elements, so the returned pointer stays good.
        auto [at, fresh] = openings_.try_emplace(owner);
        if (fresh) {
            const int32_t open = m_a4sf1(owner, kOpeningElement);
            int32_t words = 0;
            if (open > 0 && readWhole(open, at->second, &words, 10000) == 0 && words > 0) {
                at->second.resize(static_cast<size_t>(words));
                // Openings stay in memory for the whole pass, so the spare room of the read buffer
                // is given up.
                at->second.shrink_to_fit();
            } else {
                Words().swap(at->second);
            }
        }
        return at->second.empty() ? nullptr : &at->second;
    }

    // A door or window and the wall its opening touches do not hide each
    // other: the second stage cuts the opening out of the wall, and the
    // fitting shows in the gap, as the views show it.
    bool standInEachOther(const int32_t* a, const double* aStream, int32_t aWords, const int32_t* b,
                          const double* bStream, int32_t bWords)
    {
        const auto opensInto = [&](const int32_t* fitting, const int32_t* wall, const double* wallStream,
                                   int32_t wallWords) {
            if (!isWall(wall)) return false;
            const Words* opening = openingOf(m_a4gokk(fitting[0]));
            if (!opening) return false;
            int32_t touch = 0;
            // The touch test may set the global status; restoring it keeps a failed test, which
            // counts as not touching, from showing outside.
            const int32_t saved = azerr;
            const int32_t r =
                a8ElemTouch(opening->data(), static_cast<int32_t>(opening->size()), wallStream, wallWords, &touch);
            azerr = saved;
            return r == 0 && touch != 0;
        };
        // Either element may be the fitting, so both roles are tried, each with the other's stream
        // as the wall.
        return opensInto(a, b, bStream, bWords) || opensInto(b, a, aStream, aWords);
    }

    bool isCandidate(const int32_t* rec, const int32_t* c, const float* box) const
    {
        if (c == rec || c[0] == 0 || groupOf(c)[2] == 0 || c[8] <= 1) return false;
        const float* cb = reinterpret_cast<const float*>(c + 1);
        // One x test is enough, as the sweep already ensures that the candidate starts before the
        // element ends. Greater depth values lie in front: an element from 5 with tolerance 0.5
        // keeps a candidate reaching 4.6 and drops one reaching 4.4.
        return box[0] <= cb[3] && cb[1] <= box[4] && box[1] <= cb[4] && box[2] <= cb[5];
    }

    // A 2D segment over the element's box (enlarged by the stored result
    // when it changed) as the owner's box child.
    int32_t boxChild(int32_t owner, const float* box, int32_t changedFigure)
    {
        double x0 = box[0], y0 = box[1], x1 = box[3], y1 = box[4];
        if (changedFigure != 0) {
            int32_t n = 0;
            // The candidate buffer serves as scratch here, since clipping is over by now.
            if (readWhole(changedFigure, candidate_, &n) == 0 && n > 0) {
                double record[8] = {};
                // A lower limit above the upper one means an empty box and leaves the element's
                // own box as it is.
                if (aggboxInit(candidate_.data(), n, record) == 0 && record[1] <= record[4]) {
                    x0 = std::min(x0, record[1]);
                    y0 = std::min(y0, record[2]);
                    x1 = std::max(x1, record[4]);
                    y1 = std::max(y1, record[5]);
                }
            }
        }
        // Five words in all: the header, which announces four, and the two corner points.
        double seg[5] = {kv::db::makeHeader(kSegment2D, 4), x0, y0, x1, y1};
        int32_t id = 0, position = 0;
        if (const int32_t r = a7WriteFigure(&id, seg, 5, &position)) return r * 1000 + 4;
        m_a4l(owner, kBoxChild, id, 0);
        return 0;
    }

    // Any value but 0 asks for a box child beside the figure.
    int32_t mode_;
    double eps_;
    int32_t skipCheck_;
    int32_t dirStart_ = 1;
    int32_t step_ = 1;
    int32_t seen_ = 0;
    // Running number of the clip calls, passed to the clip routine and counted over the whole
    // pass.
    int32_t clips_ = 0;
    bool failed_ = false;
    bool met2D_ = false;
    std::vector<Element> elements_;
    std::unordered_map<const int32_t*, size_t> index_;
    std::vector<double> keys_;
    std::vector<void*> addr_;
    std::vector<int32_t> stack_;
    std::vector<int32_t*> active_;
    std::vector<Made> made_;
    // Kept between elements to save allocations. The element and its candidates need separate
    // ones, as both are in use at once.
    Words figure_, candidate_, projected_;
    std::unordered_map<int32_t, Words> openings_;  // by owner, empty without one
};

}  // namespace

KV_BEGIN_C

int32_t bzGetOutputMode(void) { return outputMode; }
void bzSetOutputMode(int32_t mode) { outputMode = mode; }

// The guards outlive the inner block, so the settings return after the pass object and its work
// level are gone.
int32_t bhin0(int32_t mode)
{
    EpsGuard eps;
    DeleteFollowGuard follow;
    SkipCheckGuard skip;
    Option16Guard option;
    GroupingGuard grouping;
    int32_t r = 0;
    {
        kv::WorkLevel level("bhin0");
        Pass pass(mode, eps.eps(), skip.saved());
        r = pass.run();
    }
    // Set after the work level has closed; callers find the same status here as in the return
    // value.
    azerr = r;
    return r;
}

// Null restores the default step, as it does for the clip routine below.
void bhSetProgressStep(BhProgressStep step) { progressStep = step ? step : b1ProgressStep; }
// Calls the step directly, without the bzProgressOn test that poll makes.
int32_t bhProgressStepTo(int32_t position) { return progressStep(position); }
void bhSetCandidateClip(BhCandidateClip clip) { candidateClip = clip ? clip : bhin3; }

KV_END_C
