/*
 * Decodes a gzip header, the deflate blocks behind it and the closing CRC and length into one byte
 * vector. Gunzip finds where the header ends and starts a BitReader there; Inflater pulls bits
 * from it block by block, sets up the Huffman tables a block needs and appends to its output,
 * which also serves as the window for back references. The reader is shared by reference, so its
 * position after the last block tells Gunzip where the trailer starts. Damage found on the way is
 * thrown as Bad and ends up as the error text, with no partial output.
 */
#include "frontend/common/draw/inflate.h"

#include <array>

namespace frontend {

namespace {

// Thrown inside the decoder only; Gunzip turns it into an error text.
struct Bad {
  // Points at a string literal in each throw, so it stays valid until Gunzip copies it.
  const char* what;
};

// Deflate fills each byte from its lowest bit up, so a new byte goes in above the bits still held.
// Bytes are loaded only on demand, which leaves fewer than 8 bits in buffer_ after each call of
// Bits.
class BitReader {
 public:
  BitReader(std::span<const uint8_t> in, size_t pos) : in_(in), pos_(pos) {}

  // A count of 0 returns 0 and reads nothing, as symbols without extra bits need. The largest
  // request is 13 bits, so buffer_ holds at most 20. Example: with 3 bits held, Bits(5) loads one
  // byte at bit 3, returns the low 5 bits and keeps 6.
  unsigned Bits(int count) {
    while (have_ < count) {
      if (pos_ >= in_.size()) throw Bad{"the compressed data ends early"};
      buffer_ |= static_cast<uint32_t>(in_[pos_++]) << have_;
      have_ += 8;
    }
    unsigned value = buffer_ & ((1u << count) - 1);
    buffer_ >>= count;
    have_ -= count;
    return value;
  }
  // Drops only the unused rest of the current byte; pos_ already stands on the next one.
  void AlignToByte() {
    buffer_ = 0;
    have_ = 0;
  }
  // Bypasses buffer_, so the bits held there must be dropped with AlignToByte first.
  uint8_t Byte() {
    if (pos_ >= in_.size()) throw Bad{"the compressed data ends early"};
    return in_[pos_++];
  }
  size_t position() const { return pos_; }

 private:
  std::span<const uint8_t> in_;
  size_t pos_;
  uint32_t buffer_ = 0;
  int have_ = 0;
};

constexpr int kMaxBits = 15;

// A canonical Huffman code: how many codes of each length, and the symbols
// in code order.
struct Huffman {
  std::array<uint16_t, kMaxBits + 1> count{};
  std::array<uint16_t, 320> symbol{};

  // A counting sort by code length that keeps symbol order within a length. Lengths {2, 1, 3, 3}
  // give counts 1, 1, 2 for lengths 1 to 3, start offsets 0, 1, 2 and the symbol list 1, 0, 2, 3.
  // Each length must be at most kMaxBits.
  void Build(const uint8_t* lengths, int n) {
    count.fill(0);
    for (int i = 0; i < n; ++i) ++count[lengths[i]];
    count[0] = 0;
    // An over-subscribed set of lengths is no code at all.
    int left = 1;
    // left is the number of codes of this length still free. A remainder at the end is accepted,
    // because the fixed distance table uses only 30 of its 32 codes.
    for (int len = 1; len <= kMaxBits; ++len) {
      left = left * 2 - count[static_cast<size_t>(len)];
      if (left < 0) throw Bad{"a Huffman table is over-subscribed"};
    }
    std::array<uint16_t, kMaxBits + 2> offsets{};
    for (int len = 1; len <= kMaxBits; ++len)
      offsets[static_cast<size_t>(len + 1)] =
          static_cast<uint16_t>(offsets[static_cast<size_t>(len)] + count[static_cast<size_t>(len)]);
    for (int i = 0; i < n; ++i) {
      if (lengths[i] != 0) symbol[offsets[lengths[i]]++] = static_cast<uint16_t>(i);
    }
  }

  // Reads one bit at a time, highest code bit first. first is the lowest code of the current
  // length and index its place in symbol. With the lengths from the example in Build, bits 1, 1, 0
  // pass lengths 1 and 2, reach code 6 with first 6 and index 2, and give symbol 2.
  int Decode(BitReader& bits) const {
    int code = 0, first = 0, index = 0;
    for (int len = 1; len <= kMaxBits; ++len) {
      code |= static_cast<int>(bits.Bits(1));
      int n = count[static_cast<size_t>(len)];
      if (code - n < first) return symbol[static_cast<size_t>(index + (code - first))];
      index += n;
      first += n;
      first <<= 1;
      code <<= 1;
    }
    throw Bad{"a code is not in its Huffman table"};
  }
};

// Indexed by symbol minus 257: symbol 265 has base 11 and one extra bit, so it covers lengths 11
// and 12.
constexpr std::array<uint16_t, 29> kLengthBase = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,
                                                  15, 17, 19, 23, 27, 31, 35, 43, 51,  59,
                                                  67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr std::array<uint8_t, 29> kLengthExtra = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                                  2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
// Distance symbol 4 has base 5 and one extra bit, for distances 5 and 6; the last symbol reaches
// 24577 + 8191 = 32768.
constexpr std::array<uint16_t, 30> kDistanceBase = {
    1,   2,   3,   4,   5,   7,    9,    13,   17,   25,   33,   49,   65,    97,    129,
    193, 257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr std::array<uint8_t, 30> kDistanceExtra = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                                    6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};

class Inflater {
 public:
  Inflater(BitReader& bits, size_t limit) : bits_(bits), limit_(limit) {}

