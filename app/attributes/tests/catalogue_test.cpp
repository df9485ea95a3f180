// The item catalogue, its per-drawing cache and key files, values on
// records with their attribute sets, and the older catalogue layouts, on
// scratch drawings with a second scratch database for the key files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "attributes/cache.h"
#include "attributes/convert.h"
#include "attributes/itemlist.h"
#include "attributes/items.h"
#include "attributes/start.h"
#include "attributes/api.h"
#include "attributes/values.h"
#include "db/copyops.h"
#include "db/copyqueue.h"
#include "db/layerupgrade.h"
#include "db/stream.h"
#include "edit/attrs.h"
#include "hlwa4/database.h"
#include "hlwa4/keyfile.h"
#include "hlwa4/namedset.h"
#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "hlwa4/variable.h"
#include "hlwad/stacks.h"
#include "recordwords.h"
#include "hlwaz/status.h"
#include "kvtest/database.h"
#include "kvtest/elementtext.h"
#include "kvtest/fresh.h"
#include "kvtest/tempdir.h"
#include "layers/model.h"
#include "layers/sheet.h"
#include "shell/config.h"
#include "shell/slots.h"
#include "shell/undo.h"

namespace {

int32_t len(const char* s) { return static_cast<int32_t>(std::strlen(s)); }

using attrtest::dataOf;

int32_t word(const char* four)
{
    int32_t w = 0;
    std::memcpy(&w, four, std::min<size_t>(4, std::strlen(four)));
    return w;
}

std::string nameOf(int32_t record)
{
    char buffer[400];
    int32_t length = 0;
    m_a5gnamx(record, 1, buffer, 400, &length);
    return std::string(buffer, static_cast<size_t>(std::max(length, 0)));
}

int32_t define(const char* name, int32_t type, int32_t id = 0)
{
    int32_t got = id;
    EXPECT_EQ(artpvl(name, len(name), type, &got), 0) << name;
    return got;
}

class Catalogue : public kvtest::Fresh {
protected:
    void SetUp() override
    {
        Fresh::SetUp();
        m_adinit();
        azerr = 0;
        work_ = std::make_unique<kvtest::ScratchDatabase>(dir_.file("work"));
        kv::attributes::setKeyFileDatabase(work_->id());
        drawing_ = std::make_unique<kvtest::ScratchDatabase>(dir_.file("a"));
    }
    void TearDown() override
    {
        arCloseKeyFiles(0);
        drawing_.reset();
        other_.reset();
        work_.reset();
        Fresh::TearDown();
    }
    void use(int32_t db)
    {
        int32_t previous = 0;
        m_a2xvcb(db, &previous);
    }
    int32_t definition(int32_t id)
    {
        int32_t record = 0;
        arItemDefFind(id, &record);
        return record;
    }
    kvtest::TempDir dir_;
    std::unique_ptr<kvtest::ScratchDatabase> work_, drawing_, other_;
};

TEST_F(Catalogue, RegistersUserItemsAndRefusesBuiltinNamesAndWideIds)
{
    int32_t id = 0;
    EXPECT_EQ(artpvl("タイトル", len("タイトル"), 4, &id), 1);
    EXPECT_EQ(id, 0);
    EXPECT_EQ(define("部屋名", 4), 40001);
    const int32_t record = definition(40001);
    ASSERT_GT(record, 0);
    EXPECT_EQ(dataOf(record), (std::vector<int32_t>{40001, 4}));
    EXPECT_EQ(nameOf(record), "部屋名");
    // Again under another type: the same item, only its type word changes.
    EXPECT_EQ(define("部屋名", 19), -40001);
    EXPECT_EQ(dataOf(record), (std::vector<int32_t>{40001, 19}));
    EXPECT_EQ(definition(40001), record);
    EXPECT_EQ(arDefineNew("面積", len("面積"), 19, &id), 0);
    EXPECT_EQ(id, 40002);
    // Memo ids do not raise the counter.
    EXPECT_EQ(define("メモ_文字列", 4, 48004), 48004);
    EXPECT_EQ(arDefineNew("X", 1, 4, &id), 0);
    EXPECT_EQ(id, 40003);
    id = 65536;
    EXPECT_EQ(artpvl("wide", 4, 4, &id), 8);
    EXPECT_EQ(id, 0);
    int32_t found = 0;
    arItemDefByName("wide", 4, &found);
    EXPECT_EQ(found, 0);
}

TEST_F(Catalogue, FindsBuiltinAndUserItemsByNameAndId)
{
    define("部屋名", 4);
    int32_t r = 0, id = 0, type = 0;
    const struct {
        const char* name;
        int32_t result;
    } builtins[] = {{"", -2}, {"日付", -1}, {"表示対象(KER)", -10}};
    for (const auto& b : builtins) {
        EXPECT_EQ(arItemDefByName(b.name, len(b.name), &r), 0);
        EXPECT_EQ(r, b.result) << b.name;
    }
    EXPECT_EQ(arFindItemByName("タイトル", len("タイトル"), &id, &type), 0);
    EXPECT_EQ(id, 49003);
    EXPECT_EQ(type, 4);
    EXPECT_EQ(arFindItemByName("無い", len("無い"), &id, &type), 0);
    EXPECT_EQ(id, 0);

    char name[64];
    int32_t length = -1;
    type = 0;
    EXPECT_EQ(arItemName(49007, name, 64, &length, &type), 0);
    EXPECT_EQ(std::string(name, static_cast<size_t>(length)), "ウィンドウ情報");
    EXPECT_EQ(type, 1);
    type = 77;
    EXPECT_EQ(arItemName(49031, name, 64, &length, &type), 0);
    EXPECT_EQ(length, 0);
    EXPECT_EQ(type, 77);
    EXPECT_EQ(arItemName(40001, name, 4, &length, &type), 1);
    EXPECT_EQ(std::string(name, static_cast<size_t>(length)), "部屋");
    EXPECT_EQ(type, 4);
}

// Names sharing their first 20 bytes are told apart by their full names,
// with the key files and by the scan without them.
TEST_F(Catalogue, LongNamesAreFoundByTheirFullNamesWithAndWithoutKeyFiles)
{
    for (const bool keyFiles : {true, false}) {
        SCOPED_TRACE(keyFiles);
        arCloseKeyFiles(0);
        kv::attributes::refuseKeyFiles(!keyFiles);
        other_ = std::make_unique<kvtest::ScratchDatabase>(dir_.file(keyFiles ? "k" : "s"));
        const int32_t a = define("ABCDEFGHIJKLMNOPQRSTa", 4);
        const int32_t b = define("ABCDEFGHIJKLMNOPQRSTb", 1);
        EXPECT_EQ(kv::attributes::nameKeyFile() > 0, keyFiles);
        int32_t id = 0, type = 0;
        arFindItemByName("ABCDEFGHIJKLMNOPQRSTb", 21, &id, &type);
        EXPECT_EQ(id, b);
        EXPECT_EQ(type, 1);
        arFindItemByName("ABCDEFGHIJKLMNOPQRSTa", 21, &id, &type);
        EXPECT_EQ(id, a);
        arFindItemByName("ABCDEFGHIJKLMNOPQRST", 20, &id, &type);
        EXPECT_EQ(id, 0);
        other_.reset();
        use(drawing_->id());
    }
    kv::attributes::refuseKeyFiles(false);
}

// The lookups answer as the name key file's own search whatever changes the
// file: entries taken out and put back behind them, and a name two records
// bear (the first in the file's order), before and after the lookups read
// the file again.
TEST_F(Catalogue, LookupsByNameFollowTheNameKeyFileWhateverChangesIt)
{
    const int32_t record = definition(define("部屋名", 4));
    const int32_t other = definition(define("廊下", 4));
    const int32_t file = kv::attributes::nameKeyFile();
    ASSERT_GT(file, 0);
    const auto byName = [](const char* name) {
        int32_t found = -1;
        arItemDefByName(name, len(name), &found);
        return found;
    };
    char key[20];
    std::memset(key, ' ', sizeof key);
    std::memcpy(key, "部屋名", std::strlen("部屋名"));
    // The file's search: the first entry under the key whose record bears the name.
    const auto searched = [&](const char* name) {
        int32_t entry[6] = {};
        for (int32_t st = m_k4fget(file, key, len(name), entry); st == 0 && std::memcmp(entry, key, 20) == 0;
             st = m_k4fget(file, nullptr, 0, entry))
            if (nameOf(entry[5]) == name) return entry[5];
        return 0;
    };
    EXPECT_EQ(byName("部屋名"), record);
    int32_t entry[6] = {};
    ASSERT_EQ(m_k4fget(file, key, 20, entry), 0);
    ASSERT_EQ(m_k4fdel(file, key, 0, entry), 0);
    EXPECT_EQ(byName("部屋名"), 0);
    EXPECT_EQ(byName("廊下"), other);
    ASSERT_EQ(m_k4fput(file, key, 20, entry, "INTO"), 0);
    EXPECT_EQ(byName("部屋名"), record);

    // The second record takes the name; its entry goes in beside the first.
    m_a5pnam(other, "部屋名", len("部屋名"));
    int32_t second[6] = {};
    std::memcpy(second, key, 20);
    second[5] = other;
    ASSERT_EQ(m_k4fput(file, key, 20, second, "INTO"), 0);
    const int32_t first = searched("部屋名");
    ASSERT_NE(first, 0);
    // The file searched, then read again whole, then the copy.
    for (int32_t round = 0; round < 4; ++round) EXPECT_EQ(byName("部屋名"), first) << round;
    // Named back: one record bears the name again, the other under its own key.
    m_a5pnam(other, "廊下", len("廊下"));
    EXPECT_EQ(byName("部屋名"), record);
    EXPECT_EQ(byName("廊下"), other);
}

TEST_F(Catalogue, TableItemsLinkTheirHeader)
{
    const int32_t first = define("表1", 12);
    const int32_t header = -dataOf(definition(first))[2];
    ASSERT_GT(header, 0);
    EXPECT_EQ(nameOf(header), "表1");
    int32_t got = 0;
    arhdef("表2", len("表2"), &got);
    ASSERT_GT(got, 0);
    const int32_t second = define("表2", 12);
    EXPECT_EQ(dataOf(definition(second))[2], got);
}

TEST_F(Catalogue, SubItemsOfAStructure)
{
    const int32_t item = define("寸法", 21);
    const int32_t text = define("文", 4);
    int32_t n = 0;
    EXPECT_EQ(arstpv(item, "幅", len("幅"), 1, 4, &n), 0);
    EXPECT_EQ(n, 1);
    EXPECT_EQ(arstpv(item, "名前", len("名前"), 4, 16, &n), 0);
    EXPECT_EQ(n, 2);
    const int32_t record = definition(item);
    EXPECT_EQ(dataOf(record)[2], 2);
    EXPECT_EQ(arstpv(item, "x", 1, 5, 4, &n), 3);
    EXPECT_EQ(arstpv(text, "x", 1, 1, 4, &n), 4);
    EXPECT_EQ(arstpv(99999, "x", 1, 1, 4, &n), 2);
    EXPECT_EQ(arstpv(item, "幅", len("幅"), 1, 4, &n), 1);
    EXPECT_EQ(n, 1);
    const std::string wide(29, 'w');
    EXPECT_EQ(arstpv(item, wide.data(), 29, 4, 29, &n), 7);
    EXPECT_EQ(dataOf(record)[2], 2);
    int32_t count = 0, bytes = 0;
    EXPECT_EQ(arStructInfo(item, &count, &bytes), 0);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(bytes, 20);
    arstgi(record, "名前", len("名前"), &n);
    EXPECT_EQ(n, 2);
    arstgi(record, "無い", len("無い"), &n);
    EXPECT_EQ(n, 0);
    char name[8];
    int32_t length = 0, type = 0, size = 0;
    EXPECT_EQ(arSubItemGet(item, 2, name, 8, &length, &type, &size), 0);
    EXPECT_EQ(std::string(name, static_cast<size_t>(length)), "名前");
    EXPECT_EQ(type, 4);
    EXPECT_EQ(size, 16);
    EXPECT_EQ(arSubItemGet(item, 3, name, 8, &length, &type, &size), 4);
    EXPECT_EQ(arSubItemGet(text, 1, name, 8, &length, &type, &size), 3);
}

TEST_F(Catalogue, SubItemListsComeInBatches)
{
    const int32_t item = define("S", 21);
    for (int32_t i = 1; i <= 7; ++i) {
        const std::string name = "s" + std::to_string(i);
        int32_t n = 0;
        ASSERT_EQ(arstpv(item, name.data(), len(name.c_str()), 1, 4, &n), 0);
    }
    const std::vector<std::pair<std::vector<int32_t>, int32_t>> batches = {{{1, 2, 3}, 3}, {{4, 5, 6}, 6}, {{7}, 0}};
    int32_t cursor = 0;
    for (const auto& [numbers, next] : batches) {
        int32_t got[3] = {}, count = 0;
        EXPECT_EQ(arSubItemList(item, got, 3, &count, &cursor), 0);
        EXPECT_EQ(std::vector<int32_t>(got, got + count), numbers);
        EXPECT_EQ(cursor, next);
    }
    // A count above the list it counts (a drawing made elsewhere) is refused.
    const int32_t record = definition(item);
    m_a4pd(record, 3, 1000000);
    int32_t got[3] = {}, count = 0;
    cursor = 0;
    EXPECT_EQ(arSubItemList(item, got, 3, &count, &cursor), 4);
    EXPECT_EQ(count, 0);
}

TEST_F(Catalogue, EachDrawingKeepsItsLastId)
{
    const int32_t a = drawing_->id();
    EXPECT_EQ(define("A1", 4), 40001);
    other_ = std::make_unique<kvtest::ScratchDatabase>(dir_.file("b"));
    EXPECT_EQ(define("B1", 4), 40001);
    const int32_t nameFileB = kv::attributes::nameKeyFile();
    EXPECT_GT(nameFileB, 0);
    use(a);
    EXPECT_EQ(define("A2", 4), 40002);
    use(other_->id());
    EXPECT_EQ(define("B2", 4), 40002);
    // B's key files were built once and are used again.
    EXPECT_EQ(kv::attributes::nameKeyFile(), nameFileB);
    use(a);
    arCloseKeyFiles(0);
    EXPECT_EQ(kv::attributes::cacheOwner(), 0);
    EXPECT_GT(definition(40002), 0);
    EXPECT_GT(kv::attributes::nameKeyFile(), 0);
}

// The session's end closes the scratch database before the key files: they
// went with it and are only forgotten, the drawing served by scans.
TEST_F(Catalogue, KeyFilesClosedWithTheirDatabaseAreForgotten)
{
    define("P", 4);
    ASSERT_GT(kv::attributes::nameKeyFile(), 0);
    work_.reset();
    kv::attributes::setKeyFileDatabase(0);
    use(drawing_->id());
    int32_t r = 0;
    EXPECT_EQ(arItemDefByName("P", 1, &r), 0);
    EXPECT_GT(r, 0);
    EXPECT_EQ(kv::attributes::nameKeyFile(), 0);
    EXPECT_EQ(define("Q", 4), 40002);
    arCloseKeyFiles(1);
    arCloseKeyFiles(0);
    EXPECT_EQ(kv::attributes::cacheOwner(), 0);
}

TEST_F(Catalogue, ARefusedKeyFileLeavesTheDrawingServedByScans)
{
    define("P", 4, 40003);
    define("Q", 4, 48004);
    arCloseKeyFiles(0);
    kv::attributes::refuseKeyFiles(true);
    EXPECT_EQ(arLoadAttrItems(), 0);
    // The reload found its owner; a direct open reports the refusal.
    other_ = std::make_unique<kvtest::ScratchDatabase>(dir_.file("c"));
    EXPECT_EQ(arTablesOpen(), 4);
    other_.reset();
    use(drawing_->id());
    int32_t id = 0;
    EXPECT_EQ(arDefineNew("R", 1, 4, &id), 0);
    EXPECT_EQ(kv::attributes::cacheOwner(), drawing_->id());
    EXPECT_EQ(kv::attributes::nameKeyFile(), 0);
    EXPECT_EQ(id, 40004);
    int32_t r = 0;
    arItemDefByName("P", 1, &r);
    EXPECT_EQ(dataOf(r)[0], 40003);
    kv::attributes::refuseKeyFiles(false);
}

TEST_F(Catalogue, ValuesAreWrittenReplacedAndAppendedWhole)
{
    int32_t record = 0;
    ASSERT_EQ(m_a4cd(&record), 0);
    ASSERT_EQ(arpvlp(record, 1, 40001, 1, "abcde", 5), 0);
    EXPECT_EQ(dataOf(record), (std::vector<int32_t>{40001, 5, word("abcd"), word("e")}));
    const int32_t seven = 7;
    ASSERT_EQ(arpvlp(record, 1, 40002, 0, &seven, 4), 0);
    EXPECT_EQ(dataOf(record).size(), 7U);
    ASSERT_EQ(arpvlp(record, 1, 40001, 1, "ab", 2), 0);
    EXPECT_EQ(dataOf(record), (std::vector<int32_t>{40001, 2, word("ab"), 40002, 4, 7}));
    ASSERT_EQ(arpvlp(record, 1, 40001, 1, "123456789", 9), 0);
    EXPECT_EQ(dataOf(record), (std::vector<int32_t>{40001, 9, word("1234"), word("5678"), word("9"), 40002, 4, 7}));
    ASSERT_EQ(arpvlp(record, 1, 40002, 2, &seven, 4), 0);
    EXPECT_EQ(dataOf(record).size(), 11U);
    int32_t position = 0, length = 0;
    arFindValue(record, 40002, 0, &position, &length);
    EXPECT_EQ(position, 11);
    EXPECT_EQ(length, 4);
    arFindValue(record, 40001, 2, &position, &length);
    EXPECT_EQ(position, 0);

    // Entries that do not add up: refused, the record as it was.
    int32_t damaged = 0;
    ASSERT_EQ(m_a4cd(&damaged), 0);
    const std::vector<int32_t> bad = {40001, 100, 1, 2, 3, 4};
    m_a4pdsz(damaged, 6);
    m_a4pdn(damaged, 1, 6, bad.data());
    EXPECT_EQ(arpvlp(damaged, 1, 40001, 0, "x", 1), 2);
    EXPECT_EQ(dataOf(damaged), bad);
    int32_t item = 0, cursor = 0;
    char buffer[8];
    EXPECT_EQ(arNextValue(damaged, &item, buffer, 8, &length, &cursor), 2);

    // A named-set record counts its entries in word 1.
    int32_t set = 0;
    m_a5cs("S", 1, 10, &set);
    ASSERT_GT(set, 0);
    ASSERT_EQ(arpvlp(set, 1, 40001, 0, "a", 1), 0);
    ASSERT_EQ(arpvlp(set, 1, 40002, 0, "b", 1), 0);
    EXPECT_EQ(dataOf(set), (std::vector<int32_t>{2, 40001, 1, word("a"), 40002, 1, word("b")}));
    cursor = 0;
    std::vector<int32_t> items;
    do {
        ASSERT_EQ(arNextValue(set, &item, buffer, 8, &length, &cursor), 0);
        items.push_back(item);
    } while (cursor != 0);
    EXPECT_EQ(items, (std::vector<int32_t>{40001, 40002}));
}

// The drawing in slot 1 with its undo journal: its key files follow the
// steps that define items.
class CatalogueUndo : public Catalogue {
protected:
    void SetUp() override
    {
        Catalogue::SetUp();
        const std::string temp = dir_.file("TMP");
        std::filesystem::create_directory(temp);
        const std::string folder = temp + "/";
        b1SetConfigValue("TEMPORARY", 9, folder.data(), static_cast<int32_t>(folder.size()));
        b1SlotTable().slotCount = 1;
        b1SetSlotDb(1, drawing_->id());
        b1SlotTable().currentSlot = 1;
        ASSERT_EQ(undo_open(), 0);
    }
    void TearDown() override
    {
        undo_off();
        b1ResetSlots();
        undo_on();
        undo_release_state_blocks();
        Catalogue::TearDown();
    }
    // The entries of the two key files.
    static std::pair<int32_t, int32_t> entries()
    {
        int32_t names = -1, ids = -1;
        m_k4qrn(kv::attributes::nameKeyFile(), &names);
        m_k4qrn(kv::attributes::idKeyFile(), &ids);
        return {names, ids};
    }
    // The record found by name and the one found by id, with the key files
    // as they are (each entry of the record once) and by a scan of the
    // drawing; the key files are built anew afterwards.
    void expectFound(const char* name, int32_t id, int32_t record, int32_t items)
    {
        ASSERT_GT(kv::attributes::nameKeyFile(), 0);
        EXPECT_EQ(entries(), std::make_pair(items, items));
        if (record != 0) {
            int32_t entry[2] = {};
            EXPECT_EQ(m_k4fget(kv::attributes::idKeyFile(), &id, 1, entry), 0);
            EXPECT_EQ(entry[1], record);
        }
        for (const bool scans : {false, true}) {
            SCOPED_TRACE(scans ? "scan" : "key files");
            if (scans) {
                arCloseKeyFiles(0);
                kv::attributes::refuseKeyFiles(true);
            }
            int32_t byName = -1;
            arItemDefByName(name, len(name), &byName);
            EXPECT_EQ(byName, record);
            EXPECT_EQ(definition(id), record);
        }
        kv::attributes::refuseKeyFiles(false);
        arCloseKeyFiles(0);
        ASSERT_EQ(arLoadAttrItems(), 0);
        EXPECT_EQ(entries(), std::make_pair(items, items));
    }
};

TEST_F(CatalogueUndo, UndoAndRedoOfADefinitionKeepTheKeyFilesInStep)
{
    // The first definition also makes the item set.
    int32_t items = 0;
    for (const char* name : {"X", "Y"}) {
        SCOPED_TRACE(name);
        ASSERT_EQ(undo_begin("属性項目定義"), 0);
        const int32_t id = define(name, 4);
        const int32_t record = definition(id);
        ASSERT_GT(record, 0);
        ASSERT_EQ(undo_end_plain(), 0);
        ++items;
        // Twice: first on the files the step wrote, then on files built anew.
        for (int32_t round = 0; round < 2; ++round) {
            ASSERT_EQ(undo_back(1), 0);
            expectFound(name, id, 0, items - 1);
            ASSERT_EQ(undo_forward(1), 0);
            expectFound(name, id, record, items);
        }
    }
    int32_t id = 0;
    EXPECT_EQ(arDefineNew("Z", 1, 4, &id), 0);
    EXPECT_EQ(id, 40003);
}

// Outside slot 1 nothing is registered: the step holds no callback.
TEST_F(CatalogueUndo, OtherDrawingsRegisterNothing)
{
    other_ = std::make_unique<kvtest::ScratchDatabase>(dir_.file("b"));
    ASSERT_EQ(undo_begin("属性項目定義"), 0);
    define("X", 4);
    const int32_t open = kv::shell::undoJournalState().open;
    EXPECT_EQ(kv::shell::undoSlotRecord(open, 4), 0);
    use(drawing_->id());
    ASSERT_EQ(undo_end_plain(), 0);
}

// A rename and a deletion in their steps: undo gives the old name back
// through the name index, redo the new one; a deleted item comes back.
TEST_F(CatalogueUndo, RenamesAndDeletionsAreUndoneThroughTheIndex)
{
    const int32_t id = define("旧名", 4);
    const int32_t record = definition(id);
    ASSERT_EQ(undo_begin("属性項目名変更"), 0);
    ASSERT_EQ(artrnm(id, "新名", len("新名")), 0);
    ASSERT_EQ(undo_end_plain(), 0);
    const auto byName = [](const char* name) {
        int32_t found = -1;
        arItemDefByName(name, len(name), &found);
        return found;
    };
    EXPECT_EQ(byName("新名"), record);
    EXPECT_EQ(byName("旧名"), 0);
    ASSERT_EQ(undo_back(1), 0);
    EXPECT_EQ(byName("旧名"), record);
    EXPECT_EQ(byName("新名"), 0);
    ASSERT_EQ(undo_forward(1), 0);
    EXPECT_EQ(byName("新名"), record);
    EXPECT_EQ(byName("旧名"), 0);

    ASSERT_EQ(undo_begin("属性項目名削除"), 0);
    arItemDeleteByName("新名", len("新名"));
    ASSERT_EQ(undo_end_plain(), 0);
    EXPECT_EQ(byName("新名"), 0);
    EXPECT_EQ(definition(id), 0);
    ASSERT_EQ(undo_back(1), 0);
    EXPECT_EQ(byName("新名"), record);
    EXPECT_EQ(definition(id), record);
}

// A rename's entry moves between its two keys, each run swapping them.
TEST_F(CatalogueUndo, ARenamedEntryGoesBackUnderItsOldKey)
{
    const int32_t id = define("旧名", 4);
    const int32_t record = definition(id);
    m_a5pnam(record, "新名", len("新名"));
    // The key files of the old name still point at the record, now named anew.
    std::vector<int32_t> data(14, 0);
    data[0] = 3;
    data[1] = record;
    auto key = [&](size_t at, const char* name) {
        data[at] = len(name);
        char bytes[20];
        std::memset(bytes, ' ', 20);
        std::memcpy(bytes, name, std::strlen(name));
        std::memcpy(&data[at + 1], bytes, 20);
    };
    key(2, "旧名");
    key(8, "新名");
    // Data [3, record, key now in the files, key before]: first from 旧名 to 新名.
    ASSERT_EQ(arDefUndoCallback(data.data(), 14), 0);
    int32_t found = 0;
    arItemDefByName("新名", len("新名"), &found);
    EXPECT_EQ(found, record);
    m_a5pnam(record, "旧名", len("旧名"));
    // The registered inverse (outside a step, run by hand) swaps them back.
    std::vector<int32_t> inverse(data.begin(), data.end());
    std::swap_ranges(inverse.begin() + 2, inverse.begin() + 8, inverse.begin() + 8);
    ASSERT_EQ(arDefUndoCallback(inverse.data(), 14), 0);
    arItemDefByName("旧名", len("旧名"), &found);
    EXPECT_EQ(found, record);
    arItemDefByName("新名", len("新名"), &found);
    EXPECT_EQ(found, 0);
    // An entry that is not there is a failed read, never a deleted neighbour.
    EXPECT_EQ(arDefUndoCallback(inverse.data(), 14) % 1000, 3);
    arItemDefByName("旧名", len("旧名"), &found);
    EXPECT_EQ(found, record);
}

TEST_F(Catalogue, AttributeRecordsJoinTheirSetsWhichListTheirItems)
{
    int32_t element = 0, record = 0, set = 0;
    ASSERT_EQ(m_a4ck(&element), 0);
    ASSERT_EQ(arGetOrMakeAttrRecord(element, &record), 0);
    EXPECT_EQ(m_a4gci1(record), 3);
    EXPECT_EQ(arAttrRecordOf(element), record);
    m_a5iqsi("+&%&nashi属性", -1, &set);
    ASSERT_GT(set, 0);
    int32_t owner = 0;
    m_a4ss(record, &owner);
    EXPECT_EQ(owner, set);
    ASSERT_EQ(arpvlp(record, 1, 40001, 0, "v", 1), 0);
    EXPECT_EQ(dataOf(set), (std::vector<int32_t>{1, 40001}));
    int32_t second = 0, secondRecord = 0;
    ASSERT_EQ(m_a4ck(&second), 0);
    ASSERT_EQ(arGetOrMakeAttrRecord(second, &secondRecord), 0);
    ASSERT_EQ(arpvlp(secondRecord, 1, 40001, 0, "w", 1), 0);
    EXPECT_EQ(dataOf(set), (std::vector<int32_t>{1, 40001}));
    ASSERT_EQ(arpvlp(secondRecord, 1, 40002, 0, "w", 1), 0);
    EXPECT_EQ(dataOf(set), (std::vector<int32_t>{2, 40001, 40002}));

    // A named set is its own owner.
    int32_t layer = 0, layerSet = 0;
    m_a5cs("1F", 2, 2, &layer);
    ASSERT_EQ(arAttrSetOf(layer, &layerSet), 0);
    int32_t named = 0;
    m_a5iqsi("+&1F属性", -1, &named);
    EXPECT_EQ(named, layerSet);

    // A first relation-6 record of kind 2 blocks the attribute record.
    int32_t blocked = 0, kindTwo = 0;
    m_a4ck(&blocked);
    m_a4cd(&kindTwo);
    m_a4pci1(kindTwo, 2);
    m_a4l(blocked, 6, kindTwo, 0);
    EXPECT_EQ(arGetOrMakeAttrRecord(blocked, &record), 2);
}

// After the start the layers' maker and writer of attribute records are
// these routines: the record joins its set, the set lists its items.
TEST_F(Catalogue, TheLayersMakeAndWriteAttributeRecordsThroughTheStart)
{
    kv::attributes::start();
    int32_t element = 0, record = 0;
    ASSERT_EQ(m_a4ck(&element), 0);
    ASSERT_EQ(arGetOrMakeSet(element, &record), 0);
    EXPECT_EQ(arAttrRecordOf(element), record);
    int32_t nashi = 0, owner = 0;
    m_a5iqsi("+&%&nashi属性", -1, &nashi);
    m_a4ss(record, &owner);
    EXPECT_GT(nashi, 0);
    EXPECT_EQ(owner, nashi);
    int32_t again = 0;
    ASSERT_EQ(arGetOrMakeSet(element, &again), 0);
    EXPECT_EQ(again, record);
    ASSERT_EQ(b0CellSetOp(record, 40001, 0, "v", 1), 0);
    EXPECT_EQ(dataOf(record), (std::vector<int32_t>{40001, 1, word("v")}));
    EXPECT_EQ(dataOf(nashi), (std::vector<int32_t>{1, 40001}));
    // Only key records have attribute records made here.
    int32_t data = 0;
    ASSERT_EQ(m_a4cd(&data), 0);
    EXPECT_EQ(arGetOrMakeSet(data, &again), 1);
    EXPECT_EQ(again, 0);
}

// kvedit's writer of entries (its view and sheet properties) is the
// attributes' writer once the start has run: a record it writes keeps its
// set's item list, and damaged entries leave the record as it was.
TEST_F(Catalogue, TheEditWriterOfEntriesIsTheAttributesWriter)
{
    int32_t element = 0, record = 0, set = 0;
    ASSERT_EQ(m_a4ck(&element), 0);
    ASSERT_EQ(arGetOrMakeAttrRecord(element, &record), 0);
    m_a5iqsi("+&%&nashi属性", -1, &set);
    ASSERT_GT(set, 0);
    EXPECT_EQ(b0PutAttrValueAt(record, 1, 40001, 1, "v", 1), 1) << "no writer before the start";
    EXPECT_EQ(dataOf(record), std::vector<int32_t>{});
    kv::attributes::start();
    ASSERT_EQ(b0PutAttrValueAt(record, 1, 40001, 1, "v", 1), 0);
    ASSERT_EQ(b0PutAttrValueAt(record, 1, 40001, 1, "xy", 2), 0);
    EXPECT_EQ(dataOf(record), (std::vector<int32_t>{40001, 2, word("xy")}));
    EXPECT_EQ(dataOf(set), (std::vector<int32_t>{1, 40001}));
    const std::vector<int32_t> damaged = {40002, 100, 1};
    m_a4pdsz(record, 3);
    m_a4pdn(record, 1, 3, damaged.data());
    EXPECT_EQ(b0PutAttrValueAt(record, 1, 40001, 1, "v", 1), 2);
    EXPECT_EQ(dataOf(record), damaged);

    // A view's clip goes to data word 8 of the property record made for it.
    int32_t view = 0;
    ASSERT_EQ(m_a4ck(&view), 0);
    const double corners[4] = {30, 40, 10, 5};
    ASSERT_EQ(b0PutViewClip(0, view, 1, corners), 0);
    const std::vector<int32_t> words = dataOf(m_a4sf1(view, 6));
    ASSERT_EQ(words.size(), 7u + 2u + 12u);
    EXPECT_EQ(std::vector<int32_t>(words.begin(), words.begin() + 9),
              (std::vector<int32_t>{0, 0, 0, 0, 0, 0, 0, 49011, 48}));
    int32_t kind = 0;
    double box[4] = {};
    ASSERT_EQ(b0GetViewClip(view, &kind, box), 0);
    EXPECT_EQ(kind, 1);
    EXPECT_EQ(box[0], 10);
    EXPECT_EQ(box[3], 40);
}

// The relation table's rows read occurrence 1 of an item in the row's own
// record, typed by the item's definition.
TEST_F(Catalogue, TheRelationTableReadsTheFirstValueOfTheRowsRecord)
{
    kv::attributes::start();
    const int32_t number = define("個数", 1), text = define("名前", 4), real = define("長", 3);
    int32_t record = 0, other = 0, damaged = 0;
    ASSERT_EQ(m_a4cd(&record), 0);
    ASSERT_EQ(m_a4cd(&other), 0);
    const int32_t seven = 7, eight = 8;
    ASSERT_EQ(arpvlp(record, 1, number, 0, &seven, 4), 0);
    ASSERT_EQ(arpvlp(record, 1, number, 0, &eight, 4), 0);
    ASSERT_EQ(arpvlp(record, 1, text, 0, "abc", 3), 0);
    ASSERT_EQ(arpvlp(other, 1, real, 0, "", 0), 0);
    const AttributesApi& api = kv::attributes::api();
    int32_t type = -1, length = -1;
    uint8_t bytes[8] = {};
    ASSERT_EQ(api.attributeItemValue(record, number, &type, bytes, 8, &length), 0);
    int32_t value = 0;
    std::memcpy(&value, bytes, 4);
    EXPECT_EQ(type, 1);
    EXPECT_EQ(length, 4);
    EXPECT_EQ(value, 7) << "the first occurrence";
    ASSERT_EQ(api.attributeItemValue(record, text, &type, bytes, 2, &length), 0);
    EXPECT_EQ(type, 4);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(bytes), static_cast<size_t>(length)), "ab") << "cut to the room";
    // An empty entry is a value; no entry, or entries that do not add up, none.
    ASSERT_EQ(api.attributeItemValue(other, real, &type, bytes, 8, &length), 0);
    EXPECT_EQ(length, 0);
    type = length = -1;
    EXPECT_EQ(api.attributeItemValue(other, number, &type, bytes, 8, &length), 1);
    ASSERT_EQ(m_a4cd(&damaged), 0);
    const int32_t bad[3] = {number, 100, 1};
    m_a4pdsz(damaged, 3);
    m_a4pdn(damaged, 1, 3, bad);
    EXPECT_EQ(api.attributeItemValue(damaged, number, &type, bytes, 8, &length), 1);
    EXPECT_EQ(type, -1);
    EXPECT_EQ(length, -1);
}

