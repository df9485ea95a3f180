// The shipped menu bar as native menus: every entry of the bar opens a
// drop-down holding its menu's items; the sheet menu's view item that is on
// is checked and a pick moves the check; a pick in "ツール" opens its strip;
// the external commands of command 623 hang from "ツール" as a drop-down.
#if defined(KV_MENUS_SHIPPED) && defined(KV_KIND_TABLES_SHIPPED) && defined(KV_PROGRAM_SOURCE_SHIPPED)
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "forms/services.h"
#include "kvui/menu.h"
#include "menus/menudb.h"
#include "menus/menuwin.h"
#include "menus/native.h"
#include "menus/scripts.h"
#include "services.h"
#include "input/start.h"
#include "view/start.h"
#include "shipped_menus.h"
#include "shell/extmenu.h"
#include "shell/services.h"
#include "window/events.h"

namespace klv_native_menubar_test {

using Texts = std::vector<std::string>;

// The tools menu as the shipped menu bar has it.
const Texts kToolsMenu = {"基本補正",
                          "ウィンドウ",
                          "補助線",
                          "読み込み...",
                          "図形変更",
                          "数値でない図形...",
                          "光源",
                          "画像貼り付け...",
                          "測定",
                          "作業平面",
                          "設定",
                          "オプション",
                          "環境",
                          "ヘルプ",
                          "部品構成表示",
                          "コメント削除",
                          "レイヤー表の並べ替え",
                          "干渉チェック",
                          "POV-Rayで描画",
                          "環境設定...",
                          "色の設定",
                          "メモ（テキスト）",
                          "メモ（ファイル）",
                          "属性設定",
                          "メモ生成",
                          "属性一覧表",
                          "座標値入力"};

class NativeMenuBar : public ::testing::Test {
protected:
    kvtest::ScratchDatabases dbs;
    kvui::Hmenu bar = 0;

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(klvtest::loadShippedPrograms());
        myResetEventState();
        setShellServices(nullptr);
        bxSetFormsServices(nullptr);
        klvstart::start();
        ASSERT_NO_FATAL_FAILURE(klvtest::attachShippedMenus(dbs));
        // As the start-up makes it: the bar registered, every level filled.
        int32_t index = 0;
        bnAddMenuBarEntry(find("ウィンMENU"), 0, &index);
        ASSERT_NE(index, 0);
        ASSERT_EQ(bnBuildMenus(), 0);
        bar = native(find("ウィンMENU"));
        ASSERT_NE(bar, 0u);
    }
    void TearDown() override
    {
        klvtest::releaseShippedMenus();
        bxSetFormsServices(nullptr);
        setShellServices(nullptr);
    }

    static int32_t find(const std::string& name)
    {
        int32_t id = 0;
        bnFindCommand(name.data(), static_cast<int32_t>(name.size()), &id);
        return id;
    }
    static int32_t itemOf(int32_t menu, const std::string& name)
    {
        int32_t ids[1] = {}, count = 0, more = 0;
        bnFindItemsByName(menu, name.data(), static_cast<int32_t>(name.size()), ids, 1, &count, &more);
        if (more) bnFindItemsByName(0, "", 0, ids, 1, &count, &(more = 0));
        return count > 0 ? ids[0] : 0;
    }
    static kvui::Hmenu native(int32_t menu)
    {
        uintptr_t handle = 0;
        bnMenuBarEntry(bnMenuBarIndex(menu), nullptr, nullptr, &handle, nullptr);
        return static_cast<kvui::Hmenu>(handle);
    }
    static Texts texts(kvui::Hmenu menu)
    {
        Texts out;
        for (int at = 0; at < kvui::getMenuItemCount(menu); ++at) {
            char text[64] = {};
            const int n = kvui::getMenuString(menu, static_cast<uint32_t>(at), text, 64, kvui::MF_BYPOSITION);
            out.emplace_back(text, static_cast<size_t>(std::max(n, 0)));
        }
        return out;
    }
    static bool checked(kvui::Hmenu menu, int32_t item)
    {
        return (kvui::getMenuState(menu, static_cast<uint32_t>(item), kvui::MF_BYCOMMAND) & kvui::MF_CHECKED) != 0;
    }
    // A pick of a native entry as the main window's wait hands it on.
    static void pickOnly(int32_t item)
    {
        myEventState().wParam = static_cast<uintptr_t>(item);
        int32_t window = 151, event = 16;
        bnMenuEvent(&window, &event);
    }
    // The pick, then the refresh that runs before the next wait.
    static int32_t pick(int32_t item)
    {
        pickOnly(item);
        return bnRefreshCycle();
    }
};

