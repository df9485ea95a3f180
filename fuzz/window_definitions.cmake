kv_fuzz(window_definitions LINK kvforms kvtest)
