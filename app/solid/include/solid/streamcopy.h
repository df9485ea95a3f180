// Stream copies that rewrite records on the way, keeping every container's
// count right: a8zdel drops the display attributes, a8gpx1 closes closed
// point lists explicitly. Both rewrite old texts (42, 10042) and old
// dimension lines (147...) through the figure settings' converters.
//
// Statuses (also in azerr): 2 a record kind the routine does not accept, or
// a record or container running past its container or the stream's end (the
// source is then dumped under "a8zdel s1" / "a8gpx1 s1"); 1 no room (the
// capacity, or a converter's report of no room); 7 a converter failed. On
// failure the destination holds what was copied so far and *written is not
// set. Containers nest up to 100 deep (2 beyond).
#pragma once
#include <stdint.h>

#include "hlwaz/export.h"

KV_BEGIN_C

// The stream without attribute records (70-99) and attribute brackets (137,
// 138) with what they enclose; destination room = words.
KV_EXPORT int32_t a8zdel(const double* source, int32_t words, double* destination, int32_t* written);
// The stream with every closed point list (8, 9, 14, 15, 10008, 10014)
// whose last point lies eps or more from its first given that first point
// again at its end.
KV_EXPORT int32_t a8gpx1(const double* source, int32_t words, double* destination, int32_t capacity,
                         int32_t* written);

KV_END_C

#ifdef __cplusplus
#include <cstdint>

namespace kv::solid::streamcopy {
// The record class of a code for one of the routines (0 when it has none):
// the numbers name the treatments (10100 copied, 1078 attribute, 10800 push,
// 10900 pull, 10400 and 10600 containers, 10108-10115 closed point lists,
// 11000 old text, 11100 old dimension line, others a head and a tail).
enum class Routine { Zdel, Gpx1 };
std::uint16_t classOf(Routine routine, std::int32_t code);
}  // namespace kv::solid::streamcopy
#endif
