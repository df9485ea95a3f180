// The assembly machine driven by the command tuples of qvtmachine.cases.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <limits>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "graphics/curves.h"
#include "hlwad/stacks.h"
#include "qvf/qvtmachine.h"

namespace qvtmachine_test {

using kv::qvf::QvtCommand;
using kv::qvf::QvtMachine;
using kv::qvf::QvtValue;

QvtValue value(const std::string& t)
{
    if (t == "inf") return QvtValue::real(std::numeric_limits<double>::infinity());
    if (t == "nan") return QvtValue::real(std::numeric_limits<double>::quiet_NaN());
    if (t.size() >= 2 && t[0] == 't') return QvtValue::string(t.substr(2, t.size() - 3));
    const std::string v = t.substr(1);
    if (t[0] == 'i') return QvtValue::integer(std::stoi(v));
    if (t[0] == 'f') return QvtValue::single(std::stof(v));
    if (t[0] == 'd') return QvtValue::real(std::stod(v));
    ADD_FAILURE() << "unknown value " << t;
    return {};
}

int32_t half(const std::vector<double>& area, size_t at)
{
    int32_t v = 0;
    std::memcpy(&v, reinterpret_cast<const char*>(area.data()) + 4 * at, 4);
    return v;
}

// One case of the file: its lines, run against a fresh machine.
struct Case {
    std::string name;
    std::vector<std::vector<std::string>> lines;
};

std::vector<Case> cases()
{
    std::vector<Case> out;
    std::ifstream in(KV_QVF_TEST_DATA "/qvtmachine.cases");
    EXPECT_TRUE(in.good());
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream words(line);
        std::vector<std::string> t;
        for (std::string w; words >> w;) t.push_back(w);
        if (t.empty()) continue;
        if (t[0] == "case") out.push_back({t.at(1), {}});
        else if (!out.empty()) out.back().lines.push_back(t);
    }
    return out;
}

void run(const Case& c)
{
    int32_t capacity = 1000;
    for (const auto& t : c.lines)
        if (t[0] == "area") capacity = std::stoi(t.at(1));
    // (skip PART: the part whose contents the importer skips)
    std::vector<double> area(static_cast<size_t>(capacity) + 64, 0.0);
    QvtMachine m(area.data(), capacity);
    int32_t last = 0;
    bool checked = true;
    auto give = [&](const QvtCommand& cmd) {
        EXPECT_TRUE(checked) << "a command after one that gave " << last;
        last = m.command(cmd);
        checked = last == 0;
    };
    for (const auto& t : c.lines) {
        const std::string& op = t[0];
        const auto number = [&](size_t i) { return std::stoi(t.at(i)); };
        if (op == "area") continue;
        if (op == "skip") {
            m.setPartSkip(number(1));
            continue;
        }
        if (op == "open") {
            give({1, {QvtValue::integer(number(1))}});
        } else if (op == "close") {
            give({2, {}});
        } else if (op == "cmd") {
            QvtCommand cmd{number(1), {}};
            for (size_t i = 2; i < t.size(); ++i) cmd.values.push_back(value(t[i]));
            give(cmd);
        } else if (op == "result") {
            EXPECT_EQ(last, number(1));
            checked = true;
        } else if (op == "done") {
            EXPECT_EQ(m.done(), number(1) != 0);
        } else if (op == "size") {
            EXPECT_EQ(m.words(), number(1));
        } else if (op == "head") {
            const auto k = static_cast<size_t>(number(1));
            EXPECT_EQ(half(area, 2 * k), number(2)) << "code of word " << k;
            EXPECT_EQ(half(area, 2 * k + 1), number(3)) << "count of word " << k;
        } else if (op == "halves") {
            const auto k = static_cast<size_t>(number(1));
            for (size_t i = 2; i < t.size(); ++i) EXPECT_EQ(half(area, 2 * k + i - 2), number(i)) << "half " << i - 2;
        } else if (op == "floats") {
            const auto k = static_cast<size_t>(number(1));
            for (size_t i = 2; i < t.size(); ++i) {
                float f = 0;
                std::memcpy(&f, reinterpret_cast<const char*>(area.data()) + 4 * (2 * k + i - 2), 4);
                EXPECT_FLOAT_EQ(f, std::stof(t[i])) << "single " << i - 2;
            }
        } else if (op == "doubles") {
            const auto k = static_cast<size_t>(number(1));
            for (size_t i = 2; i < t.size(); ++i)
                EXPECT_NEAR(area[k + i - 2], std::stod(t[i]), 1e-12) << "word " << k + i - 2;
        } else {
            ADD_FAILURE() << "unknown step " << op;
        }
    }
    EXPECT_TRUE(checked) << "the last command gave " << last;
}

