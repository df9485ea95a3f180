// The shortcut file of the menu database (item numbers to "command item"
// names), registration by number, and the shortcut command files run under
// the command-language program "BSGSFL  ".
//
// Invariants
//  - The file's database switch is undone on every way out.
//  - A record name is split only within what was read: a name without a
//    blank answers 3, never a read past the name.
//  - A command file never takes the caller's commands: a command of a lower
//    program ends the run (it stays pending for its owner), and levels the
//    file left are dropped whatever way it ends.
#include <algorithm>
#include <cstring>
#include <string>

#include "cmdlang/hostloop.h"
#include "cmdlang/levels.h"
#include "cmdlang/programstack.h"
#include "hlwa4/database.h"
#include "hlwa4/keyfile.h"
#include "hlwa4/namedset.h"
#include "hlwa4/record.h"
#include "hlwa4/recordlayer.h"
#include "hlwa4/relation.h"
#include "hlwa4/variable.h"
#include "hlwaz/status.h"
#include "internal.h"
#include "menus/menudb.h"
#include "menus/shortcuts.h"
#include "state.h"

namespace kv::menus {
namespace {


constexpr int32_t kFileRelation = 6;
constexpr int32_t kNameRoom = 200;

// Makes a database current for its lifetime, giving the caller's back.
class DbScope {
public:
    explicit DbScope(int32_t db) { m_a2xvcb(db, &previous_); }
    ~DbScope()
    {
        int32_t now = 0;
        m_a2qvcb(&now);
        if (previous_ != 0 && previous_ != now) m_a4svcb(previous_);
    }
    DbScope(const DbScope&) = delete;
    DbScope& operator=(const DbScope&) = delete;

private:
    int32_t previous_ = 0;
};

int32_t fileDb() { return menusState().shtcut.fileDb != 0 ? menusState().shtcut.fileDb : bnMenuDbId(); }

int32_t closeFailed(int32_t status)
{
    bnShtcutClose();
    return kv::fail(status);
}

// Opens the file with the file's database current.
int32_t openHere()
{
    if (std::all_of(menusState().shtcut.variable, menusState().shtcut.variable + 8, [](char c) { return c == ' '; })) std::memcpy(menusState().shtcut.variable, "SHTCUT  ", 8);
    int32_t key[2];
    std::memcpy(key, menusState().shtcut.variable, 8);
    int32_t holder = 0, length = 0;
    const int32_t saved = azerr;
    if (m_a4gvlp(1, 0, key, 2, &holder, 1, &length) != 0 || holder <= 0 || m_a4vc(holder) != 1 ||
        m_a4gcc(holder) != 2) {
        azerr = saved;
        if (m_a4ck(&holder) != 0) return closeFailed(1);
        m_a4pvlp(1, 0, key, 2, &holder, 1);
    }
    int32_t control = m_a4sf1(holder, kFileRelation);
    azerr = saved;
    const char* mode = "INOUT";
    if (control <= 0 || m_a4vc(control) != 1 || m_a4gcc(control) != 8) {
        if (m_a4ckcb(&control) != 0) return closeFailed(1);
        m_a4l(holder, kFileRelation, control, 0);
        mode = "OUTIN";
    }
    int32_t id = 0;
    m_k4qkid(fileDb(), control, &id);
    if (id == 0 && m_k4open(&id, control, 0, 1, 1, "DIRECT", mode, 1, 1, 2, 60) != 0) return closeFailed(3);
    int32_t keyWords = 0, keyType = 0, entryWords = 0;
    m_k4qsiz(id, &keyWords, &keyType, &entryWords);
    if (keyWords != 1 || keyType != 1 || entryWords != 2) {
        m_k4clos(id);
        return closeFailed(3);
    }
    azerr = saved;
    menusState().shtcut.fileId = id;
    return 0;
}

bool hasBlank(const char* text, int32_t length)
{
    return length <= 0 || std::memchr(text, ' ', static_cast<size_t>(length)) != nullptr;
}

}  // namespace

}  // namespace kv::menus

using namespace kv::menus;

