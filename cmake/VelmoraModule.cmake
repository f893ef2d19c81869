# One static library per folder of src/, linking only the folders below it.
#
# A module's headers are reached as "folder/name.h". Each module puts on the
# include path a view of its own folder alone (build/<tree>/include/<folder>/
# holds one link, <folder> -> src/<folder>), and a module sees the views of
# the modules it links. So an include of a folder that is not below fails to
# compile, instead of building quietly with the layers tangled.
#
# Each module is linked by its alias, velmora::<name without velmora_>: a
# name with "::" must be a target, so a mistyped one stops the configure
# instead of becoming a "-lvelmora_walkk" that the linker reports much later.
function(velmora_module name)
  cmake_parse_arguments(M "" "" "SOURCES;DEPENDS" ${ARGN})
  get_filename_component(folder ${CMAKE_CURRENT_SOURCE_DIR} NAME)
  set(view ${CMAKE_BINARY_DIR}/include/${folder})
  file(MAKE_DIRECTORY ${view})
  file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR} ${view}/${folder} SYMBOLIC)
  add_library(${name} STATIC ${M_SOURCES})
  string(REGEX REPLACE "^velmora_" "" short ${name})
  add_library(velmora::${short} ALIAS ${name})
  target_include_directories(${name} PUBLIC ${view})
  target_link_libraries(${name} PUBLIC velmora::flags ${M_DEPENDS})
endfunction()
