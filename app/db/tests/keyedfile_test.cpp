// Keyed files of a database: making, reopening, emptying and deleting them
// by name, and reading (and filing) the texts of their entries.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "db/keyedfile.h"
#include "hlwa4/record.h"
#include "hlwa4/variable.h"
#include "hlwaz/status.h"
#include "kvtest/scratchdb.h"

namespace {

// Each test gets a new scratch database. azerr is global and one case reads it, so it is cleared
// first to keep an earlier failure from showing through.
class KeyedFiles : public ::testing::Test {
protected:
    kvtest::ScratchDatabases dbs;
    kvtest::ScratchDatabases::Db db;
    void SetUp() override {
        azerr = 0;
        db = dbs.open("keyed");
    }
    // Looks up the record that lists the keyed files, by name, in record 1. The name is 8 bytes
    // and fills the two key words exactly. A failed lookup gives 0, which callers use to mean that
    // no list has been made yet.
    static int32_t listRecord() {
        int32_t key[2], value = 0, length = 0;
        std::memcpy(key, "KEYEDFIL", 8);
        return m_a4gvlp(1, 0, key, 2, &value, 1, &length) == 0 ? value : 0;
    }
    static std::string text(int32_t h, const char* key, int32_t size, int32_t* result) {
        std::string buffer(static_cast<size_t>(size), '\0');
        int32_t length = -1;
        *result = b4KeyedTextGet(h, key, static_cast<int32_t>(std::strlen(key)), buffer.data(), size, &length);
        // The reported length is the length of the stored text and may exceed the buffer: 10 bytes
        // read into 6 must give 6 characters. The lower bound turns an untouched -1 into an empty
        // string.
        buffer.resize(static_cast<size_t>(std::max(0, std::min(length, size))));
        return buffer;
    }
};

TEST_F(KeyedFiles, ANewFileIsListedWithItsControlRecordWhateverTheDisposition) {
    // A new database has no list; the first open that creates a file makes it.
    ASSERT_EQ(listRecord(), 0);
    int32_t h = 0;
    ASSERT_EQ(b4KeyedFileOpen(&h, "ERRMSG", 6, "CHAR", 6, "INTO"), 0);
    EXPECT_GT(h, 0);
    const int32_t list = listRecord();
    ASSERT_GT(list, 0);
    // The name takes 6 of the 8 key bytes, so the words must start as zero for the last two to
    // match the stored key.
    int32_t key[2] = {}, control = 0, length = 0;
    std::memcpy(key, "ERRMSG", 6);
    ASSERT_EQ(m_a4gvlp(list, 0, key, 2, &control, 1, &length), 0);
    EXPECT_EQ(m_a4gcc(control), 8);
    int32_t again = 0;
    // Opening a file that is already open gives 8 and the same handle.
    EXPECT_EQ(b4KeyedFileOpen(&again, "ERRMSG", 6, "CHAR", 6, "INTO"), 8);
    EXPECT_EQ(again, h);
    // TO gives 3 for a name that exists, an unknown disposition gives 2 and an unknown key kind
    // gives 1.
    EXPECT_EQ(b4KeyedFileOpen(&again, "ERRMSG", 6, "CHAR", 6, "TO"), 3);
    EXPECT_EQ(b4KeyedFileOpen(&again, "ERRMSG", 6, "CHAR", 6, "SOME"), 2);
    int32_t other = 0;
    EXPECT_EQ(b4KeyedFileOpen(&other, "WHAT", 4, "TEXT", 6, "INTO"), 1);
    EXPECT_EQ(azerr, 1);
}

TEST_F(KeyedFiles, TextsReadBackPaddedKeysCutToTheBufferAndSurviveAGeneration) {
    int32_t h = 0;
    ASSERT_EQ(b4KeyedFileOpen(&h, "ERRMSG", 6, "CHAR", 6, "INTO"), 0);
    ASSERT_EQ(b4KeyedTextPut(h, "00001", 5, "0123456789", 10), 0);
    ASSERT_EQ(b4KeyedTextPut(h, "0002", 4, "four", 4), 0);
    ASSERT_EQ(b4KeyedTextPut(h, "00003", 5, "", 0), 0);
    int32_t r = -1;
    EXPECT_EQ(text(h, "00001", 6, &r), "012345");  // a 6-byte buffer: 6 bytes, full length, result 4
    EXPECT_EQ(r, 4);
    int32_t length = 0;
    char buffer[16];
    // The copy stops at 6 bytes, but the length tells the caller that 10 are needed.
    b4KeyedTextGet(h, "00001", 5, buffer, 6, &length);
    EXPECT_EQ(length, 10);
    // A key of 4 characters in a file of 6-character keys is searched with 4 blanks.
    EXPECT_EQ(text(h, "0002", 16, &r), "four");
    EXPECT_EQ(r, 0);
    // An absent key and an empty text both read as an empty string. The result tells them apart: 1
    // for the missing 00002, 0 for the stored empty 00003.
    EXPECT_EQ(text(h, "00002", 16, &r), "");
    EXPECT_EQ(r, 1);
    EXPECT_EQ(text(h, "00003", 16, &r), "");
    EXPECT_EQ(r, 0);
    int32_t words = 0;
    // The room and the result are counted in words here: 10 bytes need 3 words of 4, which fit in
    // the room of 4.
    EXPECT_EQ(b4KeyedTextGetWords(h, "00001", 5, buffer, 4, &words), 0);
    EXPECT_EQ(words, 3);
    // Replacing an entry keeps one entry and one record.
    ASSERT_EQ(b4KeyedTextPut(h, "00001", 5, "new", 3), 0);
    EXPECT_EQ(text(h, "00001", 16, &r), "new");

    b4KeyedFileClose(h, "KEEP");
    // Closed with KEEP first, then the database is reopened, so the texts read below come from
    // what was stored and not from an open handle.
    ASSERT_EQ(kvtest::ScratchDatabases::reopen(db), 0);
    ASSERT_EQ(b4KeyedFileOpen(&h, "ERRMSG", 6, "INT", 1, "INTO"), 0);  // the stored kind counts
    EXPECT_EQ(text(h, "0002", 16, &r), "four");
    EXPECT_EQ(text(h, "00001", 16, &r), "new");
}

TEST_F(KeyedFiles, OverEmptiesTheFileAndDeletesItsRecords) {
    int32_t h = 0;
    ASSERT_EQ(b4KeyedFileOpen(&h, "GDCMSG", 6, "CHAR", 4, "INTO"), 0);
    ASSERT_EQ(b4KeyedTextPut(h, "0001", 4, "first text", 10), 0);
    ASSERT_EQ(b4KeyedTextPut(h, "0002", 4, "second", 6), 0);
    int32_t entry[3] = {};
    // On a little-endian machine this integer lies in memory as the characters 0, 0, 0, 1, so it
    // equals the one-word character key.
    int32_t key = 0x31303030;  // "0001"
    ASSERT_EQ(m_k4fget(h, &key, 4, entry), 0);
    // An entry is the key words, then the text's record, then its length. A 4-byte key takes one
    // word, which puts the record at index 1. It is fetched now because OVER removes the entry.
    const int32_t record = entry[1];
    ASSERT_EQ(m_a4vc(record), 1);
    b4KeyedFileClose(h, "KEEP");
    // OVER also replaces the stored key kind: the file had 4-character keys and takes one-integer
    // keys from here on, as the put below shows.
    ASSERT_EQ(b4KeyedFileOpen(&h, "GDCMSG", 6, "INT", 1, "OVER"), 0);
    int32_t count = -1;
    m_k4qrn(h, &count);
    EXPECT_EQ(count, 0);
    // Emptying the file must delete the text records too, or they would stay in the database with
    // no entry leading to them.
    EXPECT_EQ(m_a4vc(record), 0);
    int32_t value = 7;
    ASSERT_EQ(b4KeyedTextPut(h, &value, 1, "int", 3), 0);
    int32_t r = -1;
    char buffer[8];
    int32_t length = 0;
    r = b4KeyedTextGet(h, &value, 1, buffer, 8, &length);
    EXPECT_EQ(r, 0);
    EXPECT_EQ(length, 3);
}

TEST_F(KeyedFiles, DeleteFindsALongNameAndTakesItsRecordsAway) {
    const std::string name(37, 'N');  // longer than 32 bytes: the name buffer grows
    int32_t h = 0;
    ASSERT_EQ(b4KeyedFileOpen(&h, "SHORT", 5, "CHAR", 4, "INTO"), 0);
    b4KeyedFileClose(h, "KEEP");
    ASSERT_EQ(b4KeyedFileOpen(&h, name.c_str(), 37, "CHAR", 4, "INTO"), 0);
    ASSERT_EQ(b4KeyedTextPut(h, "AAAA", 4, "text", 4), 0);
    int32_t entry[3] = {};
    ASSERT_EQ(m_k4fget(h, "AAAA", 4, entry), 0);
    const int32_t record = entry[1];
    int32_t database = 0, control = 0;
    // The control record can be asked for while the file is open, so its id is taken before the
    // close that deletes it.
    m_k4qkcb(h, &database, &control);
    EXPECT_EQ(b4KeyedFileClose(h, "DELETE"), 0);
    EXPECT_EQ(m_a4vc(record), 0);
    EXPECT_EQ(m_a4vc(control), 0);
    // 37 bytes round up to 10 words, with zeros after the name as in the stored key.
    std::vector<int32_t> key((37 + 3) / 4, 0);
    std::memcpy(key.data(), name.data(), 37);
    int32_t value = 0, length = 0;
    // Result 1 means the name is not in the list. The list record itself still exists for the
    // other file.
    EXPECT_EQ(m_a4gvlp(listRecord(), 0, key.data(), static_cast<int32_t>(key.size()), &value, 1, &length), 1);
    // The other file stays listed.
    ASSERT_EQ(b4KeyedFileOpen(&h, "SHORT", 5, "CHAR", 4, "TO"), 3);
    EXPECT_EQ(b4KeyedFileClose(h, "THROW"), 1);
}

TEST_F(KeyedFiles, AnEntryClaimingMoreThanItsRecordHoldsReadsOnlyTheRecord) {
    int32_t h = 0;
    ASSERT_EQ(b4KeyedFileOpen(&h, "ERRMSG", 6, "CHAR", 6, "INTO"), 0);
    ASSERT_EQ(b4KeyedTextPut(h, "00001", 5, "abcd", 4), 0);
    // Damage the entry: a length of 4000 bytes for a record of one word.
    int32_t entry[4] = {};
    // This key is padded to 8 bytes and takes two words, so the record is at index 2 and the
    // length at index 3.
    ASSERT_EQ(m_k4fget(h, "00001   ", 8, entry), 0);
    entry[3] = 4000;
    ASSERT_EQ(m_k4fput(h, "00001   ", 8, entry, "OVER"), 0);
    std::string buffer(5000, 'x');
    int32_t length = 0;
    EXPECT_EQ(b4KeyedTextGet(h, "00001", 5, buffer.data(), 5000, &length), 0);
    EXPECT_EQ(length, 4000);
    // The claimed length is reported, but just the 4 bytes of the record are copied; the x behind
    // them shows the rest of the buffer was not touched.
    EXPECT_EQ(buffer.substr(0, 5), "abcdx");
    // An entry naming no record is refused.
    entry[2] = 999999;
    ASSERT_EQ(m_k4fput(h, "00001   ", 8, entry, "OVER"), 0);
    EXPECT_EQ(b4KeyedTextGet(h, "00001", 5, buffer.data(), 5000, &length), 2);
}

}  // namespace
