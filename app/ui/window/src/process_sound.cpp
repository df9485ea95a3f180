// Sound files through an outside player.
//
// Invariants
//  - `current` names the running player of the one sound, 0 for none; it is
//    read and changed only under the lock.
//  - A player is replaced or stopped by bumping the generation, so that a
//    repeat already on its way sees it is no longer wanted.
#include "window/process_sound.h"

#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cerrno>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "kvsys/path.h"

extern char** environ;

namespace {

struct Sound {
    std::mutex lock;
    pid_t current = 0;
    uint64_t generation = 0;
};
Sound& sound() {
    static Sound s;
    return s;
}

// Starts a player for the file; 0 when none could be started.
pid_t startPlayer(const std::string& file) {
    for (const char* player : kSoundPlayers) {
        std::string p = player;
        char* argv[] = {p.data(), const_cast<char*>(file.c_str()), nullptr};
        pid_t pid = 0;
        if (posix_spawnp(&pid, player, nullptr, nullptr, argv, environ) == 0) return pid;
    }
    return 0;
}

bool finishedWell(pid_t pid) {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0)
        if (errno != EINTR) return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Ends the sound that plays; the caller holds the lock.
void stopLocked(Sound& s) {
    ++s.generation;
    if (s.current > 0) kill(s.current, SIGTERM);
    s.current = 0;
}

// Waits for a background player; starts it again while it is still wanted.
void watch(pid_t pid, uint64_t generation, std::string file, bool repeat) {
    for (;;) {
        const bool ok = finishedWell(pid);
        Sound& s = sound();
        std::lock_guard guard(s.lock);
        if (s.generation != generation) return;
        s.current = 0;
        if (!repeat || !ok) return;
        pid = startPlayer(file);
        if (!pid) return;
        s.current = pid;
    }
}

}  // namespace

extern "C" {

KV_EXPORT int32_t ajwPlaySound(const char* file, int32_t wait, int32_t loop) {
    Sound& s = sound();
    if (!file) {
        std::lock_guard guard(s.lock);
        stopLocked(s);
        return 0;
    }
    const std::string native = kvsys::resolve(file);
    struct stat st {};
    if (::stat(native.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return -1;
    std::unique_lock guard(s.lock);
    stopLocked(s);
    const pid_t pid = startPlayer(native);
    if (!pid) return -1;
    s.current = pid;
    const uint64_t generation = s.generation;
    if (wait) {
        guard.unlock();
        const bool ok = finishedWell(pid);
        guard.lock();
        if (s.generation == generation) s.current = 0;
        return ok ? 0 : -1;
    }
    std::thread(watch, pid, generation, native, loop == 1).detach();
    return 0;
}

}  // extern "C"
