# Run as a script (cmake -P) with FILES, a list of source files, and STAMP:
# fails when a file reaches another folder by a relative include
# ("../calendar/frmdayglass.h"), which no include root would stop.
foreach(file IN LISTS FILES)
    file(STRINGS ${file} relative REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<][^\">]*\\.\\./")
    if(relative)
        message(FATAL_ERROR "${file}: an include that leaves its folder by a relative path; "
                            "name the folder instead: ${relative}")
    endif()
endforeach()
file(TOUCH ${STAMP})
