// Tells, sector by sector, whether a disk image holds what it held before a
// write pass, what the whole pass leaves, or a mixture of the two inside one
// sector (a write torn in the middle of a sector).
//   fdu_sector_mix OLD NEW IMAGE
// Prints "old N new N mixed N"; exit status 1 when a sector is mixed, 2 when
// the files cannot be read or differ in size.
#include <algorithm>
#include <fstream>
#include <iostream>
#include <vector>

namespace {

constexpr size_t kSectorSize = 512;

bool ReadAll(const char* path, std::vector<char>& bytes) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) return false;
  bytes.resize(static_cast<size_t>(in.tellg()));
  in.seekg(0);
  return static_cast<bool>(in.read(bytes.data(), static_cast<std::streamsize>(bytes.size())));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::cerr << "usage: fdu_sector_mix OLD NEW IMAGE\n";
    return 2;
  }
  std::vector<char> files[3];
  for (int i = 0; i < 3; ++i) {
    if (!ReadAll(argv[i + 1], files[i])) {
      std::cerr << argv[i + 1] << ": cannot read it\n";
      return 2;
    }
  }
  const std::vector<char>& before = files[0];
  const std::vector<char>& after = files[1];
  const std::vector<char>& image = files[2];
  if (before.size() != image.size() || after.size() != image.size() ||
      image.size() % kSectorSize != 0) {
    std::cerr << "the three images are not of one size in whole sectors\n";
    return 2;
  }
  size_t old_sectors = 0, new_sectors = 0, mixed = 0;
  for (size_t at = 0; at < image.size(); at += kSectorSize) {
    auto same = [&](const std::vector<char>& other) {
      return std::equal(image.begin() + at, image.begin() + at + kSectorSize, other.begin() + at);
    };
    const bool is_old = same(before), is_new = same(after);
    // A sector the pass leaves as it was counts as old.
    if (is_old) {
      ++old_sectors;
    } else if (is_new) {
      ++new_sectors;
    } else {
      if (mixed < 5) std::cerr << "sector " << at / kSectorSize << " is neither old nor new\n";
      ++mixed;
    }
  }
  std::cout << "old " << old_sectors << " new " << new_sectors << " mixed " << mixed << "\n";
  return mixed == 0 ? 0 : 1;
}
