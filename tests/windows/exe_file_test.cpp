// The built quibbletrap.exe as a file: the resources Windows reads from it
// before it runs (manifest, version, icon) and what it imports.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/support/process.hpp"
#include "tests/windows/pe_file.hpp"

namespace windows_test {
namespace {

constexpr uint32_t icon_type = 3;
constexpr uint32_t icon_group_type = 14;
constexpr uint32_t version_type = 16;
constexpr uint32_t manifest_type = 24;

// The file is parsed at the first call and kept until the process ends, so references into it stay
// valid across the tests.
const PeFile& exe() {
  static const PeFile file(QUIBBLETRAP_WINDOWS_EXE);
  return file;
}

// A missing resource reads as empty text, so one check against "" covers both a missing and an
// empty one.
std::string text_of(const std::optional<Bytes>& bytes) {
  return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
}

// Little-endian reads: the bytes 34 12 give 0x1234. The at() throws on data that is too short
// instead of reading past its end.
uint32_t u16(const Bytes& b, size_t at) { return b.at(at) | b.at(at + 1) << 8; }
uint32_t u32(const Bytes& b, size_t at) { return u16(b, at) | u16(b, at + 2) << 16; }

// The version the terminal program prints: "quibbletrap 1.2.3".
std::string terminal_version() {
  // In "quibbletrap 1.2.3" the space is at 11 and the line end at 17, so 17 - 11 - 1 = 5
  // characters are taken. Output of another shape comes back whole and shows up in the failed
  // comparison.
  std::string line = support::capture({QUIBBLETRAP_PROGRAM, "--version"});
  const auto space = line.find(' ');
  const auto end = line.find('\n');
  if (space == std::string::npos || end == std::string::npos) return line;
  return line.substr(space + 1, end - space - 1);
}

TEST(ExeFile, ItsVersionIsTheOneTheTerminalProgramPrints) {
  const std::string version = terminal_version();
  ASSERT_FALSE(version.empty());
  const auto resource = exe().resource(version_type, 1);
  ASSERT_TRUE(resource.has_value()) << "no version resource";
  const auto strings = version_strings(*resource);
  const std::string table = "StringFileInfo/040904B0/";
  EXPECT_EQ(strings.at("FileVersion"), version + ".0");
  EXPECT_EQ(strings.at(table + "FileVersion"), version);
  EXPECT_EQ(strings.at(table + "ProductVersion"), version);
  EXPECT_EQ(strings.at(table + "ProductName"), "Quibbletrap");
  EXPECT_EQ(strings.at(table + "OriginalFilename"), "quibbletrap.exe");
  EXPECT_NE(strings.at(table + "FileDescription"), "");
  EXPECT_EQ(strings.count("VarFileInfo/Translation"), 0U) << "a number, not text";
}

TEST(ExeFile, ItsManifestAsksForTheUsersRightsPerMonitorScalingAndWindows7To11) {
  const std::string manifest = text_of(exe().resource(manifest_type, 1));
  ASSERT_NE(manifest, "") << "no manifest with the id Windows reads at start";
  // These are plain text searches: the order of the elements is free, but spacing and quoting
  // inside each fragment must match exactly.
  for (const std::string& wanted : std::vector<std::string>{
           R"(<requestedExecutionLevel level="asInvoker" uiAccess="false"/>)",
           ">PerMonitorV2, PerMonitor</dpiAwareness>",
           ">true/pm</dpiAware>",
           "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}",  // Windows 7
           "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}",  // 8
           "{1f676c76-80e1-4239-95bb-83d0f6d0da78}",  // 8.1
           "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}",  // 10 and 11
           "version=\"" + terminal_version() + ".0\"",
       }) {
    EXPECT_NE(manifest.find(wanted), std::string::npos) << wanted << " is missing";
  }
}

// The icon group lists the same images as the repository's .ico file, and
// each image is that file's, byte for byte.
TEST(ExeFile, ItsIconIsTheRepositorysIcon) {
  const Bytes ico = read_bytes(QUIBBLETRAP_ICON);
  // The header takes 6 bytes and holds the image count at offset 4, so a shorter file must stop
  // the test here.
  ASSERT_GE(ico.size(), 6U);
  const auto group = exe().resource(icon_group_type, 1);
  ASSERT_TRUE(group.has_value()) << "no icon with the id the window loads";
  const uint32_t count = u16(ico, 4);
  ASSERT_EQ(u16(*group, 4), count);
  for (uint32_t i = 0; i < count; ++i) {
    const size_t file_entry = 6 + 16 * i;   // ... bytes (4), file offset (4)
    const size_t group_entry = 6 + 14 * i;  // ... bytes (4), resource id (2)
    // The first 12 bytes of an entry have the same layout in both lists; only the tail differs, so
    // the strides are 16 and 14. Image 1 is thus described at 22 in the file and at 20 in the
    // group.
    const Bytes described(ico.begin() + static_cast<std::ptrdiff_t>(file_entry),
                          ico.begin() + static_cast<std::ptrdiff_t>(file_entry + 12));
    EXPECT_EQ(described, Bytes(group->begin() + static_cast<std::ptrdiff_t>(group_entry),
                               group->begin() + static_cast<std::ptrdiff_t>(group_entry + 12)))
        << "image " << i;
    const auto image = exe().resource(icon_type, u16(*group, group_entry + 12));
    ASSERT_TRUE(image.has_value()) << "image " << i;
    const auto start = ico.begin() + static_cast<std::ptrdiff_t>(u32(ico, file_entry + 12));
    // The form of std::equal with both ends also compares lengths, so an image that is cut short
    // or has extra bytes fails.
    EXPECT_TRUE(std::equal(image->begin(), image->end(), start,
                           start + static_cast<std::ptrdiff_t>(u32(ico, file_entry + 8))))
        << "image " << i;
  }
}

// The display and the system stay awake while the prank waits.
TEST(ExeFile, ImportsWhatKeepsTheDisplayAwake) {
  const auto& imports = exe().imports();
  // This must hold before the next line, where at() would throw for a library that is not listed.
  ASSERT_EQ(imports.count("kernel32.dll"), 1U);
  EXPECT_EQ(imports.at("kernel32.dll").count("SetThreadExecutionState"), 1U);
}

}  // namespace
}  // namespace windows_test
