// The guide line of a figure option element (include/schedule/guideline.h).
#include "schedule/guideline.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "db/figureread.h"
#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "hlwaz/status.h"
#include "schedule/options.h"
#include "schedule/records.h"

namespace {

// The option element's parameters. 0; 1 not an option element; 2 unread.
int32_t readOption(int32_t option, ckOptionParams* params)
{
    if (option <= 0 || m_a4vc(option) == 0) return 2;
    std::array<double, kCkOptionWords + 8> e{};
    int32_t n = 0, cursor = 0;
    const int32_t saved = azerr;
    const int32_t r = a7ReadFigure(option, e.data(), int32_t(e.size()), &n, &cursor);
    azerr = saved;
    // A longer stream only fills the buffer: the option is its first element.
    if ((r != 0 && r != 1) || n < 1) return 2;
    int32_t code = 0;
    std::memcpy(&code, e.data(), 4);
    if (code != kCkOptionCode) return 1;
    int32_t version = 0, figure = 0;
    if (ckDecodeOption(e.data(), std::min<int32_t>(n, int32_t(e.size())), params, &version, &figure) != 0) return 2;
    return 0;
}

}  // namespace

KV_BEGIN_C

int32_t ckGetGuideLine(int32_t option, int32_t* guide)
{
    if (guide) *guide = 0;
    ckOptionParams p;
    if (const int32_t r = readOption(option, &p); r != 0) return kv::fail(r);
    if (guide) *guide = p.guide;
    return 0;
}

int32_t ckReadGuideLine(int32_t option, float* fractions, double* stream, int32_t capacity, int32_t* words)
{
    if (words) *words = 0;
    ckOptionParams p;
    if (readOption(option, &p) != 0) return kv::fail(1);
    if (fractions) fractions[0] = p.fraction[0], fractions[1] = p.fraction[1];
    if (p.guide <= 0) return 0;
    if (m_a4vc(p.guide) == 0 || stream == nullptr || capacity <= 0) return kv::fail(1);
    int32_t n = 0, cursor = 0;
    const int32_t r = a7ReadFigure(p.guide, stream, capacity, &n, &cursor);
    // A guide line longer than the room is not given in part.
    if (r != 0 || cursor != 0 || n < 0 || n > capacity) return kv::fail(1);
    if (words) *words = n;
    return 0;
}

int32_t ckGuideLineShared(int32_t guide)
{
    if (guide <= 0 || m_a4vc(guide) == 0) return 0;
    const int32_t owner = m_a4gokk(guide);
    if (owner <= 0) return 0;
    return m_a4sfn(owner, kCkRelTasks) > 0 || m_a4sfn(owner, kCkRelFollowers) >= 2 ? 1 : 0;
}

KV_END_C
