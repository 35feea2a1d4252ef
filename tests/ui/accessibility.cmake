dayglass_add_test(tst_colorscheme SOURCES tst_colorscheme.cpp LIBS dayglass_ui)
dayglass_add_test(tst_darktheme_x11 SOURCES tst_darktheme_x11.cpp LIBS dayglass_ui X11)
dayglass_add_test(tst_accessiblenames SOURCES tst_accessiblenames.cpp LIBS dayglass_ui)
dayglass_add_test(tst_daytooltips_x11 SOURCES tst_daytooltips_x11.cpp LIBS dayglass_ui X11)
# The holiday rule set from the settings store, in painted pixels and names.
dayglass_add_test(tst_lawholidays_x11 SOURCES tst_lawholidays_x11.cpp LIBS dayglass_ui X11)

# The real program's accessible tree, read over AT-SPI as a screen reader does.
dayglass_add_x11_command(atspi_names
    COMMAND ${CMAKE_SOURCE_DIR}/tests/x11/atspi.sh $<TARGET_FILE:dayglass>)
