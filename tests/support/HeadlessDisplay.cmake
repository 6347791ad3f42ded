# The shared display and the scripted mouse of the widget, conversation, field and screen tests, the widget gallery
# and the benchmarks; without gtest, so that the gallery and the benchmarks can use it too, with the tests off. It needs the built common archive: a build without
# content of its own (the ThreadSanitizer build) reads the one named by QUILLMERE_PREBUILT_CONTENT_DIR.
add_library(quillmere_headless_display STATIC "${CMAKE_CURRENT_LIST_DIR}/HeadlessDisplay.cpp"
    "${CMAKE_CURRENT_LIST_DIR}/ScriptedMouse.cpp")
target_include_directories(quillmere_headless_display PUBLIC "${CMAKE_CURRENT_LIST_DIR}")
target_link_libraries(quillmere_headless_display PUBLIC quillmere_case)
target_compile_definitions(quillmere_headless_display PRIVATE
    QUILLMERE_COMMON_ARCHIVE="${QUILLMERE_TEST_CONTENT_DIR}/machine/common.dat")
if(QUILLMERE_CONTENT)
    add_dependencies(quillmere_headless_display quillmere_content)
endif()
