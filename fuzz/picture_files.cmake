kv_fuzz(picture_files LINK kvforms)
