# A second process that holds the single-copy lock until it is killed.
add_executable(instance_holder instance_holder.cpp)
target_link_libraries(instance_holder PRIVATE dayglass_ui)

dayglass_add_test(tst_singleinstance SOURCES tst_singleinstance.cpp LIBS dayglass_ui)
add_dependencies(tst_singleinstance instance_holder)
target_compile_definitions(tst_singleinstance PRIVATE
    DAYGLASS_INSTANCE_HOLDER="$<TARGET_FILE:instance_holder>")
