// SPDX-License-Identifier: MIT
#include "core/generator/RunReport.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "core/generator/Writers.h"
#include "core/text/Errors.h"
#include "core/text/FileIo.h"

namespace {

// Builds the CSV text of a run's outcomes, saves it, and tests beforehand whether its destination
// is usable. CheckReportPath belongs before the run, since it throws without writing anything;
// SaveRunReport does not repeat its checks. The header and the rows take their optional column
// from the same condition, so they stay aligned.
void AddPercent(std::string& out, int percent) {
  out += ';';
  // A negative percent leaves the field empty but keeps its separator: 0 gives ";0", -1 gives ";".
  if (percent >= 0) out += std::to_string(percent);
}

}  // namespace

std::string RunReportCsv(std::span<const TextOutcome> outcomes, const GenerateOptions& options) {
  const bool highest = options.uniqueCheck && options.againstAll;
  // The headers are written in UTF-8 as they stand in this file.
  std::string out = "\xEF\xBB\xBF";
  out += "Номер текста;Файл;Совпадение с первым текстом, %;";
  if (highest) out += "Наибольшее совпадение с принятым текстом, %;";
  out += "Результат\r\n";
  for (const TextOutcome& o : outcomes) {
    out += std::to_string(o.number);
    out += ';';
    if (o.written) out += TextFileName(options.format, o.number);
    AddPercent(out, o.first);
    if (highest) AddPercent(out, o.highest);
    out += o.written ? ";принят\r\n" : ";отброшен\r\n";
  }
  return out;
}

void SaveRunReport(const fs::path& path, std::span<const TextOutcome> outcomes, const GenerateOptions& options) {
  WriteFileAtomic(path, RunReportCsv(outcomes, options));
}

void CheckReportPath(const fs::path& path, const std::vector<fs::path>& inputs, const fs::path& outputDir) {
  // The save follows a link, so the file it would replace is where the link ends.
  const fs::path target = FollowLinks(path);
  const std::string prefix = "Размножение не начато: отчёт " + QuotePath(path);
  fs::path folder = target.parent_path();
  if (folder.empty()) folder = ".";
  std::error_code ec;
  const fs::path out = fs::weakly_canonical(outputDir, ec);
  // A path that cannot be resolved counts as outside the output folder, so the folder checks below
  // then apply to it.
  const bool inOutput = !ec && fs::weakly_canonical(folder, ec) == out && !ec;
  // The output folder may not exist yet: the run makes it.
  if (!inOutput || fs::exists(folder, ec)) {
    if (!fs::is_directory(folder, ec))
      throw AppError(prefix + " некуда сохранить: папки " + QuotePath(folder) + " нет");
    if (::access(folder.c_str(), W_OK | X_OK) != 0)
      throw AppError(prefix + " не сохранить в папку " + QuotePath(folder) + ": " + std::strerror(errno));
  }
  struct stat report {};
  // When stat fails there is no file to replace, and the input comparison is skipped.
  if (::stat(target.c_str(), &report) == 0) {
    if (S_ISDIR(report.st_mode)) throw AppError(prefix + " не сохранить: это папка");
    for (const fs::path& input : inputs) {
      struct stat st {};
      // Device and inode identify the file itself, so another spelling of the path or a hard link
      // is caught too.
      if (::stat(input.c_str(), &st) == 0 && st.st_dev == report.st_dev && st.st_ino == report.st_ino)
        throw AppError(prefix + " записался бы поверх входного файла " + QuotePath(input) +
                       ". Выберите для отчёта другое имя.");
    }
  }
  // This holds even if no such file exists yet, and for either format: "12.html" is refused,
  // "007.txt" passes because run names carry no leading zeros.
  if (inOutput && IsRunFileName(target.filename().string()))
    throw AppError(prefix + " лежал бы в каталоге статей под именем «" + target.filename().string() +
                   "», которое пишет или удаляет размножение. Выберите для отчёта другое имя или папку.");
}
