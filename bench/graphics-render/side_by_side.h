// A path of ours and its peer timed in turn within each iteration, the
// order alternating, so that both meet the same load on a shared machine.
// The counters give the medians of each (process CPU time, which counts the
// rasteriser's threads, and wall time) and ours over the peer's.
#pragma once
#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

namespace kvbench {

class SideBySide {
public:
    // Runs both once, the peer first on every other call.
    template <class Ours, class Peer> void round(Ours ours, Peer peer) {
        if (rounds_++ % 2) {
            time(peer, peerCpu_, peerWall_);
            time(ours, oursCpu_, oursWall_);
        } else {
            time(ours, oursCpu_, oursWall_);
            time(peer, peerCpu_, peerWall_);
        }
    }
    // Counters "<prefix>ours ms", "<prefix>peer ms" (CPU), "<prefix>ratio"
    // (CPU) and "<prefix>wall ratio".
    void report(benchmark::State& state, const std::string& prefix = "") const {
        if (oursCpu_.empty()) return;
        const double oc = median(oursCpu_), pc = median(peerCpu_);
        const double ow = median(oursWall_), pw = median(peerWall_);
        state.counters[prefix + "ours ms"] = oc * 1e3;
        state.counters[prefix + "peer ms"] = pc * 1e3;
        state.counters[prefix + "ratio"] = pc > 0 ? oc / pc : 0;
        state.counters[prefix + "wall ratio"] = pw > 0 ? ow / pw : 0;
    }

private:
    // (<chrono> cannot be compiled with the program's execution character set.)
    static double seconds(clockid_t clock) {
        timespec t{};
        clock_gettime(clock, &t);
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
    }
    template <class F> static void time(F f, std::vector<double>& cpu, std::vector<double>& wall) {
        const double w0 = seconds(CLOCK_MONOTONIC), c0 = seconds(CLOCK_PROCESS_CPUTIME_ID);
        f();
        cpu.push_back(seconds(CLOCK_PROCESS_CPUTIME_ID) - c0);
        wall.push_back(seconds(CLOCK_MONOTONIC) - w0);
    }
    static double median(std::vector<double> v) {
        std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
        return v[v.size() / 2];
    }

    int rounds_ = 0;
    std::vector<double> oursCpu_, peerCpu_, oursWall_, peerWall_;
};

}  // namespace kvbench
