#include "generator/Variants.h"

#include <algorithm>

#include "text/CodePage.h"
#include "text/FileIo.h"
#include "text/Lines.h"

namespace {

constexpr size_t kFieldMax = 255;

struct VariantSource {
  std::string text;  // the variants string as it is split when no file of that name exists
  fs::path path;     // where to look for a file of variants
};

VariantSource SourceOf(const std::string& variants, std::string_view programDir) {
  if (variants.empty() || variants.front() != '\\') return {variants, FsPathFromText(variants)};
  // The program's folder stands for the backslash. The name is cut to 255 characters as a
  // whole, so the part after the folder keeps what fits behind it.
  std::string rest = variants.substr(1);
  std::string dirText = cp1251::FromUtf8(programDir);
  std::string text = (dirText + rest).substr(0, kFieldMax);
  size_t keep = dirText.size() < kFieldMax ? kFieldMax - dirText.size() : 0;
  std::string relative = rest.substr(0, keep);
  std::replace(relative.begin(), relative.end(), '\\', '/');
  return {std::move(text), fs::path(std::string(programDir)) / FsPathFromText(relative)};
}

}  // namespace

std::vector<std::string> SplitVariants(std::string_view text) {
  std::vector<std::string> out;
  size_t start = 0;
  for (;;) {
    size_t amp = text.find('&', start);
    if (amp == std::string_view::npos) {
      out.emplace_back(text.substr(start));
      return out;
    }
    out.emplace_back(text.substr(start, amp - start));
    start = amp + 1;
  }
}

VariantLists BuildVariantLists(const TagStore& tags, std::string_view programDir) {
  VariantLists result;
  result.lists.reserve(tags.Count());
  result.orders.reserve(tags.Count());
  for (size_t i = 0; i < tags.Count(); ++i) {
    TagEntry entry;  // a line without "|||" parses to an empty entry: one empty variant
    tags.ParseTag(i, entry);
    VariantSource source = SourceOf(entry.Variants, programDir);
    std::vector<std::string> list;
    if (!source.path.empty() && IsRegularFile(source.path))
      list = SplitLines(ReadFileBytes(source.path));
    else
      list = SplitVariants(source.text);
    result.TextCount = std::max(result.TextCount, static_cast<int>(list.size()));
    result.lists.push_back(std::move(list));
    result.orders.push_back(entry.Order);
  }
  return result;
}

bool StartsUpper(std::string_view name) { return !name.empty() && cp1251::Upper(name[0]) == name[0]; }

void CapitaliseVariant(std::string& variant) {
  if (variant.size() > 1) variant[0] = cp1251::Upper(variant[0]);
}

std::string ChooseVariant(const VariantLists& lists, size_t index, int n, bool capitalise, Random& rng) {
  std::string variant(PickVariant(lists, index, n, rng));
  if (capitalise) CapitaliseVariant(variant);
  return variant;
}
