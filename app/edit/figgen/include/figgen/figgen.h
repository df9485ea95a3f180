// The figure command line apip and the protocol of its generators.
//
// apip runs the command-language program "APIP", dispatches each figure
// command to its generator slot, wraps the generator's stream in the
// current attributes (codes 137 and 138) and returns one figure a call, with
// a resume state that asks for more while a resumable generator has work
// pending.
//
// Invariants
//  - Every call leaves the program stack and the work-buffer levels as it
//    found them, and returns no words with a non-zero result.
//  - The failure exit redraws and empties the SourceElementList.
//  - The pending lists keep their contents except on entry with state 0.
#pragma once
#include <stdint.h>
#include "edit/create.h"
#include "hlwaz/export.h"

KV_BEGIN_C

enum {
    kApPendingKeys = 1000,
    kApPendingWords = 6000,
    kApRepeatBytes = 4000,
    kApMaxArguments = 10,
};

// apip (buffer, capacity, words written, resume state, event source, event
// code) -> 0, 1 another program's command (event 999), 2 a generator
// failed, 4 command 23 or 32 without argument, 5 command 66's second
// element too long, 6 not in this dimension mode, 7 wrapping failed, 9 no
// work buffer, 10 a buffer too small. Also in azerr.
KV_EXPORT int32_t apip(double* buffer, int32_t capacity, int32_t* words, int32_t* state, int32_t* source,
                       int32_t* code);

// The fallback entry of unknown command numbers: 0 for 1001 (nothing done),
// else 1 (azerr 1).
KV_EXPORT int32_t apipOther(int32_t number, int32_t count, void** arguments, const int32_t* kinds);

// Generator 3: a segment between two points (code 5, 7 words; 2D 10005, 5
// words). 0 (words 0 when the user ended); 1 (azerr 1) capacity too small.
KV_EXPORT int32_t apSegment(int32_t* source, int32_t* code, double* buffer, int32_t capacity, int32_t* words);

// The sweep generators' guide choice (-1: none).
KV_EXPORT extern int32_t SweepGuideChoice;

// Appends an element number; 0; 1 (azerr 1) the list is full.
KV_EXPORT int32_t apSourceAdd(int32_t number);

// The pending work of resumable generators, kept between calls.
struct ApPendingRecord {
    int32_t keys[kApPendingKeys];
    int32_t keyCount;
    int32_t keyState;   // 1-6 of the key-kind command that ran last
    double words[kApPendingWords];
    int32_t wordCount;
    int32_t wordState;  // 1-8 or 13 of the word-kind command that ran last
};
KV_EXPORT extern struct ApPendingRecord apPending;

// The repeat text apip queues when its program runs out.
struct ApRepeatText {
    int32_t kind;   // 1 command text, 0 code words
    int32_t length; // bytes, 0 none
    char text[kApRepeatBytes];
};
KV_EXPORT extern struct ApRepeatText apRepeat;

// Everything above back to its start (tests, a new run).
KV_EXPORT void apFigGenReset(void);

KV_END_C

#ifdef __cplusplus
// Older names of the pending lists.
inline int32_t* const apPendingKeys = apPending.keys;
inline double* const apPendingPoints = apPending.words;
#endif
