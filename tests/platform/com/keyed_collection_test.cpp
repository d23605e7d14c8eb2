// The keyed collection: numbering from 1, keys without case, the empty key, errors that change
// nothing, variant indexes and counted references.
#include "test_interfaces.hpp"

#include <platform/com/keyed_collection.hpp>
#include <platform/com/object.hpp>
#include <platform/com/ptr.hpp>

#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>
#include <vector>

using namespace platform::com;

namespace {

// Checks KeyedCollection first against results worked out by hand, then against a plain vector put
// through the same random adds and removals. Refused calls are observed through ErrorNumber, which
// turns a thrown RuntimeError into its number so that it can be compared like a value. Item exists
// for the last test, where its reference count shows what the collection holds. Each test builds
// its own collection, so the tests do not depend on their order.
Module module;

class Item final : public Object<Item, module, IUnknown> {
 public:
  // Release returns the count left after it, so the pair reports the current count and leaves it
  // unchanged.
  ULONG References() {
    AddRef();
    return Release();
  }
};

// 0 means that no RuntimeError was thrown; another type of exception passes through and fails the
// test.
std::int32_t ErrorNumber(const std::function<void()>& action) {
  try {
    action();
  } catch (const RuntimeError& error) {
    return error.number();
  }
  return 0;
}

TEST(KeyedCollection, NumbersKeysAndErrors) {
  KeyedCollection<std::string> items;
  items.Add("one", u"First");
  items.Add("two");
  items.Add("three", u"");
  EXPECT_EQ(items.Count(), 3);
  EXPECT_EQ(items.Item(1), "one");
  EXPECT_EQ(items.Item(u"FIRST"), "one");
  EXPECT_EQ(items.Item(u""), "three");  // the empty key is a key
  EXPECT_EQ(items.Find(u"second"), nullptr);
  EXPECT_EQ(items.Find(0), nullptr);
  EXPECT_EQ(items.Find(4), nullptr);
  // An item without a key has no value here, while the item below has a key of length zero; the
  // two must stay distinct.
  EXPECT_FALSE(items.KeyOf(2));
  EXPECT_EQ(items.KeyOf(3), std::u16string_view());

  EXPECT_EQ(ErrorNumber([&] { items.Add("again", u"first"); }), 457);
  EXPECT_EQ(ErrorNumber([&] { items.Add("empty again", u""); }), 457);
  EXPECT_EQ(items.Count(), 3);
  EXPECT_EQ(ErrorNumber([&] { items.Item(0); }), 9);
  EXPECT_EQ(ErrorNumber([&] { items.Item(4); }), 9);
  EXPECT_EQ(ErrorNumber([&] { items.Item(u"none"); }), 5);
  EXPECT_EQ(ErrorNumber([&] { items.Remove(9); }), 9);
  EXPECT_EQ(ErrorNumber([&] { items.Remove(u"none"); }), 5);
  // 457 is 0x1C9, which lands in the low 16 bits of 0x800A0000.
  EXPECT_EQ(RuntimeError(457).hresult(), MakeHresult(0x800A01C9u));

  items.Remove(u"first");
  EXPECT_EQ(items.Item(1), "two");
  EXPECT_EQ(items.Find(u"First"), nullptr);
  items.Add("one again", u"First");  // the key is free again
  EXPECT_EQ(items.Item(3), "one again");
  // Takes out the item without a key, so the empty key has to follow its item from position 2 to
  // 1.
  items.Remove(1);
  EXPECT_EQ(items.Count(), 2);
  EXPECT_EQ(items.Item(u""), "three");
}

TEST(KeyedCollection, ManyKeysSurviveRemovals) {
  KeyedCollection<int> items;
  constexpr int kItems = 500;
  const auto key = [](int i) { return ToUtf16("k" + std::to_string(i)); };
  for (int i = 0; i < kItems; ++i) items.Add(i, key(i));
  for (int i = 0; i < kItems; i += 3) items.Remove(key(i));  // every third, from the front
  // The 167 removals leave 333 items, which close up in their old order: item 1 is at position 1,
  // item 2 at 2, item 4 at 3.
  int expectedPosition = 1;
  for (int i = 0; i < kItems; ++i) {
    const int* found = items.Find(key(i));
    if (i % 3 == 0) {
      EXPECT_EQ(found, nullptr) << i;
      continue;
    }
    ASSERT_NE(found, nullptr) << i;
    EXPECT_EQ(*found, i);
    EXPECT_EQ(items.KeyOf(expectedPosition), key(i));
    EXPECT_EQ(*items.Find(expectedPosition++), i);
  }
  EXPECT_EQ(items.Count(), expectedPosition - 1);
  for (int i = 0; i < kItems; i += 3) items.Add(-i, ToUtf16("K" + std::to_string(i)));  // other case, same keys
  EXPECT_EQ(*items.Find(key(3)), -3);
}

// Random adds and removals, checked against a plain list: numbering, keys (the empty key and no
// key among them), lookups without case and refused duplicates, while removals make the key store
// move the remaining keys together again and again.
TEST(KeyedCollection, AgreesWithAListThroughAddsAndRemovals) {
  struct Expected {
    int item;
    std::optional<std::u16string> key;
  };
  std::vector<Expected> list;
  const auto lowered = [](std::u16string_view key) { return LowerAscii(key); };
  // Gives the position in the list from 0, or -1 when no entry has the key. Entries without a key
  // are skipped, so the empty key does not match them.
  const auto listed = [&](std::u16string_view key) {
    for (std::size_t i = 0; i < list.size(); ++i) {
      if (list[i].key && lowered(*list[i].key) == lowered(key)) return static_cast<int>(i);
    }
    return -1;
  };
  std::mt19937 random(43);
  // Keys from a small set, so that duplicates and re-added keys are common; lengths 0 to 24, each
  // time in either case, so that a duplicate often differs from its key in case alone.
  const auto someKey = [&] {
    // The number ends the key and also sets how many letters precede it, so equal numbers give
    // keys that differ at most in case: 27 gives kk27 or KK27.
    const int n = static_cast<int>(random() % 300);
    const char letter = random() % 2 == 0 ? 'k' : 'K';
    std::u16string key = ToUtf16(std::string(static_cast<std::size_t>(n % 25), letter));
    return key + ToUtf16(std::to_string(n));
  };
  KeyedCollection<int> items;
  for (int step = 0; step < 6000; ++step) {
    SCOPED_TRACE(step);
    // 0 adds without a key, 1 with the empty key and 2 to 4 with a random one; 5 to 7 remove by
    // number, 8 and 9 by key. An empty list forces an add, since a position modulo its size would
    // divide by zero.
    const unsigned action = random() % 10;
    if (action < 5 || list.empty()) {
      const std::optional<std::u16string> key =
          action == 0 ? std::nullopt : std::optional<std::u16string>(action == 1 ? u"" : someKey());
      if (key && listed(*key) >= 0) {
        EXPECT_EQ(ErrorNumber([&] { items.Add(step, *key); }), 457);
      } else {
        items.Add(step, key);
        list.push_back({step, key});
      }
    } else if (action < 8) {
      const auto number = static_cast<std::int32_t>(random() % list.size()) + 1;
      items.Remove(number);
      list.erase(list.begin() + (number - 1));
    } else {
      const std::u16string key = someKey();
      const int at = listed(key);
      EXPECT_EQ(ErrorNumber([&] { items.Remove(key); }), at < 0 ? 5 : 0);
      if (at >= 0) list.erase(list.begin() + at);
    }
    if (step % 97 != 0) continue;
    ASSERT_EQ(items.Count(), static_cast<std::int32_t>(list.size()));
    for (std::size_t i = 0; i < list.size(); ++i) {
      const auto number = static_cast<std::int32_t>(i + 1);
      EXPECT_EQ(items.Item(number), list[i].item);
      ASSERT_EQ(items.KeyOf(number).has_value(), list[i].key.has_value());
      if (!list[i].key) continue;
      EXPECT_EQ(*items.KeyOf(number), *list[i].key);
      EXPECT_EQ(items.Item(lowered(*list[i].key)), list[i].item);
    }
  }
}

TEST(KeyedCollection, VariantIndexes) {
  KeyedCollection<int> items;
  items.Add(10, u"ten");
  items.Add(20, u"twenty");
  Variant byKey(u"TWENTY");
  Variant byNumber(std::int16_t{1});
  LONG number = 2;
  Variant byReference;
  byReference.vt = VT_BYREF | VT_I4;
  byReference.plVal = &number;
  Variant wrapped;
  wrapped.vt = VT_BYREF | VT_VARIANT;
  wrapped.pvarVal = &byKey;
  EXPECT_EQ(*items.Find(byKey), 20);
  EXPECT_EQ(*items.Find(byNumber), 10);
  EXPECT_EQ(*items.Find(byReference), 20);
  EXPECT_EQ(*items.Find(wrapped), 20);
  EXPECT_EQ(items.Find(Variant(3)), nullptr);
  // A double is no index, even when its value is a valid position.
  EXPECT_EQ(items.Find(Variant(1.0)), nullptr);
  // VariantInit marks a variant empty without freeing anything, so neither refers to number or
  // byKey when it is destroyed.
  VariantInit(&byReference);
  VariantInit(&wrapped);
}

TEST(KeyedCollection, NullReferencesFindNothing) {
  KeyedCollection<int> items;
  items.Add(10, u"ten");
  VARIANT nullNumber{};
  nullNumber.vt = VT_BYREF | VT_I4;
  for (const VARTYPE type : {VT_BYREF | VT_VARIANT, VT_BYREF | VT_BSTR, VT_BYREF | VT_I2, VT_BYREF | VT_I4}) {
    SCOPED_TRACE(type);
    VARIANT index{};
    index.vt = type;
    EXPECT_EQ(items.Find(index), nullptr);
  }
  VARIANT wrapped{};
  wrapped.vt = VT_BYREF | VT_VARIANT;
  // This outer reference is valid and only the one behind it is null, so the lookup has to check
  // again after following the first.
  wrapped.pvarVal = &nullNumber;
  EXPECT_EQ(items.Find(wrapped), nullptr);
}

TEST(KeyedCollection, HoldsCountedReferences) {
  ComPtr<Item> item = New<Item>();
  ASSERT_TRUE(item);
  {
    KeyedCollection<ComPtr<IUnknown>> items;
    items.Add(ComPtr<IUnknown>(item->Identity()), u"a");
    EXPECT_EQ(item->References(), 2u);
    EXPECT_EQ(ErrorNumber([&] { items.Add(ComPtr<IUnknown>(item->Identity()), u"A"); }), 457);
    EXPECT_EQ(item->References(), 2u);  // the refused reference was released
    // Only keys have to be unique: the same object goes in a second time.
    items.Add(ComPtr<IUnknown>(item->Identity()));
    EXPECT_EQ(item->References(), 3u);
    items.Remove(u"a");
    EXPECT_EQ(item->References(), 2u);
  }
  EXPECT_EQ(item->References(), 1u);
}

}  // namespace
