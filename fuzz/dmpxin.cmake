kv_fuzz(dmpxin LINK kvjww)
