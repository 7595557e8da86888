# Shared settings of every target of the project: warnings, include root.
function(folvane_target_setup target)
    target_compile_options(${target} PRIVATE -Wall -Wextra)
    if(FOLVANE_WERROR)
        target_compile_options(${target} PRIVATE -Werror)
    endif()
    if(FOLVANE_SANITIZE)
        # With the sanitizers at -O2, GCC 12 reports uninitialised reads inside
        # the standard library (std::regex, std::function) that do not happen;
        # the normal build keeps the warning.
        target_compile_options(${target} PRIVATE -Wno-maybe-uninitialized)
    endif()
    # Headers are included by their path from the repository root,
    # e.g. "General/Util/PageRangeList.h".
    target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
endfunction()

# folvane_add_library(<name> SOURCES ... [LIBS ...])
# One static library per folder.
function(folvane_add_library name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;PUBLIC_LIBS" ${ARGN})
    add_library(${name} STATIC ${ARG_SOURCES})
    folvane_target_setup(${name})
    if(ARG_LIBS)
        target_link_libraries(${name} PRIVATE ${ARG_LIBS})
    endif()
    if(ARG_PUBLIC_LIBS)
        target_link_libraries(${name} PUBLIC ${ARG_PUBLIC_LIBS})
    endif()
endfunction()
