// Attribute records: line-type records of old numbers, the difference of
// two attribute lists, the material panel's changed attributes and the
// picture file of a part.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "db/services.h"
#include "figset/attrs.h"
#include "figset/services.h"
#include "figset_fixture.h"
#include "hlwaz/status.h"
#include "materials/api.h"

namespace {

using figtest::floats;
using figtest::ints;

// Each test installs the service tables it needs by hand and calls the functions under test
// straight from here.
class Attrs : public figtest::FigSet {
protected:
    void TearDown() override
    {
        // The figure settings' services are dropped before the base fixture takes down what it set
        // up, so that order has to stay.
        apSetFigSetServices(nullptr);
        figtest::FigSet::TearDown();
    }
};

// Words are compared by their bits, because a word packed from two ints or floats is no meaningful
// double: it may be a NaN, which never equals itself, or a zero with a sign.
void expectAttrWords(const double* got, int32_t count, const std::vector<double>& want)
{
    // A differing count leaves this helper at once, so the loop cannot read past either list; the
    // calling test itself goes on.
    ASSERT_EQ(static_cast<size_t>(count), want.size());
    for (size_t i = 0; i < want.size(); ++i) EXPECT_EQ(std::memcmp(&got[i], &want[i], 8), 0) << "word " << i;
}

// Dash lengths alternate with gaps. The records keep the dashes positive and negate each second
// value, so 3, 1, 0.5 comes out as 3, -1, 0.5.
const float kThree[] = {3.0f, 1.0f, 0.5f};
const float kFour[] = {2.0f, 1.0f, 2.0f, 1.0f};
const float kOne[] = {5.0f};
const int32_t kPlain[] = {1, 7};
const int32_t kLowerNumbers[] = {3, 4};
// Entry i belongs to entry i of kLowerNumbers: number 3 takes kThree and number 4 takes kOne. The
// first field is one more than the count of values and the second is their sum, 3 + 1 + 0.5 = 4.5.
const LineTypePattern kLower[] = {{4, 4.5f, kThree}, {2, 5.0f, kOne}};
const int32_t kUpperNumbers[] = {10005};
const LineTypePattern kUpper[] = {{5, 6.0f, kFour}};

void install(bool plainHasOne)
{
    // The lambda below captures nothing, as a plain function pointer requires, so it can reach the
    // record only because that is static; this also keeps the record alive after the return.
    static LineTypeListsRecord lists;
    // Without the one, the list starts at the second entry with a count of 1, so it holds 7 alone
    // and number 1 is no longer found.
    lists = LineTypeListsRecord{plainHasOne ? 2 : 1, plainHasOne ? kPlain : kPlain + 1,
                                LineTypeList{1, kUpperNumbers, kUpper}, LineTypeList{2, kLowerNumbers, kLower}};
    // Starting from the current table keeps its other entries as they are.
    MaterialsApi m = kv::materials::api();
    m.LineTypeLists = [] { return static_cast<const LineTypeListsRecord*>(&lists); };
    kv::lateTable<MaterialsApi>().install(&m);
}

TEST_F(Attrs, LineTypeRecordsOfNumbers)
{
    struct Case {
        bool plainHasOne;
        int32_t number, capacity, status;
        std::vector<double> words;
    };
    // A number in the plain list gives ints(1, 0), one found nowhere gives ints(0, 0). Number 3
    // needs a header, the word with -1 and the count 3, and two words of values, the odd one
    // padded with 0: four in all, so capacity 4 fits exactly and 3 gives status 1. A number from
    // the upper list has -2 in place of -1. A negative number or a capacity under two words gives
    // status 2.
    const std::vector<Case> cases = {
        {true, 1, 4, 0, {ints(73, 1), ints(1, 0)}},
        {false, 1, 4, 0, {ints(73, 1), ints(0, 0)}},
        {true, 0, 4, 0, {ints(73, 1), ints(0, 0)}},
        {true, 20001, 4, 0, {ints(73, 1), ints(0, 0)}},
        {true, 9, 4, 0, {ints(73, 1), ints(0, 0)}},      // not in its list
        {true, 10009, 4, 0, {ints(73, 1), ints(0, 0)}},  // not in its list
        {true, 3, 4, 0, {ints(73, 3), ints(-1, 3), floats(3.0f, -1.0f), floats(0.5f, 0.0f)}},
        {true, 3, 3, 1, {}},
        {true, 10005, 4, 0, {ints(73, 3), ints(-2, 4), floats(2.0f, -1.0f), floats(2.0f, -1.0f)}},
        {true, 4, 4, 0, {ints(73, 2), ints(-1, 1), floats(5.0f, 0.0f)}},
        {true, -1, 4, 2, {}},
        {true, 1, 1, 2, {}},
    };
    for (const Case& c : cases) {
        install(c.plainHasOne);
        // The 7.0 and -9 are marks: a refused call must leave both the buffer and the total as
        // they were.
        std::vector<double> out(4, 7.0);
        int32_t total = -9;
        // Cleared for each case, so that a status found in it afterwards comes from this call and
        // not from an earlier one.
        azerr = 0;
        EXPECT_EQ(apLineTypeRecord(c.number, out.data(), c.capacity, &total), c.status) << c.number;
        if (c.status == 0) {
            expectAttrWords(out.data(), total, c.words);
        } else {
            EXPECT_EQ(azerr, c.status);
            EXPECT_EQ(total, -9);
            EXPECT_EQ(out, std::vector<double>(4, 7.0)) << c.number;
        }
        // The figure store reaches it through its own table.
        FigureServices f = kv::db::figureServices();
        // Only this entry is replaced in a copy of the current table; the second call must then
        // give the same words as the direct one.
        f.lineTypeRecord = apLineTypeRecord;
        kv::db::setFigureServices(&f);
        if (c.status == 0) {
            std::vector<double> again(4, 7.0);
            int32_t n = 0;
            ASSERT_EQ(kv::db::figureServices().lineTypeRecord(c.number, again.data(), c.capacity, &n), 0);
            expectAttrWords(again.data(), n, c.words);
        }
        // Taken out again in each round, so the next case starts from the table without this
        // entry.
        kv::db::setFigureServices(nullptr);
    }

    // While the materials hold no lists every number is the solid line type.
    kv::lateTable<MaterialsApi>().install(nullptr);
    // Numbers 3 and 10005 gave dash patterns above, and 1 gave ints(1, 0); here all three must
    // succeed with ints(0, 0) and not fail for want of the lists.
    for (const int32_t number : {1, 3, 10005}) {
        std::vector<double> out(4, 7.0);
        int32_t total = -9;
        ASSERT_EQ(apLineTypeRecord(number, out.data(), 4, &total), 0) << number;
        expectAttrWords(out.data(), total, {ints(73, 1), ints(0, 0)});
    }
}

// A record's first word holds its code and the count of words after it, so a colour takes three
// words and a width two.
std::vector<double> colour(int32_t r, int32_t g, int32_t b) { return {ints(74, 2), ints(1, r), ints(g, b)}; }
std::vector<double> width(float w) { return {ints(76, 1), floats(w, 0)}; }

std::vector<double> cat(std::initializer_list<std::vector<double>> parts)
{
    // Records follow one another with nothing between them; the count in each header is what leads
    // to the next.
    std::vector<double> all;
    for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

TEST_F(Attrs, DifferenceWritesNewAndChangedRecordsOfA)
{
    struct Case {
        const char* what;
        std::vector<double> a, b;
        int32_t capacity;
        std::vector<double> want;
    };
    // Code 83 is the exception to plain comparison: a record equal to its partner is still written
    // when the second half of its second word is 3, and left out when that half is 2.
    const std::vector<double> tex83a = {ints(83, 2), ints(1, 3), 0};
    const std::vector<double> tex83b = {ints(83, 2), ints(1, 2), 0};
    const std::vector<double> empty72 = {ints(72, 0)};
    // Records are matched by code and not by place, so the same two in another order give nothing.
    // With capacity 3 the five-word record 86 is passed over and the two-word width after it still
    // goes in. A record without data words is not written even when B lacks it, and two line types
    // count as equal once their first two words agree.
    const std::vector<Case> cases = {
        {"A empty", {}, colour(1, 2, 3), 20, {}},
        {"equal", cat({colour(1, 2, 3), width(0.5f)}), cat({colour(1, 2, 3), width(0.5f)}), 20, {}},
        {"out of order", cat({width(0.5f), colour(1, 2, 3)}), cat({colour(1, 2, 3), width(0.5f)}), 20, {}},
        {"last int differs", colour(1, 2, 3), colour(1, 2, 4), 20, colour(1, 2, 3)},
        {"absent from B", width(0.5f), colour(1, 2, 3), 20, width(0.5f)},
        {"absent, n 0", empty72, colour(1, 2, 3), 20, {}},
        {"no room for the first", cat({{ints(86, 4), 1, 2, 3, 4}, width(0.5f)}), {}, 3, width(0.5f)},
        {"83 with int 3 not 2", tex83a, tex83a, 20, tex83a},
        {"83 with int 3 2", tex83b, tex83b, 20, {}},
        {"line type: dash values not compared",
         {ints(73, 2), ints(-1, 2), floats(1, -1)},
         {ints(73, 2), ints(-1, 2), floats(3, -3)},
         20,
         {}},
    };
    for (const Case& c : cases) {
        std::vector<double> out(20, 0.0);
        // Starting at -1 shows that a count of 0 was really set by the call.
        int32_t written = -1;
        apAttrDifference(c.a.data(), static_cast<int32_t>(c.a.size()), c.b.data(), static_cast<int32_t>(c.b.size()),
                         out.data(), c.capacity, &written);
        SCOPED_TRACE(c.what);
        expectAttrWords(out.data(), written, c.want);
    }
}

TEST_F(Attrs, DifferenceStopsAtARecordRunningPastItsList)
{
    // The header claims 40 further words while the list holds two in all, so the walk must end
    // there without copying. B is a null pointer with length 0, which the call has to accept.
    const std::vector<double> a = {ints(74, 40), 1};
    std::vector<double> out(4, 0.0);
    int32_t written = -1;
    apAttrDifference(a.data(), 2, nullptr, 0, out.data(), 4, &written);
    EXPECT_EQ(written, 0);
}

TEST_F(Attrs, ChangedAttrsOfTheMaterialPanel)
{
    // Static for the same reason as the line type lists: the table takes plain function pointers,
    // whose lambdas cannot capture.
    static std::vector<double> base, mode1;
    MaterialsApi m = kv::materials::api();
    auto lister = [](const std::vector<double>& set, double* buffer, int32_t capacity, int32_t* words) {
        // A set that does not fit gives 1 and leaves the word count unset; the caller has to ask
        // again with more room, which the 240-word set below relies on.
        if (static_cast<int32_t>(set.size()) > capacity) return 1;
        std::copy(set.begin(), set.end(), buffer);
        *words = static_cast<int32_t>(set.size());
        return 0;
    };
    static decltype(lister) list = lister;
    m.bcAttrListBase = [](double* b, int32_t c, int32_t* w) { return list(base, b, c, w); };
    m.bcAttrListMode1 = [](double* b, int32_t c, int32_t* w) { return list(mode1, b, c, w); };
    kv::lateTable<MaterialsApi>().install(&m);

    base = cat({colour(1, 2, 3), width(0.5f)});
    mode1 = base;
    std::vector<double> out(300, 0.0);
    int32_t written = -1;
    apChangedAttrs(out.data(), 300, &written);
    EXPECT_EQ(written, 0);
    // Only one of the three colour values differs, yet the whole colour record is written; the
    // equal width is left out.
    mode1 = cat({colour(9, 2, 3), width(0.5f)});
    apChangedAttrs(out.data(), 300, &written);
    expectAttrWords(out.data(), written, colour(9, 2, 3));
    // The return value here is a count of words, the three of the changed colour record, and not a
    // status.
    EXPECT_EQ(apCurrentAttrs(out.data(), 300, &written), 3);

    // A set larger than the first 200-word list is still compared whole.
    mode1.clear();
    // 120 width records of two words make 240 words. None of the whole numbers equals the base's
    // 0.5, so every record counts as changed.
    for (int i = 0; i < 120; ++i) mode1 = cat({mode1, width(static_cast<float>(i))});
    apChangedAttrs(out.data(), 300, &written);
    EXPECT_EQ(written, 240);
}

// A figure reader that delivers a bitmap element only once the buffer holds
// `needed` words, and counts the capacities it was asked with.
std::vector<int32_t> gAsked;
// A negative value means that the element is never delivered, whatever the capacity.
int32_t gNeeded = 0;
int32_t gKind = -5;
int32_t gCode = 110;
int32_t fakeRead(int32_t, double* out, int32_t capacity, int32_t* length, int32_t* cursor)
{
    // Recorded before the capacity is tested, so refused reads show up in the list as well.
    gAsked.push_back(capacity);
    // Too little room is no failure: the status stays 0, and the caller can tell only by the
    // cursor, which is not 0, and by a length equal to the capacity.
    if (capacity < gNeeded || gNeeded < 0) {
        *length = capacity;
        *cursor = 17;
        return 0;
    }
    // The bytes not set below stay 0, so the caller never sees what was in its buffer before.
    std::memset(out, 0, 10 * 8);
    out[0] = ints(gCode, 9);
    unsigned char* b = reinterpret_cast<unsigned char*>(out + 1);
    // Offsets from b are 8 less than those in the element, whose first word is its header: b + 16
    // is element byte 24, and b + 48 is byte 56.
    const int32_t header = 40, number = 4242;
    std::memcpy(b, &header, 4);
    std::memcpy(b + 16, &gKind, 4);
    std::memcpy(b + 48, &number, 4);  // element bytes 56-59
    *length = 10;
    *cursor = 0;
    return 0;
}

TEST_F(Attrs, PictureFileOfAPart)
{
    struct Case {
        int32_t needed, kind, code;
        int32_t number;
        std::vector<int32_t> asked;
    };
    // A reader that never completes is asked 100 times, from 10000 to 1000000 words in steps of
    // 10000, and then given up.
    std::vector<int32_t> upToBound;
    for (int32_t c = 10000; c <= 1000000; c += 10000) upToBound.push_back(c);
    // With 25000 words needed, 10000 and 20000 are too few and 30000 succeeds. Each case that
    // finds no picture file sets the number to 0 and does not leave the -1 it started with.
    const std::vector<Case> cases = {
        {1, -5, 110, 4242, {10000}}, {25000, -5, 110, 4242, {10000, 20000, 30000}},
        {1, 3, 110, 0, {10000}},      // another picture kind
        {1, -5, 5, 0, {10000}},       // not a bitmap element
        {-1, -5, 110, 0, upToBound},  // never completes
    };
    for (const Case& c : cases) {
        gAsked.clear();
        gNeeded = c.needed;
        gKind = c.kind;
        gCode = c.code;
        int32_t number = -1;
        apPictureFileNumber(9, &number, fakeRead);
        EXPECT_EQ(number, c.number);
        EXPECT_EQ(gAsked, c.asked);
    }
}

}  // namespace
