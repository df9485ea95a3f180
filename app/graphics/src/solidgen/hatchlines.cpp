// Hatch lines: every family of a hatching laid across its region in its
// own line frame, clipped to the region, and written solid, as dashes or
// as markers whose phase runs on along a line across its pieces and
// shifts by the family's offset from line to line; or, while the print
// switch is on, drawn on the print device line by line.
//
// Invariants
//  - The element is read inside its own count: every family is checked
//    (its 7 words and its pattern words) before anything is written.
//  - On the print device only the attribute records stay in the output,
//    and their room is checked before the first line is drawn, so a retry
//    after a status 1 never draws a line twice.
//  - Every walk ends: a pattern whose period is not above 1e-12, or that
//    would take more than kMaxPatternSteps steps along one piece, is drawn
//    solid; a spacing within the length tolerance or below the resolution
//    of the region's heights, or one that would take the hatching past
//    kMaxLines lines across the region (its families together), draws no
//    line; the lines end on their count.
#include <algorithm>
#include <cmath>
#include <vector>

#include "hatchshare.h"
#include "hlwa6/matrix.h"
#include "hlwa6/transform.h"
#include "output/api.h"
#include "solid/clip.h"
#include "solid/region.h"

namespace kv::solidgen {
namespace {

constexpr int32_t kRegionStep = 10000;
constexpr double kMaxPatternSteps = 1e6;
constexpr double kMaxLines = 1e6;

// Grows the work area after a "too small": doubled (by a step at least),
// so that a region of n words is converted a few times, not n / step
// times over; never past the cap, where steps of one size stop as well.
int32_t growRegion(WorkArray& work)
{
    const size_t cap = size_t(kStackDoubles), have = work.size();
    if (have + kRegionStep > cap) return 10;
    return work.grow(std::min(std::max<size_t>(kRegionStep, have), cap - have)) != 0 ? 10 : 0;
}

double floatWord(float lo, int32_t hi)
{
    double w = kv::db::intPair(0, hi);
    kv::db::setLowFloat(&w, lo);
    return w;
}

// The working form of a family's pattern (p words at words) with lengths
// times factor: 0, 1 more than 99 words, 5 a count past its values.
int32_t workingPattern(const double* words, int32_t p, double factor, float* w)
{
    std::fill(w, w + kPatternSize, 0.0f);
    w[0] = 1;
    w[1] = 1;
    if (p > 99) return 1;
    if (p < 1) return 0;
    int32_t v[2 * 99];
    std::memcpy(v, words, size_t(p) * 8);
    const int32_t kind = v[0];
    if (kind != -1 && kind != -2) return 0;
    const int32_t m = v[1];
    if (m < 0 || m > 2 * p - 2 || (kind == -2 && m % 2 != 0)) return 5;
    double total = 0;
    for (int32_t i = 0; i < m; ++i) {
        float value;
        std::memcpy(&value, &v[2 + i], 4);
        const bool length = kind == -1 || i % 2 == 1;
        if (!length) {
            w[3 + i] = static_cast<float>(v[2 + i]);
            continue;
        }
        w[3 + i] = static_cast<float>(std::fabs(double(value)) * factor);
        total += w[3 + i];
    }
    if (!(total > 1e-12) || !std::isfinite(total)) return 0;  // no period: solid
    float first;
    std::memcpy(&first, &v[2], 4);
    w[0] = kind == -2 ? 2.0f : (first < 0 ? 13.0f : 3.0f);
    w[1] = static_cast<float>(m + 1);
    w[2] = static_cast<float>(total);
    return 0;
}

// The element and offset of a phase p along a pattern.
void phaseOf(const float* w, double p, int32_t* j, double* e)
{
    const int32_t size = int32_t(w[1]) - 1;
    const double T = w[2];
    if (p < 0) p += (std::trunc(-p / T) + 1) * T;
    p -= std::trunc(p / T) * T;
    if (p < 0) p = 0;
    const int32_t step = w[0] == 2 ? 2 : 1;
    int32_t k = 0;
    double rest = p;
    for (int32_t guard = 0; guard <= size; ++guard) {
        const double el = w[3 + k + step - 1];
        rest -= el;
        if (!(rest > 0)) {
            *j = k;
            *e = rest + el;
            return;
        }
        k += step;
        if (k >= size) k = 0;
    }
    *j = 0;  // rounding left a rest beyond the period: the period's start
    *e = 0;
}

// Writes the records of one piece list of a hatch line.
struct LineWriter {
    int dim;
    const double* frame;  // the line frame: 6 doubles 2D, 12 3D
    const float* pattern;
    float width;
    double xs;

