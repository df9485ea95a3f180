kv_fuzz(band_files LINK kvoutput)
