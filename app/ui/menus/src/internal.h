// Shared helpers of the menu routines: the scope that makes the menu
// database current, relation numbers, and small record readers.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "hlwa4/database.h"
#include "hlwa4/recordlayer.h"

namespace kv::menus {

// Relation numbers of the menu database.
enum Rel : int32_t {
    kRelGeometry = 5,
    kRelCondition = 6,
    kRelPages = 7,
    kRelPageMenu = 8,
    kRelItems = 9,
    kRelItemPage = 10,
    kRelState = 11,
    kRelOffFace = 13,
    kRelOnFace = 14,
    kRelOpeners = 15,
    kRelSubmenu = 16,
    kRelText0 = 17,
    kRelText1 = 26,
    kRelCode0 = 27,
    kRelCode1 = 28,
    kRelPalette = 29,
    kRelStyle = 30,
    kRelTip = 31,
    kRelText2 = 32,
    kRelCode2 = 33,
    kRelTreeOf = 34,
    kRelTreeRef = 35,
    kRelTwinA = 36,
    kRelTwinB = 37,
};

inline int32_t textRelation(int32_t mode) { return mode == 0 ? kRelText0 : mode == 1 ? kRelText1 : kRelText2; }
inline int32_t codeRelation(int32_t mode) { return mode == 0 ? kRelCode0 : mode == 1 ? kRelCode1 : kRelCode2; }

int32_t menuDb();

// Makes the menu database current for its lifetime and gives the caller's
// database back on every way out (when it differs).
class MenuDbScope {
public:
    MenuDbScope();
    ~MenuDbScope();
    MenuDbScope(const MenuDbScope&) = delete;
    MenuDbScope& operator=(const MenuDbScope&) = delete;

private:
    int32_t previous_ = 0;
    // Menu faces belong to no drawing: the reading target and attribute
    // record a drawing's open sets are off while the menu database is current.
    int32_t readTarget_ = 0, readAttributes_ = 0;
};

// First partner through a relation; 0 none (also for record 0).
int32_t first(int32_t record, int32_t relation);
// Every partner through a relation, in stored order.
std::vector<int32_t> all(int32_t record, int32_t relation);
// A record's name without trailing blanks.
std::string nameOf(int32_t record);
// The page of an item and that page's menu; 0 when missing.
int32_t pageOf(int32_t item);
int32_t menuOfItem(int32_t item);
// Twins of an item through both twin relations.
std::vector<int32_t> twinsOf(int32_t item);
// Unlinks record's relation from each partner (whose side is `back`), and
// deletes a partner that no other record still owns when `drop` says so.
void unlinkAll(int32_t record, int32_t relation, int32_t back, bool deleteWhenFree);
// Number of records that own the record through its default relation.
int32_t ownerCount(int32_t record);
// Record types of the menu database: menus, pages and items are named
// records; faces, texts, codes and the small data hang off them as data
// records.
constexpr int32_t kNamedRecordType = 2, kDataRecordType = 10;
// A live data record, the only kind that can have several owners.
bool sharable(int32_t record);
// A live menu, page or item record. Ids read from data words or the name
// index are checked with it before any record routine sees them: the kernel
// stops on an id that names no record.
bool isNamedRecord(int32_t record);
// The menu's on-list (items that are on), ids that name no record left out.
std::vector<int32_t> onList(int32_t menu);
// Links record's relation to partner's default relation, letting the partner
// have several owners. false (nothing linked) when record is not a live named
// record or partner not a live data record.
bool linkShared(int32_t record, int32_t relation, int32_t partner);

// Internal pieces other files reach.
void forgetName(int32_t menu);
void resetRegistry();
int32_t dataRecord(int32_t record, int32_t relation, bool make);
bool conditionHolds(int32_t record);
int32_t menuOfItemScoped(int32_t item);
// The first item of the menu bound to the name; 0 none.
int32_t firstItem(int32_t menu, const char* name, int32_t length);
// The shortcut tables back at their start (empty).
void resetShortcuts();
void resetBsmain();
void resetMenuTree();
void resetRelationTables();
// The registered-key table with its menu-item entries replaced by keys (text
// entries kept), built aside: 1 (nothing changed) when memory runs out.
struct ItemKey {
    char key[2];
    int32_t command, item;
};
int32_t replaceItemEntries(const std::vector<ItemKey>& keys);
void resetOutlines();
// Where a picture face's DIB (after a bitmap element's header word) keeps
// its pixels: table is the offset of the pixels (header and full colour
// table before them); false unless every byte it claims lies within
// available.
struct DibShape {
    int32_t width = 0, height = 0, bits = 0, table = 0;
    int64_t bytes = 0;
};
bool dibShape(const uint8_t* dib, int64_t available, DibShape* shape);
// The work area of a flattened menu tree (bnFlattenMenus) of 1000 rows.
struct FlatTree {
    std::vector<int32_t> depths, lengths, commands, items;
    std::vector<char> labels;
    std::vector<const char*> references;
    int32_t count = 0;
    FlatTree();
    // 0; 1 more rows than fit.
    int32_t flatten(const int32_t* menus, int32_t n);
};
// The next event of the screen toolkit (never code -1); 1 when input has run
// out and none will come.
int32_t waitEvent(int32_t* n, int32_t* code);
void resetRecordsState();
void resetTables();
void resetScripts();
void resetOpenState();
void resetShowState();
void resetPaintState();
void resetDragState();
void resetDockState();
void resetStripState();
void resetTreeWindows();
void resetNativeMenus();
// bndtrw or bndtri for an item of a native menu, its greyed state kept in step.
int32_t nativeItem(int32_t menu, int32_t item, int32_t type);
// Keeps the rows of open tree windows in step with an item greyed (1) or not.
void noteTreeRowState(int32_t menu, int32_t item, int32_t flag);
// Whether a command mode has been applied; mode 0 too, which greys every
// item with a mode mask.
bool modeApplied();

}  // namespace kv::menus
