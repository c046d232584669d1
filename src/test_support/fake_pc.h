// A small stand-in machine for the console's unit tests of small pieces: a
// text screen that behaves like the video BIOS's page 0 (its scrolls and
// teletype output are checked against the simulated machine's), a queue of
// keystrokes, and records of the bells, port writes and DOS exit. What the
// console does not use answers with neutral values. Anything that needs
// the machine's behaviour beyond that runs on the machine (machine_fixture.h).
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "platform/platform.h"

namespace fdu::test_support {

// Thrown when the code under test waits for a key the test did not give, so
// that a wrong dispatch fails the test instead of hanging it.
struct OutOfKeys {};
// Thrown by DOS exit and the bootstrap loader.
struct ExitCalled {
  int code;  // -1: bootstrap
};

class FakeVideo : public platform::Video {
 public:
  static constexpr int kRows = 25;
  static constexpr int kColumns = 80;

  FakeVideo() { Clear(); }
  void Clear() { cells_.fill({' ', 0x07}); }

  void SetMode(uint8_t mode) override {
    mode_ = mode;
    Clear();
  }
  void SetCursorShape(uint16_t shape) override { shape_ = shape; }
  void SetCursorPosition(uint8_t row, uint8_t column) override {
    row_ = row;
    column_ = column;
  }
  platform::CursorInfo ReadCursor() override { return {row_, column_, shape_}; }
  // As the video BIOS scrolls a window: by `lines` rows, all of them when
  // 0 or more than the window holds, the rows let in blank in `attribute`.
  void ScrollUp(uint8_t lines, uint8_t attribute, uint8_t top, uint8_t left, uint8_t bottom,
                uint8_t right) override {
    ScrollWindow(true, lines, attribute, top, left, bottom, right);
  }
  void ScrollDown(uint8_t lines, uint8_t attribute, uint8_t top, uint8_t left, uint8_t bottom,
                  uint8_t right) override {
    ScrollWindow(false, lines, attribute, top, left, bottom, right);
  }
  uint16_t ReadCharAttr() override {
    if (!OnScreen()) return 0;
    const Cell cell = cells_[row_ * kColumns + column_];
    return static_cast<uint16_t>(cell.attribute << 8 | cell.character);
  }
  void WriteCharAttr(uint8_t character, uint8_t attribute, uint16_t count) override {
    if (!OnScreen()) return;
    // Page 0 ends after row 25: a run is cut there.
    const size_t from = static_cast<size_t>(row_ * kColumns + column_);
    std::fill_n(cells_.begin() + from, std::min<size_t>(count, cells_.size() - from),
                Cell{character, attribute});
  }
  void Teletype(uint8_t character) override {
    ++teletype_count_;
    if (character == 0x07) {
      ++bells_;
      return;
    }
    // Output at a hidden cursor starts from the nearest cell on the screen,
    // as the video BIOS does. (Plain compares: std::min's references put a
    // guarded stack slot in every printed character of a sanitized build.)
    if (row_ >= kRows) row_ = kRows - 1;
    if (column_ >= kColumns) column_ = kColumns - 1;
    switch (character) {
      case 0x08:
        if (column_ > 0) --column_;
        return;
      case 0x0D:
        column_ = 0;
        return;
      case 0x0A:
        NextRow();
        return;
      default:
        cells_[row_ * kColumns + column_].character = character;
        if (++column_ >= kColumns) {
          column_ = 0;
          NextRow();
        }
    }
  }
  void SetBorder(uint8_t colour) override { border_ = colour; }
  uint8_t CurrentMode() override { return mode_; }

  // 1-based, as the program's texts count.
  std::string TextAt(int row, int column, size_t length) const {
    std::string text;
    for (size_t k = 0; k < length && column - 1 + static_cast<int>(k) < kColumns; ++k) {
      text += static_cast<char>(cells_[(row - 1) * kColumns + column - 1 + k].character);
    }
    return text;
  }
  uint8_t AttrAt(int row, int column) const {
    return cells_[(row - 1) * kColumns + column - 1].attribute;
  }
  std::string Row(int row) const { return TextAt(row, 1, kColumns); }

  uint8_t mode_ = 3;
  uint16_t shape_ = 0x0607;
  uint8_t row_ = 0;
  uint8_t column_ = 0;
  uint8_t border_ = 0xFF;
  int bells_ = 0;
  int scrolls_ = 0;
  long teletype_count_ = 0;

