# Each floor of the design as a target whose users can include only what
# the floor offers them. The target's own files read the whole tree; a target
# that links it reads the floor's offer alone: ${CMAKE_BINARY_DIR}/floors/
# <target>/, which the build lays out as links to the folders and headers
# offered. A file that includes anything else of that floor does not build
# ("No such file or directory"). Programs of their own (velmora-cli), the
# tests, the benchmarks and the fuzzers name the source tree themselves.
#   velmora_floor(<target> [FOLDERS folder...] [HEADERS header...])
# Paths are from the top of the source tree.
function(velmora_floor target)
    cmake_parse_arguments(arg "" "" "FOLDERS;HEADERS" ${ARGN})
    set(floor "${CMAKE_BINARY_DIR}/floors/${target}")
    # Laid out again at each configure, so that an offer taken back is gone.
    file(REMOVE_RECURSE "${floor}")
    foreach(path IN LISTS arg_FOLDERS arg_HEADERS)
        if(NOT EXISTS "${PROJECT_SOURCE_DIR}/${path}")
            message(FATAL_ERROR "${target} offers ${path}, which does not exist")
        endif()
        get_filename_component(parent "${floor}/${path}" DIRECTORY)
        file(MAKE_DIRECTORY "${parent}")
        file(CREATE_LINK "${PROJECT_SOURCE_DIR}/${path}" "${floor}/${path}" SYMBOLIC)
    endforeach()
    target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR} INTERFACE "${floor}")
endfunction()
