// The tangent circle generators: a circle touching one auxiliary line at
// the foot of the cursor, or touching two of them through the cursor (or of
// key 1's radius in the cursor's corner). The picked lines stand in the
// highlight slots A and B while the command runs.
#include "curvegen.h"
#include "figgen/curves.h"
#include "figgen/helpers.h"
#include "figgen/hooks.h"
#include "figgen/params.h"
#include "dimframe.h"
#include "genframe.h"
#include "hlwa6/distance.h"
#include "hlwa6/line3.h"

namespace {

using namespace kv::figgen::curves;
using kv::figgen::GenFrame;
using kv::figgen::Got;
using kv::figgen::hooks;
using kv::figgen::LineSlot;

struct Circle {
    int32_t dims, length;
    double* b;
    explicit Circle(double* buffer) : dims(dimsNow()), length(dims == 3 ? 12 : 7), b(buffer) {}
    void header() const { b[0] = kv::db::makeHeader(codeFor(10, dims), length - 1); }
    void rough() const { b[length - 1] = roughness(); }
    void put(const double* start, const double* centre, double r, const double* normal) const
    {
        putPoint(b, 1, start, dims);
        putPoint(b, 1 + dims, centre, dims);
        b[1 + 2 * dims] = r;
        if (dims == 3) copy3(normal, b + 8);
    }
};

// The measured radius goes into key 1; its row shows it while the key is
// free.
void noteRadius(double r)
{
    apParamValuesD[1] = r;
    if (apParamKeyStates[1] != 3) hooks().paramKeyText(1);
}

// One picking cycle's answer for a line step: the auxiliary line under the
// cursor in the event's window, or false.
bool lineUnder(const GenFrame& frame, double* points)
{
    if (frame.picked().empty()) return false;
    return hooks().tempLinePoints(frame.window(), frame.picked().front(), points) == 0;
}

// What a point step does with a computed circle: a press finishes, a move
// or key-in point previews. True when finished.
bool offer(GenFrame& frame, const Circle& c, int32_t status, int32_t event, const char* routine)
{
    if (status != 0) {
        if (event == 1) hooks().showError(routine, 10096, status);
        return false;
    }
    if (event == 1) return true;
    frame.preview(c.b, c.length);
    return false;
}

}  // namespace

int32_t apcil1(int32_t* source, int32_t* event, double* buffer, int32_t capacity, int32_t* words)
{
    *words = 0;
    const int32_t keys[] = {1, 41};
    GenFrame frame(keys, 2);
    Circle c(buffer);
    if (capacity < 1 || capacity < c.length) return tooSmall();
    LineSlot line(0);
    c.header();
    double p[3] = {};
    bool pointStep = false;
    for (;;) {
        frame.guide(pointStep ? 18 : 201);
        frame.picking(pointStep ? 0 : 1);
        const Got got = frame.wait(source, event, p);
        if (!pointStep) line.erase();
        if (got == Got::End) return 0;
        if (got == Got::Cancel) {
            if (!pointStep) return 0;
            pointStep = false;
            continue;
        }
        if (got == Got::Table) {
            for (const int32_t key : frame.changed())
                if (key == 41 && pointStep) c.rough();
            continue;
        }
        if (got != Got::Point) continue;
        if (!pointStep) {
            double points[6];
            if (!lineUnder(frame, points)) continue;
            line.set(points);
            line.show(*event == 1);
            if (*event != 1) continue;
            c.rough();
            pointStep = true;
            continue;
        }
        double start[3] = {}, centre[3] = {}, normal[3] = {0, 0, 1}, r = 0;
        int32_t st = 0;
        if (c.dims == 3) {
            st = apCircleTouchLine(frame.window(), line.points(), p, start, centre, &r, normal);
        } else {
            // The cursor is the centre whatever key 1 holds.
            const double l2[4] = {line.points()[0], line.points()[1], line.points()[3], line.points()[4]};
            const double p2[2] = {p[0], p[1]};
            double foot[2] = {};
            double eps2 = kv::figgen::epsSquared();
            const int32_t saved = azerr;
            st = m_a6bdf1(2, p2, l2, foot, &r);
            azerr = saved;
            if (st == 0 && !(r * r >= eps2)) st = 2;
            start[0] = foot[0];
            start[1] = foot[1];
            centre[0] = p[0];
            centre[1] = p[1];
        }
        if (st == 0) {
            c.put(start, centre, r, normal);
            noteRadius(r);
        }
        if (offer(frame, c, st, *event, "apcil1")) {
            *words = c.length;
            return 0;
        }
    }
}

int32_t apcil2(int32_t* source, int32_t* event, double* buffer, int32_t capacity, int32_t* words)
{
    *words = 0;
    const int32_t keys[] = {1, 41};
    GenFrame frame(keys, 2);
    Circle c(buffer);
    if (capacity < 1 || capacity < c.length) return tooSmall();
    LineSlot first(0), second(1);
    c.header();
    double p[3] = {};
    int32_t step = 1;
    for (;;) {
        frame.guide(step == 1 ? 174 : step == 2 ? 175 : 18);
        frame.picking(step == 3 ? 0 : 1);
        const Got got = frame.wait(source, event, p);
        LineSlot* picking = step == 1 ? &first : step == 2 ? &second : nullptr;
        if (picking) picking->erase();
        if (got == Got::End) return 0;
        if (got == Got::Cancel) {
            if (step == 1) return 0;
            if (step == 3) second.erase();
            --step;
            continue;
        }
        if (got == Got::Table) {
            for (const int32_t key : frame.changed())
                if (key == 41 && step == 3) c.rough();
            continue;
        }
        if (got != Got::Point) continue;
        if (picking) {
            double points[6];
            if (!lineUnder(frame, points)) continue;
            if (step == 2) {
                // Lines that meet, run parallel or pass skew will do; the
                // same line twice will not.
                double x[3];
                int32_t kind = 0;
                const int32_t saved = azerr;
                const int32_t st = m_a63cc1(first.points(), points, x, &kind);
                azerr = saved;
                if (st != 0 || kind == 0) continue;
            }
            picking->set(points);
            picking->show(*event == 1);
            if (*event != 1) continue;
            c.rough();
            ++step;
            continue;
        }
        double start[3] = {}, centre[3] = {}, normal[3] = {0, 0, 1}, r = 0;
        const int32_t st =
            apCircleTouchTwoLines(frame.window(), first.points(), second.points(), p, start, centre, &r, normal);
        if (st == 0) {
            c.put(start, centre, r, normal);
            noteRadius(r);
        }
        if (offer(frame, c, st, *event, "apcil2")) {
            *words = c.length;
            return 0;
        }
    }
}
