# Every folder of WimbleCore/ and Quelp/ is one static library ("module"), so that a part of the
# program and its tests build without the rest. A module's CMakeLists.txt calls
#   quelp_module(NAME <name> [DEPS <targets>...])
# which compiles every .cpp of the folder (headers are found from the repository root, e.g.
# #include "WimbleCore/base/Log.h") and records the module for the quelp executable.
# scripts/check-layers holds every module to including only the modules in its DEPS.

function(quelp_module)
    cmake_parse_arguments(M "" "NAME" "DEPS;SOURCES" ${ARGN})
    file(GLOB _sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h
         ${CMAKE_CURRENT_SOURCE_DIR}/*.qrc)
    add_library(${M_NAME} STATIC ${_sources} ${M_SOURCES})
    target_include_directories(${M_NAME} PUBLIC ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR}/generated)
    target_link_libraries(${M_NAME} PUBLIC ${M_DEPS})
    set_property(GLOBAL APPEND PROPERTY QUELP_MODULES ${M_NAME})
endfunction()

# quelp_link_modules(<target> <top modules>...)
# Links an executable against its top modules; the linker takes them and their declared
# dependencies once, each module after those that use it, so modules that call each other
# without declaring it fail to link.
function(quelp_link_modules TARGET)
    target_link_libraries(${TARGET} PRIVATE ${ARGN})
endfunction()

# Adds every sub-folder of the current folder that holds a CMakeLists.txt.
function(quelp_add_subfolders)
    file(GLOB _lists CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*/CMakeLists.txt)
    list(SORT _lists)
    foreach(_list IN LISTS _lists)
        get_filename_component(_dir ${_list} DIRECTORY)
        add_subdirectory(${_dir})
    endforeach()
endfunction()
