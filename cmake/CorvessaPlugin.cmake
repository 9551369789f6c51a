# The plug-in's shared-code archive owns every JUCE module exactly once. Our own code is
# compiled into the same archive in libraries of their own (OBJECT libraries), so that the
# engine, the kit and the plug-in classes keep their boundaries while tests, benchmarks and
# the VST3/Standalone wrappers all link one archive and borrow its include directories and
# definitions (two copies of a JUCE module in one binary clash).

juce_add_plugin(Corvessa
    PRODUCT_NAME "Corvessa"
    COMPANY_NAME "Velmar"
    VERSION "${PROJECT_VERSION}"
    PLUGIN_MANUFACTURER_CODE Vlmr
    PLUGIN_CODE Crvs
    FORMATS VST3 Standalone
    IS_SYNTH TRUE
    NEEDS_MIDI_INPUT TRUE
    NEEDS_MIDI_OUTPUT TRUE
    IS_MIDI_EFFECT FALSE
    EDITOR_WANTS_KEYBOARD_FOCUS TRUE
    VST3_CATEGORIES Instrument Synth
    NEEDS_WEB_BROWSER FALSE
    NEEDS_CURL TRUE
    COPY_PLUGIN_AFTER_BUILD ${CORVESSA_COPY_PLUGIN})

target_link_libraries(Corvessa
    PRIVATE
        juce::juce_audio_utils
        juce::juce_audio_processors
        juce::juce_cryptography
        juce::juce_gui_extra
    PUBLIC
        juce::juce_recommended_config_flags)

# How the plug-in sets the framework up; the load benchmark's bare instrument is built with the
# same settings.
set(CORVESSA_FRAMEWORK_DEFINITIONS
    JUCE_WEB_BROWSER=0
    JUCE_USE_CURL=1
    JUCE_VST3_CAN_REPLACE_VST2=0
    JUCE_USE_FLAC=0
    JUCE_USE_OGGVORBIS=0
    JUCE_DISPLAY_SPLASH_SCREEN=0
    JUCE_REPORT_APP_USAGE=0
    JUCE_STRICT_REFCOUNTEDPOINTER=1
    JUCE_SILENCE_XCODE_15_LINKER_WARNING=1)

# The headless VST3 hosts (the host tests and the load benchmark): the framework's own hosting
# code, VST3 only, with nothing that waits for a user.
set(CORVESSA_HEADLESS_HOST_DEFINITIONS
    JUCE_PLUGINHOST_VST3=1
    JUCE_PLUGINHOST_LADSPA=0
    JUCE_PLUGINHOST_LV2=0
    JUCE_WEB_BROWSER=0
    JUCE_USE_CURL=0
    JUCE_USE_FLAC=0
    JUCE_USE_OGGVORBIS=0
    JUCE_DISPLAY_SPLASH_SCREEN=0
    JUCE_REPORT_APP_USAGE=0
    JUCE_MODAL_LOOPS_PERMITTED=0
    CORVESSA_VST3_PATH="$<GENEX_EVAL:$<TARGET_PROPERTY:Corvessa_VST3,JUCE_PLUGIN_ARTEFACT_FILE>>")

# PUBLIC, so that every consumer of the archive compiles JUCE's headers the same way.
target_compile_definitions(Corvessa PUBLIC
    ${CORVESSA_FRAMEWORK_DEFINITIONS}
    CORVESSA_SERVICE_BASE_URL="${CORVESSA_SERVICE_BASE_URL}"
    # The product's version, from the project's (top CMakeLists.txt), for code and tests alike.
    CORVESSA_VERSION="${PROJECT_VERSION}")

# The framework's GIF decoder (JUCE 7.0.5) reads its code table at index -2 while it decodes the
# built-in dragging-hand mouse cursor, the only GIF this program reads. That defect is the
# framework's: under the undefined-behaviour sanitizer its graphics module is compiled without the
# bounds check, so that windows showing that cursor (the MIDI clip tiles) are tested on a display.
if(CORVESSA_SANITIZE MATCHES "undefined")
    set_source_files_properties("${JUCE_MODULES_DIR}/juce_graphics/juce_graphics.cpp"
        PROPERTIES COMPILE_OPTIONS "-fno-sanitize=bounds")
endif()

# Batches of sources (unity builds): each file of ours compiles in a few seconds, and nearly all
# of them are the framework's headers, which a batch reads once for several files. A batch is
# one translation unit, so file-local names must differ between the files of a folder.
option(CORVESSA_UNITY_BUILD "Compile our sources in batches of several files each" ON)
set(CORVESSA_UNITY_BATCH_SIZE 8 CACHE STRING "Sources of ours per batch")
function(corvessa_batch_sources target)
    if(CORVESSA_UNITY_BUILD)
        set_target_properties(${target} PROPERTIES
            UNITY_BUILD ON
            UNITY_BUILD_BATCH_SIZE ${CORVESSA_UNITY_BATCH_SIZE})
    endif()
