#include "core/template/TemplateFile.h"

#include "core/template/RtfReader.h"
#include "core/text/Lines.h"

std::string ReadTemplateFile(const fs::path& path) {
  std::string bytes = ReadFileBytes(path);
  if (rtf::IsRtf(bytes)) bytes = rtf::RtfToText(bytes);
  return JoinLinesCrLf(SplitLines(bytes));
}
