// Fuzz entry point: arbitrary bytes as a QVT stream, read by the QVT text
// reader with the shipped program store into a fixed area, as Shift-JIS and
// as UTF-8. A call that finds the area too small is read again from where it
// started with a larger area, as the importer does, a bounded number of times.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "cmdlang/levels.h"
#include "cmdlang/programs.h"
#include "cmdlang/programstack.h"
#include "hlwad/stacks.h"
#include "qvf/qvtread.h"

namespace {

constexpr int32_t kFirstArea = 256;
constexpr int32_t kLargestArea = 1 << 16;

void readAll(std::string& text)
{
    FILE* f = fmemopen(text.data(), text.size(), "r");
    if (!f) return;
    std::vector<double> area(kFirstArea);
    for (int calls = 0; calls < 100000; ++calls) {
        const long before = std::ftell(f);
        int32_t got = -1;
        const int32_t st = CETIN(f, area.data(), static_cast<int32_t>(area.size()), &got);
        if (st == 1) {
            if (area.size() >= kLargestArea) break;
            area.resize(area.size() * 4);
            if (std::fseek(f, before, SEEK_SET) != 0) break;
            continue;
        }
        if (st != 0 || got == 0) break;
        if (got < 0 || got > static_cast<int32_t>(area.size()) || std::ftell(f) <= before) __builtin_trap();
    }
    std::fclose(f);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0 || size > (1u << 20)) return 0;
    static const bool ready = [] {
        m_adinit();
        if (acLoadProgramStore(KV_CL_SHIPPED_STORE, -1) != 0) __builtin_trap();
        return true;
    }();
    (void)ready;
    for (const int32_t encoding : {0, 3}) {
        acResetLevels();
        acResetProgramStack();
        kv::qvf::qvtSetEncoding(encoding);
        std::string text(reinterpret_cast<const char*>(data), size);
        readAll(text);
    }
    kv::qvf::qvtSetEncoding(0);
    return 0;
}
