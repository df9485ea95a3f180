// Faces found by a grid over the x and y of their boxes (D = 2: xmin, ymin,
// xmax, ymax; D = 3: the three minima, then the maxima): the faces whose
// boxes meet a box grown by e, in table order, without a scan of every face.
#pragma once
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

namespace kv::booleans::engines {

template <int D>
class BoxGrid {
public:
    BoxGrid(double* const* boxes, int32_t n) : boxes_(boxes), n_(std::max(n, 0))
    {
        double hi[2] = {-1e300, -1e300};
        lo_[0] = lo_[1] = 1e300;
        for (int32_t f = 0; f < n_; ++f)
            for (int k = 0; k < 2; ++k) {
                lo_[k] = std::min(lo_[k], boxes[f][k]);
                hi[k] = std::max(hi[k], boxes[f][k + D]);
            }
        side_ = std::max(1, static_cast<int32_t>(std::sqrt(double(n_))));
        for (int k = 0; k < 2; ++k) step_[k] = n_ > 0 ? std::max((hi[k] - lo_[k]) / side_, 1e-12) : 1;
        // The cells' faces in one array, each cell's run in table order: a
        // list per cell cost an allocation per cell and a pointer per query.
        start_.assign(size_t(side_) * size_t(side_) + 1, 0);
        for (int32_t f = 0; f < n_; ++f) {
            int32_t c[4];
            range(boxes[f], 0, c);
            for (int32_t x = c[0]; x <= c[2]; ++x)
                for (int32_t y = c[1]; y <= c[3]; ++y) ++start_[size_t(x) * size_t(side_) + size_t(y) + 1];
        }
        for (size_t k = 1; k < start_.size(); ++k) start_[k] += start_[k - 1];
        faces_.resize(start_.back());
        std::vector<size_t> at(start_.begin(), start_.end() - 1);
        for (int32_t f = 0; f < n_; ++f) {
            int32_t c[4];
            range(boxes[f], 0, c);
            for (int32_t x = c[0]; x <= c[2]; ++x)
                for (int32_t y = c[1]; y <= c[3]; ++y) faces_[at[size_t(x) * size_t(side_) + size_t(y)]++] = f;
        }
        seen_.assign(size_t(n_), 0);
    }
    // The faces whose boxes meet box grown by e, ascending.
    void query(const double* box, double e, std::vector<int32_t>& out)
    {
        out.clear();
        if (n_ == 0) return;
        int32_t c[4];
        range(box, e, c);
        ++stamp_;
        for (int32_t x = c[0]; x <= c[2]; ++x)
            for (int32_t y = c[1]; y <= c[3]; ++y) {
                const size_t cell = size_t(x) * size_t(side_) + size_t(y);
                for (size_t k = start_[cell]; k < start_[cell + 1]; ++k) {
                    const int32_t f = faces_[k];
                    if (seen_[size_t(f)] == stamp_) continue;
                    seen_[size_t(f)] = stamp_;
                    if (meets(box, boxes_[f], e)) out.push_back(f);
                }
            }
        std::sort(out.begin(), out.end());
    }

private:
    static bool meets(const double* a, const double* b, double e)
    {
        for (int k = 0; k < D; ++k)
            if (b[k] > a[k + D] + e || b[k + D] < a[k] - e) return false;
        return true;
    }
    void range(const double* box, double e, int32_t* c) const
    {
        for (int k = 0; k < 2; ++k) {
            // A coordinate that is no number lies in every cell.
            double a = std::floor((box[k] - e - lo_[k]) / step_[k]);
            double b = std::floor((box[k + D] + e - lo_[k]) / step_[k]);
            if (std::isnan(a)) a = 0;
            if (std::isnan(b)) b = side_ - 1;
            c[k] = static_cast<int32_t>(std::clamp(a, 0.0, double(side_ - 1)));
            c[k + 2] = static_cast<int32_t>(std::clamp(b, 0.0, double(side_ - 1)));
        }
    }
    double* const* boxes_;
    int32_t n_, side_ = 1;
    double lo_[2], step_[2] = {1, 1};
    std::vector<size_t> start_;
    std::vector<int32_t> faces_;
    std::vector<uint32_t> seen_;
    uint32_t stamp_ = 0;
};

// The largest coordinate of n boxes (2·D words each).
template <int D>
double boxScale(double* const* boxes, int32_t n)
{
    double scale = 0;
    for (int32_t i = 0; i < n; ++i)
        for (int k = 0; k < 2 * D; ++k) scale = std::max(scale, std::fabs(boxes[i][k]));
    return scale;
}

// The reach to ask a grid with for the boxes that meet one within e: wide
// enough that no rounding of coordinates up to scale loses a pair.
inline double gridReach(double e, double scale) { return 2 * e + 8 * std::numeric_limits<double>::epsilon() * scale; }

}  // namespace kv::booleans::engines
