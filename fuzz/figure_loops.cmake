kv_fuzz(figure_loops LINK kvfiggen)
