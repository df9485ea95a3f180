/* A user library for the part-program tests: external commands receive their
   own arguments, then the output position, its capacity and the count to
   write back. */
#include <stdint.h>
#include <string.h>

#define EXPORT __attribute__((visibility("default")))

int32_t runPartProgram(int32_t part, int32_t view, int32_t* viewUsed, double* out, int32_t capacity, int32_t* count);

static void header(double* word, int32_t code, int32_t count)
{
    int32_t h[2] = {code, count};
    memcpy(word, h, sizeof h);
}

/* A colour record, then a line from (x, 0, 0) to (x + 1, 0, 0): 10 words. */
EXPORT int fitUserDraw(double* x, double* out, int* capacity, int* count)
{
    if (*capacity < 10) return 1;
    const int32_t colour[4] = {0, 0, 0, 0};
    header(out, 74, 2);
    memcpy(out + 1, colour, sizeof colour);
    header(out + 3, 5, 6);
    const double line[6] = {*x, 0, 0, *x + 1, 0, 0};
    memcpy(out + 4, line, sizeof line);
    *count = 10;
    return 0;
}

/* Draws nothing: the count it leaves is of no meaning. */
EXPORT int fitUserNothing(double* out, int* capacity, int* count)
{
    (void)capacity;
    out[0] = 99.0;
    *count = 5;
    return 3;
}

/* Claims one word more than it was given. */
EXPORT int fitUserOverrun(double* out, int* capacity, int* count)
{
    (void)out;
    *count = *capacity + 1;
    return 0;
}

EXPORT int fitUserFail(double* out, int* capacity, int* count)
{
    (void)out, (void)capacity, (void)count;
    return 42;
}

/* Starts a second run of the same part from inside the first. */
EXPORT int fitUserNest(int* part, double* out, int* capacity, int* count)
{
    int32_t used = 0, n = -1;
    const int32_t r = runPartProgram(*part, 1, &used, out, *capacity, &n);
    *count = 0;
    return r;
}
