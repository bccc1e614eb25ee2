# JUCE from Debian, compiled once into kaloret_juce for the programs and the plug-in alike. On
# Linux no module's compiled code reads a plug-in's definitions (JucePlugin_*, JUCE_SHARED_CODE,
# JUCE_STANDALONE_APPLICATION): every module source preprocesses to the same text under the
# plug-in's definitions as under the programs', but for a name only Windows and macOS use. The
# plug-in compiles only its client's sources itself.
find_package(JUCE CONFIG REQUIRED)
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
pkg_check_modules(KALORET_SYSLIBS REQUIRED IMPORTED_TARGET
  zlib flac vorbis vorbisfile vorbisenc ogg libpng libjpeg libcurl freetype2 fontconfig alsa)
pkg_check_modules(FFTW3F REQUIRED IMPORTED_TARGET fftw3f)
# Our own window-manager atom seam talks to the X server directly.
pkg_check_modules(X11 REQUIRED IMPORTED_TARGET x11)
# The update check speaks HTTPS through libcurl itself, with its own certificate and redirect rules.
pkg_check_modules(CURL REQUIRED IMPORTED_TARGET libcurl)

# Definitions every translation unit that sees JUCE's headers must share.
set(KALORET_JUCE_DEFINITIONS
  JUCE_MODAL_LOOPS_PERMITTED=1
  JUCE_INCLUDE_ZLIB_CODE=0
  JUCE_INCLUDE_FLAC_CODE=0
  JUCE_INCLUDE_OGGVORBIS_CODE=0
  JUCE_INCLUDE_PNGLIB_CODE=0
  JUCE_INCLUDE_JPEGLIB_CODE=0
  JUCE_USE_FLAC=1
  JUCE_USE_OGGVORBIS=1
  JUCE_USE_MP3AUDIOFORMAT=1
  JUCE_USE_CURL=1
  JUCE_LOAD_CURL_SYMBOLS_LAZILY=0
  JUCE_WEB_BROWSER=0
  JUCE_USE_XSHM=1
  JUCE_STRICT_REFCOUNTEDPOINTER=1
  JUCE_DISPLAY_SPLASH_SCREEN=0
  JUCE_REPORT_APP_USAGE=0
  JUCE_SILENCE_XCODE_15_LINKER_WARNING=1)

set(KALORET_JUCE_MODULES
  juce::juce_core juce::juce_events juce::juce_data_structures
  juce::juce_audio_basics juce::juce_audio_formats juce::juce_audio_devices
  juce::juce_audio_processors juce::juce_audio_utils juce::juce_cryptography
  juce::juce_graphics juce::juce_gui_basics juce::juce_gui_extra)

add_library(kaloret_juce STATIC)
target_link_libraries(kaloret_juce
  PRIVATE ${KALORET_JUCE_MODULES} juce::juce_recommended_config_flags
  PUBLIC PkgConfig::KALORET_SYSLIBS Threads::Threads ${CMAKE_DL_LIBS})
# The programs' own code is compiled as a standalone application's (kaloret_app_core); the
# definition stays private here, since the plug-in links this library with its own.
target_compile_definitions(kaloret_juce PUBLIC ${KALORET_JUCE_DEFINITIONS}
  PRIVATE JUCE_STANDALONE_APPLICATION=1)
# JUCE's own web streams load libcurl when first used, so that a program that never opens
# one (kaloret-analyse) does not map libcurl and its thirty libraries at every start. Only
# juce_core.cpp reads the switch; it is overridden there alone.
get_target_property(kaloret_juce_core_sources juce::juce_core INTERFACE_SOURCES)
list(FILTER kaloret_juce_core_sources INCLUDE REGEX "/juce_core\\.cpp$")
set_source_files_properties(${kaloret_juce_core_sources} TARGET_DIRECTORY kaloret_juce
  PROPERTIES COMPILE_OPTIONS "-UJUCE_LOAD_CURL_SYMBOLS_LAZILY;-DJUCE_LOAD_CURL_SYMBOLS_LAZILY=1")

# JUCE's FLAC reader shifts negative samples left (defined since C++20, and what every
# compiler does); the sanitizer build would otherwise stop on every FLAC file read.
if(KALORET_SANITIZE)
  target_compile_options(kaloret_juce PRIVATE -fno-sanitize=shift-base)
  # JUCE's GIF decoder reads its code table at index -2 when it decodes the embedded picture of
  # the Linux dragging-hand cursor, which the canvas's view drag shows; juce_graphics.cpp holds it.
  get_target_property(kaloret_juce_graphics_sources juce::juce_graphics INTERFACE_SOURCES)
  list(FILTER kaloret_juce_graphics_sources INCLUDE REGEX "/juce_graphics\\.cpp$")
  set_source_files_properties(${kaloret_juce_graphics_sources} TARGET_DIRECTORY kaloret_juce
    PROPERTIES COMPILE_OPTIONS "-fno-sanitize=bounds")
endif()


# Re-export the modules' include directories and definitions without their sources.
foreach(module IN LISTS KALORET_JUCE_MODULES)
  target_include_directories(kaloret_juce SYSTEM INTERFACE
    $<TARGET_PROPERTY:${module},INTERFACE_INCLUDE_DIRECTORIES>)
  target_compile_definitions(kaloret_juce INTERFACE
    $<TARGET_PROPERTY:${module},INTERFACE_COMPILE_DEFINITIONS>)
endforeach()

# Include directories and definitions of JUCE without its sources, for kaloret_core,
# which is also linked into the plug-ins.
add_library(kaloret_juce_headers INTERFACE)
foreach(module IN LISTS KALORET_JUCE_MODULES)
  target_include_directories(kaloret_juce_headers SYSTEM INTERFACE
    $<TARGET_PROPERTY:${module},INTERFACE_INCLUDE_DIRECTORIES>)
  target_compile_definitions(kaloret_juce_headers INTERFACE
    $<TARGET_PROPERTY:${module},INTERFACE_COMPILE_DEFINITIONS>)
endforeach()
target_compile_definitions(kaloret_juce_headers INTERFACE ${KALORET_JUCE_DEFINITIONS})
