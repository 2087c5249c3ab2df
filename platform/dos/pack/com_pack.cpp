// com_pack IMAGE STREAM INCLUDE: compresses a .COM program image for the
// unpacker. Writes the packed stream, and an assembler include that tells
// the unpacker how long the image is once unpacked and how far the stream
// must lie past the image's start to be unpacked in place.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/dos/pack/lz_pack.hpp"

namespace {

bool write_file(const char* path, const void* bytes, size_t count) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(static_cast<const char*>(bytes), static_cast<std::streamsize>(count));
  out.close();
  return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: com_pack IMAGE STREAM INCLUDE\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  const std::vector<uint8_t> image{std::istreambuf_iterator<char>(in),
                                   std::istreambuf_iterator<char>()};
  if (!in.is_open() || in.bad() || image.empty()) {
    std::fprintf(stderr, "com_pack: cannot read a program image from %s\n", argv[1]);
    return 1;
  }
  const std::vector<uint8_t> stream = dos_pack::pack(image);
  char include[96];
  const int length =
      std::snprintf(include, sizeof include, ".set unpacked_size, %zu\n.set unpack_lead, %zu\n",
                    image.size(), dos_pack::unpack_lead(stream));
  if (!write_file(argv[2], stream.data(), stream.size()) ||
      !write_file(argv[3], include, static_cast<size_t>(length))) {
    std::fprintf(stderr, "com_pack: cannot write %s and %s\n", argv[2], argv[3]);
    return 1;
  }
  std::printf("com_pack: %zu bytes packed into %zu\n", image.size(), stream.size());
  return 0;
}
