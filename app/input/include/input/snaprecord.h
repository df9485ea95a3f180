// The snap buffer and its records. The buffer is a heap array of 8-byte
// words refilled by each pick: one code-144 record per element hit, each
// followed by the display primitives hit, in view coordinates. The point
// input's element collector writes it, the snap search, the snap trace and
// the auxiliary lines read it.
#pragma once
#include <cstdint>
#include <string>

#include "db/stream.h"
#include "graphics/services.h"
#include "hlwaz/export.h"

// Word layout of a SnapRecord (word = two 32-bit halves, low first):
//   0  144 | count of the words that follow
//   1  element key (negative: temporary) | element code of the copy (2D + 10000)
//   2  window whose coordinates the copy is in (0 the picked one) | priority (float)
//   3  sub-id | L, the copy's words (0 none)
//   4-15  member frame (12 doubles) or zeros
//   16 .. 15+L  the element copy (model coordinates)
//   16+L ..  the hit primitive (view coordinates), counted in word 0
enum { kSnapRecordCode = 144, kSnapRecordHead = 16 };

struct SnapRecordView {
    int32_t count = 0;  // words that follow the header
    int32_t key = 0, code = 0;
    int32_t window = 0;
    float priority = 0.0f;
    int32_t subId = 0, copyWords = 0;
};

// The two 32-bit halves of a word.
inline int32_t snapLow(const double& w) { return kv::db::lowInt(&w); }
inline int32_t snapHigh(const double& w) { return kv::db::highInt(&w); }
inline double snapWord(int32_t low, int32_t high) { return kv::db::intPair(low, high); }
inline float snapHighFloat(const double& w)
{
    float f[2];
    __builtin_memcpy(f, &w, 8);
    return f[1];
}

KV_BEGIN_C

// The buffer itself (words, capacity, words in use); capacity 0 when none.
KV_EXPORT SnapStream* aqSnapBuffer(void);
// Reads the record at word offset at (0-based); 0, or 1 when the words there
// are not a whole record inside length.
KV_EXPORT int32_t aqReadSnapRecord(const double* words, int32_t length, int32_t at, SnapRecordView* out);

KV_END_C

namespace kv::input {
// One line per element of the words: records with their fields, other
// elements with their code, count and coordinates (tests).
std::string dumpSnapBuffer(const double* words, int32_t length);
}  // namespace kv::input
