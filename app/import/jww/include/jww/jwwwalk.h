// A walk over a JWW record list: every record read with bjwReadRecord, its
// trailing data stepped over (embedded dimension records, strings, nested
// block lists walked in turn).
#pragma once
#include <cstdint>
#include <functional>

namespace kv::jww {

// Called after each record's body: 0 the walk steps over the trailing data;
// 1 the visitor read a text's two strings itself; below 0 the walk stops
// with failure. depth is 0 for the figure list, 1 inside a block
// definition's list and so on.
using RecordVisitor =
    std::function<int32_t(int32_t file, int32_t kind, int32_t subKind, const unsigned char* body, int32_t depth)>;

// One list (count and records) from the file's position. 0; -1 a failed
// read, a visitor's failure, or lists nested deeper than 16.
int32_t walkList(int32_t file, uint32_t* index, unsigned char* buffer, int32_t capacity, const RecordVisitor& visit,
                 int32_t depth = 0);

}  // namespace kv::jww
