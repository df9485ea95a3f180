// Fuzz entry point: memo figures from drawings made elsewhere, as arbitrary
// 8-byte words: the items of their display boxes are listed, a click's box
// is looked for in them as a display and as a figure, the position below
// their last box is found and the boxes of every union are laid out again,
// twice. Nothing may fault, read or write outside the words, or
// hang; a second layout changes nothing.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "attributes/memos.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 80000) return 0;
    std::vector<double> words(size / 8);
    if (!words.empty()) std::memcpy(words.data(), data, words.size() * 8);
    const int32_t n = static_cast<int32_t>(words.size());
    double at[3] = {};
    arMemoBoxBottom(words.data(), n, at);
    std::vector<int32_t> items(8);
    int32_t count = -1;
    arMemoItemsOf(words.data(), n, items.data(), 8, &count);
    if (count < 0 || count > 8) std::abort();
    int32_t counted = 0, hit = 0, record = 0, item = 0;
    const double click[2] = {0.5, 0.5};
    arMemoHitBox(words.data(), n, &counted, click, 1e-6, &hit);
    if (hit < 0 || hit > counted || counted > n) std::abort();
    for (const int32_t box : {1, 2, hit}) arMemoBoxAt(words.data(), n, box, &record, &item);
    const int32_t first = arMemoBoxRestack(words.data(), n);
    std::vector<double> once = words;
    const int32_t second = arMemoBoxRestack(words.data(), n);
    if (first != second || (!once.empty() && std::memcmp(once.data(), words.data(), once.size() * 8) != 0))
        std::abort();
    arMemoBoxBottom(words.data(), n, at);
    return 0;
}
