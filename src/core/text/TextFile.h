// SPDX-License-Identifier: MIT
#pragma once
// The encoding of a text file: every text file the program reads comes in through DecodeText
// and every one it writes goes out through EncodeText, so texts inside stay Windows-1251
// bytes whatever the file holds. A file is UTF-8 when it starts with the byte-order mark or
// is valid UTF-8 holding at least one multi-byte sequence; otherwise Windows-1251.

#include <cstddef>
#include <string>
#include <string_view>

#include "core/text/FileIo.h"

enum class TextEncoding { Cp1251, Utf8 };

// How a file's bytes stand for its text: the encoding, and for UTF-8 whether a byte-order
// mark leads it and whether its lines end with LF alone, as Linux editors write them. Texts
// inside end their lines with CR LF; a UTF-8 file of LF lines is written back with LF, so it
// comes back byte for byte.
struct TextForm {
  TextEncoding encoding = TextEncoding::Cp1251;
  bool bom = false;
  bool lf = false;

  bool operator==(const TextForm&) const = default;
};

// The form of a new file written in an encoding: UTF-8 without a byte-order mark, as Linux
// programs write it; lines end with CR LF, as in every file the program writes.
inline TextForm NewFileForm(TextEncoding encoding) { return TextForm{encoding, false, false}; }

// A file's text as Windows-1251 bytes, the form it came in and what did not survive.
struct DecodedText {
  std::string text;  // Windows-1251, without the byte-order mark
  TextForm form;
  size_t lost = 0;            // characters without a Windows-1251 form, now '?'
  size_t firstLostLine = 0;   // the line of the first of them, 1-based (CR LF, CR or LF end a line)
  std::string firstLost;      // that character as UTF-8; empty when it was a broken sequence
  char32_t firstLostCode = 0;

  // The notice for the user (UTF-8), naming the file; empty when nothing was lost.
  std::string LossMessage(std::string_view fileName) const;
};

// The form the bytes are in, by the rule above.
TextForm DetectTextForm(std::string_view bytes);
// The bytes as Windows-1251 text: UTF-8 is converted (a character without a Windows-1251 form
// and a broken sequence each become one '?', and are counted), Windows-1251 is kept as it is.
DecodedText DecodeText(std::string_view bytes);
// Whether bytes that DetectTextForm takes for UTF-8 without a byte-order mark are just as well
// a Windows-1251 text, and the better reading of them: not one character of their UTF-8
// reading beyond ASCII has a Windows-1251 form, so read as UTF-8 they would lose every such
// character, and read as Windows-1251 none ("Д»" is C4 BB, which is also the UTF-8 of "Ļ").
// A UTF-8 file with Russian text in it is UTF-8, whatever else it holds.
bool AlsoWindows1251(std::string_view bytes);
// The Windows-1251 text as the bytes of a file of the form, the byte-order mark included; in
// a form of LF lines every CR LF becomes LF.
std::string EncodeText(std::string_view cp1251Text, TextForm form);

// A text file read and decoded; throws AppError as ReadFileBytes does.
DecodedText ReadTextFile(const fs::path& path);
// Writes the text in the form, atomically, as WriteFileAtomic does.
void WriteTextFile(const fs::path& path, std::string_view cp1251Text, TextForm form);

// The name a profile, a combo box and the command line give an encoding.
std::string_view EncodingName(TextEncoding encoding);  // "Windows-1251", "UTF-8"
