# Renders the golden case and compares it with tests/golden/demo_bar.wav.
set(golden ${SOURCE}/tests/golden/demo_bar.wav)
set(out ${WORK}/demo_bar.wav)
execute_process(
  COMMAND ${HOST} render ${PLUGIN} -o ${out} --tempo 120 --bars 1 --bits 16
          --loop 0=${SOURCE}/examples/demo_loop.wav --midi ${SOURCE}/examples/demo.mid
  RESULT_VARIABLE rc ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "render failed: ${err}")
endif()
if(DEFINED ENV{VX_REGEN_GOLDEN})
  file(COPY_FILE ${out} ${golden})
  message(STATUS "re-made ${golden}")
  return()
endif()
# One 16-bit step of slack: libm may round a transcendental differently on
# another C library; anything audible is far larger.
execute_process(COMMAND ${HOST} compare ${golden} ${out} --tolerance 0.0000306
  RESULT_VARIABLE rc OUTPUT_VARIABLE text ERROR_VARIABLE text)
message(STATUS "${text}")
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the render differs from the golden reference")
endif()
