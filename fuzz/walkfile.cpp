// Fuzz entry point: a walk-through work file read with its frame index and
// resampled to a few frame counts, with and without its other records
// carried along. A read that succeeds must index only camera records that
// lie inside the words read.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "hlwad/stacks.h"
#include "tempfile.h"
#include "view/movedialog.h"
#include "view/walkpath.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20)) return 0;
    static bool ready = false;
    if (!ready) {
        m_adinit();
        ready = true;
    }
    const std::string path = kvfuzz::writeTemp("walkfile", data, size);
    if (path.empty()) return 0;
    std::snprintf(walkWorkFile, sizeof walkWorkFile, "%s", path.c_str());
    for (const int32_t wanted : {0, 3, 40}) {
        for (const int32_t camerasOnly : {0, 1}) {
            m_adowbn("fuzz");
            int32_t* index = nullptr;
            double* words = nullptr;
            int32_t records = 0, count = 0, other = 0;
            if (awmvReadWalk(&index, &words, wanted, &records, &count, &other) == 0) {
                if (index[records] != count) __builtin_trap();
                for (int32_t i = 0; i < records; ++i) {
                    int32_t code = 0;
                    if (index[i] < 0 || index[i] + 7 > count) __builtin_trap();
                    std::memcpy(&code, words + index[i], 4);
                    if (code != 52) __builtin_trap();
                }
                if (records > 0 && wanted > 0 && awmvsb(index, words, records, wanted, camerasOnly) == 0) {
                    for (int32_t i = 0; i < wanted; ++i) {
                        int32_t code = 0;
                        std::memcpy(&code, words + index[i], 4);
                        if (code != 52) __builtin_trap();
                    }
                }
            }
            m_adcwbn("fuzz");
        }
    }
    std::remove(path.c_str());
    walkWorkFile[0] = '\0';
    return 0;
}
