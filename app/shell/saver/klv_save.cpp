// klv_save TARGET WORKCOPY: completes a background save. TARGET holds the
// drawing's saved file, WORKCOPY the drawing's work file as it stood, and
// TARGET + "T" (when present) its internal files. The target is opened with
// the work copy as its work file, as a recovery open does, and closed with
// "OVER", which writes the work into the target. Exit code 0, or the failing
// status; the copies are removed after a successful save.
#include <cstdio>
#include <cstring>
#include <string>

#include "db/intfile.h"
#include "db/relations.h"
#include "hlwa4/database.h"
#include "hlwa4/fileio.h"
#include "hlwa4/keyfile.h"
#include "hlwa4/recordlayer.h"
#include "hlwad/stacks.h"
#include "hlwaz/status.h"

namespace {

int finish(int code, const char* step)
{
    if (code != 0) std::fprintf(stderr, "klv_save: %s failed with %d\n", step, code);
    return code > 0 && code < 256 ? code : (code == 0 ? 0 : 1);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3 || !argv[1][0] || !argv[2][0]) {
        std::fprintf(stderr, "usage: klv_save TARGET WORKCOPY\n");
        return 2;
    }
    m_adinit();
    m_k4init();
    // The database version klv's start-up sets: drawings it writes are refused by a kernel left at 0.
    m_a2sdbver(1);
    const std::string target = argv[1], work = argv[2];
    int32_t master = 0, workFile = 0, db = 0;
    if (m_aicopn0(work.c_str(), "IO", "INTO", &workFile) != 0) return finish(azerr ? azerr : 1, "work copy open");
    if (m_aicopn(target.c_str(), "OI", "INTO", &master) != 0) {
        m_aiccls0(workFile);
        return finish(azerr ? azerr : 1, "target open");
    }
    if (m_a4init(&db, master, workFile) != 0) {
        m_aiccls0(workFile);
        m_aiccls(master);
        return finish(azerr ? azerr : 1, "database id");
    }
    if (const int32_t r = m_a4opnw(); r != 0) return finish(r, "work open");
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
    if (closed != 0) return finish(closed, "target close");
    m_aicdel(work.c_str());
    m_aicdel((target + "T").c_str());
    return 0;
}
