// SPDX-License-Identifier: MIT
#pragma once
// The encoding of a text file: every text file the program reads comes in through DecodeText
// and every one it writes goes out through EncodeText, so texts inside are UTF-8 whatever the
// file holds. A file is UTF-8 when it starts with the byte-order mark or is valid UTF-8
// holding at least one multi-byte sequence; otherwise Windows-1251, whose every byte has a
// character (0x98 is U+0098), so such a file comes back byte for byte.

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

// What a conversion did not keep: characters Windows-1251 lacks when a text is written in it
// (each now '?'), or broken byte sequences of a UTF-8 file read (each now U+FFFD).
struct TextLoss {
  size_t count = 0;
  size_t firstLine = 0;  // the line of the first of them, 1-based (CR LF, CR or LF end a line)
  std::string first;     // that character as UTF-8; empty when it was a broken sequence
  char32_t firstCode = 0;
};

// A file's text as UTF-8, the form it came in and what did not survive.
struct DecodedText {
  std::string text;  // UTF-8, without the byte-order mark
  TextForm form;
  size_t lost = 0;           // broken sequences of a file read as UTF-8, now U+FFFD
  size_t firstLostLine = 0;  // the line of the first of them
  std::string firstLost;     // always empty: a broken sequence is no character
  char32_t firstLostCode = 0;

  // The notice for the user, naming the file; empty when nothing was lost.
  std::string LossMessage(std::string_view fileName) const;
};

// The notice for a text written in Windows-1251 into the file that lost characters; empty when
// nothing was lost.
std::string WriteLossMessage(const TextLoss& loss, std::string_view fileName);

// The form the bytes are in, by the rule above.
TextForm DetectTextForm(std::string_view bytes);
// DetectTextForm over bytes that come in pieces (a file too big to hold), counting the lines
// as DecodeText counts them.
class TextFormDetector {
 public:
  void Add(std::string_view piece);
  TextForm Form() const;
  bool AnyBeyondAscii() const { return beyond_; }
  size_t LineBreaks() const { return breaks_; }

 private:
  std::string carry_;  // a sequence cut by the end of a piece
  bool started_ = false, bom_ = false, multiByte_ = false, invalid_ = false, beyond_ = false;
  bool cr_ = false, lf_ = false, lastCr_ = false;
  size_t breaks_ = 0;
};

// The bytes as UTF-8 text: Windows-1251 is converted character by character, UTF-8 kept (a
// broken sequence after a byte-order mark becomes U+FFFD and is counted).
DecodedText DecodeText(std::string_view bytes);
// Whether bytes that DetectTextForm takes for UTF-8 without a byte-order mark are just as well
// a Windows-1251 text, and the better reading of them: not one character of their UTF-8
// reading beyond ASCII has a Windows-1251 form, so read as UTF-8 they would lose every such
// character, and read as Windows-1251 none ("Д»" is C4 BB, which is also the UTF-8 of "Ļ").
// A UTF-8 file with Russian text in it is UTF-8, whatever else it holds.
bool AlsoWindows1251(std::string_view bytes);
// The UTF-8 text as the bytes of a file of the form, the byte-order mark included (also without
// one in the form when the text starts with U+FEFF, which would read back as the mark); in a
// form of LF lines every CR LF becomes LF. Written in Windows-1251, a character it lacks becomes
// '?' and is counted in `loss` (added to what it holds already).
std::string EncodeText(std::string_view text, TextForm form, TextLoss* loss = nullptr);
// The UTF-8 text in Windows-1251, as EncodeText writes it.
std::string ToCp1251(std::string_view text, TextLoss* loss = nullptr);

// A text file read and decoded; throws AppError as ReadFileBytes does.
DecodedText ReadTextFile(const fs::path& path);
// Writes the text in the form, atomically, as WriteFileAtomic does; what Windows-1251 could not
// hold is counted in `loss`.
void WriteTextFile(const fs::path& path, std::string_view text, TextForm form, TextLoss* loss = nullptr);

// The name a profile, a combo box and the command line give an encoding.
std::string_view EncodingName(TextEncoding encoding);  // "Windows-1251", "UTF-8"
