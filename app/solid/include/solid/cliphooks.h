// The stream clippers reach the loop kernel's face clips through this seam,
// so that tests can stand in a kernel that fails, counts its calls or
// re-enters; its defaults are the kernel's own (solid/faceclip.h).
#pragma once
#include <cstdint>

namespace kv::solid {

struct SolidClipHooks {
    // Mind the names: a8lGPILTwin keeps the part of a 2D face INSIDE the
    // region, a8lGPIL the part OUTSIDE (the reverse of the stream clippers'
    // names). A status other than 0 passes the face on unchanged.
    int32_t (*a8lGPILTwin)(const double* face, const double* region, int32_t regionWords, const double* box,
                           double* out, int32_t capacity, int32_t* written);
    int32_t (*a8lGPIL)(const double* face, const double* region, int32_t regionWords, const double* box, double* out,
                       int32_t capacity, int32_t* written);
};

const SolidClipHooks& clipHooks();
// Null entries keep the real routines; nullptr puts them all back (the
// library's reset does).
void setClipHooks(const SolidClipHooks* hooks);

}  // namespace kv::solid
