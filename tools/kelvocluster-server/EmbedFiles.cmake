# Writes a C++ source that holds the given files as byte arrays, for
# StaticFiles.h. Run as a script:
#   cmake -DOUTPUT=out.cpp -DFILES="a/index.html;b/app.js" -P EmbedFiles.cmake
# Each file is served under its own name; the media type comes from the
# extension.
set(entries "")
set(arrays "")
set(index 0)
foreach(path ${FILES})
  get_filename_component(name "${path}" NAME)
  get_filename_component(ext "${path}" LAST_EXT)
  if(ext STREQUAL ".html")
    set(type "text/html; charset=utf-8")
  elseif(ext STREQUAL ".js")
    set(type "text/javascript; charset=utf-8")
  elseif(ext STREQUAL ".css")
    set(type "text/css; charset=utf-8")
  elseif(ext STREQUAL ".json")
    set(type "application/json")
  elseif(ext STREQUAL ".svg")
    set(type "image/svg+xml")
  else()
    set(type "application/octet-stream")
  endif()
  file(READ "${path}" hex HEX)
  string(LENGTH "${hex}" hexLength)
  math(EXPR size "${hexLength} / 2")
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  string(REGEX REPLACE "((0x[0-9a-f][0-9a-f],){24})" "\\1\n" bytes "${bytes}")
  string(APPEND arrays "const unsigned char kFile${index}[] = {\n${bytes}0};\n")
  string(APPEND entries "    {\"${name}\", \"${type}\", kFile${index}, ${size}},\n")
  math(EXPR index "${index} + 1")
endforeach()
file(WRITE "${OUTPUT}.tmp" "// Made by EmbedFiles.cmake from the server's static files; not edited.
#include \"StaticFiles.h\"

#include <cstring>

namespace kelvocluster_server {

namespace {

${arrays}
const StaticFile kFiles[] = {
${entries}};

}  // namespace

const StaticFile* FindStaticFile(const std::string& name) {
  for (const StaticFile& file : kFiles) {
    if (name == file.name) return &file;
  }
  return nullptr;
}

}  // namespace kelvocluster_server
")
execute_process(COMMAND "${CMAKE_COMMAND}" -E copy_if_different "${OUTPUT}.tmp" "${OUTPUT}")
file(REMOVE "${OUTPUT}.tmp")
