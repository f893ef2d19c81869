# Runs reference_gen --count-one-div-sqrt and fails unless it prints EXPECTED.
execute_process(COMMAND ${GENERATOR} --count-one-div-sqrt
  OUTPUT_VARIABLE count ERROR_VARIABLE errors RESULT_VARIABLE rc)
string(STRIP "${count}" count)
if(NOT rc EQUAL 0 OR NOT count MATCHES "^[0-9]+$")
  message(FATAL_ERROR "reference_gen --count-one-div-sqrt failed (${rc}): ${errors}${count}")
endif()
if(NOT count STREQUAL EXPECTED)
  message(FATAL_ERROR "dck_one_div_sqrt: ${count} inputs differ between 2.6.4 and 3.2.2, the tests pin ${EXPECTED}")
endif()
message(STATUS "dck_one_div_sqrt: ${count} inputs differ between 2.6.4 and 3.2.2, as pinned")
