// Lines, line types and line ends: plain line records as vertex arrays, and
// lines with a software line type or end marks cut back for their marks,
// their pattern fitted to their length and walked along them.
//
// Invariants
//  - Nothing is read past the words handed in: a record whose count runs
//    past them ends the call as a record of another code does.
//  - ajdcdcE leaves the end marks, the line type and the width as it found
//    them; the records it is handed are shortened only in its own copy.
//  - Every pattern walk advances: a pattern whose length or values cannot
//    carry a walk draws its line solid, and a line of more than kMaxRepeats
//    pattern lengths is drawn solid too.
//  - The dashes of consecutive records share one GL_LINES bracket: it is
//    closed only before marks, end marks, the override list or a plain
//    draw, and when ajdcdcE returns (in a display list each bracket costs
//    as much as several dashes).
#include "graphics/linehooks.h"
#include "materials/api.h"
#include "render/lines.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "hlwad/takes.h"
#include "hlwad/worklevel.h"
#include "hlwaz/status.h"

using namespace kvrender;

namespace {

constexpr double kSqrt2 = 1.41421356;
constexpr int32_t kMarkBatchBytes = 7968;  // one batch of point records of a mark pattern

struct LineCode {
    int32_t stride;  // doubles a point
    GLenum mode;
};

// The line records of the table, by code; stride 0 for other codes.
LineCode lineCode(int32_t code) {
    switch (code) {
    case 5: return {3, GL_LINES};
    case 6: return {3, GL_LINE_STRIP};
    case 7: return {6, GL_LINE_STRIP};
    case 8: return {3, GL_LINE_LOOP};
    case 9: return {6, GL_LINE_LOOP};
    case 14: return {5, GL_LINE_LOOP};
    case 15: return {8, GL_LINE_LOOP};
    case 10005: return {2, GL_LINES};
    case 10006: return {2, GL_LINE_STRIP};
    case 10008: return {2, GL_LINE_LOOP};
    case 10014: return {4, GL_LINE_LOOP};
    default: return {0, GL_LINES};
    }
}

// The record at pos when it lies wholly within n words.
bool recordFits(const void* words, int32_t pos, int32_t n, int32_t* code, int32_t* count) {
    if (pos >= n) return false;
    const Word head = word(words, pos);
    *code = head.lo();
    *count = head.hi();
    return *count >= 0 && int64_t{pos} + 1 + *count <= n;
}

// Points of a record: a closed one drops a last point equal to its first.
int32_t recordPoints(const double* values, int32_t count, int32_t stride, int32_t dim, bool closed) {
    int32_t n = stride > 0 ? count / stride : 0;
    if (closed && n > 1) {
        const double* last = values + int64_t{n - 1} * stride;
        bool same = true;
        for (int k = 0; k < dim; ++k) same = same && last[k] == values[k];
        if (same) --n;
    }
    return n;
}

void drawRecordPlain(const void* record, int32_t code, int32_t count) {
    const LineCode lc = lineCode(code);
    const int32_t dim = code > 10000 ? 2 : 3;
    const double* values = static_cast<const double*>(wordAt(record, 1));
    const int32_t n = recordPoints(values, count, lc.stride, dim, lc.mode == GL_LINE_LOOP);
    drawPointsPlain(values, n, lc.stride, dim, lc.mode);
}

double distance(const double* a, const double* b, int32_t dim) {
    double s = 0;
    for (int k = 0; k < dim; ++k) s += (b[k] - a[k]) * (b[k] - a[k]);
    return std::sqrt(s);
}

// Walks the pattern along the segments of a path of n points (closed: and
// back to the first), fitted as ajdcdcE fits it. Dashes go into the open
// GL_LINES bracket, if any, which stays open for the next path.
void drawPatterned(int32_t dim, const double* pts, int32_t n, bool closed, bool startEnd, bool endEnd,
                   const LinePattern& pattern, const double* lengths) {
    const int32_t segments = closed ? n : n - 1;
    double total = 0, longest = 0;
    for (int32_t k = 0; k < segments; ++k) {
        total += lengths[k];
        longest = std::max(longest, lengths[k]);
    }
    const bool bySegment = !R().ContinuousPattern && longest > pattern.length / kSqrt2;
    auto walk = [&](int32_t k, const LinePattern& p, PatternPos& pos) {
        if (lengths[k] <= 0) return;
        const double* a = pts + int64_t{k} * dim;
        const double* b = pts + int64_t{(k + 1) % n} * dim;
        double u[3] = {0, 0, 0};
        for (int j = 0; j < dim; ++j) u[j] = (b[j] - a[j]) / lengths[k];
        patternRun(dim, a, u, lengths[k], p, pos);
    };
    auto bracket = [&](const LinePattern& p) {
        if (p.kind != 2) ajOpenBracket(GL_LINES);
    };
    if (!bySegment) {
        LinePattern p = pattern;
        PatternPos pos;
        fitPattern(p, pos, total, closed ? 0 : 1, closed ? 0.5 : 0, false);
        if (!p.patterned()) {
            ajCloseBracket();
            drawPointsPlain(pts, n, dim, dim, closed ? GL_LINE_LOOP : GL_LINE_STRIP);
            return;
        }
        if (p.kind == 2) {
            ajCloseBracket();
        } else if (!R().BracketOpen) {
            bracket(p);
        }
        for (int32_t k = 0; k < segments; ++k) walk(k, p, pos);
        return;
    }
    for (int32_t k = 0; k < segments; ++k) {
        double a = 0, b = 0.5;
        if (!closed && segments == 1 && startEnd && endEnd) {
            a = 1, b = 0;
        } else if (!closed && k == 0 && startEnd) {
            a = 0.5, b = 0;
        } else if (!closed && k == segments - 1 && endEnd) {
            a = 0.5, b = 0.5;
        }
        LinePattern p = pattern;
        PatternPos pos;
        fitPattern(p, pos, lengths[k], a, b, true);
        if (!p.patterned()) {
            ajCloseBracket();
            const double* from = pts + int64_t{k} * dim;
            const double* to = pts + int64_t{(k + 1) % n} * dim;
            ajOpenBracket(GL_LINES);
            lineVertex(dim, from);
            lineVertex(dim, to);
            ajCloseBracket();
            continue;
        }
        if (p.kind == 2) {
            ajCloseBracket();
        } else if (!R().BracketOpen) {
            bracket(p);
        }
        walk(k, p, pos);
    }
}

}  // namespace

