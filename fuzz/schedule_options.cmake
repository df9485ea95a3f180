kv_fuzz(schedule_options LINK kvschedule)
