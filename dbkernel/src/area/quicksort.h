// The one sort behind every sort routine: an iterative quicksort with a middle
// pivot, Hoare partitioning and an explicit range stack, without a cut-off for
// small ranges.
//
// A middle pivot goes quadratic on some orders that are common in geometry
// (runs of presorted coordinates, organ pipes). The partitions therefore
// draw on a budget of 4 n log2(n) scanned elements; once it is spent, every
// range still to sort is heap sorted, so no input costs more than
// O(n log n). Inputs that stay within the budget, which is all but such
// orders, end exactly as the plain partitioning leaves them.
//
// Invariants
//  - The array is a permutation of the input at every moment, and every
//    companion has received exactly the swaps of the keys, also when the
//    stack runs out part-way.
//  - The scans stop at an element that is not before (after) the pivot, and the
//    pivot is never before itself, so neither scan leaves its range, whatever
//    the keys (NaN included).
//  - The smaller range is sorted first; the larger waits on the stack as a pair
//    of words (first, last), at most about 2 log2(n) words.
//  - What the sort does to a range of keys that all compare equal depends on
//    nothing but the range's length: an Order may finish such a range in one
//    step (finishEqualRun) with the permutation that the partitioning would
//    have made, so that runs of equal keys, common in coordinates, cost a pass
//    instead of their n log n swaps. It is offered only where the stack cannot
//    run out, so that the outcome is the plain sort's in every case.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include "hlwaz/status.h"

namespace kv::area {

// The swaps that bring a range of equal keys into the order the quicksort
// leaves it in, for every length up to kLongestRun: at most length - 1
// swaps a length, taken from the cycles of the permutation, and the budget
// the partitioning would have drawn on for them.
class EqualRuns {
public:
    static constexpr int32_t kLongestRun = 256;

    static int64_t work(int32_t length) { return table().work[length]; }