  // Moves the output away at the end, so an Inflater is good for one run.
  std::vector<uint8_t> Run() {
    bool last = false;
    while (!last) {
      last = bits_.Bits(1) != 0;
      switch (bits_.Bits(2)) {
        case 0: Stored(); break;
        case 1: Fixed(); break;
        case 2: Dynamic(); break;
        default: throw Bad{"a block of an unknown type"};
      }
    }
    return std::move(out_);
  }

 private:
  void Put(uint8_t byte) {
    // Tested before each append, so output of exactly limit_ bytes still passes.
    if (out_.size() >= limit_) throw Bad{"it unpacks to more than a font can be"};
    out_.push_back(byte);
  }

  void Stored() {
    bits_.AlignToByte();
    unsigned len = bits_.Byte() | (bits_.Byte() << 8);
    unsigned nlen = bits_.Byte() | (bits_.Byte() << 8);
    // The second word is the length with its 16 bits flipped: 3 goes with 0xFFFC.
    if ((len ^ 0xFFFF) != nlen) throw Bad{"a stored block's length is damaged"};
    for (unsigned i = 0; i < len; ++i) Put(bits_.Byte());
  }

  void Fixed() {
    std::array<uint8_t, 288 + 30> lengths{};
    for (int i = 0; i < 144; ++i) lengths[static_cast<size_t>(i)] = 8;
    for (int i = 144; i < 256; ++i) lengths[static_cast<size_t>(i)] = 9;
    for (int i = 256; i < 280; ++i) lengths[static_cast<size_t>(i)] = 7;
    for (int i = 280; i < 288; ++i) lengths[static_cast<size_t>(i)] = 8;
    // Codes 30 and 31 stay unassigned; Decode finds no match for them and throws.
    for (int i = 0; i < 30; ++i) lengths[static_cast<size_t>(288 + i)] = 5;
    Huffman literals, distances;
    literals.Build(lengths.data(), 288);
    distances.Build(lengths.data() + 288, 30);
    Codes(literals, distances);
  }

  void Dynamic() {
    int nlen = static_cast<int>(bits_.Bits(5)) + 257;
    int ndist = static_cast<int>(bits_.Bits(5)) + 1;
    int ncode = static_cast<int>(bits_.Bits(4)) + 4;
    if (nlen > 286 || ndist > 30) throw Bad{"a block has too many codes"};
    static constexpr std::array<uint8_t, 19> kOrder = {16, 17, 18, 0, 8,  7, 9,  6, 10, 5,
                                                       11, 4,  12, 3, 13, 2, 14, 1, 15};
    std::array<uint8_t, 19> code_lengths{};
    // Lengths come in kOrder, not by symbol; those not sent stay 0, meaning unused.
    for (int i = 0; i < ncode; ++i)
      code_lengths[kOrder[static_cast<size_t>(i)]] = static_cast<uint8_t>(bits_.Bits(3));
    Huffman lencode;
    lencode.Build(code_lengths.data(), 19);
    std::array<uint8_t, 286 + 30> lengths{};
    int index = 0;
    // Literal and distance lengths form one sequence, so a repeat may run across the border
    // between them. It is split only when the two tables are built.
    while (index < nlen + ndist) {
      int symbol = lencode.Decode(bits_);
      if (symbol < 16) {
        lengths[static_cast<size_t>(index++)] = static_cast<uint8_t>(symbol);
        continue;
      }
      uint8_t repeated = 0;
      int times = 0;
      if (symbol == 16) {
        if (index == 0) throw Bad{"a length repeats before the first"};
        repeated = lengths[static_cast<size_t>(index - 1)];
        times = 3 + static_cast<int>(bits_.Bits(2));
      } else if (symbol == 17) {
        times = 3 + static_cast<int>(bits_.Bits(3));
      } else {
        times = 11 + static_cast<int>(bits_.Bits(7));
      }
      // Must come before the copy: a zero run can be 138 long and would otherwise write beyond the
      // array.
      if (index + times > nlen + ndist) throw Bad{"code lengths run past their table"};
      while (times-- > 0) lengths[static_cast<size_t>(index++)] = repeated;
    }
    // Without symbol 256 the loop in Codes could end only by an error. nlen is at least 257, so
    // this entry belongs to the literal table.
    if (lengths[256] == 0) throw Bad{"a block has no end code"};
    Huffman literals, distances;
    literals.Build(lengths.data(), nlen);
    distances.Build(lengths.data() + nlen, ndist);
    Codes(literals, distances);
  }

