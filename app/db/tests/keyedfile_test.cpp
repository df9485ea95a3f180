// Keyed files: the list under "KEYEDFIL", dispositions, texts and keys.
#include <cstring>
#include <string>

#include "accessdb.h"
#include "db/keyedfile.h"
#include "hlwa4/keyfile.h"
#include "hlwa4/variable.h"
#include "kvtest/scratchdb.h"

namespace keyedfile_access_cases {

using accesstest::AccessDatabase;

class KeyedFiles : public AccessDatabase {
protected:
    static int32_t listRecord()
    {
        int32_t key[2], list = 0, got = 0;
        std::memcpy(key, "KEYEDFIL", 8);
        return m_a4gvlp(1, 0, key, 2, &list, 1, &got) == 0 ? list : 0;
    }
    // The control record listed under a name, 0 when none.
    static int32_t listed(const std::string& name)
    {
        const int32_t list = listRecord();
        if (list == 0) return 0;
        std::vector<int32_t> key((name.size() + 3) / 4, 0);
        std::memcpy(key.data(), name.data(), name.size());
        int32_t control = 0, got = 0;
        return m_a4gvlp(list, 0, key.data(), static_cast<int32_t>(key.size()), &control, 1, &got) == 0 ? control : 0;
    }
    static int32_t open(const std::string& name, const char* kind, int32_t n, const char* disp, int32_t* h)
    {
        return b4KeyedFileOpen(h, name.data(), static_cast<int32_t>(name.size()), kind, n, disp);
    }
    static int32_t put(int32_t h, const std::string& key, const std::string& text)
    {
        return b4KeyedTextPut(h, key.data(), static_cast<int32_t>(key.size()), text.data(),
                              static_cast<int32_t>(text.size()));
    }
    static std::string get(int32_t h, const std::string& key, int32_t size, int32_t* status, int32_t* length)
    {
        std::string buf(static_cast<size_t>(size), '\0');
        *status = b4KeyedTextGet(h, key.data(), static_cast<int32_t>(key.size()), buf.data(), size, length);
        return buf;
    }
};

TEST_F(KeyedFiles, NewFileIsListedWhateverTheDispositionAndCannotBeOpenedTwice)
{
    ASSERT_EQ(listRecord(), 0);
    int32_t h = 0;
    ASSERT_EQ(open("ERRMSG", "CHAR", 6, "INTO", &h), 0);
    EXPECT_NE(h, 0);
    const int32_t control = listed("ERRMSG");
    ASSERT_NE(control, 0);
    EXPECT_EQ(m_a4gcc(control), 8);
    EXPECT_EQ(m_a4gcc(listRecord()), 11);
    int32_t keyWords = 0, keyType = 0, entry = 0;
    m_k4qsiz(h, &keyWords, &keyType, &entry);
    EXPECT_EQ(keyWords, 2);
    EXPECT_EQ(keyType, 4);
    EXPECT_EQ(entry, 4);

    int32_t again = 0;
    EXPECT_EQ(open("ERRMSG", "CHAR", 6, "INTO", &again), 8);
    EXPECT_EQ(azerr, 8);
    EXPECT_EQ(again, h);
    EXPECT_EQ(b4KeyedFileClose(h, "KEEP"), 0);
}

TEST_F(KeyedFiles, TextsAreCutToTheBufferAndShortKeysArePaddedWithBlanks)
{
    int32_t h = 0, status = 0, length = 0;
    ASSERT_EQ(open("ERRMSG", "CHAR", 6, "TO", &h), 0);
    ASSERT_EQ(put(h, "ABCD  ", "0123456789"), 0);
    ASSERT_EQ(put(h, "XY", "hello"), 0);   // filed as "XY" and six blanks

    std::string text = get(h, "ABCD", 6, &status, &length);   // searched as "ABCD" + 4 blanks
    EXPECT_EQ(status, 4);
    EXPECT_EQ(length, 10);
    EXPECT_EQ(text, "012345");
    text = get(h, "ABCD  ", 20, &status, &length);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(text.substr(0, 10), "0123456789");
    EXPECT_EQ(text[10], '\0');   // nothing beyond the text's length

    get(h, "ABCDEF", 20, &status, &length);
    EXPECT_EQ(status, 1);
    EXPECT_EQ(length, 0);
    get(h, "XY      TOO LONG", 20, &status, &length);   // cut to the key length
    EXPECT_EQ(status, 0);
    EXPECT_EQ(length, 5);

    int32_t words[1] = {}, lengthWords = 0;
    EXPECT_EQ(b4KeyedTextGetWords(h, "XY", 2, words, 1, &lengthWords), 4);
    EXPECT_EQ(lengthWords, 2);
    EXPECT_EQ(std::memcmp(words, "hell", 4), 0);
    int32_t entry[4] = {};
    ASSERT_EQ(m_k4fget(h, "XY      ", 8, entry), 0);
    EXPECT_EQ(put(h, "XY", "again"), 0);   // replaces the entry and deletes its old text
    EXPECT_EQ(m_a4vc(entry[2]), 0);
    text = get(h, "XY", 5, &status, &length);
    EXPECT_EQ(text, "again");
    // A negative length is refused and leaves the entry as it was.
    EXPECT_EQ(b4KeyedTextPut(h, "XY", 2, "x", -1), 5);
    EXPECT_EQ(get(h, "XY", 5, &status, &length), "again");
    b4KeyedFileClose(h, "KEEP");
}

TEST_F(KeyedFiles, DispositionsOfAListedFile)
{
    int32_t h = 0;
    ASSERT_EQ(open("GDCMSG", "CHAR", 4, "TO", &h), 0);
    ASSERT_EQ(put(h, "0001", "first"), 0);
    int32_t entry[4] = {}, key = 0;
    ASSERT_EQ(m_k4fget(h, "0001", 4, entry), 0);
    const int32_t text = entry[1];
    ASSERT_EQ(b4KeyedFileClose(h, "KEEP"), 0);

    EXPECT_EQ(open("GDCMSG", "CHAR", 4, "TO", &h), 3);
    EXPECT_EQ(open("GDCMSG", "CHAR", 4, "APPEND", &h), 2);
    EXPECT_EQ(open("GDCMSG", "LONG", 4, "OVER", &h), 1);   // refused before anything is cleared
    EXPECT_EQ(m_a4vc(text), 1);

    // "INTO" keeps the stored kind and key length whatever is asked.
    ASSERT_EQ(open("GDCMSG", "INT", 1, "INTO", &h), 0);
    int32_t status = 0, length = 0;
    EXPECT_EQ(get(h, "0001", 8, &status, &length).substr(0, 5), "first");
    // "OVER" of the file while it is open clears nothing under the open handle.
    int32_t second = 0;
    EXPECT_EQ(open("GDCMSG", "CHAR", 4, "OVER", &second), 8);
    EXPECT_EQ(second, h);
    EXPECT_EQ(m_a4vc(text), 1);
    EXPECT_EQ(get(h, "0001", 8, &status, &length).substr(0, 5), "first");
    b4KeyedFileClose(h, "KEEP");

    // "OVER" deletes the data records and makes the file again, empty.
    ASSERT_EQ(open("GDCMSG", "INT", 1, "OVER", &h), 0);
    EXPECT_EQ(m_a4vc(text), 0);
    int32_t keyWords = 0, keyType = 0, size = 0, count = -1;
    m_k4qsiz(h, &keyWords, &keyType, &size);
    EXPECT_EQ(keyType, 1);
    EXPECT_EQ(size, 3);
    m_k4qrn(h, &count);
    EXPECT_EQ(count, 0);
    key = 7;
    EXPECT_EQ(b4KeyedTextPut(h, &key, 1, "seven", 5), 0);
    EXPECT_EQ(b4KeyedTextGet(h, &key, 1, nullptr, 0, &length), 4);
    EXPECT_EQ(length, 5);
    b4KeyedFileClose(h, "KEEP");
}

TEST_F(KeyedFiles, AFileRefusedForItsKindLeavesNothingBehind)
{
    int32_t h = 0;
    const int32_t before = m_a2qpcn();
    EXPECT_EQ(open("NEW", "WORD", 4, "INTO", &h), 1);
    EXPECT_EQ(h, 0);
    EXPECT_EQ(listed("NEW"), 0);
    // The list record may have been made; no control record was.
    EXPECT_LE(m_a2qpcn(), before + 1);
    EXPECT_EQ(open("", "CHAR", 4, "INTO", &h), 2);
}

TEST_F(KeyedFiles, DeleteRemovesEntriesTextsAndTheListEntryOfALongName)
{
    const std::string name(37, 'N');
    int32_t h = 0;
    ASSERT_EQ(open("KEEPME", "CHAR", 4, "TO", &h), 0);
    b4KeyedFileClose(h, "KEEP");
    ASSERT_EQ(open(name, "CHAR", 4, "TO", &h), 0);
    ASSERT_EQ(put(h, "K1", "one"), 0);
    int32_t entry[4] = {};
    ASSERT_EQ(m_k4fget(h, "K1", 2, entry), 0);
    const int32_t control = listed(name);
    ASSERT_NE(control, 0);

    EXPECT_EQ(b4KeyedFileClose(h, "DROP"), 1);
    EXPECT_EQ(b4KeyedFileClose(h, "DELETE"), 0);
    EXPECT_EQ(m_a4vc(entry[1]), 0);
    EXPECT_EQ(m_a4vc(control), 0);
    EXPECT_EQ(listed(name), 0);
    EXPECT_NE(listed("KEEPME"), 0);
    // A new file of that name is made again.
    ASSERT_EQ(open(name, "CHAR", 4, "TO", &h), 0);
    b4KeyedFileClose(h, "KEEP");
}

TEST_F(KeyedFiles, DamagedEntriesAreRefusedWithoutReadingAnythingElse)
{
    // A list entry naming no control record cannot be opened or made over.
    int32_t bad = 0;
    ASSERT_EQ(open("LOST", "CHAR", 4, "TO", &bad), 0);
    b4KeyedFileClose(bad, "KEEP");
    const int32_t list = listRecord();
    int32_t key = 0, entity = 0;
    std::memcpy(&key, "LOST", 4);
    m_a4ck(&entity);
    m_a4pvlp(list, 0, &key, 1, &entity, 1);
    EXPECT_EQ(open("LOST", "CHAR", 4, "INTO", &bad), 4);
    EXPECT_EQ(open("LOST", "CHAR", 4, "OVER", &bad), 4);
    EXPECT_EQ(m_a4gcc(entity), 2);

    int32_t h = 0, status = 0, length = 0;
    ASSERT_EQ(open("ERRMSG", "CHAR", 4, "TO", &h), 0);
    int32_t entry[3] = {0, 999999, 10};   // names no record
    ASSERT_EQ(m_k4fput(h, "BAD1", 4, entry, "TO"), 0);
    int32_t text = 0;
    ASSERT_EQ(m_a4cwk(&text), 0);
    m_a4pdcn(text, 1, 2, "ok");
    int32_t shortRecord[3] = {0, text, 4000};   // longer than its record
    ASSERT_EQ(m_k4fput(h, "BAD2", 4, shortRecord, "TO"), 0);
    int32_t negative[3] = {0, text, -5};
    ASSERT_EQ(m_k4fput(h, "BAD3", 4, negative, "TO"), 0);

    get(h, "BAD1", 8, &status, &length);
    EXPECT_EQ(status, 2);
    std::string buf = get(h, "BAD2", 8, &status, &length);
    EXPECT_EQ(status, 4);
    EXPECT_EQ(length, 4000);
    EXPECT_EQ(buf.substr(0, 2), "ok");
    get(h, "BAD3", 8, &status, &length);
    EXPECT_EQ(status, 2);
    b4KeyedFileClose(h, "KEEP");
}

}  // namespace keyedfile_access_cases

