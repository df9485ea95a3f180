// Compiler of command text into intermediate code (words of interp.h).
//
// Text is Shift-JIS with a length; positions are 0-based byte offsets.
// Statements end with ";"; keywords are upper case and matched exactly.
// The compiler acts on the variable store while it reads: declarations,
// first uses of names, labels, literals and the local-level statements take
// effect at once and stay whatever the status.
//
// Two ways in:
//  - acCompileText: whole text into a fresh code array; GOTO becomes a jump
//    inside the code (149), resolved at the end.
//  - acCompileNext: one statement from a position, appended after earlier
//    code; an IF block or DO loop opened by the statement is compiled to its
//    end. GOTO becomes 152 with the 1-based text position after the label's
//    ":". The code length is the 1-based index of the next free word.
//
// Statuses (returned and stored in azerr): 0 compiled; 1 nothing to compile;
// 2 syntax error (also: a label or GOTO naming a variable of another kind,
// ENDDO without DO, more than 50 arguments); 4 no room (code array, operator
// stack, nesting deeper than 104 IF blocks, 200 DO loops or 100 forward
// GOTOs); 5 statements read but no code written by this call; 20 a GOTO
// names no label; n x 1000 + 3 the variable store refused a declaration with
// status n. Statuses other than 0, 1 and 5 are written to the diagnostic
// channel ("ERROR", "TCBUF", "INDEX", "JBUF").
//
// Only one compilation runs at a time (process-wide working state).
#pragma once
#include <stdint.h>
#include "hlwaz/export.h"

KV_BEGIN_C

KV_EXPORT int32_t acCompileText(const char* text, int32_t length, int32_t* code, int32_t capacity,
                      int32_t* codeLength);
KV_EXPORT int32_t acCompileNext(const char* text, int32_t length, int32_t* position, int32_t* code,
                      int32_t capacity, int32_t* codeLength);
// 3 at rest, 1 while acCompileText runs.
KV_EXPORT int32_t acCompileMode(void);

// Word reader. Skips blanks (and tabs unless a tab is a delimiter), then
// copies characters until a delimiter (consumed, given in *delimiter), a
// CR (LF) or a blank followed by another character (*delimiter blank).
// Double-byte characters are taken whole. 0; 1 the word does not fit
// capacity; 2 only blanks are left.
KV_EXPORT int32_t acNextWord(const char* text, int32_t length, int32_t* position, char* word,
                   int32_t capacity, int32_t* wordLength, const char* delimiters,
                   int32_t delimiterCount, char* delimiter);
// Text literal from just after its opening quote (at *position - 1). A
// doubled quote of either kind stands for itself; the closing quote must
// match the opening one. *position ends just after the closing quote.
// 0; 1 does not fit; 2 unclosed or mismatched.
KV_EXPORT int32_t acQuotedText(const char* text, int32_t length, int32_t* position, char* out,
                     int32_t capacity, int32_t* textLength, char* closingQuote);
// Run of decimal digits after blanks and tabs; *position ends on the first
// other character, given in *delimiter (blank at the end). 0; 1 does not
// fit; 2 only blanks are left.
KV_EXPORT int32_t acScanDigits(const char* text, int32_t length, int32_t* position, char* out,
                     int32_t capacity, int32_t* count, char* delimiter);
KV_EXPORT int32_t acDecimalDigits(const char* digits, int32_t count, int32_t* value);
KV_EXPORT int32_t acFractionDigits(const char* digits, int32_t count, double* value);
KV_EXPORT int32_t acHexDigits(const char* digits, int32_t count, int32_t* value);
// First occurrence of key at or after *position. 0 found; 1 absent.
KV_EXPORT int32_t acFindText(const char* text, int32_t length, int32_t* position, const char* key,
                   int32_t keyLength);
// Numeric literal: kind 1 (32-bit value in the first 4 bytes of value8) or
// kind 3 (double). *position is stepped back onto the character that ended
// the literal (onto its last character when it runs to the end of the text).
// 0; 1 more than 80 digits in a run; 2 malformed.
KV_EXPORT int32_t acScanNumber(const char* text, int32_t length, int32_t* position, int32_t* kind,
                     void* value8, char* delimiter);

// One step of the operator-precedence machine over ClOperatorStack (100
// entries, 100 words). item's first word selects: 0 flush; 121-124 and
// 131-134 operands (appended); 116 "(" ; 117 ")" ; 118 ","; other codes by
// priority. 0; 1 code array full; 2 stack full; 3 no "(" for ")" or ",",
// a "(" left at a flush, or an item of priority 0.
KV_EXPORT int32_t acPushOperator(const int32_t* item, int32_t itemLength, int32_t* code, int32_t capacity,
                       int32_t* codeLength);
// Empties ClOperatorStack.
KV_EXPORT void acClearOperators(void);

KV_END_C
