dayglass_add_test(tst_frmminimum SOURCES tst_frmminimum.cpp LIBS dayglass_ui)
dayglass_add_test(tst_frmversion SOURCES tst_frmversion.cpp LIBS dayglass_ui)
