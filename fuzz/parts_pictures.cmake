kv_fuzz(parts_pictures LINK kvparts kvoutput)
