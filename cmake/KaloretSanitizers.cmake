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
