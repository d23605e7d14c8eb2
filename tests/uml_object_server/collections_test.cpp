// The collections: index types and the index rule, what Add refuses, and the element
// registry's tie-breaks as collections enter and leave it.
#include "support.hpp"

#include <string>
#include <vector>

namespace lissow::test {
namespace {

using platform::com::E_INVALIDARG;
using platform::com::E_POINTER;
using platform::com::S_OK;

// An object collection holding three elements "a", "b", "c", a reference collection of the
// same ids, and a simple collection of the same elements.
struct Filled {
  Filled() {
    for (const char* id : {"idx.a", "idx.b", "idx.c"}) {
      ComPtr<IUMLModelElement> element = Create<IUMLModelElement>("UMLClass");
      EXPECT_EQ(element->put_xid(Text(std::string_view(id)).Get()), S_OK);
      EXPECT_EQ(objects->Add(element.Get()), S_OK);
      EXPECT_EQ(ids->AddRefTo(Text(std::string_view(id)).Get()), S_OK);
      EXPECT_EQ(simple->Add(element.Get()), S_OK);
      elements.push_back(element);
    }
  }
  ComPtr<IUMLObjectCollection> objects = Create<IUMLObjectCollection>("UMLObjectCollection");
  ComPtr<IUMLReferenceCollection> ids = Create<IUMLReferenceCollection>("UMLReferenceCollection");
  ComPtr<IUMLSimpleCollection> simple = Create<IUMLSimpleCollection>("UMLSimpleCollection");
  std::vector<ComPtr<IUMLModelElement>> elements;
};

TEST(Collections, IndexTypesAndTheIndexRule) {
  Filled f;
  Variant byRef(2);
  byRef.vt |= platform::com::VT_BYREF;
  struct Case {
    const char* what;
    Variant index;
    HRESULT objects;  // Item of the object collection
    int objectAt;     // 1-based member found, 0 none
    HRESULT others;   // ItemRef, ReferencedItem and the simple collection's Item
    int otherAt;
  };
  const Case cases[] = {
      {"VT_I4 1", Variant(1), S_OK, 1, S_OK, 1},
      {"VT_I2 3", Variant(std::int16_t{3}), S_OK, 3, S_OK, 3},
      {"0 is the first", Variant(0), S_OK, 1, S_OK, 1},
      {"-5 is the first", Variant(std::int16_t{-5}), S_OK, 1, S_OK, 1},
      {"count + 1", Variant(4), S_OK, 0, S_OK, 0},
      {"an id", Variant(u"idx.b"), S_OK, 2, E_INVALIDARG, 0},
      {"an id not in the collection", Variant(u"idx.none"), S_OK, 0, E_INVALIDARG, 0},
      {"VT_R8", Variant(2.0), E_INVALIDARG, 0, E_INVALIDARG, 0},
      {"VT_EMPTY", Variant(), E_INVALIDARG, 0, E_INVALIDARG, 0},
      {"by reference", byRef, E_INVALIDARG, 0, E_INVALIDARG, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ComPtr<IUMLModelElement> item;
    EXPECT_EQ(f.objects->Item(c.index, item.Out()), c.objects);
    EXPECT_EQ(item.Get(), c.objectAt ? f.elements[c.objectAt - 1].Get() : nullptr);
    ComPtr<IUMLElement> element;
    EXPECT_EQ(f.objects->ElementItem(c.index, element.Out()), c.objects);
    EXPECT_EQ(element.Get() != nullptr, c.objectAt != 0);

    Bstr id;
    EXPECT_EQ(f.ids->ItemRef(c.index, id.Out()), c.others);
    EXPECT_EQ(id.ToUtf8(), c.otherAt ? "idx." + std::string(1, static_cast<char>('a' + c.otherAt - 1)) : "");
    ComPtr<IUMLModelElement> referenced;
    EXPECT_EQ(f.ids->ReferencedItem(c.index, referenced.Out()), c.otherAt ? S_OK : E_INVALIDARG);
    EXPECT_EQ(referenced.Get(), c.otherAt ? f.elements[c.otherAt - 1].Get() : nullptr);
    ComPtr<IUMLElement> simple;
    EXPECT_EQ(f.simple->Item(c.index, simple.Out()), c.others);
    EXPECT_EQ(simple.Get() != nullptr, c.otherAt != 0);
    if (c.others != S_OK) {
      EXPECT_EQ(f.simple->Remove(c.index), E_INVALIDARG);
      EXPECT_EQ(f.objects->Remove(c.index), c.objects);
    }
  }
  LONG count = 0;
  EXPECT_EQ(f.simple->Count(&count), S_OK);
  EXPECT_EQ(count, 3);
  EXPECT_EQ(f.simple->Count(nullptr), E_POINTER);
  ComPtr<IUMLModelElement> item;
  EXPECT_EQ(f.objects->Item(Variant(1), nullptr), E_POINTER);
  ComPtr<IUMLObjectCollection> empty = Create<IUMLObjectCollection>("UMLObjectCollection");
  EXPECT_EQ(empty->Item(Variant(1), item.Out()), S_OK);
  EXPECT_EQ(item.Get(), nullptr);
}

// An id finds its first member, also after members were added or removed between lookups.
TEST(Collections, IdFindsItsFirstMemberAsMembersComeAndGo) {
  ComPtr<IUMLObjectCollection> objects = Create<IUMLObjectCollection>("UMLObjectCollection");
  std::vector<ComPtr<IUMLModelElement>> elements;
  const auto add = [&](const char* id) {
    elements.push_back(Create<IUMLModelElement>("UMLClass"));
    EXPECT_EQ(elements.back()->put_xid(Text(std::string_view(id)).Get()), S_OK);
    EXPECT_EQ(objects->Add(elements.back().Get()), S_OK);
  };
  const auto byId = [&](const char16_t* id) {
    ComPtr<IUMLModelElement> item;
    EXPECT_EQ(objects->Item(Variant(id), item.Out()), S_OK);
    return item.Get();
  };
  add("dup.a");
  add("dup.b");
  EXPECT_EQ(byId(u"dup.c"), nullptr);
  add("dup.a");
  add("dup.c");
  EXPECT_EQ(byId(u"dup.a"), elements[0].Get());
  EXPECT_EQ(byId(u"dup.c"), elements[3].Get());
  EXPECT_EQ(objects->Remove(Variant(u"dup.a")), S_OK);
  EXPECT_EQ(byId(u"dup.a"), elements[2].Get());
  EXPECT_EQ(objects->Remove(Variant(1)), S_OK);  // dup.b
  EXPECT_EQ(byId(u"dup.b"), nullptr);
  EXPECT_EQ(byId(u"dup.c"), elements[3].Get());
  add("dup.b");
  EXPECT_EQ(byId(u"dup.b"), elements[4].Get());
}

TEST(Collections, AddRefusesWhatIsNoElementOrHasNoId) {
  ComPtr<IUMLObjectCollection> objects = Create<IUMLObjectCollection>("UMLObjectCollection");
  ComPtr<IUMLModel> model = Create<IUMLModel>("UMLModel");
  ComPtr<IUMLModelElement> found;
  LONG count = -1;
  // A presentation is an element but no model element.
  ComPtr<IUMLPresentation> presentation = Create<IUMLPresentation>("UMLPresentation");
  ASSERT_EQ(presentation->put_xid(Text("p.1").Get()), S_OK);
  EXPECT_EQ(objects->Add(reinterpret_cast<IUMLModelElement*>(presentation.Get())), E_INVALIDARG);
  EXPECT_EQ(objects->Add(nullptr), E_INVALIDARG);
  ComPtr<IUMLModelElement> unnamed = Create<IUMLModelElement>("UMLClass");
  EXPECT_EQ(objects->Add(unnamed.Get()), E_INVALIDARG);
  EXPECT_EQ(objects->Count(&count), S_OK);
  EXPECT_EQ(count, 0);
  ComPtr<IUMLElement> asElement;
  presentation.As(asElement);
  EXPECT_EQ(objects->ElementAdd(asElement.Get()), S_OK);
  EXPECT_EQ(objects->Count(&count), S_OK);
  EXPECT_EQ(count, 1);
  // Item answers null for a member that is no model element; ElementItem gives it.
  ComPtr<IUMLModelElement> item;
  EXPECT_EQ(objects->Item(Variant(1), item.Out()), S_OK);
  EXPECT_EQ(item.Get(), nullptr);
  ComPtr<IUMLElement> element;
  EXPECT_EQ(objects->ElementItem(Variant(1), element.Out()), S_OK);
  EXPECT_EQ(element.Get(), asElement.Get());

  ComPtr<IUMLSimpleCollection> simple = Create<IUMLSimpleCollection>("UMLSimpleCollection");
  ComPtr<IUMLObjectCollection> notElement = Create<IUMLObjectCollection>("UMLObjectCollection");
  EXPECT_EQ(simple->Add(notElement.Get()), E_INVALIDARG);
  EXPECT_EQ(simple->Add(nullptr), S_OK);
  EXPECT_EQ(simple->Count(&count), S_OK);
  EXPECT_EQ(count, 0);
}

ComPtr<IUMLPackage> NewPackage(std::string_view id) {
  ComPtr<IUMLPackage> made = Create<IUMLPackage>("UMLPackage");
  EXPECT_EQ(made->put_xid(Text(id).Get()), S_OK);
  return made;
}

ComPtr<IUMLObjectCollection> OwnedElements(IUMLPackage& owner) {
  ComPtr<IUMLObjectCollection> elements;
  EXPECT_EQ(owner.get_ownedElements(elements.Out()), S_OK);
  return elements;
}

// An element may not be added where it would own one of its owners, through any holding
// collection and at any depth; an element held by two owners is no cycle.
TEST(Collections, AnElementThatWouldOwnOneOfItsOwnersIsRefused) {
  const auto asModelElement = [](IUMLPackage& element) {
    ComPtr<IUMLModelElement> face;
    EXPECT_EQ(ComPtr<IUnknown>(&element).As(face), S_OK);
    return face;
  };
  ComPtr<IUMLModel> model = Create<IUMLModel>("UMLModel");
  ASSERT_EQ(model->put_xid(Text("cyc.m").Get()), S_OK);
  ComPtr<IUMLObjectCollection> modelElements;
  ASSERT_EQ(model->get_ownedElements(modelElements.Out()), S_OK);
  ComPtr<IUMLModelElement> modelFace;
  ASSERT_EQ(model.As(modelFace), S_OK);
  EXPECT_EQ(modelElements->Add(modelFace.Get()), E_INVALIDARG);

  ComPtr<IUMLPackage> a = NewPackage("cyc.a"), b = NewPackage("cyc.b"), c = NewPackage("cyc.c"), shared = NewPackage("cyc.s");
  ASSERT_EQ(OwnedElements(*a)->Add(asModelElement(*b).Get()), S_OK);
  ASSERT_EQ(OwnedElements(*b)->Add(asModelElement(*c).Get()), S_OK);
  EXPECT_EQ(OwnedElements(*b)->Add(asModelElement(*a).Get()), E_INVALIDARG);
  EXPECT_EQ(OwnedElements(*c)->Add(asModelElement(*a).Get()), E_INVALIDARG);
  ComPtr<IUMLElement> aElement;
  ASSERT_EQ(a.As(aElement), S_OK);
  EXPECT_EQ(OwnedElements(*c)->ElementAdd(aElement.Get()), E_INVALIDARG);
  ComPtr<IUMLSimpleCollection> tagged;
  ASSERT_EQ(c->get_taggedValues(tagged.Out()), S_OK);
  EXPECT_EQ(tagged->Add(a.Get()), E_INVALIDARG);
  EXPECT_EQ(tagged->Add(c.Get()), E_INVALIDARG);

  EXPECT_EQ(OwnedElements(*a)->Add(asModelElement(*shared).Get()), S_OK);
  EXPECT_EQ(OwnedElements(*c)->Add(asModelElement(*shared).Get()), S_OK);
  EXPECT_EQ(modelElements->Add(asModelElement(*a).Get()), S_OK);
  LONG count = -1;
  for (IUMLPackage* holder : {a.Get(), b.Get(), c.Get()}) {
    EXPECT_EQ(OwnedElements(*holder)->Count(&count), S_OK);
    EXPECT_EQ(count, holder == a.Get() ? 2 : 1);
  }
  EXPECT_EQ(tagged->Count(&count), S_OK);
  EXPECT_EQ(count, 0);
}

// The check knows the owners as they are now: a chain built from either end refuses its top
// under its bottom, a removed member no longer owns its old owner's owners, and a collection
// whose owner is gone takes any element.
TEST(Collections, TheCycleCheckFollowsRemovalsAndDepth) {
  constexpr int kDepth = 200;
  const auto add = [&](IUMLPackage& owner, IUMLPackage& element) {
    ComPtr<IUMLModelElement> face;
    EXPECT_EQ(ComPtr<IUnknown>(&element).As(face), S_OK);
    return OwnedElements(owner)->Add(face.Get());
  };
  for (const bool fromTheTop : {false, true}) {
    SCOPED_TRACE(fromTheTop ? "built from the top" : "built from the bottom");
    std::vector<ComPtr<IUMLPackage>> chain;
    for (int level = 0; level < kDepth; ++level) chain.push_back(NewPackage("chain." + std::to_string(level)));
    for (int step = 0; step + 1 < kDepth; ++step) {
      const int upper = fromTheTop ? step : kDepth - 2 - step;
      ASSERT_EQ(add(*chain[upper], *chain[upper + 1]), S_OK);
    }
    EXPECT_EQ(add(*chain.back(), *chain.front()), E_INVALIDARG);
    EXPECT_EQ(add(*chain[kDepth / 2], *chain[1]), E_INVALIDARG);
    EXPECT_EQ(add(*chain.front(), *chain.back()), S_OK);  // a second owner is no cycle
  }

  ComPtr<IUMLPackage> a = NewPackage("rm.a"), b = NewPackage("rm.b"), c = NewPackage("rm.c");
  ASSERT_EQ(add(*a, *b), S_OK);
  ASSERT_EQ(add(*b, *c), S_OK);
  EXPECT_EQ(add(*c, *a), E_INVALIDARG);
  ASSERT_EQ(OwnedElements(*a)->Remove(Variant(1)), S_OK);
  EXPECT_EQ(add(*c, *a), S_OK);
  EXPECT_EQ(add(*a, *b), E_INVALIDARG);
  ComPtr<IUMLSimpleCollection> tagged;
  ASSERT_EQ(c->get_taggedValues(tagged.Out()), S_OK);
  EXPECT_EQ(tagged->Add(b.Get()), E_INVALIDARG);
  ASSERT_EQ(OwnedElements(*c)->Remove(Variant(1)), S_OK);
  EXPECT_EQ(tagged->Add(a.Get()), S_OK);
  EXPECT_EQ(tagged->Remove(Variant(1)), S_OK);
  EXPECT_EQ(add(*a, *b), S_OK);

  ComPtr<IUMLObjectCollection> orphan = OwnedElements(*NewPackage("gone"));
  // The package made next may take the place of the one gone.
  EXPECT_EQ(orphan->Add(NewPackage("next").As<IUMLModelElement>().Get()), S_OK);
}

TEST(Collections, ReferenceCollectionKeepsEveryIdInOrder) {
  ComPtr<IUMLReferenceCollection> ids = Create<IUMLReferenceCollection>("UMLReferenceCollection");
  for (const char* id : {"r.1", "r.2", "r.1", ""}) EXPECT_EQ(ids->AddRefTo(Text(std::string_view(id)).Get()), S_OK);
  EXPECT_EQ(ids->AddRefTo(nullptr), S_OK);
  EXPECT_EQ(ids->RemoveRefTo(Text("r.1").Get()), S_OK);
  EXPECT_EQ(ids->RemoveRefTo(Text("absent").Get()), S_OK);
  std::vector<std::string> left;
  LONG count = 0;
  EXPECT_EQ(ids->Count(&count), S_OK);
  for (LONG i = 1; i <= count; ++i) {
    Bstr id;
    EXPECT_EQ(ids->ItemRef(Variant(i), id.Out()), S_OK);
    left.push_back(id.ToUtf8());
  }
  EXPECT_EQ(left, (std::vector<std::string>{"r.2", "r.1", "", ""}));
  ComPtr<IUMLModelElement> item;
  EXPECT_EQ(ids->ReferencedItem(Variant(1), item.Out()), E_INVALIDARG);  // r.2 names nothing registered
  EXPECT_EQ(ids->ReferencedItem(Variant(3), item.Out()), E_INVALIDARG);  // empty id
}

// The registry's look-ups: the first entry added under an id wins, a changed xid leaves the
// old entry, and destroying a collection takes out exactly the entries its adds made.
TEST(Registry, TieBreaks) {
  ComPtr<IUMLModel> model = Create<IUMLModel>("UMLModel");
  auto find = [&](std::string_view id) {
    ComPtr<IUMLModelElement> found;
    EXPECT_EQ(model->FindById(Text(id).Get(), found.Out()), S_OK);
    return found;
  };
  Registered first = Register("UMLClass", "tie.same");
  Registered second = Register("UMLPackage", "tie.same");
  EXPECT_EQ(find("tie.same").Get(), first.element.Get());
  first.collection.Reset();
  EXPECT_EQ(find("tie.same").Get(), second.element.Get());

  // An element in two collections is registered twice; one destroyed, still found.
  ComPtr<IUMLModelElement> shared = Create<IUMLModelElement>("UMLClass");
  ASSERT_EQ(shared->put_xid(Text("tie.twice").Get()), S_OK);
  ComPtr<IUMLObjectCollection> one = Create<IUMLObjectCollection>("UMLObjectCollection");
  ComPtr<IUMLObjectCollection> two = Create<IUMLObjectCollection>("UMLObjectCollection");
  ASSERT_EQ(one->Add(shared.Get()), S_OK);
  ASSERT_EQ(two->Add(shared.Get()), S_OK);
  one.Reset();
  EXPECT_EQ(find("tie.twice").Get(), shared.Get());
  two.Reset();
  EXPECT_EQ(find("tie.twice").Get(), nullptr);

  // A changed xid: still found by the old id, not by the new one.
  Registered renamed = Register("UMLClass", "tie.old");
  ASSERT_EQ(renamed.element->put_xid(Text("tie.new").Get()), S_OK);
  EXPECT_EQ(find("tie.old").Get(), renamed.element.Get());
  EXPECT_EQ(find("tie.new").Get(), nullptr);
  // Another element registered under the new id keeps its entry when the renamed one's
  // collection goes: only the renamed element's own entry leaves.
  Registered other = Register("UMLClass", "tie.new");
  renamed.collection.Reset();
  EXPECT_EQ(find("tie.new").Get(), other.element.Get());
  EXPECT_EQ(find("tie.old").Get(), nullptr);

  // Remove takes a member out of its collection only.
  Registered kept = Register("UMLClass", "tie.removed");
  EXPECT_EQ(kept.collection->Remove(Variant(1)), S_OK);
  EXPECT_EQ(kept.collection->Remove(Variant(u"tie.absent")), S_OK);
  LONG count = -1;
  EXPECT_EQ(kept.collection->Count(&count), S_OK);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(find("tie.removed").Get(), kept.element.Get());
}

// Ids leaving in another order than they came, past the index's growths: each one left is
// gone, every other one still found.
TEST(Registry, ManyIdsStayFoundWhileOthersLeave) {
  ComPtr<IUMLModel> model = Create<IUMLModel>("UMLModel");
  auto find = [&](const std::string& id) {
    ComPtr<IUMLModelElement> found;
    EXPECT_EQ(model->FindById(Text(id).Get(), found.Out()), S_OK);
    return found;
  };
  constexpr int count = 600;
  std::vector<Registered> registered;
  for (int i = 0; i < count; ++i) registered.push_back(Register("UMLClass", "many." + std::to_string(i)));
  for (int step : {3, 2, 1}) {
    for (int i = 0; i < count; i += step) registered[static_cast<std::size_t>(i)].collection.Reset();
    for (int i = 0; i < count; ++i) {
      const bool left = !registered[static_cast<std::size_t>(i)].collection;
      ASSERT_EQ(find("many." + std::to_string(i)).Get(),
                left ? nullptr : registered[static_cast<std::size_t>(i)].element.Get())
          << i << " after every " << step;
    }
  }
}

TEST(Registry, ElementsOfAModelAreFoundThroughTheirCollections) {
  ComPtr<IUMLNamespace> ns = Create<IUMLNamespace>("UMLNamespace");
  ComPtr<IUMLClassifier> classifier = Create<IUMLClassifier>("UMLClassifier");
  ComPtr<IUMLObjectCollection> owned, features;
  ASSERT_EQ(ns->get_ownedElements(owned.Out()), S_OK);
  ASSERT_EQ(classifier->get_features(features.Out()), S_OK);
  ComPtr<IUMLModelElement> cls = Create<IUMLModelElement>("UMLClass");
  ComPtr<IUMLModelElement> attribute = Create<IUMLModelElement>("UMLAttribute");
  ASSERT_EQ(cls->put_xid(Text("model.class").Get()), S_OK);
  ASSERT_EQ(attribute->put_xid(Text("model.attribute").Get()), S_OK);
  ASSERT_EQ(owned->Add(cls.Get()), S_OK);
  ASSERT_EQ(features->Add(attribute.Get()), S_OK);
  ComPtr<IUMLModel> other = Create<IUMLModel>("UMLModel");
  ComPtr<IUMLModelElement> found;
  EXPECT_EQ(other->FindById(Text("model.class").Get(), found.Out()), S_OK);
  EXPECT_EQ(found.Get(), cls.Get());
  EXPECT_EQ(other->FindById(Text("model.attribute").Get(), found.Out()), S_OK);
  EXPECT_EQ(found.Get(), attribute.Get());
  // Releasing the owners releases the collections, which unregister their members.
  owned.Reset();
  features.Reset();
  ns.Reset();
  classifier.Reset();
  EXPECT_EQ(other->FindById(Text("model.class").Get(), found.Out()), S_OK);
  EXPECT_EQ(found.Get(), nullptr);
}

}  // namespace
}  // namespace lissow::test
