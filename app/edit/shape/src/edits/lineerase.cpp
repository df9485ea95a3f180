// The line erase: the part of a figure's curve between two picked points
// is removed and the rest stays as new figures; a double click, or two
// picks at one place, only cuts the curve there.
//
// States: choosing the figure (guidance 400), first point (415), second
// point (416), erasing. Right click goes back one state.
#include <algorithm>
#include <cmath>
#include <vector>

#include "db/delete.h"
#include "db/stream.h"
#include "edit/edithooks.h"
#include "edit/notice.h"
#include "edit/selection.h"
#include "edits_internal.h"
#include "hlwad/worklevel.h"
#include "hlwaz/status.h"
#include "shape/curve.h"
#include "shape/cut.h"
#include "shape/edits.h"
#include "shell/undo.h"
#include "view/removal.h"

namespace kv::shape::edits {
namespace {

using kv::db::EC;

// Drives a dialogue of three steps in which each step returns either a move to another step or the
// final result. The choosing step keeps a copy of the figure's words in stream_ and the place of
// its curve in curveAt_, and both point steps search that copy. The two points are put in order
// along the curve before the cut, because the test that picks out the piece to remove depends on
// that order. The remaining pieces are then filed in place of the chosen figure, whose key stays
// in keys_[0] throughout, and choosing starts again.
struct Nearest {
    int32_t element = 0, vertex = 0, kind = 0;
    double point[3] = {};
    double measure = 0;
};

Nearest nearestOn(const double* curve, const double* query)
{
    Nearest r;
    b0CurveNearestPoint(curve, query, &r.element, &r.vertex, r.point, &r.measure, &r.kind);
    return r;
}

// Whether the measure of a nearest point is a plain distance (segments and
// two-point polylines) rather than a squared one.
bool plainMeasure(const double* curve, int32_t element)
{
    // Elements are numbered from 1 by their word position in the curve, so element 1 is the
    // curve's own first word.
    const double* el = curve + (element - 1);
    const int32_t code = kv::db::headerCode16(el), k = kv::db::kindOf(code), d = kv::db::dimOf(code);
    // A polyline of two points has 2 * d coordinates, 4 in the plane and 6 in space; longer ones
    // are measured squared.
    return k == EC::Segment || (k == EC::OpenPolyline && kv::db::headerCount(el) == 2 * d);
}

// The point lies within eps of where the query found it, measured like
// with like.
bool atPoint(const double* curve, const Nearest& n, double eps)
{
    // With eps 0.01 a point 0.005 away has a squared measure of 0.000025, below the squared limit
    // of 0.0001. Comparing it with 0.01 itself would accept points up to 0.1 away.
    return plainMeasure(curve, n.element) ? n.measure < eps : n.measure < eps * eps;
}

class LineErase {
public:
    LineErase(int32_t* window, int32_t* keys, int32_t capacity, int32_t* count, int32_t* event)
        : window_(window), keys_(keys), capacity_(std::max(capacity, 0)), count_(count), event_(event)
    {
        *count_ = std::clamp(*count_, 0, capacity_);
    }
    // Removes the marker and the guidance on each way out of run, including a failed pick in the
    // middle of a step.
    ~LineErase()
    {
        dropMarker();
        guideClear();
    }

    // A finished step falls through to the next one. Going back to the first point keeps the
    // chosen figure and its stream, while going back to the figure or restarting chooses anew.
    int32_t run()
    {
        enum class Step { Figure, First, Second } step = Step::Figure;
        for (;;) {
            if (step == Step::Figure) {
                const int32_t r = chooseFigure();
                if (r != kGoOn) return r;
                step = Step::First;
            }
            if (step == Step::First) {
                const int32_t r = firstPoint();
                if (r == kBack) {
                    step = Step::Figure;
                    continue;
                }
                if (r != kGoOn) return r;
                step = Step::Second;
            }
            const int32_t r = secondPoint();
            if (r == kBack) {
                step = Step::First;
                continue;
            }
            if (r == kRestart) {
                step = Step::Figure;
                continue;
            }
            if (r != kGoOn) return r;
        }
    }

private:
    // These share the return value with real statuses, so they must differ from 0 and from every
    // status that pick or replaceNotices can return; a status equal to one would be taken as a
    // move.
    static constexpr int32_t kGoOn = -100, kBack = -101, kRestart = -102;

