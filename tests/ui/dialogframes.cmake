# The About box and the settings dialog of the real program: where they open,
# what their frames offer, and a calendar minimized along with one.
# Not yet under mutter and kwin: there the first dialog of a run still opens
# some 20 px above the centre (neither tells the frame before the map), and
# kwin offers minimize on the settings dialog.
dayglass_add_x11_command(e2e_dialogs
    COMMAND ${CMAKE_SOURCE_DIR}/tests/x11/dialogs.sh $<TARGET_FILE:dayglass>
    NOT_UNDER mutter kwin)
