kv_fuzz(zlib_file LINK kvoutput)
