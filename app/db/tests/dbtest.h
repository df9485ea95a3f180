// Shared set-up of the figure-store tests: the shipped element-kind tables,
// the hand-written sample elements, and a program store with "A7TSET" for
// compiling table sources.
#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "kvtest/fresh.h"
#include "cmdlang/hostloop.h"
#include "cmdlang/levels.h"
#include "cmdlang/programs.h"
#include "cmdlang/programstack.h"
#include "db/kindtables.h"
#include "db/stream.h"
#include "hlwad/stacks.h"
#include "hlwaz/status.h"
#include "kvtest/diagnostics.h"
#include "kvtest/elementtext.h"
#include "kvtest/tempdir.h"

namespace dbtest {

using Words = std::vector<double>;

inline Words parse(const std::string& text) { return kvtest::ElementText::parse(text); }

// The samples of the shared fixture, read once.
inline const std::vector<kvtest::ElementSample>& samples()
{
    static const std::vector<kvtest::ElementSample> all = kvtest::readElementSamples(KV_ELEMENT_SAMPLES);
    return all;
}
inline int32_t sampleCode(const kvtest::ElementSample& s) { return kv::db::headerCode32(s.words.data()); }
inline const Words& sample(int32_t code)
{
    for (const auto& s : samples())
        if (sampleCode(s) == code) return s.words;
    throw std::runtime_error("no sample of code " + std::to_string(code));
}

// Words as text, for failure messages.
inline std::string dump(const Words& w)
{
    std::string out;
    for (size_t i = 0; i < w.size(); ++i) {
        char b[64];
        std::snprintf(b, sizeof b, "%s[%zu] %d:%d %.6g", i ? "\n" : "", i, kv::db::lowInt(&w[i]),
                      kv::db::highInt(&w[i]), w[i]);
        out += b;
    }
    return out;
}

// Word for word within tol for words that are doubles (exact for the rest).
inline bool nearlyEqual(const Words& a, const Words& b, double tol = 1e-9)
{
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (kv::db::sameBytes(&a[i], &b[i])) continue;
        if (!std::isfinite(a[i]) || !std::isfinite(b[i]) || std::fabs(a[i] - b[i]) > tol) return false;
    }
    return true;
}

// The shipped tables are live for each test.
class ShippedTables : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_adinit();
        azerr = 0;
        ASSERT_EQ(a7ReadTypeTables(KV_KIND_TABLES_SHIPPED, -1), 0);
    }
    static const ElementKindTables& tables() { return *a7KindTables(); }
};

// A program store with A7TSET, fresh levels and program stack; the live
// tables are cleared before and after.
class TableCompile : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_adinit();
        azerr = 0;
        kvtest::resetAll();
        ASSERT_EQ(actset(KV_PROGRAM_SOURCE_SHIPPED, -1), 0);
        kv::db::clearKindTables();
    }
    void TearDown() override
    {
        kvtest::resetAll();
        kv::db::clearKindTables();
    }
    // Writes text (bytes as given) to a file and compiles it.
    int32_t compile(const std::string& text, const char* name = "t.src")
    {
        const std::string path = dir_.file(name);
        std::ofstream(path, std::ios::binary) << text;
        return A7TSET(path.c_str(), -1);
    }
    // Lines joined with LF.
    static std::string lines(std::initializer_list<std::string> ls)
    {
        std::string s;
        for (const auto& l : ls) s += l + "\n";
        return s;
    }
    kvtest::TempDir dir_;
};

using kvtest::captureDiagnostics;

}  // namespace dbtest
