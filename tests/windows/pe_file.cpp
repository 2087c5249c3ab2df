/*
 * Loads a 64-bit Windows image into memory and answers questions about it straight from the raw
 * bytes. The constructor checks the headers and fills the section table first, because offset_of
 * needs it to turn the image's relative addresses into file offsets; imports are then read at
 * once, while resources are looked up on request from the saved directory address. The bytes of a
 * version resource can go on to version_strings, which walks their tree of nodes recursively into
 * a flat map. Multi-byte reads are little-endian and throw when they would run past the end.
 */
#include "tests/windows/pe_file.hpp"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace windows_test {
namespace {

constexpr uint32_t import_directory = 1;
constexpr uint32_t resource_directory = 2;
constexpr uint32_t directory_is_subdirectory = 0x80000000U;

std::runtime_error malformed(const std::string& what) {
  return std::runtime_error("not a well-formed PE file: " + what);
}

}  // namespace

Bytes read_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  std::ostringstream contents;
  // An empty file inserts nothing and sets failbit on contents alone, so the result is an empty
  // vector, not an error.
  contents << in.rdbuf();
  const std::string text = contents.str();
  return Bytes(text.begin(), text.end());
}

PeFile::PeFile(const std::string& path) : bytes_(read_bytes(path)) {
  // The size test comes first so that the read at 0x3C below stays inside the file.
  if (bytes_.size() < 0x40 || u16(0) != 0x5A4D) throw malformed("no MZ header");
  const size_t pe = u32(0x3C);
  if (u32(pe) != 0x4550) throw malformed("no PE signature");
  const size_t sections = u16(pe + 6);
  const size_t optional_size = u16(pe + 20);
  const size_t optional = pe + 24;
  if (u16(optional) != 0x20B) throw malformed("not a 64-bit image");
  image_base_ = u32(optional + 24) | uint64_t{u32(optional + 28)} << 32;
  image_size_ = u32(optional + 56);
  const size_t directories = optional + 112;  // the data directories of PE32+
  const uint32_t directory_count = u32(optional + 108);
  for (size_t i = 0; i < sections; ++i) {
    // The section table starts after the optional header's declared size, which can vary, and has
    // 40 bytes per section.
    const size_t header = optional + optional_size + 40 * i;
    sections_.push_back({u32(header + 12), u32(header + 8), u32(header + 20), u32(header + 16)});
  }
  if (directory_count > import_directory && u32(directories + 8 * import_directory) != 0) {
    read_imports(u32(directories + 8 * import_directory));
  }
  if (directory_count > resource_directory) {
    resource_rva_ = u32(directories + 8 * resource_directory);
  }
}

size_t PeFile::offset_of(uint32_t rva, size_t size) const {
  for (const Section& s : sections_) {
    // Only bytes present both in memory and in the file count: a size of 0x1800 with 0x1000 in the
    // file gives 0x1000, as the loader fills the rest with zeros.
    const uint32_t extent = std::min(s.size == 0 ? s.file_size : s.size, s.file_size);
    // Testing rva >= s.rva first keeps the unsigned subtraction from wrapping. With a section at
    // 0x1000 stored at 0x400, address 0x1010 gives offset 0x410.
    if (rva >= s.rva && rva - s.rva + size <= extent) return s.file_offset + (rva - s.rva);
  }
  throw malformed("address " + std::to_string(rva) + " lies in no section");
}

uint16_t PeFile::u16(size_t at) const {
  if (at + 2 > bytes_.size()) throw malformed("cut short");
  return static_cast<uint16_t>(bytes_[at] | bytes_[at + 1] << 8);
}

uint32_t PeFile::u32(size_t at) const { return u16(at) | static_cast<uint32_t>(u16(at + 2)) << 16; }

std::string PeFile::text_at(size_t at) const {
  std::string text;
  for (; at < bytes_.size() && bytes_[at] != 0; ++at) text.push_back(static_cast<char>(bytes_[at]));
  return text;
}

