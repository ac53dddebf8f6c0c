# Compiles tests/compile/report_values.cpp with the given define (none, or
# WRONG_TYPE / WRONG_COUNT) and checks that it compiles, or is refused by the
# check in report() rather than for some other reason.
execute_process(
  COMMAND ${CXX} -std=gnu++20 -fsyntax-only -I${SOURCE_DIR}/src ${DEFINE}
          ${SOURCE_DIR}/tests/compile/report_values.cpp
  RESULT_VARIABLE status
  OUTPUT_VARIABLE output
  ERROR_VARIABLE output)
if(EXPECT STREQUAL "compiles")
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "a correct report() did not compile:\n${output}")
  endif()
else()
  if(status EQUAL 0)
    message(FATAL_ERROR "report() with wrong values compiled (${DEFINE})")
  endif()
  if(NOT output MATCHES "the_values_do_not_match_the_message_text")
    message(FATAL_ERROR "refused, but not by the message check:\n${output}")
  endif()
endif()
