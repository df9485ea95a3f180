kv_fuzz(dxf_sections LINK kvdxf)
