#include "core/generator/RunReport.h"

#include "core/generator/Writers.h"
#include "core/text/FileIo.h"

namespace {

void AddPercent(std::string& out, int percent) {
  out += ';';
  if (percent >= 0) out += std::to_string(percent);
}

}  // namespace

std::string RunReportCsv(std::span<const TextOutcome> outcomes, const GenerateOptions& options) {
  const bool highest = options.UniqueCheck && options.AgainstAll;
  // The headers are written in UTF-8 as they stand in this file.
  std::string out = "\xEF\xBB\xBF";
  out += "Номер текста;Файл;Совпадение с первым текстом, %;";
  if (highest) out += "Наибольшее совпадение с принятым текстом, %;";
  out += "Результат\r\n";
  for (const TextOutcome& o : outcomes) {
    out += std::to_string(o.number);
    out += ';';
    if (o.written) {
      if (options.SaveHtml) out += std::to_string(o.number) + ".html";
      else if (options.SaveOneFile) out += kCombinedFileName;
      else out += std::to_string(o.number) + ".txt";
    }
    AddPercent(out, o.first);
    if (highest) AddPercent(out, o.highest);
    out += o.written ? ";принят\r\n" : ";отброшен\r\n";
  }
  return out;
}

void SaveRunReport(const fs::path& path, std::span<const TextOutcome> outcomes, const GenerateOptions& options) {
  WriteFileAtomic(path, RunReportCsv(outcomes, options));
}
