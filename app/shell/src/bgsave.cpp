// The background save (copies of the drawing and its work file handed to the
// saver program klv_save), the session's scratch database and the releases
// of the session end.
//
// Invariants
//  - At most one saver is recorded; its end is noticed by the next background
//    save, which reports a non-zero exit code once.
//  - The target is never deleted or written here: the copies are staged
//    beside it under names this call created exclusively, and only the saver
//    renames the completed, synced staged copy over it.
//  - A failed background save removes only its own staged files and leaves
//    the drawing and the target unchanged.
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "db/intfile.h"
#include "db/relations.h"
#include "db/services.h"
#include "forms/opening.h"
#include "drawfiles_internal.h"
#include "hlwa4/fileio.h"
#include "hlwa4/fileutil.h"
#include "hlwa4/namedset.h"
#include "hlwa4/recordlayer.h"
#include "hlwaz/status.h"
#include "kvsys/debugout.h"
#include "kvsys/path.h"
#include "kvsys/process.h"
#include "shell/bgsave.h"
#include "shell/config.h"
#include "shell/drawfiles.h"
#include "shell/driver.h"
#include "shell/slots.h"

using namespace kvdraw;

namespace {

kvsys::ChildProcess gSaver;
std::string gSaverProgram;

struct ScratchDb {
    int32_t db = 0, masterFile = 0, workFile = 0;
    std::string masterName, workName;
};
ScratchDb gScratch;

// The files a background save stages beside its target: the copy of the
// drawing's saved file that becomes the target, the work copy, and the
// internal-file copy (the copy's name with "T" appended; empty when the
// drawing has no internal data), where the saver's open looks for it.
struct Staged {
    std::string copy, work, internal;

    void remove() const
    {
        removeFile(copy);
        removeFile(work);
        removeFile(internal);
    }
};

// The staged copy keeps the target's database extension, so that the saver
// expands and codes it as it would the target itself.
std::string stagedEnding(const std::string& target)
{
    const size_t dot = target.find_last_of("./\\");
    if (dot != std::string::npos && target[dot] == '.') {
        const std::string ending = target.substr(dot);
        for (const char* known : {".klv3", ".klv", ".dbm"})
            if (::strcasecmp(ending.c_str(), known) == 0) return ending;
    }
    return ".kvs";
}

// 0 made; else the errno of the refusal (EEXIST: the name is taken).
int createExclusive(const std::string& path)
{
    const int fd = ::open(kvsys::nativePath(path).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) return errno != 0 ? errno : EIO;
    ::close(fd);
    return 0;
}

// Takes fresh names beside the target; names that exist, whoever made
// them, are passed over and never touched. 0; 3 the folder takes no new
// file; 4 no free name.
int32_t reserveStaged(const std::string& target, bool internal, Staged& staged)
{
    static unsigned serial = 0;
    const size_t cut = target.find_last_of("/\\");
    const std::string folder = cut == std::string::npos ? std::string() : target.substr(0, cut + 1);
    const std::string ending = stagedEnding(target);
    for (int attempt = 0; attempt < 100; ++attempt) {
        Staged s;
        s.copy = folder + ".kvbg" + std::to_string(kvsys::processId()) + "-" + std::to_string(++serial) + ending;
        s.work = s.copy.substr(0, s.copy.size() - 1) + "W";
        if (internal) s.internal = s.copy + "T";
        Staged made;
        int error = createExclusive(s.copy);
        if (error == 0) {
            made.copy = s.copy;
            error = createExclusive(s.work);
        }
        if (error == 0) {
            made.work = s.work;
            if (internal) error = createExclusive(s.internal);
        }
        if (error == 0) {
            staged = s;
            return 0;
        }
        made.remove();
        if (error != EEXIST) return 3;
    }
    return 4;
}

}  // namespace

void b1SetSaverProgram(const std::string& path) { gSaverProgram = path; }

int32_t b1SessionWorkDb() { return gScratch.db; }

