// The POV-Ray run with fake renderers: shell scripts named by key POVRAY
// that record their arguments and write, or do not write, the picture the
// settings file asks for. The settings file's text comes from the cases of
// povrender.cases.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "hlwaz/status.h"
#include "kvsys/path.h"
#include "kvtest/tempdir.h"
#include "kvtest/viewwindow.h"
#include "kvui/headless.h"
#include "materials/pov.h"
#include "materials/povset.h"
#include "shell/config.h"
#include "view/table.h"

namespace povrender_test {
namespace {

namespace fs = std::filesystem;

std::string readAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void setKey(const char* key, const std::string& value)
{
    ASSERT_EQ(b1SetConfigValue(key, static_cast<int32_t>(std::char_traits<char>::length(key)), value.data(),
                               static_cast<int32_t>(value.size())),
              0);
}

std::string replaced(std::string s, const std::string& from, const std::string& to)
{
    for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
        s.replace(at, from.size(), to);
    return s;
}

TEST(PovBoot, TheSettingsFileOfEachCase)
{
    std::ifstream in(KV_MATERIALS_TEST_DATA "/povrender.cases");
    ASSERT_TRUE(in) << "povrender.cases";
    kvtest::TempDir dir;
    const std::string program = kvsys::programFolder();
    const std::string parent = fs::path(program).parent_path().string();
    int32_t cases = 0, lineNo = 0;
    for (std::string line; std::getline(in, line);) {
        ++lineNo;
        if (line.empty() || line[0] == '#') continue;
        std::istringstream words(line);
        std::string kind, folder, expected;
        int32_t width = 0, height = 0, quality = 0, mode = 0;
        float threshold = 0;
        words >> kind >> width >> height >> quality >> mode >> threshold >> folder >> expected;
        ASSERT_EQ(kind, "boot") << "line " << lineNo;
        SCOPED_TRACE("povrender.cases line " + std::to_string(lineNo));
        kv::materials::resetPovSettings();
        PovOutputSettings& s = kv::materials::povSettings();
        s.renderWidth = width, s.renderHeight = height, s.quality = quality, s.backgroundMode = mode;
        s.antiAlias = threshold;
        const std::string ini = dir.file("povboot.ini");
        const std::string scene = folder + "work.pov", picture = folder + "work.png";
        ASSERT_EQ(bcWritePovBoot(scene.c_str(), -1, picture.c_str(), static_cast<int32_t>(picture.size()), ini.c_str()),
                  0);
        expected = replaced(replaced(replaced(expected, "\\r\\n", "\r\n"), "<P>", parent), "<B>", program);
        EXPECT_EQ(readAll(ini), expected);
        ++cases;
    }
    EXPECT_GE(cases, 8);
    kv::materials::resetPovSettings();
    EXPECT_EQ(bcWritePovBoot("a", -1, "b", -1, dir.file("missing/povboot.ini").c_str()), 1);
}

class PovRun : public kvtest::ViewWindows {
protected:
    void SetUp() override
    {
        kvtest::ViewWindows::SetUp();
        kv::materials::resetPovSettings();
        temp_ = dir_.file("TMP") + "/";
        fs::create_directory(dir_.file("TMP"));
        setKey("TEMPORARY", temp_);
        setKey("POVRAY", "");
        setKey("POVTIMEOUT", "");
        if (const char* p = std::getenv("PATH")) path_ = p;
        ASSERT_EQ(open(1, 3, 4, 64, 48), 1);  // perspective
        ASSERT_EQ(open(2, 3, 1, 64, 48), 2);
        // A 64 x 48 RGB picture for the fakes to hand back.
        kvui::Surface picture(64, 48, 0xFF2040u);
        ASSERT_TRUE(kvui::headless::savePng(picture, dir_.file("picture.png")));
    }
    void TearDown() override
    {
        ::setenv("PATH", path_.c_str(), 1);
        setKey("POVRAY", "");
        setKey("POVTIMEOUT", "");
        kv::materials::resetPovSettings();
        kvtest::ViewWindows::TearDown();
    }
    // A fake renderer: records its arguments in args.txt, then runs body
    // (with $out the picture the settings file names).
    std::string fake(const std::string& name, const std::string& body)
    {
        const std::string script = dir_.file(name);
        std::ofstream(script) << "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" << dir_.file("args.txt") << "'\n"
                              << "out=$(sed -n 's/^Output_File_Name=//p' \"$2\" | tr -d '\\r')\n"
                              << body << "\n";
        fs::permissions(script, fs::perms::owner_all);
        setKey("POVRAY", script);
        return script;
    }
    int32_t render(int32_t window, std::vector<double>& buffer, int32_t* size)
    {
        return bcPovRender(window, 64, 48, buffer.data(), static_cast<int32_t>(buffer.size()), size);
    }
    bool exists(const std::string& name) const { return fs::exists(temp_ + name); }

