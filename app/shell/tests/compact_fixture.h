// A drawing holding every kind of root a compact save carries (model,
// drawing and sheet roots with layer and group lists, named sets of kinds 2,
// 3 and 10, user keys with a key file and a data record, sets with a
// negative member, options, settings, a CAD environment with a window, an
// internal file, version and reference time) plus records nothing reaches,
// and the checks of its compacted copy.
#pragma once
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "db/intfile.h"
#include "db/setstore.h"
#include "db/userkeys.h"
#include "drawfiles_fixture.h"
#include "hlwa4/database.h"
#include "hlwa4/keyfile.h"
#include "hlwa4/record.h"
#include "hlwa4/recordlayer.h"
#include "hlwa4/relation.h"
#include "hlwa4/variable.h"
#include "shell/compact.h"
#include "shell/hooks.h"
#include "../src/roots_internal.h"

namespace kvshell_test {

struct Fixture {
    int32_t model = 0, child = 0, grandchild = 0, zumen = 0, sheet = 0, layer = 0, group = 0, sheetGroup = 0;
    int32_t userKeys = 0, keyFile = 0, dataRecord = 0, options[2] = {}, settings = 0;
    int32_t envMember = 0, environment = 0, file = 0, unreachable = 0, records = 0;
    std::vector<int32_t> settingsWords;  // the drawing's settings as its save wrote them
};

inline int32_t refuseCompSave(int32_t, int32_t) { return 1; }

class CompactTest : public DrawingFilesTest {
protected:
    void TearDown() override
    {
        setCompSaveHook(0);
        DrawingFilesTest::TearDown();
    }
    static void setCompSaveHook(int32_t refuse)
    {
        const char* const* names = b1HookNames();
        for (int i = 0; i < 27; ++i)
            if (std::strcmp(names[i], "DB_CompSave") == 0)
                b1HookTable().entries[i] = refuse ? reinterpret_cast<void*>(&refuseCompSave) : nullptr;
    }
    static int32_t currentDb() { return kvroots::currentDb(); }
    static int32_t record(int32_t type = 2)
    {
        int32_t id = 0;
        if (type == 2) m_a4ck(&id);
        else m_a4cwk(&id);
        EXPECT_NE(id, 0);
        return id;
    }
    static void var(const char* key, std::vector<int32_t> value)
    {
        kvroots::putVar(kvroots::Key(key), value.data(), static_cast<int32_t>(value.size()));
    }
    static int32_t withData(int32_t id, std::vector<int32_t> words)
    {
        m_a4pdn(id, 1, static_cast<int32_t>(words.size()), words.data());
        return id;
    }
    // Makes child the record parent owns (plain relation 8 against 7).
    static void own(int32_t parent, int32_t child) { m_a4l(parent, 8, child, 7); }
    static int32_t liveRecords()
    {
        int32_t n = 0;
        for (int32_t id = 1, cells = m_a2qpcn(); id <= cells; ++id) n += m_a4vc(id) == 1;
        return n;
    }
    static int32_t readVersion() { return kvroots::readVar1(kvroots::Key("DBVER   ")); }
    std::string slotPath() const
    {
        std::string p(b1SlotTable().entries[0].drawingPath, 260);
        while (!p.empty() && (p.back() == ' ' || p.back() == '\0')) p.pop_back();
        return p;
    }
    static std::string fileBytes(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    std::vector<std::string> leftovers() const
    {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(docs)) names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    // A saved, open drawing at path.
    Fixture buildDrawing(const std::string& path)
    {
        Fixture f;
        EXPECT_EQ(b1NewDrawing(), 0);
        f.model = record();
        // Data words of type-2 records are their relation slots: contents are links.
        f.child = record();
        own(f.model, f.child);
        f.grandchild = record();
        m_a4l(f.child, 8, f.grandchild, 7);
        f.layer = record();
        f.group = record();
        own(f.grandchild, f.layer);
        own(f.layer, f.group);
        var("MODEL   ", {f.model});
        var("LAYER   ", {withData(record(11), {f.layer})});
        var("GROUP   ", {withData(record(11), {f.group})});
        f.zumen = record();
        var("ZUMEN   ", {f.zumen});
        f.sheet = record();
        f.sheetGroup = record();
        own(f.sheet, f.sheetGroup);
        var("SHEET   ", {f.sheet});
        var("SGROUP  ", {withData(record(11), {f.sheetGroup})});

        int32_t k2 = 0, k3 = 0, k10 = 0, member = 0;
        m_a5cs("K2", 2, 2, &k2);
        m_a5cs("K3", 2, 3, &k3);
        m_a5cs("K10", 3, 10, &k10);
        EXPECT_EQ(m_a4ci(k2, &member), 0);
        own(f.group, member);
        withData(k3, {5, 6, 7});

        // User keys: a record, a key file, a number with a data record.
        f.userKeys = record(11);
        var("USERKEY ", {f.userKeys});
        const int32_t one[1] = {f.child};
        m_a4pvlp(f.userKeys, 0, kvroots::Key("keyA").w, 1, one, 1);
        int32_t handle = 0, keyLength = 0, entryWords = 0;
        EXPECT_EQ(b0kyNew(8, &f.keyFile), 0);
        EXPECT_EQ(b0kyop(f.keyFile, &handle, &keyLength, &entryWords), 0);
        int32_t entry[3] = {};
        std::memcpy(entry, "abcdefgh", 8);
        entry[2] = f.child;
        EXPECT_EQ(m_k4fput(handle, entry, 8, entry, "INTO"), 0);
        m_k4clos(handle);
        const int32_t fileValue[1] = {f.keyFile};
        m_a4pvlp(f.userKeys, 0, kvroots::Key("keyF").w, 1, fileValue, 1);
        f.dataRecord = withData(record(11), {7, 8, 9});
        const int32_t pair[2] = {42, f.dataRecord};
        m_a4pvlp(f.userKeys, 0, kvroots::Key("keyD").w, 1, pair, 2);

        f.options[0] = withData(record(11), {31, 32});
        f.options[1] = record(11);
        var("OPTION  ", {f.options[0], f.options[1]});
        f.settings = withData(record(11), {20001, 1, 4, 5});
        var("設定", {f.settings});
        var("DBVER   ", {21});
        var("基準時間", {1, 0x010107B3, 99});

        // The CAD environment: its member owns the environment record, as
        // the save's screen writers link it (they fill it in on the save).
        int32_t env = 0;
        m_a5iqsi("ＣＡＤ環境", -1, &env);
        if (env == 0) m_a5cs("ＣＡＤ環境", -1, 2, &env);
        EXPECT_NE(env, 0);
        EXPECT_EQ(m_a4ci(env, &f.envMember), 0);
        EXPECT_EQ(m_a4cek(&f.environment), 0);
        m_a4l(f.envMember, 8, f.environment, 0);

        EXPECT_EQ(b4IntFileCreate("memo", 4, &f.file), 0);
        const int32_t words[3] = {4, 5, 6};
        EXPECT_EQ(b4IntFileWrite(f.file, words, 3), 0);

        // Records nothing reaches, and cells freed by deletions.
        f.unreachable = record();
        m_a4l(f.unreachable, 8, record(), 7);
        withData(record(11), {999});
        // Cells freed after a save stay in the file until it is compacted.
        std::vector<int32_t> bulk;
        for (int i = 0; i < 3000; ++i) bulk.push_back(withData(record(11), std::vector<int32_t>(20, i)));
        EXPECT_EQ(b1SaveAsCmd(path.data(), static_cast<int32_t>(path.size())), 0);
        for (int32_t id : bulk) m_a4finf(id);
        EXPECT_EQ(b1dbsv(1, 1), 0);
        f.records = liveRecords();
        f.settingsWords = kvroots::dataWords(kvroots::readVar1(kvroots::Key("設定")));
        return f;
    }

    // The reopened compacted drawing holds every root with its contents and translated ids.
    void expectCompacted(const Fixture& before)
    {
        using kvroots::Key;
        using kvroots::readVar1;
        const int32_t model = readVar1(Key("MODEL   "));
        ASSERT_GT(model, 0);
        // model -> child -> grandchild -> layer -> group -> the K2 member, copied and re-linked.
        const int32_t child = m_a4sf1(model, 8);
        ASSERT_NE(child, 0);
        const int32_t grandchild = m_a4sf1(child, 8);
        ASSERT_NE(grandchild, 0);
        const int32_t layer = m_a4gd(readVar1(Key("LAYER   ")), 1), group = m_a4gd(readVar1(Key("GROUP   ")), 1);
        EXPECT_EQ(m_a4sf1(grandchild, 8), layer) << "the layer list is translated";
        EXPECT_EQ(m_a4sf1(layer, 8), group);
        int32_t k2set = 0;
        m_a5iqsi("K2", 2, &k2set);
        EXPECT_EQ(kvroots::firstMember(k2set), m_a4sf1(group, 8)) << "the set member came along in its set";
        EXPECT_NE(readVar1(Key("ZUMEN   ")), 0);
        const int32_t sheet = readVar1(Key("SHEET   "));
        ASSERT_NE(sheet, 0);
        const int32_t sheetGroup = m_a4gd(readVar1(Key("SGROUP  ")), 1);
        EXPECT_EQ(m_a4sf1(sheet, 8), sheetGroup);

        int32_t k3 = 0, k10 = 0, k2 = 0;
        EXPECT_EQ(m_a5iqsi("K3", 2, &k3), 0);
        EXPECT_EQ(m_a5iqsi("K10", 3, &k10), 0);
        EXPECT_EQ(m_a5iqsi("K2", 2, &k2), 0);
        EXPECT_EQ(m_a4gd(k3, 3), 7) << "a kind-3 set keeps its data";

        // User keys: the record translated, the key file re-put, the data record duplicated.
        const int32_t keys = readVar1(Key("USERKEY "));
        ASSERT_GT(keys, 0);
        int32_t value[2] = {}, length = 0;
        ASSERT_EQ(m_a4gvlp(keys, 0, Key("keyA").w, 1, value, 2, &length), 0);
        EXPECT_EQ(value[0], child);
        ASSERT_EQ(m_a4gvlp(keys, 0, Key("keyF").w, 1, value, 2, &length), 0);
        int32_t handle = 0, keyLength = 0, entryWords = 0;
        ASSERT_EQ(b0kyop(value[0], &handle, &keyLength, &entryWords), 0);
        int32_t entry[3] = {};
        ASSERT_EQ(m_k4spos(handle), 0);
        ASSERT_EQ(m_k4fget(handle, nullptr, 0, entry), 0);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(entry), 8), "abcdefgh");
        EXPECT_EQ(entry[2], child) << "the key file's entry names the copy";
        m_k4clos(handle);
        ASSERT_EQ(m_a4gvlp(keys, 0, Key("keyD").w, 1, value, 2, &length), 0);
        EXPECT_EQ(value[0], 42);
        EXPECT_EQ(kvroots::dataWords(value[1]), (std::vector<int32_t>{7, 8, 9}));

