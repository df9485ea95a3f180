// A rendered page printed through the configured print command: a fake lp
// records its arguments and copies the PDF; its failure and a missing
// program come back as the job's statuses.
#include "output/printpage.h"

#include <sys/stat.h>

#include <gtest/gtest.h>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "kvtest/tempdir.h"
#include "shell/config.h"

namespace printpage_test {

std::string readAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void setKey(const char* key, const std::string& value)
{
    ASSERT_EQ(b1SetConfigValue(key, static_cast<int32_t>(std::strlen(key)), value.c_str(),
                               static_cast<int32_t>(value.size())),
              0);
}

class PrintPage : public ::testing::Test {
protected:
    kvtest::TempDir dir;
    kvui::Surface page{40, 30, 0xFFFFFFu};
    void SetUp() override { b1ResetConfigTable(); }
    void TearDown() override { b1ResetConfigTable(); }
    // A fake lp: its arguments a line each into args, the file it was given
    // copied to copy.pdf, then the exit code asked for.
    std::string fakeLp(int exitCode)
    {
        const std::string path = dir.file("fake-lp");
        std::ofstream out(path);
        out << "#!/bin/sh\n: > '" << dir.file("args") << "'\n"
            << "for a in \"$@\"; do printf '%s\\n' \"$a\" >> '" << dir.file("args") << "'; last=\"$a\"; done\n"
            << "cp \"$last\" '" << dir.file("copy.pdf") << "'\nexit " << exitCode << "\n";
        out.close();
        ::chmod(path.c_str(), 0755);
        return path;
    }
};

TEST_F(PrintPage, ThePageGoesToThePrintCommandAsAPdfOfItsPaper)
{
    setKey("PRINTCOMMAND", fakeLp(0));
    const std::string job = dir.file("job");
    ::mkdir(job.c_str(), 0700);
    const auto r = kv::output::brPrintPage(page, 3, 420, 297, "office", "plan", job);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(readAll(dir.file("args")),
              "-d\noffice\n-t\nplan\n-o\nmedia=iso_a3_297x420mm\n-o\nfit-to-page\n" + job + "/page.pdf\n");
    EXPECT_EQ(readAll(dir.file("copy.pdf")).rfind("%PDF-1.4", 0), 0u);
    if (std::system("command -v qpdf >/dev/null 2>&1") == 0) {
        EXPECT_EQ(std::system(("qpdf --check '" + dir.file("copy.pdf") + "' >/dev/null 2>&1").c_str()), 0);
    }
    // A JIS paper (index 15: B4) names its media so.
    EXPECT_EQ(kv::output::brPrintPage(page, 15, 364, 257, "", "plan", job).status, 0);
    EXPECT_NE(readAll(dir.file("args")).find("media=jis_b4_257x364mm\n"), std::string::npos);
}

TEST_F(PrintPage, AFailingOrMissingCommandIsTheJobsFailure)
{
    const std::string job = dir.file("job");
    ::mkdir(job.c_str(), 0700);
    setKey("PRINTCOMMAND", fakeLp(1));
    auto r = kv::output::brPrintPage(page, 3, 420, 297, "", "plan", job);
    EXPECT_EQ(r.status, 9);
    EXPECT_EQ(r.exitCode, 1);
    setKey("PRINTCOMMAND", dir.file("no-such-lp"));
    r = kv::output::brPrintPage(page, 3, 420, 297, "", "plan", job);
    EXPECT_EQ(r.status, 5);
    EXPECT_FALSE(r.error.empty());
    // No page written (the folder is missing): nothing is run.
    setKey("PRINTCOMMAND", fakeLp(0));
    std::remove(dir.file("args").c_str());
    EXPECT_EQ(kv::output::brPrintPage(page, 3, 420, 297, "", "plan", dir.file("gone")).status, 9);
    EXPECT_FALSE(std::ifstream(dir.file("args")).good());
}

}  // namespace printpage_test
