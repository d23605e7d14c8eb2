// Parsing of cross-document links: the url, the master path, the three xpointer forms and the
// reference string they name, the url's name and folder, and deep copies.
#include "support/test_support.hpp"

#include <string>
#include <type_traits>

namespace {

using kestrom::linkCleared;
using kestrom::linkPending;
using kestrom::linkState;
using kestrom::linkUnset;
using kestrom::SimpleXLink;

// A link is a copyable value, unlike the root object. The copy test at the end relies on both
// operations.
static_assert(std::is_copy_constructible_v<SimpleXLink> && std::is_copy_assignable_v<SimpleXLink>);

// A std::string cannot be built from null, so null becomes a visible word. That also keeps null
// apart from "" in the comparisons.
std::string text(const char* value) { return value ? value : "(null)"; }

// The reference string shows what the xpointer selected: "anid=" value for xmi.id, "uuid="
// value for xmi.uuid, otherwise name "=" value.
struct XpointerCase {
  const char* href;
  const char* url;
  const char* reference;
  linkState state;
};

// A form that breaks off keeps what was read up to there and ends as cleared. Without its closing
// parenthesis, descendant has its name but no value and gives "anid="; a mistake before the name
// is complete gives "=", with both parts empty. The bracket form is more lenient: without ']' it
// still takes "Foo" and is pending, and only a missing '=' clears it.
const XpointerCase xpointerCases[] = {
    // .//[@name=value]: blanks before '=' and ']' go, blanks after '=' stay.
    {"Model2.xml|.//[@xmi.uuid= U1 ]", "Model2.xml", "uuid= U1", linkPending},
    {"Model2.xml|.//[@  xmi.id  =X1]", "Model2.xml", "anid=X1", linkPending},
    {"Model2.xml|.//[@name=Foo", "Model2.xml", "name=Foo", linkPending},
    {"Model2.xml|.//[@xmi.id=]", "Model2.xml", "anid=", linkPending},
    {"Model2.xml|.//[@xmi.uuid", "Model2.xml", "uuid=", linkCleared},
    // descendant(1,#element,name,value)
    {"M.xml|descendant(1,#element,xmi.id,X1)", "M.xml", "anid=X1", linkPending},
    {"M.xml|descendant( 1 , #element , xmi.uuid , U1 )", "M.xml", "uuid= U1", linkPending},
    {"M.xml|descendant(1,#element,name,Foo)", "M.xml", "name=Foo", linkPending},
    {"M.xml|descendant 1,#element,xmi.id,X1)", "M.xml", "=", linkCleared},
    {"M.xml|descendant(2,#element,xmi.id,X1)", "M.xml", "=", linkCleared},
    {"M.xml|descendant(1,#elem,xmi.id,X1)", "M.xml", "=", linkCleared},
    {"M.xml|descendant(1#element,xmi.id,X1)", "M.xml", "=", linkCleared},
    {"M.xml|descendant(1,#element,xmi.id X1)", "M.xml", "=", linkCleared},
    {"M.xml|descendant(1,#element,xmi.id,X1", "M.xml", "anid=", linkCleared},
    // Anything else is a bare id, without its leading blanks.
    {"M.xml|X1", "M.xml", "anid=X1", linkPending},
    {"M.xml|   X1 ", "M.xml", "anid=X1 ", linkPending},
    {"M.xml|a|b", "M.xml", "anid=a|b", linkPending},
    {"M.xml|", "M.xml", "anid=", linkPending},
    // Without a bar the whole href is the url and names an id.
    {"M.xml", "M.xml", "anid=M.xml", linkCleared},
    {"", "", "anid=", linkCleared},
};

TEST(SimpleXLinkTest, SetParsesTheXpointerForms) {
  for (const XpointerCase& c : xpointerCases) {
    SCOPED_TRACE(c.href);
    SimpleXLink link;
    // A null document path is allowed here, as the url and the reference come from the href alone.
    link.set(c.href, nullptr);
    EXPECT_EQ(text(link.getURL()), c.url);
    EXPECT_EQ(text(link.getReference()), c.reference);
    EXPECT_EQ(link.getState(), c.state);
  }
}

TEST(SimpleXLinkTest, MasterPathIsTheDocumentFolderWithItsSeparator) {
  struct Case {
    const char* documentPath;
    const char* masterPath;
  };
  // The cut comes after the last separator of either kind, so "a/b\c.xml" keeps "a/b\". A path
  // without a separator, or no path, gives an empty text and not null.
  const Case cases[] = {
      {"C:\\m\\Model1.xml", "C:\\m\\"},
      {"/home/u/models/Model1.xml", "/home/u/models/"},
      {"a\\b/c.xml", "a\\b/"},
      {"a/b\\c.xml", "a/b\\"},
      {"Model1.xml", ""},
      {nullptr, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(text(c.documentPath));
    SimpleXLink link;
    link.set("Model2.xml|X1", c.documentPath);
    EXPECT_EQ(text(link.getMasterPath()), c.masterPath);
  }
}

TEST(SimpleXLinkTest, ItemNameAndOffsetSplitTheUrl) {
  struct Case {
    const char* href;
    const char* itemName;
    const char* offset;
  };
  // The extension is cut at the last dot of the file name only: "x.y.xml" gives "x.y", and the dot
  // in the folder "b.c" leaves "Model2" whole. The folder comes without its closing separator,
  // unlike the master path.
  const Case cases[] = {
      {"..\\sub\\Model2.xml|X1", "Model2", "..\\sub"},
      {"../sub/Model2.xml|X1", "Model2", "../sub"},
      {"Model2.xml|X1", "Model2", ""},
      {"a/b.c/Model2|X1", "Model2", "a/b.c"},
      {"a\\x.y.xml", "x.y", "a"},
      {"|X1", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.href);
    SimpleXLink link;
    // The document path must not enter either answer; both are taken from the url.
    link.set(c.href, "C:\\m\\Model1.xml");
    EXPECT_EQ(text(link.getItemName()), c.itemName);
    EXPECT_EQ(text(link.getOffset()), c.offset);
    // Asked again: the same answers.
    EXPECT_EQ(text(link.getItemName()), c.itemName);
    EXPECT_EQ(text(link.getOffset()), c.offset);
  }
}

TEST(SimpleXLinkTest, NewLinkIsUnsetAndEmpty) {
  SimpleXLink link;
  EXPECT_EQ(link.getState(), linkUnset);
  EXPECT_EQ(link.getURL(), nullptr);
  EXPECT_EQ(link.getMasterPath(), nullptr);
  EXPECT_EQ(link.getReference(), nullptr);
  EXPECT_EQ(link.getItemName(), nullptr);
  EXPECT_EQ(link.getOffset(), nullptr);
  // This getter answers "" where the others answer null, so its result can be read without a null
  // check.
  EXPECT_STREQ(link.getReferenceUUID(), "");
}

TEST(SimpleXLinkTest, ReferenceUuidIsTheUuidOfAUuidReferenceOnly) {
  struct Case {
    const char* href;
    const char* uuid;
  };
  // Both xpointer forms can name a uuid. References by id or name, and an href without a bar, give
  // "".
  const Case cases[] = {
      {"M.xml|.//[@xmi.uuid=U-1]", "U-1"},
      {"M.xml|descendant(1,#element,xmi.uuid,U-2)", "U-2"},
      {"M.xml|.//[@xmi.id=X1]", ""},
      {"M.xml|X1", ""},
      {"M.xml|.//[@name=Foo]", ""},
      {"M.xml", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.href);
    SimpleXLink link;
    link.set(c.href, nullptr);
    EXPECT_STREQ(link.getReferenceUUID(), c.uuid);
  }
}

TEST(SimpleXLinkTest, SetAgainReplacesEverythingTheLinkKnew) {
  SimpleXLink link;
  link.set("..\\a\\First.xml|.//[@xmi.uuid=U1]", "C:\\m\\Model1.xml");
  // Asked before the second set, so that a name the link had kept from the first url would show up
  // as a stale answer.
  EXPECT_STREQ(link.getItemName(), "First");
  // Without a bar the second href names no target, so the link ends as cleared even though the
  // first was a pending uuid link.
  link.set("Second.xml", nullptr);
  EXPECT_STREQ(link.getURL(), "Second.xml");
  EXPECT_STREQ(link.getItemName(), "Second");
  EXPECT_STREQ(link.getOffset(), "");
  EXPECT_STREQ(link.getMasterPath(), "");
  EXPECT_STREQ(link.getReference(), "anid=Second.xml");
  EXPECT_STREQ(link.getReferenceUUID(), "");
  EXPECT_EQ(link.getState(), linkCleared);
}

TEST(SimpleXLinkTest, ClearForgetsEverything) {
  SimpleXLink link;
  link.set("M.xml|.//[@xmi.uuid=U1]", "/m/Model1.xml");
  link.clear();
  // Clearing leads to linkCleared and not back to the linkUnset of a new link, although the texts
  // are null in both.
  EXPECT_EQ(link.getState(), linkCleared);
  EXPECT_EQ(link.getURL(), nullptr);
  EXPECT_EQ(link.getMasterPath(), nullptr);
  EXPECT_EQ(link.getReference(), nullptr);
  EXPECT_EQ(link.getItemName(), nullptr);
  EXPECT_EQ(link.getOffset(), nullptr);
}

void expectSameLink(SimpleXLink& copy, SimpleXLink& original) {
  EXPECT_EQ(copy.getState(), original.getState());
  EXPECT_STREQ(copy.getURL(), original.getURL());
  EXPECT_STREQ(copy.getMasterPath(), original.getMasterPath());
  EXPECT_STREQ(copy.getReference(), original.getReference());
  EXPECT_STREQ(copy.getItemName(), original.getItemName());
  // EXPECT_NE on two char pointers compares addresses. Equal text at different addresses shows a
  // deep copy; both texts must be present, since two nulls would count as equal.
  EXPECT_NE(copy.getURL(), original.getURL());
  EXPECT_NE(copy.getReference(), original.getReference());
}

// Each copy owns its texts: destroying one leaves the other whole (the sanitizers see any
// shared or doubly freed text).
TEST(SimpleXLinkTest, CopiesAreDeepAndOutliveTheOriginal) {
  // Held on the heap so that it can be destroyed while the copies are still in use.
  auto original = std::make_unique<SimpleXLink>();
  original->set("..\\sub\\Model2.xml|.//[@xmi.uuid=U1]", "C:\\m\\Model1.xml");
  // Called for its effect alone: the copies are made from a link that has already been asked for
  // its name.
  original->getItemName();

  SimpleXLink constructed(*original);
  SimpleXLink assigned;
  // The target of the assignment already holds texts of its own, which must be replaced without a
  // leak.
  assigned.set("Other.xml|X9", nullptr);
  assigned = *original;
  expectSameLink(constructed, *original);
  expectSameLink(assigned, *original);

  original.reset();
  for (SimpleXLink* copy : {&constructed, &assigned}) {
    EXPECT_EQ(copy->getState(), linkPending);
    EXPECT_STREQ(copy->getURL(), "..\\sub\\Model2.xml");
    EXPECT_STREQ(copy->getMasterPath(), "C:\\m\\");
    EXPECT_STREQ(copy->getReference(), "uuid=U1");
    EXPECT_STREQ(copy->getItemName(), "Model2");
    EXPECT_STREQ(copy->getOffset(), "..\\sub");
  }

  // Self-assignment: an operator that freed its texts before copying them would lose or misread
  // them here.
  SimpleXLink& self = assigned;
  assigned = self;
  EXPECT_STREQ(assigned.getReference(), "uuid=U1");

  // Copying an unset link gives an unset link.
  SimpleXLink unset;
  constructed = unset;
  EXPECT_EQ(constructed.getState(), linkUnset);
  EXPECT_EQ(constructed.getURL(), nullptr);
}

}  // namespace
