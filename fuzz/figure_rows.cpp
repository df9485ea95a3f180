// Fuzz entry point: the figure information rows over arbitrary streams
// under the shipped element-kind tables. The first byte picks expanded or
// collapsed rows; the rest is the stream. Every row's label and value text
// is made, every collapsed group is shown at its last repetition, and
// every editable row takes a new value (texts one word longer, then one
// word shorter): rows and write-back must stay inside the stream.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "db/kindtables.h"
#include "edit/figinfo.h"
#include "hlwad/stacks.h"

namespace {

bool setUp()
{
    m_adinit();
    return a7ReadTypeTables(KV_KIND_TABLES, -1) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 9 || size > 400000) return 0;
    static const bool ready = setUp();
    if (!ready) return 0;
    const int32_t expanded = data[0] & 1;
    std::vector<double> s((size - 1) / 8);
    std::memcpy(s.data(), data + 1, s.size() * 8);
    auto n = static_cast<int32_t>(s.size());
    auto rows = std::make_unique<FigInfoRowsState>();
    c7FigInfoRows(expanded, s.data(), n, rows.get());
    if (rows->count < 0 || rows->count > kFigInfoRows) std::abort();
    for (int32_t r = 0; r < rows->count; ++r) {
        if (rows->address[r] >= 8 * n) std::abort();
        if (rows->number[r] < 0)
            c7FigInfoRepeat(s.data(), n, rows.get(), r, rows->group[-rows->number[r] - 1][1]);
    }
    char text[1024];
    for (int32_t r = 0; r < rows->count; ++r) {
        c7FigInfoLabel(rows.get(), r, text, sizeof text);
        c7FigInfoValueText(rows.get(), s.data(), n, r, 4, text, sizeof text);
    }
    s.resize(s.size() + 64);
    const char value[24] = "abcdefghijklmnopqrstuvw";
    for (int32_t r = 0; r < rows->count; ++r) {
        const int32_t klass = c7FigInfoClass(rows->kind[r]);
        if (klass == 0) continue;
        int32_t from = 0, to = 0;
        if (klass == 4) {
            c7FigInfoPut(rows.get(), s.data(), &n, static_cast<int32_t>(s.size()), r, value, 17, &from, &to);
            c7FigInfoPut(rows.get(), s.data(), &n, static_cast<int32_t>(s.size()), r, value, 3, &from, &to);
        } else {
            c7FigInfoPut(rows.get(), s.data(), &n, static_cast<int32_t>(s.size()), r, value,
                         c7FigInfoValueBytes(rows->kind[r]), &from, &to);
        }
        if (n < 0 || n > static_cast<int32_t>(s.size())) std::abort();
    }
    return 0;
}
