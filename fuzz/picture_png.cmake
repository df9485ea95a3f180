kv_fuzz(picture_png LINK kvforms)
