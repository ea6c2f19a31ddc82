// SPDX-License-Identifier: MIT
// base.dic as start-up reads it, from memory and from a file: both readers agree, whatever
// they read keeps the format's bounds, no entries with bytes behind the header is damage,
// NextId ends above every id read, and what they read is written and read back the same.
#include <sys/mman.h>
#include <unistd.h>

#include <climits>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/dictionary/Dictionary.h"
#include "core/text/Errors.h"

namespace {

[[noreturn]] void Fail() { __builtin_trap(); }

bool SameEntries(const TudDictionary& a, const TudDictionary& b) {
  if (a.Count() != b.Count() || a.NextId() != b.NextId()) return false;
  for (int32_t i = 0; i < a.Count(); ++i) {
    const TudWord& x = a.GetWord(i);
    const TudWord& y = b.GetWord(i);
    if (x.Id() != y.Id() || x.Text() != y.Text() || x.Morphology != y.Morphology || !(x.Synonyms() == y.Synonyms()))
      return false;
  }
  return true;
}

// Loads through the file reader without touching the disk: an in-memory file named by its
// descriptor.
bool LoadThroughFile(std::string_view bytes, TudDictionary& d) {
  static int fd = ::memfd_create("base.dic", MFD_CLOEXEC);
  if (fd < 0) Fail();
  if (::ftruncate(fd, 0) != 0 || ::pwrite(fd, bytes.data(), bytes.size(), 0) != static_cast<ssize_t>(bytes.size()))
    Fail();
  try {
    d.LoadFromFile("/proc/self/fd/" + std::to_string(fd));
    return true;
  } catch (const AppError&) {
    return false;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  TudDictionary fromMemory;
  bool whole = true;
  try {
    fromMemory.LoadFromBytes(bytes, "base.dic");
  } catch (const AppError&) {
    whole = false;  // the entries read before the damage stay
  }
  // Every entry read stood whole in the file.
  size_t least = TudDictionary::kHeaderSize;
  for (int32_t i = 0; i < fromMemory.Count(); ++i) {
    const TudWord& w = fromMemory.GetWord(i);
    if (w.Text().size() > TudWord::kMaxText) Fail();
    least += TudDictionary::kRecordSize + 4 * static_cast<size_t>(w.Synonyms().Count());
  }
  if (fromMemory.Count() > 0 && least > size) Fail();
  // A header of no entries with bytes behind it is damage, never an empty dictionary that
  // the next save would write over the file.
  if (size > TudDictionary::kHeaderSize && whole) {
    const auto* h = reinterpret_cast<const unsigned char*>(data) + 8;
    const int32_t count = static_cast<int32_t>(h[0] | (h[1] << 8) | (h[2] << 16) | (uint32_t(h[3]) << 24));
    if (count <= 0) Fail();
  }
  // Ids given out after the load are new: NextId stands above every id read, or at the
  // largest id there is when an entry holds it.
  for (int32_t i = 0; i < fromMemory.Count(); ++i) {
    const int32_t id = fromMemory.GetWord(i).Id();
    if (id >= fromMemory.NextId() && !(id == INT32_MAX && fromMemory.NextId() == INT32_MAX)) Fail();
  }

  TudDictionary fromFile;
  if (LoadThroughFile(bytes, fromFile) != whole || !SameEntries(fromMemory, fromFile)) Fail();

  // Written and read again: the same dictionary, and the file's size as the format counts it.
  const std::string saved = fromMemory.ToBytes();
  if (saved.size() != least) Fail();
  TudDictionary again;
  again.LoadFromBytes(saved, "base.dic");  // must not throw
  if (!SameEntries(fromMemory, again)) Fail();
  if (again.ToBytes() != saved) Fail();

  // Lookups by id and text stay within the entries.
  for (int32_t i = 0; i < fromMemory.Count() && i < 64; ++i) {
    const TudWord& w = fromMemory.GetWord(i);
    const TudWord* byId = fromMemory.FindById(w.Id());
    if (!byId || byId->Id() != w.Id()) Fail();
    int32_t p = fromMemory.Find(w.Text());
    if (p < -1 || p >= fromMemory.Count()) Fail();
    fromMemory.SynonymsText(w, '&');
  }
  return 0;
}
