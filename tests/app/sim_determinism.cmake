# Two runs of the same options, in separate processes and folders, show the same progress lines and the
# same summary, wall figures aside, and byte-identical timelines.
#   cmake -DMINECASTLE=path -DWORK=folder -DSECONDS=600 -DSEED=7 -P sim_determinism.cmake
file(REMOVE_RECURSE ${WORK})
foreach(run a b)
  file(MAKE_DIRECTORY ${WORK}/${run})
  execute_process(
    COMMAND ${MINECASTLE} sim --seconds ${SECONDS} --seed ${SEED} --data-dir ${WORK}/${run}/data
            --summary ${WORK}/${run}/summary.json --timeline ${WORK}/${run}/timeline.jsonl
    OUTPUT_VARIABLE out_${run}
    ERROR_VARIABLE err_${run}
    RESULT_VARIABLE status_${run})
  if(NOT status_${run} EQUAL 0)
    message(FATAL_ERROR "run ${run} ended with ${status_${run}}:\n${out_${run}}\n${err_${run}}")
  endif()
  # The progress lines: "[h:mm:ss] frame ...".
  string(REGEX MATCHALL "\\[[0-9]+:[0-9][0-9]:[0-9][0-9]\\] frame [^\n]*" progress_${run} "${out_${run}}")
  file(READ ${WORK}/${run}/summary.json summary_${run})
  string(JSON summary_${run} REMOVE "${summary_${run}}" wall)
  file(SHA256 ${WORK}/${run}/timeline.jsonl timeline_${run})
endforeach()
list(LENGTH progress_a lines)
math(EXPR expected "${SECONDS} / 60")
if(NOT lines EQUAL expected)
  message(FATAL_ERROR "${lines} progress lines, not ${expected}:\n${out_a}")
endif()
if(NOT progress_a STREQUAL progress_b)
  message(FATAL_ERROR "the progress lines differ:\n${progress_a}\n---\n${progress_b}")
endif()
if(NOT summary_a STREQUAL summary_b)
  message(FATAL_ERROR "the summaries differ:\n${summary_a}\n---\n${summary_b}")
endif()
if(NOT timeline_a STREQUAL timeline_b)
  message(FATAL_ERROR "the timelines differ: compare ${WORK}/a/timeline.jsonl and ${WORK}/b/timeline.jsonl")
endif()
file(REMOVE_RECURSE ${WORK})
message(STATUS "same ${lines} progress lines, summary and timeline")
