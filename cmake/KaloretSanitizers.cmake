# Sanitizers apply to everything built below, JUCE included, so that no
# container overflow is reported across an uninstrumented boundary.
if(KALORET_SANITIZE AND KALORET_TSAN)
  message(FATAL_ERROR "KALORET_SANITIZE and KALORET_TSAN cannot be combined: build them apart")
endif()
if(KALORET_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()
# ThreadSanitizer sees a race only where both sides are instrumented, so JUCE is built with
# it too. FFTW and GoogleTest come from the system uninstrumented.
if(KALORET_TSAN)
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
endif()

# A sanitizer's report names the file and line of every frame, which the line tables alone
# give; the full debug info of -g (types, variables) costs a fifth of these builds' compile time.
if(KALORET_SANITIZE OR KALORET_TSAN)
  foreach(lang C CXX)
    if(CMAKE_${lang}_COMPILER_ID MATCHES "Clang")
      set(line_tables -gline-tables-only)
    else()
      set(line_tables -g1)
    endif()
    string(REGEX REPLACE "(^| )-g( |$)" "\\1${line_tables}\\2"
      CMAKE_${lang}_FLAGS_RELWITHDEBINFO "${CMAKE_${lang}_FLAGS_RELWITHDEBINFO}")
  endforeach()
endif()

# The sanitizer test builds optimise at -O1, as the sanitizers' own guides advise: it compiles
# in two thirds of -O2's time, and their tests run nearly as fast. The fuzz build keeps -O2,
# since a fuzz run's worth is its executions.
if((KALORET_SANITIZE OR KALORET_TSAN) AND NOT KALORET_FUZZ)
  foreach(lang C CXX)
    string(REGEX REPLACE "(^| )-O2( |$)" "\\1-O1\\2"
      CMAKE_${lang}_FLAGS_RELWITHDEBINFO "${CMAKE_${lang}_FLAGS_RELWITHDEBINFO}")
  endforeach()
endif()
