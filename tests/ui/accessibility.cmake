dayglass_add_test(tst_colorscheme SOURCES tst_colorscheme.cpp LIBS dayglass_ui)
dayglass_add_test(tst_darktheme_x11 SOURCES tst_darktheme_x11.cpp LIBS dayglass_ui X11)
