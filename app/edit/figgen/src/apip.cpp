// The figure command line: command loop, input wait, dispatch to the
// generator slots, resumable generators and the wrapping of each figure in
// the current attributes.
#include <algorithm>
#include <cstring>
#include <vector>

#include "db/attrfilter.h"
#include "db/stream.h"
#include "figgen/figgen.h"
#include "figgen/hooks.h"
#include "figgen/services.h"
#include "figgen_internal.h"
#include "graphics/agoptions.h"
#include "hlwad/stacks.h"
#include "hlwad/takes.h"
#include "hlwaz/status.h"
#include "materials/api.h"
#include "window/events.h"

// First argument of commands 23 and 32, or -1 when there is none in force.
KV_EXPORT int32_t SweepGuideChoice = -1;
// Holds what a generator could not hand over in one call. It outlives the call, and a count above
// 0 makes the returned state ask for another one.
KV_EXPORT struct ApPendingRecord apPending;
// The last captured command input, queued again when the command reader answers with status 3;
// length 0 means there is nothing to repeat.
KV_EXPORT struct ApRepeatText apRepeat;

namespace kv::figgen {

// Marks a slot without a generator. The command line compares slots with its address and reports
// the command before calling; the body covers a direct call, giving no words and a failure.
int32_t refusedGenerator(const ApGenCall* call)
{
    if (call && call->words) *call->words = 0;
    return 1;
}

}  // namespace kv::figgen

