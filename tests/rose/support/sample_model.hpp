// One model that uses every kind the stand-in stores, built with the fixture builder.
#pragma once

#include <platform/rose/fixture.hpp>

namespace rose_test {

platform::rose::Fixture BuildSample(std::string modelName = "t/Sample.mdl");

}  // namespace rose_test
