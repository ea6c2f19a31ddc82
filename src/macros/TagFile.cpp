/*
 * Turns a tag file's bytes into lines and lines back into a file; ReadTagFile goes through
 * ParseTagFileBytes, so bytes from disk and from memory are split alike.
 */
#include "macros/TagFile.h"

#include "text/Lines.h"

std::vector<std::string> ParseTagFileBytes(std::string_view bytes) { return SplitLines(UpToNul(bytes)); }

std::vector<std::string> ReadTagFile(const fs::path& path) { return ParseTagFileBytes(ReadFileBytes(path)); }

void WriteTagFile(const fs::path& path, const std::vector<std::string>& lines) {
  WriteFileAtomic(path, JoinLinesCrLf(lines));
}

const char* const kWrongTagFileMessage =
    "Программой был загружен неверный файл с макросами. Либо Вы пытаетесь открыть простой текстовый файл вместо "
    "файла с вариантами. Либо в прошлый раз Вы в файл с макросами сохранили что-то еще, возможно текст и сейчас "
    "программа пыталась открыть его.";

bool FirstLineNamesNoTag(const std::vector<std::string>& lines) {
  // The empty check must come first, since front() on an empty vector is undefined.
  return !lines.empty() && TagStore::NameField(lines.front()).empty();
}
