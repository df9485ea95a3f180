// The ruled surface and the move-rotate copy on a scripted command queue
// (one queue for every program pushed), outline inputs that hand over
// canned outlines, and a menu double whose items queue their commands as
// the menu's scripts do.
#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <string>
#include <vector>

#include "db/kindtables.h"
#include "db/stream.h"
#include "edit/create.h"
#include "figgen/hooks.h"
#include "figgen/params.h"
#include "figgen/ruled.h"
#include "figgen/services.h"
#include "figset/settings.h"
#include "genharness.h"
#include "graphics/agoptions.h"
#include "graphics/expand.h"

namespace ruled_cases {

using figgentest::Ev;
using figgentest::GenHarness;
using kv::db::headerCode32;
using kv::db::headerCount;
using kv::db::highInt;
using kv::db::lowInt;
using kv::db::makeHeader;
using Words = std::vector<double>;
inline figgentest::Record& rec() { return figgentest::rec(); }

// The status is what nextCommand returns: 0 delivers the number, 1 ends the program, and 2 leads
// to message 10018 in the failure test.
struct Command {
    int32_t status, number;
};
std::deque<Command> gCommands;
// Pushes less pulls; a run that leaves it at 0 has pulled each program it pushed, on failing paths
// too.
int32_t gDepth = 0;
// The outlines the inputs hand over, in order, and the point-pick switch
// each input saw.
std::deque<Words> gOutlines;
std::vector<int32_t> gPointPick;
std::vector<std::string> gPerformed;
// Despite the name, what is refused is a ruled surface whose first point is not at z 50, so the
// square at z 0 fails as bottom and the raised one passes.
bool gRefuseRaisedFirst = false;
int32_t gRuledTries = 0;

// Serves both outline services. It answers 999 with no words once the outlines run out, and 1 when
// the next one does not fit.
int32_t giveOutline(int32_t* source, int32_t* event, double* out, int32_t capacity, int32_t* words)
{
    // Recorded before any return, so an input that finds no outline still leaves its entry.
    gPointPick.push_back(PointPickAllowed);
    *source = -1;
    *words = 0;
    if (gOutlines.empty()) {
        *event = 999;
        return 0;
    }
    const Words w = gOutlines.front();
    // The outline is taken off before the size check, so one that does not fit is used up and a
    // retry would get the next.
    gOutlines.pop_front();
    *event = 1;
    if (int32_t(w.size()) > capacity) return 1;
    std::copy(w.begin(), w.end(), out);
    *words = int32_t(w.size());
    return 0;
}

// One header word and four corners of x, y, z make 13 words. kRaised is the same square at z 50,
// so the z of the first point tells which of them comes first.
const Words kSquare = {makeHeader(8, 12), 0, 0, 0, 100, 0, 0, 100, 100, 0, 0, 100, 0};
const Words kRaised = {makeHeader(8, 12), 0, 0, 50, 100, 0, 50, 100, 100, 50, 0, 100, 50};
// A single point: 4 words with its header.
const Words kApex = {makeHeader(2, 3), 50, 50, 80};

class Ruled : public GenHarness {
protected:
    void SetUp() override
    {
        GenHarness::SetUp();
        ASSERT_EQ(a7ReadTypeTables(KV_KIND_TABLES_SHIPPED, -1), 0);
        gCommands.clear();
        gDepth = 0;
        gOutlines.clear();
        gPointPick.clear();
        gPerformed.clear();
        gRefuseRaisedFirst = false;
        gRuledTries = 0;
        SourceElementList.count = 0;
        // Starts from the harness's scripted hooks and replaces just the program handling, so
        // point input and the record of previews and messages stay in place.
        kv::figgen::Hooks h = figgentest::scriptedHooks();
        // Any name is found, at the same index, so a nested program reads on from the one queue.
        h.findProgram = [](const char*, int32_t* index) {
            *index = 7;
            return int32_t{0};
        };
        h.pushProgram = [](int32_t) {
            ++gDepth;
            return int32_t{0};
        };
        h.pullProgram = [] {
            --gDepth;
            return int32_t{0};
        };
        h.nextCommand = [](int32_t* number, int32_t* count, void**, int32_t*) {
            *count = 0;
            // An empty queue reads as the end of the program, the same as a queued {1, 0}, so a
            // script need not close itself.
            if (gCommands.empty()) {
                *number = 0;
                return int32_t{1};
            }
            const Command c = gCommands.front();
            gCommands.pop_front();
            *number = c.number;
            return c.status;
        };
        h.bnacmd = [] { return int32_t{1}; };
        kv::figgen::setHooks(&h);
        const kv::figgen::TwoInputCalls m = calls();
        kv::figgen::setTwoInputCalls(&m);
        // Works on a copy of the current services in which the two outline inputs are replaced;
        // the others stay as they were.
        FigGenServices s = apFigGenServices();
        s.apipl = giveOutline;
        s.aplns = [](const ApGenCall* c) { return giveOutline(c->source, c->code, c->buffer, c->capacity, c->words); };
        apSetFigGenServices(&s);
        // The tests compare this option with 0 after a run, so it has to be 0 before it.
        agSetIntOption(18, 0);
    }
    void TearDown() override
    {
        kv::figgen::setTwoInputCalls(nullptr);
        apSetFigGenServices(nullptr);
        GenHarness::TearDown();
    }
    // Loads the script and runs the ruled surface. The picks and performed items are cleared for
    // each run, but gRuledTries and the recorded messages add up over a test.
    int32_t surface(std::vector<Command> commands, std::vector<Words> outlines, int32_t capacity = 200)
    {
        gCommands.assign(commands.begin(), commands.end());
        gOutlines.assign(outlines.begin(), outlines.end());
        gPointPick.clear();
        gPerformed.clear();
        return run(aplns, capacity, {});
    }
    // A menu whose items queue their commands, and the real expansion but
    // for ruled surfaces (theirs needs the solid generators): accepted
    // unless their bottom starts off z 50 while gRefuseRaisedFirst.
    static kv::figgen::TwoInputCalls calls()
    {
        kv::figgen::TwoInputCalls m{};
        m.findMenu = [](const char*, int32_t) { return int32_t{40}; };
        // The name comes with a length, so the string is built from both. The result indexes the
        // two tables in itemAction, and 0 stands for an unknown item.
        m.findItem = [](int32_t, const char* name, int32_t length) {
            const std::string n(name, size_t(length));
            return int32_t(n == "ＢＯＴＴＯＭ" ? 1 : n == "ＴＯＰ" ? 2 : n == "母要素" ? 3 : n == "回転軸" ? 4 : 0);
        };
        // The command goes to the front so that it is read before the rest of the script. With {0,
        // 3} still waiting, PARENT puts 101 ahead of it, and the nested program then finds its 3.
        // BOTTOM and PARENT share 101 because they belong to different programs.
        m.itemAction = [](int32_t, int32_t item) {
            static const char* names[] = {"", "BOTTOM", "TOP", "PARENT", "AXIS"};
            static const int32_t numbers[] = {0, 101, 102, 101, 103};
            gPerformed.push_back(names[item]);
            gCommands.push_front({0, numbers[item]});
            return int32_t{0};
        };
        m.expand = [](const double* in, int32_t n, double* out, int32_t capacity, int32_t* written) {
            // The remainder drops the 10000 that marks the flat forms, so 27 and 10027 would both
            // be caught here.
            if (headerCode32(in) % 10000 != 27) return agExpand(in, n, out, capacity, written);
            ++gRuledTries;
            // Word 0 is the surface's header and word 1 the bottom's, so words 2 to 4 are the
            // bottom's first point and in[4] is its z.
            if (gRefuseRaisedFirst && in[4] != 50) return int32_t{2};
            *written = n;
            return int32_t{0};
        };
        return m;
    }
    // A negative word count gives an empty result instead of an invalid range.
    Words result() const { return Words(buffer_.begin(), buffer_.begin() + std::max(words_, 0)); }
    static int32_t option18()
    {
        // The -1 keeps a read that sets nothing from passing as 0.
        int32_t v = -1;
        agGetIntOption(18, &v);
        return v;
    }
};

TEST_F(Ruled, EitherOrderGivesTheSameSurfaceAndTheOtherItemIsPerformed)
{
    // Only the bottom is scripted. After it the TOP item is performed, which queues 102, and that
    // command takes the second outline.
    ASSERT_EQ(surface({{0, 101}}, {kSquare, kRaised}), 0);
    ASSERT_EQ(words_, 1 + 13 + 13);
    EXPECT_EQ(headerCode32(buffer_.data()), 27);
    // The count leaves out the header word itself: 27 words, count 26.
    EXPECT_EQ(headerCount(buffer_.data()), 26);
    EXPECT_EQ(gPerformed, (std::vector<std::string>{"TOP"}));
    // Copied now, since the next run writes into the same buffer.
    const Words bottomFirst = result();
    // The outlines are swapped along with the command: the top is asked for first and takes
    // kRaised, then BOTTOM queues 101 and gets kSquare.
    ASSERT_EQ(surface({{0, 102}}, {kRaised, kSquare}), 0);
    EXPECT_EQ(gPerformed, (std::vector<std::string>{"BOTTOM"}));
    EXPECT_EQ(result(), bottomFirst);
    EXPECT_EQ(gDepth, 0) << "the program was not pulled";
    EXPECT_EQ(rec().temps, 0) << "the preview was left";
    EXPECT_EQ(option18(), 0) << "the planarity option was not put back";
}

TEST_F(Ruled, APairThatDoesNotExpandIsTriedOnceReversed)
{
    // The first try has the bottom at z 0 and gets 2; the reversed pair starts at z 50 and is
    // accepted, which makes two tries.
    gRefuseRaisedFirst = true;
    ASSERT_EQ(surface({{0, 101}}, {kSquare, kRaised}), 0);
    ASSERT_EQ(words_, 27);
    EXPECT_EQ(gRuledTries, 2);
    // Still the z of the first outline's first point: 0 as picked, 50 once reversed.
    EXPECT_DOUBLE_EQ(buffer_[4], 50) << "the payload is kept reversed";
    // Refused both ways: 2, nothing returned.
    kv::figgen::TwoInputCalls m = calls();
    // Here a ruled surface is refused whichever outline comes first, while other figures still go
    // through the real expansion.
    m.expand = [](const double* in, int32_t n, double* out, int32_t capacity, int32_t* written) {
        if (headerCode32(in) % 10000 != 27) return agExpand(in, n, out, capacity, written);
        return int32_t{2};
    };
    kv::figgen::setTwoInputCalls(&m);
    EXPECT_EQ(surface({{0, 101}}, {kSquare, kRaised}), 2);
    EXPECT_EQ(words_, 0);
    EXPECT_EQ(gDepth, 0);
    EXPECT_EQ(option18(), 0);
}

TEST_F(Ruled, ANewBottomReplacesTheFirstAndItsPreview)
{
    // The menu's item queues nothing here: the program asks for the bottom
    // twice, then the top.
    kv::figgen::TwoInputCalls m = calls();
    m.findMenu = [](const char*, int32_t) { return int32_t{40}; };
    m.findItem = [](int32_t, const char*, int32_t) { return int32_t{1}; };
    // The action succeeds without queuing anything, so the scripted second 101 is what the program
    // reads next.
    m.itemAction = [](int32_t, int32_t) { return int32_t{0}; };
    kv::figgen::setTwoInputCalls(&m);
    const Words other = {makeHeader(8, 12), 0, 0, 0, 200, 0, 0, 200, 200, 0, 0, 200, 0};
    ASSERT_EQ(surface({{0, 101}, {0, 101}, {0, 102}}, {kSquare, other, kRaised}), 0);
    ASSERT_EQ(words_, 27);
    // Word 5 is the x of the bottom's second corner: 100 in kSquare, 200 in the outline that
    // replaced it.
    EXPECT_DOUBLE_EQ(buffer_[5], 200) << "the second bottom";
    // Three outlines are picked but two previews shown, one for each bottom. Both are gone at the
    // end.
    EXPECT_EQ(rec().tempShown.size(), 2u);
    EXPECT_EQ(rec().temps, 0);
}

TEST_F(Ruled, AnOutlineAndAPointMakeASurfaceTwoPointsCannot)
{
    ASSERT_EQ(surface({{0, 101}}, {kApex, kSquare}), 0);
    // The bottom may always be a point here, hence the leading 1. The top may be one only if the
    // bottom is not, so two points can never be paired.
    EXPECT_EQ(gPointPick, (std::vector<int32_t>{1, 0})) << "the top was allowed a point after a point bottom";
    EXPECT_EQ(words_, 1 + 4 + 13);
    ASSERT_EQ(surface({{0, 101}}, {kSquare, kApex}), 0);
    EXPECT_EQ(gPointPick, (std::vector<int32_t>{1, 1}));
    // The switch is global, so a 1 left behind would let later outline inputs take points.
    EXPECT_EQ(PointPickAllowed, 0);
}

TEST_F(Ruled, EndsFailuresAndMessagesPutEverythingBack)
{
    // The program ends with only a bottom: nothing made, event 999.
    ASSERT_EQ(surface({{0, 101}, {1, 0}}, {kSquare}), 0);
    // The TOP item puts its 102 ahead of the queued {1, 0}, so the top's input finds no outline
    // left and answers 999. A lone bottom gives no words, yet the run returns 0.
    EXPECT_EQ(words_, 0);
    EXPECT_EQ(rec().temps, 0);
    // An unknown number and too many arguments are reported and passed.
    ASSERT_EQ(surface({{0, 55}, {2, 0}, {0, 101}}, {kSquare, kRaised}), 0);
    EXPECT_EQ(words_, 27);
    // In script order: the unknown number 55 gives 10025, then status 2 gives 10018. Neither stops
    // the 101 after them from being carried out.
    EXPECT_EQ(rec().messages, (std::vector<int32_t>{10025, 10018}));
    // Too small a buffer for both outlines.
    azerr = 0;
    // One word short of the 27 needed. Each outline of 13 words fits by itself, so it is the pair
    // that fails.
    EXPECT_EQ(surface({{0, 101}}, {kSquare, kRaised}, 26), 1);
    EXPECT_EQ(azerr, 1);
    EXPECT_EQ(words_, 0);
    EXPECT_EQ(gDepth, 0);
    EXPECT_EQ(option18(), 0);
    // The solid refuses the 2D form before pushing anything.
    FigDimMode = 2;
    EXPECT_EQ(run(aplnv, 200, {}), 6);
    EXPECT_EQ(event_, -1);
    EXPECT_EQ(gDepth, 0);
}

// Reuses the queue, menu and outline doubles of Ruled, adding axis points through the harness's
// scripted events.
class MoveRotate : public Ruled {
protected:
    // APIPS's parent command runs APIPM, whose command 3 gives the parent.
    int32_t copy(std::vector<Command> commands, std::vector<Ev> axisPoints)
    {
        gCommands.assign(commands.begin(), commands.end());
        gOutlines = {kSquare};
        gPerformed.clear();
        return run(apmrcp, 200, axisPoints);
    }
};

TEST_F(MoveRotate, TheDefaultsGiveOneFullTurnAndEitherOrderTheSameCopy)
{
    // Two points 1000 apart along Z, from which both the axis and the length of the lift are
    // expected.
    const std::vector<Ev> axis = {{-1, 1, 0, 0, 0}, {-1, 1, 0, 0, 1000}};
    ASSERT_EQ(copy({{0, 101}, {0, 3}}, axis), 0);
    // The parent fills words 1 to 13 and the 7-word lift 14 to 20, so f = 20 is the lift's last
    // word. Behind it come six axis coordinates, the angle and one packed word: f + 9 = 29 in all.
    const int32_t p = 13, f = p + 7;
    ASSERT_EQ(words_, f + 9);
    EXPECT_EQ(headerCode32(buffer_.data()), 101);
    EXPECT_EQ(headerCount(buffer_.data()), f + 8);
    EXPECT_EQ(gPerformed, (std::vector<std::string>{"AXIS"}));
    // Skips the copy's own header and the parent. Within the lift, words 1 to 3 are the start and
    // 4 to 6 the end.
    const double* lift = buffer_.data() + 1 + p;
    EXPECT_EQ(headerCode32(lift), 5);
    // Lifted 1000 along Z from the parent's first point.
    EXPECT_DOUBLE_EQ(lift[3], 0);
    EXPECT_DOUBLE_EQ(lift[6], 1000);
    EXPECT_DOUBLE_EQ(buffer_[size_t(f + 6)], 1000) << "the axis's second point";
    EXPECT_NEAR(buffer_[size_t(f + 7)], 2 * M_PI, 1e-12);
    // The last word holds two integers, 1 in the low half and 0 in the high half.
    EXPECT_EQ(lowInt(&buffer_[size_t(f + 8)]), 1);
    EXPECT_EQ(highInt(&buffer_[size_t(f + 8)]), 0);
    const Words parentFirst = result();
    EXPECT_EQ(apParamList(nullptr, 0), 0);
    // The axis first, then the parent the menu's item asks for.
    ASSERT_EQ(copy({{0, 103}, {0, 3}}, axis), 0);
    // The axis was given first, so PARENT is the item performed, and its 101 is read before the 3
    // left in the script.
    EXPECT_EQ(gPerformed, (std::vector<std::string>{"PARENT"}));
    EXPECT_EQ(result(), parentFirst);
    EXPECT_EQ(gDepth, 0);
    EXPECT_EQ(rec().temps, 0);
}

TEST_F(MoveRotate, In2DTheAxisIsOnePoint)
{
    FigDimMode = 2;
    FigGenServices s = apFigGenServices();
    // Answers each request with the point (30, 40) in its 3-word flat form, whatever the scripted
    // events hold.
    s.appnt1 = [](const ApGenCall* c) {
        *c->source = -1;
        *c->code = 1;
        c->buffer[0] = makeHeader(10002, 2);
        c->buffer[1] = 30;
        c->buffer[2] = 40;
        *c->words = 3;
        return int32_t{0};
    };
    apSetFigGenServices(&s);
    gCommands = {{0, 103}, {0, 3}};
    gOutlines = {{makeHeader(10006, 4), 0, 0, 100, 0}};
    ASSERT_EQ(run(apmrcp, 200, {}), 0);
    // The flat parent and the lift take 5 words each, so f is 10. One axis point adds two
    // coordinates instead of six, which gives 15 words.
    const int32_t p = 5, f = p + 5;
    ASSERT_EQ(words_, f + 5);
    EXPECT_EQ(headerCode32(buffer_.data()), 101);
    // The lift has the flat code too: 10005 where the 3D copy has 5.
    EXPECT_EQ(headerCode32(buffer_.data() + 1 + p), 10005);
    EXPECT_DOUBLE_EQ(buffer_[size_t(f + 1)], 30);
    EXPECT_DOUBLE_EQ(buffer_[size_t(f + 2)], 40);
}

}  // namespace ruled_cases

namespace ruled_cases {

TEST_F(MoveRotate, AnAxisInputThatKeepsFailingEndsTheCommand)
{
    FigDimMode = 2;  // the point generator's slot is still the refusal
    // Only the axis is asked for, and its input fails. The run must come back with 1 and no words,
    // the program pulled, instead of asking without end.
    gCommands = {{0, 103}};
    EXPECT_EQ(run(apmrcp, 200, {}), 1);
    EXPECT_EQ(words_, 0);
    EXPECT_EQ(gDepth, 0);
    EXPECT_EQ(apParamList(nullptr, 0), 0);
}

}  // namespace ruled_cases
