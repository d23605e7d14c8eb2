// Generated Rose models for the export benchmarks: `classes` classes in nested categories (ten
// categories per level, 50 classes per category), five attributes and three operations each,
// an association and a dependency to the previous class, a generalization to the first class
// of the category, a state machine per 50 classes and a class diagram per category showing its
// first five classes.
#pragma once

#include <platform/rose/fixture.hpp>

namespace rose_export_bench {

platform::rose::Fixture GenerateModel(int classes);

}  // namespace rose_export_bench
