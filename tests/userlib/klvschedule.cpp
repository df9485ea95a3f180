// A user library for the end-to-end schedule tests: commands that count the
// rows and tasks of the current schedule and read a task back. Every
// argument comes by address, as the command language hands them over.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "schedule/records.h"

#define EXPORT extern "C" __attribute__((visibility("default")))

namespace {

std::vector<int32_t> children(int32_t record)
{
    std::vector<int32_t> out;
    int32_t ids[100], n = 0, cursor = 0;
    if (record <= 0) return out;
    do {
        m_a4sf(record, kCkRelChildren, ids, 100, &n, &cursor);
        out.insert(out.end(), ids, ids + (n > 0 ? n : 0));
    } while (cursor != 0);
    return out;
}

// The tasks of the current schedule in child order: single-task rows and
// the tasks of the other rows.
std::vector<int32_t> tasks(int32_t* rows)
{
    std::vector<int32_t> out;
    const std::vector<int32_t> all = children(ckCurrentSchedule());
    if (rows) *rows = static_cast<int32_t>(all.size());
    for (const int32_t row : all) {
        if (ckTaskData(row) != 0) {
            out.push_back(row);
            continue;
        }
        for (const int32_t task : children(row))
            if (ckTaskData(task) != 0) out.push_back(task);
    }
    return out;
}

}  // namespace

// SCHEDCOUNT R, T: the rows and tasks of the current schedule.
EXPORT int kvschedCount(int* rows, int* count)
{
    *count = static_cast<int>(tasks(rows).size());
    return 0;
}

// SCHEDTASK N, S, E, F: the N-th task's start and end and how many element
// records are linked to it (all 0 when there is no N-th task).
EXPORT int kvschedTask(int* n, int* start, int* end, int* figures)
{
    *start = *end = *figures = 0;
    const std::vector<int32_t> all = tasks(nullptr);
    if (*n < 1 || *n > static_cast<int>(all.size())) return 0;
    const int32_t task = all[static_cast<size_t>(*n - 1)];
    const int32_t d = ckTaskData(task);
    *start = m_a4gd(d, 1);
    *end = m_a4gd(d, 2);
    *figures = m_a4sfn(task, kCkRelElements);
    return 0;
}
