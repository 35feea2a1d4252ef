dayglass_add_test(tst_frmdayglass SOURCES tst_frmdayglass.cpp LIBS dayglass_ui)
dayglass_add_test(tst_dayeditorwindow SOURCES tst_dayeditorwindow.cpp LIBS dayglass_ui)
dayglass_add_test(tst_x11window SOURCES tst_x11window.cpp LIBS dayglass_ui X11)
