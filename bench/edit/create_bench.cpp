// One pass of the element-creation command (a segment from a scripted figure
// command line stored, filed, run through the behaviour program and
// registered, one undo step) beside the bare write and filing of the same
// segment with its creation notice.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "cmdlang/programs.h"
#include "db/kindtables.h"
#include "db/modelinit.h"
#include "db/services.h"
#include "edit/create.h"
#include "edit/editcmd.h"
#include "edit/notice.h"
#include "edit/services.h"
#include "hlwad/stacks.h"
#include "kvbench/drawingdb.h"
#include "layers/current.h"
#include "layers/lists.h"
#include "layers/model.h"

namespace {

std::array<double, 7> segment(double x)
{
    std::array<double, 7> s{};
    const int32_t header[2] = {5, 6};
    std::memcpy(&s[0], header, 8);
    const double points[6] = {x, 0, 0, x + 100, 50, 0};
    std::memcpy(&s[1], points, sizeof points);
    return s;
}

int32_t gStatus = 0;

void setUp()
{
    static const bool ready = [] {
        m_adinit();
        if (a7ReadTypeTables(KV_KIND_TABLES_SHIPPED, -1) != 0) return false;
        // The creation notice runs the behaviour program of its layer.
        if (acLoadProgramStore(KV_CMDLANG_STORE, -1) != 0) return false;
        kvbench::openDb(kvbench::root() + "/create");
        FigureServices f = kv::db::figureServices();
        f.newGroup = [](int32_t kind, const char* name, int32_t length, const double* values, int32_t* record) {
            return b0NewGroup(kind, 1, name, length, values, record);
        };
        f.newLayer = [](int32_t kind, const char* name, int32_t length, int32_t* record) {
            return b0NewLayer(kind, 1, name, length, record);
        };
        f.currentKind = b0CurKind;
        kv::db::setFigureServices(&f);
        B0INIT();
        if (b0SetCurrent(3, 1, 1) != 0) return false;
        // Make the cell once, so that both sides file into an existing one.
        auto s = segment(0);
        int32_t cell = 0, entry = 0;
        b0FindOrNewCell(3, 2, b0GetLayerId(3, 1), b0GetGroupId(3, 1), &cell);
        if (cell == 0 || b0cokl(cell, s.data(), 7, &entry) != 0) return false;

        EditServices e{};
        e.apip = [](double* buffer, int32_t, int32_t* words, int32_t* state, int32_t*, int32_t* code) {
            const auto s = segment(10);
            std::memcpy(buffer, s.data(), sizeof s);
            *words = 7;
            *state = 0;
            *code = 999;  // the input ends after this pass
            return int32_t{0};
        };
        b0SetEditServices(&e);
        kv::edit::CommandHooks h{};
        h.findProgram = [](const char*, int32_t* index) {
            *index = 1;
            return int32_t{0};
        };
        h.pushProgram = [](int32_t) { return int32_t{0}; };
        h.pullProgram = [] { return int32_t{0}; };
        h.nextCommand = [](int32_t*, int32_t* count, void**, int32_t*) {
            *count = 0;
            return int32_t{3};  // the behaviour program has nothing: the pass ends
        };
        h.showError = [](const char*, int32_t, int32_t value) { gStatus = value; };
        kv::edit::setCommandHooks(&h);
        return true;
    }();
    if (!ready) std::abort();
}

void CreationPass(benchmark::State& state)
{
    setUp();
    for (auto _ : state) {
        int32_t source = -1, code = 0;
        if (B0PCRE(-1, &source, &code) != 0) {
            state.SkipWithError("pass failed");
            break;
        }
    }
}
BENCHMARK(CreationPass);

void BareWriteAndNotice(benchmark::State& state)
{
    setUp();
    int32_t cell = 0;
    b0FindCell(3, b0GetLayerId(3, 1), b0GetGroupId(3, 1), &cell);
    for (auto _ : state) {
        auto s = segment(10);
        int32_t entry = 0;
        if (b0cokl(cell, s.data(), 7, &entry) != 0 || b0ceCreated(&entry, 1) != 0) {
            state.SkipWithError("write failed");
            break;
        }
    }
}
BENCHMARK(BareWriteAndNotice);

}  // namespace

BENCHMARK_MAIN();
