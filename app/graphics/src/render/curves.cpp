// Curves: circles, arcs, ellipses, Bezier and the other outline codes, and
// composite curves of curves and lines. Plain Bezier curves go to GL
// evaluators; every other curve, and a curve with a line type or end marks,
// is flattened, cut back for its marks and patterned along its whole length.
//
// Invariants
//  - The end marks are the entry's again on every return; composite members
//    see only the marks of their place (first, last, none).
//  - Nothing is read past the words handed in or past a composite's extent.
//  - A curve that cannot be flattened is skipped; its record goes to the
//    debug channel.
#include <algorithm>
#include <cmath>

#include "graphics/linehooks.h"
#include "graphics/playerhooks.h"
#include "graphics/outlines.h"
#include "hlwad/takes.h"
#include "hlwad/worklevel.h"
#include "hlwaz/diag.h"
#include "hlwaz/status.h"
#include "render/lines.h"

using namespace kvrender;

namespace {

// Room for one flattened curve: 33333 points in 3D or 50000 in 2D.
constexpr int32_t kFlatDoubles = 100000;

// Takes the base code, with the 10000 that marks a 2D record already removed. Code 21 counts only
// in 3D, so 10021 ends the walk.
bool isCurveCode(int32_t base, bool twoD) {
    switch (base) {
    case 10: case 11: case 12: case 13: case 16: case 17: case 18: case 19: case 55:
        return true;
    case 21:
        return !twoD;
    default:
        return false;
    }
}
bool isBezier(int32_t base) { return base == 16 || base == 17 || base == 55; }
bool isClosedCurve(int32_t base) { return base == 10 || base == 12 || base == 17; }

// Where a record stands: alone, or a member of a composite.
struct Place {
    // The defaults describe a record standing alone; noEnds is set for members of composite 23,
    // which show no end marks anywhere.
    bool member = false, first = false, last = false, noEnds = false;
};

// The end rule (a, b) of a curve's dash fitting by its place.
void endRule(const Place& at, int32_t base, double* a, double* b) {
    // Three members of a composite 22 get (0.5, 0), (0, 0.5) and (0.5, 0.5); a sole member gets
    // (1, 0), like an open curve standing alone.
    if (!at.member) {
        if (isClosedCurve(base)) {
            *a = 0, *b = 0.5;
        } else {
            *a = 1, *b = 0;
        }
    } else if (at.noEnds) {
        *a = 0, *b = 0.5;
    } else if (at.first && at.last) {
        *a = 1, *b = 0;
    } else if (at.first) {
        *a = 0.5, *b = 0;
    } else if (at.last) {
        *a = 0.5, *b = 0.5;
    } else {
        *a = 0, *b = 0.5;
    }
}

bool cutsNothing(int32_t kind) { return kind < 6 || kind == 10 || kind == 13; }

// Walks the records in order, holding the pattern and end marks found on entry. marksFor changes
// the shared marks for each record and the destructor restores them, so the object must live on
// the stack around the whole walk and must not be copied.
class CurveWalk {
public:
    CurveWalk(const void* words, int32_t n) : s_(words), n_(n), pattern_(currentPattern()) {
        const GlAttrState& d = D();
        start_ = d.lineEndStart;
        end_ = d.lineEndEnd;
    }
    ~CurveWalk() {
        // Runs on every way out, failures included, so no bracket stays open. Only the kinds are
        // put back, because marksFor changes nothing else.
        ajCloseBracket();
        GlAttrState& d = D();
        d.lineEndStart.kind = start_.kind;
        d.lineEndEnd.kind = end_.kind;
    }
    CurveWalk(const CurveWalk&) = delete;
    CurveWalk& operator=(const CurveWalk&) = delete;