    int32_t write(const double* pieces, int32_t words, double* out, int32_t room, int32_t* used) const
    {
        *used = 0;
        if (pattern[0] < 2) {
            if (dim == 2) {
                if (words > room) return 1;
                a8Stream2Back(frame, pieces, words, out);
                *used = words;
                return 0;
            }
            return a8Stream2To3(frame, pieces, words, out, room, used) == 0 ? 0 : azerr;
        }
        int32_t at = 0;
        for (int32_t q = 0; q + 5 <= words; q += countOf(pieces + q) + 1) {
            const double* pc = pieces + q;
            if (countOf(pc) != 4) continue;
            const double x1 = pc[1], x2 = pc[3];
            if (!(x2 > x1)) continue;
            int32_t j = 0;
            double e = 0;
            phaseOf(pattern, x1 - xs, &j, &e);
            const double ends[4] = {x1, pc[2], x2, pc[4]};
            double a[6], dir[3];
            if (dim == 2)
                m_a6tri2(frame, ends, 2, a);
            else
                m_a6tri23(frame, ends, 2, a);
            for (int k = 0; k < dim; ++k) dir[k] = (a[dim + k] - a[k]) / (x2 - x1);
            int32_t w = 0;
            if (const int32_t s =
                    ajdhatDashes(dim, a, a + dim, dir, x2 - x1, pattern, &j, &e, width, out + at, room - at, &w))
                return s;
            at += w;
        }
        *used = at;
        return 0;
    }
};

// The family records of an element from word first: their positions, or
// 5 when one runs past the element.
int32_t families(const double* e, int64_t first, int64_t n, std::vector<int64_t>& at)
{
    for (int64_t q = first; q < n;) {
        if (q + 7 > n) return 5;
        const int32_t p = highInt(e + q + 6);
        if (p < 0 || q + 7 + p > n) return 5;
        at.push_back(q);
        q += 7 + p;
    }
    return 0;
}

// The sides of a local region that a hatch line at height y can meet: a
// line's cut points and the horizontal ray test of its pieces depend on
// those alone, so each line is clipped against them instead of the whole
// region. Used when the region is all segments and has many of them.
class Band {
public:
    Band(const double* region, int32_t words, double eps) : margin_(2 * eps)
    {
        if (words < 5 * 64 || words % 5 != 0) return;
        const int32_t n = words / 5;
        for (int32_t k = 0; k < n; ++k) {
            const double* r = region + 5 * k;
            if (code32(r) != 10005 || countOf(r) != 4) return;
        }
        low_.resize(size_t(n));
        high_.resize(size_t(n));
        order_.resize(size_t(n));
        for (int32_t k = 0; k < n; ++k) {
            const double* r = region + 5 * k;
            low_[size_t(k)] = std::min(r[2], r[4]);
            high_[size_t(k)] = std::max(r[2], r[4]);
            order_[size_t(k)] = k;
        }
        std::sort(order_.begin(), order_.end(), [&](int32_t a, int32_t b) { return low_[size_t(a)] < low_[size_t(b)]; });
        usable_ = true;
    }
    bool usable() const { return usable_; }
    // The sides met at y (lines come with y rising), gathered in the
    // region's order; their number.
    int32_t at(const double* region, double y)
    {
        while (next_ < order_.size() && low_[size_t(order_[next_])] <= y + margin_) active_.push_back(order_[next_++]);
        active_.erase(std::remove_if(active_.begin(), active_.end(),
                                     [&](int32_t k) { return high_[size_t(k)] < y - margin_; }),
                      active_.end());
        std::sort(active_.begin(), active_.end());
        words_.clear();
        for (const int32_t k : active_) words_.insert(words_.end(), region + 5 * k, region + 5 * k + 5);
        return static_cast<int32_t>(active_.size());
    }
    const double* words() const { return words_.data(); }
    int32_t length() const { return static_cast<int32_t>(words_.size()); }

private:
    double margin_;
    bool usable_ = false;
    std::vector<double> low_, high_, words_;
    std::vector<int32_t> order_, active_;
    size_t next_ = 0;
};

class HatchLines {
public:
    HatchLines(const double* e, double* out, int32_t capacity) : e_(e), out_(out), cap_(capacity) {}

