// The occlusion pass over 2000 random squares at random depths, beside the
// brute-force reference that clips every square by every nearer square with
// the same building blocks (piece list, remainder area, one clip a pair).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "db/delete.h"
#include "db/figurewrite.h"
#include "db/kindtables.h"
#include "db/relations.h"
#include "drawgen/pass.h"
#include "drawgen/shadows.h"
#include "drawgen_bench.h"
#include "graphics/agoptions.h"
#include "graphics/boxes.h"
#include "graphics/expand.h"
#include "hlwa4/cache.h"
#include "hlwa4/database.h"
#include "hlwa4/fileio.h"
#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "hlwa6/tolerance.h"
#include "hlwad/stacks.h"
#include "hlwad/worklevel.h"
#include "kvtest/streambuilder.h"
#include "solid/services.h"
#include "view/boxcache.h"

namespace {

constexpr int32_t kSquares = 2000;

// Constructed before ready() registers removeFiles with atexit, so the string is still alive when
// the exit handler reads it.
std::string gDir;

// The two names are the stem "/d" that ready() opens plus each suffix. rmdir removes only an empty
// directory, so the files go first.
void removeFiles()
{
    std::remove((gDir + "/d.mst").c_str());
    std::remove((gDir + "/d.wrk").c_str());
    rmdir(gDir.c_str());
}

// The static initialiser runs the setup once for all the benchmarks here. A failure is remembered
// too: every later call returns false without trying again.
bool ready()
{
    static const bool loaded = [] {
        m_adinit();
        if (a7ReadTypeTables(KV_KIND_TABLES, -1) != 0) return false;
        drawgenbench::bindSolidServices();
        m_a6z7es(0.001);
        char stem[] = "/tmp/kvbench-hidden-XXXXXX";
        // mkdtemp replaces the X's inside stem itself, so stem has to be a writable array and gDir
        // takes its value only afterwards.
        if (!mkdtemp(stem)) return false;
        gDir = stem;
        // Registered as soon as the directory exists, so it is also removed at exit when opening
        // the drawing fails below.
        std::atexit(removeFiles);
        m_a1SetSlotCount(200);
        return drawgenbench::openDb(gDir + "/d") != 0;
    }();
    return loaded;
}

// A square parallel to the view plane, with x0 < x1 and y0 < y1. A larger z is nearer the viewer,
// which is how the brute-force loop picks its occluders.
struct Square {
    double x0, y0, x1, y1, z;
};

// The fixed seed gives both the pass and its reference the same squares. Corners fall in 0 to 100,
// sides in 1 to 4 and depths in -50 to 50, all as multiples of a small step.
const std::vector<Square>& squares()
{
    static const std::vector<Square> all = [] {
        std::mt19937 rng(2000);
        std::uniform_int_distribution<int> pos(0, 2000), side(20, 80), depth(-5000, 5000);
        std::vector<Square> v;
        for (int32_t i = 0; i < kSquares; ++i) {
            // The declarators are evaluated left to right, so the order of the draws is fixed;
            // reordering them changes the whole scene. Draws of 400, 600, 40 and then 1500 for the
            // depth give the square 20, 30, 22, 32 at z 15.
            const double x = 0.05 * pos(rng), y = 0.05 * pos(rng), s = 0.05 * side(rng);
            v.push_back({x, y, x + s, y + s, 0.01 * depth(rng)});
        }
        return v;
    }();
    return all;
}

// The corners run counter-clockwise seen from +z, in agreement with the normal 0, 0, 1.
std::vector<double> stream(const Square& s)
{
    kvtest::StreamBuilder b;
    b.faceN(25, 8, {s.x0, s.y0, s.z, s.x1, s.y0, s.z, s.x1, s.y1, s.z, s.x0, s.y1, s.z}, {0, 0, 1});
    return b.build();
}

// The squares of a group of the box buffer: its hidden-surface flag and
// its fourth word (keep-3D, or the shadow role).
struct SquareGroup {
    int32_t hidden, fourth;
    std::vector<Square> squares;
};

// A box buffer of the groups over freshly stored owners.
void fillGroups(std::vector<int32_t>& buf, std::vector<int32_t>& owners, const std::vector<SquareGroup>& groups)
{
    // The buffer holds five words a group, then eleven words a square, then eight spare words. The
    // shadow scene has 2 groups and 501 squares: 10 + 5511 + 8 = 5529 words.
    size_t total = 0;
    for (const SquareGroup& g : groups) total += g.squares.size();
    const size_t listWords = 5 * groups.size();
    // The zero fill matters: words 7, 9 and 10 of each square's record are not written below and
    // stay 0.
    buf.assign(listWords + 11 * total + 8, 0);
    owners.assign(total, 0);
    // next counts words from 1, as the group entries and aoBoxCtl do, while buf counts from 0;
    // hence the - 1 where rec is taken.
    size_t i = 0, next = listWords + 1;
    for (size_t k = 0; k < groups.size(); ++k) {
        const SquareGroup& g = groups[k];
        // Group number from 1, first record word, the two flags, and the length of the group's
        // records in words. The second group of the shadow scene gets 2, 22, 1, 3, 5500: its
        // records start after the 10 list words and the plane's 11.
        const int32_t group[5] = {static_cast<int32_t>(k + 1), static_cast<int32_t>(next), g.hidden, g.fourth,
                                  static_cast<int32_t>(11 * g.squares.size())};
        std::memcpy(buf.data() + 5 * k, group, sizeof group);
        for (const Square& sq : g.squares) {
            std::vector<double> w = stream(sq);
            int32_t figure = 0, position = 0;
            // The figure number exists only after a7WriteFigure, so the figure is written before
            // it is tied to its owner and put in the record.
            m_a4ck(&owners[i]);
            a7WriteFigure(&figure, w.data(), static_cast<int32_t>(w.size()), &position);
            m_a4l(owners[i], 5, figure, 0);
            int32_t* rec = buf.data() + next - 1;
            rec[0] = figure;
            // Low corner, then high corner; a square is flat, so both have the same z. The floats
            // are copied bit for bit into the integer words, not converted.
            const float box[6] = {static_cast<float>(sq.x0), static_cast<float>(sq.y0), static_cast<float>(sq.z),
                                  static_cast<float>(sq.x1), static_cast<float>(sq.y1), static_cast<float>(sq.z)};
            std::memcpy(rec + 1, box, sizeof box);
            rec[8] = 2;
            next += 11;
            ++i;
        }
    }
    // The global points into the vector's own storage, so buf must be neither resized nor
    // destroyed while a pass may read it. clear() takes the pointer away again.
    aoBoxBuf = buf.data();
    aoBoxCtl[0] = static_cast<int32_t>(buf.size());
    aoBoxCtl[1] = 1;
    // The last word of the group list, then the first record word, then the first free word after
    // the records. For the shadow scene these are 10, 11 and 5522.
    aoBoxCtl[2] = aoBoxCtl[3] = static_cast<int32_t>(listWords);
    aoBoxCtl[4] = static_cast<int32_t>(listWords + 1);
    aoBoxCtl[5] = static_cast<int32_t>(next);
}

// One hidden-surface group of the squares.
void fill(std::vector<int32_t>& buf, std::vector<int32_t>& owners) { fillGroups(buf, owners, {{1, 0, squares()}}); }

void clear(std::vector<int32_t>& owners)
{
    // b4DeleteTree gets the address of the loop's copy, so the vector keeps its old numbers until
    // the next fillGroups assigns it anew.
    for (int32_t owner : owners)
        if (m_a4vc(owner) == 1 && m_a4gcc(owner) == 2) b4DeleteTree(&owner, 1);
    aoBoxBuf = nullptr;
}

// Filling and clearing are paused, so the time is that of bhin0 alone, and each iteration starts
// on newly stored figures.
void BM_OcclusionPass(benchmark::State& state)
{
    if (!ready()) return state.SkipWithError("no drawing");
    std::vector<int32_t> buf, owners;
    for (auto _ : state) {
        state.PauseTiming();
        fill(buf, owners);
        state.ResumeTiming();
        if (bhin0(0) != 0) return state.SkipWithError("the pass failed");
        state.PauseTiming();
        clear(owners);
        state.ResumeTiming();
    }
    state.counters["squares"] = kSquares;
}
BENCHMARK(BM_OcclusionPass)->Unit(benchmark::kMillisecond);

// Every square against every nearer square whose box meets it.
void BM_BruteForceReference(benchmark::State& state)
{
    if (!ready()) return state.SkipWithError("no drawing");
    const std::vector<Square>& all = squares();
    // Built once ahead of the timed loop, so the reference is not charged for making its input.
    std::vector<std::vector<double>> streams;
    for (const Square& s : all) streams.push_back(stream(s));
    for (auto _ : state) {
        int64_t clips = 0;
        for (size_t i = 0; i < all.size(); ++i) {
            // One level for each square: the piece list and the remainder area are taken inside
            // it, and it ends with the iteration, also after the break below.
            kv::WorkLevel level("bhbrute");
            BhPieceList list{};
            BhRemainderArea area{};
            const std::vector<double>& w = streams[i];
            if (bhPieceListTake(w.data(), static_cast<int32_t>(w.size()), 1e-6, &list) != 0 ||
                bhRemainderTake(&area, static_cast<int32_t>(w.size())) != 0)
                return state.SkipWithError("no pieces");
            // Every ordered pair is looked at, 2000 times 2000 tests an iteration, with no sorting
            // or index to cut them down.
            for (size_t j = 0; j < all.size(); ++j) {
                const Square& o = all[j];
                // A square at the same depth hides nothing, but boxes that only touch still count.
                // For the square 20, 30, 22, 32 at z 15, one starting at x 22 with z 16 is clipped
                // against if their y ranges meet; at z 15 it is skipped.
                if (j == i || o.z <= all[i].z || o.x0 > all[i].x1 || o.x1 < all[i].x0 || o.y0 > all[i].y1 ||
                    o.y1 < all[i].y0)
                    continue;
                // The list and the area carry over from clip to clip, so each nearer square works
                // on what the earlier ones left.
                if (bhRemainderReserve(&area) != 0) return state.SkipWithError("no area");
                const float box[6] = {static_cast<float>(o.x0), static_cast<float>(o.y0), static_cast<float>(o.z),
                                      static_cast<float>(o.x1), static_cast<float>(o.y1), static_cast<float>(o.z)};
                int32_t st = 0, behind = 0;
                bhin3(0, 1e-6, &list, &area, streams[j].data(), static_cast<int32_t>(streams[j].size()), box, &st,
                      &behind);
                ++clips;
                // Status 2 ends the work on this square: no further nearer square is tried. The
                // clip that gave it is already counted.
                if (st == 2) break;
            }
        }
        benchmark::DoNotOptimize(clips);
    }
    state.counters["squares"] = kSquares;
}
BENCHMARK(BM_BruteForceReference)->Unit(benchmark::kMillisecond);

// 500 random boxes' tops standing over a plane, as the shadow command puts
// them in its light view: the plane receives (role 2), the boxes cast and
// receive (role 3).
constexpr int32_t kBoxes = 500;

// Positions reach 95 and sides 5, so every top stays within the plane's 0 to 100. Heights run from
// 1 to 50, which keeps all of them above the plane at z 0.
const std::vector<Square>& boxTops()
{
    static const std::vector<Square> all = [] {
        std::mt19937 rng(500);
        std::uniform_int_distribution<int> pos(0, 950), side(10, 50), height(10, 500);
        std::vector<Square> v;
        for (int32_t i = 0; i < kBoxes; ++i) {
            const double x = 0.1 * pos(rng), y = 0.1 * pos(rng), s = 0.1 * side(rng);
            v.push_back({x, y, x + s, y + s, 0.1 * height(rng)});
        }
        return v;
    }();
    return all;
}

void fillShadowScene(std::vector<int32_t>& buf, std::vector<int32_t>& owners)
{
    // The plane is a group by itself because the role belongs to the group, not to the square.
    fillGroups(buf, owners, {{1, 2, {{0, 0, 100, 100, 0}}}, {1, 3, boxTops()}});
}

void BM_ShadowPass(benchmark::State& state)
{
    if (!ready()) return state.SkipWithError("no drawing");
    std::vector<int32_t> buf, owners;
    for (auto _ : state) {
        state.PauseTiming();
        fillShadowScene(buf, owners);
        state.ResumeTiming();
        // The pass takes no arguments: it finds the scene through aoBoxBuf and aoBoxCtl, which
        // fillGroups has just set.
        if (bhShadowPass() != 0) return state.SkipWithError("the pass failed");
        state.PauseTiming();
        clear(owners);
        state.ResumeTiming();
    }
    state.counters["boxes"] = kBoxes;
}
BENCHMARK(BM_ShadowPass)->Unit(benchmark::kMillisecond);

// The occlusion pass over the same buffer, for scale.
void BM_OcclusionPassOverTheShadowScene(benchmark::State& state)
{
    if (!ready()) return state.SkipWithError("no drawing");
    std::vector<int32_t> buf, owners;
    for (auto _ : state) {
        state.PauseTiming();
        fillShadowScene(buf, owners);
        state.ResumeTiming();
        if (bhin0(0) != 0) return state.SkipWithError("the pass failed");
        state.PauseTiming();
        clear(owners);
        state.ResumeTiming();
    }
    state.counters["boxes"] = kBoxes;
}
BENCHMARK(BM_OcclusionPassOverTheShadowScene)->Unit(benchmark::kMillisecond);

}  // namespace
