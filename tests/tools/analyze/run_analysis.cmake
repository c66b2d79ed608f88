# One run of the analysis for the cases that read it: its output, errors and exit code go
# beside its folder, so the cases see how it ended.
file(REMOVE_RECURSE "${OUT}")
file(REMOVE "${OUT}.out" "${OUT}.err" "${OUT}.rc")
get_filename_component(parent "${OUT}" DIRECTORY)
file(MAKE_DIRECTORY "${parent}")
execute_process(
  COMMAND "${PROGRAM}" --game ${GAME} --games 30 --jobs 4 --seed 7 --out "${OUT}"
  OUTPUT_FILE "${OUT}.out" ERROR_FILE "${OUT}.err" RESULT_VARIABLE rc TIMEOUT 280)
file(WRITE "${OUT}.rc" "${rc}\n")
