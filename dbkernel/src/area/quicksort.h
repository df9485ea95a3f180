// The one sort behind every sort routine: an iterative quicksort with a middle
// pivot, Hoare partitioning and an explicit range stack, without a cut-off for
// small ranges.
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
#pragma once

#include <cstdint>

#include "hlwaz/status.h"

namespace kv::area {

// Order must provide:
//   void takePivot(int32_t k)       the pivot is element k
//   bool beforePivot(int32_t i)     element i comes before the pivot
//   bool afterPivot(int32_t j)      the pivot comes before element j
//   void swap(int32_t i, int32_t j) swaps elements and companions
// and may provide bool bothPivot(i, j) to skip swaps of two pivot equals.
template <class Order>
int32_t quickSort(Order& order, int32_t n, int32_t* stack, int32_t size)
{
    if (n < 2) return 0;
    int32_t top = 0;
    int32_t first = 0;
    int32_t last = n - 1;
    for (;;) {
        order.takePivot(static_cast<int32_t>((int64_t{first} + last) / 2));
        int32_t i = first;
        int32_t j = last;
        for (;;) {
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

}  // namespace kv::area
