kv_fuzz(schedule_entries LINK kvschedule)