namespace {

using kv::db::headerCount;
using kv::db::intPair;
using kv::db::makeHeader;
using kv::figgen::hooks;

// Which part of apPending a command continues from: kWord the word list, kKey the key list, kBand
// the word list through band(), kPlain none.
enum Resume : int8_t { kPlain, kWord, kKey, kBand };

// One row of the dispatch table: the slot, the mode arguments in front, and
// for a resumable generator its list kind, resume state and list capacity.
struct Dispatch {
    int32_t number;
    // A member pointer and not a function, so the slot is read at the time of the call and later
    // bindings take effect.
    ApGenerator FigGenServices::*slot;
    int32_t frontCount;
    int32_t front0;
    int32_t front1;
    Resume resume;
    // Numbered separately per list kind. A word state goes to the caller as it is, a key state
    // with 100 added.
    int32_t state;
    int32_t listCapacity;
};

using S = FigGenServices;
// A pair of list kind and state must occur once among the resumable rows, because the lookup stops
// at the first match.
constexpr Dispatch kDispatch[] = {
    {1, &S::appnt1, 0, 0, 0, kPlain, 0, 0},       {2, &S::appnt2, 0, 0, 0, kPlain, 0, 0},
    {3, &S::apSegment, 0, 0, 0, kPlain, 0, 0},    {4, &S::apcdo, 0, 0, 0, kPlain, 0, 0},
    {5, &S::apcdc, 0, 0, 0, kPlain, 0, 0},        {6, &S::apcir, 0, 0, 0, kPlain, 0, 0},
    {7, &S::apcirr, 0, 0, 0, kPlain, 0, 0},       {8, &S::apcir3, 0, 0, 0, kPlain, 0, 0},
    {9, &S::apcil1, 0, 0, 0, kPlain, 0, 0},       {10, &S::apcil2, 0, 0, 0, kPlain, 0, 0},
    {11, &S::aparc, 0, 0, 0, kPlain, 0, 0},       {12, &S::aparcc, 0, 0, 0, kPlain, 0, 0},
    {13, &S::apeln, 0, 0, 0, kPlain, 0, 0},       {14, &S::aprect, 0, 0, 0, kPlain, 0, 0},
    {15, &S::aprectr, 0, 0, 0, kPlain, 0, 0},     {16, &S::appgon, 0, 0, 0, kPlain, 0, 0},
    {17, &S::appgon3, 0, 0, 0, kPlain, 0, 0},     {18, &S::apbzlo, 0, 0, 0, kPlain, 0, 0},
    {19, &S::apbzlc, 0, 0, 0, kPlain, 0, 0},      {20, &S::aphelix, 0, 0, 0, kPlain, 0, 0},
    {21, &S::appln, 0, 0, 0, kPlain, 0, 0},       {22, &S::aplns, 0, 0, 0, kPlain, 0, 0},
    {23, &S::aptgs, 0, 0, 0, kPlain, 0, 0},       {24, &S::aprgs, 0, 0, 0, kPlain, 0, 0},
    {25, &S::apHeightWall, 0, 0, 0, kKey, 3, 1000},
    {26, &S::apwdsf, 0, 0, 0, kKey, 4, 1000},     {27, &S::apprsm, 0, 0, 0, kPlain, 0, 0},
    {28, &S::appyrd, 0, 0, 0, kPlain, 0, 0},      {29, &S::apfrst, 0, 0, 0, kPlain, 0, 0},
    {30, &S::apsphr, 0, 0, 0, kPlain, 0, 0},      {31, &S::aplnv, 0, 0, 0, kPlain, 0, 0},
    {32, &S::aptgv, 0, 0, 0, kPlain, 0, 0},       {33, &S::aprgv, 0, 0, 0, kPlain, 0, 0},
    {34, &S::apHeightWall2, 0, 0, 0, kKey, 5, 1000},
    {35, &S::apThickBoard, 0, 0, 0, kKey, 6, 1000},
    {36, &S::aphbr, 0, 0, 0, kPlain, 0, 0},       {37, &S::apmojbs, 0, 0, 0, kPlain, 0, 0},
    {38, &S::aphshn, 2, 1, 0, kPlain, 0, 0},      {39, &S::aphshn, 2, 2, 0, kPlain, 0, 0},
    {40, &S::aphshn, 2, 1, 0, kPlain, 0, 0},      {41, &S::aphshn, 2, 3, 0, kPlain, 0, 0},
    {42, &S::aphdia, 1, 0, 0, kPlain, 0, 0},      {43, &S::aphrad, 1, 0, 0, kPlain, 0, 0},
    {44, &S::aphang, 1, 0, 0, kPlain, 0, 0},      {45, &S::aphshn, 2, -1, 0, kPlain, 0, 0},
    {46, &S::aphshn, 2, -2, 0, kPlain, 0, 0},     {48, &S::apboard, 0, 0, 0, kPlain, 0, 0},
    {49, &S::apcolsq, 0, 0, 0, kWord, 1, 2000},   {50, &S::apcolrd, 0, 0, 0, kWord, 2, 2000},
    {51, &S::apcolh, 0, 0, 0, kWord, 3, 2000},    {52, &S::apbmsq, 0, 0, 0, kWord, 4, 1000},
    {53, &S::apbmh, 0, 0, 0, kWord, 5, 1000},     {54, &S::aptori, 1, 0, 0, kWord, 7, 2000},
    {55, &S::aptori, 1, 1, 0, kWord, 8, 2000},    {56, &S::apboards, 0, 0, 0, kWord, 6, 1000},
    {57, &S::apboardp, 0, 0, 0, kKey, 1, 1000},   {58, &S::apwall, 0, 0, 0, kKey, 2, 1000},
    {59, &S::apcmpo, 0, 0, 0, kPlain, 0, 0},      {60, &S::apcmpc, 0, 0, 0, kPlain, 0, 0},
    {61, &S::apscun, 0, 0, 0, kPlain, 0, 0},      {62, &S::apmrcp, 0, 0, 0, kPlain, 0, 0},
    {63, &S::apnmm, 1, 2, 0, kPlain, 0, 0},       {64, &S::apboardf, 0, 0, 0, kPlain, 0, 0},
    {65, &S::apnmm, 1, 3, 0, kPlain, 0, 0},       {66, &S::apcdo2, 0, 0, 0, kBand, 13, 0},
    {67, &S::apmlin, 0, 0, 0, kPlain, 0, 0},      {68, &S::aphshn, 2, -3, 0, kPlain, 0, 0},
    {70, &S::m_aphatch, 1, 0, 0, kPlain, 0, 0},   {71, &S::apLeader, 0, 0, 0, kPlain, 0, 0},
    {72, &S::apdist, 0, 0, 0, kPlain, 0, 0},      {73, &S::aphshn, 2, 1, 1, kPlain, 0, 0},
    {74, &S::aphshn, 2, 2, 1, kPlain, 0, 0},      {75, &S::aphshn, 2, 3, 1, kPlain, 0, 0},
    {76, &S::aphdia, 1, 1, 0, kPlain, 0, 0},      {77, &S::aphrad, 1, 1, 0, kPlain, 0, 0},
    {78, &S::aphang, 1, 1, 0, kPlain, 0, 0},      {79, &S::aphshn, 2, -1, 1, kPlain, 0, 0},
    {80, &S::aphshn, 2, -2, 1, kPlain, 0, 0},     {81, &S::aphshn, 2, -3, 1, kPlain, 0, 0},
    {82, &S::aphshn, 2, 1, 3, kPlain, 0, 0},      {83, &S::aphshn, 2, 2, 3, kPlain, 0, 0},
    {84, &S::aphshn, 2, 3, 3, kPlain, 0, 0},      {85, &S::m_aphatch, 1, 1, 0, kPlain, 0, 0},
    {86, &S::apcloop, 1, 1, 0, kPlain, 0, 0},
};

// Null for a number without a row, which commandLoop then offers to apipOther.
constexpr const Dispatch* findNumber(int32_t number)
{
    for (const Dispatch& d : kDispatch)
        if (d.number == number) return &d;
    return nullptr;
}

// run() uses the result without a null test, so the states 1 to 8 of kWord and 1 to 6 of kKey must
// keep their rows.
constexpr const Dispatch* findResumable(Resume kind, int32_t state)
{
    for (const Dispatch& d : kDispatch)
        if (d.resume == kind && d.state == state) return &d;
    return nullptr;
}

static_assert(findNumber(47) == nullptr && findNumber(69) == nullptr, "47 and 69 go to the fallback");
static_assert(findNumber(38)->slot == findNumber(40)->slot && findNumber(38)->front0 == findNumber(40)->front0,
              "38 and 40 are one command");
static_assert(findResumable(kWord, 8)->number == 55 && findResumable(kKey, 6)->number == 35,
              "every resume state names its command");

// Lies outside the word states 1 to 8 and the refused 9 to 12, and must equal the state in the row
// of command 66.
constexpr int32_t kBandState = 13;
int32_t gProgram = 0;  // "APIP", looked up once
const char kRoutine[] = "apip";

// The switches apip turns on, put back on every exit.
struct Saved {
    int32_t motion = 0;
    int32_t guideTrack = 0;
    int32_t planarity = 0;
    // Reads each old value before changing it. Option 18 is not changed here; it is kept so that a
    // change made during the call ends with it.
    Saved()
    {
        myGetMotionEvents(&motion);
        mySetMotionEvents(1);
        guideTrack = apFigGenServices().bwGetGuideTrack();
        apFigGenServices().bwSetGuideTrack(1);
        agGetIntOption(18, &planarity);
    }
    ~Saved()
    {
        agSetIntOption(18, planarity);
        apFigGenServices().bwSetGuideTrack(guideTrack);
        mySetMotionEvents(motion);
    }
};

// Gives the state for the next call: word state 4 yields 4, key state 2 yields 102, and nothing
// pending yields 0. Words are looked at before keys.
int32_t resumeState()
{
    if (apPending.wordCount > 0) return apPending.wordState;
    if (apPending.keyCount > 0) return 100 + apPending.keyState;
    return 0;
}

// Replaces the repeat text only when the read succeeds and is not empty, so an earlier command
// stays repeatable after a failure.
void captureRepeat()
{
    int32_t* scratch = nullptr;
    if (m_adgwbl(kApRepeatBytes / 4, &scratch) != 0) return;
    int32_t kind = 1, length = 0;
    if (hooks().levelText(&kind, reinterpret_cast<char*>(scratch), kApRepeatBytes, &length) == 0 && length > 0) {
        apRepeat.kind = kind;
        apRepeat.length = length;
        std::memcpy(apRepeat.text, scratch, static_cast<size_t>(length));
    }
}

// The generator's w words wrapped in the current attributes into buffer.
int32_t wrap(double* buffer, int32_t capacity, double* work, int32_t w, int32_t* words)
{
    int32_t n = 0;
    // The attributes go in from the third word, leaving two for the opening header. With a
    // capacity of 2 or less they are left out and the figure stands bare.
    if (capacity > 2 && hooks().currentAttrs(buffer + 2, capacity - 2, &n) != 0) return 7;
    if (capacity <= 2) n = 0;
    bool bracket = false;
    if (n > 0) {
        int32_t attrClass = 0;
        if (a7StreamAttrClass(work, w, &attrClass) != 0) return 7;
        auto* list = reinterpret_cast<int32_t*>(buffer + 2);
        if (attrClass == 1 || attrClass == 2) {
            // The filter writes back into the same list, so it reads from a copy. It counts 4-byte
            // integers, two to an attribute: 3 attributes go in as 6, and 4 coming out make n 2.
            std::vector<int32_t> copy(list, list + 2 * n);
            int32_t m = 0;
            if (a7FilterAttrs(copy.data(), 2 * n, attrClass, list, &m) != 0) return 7;
            n = m / 2;
        }
        // The filter may have removed them all; the figure then starts at the front of buffer with
        // no bracket round it.
        if (n > 0) {
            if (kv::materials::api().bcTexMapCoordsB(list, n, work, w) != 0) return 7;
            buffer[0] = makeHeader(137, 1);
            buffer[1] = intPair(n, 0);
            // From here n is the figure's offset. With 3 attributes and a figure of 10 words, the
            // figure starts at 5, the closing pair sits at 15 and 16, and the total is 17.
            n += 2;
            bracket = true;
        }
    }
    // The 64-bit sum cannot overflow, and the test must come before the copy, which would
    // otherwise run past the buffer.
    if (int64_t{n} + w > capacity) return 10;
    std::memmove(buffer + n, work, sizeof(double) * static_cast<size_t>(w));
    int32_t total = n + w;
    if (bracket) {
        if (int64_t{total} + 2 > capacity) return 10;
        buffer[total] = makeHeader(138, 1);
        buffer[total + 1] = intPair(0, 0);
        total += 2;
    }
    *words = total;
    return 0;
}

// Reads an argument by its kind and drops the fraction, so 2.9 and -2.9 become 2 and -2. A null
// address or another kind gives 0.
int32_t argumentInt(void* address, int32_t kind)
{
    if (!address) return 0;
    switch (kind) {
    case 1: return *static_cast<int32_t*>(address);
    case 2: return static_cast<int32_t>(*static_cast<float*>(address));
    case 3: return static_cast<int32_t>(*static_cast<double*>(address));
    default: return 0;
    }
}

// Lives for one call of apip. Its steps return a Next, and run() moves between reading commands
// and waiting for input until one asks to leave. Generators write to work_, and wrap() builds the
// finished figure in the caller's buffer_.
class CommandLine {
public:
    CommandLine(double* buffer, int32_t capacity, int32_t* words, int32_t* state, int32_t* source, int32_t* code)
        : buffer_(buffer), capacity_(capacity), words_(words), state_(state), source_(source), code_(code)
    {
    }

