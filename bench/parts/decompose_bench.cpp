// 10,000 placements of a part whose figure is a set of 100 faces decomposed
// into elements at their frames (each placement's figure read, placed by
// its matrix and filed as a new element), beside copying the element that
// holds the same set to the same 10,000 frames with the record copy
// (b4CopyThenPlace, op 2) in the same run: what the stream round trip of
// the decomposition costs over the kernel's copy. The elements made are
// deleted outside the timing.
#include <benchmark/benchmark.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "hlwaz/status.h"

#include "db/copyops.h"
#include "db/figurewrite.h"
#include "db/kindtables.h"
#include "db/stream.h"
#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "kvtest/layerfixture.h"
#include "layers/model.h"
#include "parts/content.h"
#include "parts/decompose.h"
#include "parts/names.h"
#include "parts/slots.h"
#include "shell/slots.h"

namespace {

namespace db = kv::db;

constexpr int32_t kPlacements = 10000, kFaces = 100;

// The layer drawing with one part whose figure is the set of faces.
struct Drawing : kvtest::LayerDrawing {
    void TestBody() override {}
    int32_t part = 0, source = 0;
    std::vector<int32_t> placements;
    std::vector<double> matrices;

    bool make()
    {
        SetUp();
        if (a7ReadTypeTables(KV_KIND_TABLES_SHIPPED, -1) != 0) return false;
        b1SlotTable().slotCount = 1;
        b1SetSlotDb(1, db_->id());
        b1SlotTable().currentSlot = 1;
        if (abSelectDbSlot(1) != 0) return false;
        int32_t cls = 0;
        if (abFindOrAddEntry(1, 1, "分類1", -1, 1, &cls) != 0 || abRegisterName("P", 1, &part) != 0) return false;
        // 100 unit squares in a row, each a face bounded by a closed polyline
        // of points with their normals.
        std::vector<double> s{db::makeHeader(db::EC::Set, kFaces * 26)};
        for (int32_t i = 0; i < kFaces; ++i) {
            const double x = i * 2.0;
            s.push_back(db::makeHeader(db::EC::FaceNoNormal, 25));
            s.push_back(db::makeHeader(db::EC::ClosedPolylineVec, 24));
            const double corners[4][2] = {{x, 0}, {x + 1, 0}, {x + 1, 1}, {x, 1}};
            for (const auto& c : corners)
                for (const double w : {c[0], c[1], 0.0, 0.0, 0.0, 1.0}) s.push_back(w);
        }
        int32_t figure = 0, position = 0;
        std::vector<double> copy = s;
        if (a7WriteFigure(&figure, copy.data(), int32_t(copy.size()), &position) != 0) return false;
        m_a4l(part, 5, figure, 0);
        // The same set as an element of the current cell, for the copy.
        copy = s;
        if (b0AddCurCellFigure(copy.data(), int32_t(copy.size()), &figure) != 0) return false;
        source = m_a4gokk(figure);
        for (int32_t i = 0; i < kPlacements; ++i) {
            const double v[15] = {double(i % 100) * 300, double(i / 100) * 300, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 1, 1, 1};
            int32_t placement = 0;
            if (abWritePartInstance3D(part, v, 0, &placement) != 0) return false;
            placements.push_back(placement);
            const double m[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, v[0], v[1], 0};
            matrices.insert(matrices.end(), m, m + 12);
        }
        return source != 0;
    }
};

Drawing& drawing()
{
    static std::unique_ptr<Drawing> d = [] {
        auto made = std::make_unique<Drawing>();
        if (!made->make()) std::abort();
        return made;
    }();
    return *d;
}

void Decompose_TenThousandPlacementsOfAHundredFaces(benchmark::State& state)
{
    Drawing& d = drawing();
    std::vector<int32_t> made(kPlacements);
    for (auto _ : state) {
        int32_t n = 0;
        if (abDecompose(d.placements.data(), kPlacements, made.data(), kPlacements, &n) != 0 || n != kPlacements) {
            state.SkipWithError(("decomposition failed " + std::to_string(azerr) + " " + std::to_string(n)).c_str());
            break;
        }
        state.PauseTiming();
        b0DeleteCellList(made.data(), n);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kPlacements);
}
BENCHMARK(Decompose_TenThousandPlacementsOfAHundredFaces)->Unit(benchmark::kMillisecond);

void Decompose_SameFacesCopiedByTheRecordCopy(benchmark::State& state)
{
    Drawing& d = drawing();
    std::vector<int32_t> made(kPlacements);
    for (auto _ : state) {
        bool failed = false;
        for (int32_t i = 0; i < kPlacements && !failed; ++i)
            failed = b4CopyThenPlace(2, &d.source, 1, 0, d.matrices.data() + 12 * i, &made[size_t(i)]) != 0;
        if (failed) {
            state.SkipWithError("copy failed");
            break;
        }
        state.PauseTiming();
        b0DeleteCellList(made.data(), kPlacements);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kPlacements);
}
BENCHMARK(Decompose_SameFacesCopiedByTheRecordCopy)->Unit(benchmark::kMillisecond);

}  // namespace
