// The saver's work (see save.h).
//
// Invariants
//  - The target is replaced whole, by one rename of the staged copy after
//    the copy's sync; nothing here writes or deletes the target.
//  - Only the staged copy, the work copy and the internal-file copy are
//    removed, and the staged copy only when it did not become the target.
#include "save.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "db/intfile.h"
#include "db/relations.h"
#include "hlwa4/database.h"
#include "hlwa4/fileio.h"
#include "hlwa4/recordlayer.h"
#include "hlwaz/status.h"
#include "kvsys/filefault.h"

namespace kvsaver {
namespace {

int finish(int code, const char* step)
{
    if (code != 0) std::fprintf(stderr, "klv_save: %s failed with %d\n", step, code);
    return code > 0 && code < 256 ? code : (code == 0 ? 0 : 1);
}

int systemFailure(const char* step)
{
    const int code = errno != 0 ? errno : EIO;
    return finish(code, step);
}

// Writes the work copy's state into the staged copy. 0 or the failing status.
int writeSave(const std::string& staged, const std::string& work)
{
    int32_t master = 0, workFile = 0, db = 0;
    if (m_aicopn0(work.c_str(), "IO", "INTO", &workFile) != 0) return finish(azerr ? azerr : 1, "work copy open");
    if (m_aicopn(staged.c_str(), "OI", "INTO", &master) != 0) {
        m_aiccls0(workFile);
        return finish(azerr ? azerr : 1, "staged copy open");
    }
    if (m_a4init(&db, master, workFile) != 0) {
        m_aiccls0(workFile);
        m_aiccls0(master);
        return finish(azerr ? azerr : 1, "database id");
    }
    if (const int32_t r = m_a4opnw(); r != 0) {
        m_a4term(db);
        m_aiccls0(workFile);
        m_aiccls0(master);
        return finish(r, "work open");
    }
    m_a4set();  // the schema is read before the close writes it back
    b4DbInit();
    b4IntFileResume(master);
    b4IntFileFinish("OVER");
    int32_t generation = 0;
    const int32_t r = m_a4clos("OVER", nullptr, 0, &generation);
    const int32_t committed = r == 0 ? b4IntFileCommit() : 0;
    m_a4term(db);
    m_aiccls0(workFile);
    const int32_t closed = m_aiccls(master);
    if (r != 0) return finish(r, "close");
    if (committed != 0) return finish(committed, "internal files");
    if (closed != 0) return finish(closed, "staged copy close");
    return 0;
}

// The complete staged copy takes the target's name: on the disk first, then
// renamed, then the rename made lasting.
int replaceTarget(const std::string& staged, const std::string& target, bool* renamed)
{
    const int fd = ::open(staged.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return systemFailure("staged copy sync");
    const bool synced = kvsys::fileSync(fd) == 0;
    const int syncError = errno;
    ::close(fd);
    if (!synced) {
        errno = syncError;
        return systemFailure("staged copy sync");
    }
    if (kvsys::fileRename(staged.c_str(), target.c_str()) != 0) return systemFailure("rename");
    *renamed = true;
    if (kvsys::fileSyncFolderOf(target.c_str()) != 0) return systemFailure("folder sync");
    return 0;
}

}  // namespace

int completeSave(const char* targetName, const char* stagedName, const char* workName)
{
    const std::string target = targetName, staged = stagedName, work = workName;
    bool renamed = false;
    int code = writeSave(staged, work);
    if (code == 0) code = replaceTarget(staged, target, &renamed);
    ::unlink(work.c_str());
    ::unlink((staged + "T").c_str());
    if (!renamed) ::unlink(staged.c_str());
    return code;
}

}  // namespace kvsaver