    // Calls swap(i, j) on places relative to the range's start.
    template <class Swap>
    static void apply(int32_t length, Swap swap)
    {
        const Table& t = table();
        for (int32_t q = t.start[length]; q < t.start[length + 1]; ++q) swap(t.swaps[q].first, t.swaps[q].second);
    }

private:
    struct Table {
        std::array<int32_t, kLongestRun + 2> start{};
        std::array<int32_t, kLongestRun + 1> work{};
        std::vector<std::pair<uint8_t, uint8_t>> swaps;
    };
    static const Table& table();
};

// The partitioning's scans over blocks of a range, without a branch an
// element: the k-th element from the left that is not before the pivot is
// swapped with the k-th from the right that the pivot is not before, as the
// scans of the partitioning pair them, block by block while the part not
// yet scanned holds a block; *i and *j are left where those scans would
// stand, so that they go on from there. Swaps of different places commute,
// so the range ends as the element-wise scans leave it.
template <class Order>
void scanInBlocks(Order& order, int32_t* i, int32_t* j)
{
    constexpr int32_t kBlock = 16;
    int32_t left[kBlock], right[kBlock];
    int32_t leftCount = 0, leftUsed = 0, rightCount = 0, rightUsed = 0;
    int32_t from = *i, to = *j;  // not yet scanned: [from, to]
    for (;;) {
        if (leftUsed == leftCount) {
            if (to - from + 1 < kBlock) break;
            leftCount = leftUsed = 0;
            for (int32_t k = 0; k < kBlock; ++k) {
                left[leftCount] = from + k;
                leftCount += !order.beforePivot(from + k);
            }
            from += kBlock;
        }
        if (rightUsed == rightCount) {
            if (to - from + 1 < kBlock) break;
            rightCount = rightUsed = 0;
            for (int32_t k = 0; k < kBlock; ++k) {
                right[rightCount] = to - k;
                rightCount += !order.afterPivot(to - k);
            }
            to -= kBlock;
        }
        const int32_t pairs = std::min(leftCount - leftUsed, rightCount - rightUsed);
        for (int32_t q = 0; q < pairs; ++q) order.swap(left[leftUsed + q], right[rightUsed + q]);
        leftUsed += pairs;
        rightUsed += pairs;
    }
    *i = leftUsed < leftCount ? left[leftUsed] : from;
    *j = rightUsed < rightCount ? right[rightUsed] : to;
}

// The partitioning of a range of at most 64 elements from its stops: bit k
// of `stopsLeft` for an element that is not before the pivot, of
// `stopsRight` for one the pivot is not before, both read in one pass
// without a branch. The k-th stop of the left scan (the k-th lowest bit)
// pairs with the k-th of the right scan (the k-th highest) while it lies
// to its left; after the last pair each scan stops at its next stop or at
// the other scan's last place, which now holds an element that stops it.
// *i and *j end where the element-wise scans end, the swaps the same.
template <class Order>
void partitionByStops(Order& order, int32_t first, int32_t last, int32_t* i, int32_t* j)
{
    uint64_t stopsLeft = 0, stopsRight = 0;
    for (int32_t k = 0; k <= last - first; ++k) {
        stopsLeft |= uint64_t{!order.beforePivot(first + k)} << k;
        stopsRight |= uint64_t{!order.afterPivot(first + k)} << k;
    }
    // Both hold the pivot's place: the pivot is neither before nor after
    // itself.
    auto lowest = [](uint64_t m) { return m ? __builtin_ctzll(m) : 64; };
    auto highest = [](uint64_t m) { return m ? 63 - __builtin_clzll(m) : -1; };
    int32_t l = lowest(stopsLeft), r = highest(stopsRight), lastL = -1, lastR = 64;
    while (l < r) {
        order.swap(first + l, first + r);
        lastL = l;
        lastR = r;
        stopsLeft &= stopsLeft - 1;
        stopsRight &= ~(uint64_t{1} << r);
        l = lowest(stopsLeft);
        r = highest(stopsRight);
    }
    *i = first + std::min(l, lastR);
    *j = first + std::max(r, lastL);
}

// The fallback once the budget is spent: a heap sort of [first, last] that
// compares through the pivot (take b, ask whether a is before it).
template <class Order>
void heapSort(Order& order, int32_t first, int32_t last)
{
    const int64_t n = int64_t{last} - first + 1;
    auto less = [&](int64_t a, int64_t b) {
        order.takePivot(static_cast<int32_t>(first + b));
        return order.beforePivot(static_cast<int32_t>(first + a));
    };
    auto sift = [&](int64_t root, int64_t end) {
        for (;;) {
            int64_t child = 2 * root + 1;
            if (child >= end) return;
            if (child + 1 < end && less(child, child + 1)) ++child;
            if (!less(root, child)) return;
            order.swap(static_cast<int32_t>(first + root), static_cast<int32_t>(first + child));
            root = child;
        }
    };
    for (int64_t k = n / 2 - 1; k >= 0; --k) sift(k, n);
    for (int64_t end = n - 1; end > 0; --end) {
        order.swap(first, static_cast<int32_t>(first + end));
        sift(0, end);
    }
}

// 4 n log2(n): random keys draw about 1.4 n log2(n), presorted ones n log2(n).
inline int64_t partitionBudget(int32_t n)
{
    return n < 2 ? 0 : 4 * int64_t{n} * (64 - __builtin_clzll(static_cast<uint64_t>(n)));
}

// Order must provide:
//   void takePivot(int32_t k)       the pivot is element k
//   bool beforePivot(int32_t i)     element i comes before the pivot
//   bool afterPivot(int32_t j)      the pivot comes before element j
//   void swap(int32_t i, int32_t j) swaps elements and companions
// and may provide bool bothPivot(i, j) to skip swaps of two pivot equals,
// and kBlocks for scans in blocks (where beforePivot and afterPivot are
// cheap and free of side effects).
// `spent` counts the elements the partitions scanned; past `budget` the
// ranges left are heap sorted.
template <class Order>
int32_t quickSort(Order& order, int32_t n, int32_t* stack, int32_t size, int64_t budget, int64_t* spent)
{
    if (n < 2) return 0;
    int32_t top = 0;
    int32_t first = 0;
    int32_t last = n - 1;
    // Past 62 words the stack holds every range a sort of 2^31 keys waits on.
    [[maybe_unused]] const bool runs = size >= 64;
    for (;;) {
        if (*spent > budget) {
            heapSort(order, first, last);
            if (top == 0) return 0;
            last = stack[--top];
            first = stack[--top];
            continue;
        }
        if constexpr (requires { order.finishEqualRun(first, last); }) {
            // Only where the budget lasts through the run, which the plain
            // partitioning would then have finished as well.
            const int32_t length = last - first + 1;
            if (runs && length <= EqualRuns::kLongestRun && *spent + EqualRuns::work(length) <= budget &&
                order.finishEqualRun(first, last)) {
                *spent += EqualRuns::work(length);
                if (top == 0) return 0;
                last = stack[--top];
                first = stack[--top];
                continue;
            }
        }
        *spent += int64_t{last} - first + 1;
        order.takePivot(static_cast<int32_t>((int64_t{first} + last) / 2));
        int32_t i = first;
        int32_t j = last;
        bool scanned = false;
        if constexpr (requires { Order::kBlocks; }) {
            if (last - first < 64) {
                partitionByStops(order, first, last, &i, &j);
                scanned = true;
            } else {
                scanInBlocks(order, &i, &j);
            }
        }
        while (!scanned) {
            while (order.beforePivot(i)) ++i;
            while (order.afterPivot(j)) --j;
            if (i >= j) break;
            if constexpr (requires { order.bothPivot(i, j); }) {
                if (!order.bothPivot(i, j)) order.swap(i, j);
            } else {
                order.swap(i, j);
            }
            ++i;
            --j;
        }
        int32_t leftLast = j;
        int32_t rightFirst = i;
        if (i == j) {
            leftLast = j - 1;
            rightFirst = i + 1;
        }
        const int64_t leftSize = int64_t{leftLast} - first + 1;
        const int64_t rightSize = int64_t{last} - rightFirst + 1;
        if (leftSize >= 2 && rightSize >= 2) {
            if (int64_t{top} + 2 > size) return kv::fail(1);
            if (leftSize > rightSize) {
                stack[top++] = first;
                stack[top++] = leftLast;
                first = rightFirst;
            } else {
                stack[top++] = rightFirst;
                stack[top++] = last;
                last = leftLast;
            }
        } else if (leftSize >= 2) {
            last = leftLast;
        } else if (rightSize >= 2) {
            first = rightFirst;
        } else {
            if (top == 0) return 0;
            last = stack[--top];
            first = stack[--top];
        }
    }
}

template <class Order>
int32_t quickSort(Order& order, int32_t n, int32_t* stack, int32_t size)
{
    int64_t spent = 0;
    return quickSort(order, n, stack, size, partitionBudget(n), &spent);
}

// The table, made once by the quicksort itself on ranges of equal keys.
inline const EqualRuns::Table& EqualRuns::table()
{
    static const Table t = [] {
        struct Equal {
            std::vector<int32_t>* at;
            void takePivot(int32_t) {}
            bool beforePivot(int32_t) const { return false; }
            bool afterPivot(int32_t) const { return false; }
            void swap(int32_t i, int32_t j) { std::swap((*at)[i], (*at)[j]); }
        };
        Table made;
        std::vector<int32_t> at, stack(kLongestRun);
        for (int32_t length = 0; length <= kLongestRun; ++length) {
            made.start[length] = static_cast<int32_t>(made.swaps.size());
            at.resize(length);
            for (int32_t k = 0; k < length; ++k) at[k] = k;
            Equal equal{&at};
            int64_t spent = 0;
            quickSort(equal, length, stack.data(), kLongestRun, INT64_MAX, &spent);
            made.work[length] = static_cast<int32_t>(spent);
            // Place k ends holding what stood at at[k]: follow each cycle.
            std::vector<bool> done(length, false);
            for (int32_t s = 0; s < length; ++s) {
                if (done[s]) continue;
                done[s] = true;
                for (int32_t k = s; at[k] != s; k = at[k]) {
                    made.swaps.emplace_back(k, at[k]);
                    done[at[k]] = true;
                }
            }
        }
        made.start[kLongestRun + 1] = static_cast<int32_t>(made.swaps.size());
        return made;
    }();
    return t;
}

}  // namespace kv::area
