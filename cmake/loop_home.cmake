# A home folder of example loops for pictures of the loop browser: four
# copies of the demo loop under Loops/ (one in a subfolder, one with an
# upper-case extension), an empty folder and a file that is no loop, and a
# settings file naming Loops/ as the last loop folder. HOME and
# VORNIX_SETTINGS_FILE point at them for the programs run afterwards.
function(make_loop_home home settings source)
  file(REMOVE_RECURSE ${home})
  foreach(loop "Loops/Break 128.wav" "Loops/demo_loop.wav" "Loops/Funk Groove 96.WAV" "Loops/Drums/kick.wav")
    get_filename_component(folder "${home}/${loop}" DIRECTORY)
    file(MAKE_DIRECTORY "${folder}")
    file(COPY_FILE ${source}/examples/demo_loop.wav "${home}/${loop}")
  endforeach()
  file(MAKE_DIRECTORY ${home}/Loops/Vocals)
  file(WRITE ${home}/Loops/notes.txt "not a loop\n")
  file(WRITE ${settings} "[Loop Folders]\nFolder1=${home}/Loops\n")
  set(ENV{HOME} ${home})
  set(ENV{VORNIX_SETTINGS_FILE} ${settings})
endfunction()
