dayglass_add_test(tst_frmcustomize SOURCES tst_frmcustomize.cpp LIBS dayglass_ui)
# Not yet under mutter and kwin: the settings dialog is not centred by its
# frame there yet, and mutter gives a modal dialog skip-taskbar itself.
dayglass_add_test(tst_frmcustomize_x11 SOURCES tst_frmcustomize_x11.cpp LIBS dayglass_ui X11
                  NOT_UNDER mutter kwin)
