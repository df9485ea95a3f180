// Request channel: typed requests handed to the window of class "DiZiruveFrame"
// of another process through the shared area "QUORVANESHARE", announced with
// the registered message "TOQUORVANEL", answered in place.
//
// Layout of the area (32-bit little-endian units; unit n at byte 4n):
//   0 capacity (102,400)  1 committed units  2 used units  3 zero
//   from 4: requests back to back, each
//   0 sequence  1 length - 2  2 input units  3 reply flag (0 waiting, 1 answered)
//   4 code 151  5-6 name (8 bytes, blank-filled)  7 k
//   8.. k descriptors (kind + 230, offset in units[, byte count for kind 4]),
//       rounded up to an even number of units, then the data area: the input
//       values first, then one result slot per argument without data.
// Argument kinds: 1 and 2 32-bit values (units: count rounded up to even),
// 3 doubles (2 x count), 4 text bytes (2 x ((count + 7) / 8)); any other kind
// is sized like 1.
//
// The area and the lock that makes one client at a time its writer are
// private to the user. Every routine returns 0, or 1 (also in azerr).
#pragma once
#include <stdint.h>
#include "hlwaz/export.h"

KV_BEGIN_C

// Appends a request named name (its first 8 bytes are kept) with k arguments:
// data[i] points at argument i's input values (null for a result argument),
// kinds[i] is its kind and counts[i] its element count. *sequence receives
// the request's number. 1 when an argument is refused (k or a count below 0),
// when the area cannot be mapped, when another client keeps it longer than
// the wait allows, or when the request does not fit.
KV_EXPORT int32_t m_cncset(const char* name, const void* const* data, const int32_t* kinds,
                           const int32_t* counts, int32_t k, int32_t* sequence);

// Announces request sequence to the window of class "DiZiruveFrame" (posts
// "TOQUORVANEL" with the sequence number as wParam and 0 as lParam).
// 1 when there is no such window.
KV_EXPORT int32_t m_cncsnd(int32_t sequence);

// Waits for the answer to request sequence and copies its n results, in
// order, into buffers[i] (kinds[i], counts[i] as given to m_cncset: count
// bytes for kind 4, count doubles for kind 3, count 32-bit values otherwise).
// The wait is bounded: after the first bound the request is announced once
// more, after the second (or at once for a flag of -1) the result is 1.
// 1 also when there is no area or no such request, or when a result does not
// lie inside its request (nothing is copied then).
KV_EXPORT int32_t m_cncget(int32_t sequence, void* const* buffers, const int32_t* kinds,
                           const int32_t* counts, int32_t n);

KV_END_C

#ifdef __cplusplus
namespace hlwcn {
// Bounds of the channel's waits in milliseconds: for an answer (each of the
// two rounds, 300,000 at start) and for another client to let the area go
// (300,000 at start). For tests.
KV_EXPORT void cncSetWaits(int32_t answerMs, int32_t writerMs);
// Forgets the client's area, lock and counters, as in a new process. For tests.
KV_EXPORT void cncReset();
}  // namespace hlwcn
#endif