TEST_F(Catalogue, RecordsAreFoundByTheirItems)
{
    auto make = [](std::vector<std::pair<int32_t, std::string>> values) {
        int32_t element = 0, record = 0;
        m_a4ck(&element);
        arGetOrMakeAttrRecord(element, &record);
        for (const auto& [item, text] : values)
            arpvlp(record, 1, item, 0, text.data(), static_cast<int32_t>(text.size()));
        return record;
    };
    const int32_t onlyA = make({{40001, "a"}});
    const int32_t both = make({{40001, "a"}, {40002, "b"}});
    const int32_t emptyA = make({{40001, ""}});
    const int32_t ab[] = {40001, 40002};
    int32_t list[8] = {}, count = 0;
    EXPECT_EQ(arvqid(1, 0, ab, 2, list, 8, &count), 0);
    EXPECT_EQ(std::vector<int32_t>(list, list + count), (std::vector<int32_t>{both}));
    count = 0;
    EXPECT_EQ(arvqid(0, 0, ab, 2, list, 8, &count), 0);
    EXPECT_EQ(std::vector<int32_t>(list, list + count), (std::vector<int32_t>{onlyA, both, emptyA}));
    count = 0;
    EXPECT_EQ(arvqid(0, 1, ab, 1, list, 8, &count), 0);
    EXPECT_EQ(std::vector<int32_t>(list, list + count), (std::vector<int32_t>{onlyA, both}));
    count = 0;
    EXPECT_EQ(arvqid(0, 0, ab, 1, list, 2, &count), 1);
}

