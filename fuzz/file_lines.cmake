kv_fuzz(file_lines LINK hlwa4)