 private:
  bool OnScreen() const { return row_ < kRows && column_ < kColumns; }
  void NextRow() {
    if (row_ + 1 < kRows) {
      ++row_;
      return;
    }
    // The new bottom row takes the attribute of the cell the cursor is on,
    // so a coloured line goes on in its colour.
    ++scrolls_;
    ScrollWindow(true, 1, cells_[row_ * kColumns + column_].attribute, 0, 0, kRows - 1,
                 kColumns - 1);
  }
  void ScrollWindow(bool up, int lines, uint8_t attribute, int top, int left, int bottom,
                    int right) {
    bottom = std::min(bottom, kRows - 1);
    right = std::min(right, kColumns - 1);
    if (top > bottom || left > right) return;
    const int height = bottom - top + 1;
    if (lines == 0 || lines > height) lines = height;
    // A row's part of the window at a time: the screen is drawn by
    // clearing it this way, over and over.
    const int width = right - left + 1;
    auto copy_row = [&](int to, int from) {
      std::copy_n(cells_.begin() + from * kColumns + left, width,
                  cells_.begin() + to * kColumns + left);
    };
    // The first row blanked cell by cell, the others copied from it.
    auto blank_rows = [&](int first, int last) {
      std::fill_n(cells_.begin() + first * kColumns + left, width,
                  Cell{' ', static_cast<uint8_t>(attribute)});
      for (int row = first + 1; row <= last; ++row) copy_row(row, first);
    };
    if (up) {
      for (int row = top; row + lines <= bottom; ++row) copy_row(row, row + lines);
      blank_rows(bottom - lines + 1, bottom);
    } else {
      for (int row = bottom; row - lines >= top; --row) copy_row(row, row - lines);
      blank_rows(top, top + lines - 1);
    }
  }
  struct Cell {
    uint8_t character;
    uint8_t attribute;
  };
  std::array<Cell, kRows * kColumns> cells_;
};

class FakeKeyboard : public platform::Keyboard {
 public:
  platform::KeyStroke ReadKey() override {
    if (keys_.empty()) throw OutOfKeys{};
    platform::KeyStroke key = keys_.front();
    keys_.pop_front();
    if (on_key_) on_key_();
    return key;
  }
  bool KeyAvailable(platform::KeyStroke* key) override {
    if (keys_.empty()) return false;
    if (key != nullptr) *key = keys_.front();
    return true;
  }
  uint8_t ShiftFlags() override { return 0; }
  std::deque<platform::KeyStroke> keys_;
  std::function<void()> on_key_;  // after each key is taken
};

class FakeDos : public platform::Dos {
 public:
  explicit FakeDos(FakeKeyboard& keyboard, FakeVideo& video) : keyboard_(keyboard), video_(video) {}
  uint8_t ReadCharEcho() override { return ReadChar(); }
  void WriteChar(uint8_t character) override {
    if (character == 0x07) ++bells_;
    video_.Teletype(character);
  }
  bool DirectConsoleInput(uint8_t*) override { return false; }
  void DirectConsoleOutput(uint8_t character) override { WriteChar(character); }
  uint8_t ReadCharRaw() override { return ReadChar(); }
  uint8_t ReadCharNoEcho() override { return ReadChar(); }
  void WriteString(std::span<const uint8_t>) override {}
  void BufferedInput(std::span<uint8_t>) override {}
  bool InputStatus() override { return !keyboard_.keys_.empty(); }
  uint8_t FlushAndRead(uint8_t function) override {
    last_flush_function_ = function;
    return ReadChar();
  }
  void SetVector(uint8_t, platform::FarPtr) override {}
  platform::FarPtr GetVector(uint8_t) override { return {}; }
  platform::DosDate GetDate() override { return {}; }
  bool SetDate(const platform::DosDate&) override { return true; }
  platform::DosTime GetTime() override { return {}; }
  bool SetTime(const platform::DosTime&) override { return true; }
  platform::DosMemResult Allocate(uint16_t paragraphs) override {
    allocated_ = paragraphs;
    if (allocation_fails_) return {true, 8, 0x0800};
    return {false, 0x2000, 0};
  }
  platform::DosMemResult Resize(uint16_t, uint16_t paragraphs) override {
    resized_to_ = paragraphs;
    return {false, 0, 0};
  }
  uint16_t GetPsp() override { return 0x1000; }
  [[noreturn]] void Exit(uint8_t code) override { throw ExitCalled{code}; }
  // What it recorded and was told, as new.
  void ResetRecords() {
    bells_ = 0;
    allocation_fails_ = false;
    allocated_ = 0;
    resized_to_ = 0;
    last_flush_function_ = 0;
  }

