/*
 * Finds out which keyboard layout to test. DetectKeyboard puts its own handler on the keyboard
 * vector for a moment, sends the identify command and lets the handler collect the answer in the
 * shared KeyboardTestState. An acknowledge alone settles the layout; a known ID narrows the choice
 * to two, and three undecided attempts leave all three to the user. The accepted layout is already
 * set up when it is returned.
 */
#include "diagnostics/keyboard/keyboard_detect.h"

#include <array>
#include <span>

#include "console/console_state.h"
#include "console/pc.h"
#include "console/pc_codes.h"
#include "console/print.h"
#include "diagnostics/keyboard/keyboard_hardware.h"
#include "diagnostics/keyboard/keyboard_screen.h"
#include "diagnostics/keyboard/keyboard_state.h"

namespace fdu {

namespace {

constexpr uint8_t kIdentifyCommand = 0xF2;
constexpr uint16_t kMf2Id = 0x41AB;  // ABh then 41h, the newest byte high
constexpr int kDetectAttempts = 3;
constexpr uint32_t kDetectLoop = 65536;

// Counting starts at the acknowledge, so stray bytes before it do not count. The answer FAh, ABh,
// 41h gives IdCount 3 and leaves 41ABh in the window.
void DetectionIrq() {
  KeyboardTestState& s = KeyboardTestData();
  const uint8_t byte = Pc().io().In(kKbcDataPort);
  s.IdWindow = static_cast<uint16_t>((s.IdWindow >> 8) | (byte << 8));
  if (s.IdCount != 0 || byte == kKeyboardAck) ++s.IdCount;
  Pc().io().Out(kPicMasterCommand, kEndOfInterrupt);
}

// Y (true) or N (false), either case, echoed in upper case.
bool AskYesNo() {
  // Typed-ahead keys are flushed before each read, so only an answer given to the picture on the
  // screen counts.
  for (;;) {
    const uint8_t key = Pc().dos().FlushAndRead(kDosReadNoEcho);
    if (key == 'Y' || key == 'y' || key == 'N' || key == 'n') {
      const bool yes = key == 'Y' || key == 'y';
      Pc().dos().WriteChar(yes ? 'Y' : 'N');
      return yes;
    }
  }
}

bool OfferLayout(KeyLayoutId layout) {
  ClearScreen();
  PrintKeyboardTitle();
  SetUpLayout(layout);
  DrawAllKeys();
  DrawScreenItem(KeyLayout(layout).untestable_marker);
  DrawLedMarkers();
  BlankItem(4, 19, 0x07, 74);
  DrawScreenItem({4, 19, 0x0F, 48, "Is this the keyboard that you are using?  (Y/N) "});
  RestoreCursorShape();
  return AskYesNo();
}

std::optional<KeyLayoutId> Ask(std::span<const KeyLayoutId> offered) {
  for (KeyLayoutId layout : offered) {
    if (OfferLayout(layout)) return layout;
  }
  DrawFrame(kTestFrameHeight);
  Console().PaletteIndex = kPalBody;
  PrintKeyboardTitle();
  PrintPlaced({12, 5, kPalBody, "Your keyboard is not supported by this test program."});
  PrintPlaced({13, 5, kPalBody, "Press any key to continue."});
  Pc().dos().FlushAndRead(kDosReadNoEcho);
  return std::nullopt;
}

}  // namespace

std::optional<KeyLayoutId> DetectKeyboard() {
  KeyboardTestState& s = KeyboardTestData();
  platform::Dos& dos = Pc().dos();
  platform::Cpu& cpu = Pc().cpu();
  s.saved_vector09 = dos.GetVector(kKeyboardVector);
  // Installed once and kept in the records, so a later detection reuses it.
  if (!s.detect_irq) s.detect_irq = cpu.InstallHandler(DetectionIrq);
  for (int attempt = 0; attempt < kDetectAttempts; ++attempt) {
    dos.SetVector(kKeyboardVector, *s.detect_irq);
    s.IdCount = 0;
    Pc().io().Out(kKbcDataPort, kIdentifyCommand);
    for (int i = 0; i < 3; ++i) cpu.Spin(kDetectLoop);
    // The old handler has to be back before Ask, whose DOS reads get their keys through it.
    dos.SetVector(kKeyboardVector, s.saved_vector09);
    if (s.IdCount == 1) {
      // Acknowledged without an ID: the AT keyboard, which has no other layout.
      SetUpLayout(kLayout84);
      return kLayout84;
    }
    if (s.IdCount == 3 && s.IdWindow == kMf2Id) {
      // This ID does not separate the 101 from the 102 key layout, so the user decides.
      static constexpr std::array<KeyLayoutId, 2> kEnhanced = {kLayout101, kLayout102};
      return Ask(kEnhanced);
    }
  }
  static constexpr std::array<KeyLayoutId, 3> kAll = {kLayout101, kLayout84, kLayout102};
  return Ask(kAll);
}

}  // namespace fdu
