# Every library is its own include root, and includes name the library's
# folder ("platform/lockfolder.h", "ui/common/modalbox.h"). The root of a
# library is a folder in the build tree that holds one link, named like the
# library's folder, to the library's sources; a library sees its own root and,
# through the libraries it links, the roots of those below it, and nothing
# else. An include of a folder above fails to compile: no root holds it.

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
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "INTERFACE_LIBRARY")
        target_include_directories(${target} INTERFACE ${root})
    else()
        target_include_directories(${target} PUBLIC ${root})
    endif()
endfunction()
