// The message catalogue: opening and closing its database, looking texts
// up by number, and the error reporter that shows them.
#include "forms/messages.h"
#include "toolkit.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "cmdlang/host.h"
#include "db/keyedfile.h"
#include "db/relations.h"
#include "forms/services.h"
#include "hlwa4/database.h"
#include "hlwa4/fileio.h"
#include "hlwa4/recordlayer.h"
#include "hlwad/takes.h"
#include "hlwad/worklevel.h"
#include "hlwaz/numtext.h"
#include "hlwaz/status.h"
#include "kvsys/path.h"
#include "window/modal.h"
#include "state.h"

namespace {


// The key width is handed to the table open and also picks the zero padding in lookup(): error
// number 42 becomes the five characters 00042 in a key six wide, and guide number 42 becomes 0042.
constexpr int32_t kErrorKeyWidth = 6, kGuideKeyWidth = 4;
constexpr int32_t kEntryCapacity = 200, kMessageCapacity = 210;

// Cuts the name at 260 bytes. The whole array is zeroed first, so the 261st byte ends the string
// however long the source is, and a null source leaves an empty name.
void copyName(char (&to)[261], const char* from) {
    std::memset(to, 0, sizeof to);
    if (from) std::memcpy(to, from, strnlen(from, 260));
}

using CatalogScope = bx::CurrentDatabase;  // the catalogue current for a scope

void removeWork() { ::unlink(kvsys::nativePath(kv::forms::formsState().catalog.workName).c_str()); }

// Undoes a partial open from the step reached.
void undoOpen(bool database, bool opened) {
    // Each step checks its own handle, because azmOpen sets a handle back to 0 when its open
    // fails. The order is the reverse of opening: tables, then the database, then the files below
    // it.
    if (opened) {
        if (kv::forms::formsState().catalog.guideTable) b4KeyedFileClose(kv::forms::formsState().catalog.guideTable, "KEEP");
        if (kv::forms::formsState().catalog.errorTable) b4KeyedFileClose(kv::forms::formsState().catalog.errorTable, "KEEP");
        m_a4clos("CANCEL", nullptr, 0, nullptr);
    }
    if (database) m_a4term(kv::forms::formsState().catalog.database);
    if (kv::forms::formsState().catalog.masterFile) m_aiccls(kv::forms::formsState().catalog.masterFile);
    // A nonzero handle means this run created the work file. If creating it failed, perhaps
    // because the name was already taken, the handle is 0 and the file on disk is left alone.
    if (kv::forms::formsState().catalog.workFile) {
        m_aiccls(kv::forms::formsState().catalog.workFile);
        removeWork();
    }
    // With the database handle back at 0, azmOpen can be tried again and lookups are refused.
    kv::forms::formsState().catalog.database = kv::forms::formsState().catalog.errorTable = kv::forms::formsState().catalog.guideTable = 0;
    kv::forms::formsState().catalog.masterFile = kv::forms::formsState().catalog.workFile = 0;
}

// Shared by both tables. Code 1 stands for a closed catalogue, a table that is not open or a
// number that does not fit the key; otherwise the result is the status of the read.
int32_t lookup(int32_t table, int32_t width, int32_t number, char* buffer, int32_t capacity, int32_t* length) {
    if (length) *length = 0;
    if (kv::forms::formsState().catalog.database == 0 || table == 0) return kv::fail(1);
    char key[16];
    // The padding is a minimum, not a limit: error number 100000 gives six characters and still
    // fits, while guide number 12345 gives five and is refused below. Sixteen bytes hold the
    // longest int32 with its sign.
    const int written = std::snprintf(key, sizeof key, "%0*d", width == kErrorKeyWidth ? 5 : 4, number);
    // A key longer than the file's cannot name an entry (it would match on its prefix).
    if (written < 1 || written > width) return kv::fail(1);
    // Blanks first, so whatever the read does not fill is spaces; callers go by the returned
    // length, not by a terminator.
    if (buffer && capacity > 0) std::memset(buffer, ' ', static_cast<size_t>(capacity));
    CatalogScope scope(kv::forms::formsState().catalog.database);
    return b4KeyedTextGet(table, key, written, buffer, std::max(capacity, 0), length);
}

// Fits azmShowError to the host's callback, which returns nothing; the status is dropped.
void showErrorForHost(const char* routine, int32_t number, int32_t value) { azmShowError(routine, number, value); }

void (*gErrorSink)(const char*, int32_t, int32_t) = nullptr;

}  // namespace

MessageCatalog& azmCatalog() { return kv::forms::formsState().catalog; }

// While a sink is set, azmShowError passes it the raw arguments and neither looks up a text nor
// opens a box. Passing null brings the box back.
void azmSetErrorSink(void (*sink)(const char*, int32_t, int32_t)) { gErrorSink = sink; }

void azmInstallHostReporter() {
    // Starts from the services already installed, so that replacing showError keeps the other
    // entries; an empty table is used when there are none.
    ClHostServices services{};
    if (const ClHostServices* current = acHostServices()) services = *current;
    KV_BIND(services, showError, showErrorForHost);
    acSetHostServices(&services);
}

