kv_fuzz(settings_records LINK kvshell)
