kv_fuzz(picture_bmp LINK kvforms)
