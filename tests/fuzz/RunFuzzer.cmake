# Runs one fuzzer the same way every time, so the verdict depends on the commit alone: first
# every input of its corpus once, then a short exploration from a fixed seed for a fixed number
# of runs (not a time limit), single-process, on a scratch copy of the corpus (the corpus in the
# repository is never written). The per-input timeout is far above any input's honest time so
# that a busy machine cannot trip it; only a real hang does.
#
# An input that fails is left under ${WORK}; once it is mended, add it to the corpus so every
# later run replays it.
#
# QM_FUZZ_RUNS (environment) lengthens the exploration for a local hunt; QM_FUZZ_SEED changes
# its seed. CTest sets neither.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/corpus)
set(seeds "")
if(EXISTS ${CORPUS})
  file(GLOB seeds ${CORPUS}/*)
  if(seeds)
    list(SORT seeds)
    file(COPY ${seeds} DESTINATION ${WORK}/corpus)
  endif()
endif()
if(DEFINED ENV{QM_FUZZ_RUNS})
  set(runs $ENV{QM_FUZZ_RUNS})
else()
  set(runs ${RUNS})
endif()
if(DEFINED ENV{QM_FUZZ_SEED})
  set(seed $ENV{QM_FUZZ_SEED})
else()
  set(seed 1)
endif()
# The exploration follows the values the fuzzer records from comparisons, and some of those are
# addresses: of the stack, which the environment and the arguments shift, and of the heap, whose
# layout follows the lengths of the paths it was given. So the fuzzer runs without address
# randomisation (setarch -R), in ${WORK} with the same relative arguments and a fixed
# environment (env -i) wherever the tree lies, and never rereads its corpus on a clock.
file(CREATE_LINK ${FUZZER} ${WORK}/fuzzer SYMBOLIC)
set(launcher "")
find_program(SETARCH setarch)
if(SETARCH)
  execute_process(COMMAND ${SETARCH} -R true RESULT_VARIABLE norandom OUTPUT_QUIET ERROR_QUIET)
  if(norandom EQUAL 0)
    set(launcher ${SETARCH} -R)
  endif()
endif()
if(NOT launcher)
  message(WARNING "address randomisation stays on (no setarch -R here): the exploration may differ between runs")
endif()
set(fuzzer ${launcher} env -i PATH=/usr/bin:/bin ASAN_OPTIONS=detect_leaks=1
    UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 ./fuzzer -rss_limit_mb=2048 -timeout=120 -reload=0
    -artifact_prefix=./)

set(inputs "")
foreach(path IN LISTS seeds)
  get_filename_component(name ${path} NAME)
  list(APPEND inputs corpus/${name})
endforeach()
list(LENGTH inputs count)
if(count GREATER 0)
  message(STATUS "replaying the ${count} inputs of ${CORPUS}")
  execute_process(COMMAND ${fuzzer} ${inputs} WORKING_DIRECTORY ${WORK} RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "fuzzer failed (${rc}) on an input of its corpus; the failing input is under ${WORK}")
  endif()
endif()

message(STATUS "exploring: -seed=${seed} -runs=${runs}")
execute_process(COMMAND ${fuzzer} -seed=${seed} -runs=${runs} corpus WORKING_DIRECTORY ${WORK} RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "fuzzer failed (${rc}) with -seed=${seed} -runs=${runs}; the failing input is under ${WORK}")
endif()
