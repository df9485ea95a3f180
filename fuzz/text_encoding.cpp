// Fuzz entry point: bytes of unknown encoding, as they come from outside
// files, classified and then converted by every code-page routine. Outputs
// are exact-size heap blocks so that any write past a given size is caught by
// the sanitizers; a routine that reports success must report a count within
// its output.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include <vector>

#include "hlwaz/codepage.h"

namespace {

using Routine = int32_t (*)(const void*, int32_t, void*, int32_t, int32_t*);

void convert(Routine routine, const std::vector<uint8_t>& text, int32_t smallSize)
{
    const auto length = static_cast<int32_t>(text.size());
    int32_t needed = 0;
    if (routine(text.data(), length, nullptr, 0, &needed) != 0) return;
    for (int32_t size : {needed, smallSize}) {
        if (size <= 0) continue;
        std::vector<uint8_t> out(static_cast<size_t>(size));
        int32_t count = -1;
        if (routine(text.data(), length, out.data(), size, &count) == 0 && (count < 0 || count > size)) std::abort();
    }
    // In place, in a block just big enough for the larger of the two.
    std::vector<uint8_t> both(text.begin(), text.end());
    both.resize(std::max<size_t>(text.size(), static_cast<size_t>(needed)));
    int32_t count = -1;
    if (routine(both.data(), length, both.data(), needed, &count) == 0 && count != needed) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > 4096) return 0;
    // The first byte picks a small output size, the rest is the text.
    const int32_t smallSize = data[0] % 16;
    const std::vector<uint8_t> text(data + 1, data + size);
    const int32_t guess = m_aaGetTextEncoding(text.data(), static_cast<int32_t>(text.size()));
    if (guess < -1 || guess > 9) std::abort();
    for (Routine routine : {m_aaConvSJIStoUTF16, m_aaConvUTF16toSJIS, m_aaConvEUCtoUTF16, m_aaConvUTF16toEUC,
                            m_aaConvUTF8toUTF16, m_aaConvUTF16toUTF8, m_aaConvSJIStoUTF8, m_aaConvUTF8toSJIS,
                            m_aaConvSJIStoEUC, m_aaConvEUCtoSJIS})
        convert(routine, text, smallSize);
    return 0;
}
