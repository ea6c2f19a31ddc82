// Inputs that once did harm, kept as files in tests/data and read back here.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "macros/CollectMacros.h"
#include "macros/TagFile.h"
#include "macros/TagStore.h"
#include "support/TempDir.h"
#include "text/FileIo.h"

namespace {

std::string Data(const char* name) { return ReadFileBytes(std::string(SCX_TEST_DATA) + "/" + name); }

TEST(Regression, CollectedTagsSurviveATagFileWhenTheTemplateHoldsANul) {
  TagStore store;
  CollectMacros(Data("fault_template_macro_name_with_nul.txt"), '$', store);
  EXPECT_GE(store.FindTag("h1"), 0);
  EXPECT_GE(store.FindTag("city"), 0);
  TempDir dir;
  WriteTagFile(dir / "t.tag", store.Lines());
  EXPECT_EQ(ReadTagFile(dir / "t.tag"), store.Lines());
}

}  // namespace
