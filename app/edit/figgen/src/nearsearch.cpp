// The records of given figures that touch a small box around a point, as
// view window 1 shows them.
//
// Invariants
//  - The figure-read frame is put back on every exit.
//  - A record enters the answer once, however many of its index entries
//    meet the box.
#include <algorithm>
#include <cstring>
#include <vector>

#include "db/coordsys.h"
#include "db/readsettings.h"
#include "db/stream.h"
#include "figgen/hooks.h"
#include "figgen/loops.h"
#include "hlwad/worklevel.h"
#include "hlwaz/status.h"
#include "view/transform.h"

namespace {

using kv::figgen::hooks;

// Collects records in two stages: a cheap comparison of index bounds with the box, then an exact
// touch test on the survivors. bglchk first switches reading to the window's coordinate system and
// moves the point there, so that probe, box and records agree. Figures found in the index are
// scanned in batches, the others member by member without the bounds check. Both paths feed the
// same test lambda, whose nonzero result ends the search.
constexpr int32_t kEntryWords = 11;
constexpr int32_t kBatch = 10000;

float floatAt(const int32_t* e, int i)
{
    // The entry stores float bits in integer words, so they are copied rather than converted.
    float f;
    std::memcpy(&f, e + i, sizeof f);
    return f;
}

class ReadFrame {
public:
    ReadFrame() { a7GetReadFrame(&target_, &attrs_); }
    ~ReadFrame() { a7SetReadFrame(target_, attrs_); }
    ReadFrame(const ReadFrame&) = delete;
    ReadFrame& operator=(const ReadFrame&) = delete;

private:
    int32_t target_ = 0, attrs_ = 0;
};

}  // namespace

int32_t bglchk(const double* point, double x, const int32_t* ids, int32_t idCount, int32_t* found, int32_t capacity,
               int32_t* foundCount)
{
    *foundCount = 0;
    kv::WorkLevel level("bglchk");
    ReadFrame frame;
    int32_t windowCs = 0;
    // Without a frame for window 1, the current coordinate system is used.
    if (awGetViewFrame(1, &windowCs, nullptr) != 0) windowCs = a7CurrentCoordSystem();
    a7SetReadFrame(windowCs, 0);
    // A point, not a direction: the origin of the system moves it too.
    double q[3] = {point[0], point[1], point[2]};
    a7PointsBetween(a7CurrentCoordSystem(), point, 1, windowCs, q);
    double probe[4] = {kv::db::makeHeader(2, 3), q[0], q[1], q[2]};
    // Low corner in words 1 to 3, high corner in 4 to 6; x is half the side, so 10 with x = 0.5
    // spans 9.5 to 10.5.
    double box[7] = {kv::db::makeHeader(5, 6), q[0] - x, q[1] - x, q[2] - x, q[0] + x, q[1] + x, q[2] + x};

    std::vector<int32_t> seen;
    // 1 full, 2 failed, 0 go on.
    auto test = [&](int32_t record) -> int32_t {
        if (std::find(seen.begin(), seen.end(), record) != seen.end()) return 0;
        int32_t result = 0;
        if (hooks().touchTest(probe, 4, box, record, &result) != 0 || result < 0) return 2;
        if (result == 0) return 0;
        seen.push_back(record);
        // Full is reported when a further hit finds no room, so exactly capacity hits still
        // succeed.
        if (*foundCount >= capacity) return 1;
        found[(*foundCount)++] = record;
        return 0;
    };
    std::vector<int32_t> batch(size_t(kBatch) * kEntryWords);
    for (int32_t i = 0; i < idCount; ++i) {
        int32_t entry[5] = {}, inIndex = 0;
        hooks().indexLookup(1, ids[i], entry, &inIndex);
        int32_t st = 0;
        if (inIndex) {
            int32_t cursor = 0;
            do {
                int32_t n = 0;
                hooks().indexBatch(entry[4], batch.data(), kBatch, &n, &cursor);
                // Keeps the reported count within the batch buffer before it is used as a loop
                // limit.
                n = std::clamp(n, 0, kBatch);
                for (int32_t e = 0; e < n && st == 0; ++e) {
                    const int32_t* rec = batch.data() + size_t(e) * kEntryWords;
                    // Intervals must overlap on all three axes, and touching ends count.
                    const bool meets = floatAt(rec, 1) <= box[4] && floatAt(rec, 4) >= box[1] &&
                                       floatAt(rec, 2) <= box[5] && floatAt(rec, 5) >= box[2] &&
                                       floatAt(rec, 3) <= box[6] && floatAt(rec, 6) >= box[3];
                    if (!meets) continue;
                    const int32_t record = hooks().ownerRecord(rec[0]);
                    if (record > 0) st = test(record);
                }
            } while (cursor != 0 && st == 0);
        } else {
            int32_t cursor = 0;
            do {
                int32_t member = 0, n = 0;
                hooks().relationMembers(ids[i], &member, 1, &n, &cursor);
                if (n > 0) st = test(member);
            } while (cursor != 0 && st == 0);
        }
        // Records gathered so far stay in found, with foundCount matching them.
        if (st != 0) return m_azerr(st);
    }
    return 0;
}
