# Our own code, compiled once for every target. Each subsystem folder is globbed so
# that adding a class means adding its files, nothing more.
set(KALORET_CORE_DIRS model engine files look platform commands view panels)
set(KALORET_CORE_SOURCES "")
foreach(dir IN LISTS KALORET_CORE_DIRS)
  file(GLOB_RECURSE dir_sources CONFIGURE_DEPENDS
    "${CMAKE_SOURCE_DIR}/${dir}/*.cpp" "${CMAKE_SOURCE_DIR}/${dir}/*.h")
  list(APPEND KALORET_CORE_SOURCES ${dir_sources})
endforeach()

include(KaloretFonts)
add_library(kaloret_core STATIC ${KALORET_CORE_SOURCES} "${KALORET_FONT_SOURCE}")
target_include_directories(kaloret_core PUBLIC "${CMAKE_SOURCE_DIR}")
target_link_libraries(kaloret_core PUBLIC kaloret_juce_headers PkgConfig::FFTW3F PkgConfig::X11 PkgConfig::CURL)
target_compile_options(kaloret_core PRIVATE -Wall -Wextra -Wno-unused-parameter)
kaloret_compile_faster(kaloret_core)
# Files compiled alone, outside the unity batches and their neighbours' file-scope names.
set_source_files_properties(
  # Each has a helper with the same name and arguments as one in a file of its batch.
  "${CMAKE_SOURCE_DIR}/engine/resynthesis/ResynthesisKernels.cpp"  # fusedMultiplyAdd, as BandSegmentEvaluator.cpp
  "${CMAKE_SOURCE_DIR}/panels/UpdateNoticeBox.cpp"        # adjusted(), as TransferFilesPanel.cpp
  "${CMAKE_SOURCE_DIR}/view/TrackPanelCurves.cpp"         # isVoiced(), as TrackPanelBypass.cpp
  "${CMAKE_SOURCE_DIR}/view/TrackPanelPaint.cpp"          # isBoxIndex(), as TrackPanelNotes.cpp
  "${CMAKE_SOURCE_DIR}/view/TrackPanelTiming.cpp"         # isBoxIndex(), as TrackPanelNotes.cpp
  "${CMAKE_SOURCE_DIR}/view/TrackPanelTimingPaint.cpp"    # isBoxIndex(), as TrackPanelNotes.cpp
  # Their namespace alias cc names the chooser's constants where the batch's names the correction's.
  "${CMAKE_SOURCE_DIR}/panels/ClipOrderMenuItem.cpp"
  "${CMAKE_SOURCE_DIR}/panels/CorrectionDialogHelpers.cpp"
  # Xlib's macros (None, Bool, Status) would reach the files after it.
  "${CMAKE_SOURCE_DIR}/platform/WindowManagerAtoms.cpp"
  PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
# It switches on JUCE's X headers before its first JUCE header, which a precompiled one would precede.
set_source_files_properties("${CMAKE_SOURCE_DIR}/platform/NestedLoopCatchUp.cpp"
  PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON SKIP_PRECOMPILE_HEADERS ON)

# The update server's base address: an https address ending with "/", to which the update
# check appends "updateCheck". Download links are accepted only on its host and port.
set(KALORET_UPDATE_SERVER "https://update.kaloret.example/" CACHE STRING "Base address of the update server")
set_source_files_properties("${CMAKE_SOURCE_DIR}/commands/UpdateCheckConstants.cpp"
  PROPERTIES COMPILE_DEFINITIONS "KALORET_UPDATE_SERVER=\"${KALORET_UPDATE_SERVER}\"")

# Our web site, shown and opened by the about panel: an https address.
set(KALORET_WEB_ADDRESS "https://kaloret.example/" CACHE STRING "Address of the program's web site")
set_source_files_properties("${CMAKE_SOURCE_DIR}/panels/AboutPanel.cpp"
  PROPERTIES COMPILE_DEFINITIONS "KALORET_WEB_ADDRESS=\"${KALORET_WEB_ADDRESS}\"")

# The online manual, opened by the Help menu in the browser: an https address.
set(KALORET_MANUAL_ADDRESS "https://kaloret.example/manual" CACHE STRING "Address of the online manual page")
set_source_files_properties("${CMAKE_SOURCE_DIR}/commands/OnlineManual.cpp"
  PROPERTIES COMPILE_DEFINITIONS "KALORET_MANUAL_ADDRESS=\"${KALORET_MANUAL_ADDRESS}\"")

# Targets that are not plug-ins link the core and JUCE, and compile as standalone applications.
add_library(kaloret_app_core INTERFACE)
target_link_libraries(kaloret_app_core INTERFACE kaloret_core kaloret_juce)
target_compile_definitions(kaloret_app_core INTERFACE JUCE_STANDALONE_APPLICATION=1)

# The per-bin loops of the pitch tracker's passes run millions of times per minute of
# audio; GCC vectorises them only beyond its -O2 cost model. The vector code works element
# by element and gives the same numbers: floating-point sums are never reordered without
# -ffast-math, and nothing is fused into multiply-adds, also not in the AVX-512 builds of
# the functions marked with clones. Without errno the square roots vectorise too; their
# values are the same.
set_source_files_properties(
  "${CMAKE_SOURCE_DIR}/engine/analysis/PitchDetector.cpp"
  "${CMAKE_SOURCE_DIR}/engine/dsp/PackedRealFFT.cpp"
  "${CMAKE_SOURCE_DIR}/engine/dsp/EvenCosineTransform.cpp"
  "${CMAKE_SOURCE_DIR}/engine/dsp/CorrelationCoefficient.cpp"
  "${CMAKE_SOURCE_DIR}/engine/analysis/PitchRefinement.cpp"
  "${CMAKE_SOURCE_DIR}/engine/dsp/FFTLowPassFilter.cpp"
  "${CMAKE_SOURCE_DIR}/engine/analysis/FrameFeatureAnalyser.cpp"
  "${CMAKE_SOURCE_DIR}/engine/analysis/PitchNetworks.cpp"
  "${CMAKE_SOURCE_DIR}/engine/analysis/PitchTrackThreadJob.cpp"
  "${CMAKE_SOURCE_DIR}/engine/dsp/SincLowPass.cpp"
  PROPERTIES COMPILE_OPTIONS "$<$<CXX_COMPILER_ID:GNU>:-O3>;-fno-math-errno;-ffp-contract=off"
  # The precompiled header was made with errno from the maths functions, so GCC refuses it here.
  SKIP_PRECOMPILE_HEADERS ON)
