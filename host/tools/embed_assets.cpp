// Build-time generator of the embedded asset table.
//
//   embed_assets <output.cpp> <folder>...
//
// Every file below each folder becomes an entry keyed by its path from that folder ("/index.html"),
// compressed with Brotli. Script files (.js, .mjs) contribute their SHA-256 digest to the global
// list; HTML pages list the digests of their inline scripts. A path present in two folders is an
// error, so that a page of resources/ never silently shadows one of the UI build.

#include <brotli/encode.h>
#include <openssl/evp.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "resources/inline_scripts.h"

namespace fs = std::filesystem;

namespace {

struct Entry {
  std::string raw;
  std::vector<std::string> page_hashes;
};

bool read_file(const fs::path& path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream buffer;
  buffer << in.rdbuf();
  out = buffer.str();
  return static_cast<bool>(in) || in.eof();
}

std::string csp_hash(const std::string& data) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  EVP_Digest(data.data(), data.size(), digest, &length, EVP_sha256(), nullptr);
  std::string encoded(4 * ((length + 2) / 3) + 1, '\0');
  const int written = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(encoded.data()), digest,
                                      static_cast<int>(length));
  encoded.resize(static_cast<size_t>(written));
  return "'sha256-" + encoded + "'";
}

bool compress(const std::string& raw, std::string& packed) {
  // Quality 11 is slow (about 2 s per MB) but keeps the executable small; big binaries such as
  // images gain little from it, so they use quality 9.
  const int quality = raw.size() > (4U << 20U) ? 9 : BROTLI_MAX_QUALITY;
  size_t size = BrotliEncoderMaxCompressedSize(raw.size());
  if (size == 0) size = raw.size() + 1024;
  packed.resize(size);
  if (BrotliEncoderCompress(quality, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC, raw.size(),
                            reinterpret_cast<const uint8_t*>(raw.data()), &size,
                            reinterpret_cast<uint8_t*>(packed.data())) == BROTLI_FALSE) {
    return false;
  }
  packed.resize(size);
  return true;
}

bool has_extension(const std::string& path, std::initializer_list<const char*> extensions) {
  return std::any_of(extensions.begin(), extensions.end(),
                     [&](const char* ext) { return path.ends_with(ext); });
}

// A C++ string literal with every byte as a three-digit octal escape: fast to compile and safe
// for any byte that follows.
void write_literal(std::ostream& out, const std::string& bytes) {
  constexpr size_t kPerLine = 40;
  out << "\n    \"";
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (i > 0 && i % kPerLine == 0) out << "\"\n    \"";
    const auto byte = static_cast<unsigned char>(bytes[i]);
    char escaped[5];
    std::snprintf(escaped, sizeof escaped, "\\%03o", byte);
    out << escaped;
  }
  out << '"';
}

std::string quoted(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::cerr << "usage: embed_assets <output.cpp> <folder>...\n";
    return 2;
  }
  std::map<std::string, Entry> entries;
  std::vector<std::string> script_hashes;
  for (int i = 2; i < argc; ++i) {
    const fs::path root = argv[i];
    if (!fs::is_directory(root)) {
      std::cerr << "embed_assets: folder " << root
                << " does not exist (build the UI first: make ui)\n";
      return 1;
    }
    std::vector<fs::path> files;
    for (const auto& item : fs::recursive_directory_iterator(root)) {
      if (item.is_regular_file()) files.push_back(item.path());
    }
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files) {
      const std::string key = "/" + fs::relative(file, root).generic_string();
      if (entries.contains(key)) {
        std::cerr << "embed_assets: " << key << " exists in two folders; rename one of them\n";
        return 1;
      }
      Entry entry;
      if (!read_file(file, entry.raw)) {
        std::cerr << "embed_assets: cannot read " << file << "\n";
        return 1;
      }
      if (has_extension(key, {".js", ".mjs"})) script_hashes.push_back(csp_hash(entry.raw));
      if (has_extension(key, {".html"})) {
        for (const std::string& script : zentrova::resources::inline_scripts(entry.raw)) {
          entry.page_hashes.push_back(csp_hash(script));
        }
      }
      entries.emplace(key, std::move(entry));
    }
  }
  std::sort(script_hashes.begin(), script_hashes.end());

  const std::string output = argv[1];
  const std::string temporary = output + ".tmp";
  {
    std::ofstream out(temporary, std::ios::binary);
    out << "// Generated by host/tools/embed_assets. Do not edit.\n"
           "#include \"resources/embedded_assets.h\"\n\n"
           "namespace zentrova::resources {\nnamespace {\n\n";
    size_t index = 0;
    for (const auto& [key, entry] : entries) {
      std::string packed;
      if (!compress(entry.raw, packed)) {
        std::cerr << "embed_assets: Brotli failed on " << key << "\n";
        return 1;
      }
      out << "// " << key << ": " << entry.raw.size() << " -> " << packed.size() << " bytes\n";
      out << "constexpr char kData" << index << "[] =";
      write_literal(out, packed);
      out << ";\n";
      if (!entry.page_hashes.empty()) {
        out << "constexpr std::string_view kPageHashes" << index << "[] = {";
        for (const std::string& hash : entry.page_hashes) out << quoted(hash) << ", ";
        out << "};\n";
      }
      out << "\n";
      ++index;
    }
    out << "constexpr EmbeddedAsset kAssets[] = {\n";
    index = 0;
    for (const auto& [key, entry] : entries) {
      out << "    {" << quoted(key) << ", std::string_view(kData" << index << ", sizeof(kData"
          << index << ") - 1), " << entry.raw.size() << "U, ";
      if (entry.page_hashes.empty()) {
        out << "{}";
      } else {
        out << "kPageHashes" << index;
      }
      out << "},\n";
      ++index;
    }
    out << "};\n\n";
    if (!script_hashes.empty()) {
      out << "constexpr std::string_view kScriptHashes[] = {\n";
      for (const std::string& hash : script_hashes) out << "    " << quoted(hash) << ",\n";
      out << "};\n\n";
    }
    out << "}  // namespace\n\n"
           "AssetCatalog embedded_catalog() {\n"
        << (script_hashes.empty() ? "  return {kAssets, {}};\n"
                                  : "  return {kAssets, kScriptHashes};\n")
        << "}\n\n}  // namespace zentrova::resources\n";
    if (!out) {
      std::cerr << "embed_assets: cannot write " << temporary << "\n";
      return 1;
    }
  }
  // The UI build rewrites its whole folder each time; a table with the same text keeps its file
  // untouched, so nothing is compiled or linked again when no asset changed.
  std::string previous;
  std::string current;
  if (fs::exists(output) && read_file(output, previous) && read_file(temporary, current) &&
      previous == current) {
    fs::remove(temporary);
    return 0;
  }
  fs::rename(temporary, output);
  return 0;
}
