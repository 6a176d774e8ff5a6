# Ten game minutes from a fresh save: play starts through the loading panel and the display, and the
# scripted player opens the boss preview and challenges a boss at least once (seed 1 wins its first boss
# at about two minutes).
#   cmake -DMINECASTLE=path -DWORK=folder -P sim_boss_challenge.cmake
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
execute_process(
  COMMAND ${MINECASTLE} sim --seconds 600 --seed 1 --data-dir ${WORK}/data --summary ${WORK}/summary.json
  OUTPUT_VARIABLE out
  ERROR_VARIABLE err
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the run ended with ${status}:\n${out}\n${err}")
endif()
file(READ ${WORK}/summary.json summary)
foreach(action tap:boss tap:challenge-boss)
  string(JSON times ERROR_VARIABLE missing GET "${summary}" actions ${action})
  if(missing OR times LESS 1)
    message(FATAL_ERROR "no ${action} in ten minutes:\n${out}")
  endif()
endforeach()
string(JSON challenges GET "${summary}" actions tap:challenge-boss)
file(REMOVE_RECURSE ${WORK})
message(STATUS "${challenges} boss challenges")