TEST(QvtMachine, CasesOfTheCaseFile)
{
    const std::vector<Case> all = cases();
    ASSERT_GT(all.size(), 20u);
    for (const Case& c : all) {
        SCOPED_TRACE(c.name);
        run(c);
    }
}

// A text that no output area could hold is refused as such, never with the
// answer that asks the caller for a larger area.
TEST(QvtMachine, ATextPastItsLimitIsNotAnswerTooSmall)
{
    std::vector<double> area(400000, 0.0);
    QvtMachine m(area.data(), static_cast<int32_t>(area.size()));
    ASSERT_EQ(m.command({1, {QvtValue::integer(30004)}}), 0);
    EXPECT_EQ(m.command({115, {QvtValue::string(std::string(299986 * 8, 'a'))}}), 2001);
}

// A boxed text's pairs past the scratch words: refused as past a limit, not
// as an area too small, however large the area.
TEST(QvtMachine, BoxedTextPairsPastTheScratchWordsAreNotAnswerTooSmall)
{
    std::vector<double> area(700000, 0.0);
    QvtMachine m(area.data(), static_cast<int32_t>(area.size()));
    ASSERT_EQ(m.command({1, {QvtValue::integer(44)}}), 0);
    const QvtCommand pair{47, {QvtValue::integer(1), QvtValue::integer(2)}};
    int32_t given = 0, r = 0;
    while ((r = m.command(pair)) == 0 && given < QvtMachine::kScratchWords) ++given;
    EXPECT_EQ(r, 2001);
    EXPECT_EQ(given, QvtMachine::kScratchWords - 15);
}

// Points given without control-point field 38 are where the open spline
// passes: the record becomes the curve routine's own element for them.
TEST(QvtMachine, AnOpenSplineThroughItsPointsIsTheInterpolatingElement)
{
    // The curve routines take their work memory from the work buffer.
    m_adinit();
    const double points[12] = {0, 0, 0, 10, 5, 0, 20, 0, 0, 30, 5, 0};
    std::vector<double> expected(400, 0.0);
    int32_t made = 0;
    ASSERT_EQ(amcOpenSpline(3, points, 4, expected.data(), 400, &made), 0);
    ASSERT_GT(made, 1);
    expected.resize(static_cast<size_t>(made));
    expected[1] = 3.0;

    std::vector<double> area(400, 0.0);
    QvtMachine m(area.data(), 400);
    ASSERT_EQ(m.command({1, {QvtValue::integer(16)}}), 0);
    for (int i = 0; i < 4; ++i)
        ASSERT_EQ(m.command({106,
                             {QvtValue::real(points[3 * i]), QvtValue::real(points[3 * i + 1]),
                              QvtValue::real(points[3 * i + 2])}}),
                  0);
    ASSERT_EQ(m.command({2, {}}), 0);
    EXPECT_TRUE(m.done());
    ASSERT_EQ(m.words(), made);
    area.resize(static_cast<size_t>(made));
    EXPECT_EQ(area, expected);
}

// Under a text attribute with bit 3 a text of a UTF-8 line is kept in
// UTF-16, its lines joined by a UTF-16 line break; without it, as given.
TEST(QvtMachine, ATextIsKeptInUtf16WhenTheTextAttributeAsks)
{
    for (const int32_t attribute : {8, 0}) {
        SCOPED_TRACE(attribute);
        std::vector<double> area(100, 0.0);
        QvtMachine m(area.data(), 100);
        ASSERT_EQ(m.command({1, {QvtValue::integer(46)}}), 0);
        ASSERT_EQ(m.command({124,
                             {QvtValue::integer(attribute), QvtValue::integer(0), QvtValue::integer(0),
                              QvtValue::integer(0)}}),
                  0);
        ASSERT_EQ(m.command({2, {}}), 0);
        ASSERT_EQ(m.command({1, {QvtValue::integer(47)}}), 0);
        ASSERT_EQ(m.command({114, {QvtValue::string("ab", u"ab")}}), 0);
        ASSERT_EQ(m.command({114, {QvtValue::string("c", u"c")}}), 0);
        ASSERT_EQ(m.command({2, {}}), 0);
        const std::u16string wide = u"ab\r\nc";
        const std::string bytes = attribute != 0
                                      ? std::string(reinterpret_cast<const char*>(wide.data()), wide.size() * 2)
                                      : std::string("ab\r\nc");
        // The text attribute record takes five words; the new text's count
        // follows its head and twelve words of axes.
        int32_t count = 0;
        std::memcpy(&count, reinterpret_cast<const char*>(area.data() + 18) + 4, 4);
        ASSERT_EQ(count, static_cast<int32_t>(bytes.size()));
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(area.data() + 19), bytes.size()), bytes);
    }
}

}  // namespace qvtmachine_test
