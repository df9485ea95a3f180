// Set-up of the drawing-file tests: a temporary folder and a drawing folder
// in the configuration, questions answered from a queue (default: No), and
// marks (a named set with one record) that a reopened drawing must hold.
#pragma once
#include <deque>
#include <filesystem>
#include <string>
#include <vector>

#include "hlwa4/namedset.h"
#include "hlwa4/record.h"
#include "kvtest/tempdir.h"
#include "shell/drawfiles.h"
#include "shell/undo.h"
#include "shell_fixture.h"

namespace kvshell_test {

struct Asked {
    int32_t number;
    std::string text;
};

inline std::deque<int32_t>& answers()
{
    static std::deque<int32_t> a;
    return a;
}
inline std::vector<Asked>& asked()
{
    static std::vector<Asked> a;
    return a;
}

inline int32_t answerQuestion(int32_t number, const char* text, int32_t, int32_t, int32_t)
{
    asked().push_back({number, text});
    if (answers().empty()) return 2;
    const int32_t a = answers().front();
    answers().pop_front();
    return a;
}

class DrawingFilesTest : public ShellTest {
protected:
    kvtest::TempDir dir;
    std::string temp, docs;
    void SetUp() override
    {
        ShellTest::SetUp();
        b1ResetDrawingFiles();
        answers().clear();
        asked().clear();
        b1SetQuestionSink(answerQuestion);
        temp = dir.file("TMP") + "/";
        docs = dir.file("docs") + "/";
        std::filesystem::create_directory(dir.file("TMP"));
        std::filesystem::create_directory(dir.file("docs"));
        b1SetConfigValue("TEMPORARY", 9, temp.data(), static_cast<int32_t>(temp.size()));
        b1SetConfigValue("DBSERVER", 8, docs.data(), static_cast<int32_t>(docs.size()));
    }
    void TearDown() override
    {
        if (b1SlotDbId(1) != 0) b1FXCLS(2);
        // Recording back on, as a run starts (no journal stays open).
        undo_off();
        undo_on();
        b1ResetDrawingFiles();
        ShellTest::TearDown();
    }
    // Marks the current drawing with a named set and one type-2 record (the change check sees it).
    static void mark(const char* name)
    {
        int32_t set = 0, member = 0;
        m_a5cs(name, -1, 2, &set);
        ASSERT_NE(set, 0);
        ASSERT_EQ(m_a4ci(set, &member), 0);
    }
    static bool hasMark(const char* name)
    {
        int32_t set = 0;
        return m_a5iqsi(name, -1, &set) == 0 && set != 0;
    }
    size_t tempFiles() const
    {
        size_t n = 0;
        for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.file("TMP"))) ++n;
        return n;
    }
};

}  // namespace kvshell_test
