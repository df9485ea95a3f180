// Reading figures: pieces and room, attribute modes and masks, compose
// modes, the figure's own attribute record, brackets and the attribute
// stack, old elements, attribute texts, part parameters, the record reader's
// brackets and its limits, and results in every target system.
#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "../src/figure/plainread_internal.h"
#include "figurestore.h"
#include "hlwa4/relation.h"
#include "hlwa6/matrix.h"

namespace kvdb_figureread_test {

using dbtest::parse;
using dbtest::Words;
using kv::db::EC;

constexpr double kIdentity[12] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1};
constexpr double kTurned[12] = {1, 2, 3, 0, 1, 0, -1, 0, 0, 0, 0, 1};
constexpr double kShifted[12] = {10, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1};

const char* kThree = "( 4 0 0 0 1 1 0 ) ( 2 1 1 1 ) ( 5 1 1 0 2 3 0 )";

class FigureRead : public dbtest::FigureStore {
protected:
    // A composite holding the stream and (when given) an own attribute record.
    int32_t stored(const Words& stream, const Words& own = {})
    {
        const int32_t id = composite(stream);
        if (!own.empty()) {
            int32_t attr = 0;
            EXPECT_EQ(a7StoreAttrRecord(&attr, own.data(), static_cast<int32_t>(own.size())), 0);
            int32_t lookup = 0, link = 0;
            m_a4qmod(&lookup, &link);
            m_a4smod(0, 2);
            m_a4l(id, 4, attr, 0);
            m_a4smod(lookup, link);
        }
        return id;
    }
    static std::vector<int32_t> currentState()
    {
        std::vector<int32_t> out(400);
        int32_t n = 0;
        a7AttrCurrent(out.data(), 400, &n);
        out.resize(static_cast<size_t>(n));
        return out;
    }
};

TEST_F(FigureRead, CapacityAndPieces)
{
    const int32_t id = stored(parse(kThree));
    Read r = read(id, 0, 5);
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(r.words.empty());
    EXPECT_EQ(r.cursor, 5);
    // Room for the first two parts only: they come, the cursor at the third.
    r = read(id, 12);
    ASSERT_EQ(r.status, 0);
    EXPECT_EQ(r.words, parse("( 4 0 0 0 1 1 0 ) ( 2 1 1 1 )"));
    EXPECT_EQ(r.cursor, 11);
    r = read(id, 12, r.cursor);
    ASSERT_EQ(r.status, 0);
    EXPECT_EQ(r.words, parse("( 5 1 1 0 2 3 0 )"));
    EXPECT_EQ(r.cursor, 0);
    // Too small for the first part.
    r = read(id, 6);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(azerr, 1);
    // On a continuation the first part not fitting gives nothing, cursor kept.
    r = read(id, 3, 7);
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(r.words.empty());
    EXPECT_EQ(r.cursor, 7);
}

TEST_F(FigureRead, ComposeModes)
{
    const Words set = parse("( 74 i:1:3 ) ( 35 ( 4 0 0 0 1 1 0 ) ( 2 1 1 1 ) ) ( 2 5 5 5 )");
    const int32_t id = stored(set);
    a7SetComposeDirect(0);
    Read r = read(id, 1);
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(r.words.empty());
    r = read(id);
    ASSERT_EQ(r.status, 0);
    Words wrapped = set;
    wrapped.insert(wrapped.begin(), kv::db::makeHeader(EC::Composite, int32_t(set.size())));
    EXPECT_EQ(r.words, wrapped);
    // Mode 2: one top-level part a call, with the attribute records before it.
    a7SetComposeDirect(2);
    r = read(id);
    EXPECT_EQ(r.words, parse("( 74 i:1:3 ) ( 35 ( 4 0 0 0 1 1 0 ) ( 2 1 1 1 ) )"));
    r = read(id, 4000, r.cursor);
    EXPECT_EQ(r.words, parse("( 2 5 5 5 )"));
    EXPECT_EQ(r.cursor, 0);
    // Mode 3 opens the set: its parts come one by one.
    a7SetComposeDirect(3);
    std::vector<Words> parts;
    int32_t cursor = 0;
    do {
        r = read(id, 4000, cursor);
        ASSERT_EQ(r.status, 0);
        parts.push_back(r.words);
        cursor = r.cursor;
    } while (cursor != 0 && parts.size() < 10);
    ASSERT_EQ(parts.size(), 3u);
    EXPECT_EQ(parts[0], parse("( 74 i:1:3 ) ( 4 0 0 0 1 1 0 )"));
    EXPECT_EQ(parts[2], parse("( 2 5 5 5 )"));
}

