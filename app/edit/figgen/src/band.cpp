// Command 66: a band along a path. The path is drawn on the path input's
// command line; the band builder offsets it by key 20 to one side and key 21
// to the other in the plane of the window's work plane.
#include "curvegen.h"
#include "figgen/curves.h"
#include "figgen/params.h"
#include "figgen/services.h"
#include "genframe.h"
#include "hlwad/takes.h"
#include "hlwad/worklevel.h"
#include "hlwaz/status.h"

namespace {

class BandKeys {
public:
    BandKeys() { added_ = apParamAdd(kKeys, 2) == 0; }
    ~BandKeys()
    {
        if (added_) apParamRemove(kKeys, 2);
    }
    BandKeys(const BandKeys&) = delete;
    BandKeys& operator=(const BandKeys&) = delete;

private:
    static constexpr int32_t kKeys[2] = {20, 21};
    bool added_ = false;
};

}  // namespace

int32_t apcdo2(int32_t* source, int32_t* event, double* buffer, int32_t capacity, int32_t* words)
{
    *words = 0;
    kv::WorkLevel level("apcdo2");
    const int32_t half = capacity / 2;
    double* path = nullptr;
    if (half < 1 || m_adgwbd(half, &path) != 0) return m_azerr(2);
    BandKeys keys;
    const FigGenServices& s = apFigGenServices();
    for (;;) {
        int32_t pathWords = 0;
        const int32_t st = s.apipl(source, event, path, half, &pathWords);
        if (st != 0) return m_azerr(st);
        const int32_t e = *event;
        bool build = false;
        if (e == 999) {
            if (pathWords <= 0 || apParamKeyStates[15] != 3) return 0;
            build = true;
        } else if (e == 3 || e == 9 || *source > 0) {
            return 0;
        } else {
            build = pathWords > 0;
        }
        if (!build) continue;
        double plane[12];
        kv::figgen::workPlaneOf(kv::figgen::inputWindow(*source), plane);
        int32_t written = 0;
        const int32_t rc = s.agblbv(apParamValuesD[20], apParamValuesD[21], plane + 9, path, buffer, capacity, &written);
        if (rc != 0) return m_azerr(rc);
        if (written < 0 || written > capacity) return m_azerr(1);
        *words = written;
        return 0;
    }
}
