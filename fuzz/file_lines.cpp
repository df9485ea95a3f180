// Fuzz entry point: text files from outside read line by line and record by
// record, through numbered files and through streams. Line buffers are
// exact-size heap blocks, so a line stored past the caller's length is caught
// by the sanitizers.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

#include "hlwa4/fileio.h"
#include "hlwa4/fileutil.h"
#include "tempfile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > 200000) return 0;
    // The first byte picks the line length; the rest is the file.
    const int32_t length = 1 + data[0] % 64;
    std::string name = kvfuzz::writeTemp("kvfuzz-lines", data + 1, size - 1);
    if (name.empty()) return 0;
    for (bool csv : {false, true}) {
        int32_t number = 0;
        if (m_aicopn0(name.c_str(), "I", "TO", &number) != 0) break;
        std::vector<char> line(static_cast<size_t>(length));
        for (size_t calls = 0; calls <= size + 1; ++calls) {
            int32_t got = 0;
            int32_t rc = csv ? m_aicrdNCRCSV(number, line.data(), length, &got)
                             : m_aicrdNCR(number, line.data(), length, &got);
            if (rc != 0 || got < 0 || got > length) break;
        }
        m_aiccls0(number);
    }
    FILE* stream = nullptr;
    if (m_aifopn(&stream, name.c_str(), "rb") == 0) {
        std::vector<char> line(static_cast<size_t>(length));
        for (size_t calls = 0; calls <= size + 1; ++calls) {
            int32_t got = 0;
            if (m_aifgetc_sub(data[0] >> 5, stream, line.data(), length, &got) != 0) break;
        }
        m_aifcls(stream);
    }
    unlink(name.c_str());
    return 0;
}
