// The window's whole picture at scale 1, border and front panel included,
// of a key script's snapshot, as a PNG file: for the README's picture of
// the window, made without a display. It draws with the window's own
// renderer, as --png does for the screen alone.
//
//   fdu_window_picture SCRIPT SNAPSHOT OUT.png [PROFILE.toml]
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "frontend/common/draw/png_file.h"
#include "frontend/common/draw/screen_picture.h"
#include "frontend/headless/run_headless.h"
#include "frontend/headless/script.h"
#include "machine/core/file_in_making.h"
#include "machine/core/temp_directory.h"
#include "program/program.h"

int main(int argc, char** argv) {
  if (argc != 4 && argc != 5) {
    std::fputs("usage: fdu_window_picture SCRIPT SNAPSHOT OUT.png [PROFILE.toml]\n", stderr);
    return 2;
  }
  try {
    const machine::Profile profile = argc == 5 ? machine::LoadProfileFile(argv[4]) : machine::DefaultProfile();
    std::ifstream in(argv[1], std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    frontend::RendererResult drawn = frontend::RendererForAdapter(profile.display, profile.refresh_hz);
    if (!drawn.renderer) {
      std::fprintf(stderr, "fdu_window_picture: %s\n", drawn.error.c_str());
      return 77;
    }
    std::vector<uint8_t> png;
    frontend::RunHooks hooks;
    hooks.snapshot = [&](std::string_view name, const machine::ScreenView& screen) {
      if (name == argv[2] && png.empty()) {
        png = frontend::EncodePng(frontend::DrawPicture(*drawn.renderer, screen, frontend::PictureArea::kWindow));
      }
    };
    machine::TempDirectory state;
    machine::MachineOptions options;
    options.state_dir = state.path();
    options.state_removed_at_end = true;
    std::ostringstream out;
    frontend::RunHeadless(profile, options, frontend::ParseScript(text, argv[1]), fdu::FieldDiagnostics, out,
                          false, {}, std::cerr, hooks);
    if (png.empty()) {
      std::fprintf(stderr, "fdu_window_picture: no snapshot %s in %s\n", argv[2], argv[1]);
      return 2;
    }
    std::string error;
    if (!machine::ReplaceFileWhole(argv[3], png, error)) {
      std::fprintf(stderr, "fdu_window_picture: %s\n", error.c_str());
      return 2;
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "fdu_window_picture: %s\n", e.what());
    return 2;
  }
  return 0;
}