    int32_t run(int32_t* written)
    {
        *written = 0;
        const int32_t code = code32(e_);
        dim_ = code > 10000 ? 2 : 3;
        const int64_t n = int64_t{countOf(e_)} + 1;
        if (countOf(e_) < 2) return 5;
        HatchRegion r;
        if (!readHatchRegion(e_, dim_, r)) return 5;
        const int64_t scaleAt = r.frameAt + 2 * dim_;
        if (scaleAt >= n) return 5;
        std::vector<int64_t> fam;
        if (const int32_t s = families(e_, scaleAt + 1, n, fam)) return s;
        if (agSourceTag) {
            if (cap_ < 2) return 1;
            out_[0] = header(dim_ == 3 ? 68 : 10068, 0);
            kv::db::setLowInt(out_ + 1, code);
            at_ = 2;
        }
        if (!hatchFrame(e_, dim_, r, frame_)) {  // an outline without area
            *written = 0;
            return 0;
        }
        double sx = kv::db::lowFloat(e_ + scaleAt), sy = kv::db::highFloat(e_ + scaleAt);
        if (sx == 0) sx = 1;
        if (sy == 0) sy = 1;
        double fx = sx, fy = sy, v = 1;
        const bool paper = highInt(e_ + 1) == 2;
        if (paper) {
            BrPrintState print;
            kv::output::api().brPrintState(&print);
            if (print.scale != 0 && std::isfinite(print.scale)) sx /= print.scale, sy /= print.scale;
            v = real(111);
            if (!(v != 0) || !std::isfinite(v)) v = 1;
            fx = sx / v;
            fy = sy / v;
        }
        direct_ = ajdhatPrintSwitch != 0;
        if (direct_ && !fam.empty()) {
            int64_t attrs = 6;
            float last = kv::db::lowFloat(e_ + fam[0] + 5);
            for (size_t i = 1; i < fam.size(); ++i) {
                const float w = kv::db::lowFloat(e_ + fam[i] + 5);
                if (w != last) attrs += 2;
                last = w;
            }
            if (at_ + attrs > cap_) return 1;
        }
        if (work_.take(kRegionStep)) return 10;
        const double* outline = e_ + 3;
        bool pushed = false;
        float lastWidth = 0;
        for (const int64_t q : fam) {
            const double* f = e_ + q;
            const float width = kv::db::lowFloat(f + 5);
            if (!pushed) {
                if (at_ + 4 > cap_) return 1;
                out_[at_++] = header(137, 1);
                out_[at_++] = kv::db::intPair(2, 0);
                out_[at_++] = header(76, 1);
                out_[at_++] = floatWord(width, 0);
                pushed = true;
            } else if (width != lastWidth) {
                if (at_ + 2 > cap_) return 1;
                out_[at_++] = header(76, 1);
                out_[at_++] = floatWord(width, 0);
            }
            lastWidth = width;
            const double c = std::cos(f[0]), s = std::sin(f[0]);
            const double ox = (c * f[3] - s * f[4]) * fx, oy = (s * f[3] + c * f[4]) * fy;
            double ux = c * sx, uy = s * sy;
            const double L = std::hypot(ux, uy);
            if (!(L > 0) || !std::isfinite(L)) continue;
            ux /= L;
            uy /= L;
            const double lengthFactor = paper ? L / v : L;
            if (dim_ == 2) {
                const double local[6] = {f[1] * fx, f[2] * fy, ux, uy, -uy, ux};
                m_a6tcm2(frame_, local, line_);
            } else {
                const double local[12] = {f[1] * fx, f[2] * fy, 0, ux, uy, 0, -uy, ux, 0, 0, 0, 1};
                m_a6tcm3(frame_, local, line_);
            }
            int32_t rw = 0;
            for (;;) {
                const int32_t room = static_cast<int32_t>(work_.size());
                const int32_t st = dim_ == 2 ? a8lTr2(line_, outline, r.outlineWords, work_.data(), room, &rw)
                                             : a8lTr32a(line_, outline, r.outlineWords, work_.data(), room, &rw);
                if (st == 0) break;
                if (st != 1) return st;
                if (growRegion(work_) != 0) return 10;
            }
            double da = ox * ux + oy * uy, db = -ox * uy + oy * ux;
            if (db < 0) da = -da, db = -db;
            float pattern[kPatternSize];
            if (const int32_t st = workingPattern(f + 7, highInt(f + 6), lengthFactor, pattern)) return st;
            if (!(db > eps_) || !std::isfinite(db)) continue;
            if (const int32_t st = lines(rw, da, db, pattern, width)) return st;
        }
        if (pushed) {
            if (at_ + 2 > cap_) return 1;
            out_[at_++] = header(138, 1);
            out_[at_++] = kv::db::intPair(0, 0);
        }
        if (agSourceTag) out_[0] = header(dim_ == 3 ? 68 : 10068, static_cast<int32_t>(at_ - 1));
        *written = static_cast<int32_t>(at_);
        return 0;
    }

private:
    // The lines of one family over the local region (rw words at the work
    // area's start).
    int32_t lines(int32_t rw, double da, double db, const float* pattern, float width)
    {
        double box[4];
        a8Box2D(work_.data(), rw, box, 0);
        if (!(box[0] <= box[2]) || !(box[1] <= box[3])) return 0;
        const double k = std::trunc(box[1] / db);
        double y0 = k * db, xs0 = k * da;
        if (y0 > box[1] - eps_) y0 -= db, xs0 -= da;
        const double span = (box[3] - y0) / db;
        // The families share the lines: a family is a few words of the
        // record, and a limit of its own would let a short record lay
        // millions of lines.
        if (!(span < linesLeft_)) return 0;
        linesLeft_ -= span;
        // A spacing below the resolution of the heights it is added to
        // would lay every line on the first.
        if (!(y0 + db > y0) || !(box[3] + db > box[3])) return 0;
        // The lines end on their count (one spare for the quotient's
        // rounding) or above the box.
        const int64_t count = static_cast<int64_t>(span) + 2;
        LineWriter writer{dim_, line_, pattern, width, 0};
        Band band(work_.data(), rw, eps_);
        for (int64_t i = 0; i < count; ++i) {
            const double y = y0 + double(i) * db;
            if (!(y <= box[3])) break;
            writer.xs = xs0 + double(i) * da;
            const double seg[5] = {header(10005, 4), box[0], y, box[2], y};
            const bool banded = band.usable();
            if (banded && band.at(work_.data(), y) == 0) continue;  // the line misses every side
            int32_t pw = 0;
            for (bool whole = !banded;;) {
                const int32_t room = static_cast<int32_t>(work_.size()) - rw;
                const double* region = whole ? work_.data() : band.words();
                const int32_t words = whole ? rw : band.length();
                const int32_t st = a8LineInRegion(1, seg, region, words, box, work_.data() + rw, room, &pw);
                if (st == 0) break;
                if (st != 1) {
                    if (whole) return st;
                    whole = true;  // undecided on the band alone: the whole region decides
                    continue;
                }
                if (growRegion(work_) != 0) return 10;
            }
            if (pw == 0) continue;
            const double* pieces = work_.data() + rw;
            int32_t used = 0;
            if (!direct_) {
                if (const int32_t st =
                        writer.write(pieces, pw, out_ + at_, static_cast<int32_t>(cap_ - at_), &used))
                    return st;
                at_ += used;
                continue;
            }
            for (;;) {
                if (lineBuf_.size() == 0 && lineBuf_.take(kRegionStep)) return 10;
                const int32_t st =
                    writer.write(pieces, pw, lineBuf_.data(), static_cast<int32_t>(lineBuf_.size()), &used);
                if (st == 0) break;
                if (st != 1) return st;
                if (lineBuf_.size() * 2 > size_t(kStackDoubles) || lineBuf_.grow(lineBuf_.size())) return 10;
                pieces = work_.data() + rw;
            }
            if (const int32_t st = draw(lineBuf_.data(), used)) return st;
        }
        return 0;
    }

