/*
 * Passes debug text to the installed sink or, when the sink is empty, to standard error, flushed
 * at once so nothing stays buffered.
 */
#include "kvsys/debugout.h"

#include <cstdio>
#include <utility>

namespace kvsys {
namespace {
DebugSink& sink() {
    static DebugSink s;
    return s;
}
}  // namespace

void debugOutput(std::string_view text) {
    if (sink()) {
        sink()(text);
        return;
    }
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fflush(stderr);
}

DebugSink setDebugSink(DebugSink next) { return std::exchange(sink(), std::move(next)); }

}  // namespace kvsys
