/*
 * Checks the answers given to message boxes when nobody is there to click, and the translation
 * between program paths and native ones. Scripted answers, the handler and the prompt count are
 * shared by the whole process, so the prompt tests depend on what is left set and must put it
 * back. The path tests are plain conversions, except for the lookup that searches a real temporary
 * folder.
 */
#include "kvsys/path.h"
#include "kvsys/prompt.h"

#include <gtest/gtest.h>
#include <filesystem>

#include "kvtest/tempdir.h"

TEST(Prompt, UnattendedAnswerNeverRepeatsOrProceeds) {
    struct Case { uint32_t style; int answer; };
    constexpr Case kCases[] = {
        {kvsys::kMbOk, kvsys::kIdOk},
        {kvsys::kMbOkCancel | kvsys::kMbIconQuestion, kvsys::kIdCancel},
        {kvsys::kMbRetryCancel | kvsys::kMbIconError, kvsys::kIdCancel},
        {kvsys::kMbYesNo, kvsys::kIdNo},
        {kvsys::kMbYesNoCancel, kvsys::kIdCancel},
        {kvsys::kMbAbortRetryIgnore, kvsys::kIdAbort},
    };
    for (const auto& c : kCases) EXPECT_EQ(kvsys::prompt("q", "t", c.style), c.answer) << c.style;
}

TEST(Prompt, ScriptedAnswersComeFirstThenTheHandler) {
    int handled = 0;
    // The handler captures a local by reference, so the previous one must be restored before the
    // test ends.
    auto previous = kvsys::setPromptHandler([&](std::string_view, std::string_view, uint32_t) {
        ++handled;
        return kvsys::kIdYes;
    });
    kvsys::pushScriptedAnswer(kvsys::kIdRetry);
    // The count also holds prompts from earlier tests, so only the difference is compared.
    // Scripted and handled prompts both count, which makes it 2, while the handler itself ran
    // once.
    int before = kvsys::promptCount();
    EXPECT_EQ(kvsys::prompt("write failed", "disk", kvsys::kMbRetryCancel), kvsys::kIdRetry);
    EXPECT_EQ(kvsys::prompt("again?", "disk", kvsys::kMbYesNo), kvsys::kIdYes);
    EXPECT_EQ(handled, 1);
    EXPECT_EQ(kvsys::promptCount() - before, 2);
    kvsys::setPromptHandler(std::move(previous));
}

TEST(Path, ProgramPathsBecomeNativeNames) {
    struct Case { const char* program; const char* native; };
    const Case kCases[] = {
        {"C:\\DATA\\a.klv", "C:/DATA/a.klv"},
        {"sub/dir\\file", "sub/dir/file"},
        // 表 is 0x95 0x5C in Shift-JIS: its trail byte is not a separator.
        {"\\表\\x", reinterpret_cast<const char*>(u8"/表/x")},
        {"bad\xff" "name", "bad\xff" "name"},
    };
    // Both kinds of separator end up as slashes and the drive stays; a byte that cannot be decoded
    // passes through unchanged.
    for (const auto& c : kCases) EXPECT_EQ(kvsys::nativePath(c.program), c.native) << c.program;
    EXPECT_EQ(kvsys::programPath(reinterpret_cast<const char*>(u8"/表")), "/表");
    EXPECT_EQ(kvsys::stripDrive("c:\\x"), "\\x");
    EXPECT_EQ(kvsys::stripDrive("\\x"), "\\x");
}

TEST(Path, ShippedNamesAreFoundCaseInsensitively) {
    kvtest::TempDir dir;
    std::filesystem::create_directory(dir.path() / "Data");
    kvtest::writeFile(dir.file("Data/Config.klv"), "x");
    std::string asked = (dir.path() / "DATA" / "CONFIG.KLV").string();
    EXPECT_EQ(kvsys::findCaseInsensitive(asked), (dir.path() / "Data" / "Config.klv").string());
    std::string missing = (dir.path() / "DATA" / "NONE.KLV").string();
    // With no match the path comes back exactly as asked: even "DATA" is not corrected to the
    // existing "Data".
    EXPECT_EQ(kvsys::findCaseInsensitive(missing), missing);
    EXPECT_FALSE(kvsys::programFolder().empty());
}
