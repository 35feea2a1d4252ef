# Run by CPack on its staging folder before it makes the package: removes the
# compiler's .comment section and the .note section from the installed
# program, as Debian's own packaging tools strip them. CPack's own stripping
# (CPACK_STRIP_FILES) drops only the symbols.
file(GLOB_RECURSE programs LIST_DIRECTORIES false "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*/bin/*")
foreach(program IN LISTS programs)
    execute_process(
        COMMAND "${CPACK_DAYGLASS_STRIP}" --remove-section=.comment --remove-section=.note
                "${program}"
        RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "could not strip ${program}")
    endif()
endforeach()