// A memo's figure: a union whose bitmap box shows the item of the record.
int32_t memoFigure(int32_t record, int32_t item)
{
    const std::vector<double> stream =
        kvtest::ElementText::parse("( 49 ( 2 0 0 0 ) ( 51 f:20:10 0 0 0 1 0 0 0 1 0 0 0 1 i:" + std::to_string(record) +
                                   ":" + std::to_string(item) + " ) )");
    std::vector<int32_t> data(4 + 2 * stream.size(), 0);
    std::memcpy(data.data() + 4, stream.data(), stream.size() * 8);
    int32_t figure = 0;
    EXPECT_EQ(m_a4cd(&figure), 0);
    m_a4pci1(figure, 1);
    m_a4pci2(figure, kv::db::EC::Composite);
    m_a4pdn(figure, 1, static_cast<int32_t>(data.size()), data.data());
    return figure;
}

TEST_F(Catalogue, ARecordAMemoShowsIsNotDeleted)
{
    int32_t element = 0, record = 0, memo = 0;
    ASSERT_EQ(m_a4ck(&element), 0);
    ASSERT_EQ(arGetOrMakeAttrRecord(element, &record), 0);
    ASSERT_EQ(arpvlp(record, 1, 40001, 0, "v", 1), 0);
    ASSERT_EQ(m_a4ck(&memo), 0);
    m_a4l(memo, 5, memoFigure(record, 40001), 0);
    m_a4l(memo, 6, record, 0);
    azerr = 0;
    EXPECT_EQ(arDeleteAttrRecord(element, record), 99);
    EXPECT_EQ(azerr, 99);
    EXPECT_EQ(arAttrRecordOf(element), record);
    EXPECT_EQ(dataOf(record), (std::vector<int32_t>{40001, 1, word("v")}));
    // No memo shows it any more: unlinked and gone.
    m_a4d(memo, 6, record, 0);
    EXPECT_EQ(arDeleteAttrRecord(element, record), 0);
    EXPECT_EQ(arAttrRecordOf(element), 0);
    EXPECT_EQ(m_a4vc(record), 0);
    // An unlinked record has no key record above it.
    int32_t loose = 0;
    ASSERT_EQ(arGetOrMakeAttrRecord(0, &loose), 0);
    EXPECT_EQ(arDeleteAttrRecord(0, loose), 2);
    EXPECT_EQ(m_a4vc(loose), 1);
}