    int32_t run();

private:
    // Loop reads the next command, Wait asks the user for input, Return leaves normally, and Fail
    // leaves with result_, which must be set first.
    enum class Next { Loop, Wait, Return, Fail };

    Next commandLoop();
    Next inputWait();
    Next call(const Dispatch& d, int32_t count, void** addresses, const int32_t* kinds);
    Next band();
    Next afterGenerator(int32_t rc, int32_t generated, int32_t stateIn);
    Next failWith(int32_t result)
    {
        result_ = result;
        return Next::Fail;
    }

    int32_t normalExit();
    int32_t failureExit();

    double* buffer_;
    int32_t capacity_;
    int32_t* words_;
    int32_t* state_;
    int32_t* source_;
    int32_t* code_;
    // Scratch space of the caller's capacity; kept apart from buffer_ because the attributes have
    // to go in front of the figure.
    double* work_ = nullptr;
    // True once the program has been pushed, so the exits pull it just in that case.
    bool pushed_ = false;
    int32_t result_ = 0;
};

// Sets up the work area and the program, resumes what the state names, then drives the steps. Each
// way out has an m_adcwbn to match the m_adowbn made here.
int32_t CommandLine::run()
{
    *words_ = 0;
    Saved saved;
    m_adowbn(kRoutine);
    if (m_adgwbd(capacity_ > 0 ? capacity_ : 1, &work_) != 0) {
        result_ = 9;
        return failureExit();
    }
    captureRepeat();
    if (gProgram == 0) hooks().findProgram("APIP", &gProgram);
    // A refused push is shown to the user and ends the call with 0 and no words.
    if (hooks().pushProgram(gProgram) != 0) {
        hooks().showError(kRoutine, 10023, 0);
        m_adcwbn(kRoutine);
        return 0;
    }
    pushed_ = true;

    // State 0 is a fresh start and drops what is pending. State 5 resumes command 53, state 102
    // command 58, and 13 the band's second element. States 9 to 12 are reported and lead to the
    // input wait; other values go on to the command loop.
    const int32_t entry = *state_;
    Next next = Next::Loop;
    if (entry == 0) {
        apPending.keyCount = 0;
        apPending.wordCount = 0;
    } else if ((entry >= 1 && entry <= 8) || entry == kBandState) {
        next = entry == kBandState ? band() : call(*findResumable(kWord, entry), 0, nullptr, nullptr);
    } else if (entry >= 101 && entry <= 106) {
        next = call(*findResumable(kKey, entry - 100), 0, nullptr, nullptr);
    } else if (entry >= 9 && entry <= 12) {
        hooks().showError(kRoutine, 10018, 0);
        next = Next::Wait;
    }
    for (;;) {
        switch (next) {
        case Next::Loop: next = commandLoop(); break;
        case Next::Wait: next = inputWait(); break;
        case Next::Return: return normalExit();
        case Next::Fail: return failureExit();
        }
    }
}

// Reads commands until one produces a reason to leave. A generator ended by 999 with no figure
// comes back as Loop, and the next command is read here without returning to run().
CommandLine::Next CommandLine::commandLoop()
{
    for (;;) {
        int32_t number = 0, count = 0;
        void* addresses[50] = {};
        int32_t kinds[56] = {};
        const int32_t status = hooks().nextCommand(&number, &count, addresses, kinds);
        // Tested before the status, so a command with too many arguments is not dispatched.
        if (count > kApMaxArguments) {
            hooks().showError(kRoutine, 10024, status);
            return Next::Wait;
        }
        switch (status) {
        case 0: break;
        case 1: *code_ = 999; return failWith(1);
        case 4: hooks().showError(kRoutine, 10019, 4); return Next::Wait;
        case 5: continue;
        case 3:
            // Once the input has ended, a wait ended by 999 is the end: run
            // again, the last command would ask for its points for ever.
            if (hooks().inputEnded()) return Next::Return;
            // An empty entry repeats the last command: its input is queued and read in again by
            // the next pass. Text is counted in bytes, codes in 4-byte integers, hence the
            // division by 4.
            if (apRepeat.length > 0) {
                const int32_t q = apRepeat.kind == 1
                                      ? hooks().queueText(apRepeat.text, apRepeat.length)
                                      : hooks().queueCode(reinterpret_cast<const int32_t*>(apRepeat.text),
                                                          apRepeat.length / 4);
                if (q == 0 && hooks().bnacmd() == 1) continue;
            }
            return Next::Wait;
        default: hooks().showError(kRoutine, 10018, status); return Next::Wait;
        }
        // Takes over the current input as the one to repeat, then reads on.
        if (number == 999) {
            captureRepeat();
            continue;
        }
        if (number >= 101 && number <= 109) {
            hooks().showError(kRoutine, 10018, 0);
            return Next::Wait;
        }
        // Has a row in the table but needs band() to split its result, so it must not reach
        // call().
        if (number == 66) return band();
        const Dispatch* d = findNumber(number);
        if (!d) {
            const int32_t rc = apipOther(number, count, addresses, kinds);
            if (rc == 1) {
                hooks().showError(kRoutine, 10025, 0);
                return Next::Wait;
            }
            if (rc > 1) return failWith(2);
            // The command has run without a figure; the code it left decides whether to read on or
            // return.
            const Next n = afterGenerator(0, 0, *state_);
            if (n == Next::Loop) continue;
            return n;
        }
        const Next n = call(*d, count, addresses, kinds);
        if (n == Next::Loop) continue;
        return n;
    }
}

// Runs one generator, fresh from the command loop or resumed. On a resume count is 0 and kinds is
// null, which the sweep commands do not meet because their rows are plain.
CommandLine::Next CommandLine::call(const Dispatch& d, int32_t count, void** addresses, const int32_t* kinds)
{
    const ApGenerator generator = apFigGenServices().*d.slot;
    if (generator == kv::figgen::refusedGenerator) {
        hooks().showError(kRoutine, 10025, 0);
        return Next::Wait;
    }
    const bool sweep = d.number == 23 || d.number == 32;
    if (sweep) {
        if (count < 1 || !kinds) return failWith(4);
        SweepGuideChoice = argumentInt(addresses[0], kinds[0]);
    }
    // Zeroed, so a plain command carries null lists and a null pending count.
    ApGenCall c{};
    c.number = d.number;
    c.frontCount = d.frontCount;
    c.front[0] = d.front0;
    c.front[1] = d.front1;
    c.source = source_;
    c.code = code_;
    c.buffer = work_;
    c.capacity = capacity_;
    int32_t generated = 0;
    c.words = &generated;
    if (d.resume == kWord) {
        // Set before the generator runs, so that a count it leaves behind is reported under this
        // command's state.
        apPending.wordState = d.state;
        c.wordList = apPending.words;
        c.listCapacity = d.listCapacity;
        // Points into apPending itself: the generator finds here what is left from last time and
        // writes here what remains.
        c.pendingCount = &apPending.wordCount;
    } else if (d.resume == kKey) {
        apPending.keyState = d.state;
        c.keyList = apPending.keys;
        c.listCapacity = d.listCapacity;
        c.pendingCount = &apPending.keyCount;
    }
    const int32_t stateIn = *state_;
    const int32_t rc = generator(&c);
    if (sweep && rc == 0) SweepGuideChoice = -1;
    return afterGenerator(rc, generated, stateIn);
}

// Command 66: a band returns two elements; the second waits in the word list
// for the next call.
CommandLine::Next CommandLine::band()
{
    const int32_t stateIn = *state_;
    // Hands over the element kept by the previous call. Clearing the count makes the next state 0,
    // as nothing more is waiting.
    if (*state_ == kBandState && apPending.wordCount > 0) {
        const int32_t n = apPending.wordCount;
        if (n > capacity_) return failWith(10);
        std::memcpy(work_, apPending.words, sizeof(double) * static_cast<size_t>(n));
        apPending.wordCount = 0;
        return afterGenerator(0, n, stateIn);
    }
    const Dispatch& d = *findNumber(66);
    ApGenCall c{};
    c.number = 66;
    c.source = source_;
    c.code = code_;
    c.buffer = work_;
    c.capacity = capacity_;
    int32_t generated = 0;
    c.words = &generated;
    const ApGenerator generator = apFigGenServices().*d.slot;
    if (generator == kv::figgen::refusedGenerator) {
        hooks().showError(kRoutine, 10025, 0);
        return Next::Wait;
    }
    const int32_t rc = generator(&c);
    if (rc > 0 || generated <= 0) return afterGenerator(rc, generated, stateIn);
    // An element is its header plus the words the header counts. With counts of 6 and 4, the first
    // takes words 0 to 6 and the second, 5 words long, starts at 7.
    const int64_t first = int64_t{headerCount(work_)} + 1;
    // The second element must begin within the generated words, otherwise its header would be read
    // from beyond them.
    if (first < 1 || first >= generated) return failWith(10);
    const int64_t second = int64_t{headerCount(work_ + first)} + 1;
    // The element has to fit the pending list as a whole, as it is handed over in one piece.
    if (second > kApPendingWords) return failWith(5);
    if (second < 1 || first + second > generated) return failWith(10);
    std::memcpy(apPending.words, work_ + first, sizeof(double) * static_cast<size_t>(second));
    apPending.wordCount = static_cast<int32_t>(second);
    apPending.wordState = kBandState;
    return afterGenerator(rc, static_cast<int32_t>(first), stateIn);
}

// Turns a generator's result into the next step and the state for the caller. The order of tests
// matters: failure first, then the codes that end or repeat the command, then input from another
// source, and last the figure.
CommandLine::Next CommandLine::afterGenerator(int32_t rc, int32_t generated, int32_t stateIn)
{
    // azerr must still hold the generator's own error: 1 becomes 10, 6 stays 6, and the rest
    // become 2.
    if (rc > 0) return failWith(azerr == 1 ? 10 : azerr == 6 ? 6 : 2);
    const int32_t code = *code_;
    // With a figure present, 999 falls through to the wrapping, so the last figure is not lost.
    if (code == 999 && generated <= 0) return Next::Loop;
    if (code == -1) {
        *state_ = resumeState();
        return Next::Loop;
    }
    if (code == 3 || code == 9) {
        *state_ = resumeState();
        return Next::Return;
    }
    // The event is left to the caller, and the incoming state is handed back so that the same
    // state is resumed afterwards.
    if (*source_ > 0 && code != 999) {
        *state_ = stateIn;
        return Next::Return;
    }
    if (generated > 0)
        if (const int32_t w = wrap(buffer_, capacity_, work_, generated, words_); w != 0) return failWith(w);
    *state_ = resumeState();
    return Next::Return;
}

CommandLine::Next CommandLine::inputWait()
{
    // In this mode points are read and dropped until 999 leads back to the commands, 3 or 9
    // cancels, or a source above 0 sends something other than 10 and 31.
    if (hooks().menuInputMode() == 1) {
        for (;;) {
            double point[3] = {};
            if (hooks().aqPoint(source_, code_, point) != 0) continue;
            if (*code_ == 999) return Next::Loop;
            if (*code_ == -1) continue;
            if (*code_ == 3 || *code_ == 9) return Next::Return;
            if (*source_ > 0 && *code_ != 10 && *code_ != 31) return Next::Return;
        }
    }
    for (;;) {
        char line[80];
        int32_t length = 0;
        hooks().guideSet(316);
        const int32_t rc = hooks().keyinLine("図形生成コマンドを入力して下さい。", "apip>", line, 80, &length);
        hooks().guideClear();
        if (rc != 0) {
            // No key-in window to type in: end as a cancel rather than ask forever.
            *code_ = 3;
            return Next::Return;
        }
        const char* text = line;
        // An empty line or one starting with a blank stands for the command SWITCH, whose 6
        // letters give the length.
        if (length <= 0 || line[0] == ' ') {
            text = "SWITCH";
            length = 6;
        }
        const int32_t q = hooks().queueText(text, length);
        if (q == 0) return Next::Loop;
        // The queue's answers 1 to 3 map to the messages 10020 to 10022, so 2 shows 10021. The
        // user is then asked again.
        if (q >= 1 && q <= 3) hooks().showError(kRoutine, 10019 + q, q);
    }
}

// Leaves words, state and code as the steps set them.
int32_t CommandLine::normalExit()
{
    m_adcwbn(kRoutine);
    if (pushed_) hooks().pullProgram();
    return 0;
}

// Gives no figure, and redraws the source elements collected for the failed command, last one
// first, before emptying the list.
int32_t CommandLine::failureExit()
{
    *words_ = 0;
    // The count is held to the array size, so a larger value cannot read past the numbers.
    for (int32_t i = std::min(SourceElementList.count, int32_t{kApSourceElements}) - 1; i >= 0; --i)
        hooks().redraw(SourceElementList.numbers[i]);
    SourceElementList.count = 0;
    m_adcwbn(kRoutine);
    if (pushed_) hooks().pullProgram();
    // Set last, so that the redraws and the pull above cannot replace the reported result.
    azerr = result_;
    return result_;
}

}  // namespace

