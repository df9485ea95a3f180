// Hatching and work planes: families of parallel lines clipped to a
// boundary in the hatching's own frame, solid, dashed, dotted or of marks;
// user-pattern hatching and work planes through their generators; the back
// fill that lets a hatching hide what lies behind it.
//
// Invariants
//  - The record is read within its own count: a boundary, frame or family
//    running past it ends the drawing there.
//  - ajdhat2 gives back the line type, width, point mark and hatch frame it
//    found on every path out.
//  - Every family ends: a step of 0 across the lines draws the base line
//    once, a family that would take the hatching past kMaxLines lines in
//    all is left out, and a pattern that would take more than kMaxPatternSteps steps
//    over the whole family draws it solid.
#include <algorithm>
#include <cmath>
#include <vector>

#include "graphics/linehooks.h"
#include "graphics/playerhooks.h"
#include "hlwa6/tolerance.h"
#include "hlwad/takes.h"
#include "hlwad/worklevel.h"
#include "hlwaz/status.h"
#include "render/lines.h"
#include "solid/clip.h"
#include "solid/region.h"

using namespace kvrender;

namespace {

constexpr int32_t kHatchRoom = 300000;
constexpr int32_t kMoreRoom = 10000;
constexpr int32_t kUserHatchRoom = 100000;
constexpr int32_t kWorkPlaneRoom = 250000;
constexpr double kMaxLines = 100000;
constexpr double kMaxPatternSteps = 1e7;

// The hatching's plane and the family frame built on it: a point (u, v) of
// the family's 2D coordinates is origin + u X + v Y in the world (2 or 3
// coordinates).
struct Frame {
    int32_t dim = 3;
    double origin[3] = {}, x[3] = {1, 0, 0}, y[3] = {0, 1, 0}, z[3] = {0, 0, 1};
    void world(double u, double v, double* out) const {
        for (int k = 0; k < dim; ++k) out[k] = origin[k] + u * x[k] + v * y[k];
    }
    // The system (12 doubles 3D, 6 doubles 2D) whose local coordinates are these.
    void system(double* out) const {
        int n = 0;
        for (int k = 0; k < dim; ++k) out[n++] = origin[k];
        for (int k = 0; k < dim; ++k) out[n++] = x[k];
        for (int k = 0; k < dim; ++k) out[n++] = y[k];
        if (dim == 3)
            for (int k = 0; k < 3; ++k) out[n++] = z[k];
    }
};

bool normalise(double* v, int dim) {
    double s = 0;
    for (int k = 0; k < dim; ++k) s += v[k] * v[k];
    s = std::sqrt(s);
    if (!(s > 0) || !std::isfinite(s)) return false;
    for (int k = 0; k < dim; ++k) v[k] /= s;
    return true;
}

// The box of the line records (10005, 10006, 10008) of a local 2D stream,
// entering containers; false when it holds none.
bool streamBox(const double* s, int32_t words, double box[4]) {
    box[0] = box[1] = HUGE_VAL;
    box[2] = box[3] = -HUGE_VAL;
    bool any = false;
    for (int32_t pos = 0; pos < words;) {
        const Word head = word(s, pos);
        const int32_t code = head.lo(), count = head.hi();
        if (count < 0 || int64_t{pos} + 1 + count > words) break;
        if (code == 10026 || code == 10035 || code == 10022 || code == 10023 || code == 10038) {
            pos += 1;
            continue;
        }
        if (code == 10005 || code == 10006 || code == 10008) {
            for (int32_t k = 0; k + 1 < count; k += 2) {
                const double u = s[pos + 1 + k], v = s[pos + 2 + k];
                box[0] = std::min(box[0], u), box[1] = std::min(box[1], v);
                box[2] = std::max(box[2], u), box[3] = std::max(box[3], v);
                any = true;
            }
        }
        pos += count + 1;
    }
    return any;
}

// Runs a routine writing into the work buffer, taking kMoreRoom more doubles
// each time it answers 1 (full); the area and its size come back.
template <class Write> int32_t withRoom(double** area, int32_t* room, Write write) {
    for (int tries = 0; tries < 64; ++tries) {
        const int32_t status = write(*area, *room);
        if (status != 1) return status;
        double* bigger = nullptr;
        if (m_adgwbd(*room + kMoreRoom, &bigger) != 0) return 10;
        *area = bigger;
        *room += kMoreRoom;
    }
    return 1;
}

void applyLineType(int32_t type) {
    const int32_t record[4] = {73, 1, type, 0};
    ajApplyLineType(record);
}
void applyWidth(float width) {
    const WidthRecord record(width);
    ajApplyLineWidth(record.cells);
}
void setPointMark(int32_t kind, float size) {
    int32_t record[4] = {71, 1, kind, 0};
    std::memcpy(&record[3], &size, 4);
    ajdSetPointMark(record);
}

// The attributes a hatching changes, given back when it ends.
class HatchScope {
public:
    HatchScope() : d_(D()), type_(d_.lineType), width_(d_.lineWidth), kind_(d_.markerKind), size_(d_.markerSize) {
        if (type_ != 1) applyLineType(1);
    }
    ~HatchScope() {
        ajCloseBracket();
        applyLineType(type_);
        if (d_.lineWidth != width_) applyWidth(width_);
        if (d_.markerKind != kind_ || d_.markerSize != size_) setPointMark(kind_, size_);
        R().HatchFrameActive = 0;
    }
    HatchScope(const HatchScope&) = delete;
    HatchScope& operator=(const HatchScope&) = delete;

private:
    GlAttrState& d_;
    int32_t type_;
    float width_;
    int32_t kind_;
    float size_;
};

// Enters a walk at distance d of a fitted pattern (mark patterns by pairs).
PatternPos enter(const LinePattern& p, double d) {
    PatternPos pos;
    const int32_t step = p.kind == 2 ? 2 : 1;
    const int32_t first = p.kind == 2 ? 1 : 0;
    double before = 0;
    for (int32_t k = 0; k < p.m; k += step) {
        const double v = p.v[k + first];
        if (d < before + v || (v == 0 && d == before)) return {k, d - before};
        before += v;
    }
    return {0, 0};
}

class Hatching {
public:
    explicit Hatching(const void* record) : rec_(record) {}
    int32_t draw();

private:
    bool readFrame(int32_t* familyAt);
    int32_t family(int32_t at, int32_t c);

