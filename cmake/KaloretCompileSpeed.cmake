# Most of a compile of ours is parsing JUCE's, GoogleTest's and the standard library's headers.
# kaloret_compile_faster(<target> [FAMILY <name> [TESTS]]) has a target read them from a precompiled
# header and compile its sources in unity batches. GCC accepts a precompiled header only in
# compiles with the code-generation flags and the definitions it was made with (-fPIC or -fPIE,
# GoogleTest's), so the targets of one family share one: the first target given of a family makes
# it, the later ones reuse it. Without FAMILY, libraries are one family and programs (the test
# programs, whose header holds GoogleTest's too) another; TESTS puts GoogleTest's headers into
# another family's header. JUCE's own module sources (kaloret_juce) keep their plain compile.

set(KALORET_PCH_HEADERS
  <algorithm> <array> <atomic> <chrono> <cmath> <condition_variable> <cstddef> <cstdint>
  <cstdio> <cstdlib> <cstring> <deque> <functional> <limits> <map> <memory> <mutex>
  <numeric> <optional> <set> <string> <thread> <utility> <vector>
  <juce_core/juce_core.h> <juce_events/juce_events.h> <juce_data_structures/juce_data_structures.h>
  <juce_audio_basics/juce_audio_basics.h> <juce_audio_formats/juce_audio_formats.h>
  <juce_audio_devices/juce_audio_devices.h> <juce_audio_processors/juce_audio_processors.h>
  <juce_cryptography/juce_cryptography.h> <juce_graphics/juce_graphics.h>
  <juce_gui_basics/juce_gui_basics.h> <juce_gui_extra/juce_gui_extra.h>)
set(KALORET_TEST_PCH_HEADERS <gtest/gtest.h> <gmock/gmock.h>)

# Sources per unity batch: larger batches share more work, smaller ones keep the rebuild
# after an edit of one file short. The sanitizer builds, where each batch's instrumented code
# generation weighs most and nobody waits on an edit, take twice as many. A batch takes files of
# one folder only, in name order, so that a file set apart (SKIP_UNITY_BUILD_INCLUSION) or a new
# file moves no other folder's batches.
if(KALORET_SANITIZE OR KALORET_TSAN)
  set(KALORET_UNITY_BATCH_SIZE 16)
else()
  set(KALORET_UNITY_BATCH_SIZE 8)
endif()

function(kaloret_compile_faster target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "TESTS" "FAMILY" "")
  get_target_property(type ${target} TYPE)
  if(arg_FAMILY)
    set(family ${arg_FAMILY})
  elseif(type STREQUAL "EXECUTABLE")
    set(family programs)
  else()
    set(family libraries)
  endif()
  get_property(owner GLOBAL PROPERTY KALORET_PCH_OWNER_${family})
  if(owner)
    target_precompile_headers(${target} REUSE_FROM ${owner})
  else()
    set(headers ${KALORET_PCH_HEADERS})
    if(family STREQUAL "programs" OR arg_TESTS)
      list(APPEND headers ${KALORET_TEST_PCH_HEADERS})
    endif()
    target_precompile_headers(${target} PRIVATE ${headers})
    set_property(GLOBAL PROPERTY KALORET_PCH_OWNER_${family} ${target})
  endif()
  # ccache's preprocessor mode finds GCC's precompiled header only through its pch_preprocess
  # pragma, and caches clang's only without its build time in it.
  target_compile_options(${target} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-fpch-preprocess>
    "$<$<CXX_COMPILER_ID:Clang>:SHELL:-Xclang -fno-pch-timestamp>")
  get_target_property(sources ${target} SOURCES)
  get_target_property(source_dir ${target} SOURCE_DIR)
  list(SORT sources)
  set(dirs "")
  foreach(source IN LISTS sources)
    if(NOT source MATCHES "\\.cpp$")
      continue()
    endif()
    get_filename_component(path "${source}" ABSOLUTE BASE_DIR "${source_dir}")
    # A generated source compiles alone: a batch would name it by the build folder, which
    # ccache would then see in the batch's text.
    string(FIND "${path}" "${CMAKE_BINARY_DIR}/" in_build)
    if(in_build EQUAL 0)
      continue()
    endif()
    get_filename_component(dir "${path}" DIRECTORY)
    file(RELATIVE_PATH dir "${CMAKE_SOURCE_DIR}" "${dir}/")
    string(MAKE_C_IDENTIFIER "${dir}" dir_id)
    if(NOT dir_id IN_LIST dirs)
      list(APPEND dirs ${dir_id})
      set(count_${dir_id} 0)
    endif()
    math(EXPR batch "${count_${dir_id}} / ${KALORET_UNITY_BATCH_SIZE}")
    math(EXPR count_${dir_id} "${count_${dir_id}} + 1")
    set_property(SOURCE "${path}" PROPERTY UNITY_GROUP "${dir_id}_${batch}")
  endforeach()
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE GROUP)
  # In a batch every source is an included file, and GCC warns of each class there whose base
  # lives in an anonymous namespace, as every test fixture's does.
  target_compile_options(${target} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
endfunction()