  int bells_ = 0;
  uint8_t last_flush_function_ = 0;
  bool allocation_fails_ = false;
  uint16_t allocated_ = 0;
  uint16_t resized_to_ = 0;

 private:
  uint8_t ReadChar() {
    // An extended key gives 0 first, as DOS does; tests give plain characters.
    return keyboard_.ReadKey().character;
  }
  FakeKeyboard& keyboard_;
  FakeVideo& video_;
};

// Port writes in the order they were made: port, value.
using PortWrites = std::vector<std::pair<uint16_t, uint8_t>>;

class FakeIo : public platform::Io {
 public:
  uint8_t In(uint16_t port) override {
    ++reads_;
    return in_ ? in_(port) : 0xFF;
  }
  void Out(uint16_t port, uint8_t value) override { writes_.emplace_back(port, value); }
  std::function<uint8_t(uint16_t)> in_;
  PortWrites writes_;
  long reads_ = 0;
};

class FakeMemory : public platform::Memory {
 public:
  FakeMemory() : bytes_(1 << 20, 0) {}
  uint8_t ReadByte(platform::FarPtr at) override { return bytes_[Index(at)]; }
  void WriteByte(platform::FarPtr at, uint8_t value) override { bytes_[Index(at)] = value; }
  uint16_t ReadWord(platform::FarPtr at) override {
    return static_cast<uint16_t>(ReadByte(at) | ReadByte({at.segment, uint16_t(at.offset + 1)})
                                                    << 8);
  }
  void WriteWord(platform::FarPtr at, uint16_t value) override {
    WriteByte(at, static_cast<uint8_t>(value));
    WriteByte({at.segment, static_cast<uint16_t>(at.offset + 1)}, static_cast<uint8_t>(value >> 8));
  }
  uint8_t ReadPhysical(uint32_t address) override { return bytes_[address & 0xFFFFF]; }
  void WritePhysical(uint32_t address, uint8_t value) override {
    bytes_[address & 0xFFFFF] = value;
  }
  std::span<uint8_t> RamSpan(uint32_t, size_t) override { return {}; }
  std::vector<uint8_t> bytes_;

 private:
  static size_t Index(platform::FarPtr at) { return at.Linear() & 0xFFFFF; }
};

class FakeCpu : public platform::Cpu {
 public:
  void DisableInterrupts() override { interrupts_ = false; }
  void EnableInterrupts() override { interrupts_ = true; }
  bool InterruptsEnabled() override { return interrupts_; }
  platform::FarPtr InstallHandler(std::function<void()> handler) override {
    handlers_.push_back(std::move(handler));
    return {0xE000, static_cast<uint16_t>(handlers_.size() * 16)};
  }
  void CallInterruptRoutine(platform::FarPtr) override {}
  void Spin(uint32_t iterations, uint32_t) override { spun_ += iterations; }
  void Idle() override {}
  // No reset comes to a fake: a HLT would never end.
  void Halt() override { throw ExitCalled{-1}; }
  [[noreturn]] void ResetProcessor() override { throw ExitCalled{-1}; }
  // The fake has no protected mode: nothing a test of a screen needs.
  void LoadGdt(platform::FarPtr) override {}
  void LoadIdt(platform::FarPtr) override {}
  void LoadMsw(uint16_t) override {}
  uint16_t StoreMsw() override { return 0xFFF0; }
  bool JumpFar(uint16_t) override { return false; }
  bool RepMovsb(platform::FarPtr, platform::FarPtr, uint16_t) override { return false; }
  bool RepMovsw(platform::FarPtr, platform::FarPtr, uint16_t) override { return false; }
  bool RepMovsd(platform::FarPtr, platform::FarPtr, uint16_t) override { return false; }
  bool interrupts_ = true;
  uint64_t spun_ = 0;
  std::vector<std::function<void()>> handlers_;
};

class FakeBios : public platform::Bios {
 public:
  uint16_t EquipmentWord() override { return equipment_; }
  uint16_t BaseMemoryKb() override { return 640; }
  bool Wait(uint32_t microseconds) override {
    waited_ += microseconds;
    return true;
  }
  uint16_t ExtendedMemoryKb() override { return 0; }
  platform::BlockMoveResult BlockMove(platform::FarPtr, uint16_t) override { return {}; }
  bool DeviceBusy(uint8_t) override { return true; }
  platform::VendorResult Vendor(uint16_t ax, uint8_t bl, platform::FarPtr) override {
    vendor_calls_.push_back(ax);
    if (vendor_) return vendor_(ax, bl);
    return {ax, {}};  // no extensions: AX comes back as it went
  }
  [[noreturn]] void Bootstrap() override { throw ExitCalled{-1}; }
  platform::TickCount ReadTicks() override { return {ticks_ ? ticks_() : 0, 0}; }
  void SetTicks(uint32_t) override {}
  platform::RtcTime ReadRtcTime() override { return {}; }
  void SetRtcTime(uint8_t, uint8_t, uint8_t, uint8_t) override {}
  platform::RtcDate ReadRtcDate() override { return {}; }
  void SetRtcDate(uint8_t, uint8_t, uint8_t, uint8_t) override {}
  bool SetAlarm(uint8_t, uint8_t, uint8_t) override { return true; }
  void ResetAlarm() override {}

