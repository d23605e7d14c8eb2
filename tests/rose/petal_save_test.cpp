// A model built by the fixture builder, saved as petal and loaded again, is the same model.
#include <platform/rose/compare.hpp>
#include <platform/rose/petal_file.hpp>

#include "support/sample_model.hpp"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using namespace platform::rose;

TEST(PetalSave, TheSampleComesBackEqual) {
  Fixture f = rose_test::BuildSample();
  const std::string path = testing::TempDir() + "/rose_petal_sample.mdl";
  SavePetal(f.arena(), path);
  PetalLoaded loaded = LoadPetal(path);
  ASSERT_TRUE(loaded.arena);
  for (const std::string& error : loaded.errors) ADD_FAILURE() << error;
  loaded.arena->rename(*loaded.arena->model(), f.arena().model()->name());
  for (const Difference& d : Compare(f.arena(), *loaded.arena, {.ignoreUids = false}))
    ADD_FAILURE() << d.path << " " << d.kind << " " << d.field << ": " << d.left << " / " << d.right;
}

}  // namespace
