// A move notice of every opening of a drawing of W walls (W = 100, 400,
// 1600), one opening in each wall, the walls laid out in rows apart: the
// notice hangs each moved opening from a wall of its floor it now lies in,
// which asks the overlap check only of the walls near it. The start-up
// bindings are in place; no window shows the drawing. Each move is one undo
// step, back and forth by a millimetre so every run sees the same drawing.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "cmdlang/programs.h"
#include "db/kindtables.h"
#include "edit/notice.h"
#include "hlwa4/recmode.h"
#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "hlwad/stacks.h"
#include "layers/lists.h"
#include "layers/model.h"
#include "services.h"
#include "shell/config.h"
#include "shell/drawfiles.h"
#include "shell/undo.h"

namespace {

double ints(int32_t a, int32_t b)
{
    double w = 0;
    const int32_t v[2] = {a, b};
    std::memcpy(&w, v, 8);
    return w;
}

int32_t fileSegment(int32_t cell, double x0, double x1, double y)
{
    std::vector<double> s{ints(5, 6), x0, y, 0, x1, y, 0};
    int32_t element = 0;
    return b0cokl(cell, s.data(), 7, &element) == 0 ? element : 0;
}

int32_t figureOf(int32_t element)
{
    int32_t ids[4] = {}, n = 0, cursor = 0;
    m_a4sf(element, 5, ids, 4, &n, &cursor);
    return n > 0 ? ids[0] : 0;
}

void link(int32_t a, int32_t ra, int32_t b, int32_t rb)
{
    int32_t schema = 0, mode = 0;
    m_a4qmod(&schema, &mode);
    m_a4smod(0, 2);
    m_a4l(a, ra, b, rb);
    m_a4smod(schema, mode);
}

bool started()
{
    static const bool ok = [] {
        m_adinit();
        klvstart::start();
        const std::string root = std::filesystem::temp_directory_path().string() + "/kv_walls_bench";
        std::filesystem::create_directories(root + "/TMP");
        std::filesystem::create_directories(root + "/docs");
        const std::string temp = root + "/TMP/", docs = root + "/docs/";
        b1SetConfigValue("TEMPORARY", 9, temp.data(), static_cast<int32_t>(temp.size()));
        b1SetConfigValue("DBSERVER", 8, docs.data(), static_cast<int32_t>(docs.size()));
        return a7ReadTypeTables(KV_KIND_TABLES_SHIPPED, -1) == 0 && acLoadProgramStore(KV_CMDLANG_STORE, -1) == 0;
    }();
    return ok;
}

// A new drawing of `walls` walls 2 m long in rows of 40, 3 m apart, each with
// an opening 0.4 m long in its middle that hangs from it; each opening and
// its wall.
std::vector<int32_t> openings(int32_t walls)
{
    // The drawing of the last size asked, open in slot 1.
    static int32_t madeWalls = 0;
    static std::vector<int32_t> made;
    if (walls == madeWalls) return made;
    std::vector<int32_t> out;
    if (!started()) return out;
    if (madeWalls != 0 && b1CloseSlot(1) != 0) return out;
    madeWalls = 0;
    if (b1NewDrawing() != 0) return out;
    int32_t wallLayer = 0, wallCell = 0, openingCell = 0;
    if (const int32_t r = b0NewLayer(3, 0, "壁1", -1, &wallLayer); r != 0 && r != 10) return out;
    const int32_t group = b0GetGroupId(3, 1);
    int32_t r = b0FindOrNewCell(3, 2, wallLayer, group, &wallCell);
    if (r != 0 && r != 10) return out;
    r = b0FindOrNewCell(3, 2, b0GetLayerId(3, 1), group, &openingCell);
    if ((r != 0 && r != 10) || openingCell == wallCell) return out;
    for (int32_t i = 0; i < walls; ++i) {
        const double x = 3000.0 * (i % 40), y = 3000.0 * (i / 40);
        const int32_t wall = fileSegment(wallCell, x, x + 2000, y);
        const int32_t opening = fileSegment(openingCell, x + 800, x + 1200, y);
        if (wall <= 0 || opening <= 0) return {};
        link(opening, 14, figureOf(opening), 0);
        link(opening, 7, wall, 8);
        out.push_back(opening);
        out.push_back(wall);
    }
    madeWalls = walls;
    made = out;
    return out;
}

void BM_MoveEveryOpeningOfTheWalls(benchmark::State& state)
{
    const std::vector<int32_t> pairs = openings(static_cast<int32_t>(state.range(0)));
    if (pairs.empty()) {
        state.SkipWithError("the drawing could not be made");
        return;
    }
    std::vector<int32_t> keys;
    for (size_t i = 0; i < pairs.size(); i += 2) keys.push_back(pairs[i]);
    double step[3] = {1, 0, 0};
    for (auto _ : state) {
        undo_begin("移動");
        const int32_t r = b0ceMoved(keys.data(), static_cast<int32_t>(keys.size()), 1, step);
        undo_end_plain();
        if (r != 0) {
            state.SkipWithError("the move notice failed");
            return;
        }
        step[0] = -step[0];
    }
    // Each opening still hangs from its own wall alone.
    for (size_t i = 0; i < pairs.size(); i += 2) {
        int32_t ids[4] = {}, n = 0, cursor = 0;
        m_a4sf(pairs[i], 7, ids, 4, &n, &cursor);
        if (n != 1 || ids[0] != pairs[i + 1]) {
            state.SkipWithError("an opening hangs from another wall");
            return;
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(keys.size()));
}

BENCHMARK(BM_MoveEveryOpeningOfTheWalls)->Arg(100)->Arg(400)->Arg(1600)->Unit(benchmark::kMillisecond);

}  // namespace
