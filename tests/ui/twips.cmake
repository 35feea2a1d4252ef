dayglass_add_test(tst_twips SOURCES tst_twips.cpp LIBS dayglass_ui)
