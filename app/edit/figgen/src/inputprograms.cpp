// The figure input programs: "APIPL" gives a base figure (a line, curve,
// circle, arc, ellipse, polygon or traced outline drawn on the spot, or an
// element taken from the drawing), "APIPM" a parent surface or solid. Each
// command of its program runs one sub-generator; the figure of the last one
// comes back.
#include "figgen/annotate.h"
#include "figgen/curves.h"
#include "figgen/figgen.h"
#include "figgen/generators.h"
#include "figgen/hooks.h"
#include "figgen/services.h"
#include "figgen/solids.h"
#include "figgen_internal.h"
#include "hlwaz/status.h"

namespace {

using kv::figgen::hooks;

using Direct = int32_t (*)(int32_t*, int32_t*, double*, int32_t, int32_t*);

// One row of a command table. Each row fills either direct or slot and leaves the other null;
// runSub tests direct first, so a row with both set would never reach its slot.
struct Sub {
    int32_t number;
    Direct direct;                       // built here, called directly
    ApGenerator FigGenServices::*slot;   // else the generator slot
};

int32_t genSegment(int32_t* s, int32_t* e, double* b, int32_t c, int32_t* w) { return apSegment(s, e, b, c, w); }

// Commands 5 and 70 run the same generator. The numbers do not repeat, so the order of the rows
// has no effect on what find returns.
constexpr Sub kLineCommands[] = {
    {3, genSegment, nullptr},      {4, apcdo, nullptr},        {5, apcdc, nullptr},
    {6, apcir, nullptr},           {7, apcirr, nullptr},       {8, apcir3, nullptr},
    {9, apcil1, nullptr},          {10, apcil2, nullptr},      {11, aparc, nullptr},
    {12, aparcc, nullptr},         {13, apeln, nullptr},       {14, aprect, nullptr},
    {15, aprectr, nullptr},        {16, apGenPolygon, nullptr}, {17, apGenPolygon3P, nullptr},
    {18, apbzlo, nullptr},         {19, apbzlc, nullptr},      {20, apcmpo, nullptr},
    {21, apcmpc, nullptr},         {22, apGenMoveRotLine, nullptr},
    {70, apcdc, nullptr},
    {1, apPickCurve, nullptr},     {2, apPickLoop, nullptr},   {80, apPickOutline, nullptr},
};

constexpr Sub kParentCommands[] = {
    {2, appln, nullptr},
    {3, nullptr, &FigGenServices::aplns},
    {4, nullptr, &FigGenServices::aptgs},
    {5, nullptr, &FigGenServices::aprgs},
    {1, apgtm, nullptr},           {6, apgtx, nullptr},
};

// Returns the first row with the number, or nullptr, which inputProgram reports as error 10025
// before it reads the next command.
template <size_t N>
const Sub* find(const Sub (&table)[N], int32_t number)
{
    for (const Sub& s : table)
        if (s.number == number) return &s;
    return nullptr;
}

int32_t runSub(const Sub& sub, int32_t* source, int32_t* event, double* buffer, int32_t capacity, int32_t* words)
{
    *words = 0;
    if (sub.direct) return sub.direct(source, event, buffer, capacity, words);
    // A slot generator takes one call record instead of separate arguments. Source, event and
    // words go in as the caller's own pointers, so what the generator writes through them reaches
    // inputProgram directly.
    ApGenCall c{};
    c.number = sub.number;
    c.source = source;
    c.code = event;
    c.buffer = buffer;
    c.capacity = capacity;
    c.words = words;
    return (apFigGenServices().*sub.slot)(&c);
}

// Reads commands from the pushed program until one of them settles the result. A generator that
// ends with event 999 leaves its figure in buffer and words while the loop goes on; the next one
// overwrites it, so at the program's end the last figure is still there.
template <size_t N>
int32_t inputProgram(const char* program, const char* routine, int32_t* index, const Sub (&table)[N], bool keepSix,
                     int32_t* source, int32_t* event, double* buffer, int32_t capacity, int32_t* words)
{
    *words = 0;
    // Zero means the program has not been looked up yet. If the lookup leaves it at zero, the push
    // below is not tried.
    if (*index == 0) hooks().findProgram(program, index);
    if (*index == 0 || hooks().pushProgram(*index) != 0) {
        // Without its program the loop would pull the caller's.
        hooks().showError(routine, 10023, 0);
        return m_azerr(2);
    }
    // Every return after the successful push must go through here, or the program stays pushed for
    // the caller. The failed start above returns directly because it has nothing to pull.
    const auto leave = [&](int32_t status) {
        hooks().pullProgram();
        return status;
    };
    int32_t last = 0;
    for (;;) {
        int32_t number = 0, count = 0;
        void* addresses[50] = {};
        int32_t kinds[56] = {};
        const int32_t s = hooks().nextCommand(&number, &count, addresses, kinds);
        last = s;
        if (count > kApMaxArguments) {
            hooks().showError(routine, 10024, s);
            continue;
        }
        if (s == 1) return leave(0);
        if (s == 2) {
            hooks().showError(routine, 10018, s);
            continue;
        }
        if (s == 4) {
            hooks().showError(routine, 10019, s);
            continue;
        }
        if (s == 3 || s == 5) {
            // Nothing queued: a point without picking or snapping.
            for (;;) {
                double p[3] = {};
                if (hooks().aqPoint(source, event, p) != 0 || *event == -1) continue;
                // Leaves only the point loop; the outer loop then asks for the next command.
                if (*event == 999) break;
                hooks().registryHook(*event);
                hooks().escapeAsCancel(*source, event);
                if (*event == 3 || *event == 9) return leave(0);
                if (*source <= 0) return leave(0);
                // Reached only with a source above 0: events 10 and 31 ask for another point, any
                // other event goes back to the caller.
                if (*event == 10 || *event == 31) continue;
                return leave(0);
            }
            continue;
        }
        if (s != 0) {
            hooks().showError(routine, 10018, s);
            continue;
        }
        const Sub* sub = find(table, number);
        // A slot that still holds refusedGenerator counts as an unknown command: it is reported
        // and the program goes on, whereas a generator that fails ends the program.
        const bool refused = !sub || (sub->slot && apFigGenServices().*(sub->slot) == kv::figgen::refusedGenerator);
        if (refused) {
            hooks().showError(routine, 10025, last);
            continue;
        }
        const int32_t rc = runSub(*sub, source, event, buffer, capacity, words);
        if (rc != 0) {
            *words = 0;
            // Only status 1, and 6 where keepSix is set, pass through; all else becomes 2. With
            // azerr at 6, apipl returns 6 and apipm returns 2. An azerr of 0 also becomes 2, so a
            // failure is never returned as success.
            if (!(azerr == 1 || (keepSix && azerr == 6))) azerr = 2;
            return leave(azerr);
        }
        if (*event == 999) continue;
        return leave(0);
    }
}

int32_t gLineProgram = 0;
int32_t gParentProgram = 0;

}  // namespace

// Forgets the cached indexes, so the next apipl or apipm call looks its program up by name again.
void kv::figgen::inputProgramsReset()
{
    gLineProgram = 0;
    gParentProgram = 0;
}

int32_t apipl(int32_t* source, int32_t* event, double* buffer, int32_t capacity, int32_t* words)
{
    return inputProgram("APIPL", "apipl", &gLineProgram, kLineCommands, true, source, event, buffer, capacity, words);
}

int32_t apipm(int32_t* source, int32_t* event, double* buffer, int32_t capacity, int32_t* words)
{
    return inputProgram("APIPM", "apipm", &gParentProgram, kParentCommands, false, source, event, buffer, capacity,
                        words);
}

int32_t apGenSegment(int32_t* s, int32_t* e, double* b, int32_t c, int32_t* w) { return apSegment(s, e, b, c, w); }
