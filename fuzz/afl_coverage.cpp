// Coverage for AFL++ from GCC's own instrumentation, in the AFL build
// (-DKV_FUZZ_AFL=ON, see scripts/fuzz).
//
// The code is compiled with -fsanitize-coverage=trace-pc, which calls this
// routine at the start of every basic block. It hashes the block's address
// into AFL++'s edge map through the runtime's block hook (afl-compiler-rt.o);
// the runtime's fork server and the persistent loop of its libFuzzer driver
// (libAFLDriver.a) do the rest. Block addresses stay fixed for a session: the
// fuzzer's children are forked from one started process.
#include <cstdint>

extern "C" void __afl_trace(uint32_t block);

extern "C" __attribute__((visibility("default"), no_sanitize_coverage, no_sanitize_address, no_sanitize_undefined)) void
__sanitizer_cov_trace_pc(void)
{
    uint64_t pc = reinterpret_cast<uintptr_t>(__builtin_return_address(0));
    pc ^= pc >> 17;
    pc *= 0x9E3779B97F4A7C15ull;
    __afl_trace(uint32_t(pc >> 48));   // the map holds 65,536 edges
}
