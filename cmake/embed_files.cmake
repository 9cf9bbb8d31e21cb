# Script mode: writes OUTPUT, a C++ source whose function FUNCTION returns
# the files of ENTRIES ("name=path" pairs joined by "|") as a span of
# kelvo::embedded::File {name, bytes}, in the order given. Bytes rather than
# string literals, so no content can end a literal early.
string(REPLACE "|" ";" entries "${ENTRIES}")
set(arrays "")
set(table "")
set(index 0)
foreach(entry IN LISTS entries)
  string(FIND "${entry}" "=" split)
  string(SUBSTRING "${entry}" 0 ${split} name)
  math(EXPR start "${split} + 1")
  string(SUBSTRING "${entry}" ${start} -1 path)
  file(READ "${path}" hex HEX)
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "'\\\\x\\1'," bytes "${hex}")
  string(APPEND arrays "constexpr char file_${index}[] = {${bytes} 0};\n")
  string(APPEND table "    File{\"${name}\", {file_${index}, sizeof(file_${index}) - 1}},\n")
  math(EXPR index "${index} + 1")
endforeach()
file(WRITE "${OUTPUT}"
  "#include \"${HEADER}\"\n"
  "#include <array>\n"
  "namespace kelvo::embedded {\n"
  "namespace {\n"
  "${arrays}"
  "constexpr std::array files{\n${table}};\n"
  "}  // namespace\n"
  "std::span<const File> ${FUNCTION}() { return files; }\n"
  "}  // namespace kelvo::embedded\n")
