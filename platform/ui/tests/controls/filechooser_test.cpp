// The file chooser as a user types into it: a name may be a path (under the
// home folder with "~", absolute, or under the folder shown), a folder typed
// is entered; it opens in the folder asked for, else the last one chosen in,
// else the home folder; its caption shows whole; and the desktop's own
// chooser takes its place when one is installed.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "fixture.h"
#include "kvsys/path.h"
#include "kvtest/tempdir.h"
#include "kvui/filechooser.h"
#include "kvui/font.h"
#include "kvui/gdi.h"

namespace kvtest_filechooser {
namespace {

using namespace kvui;
namespace fs = std::filesystem;

// HOME set for a test's life.
class HomeAt {
public:
    // The old value is copied into a string before setenv, which may invalidate the pointer getenv
    // returned.
    explicit HomeAt(const std::string& folder) {
        if (const char* old = std::getenv("HOME")) old_ = old;
        setenv("HOME", folder.c_str(), 1);
    }
    ~HomeAt() {
        // A HOME that was set, even to an empty string, gets its value back; one that was absent
        // is removed again.
        if (old_) setenv("HOME", old_->c_str(), 1);
        else unsetenv("HOME");
    }
    // A copy would restore HOME a second time when it is destroyed, so copying is ruled out.
    HomeAt(const HomeAt&) = delete;
    HomeAt& operator=(const HomeAt&) = delete;

private:
    // Empty when HOME was not set at all, which differs from being set to "".
    std::optional<std::string> old_;
};

// The folder shown and the home folder are passed in as arguments, so the table does not depend on
// the HOME of the machine running it.
TEST(TypedPath, ANameIsReadAsAPathUnderTheHomeFolderTheRootOrTheFolderShown) {
    struct Case {
        const char* typed;   // as the field holds it (Shift-JIS)
        const char* native;  // UTF-8
        // True when the typed text names a folder to enter and not a file.
        bool folder;
    };
    const Case cases[] = {
        {"plan.klv3", "/srv/shown/plan.klv3", false},
        {"  plan.klv3 ", "/srv/shown/plan.klv3", false},
        {"~/house.klv3", "/home/u/house.klv3", false},
        {"~/work/house.klv3", "/home/u/work/house.klv3", false},
        {"~", "/home/u", true},
        {"~/", "/home/u", true},
        {"/tmp/x.klv3", "/tmp/x.klv3", false},
        {"/", "/", true},
        {"sub/x.klv3", "/srv/shown/sub/x.klv3", false},
        {"sub\\x.klv3", "/srv/shown/sub/x.klv3", false},
        {"sub/", "/srv/shown/sub", true},
        {"..\\x.klv3", "/srv/x.klv3", false},
        {"..", "/srv", true},
        {".", "/srv/shown", true},
        {"a/./b/../c.klv3", "/srv/shown/a/c.klv3", false},
        // A "~name" of no such user is a plain name.
        {"~nosuchuser0x7f/x", "/srv/shown/~nosuchuser0x7f/x", false},
        // Shift-JIS: 表 ends in the byte of '\', which is no separator.
        {"表.klv3", reinterpret_cast<const char*>(u8"/srv/shown/表.klv3"), false},
        {"図面/表", reinterpret_cast<const char*>(u8"/srv/shown/図面/表"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.native);
        // None of these paths is created here, so the folder flag has to follow from the spelling:
        // a trailing separator, or a last part of "~", "." or "..". For "..\x.klv3" the backslash
        // separates and ".." drops "shown", giving /srv/x.klv3.
        const TypedPath p = resolveTypedPath("/srv/shown", c.typed, "/home/u");
        EXPECT_TRUE(p.valid);
        EXPECT_EQ(p.native, c.native);
        EXPECT_EQ(p.folder, c.folder);
    }
    // Nothing is left once blanks are trimmed, so there is no path to resolve, not even the folder
    // shown.
    EXPECT_FALSE(resolveTypedPath("/srv/shown", "", "/home/u").valid);
    EXPECT_FALSE(resolveTypedPath("/srv/shown", "   ", "/home/u").valid);
}

// Here the disk decides: "sub" has no trailing separator, and it counts as a folder because one of
// that name exists.
TEST(TypedPath, AnExistingFolderTypedWithoutASeparatorIsAFolder) {
    kvtest::TempDir dir;
    fs::create_directory(dir.path() / "sub");
    std::ofstream(dir.path() / "file.klv3") << "x";
    EXPECT_TRUE(resolveTypedPath(dir.path().string(), "sub", "/home/u").folder);
    EXPECT_FALSE(resolveTypedPath(dir.path().string(), "file.klv3", "/home/u").folder);
}

TEST(FileUri, OnlyALocalAbsolutePathComesOutOfAFileUri) {
    struct Case {
        const char* uri;
        const char* native;  // nullptr: refused
    };
    const Case cases[] = {
        {"file:///home/u/house.klv3", "/home/u/house.klv3"},
        {"FILE:///home/u/a%20b.klv3", "/home/u/a b.klv3"},
        {"file://localhost/tmp/x", "/tmp/x"},
        {"file:///home/u/%E5%9B%B3.klv3", reinterpret_cast<const char*>(u8"/home/u/図.klv3")},
        {"file://otherhost/tmp/x", nullptr},
        {"http://example.org/x", nullptr},
        {"file:relative", nullptr},
        {"file://", nullptr},
        {"file:///a%00b", nullptr},
        {"file:///a%2", nullptr},
        {"file:///a%zz", nullptr},
        {"file:///a?query", nullptr},
        {"", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.uri);
        // A marker value, which shows that a refused URI leaves the output string untouched.
        std::string native = "unchanged";
        EXPECT_EQ(nativePathOfFileUri(c.uri, &native), c.native != nullptr);
        if (c.native) EXPECT_EQ(native, c.native);
        else EXPECT_EQ(native, "unchanged");
    }
    // With its leading slash the path is 5001 characters long; it is well formed and refused for
    // its length alone.
    std::string longPath = "file:///" + std::string(5000, 'a'), native;
    EXPECT_FALSE(nativePathOfFileUri(longPath, &native));
}

// Feeds choiceOfDesktopAnswer the raw reply of the desktop's chooser (a response code, URIs and
// the name of the filter in use) and checks both the verdict and what is written to the choice.
TEST(DesktopAnswer, TheDesktopsAnswerIsAChoiceOnlyWhenItNamesLocalFilesAsAsked) {
    FileDialogOptions save;
    save.save = true;
    save.defaultExtension = "klv3";
    // Two filters, so that the name "KLV" coming back can be told from the default: it gives index
    // 2, an empty name gives 1.
    save.filters = {{"KLV3", "*.klv3"}, {"KLV", "*.klv"}};
    FileDialogOptions open;
    open.multiple = true;
    struct Case {
        const char* what;
        const FileDialogOptions* options;
        // In the table 0 means the user accepted, 1 cancelled, and 2 stands for a chooser that
        // broke off; with 2 even a good URI is ignored.
        uint32_t response;
        std::vector<std::string> uris;
        const char* filter;
        DesktopChoice how;
        // Several files come as the folder followed by bare names, NUL between them: /h, a.qvb,
        // b.qvb. Files from different folders do not fit this form and fail.
        std::string result;  // native; folder NUL names for several
        // Counts from 1; the 0 in the other rows is not compared.
        int filterIndex;
    };
    // Built by length, because a "\0" literal added to a string would end at its first character
    // and add nothing.
    const std::string nul(1, '\0');
    const Case cases[] = {
        {"a save, the extension added", &save, 0, {"file:///h/house"}, "", DesktopChoice::Chosen, "/h/house.klv3", 1},
        {"a save with its own extension",
         &save,
         0,
         {"file:///h/house.klv"},
         "KLV",
         DesktopChoice::Chosen,
         "/h/house.klv",
         2},
        {"cancelled", &save, 1, {}, "", DesktopChoice::Cancelled, "", 0},
        {"broke off", &save, 2, {"file:///h/house"}, "", DesktopChoice::Failed, "", 0},
        {"no file", &save, 0, {}, "", DesktopChoice::Failed, "", 0},
        {"two files for a save", &save, 0, {"file:///h/a", "file:///h/b"}, "", DesktopChoice::Failed, "", 0},
        {"not a local file", &save, 0, {"sftp://h/a"}, "", DesktopChoice::Failed, "", 0},
        {"a folder", &save, 0, {"file:///h/"}, "", DesktopChoice::Failed, "", 0},
        {"several of one folder",
         &open,
         0,
         {"file:///h/a.qvb", "file:///h/b.qvb"},
         "",
         DesktopChoice::Chosen,
         "/h" + nul + "a.qvb" + nul + "b.qvb",
         1},
        {"several folders", &open, 0, {"file:///h/a.qvb", "file:///g/b.qvb"}, "", DesktopChoice::Failed, "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FileDialogChoice choice;
        choice.result = "unchanged";
        EXPECT_EQ(choiceOfDesktopAnswer(*c.options, c.response, c.uris, c.filter, &choice), c.how);
        // Cancelled and failed answers must leave the caller's choice as it was, so the other
        // fields are not looked at.
        if (c.how != DesktopChoice::Chosen) {
            EXPECT_EQ(choice.result, "unchanged");
            continue;
        }
        EXPECT_EQ(choice.result, c.result);
        EXPECT_EQ(choice.filterIndex, c.filterIndex);
    }
}

// Runs the real chooser against two temporary folders, one serving as HOME and one as the folder
// worked in. Tests describe the user as a list of steps, which run() plays from the idle handler
// while fileDialog blocks.
class Chooser : public kvtest_controls::ControlTest {
protected:
    // Declared before homeAt, so they are destroyed after it: HOME has its old value again before
    // the folder it pointed to goes.
    kvtest::TempDir home, work;
    std::optional<HomeAt> homeAt;
    void SetUp() override {
        // The base sets up first; HOME is then redirected before a test can open a chooser, so "~"
        // and the fallback folder lead to the temporary one.
        ControlTest::SetUp();
        homeAt.emplace(home.path().string());
        fs::create_directory(work.path() / "sub");
        std::ofstream(work.path() / "a.klv3") << "x";
    }
    void TearDown() override {
        // Both hooks hold lambdas that refer to a test's locals. A failed ASSERT leaves the test
        // before it can clear them, so they are dropped here, ahead of the base's own teardown.
        setDesktopFileChooser(nullptr);
        headless::setIdleHandler(nullptr);
        ControlTest::TearDown();
    }
    // Finds the dialog by its class among the open windows; null while it is not up, which run()
    // uses to tell when to start its steps.
    static Hwnd dialog() {
        for (const auto& w : headless::listWindows())
            if (w.className == kFileDialogClass) return w.hwnd;
        return nullptr;
    }
    // The label holds the program's form of the path; it is converted to the native form so tests
    // can compare it with filesystem paths. It needs the dialog to be up.
    static std::string shownFolder() { return kvsys::nativePath(windowText(getDlgItem(dialog(), kFileFolderLabel))); }
    // Runs the chooser; each step runs once the dialog is up and idle (the
    // folder it shows passed to it), in turn. The path chosen, empty when
    // cancelled.
    std::string run(FileDialogOptions o, std::vector<std::function<void(const std::string&)>> steps) {
        // The options come by value, so these additions do not reach the caller's copy, which
        // tests reuse for several runs.
        o.filters = {{"図面 (*.klv3)", "*.klv3"}};
        o.defaultExtension = "klv3";
        size_t next = 0;
        headless::setIdleHandler([&] {
            // False means there was nothing to do. Once the steps are used up nothing more is
            // pressed, so the last step has to close the dialog or fileDialog goes on waiting.
            if (!dialog() || next == steps.size()) return false;
            // The index moves on before the step runs, so a step that brings up a further modal
            // wait is not started again from inside it.
            steps[next++](shownFolder());
            return true;
        });
        FileDialogChoice choice;
        const bool chosen = fileDialog(o, &choice);
        // The handler refers to locals of this function and must be gone before it returns.
        headless::setIdleHandler(nullptr);
        return chosen ? kvsys::nativePath(choice.result) : std::string();
    }
    // Gives a step that fills the name field and presses Enter. The text is captured by value
    // because the step runs after this call has returned; the folder passed to the step is not
    // used.
    static std::function<void(const std::string&)> typeAndEnter(const std::string& text) {
        return [text](const std::string&) {
            setWindowText(getDlgItem(dialog(), kFileName), text.c_str());
            headless::keyPress(VK_RETURN);
        };
    }
    // The same when the name is refused: the warning box it brings is answered.
    static std::function<void(const std::string&)> typeRefusedAndEnter(const std::string& text) {
        return [text](const std::string& f) {
            // The answer is queued ahead of Enter because the warning box is modal: once it is up,
            // this step could not go on to answer it.
            pushModalAnswer(IDOK);
            typeAndEnter(text)(f);
        };
    }
    // A step that cancels the dialog, needed as the last one wherever the earlier steps leave it
    // open.
    static std::function<void(const std::string&)> escape() {
        return [](const std::string&) { headless::keyPress(VK_ESCAPE); };
    }
};

TEST_F(Chooser, SaveTakesATypedPathUnderHomeAnAbsoluteOneAndOneUnderTheFolderShown) {
    FileDialogOptions o;
    o.save = true;
    // Each run starts from this folder, so the folder chosen in by the run before does not decide
    // where the relative names lead.
    o.folder = kvsys::programPath(work.path().string());
    EXPECT_EQ(run(o, {typeAndEnter("~/house.klv3")}), (home.path() / "house.klv3").string());
    EXPECT_EQ(run(o, {typeAndEnter(kvsys::programPath((home.path() / "plan").string()))}),
              (home.path() / "plan.klv3").string())
        << "an absolute path, the extension added";
    EXPECT_EQ(run(o, {typeAndEnter("sub/plan")}), (work.path() / "sub" / "plan.klv3").string());
    // Backslashes separate too, and "sub\.." cancels out, which leaves plan in the folder shown.
    EXPECT_EQ(run(o, {typeAndEnter("sub\\..\\plan")}), (work.path() / "plan.klv3").string());
}

// Two steps per run show that the dialog is still up: the second can run only if the first did not
// close it, and it records the folder then shown.
TEST_F(Chooser, AFolderTypedIsEnteredAndAMissingOneIsRefusedWithTheDialogStillUp) {
    FileDialogOptions o;
    o.save = true;
    o.folder = kvsys::programPath(work.path().string());
    std::vector<std::string> shown;
    const auto note = [&](const std::string& folder) { shown.push_back(folder); };
    EXPECT_EQ(run(o, {typeAndEnter("sub"),
                      [&](const std::string& f) {
                          note(f);
                          typeAndEnter("plan")(f);
                      }}),
              (work.path() / "sub" / "plan.klv3").string());
    // Typing "sub" changed the folder without ending the dialog, and "plan" was then taken
    // relative to it.
    EXPECT_EQ(shown, std::vector<std::string>{(work.path() / "sub").string()});
    EXPECT_EQ(run(o, {typeAndEnter("~/"),
                      [&](const std::string& f) {
                          note(f);
                          escape()(f);
                      }}),
              "");
    // "~/" led to the home folder; the Esc that followed made the run's result empty.
    EXPECT_EQ(shown.back(), home.path().string());
    // A folder that is not there: a warning box (answered OK), the dialog stays.
    EXPECT_EQ(run(o, {typeRefusedAndEnter("missing/plan"),
                      [&](const std::string& f) {
                          note(f);
                          escape()(f);
                      }}),
              "");
    EXPECT_EQ(shown.back(), work.path().string()) << "the refused path left the folder shown as it was";
    // typeRefusedAndEnter queued one answer; none left means that a box came up and used it.
    EXPECT_EQ(pendingModalAnswers(), 0) << "no warning about the missing folder";
}

TEST_F(Chooser, OpenTakesATypedPathToAnExistingFileOnly) {
    FileDialogOptions o;
    // Starts one level below a.klv3, so "../a" must go up a folder and then gain the default
    // extension to find the file.
    o.folder = kvsys::programPath((work.path() / "sub").string());
    EXPECT_EQ(run(o, {typeAndEnter("../a")}), (work.path() / "a.klv3").string()) << "the extension tried";
    // Opening refuses a name with no file behind it. The dialog stays after the warning, hence the
    // Esc as a second step.
    EXPECT_EQ(run(o, {typeRefusedAndEnter("~/none.klv3"), escape()}), "");
    EXPECT_EQ(pendingModalAnswers(), 0) << "no warning about the missing file";
}

TEST_F(Chooser, ItOpensInTheFolderAskedElseTheLastChosenInElseTheHomeFolder) {
    FileDialogOptions o;
    o.save = true;
    std::vector<std::string> shown;
    // Records the folder the dialog opened in and closes it without choosing, so the same step
    // serves each start case.
    const auto noteAndCancel = [&](const std::string& f) {
        shown.push_back(f);
        headless::keyPress(VK_ESCAPE);
    };
    // Nothing chosen yet in this run: the home folder, for no folder asked and
    // for one that is not there.
    run(o, {noteAndCancel});
    o.folder = kvsys::programPath((work.path() / "missing").string());
    run(o, {noteAndCancel});
    o.folder = kvsys::programPath(work.path().string());
    run(o, {noteAndCancel});
    // In order: no folder asked, a missing one, an existing one. The first two fall back to the
    // home folder.
    EXPECT_EQ(shown, (std::vector<std::string>{home.path().string(), home.path().string(), work.path().string()}));
    // The last dialog stood in the work folder but was cancelled, and a cancelled dialog does not
    // change where the next one starts.
    EXPECT_EQ(fileDialogStartFolder(""), home.path().string());
    // A file chosen in sub: the next dialog without a folder of its own opens there.
    ASSERT_EQ(run(o, {typeAndEnter("sub/plan")}), (work.path() / "sub" / "plan.klv3").string());
    // With a folder still asked for, that one would win over the remembered one.
    o.folder.clear();
    shown.clear();
    run(o, {noteAndCancel});
    EXPECT_EQ(shown, std::vector<std::string>{(work.path() / "sub").string()});
    // The same missing folder that led to the home folder before now leads to sub: the remembered
    // folder comes ahead of the home folder.
    EXPECT_EQ(fileDialogStartFolder(kvsys::programPath((work.path() / "missing").string())),
              (work.path() / "sub").string());
}

TEST_F(Chooser, TheDialogIsWideEnoughForItsWholeCaption) {
    // The caption's text area: the window less its frame, the icon at the left
    // and the three buttons at the right (as the core draws them).
    const auto textArea = [](Hwnd h) {
        Rect r;
        getWindowRect(h, &r);
        return r.width() - 2 * getSystemMetrics(SM_CXDLGFRAME) - getSystemMetrics(SM_CXSMICON) -
               3 * (getSystemMetrics(SM_CXSIZE) + 2) - 8;
    };
    // Measures the caption in the default GUI font. Measuring draws nothing, so a one-pixel
    // surface is enough to get a device context; the length passed is in bytes, as the A form
    // expects.
    const auto textWidth = [](const std::string& text) {
        Surface scratch(1, 1);
        HDC dc = CreateSurfaceDC(&scratch);
        SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
        SIZE size{};
        GetTextExtentPoint32A(dc, text.data(), static_cast<int>(text.size()), &size);
        DeleteDC(dc);
        return static_cast<int>(size.cx);
    };
    // A short caption and a very long one: the first goes with the least width, the second makes
    // the dialog grow.
    for (const std::string& title :
         {std::string("データベース 名前を付けて保存"), std::string("QVF(Quorvane Format)ファイル 名前を付けて保存 ") +
                                                            "建具表・仕上表・面積表を含む図面一式の書き出し先"}) {
        SCOPED_TRACE(title);
        FileDialogOptions o;
        o.save = true;
        o.title = title;
        // Stays 0 if the step does not run, which then fails the comparison with the text width.
        int area = 0;
        Rect dialogRect, save;
        run(o, {[&](const std::string&) {
                // The sizes are taken inside the step because the window exists only while
                // fileDialog is running; Esc then closes it.
                area = textArea(dialog());
                getWindowRect(dialog(), &dialogRect);
                getWindowRect(getDlgItem(dialog(), IDOK), &save);
                headless::keyPress(VK_ESCAPE);
            }});
        EXPECT_GE(area, textWidth(title));
        // The dialog is at least this wide, however short its caption.
        EXPECT_GE(dialogRect.width(), 440);
        // The buttons keep to the right edge however wide the dialog is.
        EXPECT_LT(dialogRect.right - save.right, 20);
    }
}

TEST_F(Chooser, TheDesktopsChooserTakesThePlaceOfTheOwnDialog) {
    FileDialogOptions o;
    o.save = true;
    o.title = "データベース 名前を付けて保存";
    o.defaultExtension = "klv3";
    o.folder = kvsys::programPath(work.path().string());
    o.owner = parent;
    std::vector<FileDialogOptions> asked;
    DesktopChooserDone pending;
    // Starts as true, so finding it false later proves that the handler looked while the chooser
    // was pending.
    bool ownerEnabledMeanwhile = true;
    // Answers later, from the wait, as the portal's answer comes.
    const auto answerLater = [&](DesktopChoice how, std::string path) {
        // The answer and path are captured by value, since answerLater returns before fileDialog
        // calls this; the test's own locals are captured by reference and outlive it.
        setDesktopFileChooser([&, how, path](const FileDialogOptions& options, DesktopChooserDone done) {
            asked.push_back(options);
            // Wraps the callback so that the prepared answer is sent whatever arguments the
            // wrapper is called with.
            pending = [done, how, path](DesktopChoice, const FileDialogChoice&) {
                FileDialogChoice c;
                c.result = kvsys::programPath(path);
                c.filterIndex = 1;
                done(how, c);
            };
            // True accepts the request: the answer will come through the callback, and fileDialog
            // waits for it.
            return true;
        });
        headless::setIdleHandler([&] {
            if (!pending) return false;
            ownerEnabledMeanwhile = isWindowEnabled(parent);
            // Moved out and cleared before the call, so the request is answered once even if the
            // idle handler runs again.
            auto answer = std::move(pending);
            pending = nullptr;
            // These arguments are ignored by the wrapper above; in the cancelled case the answer
            // passed on is still Cancelled.
            answer(DesktopChoice::Chosen, {});
            return true;
        });
    };
    FileDialogChoice choice;
    answerLater(DesktopChoice::Chosen, (home.path() / "house.klv3").string());
    ASSERT_TRUE(fileDialog(o, &choice));
    EXPECT_EQ(kvsys::nativePath(choice.result), (home.path() / "house.klv3").string());
    EXPECT_FALSE(ownerEnabledMeanwhile) << "the owner is disabled while the desktop's chooser is up";
    // The owner is enabled again once fileDialog has returned.
    EXPECT_TRUE(isWindowEnabled(parent));
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].title, o.title);
    // The folder asked for reaches the desktop's chooser in the program's form, so it is converted
    // before comparing.
    EXPECT_EQ(kvsys::nativePath(asked[0].folder), work.path().string());
    EXPECT_EQ(fileDialogStartFolder(""), home.path().string()) << "the folder chosen in is remembered";

    answerLater(DesktopChoice::Cancelled, {});
    // A cancel in the desktop's chooser ends the call with false; no step here would close an own
    // dialog.
    EXPECT_FALSE(fileDialog(o, &choice));

    // The desktop's chooser broke off, or is not there: the own dialog shows.
    for (bool offered : {true, false}) {
        SCOPED_TRACE(offered ? "broke off" : "none offered");
        DesktopChooserDone broken;
        // Returning false turns the request down at once, and the callback kept in broken is then
        // not called. Returning true accepts it, and the failure follows later from the idle
        // handler.
        setDesktopFileChooser([&, offered](const FileDialogOptions&, DesktopChooserDone done) {
            broken = done;
            return offered;
        });
        bool ownShown = false;
        headless::setIdleHandler([&] {
            // When offered, the first idle turn reports the failure; a later turn finds the own
            // dialog up and types into it.
            if (offered && broken) {
                auto done = std::move(broken);
                broken = nullptr;
                done(DesktopChoice::Failed, {});
                return true;
            }
            // The flag keeps the name and Enter from being sent twice.
            if (!dialog() || ownShown) return false;
            ownShown = true;
            setWindowText(getDlgItem(dialog(), kFileName), "plan");
            headless::keyPress(VK_RETURN);
            return true;
        });
        ASSERT_TRUE(fileDialog(o, &choice));
        EXPECT_TRUE(ownShown);
        // The own dialog kept the options of the request: "plan" was placed in the work folder and
        // given the default extension.
        EXPECT_EQ(kvsys::nativePath(choice.result), (work.path() / "plan.klv3").string());
    }
}

}  // namespace
}  // namespace kvtest_filechooser
