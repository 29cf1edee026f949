# Turns one GLSL source into a C++ source holding it as a NUL-terminated char array, so the
# programs travel inside the executable and nothing is read from disk at run time.
# A line `#include "<name>.glslinc"` is replaced by that file from the same folder, so records
# that several programs declare are written once.
# cmake -DINPUT=<file.glsl> -DOUTPUT=<file.cpp> -DSYMBOL=<name> -P EmbedGlsl.cmake
file(READ "${INPUT}" _text)
get_filename_component(_dir "${INPUT}" DIRECTORY)
string(REGEX MATCHALL "#include \"[A-Za-z0-9_]+\\.glslinc\"" _includes "${_text}")
foreach(_line IN LISTS _includes)
  string(REGEX REPLACE "#include \"(.*)\"" "\\1" _file "${_line}")
  file(READ "${_dir}/${_file}" _part)
  string(REPLACE "${_line}\n" "${_part}" _text "${_text}")
endforeach()
string(FIND "${_text}" ")glsl\"" _clash)
if(NOT _clash EQUAL -1)
  message(FATAL_ERROR "${INPUT} contains the raw-string delimiter )glsl\"")
endif()
string(LENGTH "${_text}" _size)
get_filename_component(_name "${INPUT}" NAME)
file(WRITE "${OUTPUT}.tmp"
"// Generated from framework/shaders/${_name}; edit the .glsl, not this file.\n"
"extern const char ${SYMBOL}[];\n"
"extern const unsigned int ${SYMBOL}Size;\n"
"const char ${SYMBOL}[] = R\"glsl(${_text})glsl\";\n"
"const unsigned int ${SYMBOL}Size = sizeof(${SYMBOL}) - 1;\n")
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.tmp")
