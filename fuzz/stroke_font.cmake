kv_fuzz(stroke_font LINK kvgraphics hlwcn)