// Each of the seven entries of the bar opens its drop-down, filled with its
// menu's items; none is empty. The captions mark their access keys.
TEST_F(NativeMenuBar, EveryEntryOfTheBarOpensItsFilledDropDown)
{
    ASSERT_EQ(texts(bar),
              (Texts{"ファイル(&F)", "編集(&E)", "作図(&D)", "部品(&P)", "表示(&V)", "ツール(&T)", "シート(&S)"}));
    const std::map<std::string, Texts> wanted = {
        {"ファイル",
         {"新規作成",
          "開く...",
          "読み取り専用で開く...",
          "上書き保存",
          "名前を付けて保存...",
          "圧縮して保存",
          "旧形式で保存",
          "印刷...",
          "PDF出力...",
          "QVF読み込み...",
          "QVF書き出し...",
          "DXF読み込み...",
          "JWW読み込み...",
          "JWC読み込み...",
          "MPX読み込み...",
          "SXF読み込み...",
          "GDS読み込み...",
          "PLY読み込み...",
          "閉じる",
          "終了"}},
        {"編集",
         {"元に戻す",
          "やり直し",
          "取り消しを止める",
          "取り消しを再開",
          "",
          "選択",
          "移動",
          "複写",
          "回転",
          "鏡像",
          "拡大縮小",
          "基準点移動",
          "回転複写",
          "鏡像複写",
          "拡大縮小複写",
          "移動回転複写",
          "選択して削除",
          "削除",
          "",
          "切り取り",
          "コピー",
          "貼り付け",
          "",
          "図形詳細",
          "図形編集",
          "変形",
          "",
          "集合演算",
          "開口",
          "トリミング",
          "面トリミング",
          "分割",
          "結合",
          "線消し",
          "面取り",
          "角合わせ",
          "面の傾斜",
          "面の折り曲げ",
          "イメージ面編集"}},
        // Grouped by separators: lines, curves, faces and solids, building
        // members, annotation, hatching; each group's rarer forms in a submenu.
        {"作図",
         {"作成",
          "部品配置",
          "開口",
          "",
          "線分",
          "折れ線",
          "折れ線（閉）",
          "矩形",
          "多角形",
          "点",
          "その他の線",
          "",
          "円",
          "円弧",
          "楕円",
          "ベジエ曲線",
          "その他の円・曲線",
          "",
          "閉領域",
          "高さ立体",
          "柱体",
          "角錐",
          "錐台",
          "球",
          "回転体",
          "掃引体",
          "その他の面・立体",
          "",
          "壁",
          "柱・梁",
          "板",
          "通り芯",
          "",
          "文字",
          "寸法",
          "直径寸法",
          "半径寸法",
          "角度寸法",
          "引出線",
          "距離",
          "その他の寸法",
          "",
          "ハッチング",
          "ハッチング（範囲入力）",
          "ユーザーハッチング登録",
          "ユーザーハッチング削除",
          "",
          "二次元化",
          "影"}},
        {"部品",
         {"部品登録",
          "部品化",
          "部品配置",
          "線部材",
          "ピッチ部材",
          "セット部材",
          "セット部材編集",
          "部品置換",
          "線部材置換",
          "ピッチ部材置換",
          "部品名変更",
          "部品分類変更",
          "部品削除",
          "分類削除",
          "分類名変更",
          "部品分解",
          "部品分解(階層無視)",
          "汎用部品取込",
          "部品ファイル書き戻し",
          "部品ファイルの部品削除",
          "部品ファイルの分類削除",
          "部品名変更(DB)",
          "分類変更(DB)",
          "DBへ複写",
          "設備の外形表示",
          "部品登録時の部品化"}},
        {"表示",
         {"ガイダンスメッセージ",
          "キーイン表",
          "座標値入力",
          "レイヤー表",
          "工程表",
          "材質表",
          "カラーパレット",
          "線種線幅",
          "テクスチャー一覧",
          "テクスチャー登録",
          "材質取得",
          "４画面",
          "３画面",
          "２画面（左右）",
          "新しいビューウィンドウ",
          "登録ビュー",
          "背景...",
          "ビュー操作",
          "ウォークスルー動画",
          "レンダリング",
          "作図縮尺...",
          "キー入力表",
          "レイヤーツールバー",
          "重ねて表示",
          "上下に並べて表示",
          "左右に並べて表示",
          "アイコンの整列"}},
        {"ツール", kToolsMenu},
        {"シート",
         {"平面", "立面", "断面", "シート生成", "ビュー貼付", "ビュー編集", "ビュー削除", "マスク生成", "マスク削除",
          "マスク編集", "シート削除", "シート編集", "シートを開く"}},
    };
    int position = 0;
    for (const auto& name : {"ファイル", "編集", "作図", "部品", "表示", "ツール", "シート"}) {
        SCOPED_TRACE(name);
        const kvui::Hmenu drop = native(find(name));
        ASSERT_NE(drop, 0u);
        EXPECT_EQ(kvui::getSubMenu(bar, position++), drop);
        EXPECT_EQ(texts(drop), wanted.at(name));
    }
    // The sheet commands open drop-downs of their own, where each sheet
    // window's entry will go.
    const kvui::Hmenu sheet = native(find("シート"));
    const char* const commands[] = {"シート削除", "シート編集", "OPEN"};
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(commands[k]);
        ASSERT_NE(native(find(commands[k])), 0u);
        EXPECT_EQ(kvui::getSubMenu(sheet, 10 + k), native(find(commands[k])));
    }
}

