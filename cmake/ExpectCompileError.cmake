# cmake -DCOMPILER=... -DSOURCE=... -DINCLUDE=... -DFLAGS="..." -DSTAMP=... -P ExpectCompileError.cmake
# Compiles SOURCE as QB_CASE=0, which must compile, then once for each line
#   #elif QB_CASE == N  // refused: REGEX
# which must fail with an error matching REGEX. Any other outcome stops the build.
separate_arguments(flags UNIX_COMMAND "${FLAGS}")

function(compile_case number out_result out_output)
  execute_process(
    COMMAND "${COMPILER}" -std=c++17 -fsyntax-only ${flags} "-I${INCLUDE}" -DQB_CASE=${number} "${SOURCE}"
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  set(${out_result} "${result}" PARENT_SCOPE)
  set(${out_output} "${output}" PARENT_SCOPE)
endfunction()

compile_case(0 result output)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${SOURCE}: the right way (QB_CASE 0) does not compile:\n${output}")
endif()

file(STRINGS "${SOURCE}" cases REGEX "^#elif QB_CASE == [0-9]+ +// refused: ")
if(NOT cases)
  message(FATAL_ERROR "${SOURCE}: no case to refuse")
endif()
foreach(line IN LISTS cases)
  string(REGEX REPLACE "^#elif QB_CASE == ([0-9]+) +// refused: (.*)$" "\\1" number "${line}")
  string(REGEX REPLACE "^#elif QB_CASE == ([0-9]+) +// refused: (.*)$" "\\2" expected "${line}")
  compile_case(${number} result output)
  if(result EQUAL 0)
    message(FATAL_ERROR "${SOURCE}: QB_CASE ${number} compiles; it must be refused with \"${expected}\"")
  endif()
  if(NOT output MATCHES "${expected}")
    message(FATAL_ERROR "${SOURCE}: QB_CASE ${number} fails, but not with \"${expected}\":\n${output}")
  endif()
endforeach()

file(TOUCH "${STAMP}")