    const void* rec_;
    int32_t count_ = 0;
    int32_t dim_ = 3;
    int32_t lengthMode_ = 0;
    double s_ = 1, eps_ = 0.001;
    double scale_[2] = {1, 1};
    Frame plane_;
    const double* boundary_ = nullptr;
    int32_t boundaryWords_ = 0;
    double* area_ = nullptr;
    int32_t room_ = 0;
    // Lines the families still may draw: a damaged record of a thousand
    // families would otherwise clip a hundred million lines.
    double linesLeft_ = kMaxLines;
};

bool Hatching::readFrame(int32_t* familyAt) {
    const Word head = word(rec_, 0);
    count_ = head.hi();
    dim_ = head.lo() > 10000 ? 2 : 3;
    plane_.dim = dim_;
    if (count_ < 3) return false;
    lengthMode_ = word(rec_, 1).hi();
    const int32_t at = dim_ == 3 ? 3 : 2;
    const int32_t form = dim_ == 3 ? word(rec_, 2).lo() : 0;
    const int32_t bcount = word(rec_, at).hi();
    if (bcount < 0 || int64_t{at} + 1 + bcount > count_) return false;
    boundary_ = static_cast<const double*>(wordAt(rec_, at));
    boundaryWords_ = bcount + 1;
    int32_t pos = at + bcount + 1;
    // A 2D region wrapped in a face (the hatching command wraps a picked
    // curve so) goes to the conversion as its loops: it reads no faces.
    const int32_t code = word(rec_, at).lo(), form2d = code > 10000 ? code - 10000 : code;
    if (dim_ == 2 && (form2d == 25 || form2d == 26)) {
        boundary_ = static_cast<const double*>(wordAt(rec_, at + 1));
        boundaryWords_ = bcount;
    }
    const double* w = static_cast<const double*>(wordAt(rec_, 0));
    if (dim_ == 3) {
        double n[3] = {0, 0, 0};
        if (form == 25) {
            if (pos + 3 > count_) return false;
            std::copy(w + pos, w + pos + 3, n);
            pos += 3;
        } else {
            // Newell's normal of the boundary's points.
            const double* p = boundary_ + 1;
            const int32_t points = bcount / 3;
            for (int32_t i = 0; i < points; ++i) {
                const double* a = p + 3 * i;
                const double* b = p + 3 * ((i + 1) % points);
                n[0] += (a[1] - b[1]) * (a[2] + b[2]);
                n[1] += (a[2] - b[2]) * (a[0] + b[0]);
                n[2] += (a[0] - b[0]) * (a[1] + b[1]);
            }
        }
        if (pos + 7 > count_ + 1) return false;
        std::copy(w + pos, w + pos + 3, plane_.origin);
        double x[3] = {w[pos + 3], w[pos + 4], w[pos + 5]};
        pos += 6;
        if (!normalise(n, 3)) n[0] = 0, n[1] = 0, n[2] = 1;
        const double along = x[0] * n[0] + x[1] * n[1] + x[2] * n[2];
        for (int k = 0; k < 3; ++k) x[k] -= along * n[k];
        if (!normalise(x, 3)) return false;
        std::copy(n, n + 3, plane_.z);
        std::copy(x, x + 3, plane_.x);
        plane_.y[0] = n[1] * x[2] - n[2] * x[1];
        plane_.y[1] = n[2] * x[0] - n[0] * x[2];
        plane_.y[2] = n[0] * x[1] - n[1] * x[0];
    } else {
        if (pos + 5 > count_ + 1) return false;
        plane_.origin[0] = w[pos], plane_.origin[1] = w[pos + 1];
        double x[2] = {w[pos + 2], w[pos + 3]};
        pos += 4;
        if (!normalise(x, 2)) return false;
        plane_.x[0] = x[0], plane_.x[1] = x[1];
        plane_.y[0] = -x[1], plane_.y[1] = x[0];
    }
    if (pos > count_) return false;
    const Word scales = word(rec_, pos);
    float sx, sy;
    std::memcpy(&sx, scales.p, 4);
    std::memcpy(&sy, scales.p + 4, 4);
    scale_[0] = sx == 0 || !std::isfinite(sx) ? 1 : sx;
    scale_[1] = sy == 0 || !std::isfinite(sy) ? 1 : sy;
    *familyAt = pos + 1;
    return true;
}

int32_t Hatching::draw() {
    m_a6z7eg(&eps_);
    s_ = R().ViewScale;
    int32_t at = 0;
    HatchScope scope;
    if (!readFrame(&at)) return 0;
    if (dim_ == 3) {
        AjRenderer& r = R();
        std::copy(plane_.x, plane_.x + 3, r.HatchFrame);
        std::copy(plane_.y, plane_.y + 3, r.HatchFrame + 3);
        std::copy(plane_.z, plane_.z + 3, r.HatchFrame + 6);
        r.HatchFrameActive = 1;
    }
    kv::WorkLevel level("ajdhat2");
    room_ = kHatchRoom;
    if (m_adgwbd(room_, &area_) != 0) return kv::fail(10);
    if (lengthMode_ == 2) scale_[0] /= s_, scale_[1] /= s_;
    while (at + 6 <= count_) {
        const int32_t c = word(rec_, at + 6).hi();
        if (2 * int64_t{c} >= 200 || c < 0) return kv::fail(1);
        if (at + 6 + c > count_) break;
        if (const int32_t status = family(at, c)) return kv::fail(status);
        at += c + 7;
    }
    return 0;
}

int32_t Hatching::family(int32_t at, int32_t c) {
    const double* w = static_cast<const double*>(wordAt(rec_, 0));
    const double angle = w[at];
    const double base[2] = {w[at + 1] * scale_[0], w[at + 2] * scale_[1]};
    double step[2] = {w[at + 3] * scale_[0], w[at + 4] * scale_[1]};
    const float width = word(rec_, at + 5).loFloat();
    double dir[2] = {std::cos(angle) * scale_[0], std::sin(angle) * scale_[1]};
    double l = std::hypot(dir[0], dir[1]);
    if (!normalise(dir, 2)) return 0;
    if (lengthMode_ == 2) l /= s_;
    // The family frame: the base point as origin, the lines along its x axis.
    Frame f = plane_;
    for (int k = 0; k < dim_; ++k) {
        f.origin[k] = plane_.origin[k] + base[0] * plane_.x[k] + base[1] * plane_.y[k];
        f.x[k] = dir[0] * plane_.x[k] + dir[1] * plane_.y[k];
        f.y[k] = -dir[1] * plane_.x[k] + dir[0] * plane_.y[k];
    }
    double system[12];
    f.system(system);
    int32_t localWords = 0;
    const int32_t status = withRoom(&area_, &room_, [&](double* out, int32_t room) {
        return (dim_ == 3 ? a8lTr32b : a8lTr2b)(system, boundary_, boundaryWords_, out, room, &localWords);
    });
    if (status != 0) return status == 1 || status == 10 ? 10 : 0;
    // The pattern.
    LinePattern p;
    const int32_t* cells = static_cast<const int32_t*>(wordAt(rec_, at + 7));
    const int32_t cellCount = 2 * c;
    const int32_t patternKind = cellCount >= 1 ? cells[0] : 0;
    if ((patternKind == -1 || patternKind == -2) && cellCount >= 2) {
        p.kind = patternKind == -2 ? 2 : 3;
        p.m = std::clamp(cells[1], 0, std::min(cellCount - 2, LinePattern::kMaxValues));
        for (int32_t k = 0; k < p.m; ++k) {
            float v;
            std::memcpy(&v, &cells[2 + k], 4);
            if (p.kind == 2 && k % 2 == 0) {
                p.v[k] = cells[2 + k];
            } else {
                if (p.kind == 3 && k == 0 && v < 0) p.kind = 13;
                p.v[k] = std::fabs(v) * l;
            }
        }
        if (p.kind == 2) p.m -= p.m % 2;
        p.length = p.cycle();
        checkPattern(p);
    } else {
        p.kind = 1;
    }
    if (p.kind == 2) {
        setPointMark(D().markerKind, width);
    } else if (p.patterned()) {
        applyWidth(width);
    } else {
        applyLineType(1);
        applyWidth(width);
    }
    double box[4];
    if (localWords <= 0 || !streamBox(area_, localWords, box)) return 0;
    const double* local = area_;
    if (step[1] < 0) step[0] = -step[0], step[1] = -step[1];
    double start[2] = {0, 0};
    double lines = 1;
    if (step[1] > 0) {
        const double t = std::floor(box[1] / step[1]);
        start[0] = t * step[0], start[1] = t * step[1];
        if (start[1] > box[1] - eps_) start[0] -= step[0], start[1] -= step[1];
        lines = std::floor((box[3] + eps_ - start[1]) / step[1]) + 1;
    }
    if (!(lines <= linesLeft_)) return 0;
    linesLeft_ -= lines;
    // A pattern far finer than the boundary over many lines: drawn solid.
    if (p.patterned() && !((box[2] - box[0]) / p.cycle() * lines <= kMaxPatternSteps)) {
        p.kind = 1;
        applyLineType(1);
    }
    // Dotted and dashed families: their dots as points, their dashes as lines.
    bool dots = false, dashes = false;
    if (p.kind == 3 || p.kind == 13) {
        const int32_t g = p.kind == 13 ? 1 : 0;
        for (int32_t k = 0; k < p.m; ++k)
            if ((k + g) % 2 == 0) (p.v[k] == 0 ? dots : dashes) = true;
        if (dots) setPointMark(6, width);
    }
    struct Pass {
        bool open;  // mark patterns draw their own
        GLenum bracket;
        Dashes only;
    };
    std::vector<Pass> passes;
    if (!p.patterned()) {
        passes.push_back({true, GL_LINES, Dashes::All});
    } else if (p.kind == 2) {
        passes.push_back({false, GL_POINTS, Dashes::All});
    } else {
        if (dots) passes.push_back({true, GL_POINTS, dashes ? Dashes::Dots : Dashes::All});
        if (dashes) passes.push_back({true, GL_LINES, dots ? Dashes::Long : Dashes::All});
    }
    double* pieces = nullptr;
    int32_t pieceRoom = kMoreRoom;
    if (m_adgwbd(pieceRoom, &pieces) != 0) return 10;
    for (const Pass& pass : passes) {
        if (pass.open) ajOpenBracket(pass.bracket);
        double line[2] = {start[0], start[1]};
        for (double n = 0; n < lines; ++n, line[0] += step[0], line[1] += step[1]) {
            if (line[1] > box[3] + eps_) break;
            const double segment[5] = {0, box[0], line[1], box[2], line[1]};
            const int32_t head[2] = {10005, 4};
            double seg[5];
            std::copy(segment, segment + 5, seg);
            std::memcpy(seg, head, 8);
            int32_t written = 0;
            const int32_t clip = withRoom(&pieces, &pieceRoom, [&](double* out, int32_t room) {
                return a8ClipSegment(0, seg, local, localWords, box, out, room, &written);
            });
            if (clip == 10) return 10;
            if (clip != 0) continue;
            for (int32_t q = 0; q + 5 <= written; q += 5) {
                const double* piece = pieces + q + 1;
                double a[3], b[3];
                f.world(piece[0], piece[1], a);
                f.world(piece[2], piece[3], b);
                if (!p.patterned()) {
                    lineVertex(dim_, a);
                    lineVertex(dim_, b);
                    continue;
                }
                double d = std::fmod(piece[0] - line[0], p.length);
                if (d < 0) d += p.length;
                PatternPos pos = enter(p, d);
                patternRun(dim_, a, f.x, piece[2] - piece[0], p, pos, pass.only);
            }
            if (!(step[1] > 0)) break;  // no step across: the base line once
        }
        if (pass.open) ajCloseBracket();
    }
    return 0;
}

// Draws a primitive stream a generator wrote.
int32_t playWords(const void* words, int32_t n) {
    int32_t flags = 0;
    return n > 0 ? ajdcrt(words, n, &flags) : 0;
}

}  // namespace

