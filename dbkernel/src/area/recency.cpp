// The two-array lists' entries (area/recency.h).
#include "area/recency.h"

#include "hlwa4/area.h"

using kv::area::RecencyLinks;

KV_BEGIN_C

void m_a0ad(int32_t* header, int32_t* next, int32_t* prev, int32_t entry)
{
    RecencyLinks{header, next, prev}.unlink(entry);
}

void m_a0an(int32_t* header, int32_t* next, int32_t* prev, int32_t entry)
{
    RecencyLinks{header, next, prev}.moveToFront(entry);
}

void m_a0ao(int32_t* header, int32_t* next, int32_t* prev, int32_t entry)
{
    RecencyLinks{header, next, prev}.moveToBack(entry);
}

KV_END_C
