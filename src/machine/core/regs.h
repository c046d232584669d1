// The processor registers a firmware service reads and writes.
#pragma once

#include <cstdint>

namespace machine {

// Stores each 16-bit register once and computes its byte halves on access, so a write through
// set_al shows in ax at once and the two views cannot disagree. A native routine receives one of
// these by reference, takes its inputs from it and leaves its results and flags in the same
// object.
struct Regs {
  uint16_t ax = 0, bx = 0, cx = 0, dx = 0;
  uint16_t si = 0, di = 0, bp = 0;
  uint16_t ds = 0, es = 0;
  bool cf = false;  // carry flag as the routine leaves it
  bool zf = false;  // zero flag as the routine leaves it

  static constexpr uint8_t Lo(uint16_t r) { return static_cast<uint8_t>(r & 0xFF); }
  static constexpr uint8_t Hi(uint16_t r) { return static_cast<uint8_t>(r >> 8); }
  static constexpr uint16_t SetLo(uint16_t r, uint8_t v) {
    return static_cast<uint16_t>((r & 0xFF00) | v);
  }
  // The byte is widened to int before the shift, so no bits are lost: SetHi(0x1234, 0xAB) keeps
  // 0x34 and gives 0xAB34.
  static constexpr uint16_t SetHi(uint16_t r, uint8_t v) {
    return static_cast<uint16_t>((r & 0x00FF) | (v << 8));
  }

  uint8_t al() const { return Lo(ax); }
  uint8_t ah() const { return Hi(ax); }
  uint8_t bl() const { return Lo(bx); }
  uint8_t bh() const { return Hi(bx); }
  uint8_t cl() const { return Lo(cx); }
  uint8_t ch() const { return Hi(cx); }
  uint8_t dl() const { return Lo(dx); }
  uint8_t dh() const { return Hi(dx); }
  void set_al(uint8_t v) { ax = SetLo(ax, v); }
  void set_ah(uint8_t v) { ax = SetHi(ax, v); }
  void set_bl(uint8_t v) { bx = SetLo(bx, v); }
  void set_bh(uint8_t v) { bx = SetHi(bx, v); }
  void set_cl(uint8_t v) { cx = SetLo(cx, v); }
  void set_ch(uint8_t v) { cx = SetHi(cx, v); }
  void set_dl(uint8_t v) { dx = SetLo(dx, v); }
  void set_dh(uint8_t v) { dx = SetHi(dx, v); }
};

}  // namespace machine
