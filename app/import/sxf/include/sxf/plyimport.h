// The PLY import: the command BLPTXFI, its options, and the file reader it
// runs (the header, then ASCII or binary records of either byte order read
// into memory).
#pragma once
#include <stdint.h>

#include "hlwaz/export.h"

// The options of the PLY import, process-wide and never saved.
typedef struct PlyImportOptions {
    int32_t unitChoice;  // 0-5: the factor 0.1, 1, 10, 100, 1000, 10000
    double scale;        // the factor of the unit choice
    int32_t useNormals;  // vertex normals into the figures
    int32_t useColours;  // vertex colours into the figures
} PlyImportOptions;

// The file formats a header names.
enum PlyFormat : int32_t { kPlyNoFormat = 0, kPlyAscii = 1, kPlyBigEndian = 2, kPlyLittleEndian = 3 };

// The vertex properties the import uses, as indexes of PlyHeader.vertexAt.
enum PlyVertexProperty : int32_t {
    kPlyX = 0,
    kPlyY,
    kPlyZ,
    kPlyNx,
    kPlyNy,
    kPlyNz,
    kPlyRed,
    kPlyGreen,
    kPlyBlue,
    kPlyAlpha,
    kPlyUsed
};

// A scalar type of the file: its byte size and how its bytes are read.
enum PlyType : int32_t {
    kPlyNoType = 0,
    kPlyChar,
    kPlyUchar,
    kPlyShort,
    kPlyUshort,
    kPlyInt,
    kPlyUint,
    kPlyFloat,
    kPlyDouble
};

// What the header tells, as far as the import reads it.
typedef struct PlyHeader {
    int32_t format;                  // PlyFormat
    int64_t vertexCount, faceCount;  // 0 for an absent element
    int32_t vertexProperties;        // declared under the vertex element
    int64_t vertexRecord;            // bytes of a binary vertex record
    int32_t vertexAt[kPlyUsed];      // position among the vertex properties, -1 absent
    int32_t vertexType[kPlyUsed];    // PlyType of each used property
    int32_t faceProperties;          // declared under the face element
    int32_t indicesAt, texcoordAt;   // positions of the two lists, -1 absent
    int32_t indexCountType, indexType;
    int32_t texcoordCountType, texcoordType;
    int32_t misnamedIndices;  // a list "vertex_index" was declared
    int64_t dataStart;        // byte offset just after the end_header line
} PlyHeader;

KV_BEGIN_C

// Reads a PLY file into the model of the current drawing as one undoable
// operation "PLY入力" (length 0: the user picks the file; below 0: the name
// ends at its NUL). 0 done or cancelled; else, also in azerr: 2 the file
// cannot be read or ends early, 3 a token is missing or too long, 4 not a
// PLY file or a header or record check failed, 12 name too long, memory or
// sizes past what the import holds, 13 interrupted, 14 no work buffer, 15 a
// sheet window is current, 16 the point figures cannot be made.
KV_EXPORT int32_t BLPTXFI(const char* name, int32_t length);
// The display-incomplete flag of the last import (0 at its start, 1 when a
// figure or the display of its cell could not be made).
KV_EXPORT void blpIncompleteSet(int32_t value);
KV_EXPORT int32_t blpIncompleteGet(void);

KV_END_C

namespace kv::sxf {

PlyImportOptions& blpOptions();
// The start values: unit choice 2 (factor 10), normals and colours used.
void blpOptionsReset();
// The factor of a unit choice; 10 for one outside 0-5.
double blpUnitFactor(int32_t choice);

// Tests: the progress step that may report an interruption (null: the
// progress window's own).
using PlyProgressStep = int32_t (*)(int32_t position);
void blpSetProgressStep(PlyProgressStep step);

}  // namespace kv::sxf