    int32_t chooseFigure()
    {
        for (;;) {
            int32_t n = 0;
            // Figures already selected stand in for a pick. The count is zeroed here, so if none
            // of them has a curve the next round asks the user instead of trying the same list
            // again.
            if (*count_ > 0) {
                drawBracket(true);
                b0SelClear();
                drawBracket(false);
                n = *count_;
                *count_ = 0;
            } else {
                guide(400);
                double point[3] = {};
                if (const int32_t st = pick(window_, event_, point, keys_, capacity_, &n); st != 0) return st;
                const int32_t e = *event_;
                if (e == 999 || e == 3) return 0;
                if (e != 1 || *window_ >= 0 || n < 1) continue;
            }
            for (int32_t i = 0; i < n; ++i) {
                std::vector<double> s;
                // The first figure that can be read and has a curve wins. With keys {A, B} and no
                // curve in A, B moves to keys_[0] and becomes the single selection.
                if (!readFigure(keys_[i], s)) continue;
                const Members m = locate(s, 2);
                if (m.curve < 0) continue;
                stream_ = std::move(s);
                curveAt_ = m.curve;
                keys_[0] = keys_[i];
                *count_ = 1;
                drawBracket(true);
                b0SelAddKeys(keys_, 1);
                drawBracket(false);
                return kGoOn;
            }
            // None of them has a curve: choosing goes on.
        }
    }

    // Points into stream_, so the pointer holds only until chooseFigure stores another figure
    // there.
    const double* curve() const { return stream_.data() + curveAt_; }
    int32_t dim() const { return kv::db::dimOf(kv::db::headerCode16(curve())); }

    // A point picked on the chosen curve, or the step's result.
    int32_t pickOnCurve(int32_t guidance, bool doubleClick, Nearest* out, bool* single)
    {
        for (;;) {
            guide(guidance);
            double point[3] = {};
            int32_t n = 0;
            // Picked keys go in from the second place on, because keys_[0] must still name the
            // chosen figure when erase replaces it.
            if (const int32_t st = pick(window_, event_, point, keys_ + 1, capacity_ - 1, &n); st != 0) return st;
            const int32_t e = *event_;
            if (e == 999) return 0;
            if (e == 3) return kBack;
            if (*window_ >= 0 || (e != 1 && !(doubleClick && e == 7))) continue;
            // A double click leaves out unset; single tells the caller to cut at the first point
            // alone.
            if (e == 7) {
                *single = true;
                return kGoOn;
            }
            *out = nearestOn(curve(), point);
            // Kind 0 means the search gave no usable point, so the user is asked again.
            if (out->kind == 0) continue;
            // The marker takes three coordinates even for a plane curve, so the third must be a
            // definite 0.
            if (dim() == 2) out->point[2] = 0;
            return kGoOn;
        }
    }

    int32_t firstPoint()
    {
        bool single = false;
        const int32_t r = pickOnCurve(415, false, &first_, &single);
        if (r == kBack) {
            drawBracket(true);
            b0SelClear();
            drawBracket(false);
            *count_ = 0;
            return kBack;
        }
        if (r != kGoOn) return r;
        showMarker(first_.point);
        return kGoOn;
    }

    int32_t secondPoint()
    {
        // Comes round again when a length cannot be measured or nothing could be cut. The first
        // point and its marker stay, so only the second point is asked for anew.
        for (;;) {
            bool single = false;
            Nearest second;
            const int32_t r = pickOnCurve(416, true, &second, &single);
            if (r == kBack) {
                dropMarker();
                return kBack;
            }
            if (r != kGoOn) return r;
            std::vector<Nearest> cuts{first_};
            if (!single) {
                Nearest a = first_, b = second;
                bool swap = false, same = false;
                // Order along the curve is decided by element, then vertex, then length. A first
                // point at vertex 5 and a second at vertex 2 of one element are swapped, so the
                // cuts run 2, 5.
                if (a.element != b.element) swap = b.element < a.element;
                else if (a.vertex != b.vertex) swap = b.vertex < a.vertex;
                else {
                    double la = 0, lb = 0;
                    // Both lengths are taken from the same vertex, which makes them comparable.
                    // With la 3 and lb 1 the points are swapped; when they differ by at most eps
                    // they become one cut and nothing is erased.
                    if (b0gsll(curve(), a.vertex - 1, a.point, &la) != 0 ||
                        b0gsll(curve(), b.vertex - 1, b.point, &lb) != 0)
                        continue;
                    same = std::fabs(la - lb) <= eps();
                    swap = lb < la;
                }
                if (swap) std::swap(a, b);
                cuts = same ? std::vector<Nearest>{a} : std::vector<Nearest>{a, b};
            }
            const int32_t e = erase(cuts);
            if (e == kBack) continue;
            return e;
        }
    }