extern "C" {

KV_EXPORT int32_t SHTCUT(void)
{
    if (fileDb() == 0) return kv::fail(3);
    if (menusState().shtcut.fileDb == 0) menusState().shtcut.fileDb = bnMenuDbId();
    DbScope scope(menusState().shtcut.fileDb);
    if (menusState().shtcut.fileId != 0) return 0;
    return openHere();
}

KV_EXPORT void bnShtcutClose(void)
{
    if (menusState().shtcut.fileDb == 0) {
        menusState().shtcut.fileId = 0;
        return;
    }
    {
        DbScope scope(menusState().shtcut.fileDb);
        if (menusState().shtcut.fileId != 0) m_k4clos(menusState().shtcut.fileId);
    }
    menusState().shtcut.fileId = 0;
    menusState().shtcut.fileDb = 0;
}

KV_EXPORT int32_t bnShtcutLookup(int32_t number, char* command, char* item, int32_t room, int32_t* commandLength,
                                 int32_t* itemLength)
{
    *commandLength = *itemLength = 0;
    if (menusState().shtcut.fileId == 0 && SHTCUT() != 0) return kv::fail(2);
    DbScope scope(menusState().shtcut.fileDb);
    int32_t entry[2] = {};
    const int32_t saved = azerr;
    if (m_k4fget(menusState().shtcut.fileId, &number, 1, entry) != 0) {
        const int32_t s = m_k4sts(menusState().shtcut.fileId);
        azerr = saved;
        return kv::fail(s == 10 || s == 11 ? 1 : -s);
    }
    const int32_t record = entry[1];
    if (record <= 0 || m_a4vc(record) != 1) return kv::fail(1);
    char name[kNameRoom];
    int32_t length = 0;
    m_a5gnamx(record, 1, name, kNameRoom, &length);
    azerr = saved;
    length = std::min(std::abs(length), kNameRoom);
    const char* blank = static_cast<const char*>(std::memchr(name, ' ', static_cast<size_t>(length)));
    if (!blank) return kv::fail(3);
    int32_t at = static_cast<int32_t>(blank - name);
    int32_t rest = length - at - 1;
    while (rest > 0 && (name[at + rest] == ' ' || name[at + rest] == '\0')) --rest;
    if (at > room || rest > room) return kv::fail(1);
    std::memcpy(command, name, static_cast<size_t>(at));
    std::memcpy(item, blank + 1, static_cast<size_t>(rest));
    *commandLength = at;
    *itemLength = rest;
    return 0;
}

KV_EXPORT int32_t bnShtcutPut(int32_t number, const char* command, int32_t commandLength, const char* item,
                              int32_t itemLength, int32_t* written)
{
    if (hasBlank(command, commandLength) || itemLength <= 0 || commandLength + 1 + itemLength > kNameRoom)
        return kv::fail(3);
    if (menusState().shtcut.fileId == 0 && SHTCUT() != 0) return kv::fail(2);
    DbScope scope(menusState().shtcut.fileDb);
    int32_t record = 0;
    if (m_a4ck(&record) != 0) return kv::fail(1);
    std::string name(command, static_cast<size_t>(commandLength));
    name += ' ';
    name.append(item, static_cast<size_t>(itemLength));
    m_a5pnam(record, name.data(), static_cast<int32_t>(name.size()));
    int32_t entry[2] = {number, record};
    if (m_k4fput(menusState().shtcut.fileId, &number, 1, entry, "OVER") != 0) return kv::fail(2);
    if (written) *written = record;
    return 0;
}

KV_EXPORT int32_t bnShortcutAddByNumber(int32_t number, const char* key)
{
    int32_t command = 0, item = 0, kind = 0;
    const int32_t saved = azerr;
    if (bnFindShortcut(key, &command, &item, &kind, nullptr, 0, nullptr) == 0) return kv::fail(1);
    azerr = saved;
    char commandName[512], itemName[512];
    int32_t commandLength = 0, itemLength = 0;
    if (bnShtcutLookup(number, commandName, itemName, 512, &commandLength, &itemLength) != 0) return kv::fail(1);
    bnFindCommand(commandName, commandLength, &command);
    if (command == 0) return kv::fail(1);
    item = firstItem(command, itemName, itemLength);
    if (item == 0) return kv::fail(1);
    return bnShortcutAddItem(command, item, key);
}

KV_EXPORT int32_t bnRunBsgsfl(const char* path)
{
    int32_t program = 0;
    if (const int32_t s = findProgram("BSGSFL  ", &program); s != 0) return kv::fail(s);
    if (const int32_t s = pushProgram(program); s != 0) {
        pullProgram();
        return kv::fail(s);
    }
    const int32_t levels = acLevelCount();
    const int32_t saved = azerr;
    const int32_t length = path ? static_cast<int32_t>(std::strlen(path)) : 0;
    if (length == 0 || acRunCommandFile(path, length) != 0) {
        azerr = saved;
        pullProgram();
        return 0;
    }
    for (;;) {
        int32_t number = 0, count = 0;
        void* at[50] = {};
        int32_t kinds[50] = {};
        const int32_t status = nextCommand(&number, &count, at, kinds);
        if (status == 1 || status == 3) break;
        if (status != 0 || number != 1) continue;
        if (count < 2 || kinds[0] >= 0 || !at[0] || kinds[1] != 1 || !at[1]) continue;
        // The key text, blank-padded to 6 characters when shorter.
        const char* given = static_cast<const char*>(at[0]);
        int32_t n = -kinds[0];
        while (n > 0 && given[n - 1] == ' ') --n;
        if (n > 5) continue;  // no key text is longer: never cut one into another key
        char text[6];
        std::memset(text, ' ', sizeof text);
        std::memcpy(text, given, static_cast<size_t>(n));
        char key[2];
        if (bnKeyTextCode(1, text, key) != 0) continue;
        bnShortcutAddByNumber(*static_cast<int32_t*>(at[1]), key);
    }
    while (acLevelCount() > levels) acDropLevel();
    azerr = saved;
    pullProgram();
    return 0;
}

KV_EXPORT int32_t bnLoadShortcutFile(const char* path) { return bnRunBsgsfl(path); }

}  // extern "C"