        int32_t options[2] = {};
        ASSERT_EQ(kvroots::readVar(Key("OPTION  "), options, 2), 2);
        EXPECT_EQ(kvroots::dataWords(options[0]), (std::vector<int32_t>{31, 32}));
        EXPECT_TRUE(kvroots::dataWords(options[1]).empty());
        EXPECT_FALSE(before.settingsWords.empty());
        EXPECT_EQ(kvroots::dataWords(readVar1(Key("設定"))), before.settingsWords);
        EXPECT_EQ(readVersion(), 21);
        int32_t time[3] = {};
        ASSERT_EQ(kvroots::readVar(Key("基準時間"), time, 3), 3);
        EXPECT_EQ(time[2], 99);

        const int32_t member = kvroots::firstMember(kvroots::namedSet("ＣＡＤ環境"));
        ASSERT_NE(member, 0);
        EXPECT_NE(m_a4sf1(member, 8), 0) << "the environment came along";

        int32_t words[4] = {}, size = 0;
        ASSERT_EQ(b4IntFileRead(before.file, words, 4, &size), 0);
        EXPECT_EQ(size, 3);
        EXPECT_EQ(words[2], 6);

        // Nothing unreachable came along: the two linked records and the work record.
        EXPECT_LE(liveRecords(), before.records - 3);
        const int32_t cells = m_a2qpcn();
        for (int32_t id = 1; id <= cells; ++id)
            if (m_a4vc(id) == 1 && m_a4gcc(id) == 11 && m_a4gdsz(id) == 1) {
                EXPECT_NE(m_a4gd(id, 1), 999) << id;
            }
    }
};

}  // namespace kvshell_test
