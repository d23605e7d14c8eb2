// What the TypeCode tests share: owning handles, builders that go through the flat interface,
// texts and XMI of a TypeCode, and a parser for the documents the readers get.
#pragma once

#include <tylbur/tylbur.h>
#include <tylbur/vesk_base.hpp>
#include <tylbur/vesk_registry.hpp>

#include <gtest/gtest.h>

#include <xercesc/dom/DOMElement.hpp>
#include <xercesc/parsers/XercesDOMParser.hpp>
#include <xercesc/util/SecurityManager.hpp>

#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace tylbur_test {

struct Destroy {
  void operator()(TylburTypeCode* tc) const { VESKDestroy(tc); }
};
// A TypeCode the test owns; destroyed through the factory.
using TypeCodePtr = std::unique_ptr<TylburTypeCode, Destroy>;

// Every test starts with an empty registry and must leave it empty: no entry may outlive its
// TypeCode.
class TypeCodeTest : public ::testing::Test {
 protected:
  void SetUp() override { tylbur::VeskRegistry::clear(); }
  void TearDown() override { EXPECT_EQ(tylbur::VeskRegistry::size(), 0u); }
};

// ---- builders: each answers a new TypeCode that belongs to the caller ----
TylburTypeCode* create(const char* className, const char* name = nullptr, const char* id = nullptr);
TylburTypeCode* alias(const char* name, TylburTypeCode* of);
TylburTypeCode* sequence(TylburTypeCode* of, int32_t bound = 0);
TylburTypeCode* array(TylburTypeCode* of, int32_t length = 0);
TylburTypeCode* string(int32_t bound);
TylburTypeCode* wstring(int32_t bound);
// A null label name adds a label without a name.
TylburTypeCode* enumeration(const char* name, std::initializer_list<const char*> labels);
TylburTypeCode* field(const char* name, TylburTypeCode* type);
TylburTypeCode* structure(const char* name, std::initializer_list<TylburTypeCode*> fields);
TylburTypeCode* member(const char* name, TylburTypeCode* type);
TylburTypeCode* unionOf(const char* name, TylburTypeCode* discriminator, std::initializer_list<TylburTypeCode*> members);
TylburTypeCode* exception(const char* id, const char* fieldName, TylburTypeCode* type);
// Adds tc to coll and expects the collection to have taken it.
void addTo(TylburCollection* coll, TylburTypeCode* tc);

// The toString text; none when the flat function answers null.
std::optional<std::string> text(const TylburTypeCode* tc);
// What export writes.
std::string xmi(const TylburTypeCode* tc);
// What externalize writes at a level.
std::string xmiAt(const TylburTypeCode* tc, int level);

// A parsed document, with external entities off and entity expansion limited.
class ParsedXml {
 public:
  explicit ParsedXml(std::string_view xml);
  const xercesc::DOMElement* root() const;

 private:
  xercesc::SecurityManager limits_;
  std::unique_ptr<xercesc::XercesDOMParser> parser_;
};

struct ReadResult {
  TypeCodePtr typeCode;  // null when the factory does not know the root's name
  bool ok = false;       // what internalize answered
};
// Creates the TypeCode named by the document's root element and reads it from that element.
ReadResult readTypeCode(std::string_view xml);

}  // namespace tylbur_test