TEST_F(FigureRead, AttributeModesAndMask)
{
    const Words s = parse("( 70 i:3:0 ) ( 72 i:3:0 i:0:0 ) ( 72 i:2:5 i:1:0 ) ( 74 i:1:3 ) ( 78 if:3:0 ) ( 2 1 1 1 )");
    const int32_t id = stored(s);
    struct Case {
        int32_t mode, mask;
        const char* expected;
    };
    const Case cases[] = {
        {0, 0, "( 70 i:3:0 ) ( 72 i:3:0 i:0:0 ) ( 72 i:2:5 i:1:0 ) ( 74 i:1:3 ) ( 78 if:3:0 ) ( 2 1 1 1 )"},
        {1, 0, "( 2 1 1 1 )"},
        {2, 0, "( 72 i:3:0 i:0:0 ) ( 72 i:2:5 i:1:0 ) ( 74 i:1:3 ) ( 2 1 1 1 )"},
        // Bit 3 is kind 74; bit 1 kind 72, except a fill of type 3; bit 31 kind 70.
        {3, 1 << 3, "( 70 i:3:0 ) ( 72 i:3:0 i:0:0 ) ( 72 i:2:5 i:1:0 ) ( 78 if:3:0 ) ( 2 1 1 1 )"},
        {3, 1 << 1, "( 70 i:3:0 ) ( 72 i:3:0 i:0:0 ) ( 74 i:1:3 ) ( 78 if:3:0 ) ( 2 1 1 1 )"},
        {3, int32_t(1u << 31), "( 72 i:3:0 i:0:0 ) ( 72 i:2:5 i:1:0 ) ( 74 i:1:3 ) ( 78 if:3:0 ) ( 2 1 1 1 )"},
    };
    for (const Case& c : cases) {
        a7SetAttrMode(c.mode);
        a7SetAttrMask(c.mask);
        EXPECT_EQ(read(id).words, parse(c.expected)) << c.mode << " " << c.mask;
    }
    a7SetAttrMode(4);  // ignored
    int32_t mode = 0;
    a7GetAttrMode(&mode);
    EXPECT_EQ(mode, 3);
}

TEST_F(FigureRead, OwnAttributeRecordAndBracketsAreLevels)
{
    const Words own = parse("( 74 i:1:3 ) ( 76 fi:0.5:0 )");
    const Words s = parse("( 2 1 1 1 ) ( 137 i:2:0 ) ( 73 i:-1:2 ) ( 4 0 0 0 1 1 0 ) ( 138 i:1:0 ) ( 73 )");
    const int32_t id = stored(s, own);
    // Mode 0: the own record as a push bracket; the stream's pull delivers
    // the records that restore the outer level.
    Read r = read(id);
    ASSERT_EQ(r.status, 0);
    EXPECT_EQ(r.words, parse("( 137 i:4:0 ) ( 74 i:1:3 ) ( 76 fi:0.5:0 ) ( 2 1 1 1 ) ( 137 i:2:0 ) ( 73 i:-1:2 )"
                             " ( 4 0 0 0 1 1 0 ) ( 138 i:1:0 ) ( 73 )"));
    // The stack is back as it was once the figure is complete.
    EXPECT_EQ(a7AttrDepth(), 0);
    // Read in pieces, the own level stays on the stack between pieces.
    a7SetComposeDirect(2);
    r = read(id);
    EXPECT_EQ(r.words, parse("( 137 i:4:0 ) ( 74 i:1:3 ) ( 76 fi:0.5:0 ) ( 2 1 1 1 )"));
    EXPECT_EQ(currentState(), (std::vector<int32_t>{74, 1, 1, 3, 76, 1, 0x3f000000, 0}));
    // A new read from the start after an unfinished one starts from the stack
    // as it was before.
    a7SetComposeDirect(1);
    const int32_t other = stored(dbtest::sample(4));
    r = read(other);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(a7AttrDepth(), 0);
    // Mode -1 delivers everything raw and leaves the stack alone.
    a7SetAttrMode(-1);
    r = read(id);
    Words raw = parse("( 137 i:4:0 ) ( 74 i:1:3 ) ( 76 fi:0.5:0 )");
    raw.insert(raw.end(), s.begin(), s.end());
    EXPECT_EQ(r.words, raw);
}

