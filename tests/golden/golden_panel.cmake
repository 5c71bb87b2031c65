# Takes a screenshot of the editor at its defaults and compares it with
# tests/golden/panel_default.png.
set(golden ${SOURCE}/tests/golden/panel_default.png)
set(out ${WORK}/panel_default.png)
execute_process(COMMAND ${RUNNER} ${HOST} screenshot ${PLUGIN} -o ${out}
  RESULT_VARIABLE rc OUTPUT_VARIABLE text ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "screenshot failed: ${err}")
endif()
if(DEFINED ENV{VX_REGEN_GOLDEN})
  file(COPY_FILE ${out} ${golden})
  message(STATUS "re-made ${golden}")
  return()
endif()
# Pixels are the same on every target; the slack only forgives a rounding
# step in a blend, anything a person would notice is far larger.
execute_process(COMMAND ${RUNNER} ${HOST} compare ${golden} ${out} --tolerance 0.008
  RESULT_VARIABLE rc OUTPUT_VARIABLE text ERROR_VARIABLE text)
message(STATUS "${text}")
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the panel differs from the golden picture (see ${out})")
endif()
