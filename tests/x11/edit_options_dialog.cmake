# vornix-host edit under a virtual X display: a click on the options key in
# the real window opens the options dialog in a window of its own, centred
# on the editor; the screen's picture of the edit window (kept in WORK)
# matches the golden one. After an intended change of the dialog or the
# panel, look at the new picture and re-make it with
#   VX_REGEN_GOLDEN=1 ctest -R golden
set(picture ${WORK}/edit_options_dialog.png)
set(golden ${SOURCE}/tests/golden/edit_options_dialog.png)
file(REMOVE ${picture})
execute_process(COMMAND xvfb-run -a -s "-screen 0 1024x768x24 -noreset" ${HOST} edit ${PLUGIN}
  --seconds 3.5 --transport stopped --click 315,16 --picture ${picture}
  RESULT_VARIABLE rc ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "vornix-host edit failed: ${err}")
endif()
if(DEFINED ENV{VX_REGEN_GOLDEN})
  file(COPY_FILE ${picture} ${golden})
  message(STATUS "re-made ${golden}")
  return()
endif()
execute_process(COMMAND ${HOST} compare ${golden} ${picture} --tolerance 0.008
  RESULT_VARIABLE rc OUTPUT_VARIABLE text ERROR_VARIABLE text)
message(STATUS "${text}")
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the screen does not show the options dialog over the window (see ${picture})")
endif()
