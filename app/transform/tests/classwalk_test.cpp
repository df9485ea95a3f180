// The element class table of small streams: point lists with their
// segment and point entries, Bezier nodes, brackets, containers and their
// limits, and the walk's refusals.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "transform/classwalk.h"
#include "hlwaz/status.h"
#include "kvtest/elementtext.h"
#include "kvtest/streambuilder.h"

namespace {

using kvtest::StreamBuilder;

struct Entry {
    int32_t level, position, kind;
    bool operator==(const Entry&) const = default;
};

struct Table {
    int32_t status = 0;
    int32_t count = -1;
    std::vector<Entry> entries;
};

Table walk(const std::vector<double>& s, int32_t capacity = 1000)
{
    std::vector<int32_t> levels(static_cast<size_t>(capacity)), positions(levels.size()), kinds(levels.size());
    Table t;
    t.status = bqClassWalk(s.data(), static_cast<int32_t>(s.size()), levels.data(), positions.data(), kinds.data(),
                           capacity, &t.count);
    for (int32_t i = 0; t.status == 0 && i < t.count; ++i)
        t.entries.push_back({levels[size_t(i)], positions[size_t(i)], kinds[size_t(i)]});
    return t;
}

TEST(ClassWalk, PointListsListTheirSegmentsAndPoints)
{
    // A closed polyline of 4 points: the element and per pair a segment
    // and its two points.
    const Table closed = walk(StreamBuilder().poly(8, {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0}).build());
    ASSERT_EQ(closed.status, 0);
    ASSERT_EQ(closed.count, 10);
    EXPECT_EQ(closed.entries[0], (Entry{1, 0, 8}));
    EXPECT_EQ(closed.entries[1], (Entry{-2, 1, 5}));
    EXPECT_EQ(closed.entries[2], (Entry{-3, 1, 2}));
    EXPECT_EQ(closed.entries[3], (Entry{-3, 4, 2}));
    EXPECT_EQ(closed.entries[9], (Entry{-3, 10, 2}));

    // A segment: no segment entry, its points one level down.
    const Table segment = walk(StreamBuilder().seg({0, 0, 0}, {1, 1, 1}).build());
    ASSERT_EQ(segment.count, 3);
    EXPECT_EQ(segment.entries[1], (Entry{-2, 1, 2}));
    EXPECT_EQ(segment.entries[2], (Entry{-2, 4, 2}));

    // The 2D forms keep their codes on the element and on its parts.
    const Table flat = walk(StreamBuilder().poly(10006, {0, 0, 1, 0, 1, 1}).build());
    ASSERT_EQ(flat.count, 7);
    EXPECT_EQ(flat.entries[0].kind, 10006);
    EXPECT_EQ(flat.entries[1], (Entry{-2, 1, 10005}));
    EXPECT_EQ(flat.entries[2], (Entry{-3, 1, 10002}));
    EXPECT_EQ(flat.entries[3], (Entry{-3, 3, 10002}));
}

TEST(ClassWalk, BezierCurvesListTheirNodes)
{
    StreamBuilder open;
    open.element(16, {StreamBuilder::real(1.0), StreamBuilder::ints(3)});
    std::vector<double> s = open.build();
    // Three segments of four points each.
    for (int j = 0; j < 12; ++j) s.insert(s.end(), {double(j), 0.0, 0.0});
    const int32_t header[2] = {16, static_cast<int32_t>(s.size()) - 1};
    std::memcpy(&s[0], header, 8);
    const Table t = walk(s);
    ASSERT_EQ(t.count, 5);
    EXPECT_EQ(t.entries[1], (Entry{-2, 3, 2}));
    EXPECT_EQ(t.entries[4], (Entry{-2, 3 + 11 * 3, 2}));
    const int32_t closed[2] = {17, header[1]};
    std::memcpy(&s[0], closed, 8);
    EXPECT_EQ(walk(s).count, 4);
}

TEST(ClassWalk, BracketsContainersAndSkippedKinds)
{
    // An attribute push in bracket form first: its entry, the attribute
    // records it encloses none; class-0 kinds skipped.
    StreamBuilder b;
    b.element(137, {StreamBuilder::ints(3)}).colourRgb(1, 0, 0).element(24, {StreamBuilder::ints(0)});
    b.record(10, {1, 0, 0, 0, 0, 0, 0, 0, 1, 1, 0.01});
    b.element(138, {StreamBuilder::ints(0)});
    const std::vector<double> s = b.build();
    const Table t = walk(s);
    ASSERT_EQ(t.status, 0);
    ASSERT_EQ(t.count, 3);
    EXPECT_EQ(t.entries[0], (Entry{1, 0, 137}));
    EXPECT_EQ(t.entries[1], (Entry{1, 7, 10}));
    EXPECT_EQ(t.entries[2].kind, 138);

    // A container of class 250 keeps its last 3 words out of the walk (here
    // words that would read as a segment); a polyline inside is listed one
    // level down, a 2D container by its 3D code.
    StreamBuilder f;
    f.open(10025).poly(10008, {0, 0, 1, 0, 1, 1, 0, 1});
    f.element(5, {StreamBuilder::ints(0), StreamBuilder::ints(0)}).close();
    const Table face = walk(f.build());
    ASSERT_EQ(face.status, 0);
    ASSERT_EQ(face.count, 1 + 10);
    EXPECT_EQ(face.entries[0], (Entry{1, 0, 25}));
    EXPECT_EQ(face.entries[1], (Entry{2, 1, 10008}));
}

TEST(ClassWalk, DeepNestingAFullTableAndDamageAreRefused)
{
    StreamBuilder deep;
    for (int i = 0; i < 11; ++i) deep.open(22);
    deep.seg({0, 0, 0}, {1, 0, 0});
    for (int i = 0; i < 11; ++i) deep.close();
    EXPECT_EQ(walk(deep.build()).status, 2);

    const std::vector<double> s = StreamBuilder().poly(8, {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0}).build();
    const Table full = walk(s, 10);  // ten entries need room for eleven
    EXPECT_EQ(full.status, 1);
    EXPECT_EQ(full.count, -1);
    EXPECT_EQ(walk(s, 11).count, 10);

    std::vector<double> cut = s;
    const int32_t header[2] = {8, 40};
    std::memcpy(&cut[0], header, 8);
    EXPECT_EQ(walk(cut).status, 3);
    const int32_t negative[2] = {8, -3};
    std::memcpy(&cut[0], negative, 8);
    EXPECT_EQ(walk(cut).status, 3);
}

}  // namespace