// A read puts the stack back as the caller left it just before, whatever
// the caller or the figures read before changed in between.
TEST_F(FigureRead, EachReadLeavesTheStackAsItsCallerHadIt)
{
    const int32_t plain = stored(dbtest::sample(4));
    const int32_t own = stored(parse("( 2 1 1 1 )"), parse("( 74 i:1:3 )"));
    const std::vector<int32_t> outer = {75, 1, 7, 0};
    for (const int32_t id : {plain, own, plain}) EXPECT_EQ(read(id).status, 0);
    EXPECT_EQ(a7AttrDepth(), 0);
    ASSERT_EQ(a7AttrPush(outer.data(), static_cast<int32_t>(outer.size())), 0);
    const std::vector<int32_t> pushed = currentState();
    for (const int32_t id : {plain, own, own, plain}) {
        EXPECT_EQ(read(id).status, 0);
        EXPECT_EQ(a7AttrDepth(), 1) << id;
        EXPECT_EQ(currentState(), pushed) << id;
    }
    int32_t scratch[200] = {}, got = 0;
    ASSERT_EQ(a7AttrPop(scratch, 200, &got), 0);
    for (const int32_t id : {plain, own}) {
        EXPECT_EQ(read(id).status, 0);
        EXPECT_EQ(a7AttrDepth(), 0) << id;
    }
    a7AttrReset();
}

TEST_F(FigureRead, UncountedPushEntersAnEmptyLevel)
{
    // A push of count 0 has no word of its own: an empty level.
    const int32_t id = stored(parse("( 137 ) ( 2 1 1 1 ) ( 138 i:0:0 )"));
    a7SetComposeDirect(2);
    const Read r = read(id);
    ASSERT_EQ(r.status, 0);
    EXPECT_EQ(r.words, parse("( 137 ) ( 2 1 1 1 ) ( 138 i:0:0 )"));
}

TEST_F(FigureRead, OldElementsAndAttributeTexts)
{
    // Old dimensions other than the linear one cannot be converted.
    Read r = read(stored(dbtest::sample(151)));
    EXPECT_EQ(r.status, 6);
    // An old text with the switch set is copied unconverted.
    FigureServices s = kv::db::figureServices();
    s.convertOldText = nullptr;
    kv::db::setFigureServices(&s);
    EXPECT_EQ(read(stored(dbtest::sample(42))).status, 6);
    a7SetSkipOldTextConversion(1);
    EXPECT_EQ(read(stored(dbtest::sample(42))).words, dbtest::sample(42));

    // A memo text naming a 10-byte text grows by 2 words and becomes a text.
    dbtest::gDoubles.texts[{7, 1}] = "ABCDEFGHIJ";
    const Words memo = dbtest::sample(50);
    r = read(stored(memo));
    ASSERT_EQ(r.status, 0);
    ASSERT_EQ(r.words.size(), memo.size() + 2);
    EXPECT_EQ(kv::db::headerCount(&r.words[0]), kv::db::headerCount(&memo[0]) + 2);
    EXPECT_EQ(kv::db::headerCode16(&r.words[2]), EC::Text);
    EXPECT_EQ(kv::db::highInt(&r.words[memo.size() - 1]), 10);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&r.words[memo.size()]), 10), "ABCDEFGHIJ");

    // Two boxed-text references: the texts joined by CR LF.
    dbtest::gDoubles.texts[{5, 1}] = "ONE";
    dbtest::gDoubles.texts[{6, 2}] = "TWO";
    const Words boxed = parse("( 44 ( 46 if:0:2.5 f:2.5:0.5 f:0:0 i:0:4 s:GOTH ) 0 0 0 1 0 0 0 1 0 0 0 1"
                              " 10 2.5 i:0:-1 i:5:1 i:6:2 )");
    r = read(stored(boxed));
    ASSERT_EQ(r.status, 0);
    const size_t k = 16 + 5;
    ASSERT_EQ(r.words.size(), k + 2);
    EXPECT_EQ(kv::db::highInt(&r.words[k]), 8);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&r.words[k + 1]), 8), "ONE\r\nTWO");
    // A failing lookup fails the read with its code; the flag copies instead.
    dbtest::gDoubles.texts.clear();
    EXPECT_EQ(read(stored(boxed)).status, 44);
    a7SetNoAttrText(1);
    EXPECT_TRUE(dbtest::nearlyEqual(read(stored(boxed)).words, boxed, 0));
}