    // Draws the records of one hatch line on the print device.
    int32_t draw(const double* records, int32_t words)
    {
        if (words <= 0) return 0;
        const GraphicsServices& g = graphicsServices();
        std::vector<int32_t> device;
        const int64_t room = int64_t{words} * 20;
        if (room > INT32_MAX) return 10;
        try {
            device.resize(size_t(room));
        } catch (const std::exception&) {
            return 10;
        }
        int32_t got = 0;
        if (const int32_t st = g.awzstop(records, words, device.data(), static_cast<int32_t>(room), &got))
            return st;
        BrPrintState print;
        kv::output::api().brPrintState(&print);
        int32_t rgb[3] = {print.rgb[0], print.rgb[1], print.rgb[2]};
        const bool white = rgb[0] == 255 && rgb[1] == 255 && rgb[2] == 255;
        if ((print.colourMode == 3 && white) || print.outputMode == 3) rgb[0] = rgb[1] = rgb[2] = 0;
        got = std::min<int32_t>(got, static_cast<int32_t>(room));
        for (int32_t q = 0; q + 2 <= got;) {
            const int32_t kind = device[size_t(q)], count = device[size_t(q) + 1];
            if (count < 0 || q + 2 + int64_t{count} > got) break;
            g.awGdiPolyline(kind, device.data() + q + 2, count / 2, print.penWidth, rgb);
            q += 2 + count;
        }
        return 0;
    }

