# Writes a C++ source that holds files as byte arrays. Run as a script:
#   cmake -DOUTPUT=file.cpp -DNAMESPACE=ns -DFILES="a;b" -DNAMES="nameA;nameB" -P EmbedFiles.cmake
# Each file becomes `const unsigned char NAME[]` and `const size_t NAMESize` in NAMESPACE.
set(row "")
foreach(i RANGE 1 24)
  string(APPEND row "0x..,")
endforeach()

set(source "// Written by cmake/EmbedFiles.cmake; do not edit.\n#include <cstddef>\n\nnamespace ${NAMESPACE}\n{\n")
list(LENGTH FILES count)
math(EXPR last "${count} - 1")
foreach(i RANGE ${last})
  list(GET FILES ${i} file)
  list(GET NAMES ${i} name)
  file(READ "${file}" hex HEX)
  string(LENGTH "${hex}" digits)
  math(EXPR size "${digits} / 2")
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  string(REGEX REPLACE "(${row})" "\\1\n" bytes "${bytes}")
  string(APPEND source "extern const unsigned char ${name}[];\nextern const size_t ${name}Size;\n"
    "const unsigned char ${name}[] = {\n${bytes}\n};\nconst size_t ${name}Size = ${size};\n\n")
endforeach()
string(APPEND source "} // namespace ${NAMESPACE}\n")

# Rewritten only when it changes, so that a reconfigure does not rebuild it.
file(WRITE "${OUTPUT}.tmp" "${source}")
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.tmp")
