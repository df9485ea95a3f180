// Small operations for callers outside the program: program-stack test,
// descriptor and local-name copies, numbers and number lists written as text.
#pragma once
#include <stdint.h>
#include "hlwaz/export.h"

KV_BEGIN_C

// name (NUL-terminated, at most 8 characters) sought on the program stack from
// the top down: 2 absent or too long; 1 its 0-based stack position is at or
// above the stack level of the pending command; 0 below it.
KV_EXPORT int32_t acProgramStackTest(const char* name);
// Copies the descriptor of the named variable (NUL-terminated, at most 12
// characters): 3 words for CHAR, n + 3 for numeric arrays, n + 4 for CHAR
// arrays, 2 otherwise. 1 not found; 3 an unknown kind or capacity too small.
KV_EXPORT int32_t acCopyDescriptor(const char* name, int32_t* out, int32_t capacity, int32_t* count);
// The 12-byte names of the current local level; when they do not fit, *count
// is minus their number and nothing is copied. Returns 0.
KV_EXPORT int32_t acLocalNames(char* out, int32_t capacity, int32_t* count);
// A number with an optional leading sign. 0; the number scanner's status.
KV_EXPORT int32_t acTextToDouble(const char* text, int32_t length, double* value);
// An integer: an optional sign and an INT literal of the number scanner.
// 0 with *value; a REAL literal, trailing characters or a value outside
// int32 give the scanner's status for a malformed literal (2), *value
// untouched.
KV_EXPORT int32_t acTextToInt(const char* text, int32_t length, int32_t* value);
// Evaluates a comma-separated list of numbers (unary signs and parentheses
// allowed; an empty item is 0). *kind 1: every value an int32; 3: every value
// a double; 4: the list cannot be evaluated. *count: capacity in 32-bit words
// in, words written out. Returns 0.
KV_EXPORT int32_t acEvaluateList(const char* text, int32_t length, int32_t* kind, void* values, int32_t* count);
// Compiles such a list into argument code. 0; 1 a constant refused; 2 a
// number unreadable; 3 syntax.
KV_EXPORT int32_t acCompileList(const char* text, int32_t length, int32_t* items, int32_t* code,
                                int32_t capacity, int32_t* codeLength);
// Alias of acDefineExternalCommands for command 622 with two texts.
KV_EXPORT int32_t acAddExternalCommand(const char* definitionName, int32_t definitionLength,
                                       const char* compiledName, int32_t compiledLength);

// The language back to its state at start: no action level, no program on
// the stack, no variable, no pending command. Returns 0.
KV_EXPORT int32_t acCompilerReset(void);
// Frees what the language holds for a run: the variable store and the
// external-command tables. Returns 0.
KV_EXPORT int32_t acCompilerFree(void);
// Defines a numeric variable (kind 1 INT, 2 REAL4, 3 REAL8) as acDeclareNumber.
KV_EXPORT int32_t acDefineVariable(const char* name, int32_t length, int32_t kind, int32_t* descriptor);

KV_END_C
