// SPDX-License-Identifier: MIT
#include "core/macros/TagFile.h"

#include "core/text/Lines.h"
#include "core/text/Unicode.h"

namespace {
// TagStore::ParseLine cuts its fields at the same number, so the two constants must change
// together, and the 255 in the messages with them.
constexpr size_t kFieldMax = 255;
}  // namespace

std::string TagFileNotes::Message(const fs::path& path) const {
  std::string m;
  if (bytesAfterNul > 0)
    m += "Файл меток " + QuotePath(path) + ": в строке " + std::to_string(nulLine) +
         " стоит нулевой байт, и всё после него (" + std::to_string(bytesAfterNul) + " байт) не прочитано.";
  if (longVariants > 0) {
    if (!m.empty()) m += "\n";
    m += "Файл меток " + QuotePath(path) + ": варианты метки «" + firstLongName + "» (строка " +
         std::to_string(firstLongLine) + ")";
    if (longVariants > 1) m += " и ещё " + std::to_string(longVariants - 1) + " меток";
    m += std::string(" длиннее 255 знаков и будут обрезаны: ") + kLongVariantsAdvice;
  }
  if (decoding.lost > 0) {
    if (!m.empty()) m += "\n";
    m += decoding.LossMessage(path.string());
  }
  return m;
}

namespace {

std::vector<std::string> ParseDecoded(std::string_view bytes, DecodedText decoded, TagFileNotes* notes) {
  const std::string_view text = UpToNul(decoded.text);
  std::vector<std::string> lines = SplitLines(text);
  if (lines.empty() && !bytes.empty()) lines.emplace_back();
  if (!notes) return lines;
  *notes = TagFileNotes{};
  if (text.size() < decoded.text.size()) {
    // Counted in the file's own bytes: a NUL byte is the same in both encodings.
    notes->bytesAfterNul = bytes.size() - UpToNul(bytes).size();
    notes->nulLine = std::max<size_t>(lines.size(), 1);
    // A NUL right after a line break stands at the start of a line of its own.
    if (!text.empty() && (text.back() == '\n' || text.back() == '\r')) ++notes->nulLine;
  }
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string_view variants = TagStore::VariantsField(lines[i]);
    if (variants.size() <= kFieldMax || utf8::CharCount(variants) <= kFieldMax) continue;
    if (notes->longVariants++ == 0) {
      notes->firstLongLine = i + 1;
      notes->firstLongName = std::string(utf8::CutChars(TagStore::NameField(lines[i]), kFieldMax));
    }
  }
  notes->form = decoded.form;
  notes->decoding = std::move(decoded);
  notes->decoding.text = std::string();  // the lines hold it
  return lines;
}

}  // namespace

std::vector<std::string> ParseTagFileBytes(std::string_view bytes, TagFileNotes* notes) {
  return ParseDecoded(bytes, DecodeText(bytes), notes);
}

std::vector<std::string> ParseTagFileToRewrite(std::string_view bytes, TagFileNotes* notes) {
  return ParseTagFileBytes(bytes, notes);
}

std::vector<std::string> ReadTagFile(const fs::path& path, TagFileNotes* notes) {
  return ParseTagFileBytes(ReadFileBytes(path), notes);
}

void WriteTagFile(const fs::path& path, const std::vector<std::string>& lines, TextForm form, TextLoss* loss) {
  WriteTextFile(path, JoinLinesCrLf(lines), form, loss);
}

const char* const kWrongTagFileMessage =
    "Программой был загружен неверный файл с макросами. Либо Вы пытаетесь открыть простой текстовый файл вместо "
    "файла с вариантами. Либо в прошлый раз Вы в файл с макросами сохранили что-то еще, возможно текст и сейчас "
    "программа пыталась открыть его.";

const char* const kLongVariantsAdvice =
    "метка хранит не больше 255 знаков вариантов. Длинный список запишите в файл, по одному варианту в строке, "
    "и укажите вместо вариантов имя этого файла.";

// A file without bytes gives no lines and passes as an empty store.
bool FirstLineNamesNoTag(const std::vector<std::string>& lines) {
  return !lines.empty() && TagStore::NameField(lines.front()).empty();
}

void CheckTagLines(const std::vector<std::string>& lines, const fs::path& name) {
  if (FirstLineNamesNoTag(lines)) throw WrongTagFileError(std::string(kWrongTagFileMessage) + " " + QuotePath(name));
}

std::vector<std::string> LoadTagFile(const fs::path& path, TagFileNotes& notes) {
  // The notes are filled before the check, so the caller has them even when it throws
  // WrongTagFileError.
  std::vector<std::string> lines = ReadTagFile(path, &notes);
  CheckTagLines(lines, path);
  return lines;
}

void CheckRewritable(const TagFileNotes& notes, const fs::path& path) {
  if (notes.bytesAfterNul > 0)
    throw AppError(notes.Message(path) + " Файл меток не перезаписан, чтобы не потерять эту часть.");
  // Broken sequences survive only in the file itself.
  if (notes.decoding.lost > 0)
    throw AppError(notes.decoding.LossMessage(path.string()) +
                   " Файл меток не перезаписан: записанный заново, он потерял бы эти байты. Добавьте метки в "
                   "другой файл или исправьте в этом испорченные байты.");
}