namespace {

Table walkText(const std::string& text) { return walk(kvtest::ElementText::parse(text)); }

TEST(ClassWalk, FacesOfAPolyfaceAreHiddenAndItsPointsAreNot)
{
    // Two faces (their vertex word reads as a closed polyline) and a point.
    const Table t = walkText("( 38 ( 26 i:8:9 0 0 0 1 0 0 0 1 0 ) ( 26 i:8:9 0 0 1 1 0 1 0 1 1 ) ( 2 5 5 5 ) )");
    ASSERT_EQ(t.status, 0);
    ASSERT_EQ(t.count, 1 + 8 + 8 + 1);
    EXPECT_EQ(t.entries[0], (Entry{1, 0, 38}));
    EXPECT_EQ(t.entries[1], (Entry{-2, 1, 26}));
    EXPECT_EQ(t.entries[2], (Entry{-3, 2, 8}));
    EXPECT_EQ(t.entries[3], (Entry{-4, 3, 5}));
    EXPECT_EQ(t.entries[4], (Entry{-5, 3, 2}));
    EXPECT_EQ(t.entries[8], (Entry{-5, 9, 2}));
    EXPECT_EQ(t.entries[9], (Entry{-2, 12, 26}));
    EXPECT_EQ(t.entries[17], (Entry{2, 23, 2}));
}

TEST(ClassWalk, AFigureReferenceListsItsEmbeddedElementAndResumesAfterItself)
{
    // The word after the embedded segment would read as a point if walked.
    const Table t = walkText("( 146 ( 5 0 0 0 1 1 1 ) h:2:0 ) ( 2 1 2 3 )");
    ASSERT_EQ(t.status, 0);
    ASSERT_EQ(t.count, 5);
    EXPECT_EQ(t.entries[0], (Entry{1, 0, 146}));
    EXPECT_EQ(t.entries[1], (Entry{2, 1, 5}));
    EXPECT_EQ(t.entries[2], (Entry{-3, 2, 2}));
    EXPECT_EQ(t.entries[3], (Entry{-3, 5, 2}));
    EXPECT_EQ(t.entries[4], (Entry{1, 9, 2}));
}

TEST(ClassWalk, EditorClassesNameTheEditorOfACode)
{
    const struct {
        int32_t code, editor;
    } cases[] = {{0, 0},   {2, 3002},   {4, 0},      {5, 3006},   {15, 3006},  {10, 3124},  {25, 1000},
                 {22, 0},  {34, 3029},  {39, 3039},  {109, 3105}, {128, 3124}, {136, 3130}, {137, 3083},
                 {138, 0}, {143, 3142}, {159, 3159}, {176, 0},    {177, 0},    {-1, 0}};
    for (const auto& c : cases) EXPECT_EQ(bqEditorClassOf(c.code), c.editor) << c.code;
    static_assert(BqEditorClass.size() == 177 && BqEditorClass[148] == 3148);
}

}  // namespace
