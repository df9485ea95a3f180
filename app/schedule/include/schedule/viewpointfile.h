// Viewpoint files: headerless runs of elements of 8-byte little-endian
// words, each a header word (int32 code, int32 count) and count words; an
// eye/target element is {52, 6, eye xyz, target xyz}. A file with more
// viewpoints than asked for is resampled evenly along the eye and target
// paths.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "hlwaz/export.h"

struct CkViewpointList {
    std::vector<int32_t> offsets;  // word offset of each eye/target element
    std::vector<double> stream;    // the list's words
    int32_t count = 0;             // eye/target elements
    int32_t words = 0;             // words of the stream
};

// At most this many elements are read from one file.
constexpr int32_t kCkMaxElements = 1000000;

// Reads the file at path keeping at most max viewpoints. 0; 1 the file
// cannot be opened; 2 a read fails or the file holds no eye/target element;
// 3 a damaged element (a negative count, a count past the file's end, an
// eye/target element of other than 6 words, more than kCkMaxElements
// elements) or a resampling that fails. The list is empty on any error.
// Also in azerr.
KV_EXPORT int32_t CKRVFL(const char* path, int32_t max, CkViewpointList* list);
// The same over the bytes of a file.
KV_EXPORT int32_t ckParseViewpoints(const unsigned char* data, size_t size, int32_t max, CkViewpointList* list);
// Writes the words as a viewpoint file: beside the target first, then
// renamed over it. 0; 1 the file cannot be written.
KV_EXPORT int32_t ckWriteViewpointFile(const char* path, const double* words, int32_t count);
