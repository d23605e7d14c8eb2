/*
 * Holds one TypeCode and passes its XMI form between the document and the TypeCode library. Every
 * change of the held TypeCode goes through hold, which marks the new one as owned and destroys the
 * old. Writing lends the library a stream over the document's output; reading lets the factory
 * make a TypeCode from the element's tag name, which then reads itself from that element.
 */
#include "ferrand/values.hpp"

#include "type_code_factory.hpp"

#include "ferrand/repository/flat_boundary.hpp"
#include "ferrand/repository/xmi_reader.hpp"

#include <ferrand/ferrand.h>

#include <tylbur/vesk_base.hpp>

#include <ostream>
#include <streambuf>
#include <string_view>

namespace ferrand {
namespace {

// A stream that writes into the document's output, so that the output knows of every byte.
class OutputBuffer : public std::streambuf {
 public:
  explicit OutputBuffer(XmiOutput& out) : out_(out) {}

 protected:
  // The buffer has no put area, so single characters arrive here one at a time and nothing waits
  // for a flush.
  int_type overflow(int_type c) override {
    if (!traits_type::eq_int_type(c, traits_type::eof())) out_ << traits_type::to_char_type(c);
    // Returning eof would tell the stream that the write failed, so an eof argument is turned into
    // another value.
    return traits_type::not_eof(c);
  }
  std::streamsize xsputn(const char* text, std::streamsize count) override {
    out_ << std::string_view(text, static_cast<std::size_t>(count));
    return count;
  }

 private:
  XmiOutput& out_;
};

}  // namespace

CORBA_TypeCode::CORBA_TypeCode() noexcept = default;
CORBA_TypeCode::~CORBA_TypeCode() = default;

void CORBA_TypeCode::hold(std::unique_ptr<tylbur::VeskBase> typeCode) noexcept {
  if (typeCode) typeCode->attachOwner();
  typeCode_ = std::move(typeCode);
}

bool CORBA_TypeCode::setTC(tylbur::VeskBase* typeCode) {
  // This test must come first: the held TypeCode has an owner, this holder, and would be refused
  // below.
  if (typeCode == typeCode_.get()) return true;
  if (typeCode != nullptr && typeCode->hasOwner()) return false;
  hold(std::unique_ptr<tylbur::VeskBase>(typeCode));
  return true;
}

void CORBA_TypeCode::externalize(XmiOutput& out, int indent, std::int32_t /*style*/) const {
  writeIndent(out, indent);
  out << "<XMI.CorbaTypeCode>";
  out.endLine();
  if (typeCode_) {
    OutputBuffer buffer(out);
    std::ostream stream(&buffer);
    typeCode_->externalize(stream, indent + 1);
    // An error in the library's writing shows only in this local stream, so it is passed on to the
    // output before the stream is gone.
    if (!stream) out.fail();
  } else {
    out << "<!-- Null CORBA type -->";
  }
  writeIndent(out, indent);
  out << "</XMI.CorbaTypeCode>";
  out.endLine();
}

bool CORBA_TypeCode::internalize(const DomElement* role) {
  if (role == nullptr || !role->hasChildNodes()) return false;
  for (const DomElement* wrapper = getFirstChildElement(role); wrapper != nullptr;
       wrapper = wrapper->getNextElementSibling()) {
    if (!xercesc::XMLString::equals(wrapper->getTagName(), u"XMI.CorbaTypeCode")) continue;
    if (!wrapper->hasChildNodes()) return false;
    for (const DomElement* element = getFirstChildElement(wrapper); element != nullptr;
         element = element->getNextElementSibling()) {
      auto typeCode = createTypeCode(transcodeDOMString(element->getTagName()).c_str());
      if (!typeCode) {
        hold(nullptr);
        return false;
      }
      // The new TypeCode is read before it is held, so one that fails is destroyed here without
      // having been the holder's.
      if (!typeCode->internalize(element)) {
        hold(nullptr);
        return false;
      }
      // With several elements each replaces the one before, so the last one stays.
      hold(std::move(typeCode));
    }
  }
  return true;
}

}  // namespace ferrand

using namespace ferrand;

namespace {
CORBA_TypeCode* holder(FerrandTypeCodeHolder* value) { return reinterpret_cast<CORBA_TypeCode*>(value); }
}  // namespace

extern "C" {

// The holder's answer is not passed on; getTC shows whether the TypeCode was taken.
FERRAND_EXPORT void setTC(FerrandTypeCodeHolder* value, TylburTypeCode* typeCode) {
  if (value != nullptr) holder(value)->setTC(typeCode);
}

FERRAND_EXPORT TylburTypeCode* getTC(FerrandTypeCodeHolder* value) {
  return value ? holder(value)->getTC() : nullptr;
}

}  // extern "C"
