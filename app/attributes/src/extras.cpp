// Attribute elements passed on from a figure to the figures placed under
// it, and the count of partnered relations.
#include <algorithm>
#include <vector>

#include "attributes/display.h"
#include "db/altsets.h"
#include "db/figureread.h"
#include "db/figurewrite.h"
#include "db/relations.h"
#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "hlwaz/status.h"
#include "layers/model.h"
#include "materials/api.h"
#include "view/redraw.h"

namespace {

constexpr int32_t kBatch = 200;
constexpr int32_t kFigureWords = 300000;

// The elements merged into one placed figure's stream, rewritten; false
// when its stream cannot be read or does not take them.
bool applyTo(int32_t figure, const double* elements, int32_t length, std::vector<double>& stream)
{
    int32_t words = 0, cursor = 0;
    const int32_t saved = azerr;
    if (a7ReadFigure(figure, stream.data(), kFigureWords - length, &words, &cursor) != 0 || cursor != 0 || words <= 0) {
        azerr = saved;
        return false;
    }
    int32_t used = words;
    if (b0MergeAttrStream(stream.data(), kFigureWords, &used, elements, length) != 0 ||
        A7CPU(figure, stream.data(), used) != 0) {
        azerr = saved;
        return false;
    }
    return true;
}

}  // namespace

extern "C" {

void arApplyFigExtras(int32_t figure, const int32_t* elements, int32_t words)
{
    if (figure <= 0 || m_a4vc(figure) == 0 || !elements || words < 2) return;
    const int32_t saved = azerr;
    b0PutFigExtras(figure, elements, words);
    azerr = saved;
    // Figure streams take 8-byte words.
    const int32_t length = words / 2;
    std::vector<double> extra(static_cast<size_t>(length));
    std::copy_n(reinterpret_cast<const double*>(elements), length, extra.data());
    std::vector<double> stream(kFigureWords);
    std::vector<int32_t> members(kBatch), figures(kBatch);
    int32_t n = 0, cursor = 0;
    do {
        m_a4sbh(figure, 4, members.data(), kBatch, 1, &n, &cursor);
        n = std::clamp(n, 0, kBatch);
        for (int32_t i = 0; i < n; ++i) {
            // The search is finished before any figure is read: the reads
            // may start searches of their own.
            std::vector<int32_t> placed;
            int32_t got = 0, at = 0;
            do {
                b4SearchRel(members[size_t(i)], 5, figures.data(), kBatch, &got, &at);
                got = std::clamp(got, 0, kBatch);
                placed.insert(placed.end(), figures.begin(), figures.begin() + got);
            } while (at != 0 && got > 0);
            std::vector<int32_t> changed;
            for (const int32_t f : placed)
                if (f > 0 && applyTo(f, extra.data(), length, stream)) changed.push_back(f);
            if (!changed.empty()) kv::materials::api().bctkln(changed.data(), int32_t(changed.size()));
        }
        if (n > 0) aordkWrap(members.data(), n);
    } while (cursor != 0 && n > 0);
    azerr = saved;
}

int32_t b4RelPartnerCount(void)
{
    int32_t count = 0;
    for (int32_t relation = 1; relation <= 100; ++relation) {
        int32_t partner = 0;
        b4RelFlagGet(-3, relation, &partner);
        if (partner > 0) ++count;
    }
    return count;
}

}  // extern "C"