  uint16_t equipment_ = 0x0020;  // 80×25 colour adapter
  uint64_t waited_ = 0;
  std::vector<uint16_t> vendor_calls_;
  std::function<platform::VendorResult(uint16_t, uint8_t)> vendor_;
  std::function<uint32_t()> ticks_;
};

// A machine without disk drives: every call ends with a time-out (80h), as
// INT 13h does for a drive that is not there. A test that needs drives
// gives `answer_` (called for every call but the parameters) and
// `parameters_`; every call is kept in `calls_`, in order.
class FakeDisk : public platform::Disk {
 public:
  static constexpr platform::DiskResult kNoDrive{true, 0x80, 0};
  static constexpr platform::DiskResult kDone{false, 0x00, 0};
  struct Call {
    uint8_t function = 0;  // AH
    uint8_t drive = 0;     // DL
    uint8_t sectors = 0;   // AL
    platform::DiskPlace at;
    // The cylinder CH and CL carry (CL bits 6-7 as bits 8-9).
    uint16_t cylinder() const { return static_cast<uint16_t>(at.ch | (at.cl & 0xC0) << 2); }
  };

  platform::DiskResult Reset(uint8_t d) override { return Answer(0x00, d); }
  platform::DiskResult Status(uint8_t d) override { return Answer(0x01, d); }
  platform::DiskResult Read(uint8_t d, uint8_t n, platform::DiskPlace at,
                            platform::FarPtr) override {
    return Answer(0x02, d, n, at);
  }
  platform::DiskResult Write(uint8_t d, uint8_t n, platform::DiskPlace at,
                             platform::FarPtr) override {
    return Answer(0x03, d, n, at);
  }
  platform::DiskResult Verify(uint8_t d, uint8_t n, platform::DiskPlace at) override {
    return Answer(0x04, d, n, at);
  }
  platform::DiskResult Format(uint8_t d, uint8_t n, platform::DiskPlace at,
                              platform::FarPtr) override {
    return Answer(0x05, d, n, at);
  }
  platform::DriveParameters GetParameters(uint8_t d) override {
    calls_.push_back(Call{0x08, d, 0, {}});
    if (parameters_) return parameters_(d);
    platform::DriveParameters none;
    none.carry = true;
    none.ah = 0x80;
    return none;
  }
  platform::DiskResult Seek(uint8_t d, platform::DiskPlace at) override {
    return Answer(0x0C, d, 0, at);
  }
  platform::DiskResult TestReady(uint8_t d) override { return Answer(0x10, d); }
  platform::DiskResult Recalibrate(uint8_t d) override { return Answer(0x11, d); }
  platform::DiskResult ControllerDiagnostic(uint8_t d) override { return Answer(0x14, d); }
  platform::DiskTypeResult GetDiskType(uint8_t d) override {
    calls_.push_back(Call{0x15, d, 0, {}});
    return {};
  }
  platform::DiskResult ChangeLine(uint8_t d) override { return Answer(0x16, d); }
  platform::DiskResult SetMediaType(uint8_t d, uint8_t media) override {
    return Answer(0x17, d, media);
  }

