kv_fuzz(materials_textures LINK kvmaterials kvparts)
