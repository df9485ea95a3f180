kv_fuzz(picture_tiles LINK kvoutput)
