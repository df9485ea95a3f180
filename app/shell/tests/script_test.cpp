// The headless test script: a program that keeps asking for points after
// the script's input has ended is stopped instead of spinning (the first ask
// is given Esc to read, as a waiting command's end); a file dialog's answer
// is read as a name typed into the dialog; the clock and combo lines are
// read or refused as a whole.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "kvsys/clock.h"
#include "kvui/window.h"
#include "shell/dialogs.h"
#include "shell/script.h"

namespace shellscript_test {

// Asks for points as a loop that ignores the end would: 1 when a wait the
// script answered was not answered as the end, else it never returns normally.
[[noreturn]] void askForEver()
{
    b1InstallEmptyScript();
    for (int i = 0; i < 5000; ++i) {
        int32_t source = 0, code = 0;
        if (b1ScriptPointTurn(&source, &code) == 0) {
            // It reads the window layer, as the point input does when told to.
            kvui::Msg m;
            while (kvui::peekMessage(&m, nullptr, 0, 0, kvui::PM_REMOVE)) {
            }
            continue;
        }
        if (code != 999) std::_Exit(1);
    }
    std::_Exit(0);
}

TEST(ScriptEnd, AProgramAskingForPointsForEverAfterTheEndIsStopped)
{
    EXPECT_EXIT(askForEver(), ::testing::ExitedWithCode(3), "still asks for points after the end of its input");
}

// Answers save dialogs from a script whose file lines are typed names; the
// run exits 0 when each answer is the path the dialog itself would take.
[[noreturn]] void answerTypedNames()
{
    namespace fs = std::filesystem;
    const fs::path root = fs::temp_directory_path() / ("kvscript-file-" + std::to_string(::getpid()));
    fs::create_directories(root / "home");
    fs::create_directories(root / "shown" / "sub");
    ::setenv("HOME", (root / "home").c_str(), 1);
    struct Case {
        const char* line;      // the script's line
        std::string expected;  // the path the program gets; empty: cancelled
    } cases[] = {
        {"file ~/house.klv3", (root / "home" / "house.klv3").string()},
        {"file ~/./plans/../house2.klv3 2", (root / "home" / "house2.klv3").string()},
        {"file sub/../a.klv3", (root / "shown" / "a.klv3").string()},
        {"file sub/b.klv3", (root / "shown" / "sub" / "b.klv3").string()},
        {"file /srv/x/c.klv3", "/srv/x/c.klv3"},
        {"file-cancel", ""},
    };
    const fs::path script = root / "script.txt";
    {
        std::ofstream out(script);
        for (const Case& c : cases) out << c.line << "\n";
    }
    std::string error;
    if (!b1LoadTestScript(script.string(), &error)) {
        std::fprintf(stderr, "load: %s\n", error.c_str());
        std::_Exit(2);
    }
    int failures = 0;
    for (const Case& c : cases) {
        char buffer[1024];
        int32_t length = 0, filter = 0;
        const std::string shown = (root / "shown").string();
        const int32_t status = saveFileDialog(1, nullptr, 0, shown.c_str(), "", buffer, 1023, &length, &filter);
        const std::string got = status == 0 ? std::string(buffer, static_cast<size_t>(length)) : std::string();
        if (got != c.expected || (c.expected.empty() != (status == 1))) {
            std::fprintf(stderr, "%s: got \"%s\" (status %d)\n", c.line, got.c_str(), status);
            ++failures;
        }
    }
    std::error_code ec;
    fs::remove_all(root, ec);
    std::_Exit(failures);
}

TEST(ScriptFile, AnAnswerIsReadAsANameTypedIntoTheDialog)
{
    EXPECT_EXIT(answerTypedNames(), ::testing::ExitedWithCode(0), "");
}

// Loads each line as a script of its own; the run exits with the number of
// lines read otherwise than expected, a clock line that is read having to
// fix the clock at its minute with local time as UTC.
[[noreturn]] void loadClockAndComboLines()
{
    namespace fs = std::filesystem;
    struct Case {
        const char* line;
        bool read;
        kvsys::CivilTime at;  // a clock line's minute
    } cases[] = {
        {"clock 2025-04-01 09:00", true, {2025, 4, 1, 9, 0}},
        {"clock 2024-02-29 23:59", true, {2024, 2, 29, 23, 59}},
        {"clock 2025-02-29 09:00", false, {}},
        {"clock 2025-04-31 09:00", false, {}},
        {"clock 2025-13-01 09:00", false, {}},
        {"clock 2025-04-01 24:00", false, {}},
        {"clock 1970-01-01 00:00", false, {}},
        {"clock 2025-04-01", false, {}},
        {"clock 2025-04-01 09:00x", false, {}},
        {"combo 202 AVI出力", true, {}},
        {"combo 202 a b", true, {}},
        {"combo 202", false, {}},
        {"combo 0 AVI出力", false, {}},
        {"combo x AVI出力", false, {}},
    };
    const fs::path script = fs::temp_directory_path() / ("kvscript-lines-" + std::to_string(::getpid()) + ".txt");
    int failures = 0;
    for (const Case& c : cases) {
        kvsys::setClockOverride(std::nullopt);
        {
            std::ofstream out(script);
            out << c.line << "\n";
        }
        std::string error;
        const bool read = b1LoadTestScript(script.string(), &error);
        bool right = read == c.read;
        if (right && read && std::string(c.line).rfind("clock", 0) == 0) {
            const kvsys::CivilTime now = kvsys::localNow();
            right = kvsys::unixFromUtc(c.at) == kvsys::unixNow() && now.year == c.at.year && now.month == c.at.month &&
                    now.day == c.at.day && now.hour == c.at.hour && now.minute == c.at.minute;
        }
        if (!right) {
            std::fprintf(stderr, "%s: read %d (%s)\n", c.line, read ? 1 : 0, error.c_str());
            ++failures;
        }
    }
    std::error_code ec;
    fs::remove(script, ec);
    std::_Exit(failures);
}

TEST(ScriptLines, ClockAndComboLinesAreReadOrRefusedWhole)
{
    EXPECT_EXIT(loadClockAndComboLines(), ::testing::ExitedWithCode(0), "");
}

}  // namespace shellscript_test
