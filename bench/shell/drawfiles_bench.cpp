// Drawing files on a 100 MB drawing: open, save in place and close; save
// under a new name; the automatic backup's copy; and, for scale, the same
// bytes copied by copy_file_range in the same run.
#include <benchmark/benchmark.h>

#include "scratch_session.h"

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "hlwa4/record.h"
#include "hlwad/stacks.h"
#include "shell/config.h"
#include "shell/drawfiles.h"
#include "shell/slots.h"
#include "shell/undo.h"

namespace {

namespace fs = std::filesystem;

// ready turns true only after the drawing is saved and closed, so any earlier return leaves it
// false and the benchmarks skip.
struct Fixture {
    std::string docs, drawing;
    bool ready = false;
};

// One 100 MB drawing for the whole run: 25,600 records of 1,000 words each.
const Fixture& fixture()
{
    // Declared ahead of f, the session exists before the lambda fills it and is destroyed after f
    // at exit.
    static kvbench::ScratchSession session;
    // The lambda runs once for the process; a failed build is kept too and not tried again.
    static Fixture f = [] {
        Fixture x;
        if (!kvbench::startScratchSession(session, "drawfiles")) return x;
        x.docs = session.docs;
        if (b1NewDrawing() != 0) return x;
        // 1,000 words of 4 bytes in 25,600 records come to 102,400,000 bytes; only the first word
        // differs between records.
        std::vector<int32_t> words(1000);
        for (int32_t i = 0; i < 25600; ++i) {
            int32_t record = 0;
            if (m_a4ck(&record) != 0) return x;
            words[0] = i;
            m_a4pdn(record, 1, 1000, words.data());
        }
        x.drawing = x.docs + "big.klv3";
        if (b1SaveAsCmd(x.drawing.data(), static_cast<int32_t>(x.drawing.size())) != 0) return x;
        // Closed here so that each benchmark begins by opening the file by name.
        b1FXCLS(2);
        x.ready = true;
        return x;
    }();
    return f;
}

bool openDrawing(const Fixture& f)
{
    return b1OpenByName(f.drawing.data(), static_cast<int32_t>(f.drawing.size())) == 0;
}

// Adds one small record, so that the open drawing differs from its file before a save or backup.
void touch()
{
    int32_t record = 0;
    m_a4ck(&record);
    m_a4pd(record, 1, 1);
}

void BM_OpenSaveInPlaceClose(benchmark::State& state)
{
    // Fetched before the loop, so building the drawing on first use stays out of the timing.
    const Fixture& f = fixture();
    if (!f.ready) return state.SkipWithError("no drawing");
    for (auto _ : state) {
        if (!openDrawing(f)) return state.SkipWithError("open");
        touch();
        if (B1FOSAV() != 0) return state.SkipWithError("save");
        // The close is part of the timed cycle and lets the next iteration open the file afresh.
        b1FXCLS(2);
    }
    // The size is read once, after the loop, and stands for the bytes of each iteration.
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(fs::file_size(f.drawing)));
}

// Only b1SaveAsCmd is timed; the open before it and the close after it run with the timer paused.
void BM_SaveAs(benchmark::State& state)
{
    const Fixture& f = fixture();
    if (!f.ready) return state.SkipWithError("no drawing");
    // One target serves all iterations, so from the second on the save meets a file already there.
    const std::string target = f.docs + "copy.klv3";
    for (auto _ : state) {
        state.PauseTiming();
        if (!openDrawing(f)) return state.SkipWithError("open");
        state.ResumeTiming();
        if (b1SaveAsCmd(target.data(), static_cast<int32_t>(target.size())) != 0) return state.SkipWithError("save-as");
        state.PauseTiming();
        b1FXCLS(2);
        // The copy is the drawing now; open the original again next time.
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(fs::file_size(f.drawing)));
}

void BM_BackupCopy(benchmark::State& state)
{
    const Fixture& f = fixture();
    // The drawing is opened once and stays open through the loop, so the open is not timed; it is
    // not tried when the fixture failed.
    if (!f.ready || !openDrawing(f)) return state.SkipWithError("open");
    for (auto _ : state) {
        touch();
        b1BackupTick();
        if (b1AutoBackup() != 0) return state.SkipWithError("backup");
    }
    b1FXCLS(2);
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(fs::file_size(f.drawing)));
}

void BM_CopyFileRangeOfTheSameBytes(benchmark::State& state)
{
    const Fixture& f = fixture();
    if (!f.ready) return state.SkipWithError("no drawing");
    const std::string target = f.docs + "plain.copy";
    const int64_t size = static_cast<int64_t>(fs::file_size(f.drawing));
    for (auto _ : state) {
        const int in = ::open(f.drawing.c_str(), O_RDONLY | O_CLOEXEC);
        const int out = ::open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        // One call may copy fewer bytes than asked. With null offsets both file positions advance,
        // so the next call goes on where the last stopped: after 60,000,000 of 102,400,000 bytes,
        // left is 42,400,000.
        for (int64_t left = size; left > 0;) {
            const ssize_t n = ::copy_file_range(in, nullptr, out, nullptr, static_cast<size_t>(left), 0);
            if (n <= 0) break;
            left -= n;
        }
        ::fsync(out);
        ::close(in);
        ::close(out);
    }
    state.SetBytesProcessed(state.iterations() * size);
}

BENCHMARK(BM_OpenSaveInPlaceClose)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveAs)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BackupCopy)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CopyFileRangeOfTheSameBytes)->Unit(benchmark::kMillisecond);

}  // namespace
