#include "macros/TagFile.h"

#include "text/Lines.h"

std::vector<std::string> ParseTagFileBytes(std::string_view bytes) { return SplitLines(UpToNul(bytes)); }

std::vector<std::string> ReadTagFile(const fs::path& path) { return ParseTagFileBytes(ReadFileBytes(path)); }

void WriteTagFile(const fs::path& path, const std::vector<std::string>& lines) {
  WriteFileAtomic(path, JoinLinesCrLf(lines));
}
