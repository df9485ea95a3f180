// Sound files through the desktop's player: the file handed over as one
// argument, waiting, repeating, stopping and the failures.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "kvtest/tempdir.h"
#include "window/process_sound.h"

namespace {

class Sounds : public ::testing::Test {
protected:
    void SetUp() override {
        const char* path = std::getenv("PATH");
        savedPath = path ? path : "";
        log = dir.file("played.txt");
        sound = dir.file("chime.wav");
        std::ofstream(sound) << "RIFF";
        setenv("PATH", dir.path().c_str(), 1);
    }
    void TearDown() override {
        ajwPlaySound(nullptr, 0, 0);
        setenv("PATH", savedPath.c_str(), 1);
    }
    // A player on the search path that notes what it was given and ends with `code`.
    void player(const char* name, int code, const char* pause = "0") {
        const std::string p = dir.file(name);
        std::ofstream(p) << "#!/bin/sh\necho \"$#:$1\" >> '" << log << "'\nsleep " << pause << "\nexit " << code
                         << "\n";
        chmod(p.c_str(), 0700);
    }
    std::vector<std::string> played() {
        std::ifstream in(log);
        std::vector<std::string> lines;
        for (std::string l; std::getline(in, l);) lines.push_back(l);
        return lines;
    }
    // Polls until at least n plays are noted (background players).
    bool playedAtLeast(size_t n) {
        for (int i = 0; i < 500; ++i) {
            if (played().size() >= n) return true;
            usleep(10000);
        }
        return false;
    }
    kvtest::TempDir dir;
    std::string savedPath, log, sound;
};

TEST_F(Sounds, WaitedSoundsReportThePlayersResult) {
    player("paplay", 0);
    EXPECT_EQ(ajwPlaySound(sound.c_str(), 1, 0), 0);
    EXPECT_EQ(played(), (std::vector<std::string>{"1:" + sound}));  // one argument, the file itself
    player("paplay", 1);
    EXPECT_EQ(ajwPlaySound(sound.c_str(), 1, 0), -1);
    EXPECT_EQ(ajwPlaySound(dir.file("missing.wav").c_str(), 1, 0), -1);
    EXPECT_EQ(played().size(), 2u);  // a missing file never reaches the player
}

TEST_F(Sounds, TheSecondPlayerIsTriedAndNoPlayerFails) {
    EXPECT_EQ(ajwPlaySound(sound.c_str(), 1, 0), -1);
    player("aplay", 0);
    EXPECT_EQ(ajwPlaySound(sound.c_str(), 1, 0), 0);
    EXPECT_EQ(played().size(), 1u);
}

TEST_F(Sounds, BackgroundSoundsReturnAtOnceAndRepeatUntilStopped) {
    player("paplay", 0, "0.05");
    EXPECT_EQ(ajwPlaySound(sound.c_str(), 0, 0), 0);
    ASSERT_TRUE(playedAtLeast(1));
    EXPECT_EQ(ajwPlaySound(sound.c_str(), 0, 1), 0);  // repeats
    ASSERT_TRUE(playedAtLeast(4));
    EXPECT_EQ(ajwPlaySound(nullptr, 0, 0), 0);         // stops
    usleep(200000);
    const size_t stopped = played().size();
    usleep(200000);
    EXPECT_EQ(played().size(), stopped);
}

}  // namespace