// The record copy fills an element's attribute record through the start's
// binding: a reference to a record copied with it names the copy, one to
// another record stays inside the drawing and becomes 0 in another.
TEST_F(Catalogue, CopiedReferencesNameTheCopiesAndOthersStayInTheirDrawing)
{
    kv::attributes::start();
    const int32_t reference = define("参照先", 22), text = define("名前", 4);
    int32_t element = 0, copied = 0, outside = 0, record = 0;
    ASSERT_EQ(m_a4ck(&element), 0);
    ASSERT_EQ(m_a4ck(&copied), 0);
    ASSERT_EQ(m_a4ck(&outside), 0);
    ASSERT_EQ(arGetOrMakeAttrRecord(element, &record), 0);
    ASSERT_EQ(arpvlp(record, 1, reference, 0, &copied, 4), 0);
    ASSERT_EQ(arpvlp(record, 1, reference, 0, &outside, 4), 0);
    ASSERT_EQ(arpvlp(record, 1, text, 0, "ab", 2), 0);
    const std::vector<int32_t> before = dataOf(record);
    const int32_t roots[2] = {element, copied};
    int32_t copies[2] = {};
    ASSERT_EQ(b4CopyWithOwned(roots, 2, copies), 0);
    const int32_t inside = arAttrRecordOf(copies[0]);
    ASSERT_GT(inside, 0);
    ASSERT_NE(inside, record);
    EXPECT_EQ(dataOf(inside),
              (std::vector<int32_t>{reference, 4, copies[1], reference, 4, outside, text, 2, word("ab")}));
    EXPECT_EQ(dataOf(record), before);

    other_ = std::make_unique<kvtest::ScratchDatabase>(dir_.file("b"));
    use(drawing_->id());
    a5CopySetDbs(drawing_->id(), other_->id());
    const int32_t status = b4CopyWithOwned(roots, 2, copies);
    a5CopySetDbs(0, 0);
    ASSERT_EQ(status, 0);
    use(other_->id());
    const int32_t across = arAttrRecordOf(copies[0]);
    ASSERT_GT(across, 0);
    EXPECT_EQ(dataOf(across), (std::vector<int32_t>{reference, 4, copies[1], reference, 4, 0, text, 2, word("ab")}));
    use(drawing_->id());
}

