# Makes the program state NAME.fxp with make_golden_states, takes a
# screenshot of the editor with it and compares it with tests/golden/NAME.png.
set(golden ${SOURCE}/tests/golden/${NAME}.png)
set(out ${WORK}/${NAME}.png)
execute_process(COMMAND ${RUNNER} ${STATES} ${WORK} RESULT_VARIABLE rc ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "make_golden_states failed: ${err}")
endif()
execute_process(COMMAND ${RUNNER} ${HOST} screenshot ${PLUGIN} -o ${out} --state ${WORK}/${NAME}.fxp
  RESULT_VARIABLE rc OUTPUT_VARIABLE text ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "screenshot failed: ${err}")
endif()
if(DEFINED ENV{VX_REGEN_GOLDEN})
  file(COPY_FILE ${out} ${golden})
  message(STATUS "re-made ${golden}")
  return()
endif()
execute_process(COMMAND ${RUNNER} ${HOST} compare ${golden} ${out} --tolerance 0.008
  RESULT_VARIABLE rc OUTPUT_VARIABLE text ERROR_VARIABLE text)
message(STATUS "${text}")
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the panel differs from the golden picture (see ${out})")
endif()
