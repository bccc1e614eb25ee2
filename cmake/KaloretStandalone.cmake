# The standalone program: its shell in a library the tests link too, and the program itself.
file(GLOB_RECURSE KALORET_STANDALONE_SOURCES CONFIGURE_DEPENDS
  "${CMAKE_SOURCE_DIR}/standalone/*.cpp" "${CMAKE_SOURCE_DIR}/standalone/*.h")
list(FILTER KALORET_STANDALONE_SOURCES EXCLUDE REGEX "/standalone/Main\\.cpp$")
add_library(kaloret_standalone STATIC ${KALORET_STANDALONE_SOURCES})
target_link_libraries(kaloret_standalone PUBLIC kaloret_app_core)
target_compile_options(kaloret_standalone PRIVATE -Wall -Wextra -Wno-unused-parameter)
kaloret_compile_faster(kaloret_standalone)

add_executable(Kaloret "${CMAKE_SOURCE_DIR}/standalone/Main.cpp")
target_link_libraries(Kaloret PRIVATE kaloret_standalone)
