kv_fuzz(cmdlang_compile LINK kvcmdlang)
