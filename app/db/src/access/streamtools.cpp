// Stream rewrites for the figure-making commands.
#include "db/streamtools.h"

#include "db/simplify.h"

extern "C" int32_t apStreamStripTex(int32_t mode, const double* in, int32_t n, double* out, int32_t* m)
{
    return a7Simplify(mode != 0 ? 1 : 0, in, n, out, m);
}
