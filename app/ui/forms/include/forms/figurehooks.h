// The toolkit and the panels built on it read, store and replace figures of
// the current database through this seam, so that tests can hand out
// figures or keep what is stored without a figure store behind them; its
// defaults are the figure store's own routines (db/figureread.h,
// db/figurewrite.h).
#pragma once
#include <cstdint>

namespace kv::forms {

struct FormsFigureHooks {
    // The figure of a record as an element stream (capacity and length in
    // 8-byte words); the shipped window database's plain picture records
    // are read plainly. 0 read.
    int32_t (*readFigure)(int32_t record, double* stream, int32_t capacity, int32_t* length, int32_t* status);
    // Stores a stream as a figure record of the current database (*record
    // 0: a new one, its id given back); the stream is left as it is. 0
    // stored.
    int32_t (*checkStream)(int32_t* record, const double* stream, int32_t length);
    // Replaces the stream of a figure record (A7CPU). 0 replaced.
    int32_t (*replaceStream)(int32_t record, const double* stream, int32_t length);
};

const FormsFigureHooks& figureHooks();
// Null entries keep the real routines; nullptr puts them all back (the
// library's reset does).
void setFigureHooks(const FormsFigureHooks* hooks);

}  // namespace kv::forms
