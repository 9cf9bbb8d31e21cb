// Build-time tool: embed_deflated INPUT OUTPUT FUNCTION writes OUTPUT, a C++
// source whose function kelvo::embedded::FUNCTION() returns the bytes of
// INPUT as one zlib stream (RFC 1950) at the best compression. Bytes rather
// than a string literal, so no content can end the literal early.
#include <zlib.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fputs("usage: embed_deflated INPUT OUTPUT FUNCTION\n", stderr);
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (!in.eof() && in.fail()) {
    std::fprintf(stderr, "embed_deflated: cannot read %s\n", argv[1]);
    return 1;
  }
  uLongf size = compressBound(static_cast<uLong>(text.size()));
  std::string packed(size, '\0');
  if (compress2(reinterpret_cast<Bytef*>(packed.data()), &size,
                reinterpret_cast<const Bytef*>(text.data()), static_cast<uLong>(text.size()),
                Z_BEST_COMPRESSION) != Z_OK) {
    std::fprintf(stderr, "embed_deflated: zlib refused %s\n", argv[1]);
    return 1;
  }
  packed.resize(size);

  std::ostringstream source;
  source << "#include <string_view>\nnamespace kelvo::embedded {\nnamespace {\nconstexpr char "
            "bytes[] = {";
  constexpr int per_line = 16;
  int column = 0;
  for (const char byte : packed) {
    if (column++ % per_line == 0) source << '\n';
    source << static_cast<int>(static_cast<signed char>(byte)) << ',';
  }
  source << "\n};\n}  // namespace\nstd::string_view " << argv[3]
         << "() { return {bytes, sizeof(bytes)}; }\n}  // namespace kelvo::embedded\n";
  std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
  out << source.str();
  out.close();
  if (!out) {
    std::fprintf(stderr, "embed_deflated: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
