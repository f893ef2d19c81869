# The toolchain profiles a tree builds programs for.
#
# VELMORA_PROFILE is the tree's own profile: its programs sit at the top of
# the tree and are the ones installed and packaged. VELMORA_MORE_PROFILES
# names the other release of the same target, whose programs the tree builds
# too, into build/<tree>/<release>/, under the same file names. Only
# src/profile/build_identity.cpp depends on the profile; every other object
# is compiled once and linked into the programs of every profile, so the
# test command builds one tree per target instead of one per profile.
set(VELMORA_MORE_PROFILES "" CACHE STRING
    "Other releases whose programs this tree also builds, into <tree>/<release>/ (2.6.4 or 3.2.2)")
foreach(release IN LISTS VELMORA_MORE_PROFILES)
  if(NOT release MATCHES "^(2\\.6\\.4|3\\.2\\.2)$")
    message(FATAL_ERROR "VELMORA_MORE_PROFILES may name 2.6.4 and 3.2.2, not '${release}'")
  endif()
  if(release STREQUAL VELMORA_PROFILE)
    message(FATAL_ERROR "VELMORA_MORE_PROFILES names ${release}, which is the tree's own VELMORA_PROFILE")
  endif()
  if(VELMORA_TARGET STREQUAL "aarch64" AND NOT release STREQUAL "3.2.2")
    message(FATAL_ERROR "the aarch64 target has only the 3.2.2 release, not '${release}'")
  endif()
endforeach()
set(VELMORA_PROFILES ${VELMORA_PROFILE} ${VELMORA_MORE_PROFILES})
list(REMOVE_DUPLICATES VELMORA_PROFILES)

# "322" for 3.2.2: the part of a target's name that tells the profiles apart.
function(velmora_profile_tag out release)
  string(REPLACE "." "" tag "${release}")
  set(${out} ${tag} PARENT_SCOPE)
endfunction()

# The target that holds program <name> of <release>: <name> itself for the
# tree's own profile, <name>_<tag> for another.
function(velmora_profile_target out name release)
  if(release STREQUAL VELMORA_PROFILE)
    set(${out} ${name} PARENT_SCOPE)
  else()
    velmora_profile_tag(tag ${release})
    set(${out} ${name}_${tag} PARENT_SCOPE)
  endif()
endfunction()

# Where the programs of <release> are written.
function(velmora_profile_dir out release)
  if(release STREQUAL VELMORA_PROFILE)
    set(${out} ${CMAKE_BINARY_DIR} PARENT_SCOPE)
  else()
    set(${out} ${CMAKE_BINARY_DIR}/${release} PARENT_SCOPE)
  endif()
endfunction()

# velmora_launch_path(<out> <target>): the path a user or a test script starts
# one of the tree's programs by. A native tree's program itself; in a cross
# tree (Windows under Wine, aarch64 under qemu-user) a launcher that runs it
# under the tree's emulator, written by velmora_write_launcher: beside the
# .exe with the suffix dropped on Windows, in launch/ of the tree on
# aarch64, whose programs have no suffix to drop. A script given this path
# works in every tree.
function(velmora_launch_path out target)
  if(WIN32)
    set(${out} $<TARGET_FILE_DIR:${target}>/$<TARGET_FILE_BASE_NAME:${target}> PARENT_SCOPE)
  elseif(CMAKE_CROSSCOMPILING_EMULATOR)
    set(${out} ${CMAKE_BINARY_DIR}/launch/${target} PARENT_SCOPE)
  else()
    set(${out} $<TARGET_FILE:${target}> PARENT_SCOPE)
  endif()
endfunction()

# velmora_write_launcher(<target>): writes the launcher velmora_launch_path
# names, in a cross tree; nothing in a native one. The three programs get
# theirs whether or not the tree builds its tests: the README sends a user
# to build/arm64-322/launch/velmora.
function(velmora_write_launcher target)
  if(NOT WIN32 AND NOT CMAKE_CROSSCOMPILING_EMULATOR)
    return()
  endif()
  set(launch "")
  foreach(part IN LISTS CMAKE_CROSSCOMPILING_EMULATOR)
    string(APPEND launch "'${part}' ")
  endforeach()
  velmora_launch_path(path ${target})
  file(GENERATE OUTPUT ${path}
    CONTENT "#!/bin/sh\nexec ${launch}'$<TARGET_FILE:${target}>' \"$@\"\n"
    FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
endfunction()

# velmora_profile_program(<name> <release> SOURCES... LIBS...)
# Program <name> of <release>, named <name> in its profile's folder. The
# tree's own profile comes with velmora_profile (its archive holds that
# profile's build_identity.cpp); another profile's programs link that
# profile's copy as an object, and the linker, which takes an archive member
# only for a symbol still undefined, then never takes the archive's.
function(velmora_profile_program name release)
  cmake_parse_arguments(P "" "" "SOURCES;LIBS" ${ARGN})
  velmora_profile_target(target ${name} ${release})
  velmora_profile_dir(dir ${release})
  add_executable(${target} ${P_SOURCES})
  target_link_libraries(${target} PRIVATE ${P_LIBS})
  if(NOT release STREQUAL VELMORA_PROFILE)
    velmora_profile_tag(tag ${release})
    target_link_libraries(${target} PRIVATE velmora::identity_${tag})
    # The tools look for the reference checksums beside themselves too: one
    # folder deeper than the tree's own programs, the source tree's copy is
    # out of their reach.
    configure_file(${PROJECT_SOURCE_DIR}/reference/checksums.tsv ${dir}/checksums.tsv COPYONLY)
  endif()
  set_target_properties(${target} PROPERTIES OUTPUT_NAME ${name} RUNTIME_OUTPUT_DIRECTORY ${dir})
  velmora_write_launcher(${target})
endfunction()