TEST_F(FigureRead, PartParametersPatchTheFollowingElement)
{
    ASSERT_EQ(a7PartParamOpen(), 0);
    const double value = 9.5;
    ASSERT_EQ(a7PartParamSet(1001, 1001, &value, 8), 0);
    // Key 1001 patches byte 16 of the point (its y); key 1002 is missing.
    const int32_t id = stored(parse("( 35 ( 69 i:1001:16 i:1002:24 ) ( 2 1 1 1 ) )"));
    const Read r = read(id);
    ASSERT_EQ(r.status, 0);
    EXPECT_EQ(r.words, parse("( 35 ( 2 1 9.5 1 ) )"));
}

TEST_F(FigureRead, DamagedStreamsAreRefused)
{
    std::string deep = "( 2 1 1 1 )";
    for (int i = 0; i < 21; ++i) deep = "( 35 " + deep + " )";
    struct Case {
        const char* what;
        Words stream;
        int32_t status;
    };
    const Case cases[] = {
        {"nesting deeper than 20", parse(deep), 2},
        {"a code that may not be stored", parse("( 180 1 )"), 2},
        {"an element running past its container", parse("( 35 h:2:9 1 )"), 2},
        {"a bracket counted twice", parse("( 137 i:0:0 1 )"), 2},
        {"a pull without a push", parse("( 138 i:0:0 )"), 1001},
    };
    for (const Case& c : cases) EXPECT_EQ(read(stored(c.stream)).status, c.status) << c.what;
    EXPECT_EQ(a7AttrDepth(), 0);
}

class RecordRead : public FigureRead {
protected:
    void SetUp() override
    {
        FigureRead::SetUp();
        a7SetSkipCheck(0);
    }
};

TEST_F(RecordRead, AttributeRecordBecomesAClosedLevel)
{
    const int32_t id = write(parse("( 74 i:1:3 ) ( 73 i:-1:2 f:1.5:0.5 ) ( 4 0 0 0 1 1 0 )"));
    Read r = read(id);
    ASSERT_EQ(r.status, 0);
    EXPECT_EQ(r.words, parse("( 137 i:5:0 ) ( 74 i:1:3 ) ( 73 i:-1:2 f:1.5:0.5 ) ( 4 0 0 0 1 1 0 )"
                             " ( 138 i:2:0 ) ( 73 ) ( 74 )"));
    a7SetAttrMode(1);
    EXPECT_EQ(read(id).words, parse("( 4 0 0 0 1 1 0 )"));
    a7SetAttrMode(2);
    const int32_t material = write(parse("( 78 if:3:0 ) ( 4 0 0 0 1 1 0 )"));
    EXPECT_EQ(read(material).words, parse("( 4 0 0 0 1 1 0 )"));
}

TEST_F(RecordRead, RecordLimits)
{
    EXPECT_EQ(read(figure(4, {0, 0, 0, 0, 0, 0})).status, 2);  // links missing: bad data
    const int32_t empty = figure(4);
    m_a4pci1(empty, 0);
    const Read r = read(empty);
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(r.words.empty());
    // A chain of 21 nested records.
    std::string deep = "( 2 1 1 1 )";
    for (int i = 0; i < 21; ++i) deep = "( 35 " + deep + " )";
    EXPECT_EQ(read(write(parse(deep))).status, 3);
    // The buffer too small for a figure read whole.
    EXPECT_EQ(read(write(dbtest::sample(4)), 5).status, 1);
}

TEST_F(RecordRead, PlacementDimension)
{
    a7SetAttrMode(1);
    const int32_t id = write(dbtest::sample(4));
    a7SetPlaceDim(2);
    EXPECT_EQ(read(id).words, dbtest::sample(10004));
    a7SetPlaceDim(3);
    const int32_t flat = write(dbtest::sample(10004));
    EXPECT_EQ(read(flat).words, dbtest::sample(4));
}

