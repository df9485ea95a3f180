// What print, PDF, video and image output (subsystem 41) offers its callers,
// one entry a routine; until the subsystem binds an entry its neutral
// default answers (the absent value of its row). New entries go at the end.
#pragma once

#include <cstdint>

#include "hlwaz/providerapi.h"

// X(result, name, (parameters), absent value, contract)
#define KV_OUTPUT_API(X)                                                                                             \
    X(int32_t, biBmpToJpeg,                                                                                          \
      (const double* source, int32_t* sourceWords, double* destination, int32_t capacity, int32_t* words), 5,        \
      "a plain picture element coded as JPEG (kind -1); the source is not changed; 0, 1 capacity too small, 5 not "  \
      "coded (and while not built)")                                                                                 \
    X(int32_t, biJpegToBmp2,                                                                                         \
      (const double* source, int32_t sourceWords, double* destination, int32_t capacity, int32_t* words), 2,         \
      "a JPEG-coded picture element (kind -1) decoded, a 32-bit one's alpha from its key; 0, 1 capacity or decode, " \
      "2 not kind -1 (and while not built)")                                                                         \
    X(int32_t, biJpegToBmp,                                                                                          \
      (const double* source, int32_t sourceWords, double* destination, int32_t capacity, int32_t* words), 2,         \
      "a picture element of stored image-file bytes (kind -4) decoded; 0, 1 capacity or decode, 2 not kind -4 (and " \
      "while not built)")

KV_PROVIDER_API(OutputApi, KV_OUTPUT_API);

namespace kv::output {

inline const OutputApi& api() { return ::kv::lateTable<OutputApi>().get(); }

}  // namespace kv::output
