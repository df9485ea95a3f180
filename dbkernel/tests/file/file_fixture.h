// Shared set-up of the file-layer tests: a private folder, and every file
// number closed and every prompt answer cleared at the end.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hlwa4/fileio.h"
#include "hlwa4/fileutil.h"
#include "hlwaz/status.h"
#include "kvsys/prompt.h"
#include "kvtest/tempdir.h"

namespace filetest {

class FileLayer : public ::testing::Test {
protected:
    void SetUp() override { azerr = 0; }
    void TearDown() override {
        m_aiterm();
        kvsys::setPromptHandler({});
        kvsys::clearScriptedAnswers();
        m_aisdfg(0, 0);
        m_aicSetFnamFlg(0);
    }
    std::string path(const std::string& name) const { return dir.file(name); }
    void write(const std::string& name, const std::string& bytes) const { kvtest::writeFile(path(name), bytes); }
    std::string read(const std::string& name) const { return kvtest::readFile(path(name)); }

    kvtest::TempDir dir;
};

// A prompt handler that records what was asked and answers from a list
// (Cancel, then No... when the list runs out would loop, so it ends with Yes).
struct Asked {
    std::string text;
    std::string caption;
    uint32_t style;
};

inline std::vector<Asked>& answerWith(std::vector<int> answers) {
    static std::vector<Asked> asked;
    asked.clear();
    kvsys::setPromptHandler([answers, i = size_t{0}](std::string_view text, std::string_view caption,
                                                      uint32_t style) mutable {
        asked.push_back({std::string(text), std::string(caption), style});
        return i < answers.size() ? answers[i++] : (style & 0xF) == kvsys::kMbYesNo ? kvsys::kIdYes
                                                                                    : kvsys::kIdCancel;
    });
    return asked;
}

// Bytes 0, 1, 2, ... of a pattern that does not repeat within 251 bytes.
inline std::string pattern(size_t n, unsigned seed = 0) {
    std::string s(n, '\0');
    for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>((i * 7 + seed) % 251);
    return s;
}

}  // namespace filetest
