// The guide-line mode and the lookups of a figure option's guide line.
#include "schedule/guideline.h"

#include <cstring>

#include "db/figureread.h"
#include "db/stream.h"
#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "hlwaz/status.h"
#include "schedule/options.h"
#include "schedule/records.h"
#include "state.h"

namespace {

// One mode for the whole program. It outlasts an input, so the next guide line begins in the mode
// used last.
int32_t gMode = kCkGuideReference;

}  // namespace

KV_BEGIN_C

int32_t ckGuideMode(void) { return gMode; }

int32_t ckSetGuideMode(int32_t mode)
{
    // A mode outside the range is refused and the old one stays, so ckGuideMode gives back nothing
    // but valid modes.
    if (mode < kCkGuideReference || mode > kCkGuideArc) return kv::fail(2);
    gMode = mode;
    return 0;
}

int32_t ckGetGuideLine(int32_t option, int32_t* guide)
{
    *guide = 0;
    if (option <= 0 || m_a4vc(option) == 0 || ckIsOptionRecord(option) == 0) return kv::fail(1);
    ckOptionParams p;
    // Results 0 and 1 of ckGetOption are both accepted; above 1 the parameters are not used.
    if (ckGetOption(option, &p) > 1) return kv::fail(2);
    *guide = p.guide;
    return 0;
}

int32_t ckReadGuideLine(int32_t option, float* fractions, double* stream, int32_t capacity, int32_t* words)
{
    *words = 0;
    fractions[0] = fractions[1] = 0.0f;
    ckOptionParams p;
    if (option <= 0 || m_a4vc(option) == 0 || ckGetOption(option, &p) > 1) return kv::fail(1);
    // An option without a guide line is no error: the result is 0 with no words and both fractions
    // 0.
    if (p.guide <= 0) return 0;
    if (m_a4vc(p.guide) == 0) return kv::fail(1);
    int32_t n = 0, cursor = 0;
    if (a7ReadFigure(p.guide, stream, capacity, &n, &cursor) != 0) return kv::fail(1);
    // The fractions are copied after the figure was read, so on a failure they stay 0.
    fractions[0] = p.fraction[0];
    fractions[1] = p.fraction[1];
    *words = n;
    return 0;
}

int32_t ckOptionWordsGuide(const double* option, int32_t length)
{
    // Two words are 16 bytes, just enough for the four bytes read at offset 12. memcpy avoids
    // reading an integer through a pointer to double.
    if (option == nullptr || length < 2 || kv::db::headerCode32(option) != kCkOptionCode) return 0;
    int32_t guide = 0;
    std::memcpy(&guide, reinterpret_cast<const char*>(option) + 12, sizeof guide);
    return guide > 0 ? guide : 0;
}

int32_t ckGuideLineShared(int32_t guide)
{
    if (guide <= 0 || m_a4vc(guide) == 0) return 0;
    const int32_t owner = kv::schedule::ownerElement(guide);
    if (owner <= 0) return 0;
    // Shared means that the owner has a task relation or at least two followers; one follower
    // alone is the option asking.
    if (m_a4sf1(owner, kCkRelTasks) > 0) return 1;
    return kv::schedule::related(owner, kCkRelFollowers).size() >= 2 ? 1 : 0;
}

KV_END_C
