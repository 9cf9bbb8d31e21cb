// Build-time tool: embed_assets FOLDER OUTPUT writes OUTPUT, a C++ source
// whose kelvo::desktop::webview::embedded_assets() returns the table of
// every file under FOLDER: its path ("/" + the path inside FOLDER), its
// bytes as one Brotli stream, and the sorted hash sources ("'sha256-…'")
// of the ".js" and ".mjs" files. Bytes rather than string literals, so no
// content can end a literal early.
#include "core/text/base64.hpp"

#include <brotli/encode.h>
#include <openssl/evp.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <span>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Binary mode keeps newlines untranslated, so the hashes and the packed data are both made from
// the bytes as they are on disk.
std::string read_file(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Gives the encoder a buffer of the worst-case size, then cuts it to `size`, which the call
// overwrites with the length it really wrote.
bool compress(const std::string& bytes, std::string& packed) {
  std::size_t size = BrotliEncoderMaxCompressedSize(bytes.size());
  packed.assign(size, '\0');
  const bool done =
      BrotliEncoderCompress(BROTLI_MAX_QUALITY, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC,
                            bytes.size(), reinterpret_cast<const std::uint8_t*>(bytes.data()),
                            &size, reinterpret_cast<std::uint8_t*>(packed.data())) == BROTLI_TRUE;
  packed.resize(size);
  return done;
}

// Hashes the bytes before compression, because a browser compares the hash with the script text it
// ends up with. The digest is 32 raw bytes, which Base64 turns into 44 characters.
std::string hash_source(const std::string& bytes) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_sha256(), nullptr);
  return "'sha256-" + kelvo::text::encode_base64(std::span(digest, length)) + "'";
}

}  // namespace

// Exits with 2 for a wrong argument count and 1 when compressing or writing fails. The source is
// built in memory and the output opened last, so a compression failure leaves an earlier output as
// it was.
int main(int argc, char** argv) {
  if (argc != 3) {
    std::fputs("usage: embed_assets FOLDER OUTPUT\n", stderr);
    return 2;
  }
  const fs::path folder = argv[1];
  std::vector<fs::path> files;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    if (entry.is_regular_file()) files.push_back(entry.path());
  }
  std::vector<std::pair<std::string, fs::path>> entries;
  for (const auto& file : files)
    entries.emplace_back("/" + fs::relative(file, folder).generic_string(), file);
  // The lookup at run time is a binary search over these path strings, so they must be in string
  // order. Ordering by `fs::path` would differ: it puts "/a/b.js" before "/a.js", while as strings
  // "/a.js" comes first. Sorting also makes the output independent of the order in which the
  // folder is walked.
  std::ranges::sort(entries);

  std::ostringstream source;
  source << "#include \"desktop/webview/serve.hpp\"\n#include <cstdint>\n"
            "namespace kelvo::desktop::webview {\nnamespace {\n";
  std::vector<std::string> hashes;
  for (std::size_t index = 0; index < entries.size(); ++index) {
    const auto& [path, file] = entries[index];
    const std::string bytes = read_file(file);
    std::string packed;
    if (!compress(bytes, packed)) {
      std::fprintf(stderr, "embed_assets: Brotli refused %s\n", file.c_str());
      return 1;
    }
    if (path.ends_with(".js") || path.ends_with(".mjs")) hashes.push_back(hash_source(bytes));
    source << "constexpr std::uint8_t asset_" << index << "[] = {";
    int column = 0;
    for (const char byte : packed) {
      if (column++ % 24 == 0) source << '\n';
      // Going through unsigned char writes the byte 0xFF as 255. A plain signed char would give
      // -1, which does not compile inside a braced `std::uint8_t` array.
      source << static_cast<int>(static_cast<unsigned char>(byte)) << ',';
    }
    source << "\n};\n";
  }
  std::ranges::sort(hashes);
  source << "constexpr Asset assets[] = {\n";
  // Uses the same index as the loop above, so each path is paired with the array made from its own
  // file.
  for (std::size_t index = 0; index < entries.size(); ++index) {
    source << "  {\"" << entries[index].first << "\", asset_" << index << "},\n";
  }
  source << "};\nconstexpr std::string_view script_hashes[] = {\n";
  for (const auto& hash : hashes) source << "  \"" << hash << "\",\n";
  source << "};\n}  // namespace\n"
            "AssetTable embedded_assets() { return {.assets = assets, .script_hashes = "
            "script_hashes}; }\n"
            "}  // namespace kelvo::desktop::webview\n";
  std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
  out << source.str();
  // Closing flushes what is still buffered, so a late write error shows in the check that follows.
  out.close();
  if (!out) {
    std::fprintf(stderr, "embed_assets: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
