// Opening drawings: the low-level open of a master and work file pair, the
// open into a slot with the recovery of a backup copy, the names of new
// drawings, and the open commands 101, 102 and 109.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cctype>
#include <cstring>
#include <filesystem>

#include "db/intfile.h"
#include "db/options.h"
#include "db/relations.h"
#include "drawfiles_internal.h"
#include "forms/guidance.h"
#include "forms/messages.h"
#include "hlwa4/database.h"
#include "hlwa4/fileio.h"
#include "hlwa4/fileutil.h"
#include "hlwa4/namedset.h"
#include "hlwa4/recmode.h"
#include "hlwa4/recordlayer.h"
#include "hlwaz/status.h"
#include "kvsys/debugout.h"
#include "kvsys/filefault.h"
#include "kvsys/path.h"
#include "shell/script.h"
#include "shell/config.h"
#include "shell/dbversion.h"
#include "shell/dialogs.h"
#include "shell/drawfiles.h"
#include "shell/driver.h"
#include "shell/files.h"
#include "shell/namedroots.h"
#include "shell/services.h"
#include "shell/shellhooks.h"
#include "shell/slots.h"
#include "window/frames.h"
#include "window/modal.h"
#include "window/winops.h"

namespace kvdraw {

namespace {

// While this is set, ask and askText pass their question to it and return its answer; no message
// box appears. It starts out null.
DrawingQuestionSink gQuestionSink = nullptr;
// Indexed by the slot number itself, 1 to 10, so element 0 stays unused and both accessors check
// the range first.
std::array<bool, 11> gUntitled{};

}  // namespace

std::string fieldText(const char* field, size_t size)
{
    // strnlen stops at a NUL or at the field's end, so a completely filled field needs no
    // terminator. "A.KLV" followed by 255 blanks gives back "A.KLV".
    size_t n = strnlen(field, size);
    while (n > 0 && field[n - 1] == ' ') --n;
    return std::string(field, n);
}

void setField(char* field, std::string_view text)
{
    // The whole field is blanked first, so no tail of a longer earlier path survives. A text of
    // 260 bytes or more fills the field without a NUL, which is why fieldText takes a size.
    std::memset(field, ' ', 260);
    std::memcpy(field, text.data(), std::min<size_t>(text.size(), 260));
}

bool keyValue(const char* key, std::string& value)
{
    // The key is looked up first, so an unknown key fails here and the path call is not reached.
    // The value is left untouched on failure.
    if (b1ConfigKeyIndex(key, static_cast<int32_t>(std::strlen(key))) < 0) return false;
    char buffer[1025];
    int32_t length = 0;
    if (system_file_path(key, static_cast<int32_t>(std::strlen(key)), buffer, 1024, &length) != 0) return false;
    // The reported length is held to the 1024 bytes offered, whatever the call put into it.
    value.assign(buffer, static_cast<size_t>(std::clamp(length, 0, 1024)));
    return true;
}

std::string temporaryFolder()
{
    std::string folder;
    // A key that is present but empty counts as missing too. The "." then becomes "./", and after
    // this line back() has a character to read.
    if (!keyValue("TEMPORARY", folder) || folder.empty()) folder = ".";
    if (folder.back() != '/' && folder.back() != '\\') folder += '/';
    return folder;
}

bool makeWorkName(std::string& work)
{
    char name[261] = {};
    if (m_aigtmp(temporaryFolder().c_str(), name) != 0) return false;
    work = name;
    return true;
}

DrawingSlot* slotEntry(int32_t slot)
{
    DrawingSlotTable& t = b1SlotTable();
    // Slots count from 1 and the table from 0: slot 3 is entries[2]. Callers that take a slot from
    // outside must test for nullptr.
    if (slot < 1 || slot > t.capacity) return nullptr;
    return &t.entries[slot - 1];
}

bool slotOpen(int32_t slot) { return b1SlotDbId(slot) != 0; }

// The flag lives in this function and is handed out by reference. b1OpenSlot sets it just around
// b1DrawingOpened, so it reads false at other times during an open.
bool& recoveringOpen()
{
    static bool recovering = false;
    return recovering;
}

int32_t askText(const std::string& text, int32_t icon, int32_t buttons, int32_t defaultButton)
{
    if (b1Trace()) kvsys::debugOutput("question " + text + "\n");
    // The sink gets number 0 here because the text was composed by the caller; ask passes the real
    // message number.
    if (gQuestionSink) return gQuestionSink(0, text.c_str(), icon, buttons, defaultButton);
    int32_t answer = 0;
    myMessageBox(text.c_str(), static_cast<int32_t>(text.size()), icon, buttons, defaultButton, &answer);
    return answer;
}

int32_t ask(int32_t number, int32_t icon, int32_t buttons, int32_t defaultButton)
{
    char text[1025] = {};
    int32_t length = 0;
    std::string shown;
    // When the message cannot be read or is empty, its number is shown instead, so question 604
    // appears as "604" and can still be answered.
    if (azmerd2(number, text, 1024, &length) == 0 && length > 0)
        shown.assign(text, static_cast<size_t>(std::min(length, 1024)));
    else
        shown = std::to_string(number);
    while (!shown.empty() && shown.back() == ' ') shown.pop_back();
    if (b1Trace()) kvsys::debugOutput("question " + std::to_string(number) + "\n");
    if (gQuestionSink) return gQuestionSink(number, shown.c_str(), icon, buttons, defaultButton);
    int32_t answer = 0;
    myMessageBox(shown.c_str(), static_cast<int32_t>(shown.size()), icon, buttons, defaultButton, &answer);
    return answer;
}

// The present cursor shape is saved before the wait shape is set; the destructor puts it back on
// whichever return path ends the operation.
Busy::Busy(int32_t guidance)
{
    myGetCursorShape(&shape_);
    mySetCursorShape(1);
    azmGuideSetShow(guidance);
}

Busy::~Busy()
{
    mySetCursorShape(shape_);
    azmGuideClearShow();
}

InProgramFolder::InProgramFolder()
{
    char buffer[261] = {};
    int32_t length = 0;
    // If the current folder cannot be read, nothing is changed: saved_ stays empty, ok_ stays
    // false and the destructor has nothing to restore.
    if (m_aigcdir(buffer, 260, &length) != 0) return;
    saved_.assign(buffer, static_cast<size_t>(length));
    const std::string folder = kvsys::programFolder();
    ok_ = !folder.empty() && ::chdir(folder.c_str()) == 0;
}

InProgramFolder::~InProgramFolder()
{
    if (!saved_.empty()) m_aichdir(saved_.c_str(), static_cast<int32_t>(saved_.size()));
}

int64_t fileSize(const std::string& path)
{
    struct stat st {};
    if (::stat(kvsys::nativePath(path).c_str(), &st) != 0) return -1;
    return static_cast<int64_t>(st.st_size);
}

bool fileExists(const std::string& path) { return fileSize(path) >= 0; }

void removeFile(const std::string& path)
{
    // The result of unlink is ignored, so a file that is already gone is no error. An empty path
    // is skipped.
    if (!path.empty()) ::unlink(kvsys::nativePath(path).c_str());
}

int32_t copyReplacing(const std::string& from, const std::string& to)
{
    const std::string target = kvsys::nativePath(to);
    // The temporary file sits beside the target because a rename cannot cross file systems. The
    // process number in its name keeps two running programs from writing the same one.
    const std::string temporary = target + ".kvtmp" + std::to_string(::getpid());
    ::unlink(temporary.c_str());
    if (m_aifcpy(from.c_str(), kvsys::programPath(temporary).c_str(), 1) != 0) {
        // azerr is read before the clean-up. A failed copy that left it at 0 still returns 1,
        // since 0 means success to the callers.
        const int32_t code = azerr != 0 ? azerr : 1;
        ::unlink(temporary.c_str());
        return code;
    }
    // The copy must be on disk before it replaces the old one.
    if (const int fd = ::open(temporary.c_str(), O_RDONLY | O_CLOEXEC); fd >= 0) {
        const bool synced = kvsys::fileSync(fd) == 0;
        ::close(fd);
        if (!synced) {
            ::unlink(temporary.c_str());
            return 5;
        }
    }
    // Until this rename the old target is intact, so a failure at any earlier step leaves it as it
    // was. Code 5 stands for a failed sync, 6 for a failed rename.
    if (kvsys::fileRename(temporary.c_str(), target.c_str()) != 0) {
        ::unlink(temporary.c_str());
        return 6;
    }
    // The rename is an entry in the folder, so the folder is synced as well as the file's own
    // contents.
    kvsys::fileSyncFolderOf(target.c_str());
    return 0;
}

void restartBackupTimer(int32_t seconds)
{
    const Hwnd main = myMainFrame();
    if (!main) return;
    // The old timer is stopped first, so an interval of 0 or less simply leaves the backup timer
    // off. Seconds become milliseconds: 600 gives 600000.
    ajwKillTimer(main, 3);
    if (seconds > 0) mySetTimer(main, 3, seconds * 1000);
}

void stopBackupTimer()
{
    if (const Hwnd main = myMainFrame()) ajwKillTimer(main, 3);
}

void setUntitled(int32_t slot, bool on)
{
    if (slot >= 1 && slot <= 10) gUntitled[static_cast<size_t>(slot)] = on;
}

bool untitledName(const std::string& path)
{
    const size_t cut = path.find_last_of("/\\");
    const std::string name = cut == std::string::npos ? path : path.substr(cut + 1);
    // The length test comes first so that the indexes up to 6 are in range. "KLVW07.KLV3" matches;
    // "KLVW7.KLV3" does not, because its sixth character is no digit, and neither does mixed case
    // such as "Klvw07.KLV3".
    return name.size() >= 7 && (name.compare(0, 4, "KLVW") == 0 || name.compare(0, 4, "klvw") == 0) &&
           std::isdigit(static_cast<unsigned char>(name[4])) && std::isdigit(static_cast<unsigned char>(name[5])) &&
           name[6] == '.';
}

bool sameFile(const std::string& a, const std::string& b)
{
    const std::string first = kvsys::resolve(a), second = kvsys::resolve(b);
    struct stat sa {}, sb {};
    // Device and inode together identify a file, so two links to one file count as the same. If
    // either path does not exist, the comparison falls back to the names.
    if (::stat(first.c_str(), &sa) == 0 && ::stat(second.c_str(), &sb) == 0)
        return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
    auto normal = [](const std::string& path) {
        std::error_code ec;
        const std::filesystem::path p = std::filesystem::absolute(path, ec);
        return ec ? path : p.lexically_normal().string();
    };
    return normal(first) == normal(second);
}

std::string normalisedPath(const std::string& path)
{
    std::string native = kvsys::nativePath(path);
    std::error_code ec;
    std::filesystem::path p = std::filesystem::absolute(native, ec);
    // When no absolute form can be made, the native path is returned as it is, so callers still
    // have something to compare.
    if (ec) return native;
    return p.lexically_normal().string();
}

}  // namespace kvdraw