namespace kvrender {

void LinePattern::scale(double f) {
    length *= f;
    for (int32_t k = kind == 2 ? 1 : 0; k < m; k += kind == 2 ? 2 : 1) v[k] *= f;
}

double LinePattern::cycle() const {
    double sum = 0;
    for (int32_t k = kind == 2 ? 1 : 0; k < m; k += kind == 2 ? 2 : 1) sum += v[k];
    return sum;
}

void checkPattern(LinePattern& p) {
    if (!p.patterned()) return;
    if (p.kind == 2) p.m -= p.m % 2;
    double sum = 0;
    for (int32_t k = p.kind == 2 ? 1 : 0; k < p.m; k += p.kind == 2 ? 2 : 1) {
        if (!std::isfinite(p.v[k]) || p.v[k] < 0) p.m = 0;
        if (k < p.m) sum += p.v[k];
    }
    if (p.m < 1 || !(sum > 0) || !std::isfinite(sum) || !std::isfinite(p.length) || !(p.length > 0)) p.kind = 1;
}

LinePattern patternFromCells(const int32_t* cells, int32_t capacity, double s) {
    LinePattern p;
    if (!cells || capacity < 3 || !(s > 0)) return p;
    p.kind = cells[0];
    const int32_t count = cells[1];
    if (!p.patterned() || count < 2) {
        p.kind = 1;
        return p;
    }
    p.m = std::min({count - 1, capacity - 3, LinePattern::kMaxValues});
    float f;
    std::memcpy(&f, &cells[2], 4);
    p.length = f / s;
    for (int32_t k = 0; k < p.m; ++k) {
        std::memcpy(&f, &cells[3 + k], 4);
        if (p.kind == 2 && k % 2 == 0) {
            p.v[k] = cells[3 + k];  // a mark kind
        } else {
            if (p.kind == 3 && k == 0 && f < 0) p.kind = 13;
            p.v[k] = std::fabs(f) / s;
        }
    }
    checkPattern(p);
    return p;
}

LinePattern currentPattern() {
    const int32_t type = D().lineType;
    if (R().PatternLineSwitch != 1 && type <= 199) return {};
    int32_t cells[200] = {};
    kv::materials::api().bcLineTypeDef(type, cells, 200);
    return patternFromCells(cells, 200, R().ViewScale);
}

void fitPattern(LinePattern& p, PatternPos& pos, double t, double a, double b, bool bySegment) {
    pos = {};
    if (!p.patterned()) return;
    const double L = p.length;
    if (!(t / L <= kMaxRepeats) || !(t / p.cycle() <= kMaxRepeats)) {
        p.kind = 1;
        return;
    }
    if (bySegment && p.kind == 2) {
        p.scale(1 - 0.000001);
        return;
    }
    if (bySegment && p.kind == 13) return;
    const double n = std::floor(t / L);
    const double d = p.first();
    if (n >= 1) {
        if (p.kind == 2) {
            p.scale(t / (n * L) - 0.000001);
            return;
        }
        p.scale(t / (n * L + a * d));
        pos.c = b * p.v[0];
        return;
    }
    if (t > L - 0.7 * d) {
        pos.c = d - (t - (L - d)) / 2;
        return;
    }
    // Too short for the pattern: one dash over the whole line, or one mark at its start.
    if (p.kind == 2) {
        p.m = 2;
        p.v[1] = L;
    } else {
        p.kind = 3;
        p.m = 1;
        p.v[0] = L;
    }
}

void lineVertex(int32_t dim, const double* p) {
    if (dim == 3) {
        glVertex3d(p[0], p[1], p[2]);
        return;
    }
    const double depth = ajwGetDrawDepth();
    if (depth != 0) {
        glVertex3d(p[0], p[1], depth);
    } else {
        glVertex2d(p[0], p[1]);
    }
}

void drawPointsPlain(const double* points, int32_t n, int32_t stride, int32_t dim, GLenum mode) {
    if (n <= 0) return;
    if (dim == 2 && ajwGetDrawDepth() != 0) {
        ajOpenBracket(mode);
        for (int32_t k = 0; k < n; ++k) lineVertex(2, points + int64_t{k} * stride);
        ajCloseBracket();
        return;
    }
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(dim, GL_DOUBLE, stride * 8, points);
    glDrawArrays(mode, 0, n);
    glDisableClientState(GL_VERTEX_ARRAY);
}

void patternRun(int32_t dim, const double* start, const double* unit, double length, const LinePattern& p,
                PatternPos& pos, Dashes only) {
    if (!p.patterned() || p.m < 1 || !(length > 0)) return;
    auto at = [&](double t, double* out) {
        for (int k = 0; k < dim; ++k) out[k] = start[k] + t * unit[k];
    };
    if (!(length / p.cycle() <= kMaxRepeats)) {
        // Far too many steps to walk: a dashed piece is drawn whole.
        if (p.kind != 2) {
            double b[3];
            at(length, b);
            lineVertex(dim, start);
            lineVertex(dim, b);
        }
        return;
    }
    const double* s = p.v;
    int32_t i = pos.i;
    double c = pos.c;
    if (p.kind != 2) {
        const int32_t g = p.kind == 13 ? 1 : 0;
        if (i < 0 || i >= p.m) i = 0;
        auto dash = [&](double from, double to) {
            double a[3], b[3];
            at(from, a);
            at(to, b);
            lineVertex(dim, a);
            lineVertex(dim, b);
        };
        double t = 0;
        for (;;) {
            const double end = t + std::max(0.0, s[i] - c);
            const bool drawn = (i + g) % 2 == 0 &&
                               (only == Dashes::All || (only == Dashes::Dots) == (s[i] == 0));
            if (end > length) {
                if (drawn) dash(t, length);
                c = s[i] - (end - length);
                break;
            }
            if (drawn) dash(t, end);
            t = end;
            c = 0;
            i = i + 1 >= p.m ? 0 : i + 1;
            if (t >= length) break;
        }
        pos = {i, c};
        return;
    }
    // Marks: point records collected in batches and drawn through the point-list drawer.
    const int32_t recordWords = dim == 3 ? 4 : 3;
    const int32_t batch = kMarkBatchBytes / (recordWords * 8);
    std::vector<double> records(static_cast<size_t>(batch) * recordWords);
    int32_t held = 0;
    const bool onePair = p.m <= 2;
    auto flush = [&] {
        int32_t used = 0;
        if (held > 0) ajdPointList(records.data(), held * recordWords, &used);
        held = 0;
    };
    auto next = [&](int32_t k) { return k + 2 >= p.m ? 0 : k + 2; };
    auto setMark = [&](int32_t k) {
        const float size = D().markerSize;
        int32_t rec[4] = {71, 1, static_cast<int32_t>(s[k]), 0};
        std::memcpy(&rec[3], &size, 4);
        ajdSetPointMark(rec);
    };
    auto mark = [&](int32_t k, double t) {
        if (!onePair) {
            setMark(k);
        }
        double* r = records.data() + int64_t{held} * recordWords;
        const int32_t head[2] = {dim == 3 ? 2 : 10002, recordWords - 1};
        std::memcpy(r, head, 8);
        at(t, r + 1);
        if (++held == batch || !onePair) flush();
    };
    if (i < 0 || i + 1 >= p.m) i = 0;
    if (onePair) setMark(0);
    double t = 0;
    if (c > 0) {
        t = s[i + 1] - c;
        i = next(i);
    }
    int32_t last = -1;  // the pair whose distance was taken last
    while (t < length) {
        mark(i, t);
        last = i;
        t += s[i + 1];
        i = next(i);
    }
    flush();
    if (last < 0) {
        // Only the step left over from the previous piece: it is still under way.
        i = pos.i;
        c = pos.c + length;
    } else {
        i = last;
        c = s[i + 1] - (t - length);
    }
    pos = {i, c};
}

bool lineEndMarks(int32_t dim, double* points, int32_t* n, bool startEnd, bool endEnd, const LineEndMark& start,
                  const LineEndMark& end) {
    const double s = R().ViewScale;
    const bool any = start.kind != 0 || end.kind != 0;
    if (*n < 2) return any;
    if (startEnd && start.kind > 0) {
        ajdLineEndMark(dim, points, points + dim, &start);
        double extent = 0;
        kv::graphics::lineDrawHooks().agMarkerExtent(&start, &extent);
        if (extent > 0) kv::graphics::lineDrawHooks().agPolyCutLength(0, dim, extent / s, points, *n, points, n);
    }
    if (endEnd && end.kind > 0 && *n >= 2) {
        double* last = points + int64_t{*n - 1} * dim;
        ajdLineEndMark(dim, last, last - dim, &end);
        double extent = 0;
        kv::graphics::lineDrawHooks().agMarkerExtent(&end, &extent);
        if (extent > 0) kv::graphics::lineDrawHooks().agPolyCutLength(1, dim, extent / s, points, *n, points, n);
    }
    return any;
}

}  // namespace kvrender

