/*
 * Puts a machine run together with its window and turns the outcome into an exit status. The
 * display, renderer and window are tried in turn, and a failure in one of them prints a line and
 * returns before a machine exists. After that the host draws through the port while the power-on
 * loop runs the program. Messages and exceptions are collected during the run and printed once the
 * window is gone.
 */
#include "frontend/window/sdl/run_window.h"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <vector>

#include "frontend/common/exit_status.h"
#include "frontend/common/draw/adapter_look.h"
#include "frontend/common/draw/cell_font.h"
#include "frontend/common/draw/frame_renderer.h"
#include "frontend/common/draw/screen_picture.h"
#include "frontend/window/host/scaling_file.h"
#include "frontend/window/host/window_host.h"
#include "frontend/window/sdl/sdl_port.h"
#include "machine/system/power_on_loop.h"

namespace frontend {

namespace {

constexpr int kFailure = 2;

// A variable set to an empty string counts as unset.
bool Set(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && value[0] != '\0';
}

}  // namespace

int RunWindow(const machine::Profile& profile, machine::MachineOptions options,
              std::function<void(platform::Platform&)> program, HostHunt* hunt) {
  if (!Set("DISPLAY") && !Set("WAYLAND_DISPLAY")) {
    std::fputs("fdu: --window needs a display (neither DISPLAY nor WAYLAND_DISPLAY is set)\n", stderr);
    return kFailure;
  }
  RendererResult drawn = RendererForAdapter(profile.display, profile.refresh_hz);
  if (!drawn.renderer) {
    std::fprintf(stderr, "fdu: %s\n", drawn.error.c_str());
    return kFailure;
  }
  FrameRenderer renderer = std::move(*drawn.renderer);
  // How the picture was scaled last time, kept beside the CMOS.
  const ScalingRead scaling = ReadScaling(options.state_dir);
  std::string error;
  // The layout is read here, before the renderer is moved into the host below.
  std::unique_ptr<SdlPort> port =
      SdlPort::Open("fdu: Corvex 80286 (Menu key: host menu)", renderer.layout(), scaling.scaling, error);
  if (!port) {
    std::fprintf(stderr, "fdu: %s\n", error.c_str());
    return kFailure;
  }
  const bool turbo = options.pacing == machine::Pacing::kTurbo;
  const std::string state_dir = options.state_dir;
  // Any keyboard type but kAt84 counts as enhanced. The callback holds its own copy of the
  // directory, so it does not depend on `options`.
  WindowHost host(*port, std::move(renderer), profile.keyboard != machine::KeyboardType::kAt84, turbo,
                  scaling.scaling, [state_dir](Scaling chosen) { return KeepScaling(state_dir, chosen); });
  host.SetHunt(hunt);

  // Stays 1 if an exception cuts the run short before the loop returns a status.
  int status = 1;
  std::string failure;
  std::vector<std::string> before;
  std::vector<std::string> after;
  bool state_lost = false;
  try {
    // Lives inside the try block, so it is destroyed before the port is closed and while the host
    // it points to still exists.
    machine::Machine machine(profile, options, &host);
    // What went wrong with the kept state before the machine started is
    // shown in the window as the machine starts, and said again at the end.
    before = machine.TakeMessages();
    if (!scaling.message.empty()) before.push_back(scaling.message);
    // Only the first message fits the notice; the scaling one was added last, so it shows only
    // when the machine had none.
    if (!before.empty()) host.ShowNotice(before.front());
    status = machine::RunPowerOnLoop(machine, program);
    after = host.messages();
    for (std::string& message : machine.TakeMessages()) after.push_back(std::move(message));
    state_lost = machine.state_lost();
  } catch (const std::exception& e) {
    failure = e.what();
  } catch (...) {
    failure = "the run stopped on an unknown error";
  }
  // Read before the reset, which destroys the port. The host was built on that port, so no call to
  // it belongs after this point.
  const int signal = port->stop_signal();
  port.reset();
  for (const std::string& message : before) std::fprintf(stderr, "fdu: %s\n", message.c_str());
  for (const std::string& message : after) std::fprintf(stderr, "fdu: %s\n", message.c_str());
  if (!failure.empty()) std::fprintf(stderr, "fdu: %s\n", failure.c_str());
  return InteractiveExitStatus({status, !failure.empty(), state_lost, signal});
}

}  // namespace frontend