    int32_t run(int32_t* consumed);

private:
    // Next goes on, Stop ends the walk without an error at a record that is not drawn here, and
    // Fail ends it with the error in status_.
    enum class Step { Next, Stop, Fail };
    Step record(int32_t pos, int32_t code, int32_t count, const Place& at);
    Step curve(int32_t pos, int32_t code, int32_t count, const Place& at);
    void drawFlat(double* pts, int32_t m, int32_t dim, int32_t base, const Place& at);
    bool fits(int32_t pos, int32_t end, int32_t* code, int32_t* count) const {
        if (pos >= end) return false;
        const Word head = word(s_, pos);
        *code = head.lo();
        *count = head.hi();
        // The head and its count words must end by `end`: at pos 5 with count 4, an end of 10 fits
        // and 9 does not. The sum is 64-bit so that a huge count cannot wrap round and pass.
        return *count >= 0 && int64_t{pos} + 1 + *count <= end;
    }
    void marksFor(const Place& at) {
        GlAttrState& d = D();
        // Worked out from the saved marks, not from the current ones, which the previous member
        // may have set to 0.
        d.lineEndStart.kind = at.noEnds || (at.member && !at.first) ? 0 : start_.kind;
        d.lineEndEnd.kind = at.noEnds || (at.member && !at.last) ? 0 : end_.kind;
    }

