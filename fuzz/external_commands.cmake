kv_fuzz(external_commands LINK kvcmdlang)