    const double* e_;
    double* out_;
    int64_t cap_;
    int64_t at_ = 0;
    int dim_ = 3;
    bool direct_ = false;
    double eps_ = lengthTolerance();
    double linesLeft_ = kMaxLines;
    double frame_[12] = {};
    double line_[12] = {};
    WorkArray work_, lineBuf_;
};

}  // namespace
}  // namespace kv::solidgen

using namespace kv::solidgen;

KV_BEGIN_C

KV_EXPORT int32_t ajdhatPrintSwitch = 0;

KV_EXPORT int32_t* brDirectGdi(void) { return &ajdhatPrintSwitch; }

KV_EXPORT int32_t ajdhat(const double* element, double* out, int32_t capacity, int32_t* written)
{
    int32_t w = 0;
    kv::WorkLevel level("ajdhat");
    const int32_t s = element && out ? HatchLines(element, out, capacity).run(&w) : 5;
    if (written) *written = w;
    return s ? kv::fail(s) : 0;
}

KV_EXPORT int32_t ajdhatDashes(int32_t dim, const double* start, const double* end, const double* direction,
                               double length, const float* pattern, int32_t* j, double* e, float width, double* out,
                               int32_t capacity, int32_t* written)
{
    *written = 0;
    int64_t at = 0;
    const double x = length;
    auto pointAt = [&](double t, double* p) {
        for (int k = 0; k < dim; ++k) p[k] = start[k] + t * direction[k];
    };
    const int32_t seg = dim == 3 ? 7 : 5, pt = dim + 1;
    auto segment = [&](double t0, double t1, bool toEnd) {
        if (at + seg > capacity) return false;
        out[at++] = header(dim == 3 ? 5 : 10005, 2 * dim);
        pointAt(t0, out + at);
        at += dim;
        if (toEnd)
            std::copy(end, end + dim, out + at);
        else
            pointAt(t1, out + at);
        at += dim;
        return true;
    };
    auto marker = [&](float kind) {
        if (at + 2 > capacity) return false;
        out[at++] = header(71, 1);
        // The marker kind as the pattern holds it: an int32 stored as a float.
        const int32_t k = std::fabs(kind) < 2147483520.0f ? static_cast<int32_t>(kind) : 0;
        double w = kv::db::intPair(k, 0);
        kv::db::setHighFloat(&w, width);
        out[at++] = w;
        return true;
    };
    auto point = [&](double t) {
        if (at + pt > capacity) return false;
        out[at++] = header(dim == 3 ? 2 : 10002, dim);
        pointAt(t, out + at);
        at += dim;
        return true;
    };
    const float kind = pattern[0];
    const int32_t size = int32_t(pattern[1]) - 1;
    const double T = pattern[2];
    const bool solid = kind < 2 || size < 1 || !(T > 1e-12) || !(x / T * size < kMaxPatternSteps);
    if (solid) {
        if (!segment(0, x, true)) return kv::fail(1);
        *written = static_cast<int32_t>(at);
        return 0;
    }
    int32_t k = (*j >= 0 && *j < size) ? *j : 0;
    double off = std::isfinite(*e) && *e > 0 ? *e : 0;
    double t = 0;
    if (kind == 3 || kind == 13) {
        for (;;) {
            const double len = pattern[3 + k];
            const double adv = len - off;
            off = 0;
            const bool dash = kind == 3 ? k % 2 == 0 : k % 2 == 1;
            if (dash && adv > 0) {
                const bool cut = t + adv >= x;
                if (!segment(t, cut ? x : t + adv, cut)) return kv::fail(1);
            }
            t += adv;
            if (t >= x) {
                *j = k;
                *e = len - (t - x);
                break;
            }
            k = k + 1 >= size ? 0 : k + 1;
        }
    } else {
        if (k % 2 != 0) k = 0;
        auto next = [&](int32_t i) { return i + 2 >= size ? 0 : i + 2; };
        auto stop = [&]() {
            *j = k;
            *e = pattern[4 + k] - (t - x);
        };
        if (size == 2) {
            if (!marker(pattern[3])) return kv::fail(1);
            const double d = pattern[4];
            bool done = false;
            if (off > 0) {
                t += d - off;
                done = t >= x;
            }
            while (!done) {
                if (!point(t)) return kv::fail(1);
                t += d;
                done = t >= x;
            }
            stop();
        } else {
            bool done = false;
            if (off > 0) {
                t += pattern[4 + k] - off;
                done = t >= x;
                if (!done) k = next(k);
            }
            while (!done) {
                if (!marker(pattern[3 + k]) || !point(t)) return kv::fail(1);
                t += pattern[4 + k];
                done = t >= x;
                if (!done) k = next(k);
            }
            stop();
        }
    }
    *written = static_cast<int32_t>(at);
    return 0;
}

KV_END_C