endfunction()

# Our own code: warnings on, and treated as errors, for our files only (JUCE's module code
# does not build cleanly with -Werror on GCC 12).
set(CORVESSA_WARNINGS -Wall -Wextra -Werror)
# In a batch every file but the first is an included one, where GCC takes a type of a file's
# own (unnamed namespace) inside another of its types for a header's mistake.
if(CORVESSA_UNITY_BUILD AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    list(APPEND CORVESSA_WARNINGS -Wno-subobject-linkage)
endif()
# The fuzz build compiles with clang, which warns of other things than GCC: there they stay
# warnings, so that the fuzz targets never wait on a warning the main build does not give.
if(CORVESSA_BUILD_FUZZERS)
    set(CORVESSA_WARNINGS -Wall -Wextra)
endif()

# Each library of ours sees only the source folders it may use and, for the engines, only the
# JUCE module they may use (juce_core), so that a wrong include fails the build. A library's
# include root is a folder of symbolic links made at configure time: <root>/src/<folder> holds a
# link to each header of every allowed folder of src/ (a folder's sub-folders are allowed one by
# one, so that a library may see editor/look without the window in editor/), <root>/modules one
# link per allowed JUCE module. Libraries that may use every module the archive owns keep the
# framework's own modules folder. A header added to an allowed folder re-runs the configuration.

# A regular expression matching exactly this text.
function(corvessa_regex_escape out text)
    string(REGEX REPLACE "([][+.*?()^$|\\\\])" "\\\\\\1" _escaped "${text}")
    set(${out} "${_escaped}" PARENT_SCOPE)
endfunction()

# corvessa_make_include_root(root SOURCES folder... [MODULES module...]): the links of a root.
function(corvessa_make_include_root root)
    cmake_parse_arguments(ARG "" "" "SOURCES;MODULES" ${ARGN})
    file(REMOVE_RECURSE "${root}")
    file(MAKE_DIRECTORY "${root}/src")
    foreach(_folder IN LISTS ARG_SOURCES)
        if(NOT IS_DIRECTORY "${PROJECT_SOURCE_DIR}/src/${_folder}")
            message(FATAL_ERROR "No source folder src/${_folder}")
        endif()
        file(MAKE_DIRECTORY "${root}/src/${_folder}")
        file(GLOB _headers CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/src/${_folder}/*.h")
        foreach(_header IN LISTS _headers)
            get_filename_component(_name "${_header}" NAME)
            file(CREATE_LINK "${_header}" "${root}/src/${_folder}/${_name}" SYMBOLIC)
        endforeach()
    endforeach()
    if(ARG_MODULES)
        file(MAKE_DIRECTORY "${root}/modules")
        foreach(_module IN LISTS ARG_MODULES)
            file(CREATE_LINK "${JUCE_MODULES_DIR}/${_module}" "${root}/modules/${_module}" SYMBOLIC)
        endforeach()
    endif()
endfunction()

# corvessa_use_restricted_includes(target SOURCES folder... [JUCE_CORE_ONLY]): compiles the
# target the way the archive compiles JUCE's headers, seeing only the given src/ folders and,
# with JUCE_CORE_ONLY, only the juce_core module.
function(corvessa_use_restricted_includes target)
    cmake_parse_arguments(ARG "JUCE_CORE_ONLY" "" "SOURCES" ${ARGN})
    set(_root "${CMAKE_BINARY_DIR}/include-roots/${target}")
    if(ARG_JUCE_CORE_ONLY)
        corvessa_make_include_root("${_root}" SOURCES ${ARG_SOURCES} MODULES juce_core)
    else()
        corvessa_make_include_root("${_root}" SOURCES ${ARG_SOURCES})
    endif()

    # The archive's own include folders, without our src/ folder and, for the engines, without
    # the framework's modules folder.
    corvessa_regex_escape(_src "${PROJECT_SOURCE_DIR}/src")
    set(_drop "^${_src}$")
    set(_includes "${_root}/src")
    if(ARG_JUCE_CORE_ONLY)
        corvessa_regex_escape(_modules "${JUCE_MODULES_DIR}")
        string(APPEND _drop "|^${_modules}$")
        list(APPEND _includes "${_root}/modules")
    endif()
    target_include_directories(${target} PRIVATE ${_includes}
        "$<FILTER:$<TARGET_PROPERTY:Corvessa,INCLUDE_DIRECTORIES>,EXCLUDE,${_drop}>")
    target_compile_definitions(${target} PRIVATE $<TARGET_PROPERTY:Corvessa,COMPILE_DEFINITIONS>)
    target_compile_options(${target} PRIVATE $<TARGET_PROPERTY:Corvessa,COMPILE_OPTIONS>)
endfunction()

# Precompiled framework headers. Nearly all of a translation unit's compile time goes into
# JUCE's module headers (a window test parses about 190,000 lines of them), so they are
# compiled once per configuration into a header that every library, test and benchmark of
# ours reuses. Owners are OBJECT libraries of one empty file that nobody links; the engines and
# their tests, which see only juce_core, reuse a juce_core header of their own. GCC takes a
# precompiled header only when the flags it was made with match, so each owner is compiled
# exactly as the targets that reuse it (warnings as errors turn a refused header into a failed
# build, never into a silently slow one).
option(CORVESSA_PRECOMPILED_HEADERS "Compile the framework's headers once per configuration" ON)
set(CORVESSA_FRAMEWORK_HEADERS
    <juce_audio_utils/juce_audio_utils.h>
    <juce_audio_processors/juce_audio_processors.h>
    <juce_gui_extra/juce_gui_extra.h>
    <juce_cryptography/juce_cryptography.h>)
set(_pch_source "${CMAKE_BINARY_DIR}/corvessa-pch-owner.cpp")
file(WRITE "${_pch_source}" "// Owns a precompiled header; compiles to nothing.\n")

# corvessa_add_pch_owner(name [JUCE_CORE_ONLY] [TESTS] [EXECUTABLES]): the owner of one
# precompiled header, for libraries (position-independent code) or for executables (-fPIE,
# which GCC also insists on matching).
function(corvessa_add_pch_owner name)
    cmake_parse_arguments(ARG "JUCE_CORE_ONLY;TESTS;EXECUTABLES" "" "" ${ARGN})
    # Built only for the targets that reuse it.
    add_library(${name} OBJECT EXCLUDE_FROM_ALL "${_pch_source}")
    if(ARG_EXECUTABLES)
        set_target_properties(${name} PROPERTIES POSITION_INDEPENDENT_CODE OFF)
        target_compile_options(${name} PRIVATE ${CMAKE_CXX_COMPILE_OPTIONS_PIE})
    endif()
    if(ARG_JUCE_CORE_ONLY)
        corvessa_use_restricted_includes(${name} JUCE_CORE_ONLY)
        set(_headers <juce_core/juce_core.h>)
    else()
        corvessa_use_archive_settings(${name})
        set(_headers ${CORVESSA_FRAMEWORK_HEADERS})
    endif()
    target_compile_options(${name} PRIVATE ${CORVESSA_WARNINGS})
    if(ARG_TESTS)
        target_link_libraries(${name} PRIVATE GTest::gtest GTest::gmock)
        list(APPEND _headers <gtest/gtest.h> <gmock/gmock.h>)
    endif()
    target_precompile_headers(${name} PRIVATE ${_headers})
endfunction()

# corvessa_reuse_pch(target owner): compiles the target with the owner's precompiled header.
function(corvessa_reuse_pch target owner)
    if(CORVESSA_PRECOMPILED_HEADERS)
        target_precompile_headers(${target} REUSE_FROM ${owner})
    endif()
endfunction()

# corvessa_add_code_library(name FOLDERS folder... [USES folder...] [JUCE_CORE_ONLY]): an OBJECT
# library of the .cpp files in the given src/ folders (not recursive), linked into the archive.
# Its sources may include the headers of the folders in FOLDERS and USES (each folder by itself,
# not its sub-folders), nothing else of ours; a header they include is seen through the same
# root, so USES names the folders below that those headers include too.
function(corvessa_add_code_library name)
    cmake_parse_arguments(ARG "JUCE_CORE_ONLY" "" "FOLDERS;USES" ${ARGN})
    set(_sources "")
    set(_visible ${ARG_FOLDERS} ${ARG_USES})
    foreach(_folder IN LISTS ARG_FOLDERS)
        file(GLOB _found CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/src/${_folder}/*.cpp")
        list(APPEND _sources ${_found})
    endforeach()
    list(REMOVE_DUPLICATES _visible)
    if(NOT _sources)
        return()
    endif()
    add_library(${name} OBJECT ${_sources})
    corvessa_batch_sources(${name})
    if(ARG_JUCE_CORE_ONLY)
        corvessa_use_restricted_includes(${name} SOURCES ${_visible} JUCE_CORE_ONLY)
    else()
        corvessa_use_restricted_includes(${name} SOURCES ${_visible})
    endif()
    target_compile_options(${name} PRIVATE ${CORVESSA_WARNINGS})
    if(ARG_JUCE_CORE_ONLY)
        corvessa_reuse_pch(${name} corvessa_pch_core)
    else()
        corvessa_reuse_pch(${name} corvessa_pch_framework)
    endif()
    target_sources(Corvessa PRIVATE $<TARGET_OBJECTS:${name}>)
endfunction()

# Compile a target of ours (tests, benchmarks) the way the archive compiles JUCE's headers,
# seeing every folder of ours.
function(corvessa_use_archive_settings target)
    target_include_directories(${target} PRIVATE
        $<TARGET_PROPERTY:Corvessa,INCLUDE_DIRECTORIES>
        "${PROJECT_SOURCE_DIR}/src")
    target_compile_definitions(${target} PRIVATE
        $<TARGET_PROPERTY:Corvessa,COMPILE_DEFINITIONS>)
    target_compile_options(${target} PRIVATE
        $<TARGET_PROPERTY:Corvessa,COMPILE_OPTIONS>)
endfunction()

# Executables (tests, benchmarks) link the archive and nothing else of JUCE.
function(corvessa_link_archive target)
    corvessa_use_archive_settings(${target})
    target_link_libraries(${target} PRIVATE Corvessa)
endfunction()

if(CORVESSA_PRECOMPILED_HEADERS)
    corvessa_add_pch_owner(corvessa_pch_framework)
    corvessa_add_pch_owner(corvessa_pch_core JUCE_CORE_ONLY)
    corvessa_add_pch_owner(corvessa_pch_framework_executables EXECUTABLES)
endif()

# The layers, from the bottom up. A library may include its own folders and those of the layers
# below it, nothing above: the engines see no plug-in class, the plug-in class no window or panel,
# a panel neither the window nor another panel.

# Engines: juce_core only, no GUI class, no plug-in class; tested without a window or a processor.
corvessa_add_code_library(corvessa_harmony FOLDERS harmony JUCE_CORE_ONLY)
# The song's plain records (a section and the names it is read with), shared by the engines.
corvessa_add_code_library(corvessa_song FOLDERS song USES harmony JUCE_CORE_ONLY)
# The section compile: a song and its settings into the notes of the three layers.
corvessa_add_code_library(corvessa_compile FOLDERS compile USES song harmony JUCE_CORE_ONLY)
corvessa_add_code_library(corvessa_mood FOLDERS mood USES song harmony JUCE_CORE_ONLY)
set(CORVESSA_ENGINE_FOLDERS harmony song compile mood)

# The maker's kit, namespace velmar, with the AI-client bridge; one sub-folder per concern. It
# uses the framework's GUI and audio modules but nothing of the product.
set(CORVESSA_KIT_FOLDERS kit/json kit/platform kit/services kit/dialogs kit/clips kit/bridge)
corvessa_add_code_library(velmar_kit FOLDERS ${CORVESSA_KIT_FOLDERS})

# The plug-in class and what it composes (state, playback, sync, clips). Its window is made in
# the window's library (createEditor), so it sees no window or panel.
set(CORVESSA_PLUGIN_FOLDERS processor processor/state processor/playback processor/sync processor/clips)
corvessa_add_code_library(corvessa_processor
    FOLDERS ${CORVESSA_PLUGIN_FOLDERS}
    USES ${CORVESSA_ENGINE_FOLDERS} ${CORVESSA_KIT_FOLDERS})

# The shared widgets: the look, the generic panels and dialogs, the views of a song.
set(CORVESSA_WIDGET_FOLDERS editor/look editor/panels editor/views)
corvessa_add_code_library(corvessa_widgets
    FOLDERS ${CORVESSA_WIDGET_FOLDERS}
    USES ${CORVESSA_PLUGIN_FOLDERS} ${CORVESSA_ENGINE_FOLDERS} ${CORVESSA_KIT_FOLDERS})

# The panels, each on its own: the chord editor, the mood generator's panel, the project library
# and presets.
set(CORVESSA_BELOW_PANELS
    ${CORVESSA_WIDGET_FOLDERS} ${CORVESSA_PLUGIN_FOLDERS} ${CORVESSA_ENGINE_FOLDERS} ${CORVESSA_KIT_FOLDERS})
corvessa_add_code_library(corvessa_chord_editor
    FOLDERS chord_editor chord_editor/widgets USES ${CORVESSA_BELOW_PANELS})
corvessa_add_code_library(corvessa_mood_panel FOLDERS mood/panel USES ${CORVESSA_BELOW_PANELS})
corvessa_add_code_library(corvessa_projects FOLDERS projects USES ${CORVESSA_BELOW_PANELS})
set(CORVESSA_PANEL_FOLDERS chord_editor chord_editor/widgets mood/panel projects)

# The window: the CorvessaEditor class (editor/window) and its own helpers (editor); it holds the
# panels.
corvessa_add_code_library(corvessa_window
    FOLDERS editor editor/window USES ${CORVESSA_PANEL_FOLDERS} ${CORVESSA_BELOW_PANELS})

target_include_directories(Corvessa PRIVATE "${PROJECT_SOURCE_DIR}/src")
