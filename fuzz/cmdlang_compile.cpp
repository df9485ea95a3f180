// Fuzz entry point: command text from outside (typed lines, menu texts,
// command files) through the compiler, as a whole text and statement by
// statement as the text driver reads it. Nothing is run: loops written in
// the text may run as long as they are written.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "cmdlang/compiler.h"
#include "cmdlang/interp.h"
#include "cmdlang/varstore.h"
#include "hlwad/stacks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 100000) return 0;
    static bool ready = (m_adinit(), true);
    (void)ready;
    const char* text = reinterpret_cast<const char*>(data);
    const int32_t length = static_cast<int32_t>(size);
    std::vector<int32_t> code(kClCodeWords);
    acTermVariables();
    int32_t n = 0;
    acCompileText(text, length, code.data(), static_cast<int32_t>(code.size()), &n);
    acTermVariables();
    acClearOperators();
    int32_t position = 0;
    for (int32_t statements = 0; statements <= length && position < length; ++statements) {
        int32_t next = 1;
        const int32_t before = position;
        const int32_t r = acCompileNext(text, length, &position, code.data(), static_cast<int32_t>(code.size()), &next);
        if (r == 1 || position <= before) break;
        acClearOperators();
    }
    acTermVariables();
    return 0;
}