extern "C" {

int32_t b1dbrnB(const char* target)
{
    if (gSaver.pid != 0) {
        const int running = kvsys::processRunning(gSaver);
        if (running < 0) return kv::fail(10);
        if (running == 1) return kv::fail(11);
        if (gSaver.exitCode != 0) {
            kvsys::debugOutput("klv_save ended with " + std::to_string(gSaver.exitCode) + "\n");
            b1Report("b1dbrnB", 10112, gSaver.exitCode);
        }
        gSaver = kvsys::ChildProcess{};
    }
    const int32_t slot = b1CurrentSlot();
    const DrawingSlot* e = slotEntry(slot);
    if (!e || e->db == 0) return kv::fail(5);
    const std::string path = target ? std::string(target, strnlen(target, 260)) : std::string();
    if (path.empty()) return kv::fail(2);
    const std::string drawing = fieldText(e->drawingPath);
    if (drawing.size() == path.size() && ::strncasecmp(drawing.c_str(), path.c_str(), path.size()) == 0)
        return kv::fail(3);
    // The drawing's own file by another name: replaced, it would leave the
    // open drawing saving into a file that no name reaches.
    if (sameFile(drawing, path)) return kv::fail(3);
    // Names ending in W are the backup copies of drawings, never a target.
    if (path.back() == 'W' || path.back() == 'w') return kv::fail(3);
    if (b1PrepareSave(slot, 1) != 0) return kv::fail(6);
    b4IntFileCheckpoint();
    int32_t previous = 0;
    m_a5xvcb(e->db, &previous);
    if (m_a4wsav() != 0) return kv::fail(6);
    // The target is replaced by a rename: it must be a file the user may write.
    if (fileExists(path)) {
        const std::string native = kvsys::nativePath(path);
        struct stat st {};
        if (::stat(native.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || ::access(native.c_str(), W_OK) != 0)
            return kv::fail(3);
    }
    // The drawing's file as last saved (its changes since are in the work file).
    if (!fileExists(drawing)) return kv::fail(5);

    Staged staged;
    if (const int32_t r = reserveStaged(path, b4IntFileEnd() > 0, staged); r != 0) return kv::fail(r);
    auto cleanUp = [&](int32_t code) {
        staged.remove();
        return kv::fail(code);
    };
    if (copyReplacing(drawing, staged.copy) != 0) return cleanUp(3);
    if (copyReplacing(fieldText(e->workPath), staged.work) != 0) return cleanUp(3);
    if (!staged.internal.empty() && b4IntFileExport(staged.internal.c_str()) != 0) return cleanUp(3);
    const std::string program =
        gSaverProgram.empty() ? kvsys::programFolder() + "/klv_save" : gSaverProgram;
    const std::vector<std::string> arguments = {"klv_save", kvsys::nativePath(path), kvsys::nativePath(staged.copy),
                                                kvsys::nativePath(staged.work)};
    if (kvsys::startProcess(program, arguments, gSaver) != 0) return cleanUp(1);
    return 0;
}

void b1ReleaseSaverHandles(void) { kvsys::releaseProcess(gSaver); }

int32_t b1SaverRunning(void) { return gSaver.pid != 0 && kvsys::processRunning(gSaver) == 1 ? 1 : 0; }

int32_t b1WaitSaver(void)
{
    const int32_t code = kvsys::waitProcess(gSaver);
    gSaver = kvsys::ChildProcess{};
    return code;
}

int32_t B1TMOP(int32_t* id)
{
    *id = gScratch.db;
    if (gScratch.db != 0) return 0;
    std::string master, work;
    if (!makeWorkName(master) || !makeWorkName(work)) {
        removeFile(master);
        return kv::fail(1);
    }
    int32_t previous = 0;
    m_a4qvcb(&previous);
    ScratchDb s;
    s.masterName = master;
    s.workName = work;
    auto fail = [&](int32_t code) {
        if (s.workFile > 0) m_aiccls0(s.workFile);
        if (s.masterFile > 0) m_aiccls0(s.masterFile);
        removeFile(master);
        removeFile(work);
        if (previous != 0) {
            int32_t ignored = 0;
            m_a5xvcb(previous, &ignored);
        }
        return kv::fail(code);
    };
    if (m_aicopn0(master.c_str(), "OI", "INTO", &s.masterFile) != 0) return fail(2);
    if (m_aicopn0(work.c_str(), "OI", "INTO", &s.workFile) != 0) return fail(2);
    if (m_a4init(&s.db, s.masterFile, s.workFile) != 0) return fail(3);
    if (m_a4open(0) != 0) {
        m_a4term(s.db);
        return fail(4);
    }
    b4DbInit();
    gScratch = s;
    *id = s.db;
    if (previous != 0) {
        int32_t ignored = 0;
        m_a5xvcb(previous, &ignored);
    }
    return 0;
}

int32_t b1CloseSessionWorkDb(void)
{
    if (gScratch.db == 0) return 0;
    const int32_t r = b1CloseDb(gScratch.masterFile, gScratch.workFile, &gScratch.db, "CANCEL", nullptr, 0);
    if (r != 0) return r;
    removeFile(gScratch.masterName);
    removeFile(gScratch.workName);
    gScratch = ScratchDb{};
    return 0;
}

void b1CloseMainWindow(void)
{
    int32_t window = 0;
    bxMainWindowNumber(&window);
    if (window > 0) bxCloseWindow(window);
}

}  // extern "C"
