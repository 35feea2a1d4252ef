dayglass_add_test(tst_frmmenu SOURCES tst_frmmenu.cpp LIBS dayglass_ui)