using namespace kvdraw;

// Passing nullptr brings the message boxes back.
void b1SetQuestionSink(DrawingQuestionSink sink) { kvdraw::gQuestionSink = sink; }

bool b1SlotUntitled(int32_t slot) { return slot >= 1 && slot <= 10 && kvdraw::gUntitled[static_cast<size_t>(slot)]; }

// The backup's name is the drawing's with its last character replaced by W: "plan.klv3" gives
// "plan.klvW". An empty result means the drawing has no backup, so callers must test for it before
// using the name.
std::string b1BackupName(const std::string& drawing)
{
    if (drawing.empty()) return {};
    std::string name = drawing;
    name.back() = 'W';
    // houseW, PLAN.KLW: the backup would be the drawing itself, which has none.
    if (sameFile(name, drawing)) return {};
    return name;
}

std::string b1InternalName(const std::string& drawing) { return drawing.empty() ? std::string() : drawing + "T"; }

namespace {

bool pathEndsWith(const std::string& path, std::string_view end)
{
    return path.size() >= end.size() && path.compare(path.size() - end.size(), end.size(), end) == 0;
}

std::string folderPart(const std::string& path)
{
    // The separator stays on the result, so a file name can be appended directly. A bare file name
    // gives an empty string.
    const size_t cut = path.find_last_of("/\\");
    return cut == std::string::npos ? std::string() : path.substr(0, cut + 1);
}

bool folderAccessible(const std::string& folder)
{
    // An empty folder means the current one. Listing and entering are tested, not writing.
    const std::string native = kvsys::nativePath(folder.empty() ? "." : folder);
    return ::access(native.c_str(), R_OK | X_OK) == 0;
}

// A name given to a command: empty or beginning with a blank means none.
bool nameGiven(const char* name) { return name && name[0] != '\0' && name[0] != ' '; }

// Tells a DBSERVER value chosen in a dialog of this run from one that came with the settings;
// drawingDialogFolder treats the two differently.
bool gDialogChoseFolder = false;

bool sameFolder(const std::string& a, const std::string& b)
{
    // Trailing separators are dropped because normalising keeps them: "/a/DB/" and "/a/DB" must
    // compare equal. The size test keeps the root "/" from becoming empty.
    std::string x = normalisedPath(a), y = normalisedPath(b);
    while (x.size() > 1 && x.back() == '/') x.pop_back();
    while (y.size() > 1 && y.back() == '/') y.pop_back();
    return x == y;
}

}  // namespace

