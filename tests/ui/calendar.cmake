dayglass_add_test(tst_frmdayglass SOURCES tst_frmdayglass.cpp LIBS dayglass_ui)
dayglass_add_test(tst_dayeditorwindow SOURCES tst_dayeditorwindow.cpp LIBS dayglass_ui)
dayglass_add_test(tst_x11window SOURCES tst_x11window.cpp LIBS dayglass_ui X11)
dayglass_add_test(tst_x11atoms SOURCES tst_x11atoms.cpp LIBS dayglass_ui X11)
# The first paint comes before the work that can wait for it.
dayglass_add_test(tst_x11startup SOURCES tst_x11startup.cpp LIBS dayglass_ui X11)
# Held keys and the editor's placement, on a screen 1024 pixels wide (where
# the editor's 5600 twips are not a whole number of pixels).
dayglass_add_test(tst_x11keys SOURCES tst_x11keys.cpp LIBS dayglass_ui X11)
foreach(wm IN LISTS DAYGLASS_X11_WMS)
    set_tests_properties(tst_x11keys_${wm} PROPERTIES ENVIRONMENT DAYGLASS_XVFB_SCREEN=1024x768x24)
endforeach()

# The real program, driven from outside as a user drives it.
dayglass_add_x11_command(e2e_dayglass
    COMMAND ${CMAKE_SOURCE_DIR}/tests/x11/e2e.sh $<TARGET_FILE:dayglass>)
# Not under kwin: the tint2 panel the test starts fails to come up there in
# about one run of two (the calendar's own states are checked under kwin by
# tst_x11window and the main paths).
dayglass_add_test(tst_x11taskbar SOURCES tst_x11taskbar.cpp LIBS dayglass_ui X11 NOT_UNDER kwin)
dayglass_add_test(tst_x11focus SOURCES tst_x11focus.cpp LIBS dayglass_ui X11)
