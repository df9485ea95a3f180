// The grid behind BoxGrid (boxgrid.h).
#include "boxgrid.h"

#include <algorithm>

#include "hlwad/takes.h"
#include "hlwaz/status.h"

namespace kv::a6 {

int32_t BoxGrid::cellX(double v) const
{
    const double c = (v - x0_) / w_;
    if (!(c > 0)) return 0;
    if (c >= side_) return side_ - 1;
    return static_cast<int32_t>(c);
}

int32_t BoxGrid::cellY(double v) const
{
    const double c = (v - y0_) / h_;
    if (!(c > 0)) return 0;
    if (c >= side_) return side_ - 1;
    return static_cast<int32_t>(c);
}

int32_t BoxGrid::build(const double* boxes, int32_t n, double margin, const bool* keep)
{
    n_ = n;
    margin_ = margin;
    query_ = 0;
    int32_t kept = 0;
    double box[4] = {azdmax, azdmax, azdmin, azdmin};
    for (int32_t i = 0; i < n; ++i) {
        if (keep != nullptr && !keep[i]) continue;
        ++kept;
        const double* b = boxes + 4 * i;
        for (int k = 0; k < 2; ++k) {
            box[k] = std::min(box[k], b[k]);
            box[2 + k] = std::max(box[2 + k], b[2 + k]);
        }
    }
    if (kept == 0) box[0] = box[1] = box[2] = box[3] = 0;
    side_ = 1;
    while (side_ < 1024 && side_ * side_ < kept) ++side_;
    x0_ = box[0] - margin;
    y0_ = box[1] - margin;
    w_ = (box[2] - box[0] + 2 * margin) / side_;
    h_ = (box[3] - box[1] + 2 * margin) / side_;
    if (!(w_ > 0)) w_ = 1;
    if (!(h_ > 0)) h_ = 1;
    const int32_t cells = side_ * side_;
    if (!startStore_.take(int64_t{cells} + 2, &start_) || !stampStore_.take(int64_t{n} + 1, &stamp_))
        return 10;
    std::fill(start_, start_ + cells + 2, 0);
    std::fill(stamp_, stamp_ + n + 1, 0);
    auto span = [&](int32_t i, int32_t* r) {
        const double* b = boxes + 4 * i;
        r[0] = cellX(b[0] - margin);
        r[1] = cellY(b[1] - margin);
        r[2] = cellX(b[2] + margin);
        r[3] = cellY(b[3] + margin);
    };
    int64_t total = 0;
    for (int32_t i = 0; i < n; ++i) {
        if (keep != nullptr && !keep[i]) continue;
        int32_t r[4];
        span(i, r);
        for (int32_t y = r[1]; y <= r[3]; ++y)
            for (int32_t x = r[0]; x <= r[2]; ++x) ++start_[y * side_ + x + 2];
        total += static_cast<int64_t>(r[2] - r[0] + 1) * (r[3] - r[1] + 1);
    }
    if (total > (int64_t{1} << 28) || !memberStore_.take(total + 1, &members_)) return 10;
    for (int32_t c = 2; c <= cells + 1; ++c) start_[c] += start_[c - 1];
    for (int32_t i = n - 1; i >= 0; --i) {
        if (keep != nullptr && !keep[i]) continue;
        int32_t r[4];
        span(i, r);
        for (int32_t y = r[1]; y <= r[3]; ++y)
            for (int32_t x = r[0]; x <= r[2]; ++x) members_[start_[y * side_ + x + 1]++] = i;
    }
    return 0;
}

}  // namespace kv::a6
