dayglass_add_test(tst_frmdayglass SOURCES tst_frmdayglass.cpp LIBS dayglass_ui)
dayglass_add_test(tst_dayeditorwindow SOURCES tst_dayeditorwindow.cpp LIBS dayglass_ui)
dayglass_add_test(tst_x11window SOURCES tst_x11window.cpp LIBS dayglass_ui X11)

# The real program, driven from outside as a user drives it.
dayglass_add_x11_command(e2e_dayglass
    COMMAND ${CMAKE_SOURCE_DIR}/tests/x11/e2e.sh $<TARGET_FILE:dayglass>)
