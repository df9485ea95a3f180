kv_fuzz(csv_line LINK hlwaz)
