// The service report as a file: a self-contained HTML page, printable on
// A4 with the pictures of the result screens embedded, or the same facts as
// JSON for tools (without the pictures).
#pragma once

#include <string>

#include "frontend/common/draw/frame_renderer.h"
#include "report/run_record.h"

namespace report {

enum class ReportFormat { kHtml, kJson };
// JSON for a name ending in ".json" (in any case), HTML otherwise.
ReportFormat FormatFor(const std::string& path);

// `renderer` draws the pictures; null: the page says why there are none
// (`no_pictures`).
std::string ReportHtml(const ReportData& data, const frontend::FrameRenderer* renderer,
                       const std::string& no_pictures = {});
std::string ReportJson(const ReportData& data);

// The report in the format its name asks for, made under a temporary name
// and renamed into place once whole. False with `error` set ("r.html: cannot
// write the service report: No space left on device").
bool WriteReport(const std::string& path, const ReportData& data, std::string& error);

}  // namespace report
