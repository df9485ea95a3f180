// Fuzz entry point: one line read field by field and token by token, as the
// CSV readers meet lines from outside files. Outputs are exact-size heap
// blocks so that any write past a given size is caught by the sanitizers.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "hlwaz/csv.h"

namespace {

using Reader = int32_t (*)(const char*, int32_t, int32_t*, char*, int32_t, int32_t*);

void readFields(Reader reader, const char* line, int32_t length, int32_t size)
{
    std::vector<char> buf(static_cast<size_t>(size));
    int32_t pos = 0;
    while (pos < length) {
        int32_t n = 0;
        if (reader(line, length, &pos, buf.data(), size, &n) != 0) break;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > 4096) return 0;
    // The first byte picks the output size, the rest is the line.
    const int32_t outSize = 1 + data[0] % 16;
    std::vector<char> line(data + 1, data + size);
    const auto length = static_cast<int32_t>(line.size());

    readFields(m_aaGetStrCsv, line.data(), length, outSize);
    readFields(m_aaGetStrCsvU8, line.data(), length, outSize);

    std::vector<char> out(static_cast<size_t>(outSize));
    int32_t pos = 0;
    while (pos < length) {
        int32_t n = 0;
        char delimiter = 0;
        if (m_aagstok(line.data(), length, &pos, out.data(), outSize, &n, ",;\t", 3, &delimiter) != 0) break;
    }

    std::vector<char> whole(line.size() + 1);
    pos = 0;
    while (pos <= length) {
        int32_t n = 0;
        if (m_aastrtok(line.data(), length, &pos, ",", 1, whole.data(), length + 1, &n) != 0) break;
    }

    std::vector<char> field(line.begin(), line.end());
    field.resize(line.size() * 2 + 3);
    int32_t fieldLength = length;
    m_aaChgStrCsv(field.data(), static_cast<int32_t>(field.size()), &fieldLength);
    return 0;
}
