kv_fuzz(imgsrv_area LINK kvimgsrv)
