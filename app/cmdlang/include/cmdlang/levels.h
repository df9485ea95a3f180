// Action levels: the stack of queued command text and intermediate code that
// the interpreter runs, newest first.
//
// A text level owns a region of ClTextBuffer (100,000 bytes, filled like a
// stack); a code level owns a region of ClCodeBuffer (interp.h), either fresh
// code copied into the low part or a range that already lies there or in the
// reserved top block. Each level keeps an owner program (8 bytes, blanks: none),
// the command value saved when a deeper level opened above it, and the IF and
// DO depths of the interpreter at its entry.
//
// Positions of regions are 1-based; a region whose read position is past its
// end is used up.
//
// Invariants
//  - At most 100 levels; the text-region and code-region stacks hold one pair
//    per level of their kind (200 words each).
//  - A refused queue or push leaves the levels as they were, except that a
//    used-up level chosen to be taken over is gone.
//  - No routine here writes outside ClTextBuffer, ClCodeBuffer or the region
//    stacks, whatever positions the stored code carries.
#pragma once
#include <stdint.h>
#include "hlwaz/export.h"

KV_BEGIN_C

enum {
    kClMaxLevels = 100,
    kClTextBufferBytes = 100000,
};

// Queue text (length bytes, no terminator) as a new level that runs first.
// 0 (also when the text is blank or an unterminated comment: nothing queued);
// 1 100 levels; 2 the text-region stack is full; 3 the text does not fit.
KV_EXPORT int32_t acQueueCommandText(const char* text, int32_t length);
// The same for byteCount characters stored in the data words of a record of
// the current database, from data word firstWord on.
KV_EXPORT int32_t acQueueRecordText(int32_t record, int32_t firstWord, int32_t byteCount);
// Queue the lines of a text file. 1, 2, 3 as above; 5 the name has 256
// characters or more or the file cannot be opened; status x 1000 + 5 when a
// read fails.
KV_EXPORT int32_t acRunCommandFile(const char* name, int32_t length);
// Leaves the current level, and every level below it whose owner program is
// no longer on the program stack. 0; 1 no level.
KV_EXPORT int32_t acLeaveLevel(void);
// 0 when the current level may run; 1 (azerr) when its owner has been pulled.
KV_EXPORT int32_t acLevelOwnerLive(void);
KV_EXPORT void acLevelOwnerLiveTo(int32_t* result);
// The named program (up to NUL or 8 bytes) owns the current level.
KV_EXPORT void acSetLevelOwner(const char* name);

// Runs the current level to its next command statement: 0 with the name,
// count, 1-based slots and kinds (acExecCode); 1 no level or nothing left in
// it; otherwise the compiler's or the interpreter's status.
KV_EXPORT int32_t acRunText(char* name8, int32_t* argumentCount, int32_t* argumentSlots,
                            int32_t* argumentKinds);
// Code levels. 0; 1 100 levels; 2 the code-region stack is full; 3 no room in
// the low part of ClCodeBuffer; 4 end before start or outside the buffer.
KV_EXPORT int32_t acPushCode(const int32_t* code, int32_t wordCount);
KV_EXPORT int32_t acPushCodeFromRecord(int32_t record, int32_t firstWord, int32_t wordCount);
KV_EXPORT int32_t acPushCodeRange(int32_t start, int32_t end);
// An empty text level. 0; 1 100 levels; 2 the text-region stack is full.
KV_EXPORT int32_t acOpenTextLevel(void);
// *previous := the command value; the command value := value. Returns value.
KV_EXPORT int32_t acSwapCommandValue(int32_t value, int32_t* previous);
// Drops levels until n remain, then every current level whose owner has been
// pulled. 0; 1 the stack ran empty first; 2 n exceeds the number of levels.
KV_EXPORT int32_t acDropLevelsTo(int32_t n);
// Drops back to below the lowest level owned by the named program (8 bytes).
KV_EXPORT void acDropProgramLevels(const char* name8);
// Takes the top level off without looking at owners.
KV_EXPORT void acDropLevel(void);
KV_EXPORT int32_t acLevelCount(void);
// Kind of level n (1-based): 1 text, 0 code, -1 none.
KV_EXPORT int32_t acLevelKind(int32_t n);
// Forgets every level, both buffers' used parts and the aside slot.
KV_EXPORT void acResetLevels(void);
KV_EXPORT const char* acTextBuffer(void);

// Putting a pending command aside while a nested interaction runs.
// 0 put aside (or nothing pending); 1 a command is already aside; 2 the fresh
// text level cannot be opened.
KV_EXPORT int32_t acSaveCommand(void);
// Brings the command back as pending and drops the levels the nested work
// left open.
KV_EXPORT void acRestoreCommand(void);
// The level count recorded by acSaveCommand (0 none, -1 failed save).
KV_EXPORT int32_t acRecordedLevelCount(void);

// Queue code words as a new level that runs first (acPushCode under the name
// the figure command line repeats with).
KV_EXPORT int32_t acQueueCommandCode(const int32_t* code, int32_t wordCount);
// The whole text (kind 1) or code (kind 0, 4 bytes a word) of the current
// level, at most capacity bytes. 0 with the kind and length (0: no level);
// 1 (azerr 1) when it does not fit, nothing copied.
KV_EXPORT int32_t acCurrentLevelText(int32_t* kind, char* buffer, int32_t capacity, int32_t* length);

// The interpreter dump: action levels, program stack, program store; with
// reset not 0 everything queued is forgotten afterwards.
KV_EXPORT void acDumpBuffers(int32_t reset);
// Notice of a carried-out sub-command; no effect. Returns 0.
KV_EXPORT int32_t acNoOperation(const char* name, const int32_t* values, const int32_t* kinds,
                                int32_t* result);

KV_END_C
