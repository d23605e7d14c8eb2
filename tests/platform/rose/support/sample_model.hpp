// The stand-in's sample model, under the name the tests use.
#pragma once

#include <platform/rose/sample.hpp>

namespace rose_test {

using platform::rose::BuildSample;

}  // namespace rose_test
