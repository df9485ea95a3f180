// The figure command line's table of late-bound entries and its defaults.
//
// Invariants
//  - The installed table never holds a null entry.
//  - Every entry is named in KV_FIGGEN_ENTRIES in its place.
#include "figgen/services.h"

#include <cstring>

#include "figgen/figgen.h"
#include "figgen_internal.h"
#include "hlwaz/latebound.h"

namespace {

int32_t segmentSlot(const ApGenCall* c) { return apSegment(c->source, c->code, c->buffer, c->capacity, c->words); }

FigGenServices defaults()
{
    FigGenServices d{};
    auto* slots = reinterpret_cast<ApGenerator*>(&d);
    // The generator slots lead the table: every entry before the first
    // service (agDimSegLengths2d) is one.
    const size_t n = offsetof(FigGenServices, agDimSegLengths2d) / sizeof(ApGenerator);
    for (size_t i = 0; i < n; ++i) slots[i] = kv::figgen::refusedGenerator;
    d.apSegment = segmentSlot;
    d.agDimSegLengths2d = [](double*) { return int32_t{5}; };
    d.awGetViewScale = [](int32_t) { return 1.0; };
    d.awWorkPlaneVecToCoordSys = [](int32_t, const double* vectors, int32_t n, int32_t, double* out) {
        if (n > 0 && out != vectors) std::memmove(out, vectors, sizeof(double) * 3 * static_cast<size_t>(n));
    };
    d.bwGetGuideTrack = [] { return int32_t{0}; };
    d.bwSetGuideTrack = [](int32_t) {};
    d.apipl = [](int32_t*, int32_t*, double*, int32_t, int32_t* words) {
        *words = 0;
        return int32_t{2};
    };
    d.agblbv = [](double, double, const double*, const double*, double*, int32_t, int32_t* written) {
        *written = 0;
        return int32_t{1};
    };
    return d;
}

}  // namespace

KV_LATE_TABLE(FigGenServices, 26, KV_FIGGEN_ENTRIES, defaults());

void apSetFigGenServices(const FigGenServices* services) { kv::lateTable<FigGenServices>().install(services); }
const FigGenServices& apFigGenServices(void) { return kv::lateTable<FigGenServices>().get(); }
