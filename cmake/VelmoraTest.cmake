# How a folder of tests/ declares its test programs (included by
# tests/CMakeLists.txt, after GoogleTest).
#
# Code no profile setting reaches (everything but build_identity.cpp: MD5,
# the number format and the console writer, the clock, the catalogue, the
# routes, the compare tool, velmora-locate's engines and file formats) is
# one set of objects in a tree, linked into the programs of each of its
# profiles, and the trees of one target compile it with the same flags. So
# its tests run where the tree's own profile is 3.2.2 (and in the sanitizer
# trees) only. What a program's profile does decide (the route each kind
# takes, the build line, velmora-locate's defaults) keeps its tests for
# every profile of the tree: velmora_unit_test builds those sources once and
# links them again with each further profile (VELMORA_MORE_PROFILES).
if(VELMORA_PROFILE STREQUAL "3.2.2")
  set(VELMORA_NEUTRAL_TESTS ON)
else()
  set(VELMORA_NEUTRAL_TESTS OFF)
endif()

# The files that the arguments after `out` name or match (patterns like
# *_test.cpp), relative to the calling folder. A name without a pattern that
# names no file is an error: a moved test would otherwise drop out, or stay
# in the 2.6.4 trees, without a word.
function(velmora_test_files out)
  set(files)
  foreach(item IN LISTS ARGN)
    get_filename_component(item ${item} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    if(item MATCHES "[*?[]")
      file(GLOB found CONFIGURE_DEPENDS ${item})
      list(APPEND files ${found})
    elseif(EXISTS ${item})
      list(APPEND files ${item})
    else()
      message(FATAL_ERROR "no test source ${item}")
    endif()
  endforeach()
  set(${out} ${files} PARENT_SCOPE)
endfunction()

# What every program and object library of velmora_unit_test gets; a macro,
# so that it sees the caller's parsed arguments.
macro(velmora_test_settings t)
  target_link_libraries(${t} PRIVATE gtest_main ${T_LIBS})
  # Eight test files to a compiler run: most of a test file's compile time
  # is GoogleTest's headers, read once per run, not per file (a third of
  # the CPU of a tree's build). So the names a file keeps in its anonymous
  # namespace must not be those of another test file's: a clash is a
  # compile error, never a silent mix.
  set_target_properties(${t} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE BATCH UNITY_BUILD_BATCH_SIZE 8)
  if(T_INCLUDES)
    target_include_directories(${t} PRIVATE ${T_INCLUDES})
  endif()
  if(T_DEFINITIONS)
    target_compile_definitions(${t} PRIVATE ${T_DEFINITIONS})
  endif()
endmacro()

# The program's tests, each named <prefix><suite>.<test>.
function(velmora_discover_tests program prefix)
  if(prefix STREQUAL "")
    gtest_discover_tests(${program} DISCOVERY_MODE PRE_TEST)
  else()
    gtest_discover_tests(${program} DISCOVERY_MODE PRE_TEST TEST_PREFIX "${prefix}")
  endif()
endfunction()

# velmora_unit_test(<target>
#   [SOURCES file-or-pattern...]          test sources built in every tree
#   [NEUTRAL_SOURCES file-or-pattern...]  sources that test profile-neutral
#                                         code only: left out where
#                                         VELMORA_NEUTRAL_TESTS is OFF (they
#                                         may also be among SOURCES)
#   [LIBS library...]                     linked privately, after the
#                                         GoogleTest main
#   [INCLUDES folder...]                  private include folders
#   [DEFINITIONS name=value...]
#   [PREFIX prefix])                      put before each discovered test's name
# A GoogleTest program whose tests ctest discovers when it runs. Relative
# paths and patterns are the calling folder's; the sources that other
# folders gave it (velmora_unit_sources, below) are added. A program left
# with no source in this tree is not declared at all; if(TARGET <target>)
# tells.
function(velmora_unit_test target)
  cmake_parse_arguments(T "" "PREFIX" "SOURCES;NEUTRAL_SOURCES;LIBS;INCLUDES;DEFINITIONS" ${ARGN})
  if(T_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "velmora_unit_test(${target}): unknown arguments ${T_UNPARSED_ARGUMENTS}")
  endif()
  velmora_test_files(sources ${T_SOURCES})
  velmora_test_files(neutral ${T_NEUTRAL_SOURCES})
  get_property(more GLOBAL PROPERTY VELMORA_SOURCES_${target})
  get_property(more_neutral GLOBAL PROPERTY VELMORA_NEUTRAL_SOURCES_${target})
  list(APPEND sources ${more})
  list(APPEND neutral ${more_neutral})
  set_property(GLOBAL PROPERTY VELMORA_DECLARED_${target} ON)
  if(VELMORA_NEUTRAL_TESTS)
    list(APPEND sources ${neutral})
  elseif(neutral)
    list(REMOVE_ITEM sources ${neutral})
  endif()
  list(REMOVE_DUPLICATES sources)
  if(NOT sources)
    return()
  endif()

  # The sources that test what a profile decides are compiled once, as
  # objects, and linked into this program and into one more per further
  # profile: ${target}_<tag>, whose tests are named <release>.<test>, with
  # that profile's build_identity.cpp (cmake/VelmoraProfiles.cmake).
  set(profile_sources ${sources})
  if(neutral)
    list(REMOVE_ITEM profile_sources ${neutral})
  endif()
  set(objects "")
  if(profile_sources AND VELMORA_MORE_PROFILES)
    set(objects ${target}_profile_objects)
    add_library(${objects} OBJECT ${profile_sources})
    list(REMOVE_ITEM sources ${profile_sources})
    velmora_test_settings(${objects})
  endif()

  add_executable(${target} ${sources})
  if(objects)
    target_sources(${target} PRIVATE $<TARGET_OBJECTS:${objects}>)
  endif()
  velmora_test_settings(${target})
  velmora_discover_tests(${target} "${T_PREFIX}")
  if(objects)
    foreach(release IN LISTS VELMORA_MORE_PROFILES)
      velmora_profile_tag(tag ${release})
      add_executable(${target}_${tag} $<TARGET_OBJECTS:${objects}>)
      target_link_libraries(${target}_${tag} PRIVATE velmora::identity_${tag})
      velmora_test_settings(${target}_${tag})
      velmora_discover_tests(${target}_${tag} "${release}.${T_PREFIX}")
    endforeach()
  endif()
endfunction()

# velmora_unit_sources(<target>
#   [SOURCES file-or-pattern...] [NEUTRAL_SOURCES file-or-pattern...])
# This folder's sources of a test program that the folder above declares
# with velmora_unit_test once it has added this one. The folders of tests/
# follow those of src/, but their unit tests are one program: each program
# is one more link in every tree. Relative paths and patterns are this
# folder's.
function(velmora_unit_sources target)
  cmake_parse_arguments(T "" "" "SOURCES;NEUTRAL_SOURCES" ${ARGN})
  if(T_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "velmora_unit_sources(${target}): unknown arguments ${T_UNPARSED_ARGUMENTS}")
  endif()
  get_property(declared GLOBAL PROPERTY VELMORA_DECLARED_${target})
  if(declared)
    # Too late: the program is made already, and these would drop out unseen.
    message(FATAL_ERROR "velmora_unit_sources(${target}) in ${CMAKE_CURRENT_SOURCE_DIR}: "
      "add this folder before velmora_unit_test(${target})")
  endif()
  velmora_test_files(sources ${T_SOURCES})
  velmora_test_files(neutral ${T_NEUTRAL_SOURCES})
  set_property(GLOBAL APPEND PROPERTY VELMORA_SOURCES_${target} ${sources})
  set_property(GLOBAL APPEND PROPERTY VELMORA_NEUTRAL_SOURCES_${target} ${neutral})
endfunction()

# velmora_neutral_test(NAME <name> COMMAND <command>... [PROPERTIES <property> <value>...])
# A test that is no GoogleTest program (a script, a driver) of
# profile-neutral code: declared where VELMORA_NEUTRAL_TESTS is ON only.
function(velmora_neutral_test)
  cmake_parse_arguments(T "" "NAME" "COMMAND;PROPERTIES" ${ARGN})
  if(T_UNPARSED_ARGUMENTS OR NOT T_NAME OR NOT T_COMMAND)
    message(FATAL_ERROR "velmora_neutral_test: needs NAME and COMMAND (got ${ARGN})")
  endif()
  if(NOT VELMORA_NEUTRAL_TESTS)
    return()
  endif()
  add_test(NAME ${T_NAME} COMMAND ${T_COMMAND})
  if(T_PROPERTIES)
    set_tests_properties(${T_NAME} PROPERTIES ${T_PROPERTIES})
  endif()
endfunction()
