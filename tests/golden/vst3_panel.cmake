# The editor through the VST 3 bundle and through the VST 2 library: the same
# editor and sound behind either format, so the two pictures must match pixel
# for pixel (the VST 2 one is held to the golden picture), both playing the
# demo loop (LOOP, PLAY_SECONDS) and at rest, where the state query a VST 3
# host makes on load must not have moved any mark of the panel.
function(compare_formats tag)
  set(vst2 ${WORK}/vst3_panel-${tag}-vst2.png)
  set(vst3 ${WORK}/vst3_panel-${tag}-vst3.png)
  foreach(pair "${PLUGIN}|${vst2}" "${BUNDLE}|${vst3}")
    string(REPLACE "|" ";" pair "${pair}")
    list(GET pair 0 plugin)
    list(GET pair 1 out)
    execute_process(COMMAND ${RUNNER} ${HOST} screenshot ${plugin} -o ${out} ${ARGN}
      RESULT_VARIABLE rc ERROR_VARIABLE err)
    if(NOT rc EQUAL 0)
      message(FATAL_ERROR "screenshot of ${plugin} failed: ${err}")
    endif()
  endforeach()
  execute_process(COMMAND ${RUNNER} ${HOST} compare ${vst2} ${vst3} --tolerance 0
    RESULT_VARIABLE rc OUTPUT_VARIABLE text ERROR_VARIABLE text)
  message(STATUS "${tag}: ${text}")
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "the VST 3 panel (${tag}) differs from the VST 2 one (see ${vst3})")
  endif()
endfunction()

compare_formats(playing --loop 0=${SOURCE}/${LOOP} --play-seconds ${PLAY_SECONDS})
compare_formats(rest)
