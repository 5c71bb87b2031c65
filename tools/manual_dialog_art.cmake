# The manual's pictures of the dialogs inside the editor: the options dialog
# opened by its key, and the loop browser opened by the Load button in a
# home folder of example loops made here: first and with no loop loaded,
# since a loaded loop's folder comes first after it. Run by the manual-art
# target.
set(home ${WORK}/manual-art-home)
file(REMOVE_RECURSE ${home})
foreach(loop "Loops/Break 128.wav" "Loops/demo_loop.wav" "Loops/Funk Groove 96.WAV" "Loops/Drums/kick.wav")
  get_filename_component(folder "${home}/${loop}" DIRECTORY)
  file(MAKE_DIRECTORY "${folder}")
  file(COPY_FILE ${SOURCE}/examples/demo_loop.wav "${home}/${loop}")
endforeach()
file(MAKE_DIRECTORY ${home}/Loops/Vocals)
file(WRITE ${WORK}/manual-art-settings.INI "[Loop Folders]\nFolder1=${home}/Loops\n")
set(ENV{HOME} ${home})
set(ENV{VORNIX_SETTINGS_FILE} ${WORK}/manual-art-settings.INI)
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