namespace kvdraw {

std::string drawingDialogFolder(const std::string& dbserver, const std::string& namedDrawing)
{
    // A named drawing's own folder comes first, but only while it can be reached; otherwise the
    // choice falls through to DBSERVER.
    if (const std::string own = folderPart(namedDrawing); !own.empty() && folderAccessible(own)) return own;
    if (dbserver.empty() || !folderAccessible(dbserver)) return {};
    // This test must come before the one for the program's DB folder: if the user picked that very
    // folder in a dialog, it is used.
    if (gDialogChoseFolder) return dbserver;
    // The shipped settings put drawings into the DB folder beside the
    // program's: that is the program's place, not the user's.
    const std::string program = kvsys::programFolder();
    if (!program.empty() && sameFolder(dbserver, program + "/../DB")) return {};
    return dbserver;
}

void noteDrawingDialogFolder() { gDialogChoseFolder = true; }
void resetDrawingDialogFolder() { gDialogChoseFolder = false; }

}  // namespace kvdraw

namespace {

}  // namespace

extern "C" {

// Opens the work file, then the master file, then builds the database on both. Kind 2 also applies
// control to the master, and kind 3 resumes from an already filled work file, ignoring generation.
// A failure undoes the earlier steps in reverse and returns code * 100 + step, with step 1 work
// file, 2 master file, 3 initialising, 4 opening. A code 11 at the last step gives 1104.
int32_t open_drawing_db(int32_t kind, int32_t cellSize, int32_t* masterFile, int32_t* workFile,
                        const char* masterPath, const char* workPath, int32_t* db, const char* mode,
                        const char* disposition, int32_t generation, int32_t control)
{
    // Declared first, so it is destroyed last: the paths are opened, and the clean-up done, while
    // the program folder is current.
    InProgramFolder folder;
    int32_t result = 0;
    *masterFile = *workFile = 0;
    const std::string work = workPath ? workPath : "";
    // Closes and deletes the work file, so after such a failure its name refers to nothing and a
    // new attempt needs a new one.
    auto dropWork = [&] {
        if (*workFile > 0) m_aiccls0(*workFile);
        *workFile = 0;
        m_aicdel(work.c_str());
    };
    if (m_aicopn0(work.c_str(), "IO", "OVER", workFile) != 0) {
        // The result is built from azerr before any clean-up call, as those calls may set azerr
        // themselves.
        result = (azerr != 0 ? azerr : 1) * 100 + 1;
        *workFile = 0;
    } else if (m_aicopn(masterPath, mode, disposition, masterFile) != 0) {
        result = (azerr != 0 ? azerr : 1) * 100 + 2;
        *masterFile = 0;
        dropWork();
    } else {
        if (kind == 2) m_aicctl(*masterFile, control);
        *db = 0;
        if (m_a4init(db, *masterFile, *workFile) != 0) {
            result = (azerr != 0 ? azerr : 1) * 100 + 3;
            m_aiccls(*masterFile);
            *masterFile = 0;
            dropWork();
        } else {
            if (cellSize > 0) m_a2ccsz(*db, 2, cellSize);
            const int32_t r = kind == 3 ? m_a4opnw() : m_a4open(generation);
            if (r != 0) {
                result = r * 100 + 4;
                m_a4term(*db);
                *db = 0;
                m_aiccls(*masterFile);
                *masterFile = 0;
                dropWork();
            } else {
                b4DbInit();
                // Resuming needs the database set up by b4DbInit, so it comes after it.
                if (kind == 3) b4IntFileResume(*masterFile);
            }
        }
    }
    // azerr is set to the combined code, replacing the plain one, so callers reading either value
    // see the same number.
    if (result != 0) azerr = result;
    return result;
}

int32_t b1OpenDb(int32_t* masterFile, int32_t* workFile, const char* masterPath, const char* workPath, int32_t* db,
                 const char* mode, const char* disposition, int32_t generation)
{
    return open_drawing_db(1, 0, masterFile, workFile, masterPath, workPath, db, mode, disposition, generation, 0);
}

int32_t b1OpenDbCtl(int32_t* masterFile, int32_t* workFile, const char* masterPath, const char* workPath,
                    int32_t* db, const char* mode, const char* disposition, int32_t generation, int32_t control)
{
    return open_drawing_db(2, 0, masterFile, workFile, masterPath, workPath, db, mode, disposition, generation,
                           control);
}

int32_t b1OpenDbWork(int32_t* masterFile, int32_t* workFile, const char* masterPath, const char* workPath,
                     int32_t* db, const char* mode, const char* disposition, int32_t generation)
{
    return open_drawing_db(3, 0, masterFile, workFile, masterPath, workPath, db, mode, disposition, generation, 0);
}

// Opens a drawing into a slot, from its backup copy if the user agrees. Results of r * 1000 + 2
// mean the files did not open and no database was given to the slot. Results ending in 3 in the
// thousands scheme mean the set-up failed with the database still in the slot; the caller has to
// close it, as openIntoSlot1 does.
int32_t b1OpenSlot(int32_t slot, const char* path, int32_t length, int32_t mode)
{
    if (slot < 1 || slot > 10) return kv::fail(4);
    // The 600 seconds stand if b1TimeAutoGet leaves the variable alone.
    int32_t seconds = 600;
    b1TimeAutoGet(&seconds);
    restartBackupTimer(seconds);
    Busy busy(2020);
    int32_t n = std::clamp(length, 0, 260);
    while (n > 0 && path[n - 1] == ' ') --n;
    if (n <= 0) return kv::fail(5);
    DrawingSlot& e = *slotEntry(slot);
    const std::string drawing(path, static_cast<size_t>(std::min(n, 259)));
    setField(e.drawingPath, drawing);
    std::string work;
    if (!makeWorkName(work)) return kv::fail(7);
    setField(e.workPath, work);

    // A backup copy left by an interrupted session is offered for recovery.
    bool recovery = false;
    const std::string backup = b1BackupName(drawing);
    // A missing backup has size -1 and an empty one 0; neither is offered.
    if (!backup.empty() && fileSize(backup) > 0) {
        if (ask(605, 1, 4, 1) == 1) {
            // Result 0 accepts the backup straight away. Result 2 needs a second confirmation,
            // whose default is button 2, so a quick Enter does not take it. Other results are
            // reported and the drawing opens as saved.
            const int32_t check = m_a2mwchk(drawing.c_str(), backup.c_str());
            bool take = false;
            if (check == 0)
                take = true;
            else if (check == 2)
                take = ask(606, 1, 4, 2) == 1;
            else
                ask(607, 1, 1, 1);
            if (take) {
                ask(608, 2, 1, 1);
                // The backup is copied to the work file instead of being opened itself, so it is
                // still there if this open fails. If the copy fails, recovery stays false and the
                // saved drawing is opened.
                if (copyReplacing(backup, work) == 0) recovery = true;
            }
        }
    }
    // Clamping keeps the index inside kModes: 0 is "OI", 1 is "I", the read-only mode, and 2 is
    // "IO".
    e.openMode = std::clamp(mode, 0, 2);
    static constexpr const char* kModes[] = {"OI", "I", "IO"};
    int32_t db = 0;
    int32_t r = recovery ? b1OpenDbWork(&e.masterFile, &e.workFile, drawing.c_str(), work.c_str(), &db,
                                        kModes[e.openMode], "INTO", 0)
                         : b1OpenDb(&e.masterFile, &e.workFile, drawing.c_str(), work.c_str(), &db,
                                    kModes[e.openMode], "INTO", 0);
    if (r != 0 && recovery) {
        // The backup copy does not open over this drawing (damaged, or not
        // its own): said as for a backup of another drawing, and the drawing
        // opens as saved.
        ask(607, 1, 1, 1);
        recovery = false;
        // The failed attempt may have deleted its work file, so the second one gets a new name,
        // and the slot's field has to follow it.
        if (!makeWorkName(work)) return kv::fail(7);
        setField(e.workPath, work);
        r = b1OpenDb(&e.masterFile, &e.workFile, drawing.c_str(), work.c_str(), &db, kModes[e.openMode], "INTO", 0);
    }
    if (r != 0) {
        // open_drawing_db does not delete the work file when opening that very file failed, so it
        // is removed here for all cases.
        removeFile(work);
        return kv::fail(r * 1000 + 2);
    }
    b1AutoBackupAllow(e.openMode);
    // The slot gets its database before b1DrawingOpened runs on it. From here a failure leaves
    // b1SlotDbId non-zero, and openIntoSlot1 uses that to recognise a failed set-up.
    b1SetSlotDb(slot, db);
    b1SlotTable().currentSlot = slot;
    recoveringOpen() = recovery;
    const int32_t opened = b1DrawingOpened(slot);
    recoveringOpen() = false;
    // Damage met while the drawing was set up refuses the open (a damage
    // code of any size: the status must not overflow).
    auto setUpFailed = [](int32_t code) { return kv::fail((code > 0 && code < 2000000 ? code : 1) * 1000 + 3); };
    // Damage is asked for before the set-up's own result, so the more exact code is the one
    // returned.
    if (const int32_t damage = m_a2qdmg(db); damage != 0) return setUpFailed(damage);
    if (opened != 0) return setUpFailed(azerr);
    if (recovery) {
        const int32_t sheets = shellServices().awSheetsBeforeSave();
        if (sheets >= 1) return setUpFailed(azerr);
        if (sheets < 0) b1DeleteScreenInfo();
    }
    return 0;
}

// Finds a free name KLVW01.KLV3 to KLVW99.KLV3 in the TEMPORARY folder. The buffer gets no NUL, so
// callers must use the length. Failures: 1 the user gave up, 2 buffer too small, 3 no key, 4
// folder not accessible.
int32_t b1NewWorkName(char* buffer, int32_t capacity, int32_t* length)
{
    *length = 0;
    std::string folder;
    if (!keyValue("TEMPORARY", folder)) return kv::fail(3);
    if (!folder.empty() && folder.back() != '/' && folder.back() != '\\') folder += '\\';
    if (!folderAccessible(folder)) return kv::fail(4);
    // The 11 is the length of a name such as "KLVW07.KLV3"; the two-digit format keeps it fixed
    // and matches what untitledName looks for.
    const int32_t size = static_cast<int32_t>(folder.size()) + 11;
    if (size > capacity) return kv::fail(2);
    for (;;) {
        for (int nn = 1; nn <= 99; ++nn) {
            char name[24];  // room the sanitizers' build can see for any nn
            std::snprintf(name, sizeof name, "KLVW%02d.KLV3", nn);
            const std::string candidate = folder + name;
            const int64_t bytes = fileSize(candidate);
            bool take = bytes < 0;
            // An empty file holds no drawing, so its name may be reused, but only if the file can
            // be opened; it is closed again at once.
            if (bytes == 0) {
                int32_t number = 0;
                if (m_aicopn0(candidate.c_str(), "OI", "INTO", &number) == 0) {
                    m_aiccls0(number);
                    take = true;
                }
            }
            if (take) {
                std::memcpy(buffer, candidate.data(), candidate.size());
                *length = size;
                return 0;
            }
        }
        // Every name holds a drawing: never overwrite one; scan again or give up.
        if (ask(604, 2, 3, 1) != 1) return kv::fail(1);
    }
}

int32_t b1TemplatePath(char* buffer, int32_t capacity, int32_t* length)
{
    *length = 0;
    std::string value;
    // Without the key the result is 0 with length 0, which newDrawingPath takes as "start without
    // a template".
    if (!keyValue("TEMPLATE", value)) return 0;
    if (value.size() > 255) value.resize(255);
    // One byte of the capacity is kept free. A value cut to 255 bytes just fits the 256 that
    // newDrawingPath passes.
    if (static_cast<int32_t>(value.size()) >= capacity) return -1;
    std::memcpy(buffer, value.data(), value.size());
    *length = static_cast<int32_t>(value.size());
    return 0;
}

// Asks for a drawing until a usable one is chosen or the dialog ends. Result 1 means no drawing
// was chosen, and openIntoSlot1 then starts a new one; other failures stop the open.
int32_t B1GDBN(char* buffer, int32_t capacity, int32_t* length)
{
    *length = 0;
    std::string folder;
    if (!keyValue("DBSERVER", folder)) return kv::fail(3);
    if (!folderAccessible(folder)) return kv::fail(4);
    for (;;) {
        int32_t n = 0;
        const std::string start = drawingDialogFolder(folder, {});
        const int32_t r = openFileDialog(14, nullptr, nullptr, 0, start.c_str(), buffer, capacity, &n);
        if (r == 2) {
            b1Report("B1GDBN", 10125, 1);
            continue;
        }
        if (r != 0) return kv::fail(1);
        const std::string path(buffer, static_cast<size_t>(n));
        // A .dxf or .jwc file is not opened as a drawing. It is left as the pending file and 1 is
        // returned, so a new drawing is made while the pending entry stays set.
        if (pathEndsWith(path, ".dxf")) {
            b1SetPendingFile(2, path.data(), n);
            return kv::fail(1);
        }
        if (pathEndsWith(path, ".jwc")) {
            b1SetPendingFile(4, path.data(), n);
            return kv::fail(1);
        }
        if (!pathEndsWith(path, ".klv3") && !pathEndsWith(path, ".klv") && !pathEndsWith(path, ".dbm")) {
            b1Report("B1GDBN", 10126, 0);
            continue;
        }
        const std::string chosenFolder = folderPart(path);
        if (chosenFolder.empty() || !folderAccessible(chosenFolder)) {
            b1Report("B1GDBN", 10127, 0);
            continue;
        }
        const int32_t index = b1ConfigKeyIndex("DBSERVER", 8);
        // The chosen folder becomes the DBSERVER value, so later dialogs, which read that key,
        // start there.
        if (index >= 0)
            b1SetConfigValueAt(index, 0, chosenFolder.data(), static_cast<int32_t>(chosenFolder.size()));
        noteDrawingDialogFolder();
        *length = n;
        return 0;
    }
}

}  // extern "C"

