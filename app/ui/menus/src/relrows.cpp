// Building, opening and closing the rows of the current relation table: the
// one way the tool changes a table's rows. Listings that do not fit grow the
// row store by its step and are asked again.
#include <algorithm>
#include <string>
#include <vector>

#include "forms/scrolling.h"
#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "hlwaz/status.h"
#include "menus/reltable.h"
#include "reltable_rows.h"

namespace kv::menus {
namespace {

constexpr int32_t kNamedSetType = 10000002;

size_t labelLength(const char* label)
{
    size_t n = 0;
    while (n < size_t{kAyLabel} && label[n] != '\0') ++n;
    while (n > 0 && label[n - 1] == ' ') --n;
    return n;
}

// Grows the store until `need` rows are free; null when growing fails.
RelationTable* withRoom(size_t need)
{
    RelationTable* t = currentRelationTable();
    while (t && t->capacity - std::min(t->capacity, t->rows.size()) < need) {
        if (ayGrowRows() != 0) return nullptr;
        t = currentRelationTable();
    }
    return t;
}

// Child rows of a record or the records of a relation, into work buffers
// that fill the free rows; a listing that answers 1 grows the store and is
// asked again. False when the listing fails otherwise or the store cannot
// grow.
template <typename List>
bool listInto(std::vector<char>& labels, std::vector<int32_t>& ids, int32_t& n, List list)
{
    for (;;) {
        RelationTable* t = currentRelationTable();
        if (!t) return false;
        const size_t room = t->capacity - std::min(t->capacity, t->rows.size());
        labels.assign(room * kAyLabel, ' ');
        ids.assign(room, 0);
        n = 0;
        const int32_t status = list(labels.data(), ids.data(), static_cast<int32_t>(room));
        if (status == 0) {
            n = std::clamp(n, 0, static_cast<int32_t>(room));
            return true;
        }
        if (status != 1 || !withRoom(room + 1)) return false;
    }
}

void recountColumns(RelationTable& t)
{
    t.columns = 1;
    for (const RelationRow& r : t.rows)
        t.columns = std::max(t.columns, relationRowWidth(r.level, static_cast<int32_t>(r.label.size())));
}

void insertRows(RelationTable& t, size_t at, std::vector<RelationRow>& rows)
{
    for (const RelationRow& r : rows)
        t.columns = std::max(t.columns, relationRowWidth(r.level, static_cast<int32_t>(r.label.size())));
    t.rows.insert(t.rows.begin() + static_cast<std::ptrdiff_t>(at), std::make_move_iterator(rows.begin()),
                  std::make_move_iterator(rows.end()));
}

RelationRow childRow(const char* label, int32_t id, int32_t level, int32_t state)
{
    const size_t n = labelLength(label);
    return RelationRow{id, level, state, std::string(label, n), 0};
}

bool buildFromRoot()
{
    RelationTable* t = currentRelationTable();
    if (!t || t->rows.empty()) return false;
    const int32_t root = t->rows[0].id;
    char label[kAyLabel];
    int32_t length = 0;
    ayRecordLabel(root, label, &length);
    t->rows.resize(1);
    t->rows[0] = RelationRow{root, 1, 1, std::string(label, labelLength(label)), 0};
    t->columns = relationRowWidth(1, static_cast<int32_t>(t->rows[0].label.size()));
    std::vector<char> labels;
    std::vector<int32_t> ids;
    int32_t n = 0, relations = 0;
    if (!listInto(labels, ids, n, [&](char* l, int32_t* i, int32_t room) {
            return ayChildRows(root, &relations, l, i, room, &n);
        }))
        return false;
    t = currentRelationTable();
    t->rows[0].relations = relations;
    std::vector<RelationRow> rows;
    for (int32_t k = 0; k < n; ++k)
        rows.push_back(childRow(labels.data() + static_cast<size_t>(k) * kAyLabel, ids[static_cast<size_t>(k)], 2, 2));
    insertRows(*t, 1, rows);
    return true;
}

bool openRecord(size_t i)
{
    RelationTable* t = currentRelationTable();
    const int32_t record = t->rows[i].id, level = t->rows[i].level;
    const bool named = ayNamedSlotMode == 1;
    int32_t relations = t->rows[i].relations;
    if (named && record > 0 && m_a4vc(record) == 1 && m_a4gcc(record) == kNamedSetType) {
        if (!withRoom(static_cast<size_t>(std::max(m_a4sfhn(record, -4, -4), 0)))) return false;
    } else if (!named && !withRoom(1)) {
        return false;
    }
    std::vector<char> labels;
    std::vector<int32_t> ids;
    int32_t n = 0;
    if (!listInto(labels, ids, n, [&](char* l, int32_t* id, int32_t room) {
            return ayChildRows(record, &relations, l, id, room, &n);
        }))
        return false;
    t = currentRelationTable();
    t->rows[i].state = 1;
    t->rows[i].relations = relations;
    std::vector<RelationRow> rows;
    for (int32_t k = 0; k < n; ++k) {
        const int32_t id = ids[static_cast<size_t>(k)];
        rows.push_back(childRow(labels.data() + static_cast<size_t>(k) * kAyLabel, id, level + 1, id < -1 ? 0 : 2));
    }
    insertRows(*t, i + 1, rows);
    return true;
}

bool openRelation(size_t i)
{
    RelationTable* t = currentRelationTable();
    const int32_t level = t->rows[i].level, relation = t->rows[i].id;
    size_t owner = i;
    while (owner > 0 && t->rows[owner - 1].level != level - 1) --owner;
    if (owner == 0) return false;
    const int32_t record = t->rows[owner - 1].id;
    if (!withRoom(1)) return false;
    std::vector<char> labels;
    std::vector<int32_t> ids;
    int32_t n = 0;
    if (!listInto(labels, ids, n, [&](char*, int32_t* id, int32_t room) {
            return ayRelatedRecords(record, relation, id, room, &n);
        }))
        return false;
    t = currentRelationTable();
    t->rows[i].relations = 0;
    t->rows[i].state = 1;
    std::vector<RelationRow> rows;
    for (int32_t k = 0; k < n; ++k) {
        const int32_t id = ids[static_cast<size_t>(k)];
        int32_t relations = 0;
        const int32_t state = ayHasChildren(id, &relations);
        char label[kAyLabel];
        int32_t length = 0;
        ayRecordLabel(id, label, &length);
        RelationRow r = childRow(label, id, level + 1, state);
        r.relations = relations;
        rows.push_back(std::move(r));
    }
    t = currentRelationTable();
    insertRows(*t, i + 1, rows);
    return true;
}

void closeRow(RelationTable& t, size_t i)
{
    t.rows[i].state = 2;
    size_t end = i + 1;
    while (end < t.rows.size() && t.rows[end].level > t.rows[i].level) ++end;
    t.rows.erase(t.rows.begin() + static_cast<std::ptrdiff_t>(i + 1), t.rows.begin() + static_cast<std::ptrdiff_t>(end));
    recountColumns(t);
}

}  // namespace
}  // namespace kv::menus

using namespace kv::menus;

extern "C" KV_EXPORT void ayExpandRow(int32_t row)
{
    RelationTable* t = currentRelationTable();
    if (!t || row < 1 || static_cast<size_t>(row) > t->rows.size()) return;
    const auto i = static_cast<size_t>(row - 1);
    bool changed = false;
    if (row == 1) {
        changed = buildFromRoot();
    } else {
        const RelationRow& r = t->rows[i];
        if (r.state == 1) {
            closeRow(*t, i);
            changed = true;
        } else if (r.state == 2) {
            changed = r.level % 2 == 1 ? openRecord(i) : openRelation(i);
        }
    }
    t = currentRelationTable();
    if (!changed || !t) return;
    int32_t v[3] = {static_cast<int32_t>(t->rows.size()), t->pageRows, t->top - 1};
    bxSetScrollBar(t->window, 2, 1, v);
    int32_t h[3] = {t->columns, t->pageColumns, t->left - 1};
    bxSetScrollBar(t->window, 3, 1, h);
    ayDrawRows(row);
}
