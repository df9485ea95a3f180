// Where the drawing dialogs open: not in the program's own DB folder that
// the shipped settings name, but in the user's folder (one the settings
// name, the folder the last drawing dialog chose, a named drawing's own),
// else where the dialog itself chooses (its last folder, the home folder).
#include <filesystem>
#include <string>
#include <vector>

#include "drawfiles_fixture.h"
#include "kvsys/path.h"
#include "shell/dialogs.h"

namespace kvshell_drawdialog_test {

using namespace kvshell_test;

class DrawingDialogs : public DrawingFilesTest {
protected:
    std::vector<std::string> folders;   // the folder each dialog was asked to open in
    std::vector<std::string> answers_;  // the paths it answers, in turn
    void SetUp() override
    {
        DrawingFilesTest::SetUp();
        setFileDialogBackend([this](const FileDialogRequest& r) {
            folders.push_back(r.folder);
            if (answers_.empty()) return FileDialogAnswer{};
            FileDialogAnswer a{true, answers_.front(), 1};
            answers_.erase(answers_.begin());
            return a;
        });
    }
    void TearDown() override
    {
        setFileDialogBackend(nullptr);
        DrawingFilesTest::TearDown();
    }
    static void setDbServer(const std::string& folder)
    {
        b1SetConfigValue("DBSERVER", 8, folder.data(), static_cast<int32_t>(folder.size()));
    }
    // Saves the current drawing under a name the dialog gives.
    int32_t saveThroughTheDialog(const std::string& path)
    {
        answers_.push_back(path);
        return b1SaveAsCmd(nullptr, 0);
    }
    // Opens the name the dialog gives (none: cancelled).
    std::string openThroughTheDialog(const std::string& path)
    {
        if (!path.empty()) answers_.push_back(path);
        char buffer[261];
        int32_t length = 0;
        if (B1GDBN(buffer, 260, &length) != 0) return {};
        return std::string(buffer, static_cast<size_t>(length));
    }
};

TEST_F(DrawingDialogs, TheProgramsOwnFolderIsLeftToTheDialogAndTheFolderChosenIsTakenNext)
{
    // The shipped KLV.SYS names "..\DB\" beside the program.
    const std::string own = kvsys::programFolder() + "/../DB/";
    ASSERT_TRUE(std::filesystem::is_directory(own)) << own;
    setDbServer(own);
    ASSERT_EQ(b1NewDrawing(), 0);
    ASSERT_EQ(saveThroughTheDialog(docs + "house.klv3"), 0);
    ASSERT_EQ(folders.size(), 1u);
    EXPECT_EQ(folders[0], "") << "the save of a new drawing opens where the dialog chooses";
    // The next dialogs open in the folder chosen.
    EXPECT_EQ(openThroughTheDialog(docs + "house.klv3"), docs + "house.klv3");
    ASSERT_EQ(folders.size(), 2u);
    EXPECT_EQ(folders[1], docs);
    ASSERT_EQ(b1FXCLS(2), 0);
    ASSERT_EQ(b1NewDrawing(), 0);
    ASSERT_EQ(saveThroughTheDialog(docs + "second.klv3"), 0);
    ASSERT_EQ(folders.size(), 3u);
    EXPECT_EQ(folders[2], docs);
}

TEST_F(DrawingDialogs, AFolderTheSettingsNameIsTheUsersAndANamedDrawingsOwnFolderComesFirst)
{
    setDbServer(docs);
    EXPECT_EQ(openThroughTheDialog(""), "");
    ASSERT_EQ(folders.size(), 1u);
    EXPECT_EQ(folders[0], docs) << "a folder of the user's in the settings";
    // A drawing saved in another folder is saved again under a new name
    // from its own folder.
    const std::string other = dir.file("other") + "/";
    std::filesystem::create_directory(other);
    ASSERT_EQ(b1NewDrawing(), 0);
    const std::string named = other + "named.klv3";
    ASSERT_EQ(b1SaveAsCmd(named.data(), static_cast<int32_t>(named.size())), 0);
    ASSERT_EQ(saveThroughTheDialog(other + "copy.klv3"), 0);
    ASSERT_EQ(folders.size(), 2u);
    EXPECT_EQ(folders[1], other);
}

}  // namespace kvshell_drawdialog_test
