// Misuse of an item ends the process through the fatal stop, after reporting
// the routine and the code on the debugger output.
#include <gtest/gtest.h>

#include <functional>

#include "area_fixture.h"
#include "kvtest/tempdir.h"

using areatest::Pool;

namespace {

struct Misuse {
    const char* line;   // what the debugger output must show
    std::function<void()> call;
};

class AreaMisuse : public testing::Test {
protected:
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "fast"); }
    // The stop writes its debug file into the current folder.
    kvtest::TempDir dir;
    kvtest::ScopedCwd cwd{dir.path()};
};

void expectStops(const Misuse& m)
{
    SCOPED_TRACE(m.line);
    EXPECT_EXIT(m.call(), testing::ExitedWithCode(1), m.line);
}

}  // namespace

TEST_F(AreaMisuse, BadItemsAndPositionsStop)
{
    const Misuse cases[] = {
        {"\\* a0get   1\n", [] {
             Pool pool(2, 4, areatest::kFixed);
             int32_t value, got;
             m_a0get(pool.d(), pool.a(), 0, 1, &value, &got);
         }},
        {"\\* a0getn   5\n", [] {
             Pool pool(2, 4, areatest::kFixed);
             int32_t words[4], got;
             m_a0getn(pool.d(), pool.a(), pool.take(), 0, 1, words, &got);
         }},
        {"\\* a0putn   5\n", [] {   // past the end of a fixed cell
             Pool pool(2, 4, areatest::kFixed);
             int32_t words[3] = {1, 2, 3};
             m_a0putn(pool.d(), pool.a(), pool.take(), 3, 3, words);
         }},
        {"\\* a0fa   3\n", [] {     // the free-list head
             Pool pool(2, 4, areatest::kChained);
             int32_t cell = pool.take();
             m_a0fa(pool.d(), pool.a(), cell);
             m_a0fa(pool.d(), pool.a(), cell);
         }},
        {"\\* a0get   3\n", [] {    // a freed chained cell deeper in the free list
             Pool pool(3, 4, areatest::kChained);
             int32_t a = pool.take(), b = pool.take(), c = pool.take();
             m_a0fa(pool.d(), pool.a(), a);
             m_a0fa(pool.d(), pool.a(), b);
             m_a0fa(pool.d(), pool.a(), c);
             int32_t value, got;
             m_a0get(pool.d(), pool.a(), b, 1, &value, &got);
         }},
        {"\\* a0mv   5\n", [] {     // the chain does not hold the range start
             Pool pool(3, 4, areatest::kChained);
             m_a0mv(pool.d(), pool.a(), pool.take(), 5, 1, 1);
         }},
        {"\\* a0mv   5\n", [] {     // a destination before the first position
             Pool pool(3, 4, areatest::kFixed);
             m_a0mv(pool.d(), pool.a(), pool.take(), 2, 1, -2);
         }},
        {"\\* a0pvlp   5\n", [] {   // a key length the header cannot hold
             Pool pool(3, 4, areatest::kChained);
             int32_t end = 0, key = 1, value = 2;
             m_a0pvlp(pool.d(), pool.a(), pool.take(), 0, &end, &key, 0, &value, 1);
         }},
    };
    for (const auto& m : cases) expectStops(m);
}

TEST_F(AreaMisuse, OperationsTheKindDoesNotSupportStop)
{
    const Misuse cases[] = {
        {"\\* a0ea   2\n", [] {
             Pool pool(2, 4, areatest::kFixed);
             int32_t added;
             m_a0ea(pool.d(), pool.a(), pool.take(), &added);
         }},
        {"\\* a0ca   2\n", [] {
             Pool pool(2, 8, areatest::kTree);
             m_a0ca(pool.d(), pool.a(), pool.take());
         }},
        {"\\* a0cut   2\n", [] {
             Pool pool(2, 4, areatest::kFixed);
             m_a0cut(pool.d(), pool.a(), pool.take(), 1);
         }},
        {"\\* a0gn2   2\n", [] {
             Pool pool(2, 8, areatest::kTree);
             int32_t words[2], got, cell, pos;
             m_a0gn2(pool.d(), pool.a(), pool.take(), 1, 2, words, &got, &cell, &pos);
         }},
        {"\\* a0pn2   2\n", [] {
             Pool pool(2, 8, areatest::kTree);
             int32_t words[2] = {}, cell, pos;
             m_a0pn2(pool.d(), pool.a(), pool.take(), 1, 2, words, &cell, &pos);
         }},
        {"\\* a0mv   2\n", [] {
             Pool pool(2, 8, areatest::kTree);
             m_a0mv(pool.d(), pool.a(), pool.take(), 1, 2, 1);
         }},
        {"\\* a0put   2\n", [] {    // unknown kind
             Pool pool(2, 8, 4);
             m_a0put(pool.d(), pool.a(), 1, 1, 1);
         }},
        {"\\* a0put   2\n", [] {    // a tree cell too small for a root slot
             Pool pool(2, 5, areatest::kTree);
             m_a0put(pool.d(), pool.a(), pool.take(), 1, 1);
         }},
    };
    for (const auto& m : cases) expectStops(m);
}
