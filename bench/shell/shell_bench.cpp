// The shell's start-up and end, and its dispatch: klv's own start in the
// program folder of the benchmark (the shipped data beside it), headless,
// up to the first wait for input and through the session end; and the same
// with a start command file whose loop dispatches 100,000 commands on the way.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "forms/install.h"
#include "hlwad/stacks.h"
#include "kvsys/path.h"
#include "services.h"
#include "input/start.h"
#include "view/start.h"
#include "graphics/annotation.h"
#include "shell/start.h"
#include "window/frames.h"
#include "shell/config.h"
#include "shell/driver.h"
#include "shell/script.h"

namespace {

bool prepared()
{
    static const bool ready = [] {
        m_adinit();
        bxInstallToolkitServices();
        klvstart::start();
        return myRegisterClasses(1, 0, "", 1, nullptr) == 1;
    }();
    return ready;
}

// One run of the program with the start command file named; its exit status.
int32_t runOnce(const std::string& startFile)
{
    b1ResetConfigTable();
    if (!startFile.empty()) b1SetConfigValue("INIT", 4, startFile.data(), static_cast<int32_t>(startFile.size()));
    b1InstallEmptyScript();
    return mainDriver();
}

void BM_StartToFirstWaitAndEnd(benchmark::State& state)
{
    if (!prepared()) return state.SkipWithError("window classes");
    const std::string empty = kvsys::programPath(kvsys::programFolder()) + "/BENCH0.CMD";
    std::ofstream(kvsys::nativePath(empty)) << "INT K;\n";
    for (auto _ : state)
        if (runOnce(empty) != 0) state.SkipWithError("the run failed");
    std::remove(kvsys::nativePath(empty).c_str());
}
BENCHMARK(BM_StartToFirstWaitAndEnd)->Unit(benchmark::kMillisecond);

void BM_DispatchHundredThousandCommands(benchmark::State& state)
{
    if (!prepared()) return state.SkipWithError("window classes");
    const std::string file = kvsys::programPath(kvsys::programFolder()) + "/BENCH1.CMD";
    // A loop of the command language: the text buffer holds 100,000 bytes.
    std::ofstream(kvsys::nativePath(file)) << "INT I;\nDO I = 1, 100000;\nIGNORE I;\nENDDO;\n";
    for (auto _ : state)
        if (runOnce(file) != 0) state.SkipWithError("the run failed");
    state.SetItemsProcessed(state.iterations() * 100000);
    std::remove(kvsys::nativePath(file).c_str());
}
BENCHMARK(BM_DispatchHundredThousandCommands)->Unit(benchmark::kMillisecond);

}  // namespace
