/*
 * Builds the service report as one string, in HTML or JSON, and writes it to a file. WriteReport
 * picks the form from the path; both forms take their lines from WorkOut, so they agree on what
 * the machine showed. The HTML page carries its style and its pictures within itself. Html, Pre
 * and Row do the escaping, so text goes to them raw and must not be escaped before. The JSON is
 * put together by hand, each list placing its own commas and brackets.
 */
#include "report/report_text.h"

#include <algorithm>
#include <cstdio>

#include "frontend/common/draw/png_file.h"
#include "frontend/common/draw/screen_picture.h"
#include "machine/core/file_in_making.h"
#include "machine/core/json_text.h"
#include "report/report_facts.h"

namespace report {

namespace {

// The pictures a report embeds: enough for a long day's runs, not a page
// that no browser opens.
constexpr size_t kMaxPictures = 200;

// Fit for element text and for quoted attributes such as the picture's alt. The cast to unsigned
// below matters where char is signed: UTF-8 bytes from 80h up would otherwise count as below 20h
// and turn into blanks. Newlines pass; other characters below 20h, tabs among them, become a
// blank.
std::string Html(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      default:
        // Control characters have no place in the page; the screen's own
        // characters arrive as UTF-8.
        if (static_cast<unsigned char>(c) < 0x20 && c != '\n') {
          out += ' ';
        } else {
          out += c;
        }
    }
  }
  return out;
}

constexpr auto Json = machine::JsonString;

std::string Base64(const std::vector<uint8_t>& bytes) {
  static constexpr char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  // Three bytes make four digits of six bits. A last group of one byte, 4Dh, gives n = 4D0000h and
  // the digits 19 and 16, T and Q, then two = signs in place of the bytes that are not there.
  for (size_t i = 0; i < bytes.size(); i += 3) {
    const uint32_t n = static_cast<uint32_t>(bytes[i]) << 16 |
                       (i + 1 < bytes.size() ? static_cast<uint32_t>(bytes[i + 1]) << 8 : 0) |
                       (i + 2 < bytes.size() ? bytes[i + 2] : 0);
    out += kDigits[n >> 18 & 63];
    out += kDigits[n >> 12 & 63];
    out += i + 1 < bytes.size() ? kDigits[n >> 6 & 63] : '=';
    out += i + 2 < bytes.size() ? kDigits[n & 63] : '=';
  }
  return out;
}

// Escapes each line itself. The pre element keeps runs of blanks, on which the columns of the
// screens depend.
std::string Pre(const std::vector<std::string>& lines) {
  std::string out = "<pre>";
  for (const std::string& line : lines) out += Html(line) + "\n";
  return out + "</pre>\n";
}

std::string Row(std::string_view label, std::string_view value) {
  return "<tr><th>" + Html(label) + "</th><td>" + Html(value) + "</td></tr>\n";
}

// The class names error, passed and note are those OutcomeClass returns. A4 is 210 mm wide; less
// 15 mm on either side, that leaves the 180 mm of the body.
constexpr std::string_view kStyle = R"(
@page { size: A4; margin: 14mm 15mm; }
body { font-family: "DejaVu Sans", Arial, sans-serif; font-size: 10pt; color: #000; background: #fff;
       max-width: 180mm; margin: 0 auto; }