extern "C" {

KV_EXPORT int32_t ajdhat2(const void* record) {
    if (!record) return 0;
    return Hatching(record).draw();
}

KV_EXPORT int32_t ajdhatTwin(const void* record) {
    kv::WorkLevel level("ajdhat");
    double* buffer = nullptr;
    if (m_adgwbd(kUserHatchRoom, &buffer) != 0) return kv::fail(1);
    // Each batch resumes at the cell where the previous one stopped.
    int32_t cell = 0;
    do {
        int32_t words = 0;
        if (kv::graphics::lineDrawHooks().agdhatu(record, buffer, kUserHatchRoom, &words, &cell) != 0)
            return azerr ? azerr : kv::fail(2);
        words = std::clamp(words, 0, kUserHatchRoom);
        if (words == 0) break;  // a batch that brings nothing ends the walk
        if (const int32_t status = playWords(buffer, words)) return status;
    } while (cell != 0);
    return 0;
}

KV_EXPORT int32_t ajdhatTwin2(const void* record) {
    kv::WorkLevel level("ajdhat");
    double* buffer = nullptr;
    if (m_adgwbd(kUserHatchRoom, &buffer) != 0) return kv::fail(1);
    int32_t words = 0;
    if (generate(Gen().agdhatu2s, record, buffer, kUserHatchRoom, &words) != 0) return azerr ? azerr : kv::fail(2);
    words = std::clamp(words, 0, kUserHatchRoom);
    m_adfwb(2 * (kUserHatchRoom - words));
    return playWords(buffer, words);
}

KV_EXPORT int32_t ajsagy(const void* record) {
    if (!record) return 0;
    kv::WorkLevel level("ajsagy");
    double* buffer = nullptr;
    if (m_adgwbd(kWorkPlaneRoom, &buffer) != 0) return kv::fail(10);
    const bool twoD = word(record, 0).lo() > 9999;
    int32_t words = 0, status;
    {
        WordScope<int32_t> direct(R().DirectPlay, 1);
        status =
            generate(twoD ? Gen().agWorkPlaneGrid2d : Gen().agWorkPlaneGrid, record, buffer, kWorkPlaneRoom, &words);
    }
    return status ? (azerr ? azerr : kv::fail(status)) : 0;
}

KV_EXPORT int32_t ajHatchBackFill(const void* element) {
    AjRenderer& r = R();
    GlAttrState& d = D();
    if (!element || !r.HatchBackFill) return 0;
    const Word head = word(element, 0);
    if ((head.lo() != 130 && head.lo() != 134) || head.hi() < 2) return 0;
    const float rgb[3] = {d.colour[0], d.colour[1], d.colour[2]};
    const int32_t type = d.lineType;
    const float width = d.lineWidth;
    glLineWidth(1);
    glDisable(GL_LINE_STIPPLE);
    const int32_t background[6] = {74, 2, 1, 0, 0, 0};
    ajSetMaterialColour(background);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1, 1);
    int32_t used = 0;
    const int32_t status = kv::graphics::playerDrawHooks().ajdpln(wordAt(element, 2), head.hi() - 1, &used);
    glDisable(GL_POLYGON_OFFSET_FILL);
    int32_t colour[6] = {74, 2, 0, 0, 0, 0};
    std::memcpy(&colour[3], rgb, sizeof rgb);
    ajSetMaterialColour(colour);
    applyLineType(type);
    applyWidth(width);
    callOverrideList();
    return status;
}

KV_EXPORT int32_t ajGetHatchBackFill(void) { return R().HatchBackFill; }
KV_EXPORT void ajSetHatchBackFill(int32_t value) { R().HatchBackFill = value; }

}  // extern "C"