extern "C" {

KV_EXPORT void ajdLines(const void* words, int32_t n, int32_t* consumed) {
    AjRenderer& r = R();
    const GlAttrState& d = D();
    r.WidestLine = std::max(r.WidestLine, d.lineWidth);
    int32_t pos = 0, code = 0, count = 0;
    const bool throughPatterns = r.PatternLineSwitch == 1 || d.lineType > 199 || d.lineEndStart.kind > 0 ||
                                 d.lineEndEnd.kind > 0;
    while (words && recordFits(words, pos, n, &code, &count) && lineCode(code).stride > 0) {
        if (throughPatterns) {
            int32_t used = 0;
            const int32_t status = ajdcdcE(wordAt(words, pos), 1, 1, n - pos, &used);
            pos += used;
            if (status != 0) break;
            if (used > 0) continue;
            // A record ajdcdcE leaves (with vectors, textured): drawn plainly here.
            if (!recordFits(words, pos, n, &code, &count) || lineCode(code).stride == 0) break;
        }
        drawRecordPlain(wordAt(words, pos), code, count);
        pos += count + 1;
    }
    if (consumed) *consumed = pos;
}

KV_EXPORT int32_t ajdcdcE(const void* words, int32_t startEnd, int32_t endEnd, int32_t n, int32_t* consumed) {
    AjRenderer& r = R();
    const GlAttrState& d = D();
    r.WidestLine = std::max(r.WidestLine, d.lineWidth);
    if (consumed) *consumed = 0;
    if (!words || n <= 0) return 0;
    const LineEndMark start = d.lineEndStart, end = d.lineEndEnd;
    kv::WorkLevel level("ajdcdcE");
    // The mark cuts shorten the records: they work on a copy.
    const double* src = static_cast<const double*>(words);
    double* copy = nullptr;
    if ((startEnd && start.kind > 0) || (endEnd && end.kind > 0)) {
        if (m_adgwbd(n, &copy) != 0) return kv::fail(10);
        std::memcpy(copy, words, sizeof(double) * static_cast<size_t>(n));
        src = copy;
    }
    const LinePattern pattern = currentPattern();
    double localLengths[100];
    double* lengths = localLengths;
    int32_t lengthRoom = 100;
    int32_t pos = 0, code = 0, count = 0;
    ajCloseBracket();
    while (recordFits(src, pos, n, &code, &count)) {
        const int32_t base = code > 10000 ? code - 10000 : code;
        if (base != 5 && base != 6 && base != 8) break;
        const int32_t dim = code > 10000 ? 2 : 3;
        double* pts = const_cast<double*>(src) + pos + 1;
        const bool closed = base == 8;
        int32_t points = recordPoints(pts, count, dim, dim, closed);
        if (!closed && copy) {
            ajCloseBracket();
            if (lineEndMarks(dim, pts, &points, startEnd != 0, endEnd != 0, start, end)) callOverrideList();
        } else if (!closed && (start.kind != 0 || end.kind != 0)) {
            ajCloseBracket();
            callOverrideList();
        }
        if (!pattern.patterned()) {
            drawPointsPlain(pts, points, dim, dim, base == 5 ? GL_LINES : closed ? GL_LINE_LOOP : GL_LINE_STRIP);
        } else if (points >= 2) {
            const int32_t segments = closed ? points : points - 1;
            if (segments > lengthRoom) {
                if (m_adgwbd(points, &lengths) != 0) {
                    ajCloseBracket();
                    if (consumed) *consumed = pos;
                    return kv::fail(10);
                }
                lengthRoom = points;
            }
            for (int32_t k = 0; k < segments; ++k)
                lengths[k] = distance(pts + int64_t{k} * dim, pts + int64_t{(k + 1) % points} * dim, dim);
            drawPatterned(dim, pts, points, closed, startEnd != 0, endEnd != 0, pattern, lengths);
        }
        pos += count + 1;
    }
    ajCloseBracket();
    if (consumed) *consumed = pos;
    return 0;
}

}  // extern "C"