h1 { font-size: 17pt; margin: 0 0 2mm; }
h2 { font-size: 13pt; border-bottom: 1px solid #777; margin: 6mm 0 2mm; }
h3 { font-size: 11pt; margin: 0 0 1mm; }
h4 { font-size: 10pt; margin: 2mm 0 1mm; }
table { border-collapse: collapse; margin: 1mm 0; }
th, td { border: 1px solid #999; padding: 1pt 5pt; text-align: left; vertical-align: top; }
th { background: #eee; font-weight: normal; }
pre { font-family: "DejaVu Sans Mono", "Courier New", monospace; font-size: 8.5pt; margin: 1mm 0;
      white-space: pre-wrap; }
.run { break-inside: avoid; page-break-inside: avoid; margin: 0 0 5mm; }
.error { color: #a00000; font-weight: bold; }
.passed { color: #006000; font-weight: bold; }
img.screen { display: block; width: 150mm; max-width: 100%; image-rendering: pixelated;
             border: 1px solid #444; margin: 1mm 0; }
.note { font-style: italic; }
)";

// Tests in the same order as Outcome, so the colour and the word agree; a change to one needs the
// other.
std::string OutcomeClass(const TestRecord& t) {
  return t.errors > 0 ? "error" : t.verdict ? "passed" : "note";
}

}  // namespace

// Looks at the last five characters, whatever their case: RUN.JSON gives JSON, a path with another
// ending HTML. The length test keeps size() - 5 from wrapping round on a short path. Only A to Z
// are folded, whatever the locale.
ReportFormat FormatFor(const std::string& path) {
  if (path.size() < 5) return ReportFormat::kHtml;
  std::string end = path.substr(path.size() - 5);
  std::transform(end.begin(), end.end(), end.begin(), [](char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  });
  return end == ".json" ? ReportFormat::kJson : ReportFormat::kHtml;
}

// `renderer` may be null: the page then has the screens' text but no pictures, and `no_pictures`
// says why. A PngError is not caught here but passes to WriteReport.
std::string ReportHtml(const ReportData& data, const frontend::FrameRenderer* renderer,
                       const std::string& no_pictures) {
  const ReportFacts facts = WorkOut(data);
  const machine::Profile& p = data.profile;
  std::string out = "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n";
  out += "<title>Service report: " + Html(p.name) + "</title>\n<style>" + std::string(kStyle) +
         "</style>\n</head>\n<body>\n";
  out += "<h1>Service report</h1>\n<p>Corvex 80286, tested with the System Setup and Test Utility "
         "(Field Diagnostics Utility, Ver. 1.07) on fdu " + Html(data.fdu_version) + ".</p>\n";

  out += "<h2>The run</h2>\n<table>\n";
  out += Row("Started (host)", data.host_started);
  out += Row("Switched off (host)", data.switched_off ? data.host_switched_off : "not switched off: the run stopped");
  out += Row("Virtual time run", VirtualTime(data.virtual_seconds));
  out += Row("fdu version", data.fdu_version);
  out += Row("Profile", p.name);
  if (!data.profile_description.empty()) out += Row("Profile says", data.profile_description);
  out += Row("Model byte (F000:FFFEh)", HexByte(p.model));
  out += "</table>\n";

  out += "<h2>Equipment installed</h2>\n";
  // With no equipment recorded WorkOut leaves the setup empty as well, so the next section shows
  // its note too.
  if (facts.equipment.empty()) {
    out += "<p class=\"note\">The power-on self test did not finish.</p>\n";
  } else {
    out += "<p>As the system test's equipment check lists what the power-on self test found:</p>\n" +
           Pre(facts.equipment);
  }

  out += "<h2>Configuration (CMOS)</h2>\n";
  if (facts.setup.lines.empty()) {
    out += "<p class=\"note\">No configuration was read.</p>\n";
  } else {
    out += "<p>As the setup screen shows the CMOS the machine kept at the end:</p>\n<table>\n";
    for (const SetupLine& line : facts.setup.lines) out += Row(line.label, line.value);
    out += "</table>\n";
    for (const std::string& m : facts.setup.messages) out += "<p class=\"note\">" + Html(m) + "</p>\n";
  }

  out += "<h2>Tests run</h2>\n";
  if (data.tests.empty()) out += "<p class=\"note\">No test was run.</p>\n";
  if (!data.tests.empty()) {
    out += "<table>\n<tr><th>#</th><th>Test</th><th>Mode</th><th>Errors</th><th>Result</th></tr>\n";
    for (size_t i = 0; i < data.tests.size(); ++i) {
      const TestRecord& t = data.tests[i];
      out += "<tr><td>" + std::to_string(i + 1) + "</td><td>" + Html(t.test) + "</td><td>" + Html(t.mode) +
             "</td><td>" + std::to_string(t.errors) + "</td><td class=\"" + OutcomeClass(t) + "\">" +
             Html(Outcome(t)) + "</td></tr>\n";
    }
    out += "</table>\n";
  }
  if (renderer == nullptr && !data.tests.empty()) {
    out += "<p class=\"note\">No pictures of the screens: " + Html(no_pictures) + "</p>\n";
  }
  // Counts across all runs, not for each, so the limit holds for the whole page.
  size_t pictures = 0;
  for (size_t i = 0; i < data.tests.size(); ++i) {
    const TestRecord& t = data.tests[i];
    out += "<div class=\"run\">\n<h3>" + std::to_string(i + 1) + ". " + Html(t.test) + "</h3>\n<p>";
    if (!t.mode.empty()) out += Html(t.mode) + ", ";
    out += "ended at " + Html(VirtualTime(t.virtual_seconds)) + " of virtual time: <span class=\"" +
           OutcomeClass(t) + "\">" + Html(Outcome(t)) + "</span>, " + std::to_string(t.errors) +
           (t.errors == 1 ? " error" : " errors") + ".</p>\n";
    for (size_t s = 0; s < t.screens.size(); ++s) {
      // The text goes in before any picture check, so screens past the limit, or with no renderer,
      // still have their lines.
      out += Pre(facts.screen_lines[i][s]);
      if (renderer == nullptr) continue;
      // With the limit at 200, counts 0 to 199 each embed a picture. The next screen finds 200,
      // writes the note and moves the count to 201; that step keeps the note from being repeated,
      // as later screens are skipped by the test below.
      if (pictures == kMaxPictures) {
        out += "<p class=\"note\">The report holds the pictures of its first " + std::to_string(kMaxPictures) +
               " screens.</p>\n";
        ++pictures;
        continue;
      }
      if (pictures > kMaxPictures) continue;
      ++pictures;
      const std::vector<uint8_t> png =
          frontend::EncodePng(frontend::DrawPicture(*renderer, t.screens[s].View(), frontend::PictureArea::kDisplay));
      out += "<img class=\"screen\" alt=\"The screen of " + Html(t.test) + "\" src=\"data:image/png;base64," +
             Base64(png) + "\">\n";
    }
    for (const PageRecord& page : t.pages) {
      out += "<h4>" + Html(page.title) + "</h4>\n" + Pre(page.lines);
    }
    out += "</div>\n";
  }
  if (data.runs_without_details > 0) {
    out += "<p class=\"note\">The screens of the runs after the first " +
           std::to_string(RunRecord::kMaxDetailedRuns) + " are not kept.</p>\n";
  }

  if (data.hunt) {
    const HuntFacts& h = *data.hunt;
    out += "<h2>Fault hunt " + std::to_string(h.seed) + "</h2>\n" + Pre(h.verdict_lines);
    out += "<table>\n<tr><th>Kind</th><th>Part</th><th>Detail</th><th>What it does</th></tr>\n";
    for (const HuntFacts::Fault& f : h.faults) {
      out += "<tr><td>" + Html(f.kind) + "</td><td>" + Html(f.part) + "</td><td>" + Html(f.detail) + "</td><td>" +
             Html(f.does) + "</td></tr>\n";
    }
    out += "</table>\n";
  }
  out += "</body>\n</html>\n";
  return out;
}

// Holds no pictures, so it needs no renderer. In the lists a comma goes before every element but
// the first, which leaves none behind the last; an empty list closes at once as [].
std::string ReportJson(const ReportData& data) {
  const ReportFacts facts = WorkOut(data);
  const machine::Profile& p = data.profile;
  // `indent` is that of the line the list starts on: with two blanks the entries stand at four and
  // the closing bracket at two.
  auto strings = [](const std::vector<std::string>& lines, const std::string& indent) {
    if (lines.empty()) return std::string("[]");
    std::string out = "[";
    for (size_t i = 0; i < lines.size(); ++i) out += (i ? ",\n" : "\n") + indent + "  " + Json(lines[i]);
    return out + "\n" + indent + "]";
  };
  // Shared with the tests' own times below; the run's time has been copied into `out` before the
  // loop writes over it.
  char seconds[32];
  std::snprintf(seconds, sizeof seconds, "%.3f", data.virtual_seconds);
  std::string out = "{\n";
  out += "  \"fdu_version\": " + Json(data.fdu_version) + ",\n";
  out += "  \"host_started\": " + Json(data.host_started) + ",\n";
  // null, not an empty string, tells a run that stopped from one that was switched off.
  out += "  \"host_switched_off\": " + (data.switched_off ? Json(data.host_switched_off) : "null") + ",\n";
  out += "  \"virtual_seconds\": " + std::string(seconds) + ",\n";
  out += "  \"profile\": {\"name\": " + Json(p.name) + ", \"description\": " + Json(data.profile_description) +
         ", \"model_byte\": " + Json(HexByte(p.model)) + "},\n";
  out += "  \"equipment\": " + strings(facts.equipment, "  ") + ",\n";
  out += "  \"setup\": [";
  for (size_t i = 0; i < facts.setup.lines.size(); ++i) {
    const SetupLine& line = facts.setup.lines[i];
    out += std::string(i ? "," : "") + "\n    {\"label\": " + Json(line.label) + ", \"value\": " + Json(line.value) + "}";
  }
  out += facts.setup.lines.empty() ? "],\n" : "\n  ],\n";
  out += "  \"setup_messages\": " + strings(facts.setup.messages, "  ") + ",\n";
  out += "  \"tests\": [";
  for (size_t i = 0; i < data.tests.size(); ++i) {
    const TestRecord& t = data.tests[i];
    std::snprintf(seconds, sizeof seconds, "%.3f", t.virtual_seconds);
    out += std::string(i ? "," : "") + "\n    {\n";
    out += "      \"test\": " + Json(t.test) + ",\n";
    out += "      \"mode\": " + Json(t.mode) + ",\n";
    out += "      \"errors\": " + std::to_string(t.errors) + ",\n";
    // Kept beside the result, since a run with errors reads errors found whether or not it came to
    // a verdict.
    out += "      \"verdict\": " + std::string(t.verdict ? "true" : "false") + ",\n";
    out += "      \"result\": " + Json(Outcome(t)) + ",\n";
    out += "      \"virtual_seconds\": " + std::string(seconds) + ",\n";
    out += "      \"screens\": [";
    for (size_t s = 0; s < facts.screen_lines[i].size(); ++s) {
      out += std::string(s ? "," : "") + "\n        " + strings(facts.screen_lines[i][s], "        ");
    }
    out += facts.screen_lines[i].empty() ? "],\n" : "\n      ],\n";
    out += "      \"pages\": [";
    for (size_t g = 0; g < t.pages.size(); ++g) {
      out += std::string(g ? "," : "") + "\n        {\"title\": " + Json(t.pages[g].title) +
             ", \"lines\": " + strings(t.pages[g].lines, "        ") + "}";
    }
    out += t.pages.empty() ? "]\n" : "\n      ]\n";
    out += "    }";
  }
  out += data.tests.empty() ? "],\n" : "\n  ],\n";
  // No comma or newline here: the hunt, if there is one, starts with its own comma, and the
  // closing brace brings the newline.
  out += "  \"runs_without_details\": " + std::to_string(data.runs_without_details);
  if (data.hunt) {
    const HuntFacts& h = *data.hunt;
    out += ",\n  \"hunt\": {\n    \"seed\": " + std::to_string(h.seed) + ",\n    \"verdict\": " + Json(h.verdict) +
           ",\n    \"verdict_lines\": " + strings(h.verdict_lines, "    ") + ",\n    \"faults\": [";
    for (size_t i = 0; i < h.faults.size(); ++i) {
      const HuntFacts::Fault& f = h.faults[i];
      out += std::string(i ? "," : "") + "\n      {\"kind\": " + Json(f.kind) + ", \"part\": " + Json(f.part) +
             ", \"detail\": " + Json(f.detail) + ", \"does\": " + Json(f.does) + "}";
    }
    out += h.faults.empty() ? "]\n  }" : "\n    ]\n  }";
  }
  out += "\n}\n";
  return out;
}

// Returns false with the reason in `error`. The whole text is made before the file is touched, so
// a PngError leaves whatever stood at `path` as it was.
bool WriteReport(const std::string& path, const ReportData& data, std::string& error) {
  std::string text;
  try {
    if (FormatFor(path) == ReportFormat::kJson) {
      text = ReportJson(data);
    } else {
      // A missing renderer is no failure: the report is still written, with drawn.error as the
      // reason in its note. `drawn` has to outlive the call, as ReportHtml gets a pointer into it.
      frontend::RendererResult drawn = frontend::RendererForAdapter(data.profile.display, data.profile.refresh_hz);
      text = ReportHtml(data, drawn.renderer ? &*drawn.renderer : nullptr, drawn.error);
    }
  } catch (const frontend::PngError& e) {
    error = path + ": cannot write the service report: " + e.what();
    return false;
  }
  const std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(text.data()), text.size());
  std::string reason;
  if (machine::ReplaceFileWhole(path, bytes, reason)) return true;
  error = "cannot write the service report: " + reason;
  return false;
}

}  // namespace report
