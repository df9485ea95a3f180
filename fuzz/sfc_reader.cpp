// Fuzz entry point: arbitrary bytes as an .sfc file through the SXF common
// library's functions in the importer's order: open, every table until its
// end flag, the assemblies of types 3, 2 and 1 with all their features,
// every record deleted, then close. A second pass leaves records alive
// for the close to free. Damage gives negative codes, never a crash.
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "scratch.h"
#include "sfc/records.h"
#include "sfc/sxflib.h"

namespace {

const std::string& path()
{
    static const std::string p = [] {
        std::string folder = kvfuzz::workPath("kvfuzz-sfc-XXXXXX");
        if (!mkdtemp(folder.data())) abort();
        return folder + "/input.sfc";
    }();
    return p;
}

// The pointed-to bytes of every list of a served record, touched so that a
// count longer than its array shows.
int64_t touch(const SxfArray& a, size_t element)
{
    int64_t sum = 0;
    const auto* bytes = static_cast<const unsigned char*>(a.data);
    for (int64_t i = 0; i < a.count; ++i) sum += bytes[static_cast<size_t>(i) * element];
    return sum;
}

void readAll(bool deleteRecords)
{
    char texts[4][257] = {};
    if (SXFopen_part21(path().c_str(), 0, 0.001, 0.001, 0.0, 2, 1, texts[0], texts[1], texts[2], texts[3]) < 0) {
        int n = 0;
        SXFPopMsg(texts[0], &n, texts[1]);
        return;
    }
    SxfTableRecord t;
    for (int type = 1; type <= 7; ++type) {
        int end = 0;
        for (int guard = 0; !end && guard < (1 << 25); ++guard) SXFread_table(type, &t, &end);
    }
    volatile int64_t sink = 0;
    for (int type : {3, 2, 1}) {
        int assemblyEnd = 0;
        while (!assemblyEnd) {
            void* a = nullptr;
            if (SXFread_assembly_name(type, &a, &assemblyEnd) == SXF_NO_ASSEMBLY) break;
            if (a && deleteRecords) SXFdelete_assembly(type, a);
            int end = 0;
            while (!end) {
                char kind[257];
                void* f = nullptr;
                SXFread_next_feature(kind, &f, &end);
                if (!f) continue;
                if (std::strcmp(kind, "POLYLINE") == 0) {
                    const auto* p = static_cast<const SxfPolylineRecord*>(f);
                    if (p->xs.count != p->count || p->ys.count != p->count) abort();
                    sink = sink + touch(p->xs, 8) + touch(p->ys, 8);
                } else if (std::strcmp(kind, "FILL_AREA_STYLE_HATCHING") == 0) {
                    const auto* h = static_cast<const SxfFillHatchRecord*>(f);
                    if (h->inner.count != h->innerCount || h->families > 4) abort();
                    sink = sink + touch(h->inner, 4);
                } else if (std::strcmp(kind, "TEXT") == 0) {
                    sink = sink + static_cast<int64_t>(strlen(static_cast<const SxfTextRecord*>(f)->text));
                }
                if (deleteRecords) SXFdelete_feature(kind, f);
            }
        }
    }
    if (deleteRecords && kvSfcLiveRecords() != 0) abort();
    SXFclose_part21();
    if (kvSfcLiveRecords() != 0) abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 22)) return 0;
    FILE* f = fopen(path().c_str(), "wb");
    if (!f) abort();
    if (size > 0 && fwrite(data, 1, size, f) != size) abort();
    fclose(f);
    readAll(true);
    readAll(false);
    return 0;
}
