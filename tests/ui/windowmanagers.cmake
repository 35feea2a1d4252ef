# The main paths of the real program under every window manager and
# compositor the harness starts: the whole set of window tests runs under
# those in DAYGLASS_X11_WMS, these paths under the others as well.
# Not yet kwin as a Wayland compositor: there the dialogs never become the
# active window.
set(DAYGLASS_MAIN_PATH_WMS ${DAYGLASS_X11_WMS} xfwm4 sway mutter-wayland)
list(REMOVE_DUPLICATES DAYGLASS_MAIN_PATH_WMS)
foreach(wm IN LISTS DAYGLASS_MAIN_PATH_WMS)
    add_test(NAME main_paths_${wm}
        COMMAND ${CMAKE_SOURCE_DIR}/tests/x11/with-x11.sh --wm ${wm}
                ${CMAKE_SOURCE_DIR}/tests/x11/mainpaths.sh $<TARGET_FILE:dayglass>)
    set_tests_properties(main_paths_${wm} PROPERTIES LABELS "x11;x11-${wm};main-paths"
        TIMEOUT 300 PROCESSORS 5)
endforeach()
