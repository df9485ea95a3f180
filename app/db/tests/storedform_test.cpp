// The one stored-form table read by the writer's scan, the composite reader
// and the attribute stripping walk: where their descriptions disagreed, the
// answer chosen; and every sample of the fixture nests as its shape says.
#include <gtest/gtest.h>

#include "db/figurewrite.h"
#include "db/services.h"
#include "kvtest/fresh.h"
#include "dbtest.h"

namespace kvdb_storedform_test {

// The order is part of the test: a7StoredShape returns the form as a plain integer, which is
// compared with these values, from Bad as 0 to HeadNestedTail as 7.
enum Form { Bad, Whole, List, Head, Tail, NestedTail, HeadTail, HeadNestedTail };

// head counts the words between the element's header and its nested elements, tail the words
// behind them. Comparison covers all three fields, so a right form with a wrong count still fails.
struct Shape {
    int32_t form, head, tail;
    bool operator==(const Shape&) const = default;
};

Shape shapeOf(int32_t code)
{
    // Starts from zeros, which read as Bad without head or tail.
    Shape s{};
    a7StoredShape(code, &s.form, &s.head, &s.tail);
    return s;
}

// One expected shape shared by several codes. The text in why is printed with the code when a
// comparison fails.
struct Answer {
    std::vector<int32_t> codes;
    Shape shape;
    const char* why;
};

TEST(StoredForms, WhereTheDescriptionsDisagreed)
{
    // The counts are in words, so they differ between the 3D and 2D kinds: code 18 ends in two
    // points of 3 words, a tail of 6, and code 10018 in two points of 2 words, a tail of 4.
    const Answer answers[] = {
        {{52, 131, 10131}, {Whole, 0, 0},
         "scan whole, reader and stripping walk a list: an eye and target is two points, a program primitive pairs of "
         "integers"},
        {{53, 111, 112, 10111}, {Whole, 0, 0}, "stripping walk a list: a mesh and lights hold no elements"},
        {{18, 19}, {HeadTail, 1, 6}, "stripping walk a pair: a head word, two elements, then two points"},
        {{10018, 10019}, {HeadTail, 1, 4}, "as 18 and 19 with 2D points"},
        {{20, 30, 34}, {Tail, 0, 8}, "scan two elements, stripping walk a pair and a tail: one element and 8 words"},
        {{116, 123, 127}, {Tail, 0, 1}, "scan a pair, stripping walk whole: one element and one value"},
        {{10116}, {Tail, 0, 1}, "scan and stripping walk whole"},
        {{132, 10132}, {HeadTail, 1, 3},
         "stripping walk a tail of 12 (2D 4), reader 10132 a tail of 4: a head word, two elements, three values"},
        {{10158}, {Tail, 0, 7}, "scan a tail of 9, reader no class, stripping walk whole: the 2D frame and one value"},
        {{189, 191, 200, 212}, {Whole, 0, 0}, "stripping walk invalid: a bitmap reference and steel sections"},
        {{151}, {HeadTail, 17, 2}, "scan a tail of 5: the layout ends in two words"},
        {{152}, {HeadTail, 15, 2}, "scan a tail of 5: the layout ends in two words"},
        {{10151}, {HeadTail, 14, 2}, "scan a tail of 4"},
        {{10152}, {HeadTail, 12, 2}, "scan a tail of 4"},
        {{10003, 10007, 10009, 10015, 10053, 10054, 10064, 10066, 10110, 10117, 10133, 10144}, {Whole, 0, 0},
         "2D kinds of the tables that no description listed"},
        {{10039, 10125, 10126}, {List, 0, 0}, "2D kinds of the tables that no description listed"},
        {{10108}, {Tail, 0, 3}, "a 2D kind no description listed"},
        {{10109}, {Tail, 0, 7}, "a 2D kind no description listed"},
        {{10159}, {HeadTail, 1, 0}, "a 2D kind no description listed: no tail"},
        {{10162}, {Tail, 0, 6}, "a 2D kind no description listed"},
        {{0, 180, 181, 190, 10020, 10070, 10137}, {Bad, 0, 0}, "not stored"},
    };
    for (const Answer& a : answers)
        for (const int32_t code : a.codes) EXPECT_EQ(shapeOf(code), a.shape) << code << ": " << a.why;
}

class StoredFormSamples : public dbtest::ShippedTables {};

// Every sample nests as its shape says: the nested elements tile the nested
// part exactly, and every kind with a layout may be stored.
TEST_F(StoredFormSamples, EverySampleNestsAsItsShapeSays)
{
    for (const auto& s : dbtest::samples()) {
        const std::vector<double>& w = s.words;
        const int32_t code = dbtest::sampleCode(s);
        const Shape shape = shapeOf(code);
        EXPECT_NE(shape.form, Bad) << s.name;
        int64_t first = 0, end = 0;
        // A sample is taken as one element, so its word count is also the end of that element.
        const int64_t elementEnd = static_cast<int64_t>(w.size());
        switch (shape.form) {
        case List: case Head: case Tail: case HeadTail:
            // Here the nested part is what remains between a fixed head and a fixed tail. For a
            // {HeadTail, 1, 6} element of 30 words it runs from word 2 up to, but not including,
            // word 24.
            first = 1 + shape.head;
            end = elementEnd - shape.tail;
            break;
        case NestedTail: case HeadNestedTail: {
            // These forms are measured from the front, since the nested element's own header tells
            // where it ends. The start skips the outer header, and for HeadNestedTail one head
            // word more. The added 1 is the nested header itself: with first at 2 and a count of
            // 6, end is 9.
            first = shape.form == NestedTail ? 1 : 2;
            end = first + kv::db::headerCount(&w[static_cast<size_t>(first)]) + 1;
            break;
        }
        default:
            // Whole elements have nothing nested to walk. A Bad one also ends up here, but has
            // already been reported above.
            continue;
        }
        // If head and tail overlapped, the walk below would not start and its result would mean
        // nothing, so the test stops here.
        ASSERT_LE(first, end) << s.name;
        int64_t p = first;
        int32_t nested = 0;
        while (p < end && kv::db::stepElement(w.data(), end, p)) ++nested;
        // Stepping must land exactly on the end. A head or tail count that is off by a word makes
        // the walk stop short or read a wrong word as a header.
        EXPECT_EQ(p, end) << s.name;
        // Without this, an empty nested part would pass, because p equals end before the first
        // step.
        EXPECT_GT(nested, 0) << s.name;
    }
}

// Other cases of the program install doubles in the providers' tables: the
// defaults are read from a fresh start.
class FigureServicesEntries : public kvtest::Fresh {};

TEST_F(FigureServicesEntries, EveryEntryStartsOnItsDefault)
{
    // Passing a null table comes first, so that the reads below do not see entries set by an
    // earlier caller.
    kv::db::setFigureServices(nullptr);
    const FigureServices& s = kv::db::figureServices();
    // Every entry starts on its default; its owner binds it at start-up.
    const void* entries[] = {
        reinterpret_cast<const void*>(s.textCorners),        reinterpret_cast<const void*>(s.intOption),
        reinterpret_cast<const void*>(s.currentDrawingSlot), reinterpret_cast<const void*>(s.viewFrame),
        reinterpret_cast<const void*>(s.dropViewMatrices),   reinterpret_cast<const void*>(s.planeCheck),
        reinterpret_cast<const void*>(s.outlineArea2d),      reinterpret_cast<const void*>(s.outlineArea3d),
        reinterpret_cast<const void*>(s.convertOldText),     reinterpret_cast<const void*>(s.convertOldDimension),
    };
    // The default of these entries is a null pointer, so calling one directly would crash. The
    // wrappers checked below are the way to call them, since they have an answer for an entry that
    // is not bound.
    for (const void* e : entries) EXPECT_EQ(e, nullptr);
    double d[12];
    int32_t i = 0;
    char c[4];
    // Without a provider the drawing slot is 1, a usable value and not an error code.
    EXPECT_EQ(kv::db::serviceDrawingSlot(), 1);
    EXPECT_EQ(kv::db::serviceViewFrame(1, &i, d), 1);
    EXPECT_EQ(kv::db::serviceExpand(d, 1, d, 1, &i), 2);
    EXPECT_EQ(kv::db::servicePlaneCheck(d, &i), 1);
    EXPECT_EQ(kv::db::serviceOutlineArea2d(d, 1, d), 1);
    EXPECT_EQ(kv::db::serviceOutlineArea3d(d, 1, d), 1);
    // The nonzero results differ between services: 1 for the areas and the plane check, 5 for the
    // two conversions, 9 for attribute text. A caller that tests for one particular number depends
    // on them.
    EXPECT_EQ(kv::db::serviceConvertOldText(d, d, 1, &i), 5);
    EXPECT_EQ(kv::db::serviceConvertOldDimension(d, d, 1, &i), 5);
    EXPECT_EQ(kv::db::serviceAttributeText(1, 1, c, 4, &i), 9);
    // The two import maps differ when unbound: the id lookup gives 0, while the packed value comes
    // back unchanged.
    EXPECT_EQ(kv::db::serviceImportMapId(5), 0);
    EXPECT_EQ(kv::db::serviceImportMapPacked(5), 5);
}

}  // namespace kvdb_storedform_test
