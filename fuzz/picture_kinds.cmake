kv_fuzz(picture_kinds LINK kvoutput)
