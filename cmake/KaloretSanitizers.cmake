# Sanitizers apply to everything built below, JUCE included, so that no
# container overflow is reported across an uninstrumented boundary.
if(KALORET_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()
