# vornix-host edit under a virtual X display: a click on the options key
# in the real window opens the options dialog inside the editor; the
# window's picture (kept in WORK) matches the golden one of the dialog.
set(picture ${WORK}/edit_options_dialog.png)
file(REMOVE ${picture})
execute_process(COMMAND xvfb-run -a -s "-screen 0 1024x768x24 -noreset" ${HOST} edit ${PLUGIN}
  --seconds 3.5 --transport stopped --click 315,16 --picture ${picture}
  RESULT_VARIABLE rc ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "vornix-host edit failed: ${err}")
endif()
execute_process(COMMAND ${HOST} compare ${SOURCE}/tests/golden/options_dialog.png ${picture} --tolerance 0.008
  RESULT_VARIABLE rc OUTPUT_VARIABLE text ERROR_VARIABLE text)
message(STATUS "${text}")
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the window does not show the options dialog (see ${picture})")
endif()
