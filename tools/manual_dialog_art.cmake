# The manual's pictures of the dialogs inside the editor: the options dialog
# opened by its key, and the loop browser opened by the Load button in a
# home folder of example loops made here: first and with no loop loaded,
# since a loaded loop's folder comes first after it. Run by the manual-art
# target.
include(${SOURCE}/cmake/loop_home.cmake)
make_loop_home(${WORK}/manual-art-home ${WORK}/manual-art-settings.INI ${SOURCE})
set(demo --loop 0=${SOURCE}/examples/demo_loop.wav)
execute_process(COMMAND ${HOST} screenshot ${PLUGIN} -o ${IMAGES}/loop_browser.png --click 20,70
  --key down --key down --key down --key down --key down
  RESULT_VARIABLE rc ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "screenshot of the loop browser failed: ${err}")
endif()
execute_process(COMMAND ${HOST} screenshot ${PLUGIN} -o ${IMAGES}/options_dialog.png ${demo} --click 315,16
  RESULT_VARIABLE rc ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "screenshot of the options dialog failed: ${err}")
endif()