  void Codes(const Huffman& literals, const Huffman& distances) {
    for (;;) {
      int symbol = literals.Decode(bits_);
      if (symbol < 256) {
        Put(static_cast<uint8_t>(symbol));
        continue;
      }
      if (symbol == 256) return;
      symbol -= 257;
      // The fixed table also has codes for symbols 286 and 287, which have no entry in
      // kLengthBase.
      if (symbol >= 29) throw Bad{"a length code out of range"};
      size_t length = kLengthBase[static_cast<size_t>(symbol)] +
                      bits_.Bits(kLengthExtra[static_cast<size_t>(symbol)]);
      int dsym = distances.Decode(bits_);
      if (dsym >= 30) throw Bad{"a distance code out of range"};
      size_t distance = kDistanceBase[static_cast<size_t>(dsym)] +
                        bits_.Bits(kDistanceExtra[static_cast<size_t>(dsym)]);
      if (distance > out_.size()) throw Bad{"a distance reaches before the start"};
      // Goes byte by byte because source and target may overlap: after "abc", distance 3 and
      // length 12 repeat it four more times. The output grows with each Put, so the same distance
      // moves the source along.
      for (size_t i = 0; i < length; ++i) Put(out_[out_.size() - distance]);
    }
  }

  BitReader& bits_;
  size_t limit_;
  std::vector<uint8_t> out_;
};

uint32_t Crc32(const std::vector<uint8_t>& data) {
  static const std::array<uint32_t, 256> kTable = [] {
    std::array<uint32_t, 256> table{};
    for (uint32_t n = 0; n < 256; ++n) {
      uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      table[n] = c;
    }
    return table;
  }();
  uint32_t crc = 0xFFFFFFFFu;
  // One table lookup replaces eight single-bit steps.
  for (uint8_t b : data) crc = kTable[(crc ^ b) & 0xFF] ^ (crc >> 8);
  return crc ^ 0xFFFFFFFFu;
}

}  // namespace

bool IsGzip(std::span<const uint8_t> input) {
  return input.size() >= 2 && input[0] == 0x1F && input[1] == 0x8B;
}

Inflated Gunzip(std::span<const uint8_t> input, size_t limit) {
  Inflated result;
  try {
    // 18 bytes are the fixed 10-byte header plus the 8-byte trailer, so the header bytes can be
    // read without further checks.
    if (!IsGzip(input) || input.size() < 18) throw Bad{"not a gzip file"};
    if (input[2] != 8) throw Bad{"compressed by an unknown method"};
    const uint8_t flags = input[3];
    if (flags & 0xE0) throw Bad{"a gzip header with unknown flags"};
    size_t pos = 10;
    auto need = [&](size_t n) {
      if (pos + n > input.size()) throw Bad{"the gzip header ends early"};
    };
    // The optional fields follow in this fixed order, and each must be stepped over to find the
    // first deflate byte.
    if (flags & 0x04) {  // FEXTRA
      need(2);
      size_t extra = input[pos] | (input[pos + 1] << 8);
      pos += 2;
      need(extra);
      pos += extra;
    }
    for (uint8_t bit : {uint8_t{0x08}, uint8_t{0x10}}) {  // FNAME, FCOMMENT: zero-ended
      if (!(flags & bit)) continue;
      while (true) {
        need(1);
        if (input[pos++] == 0) break;
      }
    }
    if (flags & 0x02) {  // FHCRC
      need(2);
      pos += 2;
    }
    BitReader bits(input, pos);
    std::vector<uint8_t> out = Inflater(bits, limit).Run();
    // The last block may end inside a byte; that byte is already loaded, so this is the start of
    // the trailer.
    size_t tail = bits.position();
    if (tail + 8 > input.size()) throw Bad{"the gzip trailer is missing"};
    auto word = [&](size_t at) {
      return static_cast<uint32_t>(input[at]) | static_cast<uint32_t>(input[at + 1]) << 8 |
             static_cast<uint32_t>(input[at + 2]) << 16 | static_cast<uint32_t>(input[at + 3]) << 24;
    };
    if (word(tail) != Crc32(out)) throw Bad{"the data does not match its CRC"};
    if (word(tail + 4) != static_cast<uint32_t>(out.size())) throw Bad{"the length does not match"};
    // Set only after both checks, so data and an error never occur together. An empty file gives
    // an empty vector, not a missing one.
    result.data = std::move(out);
  } catch (const Bad& bad) {
    result.error = bad.what;
  }
  return result;
}

}  // namespace frontend