    const void* s_;
    int32_t n_;
    LinePattern pattern_;
    LineEndMark start_, end_;
    int32_t status_ = 0;
};

int32_t CurveWalk::run(int32_t* consumed) {
    int32_t pos = 0, code = 0, count = 0;
    while (fits(pos, n_, &code, &count)) {
        const bool twoD = code > 10000;
        const int32_t base = twoD ? code - 10000 : code;
        if (base == 22 || base == 23) {
            const int32_t end = pos + count + 1;
            // The last member: the last record inside the extent.
            int32_t last = -1, c = 0, k = 0;
            // A pass over the heads alone finds the last member first, since its end mark and dash
            // rule must be known before it is drawn.
            for (int32_t q = pos + 1; fits(q, end, &c, &k); q += k + 1) last = q;
            Place at{true, true, false, base == 23};
            bool stopped = false;
            for (int32_t q = pos + 1; !stopped && fits(q, end, &c, &k); q += k + 1) {
                at.last = q == last;
                // A composite inside a composite is not opened: record() knows no 22 or 23 and
                // answers Stop.
                const Step step = record(q, c, k, at);
                if (step == Step::Fail) {
                    *consumed = pos;
                    return status_;
                }
                if (step == Step::Stop) {
                    *consumed = q;
                    return 0;
                }
                at.first = false;
            }
            // Jumps to the extent's end, passing over any trailing words that do not form a whole
            // record.
            pos = end;
            continue;
        }
        const Step step = record(pos, code, count, Place{});
        if (step == Step::Fail) break;
        if (step == Step::Stop) break;
        pos += count + 1;
    }
    *consumed = pos;
    return status_;
}

CurveWalk::Step CurveWalk::record(int32_t pos, int32_t code, int32_t count, const Place& at) {
    const bool twoD = code > 10000;
    const int32_t base = twoD ? code - 10000 : code;
    const void* rec = wordAt(s_, pos);
    marksFor(at);
    if (base == 5 || base == 6) {
        ajCloseBracket();
        int32_t used = 0;
        if (!pattern_.patterned()) {
            // Alone, a line keeps both its ends; in a composite only the
            // composite's ends are line ends.
            kv::graphics::playerDrawHooks().ajdLines(rec, count + 1, &used);
        } else if (const int32_t status =
                       ajdcdcE(rec, !at.member || at.first ? 1 : 0, !at.member || at.last ? 1 : 0, count + 1, &used)) {
            status_ = status;
            return Step::Fail;
        }
        return Step::Next;
    }
    if (base == 8) {
        ajCloseBracket();
        int32_t used = 0;
        kv::graphics::playerDrawHooks().ajdLines(rec, count + 1, &used);
        return Step::Next;
    }
    if (!isCurveCode(base, twoD)) return Step::Stop;
    return curve(pos, code, count, at);
}

CurveWalk::Step CurveWalk::curve(int32_t pos, int32_t code, int32_t count, const Place& at) {
    const bool twoD = code > 10000;
    const int32_t base = twoD ? code - 10000 : code;
    const void* rec = wordAt(s_, pos);
    const GlAttrState& d = D();
    kv::WorkLevel level("ajdcir");
    double* buffer = nullptr;
    // The buffer is taken before the Bezier test, so lack of work memory fails the walk even for a
    // curve that would not use it.
    if (m_adgwbd(kFlatDoubles, &buffer) != 0) {
        status_ = kv::fail(10);
        return Step::Fail;
    }
    // The kinds tested are those of the curve's place, so a middle member of a composite can use
    // the evaluators even if the entry has end marks.
    if (isBezier(base) && !pattern_.patterned() && d.lineEndStart.kind <= 0 && d.lineEndEnd.kind <= 0) {
        ajCloseBracket();
        ajdBezierEval(rec);
        if (intOption(2) == 0) setIntOption(2, 1);
        return Step::Next;
    }
    const int32_t dim = twoD ? 2 : 3;
    int32_t points = 0, status;
    if (twoD) {
        int32_t doubles = 0;
        status = agstol2d(static_cast<const double*>(rec), count + 1, buffer, kFlatDoubles, &doubles);
        // agstol2d reports doubles, not points: 200 doubles are 100 points. On failure points
        // stays 0.
        if (status == 0) points = doubles / 2;
    } else {
        int32_t written = 0;
        status = kv::graphics::lineDrawHooks().flattenOutlineWords(static_cast<const double*>(rec), count + 1, 3,
                                                                   buffer, kFlatDoubles, &written);
        points = written / 3;
    }
    if (status != 0 || points < 2 || int64_t{points} * dim > kFlatDoubles) {
        m_azzout("ajdcir", static_cast<const double*>(rec), count + 1);
        // Next, not Fail: one bad curve is passed over and the records after it are still drawn.
        return Step::Next;
    }
    drawFlat(buffer, points, dim, base, at);
    return Step::Next;
}

// The order matters: marks are cut first, then the remaining length is measured, and the pattern
// is fitted to that length. Measuring earlier would fit dashes to a length that is no longer
// drawn.
void CurveWalk::drawFlat(double* pts, int32_t m, int32_t dim, int32_t base, const Place& at) {
    const GlAttrState& d = D();
    const LineEndMark start{d.lineEndStart.kind, start_.size, start_.third};
    const LineEndMark end{d.lineEndEnd.kind, end_.size, end_.third};
    if (!isClosedCurve(base)) {
        if (start.kind > 0 || end.kind > 0) ajCloseBracket();
        if (lineEndMarks(dim, pts, &m, true, true, start, end)) callOverrideList();
    }
    if (!pattern_.patterned()) {
        ajCloseBracket();
        drawPointsPlain(pts, m, dim, dim, GL_LINE_STRIP);
        return;
    }
    // lineEndMarks may have changed m, and with fewer than two points length(0) would read past
    // the curve.
    if (m < 2) return;
    const int32_t segments = m - 1;
    auto length = [&](int32_t k) {
        double s = 0;
        for (int j = 0; j < dim; ++j) {
            const double v = pts[int64_t{k + 1} * dim + j] - pts[int64_t{k} * dim + j];
            s += v * v;
        }
        return std::sqrt(s);
    };
    // Codes 10 and 11 are treated as having equal chords, so the first stands for all and rounding
    // differences do not disturb the dashes: 36 chords of 2 give 72. A mark that cuts an end makes
    // a chord shorter, which rules this out.
    const bool equalChords = (base == 10 || base == 11) && cutsNothing(start.kind) && cutsNothing(end.kind);
    const double chord = length(0);
    double total = 0;
    for (int32_t k = 0; k < segments; ++k) total += equalChords ? chord : length(k);
    double a = 0, b = 0;
    endRule(at, base, &a, &b);
    // A copy, because fitPattern may alter it, even to no pattern at all, and the next curve needs
    // the original.
    LinePattern p = pattern_;
    PatternPos pos;
    fitPattern(p, pos, total, a, b, false);
    if (!p.patterned()) {
        ajCloseBracket();
        drawPointsPlain(pts, m, dim, dim, GL_LINE_STRIP);
        return;
    }
    if (p.kind == 2) {
        ajCloseBracket();
    } else if (!R().BracketOpen) {
        // Except for kind 2, all segments share one GL_LINES bracket; one already open is used, as
        // glBegin cannot be nested.
        ajOpenBracket(GL_LINES);
    }
    for (int32_t k = 0; k < segments; ++k) {
        const double l = equalChords ? chord : length(k);
        // l moves the pattern along, while the direction is divided by the segment's own length so
        // that u stays a unit vector.
        const double real = equalChords ? length(k) : l;
        // Coincident points are skipped, which avoids dividing by zero; a NaN length fails the
        // test as well.
        if (!(real > 0)) continue;
        double u[3] = {0, 0, 0};
        for (int j = 0; j < dim; ++j) u[j] = (pts[int64_t{k + 1} * dim + j] - pts[int64_t{k} * dim + j]) / real;
        // pos carries over from segment to segment, so a dash continues round a vertex instead of
        // starting again.
        patternRun(dim, pts + int64_t{k} * dim, u, l, p, pos);
    }
    ajCloseBracket();
}

}  // namespace

