// SPDX-License-Identifier: MIT
#pragma once
#include "core/macros/TagStore.h"
#include "core/text/Errors.h"
#include "core/text/FileIo.h"
#include "core/text/TextFile.h"

// What reading a tag file leaves out or cuts, for a warning.
struct TagFileNotes {
  size_t bytesAfterNul = 0;   // bytes from a NUL byte on, not read (0: the whole file was read)
  size_t nulLine = 0;         // the line, 1-based, the NUL byte stands in
  size_t longVariants = 0;    // lines whose variants are longer than a tag holds (255)
  size_t firstLongLine = 0;   // the first of them, 1-based
  std::string firstLongName;  // its tag's name
  TextForm form;              // the encoding the file came in, for writing it back
  DecodedText decoding;       // the broken sequences reading it as UTF-8 replaced (its text is not kept)

  bool Any() const { return bytesAfterNul > 0 || longVariants > 0 || decoding.lost > 0; }
  // The warning, naming the file (UTF-8); empty when there is nothing to say.
  std::string Message(const fs::path& path) const;
};

// A tag file's lines: decoded as DecodeText does, split at CR LF, CR or LF, reading stopping
// at the first NUL byte. A file that holds bytes but stops at its very first one (a video,
// UTF-16 text) reads as one empty line, so the first-line check refuses it instead of taking
// it for an empty store.
std::vector<std::string> ParseTagFileBytes(std::string_view bytes, TagFileNotes* notes = nullptr);
// The lines of a tag file that is to be written back: ParseTagFileBytes. Both readings keep
// every character, so a file written back in the form it came in keeps its bytes.
std::vector<std::string> ParseTagFileToRewrite(std::string_view bytes, TagFileNotes* notes);
// Reads a tag file into lines; throws AppError when it cannot be read.
std::vector<std::string> ReadTagFile(const fs::path& path, TagFileNotes* notes = nullptr);
// Writes every line followed by CR LF in the form, atomically; throws AppError on failure.
// Written in Windows-1251, what it lacks is counted in `loss`.
void WriteTagFile(const fs::path& path, const std::vector<std::string>& lines, TextForm form = {},
                  TextLoss* loss = nullptr);

// The message with which a store whose first line names no tag is rejected (UTF-8).
extern const char* const kWrongTagFileMessage;

// What to do with variants longer than a tag holds (UTF-8).
extern const char* const kLongVariantsAdvice;

// True when the lines are not empty and the first one has no name field: it holds no "|||"
// or begins with it, as a plain text chosen in error does.
bool FirstLineNamesNoTag(const std::vector<std::string>& lines);

// A file whose first line names no tag, refused where a tag file is read: a plain text
// chosen in error, or a file something else was saved into. The message is
// kWrongTagFileMessage and the file's name.
class WrongTagFileError : public AppError {
 public:
  using AppError::AppError;
};

// Throws WrongTagFileError, naming the file, when FirstLineNamesNoTag(lines).
void CheckTagLines(const std::vector<std::string>& lines, const fs::path& name);
// A tag file's lines as a program works with them: ReadTagFile, then CheckTagLines. Throws
// AppError when the file cannot be read.
std::vector<std::string> LoadTagFile(const fs::path& path, TagFileNotes& notes);
// Throws AppError when lines read with these notes may not be written back to the file:
// reading stopped at a NUL byte, and what follows it is not in them; or broken sequences of a
// UTF-8 file were replaced, so writing it back would lose those bytes.
void CheckRewritable(const TagFileNotes& notes, const fs::path& path);
