dayglass_add_test(tst_lifecycle SOURCES tst_lifecycle.cpp LIBS dayglass_ui)

# The real program asked to end by signals, driven from outside.
add_test(NAME e2e_termination
    COMMAND ${CMAKE_SOURCE_DIR}/tests/x11/with-x11.sh ${CMAKE_SOURCE_DIR}/tests/x11/termination.sh
            $<TARGET_FILE:dayglass>)
set_tests_properties(e2e_termination PROPERTIES LABELS "x11" TIMEOUT 300)
