# cmake -DGAME=<candy-pinball> -DSCRIPT=<scenario> -DRESOURCES=<dir> -DOUT_DIR=<dir> -DNAME=<x>
#       -P take_screenshot.cmake
# Plays SCRIPT headless from a fresh data folder in OUT_DIR; the script's `shot` writes
# NAME.png there. What the run says (the simulated ads' "no fill" lines) goes to NAME.log,
# shown only when the run fails.
set(data "${OUT_DIR}/data-${NAME}")
file(REMOVE_RECURSE "${data}")
set(ENV{SDL_VIDEODRIVER} dummy)
set(ENV{SDL_AUDIODRIVER} dummy)
execute_process(
  COMMAND "${GAME}" --headless --script "${SCRIPT}" --resources "${RESOURCES}" --lang en --ads none --seed 1
          --data-dir "${data}"
  WORKING_DIRECTORY "${OUT_DIR}"
  OUTPUT_FILE "${OUT_DIR}/${NAME}.log" ERROR_FILE "${OUT_DIR}/${NAME}.log"
  RESULT_VARIABLE rc)
file(REMOVE_RECURSE "${data}")
if(NOT rc EQUAL 0 OR NOT EXISTS "${OUT_DIR}/${NAME}.png")
  file(READ "${OUT_DIR}/${NAME}.log" log)
  message(FATAL_ERROR "the screenshot ${NAME}.png was not taken (exit ${rc}):\n${log}")
endif()
