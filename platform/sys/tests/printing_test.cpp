// The spooler: paper names as the spooler knows them, the command line a
// print is handed with (through a fake lp that records it), its failures,
// and the destinations list replaced by a double.
#include "kvsys/printing.h"

#include <sys/stat.h>

#include <gtest/gtest.h>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "kvtest/tempdir.h"

namespace printing_test {

std::string readAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A fake lp: one argument a line into args, the last argument copied to
// copy, then the exit code asked for.
std::string fakeLp(const kvtest::TempDir& dir, int exitCode)
{
    const std::string path = dir.file("fake-lp");
    std::ofstream out(path);
    out << "#!/bin/sh\n"
        << ": > '" << dir.file("args") << "'\n"
        << "for a in \"$@\"; do printf '%s\\n' \"$a\" >> '" << dir.file("args") << "'; last=\"$a\"; done\n"
        << "cp \"$last\" '" << dir.file("copy") << "'\n"
        << "exit " << exitCode << "\n";
    out.close();
    ::chmod(path.c_str(), 0755);
    return path;
}

TEST(Printing, PaperNamesFollowThePwgTable)
{
    struct Case {
        char series;
        int size;
        const char* name;
    };
    const Case cases[] = {
        {'A', 3, "iso_a3_297x420mm"},
        {'A', 4, "iso_a4_210x297mm"},
        {'A', 0, "iso_a0_841x1189mm"},
        {'A', 10, "iso_a10_26x37mm"},
        {'B', 4, "jis_b4_257x364mm"},
        {'B', 5, "jis_b5_182x257mm"},
        {'B', 0, "jis_b0_1030x1456mm"},
        {'B', 10, "jis_b10_32x45mm"},
        {'C', 3, ""},
        {'A', 11, ""},
        {'B', -1, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(kvsys::pwgMediaName(c.series, c.size), c.name) << c.series << c.size;
}

TEST(Printing, AFileIsHandedWithItsDestinationTitleAndPaper)
{
    kvtest::TempDir dir;
    kvtest::writeFile(dir.file("page.pdf"), "%PDF-1.4 page");
    const std::string lp = fakeLp(dir, 0);
    const auto done = kvsys::submitPrintFile(lp, "office", "plan 1", "iso_a3_297x420mm", dir.file("page.pdf"));
    EXPECT_EQ(done.status, 0);
    EXPECT_EQ(readAll(dir.file("args")),
              "-d\noffice\n-t\nplan 1\n-o\nmedia=iso_a3_297x420mm\n-o\nfit-to-page\n" + dir.file("page.pdf") + "\n");
    EXPECT_EQ(readAll(dir.file("copy")), "%PDF-1.4 page");
    // No destination chosen: the spooler's default, no -d.
    EXPECT_EQ(kvsys::submitPrintFile(lp, "", "t", "jis_b4_257x364mm", dir.file("page.pdf")).status, 0);
    EXPECT_EQ(readAll(dir.file("args")).rfind("-t\nt\n", 0), 0u);
}

TEST(Printing, AFailingOrMissingProgramIsReported)
{
    kvtest::TempDir dir;
    kvtest::writeFile(dir.file("page.pdf"), "x");
    const auto failed = kvsys::submitPrintFile(fakeLp(dir, 1), "office", "t", "", dir.file("page.pdf"));
    EXPECT_EQ(failed.status, 9);
    EXPECT_EQ(failed.exitCode, 1);
    for (const std::string& program : {dir.file("no-lp"), std::string("lp")}) {
        const auto missing = kvsys::submitPrintFile(program, "", "t", "", dir.file("page.pdf"));
        EXPECT_EQ(missing.status, 5) << program;
        EXPECT_FALSE(missing.error.empty()) << program;
    }
}

TEST(Printing, TheDestinationsComeFromTheSourceInForce)
{
    kvsys::setPrinterDestinationsSource([] {
        kvsys::PrinterDestinations d;
        d.names = {"main", "plotter"};
        d.defaultName = "main";
        return d;
    });
    const auto d = kvsys::printerDestinations();
    EXPECT_EQ(d.names, (std::vector<std::string>{"main", "plotter"}));
    EXPECT_EQ(d.defaultName, "main");
    kvsys::setPrinterDestinationsSource({});
    // Without CUPS (or without a server) the list is empty; with one, the
    // default, when named, comes first.
    const auto live = kvsys::printerDestinations();
    if (!live.defaultName.empty()) {
        ASSERT_FALSE(live.names.empty());
        EXPECT_EQ(live.names.front(), live.defaultName);
    }
}

}  // namespace printing_test
