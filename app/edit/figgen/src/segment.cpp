// Generator 3: a segment between two points, also the two-point input that
// other generators reuse.
#include "db/stream.h"
#include "figgen/figgen.h"
#include "figgen/hooks.h"
#include "figset/settings.h"
#include "hlwa6/tolerance.h"
#include "hlwaz/status.h"

namespace {

using kv::figgen::hooks;

enum class Step { Ended, Point, Window, Again };

// One wait of a step: a press in a view window (or a key-in point) gives a
// point; the parameter window runs its handler until it is done.
Step waitPoint(int32_t* source, int32_t* code, double* point)
{
    for (;;) {
        if (hooks().aqPointSnap(source, code, point) != 0) continue;
        // Esc is a cancel, as the right button is: back a step, or the end.
        hooks().escapeAsCancel(*source, code);
        if (*code == -1 || *code == 30) continue;
        if (*code == 999 || *code == 3 || *code == 9) return Step::Ended;
        if (*source > 0 && *code != 31) {
            if (*source == 290) {
                for (;;) {
                    int32_t key = 0, more = 0;
                    hooks().appmnt(*source, code, &key, &more);
                    if (*code == 999) return Step::Ended;
                    if (!more) break;
                }
                continue;
            }
            if (*code == 10) continue;
            return Step::Ended;
        }
        if (*code == 1) return Step::Point;
    }
}

}  // namespace

int32_t apSegment(int32_t* source, int32_t* code, double* buffer, int32_t capacity, int32_t* words)
{
    *words = 0;
    hooks().heightMode(1, nullptr);
    const bool flat = FigDimMode == 2;
    const int32_t length = flat ? 5 : 7;
    const int32_t dims = flat ? 2 : 3;
    if (capacity < length) {
        azerr = 1;
        hooks().rubberBand(0, nullptr);
        hooks().guideClear();
        return 1;
    }
    buffer[0] = kv::db::makeHeader(flat ? 10005 : 5, length - 1);
    double tol = 0;
    m_a6z7eg(&tol);
    const double tol2 = tol * tol;
    double first[3] = {}, second[3] = {};
    for (;;) {
        hooks().guideSet(185);
        if (waitPoint(source, code, first) != Step::Point) break;
        hooks().heightMode(2, first);
        hooks().rubberBand(1, first);
        hooks().guideSet(186);
        bool done = false, ended = false;
        while (!done && !ended) {
            const Step s = waitPoint(source, code, second);
            if (s == Step::Ended) {
                if (*code == 3 || *code == 9) {
                    hooks().heightMode(1, nullptr);
                    hooks().rubberBand(0, nullptr);
                    break;  // back to the first point
                }
                ended = true;
                break;
            }
            double d2 = 0;
            for (int i = 0; i < dims; ++i) d2 += (second[i] - first[i]) * (second[i] - first[i]);
            if (d2 < tol2) continue;
            done = true;
        }
        if (done) {
            for (int i = 0; i < dims; ++i) {
                buffer[1 + i] = first[i];
                buffer[1 + dims + i] = second[i];
            }
            *words = length;
            break;
        }
        if (ended) break;
    }
    hooks().rubberBand(0, nullptr);
    hooks().heightMode(1, nullptr);
    hooks().guideClear();
    return 0;
}
