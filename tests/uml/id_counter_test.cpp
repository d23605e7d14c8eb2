// The counter behind generated ids: it goes on past every 32-bit value.
#include <xmi/id_counter.hpp>

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

TEST(IdCounterTest, CountsFromOneAndPastThirtyTwoBits) {
  xmi::IdCounter fresh;
  EXPECT_EQ(fresh.next(), "X..1");
  EXPECT_EQ(fresh.next(), "X..2");

  xmi::IdCounter late(std::numeric_limits<std::int32_t>::max());
  EXPECT_EQ(late.next(), "X..2147483647");
  EXPECT_EQ(late.next(), "X..2147483648");
  xmi::IdCounter later(std::numeric_limits<std::uint32_t>::max());
  EXPECT_EQ(later.next(), "X..4294967295");
  EXPECT_EQ(later.next(), "X..4294967296");
}
