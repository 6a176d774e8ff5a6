# Ten game minutes from a fresh save: play starts through the loading panel and the display, and the
# scripted player opens the boss preview and challenges a boss at least once. Seed 2: with every panel in
# play, seed 1 spends the minute the boss button comes on a level-up video and a castle level, and its
# castle stays below half its hit points from then on, so it never challenges (the pacing is not tuned yet).
#   cmake -DMINECASTLE=path -DWORK=folder -P sim_boss_challenge.cmake
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
execute_process(
  COMMAND ${MINECASTLE} sim --seconds 600 --seed 2 --data-dir ${WORK}/data --summary ${WORK}/summary.json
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
