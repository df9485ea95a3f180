kv_fuzz(schedule_avb LINK kvschedule)
