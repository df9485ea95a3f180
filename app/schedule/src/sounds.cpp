// The sound tasks' sounds on the window system's sound service.
//
// Invariants
//  - A task is in the table from the step that enters its interval to the
//    one that leaves it; its sound, if it opened, is stopped and closed when
//    it leaves. A file that does not open stays in the table without a
//    sound, so it is reported once for each entry into its interval.
//  - The table's order means nothing: a removed entry takes the last one.
#include "schedule/sounds.h"

#include <algorithm>
#include <string>
#include <vector>

#include "forms/helpers.h"
#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "hlwaz/diag.h"
#include "hlwaz/status.h"
#include "kvsys/debugout.h"
#include "kvsys/path.h"
#include "kvui/sound.h"
#include "schedule/records.h"
#include "shell/script.h"
#include "schedule/recording.h"
#include "state.h"

using kv::schedule::nameOf;
using kv::schedule::state;

namespace {

constexpr char kRoutine[] = "move";

struct Playing {
    int32_t task;
    kvui::SoundHandle sound;
    bool repeat;
    std::string path;
};
std::vector<Playing> gTable;

int32_t soundRow()
{
    int32_t length = 0;
    const char* text = ckKindName(3, &length);
    const std::string wanted(text, static_cast<size_t>(length));
    const ckViewState& v = state().view;
    for (int32_t i = 0; i < v.specialCount; ++i)
        if (nameOf(v.special[i], 64) == wanted) return v.special[i];
    return 0;
}

std::vector<int32_t> tasksOf(int32_t row)
{
    if (ckTaskData(row) != 0) return {row};
    std::vector<int32_t> out;
    int32_t ids[100], n = 0, more = 0;
    do {
        m_a4sf(row, kCkRelChildren, ids, 100, &n, &more);
        out.insert(out.end(), ids, ids + std::max(n, 0));
    } while (more != 0 && n > 0);
    return out;
}

// A script's trace shows what sounds.
void trace(const char* what, const std::string& path)
{
    if (b1Trace()) kvsys::debugOutput(std::string("sound ") + what + " " + path + "\n");
}

void drop(size_t i)
{
    if (gTable[i].sound != 0) {
        kvui::soundStop(gTable[i].sound);
        kvui::soundClose(gTable[i].sound);
        trace("stop", gTable[i].path);
    }
    gTable[i] = gTable.back();
    gTable.pop_back();
}

// The stored path as the file system names it: a relative one under the
// program folder.
std::string nativeOf(const std::string& stored)
{
    const bool absolute =
        !stored.empty() && (stored[0] == '/' || stored[0] == '\\' || (stored.size() > 1 && stored[1] == ':'));
    std::string path = stored;
    if (!absolute) {
        char folder[300];
        int32_t length = 0;
        b1ProgramFolder(folder, sizeof folder, &length);
        path = std::string(folder, size_t(std::clamp(length, 0, 299))) + stored;
    }
    return kvsys::resolve(path);
}

}  // namespace

KV_BEGIN_C

int32_t ckSoundMove(int32_t t)
{
    if (ckRecording().timeSet == 0) return 0;
    const int32_t row = soundRow();
    if (row == 0) return 0;
    int32_t result = 0;
    for (const int32_t task : tasksOf(row)) {
        const int32_t d = ckTaskData(task);
        if (d == 0 || m_a4gdsz(d) < 4) continue;
        int32_t words[4] = {}, got = 0;
        m_a4gdn(d, 1, 4, words, &got);
        if (got != 4 || words[2] != kCkEntrySoundFile || words[3] <= 1) continue;
        const auto at = std::find_if(gTable.begin(), gTable.end(), [&](const Playing& p) { return p.task == task; });
        if (t < words[0] || t > words[1]) {
            if (at != gTable.end()) drop(size_t(at - gTable.begin()));
            continue;
        }
        if (at != gTable.end()) {
            if (at->repeat && at->sound != 0 && !kvui::soundPlaying(at->sound)) {
                kvui::soundPlay(at->sound, true);
                trace("play", at->path);
            }
            continue;
        }
        if (words[3] > kCkMaxSoundPath) {
            m_azcout(kRoutine, "a sound path longer than 257 bytes: the task is skipped");
            result = kv::fail(1);
            continue;
        }
        char stored[kCkMaxSoundPath + 1] = {};
        int32_t length = 0;
        if (ckGetEntry(task, kCkEntrySoundFile, stored, kCkMaxSoundPath, &length) < 0 || length < 1) continue;
        const bool repeat = stored[0] == '?';
        const std::string path(stored + (repeat ? 1 : 0), size_t(length - (repeat ? 1 : 0)));
        if (path.empty()) continue;
        if (gTable.size() >= size_t(kCkMaxSounds)) {
            m_azcout(kRoutine, "more than 100 sounds at once: a sound task is not played");
            continue;
        }
        const std::string native = nativeOf(path);
        const kvui::SoundHandle sound = kvui::soundOpen(native);
        if (sound == 0) {
            m_azcout1(kRoutine, path.data(), static_cast<int32_t>(path.size()));
            trace("refused", native);
        } else {
            kvui::soundPlay(sound, repeat);
            trace("play", native);
        }
        gTable.push_back({task, sound, repeat, native});
    }
    return result;
}

void ckStopSounds(void)
{
    while (!gTable.empty()) drop(gTable.size() - 1);
}

int32_t ckSoundTasks(int32_t* tasks, int32_t capacity)
{
    const int32_t n = static_cast<int32_t>(gTable.size());
    for (int32_t i = 0; i < std::min(n, capacity); ++i) tasks[i] = gTable[size_t(i)].task;
    return n;
}

KV_END_C
