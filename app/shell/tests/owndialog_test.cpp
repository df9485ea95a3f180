// The window system's own file dialog behind the dialogs by kind, answered
// headless by scripted modal answers.
#include <filesystem>
#include <fstream>

#include "kvui/backend.h"
#include "kvui/winconst.h"
#include "kvtest/tempdir.h"
#include "shell/dialogs.h"
#include "shell_fixture.h"

namespace kvshell_owndialog_test {

using namespace kvshell_test;

class OwnDialog : public ShellTest {
protected:
    kvtest::TempDir dir;
    void SetUp() override
    {
        ShellTest::SetUp();
        setFileDialogBackend(nullptr);
        kvui::clearModalAnswers();
        std::ofstream(dir.file("a.klv3")) << "x";
        std::ofstream(dir.file("b.txt")) << "x";
        std::filesystem::create_directory(dir.file("sub"));
    }
    void TearDown() override
    {
        kvui::clearModalAnswers();
        ShellTest::TearDown();
    }
    std::string folder() const { return dir.path().string(); }
};

TEST_F(OwnDialog, OpenTakesAnExistingFileAndRefusesAMissingOne)
{
    char buffer[300];
    int32_t length = 0;
    kvui::pushModalAnswer(kvui::IDOK);
    ASSERT_EQ(openFileDialog(1, nullptr, "a.klv3", 0, folder().c_str(), buffer, 300, &length), 0);
    EXPECT_EQ(std::string(buffer, static_cast<size_t>(length)), dir.file("a.klv3"));
    kvui::pushModalAnswer(kvui::IDOK);
    kvui::pushModalAnswer(kvui::IDOK);  // the box that says the file is missing
    EXPECT_EQ(openFileDialog(1, nullptr, "none.klv3", 0, folder().c_str(), buffer, 300, &length), 1);
    // A name may be a path: here under the folder shown.
    kvui::pushModalAnswer(kvui::IDOK);
    ASSERT_EQ(openFileDialog(0, nullptr, "../a.klv3", 0, (folder() + "/sub").c_str(), buffer, 300, &length), 0);
    EXPECT_EQ(std::string(buffer, static_cast<size_t>(length)), dir.file("a.klv3"));
    kvui::pushModalAnswer(kvui::IDCANCEL);
    EXPECT_EQ(openFileDialog(1, nullptr, "a.klv3", 0, folder().c_str(), buffer, 300, &length), 1);
}

TEST_F(OwnDialog, SaveAddsTheExtensionAndAsksBeforeReplacing)
{
    char buffer[300];
    int32_t length = 0, filter = 0;
    kvui::pushModalAnswer(kvui::IDOK);
    ASSERT_EQ(saveFileDialog(1, nullptr, 0, folder().c_str(), "new", buffer, 300, &length, &filter), 0);
    EXPECT_EQ(std::string(buffer, static_cast<size_t>(length)), dir.file("new.klv3"));
    EXPECT_EQ(filter, 1);
    kvui::pushModalAnswer(kvui::IDOK);
    kvui::pushModalAnswer(kvui::IDNO);
    EXPECT_EQ(saveFileDialog(1, nullptr, 0, folder().c_str(), "a", buffer, 300, &length, &filter), 1);
    kvui::pushModalAnswer(kvui::IDOK);
    kvui::pushModalAnswer(kvui::IDYES);
    EXPECT_EQ(saveFileDialog(1, nullptr, 0, folder().c_str(), "a", buffer, 300, &length, &filter), 0);
    kvui::pushModalAnswer(kvui::IDOK);
    EXPECT_EQ(saveFileDialog(1001, nullptr, 0, folder().c_str(), "a", buffer, 300, &length, &filter), 0)
        << "kind 1001 does not ask";
}

}  // namespace kvshell_owndialog_test
