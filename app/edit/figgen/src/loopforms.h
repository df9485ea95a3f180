// The working forms of the loop trace and their plane geometry, shared by
// the contact rules and the tracer.
#pragma once
#include <stdint.h>

namespace kv::figgen::loop {

constexpr int32_t kSeg2 = 10005;
constexpr int32_t kArc2 = 10011;
constexpr int32_t kSegWords = 5;
constexpr int32_t kArcWords = 9;

struct V2 {
    double x = 0, y = 0;
};
inline V2 operator-(V2 a, V2 b) { return {a.x - b.x, a.y - b.y}; }
inline double cross(V2 a, V2 b) { return a.x * b.y - a.y * b.x; }
inline double dot(V2 a, V2 b) { return a.x * b.x + a.y * b.y; }
inline double len2(V2 a) { return dot(a, a); }

// A working segment [10005 | 4] or arc [10011 | 8].
bool isSegment(const double* e);
bool isArc(const double* e);
inline int32_t workingWords(const double* e) { return isSegment(e) ? kSegWords : kArcWords; }
inline V2 startOf(const double* e) { return {e[1], e[2]}; }
inline V2 endOf(const double* e) { return {e[3], e[4]}; }
// Direction at x: a segment's end minus start; an arc's tangent, negated
// for a negative radius. Not normalised.
V2 direction(const double* e, V2 x);
// 0 outside, 1 at the start, 2 between, 3 at the end (kernel tolerance).
int32_t position(const double* e, V2 x);
// Ends exchanged, an arc's radius negated.
void reverse(double* e);

}  // namespace kv::figgen::loop
