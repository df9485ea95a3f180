kv_fuzz(desktop_answer LINK kvui)
