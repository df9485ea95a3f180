// The figure command line on a scripted command stream and point input:
// dispatch, refusals, the input wait, wrapping, resumable generators and the
// failure exit.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "db/stream.h"
#include "figgen/figgen.h"
#include "figgen/hooks.h"
#include "figgen/services.h"
#include "hlwad/stacks.h"
#include "hlwaz/status.h"
#include "kvtest/fresh.h"
#include "materials/api.h"

namespace {

using kv::db::EC;
using kv::db::headerCode32;
using kv::db::headerCount;
using kv::db::intPair;
using kv::db::makeHeader;

// One answer of the nextCommand hook: `status` is the hook's return value, while `number` and
// `ints` go out through its pointers. A status other than 0 scripts an interpreter report instead
// of a command.
struct Command {
    int32_t status = 0;
    int32_t number = 0;
    std::vector<int32_t> ints;
};

// What a point input or a generator reports when it ends. The pair {1, 3} is what the tests script
// to make a waiting call return.
struct Event {
    int32_t source;
    int32_t code;
};

// The script the hooks play back, and what they saw.
struct Script {
    // `commands`, `events` and `lines` are consumed from the front, so a test lists them in the
    // order apip will ask for them. The vectors that follow record what apip did, in call order.
    std::deque<Command> commands;
    std::deque<Event> events;
    std::deque<std::string> lines;
    std::vector<std::string> queued;
    std::vector<int32_t> messages;
    std::vector<int32_t> redrawn;
    std::vector<double> attrs;
    // With 1 the input wait takes points from `events`; the typed-line test sets 0 so that `lines`
    // is read instead.
    int32_t menuMode = 1;
    // Raised by pushProgram and lowered by pullProgram. run() compares it before and after, so an
    // early return that leaves a program pushed shows up in every test.
    int32_t depth = 0;
    int32_t levelKind = 1;
    std::string levelText;
    std::vector<int32_t> argStore;
};
// The hook lambdas capture nothing, so they reach the running fixture's script through this
// pointer. It is valid only between SetUp and TearDown.
Script* gS = nullptr;

// What the generator double saw on its last call, plus the number of calls. The starting values 99
// and -1 differ from the values the tests expect, so a field that was never written cannot pass by
// accident.
struct GenLog {
    int calls = 0;
    int32_t front0 = 99, front1 = 99, frontCount = -1;
    int32_t sweepSeen = 99;
    int32_t listCapacity = 0;
};
GenLog gGen;

// A generator double: writes `out` and ends with the scripted event.
std::vector<double> gOut;
// A nonzero value makes the double fail with this return code after setting azerr to gGenAzerr;
// apip's own result is then derived from azerr.
int32_t gGenResult = 0;
int32_t gGenAzerr = 0;
Event gGenEvent{-1, 1};
// Added to the caller's pending count on each successful call, to play a generator that still has
// elements to deliver.
int32_t gPendingAdd = 0;

// Stands in for all the bound generators. It logs the call first, so refused and failed calls are
// counted too, and sets the word count to 0 before any failure return.
int32_t fakeGenerator(const ApGenCall* c)
{
    ++gGen.calls;
    gGen.front0 = c->front[0];
    gGen.front1 = c->front[1];
    gGen.frontCount = c->frontCount;
    // Read during the call because apip puts the global back to -1 once the generator has returned
    // 0.
    gGen.sweepSeen = SweepGuideChoice;
    gGen.listCapacity = c->listCapacity;
    *c->words = 0;
    if (gGenResult != 0) {
        azerr = gGenAzerr;
        return gGenResult;
    }
    // The pointer may be null, as not every call carries a pending count.
    if (c->pendingCount && gPendingAdd > 0) *c->pendingCount += gPendingAdd;
    // Output that does not fit fails with azerr 1, the same code the failure test sees turned into
    // result 10.
    if (static_cast<int32_t>(gOut.size()) > c->capacity) {
        azerr = 1;
        return 1;
    }
    std::copy(gOut.begin(), gOut.end(), c->buffer);
    *c->words = static_cast<int32_t>(gOut.size());
    *c->source = gGenEvent.source;
    *c->code = gGenEvent.code;
    return 0;
}

// Builds hooks that play back gS. Every lambda looks gS up when it is called, so a test can change
// the script after the hooks are installed.
kv::figgen::Hooks scriptedHooks()
{
    kv::figgen::Hooks h{};
    h.findProgram = [](const char*, int32_t* index) {
        *index = 7;
        return int32_t{0};
    };
    h.pushProgram = [](int32_t) {
        ++gS->depth;
        return int32_t{0};
    };
    h.pullProgram = [] {
        --gS->depth;
        return int32_t{0};
    };
    h.nextCommand = [](int32_t* number, int32_t* count, void** addresses, int32_t* kinds) {
        // An empty queue answers 3, the program having run out. apip then goes on to the repeat
        // text or the input wait.
        if (gS->commands.empty()) return int32_t{3};
        Command c = gS->commands.front();
        gS->commands.pop_front();
        *number = c.number;
        *count = static_cast<int32_t>(c.ints.size());
        // The addresses handed out must outlive the local `c`, so the values are kept in the
        // script. They stay valid until the next command is read.
        gS->argStore = c.ints;
        // At most 50 addresses are filled in, while the count still reports the full number of
        // arguments.
        for (size_t i = 0; i < c.ints.size() && i < 50; ++i) {
            addresses[i] = &gS->argStore[i];
            kinds[i] = 1;
        }
        return c.status;
    };
    h.queueText = [](const char* text, int32_t length) {
        gS->queued.emplace_back(text, size_t(length));
        return int32_t{0};
    };
    h.queueCode = [](const int32_t*, int32_t) { return int32_t{0}; };
    h.levelText = [](int32_t* kind, char* buffer, int32_t capacity, int32_t* length) {
        *kind = gS->levelKind;
        *length = static_cast<int32_t>(gS->levelText.size());
        // The length is written before this test, so the caller learns the needed size even when
        // the text does not fit. The text is copied without a terminating zero.
        if (*length > capacity) return int32_t{1};
        std::memcpy(buffer, gS->levelText.data(), gS->levelText.size());
        return int32_t{0};
    };
    h.bnacmd = [] { return int32_t{0}; };
    h.menuInputMode = [] { return gS->menuMode; };
    h.keyinLine = [](const char*, const char*, char* buffer, int32_t, int32_t* length) {
        // Running out of typed lines is reported as a failure, which ends the wait.
        if (gS->lines.empty()) return int32_t{1};
        const std::string l = gS->lines.front();
        gS->lines.pop_front();
        std::memcpy(buffer, l.data(), l.size());
        *length = static_cast<int32_t>(l.size());
        return int32_t{0};
    };
    // Serves both point hooks. Once the events are used up it keeps answering {1, 3}, so a test
    // that scripts too few events ends instead of waiting for ever.
    auto point = [](int32_t* source, int32_t* code, double*) {
        if (gS->events.empty()) {
            *source = 1;
            *code = 3;
            return int32_t{0};
        }
        *source = gS->events.front().source;
        *code = gS->events.front().code;
        gS->events.pop_front();
        return int32_t{0};
    };
    h.aqPoint = point;
    h.aqPointSnap = point;
    h.showError = [](const char*, int32_t number, int32_t) { gS->messages.push_back(number); };
    h.guideSet = [](int32_t) {};
    h.guideClear = [] {};
    h.appmnt = [](int32_t, int32_t*, int32_t* key, int32_t* more) { *key = *more = 0; };
    // An empty `attrs` yields 0 words and success, which is how the default attributes are
    // scripted.
    h.currentAttrs = [](double* out, int32_t capacity, int32_t* written) {
        const int32_t n = static_cast<int32_t>(gS->attrs.size());
        if (n > capacity) return int32_t{1};
        std::copy(gS->attrs.begin(), gS->attrs.end(), out);
        *written = n;
        return int32_t{0};
    };
    h.redraw = [](int32_t number) { gS->redrawn.push_back(number); };
    h.heightMode = [](int32_t, const double*) {};
    h.rubberBand = [](int32_t, const double*) {};
    return h;
}

// A 7-word segment.
std::vector<double> segment()
{
    // The header carries code 5 and the 6 words that follow it, so the element is 1 + 6 = 7 words
    // long.
    return {makeHeader(5, 6), 0, 0, 0, 3000, 0, 0};
}

// Gives each test a fresh script, reset generator globals and a services table with a few slots
// bound to the double. Tests queue commands, call run() and read the members.
class Apip : public kvtest::Fresh {
protected:
    void SetUp() override
    {
        Fresh::SetUp();
        m_adinit();
        azerr = 0;
        gS = &s_;
        gGen = GenLog{};
        gOut = segment();
        gGenResult = 0;
        gGenAzerr = 0;
        gGenEvent = {-1, 1};
        gPendingAdd = 0;
        const kv::figgen::Hooks h = scriptedHooks();
        kv::figgen::setHooks(&h);
        // Slots not assigned below stay empty; the unbound-generator test depends on number 11
        // having none.
        FigGenServices f{};
        f.apcdo = fakeGenerator;
        f.aphshn = fakeGenerator;
        f.aptgs = fakeGenerator;
        f.apcolsq = fakeGenerator;
        f.apboardp = fakeGenerator;
        f.apcdo2 = fakeGenerator;
        apSetFigGenServices(&f);
    }
    void TearDown() override
    {
        // The hooks go before gS is cleared, since they dereference it.
        kv::figgen::setHooks(nullptr);
        apSetFigGenServices(nullptr);
        gS = nullptr;
        Fresh::TearDown();
    }
    // Calls apip once with a zeroed buffer. `state_`, `source_` and `code_` carry over from the
    // previous run, which is what lets a test resume a generator by calling run() again.
    int32_t run(int32_t capacity = 200)
    {
        buffer_.assign(size_t(std::max(capacity, 1)), 0.0);
        // Starts at -1 so that an expected 0 proves apip wrote the count.
        words_ = -1;
        const int32_t depth = s_.depth;
        const int32_t rc = apip(buffer_.data(), capacity, &words_, &state_, &source_, &code_);
        EXPECT_EQ(s_.depth, depth) << "the program stack is as it was";
        return rc;
    }
    void command(int32_t number, std::vector<int32_t> ints = {}, int32_t status = 0)
    {
        s_.commands.push_back(Command{status, number, std::move(ints)});
    }

