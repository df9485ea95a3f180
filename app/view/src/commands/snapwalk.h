// The point input's snap stream walked by element: each element's key
// record (element 144: data word 1 its key, data word 3 a second id in its
// low half) is followed by the records of its hit geometry, in view
// coordinates, inside the key record after its copy and after it up to the
// next key record.
#pragma once
#include <cstdint>
#include <functional>

namespace kv::view {

// Calls visit(record, words) for each record of the elements whose key (or,
// with id != 0, whose second id) is id, in stream order; stops when visit
// returns false. Never reads past the stream's length.
void walkSnapStream(int32_t id, const std::function<bool(const double* record, int32_t words)>& visit);

// The code and count halves of a record's header word.
int32_t recordCode(const double* record);
int32_t recordCount(const double* record);

}  // namespace kv::view