extern "C" {

KV_EXPORT int32_t ajdcir(const void* words, int32_t n, int32_t* consumed) {
    AjRenderer& r = R();
    // The widest line is raised even when there are no words to draw.
    r.WidestLine = std::max(r.WidestLine, D().lineWidth);
    int32_t used = 0;
    int32_t status = 0;
    if (words && n > 0) {
        CurveWalk walk(words, n);
        status = walk.run(&used);
    }
    if (consumed) *consumed = used;
    return status;
}

// Draws the curves of one record. After the head comes the scale in word 1, and control points
// start at word 3. A 3D record with count 26 holds (26 - 2) / 12 = 2 curves, in words 3 to 14 and
// 15 to 26; a partial curve at the end is dropped.
KV_EXPORT void ajdBezierEval(const void* record) {
    const Word head = word(record, 0);
    const bool twoD = head.lo() > 10000;
    const int32_t count = head.hi();
    if (count < 2) return;
    double scale = word(record, 1).real();
    if (scale == 0 || !std::isfinite(scale)) scale = 1;
    double step = 0;
    kv::graphics::lineDrawHooks().agSetCurveTol(scale, &step);
    const int32_t per = twoD ? 8 : 12;
    const int32_t segments = (count - 2) / per;
    const double depth = ajwGetDrawDepth();
    glEnable(GL_MAP1_VERTEX_3);
    for (int32_t k = 0; k < segments; ++k) {
        const double* c = static_cast<const double*>(wordAt(record, 3 + int64_t{k} * per));
        double control[12];
        for (int j = 0; j < 4; ++j) {
            control[3 * j] = c[twoD ? 2 * j : 3 * j];
            control[3 * j + 1] = c[twoD ? 2 * j + 1 : 3 * j + 1];
            // A 2D record has no z, so its points are placed at the current drawing depth.
            control[3 * j + 2] = twoD ? depth : c[3 * j + 2];
        }
        glMap1d(GL_MAP1_VERTEX_3, 0, 1, 3, 4, control);
        double speed = 0;
        kv::graphics::lineDrawHooks().agBezMidSpeed(&speed, control);
        // Speed 10 with step 0.3 gives floor(33.3) + 1 = 34 pieces. The limits of 4 and 600 apply
        // before the cast, because converting an infinite or oversized double to an integer is
        // undefined.
        double steps = std::floor(speed / step) + 1;
        if (!(steps >= 4)) steps = 4;  // NaN too
        if (steps > 600) steps = 600;
        const GLint grid = static_cast<GLint>(steps);
        glMapGrid1d(grid, 0, 1);
        glEvalMesh1(GL_LINE, 0, grid);
    }
    glDisable(GL_MAP1_VERTEX_3);
}

}  // extern "C"
