kv_fuzz(figure_bases LINK kvfiggen)
