# The About box and the settings dialog of the real program: where they open,
# what their frames offer, and a calendar minimized along with one.
dayglass_add_x11_command(e2e_dialogs
    COMMAND ${CMAKE_SOURCE_DIR}/tests/x11/dialogs.sh $<TARGET_FILE:dayglass>)