    kvtest::TempDir dir_;
    std::string temp_, path_;
};

TEST_F(PovRun, APictureWrittenByTheRendererComesBackAsAPackedBitmap)
{
    fake("fake.sh", "cp '" + dir_.file("picture.png") + "' \"$out\"");
    std::vector<double> buffer(4000);
    int32_t size = 0;
    ASSERT_EQ(render(1, buffer, &size), 0);
    EXPECT_EQ(size, (40 + 192 * 48) / 8);
    EXPECT_EQ(size, 1157);
    int32_t header[3] = {};
    std::memcpy(header, buffer.data(), sizeof header);
    EXPECT_EQ(header[0], 40);
    EXPECT_EQ(header[1], 64);
    EXPECT_EQ(header[2], 48);
    // Its arguments: the switch that keeps the preview window shut, then the
    // settings file by its absolute path.
    const std::string args = readAll(dir_.file("args.txt"));
    EXPECT_EQ(args, "-D\n" + fs::path(temp_ + "povboot.ini").lexically_normal().string() + "\n");
    EXPECT_EQ(kv::materials::povSettings().renderWidth, 64);
    EXPECT_EQ(kv::materials::povSettings().renderHeight, 48);
    // The three work files stay after a success; the output is in the log.
    EXPECT_TRUE(exists("work.pov"));
    EXPECT_TRUE(exists("work.png"));
    EXPECT_TRUE(exists("povboot.ini"));
    EXPECT_TRUE(exists("povray.log"));
    EXPECT_NE(readAll(temp_ + "work.pov").find("#version 3.7;"), std::string::npos);

    // A picture larger than the caller's buffer: 3, both work files gone.
    std::vector<double> small(1156);
    EXPECT_EQ(render(1, small, &size), 3);
    EXPECT_EQ(azerr, 3);
    EXPECT_EQ(size, 0);
    EXPECT_FALSE(exists("work.pov"));
    EXPECT_FALSE(exists("work.png"));
}

TEST_F(PovRun, ARendererWithoutAPictureNeverReturnsTheLastOne)
{
    fake("fake.sh", "cp '" + dir_.file("picture.png") + "' \"$out\"");
    std::vector<double> buffer(4000);
    int32_t size = 0;
    ASSERT_EQ(render(1, buffer, &size), 0);
    // The next renderer writes nothing: the picture of the last frame is
    // not taken for its own.
    fake("empty.sh", "echo 'Parse Error' >&2; exit 1");
    EXPECT_EQ(render(1, buffer, &size), 3);
    EXPECT_EQ(size, 0);
    EXPECT_FALSE(exists("work.pov"));
    EXPECT_FALSE(exists("work.png"));
    EXPECT_NE(readAll(temp_ + "povray.log").find("Parse Error"), std::string::npos);
    // A damaged picture is refused the same way.
    fake("broken.sh", "printf 'not a picture' > \"$out\"");
    EXPECT_EQ(render(1, buffer, &size), 3);
    EXPECT_FALSE(exists("work.png"));
}

TEST_F(PovRun, ARendererPastTheTimeOutIsKilled)
{
    const std::string pidFile = dir_.file("pid.txt");
    fake("slow.sh", "echo $$ > '" + pidFile + "'; exec sleep 30");
    setKey("POVTIMEOUT", "1");
    std::vector<double> buffer(4000);
    int32_t size = 0;
    EXPECT_EQ(render(1, buffer, &size), 2);
    EXPECT_EQ(azerr, 2);
    EXPECT_FALSE(exists("work.pov"));
    EXPECT_FALSE(exists("work.png"));
    const int pid = std::stoi(readAll(pidFile));
    ASSERT_GT(pid, 0);
    EXPECT_NE(::kill(pid, 0), 0) << "the renderer is left running";
    // The key read as the wait takes it.
    EXPECT_EQ(kv::materials::povTimeout(), 1);
    setKey("POVTIMEOUT", "0");
    EXPECT_EQ(kv::materials::povTimeout(), 0);
    for (const char* bad : {"", "ten", "-5", "3x"}) {
        setKey("POVTIMEOUT", bad);
        EXPECT_EQ(kv::materials::povTimeout(), 300) << bad;
    }
}

TEST_F(PovRun, RefusedWindowsAndFoldersTouchNothing)
{
    fake("fake.sh", "cp '" + dir_.file("picture.png") + "' \"$out\"");
    std::ofstream(temp_ + "work.png") << "kept";
    std::vector<double> buffer(4000);
    int32_t size = 7;
    // A plan window.
    EXPECT_EQ(render(2, buffer, &size), 1);
    EXPECT_EQ(azerr, 1);
    EXPECT_EQ(size, 0);
    EXPECT_EQ(render(99, buffer, &size), 1);
    EXPECT_EQ(readAll(temp_ + "work.png"), "kept");
    EXPECT_FALSE(exists("args.txt"));
    EXPECT_FALSE(fs::exists(dir_.file("args.txt")));
    // A temporary folder of 256 bytes.
    setKey("TEMPORARY", "/" + std::string(255, 'a'));
    EXPECT_EQ(render(1, buffer, &size), 1);
    EXPECT_FALSE(fs::exists(dir_.file("args.txt")));
}

TEST_F(PovRun, WithoutARendererNoProcessStarts)
{
    // An empty key and a PATH without povray.
    ::setenv("PATH", dir_.file("TMP").c_str(), 1);
    char path[300] = {};
    int32_t length = 5;
    EXPECT_EQ(bcFindPovRay(path, 300, &length), 2);
    EXPECT_EQ(length, 0);
    std::vector<double> buffer(4000);
    int32_t size = 0;
    EXPECT_EQ(render(1, buffer, &size), 2);
    EXPECT_FALSE(exists("work.pov"));
    EXPECT_FALSE(exists("povboot.ini"));
    EXPECT_FALSE(exists("povray.log"));

    // A key naming something that is not an executable file falls back to PATH.
    setKey("POVRAY", temp_);
    EXPECT_EQ(bcFindPovRay(path, 300, &length), 2);
    const std::string onPath = dir_.file("TMP") + "/povray";
    std::ofstream(onPath) << "#!/bin/sh\n";
    fs::permissions(onPath, fs::perms::owner_all);
    ASSERT_EQ(bcFindPovRay(path, 300, &length), 0);
    EXPECT_EQ(std::string(path, static_cast<size_t>(length)), onPath);
    // A path longer than the buffer: 1, nothing copied.
    char tiny[4] = {'x', 'x', 'x', 'x'};
    EXPECT_EQ(bcFindPovRay(tiny, 4, &length), 1);
    EXPECT_EQ(azerr, 1);
    EXPECT_EQ(tiny[0], 'x');
    // The key wins over PATH when it names a program.
    const std::string own = fake("own.sh", "exit 0");
    ASSERT_EQ(bcFindPovRay(path, 300, &length), 0);
    EXPECT_EQ(std::string(path, static_cast<size_t>(length)), own);
}

}  // namespace
}  // namespace povrender_test
