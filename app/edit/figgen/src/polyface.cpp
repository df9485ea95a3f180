// Command 21 and the parent input's command 2: a plane face of a base
// figure drawn or taken through the base-figure input, its normal towards
// the positive side of the work plane (2D: its outline counter-clockwise);
// a face the planarity check refuses becomes a polyface of planar pieces.
#include <algorithm>

#include "curvegen.h"
#include "db/stream.h"
#include "figgen/annotate.h"
#include "figgen/figgen.h"
#include "figgen/helpers.h"
#include "figgen/hooks.h"
#include "genframe.h"
#include "graphics/agoptions.h"
#include "graphics/expand.h"
#include "hlwad/takes.h"
#include "hlwad/worklevel.h"
#include "hlwaz/status.h"
#include "solid/kinds.h"

namespace {

using namespace kv::figgen::curves;
using kv::db::headerCode32;
using kv::db::makeHeader;
using kv::figgen::hooks;

// Takes a figure from apipl into a work area, frames it as a face record and turns it by its
// computed normal. A 3D face whose first element has code 10 or 12 is copied out at once. Others
// go through a trial expansion with option 18 at 1; when that fails, a second expansion with
// option 18 at 2 writes the pieces straight into the caller's buffer.
constexpr int32_t kWork = 300000;

// Puts option 18 back on every return from appln, whichever value the two expansions left in it.
class Option18 {
public:
    Option18() { agGetIntOption(18, &saved_); }
    ~Option18() { agSetIntOption(18, saved_); }
    Option18(const Option18&) = delete;
    Option18& operator=(const Option18&) = delete;

private:
    int32_t saved_ = 0;
};

}  // namespace

int32_t appln(int32_t* source, int32_t* event, double* buffer, int32_t capacity, int32_t* words)
{
    *words = 0;
    Option18 option;
    kv::WorkLevel level("appln");
    // Redraws the source elements from last to first and empties their list before the status goes
    // to m_azerr, so an error return leaves no source listed.
    const auto failed = [&](int32_t status) {
        *words = 0;
        for (int32_t i = SourceElementList.count - 1; i >= 0; --i) hooks().redraw(SourceElementList.numbers[i]);
        SourceElementList.count = 0;
        return m_azerr(status);
    };
    double* work = nullptr;
    if (m_adgwbd(kWork, &work) != 0) return failed(10);
    const int32_t dims = dimsNow();
    // Words beyond the figure: the header, and in 3D the three of the normal. A 16-word figure
    // makes 20 words in 3D, with header count 19 and the normal in work[17] to work[19].
    const int32_t extra = dims == 3 ? 4 : 1;
    if (capacity < extra) return failed(1);
    int32_t n = 0;
    if (const int32_t st = apipl(source, event, work + 1, kWork - extra, &n); st != 0) return failed(st);
    const int32_t e = *event;
    if (e != 999 && (e == 3 || e == 9 || (e == 1 && *source > 0))) return 0;
    if (n <= 0 || n > kWork - extra) return 0;
    work[0] = makeHeader(dims == 3 ? 25 : 10026, n + extra - 1);
    // No plane: 2, or a message and the next command when the kernel ran out
    // of room.
    const auto noPlane = [&]() -> int32_t {
        if (azerr == 1) {
            hooks().showError("appln", 12, 1);
            *event = -1;
            failed(0);
            return 0;
        }
        return failed(2);
    };
    // Kept so that an error raised by the failed first expansion does not stay in azerr when the
    // second one succeeds.
    const int32_t saved = azerr;
    double v[3] = {};
    if (appnr(work + 1, n, v) != 0) return noPlane();
    azerr = saved;
    if (dims == 3) {
        copy3(v, work + 1 + n);
        double plane[12];
        kv::figgen::workPlaneOf(kv::figgen::inputWindow(*source), plane);
        if (dot3(v, plane + 9) < 0) {
            // The stored normal and the outline are turned together, so that they go on agreeing.
            for (int i = 0; i < 3; ++i) work[1 + n + i] = -v[i];
            if (a8rvce(work + 1, n, work + 1) != 0) return noPlane();
        }
    } else if (v[0] < 0) {
        if (n > capacity) return failed(1);
        if (a8rvce(work + 1, n, work + 1) != 0) return noPlane();
    }
    const int32_t total = n + extra;
    const int32_t first = headerCode32(work + 1);
    if (dims == 3 && (first == 10 || first == 12)) {
        if (total > capacity) return failed(1);
        std::copy(work, work + total, buffer);
        *words = total;
        return 0;
    }
    agSetIntOption(18, 1);
    int32_t written = 0;
    if (agExpand(work, total, buffer, capacity, &written) == 0) {
        azerr = saved;
        if (total > capacity) return failed(1);
        std::copy(work, work + total, buffer);
        *words = total;
        return 0;
    }
    agSetIntOption(18, 2);
    written = 0;
    // The pieces start at buffer[1] because the header in buffer[0] needs the count that the
    // expansion returns.
    if (capacity < 2 || agExpand(work, total, buffer + 1, capacity - 1, &written) != 0 || written <= 0)
        return noPlane();
    azerr = saved;
    buffer[0] = makeHeader(dims == 3 ? 38 : 10038, written);
    *words = written + 1;
    return 0;
}
