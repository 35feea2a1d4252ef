dayglass_add_test(tst_lifecycle SOURCES tst_lifecycle.cpp LIBS dayglass_ui)

# The real program asked to end by signals, driven from outside.
dayglass_add_x11_command(e2e_termination
    COMMAND ${CMAKE_SOURCE_DIR}/tests/x11/termination.sh $<TARGET_FILE:dayglass>)