TEST_F(Catalogue, OldestLayoutIsConvertedOnLoad)
{
    // The old record: [id, 4 + name bytes, type, name] per item.
    auto entry = [](int32_t id, int32_t type, const char* name, std::vector<int32_t>& out) {
        std::vector<char> value(4 + std::strlen(name));
        std::memcpy(value.data(), &type, 4);
        std::memcpy(value.data() + 4, name, std::strlen(name));
        out.push_back(id);
        out.push_back(static_cast<int32_t>(value.size()));
        std::vector<int32_t> w((value.size() + 3) / 4, 0);
        std::memcpy(w.data(), value.data(), value.size());
        out.insert(out.end(), w.begin(), w.end());
    };
    std::vector<int32_t> old;
    entry(40002, 4, "部屋名", old);
    entry(40005, 19, "面積", old);
    entry(40006, 1, "部屋名", old);
    int32_t record = 0;
    ASSERT_EQ(m_a4ck(&record), 0);
    m_a4pdsz(record, static_cast<int32_t>(old.size()));
    m_a4pdn(record, 1, static_cast<int32_t>(old.size()), old.data());
    int32_t key[2];
    std::memcpy(key, "属性項目", 8);
    m_a4pvlp(1, 0, key, 2, &record, 1);
    int32_t oldSet = 0, element = 0, member = 0;
    m_a5cs("属性", 4, 10, &oldSet);
    m_a4ck(&element);
    m_a4ci(oldSet, &member);
    m_a4l(element, 6, member, 0);
    arpvlp(member, 1, 40002, 0, "x", 1);

    ASSERT_EQ(arLoadAttrItems(), 0);
    int32_t id = 0, type = 0;
    arFindItemByName("部屋名", len("部屋名"), &id, &type);
    EXPECT_EQ(id, 40002);
    EXPECT_EQ(type, 1);  // the second entry of the name gives its type
    arFindItemByName("面積", len("面積"), &id, &type);
    EXPECT_EQ(id, 40005);
    EXPECT_EQ(type, 19);
    // The variable names the new item set now.
    int32_t named = 0, words = 0;
    m_a4gvlp(1, 0, key, 2, &named, 1, &words);
    EXPECT_EQ(m_a4gcc(named), 10000010);
    int32_t n = 0, cursor = 0;
    m_a4sg(oldSet, &member, 1, &n, &cursor);
    EXPECT_EQ(n, 0);
    int32_t nashi = 0;
    m_a5iqsi("+&%&nashi属性", -1, &nashi);
    EXPECT_EQ(dataOf(nashi), (std::vector<int32_t>{1, 40002}));
    EXPECT_EQ(arDefineNew("新", len("新"), 4, &id), 0);
    EXPECT_EQ(id, 40006);
}

