// What the hidden-surface and shadow entries read under: the element-kind
// tables (KV_KIND_TABLES), the loop kernel's stride table and the solid
// services as the program binds them, eps 0.001; and a figure stored as the
// database holds one read from a file.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "db/kindtables.h"
#include "graphics/agoptions.h"
#include "graphics/api.h"
#include "graphics/boxes.h"
#include "graphics/expand.h"
#include "hlwa4/record.h"
#include "hlwa6/tolerance.h"
#include "hlwad/stacks.h"
#include "hlwaz/lateentry.h"
#include "solid/services.h"

namespace fuzzsupport {

inline bool bindHiddenEngine()
{
    m_adinit();
    if (a7ReadTypeTables(KV_KIND_TABLES, -1) != 0) return false;
    SolidServices s{};
    kv::setLateEntry(&GraphicsApi::agExpand, agExpand);
    kv::setLateEntry(&GraphicsApi::agBoxElements2, agBoxElements2);
    kv::setLateEntry(&GraphicsApi::agBoxElements3, agBoxElements3);
    kv::setLateEntry(&GraphicsApi::agGetIntOption, agGetIntOption);
    kv::setLateEntry(&GraphicsApi::agSetIntOption, agSetIntOption);
    a8SetSolidServices(&s);
    m_a6z7es(0.001);
    return true;
}

// A composite figure holding the words as they stand; 0 when refused.
inline int32_t storeWords(const uint8_t* bytes, size_t words)
{
    std::vector<int32_t> data(4 + 2 * words, 0);
    if (words > 0) std::memcpy(data.data() + 4, bytes, words * 8);
    int32_t id = 0;
    if (m_a4cd(&id) != 0) return 0;
    m_a4pci1(id, 1);
    m_a4pci2(id, 48);
    m_a4pdn(id, 1, static_cast<int32_t>(data.size()), data.data());
    return id;
}

}  // namespace fuzzsupport
