// Shared fixture of the work-buffer tests: fresh stacks per test, the
// debugger output captured, and a child-process runner for fatal stops.
#pragma once
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "hlwad/stacks.h"
#include "hlwad/takes.h"
#include "hlwaz/status.h"
#include "kvsys/debugout.h"
#include "kvtest/tempdir.h"

namespace wbtest {

inline constexpr int32_t kWordLimit = 40'960'000;
inline constexpr int32_t kByteLimit = 3'145'728;
inline constexpr int32_t kWordGuard = 97531;

class WorkBuffers : public testing::Test {
protected:
    void SetUp() override {
        m_adinit();
        previous_ = kvsys::setDebugSink([this](std::string_view text) { output_.append(text); });
        azerr = 0;
    }
    void TearDown() override {
        kvsys::setDebugSink(std::move(previous_));
        m_adterm();
    }

    // What the routines sent to the debugger output so far, then forgotten.
    std::string takeOutput() { return std::exchange(output_, {}); }

    // The word top, read back through the free count for unit 1.
    static int32_t wordTop() {
        int32_t n = 0;
        return kWordLimit - m_adlwb(1, &n);
    }
    // Address of the next free word and byte.
    static int32_t* wordAt() {
        int32_t* p = nullptr;
        EXPECT_EQ(m_adgwbi(0, &p), 0);
        return p;
    }
    static char* byteAt() {
        char* p = nullptr;
        EXPECT_EQ(m_adgwbc(0, &p), 0);
        return p;
    }

private:
    kvsys::DebugSink previous_;
    std::string output_;
};

// Runs body in a child process that must end through the fatal stop (exit
// code 1) and returns what the child sent to the debugger output.
template <typename Body>
std::string outputOfStop(Body body) {
    kvtest::TempDir dir;
    kvtest::ScopedCwd cwd(dir.path());  // the stop writes its debug file here
    const std::string file = dir.file("debugger-output");
    EXPECT_EXIT(
        {
            kvsys::setDebugSink([&file](std::string_view text) {
                if (FILE* f = std::fopen(file.c_str(), "ab")) {
                    std::fwrite(text.data(), 1, text.size(), f);
                    std::fclose(f);
                }
            });
            body();
            std::_Exit(99);  // the stop did not happen
        },
        testing::ExitedWithCode(1), "");
    return kvtest::readFile(file);
}

// Expected report lines: "<label> = <value, 10 wide>" and "<label> = <text>".
inline std::string num(const char* label, int32_t value) {
    char line[128];
    std::snprintf(line, sizeof line, "%s = %10d\n", label, value);
    return line;
}
inline std::string text(const char* label, const std::string& value) {
    return std::string(label) + " = " + value + "\n";
}

// The first lines of text, as many as expected has.
inline std::string leading(const std::string& text, const std::string& expected) {
    return text.substr(0, expected.size());
}

}  // namespace wbtest
