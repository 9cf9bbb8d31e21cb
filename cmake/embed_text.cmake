# Script mode: writes OUTPUT, a C++ source whose function FUNCTION returns
# the bytes of INPUT. Bytes rather than a string literal, so no content can
# end the literal early.
file(READ "${INPUT}" hex HEX)
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "'\\\\x\\1'," bytes "${hex}")
file(WRITE "${OUTPUT}"
  "#include <string_view>\n"
  "namespace kelvo::embedded {\n"
  "namespace {\n"
  "constexpr char bytes[] = {${bytes} 0};\n"
  "}  // namespace\n"
  "std::string_view ${FUNCTION}() { return {bytes, sizeof(bytes) - 1}; }\n"
  "}  // namespace kelvo::embedded\n")