// Results in every target system: a figure written in system cs reads back
// in the world, the work plane, cs itself and a window's view.
class Targets : public FigureRead {
protected:
    void SetUp() override
    {
        FigureRead::SetUp();
        FigureServices s = kv::db::figureServices();
        s.viewFrame = [](int32_t window, int32_t* system, double* frame) {
            if (window != 4) return 1;
            *system = 1;
            std::copy(kShifted, kShifted + 12, frame);
            return 0;
        };
        kv::db::setFigureServices(&s);
        ASSERT_EQ(a7NewCoordSystem(0, kIdentity, &work_), 0);
        ASSERT_EQ(a7NewCoordSystem(work_, kTurned, &cs_), 0);
        a7SetWorkFrame(1, 1, kShifted);
        a7SetAttrMode(1);
    }
    // The points of a line read with target t.
    std::array<double, 6> line(int32_t id, int32_t t)
    {
        a7SetReadFrame(t, 0);
        const Read r = read(id);
        EXPECT_EQ(r.status, 0);
        std::array<double, 6> p{};
        if (r.words.size() == 7) std::copy(r.words.begin() + 1, r.words.end(), p.begin());
        return p;
    }
    std::array<double, 6> expected(int32_t t)
    {
        std::array<double, 6> p = {0, 0, 0, 3, 4, 0};
        a7PointsBetween(cs_, p.data(), 2, t, p.data());
        return p;
    }
    int32_t work_ = 0, cs_ = 0;
};

TEST_F(Targets, FigureWrittenInASystemReadsBackInEveryTarget)
{
    for (const int32_t composite : {1, 0}) {
        a7SetSkipCheck(composite);
        a7SetReadFrame(cs_, 0);
        const int32_t id = write(dbtest::sample(4));
        for (const int32_t t : {cs_, 1, -1, -14}) {
            const auto got = line(id, t), want = expected(t);
            for (int i = 0; i < 6; ++i) EXPECT_NEAR(got[i], want[i], 1e-9) << composite << " target " << t;
        }
        // Written in another target, it is stored in its own system.
        a7SetReadFrame(1, 0);
        Words moved = dbtest::sample(4);
        a7PointsBetween(cs_, moved.data() + 1, 2, 1, moved.data() + 1);
        int32_t fig = id, position = 0;
        ASSERT_EQ(a7WriteFigure(&fig, moved.data(), 7, &position), 0);
        const auto back = line(id, cs_);
        const Words& sample = dbtest::sample(4);
        for (int i = 0; i < 6; ++i) EXPECT_NEAR(back[i], sample[static_cast<size_t>(i + 1)], 1e-9) << composite;
    }
}

// A composite held by two systems has no own system: it reads as stored in
// the work plane, whichever system holds it first.
TEST_F(Targets, ACompositeInTwoSystemsReadsAsStoredInTheWorkPlane)
{
    a7SetSkipCheck(1);
    a7SetReadFrame(cs_, 0);
    const int32_t id = write(dbtest::sample(4));
    m_a4lh(work_, 5, id, 1);
    for (const int32_t t : {cs_, work_, 1}) {
        std::array<double, 6> want = {0, 0, 0, 3, 4, 0};
        a7PointsBetween(-1, want.data(), 2, t, want.data());
        const auto got = line(id, t);
        for (int i = 0; i < 6; ++i) EXPECT_NEAR(got[i], want[i], 1e-9) << "target " << t;
    }
}

TEST_F(Targets, WorkPlaneTargetMovesPointsButNotUnlinkedPointRecords)
{
    a7SetSkipCheck(0);
    a7SetReadFrame(0, 0);
    // A point (type-4 items) and a line (type-8 point records), unlinked.
    const int32_t point = write(parse("( 2 1 2 3 )"));
    const int32_t segment = write(dbtest::sample(4));
    a7SetReadFrame(-1, 0);
    EXPECT_EQ(read(point).words, parse("( 2 11 2 3 )"));  // by the inverse work plane
    EXPECT_EQ(read(segment).words, dbtest::sample(4));
    a7SetReadFrame(0, 0);
    EXPECT_EQ(read(point).words, parse("( 2 1 2 3 )"));
}

