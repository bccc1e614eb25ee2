# The VST3 plug-in. Its shell sits in a library that the tests link with the programs' JUCE;
# the plug-in compiles the shell and JUCE's client with its own definitions and links
# kaloret_core and the programs' JUCE (kaloret_juce) beside them.
file(GLOB_RECURSE KALORET_PLUGIN_SOURCES CONFIGURE_DEPENDS
  "${CMAKE_SOURCE_DIR}/plugin/*.cpp" "${CMAKE_SOURCE_DIR}/plugin/*.h")
set(KALORET_PLUGIN_ENTRY "${CMAKE_SOURCE_DIR}/plugin/PluginEntry.cpp")
list(REMOVE_ITEM KALORET_PLUGIN_SOURCES "${KALORET_PLUGIN_ENTRY}")

add_library(kaloret_plugin_shell STATIC ${KALORET_PLUGIN_SOURCES})
target_link_libraries(kaloret_plugin_shell PUBLIC kaloret_app_core)
target_compile_options(kaloret_plugin_shell PRIVATE -Wall -Wextra -Wno-unused-parameter)
kaloret_compile_faster(kaloret_plugin_shell)
# Its backgroundColour is PluginEditor.cpp's name too.
set_source_files_properties("${CMAKE_SOURCE_DIR}/plugin/PluginScaleComponent.cpp"
  PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)

juce_add_plugin(KaloretPlugin
  PRODUCT_NAME "Kaloret"
  COMPANY_NAME "Kaloret"
  PLUGIN_MANUFACTURER_CODE TQMA
  PLUGIN_CODE KLRT
  FORMATS VST3
  IS_SYNTH FALSE
  NEEDS_MIDI_INPUT FALSE
  NEEDS_MIDI_OUTPUT FALSE
  IS_MIDI_EFFECT FALSE
  IS_ARA_EFFECT FALSE
  EDITOR_WANTS_KEYBOARD_FOCUS TRUE
  VST3_CATEGORIES Fx "Pitch Shift"
  COPY_PLUGIN_AFTER_BUILD FALSE)

target_sources(KaloretPlugin PRIVATE ${KALORET_PLUGIN_SOURCES} "${KALORET_PLUGIN_ENTRY}")
target_compile_definitions(KaloretPlugin PUBLIC
  ${KALORET_JUCE_DEFINITIONS}
  JUCE_VST3_CAN_REPLACE_VST2=0
  JUCE_PLUGINHOST_ARA=0)
target_compile_options(KaloretPlugin PRIVATE -Wall -Wextra -Wno-unused-parameter)
target_link_libraries(KaloretPlugin
  PRIVATE kaloret_core kaloret_juce juce::juce_recommended_config_flags
          PkgConfig::KALORET_SYSLIBS Threads::Threads ${CMAKE_DL_LIBS})
# The plug-in's definitions differ from every other target's, so it makes its own header.
kaloret_compile_faster(KaloretPlugin FAMILY plugin)
# JUCE's client sources set their switches before their module's header, which a precompiled
# header would precede.
get_target_property(kaloret_client_sources juce::juce_audio_plugin_client_utils INTERFACE_SOURCES)
set_source_files_properties(${kaloret_client_sources} TARGET_DIRECTORY KaloretPlugin
  PROPERTIES SKIP_PRECOMPILE_HEADERS ON)

# kaloret_core needs JUCE, which kaloret_juce holds, and JUCE's client needs the shell's
# processor, which the shared code's archive holds: both are scanned once more after the core.
target_link_libraries(KaloretPlugin_VST3 PRIVATE kaloret_core "$<TARGET_FILE:KaloretPlugin>" kaloret_juce)

# The module shows the host its three entry points and nothing else: our classes and JUCE's
# stay inside, apart from those of any other copy in the host's process.
set(KALORET_PLUGIN_EXPORTS "${CMAKE_BINARY_DIR}/KaloretPluginExports.map")
file(WRITE "${KALORET_PLUGIN_EXPORTS}"
  "{\n  global: GetPluginFactory; ModuleEntry; ModuleExit;\n  local: *;\n};\n")
target_link_options(KaloretPlugin_VST3 PRIVATE "-Wl,--version-script=${KALORET_PLUGIN_EXPORTS}")
set_property(TARGET KaloretPlugin_VST3 APPEND PROPERTY LINK_DEPENDS "${KALORET_PLUGIN_EXPORTS}")

# Where the built bundle lies, for the test host.
get_target_property(KALORET_VST3_BUNDLE KaloretPlugin_VST3 JUCE_PLUGIN_ARTEFACT_FILE)
