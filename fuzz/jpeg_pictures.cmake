kv_fuzz(jpeg_pictures LINK kvoutput)