// A figure of one whole element is read by a shortcut: for every figure,
// setting and room it gives what the general reader gives, word for word,
// with the same status, cursor, error and attribute stack after it.
TEST_F(Targets, OneElementFiguresReadAsTheGeneralReaderReadsThem)
{
    Words tagged = parse("( 5 0 0 0 3 4 0 )");
    kv::db::setLowInt(&tagged[0], EC::Segment | (7 << 16));
    struct Figure {
        const char* name;
        Words stream, own;
        bool inSystem;
    };
    const std::vector<Figure> figures = {
        {"segment", parse("( 5 0 0 0 3 4 0 )"), {}, false},
        {"segment in a system", parse("( 5 0 0 0 3 4 0 )"), {}, true},
        {"flat segment", parse("( 10005 0 0 3 4 )"), {}, true},
        {"tagged header", tagged, {}, false},
        {"point", parse("( 2 1 2 3 )"), {}, true},
        {"segment with a colour", parse("( 74 i:1:3 ) ( 5 0 0 0 3 4 0 )"), {}, false},
        {"segment with its own record", parse("( 5 0 0 0 3 4 0 )"), parse("( 74 i:1:3 ) ( 76 fi:0.5:0 )"), false},
        {"set", parse("( 35 ( 5 0 0 0 1 1 0 ) )"), {}, true},
        {"lone parameter patch", parse("( 69 i:1001:16 )"), {}, false},
        {"old dimension", dbtest::sample(151), {}, false},
        {"two segments", parse("( 5 0 0 0 1 1 0 ) ( 5 1 1 0 2 2 0 )"), {}, false},
        {"count past the end", parse("( 5 0 0 0 3 4 0 )"), {}, false},
    };
    std::vector<int32_t> ids;
    for (const Figure& f : figures) {
        int32_t id = stored(f.stream, f.own);
        if (f.inSystem) m_a4lh(cs_, 5, id, 1);
        ids.push_back(id);
    }
    // The last one's header claims a word more than is stored.
    {
        Words damaged = parse("( 5 0 0 0 3 4 0 )");
        kv::db::setHeaderCount(&damaged[0], 7);
        std::vector<int32_t> data(2 * damaged.size());
        std::memcpy(data.data(), damaged.data(), damaged.size() * 8);
        ASSERT_EQ(m_a4pdn(ids.back(), 5, static_cast<int32_t>(data.size()), data.data()), 0);
    }
    struct Reading {
        Read r;
        int32_t error;
        std::vector<int32_t> stack;
    };
    const auto readBoth = [&](int32_t id, int32_t capacity) {
        std::array<Reading, 2> both;
        for (const bool shortcut : {true, false}) {
            kv::db::setPlainCompositeShortcut(shortcut);
            a7AttrReset();
            azerr = 0;
            Reading& g = both[shortcut ? 0 : 1];
            g.r = read(id, capacity);
            g.error = azerr;
            g.stack = currentState();
        }
        kv::db::setPlainCompositeShortcut(true);
        return both;
    };
    for (const int32_t target : {0, cs_, 1, -1})
        for (const int32_t attrMode : {0, 1, 2})
            for (const int32_t compose : {0, 2, 3})
                for (size_t i = 0; i < figures.size(); ++i)
                    for (const int32_t capacity : {4000, 8, 7, 6, 1}) {
                        a7SetReadFrame(target, 0);
                        a7SetAttrMode(attrMode);
                        a7SetComposeDirect(compose);
                        const auto both = readBoth(ids[i], capacity);
                        const std::string where = std::string(figures[i].name) + " target " + std::to_string(target) +
                                                  " mode " + std::to_string(attrMode) + " compose " +
                                                  std::to_string(compose) + " room " + std::to_string(capacity);
                        EXPECT_EQ(both[0].r.status, both[1].r.status) << where;
                        EXPECT_EQ(both[0].r.cursor, both[1].r.cursor) << where;
                        EXPECT_EQ(both[0].error, both[1].error) << where;
                        EXPECT_EQ(both[0].stack, both[1].stack) << where;
                        ASSERT_EQ(both[0].r.words.size(), both[1].r.words.size()) << where;
                        EXPECT_EQ(
                            std::memcmp(both[0].r.words.data(), both[1].r.words.data(), both[0].r.words.size() * 8), 0)
                            << where;
                    }
    // The shortcut took the plain ones: the tag is gone, the words in the target.
    a7SetReadFrame(0, 0);
    a7SetAttrMode(0);
    a7SetComposeDirect(0);
    Words wrapped = parse("( 5 0 0 0 3 4 0 )");
    wrapped.insert(wrapped.begin(), kv::db::makeHeader(EC::Composite, 7));
    EXPECT_EQ(read(ids[3]).words, wrapped);
    a7SetReadFrame(1, 0);
    const Read moved = read(ids[1]);
    ASSERT_EQ(moved.words.size(), 8u);
    std::array<double, 6> want = {0, 0, 0, 3, 4, 0};
    a7PointsBetween(cs_, want.data(), 2, 1, want.data());
    for (size_t k = 0; k < 6; ++k) EXPECT_NEAR(moved.words[k + 2], want[k], 1e-9);
}

}  // namespace kvdb_figureread_test
