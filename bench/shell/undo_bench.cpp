// The undo journal on a kernel database: one begin/end pair around one
// record change, and undo and redo of one step of 10,000 changes.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <unistd.h>

#include "hlwa4/database.h"
#include "hlwa4/fileio.h"
#include "hlwa4/keyfile.h"
#include "hlwa4/record.h"
#include "hlwa4/recordlayer.h"
#include "hlwad/stacks.h"
#include "shell/config.h"
#include "shell/slots.h"
#include "shell/undo.h"

namespace {

// A drawing database on private files with its journal open, for one run.
class Drawing {
public:
    // The order matters: the two files are opened before the database is set up on them, the
    // database is entered in slot 1, and the journal is opened last. The process id in the folder
    // name keeps simultaneous runs apart.
    Drawing()
    {
        folder_ = std::filesystem::temp_directory_path() / ("kvundo-" + std::to_string(getpid()));
        std::filesystem::create_directories(folder_);
        m_adinit();
        m_a2sdbver(1);
        m_k4init();
        const std::string temp = folder_.string() + "/";
        b1SetConfigValue("TEMPORARY", 9, temp.data(), int32_t(temp.size()));
        m_aicopn0((folder_ / "d.mst").c_str(), "OI", "INTO", &master_);
        m_aicopn0((folder_ / "d.wrk").c_str(), "OI", "INTO", &work_);
        m_a4init(&id_, master_, work_);
        m_a4open(0);
        b1SlotTable().slotCount = 1;
        b1SetSlotDb(1, id_);
        undo_open();
    }
    // Takes things down in reverse: journal, database, its two files, then the folder. The
    // error_code overload keeps a failed removal from throwing out of the destructor.
    ~Drawing()
    {
        undo_close();
        m_a4svcb(id_);
        m_a4clos("CANCEL", nullptr, 0, nullptr);
        m_a4term(id_);
        m_aiccls0(master_);
        m_aiccls0(work_);
        b1ResetSlots();
        std::error_code ec;
        std::filesystem::remove_all(folder_, ec);
    }

private:
    std::filesystem::path folder_;
    int32_t id_ = 0, master_ = 0, work_ = 0;
};

void BM_BeginEndAroundOneChange(benchmark::State& state)
{
    Drawing drawing;
    int32_t record = 0;
    m_a4cwk(&record);
    int32_t value = 0;
    for (auto _ : state) {
        undo_begin("edit");
        // Counting up makes every step store a value different from the one before, so each step
        // holds a real change.
        m_a4pd(record, 1, ++value);
        undo_end_plain();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_BeginEndAroundOneChange);

void BM_UndoRedoOfTenThousandChanges(benchmark::State& state)
{
    Drawing drawing;
    int32_t record = 0;
    m_a4cwk(&record);
    undo_begin("edit");
    // The position cycles through 1 to 64: i = 63 writes 64 and i = 64 writes 1 again. Each
    // position is thus changed about 156 times within the one step.
    for (int32_t i = 1; i <= 10000; ++i) m_a4pd(record, 1 + i % 64, i);
    undo_end_plain();
    for (auto _ : state) {
        // Going back and then forward returns to the same state, so every iteration starts alike.
        undo_back(1);
        undo_forward(1);
    }
    // An item is one whole undo or redo, not one of the 10,000 changes.
    state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(BM_UndoRedoOfTenThousandChanges);

}  // namespace