  // The calls of one function, in order.
  std::vector<Call> CallsOf(uint8_t function) const {
    std::vector<Call> out;
    for (const Call& c : calls_) {
      if (c.function == function) out.push_back(c);
    }
    return out;
  }

  std::function<platform::DiskResult(const Call&)> answer_;
  std::function<platform::DriveParameters(uint8_t)> parameters_;
  std::vector<Call> calls_;

 private:
  platform::DiskResult Answer(uint8_t function, uint8_t drive, uint8_t sectors = 0,
                              platform::DiskPlace at = {}) {
    calls_.push_back(Call{function, drive, sectors, at});
    return answer_ ? answer_(calls_.back()) : kNoDrive;
  }
};

// A machine without a coprocessor: nothing answers, nothing is stored.
class FakeCoprocessor : public platform::Coprocessor {
 public:
  void Fninit() override {}
  void Fnstcw(uint16_t*) override {}
  void Fldcw(uint16_t) override {}
  void Fnstsw(uint16_t*) override {}
  void Fild(int16_t) override {}
  void Fist(int16_t*) override {}
  void Fistp(int16_t*) override {}
  void Fsqrt() override {}
  void FmulSt0(uint8_t) override {}
  void FdivSti(uint8_t) override {}
  void Fwait() override {}
};

// Keeps what the program said of its test runs, for tests to look at.
class FakeRunLog : public platform::RunLog {
 public:
  struct Page {
    std::string title;
    std::vector<std::string> lines;
  };
  void TestRan(const platform::TestRun& run) override {
    Run kept{std::string(run.test), run.errors, run.verdict, std::string(run.mode), {}, results_shown_};
    for (const platform::RunPage& page : run.pages) {
      kept.pages.push_back({std::string(page.title), {page.lines.begin(), page.lines.end()}});
    }
    runs_.push_back(std::move(kept));
    results_shown_ = 0;
  }
  void ResultsShown() override { ++results_shown_; }
  struct Run {
    std::string test;
    uint32_t errors = 0;
    bool verdict = true;
    std::string mode;
    std::vector<Page> pages;
    int results_shown = 0;  // before the run's end
  };
  std::vector<Run> runs_;
  int results_shown_ = 0;
};

class FakePc : public platform::Platform {
 public:
  platform::Video& video() override { return video_; }
  platform::Keyboard& keyboard() override { return keyboard_; }
  platform::Dos& dos() override { return dos_; }
  platform::Bios& bios() override { return bios_; }
  platform::Disk& disk() override { return disk_; }
  platform::Io& io() override { return io_; }
  platform::Memory& memory() override { return memory_; }
  platform::Cpu& cpu() override { return cpu_; }
  platform::Coprocessor& coprocessor() override { return coprocessor_; }
  platform::RunLog& run_log() override { return run_log_; }

  // Everything as new, for tests that loop over a table of cases.
  void Reset() {
    ResetAllButMemory();
    memory_ = FakeMemory{};
  }
  // Everything but the megabyte of memory as new, for a stand-in that
  // clears what it wrote there itself instead of making it anew.
  void ResetAllButMemory() {
    video_ = FakeVideo{};
    keyboard_ = FakeKeyboard{};
    bios_ = FakeBios{};
    io_ = FakeIo{};
    cpu_ = FakeCpu{};
    dos_.ResetRecords();
    disk_ = FakeDisk{};
    run_log_ = FakeRunLog{};
  }

  void PushKey(uint8_t scan, uint8_t character = 0) {
    keyboard_.keys_.push_back({scan, character});
  }

  FakeVideo video_;
  FakeKeyboard keyboard_;
  FakeDos dos_{keyboard_, video_};
  FakeBios bios_;
  FakeDisk disk_;
  FakeIo io_;
  FakeMemory memory_;
  FakeCpu cpu_;
  FakeCoprocessor coprocessor_;
  FakeRunLog run_log_;
};

}  // namespace fdu::test_support