namespace {

// Makes a new drawing from the template in the temporary folder. 0 with the path; 2 failure.
int32_t newDrawingPath(std::string& path)
{
    char buffer[1025];
    int32_t length = 0;
    if (b1NewWorkName(buffer, 1024, &length) != 0) return 2;
    path.assign(buffer, static_cast<size_t>(length));
    char templ[257];
    int32_t templLength = 0;
    if (b1TemplatePath(templ, 256, &templLength) != 0) return 2;
    if (templLength > 0) {
        // A candidate with content is never replaced (b1NewWorkName only hands out empty or absent names).
        if (fileSize(path) > 0) return 2;
        // The template is copied under the new name, so the drawing starts with its contents and
        // the template itself is never opened.
        if (copyReplacing(std::string(templ, static_cast<size_t>(templLength)), path) != 0) return 2;
    }
    return 0;
}

// The open loop shared by the open commands and the new drawing.
int32_t openIntoSlot1(int32_t mode, const char* name, bool newOnly)
{
    int32_t slot = 0;
    b1AllocSlot(&slot);
    // These commands work with slot 1 alone. Any other slot handed out is given back before
    // failing.
    if (slot != 1) {
        if (slot > 0) b1FreeSlot(slot);
        return kv::fail(1);
    }
    std::string given = nameGiven(name) ? std::string(name, strnlen(name, 260)) : std::string();
    for (;;) {
        std::string path;
        bool fresh = false;
        bool pendingDrawing = false;
        if (!given.empty()) {
            path = given;
        } else {
            PendingFile& p = b1PendingFile();
            if (p.kind == 1) {
                path.assign(p.path, static_cast<size_t>(std::clamp(p.length, 0, 260)));
                // The entry is cleared before the open, so a pending drawing that fails is not
                // tried again on the next pass. Kinds 2 and 4 are left in place.
                p = PendingFile{};
                pendingDrawing = true;
            } else if (p.kind == 2 || p.kind == 4 || newOnly) {
                fresh = true;
            } else {
                char buffer[261];
                int32_t length = 0;
                const int32_t r = B1GDBN(buffer, 260, &length);
                if (r == 1)
                    fresh = true;
                else if (r != 0) {
                    b1FreeSlot(slot);
                    return kv::fail(4);
                } else
                    path.assign(buffer, static_cast<size_t>(length));
            }
        }
        if (fresh && newDrawingPath(path) != 0) {
            b1FreeSlot(slot);
            return kv::fail(2);
        }
        // A new drawing is opened in mode 0 whatever mode the command asked for, so it is writable
        // even when the command was read-only.
        int32_t r = b1OpenSlot(slot, path.data(), static_cast<int32_t>(path.size()), fresh ? 0 : mode);
        if (r == 0) {
            setUntitled(slot, fresh);
            if (fresh) {
                b1SetTitleFromPath(slot);  // set up before the slot was known to be new
                // A new drawing is current at once: saved before any upgrade
                // ran, it must not read as version 6 when it is reopened.
                B1DBVE(1);
                m_a4hset();
            }
            // New drawings are kept off the recent list, as their files are work names in the
            // temporary folder.
            if (!fresh && !newOnly)
                kv::shell::shellFileMenuHooks().addRecent(path.data(), static_cast<int32_t>(path.size()));
            return 0;
        }
        // A failed open changed nothing: a backup copy of the drawing stays.
        // Damage is met during the set-up (the database open), or the
        // kernel's open refuses the file's headers (its status 11). A set-up
        // that failed leaves the database open (whatever code its damage
        // has): it is closed unwritten.
        constexpr int32_t kFileRefused = (11 * 100 + 4) * 1000 + 2;
        const bool setUp = b1SlotDbId(slot) != 0;
        // The damage code is read here because the database it is asked of is closed on the next
        // line.
        const int32_t damage = r == kFileRefused ? 11 : setUp ? m_a2qdmg(b1SlotDbId(slot)) : 0;
        if (setUp) b1CloseSlotKeep(slot);
        if (damage != 0) {
            // Read-only would meet the same damage.
            if (nameGiven(name)) b1Report("KLVMAIN", 10123, damage);
            break;
        }
        // A read-only attempt is pointless after mode 1, and a new drawing has no saved contents
        // to show. Under newOnly just a pending drawing qualifies.
        const bool retry = mode != 1 && !fresh && (!newOnly || pendingDrawing);
        if (!retry) break;
        r = b1OpenSlot(slot, path.data(), static_cast<int32_t>(path.size()), 1);
        if (r != 0) {
            if (b1SlotDbId(slot) != 0) b1CloseSlotKeep(slot);
            break;
        }
        const std::string question = path + [] {
            char text[201] = {};
            int32_t length = 0;
            azmsrd2(603, text, 200, &length);
            return std::string(text, static_cast<size_t>(std::clamp(length, 0, 200)));
        }();
        // Answer 1 keeps the drawing open read-only. Otherwise it is closed, a slot is allocated
        // again, and clearing the name and the pending entry makes the next pass show the dialog,
        // or make a new drawing under newOnly.
        if (askText(question, 3, 4, 1) == 1) return 0;
        b1CloseSlot(slot);
        b1AllocSlot(&slot);
        given.clear();
        b1PendingFile() = PendingFile{};
    }
    b1FreeSlot(slot);
    return kv::fail(3);
}

}  // namespace