int32_t apip(double* buffer, int32_t capacity, int32_t* words, int32_t* state, int32_t* source, int32_t* code)
{
    return CommandLine(buffer, capacity, words, state, source, code).run();
}

// Takes the numbers without a table row. 1001 is accepted with nothing to do; others are refused
// as error 1.
int32_t apipOther(int32_t number, int32_t, void**, const int32_t*)
{
    if (number == 1001) return 0;
    return m_azerr(1);
}

// Appends without looking for duplicates. A negative count is taken as an empty list, and a full
// list is refused unchanged.
int32_t apSourceAdd(int32_t number)
{
    if (SourceElementList.count < 0) SourceElementList.count = 0;
    if (SourceElementList.count >= kApSourceElements) return m_azerr(1);
    SourceElementList.numbers[SourceElementList.count++] = number;
    return 0;
}

// Returns the state shared between calls to its starting values, so no resume or repeat reaches
// back past it.
void apFigGenReset(void)
{
    SweepGuideChoice = -1;
    // Numbers left past the count would pass for taken in a full list.
    SourceElementList = SourceKeyList{};
    // Zero counts are enough to drop the pending data; the words and keys themselves stay but are
    // not read.
    apPending.keyCount = apPending.wordCount = 0;
    apPending.keyState = apPending.wordState = 0;
    apRepeat.length = 0;
    apRepeat.kind = 1;
    // Makes the next call look the program up again.
    gProgram = 0;
}
