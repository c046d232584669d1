#include "frontend/common/fit_message.h"

#include <algorithm>
#include <vector>

namespace frontend {

namespace {

constexpr std::wstring_view kLeftOut = L"...";

// A path in the text: where it starts and ends.
struct PathSpan {
  size_t begin = 0;
  size_t end = 0;
};

std::vector<PathSpan> FindPaths(std::wstring_view text) {
  std::vector<PathSpan> paths;
  for (size_t i = 0; i < text.size();) {
    if (text[i] == L' ') {
      ++i;
      continue;
    }
    size_t end = text.find(L' ', i);
    if (end == std::wstring_view::npos) end = text.size();
    // "PATH:" and "PATH," end where the reason or the list goes on.
    size_t word_end = end;
    while (word_end > i && (text[word_end - 1] == L':' || text[word_end - 1] == L',' ||
                            text[word_end - 1] == L';')) {
      --word_end;
    }
    std::wstring_view word = text.substr(i, word_end - i);
    if (word.find(L'/') != std::wstring_view::npos && word.find(L'/') + 1 < word.size()) {
      paths.push_back({i, word_end});
    }
    i = end;
  }
  return paths;
}

// The path's parts: the first ("/home" or "build"), the directories, the
// file; the slashes between them implied.
std::vector<std::wstring> Parts(std::wstring_view path) {
  std::vector<std::wstring> parts;
  size_t start = path.starts_with(L'/') ? 1 : 0;
  std::wstring first_prefix = start == 1 ? L"/" : L"";
  while (start <= path.size()) {
    size_t slash = path.find(L'/', start);
    if (slash == std::wstring_view::npos) slash = path.size();
    parts.emplace_back(path.substr(start, slash - start));
    start = slash + 1;
  }
  if (!parts.empty()) parts.front() = first_prefix + parts.front();
  return parts;
}

// The path with `dropped` directories after the first part left out (the
// first part too once every directory is).
std::wstring Shortened(const std::vector<std::wstring>& parts, size_t dropped) {
  const size_t directories = parts.size() - 2;  // between the first part and the file
  std::wstring out;
  if (dropped <= directories) {
    out = parts.front() + L"/";
    out += kLeftOut;
    for (size_t i = 1 + dropped; i < parts.size(); ++i) out += L"/" + parts[i];
  } else {
    out = std::wstring(kLeftOut) + L"/" + parts.back();
  }
  return out;
}

}  // namespace

std::wstring FitMessage(std::wstring_view text, size_t width) {
  std::wstring fitted(text);
  if (fitted.size() > width) {
    std::vector<PathSpan> paths = FindPaths(fitted);
    // The longest path gives way first.
    std::sort(paths.begin(), paths.end(), [](const PathSpan& a, const PathSpan& b) {
      return a.end - a.begin > b.end - b.begin;
    });
    for (const PathSpan& span : paths) {
      if (fitted.size() <= width) break;
      // Spans further on move as earlier ones shrink: find this one anew.
      const std::wstring path(text.substr(span.begin, span.end - span.begin));
      const size_t at = fitted.find(path);
      if (at == std::wstring::npos) continue;
      const std::vector<std::wstring> parts = Parts(path);
      if (parts.size() < 2) continue;
      const size_t most = parts.size() - 1;  // every directory, then the first part
      std::wstring shorter = path;
      for (size_t dropped = 1; dropped <= most; ++dropped) {
        shorter = Shortened(parts, dropped);
        if (fitted.size() - path.size() + shorter.size() <= width) break;
      }
      if (shorter.size() < path.size()) fitted.replace(at, path.size(), shorter);
    }
  }
  if (fitted.size() > width) fitted.resize(width);
  return fitted;
}

}  // namespace frontend