extern "C" {

// Returns -1 when the named drawing is already open in the current slot, and leaves that slot
// alone. Without a name the check is skipped and openIntoSlot1 picks the source.
int32_t b1OpenDrawing(int32_t mode, const char* name)
{
    if (nameGiven(name)) {
        const int32_t current = b1CurrentSlot();
        if (const DrawingSlot* e = slotEntry(current); e && e->db != 0) {
            // The whole normalised path must match: an open plan.klv3 must not refuse plan.klv.
            if (normalisedPath(fieldText(e->drawingPath)) == normalisedPath(std::string(name, strnlen(name, 260))))
                return -1;
        }
    }
    return openIntoSlot1(mode, name, false);
}

int32_t b1OpenByName(const char* name, int32_t length)
{
    // The copy adds the NUL that b1OpenDrawing relies on and limits the length to 0 to 260. A null
    // name becomes an empty one, which counts as no name given.
    const std::string text(name ? name : "", name ? static_cast<size_t>(std::clamp(length, 0, 260)) : 0);
    return b1OpenDrawing(0, text.c_str());
}

int32_t b1OpenReadOnly(const char* name, int32_t length)
{
    const std::string text(name ? name : "", name ? static_cast<size_t>(std::clamp(length, 0, 260)) : 0);
    return b1OpenDrawing(1, text.c_str());
}

// With newOnly set no dialog is shown, but a pending drawing of kind 1 is still opened in place of
// a new one.
int32_t b1NewDrawing(void) { return openIntoSlot1(0, nullptr, true); }

}  // extern "C"