void PeFile::read_imports(uint32_t rva) {
  // One 20-byte descriptor per DLL, ended by a zeroed one; each names its
  // DLL and points to a zero-ended table of 8-byte entries.
  for (uint32_t descriptor = rva;; descriptor += 20) {
    const size_t at = offset_of(descriptor, 20);
    // The lookup table is preferred, with the address table as fallback when it is absent; both
    // zero marks the end.
    const uint32_t names = u32(at) != 0 ? u32(at) : u32(at + 16);
    if (names == 0) break;
    std::string dll = text_at(offset_of(u32(at + 12)));
    std::transform(dll.begin(), dll.end(), dll.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    // The DLL gets its entry here, so one imported purely by ordinal still appears, with an empty
    // set.
    auto& functions = imports_[dll];
    for (uint32_t entry = names;; entry += 8) {
      const size_t entry_at = offset_of(entry, 8);
      const uint32_t low = u32(entry_at);
      const uint32_t high = u32(entry_at + 4);
      if (low == 0 && high == 0) break;
      // The top bit marks an import by ordinal, which has no name; otherwise a two-byte hint
      // precedes the name.
      if ((high & 0x80000000U) == 0) functions.insert(text_at(offset_of(low) + 2));  // by name
    }
  }
}

std::optional<uint32_t> PeFile::resource_entry(uint32_t directory,
                                               std::optional<uint32_t> id) const {
  const size_t at = offset_of(resource_rva_ + directory, 16);
  const size_t named = u16(at + 12);
  const size_t numbered = u16(at + 14);
  // Named entries come before numbered ones, so with 2 named and 3 numbered the search covers
  // indexes 2 to 4.
  for (size_t i = named; i < named + numbered; ++i) {
    const size_t entry =
        offset_of(resource_rva_ + directory + 16 + 8 * static_cast<uint32_t>(i), 8);
    if (!id || u32(entry) == *id) return u32(entry + 4);
  }
  return std::nullopt;
}

std::optional<Bytes> PeFile::resource(uint32_t type, uint32_t id) const {
  if (resource_rva_ == 0) return std::nullopt;
  // Three levels: type, id, language; the last points to the data's entry.
  std::optional<uint32_t> entry = resource_entry(0, type);
  // The first round looks up the id; the second passes no id and so takes the first numbered
  // language.
  for (const std::optional<uint32_t> wanted :
       {std::optional<uint32_t>(id), std::optional<uint32_t>()}) {
    if (!entry) return std::nullopt;
    if ((*entry & directory_is_subdirectory) == 0) throw malformed("resource tree too shallow");
    entry = resource_entry(*entry & ~directory_is_subdirectory, wanted);
  }
  if (!entry || (*entry & directory_is_subdirectory) != 0) return std::nullopt;
  // The tree's offsets count from the resource directory, but the address inside the data entry is
  // relative to the image, so resource_rva_ is not added to it.
  const size_t data_entry = offset_of(resource_rva_ + *entry, 16);
  const uint32_t size = u32(data_entry + 4);
  const size_t data = offset_of(u32(data_entry), size);
  return Bytes(bytes_.begin() + static_cast<std::ptrdiff_t>(data),
               bytes_.begin() + static_cast<std::ptrdiff_t>(data + size));
}

namespace {

// A version resource is a tree of nodes: length, value length, type, a
// UTF-16 key, then the value and the children, each 4-byte aligned.
class VersionReader {
 public:
  explicit VersionReader(const Bytes& bytes) : bytes_(bytes) {}

  // Reads the node at `at`; `path` names its parent, empty at the top.
  void node(size_t at, size_t end, bool root, const std::string& path,
            std::map<std::string, std::string>& out) const {
    const size_t length = u16(at);
    const size_t value_length = u16(at + 2);
    const bool text = u16(at + 4) == 1;
    // The minimum of 6 also makes the loop over children advance, and the end keeps a child within
    // its parent.
    if (length < 6 || at + length > end) throw std::runtime_error("malformed version node");
    size_t cursor = at + 6;
    const std::string key = utf16(cursor, at + length);
    const std::string name = path.empty() ? key : path + "/" + key;
    cursor = aligned(cursor);
    if (root) {
      // The root holds the fixed file information: its file version is
      // two 32-bit numbers, each two 16-bit parts, high part first.
      if (value_length < 52 || u32(cursor) != 0xFEEF04BDU) {
        throw std::runtime_error("no fixed file information in the version resource");
      }
      const uint32_t high = u32(cursor + 8);
      const uint32_t low = u32(cursor + 12);
      out["FileVersion"] = std::to_string(high >> 16) + "." + std::to_string(high & 0xFFFF) + "." +
                           std::to_string(low >> 16) + "." + std::to_string(low & 0xFFFF);
    } else if (text && value_length > 0) {
      // A copy, because utf16 moves its argument and cursor must stay at the value's start for the
      // step below.
      size_t value = cursor;
      out[name] = utf16(value, at + length);
    }
    // Text values are counted in 16-bit units and binary ones in bytes.
    cursor = aligned(cursor + (text ? 2 * value_length : value_length));
    while (cursor + 6 <= at + length) {
      const size_t child_length = u16(cursor);
      if (child_length == 0) break;
      // The root's own key is left out, so paths begin with its children's keys.
      node(cursor, at + length, false, root ? "" : name, out);
      cursor = aligned(cursor + child_length);
    }
  }

 private:
  // Rounds up to a multiple of 4: 38 becomes 40, and 40 stays.
  static size_t aligned(size_t at) { return (at + 3) & ~size_t{3}; }
  size_t u16(size_t at) const {
    if (at + 2 > bytes_.size()) throw std::runtime_error("version resource cut short");
    return bytes_[at] | bytes_[at + 1] << 8;
  }
  uint32_t u32(size_t at) const { return static_cast<uint32_t>(u16(at) | u16(at + 2) << 16); }
  // A zero-ended UTF-16 string of ASCII characters at `at`; `at` moves
  // past its end.
  std::string utf16(size_t& at, size_t end) const {
    std::string text;
    for (; at + 2 <= end; at += 2) {
      const size_t unit = u16(at);
      if (unit == 0) {
        at += 2;
        break;
      }
      text.push_back(unit < 0x80 ? static_cast<char>(unit) : '?');
    }
    return text;
  }

  // Held by reference, so the bytes must outlive the reader.
  const Bytes& bytes_;
};

}  // namespace

std::map<std::string, std::string> version_strings(const Bytes& resource) {
  std::map<std::string, std::string> strings;
  VersionReader(resource).node(0, resource.size(), true, "", strings);
  return strings;
}

}  // namespace windows_test
