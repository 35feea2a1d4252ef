# Every library is its own include root, and includes name the library's
# folder ("platform/lockfolder.h", "ui/common/modalbox.h"). The root of a
# library is a folder in the build tree that holds one link, named like the
# library's folder, to the library's sources; a library sees its own root and,
# through the libraries it links, the roots of those below it, and nothing
# else. An include of a folder above fails to compile: no root holds it, and
# one by a relative path fails the build's check of the library's includes.

set(DAYGLASS_CHECK_INCLUDES ${CMAKE_CURRENT_LIST_DIR}/CheckIncludes.cmake)

# dayglass_include_root(<target> <folder>)
# Called from the library's own CMakeLists.txt; <folder> is that folder's
# path below the top of the source tree ("settings", "ui/common").
function(dayglass_include_root target folder)
    set(root ${CMAKE_BINARY_DIR}/include-roots/${target})
    set(link ${root}/${folder})
    get_filename_component(parent ${link} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    if(IS_SYMLINK ${link})
        file(READ_SYMLINK ${link} points_to)
        if(NOT points_to STREQUAL CMAKE_CURRENT_SOURCE_DIR)
            file(REMOVE ${link})
        endif()
    endif()
    if(NOT IS_SYMLINK ${link})
        file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR} ${link} SYMBOLIC)
    endif()
    # A relative include could still reach another folder: each build checks
    # that none does.
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.h
         ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
    set(stamp ${CMAKE_CURRENT_BINARY_DIR}/${target}_includes.stamp)
    add_custom_command(OUTPUT ${stamp}
        COMMAND ${CMAKE_COMMAND} "-DFILES=${sources}" -DSTAMP=${stamp}
                -P ${DAYGLASS_CHECK_INCLUDES}
        DEPENDS ${sources} ${DAYGLASS_CHECK_INCLUDES}
        COMMENT "Checking the includes of ${folder}" VERBATIM)
    add_custom_target(${target}_includes DEPENDS ${stamp})
    add_dependencies(${target} ${target}_includes)

    get_target_property(type ${target} TYPE)
    if(type STREQUAL "INTERFACE_LIBRARY")
        target_include_directories(${target} INTERFACE ${root})
    else()
        target_include_directories(${target} PUBLIC ${root})
    endif()
endfunction()
