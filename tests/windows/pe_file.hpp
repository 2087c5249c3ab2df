// Reads what a Windows program file carries besides its code: the functions
// it imports from each DLL and its resources (icons, version, manifest), so
// that a test can check the built .exe itself.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace windows_test {

using Bytes = std::vector<uint8_t>;

// The whole of a file; throws std::runtime_error when it cannot be read.
Bytes read_bytes(const std::string& path);

class PeFile {
 public:
  // Reads the file; throws std::runtime_error when it is no PE image.
  explicit PeFile(const std::string& path);

  // Where the image asks to be loaded, and its size there.
  uint64_t image_base() const { return image_base_; }
  uint32_t image_size() const { return image_size_; }
  // The functions imported by name, per DLL; DLL names in lower case.
  const std::map<std::string, std::set<std::string>>& imports() const { return imports_; }
  // The data of resource `id` of type `type` (its first language); nothing
  // when the file has none.
  std::optional<Bytes> resource(uint32_t type, uint32_t id) const;

 private:
  // The file offset of the relative address `rva`, checked to leave `size`
  // bytes in its section.
  size_t offset_of(uint32_t rva, size_t size = 1) const;
  uint16_t u16(size_t at) const;
  uint32_t u32(size_t at) const;
  std::string text_at(size_t at) const;
  void read_imports(uint32_t rva);
  // The directory entry of `id` in the resource directory at `directory`
  // (offsets from the start of the resource section); its offset or nothing.
  std::optional<uint32_t> resource_entry(uint32_t directory, std::optional<uint32_t> id) const;

  struct Section {
    uint32_t rva, size, file_offset, file_size;
  };
  Bytes bytes_;
  std::vector<Section> sections_;
  std::map<std::string, std::set<std::string>> imports_;
  uint32_t resource_rva_ = 0;
  uint64_t image_base_ = 0;
  uint32_t image_size_ = 0;
};

// The strings of a version resource: "StringFileInfo/040904B0/ProductName"
// and so on, and "FileVersion" for the fixed part's file version as
// "a.b.c.d". Throws std::runtime_error when it is malformed.
std::map<std::string, std::string> version_strings(const Bytes& resource);

}  // namespace windows_test
