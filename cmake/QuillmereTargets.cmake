# Helpers that turn a folder of sources into a library, a test program or a benchmark.

# quillmere_subsystem(<name> [DEPS <targets>...]): a static library of every .cpp in the current folder,
# an interface library while the folder has no sources yet.
function(quillmere_subsystem name)
    cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
    file(GLOB sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
    if(sources)
        add_library(${name} STATIC ${sources})
        target_include_directories(${name} PUBLIC "${PROJECT_SOURCE_DIR}/src" "${PROJECT_BINARY_DIR}/generated")
        target_link_libraries(${name} PUBLIC ${ARG_DEPS})
    else()
        add_library(${name} INTERFACE)
        target_include_directories(${name} INTERFACE "${PROJECT_SOURCE_DIR}/src" "${PROJECT_BINARY_DIR}/generated")
        target_link_libraries(${name} INTERFACE ${ARG_DEPS})
    endif()
endfunction()

# quillmere_tests(<name> [DEPS <targets>...]): one GoogleTest program of every .cpp in the current folder,
# registered with CTest. Tests run from the build folder with the dummy SDL drivers.
function(quillmere_tests name)
    cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
    file(GLOB sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
    if(NOT sources)
        return()
    endif()
    add_executable(${name} ${sources})
    target_link_libraries(${name} PRIVATE ${ARG_DEPS} quillmere_test_support GTest::gmock GTest::gtest_main)
    # gtest_discover_tests passes the list through several layers of CMake code, each taking one level of escapes
    # (four backslashes reach its script); unescaped, only the first variable would be set.
    set(environment SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy SDL_RENDER_DRIVER=software
        "QUILLMERE_SOURCE_DIR=${PROJECT_SOURCE_DIR}" "QUILLMERE_BUILD_DIR=${PROJECT_BINARY_DIR}")
    string(REPLACE ";" "\\\\\\\\\\\\\\\\;" environment "${environment}")
    gtest_discover_tests(${name}
        WORKING_DIRECTORY "${PROJECT_BINARY_DIR}"
        DISCOVERY_TIMEOUT 60
        PROPERTIES ENVIRONMENT "${environment}")
endfunction()

# quillmere_benchmark(<name> <source> [DEPS <targets>...]): one Google Benchmark program.
function(quillmere_benchmark name source)
    cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
    add_executable(${name} ${source})
    target_link_libraries(${name} PRIVATE ${ARG_DEPS} benchmark::benchmark benchmark::benchmark_main)
endfunction()
