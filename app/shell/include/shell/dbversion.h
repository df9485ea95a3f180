// Data versions of drawing and parts databases: the early conversions at
// every open, the version loop that brings an older database to version 21
// one step at a time, and the shell's own steps (7 to 10, 18, 19).
//
// "DBVER   " (one word) in record 1 names the layout of the current
// database's contents. The loop stores the next version after every step,
// so an interrupted upgrade resumes at the step that did not finish.
//
// Invariants
//  - A step that could not start (no work memory) returns non-zero: the loop
//    stops at the stored version, which the next open retries.
//  - What a step cannot read, convert, write or repair is listed on the
//    diagnostic channel with its id and the step counts as done, so no
//    figure is ever converted twice.
#pragma once
#include <cstdint>

#include "hlwaz/export.h"

extern "C" {
// Brings the current database to version 21. quiet 1 keeps the failure
// message back. 0; 1 (azerr 1, message 43 under "B1DBVE") when the version
// is not 21 afterwards and quiet is 0.
KV_EXPORT int32_t B1DBVE(int32_t quiet);
// The conversions that run first at every open of an older database.
KV_EXPORT void b1CheckOldDbVersion(void);
// Version 19 to 20 (direction 0) and back (1): the line-end markers of
// dimensions and the marker settings of record 20032 of "設定". 0; 1 (azerr
// 1) no work buffer.
KV_EXPORT int32_t b1DBcnv20(int32_t direction);
// The line-end markers of the dimension elements of one stream converted in
// place (direction as b1DBcnv20); scale 0 looks up the sheet scale of
// figure (else 200). *length in 8-byte words, lowered when the stream
// shrinks; *changed 1 when anything was converted. Always 0.
KV_EXPORT int32_t b1DimMarkerConv(int32_t direction, int32_t figure, float scale, double* stream, int32_t* length,
                                  int32_t* changed);

// The steps of versions 7 to 10 and 18 (0 done; non-zero could not start).
KV_EXPORT int32_t b1gtoh(void);
KV_EXPORT int32_t b1DBcnv8(void);
KV_EXPORT int32_t b1DBcnv9(void);
KV_EXPORT int32_t b1DBcnv10(void);
// Link positions of the type-4 records repaired. 0; 1 (azerr 1) when a link
// record was left as it was (each listed on the diagnostic channel).
KV_EXPORT int32_t b1DBcnv10b(void);
KV_EXPORT int32_t b1DBcnv18(void);
}

namespace kv::shell {

// One version step: the routines run when the stored version is `from`.
struct VersionStep {
    int32_t from;
    const char* routines;
    int32_t (*run)(void);
};

// B1DBVE over a table of steps in rising order (the shipped one, or a
// test's); the result as B1DBVE's.
int32_t upgradeWith(const VersionStep* steps, int32_t count, int32_t quiet);
// The shipped table, 6 to 20.
const VersionStep* versionSteps(int32_t* count);
// "DBVER   " of the current database: false when missing.
bool readDbVersion(int32_t* version);
void storeDbVersion(int32_t version);
// A named value of record 1 under an 8-byte name; 0 when missing.
int32_t rootValue(const char* name8);

}  // namespace kv::shell
