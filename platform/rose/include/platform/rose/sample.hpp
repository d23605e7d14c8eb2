// The sample model: a small bank that uses every kind the stand-in stores, with a diagram of
// each kind, styled views and a note. The command-line host writes it; the tests use it.
#pragma once

#include <platform/rose/fixture.hpp>

#include <string>

namespace platform::rose {

ROSE_API Fixture BuildSample(std::string modelName = "t/Sample.mdl");

}  // namespace platform::rose
