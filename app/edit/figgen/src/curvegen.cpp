// The curve generators' shared helpers.
#include "curvegen.h"

#include "db/coordsys.h"
#include "figgen/hooks.h"
#include "figgen/params.h"

namespace kv::figgen::curves {

void planeFrame(int32_t window, double* frame)
{
    hooks().frameToWorkPlane(a7CurrentCoordSystem(), window, frame);
    // Windows whose plane was never set read as zeros: the world axes serve.
    const double x2 = dot3(frame + 3, frame + 3), z2 = dot3(frame + 9, frame + 9);
    if (!(x2 > 0.25 && x2 < 4 && z2 > 0.25 && z2 < 4)) {
        static constexpr double kWorld[12] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1};
        for (int i = 0; i < 12; ++i) frame[i] = kWorld[i];
    }
}

double roughness() { return apParamValuesD[41]; }

void segmentRecord(const double* a, const double* b, double* out)
{
    out[0] = kv::db::makeHeader(5, 6);
    copy3(a, out + 1);
    copy3(b, out + 4);
}

}  // namespace kv::figgen::curves