    Script s_;
    std::vector<double> buffer_;
    int32_t words_ = 0, state_ = 0, source_ = -1, code_ = -1;
};

TEST_F(Apip, AFigureWithDefaultAttributesComesBackBare)
{
    command(4);
    ASSERT_EQ(run(), 0);
    ASSERT_EQ(words_, 7);
    EXPECT_EQ(headerCode32(buffer_.data()) & 0xffff, 5);
    EXPECT_EQ(state_, 0);
    EXPECT_EQ(gGen.calls, 1);
}

TEST_F(Apip, OneDifferingAttributeIsBracketedFourWordsLonger)
{
    // The layout is push header at 0, its count at 1, attributes at 2 and 3, figure at 4 to 10,
    // and the pull at 11 and 12: 2 + 7 + 4 = 13 words.
    s_.attrs = {makeHeader(71, 1), intPair(3, 0)};  // one line colour record, 2 words
    command(4);
    ASSERT_EQ(run(), 0);
    ASSERT_EQ(words_, 2 + 7 + 4);
    EXPECT_EQ(headerCode32(buffer_.data()) & 0xffff, 137);
    EXPECT_EQ(kv::db::lowInt(buffer_.data() + 1), 2) << "the push counts the attribute words";
    EXPECT_EQ(headerCode32(buffer_.data() + 4) & 0xffff, 5);
    EXPECT_EQ(headerCode32(buffer_.data() + 11) & 0xffff, 138);
}

// What the texture mapping of a wrapped figure was handed.
struct MappingSeen {
    int32_t calls = 0, attrCode = 0, attrWords = 0, figureCode = 0, figureWords = 0, result = 0;
};
MappingSeen gMapping;

TEST_F(Apip, TheTextureMappingSeesTheAttributesAndTheGeneratedFigure)
{
    // Starts from a copy of the real table, so only the mapping entry is replaced.
    MaterialsApi m = kv::materials::api();
    m.bcTexMapCoordsB = [](int32_t* attrs, int32_t attrWords, const double* figure, int32_t figureWords) {
        ++gMapping.calls;
        gMapping.attrCode = attrs[0] & 0xffff, gMapping.attrWords = attrWords;
        gMapping.figureCode = headerCode32(figure) & 0xffff, gMapping.figureWords = figureWords;
        return gMapping.result;
    };
    kv::lateTable<MaterialsApi>().install(&m);
    // A mapping result of 0 lets the figure through; 3 makes the call end with 7.
    for (const int32_t result : {0, 3}) {
        gMapping = MappingSeen{};
        gMapping.result = result;
        s_.attrs = {makeHeader(EC::Marker, 1), intPair(3, 0)};  // 2 words
        command(4);
        EXPECT_EQ(run(), result == 0 ? 0 : 7) << result;
        EXPECT_EQ(gMapping.calls, 1);
        EXPECT_EQ(gMapping.attrCode, EC::Marker);
        EXPECT_EQ(gMapping.attrWords, 2) << "counted in 8-byte words";
        EXPECT_EQ(gMapping.figureCode, 5);
        EXPECT_EQ(gMapping.figureWords, 7);
        if (result == 0) { EXPECT_EQ(words_, 2 + 7 + 4); }
    }
    // `m` is local, so it must be uninstalled before the test returns. The checks above are EXPECT
    // rather than ASSERT, so a failure still reaches this line.
    kv::lateTable<MaterialsApi>().install(nullptr);
}

TEST_F(Apip, RoomForTheElementsButNotThePullFailsWithNoWords)
{
    s_.attrs = {makeHeader(71, 1), intPair(3, 0)};
    command(4);
    // The bracketed figure needs 13 words, one more than is given.
    EXPECT_EQ(run(12), 10) << "4 + 7 fit, the pull does not";
    EXPECT_EQ(words_, 0);
    EXPECT_EQ(azerr, 10);
}

TEST_F(Apip, TooManyArgumentsAreRefusedBeforeDispatch)
{
    command(4, std::vector<int32_t>(11, 1));
    // After the refusal apip waits for input, and this event ends the call.
    s_.events = {{1, 3}};
    ASSERT_EQ(run(), 0);
    EXPECT_EQ(s_.messages, std::vector<int32_t>{10024});
    EXPECT_EQ(gGen.calls, 0);
    EXPECT_EQ(words_, 0);
}

TEST_F(Apip, SweepWithoutItsArgumentEndsWithFourAndWithOneSeesTheChoice)
{
    command(23);
    EXPECT_EQ(run(), 4);
    EXPECT_EQ(gGen.calls, 0);
    command(23, {2});
    // Starts the second command from a clean state, independent of how the refused one ended.
    state_ = 0;
    ASSERT_EQ(run(), 0);
    EXPECT_EQ(gGen.sweepSeen, 2);
    EXPECT_EQ(SweepGuideChoice, -1) << "put back after the generator returned 0";
}

TEST_F(Apip, UnknownNumbersAreRefusedAndTheFallbackTakes1001)
{
    for (int32_t n : {47, 69}) {
        s_.messages.clear();
        command(n);
        s_.events = {{1, 3}};
        ASSERT_EQ(run(), 0);
        EXPECT_EQ(s_.messages, std::vector<int32_t>{10025}) << n;
    }
    s_.messages.clear();
    code_ = 1;
    source_ = -1;
    command(1001);
    ASSERT_EQ(run(), 0);
    EXPECT_TRUE(s_.messages.empty());
    EXPECT_EQ(words_, 0);
    EXPECT_EQ(apipOther(1001, 0, nullptr, nullptr), 0);
    EXPECT_EQ(apipOther(5, 0, nullptr, nullptr), 1);
}

TEST_F(Apip, AnUnboundGeneratorIsRefusedLikeAnUnknownNumber)
{
    command(11);  // the three-point arc, unbound in this fixture
    s_.events = {{1, 3}};
    ASSERT_EQ(run(), 0);
    EXPECT_EQ(s_.messages, std::vector<int32_t>{10025});
}

TEST_F(Apip, ThirtyEightAndFortyCallOneSlotWithOneAndZero)
{
    for (int32_t n : {38, 40}) {
        // Cleared for each number, so the count of 1 holds for each command separately.
        gGen = GenLog{};
        command(n);
        ASSERT_EQ(run(), 0);
        EXPECT_EQ(gGen.calls, 1);
        EXPECT_EQ(gGen.frontCount, 2);
        EXPECT_EQ(gGen.front0, 1);
        EXPECT_EQ(gGen.front1, 0);
    }
}

TEST_F(Apip, AnEmptyOrBlankTypedLineRunsSwitch)
{
    s_.menuMode = 0;
    // One line is empty and the other starts with a blank; both count as a request for SWITCH.
    s_.lines = {"", " X"};
    // Each queued line runs nothing in this script; the third wait finds no
    // key-in line and ends the call.
    ASSERT_EQ(run(), 0);
    EXPECT_EQ(s_.queued, (std::vector<std::string>{"SWITCH", "SWITCH"}));
}

TEST_F(Apip, TheRepeatTextIsQueuedAgainWhenTheProgramRunsOut)
{
    s_.levelText = "LINE;";
    s_.events = {{1, 3}};
    ASSERT_EQ(run(), 0);
    EXPECT_EQ(s_.queued, std::vector<std::string>{"LINE;"});
    EXPECT_EQ(apRepeat.length, 5);
}

TEST_F(Apip, AfterTheEndOfTheInputA999EndsTheCallWithoutRepeating)
{
    // A test script that runs out while a line waits for a point answers
    // 999; repeating the line would ask again for ever.
    s_.levelText = "LINE;";
    command(4);
    // No words and a 999 together: with a figure in the buffer the call would return it, as the
    // next test shows.
    gOut.clear();
    gGenEvent = {0, 999};
    kv::figgen::Hooks h = scriptedHooks();
    h.inputEnded = [] { return int32_t{1}; };
    kv::figgen::setHooks(&h);
    ASSERT_EQ(run(), 0);
    EXPECT_TRUE(s_.queued.empty());
    EXPECT_EQ(gGen.calls, 1);
    EXPECT_EQ(words_, 0);
}

TEST_F(Apip, AFigureEndedWith999IsStillWrapped)
{
    gGenEvent = {-1, 999};
    command(4);
    ASSERT_EQ(run(), 0);
    EXPECT_EQ(words_, 7);
}

TEST_F(Apip, AGeneratorFailureRedrawsTheSourcesLastToFirstAndEmptiesThem)
{
    apSourceAdd(11);
    apSourceAdd(12);
    gGenResult = 1;
    gGenAzerr = 1;
    command(4);
    EXPECT_EQ(run(), 10);
    // Added as 11 then 12, redrawn as 12 then 11.
    EXPECT_EQ(s_.redrawn, (std::vector<int32_t>{12, 11}));
    EXPECT_EQ(SourceElementList.count, 0);
    // The result follows azerr, not the generator's return value of 1: azerr 1 gives 10, 6 gives 6
    // and 4 gives 2.
    gGenAzerr = 6;
    command(4);
    EXPECT_EQ(run(), 6);
    gGenAzerr = 4;
    command(4);
    EXPECT_EQ(run(), 2);
}

TEST_F(Apip, ResumableGeneratorsAskToBeCalledAgainAndKeepTheirCounts)
{
    gPendingAdd = 3;
    command(49);  // square column, word state 1
    ASSERT_EQ(run(), 0);
    EXPECT_EQ(gGen.listCapacity, 2000);
    EXPECT_EQ(state_, 1);
    gPendingAdd = 0;
    // No command is queued here, so the generator can only have been reached through the state.
    // The double adds nothing this time, yet the 3 pending from the first call keep state 1.
    ASSERT_EQ(run(), 0) << "state 1 calls the column generator at once";
    EXPECT_EQ(gGen.calls, 2);
    EXPECT_EQ(state_, 1) << "still pending";

    // Drops the leftover column count so that the key state is tested on its own.
    apPending.wordCount = 0;
    gPendingAdd = 2;
    gGen = GenLog{};
    command(57);  // board per picked element, key state 101
    state_ = 0;
    ASSERT_EQ(run(), 0);
    EXPECT_EQ(state_, 101);
    EXPECT_EQ(gGen.listCapacity, 1000);

    gPendingAdd = 0;
    state_ = 107;
    command(4);
    ASSERT_EQ(run(), 0);
    EXPECT_EQ(apPending.keyCount, 2) << "107 reads a command but keeps the pending counts";
}

TEST_F(Apip, TheBandReturnsItsSecondElementOnTheNextCall)
{
    // Two segments, 14 words in all. They differ at word 2, which is 0 in the first and 1 in the
    // second, so the later check can tell them apart.
    gOut = {makeHeader(5, 6), 0, 0, 0, 1, 0, 0, makeHeader(5, 6), 0, 1, 0, 1, 1, 0};
    command(66);
    ASSERT_EQ(run(), 0);
    EXPECT_EQ(words_, 7);
    EXPECT_EQ(state_, 13);
    // run() has zeroed the buffer and no command is queued, so the second element must come from
    // what apip kept; the generator count stays at 1.
    ASSERT_EQ(run(), 0);
    EXPECT_EQ(words_, 7);
    EXPECT_EQ(buffer_[2], 1.0) << "the second element";
    EXPECT_EQ(state_, 0);
    EXPECT_EQ(gGen.calls, 1);

    // State 13 with nothing pending runs the band afresh.
    state_ = 13;
    command(66);
    ASSERT_EQ(run(), 0);
    EXPECT_EQ(gGen.calls, 2);
}

TEST_F(Apip, InterpreterStatusesAreReportedAndAnotherProgramsCommandEnds)
{
    // Status 2 is reported as message 10018 and status 4 as 10019. Each run consumes one command
    // and one event, so the messages build up over two calls.
    command(0, {}, 2);
    command(0, {}, 4);
    s_.events = {{1, 3}, {1, 3}};
    ASSERT_EQ(run(), 0);
    EXPECT_EQ(s_.messages, std::vector<int32_t>{10018});
    ASSERT_EQ(run(), 0);
    EXPECT_EQ(s_.messages, (std::vector<int32_t>{10018, 10019}));
    // Status 1 is not reported as a message: the call returns 1 with code 999.
    command(0, {}, 1);
    EXPECT_EQ(run(), 1);
    EXPECT_EQ(code_, 999);
}

}  // namespace
