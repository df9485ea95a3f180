// A member figure shares what it places when another record owns the same
// placed figure; the edit commands redraw those owners with it.
#include "db/sharedmembers.h"

#include <algorithm>
#include <vector>

#include "db/fields.h"
#include "hlwa4/record.h"
#include "hlwa4/relation.h"

namespace {

constexpr int32_t kBatch = 100;
constexpr int32_t kFigureType = 10;

// Every key the member places, read in batches until the cursor ends.
std::vector<int32_t> placed(int32_t figure)
{
    std::vector<int32_t> keys;
    std::vector<int32_t> batch(kBatch);
    int32_t cursor = 0;
    for (int32_t rounds = 0; rounds < 1 << 20; ++rounds) {
        int32_t got = 0;
        const int32_t before = cursor;
        a7MemberRefs(figure, batch.data(), kBatch, &got, &cursor);
        keys.insert(keys.end(), batch.begin(), batch.begin() + std::clamp(got, 0, kBatch));
        if (cursor == 0 || cursor == before || got <= 0) break;
    }
    return keys;
}

}  // namespace

extern "C" {

int32_t a7SharedMembers(int32_t figure, int32_t* figures, int32_t capacity, int32_t* n)
{
    *n = 0;
    if (figure <= 0 || m_a4vc(figure) <= 0) return 3;
    const int32_t home = m_a4gokk(figure);
    std::vector<int32_t> found;
    for (const int32_t key : placed(figure)) {
        // Only figure records are owned through the default relation; a
        // placed part's key (a point member's) has no such relation, and
        // reading it would mark the database damaged.
        if (key <= 0 || m_a4vc(key) <= 0 || m_a4gcc(key) != kFigureType) continue;
        std::vector<int32_t> batch(kBatch);
        int32_t cursor = 0;
        do {
            int32_t got = 0;
            m_a4sf(key, 0, batch.data(), kBatch, &got, &cursor);
            got = std::clamp(got, 0, kBatch);
            for (int32_t i = 0; i < got; ++i) {
                const int32_t owner = batch[static_cast<size_t>(i)];
                if (owner <= 0 || owner == figure || (home != 0 && m_a4gokk(owner) == home)) continue;
                if (std::find(found.begin(), found.end(), owner) != found.end()) continue;
                found.push_back(owner);
            }
            if (got <= 0) break;
        } while (cursor != 0);
    }
    if (found.empty()) return 1;
    if (static_cast<int32_t>(found.size()) > capacity) return 2;
    std::copy(found.begin(), found.end(), figures);
    *n = static_cast<int32_t>(found.size());
    return 0;
}

}  // extern "C"
