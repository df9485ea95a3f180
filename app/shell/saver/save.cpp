// The saver's work (see save.h).
#include "save.h"

#include <cstdio>
#include <string>

#include "db/intfile.h"
#include "db/relations.h"
#include "hlwa4/database.h"
#include "hlwa4/fileio.h"
#include "hlwa4/recordlayer.h"
#include "hlwaz/status.h"

namespace kvsaver {
namespace {

int finish(int code, const char* step)
{
    if (code != 0) std::fprintf(stderr, "klv_save: %s failed with %d\n", step, code);
    return code > 0 && code < 256 ? code : (code == 0 ? 0 : 1);
}

}  // namespace

int completeSave(const char* targetName, const char* workName)
{
    const std::string target = targetName, work = workName;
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

}  // namespace kvsaver
