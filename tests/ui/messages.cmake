# The program's message boxes.
dayglass_add_test(tst_messages SOURCES tst_messages.cpp LIBS dayglass_ui_common)
