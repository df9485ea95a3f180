// A system database beside the scratch drawing, holding the named sets that
// give layer names their meaning, set as the window database while it lives.
#pragma once
#include <initializer_list>
#include <memory>

#include "forms/pool.h"
#include "hlwa4/database.h"
#include "hlwa4/namedset.h"
#include "kvtest/database.h"
#include "kvtest/tempdir.h"

namespace layertest {

class SystemSets {
public:
    SystemSets(const kvtest::TempDir& dir, int32_t drawing, std::initializer_list<const char*> names)
    {
        db_ = std::make_unique<kvtest::ScratchDatabase>(dir.file("sys"));
        for (const char* name : names) {
            int32_t set = 0;
            m_a5cs(name, -1, 2, &set);
        }
        int32_t previous = 0;
        m_a2xvcb(drawing, &previous);
        bxSetWindowDatabase(db_->id());
        drawing_ = drawing;
    }
    ~SystemSets()
    {
        bxSetWindowDatabase(0);
        db_.reset();
        int32_t previous = 0;
        m_a2xvcb(drawing_, &previous);
    }
    SystemSets(const SystemSets&) = delete;
    SystemSets& operator=(const SystemSets&) = delete;

private:
    std::unique_ptr<kvtest::ScratchDatabase> db_;
    int32_t drawing_ = 0;
};

inline const std::initializer_list<const char*> kMeaningSets = {"Ｘ通り芯", "Ｙ通り芯", "メモ", "STメモ", "コメント",
                                                                 "ST", "ゾーン線", "座標系", "光源", "部屋", "壁"};

}  // namespace layertest
