// Fuzz entry point: the attribute entries of a sheet record as a drawing
// stores them (item, byte length, the value in whole words) from word 8.
// Bytes from 1 are int32 words, word 0 the item looked for. A read never
// leaves the words; a write goes only into undamaged words and the value
// it wrote reads back. The display targets of the words re-pointed for a
// copied sheet: the walk stays inside them, a refusal writes nothing.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "layers/copy.h"
#include "layers/sheet.h"

namespace {

int32_t oddMoves(int32_t id, void*) { return id % 2 != 0 ? id - 1 : 0; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 5 || size > (1u << 20)) return 0;
    std::vector<int32_t> words((size - 1) / 4);
    std::memcpy(words.data(), data + 1, words.size() * 4);
    const int32_t item = words[0];
    std::vector<int32_t> record(words.begin() + 1, words.end());
    const size_t start = data[0] % 9;
    std::vector<char> value;
    const int32_t r = kv::layers::sheetItemRead(record, start, item, value);
    if (r != 0 && !value.empty()) __builtin_trap();
    if (r == 0 && value.size() > record.size() * 4) __builtin_trap();
    std::vector<int32_t> repointed = {7};
    const int32_t mode = (data[0] / 9) % 3;
    const int32_t walked = kv::layers::sheetTargetsRepointed(record, start, mode, oddMoves, nullptr, repointed);
    if (walked != 0 && repointed != std::vector<int32_t>{7}) __builtin_trap();
    // Targets are re-pointed or dropped, never added.
    if (walked == 0 && repointed.size() > record.size()) __builtin_trap();
    const std::vector<int32_t> before = record;
    const double scale = 2.5;
    const int32_t w = kv::layers::sheetItemWrite(record, start, item, &scale, 8);
    if (r == 2) {
        if (w != 2 || record.size() < before.size() || !std::equal(before.begin(), before.end(), record.begin()))
            __builtin_trap();
        return 0;
    }
    if (w != 0 || kv::layers::sheetItemRead(record, start, item, value) != 0 || value.size() != 8 ||
        std::memcmp(value.data(), &scale, 8) != 0)
        __builtin_trap();
    return 0;
}
