// Numbered files: the file table, opening and closing, buffered reads,
// writes, positioning and questions about open files.
//
// Invariants
//  - A file number names an open file exactly while its slot holds a
//    descriptor; 0 and numbers outside 1..99 never do.
//  - The open-name register holds at most 50 entries, each naming an open
//    file number at most once; closing a number drops its entry, so a later
//    file that gets the same number is never coded back under an old name.
//  - A failed open leaves no slot taken and no file truncated: the share
//    locks are taken before a file is emptied.
#include "hlwa4/fileio.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "file/filetable.h"
#include "file/internal.h"
#include "hlwaz/status.h"
#include "kvsys/filefault.h"
#include "kvsys/path.h"

namespace kv::file {
namespace {

// Gives programs numbers from 1 to 99 for open files and finds the slot behind a number again on
// later calls. m_aicopn probes names with a database extension, has a container expanded, then
// opens the file through m_aicopn0 and registers it; m_aiccls takes that entry out and codes the
// file back when its flag is 1. Small reads go through a buffer per slot, so the system pointer
// runs ahead of the program's position, and seeks and position queries correct for that. Table,
// register and name switch live in one LayerState, and m_aiterm closes the open files before it
// drops the table.
struct RegisterEntry {
    int32_t number = 0;
    int32_t flag = 0;
    std::string name;
};

constexpr size_t kRegisterSize = 50;

// The table exists from the first m_aiinit, open or m_aicSetFileHandle until m_aiterm. nameMemory
// survives m_aiterm, since only m_aicSetFnamFlg changes it.
struct LayerState {
    std::unique_ptr<std::array<Slot, kSlots>> table;
    std::vector<RegisterEntry> entries;  // oldest first
    int32_t nameMemory = 0;
};

LayerState& layer() {
    static LayerState s;
    return s;
}

void ensureTable() {
    if (!layer().table) layer().table = std::make_unique<std::array<Slot, kSlots>>();
}

// Walks up to index i so that a short string is not read past its NUL: index 3 of "I" gives '\0',
// as does a null text.
char upper(const char* text, size_t i) {
    if (!text) return '\0';
    for (size_t k = 0; k < i; ++k)
        if (!text[k]) return '\0';
    return static_cast<char>(std::toupper(static_cast<unsigned char>(text[i])));
}

enum class Disposition { OpenExisting, CreateNew, CreateAlways, OpenAlways };

// The mode letters choose access and sharing. The disposition counts only for mode O: TO demands a
// new file, OV empties or creates one, IN opens or creates one and starts at its end. A bad mode
// gives -1, a bad first disposition letter -2, other failures -3; *number is set only on success.
int32_t openPlain(const char* name, const char* mode, const char* disposition, int32_t* number) {
    int flags = O_CLOEXEC;
    Sharing sharing;
    bool wantRead = true, wantWrite = false;
    Disposition disp = Disposition::OpenExisting;
    switch (upper(mode, 0)) {
    case 'I':
        if (upper(mode, 1) == 'O') {
            flags |= O_RDWR;
            wantWrite = true;
            sharing = {true, false};
        } else {
            flags |= O_RDONLY;
            sharing = {true, true};
        }
        break;
    case 'O': {
        if (upper(mode, 1) == 'I') {
            flags |= O_RDWR;
        } else {
            flags |= O_WRONLY;
            wantRead = false;
        }
        wantWrite = true;
        char d0 = upper(disposition, 0), d1 = upper(disposition, 1);
        if (d0 != 'T' && d0 != 'O' && d0 != 'I') return fail(-2);
        if (d0 == 'T' && d1 == 'O') disp = Disposition::CreateNew;
        else if (d0 == 'O' && d1 == 'V') disp = Disposition::CreateAlways;
        else if (d0 == 'I' && d1 == 'N') disp = Disposition::OpenAlways;
        else return fail(-3);
        break;
    }
    default:
        return fail(-1);
    }
    if (!name || !*name) return fail(-3);
    if (disp == Disposition::CreateNew) flags |= O_CREAT | O_EXCL;
    if (disp == Disposition::CreateAlways || disp == Disposition::OpenAlways) flags |= O_CREAT;

    std::string path = nativeName(name);
    int fd;
    do {
        fd = ::open(path.c_str(), flags, 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return fail(-3);
    struct stat st;
    bool ok = ::fstat(fd, &st) == 0 && !S_ISDIR(st.st_mode) && lockForSharing(fd, wantRead, wantWrite, sharing);
    if (ok && disp == Disposition::CreateAlways && S_ISREG(st.st_mode)) ok = ::ftruncate(fd, 0) == 0;
    // Pipes and devices cannot seek, so a refused move counts as a failure only for regular files.
    if (ok && disp == Disposition::OpenAlways) ok = ::lseek(fd, 0, SEEK_END) >= 0 || !S_ISREG(st.st_mode);
    int32_t n = ok ? m_aicSetFileHandle(fd) : 0;
    // 0 means a failed check or a full table. No slot owns the descriptor in either case, so it
    // must be closed here.
    if (n == 0) {
        ::close(fd);
        return fail(-3);
    }
    // The name is kept only if the switch is on at the time of the open; m_aicGetFnam reports 2
    // for files opened without it.
    if (layer().nameMemory) (*layer().table)[n].name = std::make_unique<std::string>(name);
    *number = n;
    return 0;
}

void dropEntriesOf(int32_t number) {
    auto& entries = layer().entries;
    // Running from the end keeps the removal complete: the entry moved into place i comes from
    // behind i and has already been checked.
    for (size_t i = entries.size(); i-- > 0;) {
        if (entries[i].number != number) continue;
        // The newest entry takes the freed place.
        if (i + 1 != entries.size()) entries[i] = std::move(entries.back());
        entries.pop_back();
    }
}

RegisterEntry* findEntry(int32_t number) {
    auto& entries = layer().entries;
    for (size_t i = entries.size(); i-- > 0;)
        if (entries[i].number == number) return &entries[i];
    return nullptr;
}

// Returns a copy, because dropping the entry destroys or overwrites the place that findEntry
// points to.
std::optional<RegisterEntry> takeEntry(int32_t number) {
    RegisterEntry* e = findEntry(number);
    if (!e) return std::nullopt;
    RegisterEntry taken = *e;
    dropEntriesOf(number);
    return taken;
}

void addEntry(int32_t number, int32_t flag, const char* name) {
    auto& entries = layer().entries;
    // A full register does not fail the open; the file is just left unregistered, as with short
    // memory below.
    if (entries.size() >= kRegisterSize) return;
    try {
        entries.push_back({number, flag, name});
    } catch (const std::bad_alloc&) {
        // Without the entry the file closes as a plain file.
    }
}

// With the system pointer at 1100, count 100 and position 40, the program stands at 1100 - 100 +
// 40 = 1040. Returns -1 when the descriptor cannot seek.
int64_t logicalPosition(const Slot& slot) {
    off_t os = ::lseek(slot.fd, 0, SEEK_CUR);
    if (os < 0) return -1;
    if (!slot.buffer) return os;
    return os - slot.buffer->count + slot.buffer->position;
}

// Moves to distance from origin; the buffer stays as it is when the system
// refuses the move, so the logical position never jumps.
int32_t seek(Slot& slot, int64_t distance, int32_t origin, int32_t* high) {
    if (origin < 0 || origin > 2) return fail(-1);
    InputBuffer* b = slot.buffer.get();
    int whence = origin == 0 ? SEEK_SET : origin == 1 ? SEEK_CUR : SEEK_END;
    int64_t systemDistance = distance;
    // Only a relative move can stay inside the buffer. With count 100 and position 40, a move of
    // +30 just sets position to 70. A move of +100 leaves the buffer, so the system gets 100 + 40
    // - 100 = 40, because its pointer already stands 60 bytes ahead.
    if (b && origin == 1) {
        int64_t target = b->position + distance;
        if (target >= 0 && target <= b->count) {
            b->position = target;
            return 0;
        }
        systemDistance = distance + b->position - b->count;
    }
    off_t now = ::lseek(slot.fd, static_cast<off_t>(systemDistance), whence);
    if (now < 0) return fail(-2);
    // The buffered bytes belong to the old place. Emptying also clears the end-of-file flag, so
    // the next read asks the system again.
    if (b) b->empty();
    if (high) *high = static_cast<int32_t>(static_cast<uint64_t>(now) >> 32);
    return 0;
}

// Only the name's side is raised to upper case, so the extensions listed below must be written in
// capitals.
bool hasDbExtension(std::string_view name) {
    auto endsWith = [&](std::string_view ext) {
        if (name.size() < ext.size()) return false;
        auto tail = name.substr(name.size() - ext.size());
        return std::equal(tail.begin(), tail.end(), ext.begin(), [](char a, char b) {
            return std::toupper(static_cast<unsigned char>(a)) == b;
        });
    };
    // At least one character must stand before a three-letter extension: "A.DBM" passes, ".DBM"
    // does not.
    if (name.size() < 5) return false;
    return endsWith(".DBM") || endsWith(".KLV") || endsWith(".KLV3");
}

}  // namespace

// The one check of a file number: a missing table, a number outside 1..99 and a free slot all give
// nullptr.
Slot* openSlot(int32_t number) {
    auto& table = layer().table;
    if (!table || number < 1 || number >= kSlots) return nullptr;
    Slot& s = (*table)[number];
    return s.fd >= 0 ? &s : nullptr;
}

InputBuffer* ensureBuffer(Slot& slot) {
    if (!slot.buffer) {
        slot.buffer.reset(new (std::nothrow) InputBuffer);
    }
    return slot.buffer.get();
}

void dropBuffer(Slot& slot) { slot.buffer.reset(); }

bool isDatabaseName(std::string_view name) { return hasDbExtension(name); }

}  // namespace kv::file

using namespace kv::file;
using kv::fail;

KV_BEGIN_C

KV_EXPORT int32_t m_aiinit(void) {
    ensureTable();
    return 0;
}

// Goes through m_aiccls so that expanded databases are coded back, which needs both the table and
// the register; they are cleared only afterwards. Failures of single closes are not reported.
KV_EXPORT int32_t m_aiterm(void) {
    if (layer().table) {
        for (int32_t n = kSlots - 1; n >= 1; --n)
            if (openSlot(n)) m_aiccls(n);
    }
    layer().table.reset();
    layer().entries.clear();
    return 0;
}

KV_EXPORT int32_t m_aicopn0(const char* name, const char* mode, const char* disposition, int32_t* number) {
    ensureTable();
    return openPlain(name, mode, disposition, number);
}

// For a database name the file is first opened read-only as a probe. If its first four bytes, read
// as a signed number, are negative, it is a container and is expanded in place before the real
// open. A shorter or unreadable file is opened as it is.
KV_EXPORT int32_t m_aicopn(const char* name, const char* mode, const char* disposition, int32_t* number) {
    ensureTable();
    const bool database = name && hasDbExtension(name);
    bool expanded = false;
    if (database) {
        const int32_t savedStatus = azerr;
        int32_t probe = 0;
        int32_t rc = m_aicopn0(name, "I", "TO", &probe);
        if (rc != 0) {
            // Mode O may create the file, so a failed probe does not matter there; for the other
            // modes the probe's status is the answer.
            if (upper(mode, 0) != 'O') return rc;
            azerr = savedStatus;  // a new file: the probe's failure is no failure of ours
        } else {
            int32_t words[2] = {0, 0};
            int32_t got = 0;
            int32_t r = m_aicrd(probe, words, 8, &got);
            // The probe's read must not leave its status behind, so the value saved before the
            // probe is put back.
            azerr = savedStatus;
            if (r != 0 || got < 4 || words[0] >= 0) {
                m_aiccls0(probe);
            } else {
                // expandOnOpen closes the probe itself, so this branch must not close it again.
                rc = expandOnOpen(name, probe, words);
                if (rc != 0) return fail(rc);
                expanded = true;
            }
        }
    }
    int32_t rc = m_aicopn0(name, mode, disposition, number);
    if (rc != 0) return rc;
    // Plain databases are registered too, with flag 0, so that m_aisdbc can still change how they
    // are closed.
    if (database) addEntry(*number, expanded ? 1 : 0, name);
    return 0;
}

// Closes without coding back. The slot is freed even when the system reports an error on close, as
// the descriptor must not be used again after that.
KV_EXPORT int32_t m_aiccls0(int32_t number) {
    Slot* s = openSlot(number);
    if (!s) return fail(-1);
    int rc = ::close(s->fd);
    s->fd = -1;
    s->buffer.reset();
    s->name.reset();
    dropEntriesOf(number);
    return rc == 0 ? 0 : fail(-1);
}

KV_EXPORT int32_t m_aiccls(int32_t number) {
    if (!openSlot(number)) return fail(-1);
    // Must come before m_aiccls0, which drops the register entries of this number and with them
    // the name needed for coding back.
    std::optional<RegisterEntry> entry = takeEntry(number);
    int32_t rc = m_aiccls0(number);
    if (rc != 0) return rc;
    // The container is coded by name once the descriptor is closed. A failure here is returned,
    // but the number is already free.
    if (entry && entry->flag == 1 && !entry->name.empty()) {
        rc = codeOnClose(entry->name.c_str());
        if (rc != 0) return fail(rc);
    }
    return 0;
}

// Reaching the end of the file is no error: the result is 0 and *got is smaller than length. On a
// read error *got still tells how many bytes arrived in this call's buffered path.
KV_EXPORT int32_t m_aicrd(int32_t number, void* buffer, int32_t length, int32_t* got) {
    *got = 0;
    if (length <= 0) return 0;
    Slot* s = openSlot(number);
    if (!s) return fail(-1);
    char* out = static_cast<char*>(buffer);
    // Large reads go straight to the caller, but only without a buffer; an existing one may hold
    // unread bytes that must come first.
    if (!s->buffer && length >= kBufferCapacity) {
        int64_t n = readFully(s->fd, out, length);
        if (n < 0) return fail(-1);
        *got = static_cast<int32_t>(n);
        return 0;
    }
    InputBuffer* b = ensureBuffer(*s);
    if (!b) return fail(1);
    int64_t copied = 0;
    for (;;) {
        int64_t rest = length - copied;
        if (b->unread() >= rest) {
            std::memcpy(out + copied, b->data + b->position, static_cast<size_t>(rest));
            b->position += rest;
            *got = length;
            return 0;
        }
        // The buffer holds too little, so its remainder is handed over before anything is read
        // from the system.
        int64_t unread = b->unread();
        std::memcpy(out + copied, b->data + b->position, static_cast<size_t>(unread));
        copied += unread;
        rest -= unread;
        if (b->endOfFile) {
            // The flag stays set, so further reads return 0 bytes until a seek that reaches the
            // system clears it.
            b->count = b->position = 0;
            *got = static_cast<int32_t>(copied);
            return 0;
        }
        // A large remainder skips the buffer. For 50000 bytes with 1000 unread, the 1000 are
        // copied and the other 49000, more than 32576, are read straight into the caller's memory.
        if (rest > kBufferCapacity) {
            int64_t n = readFully(s->fd, out + copied, rest);
            if (n < 0) {
                dropBuffer(*s);
                *got = static_cast<int32_t>(copied);
                return fail(-1);
            }
            copied += n;
            b->count = b->position = 0;
            if (n < rest) b->endOfFile = -1;
            *got = static_cast<int32_t>(copied);
            return 0;
        }
        // Afterwards the loop runs again and either serves the rest, drains a short refill or
        // stops at the end-of-file flag.
        if (!refill(s->fd, *b)) {
            dropBuffer(*s);
            *got = static_cast<int32_t>(copied);
            return fail(-1);
        }
    }
}

// Writes until everything is out, since one system write may take only part. After a failure the
// loop goes on with the remaining bytes unless the dialog ends it, and then the error code itself
// is returned. A length of 0 or less writes nothing.
KV_EXPORT int32_t m_aicwr(int32_t number, const void* buffer, int32_t length) {
    Slot* s = openSlot(number);
    if (!s) return fail(-1);
    const char* p = static_cast<const char*>(buffer);
    int64_t rest = length > 0 ? length : 0;
    WriteFailureDialog dialog;
    while (rest > 0) {
        ssize_t n = kvsys::fileWrite(s->fd, p, static_cast<size_t>(rest));
        if (n > 0) {
            p += n;
            rest -= n;
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        // errno is consulted only for a negative result; a write that took 0 bytes gets the fixed
        // code 29.
        int32_t code = n < 0 ? systemErrorCode(errno) : 29;
        azerr = code;
        if (dialog.userGivesUp(code)) return code;
    }
    return 0;
}

// A null or empty folder removes the fault again; a set one covers write operations only.
KV_EXPORT void m_aiTestDiskFull(const char* folder) {
    if (!folder || !*folder) {
        kvsys::clearFileFault();
        return;
    }
    kvsys::FileFault full;
    full.operations = kvsys::kFileWrite;
    full.folder = kvsys::nativePath(folder);
    kvsys::setFileFault(full);
}

KV_EXPORT int32_t m_aiclsk(int32_t number, int32_t distance, int32_t origin) {
    Slot* s = openSlot(number);
    if (!s) return fail(-1);
    return seek(*s, distance, origin, nullptr);
}

KV_EXPORT int32_t m_aiclsk2(int32_t number, int32_t distance_low, int32_t* distance_high, int32_t origin) {
    Slot* s = openSlot(number);
    if (!s) return fail(-1);
    // The low half is joined unsigned, so its top bit does not spill into the high half: high 1
    // and low -1 give 8589934591. Without a high half the low one keeps its sign, and -1 means one
    // byte back.
    int64_t distance = distance_high
        ? static_cast<int64_t>((static_cast<uint64_t>(static_cast<uint32_t>(*distance_high)) << 32) |
                               static_cast<uint32_t>(distance_low))
        : distance_low;
    return seek(*s, distance, origin, distance_high);
}

KV_EXPORT int32_t m_aicqcur(int32_t number) {
    Slot* s = openSlot(number);
    if (!s) return -1;
    int64_t pos = logicalPosition(*s);
    // Only the low 32 bits fit the result: position 5368709120 is returned as 1073741824. A failed
    // query gives -1.
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(pos)));
}

KV_EXPORT int32_t m_aicSetEof(int32_t number) {
    Slot* s = openSlot(number);
    if (!s) return fail(1);
    off_t at = ::lseek(s->fd, 0, SEEK_CUR);
    if (at < 0 || ::ftruncate(s->fd, at) != 0) return fail(systemErrorCode(errno));
    return 0;
}

// The slot still owns the descriptor. After buffered reads its system pointer stands ahead of the
// position m_aicqcur reports.
KV_EXPORT aiFileHandle m_aicGetFileHandle(int32_t number) {
    Slot* s = openSlot(number);
    return s ? s->fd : -1;
}

// Puts a descriptor into the lowest free slot, which owns it from then on, so m_aiccls0 closes it.
// Returns 0 when all 99 are taken; the descriptor then stays with the caller.
KV_EXPORT int32_t m_aicSetFileHandle(aiFileHandle handle) {
    ensureTable();
    auto& table = *layer().table;
    for (int32_t n = 1; n < kSlots; ++n) {
        if (table[n].fd < 0) {
            table[n].fd = static_cast<int>(handle);
            return n;
        }
    }
    return 0;
}

KV_EXPORT int32_t m_aicGetFileSize(int32_t number, int32_t* size) {
    Slot* s = openSlot(number);
    struct stat st;
    if (!s || ::fstat(s->fd, &st) != 0) return fail(-1);
    if (st.st_size > INT32_MAX) return fail(-2);
    *size = static_cast<int32_t>(st.st_size);
    return 0;
}

// *length is the full length even when the name is cut to size and 1 is returned, so a caller can
// see the room needed. No NUL is added.
KV_EXPORT int32_t m_aicGetFnam(int32_t number, char* buffer, int32_t size, int32_t* length) {
    Slot* s = openSlot(number);
    if (!s || !s->name) return fail(2);
    const std::string& name = *s->name;
    *length = static_cast<int32_t>(name.size());
    size_t room = size > 0 ? static_cast<size_t>(size) : 0;
    std::memcpy(buffer, name.data(), std::min(room, name.size()));
    return name.size() > room ? fail(1) : 0;
}

// Affects later opens only; names already stored stay with their slots.
KV_EXPORT int32_t m_aicSetFnamFlg(int32_t value) {
    layer().nameMemory = value;
    return value;
}

KV_EXPORT int32_t m_aicGetFnamFlg(void) { return layer().nameMemory; }

// Taking the entry removes it, so a later m_aiccls closes the file without coding it back. A
// registered name is cut to size and gets no NUL.
KV_EXPORT void m_aiffid(int32_t number, int32_t* flag, char* name, int32_t size, int32_t* length) {
    size_t room = size > 0 ? static_cast<size_t>(size) : 0;
    if (std::optional<RegisterEntry> e = takeEntry(number)) {
        *flag = e->flag;
        size_t n = std::min(room, e->name.size());
        std::memcpy(name, e->name.data(), n);
        *length = static_cast<int32_t>(n);
        return;
    }
    *flag = 0;
    *length = 0;
    // For unregistered files the system is asked for the path behind the descriptor. It is
    // delivered whole with its NUL or, when it does not fit, not at all, with *length left at 0.
    Slot* s = openSlot(number);
    if (!s) return;
    std::string link = "/proc/self/fd/" + std::to_string(s->fd);
    std::string target(PATH_MAX, '\0');
    ssize_t n = ::readlink(link.c_str(), target.data(), target.size());
    if (n <= 0) return;
    target.resize(static_cast<size_t>(n));
    std::string path = kvsys::programPath(target);
    if (path.size() >= room) return;
    std::memcpy(name, path.c_str(), path.size() + 1);
    *length = static_cast<int32_t>(path.size());
}

// The flag decides what m_aiccls does: 1 has the file coded into a container, other values leave
// it plain.
KV_EXPORT int32_t m_aisdbc(int32_t number, int32_t flag) {
    RegisterEntry* e = findEntry(number);
    if (!e) return fail(1);
    e->flag = flag;
    return 0;
}

KV_EXPORT int32_t m_aicctl(int32_t /*number*/, int32_t /*request*/) { return 0; }

KV_EXPORT int32_t m_aicacc(const char* name, int32_t mode) {
    struct stat st;
    if (!name || ::stat(nativeName(name).c_str(), &st) != 0) return fail(2);
    // 0222 covers owner, group and others: one write bit of the three is enough.
    if (mode == 2 && (st.st_mode & 0222) == 0) return fail(2);
    return 0;
}

KV_END_C
