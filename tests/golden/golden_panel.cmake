# Takes a screenshot of the editor and compares it with tests/golden/NAME.png
# (panel_default: the editor at its defaults). LOOP puts a loop into slot 0,
# PLAY_SECONDS plays it that long first, STATES (make_golden_states) writes
# the state STATE (a program NAME.fxp or a bank NAME.fxb) that the editor
# opens with.
if(NOT DEFINED NAME)
  set(NAME panel_default)
endif()
set(extra "")
if(DEFINED LOOP)
  list(APPEND extra --loop 0=${SOURCE}/${LOOP})
endif()
if(DEFINED PLAY_SECONDS)
  list(APPEND extra --play-seconds ${PLAY_SECONDS})
endif()
# ZOOM: the host's display scale in percent (vornix-host screenshot --zoom).
if(DEFINED ZOOM)
  list(APPEND extra --zoom ${ZOOM})
endif()
# INPUTS: clicks, keys, wheel turns and drops after the run-in (vornix-host
# screenshot --click, --key, --wheel, --drag and --drop, separated by '|'). LOOP_HOME: a home folder made here, with
# loops the loop browser lists, as the user's home and last loop folder.
if(DEFINED INPUTS)
  string(REPLACE "|" ";" inputs "${INPUTS}")
  list(APPEND extra ${inputs})
endif()
if(DEFINED LOOP_HOME)
  include(${SOURCE}/cmake/loop_home.cmake)
  make_loop_home(${WORK}/${NAME}-home ${WORK}/${NAME}-settings.INI ${SOURCE})
endif()
if(DEFINED STATES)
  execute_process(COMMAND ${RUNNER} ${STATES} ${WORK} RESULT_VARIABLE rc ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "make_golden_states failed: ${err}")
  endif()
  list(APPEND extra --state ${WORK}/${STATE})
endif()
set(golden ${SOURCE}/tests/golden/${NAME}.png)
set(out ${WORK}/${NAME}.png)
execute_process(COMMAND ${RUNNER} ${HOST} screenshot ${PLUGIN} -o ${out} ${extra}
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
