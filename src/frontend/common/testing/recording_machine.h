// For the frontends' unit tests: a machine that writes down, one line each,
// what a host does to it ("down 1E", "button 2 up", "turbo on", ...). Each
// test says what screen it shows.
#pragma once

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "machine/host/host.h"

namespace frontend {

class RecordingMachine : public machine::HostContext {
 public:
  void KeyDown(machine::KeyId key) override { Log("down " + Hex(key)); }
  void KeyUp(machine::KeyId key) override { Log("up " + Hex(key)); }
  void FrontPanelButton(int number, bool down) override {
    Log("button " + std::to_string(number) + (down ? " down" : " up"));
  }
  void SpeedSwitch() override { Log("speed switch"); }
  void RequestReset() override { Log("reset"); }
  void RequestPowerOff() override { Log("power off"); }
  machine::Nanos Now() const override { return 0; }
  std::vector<std::string> TakeMessages() override { return std::exchange(messages, {}); }

  std::vector<std::string> log;
  std::vector<std::string> messages;

 private:
  static std::string Hex(machine::KeyId key) {
    char text[8];
    std::snprintf(text, sizeof text, "%02X", key);
    return text;
  }
  void Log(std::string entry) { log.push_back(std::move(entry)); }
};

}  // namespace frontend