TEST_F(Catalogue, ThePreviousLayoutRoundTripsThroughItsUpgrade)
{
    const int32_t item = define("構造", 21);
    int32_t n = 0;
    arstpv(item, "幅", len("幅"), 1, 4, &n);
    arstpv(item, "名前", len("名前"), 4, 16, &n);
    const int32_t table = define("表1", 12);
    const std::vector<int32_t> structWords = dataOf(definition(item));
    const std::vector<int32_t> tableWords = dataOf(definition(table));
    const int32_t structRecord = definition(item);
    ASSERT_EQ(arItemsToOldLayout(), 0);
    EXPECT_EQ(nameOf(structRecord), "");
    EXPECT_EQ(dataOf(structRecord)[2], len("構造"));
    ASSERT_EQ(arcnv20(), 0);
    EXPECT_EQ(dataOf(structRecord), structWords);
    EXPECT_EQ(nameOf(structRecord), "構造");
    EXPECT_EQ(dataOf(definition(table)), tableWords);
    EXPECT_EQ(nameOf(definition(table)), "表1");

    // A set "属性項目" in the way: nothing rewritten.
    int32_t blocker = 0;
    m_a5cs("属性項目", 8, 10, &blocker);
    EXPECT_EQ(arItemsToOldLayout(), 1);
    EXPECT_EQ(nameOf(structRecord), "構造");
    EXPECT_EQ(dataOf(structRecord), structWords);
}

}  // namespace
