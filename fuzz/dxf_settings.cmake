kv_fuzz(dxf_settings LINK kvdxf)
