kv_fuzz(picture_codes LINK kvoutput)
