// The distribution ships its console fonts gzip-compressed; this unpacks a
// gzip file (RFC 1952 around RFC 1951 deflate) without a library for it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace frontend {

struct Inflated {
  std::optional<std::vector<uint8_t>> data;  // empty after an error
  std::string error;                         // what was wrong with the input
};

// Unpacks the first member of a gzip file. Refuses more than `limit` bytes
// of output (a font is a few kilobytes; anything far larger is not one), a
// damaged stream and a wrong CRC or length.
Inflated Gunzip(std::span<const uint8_t> input, size_t limit = 4 << 20);

// Data that does not start with the gzip magic is given back as it is, so
// an uncompressed font file reads the same way.
bool IsGzip(std::span<const uint8_t> input);

}  // namespace frontend