// The views of "シート" are one item on at a time: the one on is checked,
// and a pick moves both the state and the check.
TEST_F(NativeMenuBar, TheSheetMenusViewOnIsCheckedAndAPickMovesIt)
{
    const int32_t sheet = find("シート");
    const kvui::Hmenu drop = native(sheet);
    const int32_t views[] = {itemOf(sheet, "平面"), itemOf(sheet, "立面"), itemOf(sheet, "断面")};
    auto marks = [&] {
        std::vector<bool> out;
        for (const int32_t v : views) out.push_back(checked(drop, v));
        return out;
    };
    EXPECT_EQ(marks(), (std::vector<bool>{true, false, false}));
    ASSERT_EQ(pick(views[2]), 0);
    EXPECT_EQ(marks(), (std::vector<bool>{false, false, true}));
    EXPECT_EQ(bnClassWord1(views[0]), 0);
    EXPECT_EQ(bnClassWord1(views[2]), 1);
    ASSERT_EQ(pick(views[2]), 0);
    EXPECT_EQ(marks(), (std::vector<bool>{false, false, true})) << "picked again: stays on";
    ASSERT_EQ(pick(views[1]), 0);
    EXPECT_EQ(marks(), (std::vector<bool>{false, true, false}));
    EXPECT_EQ(texts(bar).size(), 7u) << "the bar's entry is not added again";
}

// "基本補正" of "ツール" opens the strip 基本補正t (its window entry made;
// there is no display to show it here) and, a push item, stays off and
// unchecked.
TEST_F(NativeMenuBar, APickInTheToolsMenuOpensItsStrip)
{
    const int32_t tools = find("ツール"), strip = find("基本補正t");
    const int32_t item = itemOf(tools, "基本補正t");
    ASSERT_NE(item, 0);
    int32_t entry = 0;
    bnWindowIndex(strip, &entry);
    ASSERT_EQ(entry, 0);
    pickOnly(item);
    bnWindowIndex(strip, &entry);
    EXPECT_GT(entry, 0) << "the strip is opened";
    EXPECT_EQ(bnClassWord1(item), 0);
    EXPECT_FALSE(checked(native(tools), item));
}

// Command 623 puts "外部コマンド" under "ツール" as a drop-down of the
// commands, once; each later command is added to that drop-down.
TEST_F(NativeMenuBar, ExternalCommandsHangFromTheToolsMenu)
{
    const kvui::Hmenu tools = native(find("ツール"));
    ASSERT_EQ(b1AddExternalMenuItem("ABC", 3, "ABC", 3), 0);
    Texts withExternal = kToolsMenu;
    withExternal.push_back("外部コマンド");
    ASSERT_EQ(texts(tools), withExternal);
    const kvui::Hmenu external = kvui::getSubMenu(tools, 27);
    ASSERT_NE(external, 0u) << "the entry opens the commands";
    EXPECT_EQ(native(find("外部コマンド")), external);
    ASSERT_EQ(bnRefreshCycle(), 0);
    EXPECT_EQ(texts(external), (Texts{"ABC"}));

    ASSERT_EQ(shellServices().b1ExternalCommandEntries("DEF", 3, "RUN 1;", 6), 0);
    ASSERT_EQ(b1AddExternalMenuItem("GHI", 3, "GHI", 3), 0);
    ASSERT_EQ(bnRefreshCycle(), 0);
    EXPECT_EQ(texts(external), (Texts{"ABC", "DEF", "GHI"}));
    EXPECT_EQ(texts(tools).size(), 28u);
    EXPECT_EQ(kvui::getSubMenu(tools, 27), external);
}

}  // namespace klv_native_menubar_test
#endif
