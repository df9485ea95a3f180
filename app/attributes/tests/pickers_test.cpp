// The file pickers: their endings, compared without case, a wrong one asks
// again, and every picker starts where the last pick of any was.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "attributes/editors.h"
#include "attributes/links.h"
#include "kvtest/fresh.h"
#include "shell/dialogs.h"

namespace pickers_test {

// Runs the file pickers against a scripted dialog: the backend set in SetUp records every request
// in requests_ and takes its answer from the front of answers_, an empty queue standing for a
// cancelled dialog. A test fills answers_, calls a picker, then checks the name, its length and
// the requests made.
class Pickers : public kvtest::Fresh {
protected:
    void SetUp() override
    {
        Fresh::SetUp();
        setFileDialogBackend([this](const FileDialogRequest& r) {
            requests_.push_back(r);
            FileDialogAnswer a;
            a.chosen = !answers_.empty();
            if (a.chosen) {
                a.result = answers_.front();
                answers_.erase(answers_.begin());
            }
            return a;
        });
    }
    void TearDown() override
    {
        setFileDialogBackend(nullptr);
        // The start folder is kept outside the fixture. Without this reset the folder of the last
        // pick would still be set when the next test opens its first dialog.
        arSetFileFolder("..\\x", 4);
        Fresh::TearDown();
    }
    std::vector<FileDialogRequest> requests_;
    std::vector<std::string> answers_;
};

TEST_F(Pickers, EndingsAreCheckedWithoutCaseAndAWrongOneAsksAgain)
{
    char name[300] = "old.txt";
    int32_t length = 7;
    answers_ = {"/w/notes.text", "/w/NOTES.TXT"};
    ASSERT_EQ(ARFTXT(name, 300, &length), 0);
    EXPECT_EQ(std::string(name, size_t(length)), "/w/NOTES.TXT");
    ASSERT_EQ(requests_.size(), 2u);
    EXPECT_EQ(requests_[0].kind, 6);
    EXPECT_EQ(requests_[0].initialName, "old.txt");
    EXPECT_EQ(requests_[0].folder, "..\\");

    struct Case {
        int32_t (*picker)(char*, int32_t, int32_t*);
        int32_t kind;
        const char* good;
        const char* bad;
    } cases[] = {{ARFAPP, 11, "/a/b.EXE", "/a/b.ex"},    {ARFBMP, 20, "/a/b.Tif", "/a/b.gif"},
                 {ARFBMP, 20, "/a/b.jpg", "/a/b.jpeg"},  {ARFWAV, 7, "/a/b.wav", "/a/b.mp3"},
                 {ARFWWW, 15, "/a/b.HTML", "/a/b.xhtm"}, {ARFWWW, 15, "/a/b.htm", "/a/b.txt"}};
    for (const Case& c : cases) {
        requests_.clear();
        answers_ = {c.bad, c.good};
        // name still holds the previous pick, so it is the length of 0 that makes the initial name
        // empty below.
        length = 0;
        ASSERT_EQ(c.picker(name, 300, &length), 0) << c.good;
        EXPECT_EQ(std::string(name, size_t(length)), c.good);
        ASSERT_EQ(requests_.size(), 2u) << c.good;
        EXPECT_EQ(requests_[0].kind, c.kind);
        EXPECT_EQ(requests_[0].initialName, "");
    }
    // Cancelled: 1, the name as it was.
    answers_.clear();
    EXPECT_EQ(ARFTXT(name, 300, &length), 1);
    // The last case left "/a/b.htm" and a length of 8; a cancelled pick must change neither.
    EXPECT_EQ(std::string(name, size_t(length)), "/a/b.htm");
}

TEST_F(Pickers, ThePickAfterAPictureStartsInThePicturesFolder)
{
    char name[300];
    int32_t length = 0;
    answers_ = {"/home/u/pics/plan.png", "/home/u/pics/a.txt"};
    ASSERT_EQ(ARFBMP(name, 300, &length), 0);
    ASSERT_EQ(ARFTXT(name, 300, &length), 0);
    ASSERT_EQ(requests_.size(), 2u);
    // The folder ends with its slash and comes from the picture's path, although another picker
    // asked for it.
    EXPECT_EQ(requests_[1].folder, "/home/u/pics/");
}

}  // namespace pickers_test
