# Runs one fuzzer for a short while on a scratch copy of its seed corpus (the corpus in the
# repository is never written).
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/corpus)
if(EXISTS ${CORPUS})
  file(GLOB seeds ${CORPUS}/*)
  if(seeds)
    file(COPY ${seeds} DESTINATION ${WORK}/corpus)
  endif()
endif()
if(NOT DEFINED ENV{QM_FUZZ_SECONDS})
  set(seconds 20)
else()
  set(seconds $ENV{QM_FUZZ_SECONDS})
endif()
execute_process(COMMAND ${FUZZER} -max_total_time=${seconds} -rss_limit_mb=2048 -timeout=10
                        -artifact_prefix=${WORK}/ ${WORK}/corpus
                RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "fuzzer failed (${rc}); the crashing input is under ${WORK}")
endif()
