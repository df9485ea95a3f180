/* A user library for the external-command tests: plain exported functions
   that receive every argument by address and return a 32-bit result. */
#include <stdarg.h>
#include <string.h>

#define EXPORT __attribute__((visibility("default")))

/* out := a + b */
EXPORT int kvclAdd(int* a, int* b, int* out)
{
    *out = *a + *b;
    return 0;
}

/* Reads a NUL-terminated text copy, writes its length, and changes the copy. */
EXPORT int kvclTextLength(char* text, int* length)
{
    *length = (int)strlen(text);
    text[0] = '#';
    return 0;
}

/* A failing function: its result goes back to the caller. */
EXPORT int kvclFail(void) { return 42; }

/* Doubles the REAL8 argument in place. */
EXPORT int kvclTwice(double* value)
{
    *value *= 2.0;
    return 0;
}

#define P10(n) int* n##0, int* n##1, int* n##2, int* n##3, int* n##4, int* n##5, int* n##6, int* n##7, int* n##8, int* n##9
#define S10(n) *n##0 + *n##1 + *n##2 + *n##3 + *n##4 + *n##5 + *n##6 + *n##7 + *n##8 + *n##9

/* The sum of 55 integer arguments, stored through the first. */
EXPORT int kvclSum55(P10(a), P10(b), P10(c), P10(d), P10(e), int* f0, int* f1, int* f2, int* f3, int* f4)
{
    int sum = S10(a) + S10(b) + S10(c) + S10(d) + S10(e) + *f0 + *f1 + *f2 + *f3 + *f4;
    *a0 = sum;
    return 0;
}
