kv_fuzz(text_encoding LINK hlwaz)
