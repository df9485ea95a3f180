kv_fuzz(band_playback LINK kvoutput)
