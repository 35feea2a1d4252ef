# Start-up before the first window: the command line, the display platform,
# Qt's Japanese texts and the program's pictures on scaled screens.
dayglass_add_test(tst_commandline SOURCES tst_commandline.cpp LIBS dayglass_ui)
dayglass_add_test(tst_application SOURCES tst_application.cpp LIBS dayglass_ui)

dayglass_add_test(tst_artwork SOURCES tst_artwork.cpp LIBS dayglass_ui)
foreach(scale 1.5 2)
    add_test(NAME tst_artwork_scale_${scale} COMMAND tst_artwork)
    set_tests_properties(tst_artwork_scale_${scale} PROPERTIES TIMEOUT 600
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QT_SCALE_FACTOR=${scale}")
endforeach()

add_test(NAME cli_dayglass
    COMMAND ${CMAKE_SOURCE_DIR}/tests/app/cli.sh $<TARGET_FILE:dayglass>)
set_tests_properties(cli_dayglass PROPERTIES TIMEOUT 120)
add_test(NAME wayland_dayglass
    COMMAND ${CMAKE_SOURCE_DIR}/tests/wayland/weston.sh $<TARGET_FILE:dayglass>)
set_tests_properties(wayland_dayglass PROPERTIES LABELS "wayland" TIMEOUT 120)
add_test(NAME first_run_messages COMMAND ${CMAKE_SOURCE_DIR}/tests/app/firstrun.sh ${CMAKE_SOURCE_DIR})
set_tests_properties(first_run_messages PROPERTIES TIMEOUT 60)
add_test(NAME run_notes_folder COMMAND ${CMAKE_SOURCE_DIR}/tests/app/notesfolder.sh ${CMAKE_SOURCE_DIR})
set_tests_properties(run_notes_folder PROPERTIES TIMEOUT 60)