extern "C" {

// Records the names that azmOpen will open. The old database and table handles are overwritten
// without being closed, so call this while the catalogue is closed. The two file handles given
// here last until azmOpen, which resets them and opens by name.
KV_EXPORT void azmSetFiles(const char* masterName, int32_t masterFile, const char* workName, int32_t workFile) {
    copyName(kv::forms::formsState().catalog.masterName, masterName);
    copyName(kv::forms::formsState().catalog.workName, workName);
    kv::forms::formsState().catalog.masterFile = masterFile;
    kv::forms::formsState().catalog.workFile = workFile;
    kv::forms::formsState().catalog.database = kv::forms::formsState().catalog.errorTable = kv::forms::formsState().catalog.guideTable = 0;
}

// Opens in the order master file, work file, database, guide table, error table. A second call
// while open returns 0 and changes nothing. Any failure undoes the steps done so far through the
// local fail().
KV_EXPORT int32_t azmOpen(void) {
    if (kv::forms::formsState().catalog.database != 0) return 0;
    int32_t previous = 0;
    // Remembers which database was current, because opening the catalogue changes it; both the
    // success and the failure path put it back.
    m_a2qvcb(&previous);
    auto fail = [&](bool database, bool opened) {
        // The status is taken before the cleanup, whose own calls may change azerr. The fallback
        // to 1 keeps a failure from being returned as 0.
        const int32_t status = azerr ? azerr : 1;
        undoOpen(database, opened);
        int32_t ignored = 0;
        if (previous != 0) m_a2xvcb(previous, &ignored);
        return kv::fail(status);
    };
    // Cleared so that undoOpen closes just the files this attempt has opened.
    kv::forms::formsState().catalog.masterFile = kv::forms::formsState().catalog.workFile = 0;
    if (m_aicopn(kv::forms::formsState().catalog.masterName, "I", "INTO", &kv::forms::formsState().catalog.masterFile) != 0) {
        kv::forms::formsState().catalog.masterFile = 0;
        return fail(false, false);
    }
    // The work file is this run's own: made new, never an existing file.
    if (m_aicopn(kv::forms::formsState().catalog.workName, "OI", "TO", &kv::forms::formsState().catalog.workFile) != 0) {
        kv::forms::formsState().catalog.workFile = 0;
        return fail(false, false);
    }
    if (m_a4init(&kv::forms::formsState().catalog.database, kv::forms::formsState().catalog.masterFile, kv::forms::formsState().catalog.workFile) != 0) {
        kv::forms::formsState().catalog.database = 0;
        return fail(false, false);
    }
    // The database exists from here on but is not open yet, hence true and false: undoOpen ends it
    // without closing tables.
    if (m_a4open(0) != 0) return fail(true, false);
    b4DbInit();
    if (b4KeyedFileOpen(&kv::forms::formsState().catalog.guideTable, "GDCMSG", 6, "CHAR", kGuideKeyWidth, "INTO") != 0) {
        kv::forms::formsState().catalog.guideTable = 0;
        return fail(true, true);
    }
    if (b4KeyedFileOpen(&kv::forms::formsState().catalog.errorTable, "ERRMSG", 6, "CHAR", kErrorKeyWidth, "INTO") != 0) {
        kv::forms::formsState().catalog.errorTable = 0;
        return fail(true, true);
    }
    int32_t ignored = 0;
    if (previous != 0) m_a2xvcb(previous, &ignored);
    return 0;
}

// Does nothing when the catalogue is not open, so it can be called twice. A null disposition
// closes with CANCEL.
KV_EXPORT void azmClose(const char* disposition) {
    if (kv::forms::formsState().catalog.database == 0) return;
    {
        // The tables and the database are closed with the catalogue current. The block ends before
        // the files are closed, so the scope is left while they are still open.
        CatalogScope scope(kv::forms::formsState().catalog.database);
        b4KeyedFileClose(kv::forms::formsState().catalog.guideTable, "KEEP");
        b4KeyedFileClose(kv::forms::formsState().catalog.errorTable, "KEEP");
        b4DbTerm();
        int32_t result = 0;
        m_a4clos(disposition ? disposition : "CANCEL", nullptr, 0, &result);
        m_a4term(kv::forms::formsState().catalog.database);
    }
    m_aiccls(kv::forms::formsState().catalog.masterFile);
    m_aiccls(kv::forms::formsState().catalog.workFile);
    // The work file lives for one open only; it is deleted once its handle is closed.
    removeWork();
    kv::forms::formsState().catalog.database = kv::forms::formsState().catalog.errorTable = kv::forms::formsState().catalog.guideTable = 0;
    kv::forms::formsState().catalog.masterFile = kv::forms::formsState().catalog.workFile = 0;
}

KV_EXPORT int32_t azmErrorLookup(int32_t number, char* buffer, int32_t capacity, int32_t* length) {
    return lookup(kv::forms::formsState().catalog.errorTable, kErrorKeyWidth, number, buffer, capacity, length);
}

KV_EXPORT int32_t azmGuideLookup(int32_t number, char* buffer, int32_t capacity, int32_t* length) {
    return lookup(kv::forms::formsState().catalog.guideTable, kGuideKeyWidth, number, buffer, capacity, length);
}

// Returns an error's text without the nine characters that stand before it in the entry.
KV_EXPORT int32_t azmerd2(int32_t number, char* text, int32_t capacity, int32_t* length) {
    kv::WorkLevel level("azmerd2");
    const int32_t room = std::max(capacity, 0);
    int32_t* scratch = nullptr;
    // The size is in four-byte words and covers room + 9 bytes: for room 80, 92 / 4 is 23 words,
    // or 92 bytes, where 89 are needed.
    if (m_adgwbl((room + 12) / 4, &scratch) != 0) return azerr;
    auto* entry = reinterpret_cast<char*>(scratch);
    int32_t entryLength = 0;
    if (azmErrorLookup(number, entry, room + 9, &entryLength) != 0) return azerr;
    // An entry of 50 characters gives 41 of text; one of nine or fewer gives an empty text, not a
    // negative length.
    const int32_t n = std::max(entryLength - 9, 0);
    if (n > 0 && text) std::memcpy(text, entry + 9, static_cast<size_t>(n));
    if (length) *length = n;
    return 0;
}

// Builds the box text in out, padded with blanks and without a terminator; *length tells how much
// is used. Numbers from 10000 up get a second line with the routine, the value and five characters
// from the entry's prefix.
KV_EXPORT void azmFormatError(const char* routine, int32_t nameLength, int32_t value, int32_t number,
                              const char* entry, int32_t entryLength, char* out, int32_t capacity, int32_t* length) {
    if (length) *length = 0;
    if (!out || capacity <= 0) return;
    std::memset(out, ' ', static_cast<size_t>(capacity));
    int32_t p = 0;
    // Ten is the shortest entry with any text after the prefix. Longer text is cut at the
    // capacity.
    if (entry && entryLength >= 10) {
        p = std::min(entryLength - 9, capacity);
        std::memcpy(out, entry + 9, static_cast<size_t>(p));
    }
    if (number >= 10000) {
        const std::string digits = std::to_string(value);
        const int32_t nameBytes = std::max(nameLength, 0);
        // Counts a blank and the newline, the name, a blank, the value, a blank and five
        // characters. With 20 of text, a name of 6 and the value 12 this is 20 + 2 + 6 + 1 + 2 + 1
        // + 5 = 37. The line is added whole or left out.
        const int32_t total = p + 2 + nameBytes + 1 + static_cast<int32_t>(digits.size()) + 1 + 5;
        if (total <= capacity) {
            // Skips one position, which stays blank from the fill, so the newline follows a space.
            char* at = out + p + 1;
            *at++ = '\n';
            if (nameBytes) std::memcpy(at, routine, static_cast<size_t>(nameBytes));
            at += nameBytes;
            *at++ = ' ';
            std::memcpy(at, digits.data(), digits.size());
            at += digits.size();
            *at++ = ' ';
            std::memcpy(at, entry ? entry + 3 : "     ", 5);
            p = total;
        }
    }
    if (length) *length = p;
}

// Returns 0 on every path, including when nothing could be shown.
KV_EXPORT int32_t azmShowError(const char* routine, int32_t number, int32_t value) {
    if (gErrorSink) {
        gErrorSink(routine, number, value);
        return 0;
    }
    // At most 64 bytes of the name are used, which leaves room in the message for the number and
    // the note.
    const int32_t nameLength = routine ? static_cast<int32_t>(strnlen(routine, 64)) : 0;
    int32_t kind = 2;
    char entry[kEntryCapacity];
    char message[kMessageCapacity];
    int32_t entryLength = 0, messageLength = 0;
    const int32_t found = azmErrorLookup(number, entry, kEntryCapacity, &entryLength);
    if (found == 0) {
        azmFormatError(routine, nameLength, value, number, entry, entryLength, message, kMessageCapacity, &messageLength);
        if (number > 10000) kind = 1;
    } else if (found == 1) {
        // A number the catalogue has no text for: the routine and the number,
        // and a line that says so with the value, which a script's MESSAGE
        // shows the user.
        std::memcpy(message, routine ? routine : "", static_cast<size_t>(nameLength));
        message[nameLength] = ' ';
        char digits[8];
        int32_t count = 0;
        m_aaitoa(number, 5, digits, &count);
        std::memcpy(message + nameLength + 1, digits, static_cast<size_t>(count));
        messageLength = nameLength + 1 + count;
        // The note is added whole or not at all. Sizes are in bytes, so cutting it could split a
        // Japanese character.
        const std::string note =
            "\nメッセージ " + std::to_string(number) + " の文はありません（値 " + std::to_string(value) + "）。";
        if (messageLength + static_cast<int32_t>(note.size()) <= kMessageCapacity) {
            std::memcpy(message + messageLength, note.data(), note.size());
            messageLength += static_cast<int32_t>(note.size());
        }
    } else {
        // Any other lookup status means the catalogue itself could not be read; no box is shown.
        return 0;
    }
    int32_t answer = 0;
    myMessageBox(message, messageLength, kind, 1, 1, &answer);
    return 0;
}

}  // extern "C"
