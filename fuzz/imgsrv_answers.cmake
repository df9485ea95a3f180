kv_fuzz(imgsrv_answers LINK kvimgclient)
