# A second process that holds the single-copy lock until it is killed.
add_executable(instance_holder instance_holder.cpp)
target_link_libraries(instance_holder PRIVATE dayglass_ui)

dayglass_add_test(tst_singleinstance SOURCES tst_singleinstance.cpp LIBS dayglass_ui)
add_dependencies(tst_singleinstance instance_holder)
target_compile_definitions(tst_singleinstance PRIVATE
    DAYGLASS_INSTANCE_HOLDER="$<TARGET_FILE:instance_holder>")

# The calendar's start when its lock folder cannot be used.
dayglass_add_test(tst_singleinstance_window SOURCES tst_singleinstance_window.cpp LIBS dayglass_ui)

# The real program: copies beside each other, and the running copy brought to
# the front by a start that may not run beside it.
# Not yet under mutter: its focus-stealing prevention keeps the running copy
# and the date bar from coming to the front.
dayglass_add_x11_command(x11_single_copy
    COMMAND ${CMAKE_SOURCE_DIR}/tests/x11/instance.sh $<TARGET_FILE:dayglass>
    NOT_UNDER mutter)
# Its six stopped copies hung the two starts beside them for a minute in
# full parallel runs (under openbox, IceWM and kwin alike), and never when
# the run had the machine to itself: it runs alone until that is understood.
foreach(wm IN LISTS DAYGLASS_X11_WMS)
    if(TEST x11_single_copy_${wm})
        set_tests_properties(x11_single_copy_${wm} PROPERTIES RUN_SERIAL TRUE)
    endif()
endforeach()
