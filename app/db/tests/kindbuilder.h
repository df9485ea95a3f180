// Hand-made element-kind tables for tests of the field walks: kinds with
// just the fields, reverse rules and names a case needs.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <utility>

#include "db/kindtables.h"

namespace accesstest {

// Fills a private table set call by call and makes it current with install. Codes and list
// positions count from 1 while the arrays count from 0, hence the - 1 at each store. Give a kind's
// fields in one call: a second call for the same code replaces its range.
class KindBuilder {
public:
    struct Field {
        int32_t position, partner, kind, deleteFollow;
        int32_t followFirst = 0, followOther = 0, copyLink = 0;   // copy walk modes 1 and 2-3, copy link
    };
    // The zero fill gives kinds that are never mentioned no fields and empty names, and it
    // supplies the end byte for the names copied later.
    KindBuilder() : t_(std::make_unique<ElementKindTables>()) { std::memset(t_.get(), 0, sizeof *t_); }
    // A kind (3D code = slot, the tables keeping N3 at 0) with its fields.
    KindBuilder& kind(int32_t code, std::initializer_list<Field> fields, const char* name = nullptr)
    {
        // Fields of successive kinds lie one after another in shared lists. On a new builder, a
        // kind with two fields gets range 1 to 2 and the next starts at 3.
        const int32_t first = next_;
        for (const Field& f : fields) {
            t_->fieldPosition[next_ - 1] = f.position;
            t_->fieldPartner[next_ - 1] = f.partner;
            t_->fieldKind[next_ - 1] = f.kind;
            t_->fieldDeleteFollow[next_ - 1] = f.deleteFollow;
            t_->fieldOwned[next_ - 1] = f.followFirst;
            t_->fieldCopyFollow[next_ - 1] = f.followOther;
            t_->fieldCopyLink[next_ - 1] = f.copyLink;
            ++next_;
        }
        // A kind without fields keeps range 0, 0. Storing it anyway would give an end before its
        // start, such as 1 to 0.
        if (fields.size() > 0) {
            t_->fieldRange[code - 1][0] = first;
            t_->fieldRange[code - 1][1] = next_ - 1;
        }
        // One byte less than the room is copied, so a longer name is cut and still ends in zero.
        if (name) std::strncpy(t_->kindNames[code - 1], name, kA7KindNameBytes - 1);
        return *this;
    }
    KindBuilder& reverse(int32_t code, int32_t rule, int32_t first, int32_t second)
    {
        t_->reverseRule[code - 1] = rule;
        t_->reversePair[code - 1][0] = first;
        t_->reversePair[code - 1][1] = second;
        return *this;
    }
    KindBuilder& reals(int32_t code, std::initializer_list<int32_t> positions)
    {
        const int32_t first = nextReal_;
        for (int32_t p : positions) {
            t_->realPosition[nextReal_ - 1] = p;
            t_->realType[nextReal_ - 1] = 0;
            ++nextReal_;
        }
        t_->realRange[code - 1][0] = first;
        t_->realRange[code - 1][1] = nextReal_ - 1;
        return *this;
    }
    // Real fields with their types (position, type); -k repeats.
    KindBuilder& realFields(int32_t code, std::initializer_list<std::pair<int32_t, int32_t>> fields)
    {
        const int32_t first = nextReal_;
        for (const auto& [p, type] : fields) {
            t_->realPosition[nextReal_ - 1] = p;
            t_->realType[nextReal_ - 1] = type;
            ++nextReal_;
        }
        t_->realRange[code - 1][0] = first;
        t_->realRange[code - 1][1] = nextReal_ - 1;
        return *this;
    }
    KindBuilder& name(int32_t code, const char* text)
    {
        std::strncpy(t_->kindNames[code - 1], text, kA7KindNameBytes - 1);
        return *this;
    }
    // The assertion returns from this function alone, so after a failure the calling test goes on
    // unless it checks for it.
    void install() const { ASSERT_TRUE(kv::db::installKindTables(*t_)); }

private:
    std::unique_ptr<ElementKindTables> t_;
    // Next free positions in the field lists and in the real lists, counted from 1.
    int32_t next_ = 1, nextReal_ = 1;
};

}  // namespace accesstest
