# Twenty game minutes from a fresh save, once a seed: the prologue ends (played or skipped), the first
# guides (UnlockLine, LineUpgrade and PlayerUpgrade) are played to their end by the scripted player, which
# taps only the hole while a cover is up; no cover stays up more than its 60 s; a guide still holding the
# tutorial when the run ends began less than two minutes before (its own steps' timeouts), so none is stuck.
#   cmake -DMINECASTLE=path -DWORK=folder -DSEED=n -P sim_guides.cmake
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
execute_process(
  COMMAND ${MINECASTLE} sim --seconds 1200 --seed ${SEED} --data-dir ${WORK}/data --summary ${WORK}/summary.json
  OUTPUT_VARIABLE out
  ERROR_VARIABLE err
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the run ended with ${status}:\n${out}\n${err}")
endif()
file(READ ${WORK}/summary.json summary)
string(JSON prologue GET "${summary}" prologue end)
if(NOT prologue MATCHES "^(played|skipped)$")
  message(FATAL_ERROR "the prologue ended ${prologue}:\n${out}")
endif()
# Played through, the tutorial's fight sequence saw the monster beaten; skipped, the skip set its bit.
string(JSON fight ERROR_VARIABLE unrecorded GET "${summary}" guide bits AttackMonster)
if(prologue STREQUAL "played" AND unrecorded)
  message(FATAL_ERROR "the prologue's fight ended without its guide bit:\n${out}")
endif()
foreach(guide UnlockLine LineUpgrade PlayerUpgrade)
  string(JSON at ERROR_VARIABLE missing GET "${summary}" guide bits ${guide})
  if(missing)
    message(FATAL_ERROR "${guide} did not end with its bit in twenty minutes:\n${out}")
  endif()
endforeach()
string(JSON cover GET "${summary}" guide longestCoverSeconds)
if(cover GREATER 60.5)
  message(FATAL_ERROR "a cover stayed up ${cover} s:\n${out}")
endif()
string(JSON kind TYPE "${summary}" guide runningSince)
if(NOT kind STREQUAL "NULL")
  string(JSON since GET "${summary}" guide runningSince)
  string(JSON seconds GET "${summary}" gameSeconds)
  string(REGEX REPLACE "\\..*" "" since "${since}")
  string(REGEX REPLACE "\\..*" "" seconds "${seconds}")
  math(EXPR held "${seconds} - ${since}")
  if(held GREATER 120)
    message(FATAL_ERROR "a guide has held the tutorial since ${since} s:\n${out}")
  endif()
endif()
string(JSON bits GET "${summary}" guide bits)
file(REMOVE_RECURSE ${WORK})
message(STATUS "guides done: ${bits}; longest cover ${cover} s")