// Filing and reading texts the way the message catalogue does.
namespace keyedfile_catalogue_cases {

class KeyedFileTexts : public ::testing::Test {
protected:
    kvtest::ScratchDatabases dbs;
    kvtest::ScratchDatabases::Db db;
    void SetUp() override {
        azerr = 0;
        db = dbs.open("keyed");
    }
    static int32_t listRecord() {
        int32_t key[2], value = 0, length = 0;
        std::memcpy(key, "KEYEDFIL", 8);
        return m_a4gvlp(1, 0, key, 2, &value, 1, &length) == 0 ? value : 0;
    }
    static std::string text(int32_t h, const char* key, int32_t size, int32_t* result) {
        std::string buffer(static_cast<size_t>(size), '\0');
        int32_t length = -1;
        *result = b4KeyedTextGet(h, key, static_cast<int32_t>(std::strlen(key)), buffer.data(), size, &length);
        buffer.resize(static_cast<size_t>(std::max(0, std::min(length, size))));
        return buffer;
    }
};

TEST_F(KeyedFileTexts, ANewFileIsListedWithItsControlRecordWhateverTheDisposition) {
    ASSERT_EQ(listRecord(), 0);
    int32_t h = 0;
    ASSERT_EQ(b4KeyedFileOpen(&h, "ERRMSG", 6, "CHAR", 6, "INTO"), 0);
    EXPECT_GT(h, 0);
    const int32_t list = listRecord();
    ASSERT_GT(list, 0);
    int32_t key[2] = {}, control = 0, length = 0;
    std::memcpy(key, "ERRMSG", 6);
    ASSERT_EQ(m_a4gvlp(list, 0, key, 2, &control, 1, &length), 0);
    EXPECT_EQ(m_a4gcc(control), 8);
    int32_t again = 0;
    EXPECT_EQ(b4KeyedFileOpen(&again, "ERRMSG", 6, "CHAR", 6, "INTO"), 8);
    EXPECT_EQ(again, h);
    EXPECT_EQ(b4KeyedFileOpen(&again, "ERRMSG", 6, "CHAR", 6, "TO"), 3);
    EXPECT_EQ(b4KeyedFileOpen(&again, "ERRMSG", 6, "CHAR", 6, "SOME"), 2);
    int32_t other = 0;
    EXPECT_EQ(b4KeyedFileOpen(&other, "WHAT", 4, "TEXT", 6, "INTO"), 1);
    EXPECT_EQ(azerr, 1);
}

TEST_F(KeyedFileTexts, TextsReadBackPaddedKeysCutToTheBufferAndSurviveAGeneration) {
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
    b4KeyedTextGet(h, "00001", 5, buffer, 6, &length);
    EXPECT_EQ(length, 10);
    // A key of 4 characters in a file of 6-character keys is searched with 4 blanks.
    EXPECT_EQ(text(h, "0002", 16, &r), "four");
    EXPECT_EQ(r, 0);
    EXPECT_EQ(text(h, "00002", 16, &r), "");
    EXPECT_EQ(r, 1);
    EXPECT_EQ(text(h, "00003", 16, &r), "");
    EXPECT_EQ(r, 0);
    int32_t words = 0;
    EXPECT_EQ(b4KeyedTextGetWords(h, "00001", 5, buffer, 4, &words), 0);
    EXPECT_EQ(words, 3);
    // Replacing an entry keeps one entry and one record.
    ASSERT_EQ(b4KeyedTextPut(h, "00001", 5, "new", 3), 0);
    EXPECT_EQ(text(h, "00001", 16, &r), "new");

    b4KeyedFileClose(h, "KEEP");
    ASSERT_EQ(kvtest::ScratchDatabases::reopen(db), 0);
    ASSERT_EQ(b4KeyedFileOpen(&h, "ERRMSG", 6, "INT", 1, "INTO"), 0);  // the stored kind counts
    EXPECT_EQ(text(h, "0002", 16, &r), "four");
    EXPECT_EQ(text(h, "00001", 16, &r), "new");
}

TEST_F(KeyedFileTexts, OverEmptiesTheFileAndDeletesItsRecords) {
    int32_t h = 0;
    ASSERT_EQ(b4KeyedFileOpen(&h, "GDCMSG", 6, "CHAR", 4, "INTO"), 0);
    ASSERT_EQ(b4KeyedTextPut(h, "0001", 4, "first text", 10), 0);
    ASSERT_EQ(b4KeyedTextPut(h, "0002", 4, "second", 6), 0);
    int32_t entry[3] = {};
    int32_t key = 0x31303030;  // "0001"
    ASSERT_EQ(m_k4fget(h, &key, 4, entry), 0);
    const int32_t record = entry[1];
    ASSERT_EQ(m_a4vc(record), 1);
    b4KeyedFileClose(h, "KEEP");
    ASSERT_EQ(b4KeyedFileOpen(&h, "GDCMSG", 6, "INT", 1, "OVER"), 0);
    int32_t count = -1;
    m_k4qrn(h, &count);
    EXPECT_EQ(count, 0);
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

TEST_F(KeyedFileTexts, DeleteFindsALongNameAndTakesItsRecordsAway) {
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
    m_k4qkcb(h, &database, &control);
    EXPECT_EQ(b4KeyedFileClose(h, "DELETE"), 0);
    EXPECT_EQ(m_a4vc(record), 0);
    EXPECT_EQ(m_a4vc(control), 0);
    std::vector<int32_t> key((37 + 3) / 4, 0);
    std::memcpy(key.data(), name.data(), 37);
    int32_t value = 0, length = 0;
    EXPECT_EQ(m_a4gvlp(listRecord(), 0, key.data(), static_cast<int32_t>(key.size()), &value, 1, &length), 1);
    // The other file stays listed.
    ASSERT_EQ(b4KeyedFileOpen(&h, "SHORT", 5, "CHAR", 4, "TO"), 3);
    EXPECT_EQ(b4KeyedFileClose(h, "THROW"), 1);
}

TEST_F(KeyedFileTexts, AnEntryClaimingMoreThanItsRecordHoldsReadsOnlyTheRecord) {
    int32_t h = 0;
    ASSERT_EQ(b4KeyedFileOpen(&h, "ERRMSG", 6, "CHAR", 6, "INTO"), 0);
    ASSERT_EQ(b4KeyedTextPut(h, "00001", 5, "abcd", 4), 0);
    // Damage the entry: a length of 4000 bytes for a record of one word.
    int32_t entry[4] = {};
    ASSERT_EQ(m_k4fget(h, "00001   ", 8, entry), 0);
    entry[3] = 4000;
    ASSERT_EQ(m_k4fput(h, "00001   ", 8, entry, "OVER"), 0);
    std::string buffer(5000, 'x');
    int32_t length = 0;
    EXPECT_EQ(b4KeyedTextGet(h, "00001", 5, buffer.data(), 5000, &length), 0);
    EXPECT_EQ(length, 4000);
    EXPECT_EQ(buffer.substr(0, 5), "abcdx");
    // An entry naming no record is refused.
    entry[2] = 999999;
    ASSERT_EQ(m_k4fput(h, "00001   ", 8, entry, "OVER"), 0);
    EXPECT_EQ(b4KeyedTextGet(h, "00001", 5, buffer.data(), 5000, &length), 2);
}

}  // namespace keyedfile_catalogue_cases