    // kRestart after an erase (done or aborted after the cut), kBack when
    // nothing could be cut, else a failed notice's status.
    int32_t erase(const std::vector<Nearest>& cuts)
    {
        const int32_t d = dim();
        const double e = eps();
        std::vector<int32_t> offsets;
        std::vector<double> points;
        for (const Nearest& c : cuts) {
            offsets.push_back(c.vertex - 1);
            // Coordinates are packed by the curve's own dimension, in step with offsets: two cuts
            // in a plane curve give two offsets and four numbers.
            points.insert(points.end(), c.point, c.point + d);
        }
        undo_begin("線消し");
        int32_t made[3] = {}, n = 0;
        b0pcrc(stream_.data(), static_cast<int32_t>(stream_.size()), curveAt_, offsets.data(), points.data(),
               static_cast<int32_t>(cuts.size()), made, 3, &n);
        // Returns before the marker and selection are touched, so secondPoint can simply ask
        // again.
        if (n <= 0) {
            undo_abort();
            return kBack;
        }
        std::vector<int32_t> kept;
        for (int32_t i = 0; i < n; ++i) {
            // With two cuts, a piece that cannot be read or has no curve stays marked for
            // deletion. With one cut all pieces are kept.
            bool drop = true;
            std::vector<double> s;
            if (cuts.size() < 2) {
                drop = false;
            } else if (readFigure(made[i], s)) {
                const Members m = locate(s, 2);
                if (m.curve >= 0) {
                    const double* c = s.data() + m.curve;
                    const Nearest a = nearestOn(c, cuts[0].point), b = nearestOn(c, cuts[1].point);
                    // Relies on cuts being in curve order. The kind alone is not enough, the point
                    // must also lie on the piece: with cuts at 3 and 7 on a straight curve from 0
                    // to 10, the piece from 7 to 10 is 4 away from the first cut, so the first
                    // atPoint test does not drop it.
                    drop = a.kind == 0 || b.kind == 0 || (a.kind == 1 && atPoint(c, a, e)) ||
                           (b.kind == 2 && atPoint(c, b, e));
                }
            }
            if (drop) b4DeleteTree(&made[i], 1);
            else kept.push_back(made[i]);
        }
        drawBracket(true);
        b0SelClear();
        dropMarker();
        drawBracket(false);
        const int32_t chosen = keys_[0];
        *count_ = 0;
        std::vector<int32_t> owned;
        for (int32_t id : kept) {
            int32_t entry = 0;
            if (b0ReownNewFigure(chosen, id, &entry) == 0) owned.push_back(id);
        }
        // Also reached when every piece was dropped: with nothing to put in the figure's place,
        // the step is aborted and choosing starts again.
        if (owned.empty()) {
            undo_abort();
            return kRestart;
        }
        // The old figure and its replacements go in one call. A failure is recorded in azerr and,
        // not being a move between steps, ends the dialogue.
        if (const int32_t r = replaceNotices(&chosen, 1, owned.data(), static_cast<int32_t>(owned.size())); r != 0) {
            undo_abort();
            azerr = r;
            return r;
        }
        undo_end_plain();
        return kRestart;
    }

    void showMarker(const double* at)
    {
        double marker[6] = {kv::db::makeHeader(71, 1), 0, kv::db::makeHeader(EC::Point, 3), at[0], at[1], at[2]};
        kv::db::setLowInt(&marker[1], 4);
        // The low and high halves of the same word are set separately, an integer and a
        // single-precision number.
        kv::db::setHighFloat(&marker[1], 2.0f);
        drawBracket(true);
        // The previous marker goes first, since marker_ can hold just one handle and a second
        // would overwrite it.
        dropMarker();
        kv::edit::editInputHooks().aoTempShow(marker, 6, &marker_);
        drawBracket(false);
    }
    void dropMarker()
    {
        if (marker_ != 0) aodelt(&marker_, 1);
        // Zero means no marker is shown, so repeated calls do nothing, as when the destructor runs
        // after an erase.
        marker_ = 0;
    }

    // The pointers belong to the caller and must outlive the dialogue; count_ and event_ are
    // written through as it runs.
    int32_t* window_;
    int32_t* keys_;
    int32_t capacity_;
    int32_t* count_;
    int32_t* event_;
    std::vector<double> stream_;
    // Kept as an offset rather than a pointer, so it stays right when the stream is moved into
    // place.
    int32_t curveAt_ = 0;
    Nearest first_;
    int32_t marker_ = 0;
};

}  // namespace
}  // namespace kv::shape::edits

extern "C" int32_t b0bcut(int32_t* window, int32_t* keys, int32_t capacity, int32_t* count, int32_t* event)
{
    using namespace kv::shape::edits;
    kv::shape::CopyFlagsOff flags;
    kv::WorkLevel level("b0bcut");
    // Two places are the least that work: one for the chosen figure and one for the keys of the
    // point picks. The check comes before the dialogue is built, so count is left untouched on
    // this failure.
    if (capacity < 2) return kv::fail(100);
    LineErase dialog(window, keys, capacity, count, event);
    return dialog.run();
}
