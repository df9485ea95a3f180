// The box split's pair search: of n plan boxes, for each one the later
// ones it meets (closed boxes: touching counts).
//
// Invariants
//  - partnersOf(i) gives every placed j > i whose box meets box i's, once,
//    in ascending order, whatever the boxes' sizes and spread.
//  - A query costs the cells of its box and what they hold when the boxes
//    are of like size and spread; otherwise an R-tree answers it (n log n).
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace kv::shape {

class BoxPairs {
public:
    // x0, y0, x1, y1 of each box; only those with placed[i] != 0 take part.
    // The boxes are read where they lie: they outlive the search.
    using Box = std::array<double, 4>;
    BoxPairs(const std::vector<Box>& boxes, const std::vector<char>& placed);
    ~BoxPairs();
    BoxPairs(const BoxPairs&) = delete;
    BoxPairs& operator=(const BoxPairs&) = delete;

    // The placed j > i whose boxes meet box i's, ascending, into out
    // (cleared first); nothing for i not placed.
    void partnersOf(int32_t i, std::vector<int32_t>& out);

    // Whether the grid answers the small boxes' queries (for tests).
    bool gridded() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace kv::shape
