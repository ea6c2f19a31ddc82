// SPDX-License-Identifier: MIT
#include "core/morphology/SharedMorphology.h"

#include <memory>
#include <mutex>

#include "core/text/Errors.h"

namespace {

// Guards the two statics below. At most one of them is set: a successful load fills loaded, a
// failed one fills failure. Neither is reset afterwards, so the pointer handed out stays valid
// once the lock is released.
std::mutex guard;
std::unique_ptr<Morphology> loaded;
std::string failure;  // the error of a load that failed

std::string MissingReason() {
  return "Морфологический словарь не установлен: нужны файлы OpenCorpora из пакета npm az "
         "(их ставит scripts/deps.sh, или положите папку dicts рядом с программой как morphology)";
}

}  // namespace

MorphologyAccess SharedMorphology(const std::vector<std::string>& folders) {
  std::lock_guard lock(guard);
  if (loaded) return {loaded.get(), {}};
  if (!failure.empty()) return {nullptr, failure};
  const std::filesystem::path data = Morphology::FindData(folders);
  // Not stored in failure, so a dictionary installed while the program runs is found by a later
  // call.
  if (data.empty()) return {nullptr, MissingReason()};
  try {
    loaded = Morphology::Load(data);
  } catch (const std::exception& e) {
    failure = e.what();
    return {nullptr, failure};
  }
  return {loaded.get(), {}};
}

std::string MorphologyUnavailable(const std::vector<std::string>& folders) {
  {
    // This block releases the lock before FindData searches the folders.
    std::lock_guard lock(guard);
    if (loaded) return {};
    if (!failure.empty()) return failure;
  }
  return Morphology::FindData(folders).empty() ? MissingReason() : std::string();
}
