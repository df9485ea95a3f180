// The background save (a copy of the drawing and its work file handed to the
// saver program klv_save), the session's scratch database and the releases
// of the session end.
//
// Invariants
//  - At most one saver is recorded; its end is noticed by the next background
//    save, which reports a non-zero exit code once.
//  - A failed background save leaves no copy behind and the drawing unchanged.
#include <strings.h>
#include <unistd.h>

#include <algorithm>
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
    // The work copy replaces the last letter with W: a target ending so would be overwritten by it.
    if (path.back() == 'W' || path.back() == 'w') return kv::fail(3);
    if (b1PrepareSave(slot, 1) != 0) return kv::fail(6);
    b4IntFileCheckpoint();
    int32_t previous = 0;
    m_a5xvcb(e->db, &previous);
    if (m_a4wsav() != 0) return kv::fail(6);
    if (fileExists(path) && m_aicdel(path.c_str()) != 0) return kv::fail(3);
    const std::string workCopy = b1BackupName(path);
    const std::string internalCopy = b1InternalName(path);
    if (fileExists(workCopy) && m_aicdel(workCopy.c_str()) != 0) return kv::fail(4);

    auto cleanUp = [&](int32_t code) {
        removeFile(path);
        removeFile(workCopy);
        removeFile(internalCopy);
        return kv::fail(code);
    };
    // The drawing's file as last saved (its changes since are in the work file).
    if (!fileExists(drawing)) return cleanUp(5);
    if (copyReplacing(drawing, path) != 0) return cleanUp(3);
    if (copyReplacing(fieldText(e->workPath), workCopy) != 0) return cleanUp(3);
    if (b4IntFileEnd() > 0 && b4IntFileExport(internalCopy.c_str()) != 0) return cleanUp(3);
    const std::string program =
        gSaverProgram.empty() ? kvsys::programFolder() + "/klv_save" : gSaverProgram;
    if (kvsys::startProcess(program, {"klv_save", kvsys::nativePath(path), kvsys::nativePath(workCopy)}, gSaver) !=
        0)
        return cleanUp(1);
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
