# Japanese typed into a note through a real input method (ibus with mozc).
dayglass_add_x11_command(e2e_inputmethod
    COMMAND ${CMAKE_SOURCE_DIR}/tests/x11/inputmethod.sh $<TARGET_FILE:dayglass>)
