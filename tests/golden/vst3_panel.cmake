# The editor playing the demo loop (LOOP, PLAY_SECONDS) through the VST 3
# bundle and through the VST 2 library: the same editor and sound behind
# either format, so the two pictures must match pixel for pixel (the VST 2
# one is held to the golden picture). Playing, the audio sets every mark:
# at rest a VST 3 host's state query on load leaves the sequencer's
# playhead-note mark on the default note, where a fresh VST 2 editor has
# none.
set(vst2 ${WORK}/vst3_panel-vst2.png)
set(vst3 ${WORK}/vst3_panel-vst3.png)
foreach(pair "${PLUGIN}|${vst2}" "${BUNDLE}|${vst3}")
  string(REPLACE "|" ";" pair "${pair}")
  list(GET pair 0 plugin)
  list(GET pair 1 out)
  execute_process(COMMAND ${RUNNER} ${HOST} screenshot ${plugin} -o ${out}
    --loop 0=${SOURCE}/${LOOP} --play-seconds ${PLAY_SECONDS}
    RESULT_VARIABLE rc ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "screenshot of ${plugin} failed: ${err}")
  endif()
endforeach()
execute_process(COMMAND ${RUNNER} ${HOST} compare ${vst2} ${vst3} --tolerance 0
  RESULT_VARIABLE rc OUTPUT_VARIABLE text ERROR_VARIABLE text)
message(STATUS "${text}")
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the VST 3 panel differs from the VST 2 one (see ${vst3})")
endif()
