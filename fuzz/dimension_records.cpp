// Fuzz entry point: dimension records as stored figures deliver them, as
// arbitrary words, through the record view, the gap, the three value-table
// loaders, a dimension-point step of the diameter and radius editor (on a
// copy) and the four point operations. Bytes 0-3 pick the operation
// (0 add, 1 delete, 2 move, 3 order check), bytes 4-7 the point number,
// bytes 8-31 the point; the rest are the stream's words, the record at word
// 0, walked into the transform mode's class table. The stream holds its
// words and room for one point slot; the value table exactly the points the
// view admits, so that any access past either is caught by the sanitizers.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "dimedit/editors.h"
#include "dimedit/points.h"
#include "dimedit/records.h"
#include "dimedit/values.h"
#include "figset/settings.h"
#include "hlwad/stacks.h"
#include "transform/classwalk.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 40 || size > 400000) return 0;
    static const bool ready = (m_adinit(), true);
    (void)ready;
    int32_t op = 0, a = 0;
    double p[3];
    std::memcpy(&op, data, 4);
    std::memcpy(&a, data + 4, 4);
    std::memcpy(p, data + 8, 24);
    const size_t words = (size - 32) / 8;
    const int32_t n = static_cast<int32_t>(words);
    const int32_t capacity = n + 9;
    std::vector<double> s(static_cast<size_t>(capacity), 0.0);
    std::memcpy(s.data(), data + 32, words * 8);
    DimSettings.extGap = 2;
    DimSettings.extLines = 3;

    DimRecordInfo info{};
    const int32_t status = bqsnRecordInfo(s.data(), n, 0, &info);
    if (status == 0 && (info.words > n || info.words < 1)) std::abort();
    double gap = 0;
    int32_t mode = 0;
    bqsnGapOf(s.data(), n, 0, &gap, &mode);

    const size_t rows = status == 0 && info.points > 0 ? static_cast<size_t>(info.points) : 1;
    std::vector<double> positions(3 * rows), shown(rows), measured(rows);
    std::vector<int32_t> flags(rows), modes(rows);
    dimValueTable = DimValueTable{positions.data(),
                                  flags.data(),
                                  0,
                                  static_cast<int32_t>(rows),
                                  shown.data(),
                                  measured.data(),
                                  modes.data(),
                                  0,
                                  0,
                                  0,
                                  0};
    bqsnLoadLinear(info.wrapped, s.data(), n, 0);
    bqsnLoadAngle(info.wrapped, s.data(), n, 0);
    bqsnLoadRadial(info.wrapped, s.data(), n, 0);
    dimValueTable = DimValueTable{};
    {
        std::vector<double> copy(s.begin(), s.begin() + n), trial(512);
        bqsnScaleRadial(copy.data(), n, 0, p, trial.data(), static_cast<int32_t>(trial.size()));
    }

    BqClassTable& t = bqClassTable;
    if (bqClassWalk(s.data(), n, t.levels, t.words, t.kinds, kClassTableEntries, &t.count) != 0) t.count = 0;
    int32_t length = n;
    bqsnInsertPos(p, s.data(), length, 0);
    switch (op & 3) {
    case 0: bqsnaddp(s.data(), capacity, &length, 0, p); break;
    case 1: bqsndelp(s.data(), &length, 0, a); break;
    case 2: bqsnmovp(s.data(), length, 0, a, p); break;
    default: bqsnOrderCheck(s.data(), length, 0); break;
    }
    if (length < 0 || length > capacity) std::abort();
    t.count = 0;
    return 0;
}
