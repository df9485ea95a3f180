kv_fuzz(materials_page LINK kvmaterials kvparts)
